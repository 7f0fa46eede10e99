/*
 * Generates shell completion scripts from the program's option table. Options() flattens the table
 * into plain records, CompletionValuesFor supplies the values known for a long option, and one
 * writer per shell turns both into that shell's syntax. WriteShellCompletion picks the writer. The
 * value lists for formats, levels and colours are written out here, while the context names come
 * from the registry.
 */
#include "core/app/ShellCompletion.h"

#include "core/app/MorlaCmdLine.h"
#include "core/contexts/EnvContext.h"

#include <wx/cmdline.h>

namespace {

struct Option {
    std::string shortName; // without "-"
    std::string longName;  // without "--"
    std::string description;
    bool takesValue = false;
};

std::vector<Option> Options()
{
    std::vector<Option> options;
    // The table carries no length; its closing entry of kind wxCMD_LINE_NONE ends the loop.
    for (const wxCmdLineEntryDesc* d = MorlaCmdLineDesc(); d->kind != wxCMD_LINE_NONE; ++d) {
        // The positional input file has no option name to offer; WriteZsh adds it by hand.
        if (d->kind == wxCMD_LINE_PARAM)
            continue;
        Option option;
        // A missing name is a null pointer, from which no std::string may be built; the writers
        // test for an empty one instead.
        option.shortName = d->shortName ? d->shortName : "";
        option.longName = d->longName ? d->longName : "";
        option.description = d->description ? d->description : "";
        option.takesValue = d->kind == wxCMD_LINE_OPTION;
        // "-?" is "-h" again: one entry is enough for a menu of completions.
        if (option.shortName == "?")
            continue;
        options.push_back(option);
    }
    return options;
}

std::string Joined(const std::vector<std::string>& words, const char* between = " ")
{
    std::string out;
    // The separator goes in only once something has been written, so "text" and "json" give "text
    // json" with no blank at either end.
    for (const std::string& word : words)
        out += (out.empty() ? "" : between) + word;
    return out;
}

// A description inside single quotes, for zsh and fish.
std::string Quoted(const std::string& text)
{
    // A single quote cannot be escaped inside single quotes, so the text is closed, an escaped
    // quote added and the text reopened: mode's becomes 'mode'\''s'.
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A zsh description may not hold "[" or "]" unescaped, nor ":" in a value list.
std::string ZshDescription(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // The backslash is added before Quoted wraps the text, so it reaches _arguments intact:
        // "silent mode: print" becomes "silent mode\: print".
        if (c == '[' || c == ']' || c == ':')
            out += '\\';
        out += c;
    }
    return out;
}

void WriteBash(std::ostream& out)
{
    const std::vector<Option> options = Options();
    std::vector<std::string> all;
    for (const Option& o : options) {
        if (!o.shortName.empty())
            all.push_back("-" + o.shortName);
        if (!o.longName.empty())
            all.push_back("--" + o.longName);
    }
    out << "# bash completion for morla; written by the build from the program's option table.\n"
        << "_morla()\n{\n"
        << "    local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
        << "    case \"$prev\" in\n";
    // Each branch written here returns, so the list of all options after "esac" is reached only
    // when the previous word is not an option waiting for its value.
    for (const Option& o : options) {
        if (!o.takesValue)
            continue;
        const CompletionValues values = CompletionValuesFor(o.longName);
        // The case pattern covers both spellings, as in "-d|--debug"; without a short name it is
        // the long one alone.
        out << "    " << (o.shortName.empty() ? "" : "-" + o.shortName + "|") << "--" << o.longName
            << ")\n";
        // An option with no known values, such as "debug", gets a branch that only returns, so
        // option names are not offered as its value.
        if (values.commands)
            out << "        COMPREPLY=($(compgen -c -- \"$cur\"))\n";
        else if (!values.words.empty() || !values.prefixes.empty()) {
            std::vector<std::string> words = values.words;
            words.insert(words.end(), values.prefixes.begin(), values.prefixes.end());
            out << "        COMPREPLY=($(compgen -W \"" << Joined(words) << "\" -- \"$cur\"))\n";
        }
        // When the one candidate left ends in ":", as "pid:" does, the blank after it is
        // suppressed so that the argument can be typed straight on.
        if (!values.prefixes.empty())
            out << "        [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *: ]] && "
                   "compopt -o nospace\n";
        out << "        return ;;\n";
    }
    out << "    esac\n"
        << "    COMPREPLY=($(compgen -W \"" << Joined(all) << "\" -- \"$cur\"))\n"
        << "}\n"
        << "complete -F _morla morla\n";
}

void WriteZsh(std::ostream& out)
{
    // zsh looks for the #compdef tag on the first line of the file, so nothing may be written
    // before it.
    out << "#compdef morla\n"
        << "# zsh completion for morla; written by the build from the program's option table.\n"
        << "_arguments -s \\\n";
    for (const Option& o : Options()) {
        std::string action;
        if (o.takesValue) {
            const CompletionValues values = CompletionValuesFor(o.longName);
            std::vector<std::string> words = values.words;
            words.insert(words.end(), values.prefixes.begin(), values.prefixes.end());
            // The blank action in the last case makes zsh ask for a value without offering
            // matches; a switch keeps an empty action and takes no value.
            if (values.commands)
                action = ":command:_command_names";
            else if (!words.empty())
                action = ":" + o.longName + ":(" + Joined(words) + ")";
            else
                action = ":" + o.longName + ": ";
        }
        const std::string text = "[" + ZshDescription(o.description) + "]" + action;
        // The list in parentheses stops one spelling being offered after the other. The braces
        // stay outside the quotes so that zsh expands them into two specifications, "-d" and
        // "--debug=", each joined to the same text.
        if (!o.shortName.empty() && !o.longName.empty())
            out << "  '(-" << o.shortName << " --" << o.longName << ")'{-" << o.shortName << ",--"
                << o.longName << (o.takesValue ? "=" : "") << "}" << Quoted(text) << " \\\n";
        else
            out << "  " << Quoted("--" + o.longName + (o.takesValue ? "=" : "") + text) << " \\\n";
    }
    // The double colon marks the argument as optional. Being the last line, it has no backslash,
    // which ends the _arguments call.
    out << "  '::input file:_files'\n";
}

void WriteFish(std::ostream& out)
{
    out << "# fish completion for morla; written by the build from the program's option table.\n"
        << "complete -c morla -f\n";
    for (const Option& o : Options()) {
        out << "complete -c morla";
        if (!o.shortName.empty())
            out << " -s " << o.shortName;
        if (!o.longName.empty())
            out << " -l " << o.longName;
        if (o.takesValue) {
            const CompletionValues values = CompletionValuesFor(o.longName);
            std::vector<std::string> words = values.words;
            words.insert(words.end(), values.prefixes.begin(), values.prefixes.end());
            // Tells fish that the option needs a value, even when there are no words to suggest.
            out << " -r";
            if (values.commands)
                out << " -a '(__fish_complete_command)'";
            else if (!words.empty())
                out << " -a " << Quoted(Joined(words));
        }
        out << " -d " << Quoted(o.description) << "\n";
    }
}

} // namespace

