// The systemd user manager context, on a private session bus the test starts: a stand-in that
// answers the Environment property, no manager on the bus, no bus at all, a manager that never
// answers, a bus that is stopped; peers that are no bus; addresses that are no socket.
#include "core/app/MorlaCmdLine.h"
#include "core/contexts/EnvContextReader.h"
#include "core/report/ContextSilentMode.h"
#include "platform/SystemdManagerBus.h"
#include "support/ChildProcess.h"
#include "support/EnvTestSupport.h"
#include "support/FakeBusPeer.h"

#include <gtest/gtest.h>

#include <wx/cmdline.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The manager's variables as the assignments it sent ("NAME=value").
std::vector<std::string> Assignments(const SystemdEnvironment& read)
{
    std::vector<std::string> out;
    for (const auto& [name, value] : read.variables)
        out.push_back(name + "=" + value);
    return out;
}

using envtest::ScopedEnv;
using envtest::ScopedFixedHive;
using envtest::TempDir;
using testsupport::ChildProcess;
using testsupport::FakeBusPeer;
using Clock = std::chrono::steady_clock;

// `dbus-daemon --session` of the test's own; its address once it listens. listen: where it
// listens instead of where its configuration says.
class PrivateBus {
public:
    explicit PrivateBus(const std::string& listen = std::string()) : m_daemon(Arguments(listen))
    {
        if (std::optional<std::string> address = m_daemon.ReadLine())
            m_address = *address;
    }
    const std::string& Address() const { return m_address; }
    pid_t Pid() const { return m_daemon.Pid(); }

private:
    static std::vector<std::string> Arguments(const std::string& listen)
    {
        std::vector<std::string> argv = {"/usr/bin/dbus-daemon", "--session", "--nofork",
                                         "--nopidfile", "--print-address=1"};
        if (!listen.empty())
            argv.push_back("--address=" + listen);
        return argv;
    }

    ChildProcess m_daemon;
    std::string m_address;
};

// The context as the grid and the reports get it: the error the top row shows, as UTF-8.
std::string SystemdContextError(const SystemdBusOptions& options)
{
    EnvContextSources sources;
    sources.systemd = options;
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.System({});
    EnvContextPick pick;
    pick.kind = ENV_CONTEXT_SYSTEMD;
    const EnvTree tree = ReadContextTree(pick, hive.Options(), sources);
    EXPECT_FALSE(tree.user.opened);
    return tree.contextError.utf8_string();
}

long MillisecondsSince(Clock::time_point start)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// The socket a dbus-daemon's "unix:path=P,guid=G" names.
std::string SocketOf(const std::string& address)
{
    const size_t start = address.find('=') + 1;
    return address.substr(start, address.find(',') - start);
}

// A socket file that nobody listens on any more, as a bus that ended leaves it.
void MakeStaleSocket(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);
}

// A TCP listener on 127.0.0.1 (port picked by the kernel) that records whether anyone came.
class LoopbackListener {
public:
    LoopbackListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::listen(m_fd, 4) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~LoopbackListener() { ::close(m_fd); }
    int Port() const { return m_port; }
    bool SomeoneCame() const
    {
        pollfd waiting{m_fd, POLLIN, 0};
        return ::poll(&waiting, 1, 0) > 0;
    }

private:
    int m_fd = -1;
    int m_port = 0;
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
    EXPECT_EQ(Assignments(read),
              (std::vector<std::string>{"PATH=/usr/local/bin:/usr/bin", "XDG_DATA_DIRS=/usr/share",
                                        "EMPTY=", "NAME=caf\xC3\xA9"}));

