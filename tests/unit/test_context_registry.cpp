// The context registry: each row is a kind the command line reads back, the usage and the
// error for an unknown context list the rows, and the JSON schema, the help book, the manual
// page and the README name exactly the rows, in their order.
#include "core/app/MorlaCmdLine.h"
#include "core/contexts/ContextRegistry.h"
#include "core/contexts/EnvContext.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <wx/cmdline.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string SourceFile(const std::string& relative)
{
    const std::string text = testsupport::ReadFile(std::string(MORLA_SOURCE_DIR) + "/" + relative);
    EXPECT_FALSE(text.empty()) << relative;
    return text;
}

// A text --context takes for the row, with an argument where it needs one.
std::string ExampleOf(const EnvContextRow& row)
{
    switch (row.argument) {
    case ENV_CONTEXT_NO_ARGUMENT:
        break;
    case ENV_CONTEXT_PROCESS_ID:
        return std::string(row.id) + ":4242";
    case ENV_CONTEXT_FILE_PATH:
        return std::string(row.id) + ":/tmp/a b:c.json";
    }
    return row.id;
}

// How the usage text and the README write the row: "login", "pid:N".
std::string UsageFormOf(const EnvContextRow& row)
{
    return row.argumentName ? std::string(row.id) + ":" + row.argumentName : row.id;
}

// How the help book and the manual page write the row: the id, and ":" for an argument.
std::string DocFormOf(const EnvContextRow& row)
{
    return row.argument == ENV_CONTEXT_NO_ARGUMENT ? row.id : std::string(row.id) + ":";
}

// The schema's pattern for the row's ids.
std::string PatternOf(const EnvContextRow& row)
{
    std::string pattern;
    for (const char* c = row.id; *c; ++c) {
        if (*c == '.')
            pattern += '\\';
        pattern += *c;
    }
    switch (row.argument) {
    case ENV_CONTEXT_NO_ARGUMENT:
        break;
    case ENV_CONTEXT_PROCESS_ID:
        pattern += ":[0-9]+";
        break;
    case ENV_CONTEXT_FILE_PATH:
        pattern += ":.+";
        break;
    }
    return pattern;
}

// "a, b or c"
std::string Listed(const std::vector<std::string>& items)
{
    std::string text;
    for (size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " or " : ", ") + items[i];
    return text;
}

// The part of text from the first from up to the next to; empty when either is missing.
std::string Slice(const std::string& text, const std::string& from, const std::string& to)
{
    const size_t begin = text.find(from);
    if (begin == std::string::npos)
        return std::string();
    const size_t end = text.find(to, begin + from.size());
    return end == std::string::npos ? std::string() : text.substr(begin, end - begin);
}

// Everything between open and close, each time.
std::vector<std::string> Enclosed(const std::string& text, const std::string& open,
                                  const std::string& close)
{
    std::vector<std::string> found;
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
        at += open.size();
        const size_t end = text.find(close, at);
        if (end == std::string::npos)
            break;
        found.push_back(text.substr(at, end - at));
        at = end + close.size();
    }
    return found;
}

std::vector<std::string> Rows(std::string (*form)(const EnvContextRow&))
{
    std::vector<std::string> forms;
    for (const EnvContextRow& row : EnvContextRows())
        forms.push_back(form(row));
    return forms;
}

} // namespace

