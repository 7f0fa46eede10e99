// The value tests under the Windows rules, against a file system in memory with drives C: and
// D:, current directory C:\Work.
#include "core/model/EnvClassify.h"
#include "support/WindowsDrivesProbe.h"

#include <gtest/gtest.h>

namespace {

// Each caller gets its own copy of the same small file system, so the query log of one test never
// mixes with another's. Paths not added here, such as "C:\Missing" or the whole drive Z:, are the
// ones expected to be bad.
WindowsDrivesProbe MakeProbe()
{
    WindowsDrivesProbe probe("C:\\Work");
    probe.AddDir("C:\\Windows\\System32");
    probe.AddDir("C:\\Program Files\\App");
    probe.AddDir("C:\\Work\\sub");
    probe.AddDir("D:\\Data");
    probe.AddFile("C:\\Windows\\notepad.exe");
    probe.AddFile("C:\\Work\\readme.txt");
    // The log has to start empty after the setup, because the tests count and compare the queries
    // that IsPath makes.
    probe.ClearQueries();
    return probe;
}

// The cases fill this struct by position, and five of its members are bool, so changing their
// order would still compile while giving the rows another meaning.
struct WinCase {
    const char* text;
    EnvKind kind;
    bool isPath, found, isFile, noSlash, multi;
};

// GoogleTest uses this operator to print the parameter of a failed case. It must stay in the
// namespace of WinCase to be found.
std::ostream& operator<<(std::ostream& os, const WinCase& c)
{
    return os << '"' << c.text << '"';
}

class WindowsRules : public ::testing::TestWithParam<WinCase> {};

TEST_P(WindowsRules, ClassifiesAndReportsFlags)
{
    const WinCase& c = GetParam();
    WindowsDrivesProbe probe = MakeProbe();
    bool found = false, isFile = false, noSlash = false, multi = false;
    // Here a ":" or a "\" is enough to be taken for a path, so "12:30" returns true and is simply
    // not found. One ";" is enough for a list, whatever its pieces are; then the result is false
    // and multi is set.
    EXPECT_EQ(IsPath(c.text, found, isFile, noSlash, multi, PATH_RULES_WINDOWS, probe), c.isPath);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(isFile, c.isFile);
    EXPECT_EQ(noSlash, c.noSlash);
    EXPECT_EQ(multi, c.multi);
    // The count is taken before ClassifyValue runs, because that call is given the same probe and
    // could add to its log.
    EXPECT_LE(probe.Queries().size(), 1u) << "one value costs at most one query";

    EXPECT_EQ(ClassifyValue(c.text, PATH_RULES_WINDOWS, probe), c.kind);
}

// text, kind, IsPath, found, isFile, noSlash, multi
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsRules,
    ::testing::Values(
        WinCase{"C:\\Windows\\", ENV_KIND_PATH_SLASH, true, true, false, false, false},
        WinCase{"C:\\Windows", ENV_KIND_PATH, true, true, false, true, false},
        WinCase{"C:/Windows/", ENV_KIND_PATH_SLASH, true, true, false, false, false},
        WinCase{"C:/Windows", ENV_KIND_PATH, true, true, false, true, false},
        WinCase{"c:\\windows\\SYSTEM32", ENV_KIND_PATH, true, true, false, true, false},
        WinCase{"C:\\Program Files\\App", ENV_KIND_PATH, true, true, false, true, false},
        WinCase{"C:\\Windows\\notepad.exe", ENV_KIND_PATH_SLASH, true, true, true, false, false},
        WinCase{"C:", ENV_KIND_PATH_SLASH, true, true, false, false, false},
        WinCase{"C:\\", ENV_KIND_PATH_SLASH, true, true, false, false, false},
        WinCase{"Z:", ENV_KIND_BAD_PATH, true, false, false, false, false},
        WinCase{"C:\\Missing", ENV_KIND_BAD_PATH, true, false, false, true, false},
        WinCase{"C:\\Missing\\", ENV_KIND_BAD_PATH, true, false, false, false, false},
        WinCase{"C:\\Windows\\missing.exe", ENV_KIND_BAD_PATH, true, false, false, true, false},
        WinCase{"12:30", ENV_KIND_BAD_PATH, true, false, false, true, false},
        // Relative to the current directory C:\Work, or to the root of the current drive.
        WinCase{"sub\\", ENV_KIND_PATH_SLASH, true, true, false, false, false},
        WinCase{"sub\\..\\readme.txt", ENV_KIND_PATH_SLASH, true, true, true, false, false},
        WinCase{"..\\Windows", ENV_KIND_PATH, true, true, false, true, false},
        WinCase{"\\Windows", ENV_KIND_PATH, true, true, false, true, false},
        WinCase{"\\Data", ENV_KIND_BAD_PATH, true, false, false, true, false},
        WinCase{"D:\\Data", ENV_KIND_PATH, true, true, false, true, false},
        WinCase{"D:Data", ENV_KIND_PATH, true, true, false, true, false},
        // Web addresses: exact, case-sensitive prefix.
        WinCase{"http://example.com", ENV_KIND_URL, true, false, false, true, false},
        WinCase{"https://example.com/a/b", ENV_KIND_URL, true, false, false, true, false},
        WinCase{"HTTP://EXAMPLE.COM", ENV_KIND_BAD_PATH, true, false, false, true, false},
        WinCase{" http://example.com", ENV_KIND_BAD_PATH, true, false, false, true, false},
        WinCase{"https://a.example;https://b.example", ENV_KIND_MULTI, false, false, false, false,
                true},
        WinCase{"C:\\Windows;D:\\Data", ENV_KIND_MULTI, false, false, false, false, true},
        WinCase{";", ENV_KIND_MULTI, false, false, false, false, true},
        // No ":" and no "\": not a path, not even a relative one.
        WinCase{"readme.txt", ENV_KIND_PLAIN, false, false, false, false, false},
        WinCase{"hello world", ENV_KIND_PLAIN, false, false, false, false, false},
        WinCase{"", ENV_KIND_PLAIN, false, false, false, false, false}));

