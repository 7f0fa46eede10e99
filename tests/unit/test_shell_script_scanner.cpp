// Reading shell startup files without running them: what counts as an assignment, how the
// shell quotes, what makes one conditional, what is followed and what guards a file.
#include "core/sources/EnvFileScanner.h"
#include "core/sources/ShellScriptScanner.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace {

// One statement in a line: "<line> <what> NAME=<value as expanded>" and the marks
// " x" (exported), " ?" (conditional), " +=" (appends), " DEFAULT=<value>" (pam_env.conf),
// " bash" or " zsh" (only that shell runs it).
std::string Summary(const StartupStatement& statement)
{
    // Only HOME and KNOWN have a value here, so results never depend on the machine's environment.
    // Any other name gives nullopt, and Expand() then leaves the reference as it was written:
    // "$HOME/x:$OTHER" becomes "/home/ann/x:$OTHER".
    const StartupLookup lookup = [](const wxString& name) -> std::optional<wxString> {
        if (name == "HOME")
            return wxString("/home/ann");
        if (name == "KNOWN")
            return wxString("k");
        return std::nullopt;
    };
    std::string text = std::to_string(statement.line) + " ";
    switch (statement.kind) {
    case StartupStatement::ASSIGN:
        text += "set " + statement.name.utf8_string() + "=" +
                statement.value.Expand(lookup).text.utf8_string();
        break;
    case StartupStatement::EXPORT:
        text += "export " + statement.name.utf8_string();
        break;
    case StartupStatement::UNSET:
        text += "unset " + statement.name.utf8_string();
        break;
    case StartupStatement::SOURCE:
        text += "source " + statement.value.Expand(lookup).text.utf8_string();
        break;
    case StartupStatement::INTERACTIVE_GUARD:
        text += "guard";
        break;
    case StartupStatement::ALIAS:
        text += "alias " + statement.name.utf8_string() + "=" +
                statement.value.Expand(lookup).text.utf8_string();
        break;
    case StartupStatement::FUNCTION:
        text += "function " + statement.name.utf8_string();
        break;
    }
    // The marks are added in a fixed order, and the expected strings must follow it: " +=", "
    // DEFAULT=", " x", " ?", then the shell, as in "1 source /home/ann/.bashrc ? bash".
    if (statement.append)
        text += " +=";
    // The fallback is shown only beside an override. With DEFAULT alone the default is already the
    // value, so "EDITOR DEFAULT=nano" reads "1 set EDITOR=nano" with no mark.
    if (statement.hasOverride && statement.hasFallback)
        text += " DEFAULT=" + statement.fallback.Expand(lookup).text.utf8_string();
    // An EXPORT statement says so by its first word, so the mark is kept for assignments that
    // export in the same step.
    if (statement.exported && statement.kind == StartupStatement::ASSIGN)
        text += " x";
    if (statement.conditional)
        text += " ?";
    if (statement.shell == StartupStatement::BASH_ONLY)
        text += " bash";
    else if (statement.shell == StartupStatement::ZSH_ONLY)
        text += " zsh";
    return text;
}

// Keeps the order of the statements, so comparing the lists also catches one that is missing,
// extra or out of place.
std::vector<std::string> Summaries(const std::vector<StartupStatement>& statements)
{
    std::vector<std::string> out;
    for (const StartupStatement& statement : statements)
        out.push_back(Summary(statement));
    return out;
}

// Not "Case": a unity build puts this file into one batch with tests that have a local Case.
struct ScanCase {
    const char* what;
    // Becomes a std::string up to the first NUL, so a script holding a NUL byte cannot be a
    // ScanCase; HostileInputEnds calls Scan() directly for that.
    const char* script;
    // One summary per statement, in file order; empty when the script must give no statement at
    // all.
    std::vector<std::string> expected;
};

