// What the grid keeps of a tree while the user narrows, sorts and folds it: the filter's
// matches and count, the order by name, and the collapsed lists as one preference text.
#include "core/secrets/SecretMarks.h"
#include "core/viewrules/CollapsedLists.h"
#include "core/viewrules/EnvFilter.h"
#include "core/viewrules/EnvSortOrder.h"
#include "platform/LenientUtf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

EnvVariable Variable(const char* name, const char* value, std::vector<const char*> entries = {})
{
    EnvVariable variable;
    variable.name = wxString::FromUTF8(name);
    variable.value = wxString::FromUTF8(value);
    if (!entries.empty()) {
        variable.kind = ENV_KIND_MULTI;
        for (const char* text : entries) {
            EnvEntry entry;
            entry.text = wxString::FromUTF8(text);
            variable.entries.push_back(entry);
        }
    }
    return variable;
}

EnvTree Tree()
{
    EnvTree tree;
    tree.user.variables = {
        Variable("JAVA_HOME", "/usr/lib/jvm/default"),
        Variable("PATH", "/home/me/bin:/opt/Java/bin:/usr/bin",
                 {"/home/me/bin", "/opt/Java/bin", "/usr/bin"}),
        Variable("EDITOR", "vim"),
        Variable("CLASSPATH", "/srv/a.jar:/srv/b.jar", {"/srv/a.jar", "/srv/b.jar"}),
        Variable("MANPATH", "/usr/share/man:/usr/local/man", {"/usr/share/man", "/usr/local/man"}),
    };
    tree.system.variables = {
        Variable("LANG", "C.UTF-8"),
        Variable("PATH", "/usr/local/bin:/usr/bin", {"/usr/local/bin", "/usr/bin"}),
    };
    return tree;
}

struct Shown {
    bool shown;
    bool expand;
    std::vector<bool> entries;
};

