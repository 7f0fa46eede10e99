#include "platform/EnvironBlock.h"

EnvPairs SplitEnvironBlock(const std::string& block, size_t* withoutEquals)
{
    EnvPairs variables;
    size_t skipped = 0;
    size_t start = 0;
    while (start < block.size()) {
        size_t end = block.find('\0', start);
        if (end == std::string::npos)
            end = block.size();
        if (end > start) {
            const size_t equals = block.find('=', start);
            if (equals == std::string::npos || equals >= end)
                ++skipped;
            else
                variables.emplace_back(block.substr(start, equals - start),
                                       block.substr(equals + 1, end - equals - 1));
        }
        start = end + 1;
    }
    if (withoutEquals)
        *withoutEquals = skipped;
    return variables;
}
