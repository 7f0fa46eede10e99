// The variables of an ordinary Linux desktop session, classified as the program reads them:
// only what is really broken may come out as a missing path. And the per-load memo of
// file-system questions.
#include "core/contexts/EnvReader.h"
#include "core/findings/EnvFindings.h"
#include "core/model/EnvCatalogue.h"
#include "core/model/MemoPathProbe.h"
#include "platform/FileSystemProbe.h"
#include "support/EnvTestSupport.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <map>

namespace {

using envtest::ScopedFixedHive;
using envtest::TempDir;

// A listening-free Unix socket, as ssh-agent leaves one.
bool MakeSocket(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) {
        ::close(fd);
        return false;
    }
    std::strcpy(addr.sun_path, path.c_str());
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

const EnvVariable* Find(const EnvSection& section, const wxString& name)
{
    for (const EnvVariable& variable : section.variables) {
        if (variable.name == name)
            return &variable;
    }
    return nullptr;
}

TEST(DesktopSession, OnlyTheBrokenEntriesAreMissingPaths)
{
    TempDir tmp;
    const std::string bin = tmp.MakeDir("bin"), man = tmp.MakeDir("man");
    const std::string share = tmp.MakeDir("share"), usrShare = tmp.MakeDir("usr/share");
    const std::string home = tmp.MakeDir("home"), work = tmp.MakeDir("home/work");
    const std::string shell = tmp.MakeFile("sh");
    const std::string sock = tmp / "agent.sock";
    ASSERT_TRUE(MakeSocket(sock));
    const std::string gone = tmp / "gone";

    struct Case {
        const char* name;
        std::string value;
        EnvKind kind;
        std::vector<EnvKind> entries;
    } cases[] = {
        // "~" is not expanded, so "~/bin" names a directory "~" below the current one.
        {"PATH",
         "~/bin:" + bin + "::" + gone + ":" + bin + "/",
         ENV_KIND_MULTI,
         {ENV_KIND_BAD_PATH, ENV_KIND_PATH, ENV_KIND_PLAIN, ENV_KIND_BAD_PATH,
          ENV_KIND_PATH_SLASH}},
        {"MANPATH", ":" + man, ENV_KIND_MULTI, {ENV_KIND_PLAIN, ENV_KIND_PATH}},
        {"XDG_DATA_DIRS",
         share + "/:" + usrShare + "/",
         ENV_KIND_MULTI,
         {ENV_KIND_PATH_SLASH, ENV_KIND_PATH_SLASH}},
        {"LS_COLORS",
         "rs=0:di=01;34:ln=01;36:mh=00:pi=40;33:*.tar=01;31:*.ogg=00;36",
         ENV_KIND_PLAIN,
         {}},
        {"DISPLAY", ":1", ENV_KIND_PLAIN, {}},
        {"LANGUAGE", "en_US:en", ENV_KIND_PLAIN, {}},
        {"GTK_MODULES", "gail:atk-bridge", ENV_KIND_PLAIN, {}},
        {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus", ENV_KIND_PLAIN, {}},
        {"LESSOPEN", "| /usr/bin/lesspipe %s", ENV_KIND_PLAIN, {}},
        {"SSH_AUTH_SOCK", sock, ENV_KIND_PATH_SLASH, {}}, // an existing object, not a directory
        {"SHELL", shell, ENV_KIND_PATH_SLASH, {}},
        {"HOME", home, ENV_KIND_PATH, {}},
        {"PWD", work, ENV_KIND_PATH, {}},
        {"http_proxy", "http://proxy:3128/", ENV_KIND_URL, {}},
        {"PYTHONPATH", "src:lib", ENV_KIND_PLAIN, {}},
        {"EDITOR", "vim", ENV_KIND_PLAIN, {}},
        {"MIME", "text/plain", ENV_KIND_PLAIN, {}},
        {"OLDPWD", gone, ENV_KIND_BAD_PATH, {}},
    };
    std::vector<RegValue> values;
    for (const Case& c : cases)
        values.push_back(RegValue::Text(c.name, c.value));
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.User(values);
    hive.System({});

    const EnvTree tree = ReadEnvTree(hive.Options()); // unset rules: the machine's, POSIX
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EnvVariable* variable = Find(tree.user, c.name);
        ASSERT_NE(variable, nullptr);
        EXPECT_EQ(variable->value, wxString(c.value));
        EXPECT_EQ(EnvKindName(variable->kind), EnvKindName(c.kind));
        ASSERT_EQ(variable->entries.size(), c.entries.size());
        for (size_t i = 0; i < c.entries.size(); ++i)
            EXPECT_EQ(EnvKindName(variable->entries[i].kind), EnvKindName(c.entries[i])) << i;
    }
}

// Counts the questions that reach the file system.
class CountingProbe : public PathProbe {
public:
    Type Query(const wxString& path) const override
    {
        ++counts[path];
        return FileSystemProbe::Get().Query(path);
    }
    size_t Total() const
    {
        size_t total = 0;
        for (const auto& [path, n] : counts)
            total += n;
        return total;
    }
    mutable std::map<wxString, size_t> counts;
};

TEST(PathMemo, EachDistinctPathIsAskedOncePerLoad)
{
    TempDir tmp;
    const std::string a = tmp.MakeDir("a"), b = tmp / "b";
    ScopedFixedHive hive(PATH_RULES_POSIX);
    // The same directories in both sections, in lists and alone, with and without a final
    // slash (both name the same directory and are asked as one).
    const std::string list = a + ":" + b + ":" + a + "/:" + a;
    hive.User({RegValue::Text("PATH", list), RegValue::Text("A", a), RegValue::Text("B", b)});
    hive.System({RegValue::Text("PATH", list), RegValue::Text("A2", a + "/")});

    CountingProbe probe;
    EnvReadOptions options = hive.Options();
    options.probe = &probe;
    const EnvTree first = ReadEnvTree(options);
    EXPECT_EQ(probe.counts.size(), 2u);
    EXPECT_EQ(probe.Total(), 2u) << "one question per distinct path in a load";
    for (const EnvVariable* v : {&first.user.variables[0], &first.system.variables[0]}) {
        ASSERT_EQ(v->entries.size(), 4u);
        EXPECT_EQ(v->entries[1].kind, ENV_KIND_BAD_PATH);
        EXPECT_EQ(v->entries[2].kind, ENV_KIND_PATH_SLASH);
    }

    // The next load asks again, and sees what changed in between.
    tmp.MakeDir("b");
    const EnvTree second = ReadEnvTree(options);
    EXPECT_EQ(probe.Total(), 4u);
    EXPECT_EQ(second.user.variables[0].entries[1].kind, ENV_KIND_PATH);
    EXPECT_EQ(second.user.variables[2].kind, ENV_KIND_PATH);
}

TEST(PathMemo, AnswersAreThoseOfTheWrappedProbe)
{
    TempDir tmp;
    const wxString dir = tmp.MakeDir("d"), file = tmp.MakeFile("f"), none = tmp / "n";
    CountingProbe counting;
    const MemoPathProbe memo(counting);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(memo.Query(dir), PathProbe::PATH_DIRECTORY);
        EXPECT_EQ(memo.Query(file), PathProbe::PATH_FILE);
        EXPECT_EQ(memo.Query(none), PathProbe::PATH_MISSING);
    }
    EXPECT_EQ(counting.Total(), 3u);
    EXPECT_EQ(memo.Misses(), 3u);
}

} // namespace

