// MyFileLog against real files in a temporary directory.
#include "core/app/LogLineFormat.h"
#include "core/app/MyFileLog.h"

#include "support/LogCapture.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <wx/debug.h>
#include <wx/log.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs the file log target against real paths and compares what ends up on disk with regular
// expressions. A run is framed by a start line and an end line, and the end line is written when
// the target is destroyed, so most tests close a block or call `Run` before they read the file.
// The fixture supplies records with a fixed time and source place, which makes the lines
// predictable. Tests of failures also install a capturing target as the active one, to show that
// the file target doesn't report its own trouble through the log.
const std::string kTime = R"(\(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\))";
// These are pattern fragments to be joined with others, not literal text. They are built from
// `kTime`, which must therefore stay defined above them.
const std::string kStartLine = kTime + " === LOGGING STARTED ===\n";
// The second line break is the empty line that separates one run from the next.
const std::string kEndLine = kTime + " === LOGGING FINISHED ===\n\n";

// Each test gets a fresh fixture object and with it a temporary directory of its own, so fixed
// file names can't clash between tests.
class MyFileLogTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    // A file that can't be opened reads as "", the same as an empty one, so a test that cares
    // about the difference must check for existence separately.
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    // Replaces earlier content. The stream is a temporary, so the data is flushed and the file
    // closed when the statement ends.
    static void Write(const fs::path& path, const std::string& content)
    {
        std::ofstream(path, std::ios::binary) << content;
    }

    // The default time is 2021-03-06 14:05:09 UTC. With the file and function fixed, a record's
    // line ends in "[f in x.cpp(N)]", and N tells the records of a test apart.
    static wxLogRecordInfo Info(int line, time_t when = 1615039509)
    {
        wxLogRecordInfo info("x.cpp", line, "f", nullptr);
        info.timestampMS = static_cast<wxLongLong_t>(when) * 1000;
#if WXWIN_COMPATIBILITY_3_0
        // Builds with 3.0 compatibility have a second time field in seconds; both are set so that
        // they can't disagree.
        info.timestamp = when;
#endif
        return info;
    }

    // One run: the target is made, receives the given messages as warnings and is destroyed.
    static void Run(const std::string& path, std::initializer_list<const char*> messages)
    {
        // A fatal assertion in a helper leaves only the helper: the calling test goes on and then
        // fails on the file's content.
        MyFileLog log(wxString::FromUTF8(path));
        ASSERT_TRUE(log.GetFile().IsOpened());
        int line = 1;
        for (const char* m : messages)
            log.LogRecord(wxLOG_Warning, wxString::FromUTF8(m), Info(line++));
    }

    // The target stays closed, ignores records and tells nobody; whatever was at the path
    // stays as it was.
    static void ExpectNotOpened(const std::string& path)
    {
        CaptureLog active;
        ActiveTargetScope scope(&active);
        // symlink_status looks at the path itself and not through a link, so even a dangling link
        // would count as something that exists.
        const bool existed = fs::exists(fs::symlink_status(path));
        {
            MyFileLog log(wxString::FromUTF8(path));
            EXPECT_FALSE(log.GetFile().IsOpened());
            log.LogRecord(wxLOG_Error, "ignored", Info(1));
            log.Flush();
        }
        // Checked after the inner block, so that the destructor has also had its chance to create
        // a file or log a message.
        EXPECT_EQ(fs::exists(fs::symlink_status(path)), existed);
        EXPECT_TRUE(active.records.empty()) << "failure must not be logged";
    }

    static bool Matches(const std::string& text, const std::string& pattern)
    {
        // regex_match must cover the whole text, so stray bytes before, between or after the
        // expected lines fail the test.
        return std::regex_match(text, std::regex(pattern));
    }

    // Must stay above `m_dir`: members are initialised in declaration order, and `m_dir` takes its
    // value from this one.
    testsupport::TempDir m_tmp;
    fs::path m_dir = m_tmp.Path();
};