// Takes the scanner as a function, so one helper serves the shell reader and the three formats of
// EnvFileScanner. EXPECT_EQ rather than ASSERT_EQ lets the remaining cases run after a failure,
// and the message names the case and prints its script.
void Check(const std::vector<ScanCase>& cases,
           const std::function<std::vector<StartupStatement>(const std::string&)>& scan)
{
    for (const ScanCase& c : cases)
        EXPECT_EQ(Summaries(scan(c.script)), c.expected) << c.what << "\n" << c.script;
}

// What counts is a change that outlives its line. "LANG=C sort file" gives nothing because the
// assignment lasts for that one command, while "B=2 >/dev/null" sets B, as a redirection is not a
// command.
TEST(ShellScriptScanner, AssignmentsAndExports)
{
    // "export A" after "A=1" stays a statement of its own, so whoever uses the result has to join
    // the two by name. An append holds only the added part: "PATH+=:/opt/bin" has the value
    // ":/opt/bin". With -f, export and unset speak of functions and give nothing.
    Check(
        {
            {"plain", "A=1\n", {"1 set A=1"}},
            {"export with value", "export A=1\n", {"1 set A=1 x"}},
            {"export after assignment", "A=1\nexport A\n", {"1 set A=1", "2 export A"}},
            {"several on a line",
             "A=1 B=2; export C=3 D\n",
             {"1 set A=1", "1 set B=2", "1 set C=3 x", "1 export D"}},
            {"declare -x and typeset -x",
             "declare -x A=1\ntypeset -gx B=2\ndeclare C=3\n",
             {"1 set A=1 x", "2 set B=2 x", "3 set C=3"}},
            {"readonly is an assignment", "readonly R=1\n", {"1 set R=1"}},
            {"a prefix of a command is not", "LANG=C sort file\nA=1 B=2 make\n", {}},
            {"export -n and declare +x take the export away",
             "export -n A\ndeclare +x B=1\nexport -f fn\n",
             {}},
            {"local and arrays are not the environment", "local L=1\nARR=(a b c)\n", {}},
            {"append", "PATH+=:/opt/bin\n", {"1 set PATH=:/opt/bin +="}},
            {"unset", "unset A B\nunset -f fn\n", {"1 unset A", "1 unset B"}},
            {"redirections are not arguments",
             "export A=1 2>/dev/null\nB=2 >/dev/null\n",
             {"1 set A=1 x", "2 set B=2"}},
            {"builtin prefix", "builtin export A=1\n", {"1 set A=1 x"}},
        },
        &ShellScriptScanner::Scan);
}

// Pieces that touch form one value: "a b", then 'c $d', then an escaped blank and e give "a bc $d
// e". In double quotes a backslash goes only before characters special there, so \x keeps it. In
// $'...' both \x41 and \101 are the letter A.
TEST(ShellScriptScanner, QuotingAndExpansionAsTheShellReadsThem)
{
    Check(
        {
            {"quotes and escapes join", "A=\"a b\"'c $d'\\ e\n", {"1 set A=a bc $d e"}},
            {"escapes in double quotes",
             "A=\"\\$HOME \\\"q\\\" \\x\"\n",
             {"1 set A=$HOME \"q\" \\x"}},
            {"variables expand where known",
             "A=$HOME/x:${KNOWN}:$OTHER:${OTHER2}\n",
             {"1 set A=/home/ann/x:k:$OTHER:${OTHER2}"}},
            {"a tilde at the start and after a colon, not in quotes",
             "A=~/bin:~/lib\nB=\"~/bin\"\nC=x~\n",
             {"1 set A=/home/ann/bin:/home/ann/lib", "2 set B=~/bin", "3 set C=x~"}},
            {"default and alternative values",
             "A=${KNOWN:-d}${NONE:-d}\nB=${KNOWN:+alt}\nC=${KNOWN#x}\n",
             {"1 set A=k${NONE:-d}", "2 set B=alt", "3 set C=${KNOWN#x}"}},
            {"ANSI-C quoting", "A=$'a\\tb\\x41\\101'\n", {"1 set A=a\tbAA"}},
            {"commands stay as written",
             "A=$(id -u)\nB=`uname`\nC=$((1 + 2))\n",
             {"1 set A=$(id -u)", "2 set B=`uname`", "3 set C=$((1 + 2))"}},
            {"a quoted value over several lines keeps its first line",
             "A=\"one\ntwo\"\nB=3\n",
             {"1 set A=one\ntwo", "3 set B=3"}},
            {"continued lines",
             "export \\\n  A=1 \\\n  B=2\nC=3\n",
             {"2 set A=1 x", "3 set B=2 x", "4 set C=3"}},
            {"comments", "# A=1\nB=2 # C=3\nD=x#y\n", {"2 set B=2", "3 set D=x#y"}},
            {"here-documents are text",
             "cat <<EOF >x\nA=1\nEOF\ncat <<-'END'\n\tB=2\n\tEND\nC=3\n",
             {"7 set C=3"}},
            {"an unterminated quote ends the file",
             "A=1\nB=\"open\nC=2\n",
             {"1 set A=1", "2 set B=open\nC=2\n"}},
        },
        &ShellScriptScanner::Scan);
}

