// The conventions of command-line tools: when the report is coloured, and the shell
// completions, which must offer every switch the usage text lists.
#include "core/app/MorlaCmdLine.h"
#include "core/app/ShellCompletion.h"
#include "core/contexts/EnvContext.h"
#include "core/report/SilentMode.h"

#include <gtest/gtest.h>

#include <wx/cmdline.h>

#include <sstream>
#include <string>

namespace {

TEST(ShellConventions, ColourFollowsTheChoiceTheTerminalNoColorAndTerm)
{
    const struct {
        ColourChoice choice;
        bool terminal;
        const char* noColor;
        const char* term;
        bool wanted;
    } cases[] = {
        {COLOUR_AUTO, true, nullptr, "xterm-256color", true},
        {COLOUR_AUTO, true, nullptr, nullptr, true},
        {COLOUR_AUTO, false, nullptr, "xterm", false},
        {COLOUR_AUTO, true, "", "xterm", false}, // NO_COLOR set to anything, even empty
        {COLOUR_AUTO, true, nullptr, "dumb", false},
        {COLOUR_ALWAYS, false, "1", "dumb", true},
        {COLOUR_NEVER, true, nullptr, "xterm", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WantsColour(c.choice, c.terminal, c.noColor, c.term), c.wanted)
            << c.choice << " " << c.terminal << " " << (c.noColor ? "NO_COLOR" : "-") << " "
            << (c.term ? c.term : "-");
}

// Every switch and option of the table is offered by each shell's completion, and the values
// the parsers take are offered after their option.
TEST(ShellConventions, EveryCompletionOffersEveryOptionOfTheTable)
{
    for (CompletionShell shell : {COMPLETION_BASH, COMPLETION_ZSH, COMPLETION_FISH}) {
        std::ostringstream out;
        WriteShellCompletion(shell, out);
        const std::string text = out.str();
        SCOPED_TRACE(CompletionFileName(shell));
        for (const wxCmdLineEntryDesc* d = MorlaCmdLineDesc(); d->kind != wxCMD_LINE_NONE; ++d) {
            if (d->longName && *d->longName) {
                const std::string name = d->longName;
                const std::string written = shell == COMPLETION_FISH ? "-l " + name : "--" + name;
                EXPECT_NE(text.find(written), std::string::npos) << name;
            }
        }
        for (const char* value : {"json", "warning", "always", "login-interactive", "pid:"})
            EXPECT_NE(text.find(value), std::string::npos) << value;
    }
}

TEST(ShellConventions, TheValuesOfTheOptionsAreThoseTheParsersTake)
{
    EXPECT_EQ(CompletionValuesFor("format").words, (std::vector<std::string>{"text", "json"}));
    EXPECT_EQ(CompletionValuesFor("fail-on").words,
              (std::vector<std::string>{"error", "warning", "never"}));
    EXPECT_TRUE(CompletionValuesFor("which").commands);
    const CompletionValues contexts = CompletionValuesFor("context");
    EXPECT_EQ(contexts.prefixes, (std::vector<std::string>{"pid:", "file:"}));
    for (const std::string& word : contexts.words) {
        wxString why;
        EXPECT_TRUE(ParseEnvContext(wxString(word), why).has_value()) << word << ": " << why;
    }
    EXPECT_TRUE(CompletionValuesFor("debug").words.empty());
}

} // namespace
