// The rule table: the report's schema, the help book's table of rules, the README's and the
// manual page name exactly its rules, with its severities and its words for each.
#include "core/findings/EnvFindings.h"
#include "core/findings/FindingRules.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Holds the program's rule table against the texts that repeat it. Expected() writes each rule as
// "id | severity | summary", and HtmlRows() and MarkdownRows() bring the tables of the help page
// and the README into the same form through Plain(), so that comparing two vectors checks the
// words, the order and the number of rows at once. The schema and the manual page are compared as
// sets, where order does not count. All texts come from the source tree, and one that reads as
// empty fails the test under its relative path.
std::string SourceFile(const std::string& relative)
{
    const std::string text = testsupport::ReadFile(std::string(MORLA_SOURCE_DIR) + "/" + relative);
    EXPECT_FALSE(text.empty()) << relative;
    return text;
}

// The table's severity column: one word, or the two where a value and an entry differ.
std::string SeverityText(const FindingRule& rule)
{
    if (rule.onValue == rule.inList)
        return EnvSeverityId(rule.onValue);
    return std::string(EnvSeverityId(rule.onValue)) + " for a single value, " +
           EnvSeverityId(rule.inList) + " for an entry of a list";
}

// One line per rule: id | severity | summary.
std::vector<std::string> Expected()
{
    std::vector<std::string> rows;
    for (const FindingRule& rule : FindingRules())
        rows.push_back(std::string(rule.id) + " | " + SeverityText(rule) + " | " + rule.summary);
    return rows;
}

// Markup left out and line breaks read as blanks, as a reader sees the cell.
std::string Plain(const std::string& cell, char quote)
{
    std::string text;
    bool inTag = false;
    for (const char c : cell) {
        // With '<' as the quote, everything from '<' to '>' is dropped; with another quote, just
        // that character goes. So "<tt>a</tt>\nb" becomes "a b".
        if (quote == '<' && (c == '<' || c == '>'))
            inTag = c == '<';
        else if (!inTag && c != quote)
            text += c == '\n' ? ' ' : c;
    }
    // A cell of blanks alone gives npos here and ends up as an empty string, by which
    // MarkdownRows() knows the cells to leave out.
    const size_t begin = text.find_first_not_of(' ');
    const size_t end = text.find_last_not_of(' ');
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

// The rows of the first table after marker, each as "cell | cell | cell".
std::vector<std::string> HtmlRows(const std::string& page, const std::string& marker)
{
    std::vector<std::string> rows;
    const size_t begin = page.find(marker);
    // If the marker is missing, begin is npos and this search fails too. The empty result then
    // differs from Expected(), which has rows.
    const size_t end = page.find("</table>", begin);
    if (begin == std::string::npos || end == std::string::npos)
        return rows;
    const std::string table = page.substr(begin, end - begin);
    // A row counts only if it opens with a bare <tr><td>, so a heading row made of <th> cells is
    // passed over.
    for (size_t at = table.find("<tr><td>"); at != std::string::npos;
         at = table.find("<tr><td>", at + 1)) {
        // The 8 is the length of "<tr><td>": the first cell starts right at its text, while later
        // ones still carry the <td> that is erased below.
        const std::string row = table.substr(at + 8, table.find("</tr>", at) - at - 8);
        std::string line;
        size_t from = 0;
        for (size_t cut = row.find("</td>"); cut != std::string::npos;
             cut = row.find("</td>", from)) {
            std::string cell = row.substr(from, cut - from);
            if (cell.rfind("<td>", 0) == 0)
                cell.erase(0, 4);
            line += (line.empty() ? "" : " | ") + Plain(cell, '<');
            from = cut + 5;
        }
        rows.push_back(line);
    }
    return rows;
}

std::vector<std::string> MarkdownRows(const std::string& page, const std::string& header)
{
    std::vector<std::string> rows;
    std::istringstream lines(page.substr(page.find(header) + header.size()));
    std::string line;
    std::getline(lines, line); // the rest of the header
    std::getline(lines, line); // |---|---|---|
    // The table ends at the first line that does not start with "| ".
    while (std::getline(lines, line) && line.rfind("| ", 0) == 0) {
        std::string joined;
        // Without its leading bar the line starts with the first cell instead of an empty one.
        std::istringstream cells(line.substr(1));
        std::string cell;
        while (std::getline(cells, cell, '|')) {
            if (!Plain(cell, '`').empty())
                joined += (joined.empty() ? "" : " | ") + Plain(cell, '`');
        }
        rows.push_back(joined);
    }
    return rows;
}

} // namespace

TEST(FindingRules, EachRowHasItsOwnIdAndACheck)
{
    std::set<std::string> ids;
    for (const FindingRule& rule : FindingRules()) {
        SCOPED_TRACE(rule.id);
        // insert() reports false for an id that is already in the set, which is how a duplicate
        // shows.
        EXPECT_TRUE(ids.insert(rule.id).second);
        EXPECT_NE(rule.check, nullptr);
        EXPECT_TRUE(rule.summary && *rule.summary);
    }
    // An empty table would pass the loop without a single check.
    EXPECT_FALSE(ids.empty());
}

TEST(FindingRules, TheSchemaTheHelpBookTheReadmeAndTheManualNameEveryRule)
{
    std::set<std::string> ids;
    for (const FindingRule& rule : FindingRules())
        ids.insert(rule.id);

    const nlohmann::json schema =
        nlohmann::json::parse(SourceFile("packaging/morla-report.schema.json"));
    const nlohmann::json& finding = schema["definitions"]["finding"]["properties"];
    // Read as a set, the enum may list the ids in any order, but none may be missing or extra.
    EXPECT_EQ(finding["rule"]["enum"].get<std::set<std::string>>(), ids);
    EXPECT_EQ(finding["severity"]["enum"].get<std::set<std::string>>(),
              (std::set<std::string>{EnvSeverityId(ENV_SEVERITY_ERROR),
                                     EnvSeverityId(ENV_SEVERITY_WARNING)}));

    EXPECT_EQ(HtmlRows(SourceFile("help/silent.html"), "class=\"rules\""), Expected())
        << "help/silent.html";
    EXPECT_EQ(MarkdownRows(SourceFile("README.md"), "| rule id | severity | when |"), Expected())
        << "README.md";

    // The manual page names each rule in its list of them.
    const std::string manual = SourceFile("packaging/morla.1.in");
    const size_t begin = manual.find("The rule ids are");
    const size_t end = manual.find("(warnings);", begin);
    // One check covers both phrases: if the first is missing, begin is npos and the second search
    // fails as well.
    ASSERT_NE(end, std::string::npos);
    std::istringstream lines(manual.substr(begin, end - begin));
    std::set<std::string> named;
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(".B", 0) != 0)
            continue;
        // The id is the first word after the macro, be it .B or a longer one such as .BR. A hyphen
        // is written "\-" there, so ".BR some\-id ," yields "some-id" once the backslash is
        // erased.
        std::istringstream words(line.substr(line.find(' ') + 1));
        std::string word;
        words >> word;
        for (size_t at = word.find("\\-"); at != std::string::npos; at = word.find("\\-"))
            word.erase(at, 1);
        named.insert(word);
    }
    EXPECT_EQ(named, ids) << "packaging/morla.1.in";
}
