// The context registry: one row per kind of environment, read by the command line, its usage
// and error texts, the View menu and the readers. A new kind is an enumerator, a row and a
// reader of its own file; a test holds the JSON schema and the help book to the rows.
#pragma once

#include <cstddef>
#include <vector>

struct EnvContextData;
struct EnvContextSources;
struct EnvContextPick;

// One value per row of the registry, in the order of the rows (the menu's and the usage's).
enum EnvContextKind {
    ENV_CONTEXT_SESSION,           // the environment the program was started with
    ENV_CONTEXT_LOGIN,             // what the user's login shell exports
    ENV_CONTEXT_LOGIN_INTERACTIVE, // the same, with the shell interactive
    ENV_CONTEXT_SYSTEMD,           // the systemd user manager's environment
    ENV_CONTEXT_ENVIRONMENT_D,     // what environment.d would give the user manager
    ENV_CONTEXT_PROCESS,           // what one process of the user was started with
    ENV_CONTEXT_FILE,              // a saved report, env -0 dump or NAME=value lines
    ENV_CONTEXT_COUNT
};

// What follows "id:" on the command line, and what the window asks for instead.
enum EnvContextArgument {
    ENV_CONTEXT_NO_ARGUMENT, // the id alone; the menu item shows it at once
    ENV_CONTEXT_PROCESS_ID,  // a process number; the window offers the list of processes
    ENV_CONTEXT_FILE_PATH,   // a path; the window offers a file dialog
};

// Reads the variables of one context of its row's kind.
using EnvContextReaderFunction = EnvContextData (*)(const EnvContextPick& pick,
                                                    const EnvContextSources& sources);

// One kind of context. The texts are untranslated (wxTRANSLATE); users see them translated.
struct EnvContextRow {
    EnvContextKind kind;
    // What --context names it ("login"); with an argument, the prefix before ":" ("pid").
    const char* id;
    EnvContextArgument argument;
    // How the usage text names the argument ("N" in "pid:N"); nullptr without one.
    const char* argumentName;
    // What an empty argument is told; nullptr when the argument's own check says it.
    const char* missingArgument;
    const char* name;     // the kind in words, as the reports and the compare list name it
    const char* menuText; // the View menu's item, with its mnemonic
    const char* menuHelp; // the item's line in the status bar
    // The reader runs programs the user wrote (the startup files): only on request, and the
    // window says so while it waits.
    bool runsUserCode;
    EnvContextReaderFunction read;
};

// The rows, in the order the View menu and the usage text list them; row i is of kind i.
const std::vector<EnvContextRow>& EnvContextRows();

// The row of a kind.
const EnvContextRow& EnvContextRowOf(EnvContextKind kind);

// The --context texts in words, as the usage and the error for an unknown context list them:
// "session, login, ..., pid:N or file:PATH"; with markDefault, "session (default), ...".
const char* EnvContextUsageList(bool markDefault);

// The readers, one file each.
EnvContextData ReadSessionContext(const EnvContextPick& pick, const EnvContextSources& sources);
EnvContextData ReadLoginShellContext(const EnvContextPick& pick, const EnvContextSources& sources);
EnvContextData ReadSystemdContext(const EnvContextPick& pick, const EnvContextSources& sources);
EnvContextData ReadEnvironmentDContext(const EnvContextPick& pick,
                                       const EnvContextSources& sources);
EnvContextData ReadProcessContext(const EnvContextPick& pick, const EnvContextSources& sources);
EnvContextData ReadSavedReportContext(const EnvContextPick& pick, const EnvContextSources& sources);
