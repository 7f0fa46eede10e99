/*
 * Answers a command line without opening a window. Bad arguments are dealt with first, then help,
 * then the version, and only when none of these applies does RunSilent write the report and supply
 * the status. Answers go to out, while failures go to err with status 2.
 */
#include "SilentMode.h"

#include "EnvTextReport.h"
#include "MorlaCmdLine.h"
#include "verLib/VersionBlock.h"

#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/log.h>

int RunSilentMode(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    wxCmdLineParser parser(MorlaCmdLineDesc(), argc, argv);
    int parsed;
    {
        // Holds back the parser's own log messages; the block ends the silence right after
        // parsing.
        wxLogNull noLog;
        // With false the parser does not show the usage itself, so it can be written to err below.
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
        // No message box here: the version block is read directly and printed.
        std::vector<unsigned char> tail;
        int error = 0;
        verblock::Block block;
        if (!verblock::ReadFileBytes("/proc/self/exe", true, verblock::kMaxBlockLen, tail, error) ||
            !verblock::DecodeTail(tail, block)) {
            err << "morla: cannot read the program's version\n";
            return 2;
        }
        // Each field packs two 16-bit numbers: dwFileVersionMS 0x00020005 prints as 2.5, and the
        // upper half of dwFileVersionLS is the build.
        const verblock::FixedFileInfo& info = block.fixed;
        out << wxString::Format("%s, Version %d.%d - Build: %d, %s\n",
                                wxTheApp ? wxTheApp->GetAppName() : wxString("morla"),
                                static_cast<int>(info.dwFileVersionMS >> 16),
                                static_cast<int>(info.dwFileVersionMS & 0xFFFF),
                                static_cast<int>(info.dwFileVersionLS >> 16), __DATE__)
                   .utf8_str();
        return 0;
    }
    return RunSilent(out);
}