// One query per value: the directory without its trailing backslashes (except the one after
// a drive), or the text itself when it has a file-name part.
TEST(WindowsRulesQueries, OneQueryPerValueWithoutTrailingBackslash)
{
    struct Case {
        const char* text;
        std::vector<wxString> queries;
    } cases[] = {
        {"C:\\Windows\\", {"C:\\Windows"}},
        {"C:\\", {"C:\\"}},
        {"C:", {"C:"}},
        {"C:/Windows//", {"C:\\Windows"}},
        {"C:\\Windows\\System32", {"C:\\Windows\\System32"}},
        {"C:/Windows/notepad.exe", {"C:\\Windows\\notepad.exe"}},
        {"C:\\Windows;C:\\Work", {}},
        {"plain", {}},
    };
    for (const Case& c : cases) {
        // A new probe for each row, since the whole log is compared with that row's list.
        WindowsDrivesProbe probe = MakeProbe();
        bool found = false, isFile = false, noSlash = false, multi = false;
        IsPath(c.text, found, isFile, noSlash, multi, PATH_RULES_WINDOWS, probe);
        // The query is not always the text as given: "C:/Windows//" is asked as "C:\Windows", with
        // its slashes turned and the end cut. "C:\" keeps its backslash, because "C:" alone means
        // the current directory of that drive. A list and a plain word are settled by their text,
        // so their logs stay empty.
        EXPECT_EQ(probe.Queries(), c.queries) << c.text;
    }
}

TEST(WindowsRulesFlags, AListLeavesTheOtherFlagsAsTheCallerSetThem)
{
    WindowsDrivesProbe probe = MakeProbe();
    // The three flags start as true, the opposite of what a lookup of the missing path would leave
    // in found and isFile, so any write to them shows.
    bool found = true, isFile = true, noSlash = true, multi = false;
    // Callers have to look at multi before the other flags: for a list those still hold whatever
    // was in them before the call.
    EXPECT_FALSE(IsPath("C:\\Missing;x", found, isFile, noSlash, multi, PATH_RULES_WINDOWS, probe));
    EXPECT_TRUE(multi);
    EXPECT_TRUE(found);
    EXPECT_TRUE(isFile);
    EXPECT_TRUE(noSlash);

    // ...and a path resets multi even when the caller left it set.
    multi = true;
    found = isFile = noSlash = false;
    EXPECT_TRUE(IsPath("C:\\Windows", found, isFile, noSlash, multi, PATH_RULES_WINDOWS, probe));
    EXPECT_FALSE(multi);
}

TEST(WindowsRulesEntries, EntriesAreOnlyTestedAsPaths)
{
    WindowsDrivesProbe probe = MakeProbe();
    struct Case {
        const char* text;
        EnvKind kind;
    } cases[] = {
        {"C:\\Windows", ENV_KIND_PATH},
        {"C:\\Windows\\", ENV_KIND_PATH_SLASH},
        {"C:\\Nope", ENV_KIND_BAD_PATH},
        {"https://example.com", ENV_KIND_BAD_PATH}, // a web address entry has a ":"
        {"", ENV_KIND_PLAIN},
        {" C:\\Windows", ENV_KIND_BAD_PATH}, // entries are not trimmed
        {"word", ENV_KIND_PLAIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyEntry(c.text, PATH_RULES_WINDOWS, probe), c.kind) << c.text;
}

} // namespace
