// The contexts an environment is read from: how they are named, a saved report or dump read
// back, environment.d's directories and rules, and a process's environment at start.
#include "core/contexts/EnvContext.h"
#include "core/contexts/EnvContextReader.h"
#include "core/contexts/EnvReader.h"
#include "core/contexts/EnvSavedReader.h"
#include "core/contexts/EnvSnapshotLoad.h"
#include "core/contexts/ProcessListing.h"
#include "core/findings/EnvFindings.h"
#include "core/model/EnvDisplayText.h"
#include "core/report/EnvJsonReport.h"
#include "core/secrets/SecretHolders.h"
#include "core/secrets/SecretMarks.h"
#include "core/sources/EnvironmentD.h"
#include "platform/LenientUtf8.h"
#include "platform/ProcessTable.h"
#include "platform/RegHive.h"
#include "support/ChildProcess.h"
#include "support/EnvTestSupport.h"
#include "support/PosixMemoryProbe.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

namespace {

using envtest::ScopedFixedHive;
using envtest::TempDir;
using testsupport::ChildProcess;

const std::string* Value(const EnvPairs& pairs, const std::string& name)
{
    for (const auto& [n, v] : pairs) {
        if (n == name)
            return &v;
    }
    return nullptr;
}

std::vector<std::string> Names(const EnvPairs& pairs)
{
    std::vector<std::string> names;
    for (const auto& pair : pairs)
        names.push_back(pair.first);
    return names;
}

bool Mentions(const std::vector<wxString>& notes, const wxString& part)
{
    for (const wxString& note : notes) {
        if (note.find(part) != wxString::npos)
            return true;
    }
    return false;
}

} // namespace