CompletionValues CompletionValuesFor(const std::string& longName)
{
    CompletionValues values;
    if (longName == "format")
        values.words = {"text", "json"};
    else if (longName == "fail-on")
        values.words = {"error", "warning", "never"};
    else if (longName == "color")
        values.words = {"auto", "always", "never"};
    else if (longName == "which")
        values.commands = true;
    else if (longName == "context" || longName == "compare") {
        // A kind that takes an argument must be named in the test below to be offered as a prefix
        // ("pid:"); any other is offered as a complete word.
        for (EnvContextKind kind : EnvContextKinds()) {
            const std::string id = EnvContextKindId(kind);
            if (kind == ENV_CONTEXT_PROCESS || kind == ENV_CONTEXT_FILE)
                values.prefixes.push_back(id + ":");
            else
                values.words.push_back(id);
        }
    }
    return values;
}

void WriteShellCompletion(CompletionShell shell, std::ostream& out)
{
    switch (shell) {
    case COMPLETION_BASH:
        WriteBash(out);
        break;
    case COMPLETION_ZSH:
        WriteZsh(out);
        break;
    case COMPLETION_FISH:
        WriteFish(out);
        break;
    }
}

const char* CompletionFileName(CompletionShell shell)
{
    switch (shell) {
    case COMPLETION_BASH:
        return "morla";
    case COMPLETION_ZSH:
        return "_morla";
    case COMPLETION_FISH:
        return "morla.fish";
    }
    // Reached only by a value outside the enumeration.
    return "morla";
}
