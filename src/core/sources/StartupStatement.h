// One thing a startup file does to the environment, as a scanner of that file's syntax finds it.
#pragma once

#include "core/sources/StartupValue.h"

#include <cstddef>
#include <string>

// A command or an expansion is kept as written up to this many bytes, then cut with "…": each
// level of a nesting keeps its own copy.
constexpr size_t kMaxWrittenBytes = 4096;
// "${A:-${B:-...}}" is read as a value this deep in every syntax; deeper, the rest is taken as
// written, so that no file can exhaust the stack or make a copy of itself per level.
constexpr int kMaxWordDepth = 16;

struct StartupStatement {
    enum Kind {
        ASSIGN, // NAME=value, export NAME=value, declare -x NAME=value, a PAM or environment.d line
        EXPORT, // export NAME, declare -x NAME
        UNSET,  // unset NAME, a PAM line that removes the variable
        SOURCE, // . path, source path: value is the path as written
        // "[ -z "$PS1" ] && return" and the like: the rest of the file is read by interactive
        // shells only.
        INTERACTIVE_GUARD,
        // alias NAME=value: value is what the alias stands for.
        ALIAS,
        // NAME () { ... }, function NAME { ... }: a shell function of that name.
        FUNCTION,
    };
    // Inside "if [ -n "$BASH_VERSION" ]" and the like: only that shell runs it.
    enum Shell { ANY_SHELL, BASH_ONLY, ZSH_ONLY };
    Kind kind = ASSIGN;
    Shell shell = ANY_SHELL;
    unsigned line = 0; // 1-based, where the statement starts
    wxString name;
    StartupValue value;
    bool append = false;      // "NAME+=value"
    bool exported = false;    // export, declare -x, typeset -x
    bool conditional = false; // inside if, case, a loop, a function, a subshell, after && or ||
    // pam_env.conf: value is the OVERRIDE (when hasOverride), fallback the DEFAULT (when
    // hasFallback); the override wins when it expands to something.
    bool hasOverride = false;
    bool hasFallback = false;
    StartupValue fallback;
};

// A line a reader of one file's syntax does not take, and why; what the program that reads the
// file would do with it.
struct StartupLeftOut {
    enum Why {
        NOT_AN_ASSIGNMENT, // a line without "=" where one is needed
        NOT_A_NAME,        // the name holds characters a variable's name may not
        QUOTE_NOT_CLOSED,  // environment.d: kept, the value running to the end of the file
        UNFINISHED,        // a PAM file's last line ends with "\": pam_env drops it
        BAD_OPTION,        // pam_env.conf: an option other than DEFAULT= and OVERRIDE=, bad quotes
    };
    Why why = NOT_AN_ASSIGNMENT;
    unsigned line = 0; // 1-based, where the line starts
    std::string text;  // the line as the reader saw it, or the name
};
