// Provenance's list splitting: one value read in each syntax and split into its ":"-separated
// segments and list edits as the provenance reader does, then matched entry by entry against a
// variable that holds the same text. Read literally (the system file's syntax), the value has
// one segment more than it has colons, and the place that sets it adds every entry the variable
// shows.
#include "FuzzSupport.h"
#include "core/provenance/EnvProvenance.h"
#include "core/sources/EnvFileScanner.h"
#include "core/sources/EnvironmentD.h"
#include "core/sources/ShellScriptScanner.h"
#include "platform/LenientUtf8.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const StartupLookup lookup = [](const wxString& name) -> std::optional<wxString> {
        if (name == "L")
            return wxString("/usr/bin:/bin");
        return std::nullopt;
    };
    for (const std::vector<StartupStatement>& statements :
         {ShellScriptScanner::Scan("L=" + text), EnvFileScanner::ScanEnvironmentD("L=" + text),
          EnvFileScanner::ScanPamEnvConf("L DEFAULT=" + text)}) {
        for (const StartupStatement& statement : statements) {
            const StartupListEdit edit = statement.value.ListEdit(statement.name);
            for (const auto* side : {&edit.before, &edit.after}) {
                for (const std::vector<StartupValuePiece>& segment : *side)
                    StartupValue::Expand(segment, lookup, ENVIRONMENT_D_MAX_VALUE);
            }
            for (const std::vector<StartupValuePiece>& segment : statement.value.Segments())
                StartupValue::Expand(segment, lookup, ENVIRONMENT_D_MAX_VALUE);
        }
    }

    // The system file's syntax takes the rest of the line as it is (no quote in front, nothing
    // from "#" on, no "\" joining the next line).
    std::string value = text.substr(0, text.find_first_of(std::string("\n#\0", 3)));
    while (!value.empty() && (value.back() == '\\' || value.back() == ' ' || value.back() == '\t'))
        value.pop_back();
    while (!value.empty() && (value[0] == '"' || value[0] == '\''))
        value.erase(0, 1);
    const std::vector<StartupStatement> read = EnvFileScanner::ScanPamEnvironment("L=" + value);
    if (read.size() != 1 || read[0].kind != StartupStatement::ASSIGN)
        std::abort();
    const std::vector<std::vector<StartupValuePiece>> segments = read[0].value.Segments();
    const wxString shown = read[0].value.Written();
    if (segments.size() != static_cast<size_t>(std::count(shown.begin(), shown.end(), ':')) + 1)
        std::abort();

    StartupScan scan;
    StartupFile file;
    file.path = file.shown = "/etc/environment";
    scan.files.push_back(file);
    StartupPlace place;
    place.name = "L";
    place.value = shown;
    for (const std::vector<StartupValuePiece>& segment : segments)
        place.entries.push_back(StartupValue::Expand(segment, lookup).text);
    scan.places.push_back(place);
    const EnvProvenance provenance(std::move(scan), nullptr);

    EnvVariable variable;
    variable.name = "L";
    variable.value = shown;
    variable.kind = ENV_KIND_MULTI;
    size_t start = 0;
    for (;;) {
        const size_t colon = shown.find(':', start);
        EnvEntry entry;
        entry.text = shown.substr(start, colon == wxString::npos ? wxString::npos : colon - start);
        variable.entries.push_back(entry);
        if (colon == wxString::npos)
            break;
        start = colon + 1;
    }
    const EnvOrigin origin = provenance.Explain(variable);
    if (origin.entries.size() != variable.entries.size() || origin.match != EnvOrigin::MATCHED)
        std::abort();
    for (const std::vector<size_t>& places : origin.entries) {
        if (places != std::vector<size_t>{0})
            std::abort();
    }
    return 0;
}
