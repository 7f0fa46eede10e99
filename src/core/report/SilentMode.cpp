#include "core/report/SilentMode.h"
#include "core/contexts/EnvSnapshotLoad.h"

#include "core/app/MorlaCmdLine.h"
#include "core/app/ProgramVersion.h"
#include "core/contexts/EnvReader.h"
#include "core/findings/CommandSearchReport.h"
#include "core/model/EnvCatalogue.h"
#include "core/provenance/EnvProvenance.h"
#include "core/report/ContextSilentMode.h"
#include "core/report/EnvJsonReport.h"
#include "core/report/EnvTextReport.h"
#include "platform/LenientUtf8.h"
#include "platform/TerminationSignals.h"

#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

class SilentApp : public wxAppConsole {
public:
    bool OnInit() override { return true; }
    int OnRun() override { return 0; }
};

wxString AppName()
{
    // Silent mode runs on a console application object: wxTheApp would cast it to the GUI
    // application type, which it is not.
    wxAppConsole* app = wxAppConsole::GetInstance();
    return app ? app->GetAppName() : wxString("morla");
}

EnvReportProgram ReportProgram()
{
    EnvReportProgram program{AppName(), wxString()};
    FileVersionNumbers numbers;
    bool read;
    {
        wxLogNull noLog; // a report without a version is still a report
        read = ReadProgramVersion(numbers);
    }
    if (read)
        program.version = VersionNumbersText(numbers);
    return program;
}

int WriteJson(std::ostream& out, EnvFailOn failOn, bool showSecrets)
{
    EnvLoadRequest request;
    request.provenanceFrom = StartupLocations::FromEnvironment();
    const EnvSnapshot snapshot = LoadSnapshot(std::move(request));
    return WriteEnvJsonReport(snapshot.tree, out, ReportProgram(), failOn, nullptr,
                              snapshot.provenance.get(), showSecrets);
}

} // namespace

bool WantsColour(ColourChoice choice, bool outIsTerminal, const char* noColor, const char* term)
{
    if (choice != COLOUR_AUTO)
        return choice == COLOUR_ALWAYS;
    return outIsTerminal && noColor == nullptr && !(term && std::strcmp(term, "dumb") == 0);
}

int RunSilentMode(int argc, char** argv, std::ostream& out, std::ostream& err, bool outIsTerminal)
{
    // The arguments as the rest of the program reads bytes (UTF-8, other bytes kept), handed
    // over as wide text: given the bytes, the parser would switch the whole locale to the
    // user's and back to convert them, and each switch reads every variable of a large
    // environment some forty times over.
    std::vector<std::wstring> wide;
    wide.reserve(static_cast<size_t>(argc));
    for (int i = 0; i < argc; ++i)
        wide.push_back(DecodeUtf8Lossless(argv[i], std::strlen(argv[i])).ToStdWstring());
    std::vector<wchar_t*> wideArgv;
    for (std::wstring& arg : wide)
        wideArgv.push_back(arg.data());
    wideArgv.push_back(nullptr);
    wxCmdLineParser parser(MorlaCmdLineDesc(), argc, wideArgv.data());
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
        out << VersionSwitchText(AppName(), numbers).utf8_str() << "\n";
        return 0;
    }

    EnvReportOptions options;
    wxString failOn;
    if (parser.Found("fail-on", &failOn)) {
        const std::optional<EnvFailOn> level = EnvFailOnFromId(failOn);
        if (!level) {
            err << "morla: --fail-on takes error, warning or never, not \"" << failOn.utf8_str()
                << "\"\n";
            return 2;
        }
        options.failOn = *level;
    }
    wxString format = "text";
    parser.Found("format", &format);
    if (format != "text" && format != "json") {
        err << "morla: --format takes text or json, not \"" << format.utf8_str() << "\"\n";
        return 2;
    }
    if (parser.Found("which")) {
        // The name as typed, byte for byte, whatever the locale made of it.
        const std::optional<std::string> command = RawLongOptionValue(argc, argv, "which");
        return RunCommandSearch(DecodeUtf8Lossless(command.value_or(std::string())),
                                format == "json", out, err);
    }
    wxString colour = "auto";
    parser.Found("color", &colour);
    if (colour != "auto" && colour != "always" && colour != "never") {
        err << "morla: --color takes auto, always or never, not \"" << colour.utf8_str() << "\"\n";
        return 2;
    }
    const ColourChoice choice = colour == "always"  ? COLOUR_ALWAYS
                                : colour == "never" ? COLOUR_NEVER
                                                    : COLOUR_AUTO;
    options.colour = format == "text" && WantsColour(choice, outIsTerminal, std::getenv("NO_COLOR"),
                                                     std::getenv("TERM"));
    options.provenance = parser.Found("provenance");
    options.showSecrets = parser.Found("show-secrets");
    if (WantsContextReport(parser))
        return RunContextReport(parser, options, format == "json", ReportProgram(), out, err);
    if (format == "json")
        return WriteJson(out, options.failOn, options.showSecrets);
    return RunSilent(out, err, options);
}

int RunSilentModeProcess(int argc, char** argv)
{
    ReleaseTerminationSignals();
    wxApp::SetInstance(new SilentApp);
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk()) {
        std::cerr << "morla: cannot initialise the toolkit\n";
        return 2;
    }
    return RunSilentMode(argc, argv, std::cout, std::cerr, isatty(STDOUT_FILENO) == 1);
}
