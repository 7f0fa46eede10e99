/*
 * Turns facts about the build, the system and the program's files into the finished texts of the
 * About dialog, without touching a window. The system facts take the longest path:
 * CurrentSystemFacts gathers the kernel's names, the toolkit port and the bitness, SystemFactsFrom
 * settles them through a chain of fallbacks, and SystemLine and PortLine word the result. The rest
 * works from arguments, constants and compile-time macros. No results are kept between calls, so
 * the functions need no particular order.
 */
#include "core/app/AboutFacts.h"

#include "core/model/EnvDisplayText.h"
#include "platform/SystemRelease.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/platinfo.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>
#include <wx/version.h>
#include <wx/wxcrt.h>

namespace {

const char kFirstYear[] = "2016";

} // namespace

wxString CopyrightYearSpan(const wxString& linkYear)
{
    wxString span = kFirstYear;
    if (linkYear != kFirstYear)
        span << " - " << linkYear;
    return span;
}

wxString CopyrightLabelFormat()
{
    // A wide literal: the copyright sign must not depend on the locale's narrow encoding.
    return _(L"Copyright \u00A9 %s The Morla developers");
}

wxString FillCopyrightLabel(const wxString& format, const wxString& yearSpan, bool& formatOk)
{
    // Filled by replacement, not printf-style: a label or translation with other conversions
    // in it must not be able to read arguments that are not there.
    formatOk = format.Find("%s") != wxNOT_FOUND;
    wxString label = formatOk ? format : CopyrightLabelFormat();
    // The false limits the replacement to the first "%s"; a second one in a translation stays as
    // plain text.
    label.Replace("%s", yearSpan, false);
    return label;
}

wxString VersionLine(const wxString& label, int major, int minor, int build, const wxString& date)
{
    // The label is joined on rather than made part of the format, so a percent sign in it is not
    // read as a conversion.
    return label + wxString::Format(_(" %d.%d - Build: %d - %s"), major, minor, build, date);
}

wxString CompiledAsLine(const wxString& label, int pointerBits)
{
    return label + (pointerBits == 64 ? _(" 64-bit app") : _(" 32-bit app"));
}

wxString ToolkitVersionText(int major, int minor, int release)
{
    return wxString::Format("%d.%d.%d", major, minor, release);
}

CompilerId BuildCompilerId()
{
    CompilerId id;
    // Clang defines the GNU macros too, so it is asked first.
#if defined(__clang__)
    id.family = CompilerFamily::Clang;
    id.major = __clang_major__;
    id.minor = __clang_minor__;
    id.patch = __clang_patchlevel__;
#elif defined(__GNUC__)
    id.family = CompilerFamily::Gcc;
    id.major = __GNUC__;
    id.minor = __GNUC_MINOR__;
    id.patch = __GNUC_PATCHLEVEL__;
#elif defined(_MSC_VER)
    id.family = CompilerFamily::Msvc;
    // Minor and patch stay 0 here. CompilerName compares this single number, so 1929 falls in its
    // 2019 range and 1930 does not.
    id.major = _MSC_VER;
#endif
    return id;
}

wxString CompilerName(const CompilerId& compiler)
{
    switch (compiler.family) {
    case CompilerFamily::Gcc:
        return wxString::Format("GCC %d.%d.%d", compiler.major, compiler.minor, compiler.patch);
    case CompilerFamily::Clang:
        return wxString::Format("Clang %d.%d.%d", compiler.major, compiler.minor, compiler.patch);
    case CompilerFamily::Msvc:
        // Visual Studio 2019 shipped compiler versions 19.20 to 19.29.
        if (compiler.major >= 1920 && compiler.major <= 1929)
            return _("MSVC 2019");
        return _("MSVC unknown");
    case CompilerFamily::Other:
        break;
    }
    return _("unknown");
}

wxString WindowsReleaseShortName(int major, int minor)
{
    struct Release {
        int major;
        int minor;
        const char* name;
    };
    // The names are stored untranslated and looked up on return, because a static table filled
    // with translations would keep the language of the first call.
    static const Release kReleases[] = {
        {5, 0, "Win 2000"}, {5, 1, "XP"},    {5, 2, "Win Server 2003"}, {6, 0, "Vista"},
        {6, 1, "Win7"},     {6, 2, "Win 8"}, {6, 3, "Win 8.1"},         {10, 0, "Win 10"},
    };
    for (const Release& r : kReleases) {
        if (r.major == major && r.minor == minor)
            return wxGetTranslation(r.name);
    }
    // A listed major version with an unlisted minor, such as 6.4, gives an empty name, while 7.0
    // goes on to "unknown".
    if (major == 5 || major == 6 || major == 10)
        return wxString();
    return _("unknown");
}

