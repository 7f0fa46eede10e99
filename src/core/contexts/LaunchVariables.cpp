/*
 * Holds a fixed table of name patterns, each with the source that puts such a variable into an
 * environment, and looks names up in it. A lookup walks the rows from the top and stops at the
 * first match, so the table's order is part of its meaning. The source found can then be turned
 * into translated words for people or into a fixed identifier for reports.
 */
#include "core/contexts/LaunchVariables.h"

#include <wx/intl.h>

const std::vector<LaunchVariable>& LaunchVariables()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. When adding a row, put a narrow pattern above a broader one that also covers it,
    // or the broader one answers first.
    static const std::vector<LaunchVariable> table = {
        // The display manager and the desktop session.
        {"DISPLAY", LAUNCH_DESKTOP},
        {"WAYLAND_DISPLAY", LAUNCH_DESKTOP},
        {"XAUTHORITY", LAUNCH_DESKTOP},
        {"XAUTHLOCALHOSTNAME", LAUNCH_DESKTOP},
        {"WINDOWPATH", LAUNCH_DESKTOP},
        {"XDG_*", LAUNCH_DESKTOP},
        {"DBUS_SESSION_BUS_ADDRESS", LAUNCH_DESKTOP},
        {"DBUS_STARTER_*", LAUNCH_DESKTOP},
        {"DESKTOP_SESSION", LAUNCH_DESKTOP},
        {"DESKTOP_STARTUP_ID", LAUNCH_DESKTOP},
        {"GDMSESSION", LAUNCH_DESKTOP},
        {"GDM_LANG", LAUNCH_DESKTOP},
        {"SESSION_MANAGER", LAUNCH_DESKTOP},
        {"SESSIONTYPE", LAUNCH_DESKTOP},
        {"GNOME_*", LAUNCH_DESKTOP},
        {"MATE_*", LAUNCH_DESKTOP},
        {"KDE_*", LAUNCH_DESKTOP},
        {"PLASMA_*", LAUNCH_DESKTOP},
        {"LXQT_*", LAUNCH_DESKTOP},
        {"CINNAMON_*", LAUNCH_DESKTOP},
        {"GIO_LAUNCHED_DESKTOP_FILE*", LAUNCH_DESKTOP},
        {"BAMF_DESKTOP_FILE_HINT", LAUNCH_DESKTOP},
        {"GJS_DEBUG_*", LAUNCH_DESKTOP},
        {"GTK_MODULES", LAUNCH_DESKTOP},
        {"GTK_IM_MODULE", LAUNCH_DESKTOP},
        {"QT_IM_MODULE", LAUNCH_DESKTOP},
        {"QT_ACCESSIBILITY", LAUNCH_DESKTOP},
        {"QT_QPA_PLATFORMTHEME", LAUNCH_DESKTOP},
        {"CLUTTER_IM_MODULE", LAUNCH_DESKTOP},
        {"XMODIFIERS", LAUNCH_DESKTOP},
        {"IM_CONFIG_*", LAUNCH_DESKTOP},
        {"GPG_AGENT_INFO", LAUNCH_DESKTOP},
        {"DEFAULTS_PATH", LAUNCH_DESKTOP},
        {"MANDATORY_PATH", LAUNCH_DESKTOP},
        {"XCURSOR_*", LAUNCH_DESKTOP},
        // The terminal emulator, and a multiplexer inside it.
        {"TERM", LAUNCH_TERMINAL},
        {"COLORTERM", LAUNCH_TERMINAL},
        {"WINDOWID", LAUNCH_TERMINAL},
        {"VTE_VERSION", LAUNCH_TERMINAL},
        {"TERM_PROGRAM*", LAUNCH_TERMINAL},
        {"TERMINATOR_*", LAUNCH_TERMINAL},
        {"KONSOLE_*", LAUNCH_TERMINAL},
        {"KITTY_*", LAUNCH_TERMINAL},
        {"ALACRITTY_*", LAUNCH_TERMINAL},
        {"WEZTERM_*", LAUNCH_TERMINAL},
        {"XTERM_*", LAUNCH_TERMINAL},
        {"LC_TERMINAL*", LAUNCH_TERMINAL},
        {"TMUX", LAUNCH_TERMINAL},
        {"TMUX_PANE", LAUNCH_TERMINAL},
        {"STY", LAUNCH_TERMINAL},
        {"WINDOW", LAUNCH_TERMINAL},
        {"LINES", LAUNCH_TERMINAL},
        {"COLUMNS", LAUNCH_TERMINAL},
        // ssh, and the agents reached through its variables.
        {"SSH_*", LAUNCH_SSH},
        // systemd, for the service it starts.
        {"INVOCATION_ID", LAUNCH_SYSTEMD},
        {"JOURNAL_STREAM", LAUNCH_SYSTEMD},
        {"MANAGERPID", LAUNCH_SYSTEMD},
        {"SYSTEMD_EXEC_PID", LAUNCH_SYSTEMD},
        {"NOTIFY_SOCKET", LAUNCH_SYSTEMD},
        {"LISTEN_*", LAUNCH_SYSTEMD},
        {"MEMORY_PRESSURE_*", LAUNCH_SYSTEMD},
        {"WATCHDOG_*", LAUNCH_SYSTEMD},
        // The shell, as it starts.
        {"SHLVL", LAUNCH_SHELL},
        {"PWD", LAUNCH_SHELL},
        {"OLDPWD", LAUNCH_SHELL},
        {"_", LAUNCH_SHELL},
        // The login program and PAM, from the password database.
        {"USER", LAUNCH_LOGIN},
        {"LOGNAME", LAUNCH_LOGIN},
        {"HOME", LAUNCH_LOGIN},
        {"SHELL", LAUNCH_LOGIN},
        {"MOTD_SHOWN", LAUNCH_LOGIN},
        {"MAIL", LAUNCH_LOGIN},
    };
    return table;
}