    // The same through the context, into the tree the grid shows.
    EnvContextSources sources;
    sources.systemd = Options();
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.System({RegValue::Text("LANG", "C.UTF-8")});
    EnvContextPick pick;
    pick.kind = ENV_CONTEXT_SYSTEMD;
    const EnvTree tree = ReadContextTree(pick, hive.Options(), sources);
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
    EnvContextPick pick;
    pick.kind = ENV_CONTEXT_SYSTEMD;
    const EnvTree tree = ReadContextTree(pick, hive.Options(), sources);
    EXPECT_FALSE(tree.user.opened);
    EXPECT_TRUE(tree.user.variables.empty());
    EXPECT_EQ(tree.contextError, "No systemd user manager is running in this session: there is "
                                 "no socket at " +
                                     tmp.Path("no-bus-here"));
    EXPECT_EQ(SystemdContextError(Options()),
              "No systemd user manager is running in this session: nothing on the session bus at " +
                  SocketOf(m_bus.Address()) + " owns the name org.freedesktop.systemd1");

    // A manager that owns its name and never answers.
    const auto silent = StartManager(m_bus.Address(), {"--hang"});
    ASSERT_TRUE(silent);
    SystemdBusOptions quick = Options();
    quick.timeout = std::chrono::milliseconds(400);
    const auto start = std::chrono::steady_clock::now();
    read = ReadSystemdManagerEnvironment(quick);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(read.outcome, SystemdEnvironment::FAILED);
    EXPECT_EQ(read.error.utf8_string(), "the systemd user manager did not answer within 400 ms");
}

// A stopped bus takes connections into its queue and never answers: the deadline covers the
// D-Bus handshake, not only the question.
TEST_F(SystemdContext, AStoppedBusIsGivenUpOnAtTheDeadline)
{
    const auto manager = StartManager(m_bus.Address(), {"PATH=/usr/bin"});
    ASSERT_TRUE(manager);
    ASSERT_EQ(::kill(m_bus.Pid(), SIGSTOP), 0);
    SystemdBusOptions quick = Options();
    quick.timeout = std::chrono::milliseconds(500);
    const auto start = Clock::now();
    const std::string error = SystemdContextError(quick);
    EXPECT_LT(MillisecondsSince(start), 3000);
    ::kill(m_bus.Pid(), SIGCONT);
    EXPECT_EQ(error, "The systemd user manager cannot be asked: the session bus at " +
                         SocketOf(m_bus.Address()) + " did not answer within 500 ms");
    // Running again, it answers.
    EXPECT_EQ(ReadSystemdManagerEnvironment(Options()).outcome, SystemdEnvironment::OK);
}