TEST(EnvContextPick, EveryNameIsReadAndWrittenBack)
{
    struct Case {
        const char* text;
        EnvContextKind kind;
        long pid;
        const char* path;
    };
    const Case cases[] = {
        {"session", ENV_CONTEXT_SESSION, 0, ""},
        {"login", ENV_CONTEXT_LOGIN, 0, ""},
        {"login-interactive", ENV_CONTEXT_LOGIN_INTERACTIVE, 0, ""},
        {"systemd", ENV_CONTEXT_SYSTEMD, 0, ""},
        {"environment.d", ENV_CONTEXT_ENVIRONMENT_D, 0, ""},
        {"pid:4242", ENV_CONTEXT_PROCESS, 4242, ""},
        {"file:/tmp/a b:c.json", ENV_CONTEXT_FILE, 0, "/tmp/a b:c.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        wxString error;
        const std::optional<EnvContextPick> pick = ParseEnvContext(c.text, error);
        ASSERT_TRUE(pick) << error;
        EXPECT_EQ(pick->kind, c.kind);
        EXPECT_EQ(pick->pid, c.pid);
        EXPECT_EQ(pick->path, c.path);
        EXPECT_EQ(EnvContextId(*pick), c.text);
    }
    for (const char* bad : {"", "Login", "pid:", "pid:0", "pid:-3", "pid:12x", "pid: 12",
                            "file:", "process:12", "systemd "}) {
        SCOPED_TRACE(bad);
        wxString error;
        EXPECT_FALSE(ParseEnvContext(bad, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(SavedEnvironment, EachFormatIsRecognisedByItsContent)
{
    struct Case {
        const char* what;
        std::string content;
        EnvSavedFormat format;
        std::vector<std::string> names;
        size_t leftOut;
    };
    const Case cases[] = {
        {"env -0 dump, with an entry without =",
         std::string("A=1\0B=x=y\0junk\0C=\0", 18),
         ENV_SAVED_DUMP,
         {"A", "B", "C"},
         1},
        {"env -0 dump, last entry without its NUL",
         std::string("A=1\0B=2", 7),
         ENV_SAVED_DUMP,
         {"A", "B"},
         0},
        {"NAME=value lines, CRLF, comments and blank lines",
         "# saved\r\nA=1\r\n\r\nB= spaced \r\nnot a line\nwith blank=x\n",
         ENV_SAVED_LINES,
         {"A", "B"},
         2},
        {"a report",
         R"({"schema_version":1,"user":"ann","context":{"label":"Login shell"},
            "sections":[{"name":"user","read":true,"variables":[
              {"name":"A","value":"1"},{"name":"B","value":"a:b"},{"name":7}]},
              {"name":"system","read":true,"variables":[{"name":"S","value":"x"}]}]})",
         ENV_SAVED_REPORT,
         {"A", "B"},
         1},
        {"empty file", "", ENV_SAVED_LINES, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EnvSavedEnvironment saved = ParseSavedEnvironment(c.content);
        ASSERT_TRUE(saved.ok) << saved.error;
        EXPECT_EQ(saved.format, c.format);
        EXPECT_EQ(Names(saved.variables), c.names);
        EXPECT_EQ(saved.leftOut, c.leftOut);
    }
    const EnvSavedEnvironment lines = ParseSavedEnvironment("B= spaced \n");
    EXPECT_EQ(*Value(lines.variables, "B"), " spaced ") << "a value is kept as written";
    const EnvSavedEnvironment report = ParseSavedEnvironment(cases[3].content);
    EXPECT_EQ(report.userId, wxString("ann"));
    EXPECT_EQ(report.contextLabel, wxString("Login shell"));
}

TEST(SavedEnvironment, WhatIsNoEnvironmentIsRefusedWithAReason)
{
    struct Case {
        const char* what;
        std::string content;
        const char* reason;
    };
    const Case cases[] = {
        {"broken JSON", "{\"sections\": [", "not valid JSON"},
        {"JSON of another program", R"({"name": "something else"})", "no User section"},
        {"JSON whose user section has no list", R"({"sections":[{"name":"user"}]})",
         "no User section"},
        {"prose", "Dear reader,\nthis is a letter.\n", "neither"},
        {"binary without a single =", std::string("\x89PNG\0\x01\x02", 7), "neither"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EnvSavedEnvironment saved = ParseSavedEnvironment(c.content);
        EXPECT_FALSE(saved.ok);
        EXPECT_TRUE(saved.variables.empty());
        EXPECT_NE(saved.error.find(c.reason), wxString::npos) << saved.error;
    }
}

TEST(SavedEnvironment, FilesAreReadBoundedAndNamedInTheMessage)
{
    TempDir tmp;
    const std::string big = tmp.MakeFile("big.env", std::string(2048, 'x'));
    EnvSavedEnvironment saved = ReadSavedEnvironment(big, 1024);
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.error.find("big.env"), wxString::npos) << saved.error;
    EXPECT_NE(saved.error.find("larger than 1024 bytes"), wxString::npos) << saved.error;

    ASSERT_EQ(::mkfifo(tmp.Path("fifo").c_str(), 0600), 0);
    saved = ReadSavedEnvironment(tmp.Path("fifo"));
    EXPECT_FALSE(saved.ok) << "a FIFO is refused without waiting for a writer";
    EXPECT_NE(saved.error.find("FIFO"), wxString::npos) << saved.error;

    saved = ReadSavedEnvironment(tmp.Path("missing.json"));
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.error.find("missing.json"), wxString::npos) << saved.error;
}

// A report written by the program and read back gives the same User section, bytes that are
// not UTF-8 as the report shows them.
TEST(SavedEnvironment, AReportComesBackAsItsUserSection)
{
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.User({RegValue::Text("PATH", "/usr/bin:/bin"), RegValue::Text("LANG", "C.UTF-8"),
               RegValue::Text("ODD", "caf\xE9")});
    hive.System({RegValue::Text("SYS", "1")});
    EnvReadOptions options = hive.Options();
    options.userId = wxString("ann");
    std::ostringstream out;
    WriteEnvJsonReport(ReadEnvTree(options), out, {"morla", "1.2.3"}, ENV_FAIL_ON_NEVER);

    TempDir tmp;
    const std::string path = tmp.MakeFile("report.json", out.str());
    EnvContextPick pick;
    pick.kind = ENV_CONTEXT_FILE;
    pick.path = path;
    const EnvTree tree = ReadContextTree(pick, options);
    ASSERT_TRUE(tree.contextError.empty()) << tree.contextError;
    EXPECT_EQ(tree.userId, "ann");
    EXPECT_NE(tree.contextLabel.find("report.json"), wxString::npos) << tree.contextLabel;
    ASSERT_EQ(tree.user.variables.size(), 3u);
    EXPECT_EQ(tree.user.variables[0].name, "PATH");
    EXPECT_EQ(tree.user.variables[0].kind, ENV_KIND_MULTI);
    EXPECT_EQ(tree.user.variables[0].entries.size(), 2u);
    EXPECT_EQ(tree.user.variables[2].value, wxString::FromUTF8("caf\xEF\xBF\xBD"));
    ASSERT_EQ(tree.system.variables.size(), 1u) << "the System section is the system file's";
    EXPECT_EQ(tree.system.variables[0].name, "SYS");
}

// What a saved report says about itself (its user, what it was of) is outside text: the top
// row shows it escaped, as every cell does, so that no control character reaches the screen.
TEST(SavedEnvironment, ItsUserAndLabelReachTheTopRowEscaped)
{
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.System({});
    TempDir tmp;
    const std::string path = tmp.MakeFile(
        "report.json", R"({"user":"ann\u001b[2J\u202e","context":{"label":"bell\u0007\nnext"},)"
                       R"("sections":[{"name":"user","variables":[{"name":"A","value":"1"}]}]})");
    EnvContextPick pick;
    pick.kind = ENV_CONTEXT_FILE;
    pick.path = path;
    const wxString top = TopRowText(ReadContextTree(pick, hive.Options()));
    for (const wxUniChar c : top)
        EXPECT_TRUE(c.GetValue() >= 0x20 && c.GetValue() != 0x7F && c.GetValue() != 0x202E)
            << "U+" << std::hex << c.GetValue() << " in " << top;
    EXPECT_NE(top.find("For user: ann\\x1B[2J\\u202E"), wxString::npos) << top;
    EXPECT_NE(top.find("bell\\x07\\x0Anext"), wxString::npos) << top;

    // A user name as long as the file allows is cut as a cell's text is.
    const std::string longUser =
        tmp.MakeFile("long.json", "{\"user\":\"" + std::string(100000, 'u') +
                                      R"(","sections":[{"name":"user","variables":[]}]})");
    pick.path = longUser;
    EXPECT_LE(TopRowText(ReadContextTree(pick, hive.Options())).length(), ENV_CELL_TEXT_LIMIT + 1);
}

// Memory is measured in a child process: how far its resident size grew above what it had at the
// start. Under the address sanitizer, memory holds shadow and quarantine and means little.
#if defined(__SANITIZE_ADDRESS__)
#define MORLA_MEASURES_MEMORY 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORLA_MEASURES_MEMORY 0
#endif
#endif
#ifndef MORLA_MEASURES_MEMORY
#define MORLA_MEASURES_MEMORY 1
#endif

namespace {

size_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// The growth of the peak resident size while work runs in a child; SIZE_MAX when it failed.
size_t PeakGrowthInChild(const std::function<void()>& work)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return SIZE_MAX;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        const size_t before = ResidentBytes();
        work();
        struct rusage usage {};
        ::getrusage(RUSAGE_SELF, &usage);
        const size_t peak = static_cast<size_t>(usage.ru_maxrss) * 1024;
        const size_t growth = peak > before ? peak - before : 0;
        const ssize_t written = ::write(pipeFds[1], &growth, sizeof growth);
        ::_exit(written == sizeof growth ? 0 : 1);
    }
    ::close(pipeFds[1]);
    size_t growth = SIZE_MAX;
    if (child < 0 || ::read(pipeFds[0], &growth, sizeof growth) != sizeof growth)
        growth = SIZE_MAX;
    ::close(pipeFds[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    return growth;
}

} // namespace

// A report nests a few levels deep. A file that nests deeper is refused when the reading gets
// there, and what a report costs in memory stays within a few times its size.
TEST(SavedEnvironment, DeepNestingIsRefusedAndMemoryStaysNearTheFileSize)
{
    const std::string head =
        R"({"sections":[{"name":"user","variables":[{"name":"A","value":"1"}]}],"x":)";
    auto nested = [&](size_t levels) {
        // The root object is the first level; each "[" adds one.
        return head + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
    };
    EnvSavedEnvironment saved = ParseSavedEnvironment(nested(ENV_SAVED_DEPTH_LIMIT));
    EXPECT_TRUE(saved.ok) << "as deep as allowed: " << saved.error;
    saved = ParseSavedEnvironment(nested(ENV_SAVED_DEPTH_LIMIT + 1));
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.error.find("levels deep"), wxString::npos) << saved.error;

    const std::string brackets = head + std::string(4 * 1024 * 1024, '[');
    saved = ParseSavedEnvironment(brackets);
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.error.find("levels deep"), wxString::npos) << saved.error;

    // A large report of the usual shape: 40,000 variables.
    std::string large =
        R"({"schema_version":1,"user":"ann","sections":[{"name":"user","variables":[)";
    for (int i = 0; i < 40000; ++i) {
        if (i)
            large += ",";
        large +=
            R"({"name":"VARIABLE_)" + std::to_string(i) +
            R"(","value":"/usr/local/bin:/usr/bin:/bin","kind":"list","entries":[{"text":"/usr/bin","kind":"path"}]})";
    }
    large += R"(]},{"name":"system","variables":[]}]})";
    saved = ParseSavedEnvironment(large);
    ASSERT_TRUE(saved.ok) << saved.error;
    EXPECT_EQ(saved.variables.size(), 40000u);

    if (!MORLA_MEASURES_MEMORY)
        GTEST_SKIP() << "memory is not measured under the address sanitizer";
    for (const std::string* content : {&brackets, static_cast<const std::string*>(&large)}) {
        const size_t growth = PeakGrowthInChild([content] { ParseSavedEnvironment(*content); });
        ASSERT_NE(growth, SIZE_MAX) << "the child did not report";
        EXPECT_LE(growth, 4 * content->size() + 16 * 1024 * 1024)
            << "a file of " << content->size() << " bytes";
    }
}

