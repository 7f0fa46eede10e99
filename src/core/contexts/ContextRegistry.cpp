/*
 * Holds the fixed table of context kinds and hands it out in three forms: all rows in order, the
 * row of one kind, and a usage text built from the ids. The rows tie each kind to its texts and
 * its reader, so callers can work from a row instead of switching on the kind. What is handed out
 * lives in static storage and is built on first use.
 */
#include "core/contexts/ContextRegistry.h"

#include <wx/intl.h>

#include <iterator>
#include <string>

namespace {

// kind, id, argument, its name in the usage, what an empty one is told;
// the kind in words, the menu item, its help line; runs the user's code; reader.
// clang-format off
const EnvContextRow kRows[] = {
    {ENV_CONTEXT_SESSION, "session", ENV_CONTEXT_NO_ARGUMENT, nullptr, nullptr,
     wxTRANSLATE("This session"), wxTRANSLATE("&This session"),
     wxTRANSLATE("The environment Morla was started with"),
     false, ReadSessionContext},
    {ENV_CONTEXT_LOGIN, "login", ENV_CONTEXT_NO_ARGUMENT, nullptr, nullptr,
     wxTRANSLATE("Login shell"), wxTRANSLATE("Lo&gin shell"),
     wxTRANSLATE("What your login shell exports: runs your startup files"),
     true, ReadLoginShellContext},
    {ENV_CONTEXT_LOGIN_INTERACTIVE, "login-interactive", ENV_CONTEXT_NO_ARGUMENT, nullptr, nullptr,
     wxTRANSLATE("Interactive login shell"), wxTRANSLATE("&Interactive login shell"),
     wxTRANSLATE("What your interactive login shell exports: runs your startup files"),
     true, ReadLoginShellContext},
    {ENV_CONTEXT_SYSTEMD, "systemd", ENV_CONTEXT_NO_ARGUMENT, nullptr, nullptr,
     wxTRANSLATE("systemd user manager"), wxTRANSLATE("systemd &user manager"),
     wxTRANSLATE("The environment of the systemd user manager"),
     false, ReadSystemdContext},
    {ENV_CONTEXT_ENVIRONMENT_D, "environment.d", ENV_CONTEXT_NO_ARGUMENT, nullptr, nullptr,
     wxTRANSLATE("environment.d"), wxTRANSLATE("&environment.d"),
     wxTRANSLATE("What environment.d gives the systemd user manager, read without running it"),
     false, ReadEnvironmentDContext},
    {ENV_CONTEXT_PROCESS, "pid", ENV_CONTEXT_PROCESS_ID, "N", nullptr,
     wxTRANSLATE("A process"), wxTRANSLATE("A &process..."),
     wxTRANSLATE("The environment one of your processes was started with"),
     false, ReadProcessContext},
    {ENV_CONTEXT_FILE, "file", ENV_CONTEXT_FILE_PATH, "PATH",
     wxTRANSLATE("file: needs the path of a saved report"),
     wxTRANSLATE("A saved report"), wxTRANSLATE("A saved rep&ort..."),
     wxTRANSLATE("A saved report, an env -0 dump or NAME=value lines"),
     false, ReadSavedReportContext},
};
// clang-format on

static_assert(std::size(kRows) == ENV_CONTEXT_COUNT, "one row per kind of context");

std::string UsageList(bool markDefault)
{
    std::string list;
    for (size_t i = 0; i < std::size(kRows); ++i) {
        const EnvContextRow& row = kRows[i];
        // The last row is joined with " or ", the ones between with a comma: "session, login, ...
        // or file:PATH".
        if (i > 0)
            list += i + 1 == std::size(kRows) ? " or " : ", ";
        list += row.id;
        // A row with an argument must have an argumentName, since it is appended here unchecked:
        // "pid" and "N" give "pid:N".
        if (row.argument != ENV_CONTEXT_NO_ARGUMENT)
            list.append(":").append(row.argumentName);
        if (markDefault && row.kind == ENV_CONTEXT_SESSION)
            list += " (default)";
    }
    return list;
}

} // namespace

const std::vector<EnvContextRow>& EnvContextRows()
{
    // Copied once and not changed afterwards, so references to the rows stay valid for as long as
    // the program runs normally.
    static const std::vector<EnvContextRow> rows(std::begin(kRows), std::end(kRows));
    return rows;
}

const EnvContextRow& EnvContextRowOf(EnvContextKind kind)
{
    const std::vector<EnvContextRow>& rows = EnvContextRows();
    // The kind is used directly as the index, so the rows must stand in the order of the
    // enumerators. The static_assert compares only the number of rows: two swapped rows would
    // still compile and give each kind the other's texts and reader.
    const auto index = static_cast<size_t>(kind);
    // A value outside the table, such as ENV_CONTEXT_COUNT, gets the session row instead of a read
    // past the end.
    return index < rows.size() ? rows[index] : rows[ENV_CONTEXT_SESSION];
}

const char* EnvContextUsageList(bool markDefault)
{
    // Static because callers keep the bare pointer: the option table stores text built from the
    // marked form, and a local string would be gone on return.
    static const std::string marked = UsageList(true);
    static const std::string plain = UsageList(false);
    return markDefault ? marked.c_str() : plain.c_str();
}