// The mark means that the assignment may not reach the shell that reads the file. That covers
// branches and loops, function bodies, which run only when called, and subshells and pipelines,
// whose variables are lost when they end.
TEST(ShellScriptScanner, ConditionalAssignments)
{
    // What stands before && is unconditional: "C=3 && true" has no mark, "[ -d x ] && A=1" has
    // one. Leaving an inner block must bring back the outer state, so B=2 after the inner fi is
    // still conditional and C=3 after the outer one is not. Closing words without an opener must
    // not disturb the state for A=1.
    Check(
        {
            {"if",
             "if [ -d ~/bin ]; then\n  PATH=~/bin:$PATH\nelse B=1\nfi\nC=1\n",
             {"2 set PATH=/home/ann/bin:$PATH ?", "3 set B=1 ?", "5 set C=1"}},
            {"case",
             "case $TERM in\n  xterm*) A=1;;\n  *) B=2 ;;\nesac\nC=3\n",
             {"2 set A=1 ?", "3 set B=2 ?", "5 set C=3"}},
            {"loops",
             "for d in a b; do A=$d; done\nwhile false; do B=1; done\nC=1\n",
             {"1 set A=$d ?", "2 set B=1 ?", "3 set C=1"}},
            {"functions",
             "f() {\n  A=1\n}\nfunction g { B=2; }\nh() ( C=3 )\nD=4\n",
             {"1 function f", "2 set A=1 ?", "4 function g", "4 set B=2 ?", "5 function h",
              "5 set C=3 ?", "6 set D=4"}},
            {"after && or ||, and in a pipeline",
             "[ -d x ] && A=1\ntrue || B=2\nC=3 && true\nD=4 | cat\n",
             {"1 set A=1 ?", "2 set B=2 ?", "3 set C=3", "4 set D=4 ?"}},
            {"a braced group after && is conditional throughout",
             "[ -d x ] && { A=1; B=2; }\n{ C=3; }\n",
             {"1 set A=1 ?", "1 set B=2 ?", "2 set C=3"}},
            {"subshells", "(A=1)\nB=2\n", {"1 set A=1 ?", "2 set B=2"}},
            {"nesting ends where it ends",
             "if a; then\n if b; then A=1; fi\n B=2\nfi\nC=3\n",
             {"2 set A=1 ?", "3 set B=2 ?", "5 set C=3"}},
            {"a stray closing word is ignored", "fi\ndone\nesac\n}\nA=1\n", {"5 set A=1"}},
        },
        &ShellScriptScanner::Scan);
}