// Read as a whole document would be: a key given twice counts the last time, keys in any order.
TEST(SavedEnvironment, AReportIsReadAsTheWholeDocumentWouldBe)
{
    struct Case {
        const char* what;
        std::string content;
        std::vector<std::string> names;
        size_t leftOut;
        std::optional<wxString> user;
    };
    const Case cases[] = {
        {"the name after the variables, the user section second",
         R"({"sections":[{"variables":[{"name":"S","value":"1"}],"name":"system"},)"
         R"({"variables":[{"value":"2","name":"U"}],"name":"user"}],"user":"bo"})",
         {"U"},
         0,
         wxString("bo")},
        {"the last user section counts",
         R"({"sections":[{"name":"user","variables":[{"name":"A","value":"1"}]},)"
         R"({"name":"user","variables":[{"name":"B","value":"2"}]}]})",
         {"B"},
         0,
         std::nullopt},
        {"keys given twice: the last counts",
         R"({"user":"a","user":7,"sections":[],"sections":[{"name":"other","name":"user",)"
         R"("variables":[{"name":"X","value":"1"}],"variables":[{"name":"Y","value":"1",)"
         R"("name":"Z"}]}]})",
         {"Z"},
         0,
         std::nullopt},
        {"entries that are no variable are counted, whatever they hold",
         R"({"sections":[{"name":"user","variables":[1,"x",[{"name":"N","value":"v"}],null,)"
         R"({"name":"A"},{"name":"B","value":2},{"name":"C","value":"3","more":{"deep":[1]}}]}]})",
         {"C"},
         6,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EnvSavedEnvironment saved = ParseSavedEnvironment(c.content);
        ASSERT_TRUE(saved.ok) << saved.error;
        EXPECT_EQ(Names(saved.variables), c.names);
        EXPECT_EQ(saved.leftOut, c.leftOut);
        EXPECT_EQ(saved.userId, c.user);
    }
    const char* refused[] = {
        R"({"sections":[{"name":"user","variables":[]}],"sections":{}})",
        R"({"sections":[{"name":"user","variables":[]},{"name":"user"}]})",
        R"({"sections":[{"name":"user","variables":[],"variables":{}}]})",
    };
    for (const char* content : refused) {
        SCOPED_TRACE(content);
        const EnvSavedEnvironment saved = ParseSavedEnvironment(content);
        EXPECT_FALSE(saved.ok);
        EXPECT_NE(saved.error.find("no User section"), wxString::npos) << saved.error;
    }
}

// A JSON file that is broken says how in its reason, whatever bytes the broken place holds.
TEST(SavedEnvironment, ABrokenReportAlwaysSaysWhy)
{
    const std::string cases[] = {
        "{\"a\": \xff\xfe}",
        "{\"a\": \"\xc3\x28\"}",
        "{\"a\": \x01}",
        "{\"a\": tru\xe9}",
    };
    for (const std::string& content : cases) {
        SCOPED_TRACE(testing::PrintToString(content));
        const EnvSavedEnvironment saved = ParseSavedEnvironment(content);
        ASSERT_FALSE(saved.ok);
        EXPECT_NE(saved.error.find("not valid JSON ("), wxString::npos) << saved.error;
        EXPECT_EQ(saved.error.find("()"), wxString::npos) << saved.error;
        for (const wxUniChar c : saved.error)
            EXPECT_GE(c.GetValue(), 0x20u) << saved.error;
    }
}

// What was read on another thread (the window reads there) makes the same snapshot as a load
// that reads itself, and is not read again: the file may be gone by then.
TEST(SavedEnvironment, ASnapshotFromWhatWasReadAlreadyIsTheSameAndReadsNothing)
{
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.System({RegValue::Text("SYS", "1")});
    TempDir tmp;
    const std::string path = tmp.MakeFile("saved.env", "PATH=/usr/bin:/bin\nno equals sign\n");
    EnvLoadRequest request;
    request.context.kind = ENV_CONTEXT_FILE;
    request.context.path = path;
    request.options = hive.Options();
    const EnvSnapshot direct = LoadSnapshot(request);

    request.read = ReadEnvContext(request.context, request.sources);
    ASSERT_TRUE(request.read->ok) << request.read->error;
    ASSERT_EQ(::unlink(path.c_str()), 0);
    const EnvSnapshot fromRead = LoadSnapshot(request);
    EXPECT_EQ(fromRead.tree.contextId, direct.tree.contextId);
    EXPECT_EQ(fromRead.tree.contextLabel, direct.tree.contextLabel);
    EXPECT_TRUE(fromRead.tree.contextError.empty()) << fromRead.tree.contextError;
    EXPECT_EQ(fromRead.notes, direct.notes);
    EXPECT_EQ(fromRead.notes.size(), 1u) << "the line without \"=\"";
    ASSERT_EQ(fromRead.tree.user.variables.size(), 1u);
    EXPECT_EQ(fromRead.tree.user.variables[0].kind, ENV_KIND_MULTI);
    EXPECT_EQ(fromRead.tree.user.variables[0].entries.size(),
              direct.tree.user.variables[0].entries.size());
    ASSERT_EQ(fromRead.tree.system.variables.size(), 1u);

    // Without it, the same request now finds no file.
    request.read.reset();
    EXPECT_FALSE(LoadSnapshot(request).tree.contextError.empty());
}

// The user's directory, /etc, /run, /usr/local/lib, /usr/lib and /lib below a fixture root;
// the same file name in a higher directory hides the lower one, a link to /dev/null masks.
class EnvironmentDTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_options.root = m_tmp.MakeDir("root");
        m_options.configHome = m_tmp.MakeDir("home/.config");
        m_options.base = {{"HOME", "/home/ann"}, {"PATH", "/usr/bin"}};
    }
    void Write(const std::string& dir, const std::string& name, const std::string& content)
    {
        std::filesystem::create_directories(m_tmp.Path(dir));
        testsupport::WriteFile(m_tmp.Path(dir + "/" + name), content);
    }
    void Mask(const std::string& dir, const std::string& name)
    {
        std::filesystem::create_directories(m_tmp.Path(dir));
        std::filesystem::create_symlink("/dev/null", m_tmp.Path(dir + "/" + name));
    }

    TempDir m_tmp;
    EnvironmentDOptions m_options;
};

