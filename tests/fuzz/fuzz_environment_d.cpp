// An environment.d file as systemd's rules read it (either version's), its values expanded with
// what the file set before as the context does: every key kept is a variable name, every line
// is one of the input's, and no expansion runs away (each value stays within the limit on a
// value and within what its references can give).
#include "FuzzSupport.h"
#include "core/sources/EnvFileScanner.h"
#include "core/sources/EnvironmentD.h"
#include "platform/LenientUtf8.h"

#include <algorithm>
#include <map>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    const std::string content(reinterpret_cast<const char*>(data), size);
    const unsigned lines =
        static_cast<unsigned>(std::count(content.begin(), content.end(), '\n')) + 1;
    for (const bool commentContinues : {false, true}) {
        EnvironmentDSyntax syntax;
        syntax.commentContinues = commentContinues;
        std::vector<StartupLeftOut> leftOut;
        const std::vector<StartupStatement> statements =
            EnvFileScanner::ScanEnvironmentD(content, syntax, &leftOut);
        for (const StartupLeftOut& left : leftOut) {
            if (left.line == 0 || left.line > lines)
                std::abort();
        }
        std::map<wxString, wxString> set;
        const StartupLookup lookup = [&](const wxString& name) -> std::optional<wxString> {
            const auto it = set.find(name);
            return it == set.end() ? wxString() : it->second;
        };
        for (const StartupStatement& statement : statements) {
            const std::string key = EncodeUtf8Lossless(statement.name);
            if (key.empty() ||
                key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstu"
                                      "vwxyz0123456789_") != std::string::npos ||
                (key[0] >= '0' && key[0] <= '9'))
                std::abort();
            if (statement.line == 0 || statement.line > lines)
                std::abort();
            const StartupExpansion expanded =
                statement.value.Expand(lookup, ENVIRONMENT_D_MAX_VALUE);
            if (expanded.text.length() > ENVIRONMENT_D_MAX_VALUE)
                std::abort();
            // Each reference gives one earlier value at most, and the file's own characters
            // are in it at most once each: the result stays within that bound.
            size_t longest = 0;
            for (const auto& entry : set)
                longest = std::max(longest, entry.second.length());
            if (expanded.text.length() > content.size() * (longest + 1) + 1)
                std::abort();
            set[statement.name] = expanded.text;
        }
    }
    return 0;
}
