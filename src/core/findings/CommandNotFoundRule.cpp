// command-not-found: the program of a command value (EDITOR, PAGER, LESSOPEN, ...) is found
// neither at its path nor in a directory of PATH, looked up as the shell would.
#include "core/findings/JudgedSection.h"
#include "core/model/EnvClassify.h"

#include <wx/intl.h>

namespace {

// The program of a command value: the first word, after the "|" (or "||", "|-") with which
// less marks an input pipe, without surrounding quotes.
wxString ProgramOf(const wxString& value)
{
    size_t at = 0;
    while (at < value.length() && (value[at] == ' ' || value[at] == '\t'))
        ++at;
    if (at < value.length() && value[at] == '|') {
        while (at < value.length() && (value[at] == '|' || value[at] == '-'))
            ++at;
        while (at < value.length() && (value[at] == ' ' || value[at] == '\t'))
            ++at;
    }
    if (at < value.length() && (value[at] == '"' || value[at] == '\'')) {
        const wxUniChar quote = value[at];
        const size_t end = value.find(quote, at + 1);
        if (end != wxString::npos)
            return value.substr(at + 1, end - at - 1);
    }
    size_t end = at;
    while (end < value.length() && value[end] != ' ' && value[end] != '\t')
        ++end;
    return value.substr(at, end - at);
}

// A name with "/" is that path; any other is looked for in the directories of searchPath.
bool ProgramFound(const wxString& program, const wxString& searchPath, const PathProbe& probe)
{
    if (program.find('/') != wxString::npos)
        return probe.Query(program) == PathProbe::PATH_FILE;
    for (const wxString& dir : SplitEntries(searchPath, ':')) {
        // An empty entry of PATH is the current directory, as the shell takes it.
        const wxString folder = dir.empty() ? wxString(".") : WithoutTrailingSlashes(dir);
        const wxString candidate = folder == "/" ? "/" + program : folder + "/" + program;
        if (probe.Query(candidate) == PathProbe::PATH_FILE)
            return true;
    }
    return false;
}

} // namespace

void CheckCommandNotFound(const FindingRule& rule, JudgedSection& section)
{
    for (JudgedVariable& judged : section.Variables()) {
        if (judged.as != JUDGED_AS_COMMAND)
            continue;
        EnvVariable& variable = *judged.variable;
        const wxString program = ProgramOf(variable.value);
        if (program.empty() || ProgramFound(program, section.SearchPath(), section.Probe()))
            continue;
        const wxString message =
            program.find('/') != wxString::npos
                ? wxString::Format(_("The program \"%s\" does not exist."), program)
                : wxString::Format(_("The program \"%s\" is not found in any directory of PATH."),
                                   program);
        JudgedSection::Add(variable.findings, rule, judged, message);
    }
}