namespace {

// A name that comes again is kept in its place with its own value, and each of its occurrences
// is judged a duplicate with its number, among enough names that the table of names has to look
// past taken slots; names that begin alike stay apart. Commands and lookups take the first, as
// getenv() does.
TEST(SessionVariables, EveryOccurrenceOfEqualNamesIsKeptAmongMany)
{
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.System({});
    EnvPairs pairs;
    for (int i = 0; i < 300; ++i) {
        pairs.emplace_back("V" + std::to_string(i), "first " + std::to_string(i));
        if (i % 7 == 0)
            pairs.emplace_back("V" + std::to_string(i / 2), "again");
    }
    for (const char* name : {"", "V", "V1", "V10"})
        pairs.emplace_back(name, "late");
    pairs.emplace_back("", "later");
    pairs.emplace_back("V", "later");
    std::map<std::string, size_t> times;
    for (const auto& pair : pairs)
        ++times[pair.first];

    const EnvSection user = ReadEnvTreeFrom(pairs, hive.Options()).user;
    ASSERT_EQ(user.variables.size(), pairs.size());
    std::map<std::string, size_t> seen;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const EnvVariable& variable = user.variables[i];
        EXPECT_EQ(variable.name, wxString(pairs[i].first)) << i;
        EXPECT_EQ(variable.value, wxString(pairs[i].second)) << i;
        const size_t number = ++seen[pairs[i].first];
        const size_t total = times[pairs[i].first];
        std::vector<wxString> messages;
        for (const EnvFinding& finding : variable.findings) {
            if (std::string(finding.rule) == EnvRule::DUPLICATE_VARIABLE)
                messages.push_back(finding.message);
        }
        if (total == 1) {
            EXPECT_TRUE(messages.empty()) << i << " " << pairs[i].first;
            continue;
        }
        ASSERT_EQ(messages.size(), 1u) << i << " " << pairs[i].first;
        const wxString place = number == 1       ? wxString("this is the first.")
                               : number == total ? wxString("this is the last.")
                                                 : wxString::Format("this is number %zu.", number);
        EXPECT_NE(messages[0].find(wxString::Format("set %zu times", total)), wxString::npos)
            << messages[0];
        EXPECT_NE(messages[0].find(place), wxString::npos) << messages[0];
    }
    ASSERT_NE(FindVariable(user, "V"), nullptr);
    EXPECT_EQ(FindVariable(user, "V")->value, "late");
    EXPECT_EQ(FindVariable(user, "V3")->value, "first 3") << "not the later \"again\"";
}

} // namespace

