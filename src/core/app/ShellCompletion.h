// The completion files of bash, zsh and fish, written from the command line's own option table,
// so that a switch added to the program is offered by every shell without more work.
#pragma once

#include <ostream>
#include <string>
#include <vector>

enum CompletionShell { COMPLETION_BASH, COMPLETION_ZSH, COMPLETION_FISH };

// What an option's value may be: fixed words, words that take more after them ("pid:"), a
// command name, or anything.
struct CompletionValues {
    std::vector<std::string> words;
    std::vector<std::string> prefixes; // completed without a space after them
    bool commands = false;
};

// The values the program accepts for the long option (without its "--"): the formats, the
// levels, the colour choices, the context kinds.
CompletionValues CompletionValuesFor(const std::string& longName);

// Writes the completion file for the shell.
void WriteShellCompletion(CompletionShell shell, std::ostream& out);
// The file's name in the shell's completion directory: "morla", "_morla", "morla.fish".
const char* CompletionFileName(CompletionShell shell);
