/*
 * Converts between the text form of a context, such as "pid:42", and the pick that readers
 * receive. ParseEnvContext tries the registry's rows in order and leaves what follows the ":" to
 * ParseArgument; EnvContextId goes the other way. The remaining functions look up single fields of
 * a row.
 */
#include "core/contexts/EnvContext.h"

#include <wx/intl.h>

namespace {

// The argument of a row that takes one, into the chosen context; false, with the reason in error,
// when it is no argument of that kind.
bool ParseArgument(const EnvContextRow& row, const wxString& argument, EnvContextPick& pick,
                   wxString& error)
{
    // Only a row with its own text for this case answers here; an empty "pid:" goes on to the
    // number check.
    if (argument.empty() && row.missingArgument) {
        error = wxGetTranslation(row.missingArgument);
        return false;
    }
    switch (row.argument) {
    // ParseEnvContext handles these rows itself; reaching this returns false with error untouched.
    case ENV_CONTEXT_NO_ARGUMENT:
        break;
    case ENV_CONTEXT_PROCESS_ID: {
        long pid = 0;
        // IsNumber lets a leading sign through, so "-5" is refused only by the last test; ToLong
        // refuses a number too large for a long.
        if (argument.empty() || !argument.IsNumber() || !argument.ToLong(&pid) || pid <= 0) {
            error = wxString::Format(_("\"%s\" is no process number"), argument);
            return false;
        }
        pick.pid = pid;
        return true;
    }
    case ENV_CONTEXT_FILE_PATH:
        pick.path = argument;
        return true;
    }
    return false;
}

} // namespace

const std::vector<EnvContextKind>& EnvContextKinds()
{
    static const std::vector<EnvContextKind> kinds = [] {
        std::vector<EnvContextKind> all;
        for (const EnvContextRow& row : EnvContextRows())
            all.push_back(row.kind);
        return all;
    }();
    return kinds;
}

std::optional<EnvContextPick> ParseEnvContext(const wxString& text, wxString& error)
{
    for (const EnvContextRow& row : EnvContextRows()) {
        EnvContextPick pick;
        pick.kind = row.kind;
        if (row.argument == ENV_CONTEXT_NO_ARGUMENT) {
            // The whole text must match, so "session:" fits no row and ends as an unknown context.
            if (text == row.id)
                return pick;
            continue;
        }
        // Only the prefix is cut off, so later colons stay: "file:/tmp/a:b" gives the path
        // "/tmp/a:b".
        const wxString prefix = wxString(row.id) + ":";
        if (!text.StartsWith(prefix))
            continue;
        // The prefix has settled the kind, so a bad argument ends the search and keeps its own
        // reason.
        if (!ParseArgument(row, text.Mid(prefix.length()), pick, error))
            return std::nullopt;
        return pick;
    }
    error = wxString::Format(_("unknown context \"%s\" (%s)"), text, EnvContextUsageList(false));
    return std::nullopt;
}

wxString EnvContextId(const EnvContextPick& pick)
{
    const EnvContextRow& row = EnvContextRowOf(pick.kind);
    switch (row.argument) {
    case ENV_CONTEXT_NO_ARGUMENT:
        break;
    case ENV_CONTEXT_PROCESS_ID:
        // Process 42 gives "pid:42", which ParseEnvContext reads back to the same pick.
        return wxString::Format("%s:%ld", row.id, pick.pid);
    case ENV_CONTEXT_FILE_PATH:
        return wxString(row.id) + ":" + pick.path;
    }
    return row.id;
}

const char* EnvContextKindId(EnvContextKind kind)
{
    return EnvContextRowOf(kind).id;
}

wxString EnvContextKindName(EnvContextKind kind)
{
    return wxGetTranslation(EnvContextRowOf(kind).name);
}

bool EnvContextRunsStartupFiles(EnvContextKind kind)
{
    return EnvContextRowOf(kind).runsUserCode;
}
