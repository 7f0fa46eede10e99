/*
 * Finds what a name means to a given shell, in the order the shell would consider the meanings.
 * IdentifyShell turns a program path into a kind; ShellWordsFor takes that kind's keywords and
 * builtins from a fixed table, adds the alias and function found in the scanned startup files, and
 * sorts them all by Rank. ShellWordLine then words one result for the user, and ShellWordKindId
 * gives its untranslated id. The table index is built once and shared; everything else works on
 * its arguments alone.
 */
#include "core/findings/ShellWords.h"

#include "core/model/EnvDisplayText.h"

#include <algorithm>

#include <wx/intl.h>
#include <wx/tokenzr.h>

#include <map>
#include <set>

namespace {

// The builtins and reserved words of each shell, as `compgen -b` and `compgen -k` (bash 5.2),
// `type` (dash 0.5) and `$builtins` / `$reswords` (zsh 5.9) list them.
struct ShellTableRow {
    ShellKind shell;
    ShellWordKind kind;
    const char* names; // separated by blanks
};
// A name may stand in two rows of one shell, as "export" does for zsh, and then has both kinds.
// Only the SHELL_SH rows set special builtins apart. Literals that continue on the next line need
// their trailing blank: without it "]]" and "coproc" would become one word.
const ShellTableRow kShellTable[] = {
    {SHELL_BASH, SHELL_WORD_KEYWORD,
     "if then else elif fi case esac for select while until do done in function time { } ! [[ ]] "
     "coproc"},
    {SHELL_BASH, SHELL_WORD_BUILTIN,
     ". : [ alias bg bind break builtin caller cd command compgen complete compopt continue "
     "declare dirs disown echo enable eval exec exit export false fc fg getopts hash help history "
     "jobs kill let local logout mapfile popd printf pushd pwd read readarray readonly return set "
     "shift shopt source suspend test times trap true type typeset ulimit umask unalias unset "
     "wait"},
    {SHELL_SH, SHELL_WORD_KEYWORD,
     "! case do done elif else esac fi for if in then until while { }"},
    {SHELL_SH, SHELL_WORD_SPECIAL_BUILTIN,
     ". : break continue eval exec exit export local readonly return set shift times trap unset"},
    {SHELL_SH, SHELL_WORD_BUILTIN,
     "[ alias bg cd chdir command echo false fg getopts hash jobs kill printf pwd read test true "
     "type ulimit umask unalias wait"},
    {SHELL_ZSH, SHELL_WORD_KEYWORD,
     "! [[ case coproc declare do done elif else end esac export fi float for foreach function if "
     "integer local nocorrect readonly repeat select then time typeset until while { }"},
    {SHELL_ZSH, SHELL_WORD_BUILTIN,
     ". : [ alias autoload bg bindkey break builtin bye cd chdir command compadd comparguments "
     "compcall compctl compdescribe compfiles compgroups compquote compset comptags comptry "
     "compvalues continue declare dirs disable disown echo echotc echoti emulate enable eval exec "
     "exit export false fc fg float functions getln getopts hash history integer jobs kill let "
     "limit local log logout noglob popd print printf private pushd pushln pwd r read readonly "
     "rehash return sched set setopt shift source suspend test times trap true ttyctl type "
     "typeset ulimit umask unalias unfunction unhash unlimit unset unsetopt vared wait whence "
     "where which zcompile zformat zle zmodload zparseopts zregexparse zstyle"},
};

using TableIndex = std::map<std::pair<ShellKind, wxString>, std::vector<ShellWordKind>>;

const TableIndex& Index()
{
    // Split on first use and only read afterwards. The key pairs shell and name, since the same
    // name can differ in kind: "export" is a plain builtin in bash and a special one in sh.
    static const TableIndex index = [] {
        TableIndex built;
        for (const ShellTableRow& row : kShellTable) {
            wxStringTokenizer names(row.names, wxS(" "), wxTOKEN_STRTOK);
            while (names.HasMoreTokens())
                built[{row.shell, names.GetNextToken()}].push_back(row.kind);
        }
        return built;
    }();
    return index;
}

// type -a names the keyword before the builtin (zsh's "declare" is both).
int Rank(ShellWordKind kind)
{
    switch (kind) {
    case SHELL_WORD_ALIAS:
        return 0;
    case SHELL_WORD_KEYWORD:
        return 1;
    case SHELL_WORD_FUNCTION:
        return 2;
    // Both sorts of builtin share the last rank, so a stable sort leaves them in the order they
    // were added.
    case SHELL_WORD_BUILTIN:
    case SHELL_WORD_SPECIAL_BUILTIN:
        break;
    }
    return 3;
}

} // namespace

// Goes by the file name alone and does not look at the program. A path without "/" is taken whole
// as the name, and a name that fits no test leaves the kind at its default.
ShellIdentity IdentifyShell(const wxString& path)
{
    ShellIdentity shell;
    shell.path = path;
    shell.name = path.AfterLast('/');
    // A login shell started as "-bash" keeps its name.
    const wxString name = shell.name.StartsWith(wxS("-")) ? shell.name.Mid(1) : shell.name;
    // A prefix is enough here, so "bash-5.2" counts as bash. The short names below must match
    // exactly, because many other programs begin with "sh".
    if (name.StartsWith(wxS("bash")))
        shell.kind = SHELL_BASH;
    else if (name.StartsWith(wxS("zsh")))
        shell.kind = SHELL_ZSH;
    else if (name == wxS("sh") || name == wxS("dash") || name == wxS("ash"))
        shell.kind = SHELL_SH;
    return shell;
}

