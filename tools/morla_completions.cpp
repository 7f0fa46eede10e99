// Writes the shell completion files of morla into a folder: morla (bash), _morla (zsh) and
// morla.fish, from the program's own option table. Usage: morla_completions DIR
#include "core/app/ShellCompletion.h"

#include <wx/init.h>

#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: morla_completions DIR\n";
        return 2;
    }
    wxInitializer initializer;
    for (CompletionShell shell : {COMPLETION_BASH, COMPLETION_ZSH, COMPLETION_FISH}) {
        const std::string path = std::string(argv[1]) + "/" + CompletionFileName(shell);
        std::ofstream out(path);
        WriteShellCompletion(shell, out);
        out.close();
        if (!out) {
            std::cerr << "morla_completions: cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
