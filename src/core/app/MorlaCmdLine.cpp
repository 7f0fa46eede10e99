/*
 * Builds the option table and answers questions about the raw arguments before any window exists.
 * WantsSilentMode scans argv by hand; WantsWindow asks it first and only then runs a full trial
 * parse against the table, with the parser's messages discarded. RawLongOptionValue goes round the
 * parser and returns bytes of argv itself. Both hand scans stop at "--".
 */
#include "core/app/MorlaCmdLine.h"

#include "core/contexts/ContextRegistry.h"

#include <wx/log.h>
#include <wx/msgout.h>

#include <cstring>
#include <string>

namespace {

// The parser tells what is wrong with a command line through the message output, whatever the
// log says: the decision stays silent, and silent mode's own parse tells the user.
class DiscardMessageOutput : public wxMessageOutput {
public:
    void Output(const wxString&) override {}
};

} // namespace

const wxCmdLineEntryDesc* MorlaCmdLineDesc()
{
    // The table keeps only a pointer into this string, so the string must be static and
    // initialised before the table.
    static const std::string contextHelp =
        std::string("silent mode's environment: ") + EnvContextUsageList(true);
    // Readers find the end of the table by its closing entry, so new entries go before
    // wxCMD_LINE_DESC_END.
    static const wxCmdLineEntryDesc desc[] = {
        {wxCMD_LINE_SWITCH, "h", "help", "displays help on the command line parameters",
         wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_SWITCH, "?", "help", "displays help on the command line parameters",
         wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_SWITCH, "v", "version", "print version", wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_SWITCH, "s", "silent", "disables the GUI", wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_OPTION, "d", "debug", "specify a debug level", wxCMD_LINE_VAL_NUMBER, 0},
        {wxCMD_LINE_OPTION, nullptr, "format", "silent mode's output: text (default) or json",
         wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, nullptr, "fail-on",
         "what makes silent mode exit with 1: error (default), warning or never",
         wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, nullptr, "which",
         "silent mode: which program PATH runs for the command NAME", wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, nullptr, "context", contextHelp.c_str(), wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, nullptr, "compare",
         "silent mode: compare with this context; exit 0 the same, 1 different, 2 unreadable",
         wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_SWITCH, nullptr, "provenance",
         "silent mode's text report: the startup file and line that set each variable and entry",
         wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_OPTION, nullptr, "color",
         "silent mode's colours: auto (default: a terminal, TERM not dumb, no NO_COLOR), always "
         "or never",
         wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_SWITCH, nullptr, "show-secrets",
         "silent mode: print passwords, tokens and keys as they are instead of a mask",
         wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_PARAM, nullptr, nullptr, "input file", wxCMD_LINE_VAL_STRING,
         wxCMD_LINE_PARAM_OPTIONAL},
        wxCMD_LINE_DESC_END};
    return desc;
}

bool WantsSilentMode(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        // What follows "--" is an operand: in "-- -s" the "-s" does not select silent mode.
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        if (std::strcmp(argv[i], "-s") == 0 || std::strcmp(argv[i], "--silent") == 0)
            return true;
        // The answer to --which is text for a terminal or a script, never a window.
        if (std::strcmp(argv[i], "--which") == 0 || std::strncmp(argv[i], "--which=", 8) == 0)
            return true;
    }
    return false;
}

bool WantsWindow(int argc, char** argv)
{
    if (WantsSilentMode(argc, argv))
        return false;
    wxCmdLineParser parser(MorlaCmdLineDesc(), argc, argv);
    int parsed;
    {
        DiscardMessageOutput discard;
        // Set returns the output it replaces. It has to be put back before discard goes out of
        // scope, or the toolkit would keep a pointer to a destroyed object.
        wxMessageOutput* before = wxMessageOutput::Set(&discard);
        wxLogNull noLog;
        // The false keeps the parser from giving the usage text when the command line is wrong; 0
        // means it parsed.
        parsed = parser.Parse(false);
        wxMessageOutput::Set(before);
    }
    // The help entries lack wxCMD_LINE_OPTION_HELP, so a parse with "-h" still returns 0 and help
    // must be looked up here, under both short names.
    return parsed == 0 && !parser.Found("h") && !parser.Found("?") && !parser.Found("v");
}

std::optional<std::string> RawLongOptionValue(int argc, char** argv, const char* name)
{
    const std::string option = std::string("--") + name;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--") == 0)
            break;
        // The next argument is the value whatever it looks like; an option that comes last has
        // none.
        if (arg == option)
            return i + 1 < argc ? std::optional<std::string>(argv[i + 1]) : std::nullopt;
        // The "=" test keeps a longer name with the same beginning from matching: for "which",
        // "--whichever=x" is passed over. "--which=" gives an empty string, not nothing.
        if (std::strncmp(arg, option.c_str(), option.size()) == 0 && arg[option.size()] == '=')
            return std::string(arg + option.size() + 1);
    }
    return std::nullopt;
}