// A guard is a return taken when the shell is not interactive. It is reported on the line of the
// return and carries no " ?", although it stands in a case, an if or after &&. Statements after it
// stay unconditional; the guard itself tells that only interactive shells get that far.
TEST(ShellScriptScanner, SourcesAndInteractiveGuards)
{
    // Only the branch that proves the shell gets its mark. In the test for a non-empty
    // $BASH_VERSION the then part is " ? bash" and the else part just " ?", because not being bash
    // does not make it zsh. A return inside a function leaves the function, not the file, and "[
    // -f x ] || return" says nothing about interactive use.
    Check(
        {
            {"every way of naming a file",
             ". ~/.bash_aliases\nsource \"$HOME/.env\"\n. ${HOME}/x\n. /etc/bash.bashrc\n"
             "[ -f ~/y ] && . ~/y\n",
             {"1 source /home/ann/.bash_aliases", "2 source /home/ann/.env", "3 source /home/ann/x",
              "4 source /etc/bash.bashrc", "5 source /home/ann/y ?"}},
            {"Debian's .bashrc",
             "case $- in\n    *i*) ;;\n      *) return;;\nesac\nA=1\n",
             {"3 guard", "5 set A=1"}},
            {"Debian's bash.bashrc", "[ -z \"$PS1\" ] && return\nA=1\n", {"1 guard", "2 set A=1"}},
            {"the test with [[ and an if",
             "[[ $- != *i* ]] && return\nif [ -z \"${PS1-}\" ]; then return; fi\n",
             {"1 guard", "2 guard"}},
            {"what only one shell runs",
             "if [ -n \"$BASH_VERSION\" ]; then . ~/.bashrc; else A=1; fi\n"
             "if [ -n \"$ZSH_VERSION\" ]; then B=1; fi\nif [ -z \"$BASH_VERSION\" ]; then C=1; "
             "fi\n",
             {"1 source /home/ann/.bashrc ? bash", "1 set A=1 ?", "2 set B=1 ? zsh",
              "3 set C=1 ?"}},
            {"a function's return is no guard",
             "f() { [ -z \"$PS1\" ] && return; }\n",
             {"1 function f"}},
            {"other returns are no guard", "[ -f x ] || return\n", {}},
        },
        &ShellScriptScanner::Scan);
}

// What an interactive shell runs by a name before it looks on PATH: the aliases and functions.
TEST(ShellScriptScanner, AliasesAndFunctions)
{
    // The value is the text after quote removal. An alias name follows looser rules than a
    // variable, so ".." and "g++" must pass. "alias ll" without "=" only prints. A function is
    // reported without its commands, and after && it is conditional like an assignment.
    Check(
        {
            {"aliases as Debian's .bashrc writes them",
             "alias ls='ls --color=auto'\nalias ll='ls -alF' la=\"ls -A\"\n",
             {"1 alias ls=ls --color=auto", "2 alias ll=ls -alF", "2 alias la=ls -A"}},
            {"names the shell's variables cannot have",
             "alias ..='cd ..' g++=\"g++ -Wall\"\n",
             {"1 alias ..=cd ..", "1 alias g++=g++ -Wall"}},
            {"listing aliases defines none", "alias\nalias ll\nalias -p\n", {}},
            {"an alias under a condition",
             "if [ -x /usr/bin/dircolors ]; then\n  alias grep='grep --color=auto'\nfi\n",
             {"2 alias grep=grep --color=auto ?"}},
            {"every way of writing a function",
             "mkcd() { mkdir -p \"$1\" && cd \"$1\"; }\nfunction up { cd ..; }\n"
             "function two() { :; }\n[ -n x ] && late() { :; }\n",
             {"1 function mkcd", "2 function up", "3 function two", "4 function late ?"}},
            {"a call is no definition", "mkcd /tmp/x\nf\n", {}},
        },
        &ShellScriptScanner::Scan);
}