TEST(EnvFilter, KeepsVariablesWhoseNameValueOrEntryHoldsTheTextIgnoringCase)
{
    const EnvTree tree = Tree();
    struct Case {
        const char* text;
        size_t matching;
        std::vector<Shown> user;
        std::vector<Shown> system;
    } cases[] = {
        // An entry matches: the list is opened and keeps only that entry.
        {"java",
         2,
         {{true, false, {}},
          {true, true, {false, true, false}},
          {false, false, {}},
          {false, false, {false, false}},
          {false, false, {false, false}}},
         {{false, false, {}}, {false, false, {false, false}}}},
        // The name matches: the whole list, folded as it was.
        {"path",
         4,
         {{false, false, {}},
          {true, false, {true, true, true}},
          {false, false, {}},
          {true, false, {true, true}},
          {true, false, {true, true}}},
         {{false, false, {}}, {true, false, {true, true}}}},
        // Name and an entry: the whole list, opened.
        {"MAN",
         1,
         {{false, false, {}},
          {false, false, {false, false, false}},
          {false, false, {}},
          {false, false, {false, false}},
          {true, true, {true, true}}},
         {{false, false, {}}, {false, false, {false, false}}}},
        // Across two entries: only the value holds it, so the whole list shows.
        {"jar:/srv",
         1,
         {{false, false, {}},
          {false, false, {false, false, false}},
          {false, false, {}},
          {true, false, {true, true}},
          {false, false, {false, false}}},
         {{false, false, {}}, {false, false, {false, false}}}},
        {"usr/bin",
         2,
         {{false, false, {}},
          {true, true, {false, false, true}},
          {false, false, {}},
          {false, false, {false, false}},
          {false, false, {false, false}}},
         {{false, false, {}}, {true, true, {false, true}}}},
        {"nothing here", 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const EnvFilter filter(tree, c.text);
        EXPECT_TRUE(filter.IsActive());
        EXPECT_EQ(filter.Matching(), c.matching);
        EXPECT_EQ(filter.Total(), 7u);
        for (size_t i = 0; i < c.user.size(); ++i) {
            SCOPED_TRACE(i);
            const EnvFilterMatch& match = filter.Match(false, i);
            EXPECT_EQ(match.shown, c.user[i].shown);
            if (!match.shown)
                continue;
            EXPECT_EQ(match.expand, c.user[i].expand);
            EXPECT_EQ(match.entries, c.user[i].entries);
        }
        for (size_t i = 0; i < c.system.size(); ++i) {
            SCOPED_TRACE(i);
            const EnvFilterMatch& match = filter.Match(true, i);
            EXPECT_EQ(match.shown, c.system[i].shown);
            if (match.shown) {
                EXPECT_EQ(match.entries, c.system[i].entries);
            }
        }
    }
    // The name alone matches: the list stays as folded as it was.
    EXPECT_FALSE(EnvFilter(tree, "class").Match(false, 3).expand);
    EXPECT_EQ(EnvFilter(tree, "class").Match(false, 3).entries, std::vector<bool>(2, true));
}

TEST(EnvFilter, AnEmptyTextKeepsEverythingAndTheStatusCounts)
{
    const EnvTree tree = Tree();
    for (const char* text : {"", "   "}) {
        const EnvFilter filter(tree, text);
        EXPECT_FALSE(filter.IsActive());
        EXPECT_EQ(filter.Matching(), 7u);
        EXPECT_TRUE(filter.Match(false, 1).shown);
        EXPECT_EQ(filter.Match(false, 1).entries, std::vector<bool>(3, true));
        EXPECT_FALSE(filter.Match(false, 1).expand);
    }
    EXPECT_EQ(EnvFilter(tree, "java").StatusText(), "2 of 7 variables match");
    EXPECT_EQ(EnvFilter(tree, "EDITOR").StatusText(), "1 of 7 variables matches");
    EXPECT_EQ(EnvFilter(tree, "zzz").StatusText(), "0 of 7 variables match");
    // Beyond the tree: nothing, never a crash.
    EXPECT_FALSE(EnvFilter(tree, "java").Match(false, 99).shown);
}

TEST(EnvFilter, MatchesTheValueAsStoredNotItsEscapedCell)
{
    EnvTree tree;
    tree.user.variables = {Variable("MULTI", "first\nsecond"), Variable("E", "\xc3\x89T\xc3\x89")};
    tree.user.variables.push_back(EnvVariable());
    tree.user.variables.back().name = "BYTES";
    tree.user.variables.back().value = DecodeUtf8Lossless(std::string("a\xff"
                                                                      "b"));
    EXPECT_TRUE(EnvFilter(tree, "first\nsec").Match(false, 0).shown);
    EXPECT_FALSE(EnvFilter(tree, "\\x0A").Match(false, 0).shown);
    EXPECT_TRUE(EnvFilter(tree, wxString::FromUTF8("\xc3\xa9t\xc3\xa9")).Match(false, 1).shown);
    EXPECT_TRUE(EnvFilter(tree, "b").Match(false, 2).shown);
}

// A secret is matched as it is shown, masked: typing must not tell its characters one by one.
// The name and the rest of an address still match.
TEST(EnvFilter, ASecretIsMatchedMaskedByItsNameAndTheRestOfTheValue)
{
    EnvTree tree;
    tree.user.variables = {Variable("GITHUB_TOKEN", "ghp_Zq8mN3pR7sT1wY4zA6bC0dE5gH2jK9LxQwEr"),
                           Variable("DATABASE_URL", "postgres://app:s3cr3tpw@db/x")};
    MarkSecrets(tree);
    ASSERT_TRUE(tree.user.variables[0].secret);
    for (const char* typed : {"ghp_", "Zq8m", "s3cr3t"})
        EXPECT_EQ(EnvFilter(tree, typed).Matching(), 0u) << typed;
    EXPECT_TRUE(EnvFilter(tree, "github").Match(false, 0).shown);
    EXPECT_TRUE(EnvFilter(tree, "postgres://app").Match(false, 1).shown);
}

TEST(EnvSortOrder, ByNameIgnoringCaseElseTheEnvironmentsOrder)
{
    EnvSection section;
    for (const char* name : {"b", "PATH", "A", "a", "_x", "Path", "a", "\xc3\x89T\xc3\x89", "Z"})
        section.variables.push_back(Variable(name, ""));
    EXPECT_EQ(EnvVariableOrder(section, false), (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // Equal but for case, and equal names, keep the environment's order; letters beyond ASCII
    // ignore case too, whatever the locale, and come after the ASCII ones.
    EXPECT_EQ(EnvVariableOrder(section, true), (std::vector<size_t>{4, 2, 3, 6, 0, 1, 5, 8, 7}));
    EXPECT_TRUE(EnvVariableOrder(EnvSection(), true).empty());
}

TEST(CollapsedLists, AnyNameSurvivesTheRoundTripThroughThePreferenceText)
{
    const wxString odd[] = {
        "PATH",
        "XDG_DATA_DIRS",
        "with,comma:colon%percent",
        wxString::FromUTF8("caf\xc3\xa9 space"),
        DecodeUtf8Lossless(std::string("bad\xff"
                                       "byte")),
    };
    CollapsedLists lists;
    for (const wxString& name : odd) {
        lists.Set(false, name, true);
        lists.Set(true, name, true);
    }
    lists.Set(true, "PATH", false);
    const wxString text = lists.ToText();
    EXPECT_TRUE(text.IsAscii()) << text;
    EXPECT_NE(text.Find("user:PATH"), wxNOT_FOUND) << text;
    const CollapsedLists back = CollapsedLists::FromText(text);
    EXPECT_TRUE(back == lists);
    EXPECT_EQ(back.Size(), 9u);
    for (const wxString& name : odd)
        EXPECT_TRUE(back.Contains(false, name)) << name;
    EXPECT_FALSE(back.Contains(true, "PATH"));
    EXPECT_TRUE(back.Contains(true, "XDG_DATA_DIRS"));
}

TEST(CollapsedLists, PiecesThatDoNotReadAreSkipped)
{
    const CollapsedLists lists = CollapsedLists::FromText(
        "user:PATH,,other:X,system:,user:bad%2,user:bad%zz,user:sp ace,user:%00,system:A%2CB,"
        "user:MANPATH");
    EXPECT_EQ(lists.Size(), 3u);
    EXPECT_TRUE(lists.Contains(false, "PATH"));
    EXPECT_TRUE(lists.Contains(false, "MANPATH"));
    EXPECT_TRUE(lists.Contains(true, "A,B"));
    EXPECT_EQ(CollapsedLists::FromText(wxString()).Size(), 0u);
}

TEST(CollapsedLists, TheTextStaysBounded)
{
    CollapsedLists lists;
    for (size_t i = 0; i < CollapsedLists::kMaxLists + 50; ++i)
        lists.Set(false, wxString::Format("LIST_%04zu", i), true);
    const CollapsedLists back = CollapsedLists::FromText(lists.ToText());
    EXPECT_EQ(back.Size(), CollapsedLists::kMaxLists);
    std::string many;
    for (size_t i = 0; i < 5000; ++i)
        many += "user:N" + std::to_string(i) + ",";
    EXPECT_EQ(CollapsedLists::FromText(many).Size(), CollapsedLists::kMaxLists);
}

} // namespace