TEST_F(EnvironmentDTest, PrecedenceMaskingAndOrderOfFiles)
{
    Write("root/usr/lib/environment.d", "10-base.conf", "EDITOR=vi\nPAGER=more\n");
    Write("root/etc/environment.d", "10-base.conf", "EDITOR=nano\n"); // hides the one below
    Write("root/lib/environment.d", "20-masked.conf", "SECRET=leaked\n");
    Mask("root/run/environment.d", "20-masked.conf");
    Write("root/usr/local/lib/environment.d", "30-local.conf", "LOCAL=1\n");
    Write("root/usr/lib/environment.d", "README", "NOT=read\n");
    Write("home/.config/environment.d", "40-mine.conf", "PATH=$HOME/bin:${PATH}\nEDITOR=emacs\n");
    Write("home/.config/environment.d", "05-first.conf", "FIRST=${EDITOR:-none}\n");

    const EnvironmentDResult result = ReadEnvironmentD(m_options);
    EXPECT_EQ(Names(result.variables),
              (std::vector<std::string>{"FIRST", "EDITOR", "LOCAL", "PATH"}));
    EXPECT_EQ(*Value(result.variables, "FIRST"), "none") << "05 is read before 10 sets EDITOR";
    EXPECT_EQ(*Value(result.variables, "EDITOR"), "emacs") << "40 is read last";
    EXPECT_EQ(*Value(result.variables, "PATH"), "/home/ann/bin:/usr/bin");
    EXPECT_EQ(Value(result.variables, "PAGER"), nullptr) << "/usr/lib's 10-base.conf is hidden";
    EXPECT_EQ(Value(result.variables, "SECRET"), nullptr) << "masked";
    EXPECT_EQ(Value(result.variables, "NOT"), nullptr) << "only *.conf files";

    std::vector<std::string> files;
    for (const EnvironmentDFile& file : result.files)
        files.push_back(file.path.substr(m_tmp.Path().size()) + (file.masked ? " masked" : ""));
    EXPECT_EQ(files, (std::vector<std::string>{
                         "/home/.config/environment.d/05-first.conf",
                         "/root/etc/environment.d/10-base.conf",
                         "/root/run/environment.d/20-masked.conf masked",
                         "/root/usr/local/lib/environment.d/30-local.conf",
                         "/home/.config/environment.d/40-mine.conf",
                     }));
}

