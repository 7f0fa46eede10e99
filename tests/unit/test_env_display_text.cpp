// What the view writes about a value: escapes that keep a row on one line and a terminal
// untouched, bounded texts, the descriptions of rows and the summary after a load.
#include "core/contexts/EnvReader.h"
#include "core/model/EnvDisplayText.h"
#include "core/report/EnvTextReport.h"
#include "support/EnvTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using envtest::ScopedFixedHive;
using envtest::TempDir;

// Makes a one-character string from a code point, so the tables can name invisible characters by
// number. It also carries U+0000 into a string, which a plain C literal would end at.
wxString U(wxUint32 code)
{
    return wxString(wxUniChar(code));
}

TEST(EscapeControlsTest, EveryCharacterThatCanSteerATerminalIsEscaped)
{
    struct Case {
        wxString text;
        wxString escaped;
    } cases[] = {
        {"plain text", "plain text"},
        {"a\nb", "a\\x0Ab"},
        {"\t\r\x1B[2J", "\\x09\\x0D\\x1B[2J"},
        {wxString("nul") + U(0) + "x", "nul\\x00x"},
        {"del" + U(0x7F), "del\\x7F"},
        {U(0x9B) + "2J", "\\u009B2J"}, // the 8-bit escape sequence introducer
        {U(0x80) + U(0x85) + U(0x9F), "\\u0080\\u0085\\u009F"},
        {"evil" + U(0x202E) + "txt.exe", "evil\\u202Etxt.exe"},
        {U(0x202A) + U(0x202B) + U(0x202C) + U(0x202D), "\\u202A\\u202B\\u202C\\u202D"},
        {U(0x2066) + U(0x2067) + U(0x2068) + U(0x2069), "\\u2066\\u2067\\u2068\\u2069"},
        {"line" + U(0x2028) + "para" + U(0x2029), "line\\u2028para\\u2029"},
        // Printable neighbours of the escaped ranges stay as they are.
        {U(0x7E) + U(0xA0) + U(0xE9) + U(0x2027) + U(0x202F) + U(0x2065) + U(0x206A),
         U(0x7E) + U(0xA0) + U(0xE9) + U(0x2027) + U(0x202F) + U(0x2065) + U(0x206A)},
        {wxString::FromUTF8("caf\xC3\xA9 \xE2\x82\xAC"),
         wxString::FromUTF8("caf\xC3\xA9 \xE2\x82\xAC")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeControls(c.text), c.escaped) << c.escaped;
        // The report's own escaping writes the same, as UTF-8, after what is there already.
        std::string report = "x=";
        // The text already in the string must survive, which is why it starts as "x=" and the
        // expected result keeps that prefix.
        AppendEscapedUtf8(report, c.text);
        EXPECT_EQ(report, "x=" + std::string(c.escaped.utf8_str())) << c.escaped;
    }
    // Beyond the basic plane, and what stands for a byte that was not UTF-8.
    std::string report;
    // The first two code points lie beyond U+FFFF and take four UTF-8 bytes each. U+DC80 is a lone
    // surrogate and 0x110000 is past the last code point, so neither has a UTF-8 form; each
    // becomes U+FFFD, the bytes EF BF BD.
    AppendEscapedUtf8(report, U(0x1F600) + U(0x10FFFF) + U(0xDC80) + U(0x110000));
    EXPECT_EQ(report, "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(BoundedTextTest, CutsAfterTheLimitWithAnEllipsisAndCountsWhatIsLeftOut)
{
    const wxString ellipsis = U(0x2026);
    // The limit counts characters as shown, escapes included, while leftOut counts characters of
    // the source. With "a\nbc" the "a" takes 1 and the escape 4: at limit 4 the escape no longer
    // fits and 3 source characters are left out, at limit 5 it just fits and 2 are. The ellipsis
    // comes on top of the limit.
    struct Case {
        wxString text;
        size_t limit;
        wxString shown;
        size_t leftOut;
    } cases[] = {
        {"abcdef", 6, "abcdef", 0},
        {"abcdef", 10, "abcdef", 0},
        {"abcdefg", 6, "abcdef" + ellipsis, 1},
        {"", 3, "", 0},
        {"a\nbc", 4, "a" + ellipsis, 3},      // an escape is never cut in half
        {"a\nbc", 5, "a\\x0A" + ellipsis, 2}, // the escape fits, its followers do not
        {"a\nb", 6, "a\\x0Ab", 0},
    };
    for (const Case& c : cases) {
        // No row expects 99, so a call that leaves the count unwritten fails even where 0 is the
        // right answer.
        size_t leftOut = 99;
        EXPECT_EQ(BoundedText(c.text, c.limit, &leftOut), c.shown) << c.text << " " << c.limit;
        EXPECT_EQ(leftOut, c.leftOut) << c.text << " " << c.limit;
    }

    // A value of megabytes: the cell gets its few thousand characters.
    const wxString huge(wxUniChar('v'), 5 * 1024 * 1024);
    const wxString cell = EnvCellText(huge);
    // A "v" needs no escape, so the cut falls exactly on the limit; the one character more is the
    // ellipsis.
    EXPECT_EQ(cell.length(), ENV_CELL_TEXT_LIMIT + 1);
    EXPECT_TRUE(cell.EndsWith(ellipsis));
}

// Builds the joined value and the entry list from the same input, so the two cannot disagree.
// Kinds are given by the caller instead of being found on disk. Tests that need a finding or the
// file flag set it on the returned variable.
EnvVariable List(const std::vector<std::pair<wxString, EnvKind>>& entries, wxChar separator)
{
    EnvVariable variable;
    variable.name = "PATH";
    variable.kind = ENV_KIND_MULTI;
    for (size_t i = 0; i < entries.size(); ++i) {
        // The separator goes before every entry but the first, so an empty entry in the middle
        // shows as two separators in a row, as in "/usr/bin::/opt/gone".
        if (i)
            variable.value << separator;
        variable.value << entries[i].first;
        variable.entries.push_back(
            EnvEntry{entries[i].first, entries[i].second, false, {}, std::nullopt});
    }
    return variable;
}

TEST(DescribeTest, ListTellsEntriesMissingOnesAndTheWholeValue)
{
    // The first and the last entry are missing paths, the second exists and the third is empty.
    // The empty one counts among the 4 entries but not among the 2 missing.
    const EnvVariable path = List({{"~/bin", ENV_KIND_BAD_PATH},
                                   {"/usr/bin", ENV_KIND_PATH},
                                   {"", ENV_KIND_PLAIN},
                                   {"/opt/gone", ENV_KIND_BAD_PATH}},
                                  ':');
    const wxString text = DescribeVariable(path, PATH_RULES_POSIX);
    EXPECT_NE(text.Find("Kind: multiple entries."), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find("4 entries, separated by \":\"."), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find("2 entries are paths that do not exist on this machine."), wxNOT_FOUND)
        << text;
    EXPECT_NE(text.Find("\"~\" is not expanded"), wxNOT_FOUND) << text;
    // The value as stored, empty entry included: what the grid's summary used to drop.
    EXPECT_TRUE(text.EndsWith("Value as stored:\n~/bin:/usr/bin::/opt/gone")) << text;

    // One entry needs the singular wording, and the separator handed to List has to match the
    // Windows rules used for the description. With no tilde in the value, the note about "~" must
    // not appear at all.
    const EnvVariable healthy = List({{"/usr/bin", ENV_KIND_PATH}}, ';');
    const wxString good = DescribeVariable(healthy, PATH_RULES_WINDOWS);
    EXPECT_NE(good.Find("1 entry, separated by \";\"."), wxNOT_FOUND) << good;
    EXPECT_NE(good.Find("No entry is a path that is missing."), wxNOT_FOUND) << good;
    EXPECT_EQ(good.Find("~"), wxNOT_FOUND) << good;

    // Indexes count from 0 but the text counts from 1, so index 0 reads "Entry 1 of 4".
    const wxString entry = DescribeEntry(path, 0);
    EXPECT_NE(entry.Find("Entry 1 of 4 of PATH."), wxNOT_FOUND) << entry;
    EXPECT_NE(entry.Find("This path does not exist on this machine."), wxNOT_FOUND) << entry;
    EXPECT_NE(entry.Find("\"~\" is not expanded"), wxNOT_FOUND) << entry;
    EXPECT_TRUE(entry.EndsWith("Entry as stored:\n~/bin")) << entry;
    EXPECT_NE(DescribeEntry(path, 2).Find("An empty entry"), wxNOT_FOUND);
    EXPECT_NE(DescribeEntry(path, 1).Find("This path exists on this machine."), wxNOT_FOUND);
    // Index 4 is one past the last entry and gives an empty text.
    EXPECT_EQ(DescribeEntry(path, 4), "");
}

TEST(DescribeTest, SingleValuesByKind)
{
    // The absent parts matter as much as the present ones: "exist" would match both "exists" and
    // "does not exist", so a URL or plain text may say neither. For "~ is home" the value itself
    // holds a tilde, so the row looks for "expanded" to prove that the note is left out.
    struct Case {
        EnvKind kind;
        wxString value;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    } cases[] = {
        {ENV_KIND_BAD_PATH,
         "/opt/gone",
         {"Kind: path not found.", "does not exist on this machine"},
         {"~"}},
        {ENV_KIND_BAD_PATH, "~/x", {"\"~\" is not expanded"}, {}},
        {ENV_KIND_PATH,
         "/usr",
         {"Kind: path without trailing slash.", "exists on this machine"},
         {"not exist"}},
        {ENV_KIND_URL, "http://proxy:3128/", {"Kind: URL."}, {"exist"}},
        {ENV_KIND_PLAIN, "~ is home", {"Kind: text."}, {"exist", "expanded"}},
        {ENV_KIND_PLAIN, "a\nb", {"Value as stored:\na\\x0Ab"}, {}},
    };
    for (const Case& c : cases) {
        EnvVariable variable;
        variable.name = "V";
        variable.value = c.value;
        variable.kind = c.kind;
        const wxString text = DescribeVariable(variable, PATH_RULES_POSIX);
        for (const char* part : c.present)
            EXPECT_NE(text.Find(part), wxNOT_FOUND) << part << " in " << text;
        for (const char* part : c.absent)
            EXPECT_EQ(text.Find(part), wxNOT_FOUND) << part << " in " << text;
    }
}

// Every kind a row can have, as a variable and as an entry, with a finding on it: the
// description names the kind and the finding in words, whatever the kind.
TEST(DescribeTest, EveryKindAndItsFindingsInWords)
{
    // Both findings are made by hand, so the test depends on how a finding is worded in the
    // description and not on which rules would fire for these values.
    const EnvFinding error{"missing-path", ENV_SEVERITY_ERROR, "the path does not exist"};
    const EnvFinding warning{"unexpanded-tilde", ENV_SEVERITY_WARNING, "\"~\" is taken literally"};
    // Two rows share ENV_KIND_PATH_SLASH and differ in isFile: with the flag set the words must be
    // "file" instead of "path with trailing slash".
    struct Case {
        EnvKind kind;
        bool isFile;
        const char* value;
        const char* kindWords;
    } cases[] = {
        {ENV_KIND_PATH_SLASH, false, "/usr/share/", "path with trailing slash"},
        {ENV_KIND_PATH_SLASH, true, "/bin/sh", "file"},
        {ENV_KIND_PATH, false, "/usr/share", "path without trailing slash"},
        {ENV_KIND_BAD_PATH, false, "~/gone", "path not found"},
        {ENV_KIND_URL, false, "https://example.org/", "URL"},
        {ENV_KIND_PLAIN, false, "en_US.UTF-8", "text"},
        {ENV_KIND_PLAIN, false, "", "text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kindWords);
        const wxString kindLine = wxString::Format("Kind: %s.", c.kindWords);
        EnvVariable variable;
        variable.name = "V";
        variable.value = c.value;
        variable.kind = c.kind;
        variable.isFile = c.isFile;
        variable.findings = {error, warning};
        const wxString text = DescribeVariable(variable, PATH_RULES_POSIX);
        EXPECT_NE(text.Find(kindLine), wxNOT_FOUND) << text;
        EXPECT_NE(text.Find("error [missing-path]: the path does not exist"), wxNOT_FOUND) << text;
        EXPECT_NE(text.Find("warning [unexpanded-tilde]: \"~\" is taken literally"), wxNOT_FOUND)
            << text;

        // Entries are never URLs; every other kind is one an entry can have.
        if (c.kind == ENV_KIND_URL)
            continue;
        // The entry under test sits second, after a healthy one, so a description that took the
        // first entry by mistake would fail. Index 1 is "entry 2" in the text.
        EnvVariable list = List({{"/usr/bin", ENV_KIND_PATH}, {c.value, c.kind}}, ':');
        list.entries[1].isFile = c.isFile;
        // The finding is on the entry alone and the list has none of its own, so the list's
        // description can get it only by going through its entries.
        list.entries[1].findings = {warning};
        const wxString entry = DescribeEntry(list, 1);
        EXPECT_NE(entry.Find(kindLine), wxNOT_FOUND) << entry;
        EXPECT_NE(entry.Find("warning [unexpanded-tilde]"), wxNOT_FOUND) << entry;
        // The list's own row names the entry and what was found there: a closed list shows
        // only a mark and a count.
        const wxString own = DescribeVariable(list, PATH_RULES_POSIX);
        EXPECT_NE(own.Find("Kind: multiple entries."), wxNOT_FOUND) << own;
        // The value stands in parentheses even when it is empty: the last row expects "entry 2 ():
        // warning".
        EXPECT_NE(own.Find(wxString::Format("entry 2 (%s): warning [unexpanded-tilde]: "
                                            "\"~\" is taken literally",
                                            c.value)),
                  wxNOT_FOUND)
            << own;
    }
}

TEST(DescribeTest, AListNamesItsFirstTenEntriesWithFindingsAndCountsTheRest)
{
    std::vector<std::pair<wxString, EnvKind>> entries;
    // The paths run from /gone/0 to /gone/12, so the tenth entry is /gone/9. Ten are named, and 13
    // - 10 leaves the 3 that are only counted.
    for (int i = 0; i < 13; ++i)
        entries.emplace_back(wxString::Format("/gone/%d", i), ENV_KIND_BAD_PATH);
    EnvVariable list = List(entries, ':');
    for (EnvEntry& entry : list.entries)
        entry.findings = {EnvFinding{"missing-path", ENV_SEVERITY_WARNING, "not there"}};
    const wxString text = DescribeVariable(list, PATH_RULES_POSIX);
    EXPECT_NE(text.Find("13 entries have findings:"), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find("entry 10 (/gone/9): warning"), wxNOT_FOUND) << text;
    EXPECT_EQ(text.Find("entry 11 "), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find("and 3 more: select them to read them."), wxNOT_FOUND) << text;
}

TEST(DescribeTest, ASectionCountsItsVariablesAndTheirFindings)
{
    EnvSection user;
    EnvVariable one;
    one.name = "A";
    one.findings = {EnvFinding{"missing-path", ENV_SEVERITY_ERROR, "x"}};
    EnvVariable list = List({{"/a", ENV_KIND_BAD_PATH}, {"/b", ENV_KIND_BAD_PATH}}, ':');
    for (EnvEntry& entry : list.entries)
        entry.findings = {EnvFinding{"missing-path", ENV_SEVERITY_WARNING, "y"}};
    // The counts add a variable's own findings to those of its entries: one error on A itself and
    // one warning on each of the list's two entries give 1 error and 2 warnings.
    user.variables = {one, list};
    // Without this flag the description ends with the line that the section could not be read, as
    // it does for the system section below.
    user.opened = true;
    EXPECT_EQ(DescribeSection(user), "Section: your own variables, in the environment shown.\n"
                                     "2 variables, 1 error, 2 warnings.");
    EnvSection system;
    system.isSystem = true;
    EXPECT_EQ(DescribeSection(system),
              "Section: the system's variables, read from the system file.\n"
              "0 variables, 0 errors, 0 warnings.\n"
              "It could not be read: the log pane says why.");
}

TEST(DescribeTest, HugeValueIsBoundedAndSaysHowMuchIsLeftOut)
{
    EnvVariable variable;
    variable.name = "BIG";
    variable.value = wxString(wxUniChar('x'), 10 * 1024 * 1024);
    const wxString text = DescribeVariable(variable, PATH_RULES_POSIX);
    // The 200 characters of slack are for the lines around the value, which do not count against
    // the limit.
    EXPECT_LT(text.length(), ENV_DESCRIPTION_TEXT_LIMIT + 200);
    // Each "x" is shown as one character, so the number left out is simply the length minus the
    // limit.
    const unsigned long leftOut = 10 * 1024 * 1024 - ENV_DESCRIPTION_TEXT_LIMIT;
    EXPECT_NE(
        text.Find(wxString::Format("Value as stored (%lu more characters not shown):\n", leftOut)),
        wxNOT_FOUND)
        << text.Right(100);
}

TEST(LoadSummaryTest, CountsVariablesAndEveryMissingRow)
{
    TempDir tmp;
    const std::string there = tmp.MakeDir("there");
    ScopedFixedHive hive(PATH_RULES_POSIX);
    // The operator / binds tighter than +, so PATH becomes there:a::b with each name under the
    // temporary directory. Its missing rows are a and b, and X adds c, which makes 3; the empty
    // entry, the directory that exists and the plain text add nothing.
    hive.User({RegValue::Text("PATH", there + ":" + tmp / "a" + "::" + tmp / "b"),
               RegValue::Text("X", tmp / "c"), RegValue::Text("Y", "text")});
    hive.System({RegValue::Text("Z", there)});
    const EnvTree tree = ReadEnvTree(hive.Options());
    EXPECT_EQ(EnvLoadSummary(tree), "3 user and 1 system variables, 3 paths not found");

    // With nothing in either section the sentence keeps its form and its plurals, with zeros.
    hive.User({});
    hive.System({});
    EXPECT_EQ(EnvLoadSummary(ReadEnvTree(hive.Options())),
              "0 user and 0 system variables, 0 paths not found");
}

TEST(SilentReportEscapes, CraftedValuesCannotSteerTheTerminal)
{
    ScopedFixedHive hive(PATH_RULES_POSIX);
    // The literals are split because a hex escape in C++ takes every hex digit that follows:
    // "\x9B2J" would read the 2 as part of the escape, and "\xAE" followed by "def" would swallow
    // all three letters.
    hive.User({RegValue::Text("CSI", "\xC2\x9B"
                                     "2J"),
               RegValue::Text(wxString::FromUTF8("RLO\xE2\x80\xAE"), "abc\xE2\x80\xAE"
                                                                     "def\xE2\x81\xA6"),
               RegValue::Text("ESC", "\x1B]0;title\x07")});
    hive.System({});
    EnvReadOptions options = hive.Options();
    options.userId = wxString("u");
    std::ostringstream out;
    WriteEnvReport(ReadEnvTree(options), out);
    const std::string text = out.str();
    EXPECT_NE(text.find("[text] CSI=\\u009B2J\n"), std::string::npos) << text;
    // A name is escaped as well as its value: this variable carries U+202E in its name.
    EXPECT_NE(text.find("[text] RLO\\u202E=abc\\u202Edef\\u2066\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[text] ESC=\\x1B]0;title\\x07\n"), std::string::npos) << text;
    // The checks above only prove that the escaped lines are there. This one proves that the raw
    // bytes appear nowhere else in the report either.
    for (const char* raw : {"\xC2\x9B", "\xE2\x80\xAE", "\xE2\x81\xA6", "\x1B", "\x07"})
        EXPECT_EQ(text.find(raw), std::string::npos) << "raw bytes in the output";
}

} // namespace