TEST_F(MyFileLogTest, FreshFileHoldsOneFramedRun)
{
    const std::string path = Path("MorlaLog.txt");
    Run(path, {"cannot read the file", "second"});

    // The time is written in local time, so day, hour and minute are left open: 14:05:09 UTC on
    // the 6th may be the 7th further east. The seconds stay 09, as zones differ by whole minutes.
    const std::string record1 =
        R"(\(2021-03-0\d \d\d:\d\d:09\) Warning: cannot read the file \[f in x\.cpp\(1\)\]\n)";
    const std::string record2 =
        R"(\(2021-03-0\d \d\d:\d\d:09\) Warning: second \[f in x\.cpp\(2\)\]\n)";
    const std::string content = Read(path);
    EXPECT_TRUE(Matches(content, kStartLine + record1 + record2 + kEndLine)) << content;
}

TEST_F(MyFileLogTest, LaterRunsAppendAfterTheEmptyLine)
{
    const std::string path = Path("MorlaLog.txt");
    Write(path, "a line from elsewhere\n");
    Run(path, {"first run"});
    Run(path, {"second run"});

    const std::string content = Read(path);
    // Nineteen characters are the length of "2021-03-06 14:05:09". The `\w+` accepts either run's
    // message, which is why the order of the two is checked separately below.
    const std::string record = R"(\(.{19}\) Warning: \w+ run \[f in x\.cpp\(1\)\]\n)";
    EXPECT_TRUE(Matches(content, "a line from elsewhere\n" + kStartLine + record + kEndLine +
                                     kStartLine + record + kEndLine))
        << content;
    EXPECT_LT(content.find("first run"), content.find("second run"));
}

TEST_F(MyFileLogTest, WritesUtf8AndKeepsMessagesWhole)
{
    const std::string path = Path("MorlaLog.txt");
    const std::string huge(6 * 1024 * 1024, 'm');
    {
        MyFileLog log(wxString::FromUTF8(path));
        // The literal is split before the "e" because a hex escape takes every hex digit that
        // follows, and "\x9Fe" would be read as one oversized character.
        log.LogRecord(wxLOG_Message,
                      wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F"
                                         "e \xF0\x9F\x98\x80"),
                      Info(1));
        // The message is finished text: its "%d" must not be taken as a format, and its line break
        // goes into the file as it is.
        log.LogRecord(wxLOG_Message, "100%d\nnext line", Info(2));
        log.LogRecord(wxLOG_Message, wxString::FromAscii(huge.c_str()), Info(3));
        log.LogRecord(wxLOG_Message, "after", Info(4));
    }
    const std::string content = Read(path);
    EXPECT_NE(content.find("Message: Gr\xC3\xBC\xC3\x9F"
                           "e \xF0\x9F\x98\x80 [f in x.cpp(1)]\n"),
              std::string::npos);
    EXPECT_NE(content.find("Message: 100%d\nnext line [f in x.cpp(2)]\n"), std::string::npos);
    EXPECT_NE(content.find("Message: " + huge + " [f in x.cpp(3)]\n"), std::string::npos);
    EXPECT_NE(content.find("Message: after [f in x.cpp(4)]\n"), std::string::npos);
    // A UTF-8 byte-order mark would put the byte 0xEF here instead of the bracket that opens the
    // time.
    EXPECT_EQ(content.front(), '(') << "no byte-order mark before the start line";
}

TEST_F(MyFileLogTest, BrokenUnicodeInAMessageKeepsTheFileUtf8)
{
    const std::string path = Path("MorlaLog.txt");
    {
        MyFileLog log(wxString::FromUTF8(path));
        wxString lone("before ");
        lone += wxUniChar(0xD800); // half of a surrogate pair, alone
        lone += " after";
        log.LogRecord(wxLOG_Error, lone, Info(1));
        // An error on the file would stop the target for good, so a character that can't be
        // converted must not cause one; the next record proves that writing goes on.
        EXPECT_FALSE(log.GetFile().Error());
        log.LogRecord(wxLOG_Error, "still written", Info(2));
    }
    const std::string content = Read(path);
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character. ED A0 80, looked for below,
    // is what encoding the lone 0xD800 directly would give.
    EXPECT_NE(content.find("ERROR: before \xEF\xBF\xBD after [f in x.cpp(1)]\n"), std::string::npos)
        << content;
    EXPECT_EQ(content.find("\xED\xA0\x80"), std::string::npos) << "a surrogate half in the file";
    EXPECT_NE(content.find("ERROR: still written [f in x.cpp(2)]\n"), std::string::npos);
    EXPECT_NE(content.find("=== LOGGING FINISHED ===\n\n"), std::string::npos);
}