TEST_F(EnvironmentDTest, QuotesEscapesAndExpansions)
{
    Write("root/etc/environment.d", "50-syntax.conf",
          "# a comment\n"
          "; another\n"
          "  SPACED  =   value with blanks   \n"
          "SINGLE='kept $HOME \\n'\n"
          "DOUBLE=\"a \\\"quoted\\\" \\$HOME and $HOME\"\n"
          "CONTINUED=one \\\n"
          "two\n"
          "EMPTY=\n"
          "DEFAULT=${UNSET:-fallback/${HOME}}\n"
          "ALT=${HOME:+set}${UNSET:+never}\n"
          "BRACELESS=$HOME/x$UNSET.y\n"
          "LITERAL=cost $5 and ${1} and ${HOME:=x}\n"
          "QUOTED=\"a\" 'b'  c \n"
          "1BAD=x\n"
          "no equals sign\n"
          "OPEN=\"never closed\n");
    const EnvironmentDResult result = ReadEnvironmentD(m_options);
    struct Expect {
        const char* name;
        const char* value;
    };
    const Expect expected[] = {
        {"SPACED", "value with blanks"},
        {"SINGLE", "kept /home/ann \\n"},
        {"DOUBLE", "a \"quoted\" /home/ann and /home/ann"},
        {"CONTINUED", "one two"},
        {"EMPTY", ""},
        {"DEFAULT", "fallback//home/ann"},
        {"ALT", "set"},
        {"BRACELESS", "/home/ann/x.y"},
        {"LITERAL", "cost $5 and ${1} and ${HOME:=x}"},
        // Blanks between the quoted pieces go, as systemd reads them.
        {"QUOTED", "abc"},
        // systemd takes an unclosed quote to the end of the file.
        {"OPEN", "never closed\n"},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.name);
        const std::string* value = Value(result.variables, e.name);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(*value, e.value);
    }
    EXPECT_EQ(Value(result.variables, "1BAD"), nullptr);
    EXPECT_TRUE(Mentions(result.notes, "line 14: \"1BAD\" is not a variable name"));
    EXPECT_TRUE(Mentions(result.notes, "line 15: not of the form KEY=VALUE"));
    EXPECT_TRUE(Mentions(result.notes,
                         "line 16: a quote is not closed; the value runs to the end of the file"));
}

TEST_F(EnvironmentDTest, NothingThereGivesAnEmptyEnvironmentAndAnUnreadableFileANote)
{
    EnvironmentDResult result = ReadEnvironmentD(m_options);
    EXPECT_TRUE(result.variables.empty());
    EXPECT_TRUE(result.notes.empty());

    Write("root/etc/environment.d", "60-ok.conf", "OK=1\n");
    std::filesystem::create_directories(m_tmp.Path("root/etc/environment.d/70-dir.conf"));
    result = ReadEnvironmentD(m_options);
    EXPECT_EQ(Names(result.variables), (std::vector<std::string>{"OK"}));
    EXPECT_TRUE(Mentions(result.notes, "70-dir.conf cannot be read")) << result.notes.size();
}

TEST_F(EnvironmentDTest, AValueThatKeepsDoublingIsCutAtTheLimitOnAValue)
{
    // Forty doublings would ask for a terabyte.
    std::string doubling = "X=ab\n";
    for (int i = 0; i < 40; ++i)
        doubling += "X=$X${X}\n";
    Write("root/etc/environment.d", "80-grow.conf",
          doubling + "Y=${X:-none}tail\nSHORT=${UNSET:-$HOME}\n");
    const EnvironmentDResult result = ReadEnvironmentD(m_options);
    const std::string* x = Value(result.variables, "X");
    const std::string* y = Value(result.variables, "Y");
    ASSERT_TRUE(x && y);
    EXPECT_EQ(x->size(), ENVIRONMENT_D_MAX_VALUE);
    std::string abs;
    while (abs.size() < ENVIRONMENT_D_MAX_VALUE)
        abs += "ab";
    EXPECT_EQ(*x, abs);
    EXPECT_EQ(*y, *x) << "the tail does not fit";
    EXPECT_EQ(*Value(result.variables, "SHORT"), "/home/ann") << "the values after it are read";
    // One note for the variable, not one per line.
    size_t notes = 0;
    for (const wxString& note : result.notes)
        notes += note.Contains("the value of X grows to 131072 bytes");
    EXPECT_EQ(notes, 1u);
    EXPECT_TRUE(Mentions(result.notes, "the value of Y grows to 131072 bytes"));
}

// Links below a root that stands for "/" lead below it, as provenance takes them: Debian's
// /usr/lib/environment.d/99-environment.conf names /etc/environment; a chain of links that ends
// at /dev/null masks.
TEST_F(EnvironmentDTest, LinksStayBelowTheRootAndMaskLikeProvenance)
{
    Write("root/etc", "environment", "FROM_ROOT=1\n");
    std::filesystem::create_directories(m_tmp.Path("root/usr/lib/environment.d"));
    std::filesystem::create_symlink("/etc/environment",
                                    m_tmp.Path("root/usr/lib/environment.d/99-environment.conf"));
    Write("root/usr/lib/environment.d", "30-chain.conf", "CHAINED=leaked\n");
    Mask("root/etc/environment.d", "null-link");
    std::filesystem::create_symlink("null-link",
                                    m_tmp.Path("root/etc/environment.d/30-chain.conf"));

    const EnvironmentDResult result = ReadEnvironmentD(m_options);
    EXPECT_EQ(Names(result.variables), (std::vector<std::string>{"FROM_ROOT"}));
    std::vector<std::string> masked;
    for (const EnvironmentDFile& file : result.files) {
        if (file.masked)
            masked.push_back(file.path.substr(m_tmp.Path().size()));
    }
    EXPECT_EQ(masked, (std::vector<std::string>{"/root/etc/environment.d/30-chain.conf"}));
}

