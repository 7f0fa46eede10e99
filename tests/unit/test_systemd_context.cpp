// The systemd user manager context, on a private session bus the test starts: a stand-in that
// answers the Environment property, no manager on the bus, no bus at all, a manager that never
// answers.
#include "core/app/MorlaCmdLine.h"
#include "core/contexts/EnvContextReader.h"
#include "core/report/ContextSilentMode.h"
#include "platform/SystemdManagerBus.h"
#include "support/ChildProcess.h"
#include "support/EnvTestSupport.h"

#include <gtest/gtest.h>

#include <wx/cmdline.h>

#include <chrono>
#include <sstream>

namespace {

using envtest::ScopedFixedHive;
using envtest::TempDir;
using testsupport::ChildProcess;

// `dbus-daemon --session` of the test's own; its address once it listens.
class PrivateBus {
public:
    PrivateBus()
        : m_daemon(
              {"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"})
    {
        if (std::optional<std::string> address = m_daemon.ReadLine())
            m_address = *address;
    }
    const std::string& Address() const { return m_address; }

private:
    ChildProcess m_daemon;
    std::string m_address;
};

// Starts the stand-in manager on the bus and waits until it owns its name.
std::unique_ptr<ChildProcess> StartManager(const std::string& address,
                                           std::vector<std::string> arguments)
{
    std::vector<std::string> argv = {MORLA_SYSTEMD_STANDIN, address};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto manager = std::make_unique<ChildProcess>(argv);
    const std::optional<std::string> ready = manager->ReadLine();
    if (!ready || *ready != "ready")
        return nullptr;
    return manager;
}

class SystemdContext : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_bus.Address().empty()) << "dbus-daemon did not start"; }

    SystemdBusOptions Options() const
    {
        SystemdBusOptions options;
        options.address = m_bus.Address();
        return options;
    }

    PrivateBus m_bus;
};

TEST_F(SystemdContext, TheManagersEnvironmentPropertyIsRead)
{
    // D-Bus texts are UTF-8 by rule, so the manager's values are too.
    const auto manager =
        StartManager(m_bus.Address(), {"PATH=/usr/local/bin:/usr/bin", "XDG_DATA_DIRS=/usr/share",
                                       "EMPTY=", "NAME=caf\xC3\xA9"});
    ASSERT_TRUE(manager);
    const SystemdEnvironment read = ReadSystemdManagerEnvironment(Options());
    ASSERT_EQ(read.outcome, SystemdEnvironment::OK) << read.error;
    EXPECT_EQ(read.assignments,
              (std::vector<std::string>{"PATH=/usr/local/bin:/usr/bin", "XDG_DATA_DIRS=/usr/share",
                                        "EMPTY=", "NAME=caf\xC3\xA9"}));

    // The same through the context, into the tree the grid shows.
    EnvContextSources sources;
    sources.systemd = Options();
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.System({RegValue::Text("LANG", "C.UTF-8")});
    EnvContextSpec spec;
    spec.kind = ENV_CONTEXT_SYSTEMD;
    const EnvTree tree = ReadContextTree(spec, hive.Options(), sources);
    EXPECT_TRUE(tree.user.opened);
    EXPECT_EQ(tree.contextLabel, "systemd user manager");
    ASSERT_EQ(tree.user.variables.size(), 4u);
    EXPECT_EQ(tree.user.variables[0].kind, ENV_KIND_MULTI);
    EXPECT_EQ(tree.system.variables.size(), 1u);
}

