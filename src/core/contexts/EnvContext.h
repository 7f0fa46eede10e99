// Where an environment comes from: this session, the login shell, the systemd user manager,
// environment.d, a process or a saved report; as the command line and the View menu name it.
// The kinds and their names are the context registry's rows (ContextRegistry.h).
#pragma once

#include "core/contexts/ContextRegistry.h"

#include <optional>
#include <vector>

#include <wx/string.h>

// The kinds in the order the menu and the command line's help list them.
const std::vector<EnvContextKind>& EnvContextKinds();

// One context: a kind, and for a process its number (and, when a list showed it, its start
// time), for a file its path.
struct EnvContextPick {
    EnvContextKind kind = ENV_CONTEXT_SESSION;
    long pid = 0;
    std::optional<unsigned long long> startTicks;
    wxString path;
};

// Reads what --context takes: a row's id, or its id, ":" and its argument ("pid:N",
// "file:PATH"); nullopt, with the reason in error, for anything else.
std::optional<EnvContextPick> ParseEnvContext(const wxString& text, wxString& error);

// The text ParseEnvContext reads back ("pid:42", "file:/tmp/env.json").
wxString EnvContextId(const EnvContextPick& pick);

// The kind's own id: "session", "login", "login-interactive", "systemd", "environment.d",
// "pid", "file".
const char* EnvContextKindId(EnvContextKind kind);

// The kind in words, as the menu and the reports name it ("Login shell"), translated.
wxString EnvContextKindName(EnvContextKind kind);

// True for the contexts that run the user's startup files (and so run only on request).
bool EnvContextRunsStartupFiles(EnvContextKind kind);
