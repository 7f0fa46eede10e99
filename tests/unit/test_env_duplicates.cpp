// A name given more than once in one environment (a process's, a saved dump, lines or report):
// every occurrence is read, shown in its place and judged, the report prints each, and a
// comparison pairs them in order.
#include "core/contexts/EnvContextReader.h"
#include "core/findings/EnvFindings.h"
#include "core/report/EnvCompare.h"
#include "core/report/EnvJsonReport.h"
#include "core/report/EnvTextReport.h"
#include "support/ChildProcess.h"
#include "support/EnvTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <sstream>

namespace {

using envtest::ScopedFixedHive;
using envtest::TempDir;
using testsupport::ChildProcess;
using namespace std::string_literals;

// PATH and LD_PRELOAD twice, LD_AUDIT three times, one name once.
const std::vector<std::string> kBlock = {"PATH=/usr/bin:/bin",  "LD_PRELOAD=/opt/first.so",
                                         "LANG=C.UTF-8",        "LD_AUDIT=/a1.so",
                                         "PATH=/opt/tools/bin", "LD_AUDIT=/a2.so",
                                         "LD_AUDIT=/a3.so",     "LD_PRELOAD=/opt/second.so"};

// Puts the end character after every text, the last one included, as in a process's environment
// block. Being a single char, '\0' is appended like any other and cuts nothing off.
std::string Joined(const std::vector<std::string>& texts, char end)
{
    std::string joined;
    for (const std::string& text : texts)
        joined += text + end;
    return joined;
}

// Returns pointers into the variable's own findings, so they hold only as long as that variable
// lives and its findings are not changed. Findings of other rules are skipped, which lets a caller
// ask for exactly one of this kind.
std::vector<const EnvFinding*> DuplicateFindings(const EnvVariable& variable)
{
    std::vector<const EnvFinding*> found;
    for (const EnvFinding& finding : variable.findings) {
        if (std::string(finding.rule) == EnvRule::DUPLICATE_VARIABLE)
            found.push_back(&finding);
    }
    return found;
}

bool Has(const wxString& text, const char* part)
{
    return text.find(part) != wxString::npos;
}

// What every reader must give for kBlock: each occurrence in its place with its own value, each
// repeated one judged with the sentence of its place and of its consumers, the single one not.
void ExpectEveryOccurrence(const EnvTree& tree, const std::string& source)
{
    SCOPED_TRACE(source);
    ASSERT_TRUE(tree.contextError.empty()) << tree.contextError;
    const std::vector<EnvVariable>& variables = tree.user.variables;
    // The loops below index by position and need the sizes to match. An ASSERT leaves only this
    // function, so the calling test still goes on to its next reader.
    ASSERT_EQ(variables.size(), kBlock.size());
    for (size_t i = 0; i < kBlock.size(); ++i) {
        const std::string& text = kBlock[i];
        // The split is at the first "=": "PATH=/usr/bin:/bin" gives the name PATH and the value
        // /usr/bin:/bin.
        EXPECT_EQ(variables[i].name, wxString(text.substr(0, text.find('=')))) << i;
        EXPECT_EQ(variables[i].value, wxString(text.substr(text.find('=') + 1))) << i;
    }
    // The field at is a position in kBlock: PATH is at 0 and 4, LD_PRELOAD at 1 and 7, LD_AUDIT at
    // 3, 5 and 6. Only a name given three times has a middle one, which is told by its number. A
    // change to kBlock needs these positions changed too.
    struct Expected {
        size_t at;
        const char* place;
        const char* loader; // nullptr: the loader is not named
    };
    const Expected expected[] = {
        {0, "set 2 times in this environment; this is the first.", nullptr},
        {4, "set 2 times in this environment; this is the last.", nullptr},
        {1, "set 2 times in this environment; this is the first.",
         "The dynamic loader takes the last."},
        {7, "set 2 times in this environment; this is the last.",
         "The dynamic loader takes the last."},
        {3, "set 3 times in this environment; this is the first.",
         "The dynamic loader loads every one."},
        {5, "set 3 times in this environment; this is number 2.",
         "The dynamic loader loads every one."},
        {6, "set 3 times in this environment; this is the last.",
         "The dynamic loader loads every one."},
    };
    for (const Expected& e : expected) {
        const std::vector<const EnvFinding*> found = DuplicateFindings(variables[e.at]);
        // Must stop here on a mismatch, since found[0] is read next.
        ASSERT_EQ(found.size(), 1u) << e.at;
        EXPECT_EQ(found[0]->severity, ENV_SEVERITY_WARNING);
        const wxString& message = found[0]->message;
        EXPECT_TRUE(Has(message, e.place)) << e.at << ": " << message;
        EXPECT_TRUE(Has(message, "getenv(), and zsh, take the first; bash and dash take the last"))
            << message;
        if (e.loader)
            EXPECT_TRUE(Has(message, e.loader)) << message;
        else
            EXPECT_FALSE(Has(message, "dynamic loader")) << message;
    }
    EXPECT_TRUE(DuplicateFindings(variables[2]).empty()) << "LANG is there once";
    // Commands are looked up where getenv() looks: on the first PATH.
    ASSERT_NE(FindVariable(tree.user, "PATH"), nullptr);
    EXPECT_EQ(FindVariable(tree.user, "PATH")->value, "/usr/bin:/bin");
}

EnvContextPick FileContext(const std::string& path)
{
    EnvContextPick pick;
    pick.kind = ENV_CONTEXT_FILE;
    pick.path = path;
    return pick;
}

} // namespace

