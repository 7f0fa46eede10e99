// What the program decides about a preferences file before the INI library parses it, and how
// it follows links to the file it writes.
#include "core/prefs/IniFileCheck.h"
#include "platform/LinkTarget.h"
#include "support/LogCapture.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

std::string Repeat(const std::string& piece, size_t n)
{
    std::string out;
    out.reserve(piece.size() * n);
    for (size_t i = 0; i < n; ++i)
        out += piece;
    return out;
}

// What the INI library warns about while it reads text, decoded as it decodes a file.
std::vector<wxString> LibraryWarnings(const std::string& text)
{
    wxString decoded = wxString::FromUTF8(text.data(), text.size());
    if (decoded.empty())
        decoded = wxString(text.data(), wxConvISO8859_1, text.size());
    ScopedLogCapture log;
    wxStringInputStream in(decoded);
    const wxFileConfig config(in, wxConvUTF8);
    return log.AtLevel(wxLOG_Warning);
}

// Every entry's value as the INI library reads text. Its warning about a stray quote trips an
// internal assertion, which the tests' handler would take for a failure: it is switched off
// while text that holds one is read.
std::vector<std::pair<wxString, wxString>> LibraryValues(const std::string& text)
{
    wxString decoded = wxString::FromUTF8(text.data(), text.size());
    if (decoded.empty())
        decoded = wxString(text.data(), wxConvISO8859_1, text.size());
    const wxAssertHandler_t old = wxSetAssertHandler(nullptr);
    ScopedLogCapture log;
    wxStringInputStream in(decoded);
    wxFileConfig config(in, wxConvUTF8);
    wxSetAssertHandler(old);
    std::vector<std::pair<wxString, wxString>> values;
    std::vector<wxString> groups{"/"};
    while (!groups.empty()) {
        const wxString group = groups.back();
        groups.pop_back();
        config.SetPath(group);
        wxString name;
        long index = 0;
        for (bool more = config.GetFirstEntry(name, index); more;
             more = config.GetNextEntry(name, index))
            values.emplace_back(group + "/" + name, config.Read(name, wxString()));
        for (bool more = config.GetFirstGroup(name, index); more;
             more = config.GetNextGroup(name, index))
            groups.push_back(config.GetPath() + "/" + name);
    }
    std::sort(values.begin(), values.end());
    return values;
}

} // namespace

