// Findings over realistic sessions: nothing on what is fine, every planted fault under the
// right rule id and severity; and the catalogue file's own checks.
#include "core/contexts/EnvReader.h"
#include "core/findings/EnvFindings.h"
#include "core/findings/FindingRules.h"
#include "core/findings/JudgedSection.h"
#include "core/model/EnvCatalogue.h"
#include "support/EnvTestSupport.h"
#include "support/PosixMemoryProbe.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace {

using envtest::ScopedFixedHive;

// (variable, 1-based entry or 0 for the value, rule id)
using Spot = std::tuple<std::string, size_t, std::string>;

// One parsed session file. The values keep the order of the file; planted is a set, so planting
// the same spot twice counts once.
struct Session {
    std::vector<RegValue> values;
    std::set<Spot> planted;
};

// Returns the whole file as bytes. A file that cannot be opened gives an empty string and no
// error, so callers notice only through what they check afterwards, such as the size bounds on a
// session.
std::string ReadFile(const std::string& path)
{
    // Binary mode keeps line ends as they are in the file, with no translation by the platform.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// NAME=value lines; "#! NAME ENTRY RULE" plants a fault, ENTRY "-" meaning the value.
Session LoadSession(const std::string& name)
{
    Session session;
    std::istringstream lines(ReadFile(std::string(MORLA_TEST_DATA_DIR) + "/sessions/" + name));
    std::string line;
    while (std::getline(lines, line)) {
        // The rfind from position 0 is a "starts with" test. "#! PATH 3 missing-path" plants
        // {"PATH", 3, "missing-path"}, and "#! EDITOR - command-not-found" plants {"EDITOR", 0,
        // "command-not-found"}. Other lines that begin with # are plain comments and are dropped
        // by the branch below.
        if (line.rfind("#!", 0) == 0) {
            std::istringstream fields(line.substr(2));
            std::string variable, entry, rule;
            fields >> variable >> entry >> rule;
            // An entry that is neither "-" nor a number makes std::stoul throw, which fails the
            // test that loads the session.
            session.planted.emplace(variable, entry == "-" ? 0 : std::stoul(entry), rule);
        } else if (!line.empty() && line[0] != '#') {
            // The split is at the first =, so a value may itself hold more of them: A=b=c gives A
            // and b=c. Each value line needs one; without it find returns npos, npos + 1 wraps to
            // 0, and the whole line becomes both name and value.
            const size_t eq = line.find('=');
            session.values.push_back(RegValue::Text(line.substr(0, eq), line.substr(eq + 1)));
        }
    }
    return session;
}

// The catalogue from the source tree, parsed on the first call and shared by the tests after it.
// The static lives until the program ends, so the reads can hold its address in their options.
const EnvCatalogue& SourceCatalogue()
{
    static const EnvCatalogue catalogue = [] {
        std::vector<wxString> errors;
        EnvCatalogue parsed = EnvCatalogue::Parse(
            wxString::FromUTF8(ReadFile(std::string(MORLA_SOURCE_DIR) + "/help/" +
                                        std::string(CatalogueFileName().utf8_str()))),
            "catalogue", errors);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
        // return one. The text after << is evaluated only on failure, so front() is not called on
        // an empty vector. As the lambda runs once, a bad catalogue is reported in whichever test
        // asks for it first.
        EXPECT_TRUE(errors.empty()) << errors.front();
        return parsed;
    }();
    return catalogue;
}

// One Debian 12 machine with merged /usr, seen by alice (uid 1000).
const PosixMemoryProbe& Machine()
{
    // Built once and handed out as const. A test that needs another link takes a copy and changes
    // that, so the machine looks the same to the other tests whatever order they run in.
    static const PosixMemoryProbe probe = [] {
        PosixMemoryProbe m;
        // This list and the session files belong together: a directory that a session names
        // without planting a fault has to be here, or the first sessions test can report it as an
        // unexpected finding. Leave out a path that is planted as missing.
        for (const char* dir : {"/usr/bin",
                                "/usr/sbin",
                                "/usr/local/bin",
                                "/usr/local/sbin",
                                "/usr/games",
                                "/usr/local/games",
                                "/usr/share/gnome",
                                "/usr/share/plasma",
                                "/usr/share/man",
                                "/usr/local/share/man",
                                "/usr/share/maven",
                                "/usr/lib/x86_64-linux-gnu/pkgconfig",
                                "/usr/lib/x86_64-linux-gnu/qt5/plugins",
                                "/usr/local/lib/pkgconfig",
                                "/etc/xdg/xdg-gnome",
                                "/etc/ssl/certs",
                                "/var/lib/flatpak/exports/share",
                                "/var/lib/snapd/desktop",
                                "/run/user/1000/gnupg",
                                "/opt/acme/lib",
                                "/home/alice/.local/bin",
                                "/home/alice/.local/share/flatpak/exports/share",
                                "/home/alice/.local/share/man",
                                "/home/alice/.config/kdedefaults",
                                "/home/alice/.cache",
                                "/home/alice/.cargo/bin",
                                "/home/alice/.rustup",
                                "/home/alice/bin",
                                "/home/alice/go/bin",
                                "/home/alice/src/tools",
                                "/home/alice/venv",
                                "/home/alice/.fonts",
                                "/root/.cache/go-build",
                                "/root/.ccache",
                                "/go",
                                "/usr/local/cargo/bin",
                                "/usr/local/go/bin",
                                "/usr/local/rustup",
                                "/usr/local/bundle",
                                "/opt/java/openjdk/lib"})
            m.Dir(dir);
        // Sockets, terminals and authority files are entered as files too, since the sessions name
        // them in variables that hold a single path.
        for (const char* file : {"/usr/bin/bash",
                                 "/usr/bin/zsh",
                                 "/usr/bin/env",
                                 "/usr/bin/lesspipe",
                                 "/usr/bin/less",
                                 "/usr/bin/vim",
                                 "/usr/bin/nvim",
                                 "/usr/bin/nano",
                                 "/usr/bin/g++",
                                 "/usr/share/applications/mimeinfo.cache",
                                 "/etc/ssl/certs/ca-certificates.crt",
                                 "/run/user/1000/keyring/ssh",
                                 "/run/user/1000/.mutter-Xwaylandauth.ABC123",
                                 "/run/user/1000/kwallet5.socket",
                                 "/run/user/1000/i3/ipc-socket.812",
                                 "/run/user/1000/gnupg/S.gpg-agent.ssh",
                                 "/tmp/xauth_QwErTy",
                                 "/tmp/ssh-XXXXabcd/agent.1490",
                                 "/home/alice/.Xauthority",
                                 "/home/alice/.config.bak",
                                 "/dev/pts/0",
                                 "/dev/pts/1",
                                 "/opt/java/openjdk/lib/tools.jar"})
            m.File(file);
        // With these links /bin and /usr/bin are one place, yet a PATH that names both is expected
        // to bring no finding: the system PATH in the first sessions test does so.
        m.Link("/bin", "/usr/bin").Link("/sbin", "/usr/sbin");
        m.OpenToAll("/tmp/shared-bin").OpenToAll("/tmp");
        // The closed directory is what JAVA_HOME points at in the rules test, where not-searchable
        // is expected and not missing-path.
        m.Closed("/opt/restricted/bin");
        return m;
    }();
    return probe;
}

// Indexes the findings of a section by spot. The pointers lead into the section itself, so it must
// outlive the map and stay unchanged. Two findings of one rule at one spot share a key and the
// later one stays, so use this to ask what was found and not how often.
std::map<Spot, const EnvFinding*> FindingsOf(const EnvSection& section)
{
    std::map<Spot, const EnvFinding*> found;
    for (const EnvVariable& variable : section.variables) {
        const std::string name(variable.name.utf8_str());
        for (const EnvFinding& finding : variable.findings)
            found[{name, 0, finding.rule}] = &finding;
        // Entries are numbered from 1 here because 0 already stands for the value as a whole:
        // entries[2] of PATH becomes {"PATH", 3, rule}.
        for (size_t i = 0; i < variable.entries.size(); ++i) {
            for (const EnvFinding& finding : variable.entries[i].findings)
                found[{name, i + 1, finding.rule}] = &finding;
        }
    }
    return found;
}

// Names a spot in failure messages the way the session files plant it, except that the value is
// shown as 0 and not as "-": "PATH 3 missing-path".
std::string Describe(const Spot& spot)
{
    return std::get<0>(spot) + " " + std::to_string(std::get<1>(spot)) + " " + std::get<2>(spot);
}

// Errors are what stops a script: a single path or a program that is not there.
EnvSeverity ExpectedSeverity(const Spot& spot)
{
    const std::string& rule = std::get<2>(spot);
    if (rule == EnvRule::COMMAND_NOT_FOUND)
        return ENV_SEVERITY_ERROR;
    // The entry number decides: {"JAVA_HOME", 0, "missing-path"} is an error, while {"PATH", 3,
    // "missing-path"} is a warning, because the other entries of the list can still serve.
    if (rule == EnvRule::MISSING_PATH && std::get<1>(spot) == 0)
        return ENV_SEVERITY_ERROR;
    return ENV_SEVERITY_WARNING;
}

// Compares in both directions: what was found must be planted, and what was planted must be found
// with the right severity. Either loop alone would pass for a reader that finds nothing or one
// that reports too much.
TEST(EnvFindingsSessions, OnlyThePlantedFaultsAreFoundUnderTheirRules)
{
    for (const char* name :
         {"gnome-wayland.env", "kde-x11.env", "minimal-wm.env", "ssh-login.env", "container.env"}) {
        SCOPED_TRACE(name);
        const Session session = LoadSession(name);
        // The lower bound also catches a file that could not be read, since that loads as an empty
        // session. Without planted faults the second loop would check nothing. A failed ASSERT
        // leaves the whole test, so the sessions after it are not run.
        ASSERT_GE(session.values.size(), 40u);
        ASSERT_LE(session.values.size(), 80u);
        ASSERT_FALSE(session.planted.empty());

        ScopedFixedHive hive(PATH_RULES_POSIX);
        hive.User(session.values);
        // /sbin and /bin lead to /usr/sbin and /usr/bin on this machine, so this list names two
        // places twice. It is still expected to have no finding, as the last check of the loop
        // says.
        hive.System({RegValue::Text("PATH", "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:"
                                            "/sbin:/bin:/usr/games")});
        EnvReadOptions options = hive.Options();
        // The probe answers for the file system, so the result does not hang on which paths exist
        // where the test runs.
        options.probe = &Machine();
        options.catalogue = &SourceCatalogue();
        const EnvTree tree = ReadEnvTree(options);

        // The map points into tree, which therefore has to stay in scope until both loops are
        // done.
        const auto found = FindingsOf(tree.user);
        for (const auto& [spot, finding] : found) {
            EXPECT_TRUE(session.planted.count(spot))
                << "unexpected " << Describe(spot) << ": " << finding->message;
        }
        for (const Spot& spot : session.planted) {
            const auto hit = found.find(spot);
            // A planted fault that was not found has no finding to look at, so hit must not be
            // dereferenced; the loop goes on to report the remaining ones in the same run.
            if (hit == found.end()) {
                ADD_FAILURE() << "not found: " << Describe(spot);
                continue;
            }
            EXPECT_EQ(hit->second->severity, ExpectedSeverity(spot)) << Describe(spot);
            EXPECT_FALSE(hit->second->message.empty());
        }
        EXPECT_TRUE(FindingsOf(tree.system).empty()) << "the system's own PATH is fine";
    }
}

// Each row of the rule table, run alone, finds under its own id and weighs as its row says; the
// rows together, in their order, are the whole judgement; and the sessions reach every row.
TEST(EnvFindingsSessions, EachRuleOfTheTableFindsOnlyUnderItsOwnIdAndSeverity)
{
    // Counts findings by rule id over all five sessions. It is read only after the loop, because
    // one session alone need not reach every rule.
    std::map<std::string, size_t> perRule;
    for (const char* session :
         {"gnome-wayland.env", "kde-x11.env", "minimal-wm.env", "ssh-login.env", "container.env"}) {
        SCOPED_TRACE(session);
        ScopedFixedHive hive(PATH_RULES_POSIX);
        // The sessions hold no secret and no name given twice of their own.
        std::vector<RegValue> values = LoadSession(session).values;
        // These three values give the rules on secrets and repeated names something to find;
        // without them the check on perRule at the end would fail for those rules.
        values.push_back(RegValue::Text("DEPLOY_API_TOKEN", "q8Jd2LwX9vTz4RkP7mNc"));
        values.push_back(RegValue::Text("GIVEN_TWICE", "1"));
        values.push_back(RegValue::Text("GIVEN_TWICE", "2"));
        hive.User(values);
        hive.System({});
        EnvReadOptions options = hive.Options();
        options.probe = &Machine();
        options.catalogue = &SourceCatalogue();
        const EnvTree tree = ReadEnvTree(options);
        const EnvVariable* path = FindVariable(tree.user, "PATH");
        // The rules run by hand below must look up commands on the same path as the full read did,
        // or the two lists of findings would differ. The system section is empty here, so the PATH
        // can only come from the user section.
        const wxString searchPath = path ? path->value : DefaultSearchPath();

        // Vectors, unlike the map from FindingsOf, keep repeats and order, and the message text is
        // stored with the spot. The comparison at the end is thus strict on all three.
        std::vector<std::pair<Spot, std::string>> together, wanted;
        // Takes the findings on the variable first and then those of its entries in turn. Both
        // sections go through this one walk, so a difference in order comes from the rules and not
        // from the collecting.
        auto collect = [](const EnvSection& section,
                          std::vector<std::pair<Spot, std::string>>& to) {
            for (const EnvVariable& variable : section.variables) {
                const std::string name(variable.name.utf8_str());
                for (const EnvFinding& finding : variable.findings)
                    to.push_back(
                        {{name, 0, finding.rule}, std::string(finding.message.utf8_str())});
                for (size_t i = 0; i < variable.entries.size(); ++i) {
                    for (const EnvFinding& finding : variable.entries[i].findings)
                        to.push_back(
                            {{name, i + 1, finding.rule}, std::string(finding.message.utf8_str())});
                }
            }
        };
        collect(tree.user, wanted);
        // The copy already carries the findings of the full read. The comparison with wanted can
        // hold only if judging starts without them; otherwise they would be there twice.
        EnvSection all = tree.user;
        JudgedSection judgedAll(all, searchPath, Machine());
        // Two judgements run side by side: alone is a fresh copy for each rule and shows what that
        // rule does by itself, while all gathers the findings of the rules in table order.
        for (const FindingRule& rule : FindingRules()) {
            SCOPED_TRACE(rule.id);
            // Judging writes its findings into this section, which is why the checks below read
            // alone and not judged. It is declared first so that it outlives the object working on
            // it.
            EnvSection alone = tree.user;
            JudgedSection judged(alone, searchPath, Machine());
            rule.check(rule, judged);
            rule.check(rule, judgedAll);
            // An entry's finding weighs as in a list; a variable's, as on a value or, for a
            // list that is one entry, in a list.
            for (const EnvVariable& variable : alone.variables) {
                for (const EnvFinding& finding : variable.findings) {
                    EXPECT_STREQ(finding.rule, rule.id) << variable.name;
                    // Both severities are allowed because the finding does not tell which case
                    // applied. An empty-entry, for one, is reported on the variable as a whole
                    // although PATH is a list.
                    EXPECT_TRUE(finding.severity == rule.onValue || finding.severity == rule.inList)
                        << variable.name;
                    ++perRule[rule.id];
                }
                for (const EnvEntry& entry : variable.entries) {
                    for (const EnvFinding& finding : entry.findings) {
                        EXPECT_STREQ(finding.rule, rule.id) << variable.name;
                        EXPECT_EQ(finding.severity, rule.inList) << variable.name;
                        ++perRule[rule.id];
                    }
                }
            }
        }
        collect(all, together);
        // Severity is not part of this comparison; it was checked rule by rule above.
        EXPECT_EQ(together, wanted);
    }
    // Indexing the map with an id that was never counted yields 0, so a rule that no session
    // reaches fails here by name. A new row in the table therefore needs a session, or a value
    // added above, that triggers it.
    for (const FindingRule& rule : FindingRules())
        EXPECT_GT(perRule[rule.id], 0u) << "no session reaches " << rule.id;
}

// The names the generic rules misread are read as the catalogue says.
TEST(EnvFindingsSessions, KnownNamesAreReadAsWhatTheyAre)
{
    const Session session = LoadSession("gnome-wayland.env");
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.User(session.values);
    hive.System({});
    EnvReadOptions options = hive.Options();
    options.probe = &Machine();
    options.catalogue = &SourceCatalogue();
    const EnvTree tree = ReadEnvTree(options);
    // One row for each name with the kind it must be read as. isFile sets a path to a file apart
    // from a path to a directory: SHELL is a file, HOME is not.
    struct Case {
        const char* name;
        EnvKind kind;
        bool isFile;
    } cases[] = {
        {"SESSION_MANAGER", ENV_KIND_PLAIN, false},
        {"GPG_AGENT_INFO", ENV_KIND_PLAIN, false},
        {"GNOME_TERMINAL_SCREEN", ENV_KIND_PLAIN, false},
        {"LESSCLOSE", ENV_KIND_PLAIN, false},
        {"DBUS_SESSION_BUS_ADDRESS", ENV_KIND_PLAIN, false},
        {"SHELL", ENV_KIND_PATH_SLASH, true},
        {"SSH_AUTH_SOCK", ENV_KIND_PATH_SLASH, true},
        {"HOME", ENV_KIND_PATH, false},
        {"PATH", ENV_KIND_MULTI, false},
    };
    for (const Case& c : cases) {
        const EnvVariable* variable = FindVariable(tree.user, c.name);
        // ASSERT, because the lines below dereference the variable; a name missing from the
        // session ends the test here.
        ASSERT_NE(variable, nullptr) << c.name;
        EXPECT_EQ(variable->kind, c.kind) << c.name;
        EXPECT_EQ(variable->isFile, c.isFile) << c.name;
        // Only a list may be split into entries. For the other kinds, a colon inside the value
        // must not have cut it up.
        EXPECT_TRUE(variable->entries.empty() || c.kind == ENV_KIND_MULTI) << c.name;
        EXPECT_FALSE(variable->catalogueLine.empty()) << c.name;
    }
    // The flag is what makes the shown name "file" for this kind.
    EXPECT_EQ(EnvKindName(ENV_KIND_PATH_SLASH, true), "file");
    // A name the catalogue does not know keeps the generic rules and has no catalogue line.
    const EnvVariable* other = FindVariable(tree.user, "USERNAME");
    // The check needs USERNAME to be in the session and absent from the catalogue. If it is ever
    // catalogued, choose another name here.
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->valueType.has_value());
    EXPECT_TRUE(other->catalogueLine.empty());
}