// The manager's PATH is systemd's own: environment.d(5)'s "PATH=$HOME/.local/bin:$PATH" puts a
// directory before it, not before an empty entry (which would search the current directory).
TEST_F(EnvironmentDTest, PathGrowsFromTheUserManagersOwn)
{
    Write("home/.config/environment.d", "50-path.conf", "PATH=$HOME/.local/bin:$PATH\n");
    EnvContextSources sources;
    sources.environmentD = m_options; // the base the context reads with is the session's
    EnvContextPick pick;
    pick.kind = ENV_CONTEXT_ENVIRONMENT_D;
    const EnvContextData data = ReadEnvContext(pick, sources);
    std::string home;
    for (const auto& [name, value] : RegHive::StartEnvironment()) {
        if (name == "HOME" && home.empty())
            home = std::string(value);
    }
    const std::string* path = Value(data.variables, "PATH");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(*path, home + "/.local/bin:" + SYSTEMD_USER_MANAGER_PATH);

    ScopedFixedHive hive(PATH_RULES_POSIX);
    const EnvTree tree = ReadContextTree(pick, hive.Options(), sources);
    ASSERT_EQ(tree.user.variables.size(), 1u);
    const EnvVariable& variable = tree.user.variables[0];
    ASSERT_EQ(variable.entries.size(), 7u) << variable.value;
    for (const EnvEntry& entry : variable.entries) {
        for (const EnvFinding& finding : entry.findings)
            EXPECT_STRNE(finding.rule, "empty-entry") << entry.text;
    }
    for (const EnvFinding& finding : variable.findings)
        EXPECT_STRNE(finding.rule, "empty-entry");
}

// A comment line that ends in "\" took the next line with it before systemd 254, and does not
// since; the root's systemd says which, by the version in its shared library's name.
TEST_F(EnvironmentDTest, ACommentEndingInABackslashFollowsTheRootsSystemd)
{
    Write("root/etc/environment.d", "50-comment.conf", "# a comment \\\nFOO=1\nBAR=2\n");
    struct Case {
        const char* library; // below the root, or none
        bool foo;
    } cases[] = {
        {nullptr, true},
        {"usr/lib/x86_64-linux-gnu/systemd/libsystemd-shared-252.so", false},
        {"usr/lib/systemd/libsystemd-shared-254.so", true},
        {"lib/systemd/libsystemd-shared-247.so", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library ? c.library : "no library");
        std::filesystem::remove_all(m_tmp.Path("root/usr/lib/x86_64-linux-gnu"));
        std::filesystem::remove_all(m_tmp.Path("root/usr/lib/systemd"));
        std::filesystem::remove_all(m_tmp.Path("root/lib"));
        if (c.library) {
            const std::string library = c.library;
            Write("root/" + library.substr(0, library.rfind('/')),
                  library.substr(library.rfind('/') + 1), "");
        }
        const EnvironmentDResult result = ReadEnvironmentD(m_options);
        EXPECT_EQ(Value(result.variables, "FOO") != nullptr, c.foo);
        ASSERT_NE(Value(result.variables, "BAR"), nullptr);
    }
}

// The peak of this process's resident memory while run runs, in bytes above what it had before;
// nullopt where the kernel does not let a process reset its peak.
std::optional<long> PeakGrowth(const std::function<void()>& run)
{
    const auto status = [](const char* field) -> long {
        std::ifstream in("/proc/self/status");
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind(field, 0) == 0)
                return std::stol(line.substr(std::strlen(field))) * 1024;
        }
        return -1;
    };
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5" << std::flush;
    const bool resettable = static_cast<bool>(reset);
    const long before = status("VmRSS:");
    run();
    if (!resettable || before < 0)
        return std::nullopt;
    return status("VmHWM:") - before;
}

// Deep nesting and references never closed cost time and memory in proportion to the file:
// a file of nearly the largest size read, of either, is read well within the bounds below,
// sanitizers included.
TEST_F(EnvironmentDTest, NestingAndUnclosedReferencesAreLinear)
{
    constexpr size_t kSize = 1000 * 1000;
    std::string nested = "N=";
    while (nested.size() < kSize / 2)
        nested += "${X:-";
    nested += "deep";
    while (nested.size() < kSize)
        nested += "}";
    std::string unclosed = "U=";
    while (unclosed.size() < kSize)
        unclosed += "${";
    struct Case {
        const char* what;
        std::string content;
        const char* name;
    } cases[] = {
        {"nested defaults", nested + "\n", "N"},
        {"references never closed", unclosed + "\nAFTER=1\n", "U"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("root/etc/environment.d", "90-big.conf", c.content);
        EnvironmentDResult result;
        const auto start = std::chrono::steady_clock::now();
        const std::optional<long> growth =
            PeakGrowth([&]() { result = ReadEnvironmentD(m_options); });
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 20.0);
        if (growth) {
            EXPECT_LT(*growth, 1024L * 1024 * 1024) << "bytes";
        }
        ASSERT_NE(Value(result.variables, c.name), nullptr);
    }
}

