// The About dialog's facts as texts: copyright years, version and build lines, compiler and
// Windows release names, the system and port lines (from made-up platforms and from this
// machine), the configuration and log file lines, the credits and the licence text.
#include "core/app/AboutFacts.h"
#include "core/app/ProgramVersion.h"
#include "platform/LinkTime.h"
#include "update/LibcurlSoftware.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/platinfo.h>
#include <wx/regex.h>
#include <wx/stdpaths.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Text(const wxString& s)
{
    return s.utf8_string();
}

// A pattern that does not compile counts as no match, so a mistyped one fails its EXPECT_TRUE
// instead of passing. The search may match anywhere in the text, so a pattern that must cover the
// start or the end needs its own ^ or $.
bool Matches(const wxString& text, const char* pattern)
{
    wxRegEx re(pattern, wxRE_ADVANCED);
    return re.IsValid() && re.Matches(text);
}

TEST(AboutFacts, CopyrightYearsRunFromTheFirstYearToTheLinkYear)
{
    const struct {
        const char* linkYear;
        const char* span;
    } cases[] = {
        {"2016", "2016"},
        {"2021", "2016 - 2021"},
        // The link time could not be read: the span stays open.
        {"", "2016 - "},
    };
    // A link year equal to the first year gives "2016" alone, not "2016 - 2016"; a later one gives
    // both ends.
    for (const auto& c : cases)
        EXPECT_EQ(Text(CopyrightYearSpan(c.linkYear)), c.span) << c.linkYear;
}

TEST(AboutFacts, CopyrightLabelIsFilledSafely)
{
    // One flag serves all the calls and is expected to go true, false, false, true. Starting it as
    // false makes the first EXPECT_TRUE prove that success is written, not just left in place.
    bool ok = false;
    EXPECT_EQ(Text(FillCopyrightLabel(CopyrightLabelFormat(), "2016 - 2021", ok)),
              "Copyright \xC2\xA9 2016 - 2021 The Morla developers");
    EXPECT_TRUE(ok);

    // A label that lost its place for the years: the built-in format is filled instead.
    EXPECT_EQ(Text(FillCopyrightLabel("Copyright", "2016", ok)),
              "Copyright \xC2\xA9 2016 The Morla developers");
    EXPECT_FALSE(ok);
    EXPECT_EQ(Text(FillCopyrightLabel("", "2016", ok)),
              "Copyright \xC2\xA9 2016 The Morla developers");
    EXPECT_FALSE(ok);

    // Other conversions in a (mis)translated label stay text; nothing reads a missing argument.
    EXPECT_EQ(Text(FillCopyrightLabel("%d (c) %s %s", "2016", ok)), "%d (c) 2016 %s");
    // One place for the years is enough for success: the first %s took "2016", while the %d before
    // it and the second %s stayed as they were.
    EXPECT_TRUE(ok);
}

TEST(AboutFacts, VersionAndBuildLines)
{
    EXPECT_EQ(Text(VersionLine("Version:", 2, 1, 7, "March 6, 2021")),
              "Version: 2.1 - Build: 7 - March 6, 2021");
    // An unreadable link time leaves the date empty, the line complete.
    EXPECT_EQ(Text(VersionLine("Version:", 0, 0, 44, "")), "Version: 0.0 - Build: 44 - ");

    EXPECT_EQ(Text(CompiledAsLine("Compiled as", 64)), "Compiled as 64-bit app");
    EXPECT_EQ(Text(CompiledAsLine("Compiled as", 32)), "Compiled as 32-bit app");
    EXPECT_EQ(Text(ToolkitVersionText(3, 1, 4)), "3.1.4");
}

