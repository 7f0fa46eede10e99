// Which program runs for a command name: PATH walked as bash walks it, what each entry holds,
// the winner and the copies it hides, close names, and the answer in words and as JSON.
#include "core/findings/CommandSearch.h"
#include "core/findings/CommandSearchReport.h"
#include "core/sources/StartupFileReader.h"
#include "support/LoginFilesFixture.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::TempDir;

// Converts the split PATH to std::string so it can be compared with the literal lists below. Empty
// entries are kept, since an empty entry in PATH means the current directory.
std::vector<std::string> Entries(const wxString& path)
{
    std::vector<std::string> out;
    for (const wxString& entry : SplitSearchPath(path))
        out.push_back(entry.ToStdString());
    return out;
}

TEST(CommandSearchPath, SplitsAsBashDoes)
{
    // What bash's type -a searched for each PATH (checked by hand against bash 5.2, and by the
    // end-to-end test against the bash installed).
    struct Case {
        const char* path;
        std::vector<std::string> entries;
    } cases[] = {
        {"", {}},
        {"/a", {"/a"}},
        {"/a:/b", {"/a", "/b"}},
        {":", {""}},
        {"::", {"", ""}},
        {":/a", {"", "/a"}},
        {"::/a", {"", "/a"}},
        {"/a:", {"/a", ""}},
        {"/a::", {"/a", ""}},
        {"/a:::", {"/a", "", ""}},
        {"/a::/b", {"/a", "", "/b"}},
        {"/a:/a", {"/a", "/a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Entries(c.path), c.entries);
    }
}

TEST(CommandSearchPath, FormsThePathTheShellTries)
{
    // An empty entry becomes ".", and a trailing slash is not doubled when the name is added. The
    // tilde is expanded when it is the whole entry or stands right before the first slash;
    // "~other/bin" and "/opt/~/bin" stay as written.
    struct Case {
        const char* entry;
        const char* directory;
        const char* path;
    } cases[] = {
        {"/usr/bin", "/usr/bin", "/usr/bin/ls"},
        {"/usr/bin/", "/usr/bin/", "/usr/bin/ls"},
        {"/", "/", "/ls"},
        {"", ".", "./ls"},
        {"bin", "bin", "bin/ls"},
        {"~", "/home/me", "/home/me/ls"},
        {"~/bin", "/home/me/bin", "/home/me/bin/ls"},
        {"~other/bin", "~other/bin", "~other/bin/ls"},
        {"/opt/~/bin", "/opt/~/bin", "/opt/~/bin/ls"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // The two steps are chained as in a search: the entry is first turned into a directory,
        // and the command path is then formed from that result and not from the raw entry.
        const wxString directory = SearchDirectory(c.entry, "/home/me");
        EXPECT_EQ(directory, c.directory);
        EXPECT_EQ(CommandPathIn(directory, "ls"), c.path);
    }
}

TEST(CommandSearchPath, NamesThatCannotBeSearchedAreRefused)
{
    // The result is true when there is a problem. A name with a slash is a path, which a shell
    // runs without looking at PATH, so a search would answer the wrong question.
    EXPECT_TRUE(CommandNameProblem(""));
    EXPECT_TRUE(CommandNameProblem("./ls"));
    EXPECT_TRUE(CommandNameProblem("bin/ls"));
    // The length is given so that the NUL becomes part of the name; without it the string would
    // end after "l".
    EXPECT_TRUE(CommandNameProblem(wxString("l\0s", 3)));
    EXPECT_FALSE(CommandNameProblem("ls"));
    EXPECT_FALSE(CommandNameProblem("g++-12"));
    EXPECT_FALSE(CommandNameProblem(wxString::FromUTF8("caf\xc3\xa9")));
}

TEST(CommandSearchPath, EditDistanceCountsASwapAsOneEdit)
{
    // "ptyhno" is two swaps of neighbours away from "python". "abc" and "ca" show that a swapped
    // pair is not edited again: swapping to "ac" and then inserting "b" would be 2, but the
    // expected answer is over the limit. "py" needs four insertions and is likewise reported as 3.
    struct Case {
        const char* a;
        const char* b;
        size_t distance; // with a limit of 2: 3 means "more than 2"
    } cases[] = {
        {"python", "python", 0},  {"pyhton", "python", 1}, {"pytho", "python", 1},
        {"pythonn", "python", 1}, {"pithon", "python", 1}, {"ptyhno", "python", 2},
        {"py", "python", 3},      {"perl", "python", 3},   {"", "ls", 2},
        {"sl", "ls", 1},          {"abc", "ca", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(CommandEditDistance(c.a, c.b, 2), c.distance);
        // Swapping the arguments must not change the distance, so insertions and deletions have to
        // cost the same.
        EXPECT_EQ(CommandEditDistance(c.b, c.a, 2), c.distance);
    }
}

// A small PATH: a copy in ~/bin that shadows the system's, a file that is not executable, a
// directory of the name, a link and a dangling link.
class CommandSearchTree : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so a test can add links or programs of its own without
    // affecting the others.
    void SetUp() override
    {
        home = tmp.MakeDir("home");
        bin = tmp.MakeDir("home/bin");
        usr = tmp.MakeDir("usr/bin");
        data = tmp.MakeDir("data");
        links = tmp.MakeDir("links");
        Program(bin + "/ls");
        Program(usr + "/ls");
        Program(usr + "/python3");
        Program(usr + "/python");
        Program(usr + "/cat");
        // Holds the name ls without being runnable. The mode is set explicitly afterwards, so the
        // missing execute bits do not depend on how the file was created.
        tmp.MakeFile("data/ls", "not a program");
        ::chmod((data + "/ls").c_str(), 0644);
        // Making the nested directory also creates data/python, a directory that bears the name of
        // a command.
        tmp.MakeDir("data/python/x");
        ::symlink((usr + "/cat").c_str(), (links + "/ls").c_str());
        ::symlink((tmp / "nowhere").c_str(), (links + "/gone").c_str());
        // A real program behind the dangling link of the same name, so a search through links and
        // then bin has to go on past the link.
        Program(bin + "/gone");
    }

    // The execute bits are what makes the file count as a command; the tests look at the script
    // but do not start it.
    void Program(const std::string& path)
    {
        testsupport::WriteFile(path, "#!/bin/sh\n");
        ::chmod(path.c_str(), 0755);
    }

    // Searches the files on disk along PATH alone, with no shell given, so builtins and aliases
    // play no part. The fixture's home is what "~" expands to.
    CommandSearch Search(const std::string& name, const std::string& path)
    {
        return SearchCommand(name, path, home, CommandFileProbe::System());
    }

    TempDir tmp;
    std::string home, bin, usr, data, links;
};

TEST_F(CommandSearchTree, TheFirstExecutableRunsAndHidesTheLaterOnes)
{
    // PATH order is data, ~/bin, links, usr: first a file that cannot run, then the winner, then
    // two other files named ls, one of them a link to cat.
    const CommandSearch search = Search("ls", data + ":~/bin:" + links + ":" + usr);
    // An ASSERT, because the lines below index the places. The check of Found() does the same for
    // dereferencing the winner.
    ASSERT_EQ(search.places.size(), 4u);
    ASSERT_TRUE(search.Found());
    // Indexes count from 0, while the texts count entries from 1: winner 1 is the "entry 2" named
    // in the state of a shadowed copy.
    EXPECT_EQ(*search.winner, 1u);
    const CommandRole roles[] = {COMMAND_NOT_EXECUTABLE, COMMAND_RUNS, COMMAND_SHADOWED,
                                 COMMAND_SHADOWED};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(search.places[i].role, roles[i]);
        EXPECT_TRUE(search.places[i].file.present);
    }
    // The entry keeps the spelling of PATH while the path has "~" expanded. The label further down
    // shows both because they differ.
    EXPECT_EQ(search.places[1].entry, "~/bin");
    EXPECT_EQ(search.places[1].path, bin + "/ls");
    EXPECT_TRUE(search.places[2].file.isLink);
    EXPECT_EQ(search.places[2].file.linkText, usr + "/cat");
    EXPECT_TRUE(search.suggestions.empty());

    // The two copies are those in links and usr. The file in data comes earlier but cannot run, so
    // it is neither the winner nor a shadowed copy.
    EXPECT_EQ(CommandSearchHeadline(search),
              "ls runs " + bin + "/ls; 2 more copies on PATH are shadowed by it.");
    EXPECT_EQ(CommandPlaceState(search, 0), "not executable");
    EXPECT_EQ(CommandPlaceState(search, 2), "shadowed by entry 2, a link to " + usr + "/cat");
    EXPECT_EQ(CommandPlaceLabel(search.places[1]), bin + "/ls (written ~/bin)");
}

// /bin and /usr/bin on a merged /usr, and an entry written twice: one file however many entries
// reach it, counted once and named as the same file.
TEST_F(CommandSearchTree, AFileReachedTwiceIsOneCopy)
{
    ::symlink(usr.c_str(), (tmp / "usrlink").c_str());
    const std::string usrlink = tmp / "usrlink";
    // The copies include the winner, so 1 means that nothing is shadowed. In the third case four
    // entries reach two files: 2 copies and 2 repeats. As the repeats belong to different files,
    // the headline says "files already counted" and not "the same file".
    struct Case {
        std::string path;
        std::string headline;
        size_t copies;
        std::vector<std::string> states;
    } cases[] = {
        {usr + ":" + usrlink,
         "ls runs " + usr + "/ls; no other copy on PATH (1 more entry reaches the same file).",
         1,
         {"runs", "the same file as entry 1"}},
        {usr + ":" + usr + ":" + usrlink,
         "ls runs " + usr + "/ls; no other copy on PATH (2 more entries reach the same file).",
         1,
         {"runs", "the same file as entry 1", "the same file as entry 1"}},
        {usr + ":" + bin + ":" + usrlink + ":" + bin,
         "ls runs " + usr +
             "/ls; 1 more copy on PATH is shadowed by it (2 more entries reach "
             "files already counted).",
         2,
         {"runs", "shadowed by entry 1", "the same file as entry 1", "the same file as entry 2"}},
        {usr + ":" + bin,
         "ls runs " + usr + "/ls; 1 more copy on PATH is shadowed by it.",
         2,
         {"runs", "shadowed by entry 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const CommandSearch search = Search("ls", c.path);
        EXPECT_EQ(CommandSearchHeadline(search), c.headline);
        EXPECT_EQ(search.Copies(), c.copies);
        // Stops before the loop if the counts differ, as the loop indexes both lists.
        ASSERT_EQ(search.places.size(), c.states.size());
        for (size_t i = 0; i < c.states.size(); ++i)
            EXPECT_EQ(CommandPlaceState(search, i), c.states[i]) << i;
    }
    // bash's type -a still lists every path it tries: the JSON keeps them, and says which are
    // the same file.
    std::ostringstream out;
    WriteCommandSearchJson(Search("ls", usr + ":" + usrlink), out);
    const nlohmann::json answer = nlohmann::json::parse(out.str());
    // The second path is listed as shadowed although there is just one copy: this list is about
    // paths, the count about files.
    EXPECT_EQ(answer["shadowed"], nlohmann::json({usrlink + "/ls"}));
    EXPECT_EQ(answer["copies"], 1);
    EXPECT_TRUE(answer["entries"][0]["same_as"].is_null());
    // Numbered from 1 like the texts, so this means the first entry; an entry that reaches a file
    // for the first time has null instead.
    EXPECT_EQ(answer["entries"][1]["same_as"], 1);
}

TEST_F(CommandSearchTree, DirectoriesAndDanglingLinksNeverRun)
{
    const CommandSearch python = Search("python", data + ":" + usr);
    ASSERT_TRUE(python.Found());
    EXPECT_EQ(python.places[0].role, COMMAND_NOT_EXECUTABLE);
    // Directories normally carry execute bits too, so permission alone cannot decide; the kind of
    // file has to be checked as well.
    EXPECT_TRUE(python.places[0].file.isDirectory);
    EXPECT_EQ(CommandPlaceState(python, 0), "a directory, not a program");
    EXPECT_EQ(*python.winner, 1u);

    const CommandSearch gone = Search("gone", links + ":" + bin);
    ASSERT_TRUE(gone.Found());
    EXPECT_EQ(gone.places[0].role, COMMAND_NOT_EXECUTABLE);
    // The two flags answer different questions: present says the name exists in the directory,
    // even as a broken link, and targetExists says whether following it leads to something.
    EXPECT_TRUE(gone.places[0].file.present);
    EXPECT_FALSE(gone.places[0].file.targetExists);
    EXPECT_EQ(CommandPlaceState(gone, 0),
              "not executable, a link to " + (tmp / "nowhere") + ", which leads nowhere");
    EXPECT_EQ(gone.places[1].role, COMMAND_RUNS);
}

TEST_F(CommandSearchTree, NotFoundNamesTheDirectoriesAndTheCloseNames)
{
    const CommandSearch search = Search("pyhton", bin + ":" + data + ":" + usr);
    EXPECT_FALSE(search.Found());
    EXPECT_EQ(CommandSearchHeadline(search),
              "pyhton: not found in any of the 3 directories of PATH");
    // Guards the indexing below, and also shows that the directory in data does not add a second
    // "python".
    ASSERT_EQ(search.suggestions.size(), 2u);
    // Nearest first: python is one swap away, python3 one more letter; the directory named
    // python in data is no program.
    EXPECT_EQ(search.suggestions[0].name, "python");
    EXPECT_EQ(search.suggestions[0].distance, 1u);
    EXPECT_EQ(search.suggestions[0].path, usr + "/python");
    EXPECT_EQ(search.suggestions[1].name, "python3");
    EXPECT_EQ(search.suggestions[1].distance, 2u);
    EXPECT_NE(CommandSearchText(search).find("Close names that do exist: python (" + usr +
                                             "/python), python3 (" + usr + "/python3)"),
              std::string::npos)
        << CommandSearchText(search);

    // Held, but not runnable anywhere: still not found, and the headline says why.
    const CommandSearch held = Search("ls", data);
    EXPECT_FALSE(held.Found());
    EXPECT_EQ(CommandSearchHeadline(held), "ls: not found in the only directory of PATH (1 holds "
                                           "it, but not as a program the shell runs)");
    // With no directories at all, a count of them would say nothing, so an empty PATH has its own
    // wording.
    EXPECT_EQ(CommandSearchHeadline(Search("ls", "")), "ls: not found, PATH is empty");
}

// The same directory under other spellings or through a link is read for close names once.
TEST_F(CommandSearchTree, ADirectoryReachedTwiceIsReadForCloseNamesOnce)
{
    ::symlink(usr.c_str(), (tmp / "usrlink").c_str());
    // The plain search is the reference. The longer PATH reaches the same directory in four ways
    // and adds bin, which holds ls and gone, neither within two edits of "pyhton", so both
    // searches must suggest the same.
    const CommandSearch once = Search("pyhton", usr);
    const CommandSearch many =
        Search("pyhton", usr + ":" + usr + "/:" + usr + "/.:" + (tmp / "usrlink") + ":" + bin);
    ASSERT_EQ(many.suggestions.size(), once.suggestions.size());
    for (size_t i = 0; i < once.suggestions.size(); ++i) {
        EXPECT_EQ(many.suggestions[i].name, once.suggestions[i].name);
        // The path has to be equal too, so a suggestion is shown under the first spelling in PATH,
        // not under a later one or the link.
        EXPECT_EQ(many.suggestions[i].path, once.suggestions[i].path);
    }
    EXPECT_FALSE(many.suggestionsCut);
    EXPECT_EQ(CommandSuggestionCutNote(many), "");
}

// A probe of the test's own holding directories of many programs ("prog000000", ...), which
// counts what it is asked.
class ManyProgramsProbe : public CommandFileProbe {
public:
    // A directory known by its spellings, all leading to real, with that many programs.
    void Add(const std::vector<wxString>& spellings, const wxString& real, size_t programs)
    {
        // All spellings share the same real path, which is what lets a search notice that they are
        // one directory. Adding a spelling again replaces what it led to.
        for (const wxString& spelling : spellings)
            m_directories[spelling] = {real, programs};
    }

    // Answers from the table without touching the disk. A path that is a known spelling is a
    // directory; otherwise its last part is checked as a program of the directory before it;
    // anything else comes back as an untouched Info.
    Info Inspect(const wxString& path) const override
    {
        ++inspected;
        Info info;
        if (const Directory* directory = Find(path)) {
            info.present = info.targetExists = info.isDirectory = true;
            info.finalTarget = directory->real;
            return info;
        }
        // The parent is looked up by its exact text: "/d/prog000007" is split into "/d" and
        // "prog000007".
        const Directory* parent = Find(path.BeforeLast('/'));
        unsigned long number = 0;
        const wxString leaf = path.AfterLast('/');
        // A program name is "prog" and six digits, with a number below the directory's count: of
        // 200,000 programs "prog199999" exists and "prog200000" does not. "prog00000x" has the
        // right length but fails the conversion to a number, so it is not found.
        if (parent && leaf.StartsWith("prog") && leaf.length() == 10 &&
            leaf.Mid(4).ToULong(&number) && number < parent->programs) {
            info.present = info.targetExists = info.executable = true;
            // Built from the real directory and not from the spelling asked about, so one program
            // reached through several spellings has one final target.
            info.finalTarget = parent->real + "/" + leaf;
        }
        return info;
    }

    // The unbounded form. It goes through Names, so what it reads is counted as well, and with
    // SIZE_MAX as the limit nothing can be cut.
    std::vector<wxString> ExecutableNames(const wxString& directory) const override
    {
        bool cut = false;
        return Names(directory, SIZE_MAX, cut);
    }

    std::vector<wxString> Names(const wxString& directory, size_t limit, bool& cut) const override
    {
        std::vector<wxString> names;
        const Directory* found = Find(directory);
        const size_t count = found ? found->programs : 0;
        // Set only when names are left over: a directory holding exactly as many as the limit is
        // complete. An unknown directory has no names and is not cut.
        cut = count > limit;
        for (size_t i = 0; i < count && i < limit; ++i)
            names.push_back(wxString::Format("prog%06lu", static_cast<unsigned long>(i)));
        // Counts the names handed out, not those the directory holds, so the tests can compare it
        // with the bound.
        namesRead += names.size();
        return names;
    }

    // Mutable because the overridden methods are const and still have to count their calls.
    mutable size_t namesRead = 0;
    mutable size_t inspected = 0;

private:
    struct Directory {
        wxString real;
        size_t programs = 0;
    };
    // Matches the text exactly and does no tidying: "/d" and "/d/" are separate keys and both must
    // have been added. The pointer leads into the map and is null for an unknown path.
    const Directory* Find(const wxString& path) const
    {
        const auto it = m_directories.find(path);
        return it == m_directories.end() ? nullptr : &it->second;
    }
    std::map<wxString, Directory> m_directories;
};

// Close names are looked for within a bound however large PATH is: 16 spellings of a
// directory of 200,000 programs are read once, and directories of more names than the bound
// give what the bound allows and say so.
TEST(CommandSearchBound, CloseNamesAreLookedForWithinABound)
{
    ManyProgramsProbe probe;
    // Textually different, but one directory. A search that compared spellings would read it up to
    // 16 times, 3,200,000 names in all.
    std::vector<wxString> spellings = {"/d",    "/d/",     "//d",      "/d/.",   "/./d",  "/d//",
                                       "/d/./", "/x/../d", "///d",     "/d/.//", "/./d/", "//./d",
                                       "/.//d", "/d/./.",  "/./././d", "/d/././"};
    probe.Add(spellings, "/d", 200000);
    wxString path;
    // No colon goes before the first spelling, as a leading one would add an empty entry, the
    // current directory.
    for (const wxString& spelling : spellings)
        path << (path.empty() ? "" : ":") << spelling;
    // The names from prog000000 to prog000009 are one substitution away from this one, so there
    // are near names to offer although the command itself does not exist.
    const CommandSearch search = SearchCommand("prog00000x", path, "/home/ann", probe);
    EXPECT_FALSE(search.Found());
    EXPECT_EQ(search.suggestions.size(), COMMAND_SUGGESTION_LIMIT);
    // Several names are equally near; the lowest one must come first, under the first spelling in
    // PATH.
    EXPECT_EQ(search.suggestions[0].path, "/d/prog000000");
    EXPECT_FALSE(search.suggestionsCut);
    // Reading the directory a second time would already bring the count to 400,000.
    EXPECT_LE(probe.namesRead, 200000u) << "one directory, read once";
    EXPECT_LE(probe.inspected, 1000u)
        << "of 200,000 names only those within two edits (some hundreds) are asked about";

    // Four separate directories this time, 800,000 names together. That is more than the 500,000
    // the note below speaks of, so the search has to stop before it has read them all.
    ManyProgramsProbe big;
    for (const char* d : {"/a", "/b", "/c", "/d"})
        big.Add({d}, d, 200000);
    const CommandSearch cut = SearchCommand("prog00000x", "/a:/b:/c:/d", "/home/ann", big);
    EXPECT_LE(big.namesRead, COMMAND_SUGGESTION_NAME_BUDGET);
    EXPECT_TRUE(cut.suggestionsCut);
    EXPECT_EQ(cut.suggestions.size(), COMMAND_SUGGESTION_LIMIT) << "what was read still counts";
    const std::string note = "Close names were looked for among the first 500000 names in "
                             "PATH's directories only.";
    EXPECT_EQ(CommandSuggestionCutNote(cut), note);
    // The note must be followed by a line break in the full answer, so it does not run into other
    // text.
    EXPECT_NE(CommandSearchText(cut).find(note + "\n"), std::string::npos);
    std::ostringstream out;
    WriteCommandSearchJson(cut, out);
    EXPECT_EQ(nlohmann::json::parse(out.str())["suggestions_cut"], true);
    // The earlier, complete search is written too: the key is present with false, so a reader of
    // the JSON need not treat a missing key as an answer.
    std::ostringstream whole;
    WriteCommandSearchJson(search, whole);
    EXPECT_EQ(nlohmann::json::parse(whole.str())["suggestions_cut"], false);
}

TEST_F(CommandSearchTree, JsonListsEveryEntryAndTheShadowedCopies)
{
    // The double colon puts an empty entry second, so four entries are expected from three named
    // directories.
    const CommandSearch search = Search("ls", "~/bin::" + links + ":" + usr);
    std::ostringstream out;
    WriteCommandSearchJson(search, out);
    const nlohmann::json answer = nlohmann::json::parse(out.str());
    EXPECT_EQ(answer["schema_version"], 1);
    EXPECT_EQ(answer["command"], "ls");
    EXPECT_EQ(answer["found"], true);
    EXPECT_EQ(answer["runs"], bin + "/ls");
    // The empty entry is not in this list, as "./ls" is not there in the directory the test runs
    // in. A program named ls in that directory would change the result.
    EXPECT_EQ(answer["shadowed"], nlohmann::json({links + "/ls", usr + "/ls"}));
    ASSERT_EQ(answer["entries"].size(), 4u);
    EXPECT_EQ(answer["entries"][1]["entry"], "");
    EXPECT_EQ(answer["entries"][1]["path"], "./ls");
    // The link is the text stored in it and the target is where it finally leads. They agree here
    // because the link holds an absolute path straight to a file.
    EXPECT_EQ(answer["entries"][2]["link"], usr + "/cat");
    EXPECT_EQ(answer["entries"][2]["target"], usr + "/cat");
    EXPECT_EQ(answer["entries"][2]["role"], "shadowed");

    std::ostringstream missing;
    WriteCommandSearchJson(Search("pyhton", usr), missing);
    const nlohmann::json none = nlohmann::json::parse(missing.str());
    EXPECT_EQ(none["found"], false);
    // Null and not an empty string, so "nothing runs" cannot be mistaken for a path.
    EXPECT_TRUE(none["runs"].is_null());
    EXPECT_EQ(none["suggestions"][0]["name"], "python");
}

TEST_F(CommandSearchTree, AnEntryCountsItsCommandsAndThoseAnEarlierEntryHides)
{
    ::symlink(usr.c_str(), (tmp / "usrlink").c_str());
    // The order decides what is hidden: an entry is compared with those before it. The function
    // takes the list of entries and an index, not a joined PATH.
    const std::vector<wxString> entries = {bin, data, usr, tmp / "usrlink", tmp / "nowhere"};
    // Returns both numbers as a pair, so one comparison checks what an entry provides and what of
    // it is hidden.
    const auto counts = [&](size_t index) {
        const EntryCommandCounts c =
            CountEntryCommands(entries, index, home, CommandFileProbe::System());
        return std::make_pair(c.provided, c.shadowed);
    };
    EXPECT_EQ(counts(0), std::make_pair(size_t{2}, size_t{0})); // ls, gone
    EXPECT_EQ(counts(1), std::make_pair(size_t{0}, size_t{0})); // nothing runnable
    // The four are ls, python3, python and cat. The directory data/python and the file data/ls
    // come earlier but cannot run, so they hide nothing; python stays visible.
    EXPECT_EQ(counts(2), std::make_pair(size_t{4}, size_t{1})); // ls hidden by ~/bin's
    // The same directory again through a link hides nothing more than it did.
    EXPECT_EQ(counts(3), std::make_pair(size_t{4}, size_t{1}));
    // A directory that does not exist counts as providing nothing and is not treated as a failure.
    EXPECT_EQ(counts(4), std::make_pair(size_t{0}, size_t{0}));
    EXPECT_EQ(EntryCommandsLine({4, 1}),
              "Provides 4 commands; 1 of them is shadowed by an earlier entry of the list.");
    // With nothing shadowed, the second half of the sentence is left out.
    EXPECT_EQ(EntryCommandsLine({0, 0}), "Provides 0 commands.");
}

// The shell's own words, from the table: what `type -a` names before any file.
TEST(ShellWords, TheTableKnowsEachShellsBuiltinsAndKeywords)
{
    // The kinds are listed in the order they must be reported: in zsh "declare" is first a keyword
    // and then a builtin. An empty list covers a word the shell lacks, as "shopt" in sh, and also
    // a shell that is unknown or not given.
    struct Case {
        const char* shell;
        const char* name;
        std::vector<std::string> kinds;
    } cases[] = {
        {"/bin/bash", "cd", {"builtin"}},
        {"/bin/bash", "echo", {"builtin"}},
        {"/bin/bash", "type", {"builtin"}},
        {"/bin/bash", "if", {"keyword"}},
        {"/bin/bash", "[[", {"keyword"}},
        {"/bin/bash", "shopt", {"builtin"}},
        {"/bin/bash", "ls", {}},
        {"/usr/bin/bash", "mapfile", {"builtin"}},
        {"/bin/sh", "local", {"special-builtin"}},
        {"/bin/dash", "cd", {"builtin"}},
        {"/bin/sh", "shopt", {}},
        {"/usr/bin/zsh", "declare", {"keyword", "builtin"}},
        {"/usr/bin/zsh", "print", {"builtin"}},
        {"/bin/bash", "print", {}},
        {"/usr/bin/fish", "cd", {}}, // a shell Morla does not know
        {"", "cd", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shell) + " " + c.name);
        std::vector<std::string> kinds;
        // The null pointer stands where a scan of startup files would go, so aliases and functions
        // cannot appear and the words come from the table alone.
        for (const ShellWord& word : ShellWordsFor(IdentifyShell(c.shell), c.name, nullptr))
            kinds.push_back(ShellWordKindId(word.kind));
        EXPECT_EQ(kinds, c.kinds);
    }
    EXPECT_EQ(IdentifyShell("/usr/bin/fish").kind, SHELL_UNKNOWN);
    // Login shells are commonly started with a dash before their name, which must not keep the
    // shell from being recognised.
    EXPECT_EQ(IdentifyShell("-bash").kind, SHELL_BASH);
    EXPECT_EQ(IdentifyShell("/bin/bash").name, "bash");
}

TEST_F(CommandSearchTree, TheShellsOwnWordComesBeforeThePathFiles)
{
    // Adds a file with the name of a bash builtin, so the same word has two answers depending on
    // who starts it.
    Program(usr + "/echo");
    CommandSearchPlace place;
    place.searchPath = bin + ":" + usr;
    place.home = home;
    place.shell = IdentifyShell("/bin/bash");

    // A builtin with a file of the name on PATH too: bash runs the builtin, env the file.
    const CommandSearch echo = SearchCommandIn("echo", place, CommandFileProbe::System());
    // Runs() asks whether the command would start anything at all, Found() whether PATH holds a
    // program for it. Both are true here; for cd below they differ.
    EXPECT_TRUE(echo.Runs());
    EXPECT_TRUE(echo.Found());
    EXPECT_EQ(CommandSearchHeadline(echo),
              "echo: bash runs its builtin echo; started without a shell (env, exec), it is " +
                  usr + "/echo; no other copy on PATH.");
    const std::string text = CommandSearchText(echo).utf8_string();
    // The shell's line has to stand directly before the numbered entries, since the shell looks at
    // its own words before it searches PATH.
    EXPECT_NE(text.find("\n  bash: echo is a shell builtin\n  1. "), std::string::npos) << text;

    // A builtin and no file: found by the shell, no close names offered.
    const CommandSearch cd = SearchCommandIn("cd", place, CommandFileProbe::System());
    EXPECT_TRUE(cd.Runs());
    EXPECT_FALSE(cd.Found());
    // Close names help when nothing runs. Here the builtin does, so offering others would suggest
    // a typing mistake where there is none.
    EXPECT_TRUE(cd.suggestions.empty());
    EXPECT_EQ(CommandSearchHeadline(cd),
              "cd: bash runs its builtin cd; no program of that name on PATH.");

    // Another shell knows other words: dash has no "shopt", and says nothing for it.
    place.shell = IdentifyShell("/bin/dash");
    const CommandSearch shopt = SearchCommandIn("shopt", place, CommandFileProbe::System());
    EXPECT_FALSE(shopt.Runs());
    EXPECT_EQ(CommandSearchHeadline(shopt), "shopt: not found in any of the 2 directories of PATH");

    // A shell whose builtins are not in the table: the answer says it searched PATH only.
    place.shell = IdentifyShell("/usr/bin/fish");
    // Without this sentence, "not found" for cd could be read as a statement about fish, when its
    // builtins were not looked at.
    EXPECT_NE(CommandSearchText(SearchCommandIn("cd", place, CommandFileProbe::System()))
                  .Find("Morla does not know the builtins of fish: only PATH was searched."),
              wxNOT_FOUND);

    std::ostringstream out;
    place.shell = IdentifyShell("/bin/bash");
    WriteCommandSearchJson(SearchCommandIn("echo", place, CommandFileProbe::System()), out);
    const nlohmann::json answer = nlohmann::json::parse(out.str());
    EXPECT_EQ(answer["shell"]["name"], "bash");
    EXPECT_EQ(answer["shell"]["known"], true);
    ASSERT_EQ(answer["shell_words"].size(), 1u);
    EXPECT_EQ(answer["shell_words"][0]["kind"], "builtin");
    // A builtin is not defined in a startup file, so it has no location to give.
    EXPECT_TRUE(answer["shell_words"][0]["location"].is_null());
    // Names the file on PATH even though bash itself would run the builtin; the shell's own choice
    // is told by shell_words.
    EXPECT_EQ(answer["runs"], usr + "/echo");
}

// Aliases and functions of the startup files the shell reads, read and never run; the last
// definition wins, and one the shell does not read is not its own.
TEST_F(CommandSearchTree, AliasesAndFunctionsComeFromTheStartupFilesTheShellReads)
{
    testsupport::LoginFiles files;
    files.Write("home/.bashrc", "case $- in\n  *i*) ;;\n  *) return;;\nesac\n"
                                "alias ls='ls -F'\nalias ls='ls --color=auto'\n"
                                "mkcd() { mkdir -p \"$1\" && cd \"$1\"; }\n"
                                "alias cd='cd -P'\n");
    // Must outlive the searches, as the place below keeps just a pointer to it.
    const StartupScan scan = StartupFileReader(files.Locations()).Read();
    CommandSearchPlace place;
    place.searchPath = bin + ":" + usr;
    place.home = home;
    place.shell = IdentifyShell("/bin/bash");
    place.scan = &scan;

    const CommandSearch ls = SearchCommandIn("ls", place, CommandFileProbe::System());
    ASSERT_EQ(ls.words.size(), 1u);
    EXPECT_EQ(ls.words[0].kind, SHELL_WORD_ALIAS);
    // Both aliases are in the file, but one word is reported, with the text and line of the
    // second.
    EXPECT_EQ(ls.words[0].text, "ls --color=auto");
    EXPECT_EQ(ls.words[0].location, "~/.bashrc:6");
    EXPECT_EQ(ls.words[0].readers, STARTUP_INTERACTIVE_BASH);
    // The alias applies inside bash only. A program started through env or exec does not see it,
    // so the headline also names the file on PATH and the copy in usr that it shadows.
    EXPECT_EQ(CommandSearchHeadline(ls),
              "ls: bash runs the alias ls (ls --color=auto, ~/.bashrc:6); started without a "
              "shell (env, exec), it is " +
                  bin + "/ls; 1 more copy on PATH is shadowed by it.");
    EXPECT_EQ(ShellWordPlace(ls, 0),
              "bash: ls is an alias for ls --color=auto (~/.bashrc:6, read by interactive bash)");

    const CommandSearch mkcd = SearchCommandIn("mkcd", place, CommandFileProbe::System());
    ASSERT_EQ(mkcd.words.size(), 1u);
    EXPECT_EQ(mkcd.words[0].kind, SHELL_WORD_FUNCTION);
    EXPECT_EQ(CommandSearchHeadline(mkcd),
              "mkcd: bash runs the function mkcd (~/.bashrc:7); no program of that name on PATH.");

    // An alias and a builtin of one name: type -a lists the alias first.
    const CommandSearch cd = SearchCommandIn("cd", place, CommandFileProbe::System());
    // The alias does not replace the builtin in the answer; both are kept, in the order bash would
    // consider them.
    ASSERT_EQ(cd.words.size(), 2u);
    EXPECT_EQ(cd.words[0].kind, SHELL_WORD_ALIAS);
    EXPECT_EQ(cd.words[1].kind, SHELL_WORD_BUILTIN);

    // zsh reads no .bashrc.
    place.shell = IdentifyShell("/usr/bin/zsh");
    // The scan still holds mkcd and the place still points to it, so the empty result shows that
    // definitions are filtered by the shell that reads their file.
    EXPECT_TRUE(SearchCommandIn("mkcd", place, CommandFileProbe::System()).words.empty());
}

} // namespace