// The judgement of single rules where the sessions do not reach: command forms, links,
// trailing separators, and names nobody catalogued.
TEST(EnvFindingsRules, CasesOutsideTheSessions)
{
    // The expected set is compared whole, so {} means that no rule at all may report. Entry 0 is
    // the value and 1 the first entry: "bin:" gives relative-entry at 1 for "bin" and empty-entry
    // at 0 for what follows the colon.
    struct Case {
        const char* what;
        const char* name;
        const char* value;
        std::set<Spot> expected;
    } cases[] = {
        {"a program by path", "EDITOR", "/usr/bin/vim -f", {}},
        {"a missing program by path",
         "EDITOR",
         "/opt/none/ed",
         {{"EDITOR", 0, "command-not-found"}}},
        {"less's double pipe", "LESSOPEN", "||/usr/bin/lesspipe %s", {}},
        {"a quoted program", "VISUAL", "\"/usr/bin/vim\" -f", {}},
        {"an empty command is no finding", "PAGER", "", {}},
        {"a link to an earlier entry",
         "LD_LIBRARY_PATH",
         "/opt/acme/lib:/opt/alias/lib",
         {{"LD_LIBRARY_PATH", 2, "duplicate-entry"}}},
        {"a trailing colon adds the current directory",
         "PATH",
         "/usr/bin:",
         {{"PATH", 0, "empty-entry"}}},
        {"but not for man", "MANPATH", "/usr/share/man:", {}},
        {"a relative single entry of a known list",
         "PATH",
         "bin:",
         {{"PATH", 1, "relative-entry"}, {"PATH", 0, "empty-entry"}}},
        {"an unknown name with a missing path",
         "MY_DIR",
         "/nowhere",
         {{"MY_DIR", 0, "missing-path"}}},
        {"an unknown list is not judged for relative entries", "MY_LIST", "/usr/bin:rel", {}},
        {"a known directory that cannot be entered",
         "JAVA_HOME",
         "/opt/restricted/bin",
         {{"JAVA_HOME", 0, "not-searchable"}}},
        {"a history file may be absent", "HISTFILE", "/home/alice/.none", {}},
        {"a tilde in a single path",
         "GNUPGHOME",
         "~/.gnupg",
         {{"GNUPGHOME", 0, "unexpanded-tilde"}}},
    };
    PosixMemoryProbe probe = Machine();
    // /opt/alias/lib now resolves to /opt/acme/lib, which makes it a repeat when it stands second.
    // The link goes into a copy, so Machine() stays as the other tests expect it.
    probe.Link("/opt/alias", "/opt/acme");
    for (const Case& c : cases) {
        ScopedFixedHive hive(PATH_RULES_POSIX);
        // Each case is an environment of one variable, so a finding cannot come from a neighbour.
        hive.User({RegValue::Text(c.name, c.value)});
        hive.System({});
        EnvReadOptions options = hive.Options();
        options.probe = &probe;
        options.catalogue = &SourceCatalogue();
        const EnvTree tree = ReadEnvTree(options);
        std::set<Spot> got;
        // Only the spots are kept. Severity and message are left to the sessions tests.
        for (const auto& [spot, finding] : FindingsOf(tree.user))
            got.insert(spot);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

// A long list finds its repeats as a short one does (the two look for earlier entries in
// different ways), with the first of equal entries named, trailing slashes ignored.
// The entries of LD_LIBRARY_PATH=value, read alone with the source catalogue against probe.
std::vector<EnvEntry> LibraryPathEntries(const wxString& value, const PathProbe& probe)
{
    // The hive, the options and the tree last only for this call, so probe may be a temporary; the
    // entries are returned as a copy.
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.User({RegValue::Text("LD_LIBRARY_PATH", std::string(value.utf8_str()))});
    hive.System({});
    EnvReadOptions options = hive.Options();
    options.probe = &probe;
    options.catalogue = &SourceCatalogue();
    const EnvTree tree = ReadEnvTree(options);
    // Anything but exactly one variable gives an empty list. Callers assert the number of entries
    // before they index, so this shows up as a failed size check.
    return tree.user.variables.size() == 1 ? tree.user.variables[0].entries
                                           : std::vector<EnvEntry>();
}

TEST(EnvFindingsRules, RepeatsAreFoundInShortAndLongLists)
{
    PosixMemoryProbe probe = Machine();
    probe.Link("/opt/alias", "/opt/acme");
    // The filler puts 0 to 200 missing directories in front, giving lists of 5, 8, 45 and 205
    // entries, so that both ways of looking for earlier entries are used.
    for (const size_t filler : {0u, 3u, 40u, 200u}) {
        wxString value;
        for (size_t i = 0; i < filler; ++i)
            value << "/none/" << i << ":";
        value << "/opt/acme/lib:/home/alice/bin:/opt/acme/lib/:/opt/alias/lib:/opt/acme/lib";
        const std::vector<EnvEntry> entries = LibraryPathEntries(value, probe);
        ASSERT_EQ(entries.size(), filler + 5);
        // The entry number in the message counts from 1. With a filler of 3 the first
        // /opt/acme/lib is entries[3], named "entry 4", and its repeats are entries[5], [6] and
        // [7]: with a trailing slash, through the link, and spelled the same.
        const wxString first = wxString::Format("entry %lu (/opt/acme/lib)", filler + 1UL);
        for (const size_t repeat : {filler + 2, filler + 3, filler + 4}) {
            ASSERT_EQ(entries[repeat].findings.size(), 1u) << filler << " " << repeat;
            EXPECT_STREQ(entries[repeat].findings[0].rule, "duplicate-entry");
            // The last repeat must name the first entry as well, not the nearer ones before it
            // that lead to the same place.
            EXPECT_NE(entries[repeat].findings[0].message.Find(first), wxNOT_FOUND)
                << entries[repeat].findings[0].message;
        }
        EXPECT_TRUE(entries[filler + 1].findings.empty());
        // Checks the last filler entry, which must be reported as missing and not as a repeat.
        // Without filler, filler - 1 would wrap around to a huge index.
        if (filler > 0) {
            ASSERT_EQ(entries[filler - 1].findings.size(), 1u);
            EXPECT_STREQ(entries[filler - 1].findings[0].rule, "missing-path");
        }
    }
}

// One directory under two real paths (a bind mount) is no repeat of itself; a link to one of
// them repeats the entry with that real path, wherever the other one stands.
TEST(EnvFindingsRules, AnEntryRepeatsTheOneWithItsRealPathNotABindMount)
{
    // A file system of three paths: /mnt/bind and /srv/data are real and share device and inode,
    // and /link/data resolves to /srv/data. Telling places apart by device and inode would call
    // entry 2 a repeat of entry 1, which is what the test rules out.
    class BindMountProbe : public PathProbe {
    public:
        Type Query(const wxString& path) const override { return Inspect(path).type; }
        Details Inspect(const wxString& path) const override
        {
            Details details;
            // A path outside the three resolves to nothing and gets a Details with nothing filled
            // in.
            if (Real(path).empty())
                return details;
            details.type = PATH_DIRECTORY;
            details.identified = true;
            details.device = 1;
            details.inode = 7; // every directory here is the same one
            return details;
        }
        wxString Resolved(const wxString& path) const override { return Real(path); }

    private:
        // Both Inspect and Resolved go through this function, so they cannot disagree on which
        // paths exist.
        static wxString Real(const wxString& path)
        {
            if (path == "/mnt/bind" || path == "/srv/data")
                return path;
            return path == "/link/data" ? wxString("/srv/data") : wxString();
        }
    };
    const std::vector<EnvEntry> entries =
        LibraryPathEntries("/mnt/bind:/srv/data:/link/data", BindMountProbe());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries[0].findings.empty());
    // The message is read only when the check fails, and then there is at least one finding, so
    // findings[0] is in range.
    EXPECT_TRUE(entries[1].findings.empty()) << entries[1].findings[0].message;
    ASSERT_EQ(entries[2].findings.size(), 1u);
    // /link/data resolves to /srv/data, the real path of entry 2. Entry 1 is the same directory by
    // inode and stands earlier, but must not be the one named.
    EXPECT_EQ(entries[2].findings[0].message,
              "Leads to the same place as entry 2 (/srv/data): /srv/data.");
}

// Commands are looked up on the section's PATH, not the program's own.
TEST(EnvFindingsRules, CommandsAreLookedUpOnTheEnvironmentsPath)
{
    PosixMemoryProbe probe;
    probe.File("/opt/tools/bin/myedit");
    // The second of each pair says whether myedit can be found on that PATH. The pair type is
    // spelled out because a nested braced list would give the loop no type to deduce.
    for (const auto& [path, found] : {std::pair<const char*, bool>{"/opt/tools/bin", true},
                                      std::pair<const char*, bool>{"/usr/bin", false}}) {
        ScopedFixedHive hive(PATH_RULES_POSIX);
        hive.User({RegValue::Text("PATH", path), RegValue::Text("EDITOR", "myedit")});
        hive.System({});
        EnvReadOptions options = hive.Options();
        options.probe = &probe;
        options.catalogue = &SourceCatalogue();
        const EnvTree tree = ReadEnvTree(options);
        // Only the findings on EDITOR count. This probe holds a single file, so PATH may well have
        // findings of its own, and they do not matter here.
        EXPECT_EQ(FindVariable(tree.user, "EDITOR")->findings.empty(), found) << path;
    }
}

TEST(EnvCatalogueFile, ShippedFileIsLargeAndCoversTheAreas)
{
    const EnvCatalogue& catalogue = SourceCatalogue();
    // A lower bound, so entries can be added without touching the test.
    EXPECT_GE(catalogue.Entries().size(), 150u);
    for (const char* name : {"PATH",
                             "LANG",
                             "LC_TIME",
                             "XDG_DATA_DIRS",
                             "WAYLAND_DISPLAY",
                             "DBUS_SESSION_BUS_ADDRESS",
                             "GNOME_TERMINAL_SCREEN",
                             "KDE_FULL_SESSION",
                             "GTK_THEME",
                             "QT_QPA_PLATFORM",
                             "SSH_AUTH_SOCK",
                             "GPG_AGENT_INFO",
                             "LESSOPEN",
                             "SUDO_ASKPASS",
                             "INVOCATION_ID",
                             "HTTPS_PROXY",
                             "https_proxy",
                             "SSL_CERT_FILE",
                             "CC",
                             "PKG_CONFIG_PATH",
                             "CMAKE_PREFIX_PATH",
                             "JAVA_HOME",
                             "PYTHONPATH",
                             "GOPATH",
                             "CARGO_HOME",
                             "NODE_PATH",
                             "GEM_HOME",
                             "CONDA_PREFIX",
                             "VIRTUAL_ENV"})
        EXPECT_NE(catalogue.Find(name), nullptr) << name;
    EXPECT_EQ(catalogue.Find("LC_TIME")->type, ENV_VALUE_LOCALE);
    EXPECT_EQ(catalogue.Find("HTTPS_PROXY")->type, ENV_VALUE_URL);
    EXPECT_EQ(catalogue.Find("LC_"), nullptr) << "a pattern needs something in place of *";
    // NO_PROXY ends like HTTPS_PROXY but must come out as text and not as a URL.
    EXPECT_EQ(catalogue.Find("NO_PROXY")->type, ENV_VALUE_TEXT) << "an exact name wins";
}

TEST(EnvCatalogueFile, ExactNamesWinOverPatternsAndTheFirstPatternListedWins)
{
    std::vector<wxString> errors;
    const EnvCatalogue catalogue =
        EnvCatalogue::Parse("MY_*|directory|prefix|p\n"
                            "*_HOME|file|suffix|s\n"
                            "MY_*_X|text|bad|b\n" // refused: a star in the middle
                            "MY_HOME|url|exact, listed after both patterns|e\n"
                            "*_DIR|directories|suffix two|d\n",
                            "test", errors);
    // The line with the star in the middle is refused and leaves no entry, so the four good lines
    // become entries 0 to 3 and MY_HOME is number 2.
    ASSERT_EQ(errors.size(), 1u);
    struct Case {
        const char* name;
        const char* purpose; // nullptr: not in the catalogue
    } cases[] = {
        {"MY_HOME", "exact, listed after both patterns"},
        {"MY_DIR", "prefix"},    // both MY_* and *_DIR match: the first listed
        {"JAVA_HOME", "suffix"}, // a suffix
        {"MY_", nullptr},        // the star stands for at least one character
        {"_HOME", nullptr},
        {"my_DIR", "suffix two"}, // letter case counts: MY_* is no match
        {"OTHER", nullptr},
    };
    // MY_HOME fits both MY_* and *_HOME, which stand before it, and is still answered by its own
    // line: exact names are not subject to the order of the list.
    for (const Case& c : cases) {
        const EnvCatalogueEntry* found = catalogue.Find(c.name);
        if (!c.purpose) {
            EXPECT_EQ(found, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(found, nullptr) << c.name;
        EXPECT_EQ(found->purpose, c.purpose) << c.name;
    }
    // A copy answers from its own entries.
    const EnvCatalogue copy = catalogue;
    // Compares addresses, not contents. The result must point into the entries of the copy; a
    // lookup that still led to the original would give an equal entry at another address, and one
    // that dangles once the original is gone.
    EXPECT_EQ(copy.Find("MY_HOME"), &copy.Entries()[2]);
}

TEST(EnvCatalogueFile, BadLinesAreRefusedWithTheirReasons)
{
    // Each bad line breaks one rule and must give exactly one error, so a row also fails if a line
    // is reported twice.
    struct Case {
        const char* line;
        const char* reason; // part of the message, empty for a good line
    } cases[] = {
        {"GOOD|directory|A directory|someone", ""},
        {"GOOD_*|file?|Files|someone", ""},
        {"TWO|directory|A directory", "expected 4 fields"},
        {"FIVE|text|a|b|c", "expected 4 fields"},
        {"BAD NAME|text|x|y", "is not a variable name"},
        {"A*B|text|x|y", "may only begin or end"},
        {"*|text|x|y", "at most one"},
        {"*A*|text|x|y", "at most one"},
        {"|text|x|y", "the name is empty"},
        {"NAME|colour|x|y", "unknown value type \"colour\""},
        {"NAME|text||y", "must not be empty"},
        {"\xC3\xA9T\xC3\xA9|text|x|y", "is not a variable name"},
    };
    for (const Case& c : cases) {
        std::vector<wxString> errors;
        const EnvCatalogue catalogue =
            EnvCatalogue::Parse(wxString::FromUTF8(c.line), "cat.txt", errors);
        if (*c.reason == '\0') {
            EXPECT_TRUE(errors.empty()) << c.line;
            EXPECT_EQ(catalogue.Entries().size(), 1u) << c.line;
        } else {
            ASSERT_EQ(errors.size(), 1u) << c.line;
            // The message starts with the name passed to Parse and the line number, counted from
            // 1.
            EXPECT_TRUE(errors[0].StartsWith("cat.txt:1: ")) << errors[0];
            EXPECT_NE(errors[0].find(c.reason), wxString::npos) << errors[0];
            EXPECT_TRUE(catalogue.Empty()) << c.line;
        }
    }
    // A repeated name names the line it repeats; good lines around bad ones are kept.
    std::vector<wxString> errors;
    const EnvCatalogue catalogue = EnvCatalogue::Parse(
        "# comment\n\nA|text|x|y\r\nbroken\nA|file|x|y\nB|number|x|y", "cat.txt", errors);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(errors[0].StartsWith("cat.txt:4: "));
    EXPECT_EQ(errors[1], "cat.txt:5: A is already listed on line 3");
    EXPECT_EQ(catalogue.Entries().size(), 2u);
    EXPECT_EQ(catalogue.Find("A")->type, ENV_VALUE_TEXT);
}

} // namespace
