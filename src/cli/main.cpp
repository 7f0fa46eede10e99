// Entry point of the morla command. The report, the usage and the version need the toolkit's
// base only, so they run here, with no window library loaded and no display needed; for a
// window this process becomes the window program (exec), which loads the rest of the toolkit.
#include "cli/WindowProgram.h"
#include "core/app/MorlaCmdLine.h"
#include "core/help/HelpFiles.h"
#include "core/report/SilentMode.h"
#include "platform/NoCoreDump.h"
#include "platform/ProgramHandOver.h"
#include "platform/ReportHeap.h"
#include "platform/TerminationSignals.h"

#include <wx/app.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Runs before the shared libraries' initialisers and main(): a logout or kill from here on
// waits, held, until this process knows what it is. The report then takes it with its default
// action, as a command-line tool does; the window program takes it over across exec and ends
// as its Exit does.
void HoldSignalsFirst()
{
    HoldTerminationSignals();
}
[[maybe_unused]] __attribute__((section(".preinit_array"),
                                used)) void (*const g_holdSignalsFirst)() = HoldSignalsFirst;

// Becomes the window program; returns only when none could be started.
int HandOverToWindowProgram(char** argv)
{
    const std::vector<std::string> candidates = WindowProgramCandidates(
        OwnExecutablePath(), MORLA_WINDOW_PROGRAM, MORLA_WINDOW_PROGRAM_FROM_BINDIR);
    // Named in the message: the first candidate when none is there, else the one that failed
    // for another reason.
    std::string tried = candidates.empty() ? std::string(MORLA_WINDOW_PROGRAM) : candidates[0];
    int error = ENOENT;
    for (const std::string& candidate : candidates) {
        const int failed = ExecProgram(candidate, argv);
        if (failed != ENOENT && error == ENOENT) {
            error = failed;
            tried = candidate;
        }
    }
    ReleaseTerminationSignals();
    std::cerr << "morla: cannot start the window program " << tried << ": " << std::strerror(error)
              << "\nmorla: morla -s prints the variables as text\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    wxDISABLE_DEBUG_SUPPORT();
    SetInstalledFilesFromExecutable(MORLA_INSTALLED_FILES);

    if (WantsWindow(argc, argv)) {
        // The window program would only fail in the toolkit's words, with status 255.
        if (!DisplayAvailable()) {
            ReleaseTerminationSignals();
            std::cerr << NoDisplayLine() << "\n";
            return 2;
        }
        return HandOverToWindowProgram(argv);
    }

    // A report of 10,000 variables fits in it; a larger one goes on in ordinary pages.
    ReserveReportHeap(32u << 20);
    ForbidCoreDumps();
    return RunSilentModeProcess(argc, argv);
}
