// Comparing two environments: variables only in one, different or the same; a list's entries
// added, removed and moved; the text and JSON output of a comparison.
#include "core/contexts/EnvReader.h"
#include "core/provenance/EnvProvenance.h"
#include "core/report/EnvCompare.h"
#include "core/report/EnvCompareReport.h"
#include "core/report/EnvJsonReport.h"
#include "support/EnvTestSupport.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <sstream>

namespace {

using envtest::ScopedFixedHive;

// Builds one side of a comparison from name and value pairs by reading them as an environment and
// taking the user half. The system half is set empty, and the POSIX rules make ":" the separator,
// so "/a:/b" gets entries of its own.
EnvSection Section(const EnvPairs& pairs)
{
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.System({});
    return ReadEnvTreeFrom(pairs, hive.Options()).user;
}

// The merged entries of one variable as "<mark><text>@<first>,<second>" with 1-based places.
std::vector<std::string> Marks(const EnvComparison& comparison, size_t variable)
{
    std::vector<std::string> marks;
    const EnvVariableDiff& diff = comparison.variables[variable];
    const EnvVariable& shown = comparison.merged.variables[variable];
    // Entry k of the diff describes entry k of the merged variable, so the two lists must be of
    // equal length.
    EXPECT_EQ(diff.entries.size(), shown.entries.size());
    // The check above does not stop the function, so the loop is bounded by both sizes and never
    // reads past the shorter list.
    for (size_t k = 0; k < diff.entries.size() && k < shown.entries.size(); ++k) {
        const EnvEntryDiff& entry = diff.entries[k];
        const char* mark = "=";
        // The state is about order among the entries, not about the number of the place. When
        // something is added in front, "/bin" goes from place 2 to 3 and is still the same,
        // written "=/bin@2,3".
        switch (entry.state) {
        case ENV_ENTRY_SAME:
            break;
        case ENV_ENTRY_REMOVED:
            mark = "-";
            break;
        case ENV_ENTRY_ADDED:
            mark = "+";
            break;
        case ENV_ENTRY_MOVED:
            mark = "~";
            break;
        }
        // The stored index counts from 0 and is absent when that side lacks the entry: index 0 is
        // written as "1", an absent one as "_".
        auto place = [](const std::optional<size_t>& index) {
            return index ? std::to_string(*index + 1) : std::string("_");
        };
        marks.push_back(mark + std::string(shown.entries[k].text.utf8_str()) + "@" +
                        place(entry.firstIndex) + "," + place(entry.secondIndex));
    }
    return marks;
}

} // namespace