TEST(IniShape, SaneAndAbsurdFiles)
{
    struct Case {
        const char* what;
        std::string text;
        bool damaged;
    };
    const std::string maxDeep = "[" + Repeat("a/", INI_MAX_NESTING - 1) + "a]\n";
    const Case cases[] = {
        {"empty file", "", false},
        {"the program's own file",
         "PrefVersion=3\n[MainFrame]\nw=400\n[Perspective]\nSaved=a/b|c\n", false},
        {"slashes in a value count for nothing", "[LogDir]\nPath=" + Repeat("/d", 10000) + "\n",
         false},
        {"slashes in a comment count for nothing", "; " + Repeat("/", 1000) + "\n", false},
        {"nesting at the limit", maxDeep, false},
        {"nesting one past the limit", "[" + Repeat("a/", INI_MAX_NESTING) + "a]\n", true},
        {"300,000 nested groups", "[" + Repeat("a/", 300000) + "a]\nk=1\n", true},
        {"an entry name nested too deep", Repeat("a/", INI_MAX_NESTING) + "k=1\n", true},
        {"indented header nested too deep", "  \t[" + Repeat("/x", INI_MAX_NESTING) + "]\n", true},
        {"a group given twice", "[MainFrame]\nw=1\n[Log]\n[MainFrame] \nh=2\n", true},
        {"a subgroup given twice", "[A/B]\nk=1\n[A/B]\nk=2\n", true},
        {"a group given twice, once with text after it", "[A]\n[A]junk\n", true},
        {"a group given twice in other words", "[A/B]\n[/A/./C/../B/]\n", true},
        {"a group and its subgroup", "[A/B]\nk=1\n[A]\nk=2\n", false},
        {"a value without a name", "[A]\n  = 1\n", true},
        // The library removes the backslash after trimming the space it escapes.
        {"a name of an escaped space", "[A]\n \\ =1\n", true},
        {"a name of an escaped character", "[A]\n\\x=1\n\\==2\n", false},
        {"a repeated key is no damage", "[A]\nk=1\nk=2\n", false},
        {"a line at the length limit", "k=" + std::string(INI_MAX_LINE - 2, 'v') + "\n", false},
        {"a line past the length limit", "k=" + std::string(INI_MAX_LINE - 1, 'v') + "\n", true},
        {"a last line without newline past the limit", "[G]\n" + std::string(INI_MAX_LINE + 1, 'v'),
         true},
        {"lines up to the count limit", "[G]\n" + Repeat("k=1\n", INI_MAX_LINES - 1), false},
        {"one line past the count limit", "[G]\n" + Repeat(";\n", INI_MAX_LINES), true},
        // The library ends lines at "\r" too, and skips every kind of white space.
        {"lines ended by CR LF", "[A]\r\nk=1\r\n[B]\r\nk=2\r\n", false},
        {"a nameless value after a lone CR", "[A]\r= 1\r", true},
        {"a nameless value after two CRs", "[A]\nk=1\r\r=\"quoted\"\n", true},
        {"a group given twice on CR-ended lines", "[A]\r[A]\r", true},
        {"a name of a vertical tab and a form feed", "[A]\n\v\f=1\n", true},
        {"a name of Unicode spaces", "[A]\n\xe3\x80\x80\xe2\x80\x82=1\n", true},
        {"a group given twice behind an ideographic space", "[A]\n\xe3\x80\x80[A]\n", true},
        {"a name with a Unicode space inside", "[A]\nk\xe2\x80\x82y=1\n", false},
        {"a name that is a no-break space", "[A]\n\xc2\xa0=1\n", false},
        // The library compares group names without regard to case.
        {"a group given twice in other case", "[MainFrame]\nw=1\n[mainframe]\nh=2\n", true},
        {"a group given twice in other case, not UTF-8", "[M\xe6pA]\n[M\xe6pa]\n", true},
        {"a group given twice in other case, UTF-8",
         "[\xc3\xa6"
         "A]\n[\xc3\xa6"
         "a]\n",
         true},
        // The library reads a line only up to a NUL byte.
        {"a group given twice, once cut by a NUL byte", std::string("[e\0x]\n[e]\n", 10), true},
        {"a NUL byte in a value", std::string("[A]\nk=1\0\n", 9), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString problem = IniShapeProblem(c.text);
        EXPECT_EQ(!problem.empty(), c.damaged) << problem;
        // What passes the check, the INI library reads without tripping over it: the tests'
        // assertion handler fails the test on any toolkit assertion.
        if (problem.empty()) {
            wxStringInputStream in(wxString::FromUTF8(c.text.data(), c.text.size()));
            const wxFileConfig config(in, wxConvUTF8);
        }
    }
    // The reason names the line.
    EXPECT_EQ(IniShapeProblem("[A]\n\n" + Repeat("/", INI_MAX_NESTING) + "=1\n"),
              wxString::Format("line 3 nests groups more than %lu levels deep",
                               static_cast<unsigned long>(INI_MAX_NESTING)));
}

TEST(IniShape, ARepeatedKeyKeepsOnlyItsLastLine)
{
    struct Case {
        const char* what;
        std::string text;
        std::string repaired; // empty: nothing is repeated
    };
    const Case cases[] = {
        {"a key given twice", "PrefVersion=3\n[TipOfDay]\nShow=0\nShow=1\nNext=2\n",
         "PrefVersion=3\n[TipOfDay]\nShow=1\nNext=2\n"},
        {"a key given three times among others", "[A]\na=1\nb=2\na=3\nc=4\n a = 5\n",
         "[A]\nb=2\nc=4\n a = 5\n"},
        {"a key given twice in other case", "[A]\nkey=1\nKEY=2\n", "[A]\nKEY=2\n"},
        {"a key given twice in other case, not UTF-8", "[A]\n\xe6k=1\n\xe6K=2\n", "[A]\n\xe6K=2\n"},
        {"the same key in two groups", "[A]\nk=1\n[B]\nk=2\n", ""},
        {"the same key in a group and its subgroup", "[A]\nk=1\n[A/B]\nk=2\n", ""},
        {"a key of the root group given again after a header naming it", "k=1\n[.]\nk=2\n",
         "[.]\nk=2\n"},
        {"names with escaped characters", "[A]\nx\\=y=1\nx=2\nx\\=y = 3\n",
         "[A]\nx=2\nx\\=y = 3\n"},
        {"a name marked unchangeable is the same name", "[A]\n!k=1\nk=2\n", "[A]\nk=2\n"},
        {"values and comments that look like keys", "[A]\nk=a=b\n;k=c\nk2=k=d\nk = e\n",
         "[A]\n;k=c\nk2=k=d\nk = e\n"},
        {"lines ended by CR LF and by CR", "[A]\r\nk=1\r\nk=2\rk=3", "[A]\r\nk=3"},
        // The library skips a header without "]" and stays in the group it was in.
        {"a key given again after a header that is cut short", "[A]\nk=1\n[B\nk=2\n",
         "[A]\n[B\nk=2\n"},
        {"a line without \"=\" is no key", "[A]\nk\nk\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const IniShape shape = ReadIniShape(c.text);
        EXPECT_TRUE(shape.problem.empty()) << shape.problem;
        EXPECT_EQ(shape.repeatedKey.empty(), c.repaired.empty()) << shape.repeatedKey;
        EXPECT_EQ(shape.repaired, c.repaired);
        if (c.repaired.empty())
            continue;
        // The library warns about the text, not about what is left of it; and that repeats
        // nothing.
        EXPECT_FALSE(LibraryWarnings(c.text).empty());
        EXPECT_EQ(LibraryWarnings(c.repaired), std::vector<wxString>{});
        const IniShape again = ReadIniShape(c.repaired);
        EXPECT_TRUE(again.problem.empty() && again.repeatedKey.empty()) << again.repeatedKey;
    }
    // The reason names the lines; damage is told before a repeated key.
    EXPECT_EQ(ReadIniShape("[A]\nk=1\n\nk=2\nk=3\n").repeatedKey,
              "line 4 repeats the key of line 2");
    const IniShape damaged = ReadIniShape("[A]\nk=1\nk=2\n[A]\n");
    EXPECT_EQ(damaged.problem, "line 4 repeats a group");
    EXPECT_TRUE(damaged.repeatedKey.empty());
}

TEST(IniShape, AStrayQuoteInAQuotedValueIsLeftOut)
{
    struct Case {
        const char* what;
        std::string text;
        std::string repaired; // empty: nothing to repair
    };
    const Case cases[] = {
        {"a quote inside a quoted value", "[A]\nk=\"a\"b\"\n", "[A]\nk=\"ab\"\n"},
        {"several, after blanks", "[A]\nk =  \"x\"y\"z\"\n", "[A]\nk =  \"xyz\"\n"},
        {"a quote before a blank at the end", "[A]\nk=\"ab\" \n", "[A]\nk=\"ab \n"},
        {"after an escaped backslash", "[A]\nk=\"\\\\\"x\"\n", "[A]\nk=\"\\\\x\"\n"},
        {"an escaped quote is kept", "[A]\nk=\"a\\\"b\"\n", ""},
        {"a value that does not start with a quote", "[A]\nk=a\"b\"\n", ""},
        {"a quote alone", "[A]\nk=\"\n", ""},
        {"two quotes", "[A]\nk=\"\"\n", ""},
        {"quotes in a comment and a header", "[A\"b\"]\n;k=\"a\"b\"\n", ""},
        {"on a line left out for a repeated key", "[A]\nk=\"a\"b\"\nk=2\n", "[A]\nk=2\n"},
        {"on the line of a repeated key that is kept", "[A]\nk=1\nk=\"a\"b\"\n", "[A]\nk=\"ab\"\n"},
        {"in CR LF lines", "[A]\r\nk=\"a\"b\"\r\nj=\"c\"\r\n", "[A]\r\nk=\"ab\"\r\nj=\"c\"\r\n"},
        // Decoded as Latin-1, the bytes of U+2000 are no blank: the value does not start with a
        // quote.
        {"after bytes that are a space only in UTF-8", "[A]\n\xff=\xe2\x80\x80\"x\"y\"\n", ""},
        {"the fuzzer's finding", "[MainFrame]\nk=\"quote\xff\xffk=\"quoted \\\\ value\"\n",
         "[MainFrame]\nk=\"quote\xff\xffk=quoted \\\\ value\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const IniShape shape = ReadIniShape(c.text);
        EXPECT_TRUE(shape.problem.empty()) << shape.problem;
        EXPECT_EQ(shape.repaired, c.repaired);
        if (c.repaired.empty()) {
            EXPECT_TRUE(shape.strayQuote.empty()) << shape.strayQuote;
            continue;
        }
        // What is left reads to the same values, without a warning, and needs no repair.
        EXPECT_FALSE(LibraryValues(c.repaired).empty());
        EXPECT_EQ(LibraryValues(c.repaired), LibraryValues(c.text));
        EXPECT_EQ(LibraryWarnings(c.repaired), std::vector<wxString>{});
        const IniShape again = ReadIniShape(c.repaired);
        EXPECT_TRUE(again.problem.empty() && again.repeatedKey.empty() && again.strayQuote.empty())
            << again.strayQuote;
    }
    EXPECT_EQ(ReadIniShape("[A]\n\nk=1\nj=\"a\"b\"\nk=2\n").strayQuote,
              "line 4 has a quote inside a quoted value");
    const IniFileCheck check = [] {
        TempDir dir;
        testsupport::WriteFile(dir / "q.ini", "[A]\nk=1\nj=\"a\"b\"\nk=2\n");
        return CheckIniFile(dir / "q.ini");
    }();
    EXPECT_EQ(check.state, INI_FILE_REPAIRABLE);
    EXPECT_EQ(check.reason,
              "line 4 repeats the key of line 2; line 3 has a quote inside a quoted value");
    EXPECT_TRUE(check.dropsRepeats && check.dropsStrayQuotes);
    EXPECT_EQ(check.repaired, "[A]\nj=\"ab\"\nk=2\n");
}

TEST(IniShape, AFileAtTheSizeLimitIsCheckedInOnePass)
{
    struct Case {
        const char* what;
        std::string text;
        bool damaged;
    };
    const std::string line = "k=" + std::string(INI_MAX_FILE / (INI_MAX_LINES - 10), 'v') + "\n";
    const Case cases[] = {
        {"empty lines", std::string(INI_MAX_FILE, '\n'), true},
        {"one key on every line", "[g]\n" + Repeat(line, INI_MAX_LINES - 10), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        const IniShape shape = ReadIniShape(c.text);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(!shape.problem.empty(), c.damaged) << shape.problem;
        // Looking at each line once takes milliseconds; looking at the rest of the file for
        // every line, seconds.
        EXPECT_LT(took, std::chrono::seconds(5));
    }
    EXPECT_EQ(IniShapeProblem(std::string(INI_MAX_FILE, '\n')),
              wxString::Format("the file has more than %lu lines",
                               static_cast<unsigned long>(INI_MAX_LINES)));
}

TEST(IniFileCheck, WhatLiesAtThePath)
{
    TempDir dir;
    const std::string sane = dir / "sane.ini", deep = dir / "deep.ini", big = dir / "big.ini",
                      twice = dir / "twice.ini";
    testsupport::WriteFile(sane, "PrefVersion=3\n");
    testsupport::WriteFile(twice, "PrefVersion=3\n[TipOfDay]\nShow=0\nShow=1\n");
    testsupport::WriteFile(deep, "[" + Repeat("a/", 1000) + "]\n");
    testsupport::WriteFile(big, std::string(INI_MAX_FILE + 1, '\n'));
    fs::create_directory(dir / "dir.ini");
    ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    fs::create_symlink(dir / "nothing", dir / "dangling.ini");
    fs::create_symlink(dir / "loop1", dir / "loop2");
    fs::create_symlink(dir / "loop2", dir / "loop1");

    struct Case {
        std::string path;
        IniFileState state;
    };
    const Case cases[] = {
        {dir / "missing.ini", INI_FILE_MISSING},
        {dir / "dangling.ini", INI_FILE_MISSING},
        {sane, INI_FILE_USABLE},
        {deep, INI_FILE_DAMAGED},
        {big, INI_FILE_DAMAGED},
        {twice, INI_FILE_REPAIRABLE},
        {dir / "dir.ini", INI_FILE_NOT_REGULAR},
        // A FIFO with no writer: must come back at once, not wait for one.
        {dir / "fifo.ini", INI_FILE_NOT_REGULAR},
        {dir / "loop1", INI_FILE_UNREADABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const IniFileCheck check = CheckIniFile(c.path);
        EXPECT_EQ(check.state, c.state);
        EXPECT_EQ(check.reason.empty(), c.state == INI_FILE_MISSING || c.state == INI_FILE_USABLE)
            << check.reason;
    }
    EXPECT_EQ(CheckIniFile(dir / "dir.ini").reason, "it is a directory, not a regular file");
    // Only a file with a repeated key comes with the content to write in its place.
    const IniFileCheck repeated = CheckIniFile(twice);
    EXPECT_EQ(repeated.reason, "line 4 repeats the key of line 3");
    EXPECT_EQ(repeated.repaired, "PrefVersion=3\n[TipOfDay]\nShow=1\n");
    EXPECT_TRUE(CheckIniFile(sane).repaired.empty());
}

TEST(LinkTarget, FollowsEveryLinkToTheLastName)
{
    TempDir dir;
    fs::create_directories(dir / "a/b");
    testsupport::WriteFile(dir / "a/b/real.ini", "x");
    fs::create_symlink("b/real.ini", dir / "a/rel");       // relative to the link's directory
    fs::create_symlink(dir / "a/rel", dir / "abs");        // absolute, to another link
    fs::create_symlink("a/b/later.ini", dir / "dangling"); // what it names is not there yet
    fs::create_symlink("self", dir / "self");

    struct Case {
        std::string path, expected;
    };
    const Case cases[] = {
        {dir / "a/b/real.ini", dir / "a/b/real.ini"},
        {dir / "a/rel", dir / "a/b/real.ini"},
        {dir / "abs", dir / "a/b/real.ini"},
        {dir / "dangling", dir / "a/b/later.ini"},
        {dir / "missing", dir / "missing"},
        // A loop cannot be followed: the name stays as it is.
        {dir / "self", dir / "self"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const wxString target = FinalLinkTarget(c.path);
        EXPECT_EQ(fs::path(target.ToStdString()).lexically_normal(),
                  fs::path(c.expected).lexically_normal());
    }
    EXPECT_TRUE(PathEntryExists(dir / "dangling"));
    EXPECT_FALSE(PathEntryExists(dir / "missing"));
}
