// The usage text that a bad command line, -h or -? shows, built from the command-line table.
#include "core/app/MorlaCmdLine.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/tokenzr.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Builds the usage text straight from the table, without parsing any command line, and cuts it
// into lines. With a whitespace delimiter such as "\n" the tokenizer skips empty tokens, so blank
// lines never reach the tests that count or index the result.
std::vector<wxString> UsageLines()
{
    wxCmdLineParser parser(MorlaCmdLineDesc());
    // An empty logo keeps other text from coming before the synopsis, which is expected as the
    // first line.
    parser.SetLogo(wxString());
    std::vector<wxString> lines;
    wxStringTokenizer tokens(parser.GetUsageString(), "\n");
    while (tokens.HasMoreTokens())
        lines.push_back(tokens.GetNextToken());
    return lines;
}

TEST(CommandLineUsage, EveryEntryOfTheTableHasItsLine)
{
    // The short form is part of the names because two entries share the long name --help; "--help"
    // alone could not tell them apart.
    struct Row {
        const char* names;
        const char* description;
    };
    const Row rows[] = {
        {"-h, --help", "displays help on the command line parameters"},
        {"-?, --help", "displays help on the command line parameters"},
        {"-v, --version", "print version"},
        {"-s, --silent", "disables the GUI"},
        {"-d, --debug=<num>", "specify a debug level"},
    };
    const std::vector<wxString> lines = UsageLines();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.names);
        int found = 0;
        for (const wxString& line : lines) {
            wxString trimmed = line;
            // Trim(false) strips the left side, the indentation. The description is then checked
            // against the untrimmed line, so the width of the gap between the columns does not
            // matter.
            trimmed.Trim(false);
            if (trimmed.StartsWith(row.names)) {
                ++found;
                EXPECT_TRUE(line.EndsWith(row.description)) << line;
            }
        }
        // Zero means the entry is missing from the usage text, two or more that it is printed
        // repeatedly.
        EXPECT_EQ(found, 1);
    }
}

TEST(CommandLineUsage, TheSynopsisNamesEverySwitchInTableOrderAndTheOptionalFile)
{
    const std::vector<wxString> lines = UsageLines();
    // Stops the test here, since front() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    const wxString& synopsis = lines.front();
    EXPECT_TRUE(synopsis.StartsWith("Usage: ")) << synopsis;
    // Each element in brackets (all are optional), in the table's order.
    const char* const elements[] = {"[-h]",
                                    "[-?]",
                                    "[-v]",
                                    "[-s]",
                                    "[-d <num>]",
                                    "[--format <str>]",
                                    "[--fail-on <str>]",
                                    "[--which <str>]",
                                    "[--context <str>]",
                                    "[--compare <str>]",
                                    "[--provenance]",
                                    "[--color <str>]",
                                    "[--show-secrets]",
                                    "[input file]"};
    // Where the next search begins. Moving it past each match turns a series of finds into a check
    // of order: an element that stands too early is no longer found.
    size_t from = 0;
    for (const char* element : elements) {
        SCOPED_TRACE(element);
        const size_t at = synopsis.find(element, from);
        // Has to be an ASSERT: npos + 1 wraps to 0, and the remaining elements would be searched
        // from the start again.
        ASSERT_NE(at, wxString::npos) << synopsis;
        from = at + 1;
    }
    // The synopsis and one line per switch or option, nothing else.
    EXPECT_EQ(lines.size(), 14u);
}

// The value of --which reaches the search as typed, whatever the locale would make of it.
TEST(CommandLineUsage, ALongOptionsValueIsTakenAsItsBytes)
{
    // An empty string and nullopt differ: "--which=" gives an empty value, while a trailing
    // "--which" has none. The first of two values wins, "--whichever" is not taken for "--which",
    // and nothing after "--" counts as an option.
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string> value;
    } cases[] = {
        {{"-s", "--which", "caf\xc3\xa9"}, std::string("caf\xc3\xa9")},
        {{"-s", "--which=caf\xe9"}, std::string("caf\xe9")},
        {{"--which=", "-s"}, std::string()},
        {{"--which", "ls", "--which", "cat"}, std::string("ls")},
        {{"-s", "--which"}, std::nullopt},
        {{"-s", "--whichever", "ls"}, std::nullopt},
        {{"-s", "--", "--which", "ls"}, std::nullopt},
        {{"-s"}, std::nullopt},
    };
    for (const Case& c : cases) {
        // A copy, because argv needs writable char pointers and the case is const. It has to
        // outlive argv, which points into its strings.
        std::vector<std::string> args = c.args;
        // The program name goes in before any pointer is taken, as inserting shifts the strings
        // and would leave earlier pointers wrong.
        args.insert(args.begin(), "morla");
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        // The pointer array has no closing null, so the count passed here is what bounds the
        // reading.
        EXPECT_EQ(RawLongOptionValue(static_cast<int>(argv.size()), argv.data(), "which"), c.value)
            << args[1];
    }
}

} // namespace
