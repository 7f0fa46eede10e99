// Where the help book and the tips file are looked for.
#include "core/help/HelpFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Checks how the paths of the help book, the tips file and the shipped-file folders are worked
// out. Nothing is created on disk: the functions that look for files are handed a predicate, and a
// set of paths in each table row plays the file system. Two functions run as parameterized suites,
// the others loop over local tables. Two settings outlive the test that changes them, the
// installed-files path and the program's own path, so those tests put them back before they end.
struct FolderCase {
    const char* exeFolder;
    bool debugger;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FolderCase; without it a failing row is shown as raw bytes. The suffix tells apart rows that
// share a folder, such as /work/morla/Win32.
void PrintTo(const FolderCase& c, std::ostream* os)
{
    *os << c.exeFolder << (c.debugger ? " (debugger)" : "");
}

class HelpBookFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(HelpBookFolderTest, FollowsTheFolderRules)
{
    const FolderCase& c = GetParam();
    EXPECT_EQ(HelpBookFolder(c.exeFolder, "morla", c.debugger), wxString(c.expected))
        << c.exeFolder << (c.debugger ? " under a debugger" : "");
}

// Two rows show where the dropping stops. /work/x64/build/RelUniStat loses RelUniStat, then meets
// build, which is no platform folder, so x64 stays. /work/Win32/x64 has no build folder at its
// end: x64 goes as the platform folder and Win32 above it is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpBookFolderTest,
    ::testing::Values(
        // Without a debugger the executable's own folder, whatever its names.
        FolderCase{"/work/morla/x64/RelUniStat", false, "/work/morla/x64/RelUniStat"},
        FolderCase{"/work/morla/Win32", false, "/work/morla/Win32"},
        FolderCase{"/usr/bin", false, "/usr/bin"},
        // Under a debugger: build folder, then platform folder, dropped; the book's folder added.
        FolderCase{"/work/morla/x64/RelUniStat", true, "/work/morla/morlaHelp"},
        FolderCase{"/work/morla/x64/DebUniStat", true, "/work/morla/morlaHelp"},
        FolderCase{"/work/morla/Win32/DebUniStat", true, "/work/morla/morlaHelp"},
        FolderCase{"/work/morla/Win32", true, "/work/morla/morlaHelp"},
        FolderCase{"/work/morla/build", true, "/work/morla/build/morlaHelp"},
        // The names are compared with their letter case.
        FolderCase{"/work/morla/debunistat", true, "/work/morla/debunistat/morlaHelp"},
        FolderCase{"/work/morla/X64/RelUniStat", true, "/work/morla/X64/morlaHelp"},
        // Only a platform folder directly above the build folder counts, and only once.
        FolderCase{"/work/x64/build/RelUniStat", true, "/work/x64/build/morlaHelp"},
        FolderCase{"/work/Win32/x64", true, "/work/Win32/morlaHelp"},
        // Nothing is dropped once no folder name is left.
        FolderCase{"/RelUniStat", true, "/morlaHelp"}, FolderCase{"/", true, "/morlaHelp"}));

TEST(HelpBookPath, IsTheApplicationNameWithHelpAndTheBookExtension)
{
    EXPECT_EQ(HelpBookPath("/opt/morla/bin", "morla"), "/opt/morla/bin/morlaHelp.htb");
    // A second name shows that the file name follows the argument.
    EXPECT_EQ(HelpBookPath("/opt/x", "other"), "/opt/x/otherHelp.htb");
}

struct TipsCase {
    const char* name;
    // Full paths of the files that exist for this row. They are matched exactly, so morla-tips.txt
    // does not stand in for morla-Tips.txt.
    std::set<wxString> existing;
    // Empty when no file should be found; the test then expects all three places to have been
    // asked about.
    const char* expected;
};

void PrintTo(const TipsCase& c, std::ostream* os)
{
    *os << c.name;
}

class FindTipsFileTest : public ::testing::TestWithParam<TipsCase> {};

TEST_P(FindTipsFileTest, PrefersTheUsersOwnFile)
{
    const TipsCase& c = GetParam();
    std::vector<wxString> asked;
    const TipsFileSearch search =
        FindTipsFile("/home/ann/.config/morla", "/usr/bin", "morla", [&](const wxString& path) {
            // Recorded before the answer is given, so that misses are kept as well as the hit.
            asked.push_back(path);
            return c.existing.count(path) > 0;
        });
    EXPECT_EQ(search.found, wxString(c.expected)) << c.name;
    // Every file asked about is reported, in order; none after the one found.
    EXPECT_EQ(search.lookedAt, asked) << c.name;
    std::vector<wxString> order = {"/home/ann/.config/morla/morla-Tips.txt",
                                   "/usr/bin/morla-Tips.txt", "/usr/share/morla/morla-Tips.txt"};
    // Cuts the list just after the hit: with /usr/bin/morla-Tips.txt found, two entries remain.
    // When nothing was found, the whole list stands.
    if (!search.found.empty())
        order.erase(std::find(order.begin(), order.end(), search.found) + 1, order.end());
    EXPECT_EQ(search.lookedAt, order) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindTipsFileTest,
    ::testing::Values(
        TipsCase{"both",
                 {"/home/ann/.config/morla/morla-Tips.txt", "/usr/bin/morla-Tips.txt"},
                 "/home/ann/.config/morla/morla-Tips.txt"},
        TipsCase{"user's only",
                 {"/home/ann/.config/morla/morla-Tips.txt"},
                 "/home/ann/.config/morla/morla-Tips.txt"},
        TipsCase{"shipped only", {"/usr/bin/morla-Tips.txt"}, "/usr/bin/morla-Tips.txt"},
        TipsCase{"installed only",
                 {"/usr/share/morla/morla-Tips.txt"},
                 "/usr/share/morla/morla-Tips.txt"},
        TipsCase{"beside the executable and installed",
                 {"/usr/bin/morla-Tips.txt", "/usr/share/morla/morla-Tips.txt"},
                 "/usr/bin/morla-Tips.txt"},
        TipsCase{"user's and installed",
                 {"/home/ann/.config/morla/morla-Tips.txt", "/usr/share/morla/morla-Tips.txt"},
                 "/home/ann/.config/morla/morla-Tips.txt"},
        TipsCase{"neither", {}, ""},
        // A file of another application's name is not taken.
        TipsCase{"other name", {"/usr/bin/other-Tips.txt", "/usr/bin/morla-tips.txt"}, ""}));

