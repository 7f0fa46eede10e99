// Silent mode's text: the rows, their order, kinds in words, escaping and the exit status.
#include "core/contexts/EnvReader.h"
#include "core/report/EnvTextReport.h"
#include "support/EnvTestSupport.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using envtest::LogCapture;
using envtest::ScopedEnv;
using envtest::ScopedFixedHive;
using envtest::TempDir;

class EnvReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_tmp.MakeDir("dir");
        m_options.userId = wxString("alice");
    }
    std::string T(const std::string& rest) const { return m_tmp.Path() + rest; }

    int Report(std::string& text) const
    {
        std::ostringstream out;
        const int status = WriteEnvReport(ReadEnvTree(m_options), out);
        text = out.str();
        return status;
    }

    TempDir m_tmp;
    EnvReadOptions m_options;
};

TEST_F(EnvReport, PrintsTheTreeRowByRow)
{
    ScopedFixedHive hive(PATH_RULES_POSIX);
    m_options.rules = PATH_RULES_POSIX;
    hive.User({RegValue::Text("HOME", T("/dir")),
               RegValue::Text("PATH", T("/dir/:") + T("/missing") + "::" + T("/dir") + ":"),
               RegValue::Text("SITE", "https://example.org:8443/x"), RegValue::Text("", "unnamed"),
               RegValue::Text("MSG", "one\ntwo\tthree"), RegValue::Dword("N", 3),
               RegValue::Text("ROOT", "/")});
    hive.System({RegValue::Text("LANG", "C.UTF-8"), RegValue::Text("HOME", T("/dir/"))});

    std::string expected = "Environment Variables: For user: alice\n"
                           "  User\n"
                           "    [path without trailing slash] HOME=$T/dir\n"
                           "    [multiple entries] PATH=$T/dir/:$T/missing::$T/dir:\n"
                           "      [path with trailing slash] $T/dir/\n"
                           "      [path not found] $T/missing\n"
                           "        ! warning [missing-path] This path does not exist; searches "
                           "skip it.\n"
                           "      [text] \n"
                           "      [path without trailing slash] $T/dir\n"
                           "        ! warning [duplicate-entry] Repeats entry 1 ($T/dir/).\n"
                           "    [URL] SITE=https://example.org:8443/x\n"
                           "    [text] =unnamed\n"
                           "    [text] MSG=one\\x0Atwo\\x09three\n"
                           "    [text] N=\n"
                           "    [path with trailing slash] ROOT=/\n"
                           "  System\n"
                           "    [text] LANG=C.UTF-8\n"
                           "    [path with trailing slash] HOME=$T/dir/\n"
                           "9 variables, 0 errors, 2 warnings\n";
    for (size_t at; (at = expected.find("$T")) != std::string::npos;)
        expected.replace(at, 2, m_tmp.Path());

    std::string text;
    EXPECT_EQ(Report(text), ENV_REPORT_OK) << "warnings only";
    EXPECT_EQ(text, expected);
}

