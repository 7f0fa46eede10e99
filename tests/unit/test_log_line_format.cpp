// Lines of the log file, checked without a file.
#include "core/app/LogLineFormat.h"

#include <gtest/gtest.h>

#include <wx/debug.h>
#include <wx/log.h>

#include <ctime>
#include <initializer_list>
#include <string>

namespace {

// Checks the text of log lines as pure functions of level, message and record, with no file or log
// target involved. The fixture builds records with chosen source places and times, and works out
// the expected time text through the C library, so a mistake in the toolkit's own formatting can't
// hide on both sides. Because both sides use local time, the tests hold in any time zone. Besides
// whole record lines, the tests cover the lines that frame a run and the replacement of characters
// that UTF-8 can't express.
class LogLineFormatTest : public ::testing::Test {
protected:
    // 2021-03-06 14:05:09 UTC: far from the clock of any test run.
    static constexpr time_t kRecordTime = 1615039509;

    // `file` and `func` may be null, as they are for records without a source place.
    static wxLogRecordInfo Info(const char* file, int line, const char* func, time_t when)
    {
        wxLogRecordInfo info(file, line, func, nullptr);
        info.timestampMS = static_cast<wxLongLong_t>(when) * 1000;
#if WXWIN_COMPATIBILITY_3_0
        info.timestamp = when;
#endif
        return info;
    }

