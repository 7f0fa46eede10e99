// The registry stand-in: keys over fixed content of any types, the machine's own variables
// (start environment and system file), expansion and bytes that are not UTF-8.
#include "core/contexts/EnvReader.h"
#include "core/model/EnvDisplayText.h"
#include "core/sources/SystemEnvFile.h"
#include "platform/LenientUtf8.h"
#include "platform/RegHive.h"
#include "platform/RegKey.h"
#include "platform/SafeFileRead.h"
#include "support/EnvTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace {

using envtest::LogCapture;
using envtest::ScopedEnv;
using envtest::ScopedFixedHive;
using envtest::TempDir;

// Decoding puts one of these in place of each bad byte. It is a wxString and not a character
// literal so that the expected texts below can be joined with +.
const wxString kReplacement(wxUniChar(0xFFFD));

// Walks the key with the first/next calls; index is the cursor they carry from one call to the
// next, so nothing else may change it. A value without a name comes back as an empty string, and
// an empty or unopened key gives an empty list.
std::vector<wxString> ValueNames(RegKey& key)
{
    std::vector<wxString> names;
    wxString name;
    long index = 0;
    for (bool more = key.GetFirstValue(name, index); more; more = key.GetNextValue(name, index))
        names.push_back(name);
    return names;
}

TEST(RegKeyFixed, EnumeratesInStoredOrderWithTypesAndTexts)
{
    // Has to be set while Alpha is queried: its stored text refers to this variable and expands to
    // /opt/morla\bin.
    ScopedEnv home("MORLA_TEST_EXPAND", std::string("/opt/morla"));
    ScopedFixedHive hive(PATH_RULES_WINDOWS);
    // The names are out of alphabetical order, so an enumeration that sorted them would fail the
    // comparison below. The unnamed value counts as one of the seven, and 42 serves both as the
    // data of Number and as the type of Odd.
    hive.User({RegValue::Text("Zeta", "z"), RegValue::Dword("Number", 42),
               RegValue::Text("", "unnamed"),
               RegValue::Text("Alpha", "%MORLA_TEST_EXPAND%\\bin", REG_EXPAND_SZ),
               RegValue::MultiText("Multi", {"one", "two"}),
               RegValue::Text("Bin", std::string("\x01\x02", 2), REG_BINARY),
               RegValue::Text("Odd", "x", 42)});

    RegKey key(HKEY_CURRENT_USER, "ENVIRONMENT"); // key paths ignore case
    ASSERT_TRUE(key.Open());
    size_t count = 0;
    // Null stands for a figure the caller does not want; the third output is the number of values,
    // the unnamed one included.
    ASSERT_TRUE(key.GetKeyInfo(nullptr, nullptr, &count, nullptr));
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(ValueNames(key),
              (std::vector<wxString>{"Zeta", "Number", "", "Alpha", "Multi", "Bin", "Odd"}));

    EXPECT_EQ(key.GetValueType("Zeta"), REG_SZ);
    EXPECT_EQ(key.GetValueType("Number"), REG_DWORD);
    EXPECT_EQ(key.GetValueType("Alpha"), REG_EXPAND_SZ);
    EXPECT_EQ(key.GetValueType("Multi"), REG_MULTI_SZ);
    EXPECT_EQ(key.GetValueType("Odd"), 42u);
    // Asking for the type of a name that is not stored gives REG_NONE, so callers have to allow
    // for that answer.
    EXPECT_EQ(key.GetValueType("NotThere"), REG_NONE);

    wxString text;
    ASSERT_TRUE(key.QueryValue("", text, false));
    EXPECT_EQ(text, "unnamed");
    // The last argument asks for the raw text: false replaces the percent reference, true returns
    // what is stored.
    ASSERT_TRUE(key.QueryValue("Alpha", text, false));
    EXPECT_EQ(text, "/opt/morla\\bin");
    ASSERT_TRUE(key.QueryValue("Alpha", text, true));
    EXPECT_EQ(text, "%MORLA_TEST_EXPAND%\\bin");
    long number = 0;
    ASSERT_TRUE(key.QueryValue("Number", &number));
    EXPECT_EQ(number, 42);

    // Capturing starts after the queries that succeed, so the errors below can be matched by
    // position to the four refused calls: errors[0] is Number asked as text, errors[3] is Zeta
    // asked as a number.
    LogCapture log;
    EXPECT_FALSE(key.QueryValue("Number", text, false));
    EXPECT_FALSE(key.QueryValue("Multi", text, false));
    EXPECT_FALSE(key.QueryValue("NotThere", text, false));
    EXPECT_FALSE(key.QueryValue("Zeta", &number));
    const auto errors = log.Errors();
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].Find("REG_DWORD"), wxNOT_FOUND) << errors[0];
    EXPECT_NE(errors[1].Find("REG_MULTI_SZ"), wxNOT_FOUND) << errors[1];
    EXPECT_NE(errors[2].Find("NotThere"), wxNOT_FOUND) << errors[2];
    // The message repeats the key path as this caller spelled it, in capitals, though the lookup
    // ignored case.
    EXPECT_NE(errors[2].Find("HKEY_CURRENT_USER\\ENVIRONMENT"), wxNOT_FOUND) << errors[2];
}

