// Entry point of the window program, morla-gui: the morla command (main-report.cpp) answers
// everything that needs no window and hands the rest over to this program with exec, keeping
// its arguments, argv[0] included, so the application's name stays the command's.
#include "core/app/MorlaCmdLine.h"
#include "core/help/HelpFiles.h"
#include "core/report/SilentMode.h"
#include "gui/app/Morla.h"
#include "platform/ProgramHandOver.h"
#include "platform/TerminationSignals.h"

#include <wx/app.h>
#include <wx/init.h>

wxIMPLEMENT_APP_NO_MAIN(MyApp);

namespace {

// Runs before the shared libraries' initialisers and main(): from here on a logout or kill while
// the toolkit loads and starts is recorded instead of ending the program with nothing saved,
// and so is one the morla command held before it handed over.
// (What the dynamic loader does before this cannot be reached from inside the program.)
void CatchSignalsFirst()
{
    CatchTerminationSignalsEarly();
}
[[maybe_unused]] __attribute__((section(".preinit_array"),
                                used)) void (*const g_catchSignalsFirst)() = CatchSignalsFirst;

} // namespace

int main(int argc, char** argv)
{
    wxDISABLE_DEBUG_SUPPORT();
    SetInstalledFilesFromExecutable(MORLA_INSTALLED_FILES);
    // Known to ps and pkill as the command the user started.
    SetProcessName(argv[0]);

    // Only when this program is started by hand: the morla command runs silent mode itself.
    if (WantsSilentMode(argc, argv))
        return RunSilentModeProcess(argc, argv);
    const int status = wxEntry(argc, argv);
    // Asked to end, the program ended as asked, however far its start-up had come.
    return MyApp::EndRequested() ? 0 : status;
}
