// Reading an environment from any context into the tree the grid and the reports show.
#pragma once

#include "platform/SourceRead.h"

#include "core/contexts/EnvContext.h"
#include "core/contexts/EnvReader.h"
#include "core/contexts/LoginShellEnv.h"
#include "core/sources/EnvironmentD.h"
#include "core/sources/StartupFileReader.h"
#include "platform/EnvironBlock.h"
#include "platform/ProcessTable.h"
#include "platform/SystemdManagerBus.h"

#include <optional>
#include <vector>

#include <sys/types.h>

// Where each context is read from; the defaults are the machine's, tests point them at
// fixtures.
struct EnvContextSources {
    LoginShellOptions login;
    SystemdBusOptions systemd;
    EnvironmentDOptions environmentD;
    // Set: the manager's own variables that environment.d's references may name. Unset: HOME,
    // USER, LOGNAME and SHELL as this session has them.
    std::optional<EnvPairs> environmentDBase;
    ProcessTableOptions process;
    std::optional<uid_t> uid; // the user whose processes may be read; unset: this process's
    size_t savedLimit = 16 * 1024 * 1024;
    // Where a comparison reads the startup files that explain its differences; unset: this
    // process's (StartupLocations::FromEnvironment).
    std::optional<StartupLocations> startupFiles;
};

// The variables of one context.
// notes: what was left out while reading (entries without "=", bad lines), one sentence each.
struct EnvContextData : SourceRead {
    // What the top row and the reports say of the context ("Login shell (/bin/bash): runs your
    // startup files", "Process 42 (bash), environment at start").
    wxString label;
    std::optional<wxString> userId; // a saved report's user
};

// Reads the variables of a context other than this session (which gives the start
// environment). Runs the login shell only for the login contexts: call it on request only.
EnvContextData ReadEnvContext(const EnvContextPick& pick,
                              const EnvContextSources& sources = EnvContextSources());

// For the readers: the note on entries left out because they hold no "=".
wxString EntriesWithoutEqualsNote(size_t count);

// The tree of a context other than this session from what ReadEnvContext read of it, as
// ReadContextTree makes it: a caller may read on one thread and build the tree on another.
EnvTree ContextTreeFrom(const EnvContextPick& pick, const EnvContextData& data,
                        const EnvReadOptions& options);

// What a tree's context is called in reports and titles: its label, or "This session".
wxString ContextLabelOf(const EnvTree& tree);

// The tree of a context: this session as ReadEnvTree reads it, any other from its variables
// (ReadEnvTreeFrom), labelled. When the context cannot be read, the tree has an empty User
// section that is not opened and contextError says why; the System section is always read.
// notes (when given) receives what ReadEnvContext left out.
EnvTree ReadContextTree(const EnvContextPick& pick, const EnvReadOptions& options,
                        const EnvContextSources& sources = EnvContextSources(),
                        std::vector<wxString>* notes = nullptr);