TEST(ContextRegistry, EachRowIsItsKindAndReadsBackFromTheCommandLine)
{
    const std::vector<EnvContextRow>& rows = EnvContextRows();
    ASSERT_EQ(rows.size(), static_cast<size_t>(ENV_CONTEXT_COUNT));
    std::set<std::string> ids;
    for (size_t i = 0; i < rows.size(); ++i) {
        const EnvContextRow& row = rows[i];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(static_cast<size_t>(row.kind), i);
        EXPECT_EQ(&EnvContextRowOf(row.kind), &row);
        EXPECT_EQ(EnvContextKinds().at(i), row.kind);
        EXPECT_TRUE(ids.insert(row.id).second);
        EXPECT_EQ(std::string(row.id).find(':'), std::string::npos);
        EXPECT_EQ(row.argumentName != nullptr, row.argument != ENV_CONTEXT_NO_ARGUMENT);
        EXPECT_NE(row.read, nullptr);
        for (const char* text : {row.name, row.menuText, row.menuHelp})
            EXPECT_TRUE(text && *text);
        EXPECT_EQ(std::string(row.menuText).find('&'), std::string(row.menuText).rfind('&'));
        EXPECT_NE(std::string(row.menuText).find('&'), std::string::npos);

        wxString error;
        const std::optional<EnvContextPick> pick = ParseEnvContext(ExampleOf(row), error);
        ASSERT_TRUE(pick) << error;
        EXPECT_EQ(pick->kind, row.kind);
        EXPECT_EQ(EnvContextId(*pick), ExampleOf(row));
        EXPECT_EQ(EnvContextKindId(row.kind), std::string(row.id));

        // The id alone, or with an argument it does not take, is no context of this row.
        const std::string wrong = row.argument == ENV_CONTEXT_NO_ARGUMENT
                                      ? std::string(row.id) + ":1"
                                      : std::string(row.id) + ":";
        for (const std::string& bad :
             {wrong, row.argument == ENV_CONTEXT_NO_ARGUMENT ? std::string(row.id) + " "
                                                             : std::string(row.id)}) {
            SCOPED_TRACE(bad);
            error.clear();
            EXPECT_FALSE(ParseEnvContext(bad, error));
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(ContextRegistry, TheUsageAndTheErrorForAnUnknownContextListTheRowsInOrder)
{
    std::vector<std::string> marked = Rows(UsageFormOf);
    marked.front() += " (default)";
    ASSERT_EQ(EnvContextRows().front().kind, ENV_CONTEXT_SESSION);

    wxCmdLineParser parser(MorlaCmdLineDesc());
    const std::string usage(parser.GetUsageString().utf8_str());
    const std::string line = Slice(usage, "--context=<str>", "\n");
    EXPECT_NE(line.find("\tsilent mode's environment: " + Listed(marked)), std::string::npos)
        << usage;

    wxString error;
    EXPECT_FALSE(ParseEnvContext("nope", error));
    EXPECT_EQ(std::string(error.utf8_str()),
              "unknown context \"nope\" (" + Listed(Rows(UsageFormOf)) + ")");
}

TEST(ContextRegistry, TheSchemaTheHelpBookTheManualAndTheReadmeNameEveryRow)
{
    const nlohmann::json schema =
        nlohmann::json::parse(SourceFile("packaging/morla-report.schema.json"));
    std::string pattern;
    for (const std::string& piece : Rows(PatternOf))
        pattern += (pattern.empty() ? "" : "|") + piece;
    EXPECT_EQ(schema["definitions"]["context"]["properties"]["id"]["pattern"],
              "^(" + pattern + ")$");

    // The View menu's table: each item without its mnemonic, then the mnemonic's key.
    std::vector<std::string> expectedItems, items;
    for (const EnvContextRow& row : EnvContextRows()) {
        std::string text = row.menuText;
        const size_t amp = text.find('&');
        const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(text[amp + 1])));
        expectedItems.push_back(text.erase(amp, 1) + "|" + key);
    }
    const std::string menuTable =
        Slice(SourceFile("help/contexts.html"), "<th>Item</th>", "</table>");
    for (const std::string& row : Enclosed(menuTable, "<tr><td>", "</tr>")) {
        const std::vector<std::string> cells = Enclosed("<td>" + row, "<td>", "</td>");
        ASSERT_GE(cells.size(), 2u) << row;
        items.push_back(cells[0] + "|" + cells[1]);
    }
    EXPECT_EQ(items, expectedItems);

    // The command line's lists of contexts.
    std::vector<std::string> help =
        Enclosed(Slice(SourceFile("help/cmdline.html"), "<tr><td><tt>--context</tt>", "</tr>"),
                 "<tt>", "</tt>");
    ASSERT_FALSE(help.empty());
    help.erase(help.begin());
    EXPECT_EQ(help, Rows(DocFormOf)) << "help/cmdline.html";

    // Each ".B", ".BR" or ".BI" line's first word, as the reader sees it ("\-" is "-").
    std::vector<std::string> manual;
    std::istringstream block(Slice(SourceFile("packaging/morla.1.in"),
                                   ".BR \\-\\-context \" \\fIcontext\\fP\"", "(see"));
    std::string line;
    std::getline(block, line); // the option itself
    while (std::getline(block, line)) {
        if (line.rfind(".B", 0) != 0 || line.find(' ') == std::string::npos)
            continue;
        std::istringstream words(line.substr(line.find(' ') + 1));
        std::string word;
        words >> word;
        for (size_t at = word.find("\\-"); at != std::string::npos; at = word.find("\\-"))
            word.erase(at, 1);
        manual.push_back(word);
    }
    EXPECT_EQ(manual, Rows(DocFormOf)) << "packaging/morla.1.in";

    std::vector<std::string> readme =
        Enclosed(Slice(SourceFile("README.md"), "| `--context CONTEXT` |", "\n"), "`", "`");
    ASSERT_FALSE(readme.empty());
    readme.erase(readme.begin());
    EXPECT_EQ(readme, Rows(UsageFormOf)) << "README.md";
}