TEST(RegKeyFixed, TextEndsAtItsFirstNul)
{
    ScopedFixedHive hive(PATH_RULES_WINDOWS);
    // The length is given because a plain literal would stop at the NUL: 3 + 1 + 3 = 7 bytes are
    // stored, of which a text query returns the first three.
    hive.User({RegValue::Text("A", std::string("abc\0def", 7))});
    RegKey key(HKEY_CURRENT_USER, REG_USER_ENV_KEY);
    ASSERT_TRUE(key.Open());
    wxString text;
    ASSERT_TRUE(key.QueryValue("A", text, false));
    EXPECT_EQ(text, "abc");
}

// The reader goes by position; a name stored twice must still answer with its first value, as
// it does by name, and an open key keeps its snapshot when the content is replaced.
TEST(RegKeyFixed, PositionsAnswerAsNamesDoAndTheSnapshotStays)
{
    ScopedFixedHive hive(PATH_RULES_WINDOWS);
    hive.User({RegValue::Text("A", "first"), RegValue::Dword("B", 1), RegValue::Text("A", "second"),
               RegValue::Text("C", "c")});
    RegKey key(HKEY_CURRENT_USER, REG_USER_ENV_KEY);
    ASSERT_TRUE(key.Open());
    // Replaced while key is open: the four values checked below must still be the ones present at
    // Open.
    hive.User({RegValue::Text("Other", "o")});
    ASSERT_EQ(key.ValueCount(), 4u);
    // Position 2 is the second A. It reports its own name, but its text is answered as a query by
    // name would be, so the result is "first" and not "second".
    EXPECT_EQ(key.ValueNameAt(2), "A");
    EXPECT_EQ(key.GetValueTypeAt(1), REG_DWORD);
    wxString text;
    ASSERT_TRUE(key.QueryValueAt(2, text, false));
    EXPECT_EQ(text, "first");
    ASSERT_TRUE(key.QueryValueAt(3, text, false));
    EXPECT_EQ(text, "c");
    // A position past the end (9 of 4) still gets an answer. The empty name alone does not tell it
    // from an unnamed value; the type REG_NONE goes with it here.
    EXPECT_EQ(key.ValueNameAt(9), "");
    EXPECT_EQ(key.GetValueTypeAt(9), REG_NONE);

    // The argument picks the section: false the user's, true the system's. The read opens the key
    // anew and therefore sees Other, while the key above keeps its four values.
    const EnvSection section = ReadEnvSection(false);
    ASSERT_EQ(section.variables.size(), 1u);
    EXPECT_EQ(section.variables[0].name, "Other");
    hive.User({RegValue::Text("A", "first"), RegValue::Text("A", "second")});
    const EnvSection twice = ReadEnvSection(false);
    // Repeats are not merged: both stored values become variables, and the second carries the text
    // of the first.
    ASSERT_EQ(twice.variables.size(), 2u);
    EXPECT_EQ(twice.variables[1].value, "first");
}

