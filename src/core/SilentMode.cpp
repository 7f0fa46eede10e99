#include "core/SilentMode.h"

#include "core/EnvTextReport.h"
#include "core/MorlaCmdLine.h"
#include "core/ProgramVersion.h"

#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/log.h>

int RunSilentMode(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    wxCmdLineParser parser(MorlaCmdLineDesc(), argc, argv);
    int parsed;
    {
        wxLogNull noLog;
        parsed = parser.Parse(false);
    }
    if (parsed != 0) {
        err << parser.GetUsageString().utf8_str();
        return 2;
    }
    if (parser.Found("h") || parser.Found("?")) {
        out << parser.GetUsageString().utf8_str();
        return 0;
    }
    if (parser.Found("v")) {
        FileVersionNumbers numbers;
        bool read;
        {
            // The reason goes to standard error in the program's own words.
            wxLogNull noLog;
            read = ReadProgramVersion(numbers);
        }
        if (!read) {
            err << "morla: cannot read the program's version\n";
            return 2;
        }
        // Silent mode runs on a console application object: wxTheApp would cast it to the GUI
        // application type, which it is not.
        wxAppConsole* app = wxAppConsole::GetInstance();
        const wxString appName = app ? app->GetAppName() : wxString("morla");
        out << VersionSwitchText(appName, numbers).utf8_str() << "\n";
        return 0;
    }
    return RunSilent(out, err);
}
