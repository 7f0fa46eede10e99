// Entry point: silent mode runs here without the toolkit's GUI; everything else is MyApp's.
#include "Morla.h"
#include "core/MorlaCmdLine.h"
#include "core/SilentMode.h"

#include <wx/app.h>
#include <wx/init.h>

#include <iostream>

#include <unistd.h>

wxIMPLEMENT_APP_NO_MAIN(MyApp);

namespace {

// A console application object, so that silent mode never touches the display.
class SilentApp : public wxAppConsole {
public:
    bool OnInit() override { return true; }
    int OnRun() override { return 0; }
};

} // namespace

int main(int argc, char** argv)
{
    wxDISABLE_DEBUG_SUPPORT();

    if (WantsSilentMode(argc, argv)) {
        wxApp::SetInstance(new SilentApp);
        wxInitializer initializer(argc, argv);
        if (!initializer.IsOk()) {
            std::cerr << "morla: cannot initialise the toolkit\n";
            return 2;
        }
        return RunSilentMode(argc, argv, std::cout, std::cerr, isatty(STDOUT_FILENO) == 1);
    }
    return wxEntry(argc, argv);
}