// Each way a socket can fail to be a bus is told apart, and none takes longer than the
// deadline: refused at once, nobody answers, no room to connect, something else speaks, hung up.
TEST(SystemdBusPeers, EachPeerThatIsNoBusIsToldApartWithinTheDeadline)
{
    TempDir tmp;
    const std::string stale = tmp.Path("stale");
    MakeStaleSocket(stale);
    const std::string none = tmp.Path("none");
    FakeBusPeer silent(tmp.Path("silent"), FakeBusPeer::SILENT);
    FakeBusPeer full(tmp.Path("full"), FakeBusPeer::QUEUE_FULL);
    FakeBusPeer web(tmp.Path("web"), FakeBusPeer::SAYS, "HTTP/1.1 400 Bad Request\r\n\r\n");
    FakeBusPeer rejects(tmp.Path("rejects"), FakeBusPeer::SAYS, "REJECTED EXTERNAL\r\n");
    // Begins as a bus would, then names itself with something that is no server id.
    FakeBusPeer badGuid(tmp.Path("bad-guid"), FakeBusPeer::SAYS,
                        "DATA\r\nOK not-a-guid\r\nAGREE_UNIX_FD\r\n");
    FakeBusPeer hangsUp(tmp.Path("hangs-up"), FakeBusPeer::HANGS_UP);
    for (const FakeBusPeer* peer : {&silent, &full, &web, &rejects, &badGuid, &hangsUp})
        ASSERT_TRUE(peer->Ok());

    const std::string noManager = "No systemd user manager is running in this session: ";
    const std::string cannot = "The systemd user manager cannot be asked: ";
    struct Case {
        std::string address;
        std::string error;
    } const cases[] = {
        {"unix:path=" + none, noManager + "there is no socket at " + none},
        {"unix:path=" + stale,
         noManager + "nothing listens at " + stale + " (the connection was refused)"},
        {"unix:abstract=morla-test-nobody-" + std::to_string(::getpid()),
         noManager + "nothing listens at @morla-test-nobody-" + std::to_string(::getpid()) +
             " (the connection was refused)"},
        {silent.Address(),
         cannot + "the session bus at " + tmp.Path("silent") + " did not answer within 1000 ms"},
        {full.Address(), cannot + "the session bus at " + tmp.Path("full") +
                             " did not accept the connection within 1000 ms"},
        {web.Address(), cannot + "what answers at " + tmp.Path("web") +
                            " is not a D-Bus bus: it said \"HTTP/1.1 400 Bad Request\""},
        {rejects.Address(), cannot + "the session bus at " + tmp.Path("rejects") +
                                " did not let this user in: it said \"REJECTED EXTERNAL\""},
        {badGuid.Address(), cannot + "what answers at " + tmp.Path("bad-guid") +
                                " does not keep to the D-Bus handshake"},
        {hangsUp.Address(), cannot + tmp.Path("hangs-up") +
                                " closed the connection before the D-Bus handshake was done"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        SystemdBusOptions options;
        options.address = c.address;
        options.timeout = std::chrono::milliseconds(1000);
        const auto start = Clock::now();
        EXPECT_EQ(SystemdContextError(options), c.error);
        EXPECT_LT(MillisecondsSince(start), 3000);
    }
}

// What a bus said, recorded once from a dbus-daemon with the stand-in manager on it (the fuzz
// target's samples), played back over a socket pair: the whole exchange without a daemon.
TEST(SystemdBusPeers, RecordedAnswersAreReadAsTheBusMeantThem)
{
    struct Case {
        const char* sample;
        SystemdEnvironment::Outcome outcome;
        std::string error;
        std::vector<std::string> assignments;
    } const cases[] = {
        {"manager-answers",
         SystemdEnvironment::OK,
         "",
         {"PATH=/usr/local/bin:/usr/bin", "XDG_DATA_DIRS=/usr/share", "EMPTY="}},
        {"no-manager-on-the-bus",
         SystemdEnvironment::NO_MANAGER,
         "nothing on the session bus at the recording owns the name org.freedesktop.systemd1",
         {}},
        {"handshake-only",
         SystemdEnvironment::FAILED,
         "the recording closed the connection before the D-Bus handshake was done",
         {}},
        {"hello-then-hang-up",
         SystemdEnvironment::FAILED,
         "the session bus at the recording closed the connection before the systemd user manager "
         "answered",
         {}},
        {"rejected",
         SystemdEnvironment::FAILED,
         "the session bus at the recording did not let this user in: it said \"REJECTED "
         "EXTERNAL\"",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        std::ifstream in(std::string(MORLA_SOURCE_DIR) + "/tests/fuzz/inputs/fuzz_bus_reply/" +
                             c.sample,
                         std::ios::binary);
        const std::string said((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        ASSERT_FALSE(said.empty());
        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        ASSERT_EQ(::write(pair[1], said.data(), said.size()), static_cast<ssize_t>(said.size()));
        ::shutdown(pair[1], SHUT_WR);
        const SystemdEnvironment read =
            AskSystemdManager(pair[0], "the recording", std::chrono::milliseconds(2000));
        ::close(pair[1]);
        EXPECT_EQ(read.outcome, c.outcome);
        EXPECT_EQ(read.error.utf8_string(), c.error);
        EXPECT_EQ(Assignments(read), c.assignments);
    }
}

// An address that is no socket is never followed: no program is started, no network peer is
// reached, and the message names the transport.
TEST(SystemdBusPeers, AnAddressThatIsNoSocketIsRefusedAndNothingRuns)
{
    TempDir tmp;
    const std::string marker = tmp.Path("started");
    LoopbackListener network;
    ASSERT_NE(network.Port(), 0);
    const std::string port = std::to_string(network.Port());
    const std::string stale = tmp.Path("stale");
    MakeStaleSocket(stale);
    const std::string cannot = "The systemd user manager cannot be asked: the session bus address ";
    struct Case {
        std::string address;
        std::string error;
    } const cases[] = {
        {"unixexec:path=/usr/bin/touch,argv1=" + marker,
         cannot + "would start a program (transport \"unixexec\"); only socket addresses are "
                  "used (unix:path=, unix:abstract=, unix:runtime=yes)"},
        {"autolaunch:", cannot + "would start a program (transport \"autolaunch\"); only socket "
                                 "addresses are used (unix:path=, unix:abstract=, "
                                 "unix:runtime=yes)"},
        {"tcp:host=127.0.0.1,port=" + port,
         cannot + "reaches out over the network (transport \"tcp\"); only socket addresses are "
                  "used (unix:path=, unix:abstract=, unix:runtime=yes)"},
        {"nonce-tcp:host=127.0.0.1,port=" + port + ",noncefile=" + tmp.Path("nonce"),
         cannot + "reaches out over the network (transport \"nonce-tcp\"); only socket "
                  "addresses are used (unix:path=, unix:abstract=, unix:runtime=yes)"},
        {"launchd:env=DBUS_LAUNCHD_SESSION_BUS_SOCKET",
         cannot + "uses the transport \"launchd\"; only socket addresses are used (unix:path=, "
                  "unix:abstract=, unix:runtime=yes)"},
        // A list is tried in order, passing over what is no socket.
        {"unixexec:path=/usr/bin/touch,argv1=" + marker + ";unix:path=" + stale,
         "No systemd user manager is running in this session: nothing listens at " + stale +
             " (the connection was refused)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        SystemdBusOptions options;
        options.address = c.address;
        options.timeout = std::chrono::milliseconds(1000);
        EXPECT_EQ(SystemdContextError(options), c.error);
        // touch would have run at once; give anything started a moment to show itself.
        ::usleep(100 * 1000);
        EXPECT_FALSE(std::filesystem::exists(marker));
        EXPECT_FALSE(network.SomeoneCame());
    }
}

// Without DBUS_SESSION_BUS_ADDRESS the user's bus is $XDG_RUNTIME_DIR/bus, as sd-bus has it;
// without either, nothing is started to find one.
TEST(SystemdBusPeers, TheUsersBusIsTheRuntimeDirectorysSocket)
{
    TempDir runtime;
    PrivateBus bus("unix:path=" + runtime.Path("bus"));
    ASSERT_FALSE(bus.Address().empty());
    const auto manager = StartManager(bus.Address(), {"FROM_THE_RUNTIME_BUS=1"});
    ASSERT_TRUE(manager);
    ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.Path());
    for (const std::optional<std::string>& session :
         {std::optional<std::string>(), std::optional<std::string>("unix:runtime=yes")}) {
        SCOPED_TRACE(session.value_or("unset"));
        ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", session);
        const SystemdEnvironment read = ReadSystemdManagerEnvironment();
        ASSERT_EQ(read.outcome, SystemdEnvironment::OK) << read.error;
        EXPECT_EQ(Assignments(read), std::vector<std::string>{"FROM_THE_RUNTIME_BUS=1"});
    }
    ScopedEnv noAddress("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    ScopedEnv noRuntime("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_EQ(SystemdContextError(SystemdBusOptions()),
              "No systemd user manager is running in this session: DBUS_SESSION_BUS_ADDRESS is "
              "not set, and XDG_RUNTIME_DIR is not set to a path");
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