wxString OsReleasePrettyName(const wxString& osReleaseText)
{
    wxStringTokenizer lines(osReleaseText, "\n");
    while (lines.HasMoreTokens()) {
        wxString line = lines.GetNextToken();
        line.Trim(true).Trim(false);
        wxString value;
        // The first line with this prefix decides the result, even when its value is empty.
        if (!line.StartsWith("PRETTY_NAME=", &value))
            continue;
        // The length test keeps a lone quote, which equals its own last character, from making
        // length minus 2 wrap around. For "Debian" in quotes, 8 characters long, Mid(1, 6) leaves
        // the bare name.
        if (value.length() >= 2 && (value[0] == '"' || value[0] == '\'') &&
            value.Last() == value[0])
            value = value.Mid(1, value.length() - 2);
        return value;
    }
    return wxString();
}

bool ParseKernelRelease(const wxString& release, int& major, int& minor)
{
    long lMajor = 0;
    long lMinor = 0;
    wxString rest;
    // For "6.1.0-18-amd64" this gives "6" and leaves "1.0-18-amd64" in rest, from which the next
    // line takes "1". Without a dot rest is empty, so no minor digits are found and the parse
    // fails.
    const wxString majorText = release.BeforeFirst('.', &rest);
    const wxString minorText = rest.BeforeFirst('.');
    // The minor part may run straight into a suffix ("5.15-rc1"): only its leading digits count.
    size_t digits = 0;
    while (digits < minorText.length() && wxIsdigit(minorText[digits]))
        ++digits;
    // The major part must be a number as a whole, unlike the minor. On failure the caller's major
    // and minor are left as they were, since they are assigned only after both conversions
    // succeed.
    if (majorText.empty() || digits == 0 || !majorText.ToLong(&lMajor) ||
        !minorText.Left(digits).ToLong(&lMinor))
        return false;
    major = static_cast<int>(lMajor);
    minor = static_cast<int>(lMinor);
    return true;
}

SystemFacts SystemFactsFrom(const wxPlatformInfo& info, const wxString& kernelName,
                            const wxString& kernelRelease, const wxString& osReleaseText)
{
    SystemFacts facts;
    wxOperatingSystemId os = info.GetOperatingSystemId();
    // CurrentSystemFacts passes wxOS_UNKNOWN on purpose, so on Linux the family name depends on
    // this match with the kernel's name.
    if (os == wxOS_UNKNOWN && kernelName == "Linux")
        os = wxOS_UNIX_LINUX;
    facts.family = wxPlatformInfo::GetOperatingSystemFamilyName(os);
    facts.major = info.GetOSMajorVersion();
    facts.minor = info.GetOSMinorVersion();
    // One missing number is enough to replace both, so a version never mixes the toolkit's major
    // with the kernel's minor. If the kernel release cannot be parsed either, the pair becomes 0.0
    // instead of showing a negative number.
    if ((facts.major < 0 || facts.minor < 0) &&
        !ParseKernelRelease(kernelRelease, facts.major, facts.minor)) {
        facts.major = 0;
        facts.minor = 0;
    }

    // wxOS_WINDOWS is a mask covering several system identifiers, hence the bit test instead of a
    // comparison. An empty release name from this branch stays empty; the fallback to "unknown"
    // below belongs to the other systems.
    if (os & wxOS_WINDOWS) {
        facts.release = WindowsReleaseShortName(facts.major, facts.minor);
    } else {
        // The toolkit's description comes first, then PRETTY_NAME from the os-release text.
        facts.release = info.GetLinuxDistributionInfo().Description;
        if (facts.release.empty())
            facts.release = OsReleasePrettyName(osReleaseText);
        if (facts.release.empty())
            facts.release = _("unknown");
    }
    // Outside text: a huge or strange name must not stall the dialog's layout or steer it.
    facts.release = BoundedText(facts.release, ABOUT_FACT_LIMIT);
    facts.arch64 = info.GetBitness() == wxBITNESS_64;
    facts.endianness = info.GetEndiannessName();
    facts.port = info.GetPortIdName();
    return facts;
}