TEST(EnvCompare, ListEntriesAddedRemovedAndMoved)
{
    struct Case {
        const char* what;
        const char* first;
        const char* second;
        std::vector<std::string> marks;
    };
    // Entries that keep their order are the same, and as few as possible are called moved. From
    // "/a:/b:/c" to "/b:/c:/a" only "/a" has moved, and it is listed once, at its first place.
    // Where two entries swap, either could be the one that moved; the expected answer keeps "/b"
    // and moves "/a". Repeated entries are paired one by one, so of two "/a" against one, the
    // first is the same and the second removed.
    const Case cases[] = {
        {"one added in front",
         "/usr/bin:/bin",
         "/home/a/.local/bin:/usr/bin:/bin",
         {"+/home/a/.local/bin@_,1", "=/usr/bin@1,2", "=/bin@2,3"}},
        {"one removed in the middle", "/a:/b:/c", "/a:/c", {"=/a@1,1", "-/b@2,_", "=/c@3,2"}},
        {"one moved to the end", "/a:/b:/c", "/b:/c:/a", {"~/a@1,3", "=/b@2,1", "=/c@3,2"}},
        {"swapped, one removed, one added",
         "/a:/b:/x",
         "/b:/a:/y",
         {"~/a@1,2", "=/b@2,1", "-/x@3,_", "+/y@_,3"}},
        {"a repeated entry dropped", "/a:/b:/a", "/a:/b", {"=/a@1,1", "=/b@2,2", "-/a@3,_"}},
        {"an empty entry added", "/a:/b", "/a::/b", {"=/a@1,1", "+@_,2", "=/b@2,3"}},
        {"a single path becomes a list",
         "/usr/bin",
         "/opt/bin:/usr/bin",
         {"+/opt/bin@_,1", "=/usr/bin@1,2"}},
        {"a list becomes a single path",
         "/opt/bin:/usr/bin",
         "/usr/bin",
         {"-/opt/bin@1,_", "=/usr/bin@2,1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EnvComparison comparison =
            CompareEnvSections(Section({{"PATH", c.first}}), Section({{"PATH", c.second}}));
        // The checks below read variable 0, so they need the one variable to be there.
        ASSERT_EQ(comparison.variables.size(), 1u);
        EXPECT_EQ(comparison.variables[0].state, ENV_DIFF_CHANGED);
        // This holds even when one side is a single path: a list on either side is enough for the
        // merged variable to be shown as a list.
        EXPECT_EQ(comparison.merged.variables[0].kind, ENV_KIND_MULTI);
        EXPECT_EQ(comparison.merged.variables[0].value, c.first) << "the row shows the first";
        EXPECT_EQ(Marks(comparison, 0), c.marks);
        EXPECT_EQ(comparison.changed, 1u);
        // The count is of variables, not entries: a list with several changed entries is still one
        // difference.
        EXPECT_EQ(comparison.Differences(), 1u);
    }
}

TEST(EnvCompare, VariablesOnlyInOneDifferentOrTheSame)
{
    const EnvComparison comparison = CompareEnvSections(
        Section({{"SAME", "1"}, {"GONE", "x"}, {"PATH", "/a:/b"}, {"EDITOR", "vi"}}),
        Section({{"EDITOR", "nano"}, {"NEW", "y"}, {"PATH", "/a:/b"}, {"SAME", "1"}}));
    std::vector<std::string> rows;
    for (size_t k = 0; k < comparison.variables.size(); ++k)
        rows.push_back(std::string(comparison.merged.variables[k].name.utf8_str()) + " " +
                       EnvDiffStateId(comparison.variables[k].state));
    // The first side sets the order, and names found only in the second follow at the end. So
    // EDITOR comes fourth although the second side begins with it. The indexes 2, 3 and 4 used
    // below rely on this order.
    EXPECT_EQ(rows, (std::vector<std::string>{"SAME same", "GONE only-first", "PATH same",
                                              "EDITOR different", "NEW only-second"}));
    EXPECT_EQ(comparison.onlyFirst, 1u);
    EXPECT_EQ(comparison.onlySecond, 1u);
    EXPECT_EQ(comparison.changed, 1u);
    EXPECT_EQ(comparison.same, 2u);
    // A list that did not change still carries its entries, all marked the same.
    EXPECT_EQ(Marks(comparison, 2), (std::vector<std::string>{"=/a@1,1", "=/b@2,2"}));
    const EnvVariableDiff& editor = comparison.variables[3];
    EXPECT_EQ(editor.firstValue, wxString("vi"));
    EXPECT_EQ(editor.secondValue, wxString("nano"));
    EXPECT_TRUE(editor.entries.empty()) << "no list on either side";
    // An absent value is an empty optional and not an empty string, so "not set" can be told from
    // "set to nothing".
    EXPECT_FALSE(comparison.variables[4].firstValue);
    EXPECT_EQ(EnvComparisonSummary(comparison, "A", "B"),
              "3 differences: 1 only in A, 1 only in B, 1 different; 2 the same");

    // With nothing different the summary has another form, and a single variable is named in the
    // singular.
    const EnvComparison none = CompareEnvSections(Section({{"X", "1"}}), Section({{"X", "1"}}));
    EXPECT_EQ(none.Differences(), 0u);
    EXPECT_EQ(EnvComparisonSummary(none, "A", "B"), "No differences: 1 variable the same");
}

// Two long lists that have little in common stay fast and still name every entry.
TEST(EnvCompare, VeryLongListsAreComparedByPresence)
{
    std::string first, second;
    for (int i = 0; i < 3000; ++i) {
        first += (i ? ":/a" : "/a") + std::to_string(i);
        // The second list has the same 3000 names in reverse order. Comparing each entry with each
        // other one would take 9 million steps, and hardly any entries keep their order.
        second += (i ? ":/a" : "/a") + std::to_string(2999 - i);
    }
    const EnvComparison comparison =
        CompareEnvSections(Section({{"PATH", first}}), Section({{"PATH", second}}));
    const EnvVariableDiff& diff = comparison.variables[0];
    ASSERT_EQ(diff.entries.size(), 3000u) << "every entry once, none added or removed";
    // Every name is on both sides. If one were reported as removed, its twin would have to appear
    // as added, and there would be more than 3000 entries.
    for (const EnvEntryDiff& entry : diff.entries)
        EXPECT_NE(entry.state, ENV_ENTRY_ADDED);
}

TEST(EnvCompare, TextEscapesWhatItPrints)
{
    const EnvComparison comparison =
        CompareEnvSections(Section({{"MSG", "a\nb"}}), Section({{"MSG", "a\x1b[31mb"}}));
    std::ostringstream out;
    // The return value is meant as an exit status: 1 says that differences were found.
    EXPECT_EQ(WriteEnvComparison(comparison, "one", "two", "one", "two", out), 1);
    // Control characters are printed as text, the line break as \x0A and the escape character as
    // \x1B. Printed raw, the first would break the line layout and the second would change the
    // colours of a terminal.
    EXPECT_EQ(out.str(), "--- one\n+++ two\n~ MSG\n    - a\\x0Ab\n    + a\\x1B[31mb\n"
                         "1 difference: 0 only in one, 0 only in two, 1 different; 0 the same\n");
}

TEST(EnvCompare, JsonNamesBothContextsAndWhatDiffers)
{
    ScopedFixedHive hive(PATH_RULES_POSIX);
    // LANG is a system variable in both trees. Only the user sections are compared below, so it
    // must not turn up among the differences.
    hive.System({RegValue::Text("LANG", "C")});
    EnvTree first = ReadEnvTreeFrom({{"PATH", "/usr/bin:/bin"}, {"A", "1"}}, hive.Options());
    first.contextId = "systemd";
    first.contextLabel = "systemd user manager";
    EnvTree second = ReadEnvTreeFrom({{"PATH", "/opt/bin:/usr/bin:/bin"}}, hive.Options());
    second.contextId = "login";
    second.contextLabel = "Login shell";
    const EnvComparison comparison = CompareEnvSections(first.user, second.user);
    // This struct only points to the second tree and the comparison, so both have to live until
    // the report is written.
    const EnvJsonComparison compare{&second, &comparison};
    std::ostringstream out;
    EXPECT_EQ(WriteEnvJsonReport(first, out, {"morla", "1"}, ENV_FAIL_ON_ERROR, &compare), 1);
    const nlohmann::json report = nlohmann::json::parse(out.str());
    EXPECT_EQ(report["context"]["id"], "systemd");
    EXPECT_EQ(report["context"]["error"], nullptr);
    EXPECT_EQ(report["compare"]["with"]["label"], "Login shell");
    EXPECT_EQ(report["summary"]["exit_status"], 1);
    // Only entries that differ are listed. "/usr/bin" and "/bin" move from places 1 and 2 to 2 and
    // 3 but keep their order, so just "/opt/bin" appears, at place 1. A side without the value or
    // entry is written as null, not left out.
    const nlohmann::json expected = nlohmann::json::parse(R"([
        {"name": "PATH", "status": "different", "first": "/usr/bin:/bin",
         "second": "/opt/bin:/usr/bin:/bin",
         "entries": [{"text": "/opt/bin", "status": "added", "first_position": null,
                      "second_position": 1}]},
        {"name": "A", "status": "only-first", "first": "1", "second": null, "entries": []}])");
    // The whole array is compared, so an additional member would fail too. Without provenance the
    // variables carry no origin and no places.
    EXPECT_EQ(report["compare"]["variables"], expected);
    EXPECT_EQ(report["compare"]["summary"]["only_first"], 1);

    // Either side unreadable: status 2 and no differences claimed.
    second.user.opened = false;
    second.contextError = "No systemd user manager is running in this session";
    const EnvJsonComparison unreadable{&second, nullptr};
    std::ostringstream again;
    // Status 2 sets "could not compare" apart from 1, "they differ".
    EXPECT_EQ(WriteEnvJsonReport(first, again, {"morla", "1"}, ENV_FAIL_ON_ERROR, &unreadable), 2);
    const nlohmann::json failed = nlohmann::json::parse(again.str());
    EXPECT_EQ(failed["compare"]["with"]["error"], std::string(second.contextError.utf8_str()));
    EXPECT_TRUE(failed["compare"]["variables"].empty());
}

// A login shell against a desktop session: what the startup files set comes first, with their
// places; what one has from how it was started (the display manager, the terminal, the shell
// itself) after, counted apart. A name the files set stays with the files, whatever the table
// says of it; one nothing explains stays first too.
TEST(EnvCompare, DifferencesAreGroupedByWhereTheyComeFrom)
{
    testsupport::TempDir tmp;
    tmp.MakeDir("root/etc");
    tmp.MakeDir("home");
    tmp.MakeFile("home/.profile", "export PATH=\"$HOME/bin:$PATH\"\nexport FROM_PROFILE=1\n"
                                  "export XDG_DATA_DIRS=/opt/share:/usr/share\n");
    StartupLocations files;
    // Root and home both point into the temporary tree, so the startup files of the machine
    // running the test have no influence.
    files.root = tmp.Path("root");
    files.home = tmp.Path("home");
    const EnvProvenance provenance = EnvProvenance::Read(files, nullptr);

    EnvComparison comparison =
        CompareEnvSections(Section({{"DISPLAY", ":0"},
                                    {"PATH", "/usr/bin:/bin"},
                                    {"TERM", "xterm-256color"},
                                    {"XDG_DATA_DIRS", "/usr/share"},
                                    {"LANG", "C.UTF-8"},
                                    {"MYSTERY", "1"},
                                    {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus"}}),
                           Section({{"PATH", "/home/ann/bin:/usr/bin:/bin"},
                                    {"TERM", "dumb"},
                                    {"LANG", "C.UTF-8"},
                                    {"SHLVL", "1"},
                                    {"FROM_PROFILE", "1"}}));
    // Grouping works on the comparison itself: it reorders the variables, together with their
    // merged rows, and fills in origin, launch source and places. The summary and reports below
    // take their grouped form from this.
    GroupComparison(comparison, &provenance);
    std::vector<std::string> rows;
    for (size_t k = 0; k < comparison.variables.size(); ++k) {
        const EnvVariableDiff& diff = comparison.variables[k];
        std::string row = std::string(comparison.merged.variables[k].name.utf8_str());
        // A variable that is the same on both sides has no origin and gets a null pointer here,
        // which is why LANG appears as just "LANG 0".
        if (const char* origin = EnvDiffOriginId(diff.origin))
            row += std::string(" ") + origin;
        if (diff.launch)
            row += std::string(" ") + LaunchSourceId(*diff.launch);
        row += " " + std::to_string(diff.places.size());
        rows.push_back(row);
    }
    // MYSTERY is set in no file and is not in the launch table, so it stays in the first group
    // with 0 places. Within each group the order of the comparison is kept: first side, then names
    // only in the second.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "PATH startup-files 1", "XDG_DATA_DIRS startup-files 1", "LANG 0",
                        "MYSTERY startup-files 0", "FROM_PROFILE startup-files 1",
                        "DISPLAY launch desktop 0", "TERM launch terminal 0",
                        "DBUS_SESSION_BUS_ADDRESS launch desktop 0", "SHLVL launch shell 0"}));
    // PATH, XDG_DATA_DIRS, MYSTERY and FROM_PROFILE. LANG stands among them but is no difference
    // and is not counted.
    EXPECT_EQ(comparison.fromStartupFiles, 4u);
    EXPECT_EQ(comparison.fromLaunch, 4u);
    // The index of the first launch row, not a count: five rows stand before DISPLAY, the
    // unchanged LANG included.
    EXPECT_EQ(comparison.launchFrom, 5u);
    // The 8 differences are split in two ways that must both add up: 4 + 4 by origin, and 4 + 2 +
    // 2 by side. The last 2 are PATH and TERM, which both sides have with different values.
    EXPECT_EQ(EnvComparisonSummary(comparison, "This session", "Login shell"),
              "8 differences: 4 set or changed by startup files, 4 from how each environment is "
              "started; 4 only in This session, 2 only in Login shell, 2 different; 1 the same");

    std::ostringstream text;
    EXPECT_EQ(WriteEnvComparison(comparison, "This session", "Login shell", "This session",
                                 "Login shell", text, false, &provenance),
              1);
    const std::string out = text.str();
    // Finds a whole line, framed by line breaks, and returns its position for the order checks
    // below. It uses EXPECT because ASSERT cannot be used in a function that returns a value; the
    // message shows the full output when a line is not there.
    const auto at = [&](const std::string& line) {
        const size_t found = out.find("\n" + line + "\n");
        EXPECT_NE(found, std::string::npos) << line << "\n" << out;
        return found;
    };
    const size_t startupHead = at("# Set or changed by startup files (4)");
    const size_t pathPlace = at("    @ ~/.profile:1: prepends " + tmp.Path("home") +
                                "/bin (exported); read by bash and sh login shells");
    // The line printed for MYSTERY, which has no place to show.
    at("    @ Not set in any startup file Morla reads.");
    const size_t launchHead = at("# From how each environment is started (4)");
    const size_t display = at("- DISPLAY=:0");
    at("    from the display manager or the desktop session");
    at("    from the terminal");
    // The places of PATH must stand under the first heading, and DISPLAY under the second.
    EXPECT_LT(startupHead, pathPlace);
    EXPECT_LT(pathPlace, launchHead);
    EXPECT_LT(launchHead, display);

    // The JSON report says the same of each difference, and counts both.
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.System({});
    // These two trees only supply the contexts of the report. The differences come from the
    // comparison grouped above, so it does not matter that they hold almost nothing.
    const EnvTree first = ReadEnvTreeFrom({{"DISPLAY", ":0"}}, hive.Options());
    const EnvTree second = ReadEnvTreeFrom({}, hive.Options());
    // The third member is what adds origin and places to the JSON.
    const EnvJsonComparison compare{&second, &comparison, &provenance};
    std::ostringstream json;
    WriteEnvJsonReport(first, json, {"morla", "1"}, ENV_FAIL_ON_ERROR, &compare);
    const nlohmann::json report = nlohmann::json::parse(json.str());
    const nlohmann::json& variables = report["compare"]["variables"];
    // The report leaves out what is the same, so there are 8 variables and not 9. For that reason
    // DISPLAY is number 4 here although its row in the comparison is 5.
    ASSERT_EQ(variables.size(), 8u);
    EXPECT_EQ(variables[0]["name"], "PATH");
    EXPECT_EQ(variables[0]["origin"], "startup-files");
    EXPECT_EQ(variables[0]["places"][0]["file"], "~/.profile");
    EXPECT_EQ(variables[0]["places"][0]["line"], 1);
    EXPECT_EQ(variables[4]["name"], "DISPLAY");
    EXPECT_EQ(variables[4]["origin"], "launch");
    EXPECT_EQ(variables[4]["started_by"], "desktop");
    EXPECT_EQ(report["compare"]["summary"]["from_startup_files"], 4);
    EXPECT_EQ(report["compare"]["summary"]["from_launch"], 4);
    // A startup file that sets a secret is named, its line not quoted, unless secrets are shown.
    tmp.MakeFile("home/.profile", "export DEPLOY_TOKEN=d3pl0y-s3cr3t-value\n");
    // The files have to be read again, since provenance was taken from the earlier contents of
    // ~/.profile.
    const EnvProvenance withSecret = EnvProvenance::Read(files, nullptr);
    EnvComparison secret =
        CompareEnvSections(Section({}), Section({{"DEPLOY_TOKEN", "d3pl0y-s3cr3t-value"}}));
    GroupComparison(secret, &withSecret);
    for (const bool show : {false, true}) {
        SCOPED_TRACE(show ? "shown" : "masked");
        std::ostringstream masked;
        WriteEnvComparison(secret, "A", "B", "A", "B", masked, show, &withSecret);
        // One check serves both rounds: the secret must be absent when show is false and present
        // when it is true. That covers the value of the variable as well as the quoted startup
        // line.
        EXPECT_EQ(masked.str().find("d3pl0y-s3cr3t-value") != std::string::npos, show)
            << masked.str();
        // The file and line are named in both rounds, so masking hides the value but not where it
        // is set.
        EXPECT_NE(masked.str().find("\n    @ ~/.profile:1: sets"), std::string::npos)
            << masked.str();
    }

    // A place only another shell reads explains nothing for this user: ~/.zshenv is no bash
    // user's file, so its XDG_CURRENT_DESKTOP is the desktop's doing.
    tmp.MakeFile("home/.zshenv", "export XDG_CURRENT_DESKTOP=GNOME\n");
    const EnvProvenance withZsh = EnvProvenance::Read(files, nullptr);
    // Builds and groups the same small comparison for one user's shell. Only readers changes
    // between the calls, so a different answer can come only from which startup files count for
    // that shell.
    const auto originOf = [&](StartupReaders readers) {
        EnvComparison desktop =
            CompareEnvSections(Section({{"XDG_CURRENT_DESKTOP", "GNOME"}}), Section({}));
        GroupComparison(desktop, &withZsh, readers);
        return std::string(EnvDiffOriginId(desktop.variables[0].origin)) + " " +
               std::to_string(desktop.variables[0].places.size());
    };
    EXPECT_EQ(originOf(StartupReadersOfShell("/bin/bash")), "launch 0");
    EXPECT_EQ(originOf(StartupReadersOfShell("/usr/bin/zsh")), "startup-files 1");
    // For fish the place in ~/.zshenv still counts, as it does for zsh; only the bash user gets
    // the launch answer.
    EXPECT_EQ(originOf(StartupReadersOfShell("/usr/bin/fish")), "startup-files 1");
}

// Every row of the launch table is a name or a name with one "*" at an end, as the catalogue
// writes its patterns, and no two rows say the same.
TEST(EnvCompare, TheLaunchTableIsWellFormed)
{
    std::set<std::string> seen;
    for (const LaunchVariable& row : LaunchVariables()) {
        const std::string pattern = row.pattern;
        SCOPED_TRACE(pattern);
        // insert reports false in second when the pattern was already there, which is how a
        // repeated row is found.
        EXPECT_TRUE(seen.insert(pattern).second);
        // Cuts a "*" from either end: "ABC_*" leaves "ABC_", and "*_ABC" leaves "_ABC". A pattern
        // of "*" alone leaves nothing and fails the next check; it would match every name.
        const std::string name = pattern.substr(pattern.front() == '*' ? 1 : 0,
                                                pattern.size() - (pattern.back() == '*' ? 1 : 0) -
                                                    (pattern.front() == '*' ? 1 : 0));
        EXPECT_FALSE(name.empty());
        // A star still left after the cut stood in the middle or was doubled.
        EXPECT_EQ(name.find('*'), std::string::npos);
    }
    EXPECT_EQ(LaunchSourceOf("XDG_SESSION_TYPE"), LAUNCH_DESKTOP);
    EXPECT_EQ(LaunchSourceOf("SSH_CONNECTION"), LAUNCH_SSH);
    EXPECT_EQ(LaunchSourceOf("WINDOWID"), LAUNCH_TERMINAL);
    EXPECT_FALSE(LaunchSourceOf("PATH"));
    // Patterns are held to the whole name: XDG_ further inside a name does not make it a desktop
    // variable.
    EXPECT_FALSE(LaunchSourceOf("MY_XDG_THING"));
}