namespace {

bool Matches(const wxString& pattern, const wxString& name)
{
    // Drops the star and compares the rest as a prefix, case included: "XDG_*" becomes "XDG_" and
    // takes XDG_RUNTIME_DIR. The star may also stand for nothing, so "LC_TERMINAL*" takes
    // LC_TERMINAL itself.
    if (pattern.EndsWith(wxS("*")))
        return name.StartsWith(pattern.Left(pattern.length() - 1));
    if (pattern.StartsWith(wxS("*")))
        return name.EndsWith(pattern.Mid(1));
    // Without a star the whole name must be equal: "TERM" does not take TERM_PROGRAM, and "WINDOW"
    // does not take WINDOWID.
    return pattern == name;
}

} // namespace

std::optional<LaunchSource> LaunchSourceOf(const wxString& name)
{
    for (const LaunchVariable& row : LaunchVariables()) {
        if (Matches(wxString::FromUTF8(row.pattern), name))
            return row.source;
    }
    // An empty result means no row matched, which differs from LAUNCH_LOGIN.
    return std::nullopt;
}

wxString LaunchSourceText(LaunchSource source)
{
    switch (source) {
    case LAUNCH_DESKTOP:
        return _("the display manager or the desktop session");
    case LAUNCH_TERMINAL:
        return _("the terminal");
    case LAUNCH_SSH:
        return _("ssh");
    case LAUNCH_SYSTEMD:
        return _("systemd");
    case LAUNCH_SHELL:
        return _("the shell, as it starts");
    case LAUNCH_LOGIN:
        // Leaves the switch for the return below it, so that every path returns a text. With no
        // default label, compilers can warn when a new source is not handled here.
        break;
    }
    return _("the login program");
}

// These identifiers stay untranslated, unlike the texts above, so that a report reads the same in
// every language. They are string literals, so the pointer stays valid and must not be freed.
const char* LaunchSourceId(LaunchSource source)
{
    switch (source) {
    case LAUNCH_DESKTOP:
        return "desktop";
    case LAUNCH_TERMINAL:
        return "terminal";
    case LAUNCH_SSH:
        return "ssh";
    case LAUNCH_SYSTEMD:
        return "systemd";
    case LAUNCH_SHELL:
        return "shell";
    case LAUNCH_LOGIN:
        break;
    }
    return "login";
}