// A child started with a known environment, read through /proc.
TEST(ProcessContext, AChildsEnvironmentAtStartWithItsOddEntries)
{
    const std::string odd("caf\xE9", 4);
    ChildProcess child({"/bin/sleep", "30"},
                       std::vector<std::string>{"ALPHA=1", "EMPTY=", "NOEQUALS",
                                                "PATH=/usr/bin:/bin", "ODD=" + odd});
    ASSERT_TRUE(child.Started());
    // The new program's arguments and environment are there once it has replaced the test's
    // copy: the kernel gives it its name a moment before.
    std::optional<ProcessInfo> info;
    for (int i = 0; i < 500; ++i) {
        info = ReadProcessInfo(child.Pid());
        if (info && info->name == "sleep" && !info->commandLine.empty())
            break;
        ::usleep(10000);
    }
    ASSERT_TRUE(info && info->name == "sleep");
    EXPECT_EQ(info->commandLine, "/bin/sleep 30");

    const ProcessEnvironment read = ReadProcessEnvironment(child.Pid(), ::getuid());
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(Names(read.variables), (std::vector<std::string>{"ALPHA", "EMPTY", "PATH", "ODD"}));
    EXPECT_EQ(*Value(read.variables, "ODD"), odd);
    EXPECT_EQ(read.leftOut, 1u);

    bool listed = false;
    for (const ProcessInfo& process : ListProcesses(::getuid()))
        listed = listed || process.pid == child.Pid();
    EXPECT_TRUE(listed);

    EnvContextPick pick;
    pick.kind = ENV_CONTEXT_PROCESS;
    pick.pid = child.Pid();
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.System({});
    std::vector<wxString> notes;
    const EnvTree tree = ReadContextTree(pick, hive.Options(), EnvContextSources(), &notes);
    EXPECT_TRUE(tree.user.opened);
    EXPECT_NE(tree.contextLabel.find("(sleep), environment at start"), wxString::npos)
        << tree.contextLabel;
    EXPECT_EQ(tree.contextId, wxString::Format("pid:%ld", static_cast<long>(child.Pid())));
    ASSERT_EQ(tree.user.variables.size(), 4u);
    EXPECT_EQ(EncodeUtf8Lossless(tree.user.variables[3].value), odd) << "bytes kept";
    EXPECT_TRUE(Mentions(notes, "1 entry without \"=\" was left out"));

    // Another user's, a wrong start time (a list made before the number was reused), and a
    // process that has ended.
    ProcessEnvironment refused = ReadProcessEnvironment(child.Pid(), ::getuid() + 1);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("belongs to another user"), wxString::npos) << refused.error;
    refused = ReadProcessEnvironment(child.Pid(), ::getuid(), info->startTicks + 1);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("is not the one that was listed"), wxString::npos)
        << refused.error;
    const pid_t gone = child.Pid();
    child.End();
    refused = ReadProcessEnvironment(gone, ::getuid());
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.variables.empty());
}

// A /proc of the test's own: a process whose number is taken by another while its
// environment is read, and one whose environment is larger than the limit.
TEST(ProcessContext, AReusedNumberAndAnOversizedEnvironmentGiveNothing)
{
    TempDir proc;
    proc.MakeDir("77");
    auto stat = [&](unsigned long long start) {
        testsupport::WriteFile(proc.Path("77/stat"),
                               "77 (a (tricky) name) S 1 77 77 0 -1 4194560 1 0 0 0 0 0 0 0 20 0 "
                               "1 0 " +
                                   std::to_string(start) + " 1000 10 0 0 0");
    };
    stat(5000);
    testsupport::WriteFile(proc.Path("77/cmdline"), std::string("prog\0--flag\0", 12));
    testsupport::WriteFile(proc.Path("77/environ"), std::string("A=1\0B=2\0", 8));
    ProcessTableOptions options;
    options.procRoot = proc.Path();

    const std::optional<ProcessInfo> info = ReadProcessInfo(77, options);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name, "a (tricky) name");
    EXPECT_EQ(info->startTicks, 5000u);
    EXPECT_EQ(info->commandLine, "prog --flag");

    ProcessEnvironment read = ReadProcessEnvironment(77, ::getuid(), 5000u, options);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.variables.size(), 2u);

    options.afterRead = [&] { stat(9000); };
    read = ReadProcessEnvironment(77, ::getuid(), std::nullopt, options);
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.variables.empty());
    EXPECT_NE(read.error.find("may name another process"), wxString::npos) << read.error;

    options.afterRead = nullptr;
    options.environmentLimit = 4;
    read = ReadProcessEnvironment(77, ::getuid(), std::nullopt, options);
    EXPECT_FALSE(read.ok);
    EXPECT_NE(read.error.find("larger than"), wxString::npos) << read.error;

    EXPECT_FALSE(ReadProcessInfo(78, options)) << "no such process";
}

TEST(EnvironBlock, EachTextSplitsAtItsFirstEquals)
{
    struct Case {
        std::string block;
        EnvPairs variables;
        size_t withoutEquals;
    };
    const Case cases[] = {
        {std::string("A=1\0B=x=y\0", 10), {{"A", "1"}, {"B", "x=y"}}, 0},
        {std::string("noequals\0=empty name\0C=\0", 25), {{"", "empty name"}, {"C", ""}}, 1},
        {std::string("\0\0A=1\0\0", 7), {{"A", "1"}}, 0},
        {std::string("junk\0A=last without NUL", 24), {{"A", "last without NUL"}}, 1},
        {std::string("a\0b\0c=", 6), {{"c", ""}}, 2},
        {"", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.block));
        size_t withoutEquals = 99;
        EXPECT_EQ(SplitEnvironBlock(c.block, &withoutEquals), c.variables);
        EXPECT_EQ(withoutEquals, c.withoutEquals);
    }

    // Texts without "=" are each looked at once, not searched to the end of the block: 2 Mi of
    // them take a moment, not minutes (the bound is generous).
    std::string block;
    for (int i = 0; i < 2 * 1024 * 1024; ++i)
        block += std::string("x\0", 2);
    block += "LAST=1";
    const auto start = std::chrono::steady_clock::now();
    size_t withoutEquals = 0;
    const EnvPairs variables = SplitEnvironBlock(block, &withoutEquals);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
              30.0);
    EXPECT_EQ(variables, EnvPairs({{"LAST", "1"}}));
    EXPECT_EQ(withoutEquals, 2u * 1024 * 1024);
}