TEST(RegKeyFixed, AMissingKeyFailsToOpenWithAnError)
{
    ScopedFixedHive hive(PATH_RULES_WINDOWS);
    // Gives the user key no values, which still makes it exist. The system key is given nothing at
    // all, and that is what makes it missing.
    hive.User({});
    LogCapture log;
    RegKey key(HKEY_LOCAL_MACHINE, REG_SYSTEM_ENV_KEY);
    EXPECT_FALSE(key.Open());
    EXPECT_FALSE(key.IsOpened());
    wxString name;
    long index = 0;
    // Enumerating a key that did not open just ends and logs nothing more: the single error
    // counted below is the one from Open.
    EXPECT_FALSE(key.GetFirstValue(name, index));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].Find(key.GetName()), wxNOT_FOUND) << log.Errors()[0];

    RegKey empty(HKEY_CURRENT_USER, REG_USER_ENV_KEY);
    // An existing key without values opens normally; only its enumeration ends at once.
    ASSERT_TRUE(empty.Open());
    EXPECT_FALSE(empty.GetFirstValue(name, index));
}

TEST(ReadEnvSectionTest, ValuesOfOtherTypesStayEmptyEvenAfterAValuedVariable)
{
    ScopedFixedHive hive(PATH_RULES_WINDOWS);
    // With Path read first, text left over from it would show up as the value of Count or of those
    // after it. The unnamed text at the end shows that reading goes on normally after values that
    // carry no text.
    hive.User({RegValue::Text("Path", "C:\\x"), RegValue::Dword("Count", 7),
               RegValue::Text("Blob", "abc", REG_BINARY), RegValue::Text("Odd", "abc", 99),
               RegValue::MultiText("Multi", {"a", "b"}), RegValue::Text("", "unnamed")});
    LogCapture log;
    const EnvSection section = ReadEnvSection(false, hive.Options());
    ASSERT_TRUE(section.opened);
    ASSERT_EQ(section.variables.size(), 6u);
    // Listed in stored order and compared by index; the size assertion above keeps the index
    // inside the table. Where the value is empty, the stored type is still reported, so a number
    // can be told from an empty text.
    const struct {
        const char* name;
        unsigned long type;
        const char* value;
        EnvKind kind;
    } expected[] = {
        {"Path", REG_SZ, "C:\\x", ENV_KIND_BAD_PATH}, {"Count", REG_DWORD, "", ENV_KIND_PLAIN},
        {"Blob", REG_BINARY, "", ENV_KIND_PLAIN},     {"Odd", 99, "", ENV_KIND_PLAIN},
        {"Multi", REG_MULTI_SZ, "", ENV_KIND_PLAIN},  {"", REG_SZ, "unnamed", ENV_KIND_PLAIN},
    };
    for (size_t i = 0; i < section.variables.size(); ++i) {
        const EnvVariable& v = section.variables[i];
        EXPECT_EQ(v.name, expected[i].name) << i;
        EXPECT_EQ(v.type, expected[i].type) << i;
        EXPECT_EQ(v.value, expected[i].value) << i;
        EXPECT_EQ(v.kind, expected[i].kind) << i;
    }
    // Only the multi-string, which is refused as text, is an error.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].Find("Multi"), wxNOT_FOUND);
}

TEST(ReadEnvSectionTest, MissingKeyGivesAnEmptySectionAndTheOtherIsStillRead)
{
    ScopedFixedHive hive(PATH_RULES_WINDOWS);
    hive.System({RegValue::Text("OS", "Windows_NT")});
    LogCapture log;
    // The missing user key costs one error and leaves its section unopened; it must not stop the
    // system section from being read.
    const EnvTree tree = ReadEnvTree(hive.Options());
    EXPECT_FALSE(tree.user.opened);
    EXPECT_TRUE(tree.user.variables.empty());
    ASSERT_TRUE(tree.system.opened);
    ASSERT_EQ(tree.system.variables.size(), 1u);
    EXPECT_EQ(log.Errors().size(), 1u);
}

