// ShellWords: what the user's shell runs for a command name before it searches PATH (an alias,
// a keyword, a function, a builtin), in the order `type -a` lists them. Builtins and keywords
// come from a table per shell; aliases and functions from the startup files, read and never run.
#pragma once

#include "core/provenance/StartupScan.h"

#include <wx/string.h>

#include <vector>

enum ShellKind {
    SHELL_BASH,
    SHELL_SH, // dash, and any POSIX sh
    SHELL_ZSH,
    SHELL_UNKNOWN, // a shell whose builtins Morla does not know (fish, tcsh, ...)
};

// The user's shell as the answer names it.
struct ShellIdentity {
    ShellKind kind = SHELL_UNKNOWN;
    wxString path; // as $SHELL (or the password entry) has it; empty when unknown
    wxString name; // the program's name: "bash", "zsh", "dash"
};

// Which shell a path names, by the program's name ("/bin/bash", "/usr/bin/zsh5" is zsh,
// "/bin/sh" and "dash" are POSIX sh).
ShellIdentity IdentifyShell(const wxString& path);

// The kinds of session that read what a shell of that kind reads at its start: an alias or a
// function defined in a file none of them reads is not the shell's.
StartupReaders ShellReaders(ShellKind kind);

enum ShellWordKind {
    SHELL_WORD_ALIAS,
    SHELL_WORD_KEYWORD,
    SHELL_WORD_FUNCTION,
    SHELL_WORD_BUILTIN,
    SHELL_WORD_SPECIAL_BUILTIN, // a POSIX special builtin (dash tells them apart)
};

// One thing the shell runs by the name, before any file.
struct ShellWord {
    ShellWordKind kind = SHELL_WORD_BUILTIN;
    wxString text;              // an alias: what it stands for, as the file writes it
    wxString location;          // an alias or function: "~/.bashrc:12"; empty for the table's
    wxString address;           // ... and the file and line for an editor: "/home/ann/.bashrc:12"
    StartupReaders readers = 0; // an alias or function: the sessions that define it
    bool conditional = false;   // ... under a condition
};

// The shell's own words for name, from the table, in `type -a` order (keyword, then builtin).
std::vector<ShellWord> ShellTableWords(ShellKind kind, const wxString& name);

// Everything the shell runs by name before PATH, in `type -a` order: the alias, the keyword, the
// function, the builtin. Aliases and functions come from scan (may be null): the last definition
// in a file the shell reads.
std::vector<ShellWord> ShellWordsFor(const ShellIdentity& shell, const wxString& name,
                                     const StartupScan* scan);

// The word's kind as the JSON answer names it: "alias", "keyword", "function", "builtin",
// "special-builtin".
const char* ShellWordKindId(ShellWordKind kind);

// "cd is a shell builtin", "ll is an alias for ls -alF (~/.bashrc:12, read by interactive
// bash)": the word as `type` says it, with where it is defined.
wxString ShellWordLine(const wxString& name, const ShellWord& word);
