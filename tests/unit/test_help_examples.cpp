// The manual's examples of kinds, read from the help pages' sources and run through the
// classifier, so that the manual cannot promise rules the program does not apply; and its
// links, which must lead to a page and a place on it.
//   <tr class="example"><td>value</td><td>kind</td>...        a value and its kind
//   <tt class="example-list">list</tt>                           a list value ...
//   <tr class="entry-example"><td>entry</td><td>kind</td>...  ... and its entries, in order
#include "core/model/EnvClassify.h"
#include "platform/PathProbe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The few directories and files of a Debian system the examples rely on; nothing else exists.
class DebianProbe : public PathProbe {
public:
    Type Query(const wxString& path) const override
    {
        static const std::set<wxString> dirs = {
            "/", "/bin", "/usr", "/usr/bin", "/usr/share", "/usr/local", "/usr/local/bin", "/run"};
        if (dirs.count(path))
            return PATH_DIRECTORY;
        return path == "/bin/sh" ? PATH_FILE : PATH_MISSING;
    }
};

struct Example {
    std::string page;
    std::string text;
    std::string kindName;
};

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text of an HTML fragment as shown: tags dropped, the entities the pages use decoded.
std::string VisibleText(const std::string& html)
{
    std::string text = std::regex_replace(html, std::regex("<[^>]*>"), "");
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", " "}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities) {
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::string(entity).size(), character);
    }
    return text;
}

std::string Collapsed(const std::string& text)
{
    std::string words = std::regex_replace(text, std::regex("\\s+"), " ");
    words = std::regex_replace(words, std::regex("^ | $"), "");
    return words;
}

class ManualExamples : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::filesystem::path help = std::filesystem::path(MORLA_SOURCE_DIR) / "help";
        for (const auto& item : std::filesystem::directory_iterator(help)) {
            if (item.path().extension() != ".html")
                continue;
            const std::string page = item.path().filename().string();
            const std::string html = ReadFile(item.path());
            Collect(page, html, "example", m_values);
            Collect(page, html, "entry-example", m_entries);
            const std::regex list("<tt class=\"example-list\">([\\s\\S]*?)</tt>");
            for (std::sregex_iterator it(html.begin(), html.end(), list), end; it != end; ++it)
                m_lists.push_back({page, VisibleText((*it)[1]), "multiple entries"});
        }
        for (int k = ENV_KIND_PATH_SLASH; k <= ENV_KIND_PLAIN; ++k) {
            const EnvKind kind = static_cast<EnvKind>(k);
            m_kinds[Name(kind)] = kind;
        }
    }

    // The rows of class rowClass: the first cell is the text, the second the kind's name.
    static void Collect(const std::string& page, const std::string& html,
                        const std::string& rowClass, std::vector<Example>& into)
    {
        const std::regex row("<tr class=\"" + rowClass + "\">([\\s\\S]*?)</tr>");
        const std::regex cell("<td[^>]*>([\\s\\S]*?)</td>");
        for (std::sregex_iterator it(html.begin(), html.end(), row), end; it != end; ++it) {
            const std::string cells = (*it)[1];
            std::vector<std::string> texts;
            for (std::sregex_iterator c(cells.begin(), cells.end(), cell); c != end; ++c)
                texts.push_back((*c)[1]);
            ASSERT_GE(texts.size(), 2u) << page << ": " << cells;
            into.push_back({page, VisibleText(texts[0]), Collapsed(VisibleText(texts[1]))});
        }
    }

    // The kind a row names; a name the program never prints fails the test.
    EnvKind KindOf(const Example& example) const
    {
        const auto found = m_kinds.find(example.kindName);
        EXPECT_TRUE(found != m_kinds.end())
            << example.page << ": \"" << example.kindName << "\" is not a kind";
        return found == m_kinds.end() ? ENV_KIND_PLAIN : found->second;
    }

    static std::string Name(EnvKind kind) { return std::string(EnvKindName(kind).utf8_str()); }

    static wxString Text(const Example& example) { return wxString::FromUTF8(example.text); }

    DebianProbe m_probe;
    std::map<std::string, EnvKind> m_kinds;
    std::vector<Example> m_values, m_entries, m_lists;
};

TEST_F(ManualExamples, EveryValueHasTheKindTheManualGives)
{
    ASSERT_FALSE(m_values.empty()) << "no examples found in help/";
    std::set<EnvKind> shown;
    for (const Example& example : m_values) {
        SCOPED_TRACE(example.page + ": " + example.text);
        EXPECT_EQ(example.text.find('\n'), std::string::npos) << "a value on two lines";
        shown.insert(KindOf(example));
        EXPECT_EQ(Name(ClassifyValue(Text(example), PATH_RULES_POSIX, m_probe)), example.kindName);
    }
    // The manual shows each kind at least once.
    for (const auto& [name, kind] : m_kinds)
        EXPECT_TRUE(shown.count(kind)) << "no example of " << name;
}

// The list's entries are the manual's rows, in their order, each of the kind it gives.
TEST_F(ManualExamples, TheListSplitsIntoTheEntriesTheManualShows)
{
    ASSERT_EQ(m_lists.size(), 1u) << "one list whose entries the manual shows";
    const Example& list = m_lists.front();
    EXPECT_EQ(Name(ClassifyValue(Text(list), PATH_RULES_POSIX, m_probe)), Name(ENV_KIND_MULTI))
        << list.text;

    const std::vector<wxString> entries = SplitEntries(Text(list), ListSeparator(PATH_RULES_POSIX));
    ASSERT_EQ(entries.size(), m_entries.size()) << list.text;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Example& example = m_entries[i];
        SCOPED_TRACE(example.page + ": entry " + std::to_string(i) + " " + example.text);
        EXPECT_EQ(entries[i], Text(example));
        KindOf(example);
        EXPECT_EQ(Name(ClassifyEntry(Text(example), PATH_RULES_POSIX, m_probe)), example.kindName);
    }
}

// Every link of the pages, the contents and the index names a page of the book and, after "#",
// a place that page marks with <a name=...>.
TEST(ManualLinks, EveryLinkLeadsToAPageAndAPlaceOnIt)
{
    const std::filesystem::path help = std::filesystem::path(MORLA_SOURCE_DIR) / "help";
    std::map<std::string, std::set<std::string>> places;
    std::vector<std::pair<std::string, std::string>> links; // file, target
    const std::regex name("<a name=\"([^\"]*)\"");
    const std::regex link("(?:href|value)=\"([^\"#:]*\\.html)(#[^\"]*)?\"");
    for (const auto& item : std::filesystem::directory_iterator(help)) {
        const std::string ext = item.path().extension().string();
        if (ext != ".html" && ext != ".hhc" && ext != ".hhk")
            continue;
        const std::string file = item.path().filename().string();
        const std::string text = ReadFile(item.path());
        if (ext == ".html") {
            std::set<std::string>& marks = places[file];
            for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it)
                marks.insert((*it)[1]);
        }
        for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it)
            links.emplace_back(file, std::string((*it)[1]) + std::string((*it)[2]));
    }
    ASSERT_FALSE(links.empty());
    for (const auto& [file, target] : links) {
        const size_t hash = target.find('#');
        const std::string page = target.substr(0, hash);
        const auto found = places.find(page);
        EXPECT_TRUE(found != places.end()) << file << " links to a missing page: " << target;
        if (found != places.end() && hash != std::string::npos) {
            EXPECT_TRUE(found->second.count(target.substr(hash + 1)))
                << file << " links to a missing place: " << target;
        }
    }
}

} // namespace
