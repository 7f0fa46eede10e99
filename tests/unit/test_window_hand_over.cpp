// What the morla command answers itself (no window library) and what it hands over to the
// window program, and where it looks for that program.
#include "cli/WindowProgram.h"
#include "core/app/MorlaCmdLine.h"
#include "platform/ProgramHandOver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool WantsWindowFor(std::vector<std::string> args)
{
    args.insert(args.begin(), "morla");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return WantsWindow(static_cast<int>(args.size()), argv.data());
}

// Whether a display is there or not, the command line alone decides: without one, a start that
// wants a window is told so by the command itself.
TEST(WindowHandOver, OnlyACommandLineThatAsksForAWindowGetsOne)
{
    struct Case {
        std::vector<std::string> args;
        bool window;
    };
    const Case cases[] = {
        {{}, true},
        {{"-d", "3"}, true},
        {{"some-file"}, true},
        // The version is a line of text, as every command-line tool prints it.
        {{"-v"}, false},
        {{"--version"}, false},
        {{"-d", "3", "-v"}, false},
        {{"-h"}, false},
        {{"-?"}, false},
        {{"--help"}, false},
        {{"-v", "-h"}, false},
        {{"-s"}, false},
        {{"--silent", "--format", "json"}, false},
        {{"-s", "-v"}, false},
        {{"--which", "ls"}, false},
        {{"--which=ls"}, false},
        {{"--provenance", "-s"}, false},
        // A bad command line is told as text: silent mode's parse prints the usage.
        {{"--bogus"}, false},
        {{"-d", "x"}, false},
        {{"a", "b"}, false},
        {{"--format"}, false},
        // After "--" a "-s" is a file name, not the switch.
        {{"--", "-s"}, true},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& arg : c.args)
            line += arg + " ";
        SCOPED_TRACE(line);
        EXPECT_EQ(WantsWindowFor(c.args), c.window);
    }
}

TEST(WindowHandOver, ADisplayIsANamedX11OrWaylandDisplay)
{
    EXPECT_TRUE(DisplayAvailable(":0", nullptr));
    EXPECT_TRUE(DisplayAvailable(nullptr, "wayland-0"));
    EXPECT_TRUE(DisplayAvailable("", "wayland-0"));
    EXPECT_FALSE(DisplayAvailable(nullptr, nullptr));
    EXPECT_FALSE(DisplayAvailable("", ""));
}

TEST(WindowHandOver, TheWindowProgramIsLookedForBesideTheCommandThenInLibexec)
{
    using List = std::vector<std::string>;
    EXPECT_EQ(WindowProgramCandidates("/usr/bin/morla", "morla-gui", "../libexec"),
              (List{"/usr/bin/morla-gui", "/usr/bin/../libexec/morla-gui"}));
    EXPECT_EQ(WindowProgramCandidates("/home/ann/build/morla", "morla-gui", "../libexec/"),
              (List{"/home/ann/build/morla-gui", "/home/ann/build/../libexec/morla-gui"}));
    // Installed into one folder: no second place.
    EXPECT_EQ(WindowProgramCandidates("/opt/morla/morla", "morla-gui", "."),
              (List{"/opt/morla/morla-gui"}));
    EXPECT_EQ(WindowProgramCandidates("/opt/morla/morla", "morla-gui", ""),
              (List{"/opt/morla/morla-gui"}));
    EXPECT_EQ(WindowProgramCandidates("/morla", "morla-gui", "/usr/lib/morla"),
              (List{"/morla-gui", "/usr/lib/morla/morla-gui"}));
    // The command's own path unknown: nothing to go by.
    EXPECT_TRUE(WindowProgramCandidates("", "morla-gui", "../libexec").empty());
}

TEST(WindowHandOver, TheProgramKnowsItsOwnFile)
{
    const std::string own = OwnExecutablePath();
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own.substr(own.rfind('/') + 1), "morla_unit_tests");
}

} // namespace