TEST(AboutFacts, VersionLineOfThisBuild)
{
    // This test binary carries the program's version block and build time, as the program does.
    FileVersionNumbers numbers;
    // ASSERT rather than EXPECT, here and for the link time: the lines below would otherwise
    // compare numbers and a date that were never read.
    ASSERT_TRUE(ReadProgramVersion(numbers));
    wxDateTime linked;
    ASSERT_TRUE(ReadLinkTime(wxStandardPaths::Get().GetExecutablePath(), linked));
    wxString date, year;
    FormatLinkDate(linked, date, year);

    const wxString line =
        VersionLine("Version:", numbers.major, numbers.minor, numbers.build, date);
    // The numbers the build stamped in, from the project's version (major.minor.patch).
    EXPECT_EQ(numbers.major, MORLA_VERSION_MAJOR);
    EXPECT_EQ(numbers.minor, MORLA_VERSION_MINOR);
    EXPECT_EQ(numbers.build, MORLA_VERSION_PATCH);
    const std::string start = "Version: " + std::to_string(MORLA_VERSION_MAJOR) + "." +
                              std::to_string(MORLA_VERSION_MINOR) +
                              " - Build: " + std::to_string(MORLA_VERSION_PATCH) + " - ";
    EXPECT_TRUE(line.StartsWith(start)) << Text(line);
    // The day has no leading zero: "March 6, 2021" matches and "March 06, 2021" does not. The $
    // keeps anything from following the year.
    EXPECT_TRUE(Matches(line, "- [A-Z][a-z]+ [1-9][0-9]?, 20[0-9][0-9]$")) << Text(line);
    // Holds for link years after 2016, since 2016 itself gives the single year. An empty year
    // would pass too, with "2016 - " on both sides; it is the pattern above that demands a date.
    EXPECT_EQ(Text(CopyrightYearSpan(year)), "2016 - " + Text(year));
}