    // The expected time text, made with the C library rather than the toolkit.
    static std::string LocalTime(time_t when)
    {
        std::tm tm{};
        localtime_r(&when, &tm);
        char buf[64];
        std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
        return buf;
    }

private:
};

TEST_F(LogLineFormatTest, LevelWordsInRecordLine)
{
    struct Case {
        wxLogLevel level;
        const char* word;
    };
    // Levels without a word of their own share "Other: ". That includes wxLOG_FatalError, which is
    // not written as "ERROR: ", and user levels such as wxLOG_User + 7.
    const Case cases[] = {
        {wxLOG_FatalError, "Other: "}, {wxLOG_Error, "ERROR: "},    {wxLOG_Warning, "Warning: "},
        {wxLOG_Message, "Message: "},  {wxLOG_Status, "Status: "},  {wxLOG_Info, "Info: "},
        {wxLOG_Debug, "Debug: "},      {wxLOG_Trace, "Trace: "},    {wxLOG_Progress, "Other: "},
        {wxLOG_User, "Other: "},       {wxLOG_User + 7, "Other: "}, {wxLOG_Max, "Other: "},
    };
    const wxLogRecordInfo info = Info("x.cpp", 1, "f", kRecordTime);
    for (const Case& c : cases) {
        const std::string expected =
            "(" + LocalTime(kRecordTime) + ") " + c.word + "text [f in x.cpp(1)]\n";
        EXPECT_EQ(FormatLogRecordLine(c.level, "text", info).utf8_string(), expected)
            << "level " << c.level;
    }
}

TEST_F(LogLineFormatTest, MessageAndSourceGoInAsTheyAre)
{
    struct Case {
        const char* name;
        wxString msg;
        const char* func;
        const char* file;
        int line;
        std::string expectedTail; // the record line after "(time) Warning: "
    };
    // The message is never formatted a second time, so "%n" and "%%" come out untouched. Its own
    // line breaks stay too: a message ending in one pushes the source part onto the next line. A
    // null function or file name becomes "?".
    const Case cases[] = {
        {"example", "cannot read the file", "MyApp::OnInit", "D:\\src\\app.cpp", 337,
         "cannot read the file [MyApp::OnInit in D:\\src\\app.cpp(337)]\n"},
        {"empty message keeps both blanks", "", "f", "x.cpp", 1, " [f in x.cpp(1)]\n"},
        {"percent signs", "%d %s %% %n", "f", "x.cpp", 1, "%d %s %% %n [f in x.cpp(1)]\n"},
        {"line breaks", "first\nsecond\r\nthird\n", "f", "x.cpp", 2,
         "first\nsecond\r\nthird\n [f in x.cpp(2)]\n"},
        {"no function name", "m", nullptr, "/src/x.cpp", 3, "m [? in /src/x.cpp(3)]\n"},
        {"no source location", "m", nullptr, nullptr, 0, "m [? in ?(0)]\n"},
        {"non-ASCII text",
         wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F"
                            "e \xE2\x9C\x93"),
         "f", "x.cpp", 4,
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x9C\x93 [f in x.cpp(4)]\n"},
    };
    for (const Case& c : cases) {
        const wxString line =
            FormatLogRecordLine(wxLOG_Warning, c.msg, Info(c.file, c.line, c.func, kRecordTime));
        EXPECT_EQ(line.utf8_string(), "(" + LocalTime(kRecordTime) + ") Warning: " + c.expectedTail)
            << c.name;
    }
}

TEST_F(LogLineFormatTest, EmbeddedNulAndHugeMessagesAreKeptWhole)
{
    // The explicit length keeps the text behind the NUL; without it the string would end after
    // "a".
    const wxString withNul("a\0b", 3);
    const wxString nulLine = FormatLogRecordLine(wxLOG_Info, withNul, Info("x.cpp", 1, "f", 0));
    // The 20 counts every character including the NUL and the line break: 3 for the message, 1
    // blank, 15 for "[f in x.cpp(1)]" and 1 for the break.
    EXPECT_NE(nulLine.find(wxString("a\0b [f in x.cpp(1)]\n", 20)), wxString::npos);

    const wxString huge(wxUniChar('x'), 8 * 1024 * 1024);
    const wxString hugeLine = FormatLogRecordLine(wxLOG_Info, huge, Info("x.cpp", 1, "f", 0));
    EXPECT_TRUE(hugeLine.EndsWith(huge + " [f in x.cpp(1)]\n"));
}

TEST_F(LogLineFormatTest, CharactersWithoutUtf8FormAreReplaced)
{
    // Builds the text by length, so an embedded NUL survives. Values such as 0x1F600 need a
    // wchar_t of more than 16 bits.
    auto text = [](std::initializer_list<wchar_t> units) {
        const std::wstring w(units);
        return wxString(w.data(), w.size());
    };
    struct Case {
        const char* name;
        wxString in;
        wxString out;
    };
    // A high half directly followed by a low half is joined: 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600. The same two the wrong way round form no pair, and each is replaced by U+FFFD. Text
    // that is already valid, NUL included, must come back unchanged.
    const Case cases[] = {
        {"plain text stays", text({L'a', L'\0', L'b', 0xE9, 0x1F600}),
         text({L'a', L'\0', L'b', 0xE9, 0x1F600})},
        {"lone high half", text({L'a', 0xD800, L'b'}), text({L'a', 0xFFFD, L'b'})},
        {"lone low half", text({0xDC00, L'b'}), text({0xFFFD, L'b'})},
        {"high half at the end", text({L'a', 0xDBFF}), text({L'a', 0xFFFD})},
        {"halves in the wrong order", text({0xDE00, 0xD83D}), text({0xFFFD, 0xFFFD})},
        {"both halves of one character", text({L'x', 0xD83D, 0xDE00, L'y'}),
         text({L'x', 0x1F600, L'y'})},
        {"beyond U+10FFFF", text({static_cast<wchar_t>(0x110000), L'z'}), text({0xFFFD, L'z'})},
    };
    for (const Case& c : cases) {
        const wxString out = ToValidUnicode(c.in);
        EXPECT_EQ(out.ToStdWstring(), c.out.ToStdWstring()) << c.name;
        // A conversion that fails gives an empty string, so one bad character could otherwise lose
        // the whole line.
        EXPECT_FALSE(out.utf8_string().empty()) << c.name << ": must convert to UTF-8";
    }
}

TEST_F(LogLineFormatTest, TimeComesFromTheRecord)
{
    // Zero is an ordinary time here, the epoch itself, and must not be treated as "no time given"
    // and replaced by the clock.
    const time_t times[] = {kRecordTime, 0, 946684799 /* 1999-12-31 23:59:59 UTC */};
    for (time_t when : times) {
        const wxString line = FormatLogRecordLine(wxLOG_Error, "e", Info("x.cpp", 1, "f", when));
        EXPECT_EQ(line.utf8_string(), "(" + LocalTime(when) + ") ERROR: e [f in x.cpp(1)]\n");
    }
}

// The expected text is the ordinary local time one second before the epoch, 1969-12-31 23:59:59 in
// UTC, not a blank or a placeholder.
TEST_F(LogLineFormatTest, TimeBeforeTheEpochIsFormattedWithoutAssertion)
{
    // (time_t)-1 is the toolkit's "invalid time"; a record could still carry it.
    EXPECT_EQ(FormatLogTime(-1).utf8_string(), LocalTime(-1));
}

TEST_F(LogLineFormatTest, RunFrameLines)
{
    EXPECT_EQ(FormatLogStartLine(kRecordTime).utf8_string(),
              "(" + LocalTime(kRecordTime) + ") === LOGGING STARTED ===\n");
    // The end line has two line breaks where the start line has one; the second leaves an empty
    // line before the next run.
    EXPECT_EQ(FormatLogEndLine(kRecordTime).utf8_string(),
              "(" + LocalTime(kRecordTime) + ") === LOGGING FINISHED ===\n\n");
}

} // namespace
