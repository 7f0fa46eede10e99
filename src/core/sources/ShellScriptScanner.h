// ShellScriptScanner: what a shell startup file does to the environment, read the way the shell
// would read it but never run; no window needed.
#pragma once

#include "core/sources/StartupStatement.h"

#include <string>
#include <vector>

// Reads a POSIX shell or bash script: quoting and escapes as the shell reads them, several
// commands on one line, here-documents skipped, comments. It reports every assignment (alone or
// after export, declare -x, typeset -x, readonly), every export and unset of a name, every "."
// or "source" command and every interactive-only guard, in the order of the script. An
// assignment inside if, case, a loop, a function or a subshell, or after && or ||, is marked
// conditional; an assignment that only prefixes a command ("LANG=C sort") is not reported.
class ShellScriptScanner {
public:
    // Never fails: what cannot be read (an unterminated quote, a stray "fi") is taken as far as
    // it goes. The work grows with the script's length, whatever it holds.
    static std::vector<StartupStatement> Scan(const std::string& script);
};