TEST_F(MyFileLogTest, RecordsWaitForFlush)
{
    const std::string path = Path("MorlaLog.txt");
    MyFileLog log(wxString::FromUTF8(path));
    log.LogRecord(wxLOG_Warning, "buffered", Info(1));
    // The file is read through a second stream while the target still has it open. The empty
    // result shows that the start line is waiting in the buffer too.
    EXPECT_EQ(Read(path), "") << "a record alone must not flush the stream";
    log.Flush();
    EXPECT_NE(Read(path).find("Warning: buffered"), std::string::npos);
}

TEST_F(MyFileLogTest, PathsThatCannotBeOpenedLeaveNoFile)
{
    Write(m_dir / "plainfile", "keep me\n");
    fs::create_directory(m_dir / "adir");
    // Opening a pipe for writing normally blocks until a reader appears, so a target that simply
    // tried it would hang the test here.
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);

    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"directory missing", Path("missing/MorlaLog.txt")},
        {"directory is a file", Path("plainfile/MorlaLog.txt")},
        {"path is a directory", Path("adir")},
        {"path is a pipe", Path("fifo")},
        {"empty path", ""},
    };
    for (const Case& c : cases) {
        // Failures inside the helper are reported at the helper's own lines; the trace adds which
        // case was running.
        SCOPED_TRACE(c.name);
        ExpectNotOpened(c.path);
    }
    // The obstacles themselves must survive: content unchanged, directory still empty, pipe still
    // a pipe.
    EXPECT_EQ(Read(m_dir / "plainfile"), "keep me\n");
    EXPECT_TRUE(fs::is_empty(m_dir / "adir"));
    EXPECT_TRUE(fs::is_fifo(m_dir / "fifo"));
}

TEST_F(MyFileLogTest, UnwritableDirectoryLeavesNoFile)
{
    fs::create_directory(m_dir / "readonly");
    // The execute bit stays, so that paths inside can still be looked up; only creating entries is
    // forbidden.
    fs::permissions(m_dir / "readonly", fs::perms::owner_read | fs::perms::owner_exec,
                    fs::perm_options::replace);
    // Root isn't bound by permission bits, and the open would then succeed. Asking the system
    // covers that without testing for a user number.
    if (access(Path("readonly").c_str(), W_OK) == 0)
        GTEST_SKIP() << "this user may write into any directory (root)";
    ExpectNotOpened(Path("readonly/MorlaLog.txt"));
}

// Lets files of this process grow only to `bytes` while it lives (a full disk, in effect).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = signal(SIGXFSZ, SIG_IGN); // a write past the limit fails, nothing more
        rlimit limit = m_old;
        // Only the soft limit is lowered. An unprivileged process can't raise its hard limit
        // again, so lowering that would make the change permanent. The limit holds for the whole
        // process, so the object should live briefly.
        limit.rlim_cur = bytes;
        m_ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        // The limit is lifted before the signal handler returns; in the other order, a write in
        // between could end the process through SIGXFSZ.
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldHandler);
    }
    bool Ok() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

TEST_F(MyFileLogTest, FailedWriteStopsTheTargetQuietlyAndWithoutEndLine)
{
    const std::string path = Path("MorlaLog.txt");
    CaptureLog active;
    ActiveTargetScope scope(&active);
    {
        MyFileLog log(wxString::FromUTF8(path));
        ASSERT_TRUE(log.GetFile().IsOpened());
        {
            // The start line takes 46 bytes and fits into the 200, but the record of more than
            // 1000 characters doesn't.
            FileSizeLimit limit(200);
            ASSERT_TRUE(limit.Ok());
            log.LogRecord(wxLOG_Error, wxString(wxUniChar('x'), 1000), Info(1));
            // The flush must happen while the limit is in force: records are buffered, and without
            // it the bytes could reach the disk after the limit has gone.
            log.Flush();
        }
        EXPECT_TRUE(log.GetFile().Error());
        // The disk has room again, but the target stays stopped: no record, no end line.
        log.LogRecord(wxLOG_Error, "ignored", Info(2));
        log.Flush();
    }
    EXPECT_TRUE(active.records.empty()) << "write failures are not reported through the log";
    const std::string content = Read(path);
    EXPECT_EQ(content.find("ignored"), std::string::npos);
    EXPECT_EQ(content.find("FINISHED"), std::string::npos);
    // Only the first line is compared, since part of the failed record may follow it. With no line
    // break at all, npos + 1 wraps to 0, the substring is empty and the check fails as it should.
    EXPECT_TRUE(Matches(content.substr(0, content.find('\n') + 1), kStartLine)) << content;
}

