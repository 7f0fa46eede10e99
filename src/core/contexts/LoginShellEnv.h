// What the user's login shell exports: the shell is run, its startup files with it, and asked
// to print its environment.
#pragma once

#include "platform/SourceRead.h"

#include "platform/BoundedCommand.h"
#include "platform/EnvironBlock.h"

#include <optional>
#include <string>

struct LoginShellOptions {
    // Unset: $SHELL, $HOME and the login name of this process (from the account, else $USER).
    std::optional<std::string> shell;
    std::optional<std::string> home;
    std::optional<std::string> user;
    BoundedCommandLimits limits; // 10 s and 4 MiB unless a test wants less
};

struct LoginShellEnvironment : SourceRead {
    std::string shell; // the program that was run (or was refused)
};

// The environment the login shell starts with: HOME, USER, LOGNAME, SHELL, PATH=/usr/bin:/bin
// and TERM=dumb, nothing else.
std::vector<std::string> LoginShellStartEnvironment(const std::string& home,
                                                    const std::string& user,
                                                    const std::string& shell);

// Runs `SHELL -l -c` (with -i as well when interactive), which prints the environment with
// `env -0` once the startup files have run. The shell must be an absolute path to an executable
// file. Bounded as options.limits say; a shell that fails, hangs or prints without end gives a
// message, never a partial environment.
LoginShellEnvironment
ReadLoginShellEnvironment(bool interactive, const LoginShellOptions& options = LoginShellOptions());

// What one run of the login shell gave: the environment it printed (an `env -0` block), or why
// there is none, in one sentence naming shell. limits are the ones it ran under.
LoginShellEnvironment InterpretLoginShellRun(const BoundedCommandResult& run,
                                             const std::string& shell,
                                             const BoundedCommandLimits& limits);