// Whatever a file holds, reading it ends, and within a bounded depth of the value's nesting.
TEST(ShellScriptScanner, HostileInputEnds)
{
    // A reader that recursed once per "${" without a limit would run out of stack here. The
    // references are never closed, and only the name A is checked, not how much of the value is
    // kept.
    std::string deep = "A=";
    for (int i = 0; i < 100000; ++i)
        deep += "${A:-";
    deep += "x";
    const std::vector<StartupStatement> statements = ShellScriptScanner::Scan(deep + "\nB=1\n");
    // ASSERT, since front() on an empty vector is undefined.
    ASSERT_FALSE(statements.empty());
    EXPECT_EQ(statements.front().name, "A");

    // Each round opens an if, a subshell, substitutions, quotes, a brace and a case, and no round
    // holds a fi or an esac.
    std::string ifs;
    for (int i = 0; i < 100000; ++i)
        ifs += "if x; then ( $( ` \" ' { case y in\n";
    ShellScriptScanner::Scan(ifs); // must not crash or hang

    // The length is given because the text holds a NUL, where construction from the bare literal
    // would stop. Twelve bytes are the eleven written ones and the literal's own terminator.
    const std::string binary("A=\xff\xfe\x00\x01 B=\x80\n", 12);
    const std::vector<StartupStatement> raw = ShellScriptScanner::Scan(binary);
    // Bytes that are not valid UTF-8 and the NUL must neither end the line nor join the two
    // assignments; the values are not checked.
    ASSERT_EQ(raw.size(), 2u);
    EXPECT_EQ(raw[1].name, "B");
}

TEST(EnvFileScanner, PamEnvironmentFile)
{
    // This format has its own rules: no "$" or "~" is expanded, an unpaired quote stays in the
    // value, and "export" must be followed by a blank, not a tab.
    Check(
        {
            {"names, quotes, export and comments",
             "# comment\nA=1\nexport B=\"two words\"\nC='x'\nD=a\"b\nLANG\n=bad\n"
             "BAD-NAME=1\nE=1 # pam_env keeps the blank before a comment\n",
             {"2 set A=1", "3 set B=two words", "4 set C=x", "5 set D=a\"b", "6 unset LANG",
              "9 set E=1 "}},
            {"no expansion",
             "PATH=/opt/bin:$PATH\nH=~/x\n",
             {"1 set PATH=/opt/bin:$PATH", "2 set H=~/x"}},
            {"continued lines", "A=one \\\ntwo\nB=2\n", {"1 set A=one two", "3 set B=2"}},
            // pam_env keeps the blanks in front of a continued line, and drops a line still
            // waiting for its continuation at the end of the file.
            {"continued lines keep their blanks", "A=one:\\\n  two\nB=\\", {"1 set A=one:  two"}},
            {"what pam_env refuses", "A-B=1\nexport\tC=2\n=x\n\xC3\x84=1\nD\n", {"5 unset D"}},
            {"a carriage return is part of the value", "A=1\r\n", {"1 set A=1\r"}},
        },
        [](const std::string& text) { return EnvFileScanner::ScanPamEnvironment(text); });
}

// The override becomes the value and the default the fallback, hence "set PAGER=less
// DEFAULT=more".
TEST(EnvFileScanner, PamEnvConfDefaultAndOverride)
{
    Check(
        {
            {"default", "EDITOR DEFAULT=nano\n", {"1 set EDITOR=nano"}},
            {"default and override",
             "PAGER  DEFAULT=more OVERRIDE=less\n",
             {"1 set PAGER=less DEFAULT=more"}},
            {"references",
             "NOTES DEFAULT=\"@{HOME}/Notes\"\nP DEFAULT=${KNOWN}:${NONE}:$KNOWN\n",
             {"1 set NOTES=/home/ann/Notes", "2 set P=k:${NONE}:$KNOWN"}},
            {"escaped characters", "PRICE DEFAULT=\\$5\\@x\n", {"1 set PRICE=$5@x"}},
            {"no value removes the variable",
             "NNTPSERVER DEFAULT= OVERRIDE=\nX\n",
             {"1 unset NNTPSERVER", "2 unset X"}},
            {"an empty quoted default sets the empty string", "E DEFAULT=\"\"\n", {"1 set E="}},
            {"lines pam_env refuses",
             "A FOO=1\nB DEFAULT=\"open\nC DEFAULT=\"a\"b\nD DEFAULT=1\n",
             {"4 set D=1"}},
            // pam_env takes the name from the first character of the line: blanks in front
            // give it none.
            {"a line with blanks in front",
             "  EDITOR DEFAULT=vi\nPAGER DEFAULT=less\n",
             {"2 set PAGER=less"}},
        },
        [](const std::string& text) { return EnvFileScanner::ScanPamEnvConf(text); });
}

