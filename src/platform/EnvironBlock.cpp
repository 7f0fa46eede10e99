#include "platform/EnvironBlock.h"

#include <cstring>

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
            // Looked for within this text only: a block of many texts without "=" must not
            // cost a walk to its end for each.
            const void* at = std::memchr(block.data() + start, '=', end - start);
            const size_t equals =
                at ? static_cast<size_t>(static_cast<const char*>(at) - block.data())
                   : std::string::npos;
            if (equals == std::string::npos)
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