TEST_F(MyFileLogTest, DirectoryVanishingWhileOpenIsNotRecreated)
{
    fs::create_directory(m_dir / "logs");
    const std::string path = Path("logs/MorlaLog.txt");
    {
        MyFileLog log(wxString::FromUTF8(path));
        ASSERT_TRUE(log.GetFile().IsOpened());
        log.LogRecord(wxLOG_Warning, "before", Info(1));
        log.Flush();
        // On POSIX systems the open file lives on without a name, so the later writes succeed and
        // go nowhere visible. What is tested is that the target doesn't bring the path back.
        fs::remove_all(m_dir / "logs");
        log.LogRecord(wxLOG_Warning, "after", Info(2));
        log.Flush();
    }
    EXPECT_FALSE(fs::exists(m_dir / "logs"));
}

TEST_F(MyFileLogTest, SymbolicLinkIsFollowedNotReplaced)
{
    fs::create_directory(m_dir / "elsewhere");
    Write(m_dir / "elsewhere/real.txt", "older content\n");
    fs::create_symlink(m_dir / "elsewhere/real.txt", m_dir / "linked.txt");
    // The target of this link doesn't exist yet; opening the link for appending has to create it
    // at the far end.
    fs::create_symlink(m_dir / "elsewhere/new.txt", m_dir / "dangling.txt");

    Run(Path("linked.txt"), {"through the link"});
    Run(Path("dangling.txt"), {"through a dangling link"});

    EXPECT_TRUE(fs::is_symlink(m_dir / "linked.txt"));
    EXPECT_TRUE(fs::is_symlink(m_dir / "dangling.txt"));
    const std::string real = Read(m_dir / "elsewhere/real.txt");
    // The dot doesn't match a line break in this regex syntax, so the middle part can stand for
    // exactly one record line.
    EXPECT_TRUE(
        Matches(real, "older content\n" + kStartLine + R"(.*through the link.*\n)" + kEndLine))
        << real;
    EXPECT_NE(Read(m_dir / "elsewhere/new.txt").find("through a dangling link"), std::string::npos);
}

TEST_F(MyFileLogTest, ActiveTargetReceivesTheProgramsRecords)
{
    const std::string path = Path("MorlaLog.txt");
    auto* target = new MyFileLog(wxString::FromUTF8(path));
    wxLog* old = wxLog::SetActiveTarget(target);
    // Holds the line number of the wxLogWarning call and is right only while that call stands
    // directly below. Nothing may be inserted between the two.
    const int line = __LINE__ + 1;
    wxLogWarning("cannot read %s", "the file");
    wxLogError("100%% sure");
    wxLogGeneric(wxLOG_User + 1, "user level");
    // SetActiveTarget hands back the target it replaces, which is the file log. Deleting it writes
    // the end line, so this must come before the file is read.
    delete wxLog::SetActiveTarget(old);

    const std::string content = Read(path);
    // The function name may carry a qualifier or signature and the file name a directory, so both
    // are matched loosely, but `[^\]]*` keeps the match inside one pair of square brackets.
    const std::string where = std::string(" \\[[^\\]]*TestBody in ") + "[^\\]]*test_log_file\\.cpp";
    EXPECT_TRUE(std::regex_search(content, std::regex("\\) Warning: cannot read the file" + where +
                                                      "\\(" + std::to_string(line) + "\\)\\]\n")))
        << content;
    EXPECT_TRUE(std::regex_search(content, std::regex("\\) ERROR: 100% sure" + where)));
    EXPECT_TRUE(std::regex_search(content, std::regex("\\) Other: user level" + where)));
    EXPECT_TRUE(Matches(content, kStartLine + "(.|\n)*" + kEndLine)) << content;
}

} // namespace