TEST(ExpandPercentReferencesTest, KnownNamesExpandOthersStay)
{
    ScopedEnv a("MORLA_X", std::string("/opt/x"));
    // Unset for the scope, so that the result does not depend on the environment the tests are run
    // in.
    ScopedEnv b("MORLA_UNSET_NAME", std::nullopt);
    // An unknown reference stays with both its percent signs. In "100% sure %MORLA_X%" the second
    // sign could close a reference named " sure "; it has to remain free to open the next one, or
    // MORLA_X would not expand. In "%MORLA_X%%MORLA_X%" the sign that closed a known name is used
    // up, and the next one opens anew.
    struct Case {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"%MORLA_X%\\bin", "/opt/x\\bin"},
        {"%MORLA_X%%MORLA_X%", "/opt/x/opt/x"},
        {"%MORLA_UNSET_NAME%", "%MORLA_UNSET_NAME%"},
        {"a%MORLA_UNSET_NAME%b%MORLA_X%c", "a%MORLA_UNSET_NAME%b/opt/xc"},
        {"100% sure %MORLA_X%", "100% sure /opt/x"},
        {"%", "%"},
        {"%%", "%%"},
        {"50%", "50%"},
        {"", ""},
        {"no references", "no references"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandPercentReferences(c.text), c.expanded) << c.text;
}