namespace {

// Before the file system answers, a view lays out a row as a path's exactly when the
// classification is going to give it a path kind: for values of every shape, known to the
// catalogue or not, under both rules, whether what they name exists or not.
TEST(SessionVariables, APathsRowIsKnownBeforeTheFileSystemAnswers)
{
    TempDir tmp;
    const std::string dir = tmp.MakeDir("d"), file = tmp.MakeFile("f");
    const std::string gone = tmp / "gone";
    std::vector<wxString> errors;
    const EnvCatalogue catalogue = EnvCatalogue::Parse(
        "K_DIR|directory|d|x\nK_FILE|file?|f|x\nK_LIST|directories|l|x\nK_CMD|command|c|x\n"
        "K_URL|url|u|x\nK_TEXT|text|t|x\n",
        "test", errors);
    ASSERT_TRUE(errors.empty());
    const std::vector<std::string> values = {dir,
                                             dir + "/",
                                             file,
                                             gone,
                                             gone + "/",
                                             "https://example.com/x",
                                             "http://h:8080/",
                                             "en_US:en",
                                             dir + ":" + gone,
                                             "~/x",
                                             "~",
                                             "./rel",
                                             "../up",
                                             ".",
                                             "hello",
                                             "",
                                             "vim",
                                             file + " --flag",
                                             "C:\\Windows",
                                             "C:\\",
                                             "\\\\server\\share",
                                             "a;b",
                                             "%HOME%\\x",
                                             "unix:path=/run/bus",
                                             ":1",
                                             "/"};
    for (const PathRules rules : {PATH_RULES_POSIX, PATH_RULES_WINDOWS}) {
        EnvPairs pairs;
        for (size_t i = 0; i < values.size(); ++i) {
            pairs.emplace_back("PLAIN_" + std::to_string(i), values[i]);
        }
        std::vector<EnvPairs> trees = {pairs};
        for (const char* known : {"K_DIR", "K_FILE", "K_LIST", "K_CMD", "K_URL", "K_TEXT"}) {
            for (const std::string& value : values)
                trees.push_back({{known, value}});
        }
        ScopedFixedHive hive(rules);
        hive.System({});
        EnvReadOptions options = hive.Options();
        options.catalogue = &catalogue;
        options.probe = &FileSystemProbe::Get();
        for (const EnvPairs& variables : trees) {
            EnvTreeLoad load(options);
            EnvTree tree = load.Begin(variables);
            std::vector<bool> laidOut;
            for (const EnvVariable& variable : tree.user.variables)
                laidOut.push_back(ClassifiedAsPath(variable, rules));
            load.Finish(tree);
            ASSERT_EQ(laidOut.size(), tree.user.variables.size());
            for (size_t i = 0; i < laidOut.size(); ++i) {
                const EnvVariable& variable = tree.user.variables[i];
                const bool path = variable.kind == ENV_KIND_PATH_SLASH ||
                                  variable.kind == ENV_KIND_PATH ||
                                  variable.kind == ENV_KIND_BAD_PATH;
                EXPECT_EQ(laidOut[i], path) << variable.name << "=" << variable.value << " under "
                                            << (rules == PATH_RULES_POSIX ? "POSIX" : "Windows")
                                            << " rules, kind " << variable.kind;
            }
        }
    }
}

} // namespace