// The result is a set of bits, one for each way the shell reads startup files. Zero for an unknown
// shell makes ShellWordsFor leave the scan out.
StartupReaders ShellReaders(ShellKind kind)
{
    switch (kind) {
    case SHELL_BASH:
        return STARTUP_LOGIN_BASH | STARTUP_INTERACTIVE_BASH;
    case SHELL_SH:
        return STARTUP_LOGIN_SH | STARTUP_INTERACTIVE_SH;
    case SHELL_ZSH:
        return STARTUP_ZSH | STARTUP_LOGIN_ZSH | STARTUP_INTERACTIVE_ZSH;
    case SHELL_UNKNOWN:
        break;
    }
    return 0;
}

std::vector<ShellWord> ShellTableWords(ShellKind kind, const wxString& name)
{
    std::vector<ShellWord> words;
    const TableIndex& index = Index();
    const auto it = index.find({kind, name});
    if (it == index.end())
        return words;
    for (const ShellWordKind wordKind : it->second) {
        ShellWord word;
        word.kind = wordKind;
        words.push_back(word);
    }
    // Makes the result independent of the order of the table's rows: zsh's "declare" gives
    // keyword, then builtin, wherever its rows stand.
    std::stable_sort(words.begin(), words.end(), [](const ShellWord& a, const ShellWord& b) {
        return Rank(a.kind) < Rank(b.kind);
    });
    return words;
}

// scan may be null, and then only the table answers. An empty result means that neither the table
// nor the startup files know the name.
std::vector<ShellWord> ShellWordsFor(const ShellIdentity& shell, const wxString& name,
                                     const StartupScan* scan)
{
    std::vector<ShellWord> words = ShellTableWords(shell.kind, name);
    const StartupReaders readers = ShellReaders(shell.kind);
    if (scan && readers != 0) {
        // The last definition of each kind is the one the shell keeps.
        const StartupDefinition* last[2] = {nullptr, nullptr};
        // Relies on the scan listing definitions in the order they are read, as each match
        // replaces the one before. Aliases and functions have a slot each, so an alias does not
        // hide a function of the same name. A definition under a condition replaces earlier ones
        // too and is marked as conditional below.
        for (const StartupDefinition& definition : scan->definitions) {
            if (definition.name == name && (definition.readers & readers) != 0)
                last[definition.kind == StartupDefinition::ALIAS ? 0 : 1] = &definition;
        }
        for (const StartupDefinition* definition : last) {
            if (!definition)
                continue;
            ShellWord word;
            word.kind = definition->kind == StartupDefinition::ALIAS ? SHELL_WORD_ALIAS
                                                                     : SHELL_WORD_FUNCTION;
            word.text = definition->text;
            word.location = StartupLocation(*scan, definition->file, definition->line);
            word.address =
                wxString::Format("%s:%u", scan->files[definition->file].path, definition->line);
            // Keeps just this shell's readers: a definition that both bash and zsh read is
            // reported for bash with the bash bits only.
            word.readers = definition->readers & readers;
            word.conditional = definition->conditional;
            words.push_back(word);
        }
    }
    // Sorted again because the startup definitions were appended after the table's words. For "cd"
    // in bash with an alias and a function, builtin, alias, function becomes alias, function,
    // builtin.
    std::stable_sort(words.begin(), words.end(), [](const ShellWord& a, const ShellWord& b) {
        return Rank(a.kind) < Rank(b.kind);
    });
    return words;
}

// These ids are not translated, unlike the sentences of ShellWordLine, so they read the same in
// every language.
const char* ShellWordKindId(ShellWordKind kind)
{
    switch (kind) {
    case SHELL_WORD_ALIAS:
        return "alias";
    case SHELL_WORD_KEYWORD:
        return "keyword";
    case SHELL_WORD_FUNCTION:
        return "function";
    case SHELL_WORD_SPECIAL_BUILTIN:
        return "special-builtin";
    case SHELL_WORD_BUILTIN:
        break;
    }
    return "builtin";
}

wxString ShellWordLine(const wxString& name, const ShellWord& word)
{
    // Names and alias texts may hold control characters, which would break up a one-line answer,
    // so both are escaped before they are shown.
    const wxString shown = EscapeControls(name);
    wxString line;
    switch (word.kind) {
    case SHELL_WORD_ALIAS:
        line = wxString::Format(_("%s is an alias for %s"), shown, EscapeControls(word.text));
        break;
    case SHELL_WORD_KEYWORD:
        // Keywords and builtins return at once, since they come from the table and have no
        // location. Aliases and functions leave the switch to get the bracketed part.
        return wxString::Format(_("%s is a shell keyword"), shown);
    case SHELL_WORD_FUNCTION:
        line = wxString::Format(_("%s is a shell function"), shown);
        break;
    case SHELL_WORD_SPECIAL_BUILTIN:
        return wxString::Format(_("%s is a special shell builtin"), shown);
    case SHELL_WORD_BUILTIN:
        return wxString::Format(_("%s is a shell builtin"), shown);
    }
    line << " (" << word.location;
    // Each clause brings its own comma, so the bracket reads well with the location alone, with
    // either clause or with both.
    if (word.readers != 0)
        line << ", " << wxString::Format(_("read by %s"), StartupReadersText(word.readers));
    if (word.conditional)
        line << ", " << _("under a condition");
    return line + ")";
}
