// An environment.d file as systemd's rules read it, and its values expanded with what the
// file set before: every key kept is a variable name, and no expansion runs away (each
// value stays within its own bound and the limit on a value).
#include "FuzzSupport.h"
#include "core/sources/EnvironmentD.h"

#include <algorithm>
#include <map>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    const std::string content(reinterpret_cast<const char*>(data), size);
    std::vector<wxString> notes;
    const EnvPairs pairs = ParseEnvironmentDFile(content, "fuzz.conf", notes);
    std::map<std::string, std::string> set;
    for (const auto& [key, value] : pairs) {
        if (key.empty() ||
            key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstu"
                                  "vwxyz0123456789_") != std::string::npos ||
            (key[0] >= '0' && key[0] <= '9'))
            std::abort();
        const std::string expanded =
            ExpandEnvironmentDValue(value, [&](const std::string& name) -> const std::string* {
                const auto it = set.find(name);
                return it == set.end() ? nullptr : &it->second;
            });
        if (expanded.size() > ENVIRONMENT_D_MAX_VALUE)
            std::abort();
        // Each reference is replaced by one earlier value at most once per character of the
        // value: the result stays within that bound.
        size_t longest = 0;
        for (const auto& entry : set)
            longest = std::max(longest, entry.second.size());
        if (expanded.size() > value.size() * (longest + 1) + 1)
            std::abort();
        set[key] = expanded;
    }
    return 0;
}