SystemFacts CurrentSystemFacts()
{
    wxString kernelName, kernelRelease;
    KernelNameAndRelease(kernelName, kernelRelease);
    // Not the toolkit's own platform information: on Linux it runs lsb_release several times,
    // which reads the os-release file without any bound (minutes for a 100 MB value). The same
    // facts come from the kernel and from the bounded reading of the file.
    int toolkitMajor = -1;
    // Without application traits the versions stay -1 and the port falls back to wxPORT_BASE, so
    // the facts can be gathered before an application object exists.
    int toolkitMinor = -1;
    wxAppTraits* traits = wxApp::GetTraitsIfExists();
    const wxPortId port =
        traits ? traits->GetToolkitVersion(&toolkitMajor, &toolkitMinor) : wxPORT_BASE;
    // This describes the machine, not the program: a 32-bit build on an "x86_64" kernel still
    // counts as 64-bit. The pointer size covers 64-bit machines whose name lacks the digits, such
    // as "s390x".
    const wxBitness bitness =
        KernelMachine().Contains("64") || sizeof(void*) == 8 ? wxBITNESS_64 : wxBITNESS_32;
    // The unknown system and the -1 versions are markers that make SystemFactsFrom use the
    // kernel's name and release. Real values here would take precedence over them.
    const wxPlatformInfo info(port, toolkitMajor, toolkitMinor, wxOS_UNKNOWN, -1, -1, bitness,
                              wxIsPlatformLittleEndian() ? wxENDIAN_LITTLE : wxENDIAN_BIG);
    return SystemFactsFrom(info, kernelName, kernelRelease, ReadOsReleaseText());
}

wxString SystemLine(const SystemFacts& facts)
{
    return wxString::Format(_("Running on %s - %s (%d.%d), %s-Bit Arch."), facts.family,
                            facts.release, facts.major, facts.minor, facts.arch64 ? "64" : "32");
}

wxString PortLine(const SystemFacts& facts, bool debugger)
{
    return wxString::Format(_("%s - Port: %s - %s"), facts.endianness, facts.port,
                            debugger ? _("Debugger") : _("No Debugger"));
}

wxString ConfigDirText(const wxString& dataDir)
{
    // The separator is added before the bounding, so it counts towards the limit.
    return BoundedText(dataDir + wxFileName::GetPathSeparator(), ABOUT_FACT_LIMIT);
}

LogFileFact LogFileFactFor(bool wanted, const wxString& logDir)
{
    LogFileFact fact;
    if (!wanted) {
        fact.text = _("Log file is disabled");
        fact.enabled = false;
    } else if (!logDir.empty()) {
        // The same name the log set-up gives the file in that directory.
        fact.text = BoundedText(logDir + wxFileName::GetPathSeparator() + _("MorlaLog.txt"),
                                ABOUT_FACT_LIMIT);
    } else {
        // Only an unwanted log file turns enabled off; this text keeps the default true.
        fact.text = _("No log file selected");
    }
    return fact;
}

std::vector<UsedSoftware> UsedSoftwareList(const UsedSoftware& networkLibrary)
{
    // The toolkit's empty run version sends it to the form of UsedSoftwareLine that names the
    // build version alone. The icons leave both versions empty and get the form without any.
    return {
        {"wxWidgets", wxString(),
         ToolkitVersionText(wxMAJOR_VERSION, wxMINOR_VERSION, wxRELEASE_NUMBER),
         _("wxWindows Library Licence")},
        networkLibrary,
        {_("Tango Desktop Project icons"), wxString(), wxString(), _("public domain")},
    };
}

wxString UsedSoftwareLine(const UsedSoftware& software)
{
    // Both versions are tested before the run version alone, because the next test would also
    // match artwork and print a blank where the version belongs.
    if (software.runVersion.empty() && software.buildVersion.empty())
        return wxString::Format(_("%s - %s"), software.name, software.licence);
    if (software.runVersion.empty())
        return wxString::Format(_("%s %s - %s"), software.name, software.buildVersion,
                                software.licence);
    return wxString::Format(_("%s %s (built with %s) - %s"), software.name, software.runVersion,
                            software.buildVersion, software.licence);
}