TEST_F(SystemdContext, NoManagerOrNoBusIsSaidPlainlyAndAHangIsBounded)
{
    // The bus is up, but nobody owns the manager's name.
    SystemdEnvironment read = ReadSystemdManagerEnvironment(Options());
    EXPECT_EQ(read.outcome, SystemdEnvironment::NO_MANAGER) << read.error;

    // No bus where the address points.
    TempDir tmp;
    SystemdBusOptions nowhere;
    nowhere.address = "unix:path=" + tmp.Path("no-bus-here");
    read = ReadSystemdManagerEnvironment(nowhere);
    EXPECT_EQ(read.outcome, SystemdEnvironment::NO_MANAGER) << read.error;

    EnvContextSources sources;
    sources.systemd = nowhere;
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.System({});
    EnvContextSpec spec;
    spec.kind = ENV_CONTEXT_SYSTEMD;
    const EnvTree tree = ReadContextTree(spec, hive.Options(), sources);
    EXPECT_FALSE(tree.user.opened);
    EXPECT_TRUE(tree.user.variables.empty());
    EXPECT_EQ(tree.contextError, "No systemd user manager is running in this session");

    // A manager that owns its name and never answers.
    const auto silent = StartManager(m_bus.Address(), {"--hang"});
    ASSERT_TRUE(silent);
    SystemdBusOptions quick = Options();
    quick.timeout = std::chrono::milliseconds(400);
    const auto start = std::chrono::steady_clock::now();
    read = ReadSystemdManagerEnvironment(quick);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(read.outcome, SystemdEnvironment::FAILED);
    EXPECT_NE(read.error.find("did not answer within 400 ms"), wxString::npos) << read.error;
}

// Silent mode with --context systemd and --compare: the differences and diff's exit status.
TEST_F(SystemdContext, SilentModeComparesTheManagerWithAReport)
{
    const auto manager = StartManager(m_bus.Address(), {"PATH=/usr/bin:/bin", "ONLY_MANAGER=1"});
    ASSERT_TRUE(manager);
    TempDir tmp;
    const std::string dump = tmp.MakeFile("saved.env", "PATH=/usr/bin:/sbin:/bin\nONLY_FILE=2\n");
    const std::string same = tmp.MakeFile("same.env", "PATH=/usr/bin:/bin\nONLY_MANAGER=1\n");
    EnvContextSources sources;
    sources.systemd = Options();
    // The startup files of a root and a home: /etc/profile sets PATH.
    tmp.MakeDir("root/etc");
    tmp.MakeFile("root/etc/profile", "PATH=/usr/bin:/sbin:/bin\nexport PATH\n");
    tmp.MakeDir("home");
    StartupLocations files;
    files.root = tmp.Path("root");
    files.home = tmp.Path("home");
    sources.startupFiles = files;
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.System({});

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{"--context", "systemd", "--compare", "file:" + dump},
         1,
         "--- systemd user manager\n"
         "+++ Saved NAME=value lines saved.env\n"
         "# Set or changed by startup files (3)\n"
         "~ PATH\n"
         "    - /usr/bin:/bin\n"
         "    + /usr/bin:/sbin:/bin\n"
         "    + [entry 2] /sbin\n"
         "    @ /etc/profile:1: sets /usr/bin:/sbin:/bin; read by bash and sh login shells\n"
         "    @ /etc/profile:2: exports; read by bash and sh login shells\n"
         "- ONLY_MANAGER=1\n"
         "    @ Not set in any startup file Morla reads.\n"
         "+ ONLY_FILE=2\n"
         "    @ Not set in any startup file Morla reads.\n"
         "3 differences: 3 set or changed by startup files, 0 from how each environment is "
         "started; 1 only in systemd user manager, 1 only in A saved report, 1 different; 0 the "
         "same\n",
         ""},
        {{"--context", "systemd", "--compare", "file:" + same},
         0,
         "--- systemd user manager\n"
         "+++ Saved NAME=value lines same.env\n"
         "No differences: 2 variables the same\n",
         ""},
        {{"--context", "systemd", "--compare", "file:" + tmp.Path("missing")},
         2,
         "",
         "morla: The file \"" + tmp.Path("missing") +
             "\" cannot be read: No such file or directory.\n"},
        {{"--context", "pid:x"}, 2, "", "morla: --context: \"x\" is no process number\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[3 % c.args.size()]);
        std::vector<std::string> words = {"morla", "-s"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        wxCmdLineParser parser(MorlaCmdLineDesc(), static_cast<int>(argv.size()), argv.data());
        ASSERT_EQ(parser.Parse(false), 0);
        std::ostringstream out, err;
        EXPECT_EQ(
            RunContextReport(parser, EnvReportOptions(), false, {"morla", "1"}, out, err, sources),
            c.status);
        EXPECT_EQ(out.str(), c.out);
        EXPECT_EQ(err.str(), c.err);
    }
}

} // namespace
