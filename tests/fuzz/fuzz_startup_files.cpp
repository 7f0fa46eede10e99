// A startup file read in each of the syntaxes Morla knows (shell, the PAM files, environment.d),
// every statement's value expanded and split as the provenance reader does. Lines are counted
// from 1 and never beyond the input's own.
#include "FuzzSupport.h"
#include "core/sources/EnvFileScanner.h"
#include "core/sources/ShellScriptScanner.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    const std::string content(reinterpret_cast<const char*>(data), size);
    const unsigned lines =
        static_cast<unsigned>(std::count(content.begin(), content.end(), '\n')) + 1;
    const StartupLookup lookup = [](const wxString& name) -> std::optional<wxString> {
        if (name == "HOME" || name == "PATH")
            return wxString("/home/fuzz");
        return std::nullopt;
    };
    const std::vector<StartupStatement> scans[] = {
        ShellScriptScanner::Scan(content),
        EnvFileScanner::ScanPamEnvironment(content),
        EnvFileScanner::ScanPamEnvConf(content),
        EnvFileScanner::ScanEnvironmentD(content),
    };
    for (const std::vector<StartupStatement>& statements : scans) {
        for (const StartupStatement& statement : statements) {
            if (statement.line == 0 || statement.line > lines)
                std::abort();
            statement.value.Expand(lookup);
            statement.value.ListEdit(statement.name);
            statement.fallback.Expand(lookup);
        }
    }
    return 0;
}