// The status by --fail-on level: a missing single path is an error, a missing list entry a
// warning; an unreadable key is a failure whatever the level.
TEST_F(EnvReport, ExitStatusFollowsTheFailOnLevel)
{
    struct Case {
        const char* what;
        std::vector<RegValue> user;
        std::vector<RegValue> system;
        bool systemKey;
        int onError, onWarning, never;
    } cases[] = {
        {"nothing missing",
         {RegValue::Text("A", T("/dir")), RegValue::Text("B", "text")},
         {},
         true,
         ENV_REPORT_OK,
         ENV_REPORT_OK,
         ENV_REPORT_OK},
        {"a missing variable",
         {RegValue::Text("A", T("/gone"))},
         {},
         true,
         ENV_REPORT_FINDINGS,
         ENV_REPORT_FINDINGS,
         ENV_REPORT_OK},
        {"a missing entry only",
         {RegValue::Text("A", T("/dir:") + T("/gone"))},
         {},
         true,
         ENV_REPORT_OK,
         ENV_REPORT_FINDINGS,
         ENV_REPORT_OK},
        {"a URL is not a missing path",
         {RegValue::Text("A", "http://localhost:1/")},
         {},
         true,
         ENV_REPORT_OK,
         ENV_REPORT_OK,
         ENV_REPORT_OK},
        {"the system key cannot be read",
         {RegValue::Text("A", T("/dir")), RegValue::Text("B", T("/gone"))},
         {},
         false,
         ENV_REPORT_FAILURE,
         ENV_REPORT_FAILURE,
         ENV_REPORT_FAILURE},
    };
    for (const Case& c : cases) {
        ScopedFixedHive hive(PATH_RULES_POSIX);
        m_options.rules = PATH_RULES_POSIX;
        hive.User(c.user);
        if (c.systemKey)
            hive.System(c.system);
        LogCapture log;
        const EnvTree tree = ReadEnvTree(m_options);
        const std::pair<EnvFailOn, int> levels[] = {{ENV_FAIL_ON_ERROR, c.onError},
                                                    {ENV_FAIL_ON_WARNING, c.onWarning},
                                                    {ENV_FAIL_ON_NEVER, c.never}};
        for (const auto& [level, status] : levels) {
            std::ostringstream levelOut;
            EnvReportOptions options;
            options.failOn = level;
            EXPECT_EQ(WriteEnvReport(tree, levelOut, options), status) << c.what << " " << level;
        }
        std::string text;
        EXPECT_EQ(Report(text), c.onError) << c.what;
        EXPECT_NE(text.find("  System\n"), std::string::npos) << c.what;
        EXPECT_EQ(log.Errors().empty(), c.systemKey) << c.what;
    }
}

// The line on standard error counts every row that is a path not found, in both sections.
TEST_F(EnvReport, SummaryLineCountsMissingPathsOfBothSections)
{
    const struct {
        const char* what;
        std::vector<RegValue> user;
        std::vector<RegValue> system;
        const char* summary;
    } cases[] = {
        {"nothing missing", {RegValue::Text("A", T("/dir"))}, {}, "0 paths not found\n"},
        {"a missing variable", {RegValue::Text("A", T("/gone"))}, {}, "1 path not found\n"},
        {"a missing entry",
         {RegValue::Text("A", T("/dir:") + T("/gone"))},
         {},
         "1 path not found\n"},
        {"variables and entries of both sections",
         {RegValue::Text("A", T("/gone")), RegValue::Text("L", T("/gone1:") + T("/dir:"))},
         {RegValue::Text("S", T("/dir:") + T("/gone2"))},
         "3 paths not found\n"},
        {"a URL is not a missing path",
         {RegValue::Text("A", "http://localhost:1/")},
         {},
         "0 paths not found\n"},
    };
    for (const auto& c : cases) {
        ScopedFixedHive hive(PATH_RULES_POSIX);
        m_options.rules = PATH_RULES_POSIX;
        hive.User(c.user);
        hive.System(c.system);
        std::ostringstream err;
        WriteMissingSummary(ReadEnvTree(m_options), err);
        EXPECT_EQ(err.str(), c.summary) << c.what;
    }
}

TEST_F(EnvReport, OutputThatCannotBeWrittenIsAFailure)
{
    ScopedFixedHive hive(PATH_RULES_POSIX);
    m_options.rules = PATH_RULES_POSIX;
    hive.User({});
    hive.System({});
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    EXPECT_EQ(WriteEnvReport(ReadEnvTree(m_options), out), ENV_REPORT_FAILURE);
}

TEST_F(EnvReport, HugeValuesAndLongListsStayOnTheirLines)
{
    ScopedFixedHive hive(PATH_RULES_POSIX);
    m_options.rules = PATH_RULES_POSIX;
    wxString list;
    for (int i = 0; i < 3000; ++i)
        list << "/nonexistent-morla/" << i << ':';
    const std::string huge(50000, 'x');
    hive.User({RegValue::Text("LIST", std::string(list.utf8_str())), RegValue::Text("BIG", huge)});
    hive.System({});
    std::string text;
    EXPECT_EQ(Report(text), ENV_REPORT_OK) << "missing list entries are warnings";
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    // Each missing entry is followed by its finding; the summary ends the report.
    EXPECT_EQ(lines, 1u + 1u + 1u + 2 * 3000u + 1u + 1u + 1u);
    EXPECT_NE(text.find("    [text] BIG=" + huge + "\n"), std::string::npos);
}

