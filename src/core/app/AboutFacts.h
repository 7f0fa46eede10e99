// The facts the About dialog shows about the build, the system and the program's files, as
// texts made without a window.
#pragma once

#include <wx/string.h>

#include <vector>

class wxPlatformInfo;

// Characters of a fact from outside (a release name, a path) shown before it is cut with "…";
// its control characters are shown escaped.
constexpr size_t ABOUT_FACT_LIMIT = 200;

// The copyright years: "2016" for a program linked in 2016, "2016 - <year>" for a later link
// year, and "2016 - " when the link year could not be read (an empty year).
wxString CopyrightYearSpan(const wxString& linkYear);

// The translated copyright label format, "%s" standing for the year span.
wxString CopyrightLabelFormat();

// The label format with its "%s" replaced by the year span. A format without "%s" (a lost or
// broken label) is not used: formatOk turns false and the built-in format is filled instead.
wxString FillCopyrightLabel(const wxString& format, const wxString& yearSpan, bool& formatOk);

// "Version:" (the label) followed by " <major>.<minor> - Build: <build> - <date>".
wxString VersionLine(const wxString& label, int major, int minor, int build, const wxString& date);

// "Compiled as" (the label) followed by " 64-bit app" or " 32-bit app".
wxString CompiledAsLine(const wxString& label, int pointerBits);

// The toolkit's version as "<major>.<minor>.<release>".
wxString ToolkitVersionText(int major, int minor, int release);

enum class CompilerFamily { Gcc, Clang, Msvc, Other };

// A compiler and its version; for Microsoft's compiler `major` holds the compiler's own
// version number (_MSC_VER), from which the release year follows.
struct CompilerId {
    CompilerFamily family = CompilerFamily::Other;
    int major = 0;
    int minor = 0;
    int patch = 0;
};

// The compiler this program was built with, from its predefined macros.
CompilerId BuildCompilerId();

// "GCC 12.2.0", "Clang 14.0.6", "MSVC 2019" (its 2019 release), "MSVC unknown" (another
// release of it), "unknown" for any other compiler.
wxString CompilerName(const CompilerId& compiler);

// Short name of a Windows release by its version numbers ("Win7" for 6.1, "Win 10" for 10.0,
// which Windows 11 reports too); empty for an unlisted minor version of a listed major one,
// "unknown" otherwise.
wxString WindowsReleaseShortName(int major, int minor);

// The "PRETTY_NAME" of an os-release text, unquoted; empty when it has none.
wxString OsReleasePrettyName(const wxString& osReleaseText);

// Major and minor version of a kernel release text ("6.1.0-18-amd64" gives 6 and 1).
bool ParseKernelRelease(const wxString& release, int& major, int& minor);

// The operating system as the About dialog describes it.
struct SystemFacts {
    wxString family;  // the toolkit's family name: "Windows", "Unix", ...
    wxString release; // Windows: the short release name; Linux: the distribution's description
    int major = 0;    // the system's (on Linux: the kernel's) version numbers
    int minor = 0;
    bool arch64 = false;
    wxString endianness;
    wxString port;
};

// The facts from the toolkit's platform information. What it could not find on Linux (it asks
// external commands, which may be missing) is taken from the system itself: the kernel's
// name and release and the os-release text; a release name found nowhere is "unknown".
SystemFacts SystemFactsFrom(const wxPlatformInfo& info, const wxString& kernelName,
                            const wxString& kernelRelease, const wxString& osReleaseText);

// The facts of the running system; the os-release file is read bounded and without blocking.
SystemFacts CurrentSystemFacts();

// "Running on <family> - <release> (<major>.<minor>), <64|32>-Bit Arch."
wxString SystemLine(const SystemFacts& facts);

// "<endianness> - Port: <port> - Debugger" (or "No Debugger").
wxString PortLine(const SystemFacts& facts, bool debugger);

// Where the configuration lives: the data directory followed by the path separator (bounded).
wxString ConfigDirText(const wxString& dataDir);

// The log file line: the text and whether it is shown enabled.
struct LogFileFact {
    wxString text;
    bool enabled = true;
};

// "Log file is disabled" (greyed out) when no log file is wanted, whatever the directory;
// else the log file's full name in logDir; "No log file selected" when logDir is empty.
LogFileFact LogFileFactFor(bool wanted, const wxString& logDir);

// A library or artwork the program uses.
struct UsedSoftware {
    wxString name;
    wxString runVersion;   // the version in use now; empty for artwork, and where it is not
                           // known without running a program
    wxString buildVersion; // the version the program was compiled against; empty for artwork
    wxString licence;
};

// The toolkit, the network library and the icon set, with their versions and licences. The
// network library's facts are the caller's to give: only the update check's library can tell
// them. The toolkit comes with the version it was built with only: the one function that tells
// the version in use gathers the platform information with it, which runs uname and lsb_release.
std::vector<UsedSoftware> UsedSoftwareList(const UsedSoftware& networkLibrary);

// One line of the credits: "libcurl 7.88.1 (built with 7.88.1) - curl licence", "wxWidgets
// 3.2.2 - wxWindows Library Licence" where only the version built with is known, or
// "<name> - <licence>" for artwork.
wxString UsedSoftwareLine(const UsedSoftware& software);

// The program's licence, as the LICENSE file of its sources reads.
wxString MorlaLicenseText();
