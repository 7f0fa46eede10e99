// Saving the report: the format a name asks for, and a file that is replaced whole or not at
// all.
#include "core/report/ReportFile.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;

TEST(ReportFile, TheExtensionDecidesTheFormatElseTheChoice)
{
    struct Case {
        const char* path;
        ReportFormat chosen;
        ReportFormat format;
    } cases[] = {
        {"/tmp/r.json", REPORT_FORMAT_TEXT, REPORT_FORMAT_JSON},
        {"/tmp/r.JSON", REPORT_FORMAT_TEXT, REPORT_FORMAT_JSON},
        {"/tmp/r.txt", REPORT_FORMAT_JSON, REPORT_FORMAT_TEXT},
        {"/tmp/report", REPORT_FORMAT_JSON, REPORT_FORMAT_JSON},
        {"/tmp/report", REPORT_FORMAT_TEXT, REPORT_FORMAT_TEXT},
        {"/tmp/r.log", REPORT_FORMAT_TEXT, REPORT_FORMAT_TEXT},
        {"/tmp/json.d/report", REPORT_FORMAT_TEXT, REPORT_FORMAT_TEXT},
        {"/tmp/.json", REPORT_FORMAT_TEXT, REPORT_FORMAT_TEXT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ReportFormatFor(c.path, c.chosen), c.format);
    }
}

TEST(ReportFile, ReplacesTheWholeFileAndKeepsTheOldOneOnFailure)
{
    TempDir tmp;
    const std::string path = tmp / "report.json";
    wxString reason;
    ASSERT_TRUE(WriteFileAtomically(path, "first\n", reason)) << reason;
    EXPECT_EQ(ReadFile(path), "first\n");
    const std::string bytes("a\0b\xff\n", 5);
    ASSERT_TRUE(WriteFileAtomically(path, bytes, reason)) << reason;
    EXPECT_EQ(ReadFile(path), bytes);
    // Nothing but the file is left behind.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(tmp.Path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u);

    // A directory that does not exist: a reason, and nothing made.
    EXPECT_FALSE(WriteFileAtomically(tmp / "none/report.json", "x", reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(std::filesystem::exists(tmp / "none"));

    // A directory of that name stays a directory.
    tmp.MakeDir("taken");
    reason.clear();
    EXPECT_FALSE(WriteFileAtomically(tmp / "taken", "x", reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "taken"));

    // A directory the user cannot write to (root can: only checked for others).
    if (::geteuid() != 0) {
        ::chmod(tmp.Path().c_str(), 0500);
        reason.clear();
        EXPECT_FALSE(WriteFileAtomically(path, "third\n", reason));
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(ReadFile(path), bytes);
        ::chmod(tmp.Path().c_str(), 0700);
    }
}

} // namespace