// A report of many times the output buffer goes out whole, each row once and in its order.
TEST_F(EnvReport, AReportOfManyPiecesIsWholeAndInOrder)
{
    ScopedFixedHive hive(PATH_RULES_POSIX);
    m_options.rules = PATH_RULES_POSIX;
    std::vector<RegValue> values;
    std::string expected = "Environment Variables: For user: alice\n  User\n";
    for (int i = 0; i < 6000; ++i) {
        const std::string name = "VARIABLE_" + std::to_string(i);
        const std::string value =
            "value " + std::to_string(i) + std::string(static_cast<size_t>(i % 97), '.');
        values.push_back(RegValue::Text(name, value));
        expected += "    [text] " + name + "=" + value + "\n";
    }
    expected += "  System\n    [text] LANG=C.UTF-8\n6001 variables, 0 errors, 0 warnings\n";
    hive.User(values);
    hive.System({RegValue::Text("LANG", "C.UTF-8")});
    std::string text;
    EXPECT_EQ(Report(text), ENV_REPORT_OK);
    ASSERT_GT(text.size(), 4u * 64 * 1024);
    EXPECT_EQ(text.size(), expected.size());
    EXPECT_TRUE(text == expected);
}

// The machine's own variables: the system file decides, the exit status agrees with the rows.
TEST(RunSilentTest, ReadsTheMachineAndReportsMissingPaths)
{
    RegHive::Get().UseMachine();
    TempDir tmp;
    const std::string file = tmp.MakeFile("environment", "MORLA_GONE=/nonexistent-morla/dir\n");
    ScopedEnv systemFile("MORLA_SYSTEM_ENV_FILE", file);
    std::ostringstream out, err;
    EXPECT_EQ(RunSilent(out, err), ENV_REPORT_FINDINGS);
    EXPECT_NE(
        out.str().find("\n  System\n    [path not found] MORLA_GONE=/nonexistent-morla/dir\n"),
        std::string::npos)
        << out.str();
}

TEST(RunSilentTest, StatusZeroOrOneMatchesTheErrorsPrinted)
{
    RegHive::Get().UseMachine();
    TempDir tmp;
    ScopedEnv systemFile("MORLA_SYSTEM_ENV_FILE", tmp.MakeFile("environment", "LANG=C\n"));
    std::ostringstream out, err;
    const int status = RunSilent(out, err);
    const bool anyError = out.str().find("! error [") != std::string::npos;
    EXPECT_EQ(status, anyError ? ENV_REPORT_FINDINGS : ENV_REPORT_OK);
    EXPECT_EQ(out.str().rfind("Environment Variables: For user: ", 0), 0u);
    size_t missing = 0;
    for (size_t at = out.str().find("[path not found]"); at != std::string::npos;
         at = out.str().find("[path not found]", at + 1))
        ++missing;
    // Standard error holds the summary line alone, with the count of the rows above.
    EXPECT_EQ(err.str(),
              std::to_string(missing) + (missing == 1 ? " path" : " paths") + " not found\n");
}

TEST(RunSilentTest, MissingSystemFileIsAFailure)
{
    RegHive::Get().UseMachine();
    TempDir tmp;
    ScopedEnv systemFile("MORLA_SYSTEM_ENV_FILE", tmp / "none");
    LogCapture log;
    std::ostringstream out, err;
    EXPECT_EQ(RunSilent(out, err), ENV_REPORT_FAILURE);
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(out.str().find("\n  System\n"), std::string::npos);
}

// A process whose user id has no account: the top row ends right after "For user: ".
TEST(RunSilentTest, UserWithoutLoginName)
{
    uid_t unknown = 54321;
    while (getpwuid(unknown) != nullptr)
        ++unknown;
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to take a user id without an account";
    RegHive::Get().UseMachine();

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        if (setgid(unknown) != 0 || setuid(unknown) != 0)
            _exit(3);
        std::ostringstream out;
        WriteEnvReport(ReadEnvTree(), out);
        const std::string firstLine = out.str().substr(0, out.str().find('\n'));
        if (write(fds[1], firstLine.data(), firstLine.size()) < 0)
            _exit(4);
        _exit(0);
    }
    close(fds[1]);
    std::string got;
    char buffer[256];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        got.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(got, "Environment Variables: For user: ");
}

} // namespace