TEST(ShippedFileFolders, AreBesideTheExecutableThenShareMorlaBesideItsParent)
{
    struct Case {
        const char* exeFolder;
        // Compared as a whole, so both the order and the number of folders count.
        std::vector<wxString> expected;
    };
    // The last folder is dropped whatever its name: release gives way to share/morla just as bin
    // does.
    const Case cases[] = {
        {"/usr/bin", {"/usr/bin", "/usr/share/morla"}},
        {"/opt/tools/morla/bin", {"/opt/tools/morla/bin", "/opt/tools/morla/share/morla"}},
        {"/home/ann/build/release", {"/home/ann/build/release", "/home/ann/build/share/morla"}},
        {"/tmp/a b/bin", {"/tmp/a b/bin", "/tmp/a b/share/morla"}},
        // At the root there is no parent folder to go up to.
        {"/", {"/", "/share/morla"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShippedFileFolders(c.exeFolder), c.expected) << c.exeFolder;
}

TEST(ShippedFileFolders, FollowWhereTheBuildInstalledTheExecutable)
{
    struct Case {
        const char* exeFolder;
        const char* installedFromExe;
        std::vector<wxString> expected;
    };
    // Each ".." takes one folder off the executable's: from /opt/m/lib/x86_64/morla three of them
    // leave /opt/m. At the root a further ".." changes nothing, as the /libexec row shows. A "."
    // and surplus slashes vanish from the result.
    const Case cases[] = {
        {"/usr/libexec/morla", "../../share/morla", {"/usr/libexec/morla", "/usr/share/morla"}},
        {"/usr/bin", "../share/morla", {"/usr/bin", "/usr/share/morla"}},
        {"/opt/m/lib/x86_64/morla",
         "../../../share/morla",
         {"/opt/m/lib/x86_64/morla", "/opt/m/share/morla"}},
        {"/usr/bin", "./share//morla/", {"/usr/bin", "/usr/bin/share/morla"}},
        {"/libexec", "../../share/morla", {"/libexec", "/share/morla"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShippedFileFolders(c.exeFolder, c.installedFromExe), c.expected)
            << c.exeFolder << " " << c.installedFromExe;
    // What a program's main() says is what the one-argument form goes by.
    SetInstalledFilesFromExecutable("../../share/morla");
    EXPECT_EQ(ShippedFileFolders("/usr/libexec/morla"),
              (std::vector<wxString>{"/usr/libexec/morla", "/usr/share/morla"}));
    // Puts back the value that the one-argument cases of the test above rely on, since the setting
    // lasts beyond this test and tests may run in another order.
    SetInstalledFilesFromExecutable("../share/morla");
    EXPECT_EQ(ShippedFileFolders("/usr/bin"),
              (std::vector<wxString>{"/usr/bin", "/usr/share/morla"}));
}

TEST(FindHelpBook, TakesTheFirstBookFoundAndNamesTheUsualPlaceWithoutOne)
{
    struct Case {
        const char* name;
        bool debugger;
        std::set<wxString> existing;
        const char* expected;
    };
    // With no book anywhere the result is still a path, the one beside the executable, so an
    // answer does not mean that the file exists. The debugger row likewise gets a path that is not
    // in its set.
    const Case cases[] = {
        {"build tree",
         false,
         {"/p/bin/morlaHelp.htb", "/p/share/morla/morlaHelp.htb"},
         "/p/bin/morlaHelp.htb"},
        {"installed", false, {"/p/share/morla/morlaHelp.htb"}, "/p/share/morla/morlaHelp.htb"},
        {"nowhere", false, {}, "/p/bin/morlaHelp.htb"},
        {"another program's book", false, {"/p/share/morla/otherHelp.htb"}, "/p/bin/morlaHelp.htb"},
        // Under a debugger the developer's help folder alone counts, installed or not.
        {"debugger", true, {"/p/share/morla/morlaHelp.htb"}, "/p/bin/morlaHelp/morlaHelp.htb"},
    };
    for (const Case& c : cases) {
        const wxString found =
            FindHelpBook("/p/bin", "morla", c.debugger,
                         [&](const wxString& path) { return c.existing.count(path) > 0; });
        EXPECT_EQ(found, wxString(c.expected)) << c.name;
    }
    // With no candidates the result is empty, even though the predicate accepts everything.
    EXPECT_EQ(FirstExistingFile({}, [](const wxString&) { return true; }), "");
}

TEST(ProgramExecutablePath, CanBePointedElsewhereAndBack)
{
    // Read before the override, to have something to compare with once it is lifted.
    const wxString real = ProgramExecutablePath();
    ASSERT_FALSE(real.empty());
    SetProgramExecutablePathForTests("/tmp/elsewhere/morla");
    EXPECT_EQ(ProgramExecutablePath(), "/tmp/elsewhere/morla");
    // An empty path lifts the override rather than becoming the new path; without this call later
    // tests in the same process would see /tmp/elsewhere/morla.
    SetProgramExecutablePathForTests(wxEmptyString);
    EXPECT_EQ(ProgramExecutablePath(), real);
}

} // namespace