// A kernel thread has no environment: picking one says so, not that it ended. Its stat has
// the kernel-thread flag (PF_KTHREAD) and its environ cannot be opened.
TEST(ProcessContext, AKernelThreadSaysItHasNoEnvironment)
{
    TempDir proc;
    proc.MakeDir("2");
    testsupport::WriteFile(proc.Path("2/stat"), "2 (kthreadd) S 0 0 0 0 -1 2129984 0 0 0 0 0 0 0 "
                                                "0 20 0 1 0 22 0 0 18446744073709551615 0 0");
    ProcessTableOptions options;
    options.procRoot = proc.Path();
    const std::optional<ProcessInfo> info = ReadProcessInfo(2, options);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->kernelThread);
    for (const uid_t uid : {::getuid(), ::getuid() + 1}) {
        const ProcessEnvironment read = ReadProcessEnvironment(2, uid, std::nullopt, options);
        EXPECT_FALSE(read.ok);
        EXPECT_NE(read.error.find("kernel thread: it has no environment to read"), wxString::npos)
            << read.error;
    }

    // The machine's own kernel threads, where this system shows them (kthreadd is number 2).
    const std::optional<ProcessInfo> real = ReadProcessInfo(2);
    if (!real || !real->kernelThread)
        GTEST_SKIP() << "no kernel thread to be seen in /proc";
    const ProcessEnvironment read = ReadProcessEnvironment(2, real->uid);
    EXPECT_FALSE(read.ok);
    EXPECT_NE(read.error.find("kernel thread: it has no environment to read"), wxString::npos)
        << read.error;
}

TEST(ProcessListing, TheFilterKeepsProcessesWithEveryWordInNumberNameOrCommandLine)
{
    std::vector<ProcessInfo> processes(3);
    processes[0].pid = 101;
    processes[0].name = "bash";
    processes[0].commandLine = "/bin/bash --login";
    processes[1].pid = 2024;
    processes[1].name = "firefox";
    processes[1].commandLine = "/usr/lib/firefox/firefox -P Work";
    processes[2].pid = 3300;
    processes[2].name = "python3";
    processes[2].commandLine = "python3 -m http.server 2024";
    struct Case {
        const char* filter;
        std::vector<size_t> shown;
    };
    const Case cases[] = {
        {"", {0, 1, 2}},    {"FIRE", {1}},     {"2024", {1, 2}},     {"fire work", {1}},
        {"fire login", {}}, {"  bash\t", {0}}, {"101 --login", {0}}, {"nothing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(FilterProcesses(processes, c.filter), c.shown);
    }
    EXPECT_EQ(ProcessStartText(100, 0, 100), "?") << "without the boot time";
}

// The secret finding of this session names the user's running programs that hold the same
// variable, by number and name: never their value, and a program whose number was taken by
// another meanwhile, or that is this process, not at all.
TEST(ProcessContext, TheSecretFindingNamesTheProgramsThatHoldItToo)
{
    TempDir proc;
    const auto process = [&](long pid, const std::string& name, const std::string& block) {
        const std::string dir = std::to_string(pid);
        proc.MakeDir(dir);
        testsupport::WriteFile(proc.Path(dir + "/stat"),
                               dir + " (" + name +
                                   ") S 1 1 1 0 -1 4194560 1 0 0 0 0 0 0 0 20 0 1 "
                                   "0 5000 1000 10 0 0 0");
        testsupport::WriteFile(proc.Path(dir + "/cmdline"), name + std::string(1, '\0'));
        testsupport::WriteFile(proc.Path(dir + "/environ"), block);
    };
    const std::string token = "ghp_Zq8mN3pR7sT1wY4zA6bC0dE5gH2jK9LxQwEr";
    process(100, "bash", "GITHUB_TOKEN=" + token + std::string(1, '\0') + "A=1");
    process(200, "code", std::string("A=1\0B=2", 7));
    process(300, "python3", "GITHUB_TOKEN=other" + std::string(1, '\0') + "GITHUB_TOKEN=x");
    process(400, "morla", "GITHUB_TOKEN=" + token); // the reading process itself
    ProcessTableOptions options;
    options.procRoot = proc.Path();

    EnvTree tree;
    tree.user.variables.resize(2);
    tree.user.variables[0].name = "GITHUB_TOKEN";
    tree.user.variables[0].value = wxString(token);
    tree.user.variables[1].name = "EDITOR";
    tree.user.variables[1].value = "vi";
    MarkSecrets(tree);
    JudgeSection(tree.user, DefaultSearchPath(), PosixMemoryProbe());
    ASSERT_EQ(tree.user.variables[0].findings.size(), 1u);
    NoteSecretHolders(tree, ::getuid(), 400, options);
    const wxString message = tree.user.variables[0].findings[0].message;
    EXPECT_TRUE(message.EndsWith(" Running programs that hold it too: 100 (bash), 300 (python3)."))
        << message;
    EXPECT_EQ(message.Find(token), wxNOT_FOUND);
    EXPECT_TRUE(tree.user.variables[1].findings.empty());

    // No secret: no process is read at all.
    EnvTree plain;
    plain.user.variables.resize(1);
    plain.user.variables[0].name = "EDITOR";
    plain.user.variables[0].value = "vi";
    options.afterRead = [] { ADD_FAILURE() << "a process was read for a tree without secrets"; };
    NoteSecretHolders(plain, ::getuid(), 400, options);
}
