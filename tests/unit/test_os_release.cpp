// The os-release file as the About dialog reads it: only a regular file of bounded size, never
// waiting on a FIFO or reading a device without end, and each fact from it bounded in length.
#include "core/app/AboutFacts.h"
#include "platform/SystemRelease.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::TempDir;

// Points the reader at one file for the scope of a test.
class OsReleaseAt {
public:
    explicit OsReleaseAt(const std::string& path) { SetOsReleasePathsForTests({path}); }
    ~OsReleaseAt() { SetOsReleasePathsForTests({}); }
};

// A file of the given size whose first bytes are head; the rest is a hole (zero bytes).
std::string SparseFile(const TempDir& dir, const std::string& name, const std::string& head,
                       off_t size)
{
    const std::string path = dir.MakeFile(name, head);
    EXPECT_EQ(::truncate(path.c_str(), size), 0);
    return path;
}

struct OsReleaseCase {
    const char* what;
    std::function<std::string(const TempDir&)> make;
    const char* text;    // what the reader gives back; nullptr: whatever the file holds
    const char* release; // the release the About dialog shows
};

TEST(OsRelease, OnlyABoundedRegularFileIsReadAndNothingBlocks)
{
    const std::string debian = "ID=debian\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n";
    const OsReleaseCase cases[] = {
        {"a normal file", [&](const TempDir& d) { return d.MakeFile("os-release", debian); },
         nullptr, "Debian GNU/Linux 12 (bookworm)"},
        {"a FIFO with no writer",
         [](const TempDir& d) {
             const std::string path = d.Path("fifo");
             EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
             return path;
         },
         "", "unknown"},
        {"a character device that reads without end", [](const TempDir&) { return "/dev/zero"; },
         "", "unknown"},
        {"a directory", [](const TempDir& d) { return d.MakeDir("dir"); }, "", "unknown"},
        {"a missing file", [](const TempDir& d) { return d.Path("none"); }, "", "unknown"},
        {"a file just over the limit",
         [&](const TempDir& d) { return SparseFile(d, "big", debian, OS_RELEASE_READ_LIMIT + 1); },
         "", "unknown"},
        {"a 100 MB value line",
         [](const TempDir& d) {
             return SparseFile(d, "huge", "PRETTY_NAME=\"", 100 * 1024 * 1024);
         },
         "", "unknown"},
    };
    for (const OsReleaseCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = c.make(dir);
        OsReleaseAt at(path);
        const auto start = std::chrono::steady_clock::now();
        const wxString text = ReadOsReleaseText();
        const SystemFacts facts = CurrentSystemFacts();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        if (c.text)
            EXPECT_EQ(text.utf8_string(), c.text);
        else
            EXPECT_EQ(text.utf8_string(), debian);
        EXPECT_EQ(facts.release.utf8_string(), c.release);
    }
}

TEST(OsRelease, ALongOrStrangeNameIsShownBoundedAndEscaped)
{
    TempDir dir;
    // Within the file limit, but far longer than a line of the dialog should be.
    const std::string longName(OS_RELEASE_READ_LIMIT - 100, 'n');
    {
        OsReleaseAt at(dir.MakeFile("long", "PRETTY_NAME=\"" + longName + "\"\n"));
        const wxString release = CurrentSystemFacts().release;
        EXPECT_EQ(release, wxString(ABOUT_FACT_LIMIT, 'n') + wxString::FromUTF8("\xE2\x80\xA6"));
    }
    {
        OsReleaseAt at(dir.MakeFile("escapes", "PRETTY_NAME=\"Deb\x1b]0;t\x07ian\r\"\n"));
        EXPECT_EQ(CurrentSystemFacts().release.utf8_string(), "Deb\\x1B]0;t\\x07ian\\x0D");
    }
    // The paths the dialog shows are bounded the same way.
    const wxString deepDir(5000, 'd');
    EXPECT_LE(ConfigDirText("/" + deepDir).length(), ABOUT_FACT_LIMIT + 1);
    EXPECT_LE(LogFileFactFor(true, "/" + deepDir).text.length(), ABOUT_FACT_LIMIT + 1);
}

} // namespace
