// StartupFileReader: reads (never runs) the files a login reads, in the order each kind of
// session reads them, and finds every place that sets a variable; no window needed.
#pragma once

#include "core/provenance/StartupScan.h"
#include "core/sources/EnvFileScanner.h"
#include "core/sources/StartupStatement.h"

#include <map>
#include <optional>
#include <string>

// Where the files are: the machine's own by default; tests point the reader at a directory that
// stands for "/" and at a home of their own.
struct StartupLocations {
    wxString root = "/";
    wxString home;
    wxString configHome; // $XDG_CONFIG_HOME; empty means home + "/.config"
    wxString shell;      // the login shell, for pam_env's @{SHELL}
    wxString user;       // the login name, for pam_env's @{PAM_USER}

    // This process's: MORLA_STARTUP_ROOT (else "/"), HOME (else the password entry's home),
    // XDG_CONFIG_HOME when it is absolute, the password entry's shell, the login name.
    static StartupLocations FromEnvironment();
};

// The files, in this order (each read at most once, whoever else reads it too):
//   PAM (every login): /etc/security/pam_env.conf, /etc/environment, /etc/default/locale,
//     ~/.pam_environment;
//   environment.d (the systemd user manager): ~/.config/environment.d, /etc, /run,
//     /usr/local/lib, /usr/lib and /lib's environment.d, *.conf by name across them, a name in an
//     earlier directory hiding the later ones, a link to /dev/null or an empty file masking them;
//   login shells: /etc/profile, /etc/profile.d/*.sh, then bash's first of ~/.bash_profile,
//     ~/.bash_login, ~/.profile, and ~/.profile for sh;
//   interactive bash: /etc/bash.bashrc, ~/.bashrc;  X sessions: ~/.xprofile, ~/.xsessionrc;
//   zsh: /etc/zsh/zshenv, ~/.zshenv, /etc/zsh/zprofile, ~/.zprofile, /etc/zsh/zshrc, ~/.zshrc,
//     ~/.zlogin.
// Files named by "." or "source" with a literal path, or one starting with "~", "$HOME" or
// "${HOME}", are read where they are named, at most kMaxSourceDepth levels deep; a file already
// read (a cycle among them) is not read again. A file must be a regular file of at most 1 MiB.
class StartupFileReader {
public:
    static constexpr int kMaxSourceDepth = 8;

    explicit StartupFileReader(StartupLocations locations);

    StartupScan Read();

private:
    enum Syntax { SHELL, PAM_ENVIRONMENT, PAM_CONF, ENVIRONMENT_D };
    using Variables = std::map<wxString, wxString>; // the values known at a point
    // What limits who reads a statement within its file.
    struct Context {
        bool afterGuard = false; // past an interactive-only guard
        StartupStatement::Shell shell = StartupStatement::ANY_SHELL;
    };
    struct Edge {
        size_t from, to;
        Context context;
        bool conditional;
    };

    // The path on this machine of a path as the session sees it ("/etc/profile").
    wxString InRoot(const wxString& path) const;
    wxString Shown(const wxString& path) const;
    wxString ConfigHome() const;
    // Follows links the way the machine would, links inside the root staying inside it; empty
    // for a link to /dev/null.
    wxString Resolved(const wxString& path, bool rootLinks) const;

    void ReadTop(const wxString& path, Syntax syntax, StartupReaders readers, Variables& known);
    void ReadEnvironmentD(Variables& known);
    // The index of the file (read now when it is new), or npos when it does not exist.
    size_t ReadFile(const wxString& path, const wxString& shown, Syntax syntax, int depth,
                    Variables& known, const wxString& via);
    void Statements(size_t file, const std::vector<StartupStatement>& statements, int depth,
                    Variables& known);
    void AddPlace(const StartupPlace& place, const Context& context);
    void Assign(size_t file, const StartupStatement& statement, const Context& context,
                Variables& known);
    void Source(size_t file, const StartupStatement& statement, const Context& context, int depth,
                Variables& known);
    static StartupReaders Passed(StartupReaders readers, const Context& context);
    std::optional<wxString> SourcePath(const StartupValue& value) const;
    void Propagate();

    StartupLocations m_locations;
    EnvironmentDSyntax m_environmentDSyntax;
    StartupScan m_scan;
    std::map<std::string, size_t> m_byIdentity; // real path -> file
    std::vector<StartupReaders> m_topReaders;   // per file: as a file of its own
    std::vector<Context> m_placeContexts;       // per place
    std::vector<Context> m_definitionContexts;  // per definition
    std::vector<Edge> m_edges;
};