TEST(DuplicateNames, EveryReaderKeepsAndJudgesEveryOccurrence)
{
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.System({});
    const EnvReadOptions options = hive.Options();
    TempDir tmp;

    ExpectEveryOccurrence(ReadEnvTreeFrom(SplitEnvironBlock(Joined(kBlock, '\0')), options),
                          "environ block");
    // The pick gives only a path, so the reader has to tell from the file itself whether the texts
    // end in NUL or in newlines.
    ExpectEveryOccurrence(
        ReadContextTree(FileContext(tmp.MakeFile("dump.env", Joined(kBlock, '\0'))), options),
        "env -0 dump");
    ExpectEveryOccurrence(
        ReadContextTree(FileContext(tmp.MakeFile("lines.env", Joined(kBlock, '\n'))), options),
        "NAME=value lines");

    // A report of such an environment holds every occurrence and reads back the same.
    std::ostringstream report;
    WriteEnvJsonReport(ReadEnvTreeFrom(SplitEnvironBlock(Joined(kBlock, '\0')), options), report,
                       {"morla", "1.2.3"}, ENV_FAIL_ON_NEVER);
    ExpectEveryOccurrence(
        ReadContextTree(FileContext(tmp.MakeFile("report.json", report.str())), options),
        "saved report");

    // A process started with that block, read through /proc.
    ChildProcess child({"/bin/sleep", "30"}, kBlock);
    ASSERT_TRUE(child.Started());
    EnvContextPick pick;
    pick.kind = ENV_CONTEXT_PROCESS;
    pick.pid = child.Pid();
    EnvTree tree;
    // The new program's environment is there once it has replaced the test's copy.
    for (int i = 0; i < 500; ++i) {
        // The tree lives outside the loop: if the expected 8 variables never show up, the last
        // reading goes to the check below and fails there with its details.
        tree = ReadContextTree(pick, options);
        if (tree.contextError.empty() && tree.user.variables.size() == kBlock.size())
            break;
        ::usleep(10000);
    }
    ExpectEveryOccurrence(tree, "process");
}

TEST(DuplicateNames, TheReportsPrintEveryOccurrence)
{
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.System({});
    // The s suffix keeps the whole literal with its embedded NULs; made from a plain C string, the
    // block would end after "X=1".
    const EnvTree tree = ReadEnvTreeFrom(SplitEnvironBlock("X=1\0LANG=C\0X=2\0"s), hive.Options());

    std::ostringstream text;
    WriteEnvReport(tree, text, EnvReportOptions{ENV_FAIL_ON_NEVER, false, false});
    const std::string out = text.str();
    // The bracket before the name and the newline after the value tie the match to the variable's
    // own line.
    const size_t first = out.find("] X=1\n");
    const size_t second = out.find("] X=2\n");
    ASSERT_NE(first, std::string::npos) << out;
    ASSERT_NE(second, std::string::npos) << out;
    EXPECT_LT(out.find("] LANG=C\n"), second) << "each in its place";
    const std::string finding = "! warning [duplicate-variable] This name is set 2 times";
    ASSERT_NE(out.find(finding, first), std::string::npos) << out;
    // The search starts at the first X, and its finding has to come before LANG, so a finding
    // printed in a group at the end would fail. The next check starts at the second X and so
    // cannot be met by the first one's finding.
    EXPECT_LT(out.find(finding, first), out.find("LANG=C")) << "the first's finding follows it";
    EXPECT_NE(out.find(finding, second), std::string::npos) << "the second has its own";
    EXPECT_NE(out.find("3 variables, 0 errors, 2 warnings"), std::string::npos) << out;

    std::ostringstream json;
    WriteEnvJsonReport(tree, json, {"morla", "1.2.3"}, ENV_FAIL_ON_NEVER);
    const nlohmann::json report = nlohmann::json::parse(json.str());
    std::vector<std::string> names, rules;
    for (const nlohmann::json& variable : report["sections"][0]["variables"]) {
        names.push_back(variable["name"]);
        // Rules are collected across all variables, so exactly two in the list means one for each
        // X and none for LANG.
        for (const nlohmann::json& found : variable["findings"])
            rules.push_back(found["rule"]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"X", "LANG", "X"})) << json.str();
    EXPECT_EQ(rules, (std::vector<std::string>{"duplicate-variable", "duplicate-variable"}));
}

TEST(DuplicateNames, AComparisonPairsOccurrencesInOrder)
{
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.System({});
    // The first X is 1 on both sides and counts as the same, 2 against 3 is a change, and 4 is
    // left over on the second side. Matching by value alone would instead report 2 as only in the
    // first, and 3 and 4 as only in the second.
    const EnvTree a = ReadEnvTreeFrom(SplitEnvironBlock("X=1\0X=2\0"s), hive.Options());
    const EnvTree b = ReadEnvTreeFrom(SplitEnvironBlock("X=1\0X=3\0X=4\0"s), hive.Options());
    const EnvComparison comparison = CompareEnvSections(a.user, b.user);
    EXPECT_EQ(comparison.same, 1u);
    EXPECT_EQ(comparison.changed, 1u) << "the second X with the second";
    EXPECT_EQ(comparison.onlyFirst, 0u);
    EXPECT_EQ(comparison.onlySecond, 1u) << "the third X has no partner";
}