TEST(AboutFacts, CompilerNames)
{
    // The Msvc rows probe both edges of the range named 2019: 1920 and 1929 are inside, 1916 and
    // 1930 outside. Outside it the family is still named, "MSVC unknown", while family Other gives
    // a bare "unknown" and drops its numbers.
    const struct {
        CompilerId id;
        const char* name;
    } cases[] = {
        {{CompilerFamily::Gcc, 12, 2, 0}, "GCC 12.2.0"},
        {{CompilerFamily::Clang, 14, 0, 6}, "Clang 14.0.6"},
        {{CompilerFamily::Msvc, 1920, 0, 0}, "MSVC 2019"},
        {{CompilerFamily::Msvc, 1929, 0, 0}, "MSVC 2019"},
        {{CompilerFamily::Msvc, 1916, 0, 0}, "MSVC unknown"},
        {{CompilerFamily::Msvc, 1930, 0, 0}, "MSVC unknown"},
        {{CompilerFamily::Other, 1, 2, 3}, "unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(CompilerName(c.id)), c.name);
}

TEST(AboutFacts, CompilerOfThisBuildIsTheOneCMakeFound)
{
    const std::string cmakeId = MORLA_CXX_COMPILER_ID;
    const std::string version = MORLA_CXX_COMPILER_VERSION;
    // The whole version text has to agree: where CMake reports GNU 12.2.0, only "GCC 12.2.0"
    // passes. Compiler ids other than GNU and Clang end as a skipped test, not as a pass.
    const std::string name = Text(CompilerName(BuildCompilerId()));
    if (cmakeId == "GNU")
        EXPECT_EQ(name, "GCC " + version);
    else if (cmakeId == "Clang")
        EXPECT_EQ(name, "Clang " + version);
    else
        GTEST_SKIP() << "compiler " << cmakeId << " has no expected name here";
}

TEST(AboutFacts, WindowsReleaseShortNames)
{
    // Two kinds of miss are kept apart. A listed major version with an unlisted minor gives an
    // empty name, as 6.4 does; an unlisted major version gives "unknown", as 11.0 does.
    const struct {
        int major;
        int minor;
        const char* name;
    } cases[] = {
        {5, 0, "Win 2000"},
        {5, 1, "XP"},
        {5, 2, "Win Server 2003"},
        {6, 0, "Vista"},
        {6, 1, "Win7"},
        {6, 2, "Win 8"},
        {6, 3, "Win 8.1"},
        // Windows 11 reports 10.0 as well.
        {10, 0, "Win 10"},
        {5, 3, ""},
        {6, 4, ""},
        {10, 1, ""},
        {4, 0, "unknown"},
        {11, 0, "unknown"},
        {-1, -1, "unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(WindowsReleaseShortName(c.major, c.minor)), c.name)
            << c.major << "." << c.minor;
}

TEST(AboutFacts, OsReleaseAndKernelTexts)
{
    // The value may stand in double quotes, single quotes or none, and blanks or a carriage return
    // around it are dropped. The key must match as a whole, so XPRETTY_NAME yields nothing.
    const struct {
        const char* text;
        const char* pretty;
    } osReleases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Alpine Linux v3.19'\n", "Alpine Linux v3.19"},
        {"ID=arch\nPRETTY_NAME=Arch\n", "Arch"},
        {"  PRETTY_NAME=\"Indented\"  \r\n", "Indented"},
        {"NAME=Other\nXPRETTY_NAME=\"no\"\n", ""},
        {"", ""},
    };
    for (const auto& c : osReleases)
        EXPECT_EQ(Text(OsReleasePrettyName(c.text)), c.pretty) << c.text;

    // A release needs two numbers with a dot between them, and whatever follows the second is
    // ignored: "5.15-rc1" gives 5 and 15, while "6" alone is refused.
    const struct {
        const char* release;
        bool ok;
        int major;
        int minor;
    } kernels[] = {
        {"6.1.0-18-amd64", true, 6, 1},
        {"6.18.44-fc-v1782", true, 6, 18},
        {"5.15-rc1", true, 5, 15},
        {"4.4", true, 4, 4},
        {"6", false, 0, 0},
        {"abc.def", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const auto& c : kernels) {
        int major = 0, minor = 0;
        EXPECT_EQ(ParseKernelRelease(c.release, major, minor), c.ok) << c.release;
        // The numbers are compared only after a success; what a refused release leaves in them is
        // not laid down here.
        if (c.ok) {
            EXPECT_EQ(major, c.major) << c.release;
            EXPECT_EQ(minor, c.minor) << c.release;
        }
    }
}

// Builds a 64-bit little-endian platform with the GTK port, whatever the system, so the Windows
// rows carry that port too. That does no harm there because the system line does not show the
// port.
wxPlatformInfo Platform(wxOperatingSystemId os, int major, int minor, const char* description)
{
    wxPlatformInfo info(wxPORT_GTK, 3, 24, os, major, minor, wxBITNESS_64, wxENDIAN_LITTLE);
    wxLinuxDistributionInfo ldi;
    ldi.Description = description;
    // The distribution is not among the constructor's arguments, so it has to be set afterwards.
    info.SetLinuxDistributionInfo(ldi);
    return info;
}

TEST(AboutFacts, SystemLineFromThePlatform)
{
    const char* debian = "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n";
    // The rows fix which source wins. The toolkit's description comes before the os-release text,
    // and its version before the kernel's: the planted "9.9.9" must not show up in place of 6.1.
    // Only where the toolkit knows no system, with version -1, does the kernel release count, so
    // "6.18.44-fc-v1782" shows as 6.18.
    const struct {
        const char* what;
        wxPlatformInfo info;
        const char* kernelName;
        const char* kernelRelease;
        const char* osRelease;
        const char* line;
    } cases[] = {
        {"Windows 10 (and 11)", Platform(wxOS_WINDOWS_NT, 10, 0, ""), "", "", "",
         "Running on Windows - Win 10 (10.0), 64-Bit Arch."},
        {"Windows 7", Platform(wxOS_WINDOWS_NT, 6, 1, ""), "", "", "",
         "Running on Windows - Win7 (6.1), 64-Bit Arch."},
        {"an unlisted Windows", Platform(wxOS_WINDOWS_NT, 12, 0, ""), "", "", "",
         "Running on Windows - unknown (12.0), 64-Bit Arch."},
        {"Linux as the toolkit sees it", Platform(wxOS_UNIX_LINUX, 6, 1, "Ubuntu 22.04.4 LTS"),
         "Linux", "9.9.9", debian, "Running on Unix - Ubuntu 22.04.4 LTS (6.1), 64-Bit Arch."},
        {"no lsb_release: the os-release file names the distribution",
         Platform(wxOS_UNIX_LINUX, 6, 1, ""), "Linux", "6.1.0", debian,
         "Running on Unix - Debian GNU/Linux 12 (bookworm) (6.1), 64-Bit Arch."},
        {"no distribution found anywhere", Platform(wxOS_UNIX_LINUX, 6, 1, ""), "Linux", "6.1.0",
         "", "Running on Unix - unknown (6.1), 64-Bit Arch."},
        {"the toolkit found nothing (no uname command): the kernel tells",
         Platform(wxOS_UNKNOWN, -1, -1, ""), "Linux", "6.18.44-fc-v1782", debian,
         "Running on Unix - Debian GNU/Linux 12 (bookworm) (6.18), 64-Bit Arch."},
    };
    for (const auto& c : cases) {
        const SystemFacts facts =
            SystemFactsFrom(c.info, c.kernelName, c.kernelRelease, c.osRelease);
        EXPECT_EQ(Text(SystemLine(facts)), c.line) << c.what;
    }

    // Built directly because Platform() fixes the word size, byte order and port, which are the
    // very things varied here.
    wxPlatformInfo bigEndian32(wxPORT_MSW, 3, 1, wxOS_WINDOWS_NT, 6, 3, wxBITNESS_32, wxENDIAN_BIG);
    const SystemFacts old = SystemFactsFrom(bigEndian32, "", "", "");
    EXPECT_EQ(Text(SystemLine(old)), "Running on Windows - Win 8.1 (6.3), 32-Bit Arch.");
    EXPECT_EQ(Text(PortLine(old, true)), "Big endian - Port: wxMSW - Debugger");
    const SystemFacts gtk = SystemFactsFrom(Platform(wxOS_UNIX_LINUX, 6, 1, "x"), "", "", "");
    EXPECT_EQ(Text(PortLine(gtk, false)), "Little endian - Port: wxGTK - No Debugger");
}

// A file's first line, or "" when it cannot be read.
std::string FirstLine(const char* path)
{
    std::ifstream in(path);
    std::string line;
    // If the file did not open, getline leaves the line empty, so no separate check is needed.
    std::getline(in, line);
    return line;
}

TEST(AboutFacts, SystemFactsOfThisMachine)
{
    const SystemFacts facts = CurrentSystemFacts();
    // Stands before the skip below so that it runs on every machine. The expected answer comes
    // from this process's own pointer size: 8 bytes means 64-bit.
    EXPECT_EQ(facts.arch64, sizeof(void*) == 8);

    const std::string kernel = FirstLine("/proc/sys/kernel/osrelease");
    if (kernel.empty())
        GTEST_SKIP() << "no Linux kernel release to compare with";
    EXPECT_EQ(Text(facts.family), "Unix");
    int major = -1, minor = -1;
    // Both numbers must be read before they are compared; "6.1.0-18-amd64" gives 6 and 1, and the
    // rest is ignored.
    ASSERT_EQ(std::sscanf(kernel.c_str(), "%d.%d", &major, &minor), 2) << kernel;
    EXPECT_EQ(facts.major, major) << kernel;
    EXPECT_EQ(facts.minor, minor) << kernel;
    // The distribution has a name wherever it has an os-release file.
    if (std::ifstream("/etc/os-release")) {
        EXPECT_NE(Text(facts.release), "unknown");
    }
    // Applies without an os-release file too: a missing name may show as "unknown" but not as an
    // empty text.
    EXPECT_FALSE(facts.release.empty());
}

TEST(AboutFacts, ConfigurationAndLogFileLines)
{
    // The directory is given without a closing slash and shown with one.
    EXPECT_EQ(Text(ConfigDirText("/home/ann/.config/morla")), "/home/ann/.config/morla/");

    // The enabled flag follows the wish for a log, not the directory: wanted without a directory
    // stays enabled and says that no file is selected. When it is not wanted, the directory makes
    // no difference.
    const struct {
        bool wanted;
        const char* dir;
        const char* text;
        bool enabled;
    } cases[] = {
        {false, "/home/ann/logs", "Log file is disabled", false},
        {false, "", "Log file is disabled", false},
        {true, "/home/ann/logs", "/home/ann/logs/MorlaLog.txt", true},
        {true, "", "No log file selected", true},
    };
    for (const auto& c : cases) {
        const LogFileFact fact = LogFileFactFor(c.wanted, c.dir);
        EXPECT_EQ(Text(fact.text), c.text) << c.wanted << " " << c.dir;
        EXPECT_EQ(fact.enabled, c.enabled) << c.wanted << " " << c.dir;
    }
}

TEST(AboutFacts, CreditsNameWhatTheBuildUses)
{
    // The fields are name, version in use, version built with, and licence. With both versions the
    // second goes in brackets; with only the built one, as for wxWidgets below, it follows the
    // name plainly.
    EXPECT_EQ(Text(UsedSoftwareLine({"libcurl", "7.88.1", "7.88.0", "curl licence"})),
              "libcurl 7.88.1 (built with 7.88.0) - curl licence");
    EXPECT_EQ(Text(UsedSoftwareLine({"Tango Desktop Project icons", "", "", "public domain"})),
              "Tango Desktop Project icons - public domain");

    EXPECT_EQ(Text(UsedSoftwareLine({"wxWidgets", "", "3.2.2", "wxWindows Library Licence"})),
              "wxWidgets 3.2.2 - wxWindows Library Licence");

    const std::vector<UsedSoftware> used = UsedSoftwareList(LibcurlSoftware());
    // The fixed positions used below rely on this size, so a wrong count must end the test here.
    ASSERT_EQ(used.size(), 3u);
    EXPECT_EQ(Text(used[0].name), "wxWidgets");
    EXPECT_EQ(Text(used[1].name), "libcurl");
    EXPECT_EQ(Text(used[2].name), "Tango Desktop Project icons");
    // Only the two libraries are checked for versions, not the icons. The pattern has no $, so a
    // suffix after the three numbers is accepted.
    for (const UsedSoftware& s : {used[0], used[1]}) {
        EXPECT_TRUE(Matches(s.buildVersion, "^[0-9]+\\.[0-9]+\\.[0-9]+")) << Text(s.buildVersion);
        EXPECT_FALSE(s.licence.empty());
    }
    EXPECT_TRUE(Matches(used[1].runVersion, "^[0-9]+\\.[0-9]+\\.[0-9]+"))
        << Text(used[1].runVersion);
    // The toolkit with the release its headers name: the version in use is not asked for.
    EXPECT_EQ(Text(used[0].buildVersion), wxVERSION_NUM_DOT_STRING);
    EXPECT_EQ(Text(used[0].runVersion), "");
    EXPECT_EQ(Text(UsedSoftwareLine(used[0])),
              "wxWidgets " wxVERSION_NUM_DOT_STRING " - wxWindows Library Licence");
}

TEST(AboutFacts, LicenceTextIsTheLicenseFile)
{
    // Binary mode keeps line ends as they are in the file, since the comparison below covers every
    // byte, the final newline included.
    std::ifstream in(std::string(MORLA_SOURCE_DIR) + "/LICENSE", std::ios::binary);
    ASSERT_TRUE(in);
    std::ostringstream file;
    file << in.rdbuf();
    const std::string shown = Text(MorlaLicenseText());
    EXPECT_EQ(shown, file.str());
    EXPECT_NE(shown.find("MIT License"), std::string::npos);
    // The year range is spelled out here, so changing it in LICENSE means changing this line as
    // well.
    EXPECT_NE(shown.find("Copyright (c) 2016-2026 The Morla developers"), std::string::npos);
}

} // namespace