TEST(DecodeUtf8LenientTest, InvalidBytesAreShownNotDropped)
{
    const wxString e = wxString::FromUTF8("\xC3\xA9"); // é
    // One replacement is made per bad byte, not per bad sequence: F4 90 80 80 encodes a number
    // above U+10FFFF and gives four, then x is decoded as usual. With C3 A9 FF C3 A9 decoding
    // takes up again right after FF, so the second letter survives.
    struct Case {
        std::string bytes;
        wxString text;
    } cases[] = {
        {"plain", "plain"},
        {"\xC3\xA9t\xC3\xA9", e + "t" + e},
        {"abc\xFF", "abc" + kReplacement},
        {"\xFF\xFE", kReplacement + kReplacement},
        {"\xC3", kReplacement},                                       // cut short
        {"\xC0\xAF", kReplacement + kReplacement},                    // overlong "/"
        {"\xED\xA0\x80", kReplacement + kReplacement + kReplacement}, // a surrogate
        {"\xF4\x90\x80\x80x",
         wxString(kReplacement) + kReplacement + kReplacement + kReplacement + "x"},
        {"\xC3\xA9\xFF\xC3\xA9", e + kReplacement + e},
        {"\xF0\x9F\x98\x80", wxString::FromUTF8("\xF0\x9F\x98\x80")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeUtf8Lenient(c.bytes), c.text) << c.bytes;
}

TEST(RegKeyFixed, ValueWithInvalidUtf8IsShown)
{
    ScopedFixedHive hive(PATH_RULES_POSIX);
    // E9 opens a three-byte sequence in UTF-8, but a slash follows, so the byte is invalid on its
    // own and the slash must not be swallowed with it.
    hive.User({RegValue::Text("BAD", "/opt/caf\xE9/bin")});
    const EnvSection section = ReadEnvSection(false, hive.Options());
    ASSERT_EQ(section.variables.size(), 1u);
    // Kept as the bytes it is, shown with the replacement character.
    EXPECT_EQ(EncodeUtf8Lossless(section.variables[0].value), "/opt/caf\xE9/bin");
    // Cell text is for showing only: once E9 has become U+FFFD it cannot be turned back, so the
    // bytes have to be taken from the variable's value.
    EXPECT_EQ(EnvCellText(section.variables[0].value), "/opt/caf" + kReplacement + "/bin");
}

// The System section's values come from the one reader of the file, with pam_env's rules.
TEST(SystemEnvFileValues, LinesCommentsQuotesAndRepeatsAsPamEnvReadsThem)
{
    using Pairs = std::vector<std::pair<wxString, std::string>>;
    // Expected values are in the order the reader returns them. A=1, B=2, A=3 gives A=3 before
    // B=2: a repeat takes the last value but keeps the first place. The word export with a blank
    // after it is dropped, while exportB is a name of its own. Blanks before a name go; those in
    // the value stay.
    struct Case {
        const char* content;
        Pairs values;
    } cases[] = {
        {"A=1\nB=2", {{"A", "1"}, {"B", "2"}}},
        // pam_env keeps a carriage return: it is part of the value a login gets.
        {"# comment\n\n   \n\t# indented comment\nA=1\r\n", {{"A", "1\r"}}},
        {"A=\"x y\"\nB='z'\nC=\"\"\nD=\"", {{"A", "x y"}, {"B", "z"}, {"C", ""}, {"D", ""}}},
        // The opening quote goes, and a quote that ends the value; the others stay.
        {"A=\"x'\nB=\"\"x\"\"\nC=a\"b\"", {{"A", "x"}, {"B", "\"x\""}, {"C", "a\"b\""}}},
        {"export A=1\nexportB=2", {{"A", "1"}, {"exportB", "2"}}},
        {"A=1\nB=2\nA=3", {{"A", "3"}, {"B", "2"}}},
        {"=unnamed\nA=b=c\n  C=  spaced  ", {{"A", "b=c"}, {"C", "  spaced  "}}},
        {"A=caf\xE9", {{"A", "caf\xE9"}}},
        // Names of other characters, "export" with a tab, are refused; a name alone removes
        // what the file set before, and set again it goes last.
        {"A-B=1\nexport\tC=2\nD=1\nE=2\nD\nUNSET_BEFORE\nD=3", {{"E", "2"}, {"D", "3"}}},
        // "#" ends the line anywhere; "\" joins the next, blanks in front of it kept.
        {"A=x#y\nB=one \\\n  two\n# c\nC=3", {{"A", "x"}, {"B", "one   two"}, {"C", "3"}}},
        {"A=one \\\n# a comment does not end it\ntwo\n", {{"A", "one two"}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // Made anew for each case, because Values reports refused lines through it; only the
        // accepted values are compared here.
        std::vector<RegHive::BadLine> bad;
        const std::vector<RegValue> values = SystemEnvFile::Values(c.content, bad);
        Pairs got;
        for (const RegValue& v : values) {
            EXPECT_EQ(v.type, REG_SZ);
            // The name is text but the data is bytes, so a value such as caf followed by E9 is
            // compared without any decoding.
            got.emplace_back(v.name, v.data);
        }
        EXPECT_EQ(got, c.values) << c.content;
    }
}

TEST(SystemEnvFileValues, LinesPamEnvRefusesAreReported)
{
    std::vector<RegHive::BadLine> bad;
    const auto values = SystemEnvFile::Values(
        "A=1\nA-B=2\n# x\nB=2\n  junk  \nexport\tC=3\nNAME_ALONE\n=x\nLAST=1 \\", bad);
    EXPECT_EQ(values.size(), 2u);
    std::vector<std::pair<size_t, std::string>> lines;
    for (const RegHive::BadLine& line : bad)
        lines.emplace_back(line.number, line.text);
    EXPECT_EQ(lines,
              (std::vector<std::pair<size_t, std::string>>{
                  {2, "A-B=2"}, {5, "  junk  "}, {6, "export\tC=3"}, {8, "=x"}, {9, "LAST=1 "}}));
}

// Runs against the machine's own sources instead of fixed content, with the system file moved to a
// temporary one. Members are built before SetUp runs, so the override is in place by the time a
// test opens a key.
class MachineHive : public ::testing::Test {
protected:
    // The hive is shared by the whole process, and other tests here give it fixed content, so the
    // machine source is selected before each test.
    void SetUp() override { RegHive::Get().UseMachine(); }
    // Replaces the whole file. Binary mode keeps carriage returns and odd bytes as given, and the
    // temporary stream closes at the end of the statement, so the content is in the file before
    // the next Open reads it.
    void WriteSystemFile(const std::string& content)
    {
        std::ofstream(m_file, std::ios::binary | std::ios::trunc) << content;
    }

    // The order of these three matters: the path is built from the directory and the override from
    // the path. Destruction runs the other way, so the override goes before the directory object
    // does.
    TempDir m_tmp;
    std::string m_file = m_tmp / "environment";
    ScopedEnv m_override{"MORLA_SYSTEM_ENV_FILE", m_file};
};

TEST_F(MachineHive, SystemKeyIsReadFromTheFileOnEveryOpen)
{
    EXPECT_TRUE(RegHive::Get().IsMachine());
    WriteSystemFile("PATH=\"/usr/bin:/bin\"\nLANG=C.UTF-8\n");
    RegKey first(HKEY_LOCAL_MACHINE, REG_SYSTEM_ENV_KEY);
    ASSERT_TRUE(first.Open());
    EXPECT_EQ(ValueNames(first), (std::vector<wxString>{"PATH", "LANG"}));
    wxString text;
    ASSERT_TRUE(first.QueryValue("PATH", text, false));
    EXPECT_EQ(text, "/usr/bin:/bin");

    // The first key stays open meanwhile; a new key has to read the file again and show EDITOR
    // alone, with nothing kept from the earlier content.
    WriteSystemFile("EDITOR=vi\n");
    RegKey second(HKEY_LOCAL_MACHINE, REG_SYSTEM_ENV_KEY);
    ASSERT_TRUE(second.Open());
    EXPECT_EQ(ValueNames(second), (std::vector<wxString>{"EDITOR"}));
}

// A value keeps its bytes; a name that is not ASCII is one pam_env refuses.
TEST_F(MachineHive, ValuesThatAreNotUtf8AreShown)
{
    WriteSystemFile("BAD=caf\xE9\nGOOD=caf\xC3\xA9\nCAF\xC3\x89=1\n");
    LogCapture log;
    const EnvSection section = ReadEnvSection(true);
    ASSERT_EQ(section.variables.size(), 2u);
    EXPECT_EQ(EnvCellText(section.variables[0].value), "caf" + kReplacement);
    EXPECT_EQ(EncodeUtf8Lossless(section.variables[0].value), "caf\xE9");
    EXPECT_EQ(section.variables[1].value, wxString::FromUTF8("caf\xC3\xA9"));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_NE(log.records[0].msg.Find("line 3"), wxNOT_FOUND) << log.records[0].msg;
}

// Only a regular file of at most 1 MiB is read; anything else fails the key with a message
// about the file (not the key) and its reason, without blocking on a FIFO.
TEST_F(MachineHive, UnreadableSystemFileFailsTheKeyWithAClearError)
{
    // Nothing opens this FIFO for writing, so a plain blocking open for reading would hang the
    // test here.
    const std::string fifo = m_tmp / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // One byte over the limit, all of it a single comment line: the size alone has to cause the
    // refusal.
    const std::string big = m_tmp.MakeFile("big", std::string(SAFE_FILE_READ_LIMIT + 1, '#'));
    struct Case {
        std::string path;
        const char* reason;
    } cases[] = {
        {m_tmp / "does-not-exist", "No such file or directory"},
        {m_tmp.Path(), "it is a directory, not a regular file"},
        {fifo, "it is a FIFO, not a regular file"},
        {"/dev/null", "it is a device, not a regular file"},
        {big, "it is larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        // Takes the place of the fixture's override for one round and is undone before the next
        // case.
        ScopedEnv file("MORLA_SYSTEM_ENV_FILE", c.path);
        LogCapture log;
        RegKey key(HKEY_LOCAL_MACHINE, REG_SYSTEM_ENV_KEY);
        EXPECT_FALSE(key.Open()) << c.path;
        ASSERT_EQ(log.Errors().size(), 1u) << c.path;
        const wxString error = log.Errors()[0];
        EXPECT_EQ(error.Find("HKEY_"), wxNOT_FOUND) << error;
        EXPECT_NE(error.Find("system variables file \"" + wxString::FromUTF8(c.path) + "\""),
                  wxNOT_FOUND)
            << error;
        EXPECT_NE(error.Find(c.reason), wxNOT_FOUND) << error;
    }
}

TEST_F(MachineHive, SystemFileOfExactlyTheLimitIsRead)
{
    // With the limit at 1 MiB: 4 bytes here, 1048576 - 4 - 3 = 1048569 number signs, then 3 bytes
    // for the newline and "B=", which makes 1048576. B sits at the very end, so a read that
    // stopped one byte short would lose its equals sign and with it the variable.
    std::string content = "A=1\n";
    content += std::string(SAFE_FILE_READ_LIMIT - content.size() - 3, '#') + "\nB=";
    ASSERT_EQ(content.size(), SAFE_FILE_READ_LIMIT);
    WriteSystemFile(content);
    LogCapture log;
    const EnvSection section = ReadEnvSection(true);
    EXPECT_TRUE(section.opened);
    ASSERT_EQ(section.variables.size(), 2u);
    EXPECT_EQ(section.variables[1].name, "B");
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(MachineHive, BadLinesAreWarnedAboutAndTheRestIsRead)
{
    WriteSystemFile("A=1\nnot a variable\n");
    LogCapture log;
    RegKey key(HKEY_LOCAL_MACHINE, REG_SYSTEM_ENV_KEY);
    // A refused line does not fail the key; it costs one warning, and A from the line before is
    // still there.
    ASSERT_TRUE(key.Open());
    EXPECT_EQ(ValueNames(key), (std::vector<wxString>{"A"}));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, wxLOG_Warning);
    EXPECT_NE(log.records[0].msg.Find("line 2"), wxNOT_FOUND) << log.records[0].msg;
}

// The environment this process started with, as the system recorded it: (name, value) bytes,
// the first of two equal names kept.
std::vector<std::pair<std::string, std::string>> RecordedStartEnvironment()
{
    // Linux keeps the initial environment block here, each entry ended by a NUL; variables set
    // later with setenv are not added to it.
    std::ifstream in("/proc/self/environ", std::ios::binary);
    std::stringstream raw;
    // When nothing can be read, the insertion sets the fail bit on raw, the loop below ends at
    // once and the result is empty.
    raw << in.rdbuf();
    std::vector<std::pair<std::string, std::string>> variables;
    std::set<std::string> seen;
    std::string entry;
    while (std::getline(raw, entry, '\0')) {
        // The first equals sign ends the name, so A=b=c gives A and b=c. Entries without one are
        // left out.
        const size_t equals = entry.find('=');
        // For a name already seen, insert gives false in second, which is how the first of two
        // equal names wins.
        if (equals != std::string::npos && seen.insert(entry.substr(0, equals)).second)
            variables.emplace_back(entry.substr(0, equals), entry.substr(equals + 1));
    }
    return variables;
}

// The user key is the environment the process started with, as the system recorded it.
TEST_F(MachineHive, UserKeyIsTheStartEnvironmentInItsOrder)
{
    std::vector<wxString> expected;
    for (const auto& [name, value] : RecordedStartEnvironment())
        expected.push_back(DecodeUtf8Lossless(name));

    // Set in the running process only, so it must neither appear in the key nor disturb the order
    // of the names.
    ScopedEnv late("MORLA_SET_AFTER_START", std::string("1"));
    RegKey key(HKEY_CURRENT_USER, REG_USER_ENV_KEY);
    ASSERT_TRUE(key.Open());
    EXPECT_EQ(ValueNames(key), expected);
    EXPECT_FALSE(key.HasValue("MORLA_SET_AFTER_START"));
    for (const wxString& name : ValueNames(key))
        EXPECT_EQ(key.GetValueType(name), REG_SZ);
}

// The User section holds every start variable with its start value, byte for byte, however the
// process changed its environment since: values set again, removed or added later.
TEST_F(MachineHive, UserSectionKeepsTheStartValuesAfterTheProcessChangesThem)
{
    const auto recorded = RecordedStartEnvironment();
    // The calls to front and back below need at least one entry.
    ASSERT_FALSE(recorded.empty());
    const std::string& changed = recorded.front().first;
    const std::string& removed = recorded.back().first;
    // With a single start variable both would change the same one; destroyed in reverse order,
    // they would still undo their changes in the right sequence.
    std::optional<ScopedEnv> resetFirst, unsetLast;
    resetFirst.emplace(changed.c_str(), std::string(5000, 'x'));
    unsetLast.emplace(removed.c_str(), std::nullopt);
    // If a variable added late got into the section, the size check below would be off by one.
    ScopedEnv late("MORLA_SET_AFTER_START", std::string("1"));

    const EnvSection section = ReadEnvSection(false);
    ASSERT_TRUE(section.opened);
    ASSERT_EQ(section.variables.size(), recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i) {
        // Compared as bytes after encoding back, so a name or value that is not UTF-8 has to
        // survive the round trip.
        EXPECT_EQ(EncodeUtf8Lossless(section.variables[i].name), recorded[i].first);
        EXPECT_EQ(EncodeUtf8Lossless(section.variables[i].value), recorded[i].second)
            << recorded[i].first;
        EXPECT_EQ(section.variables[i].type, static_cast<unsigned long>(REG_SZ));
    }
}

} // namespace