TEST(EnvFileScanner, EnvironmentDFile)
{
    Check(
        {
            {"assignments and comments",
             "# c\n; c\nA=1\n  B = two words  \nno equals\n",
             {"3 set A=1", "4 set B=two words"}},
            {"quotes and escapes",
             "A=\"x \\\"y\\\" \\$z\"\nB='a b'\nC=a\\ b\\\nc\n",
             {"1 set A=x \"y\" $z", "2 set B=a b", "3 set C=a bc"}},
            {"references systemd expands",
             "A=$HOME/x:${KNOWN}:${NONE:-d}\nB=${KNOWN:+alt}${KNOWN:-d}\n",
             {"1 set A=/home/ann/x:k:${NONE:-d}", "2 set B=altk"}},
            {"not a name", "1A=x\nA-B=x\n", {}},
            {"blanks between quoted pieces go", "A=\"x\"  'y' z \n", {"1 set A=xyz"}},
            {"a quote not closed runs to the end", "A='x\ny\n", {"1 set A=x\ny\n"}},
            {"a carriage return ends a line",
             "A=1\rB=2\r\nC=3\n",
             {"1 set A=1", "1 set B=2", "2 set C=3"}},
            {"references never closed stay as written",
             "A=${KNOWN:-x\nB=${${KNOWN}\nC=${KNOWN:-{x}}\n",
             {"1 set A=${KNOWN:-x", "2 set B=${k", "3 set C=k"}},
        },
        [](const std::string& text) { return EnvFileScanner::ScanEnvironmentD(text); });
}

// systemd before 254 took the line after a comment ending in "\" into the comment.
TEST(EnvFileScanner, EnvironmentDCommentsOfEitherSystemd)
{
    const std::string text = "# a comment \\\nA=1\n; another \\\r\nB=2\n";
    EnvironmentDSyntax old;
    // Under the older rule the first backslash draws A=1 into the comment. In the second comment
    // it takes in only the carriage return; the newline still ends the comment, so B=2 is read
    // either way.
    old.commentContinues = true;
    EXPECT_EQ(Summaries(EnvFileScanner::ScanEnvironmentD(text)),
              (std::vector<std::string>{"2 set A=1", "4 set B=2"}));
    EXPECT_EQ(Summaries(EnvFileScanner::ScanEnvironmentD(text, old)),
              (std::vector<std::string>{"4 set B=2"}));
    // Whatever the nesting, the reader ends and keeps the value's first levels.
    std::string deep = "A=";
    for (int i = 0; i < 100000; ++i)
        deep += "${X:-";
    deep += "x";
    // Closes every reference, so this value is well formed and only its depth is a problem, unlike
    // the open one in HostileInputEnds.
    for (int i = 0; i < 100000; ++i)
        deep += "}";
    const std::vector<StartupStatement> statements = EnvFileScanner::ScanEnvironmentD(deep + "\n");
    ASSERT_EQ(statements.size(), 1u);
    // Points into statements, which must outlive the walk; at() throws if the value has no pieces.
    const StartupValuePiece* piece = &statements[0].value.Pieces().at(0);
    int depth = 0;
    // Each step goes from a reference to the single piece of its default word. The opaque piece is
    // where the reader stopped taking the text apart, so the steps taken equal the levels it kept.
    // The size is asserted before word[0] is used.
    while (!piece->opaque) {
        ASSERT_EQ(piece->word.size(), 1u);
        piece = &piece->word[0];
        ++depth;
    }
    // Compared with the constant itself, so the test holds when the limit changes, as long as it
    // stays below the 100000 levels built above.
    EXPECT_EQ(depth, kMaxWordDepth);
}

} // namespace
