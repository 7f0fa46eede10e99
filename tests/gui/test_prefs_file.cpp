// The preferences file as something on disk: links, copies, damaged and odd files.
#include "StartupFixture.h"

#include "support/LogCapture.h"

#include <wx/textctrl.h>

#include <filesystem>
#include <set>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::set<std::string> Names(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// A full file of the current version with one recognisable value.
std::string IniWithWidth(int w)
{
    return "PrefVersion=3\n[MainFrame]\nx=10\ny=20\nw=" + std::to_string(w) + "\nh=300\n";
}

} // namespace

TEST_F(StartupFixture, ALinkedPreferencesFileIsWrittenThroughTheLink)
{
    struct Case {
        const char* what;
        std::string content; // empty: the link points at nothing yet
        bool relative;
        bool copyKept;
    };
    const Case cases[] = {
        {"absolute link to a usable file", IniWithWidth(555), false, false},
        {"relative link to a usable file", IniWithWidth(555), true, false},
        {"link to a file of a newer version", "PrefVersion=4\n[MainFrame]\nw=555\n", false, true},
        {"link to a file not there yet", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home.DataDir());
        fs::remove_all(home.Root() + "/dotfiles");
        fs::create_directories(home.DataDir());
        fs::create_directories(home.Root() + "/dotfiles");
        const std::string target = home.Root() + "/dotfiles/morla.ini";
        if (!c.content.empty())
            guitest::WriteFile(target, c.content);
        fs::create_symlink(c.relative ? "../../dotfiles/morla.ini" : target, IniPath());

        ASSERT_TRUE(Start());
        SetPrefLong(g_iniPrefs, IE_TIP_OF_DAY_NEXT, 7);
        Exit();

        EXPECT_TRUE(fs::is_symlink(IniPath()));
        const std::string written = guitest::ReadFile(target);
        EXPECT_NE(written.find("Next=7"), std::string::npos) << written;
        EXPECT_NE(written.find("PrefVersion=3"), std::string::npos) << written;
        // The atomic write leaves nothing of its own behind beside the target.
        EXPECT_EQ(Names(home.Root() + "/dotfiles"), std::set<std::string>{"morla.ini"});
        if (c.copyKept) {
            EXPECT_FALSE(fs::is_symlink(IniPath() + ".bak"));
            EXPECT_EQ(guitest::ReadFile(IniPath() + ".bak"), c.content);
        } else {
            EXPECT_FALSE(fs::exists(IniPath() + ".bak"));
        }
        ResetIniPrefs();
    }
}

TEST_F(StartupFixture, ACopyIsNeverWrittenThroughALinkInItsPlace)
{
    // Something already takes the copy's name: a link to a file that must not change.
    fs::create_directories(home.DataDir());
    guitest::WriteFile(home.Root() + "/precious", "keep me");
    fs::create_symlink(home.Root() + "/precious", IniPath() + ".bak");
    const std::string text = "PrefVersion=9\n[MainFrame]\nw=555\n";
    WriteIni(text);
    ASSERT_TRUE(Start());
    EXPECT_EQ(guitest::ReadFile(home.Root() + "/precious"), "keep me");
    EXPECT_EQ(guitest::ReadFile(IniPath() + ".bak.1"), text);
    Exit();
}

TEST_F(StartupFixture, APreferencesFileOfAbsurdShapeIsKeptAsACopyAndStartedAnew)
{
    struct Case {
        const char* what;
        std::string text;
    };
    std::string deep = "PrefVersion=3\n[a";
    for (int i = 0; i < 300000; ++i)
        deep += "/a";
    deep += "]\nk=1\n[MainFrame]\nw=555\n";
    std::string longLine = "PrefVersion=3\n[MainFrame]\nw=555\n[Perspective]\nSaved=";
    longLine += std::string(200000, 'x') + "\n";
    const Case cases[] = {
        {"one group nested 300,000 levels deep", deep},
        {"a line of 200,000 characters", longLine},
        {"a file larger than any preferences file", std::string(2 * 1024 * 1024, '\n')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home.DataDir());
        WriteIni(c.text);
        ASSERT_TRUE(Start());
        // Defaults, not the 555 the file holds.
        EXPECT_EQ(PrefLong(g_iniPrefs, IE_FRAME_W), 400);
        SetPrefLong(g_iniPrefs, IE_TIP_OF_DAY_NEXT, 7);
        Exit();
        EXPECT_TRUE(guitest::ReadFile(IniPath() + ".bak") == c.text);
        auto ini = Ini();
        ASSERT_TRUE(ini);
        EXPECT_EQ(ini->ReadLong("/PrefVersion", 0), 3);
        EXPECT_EQ(ini->ReadLong("/TipOfDay/Next", 0), 7);
        ResetIniPrefs();
    }
}

TEST_F(StartupFixture, ARepeatedKeyOrAStrayQuoteIsKeptAsACopyAndWrittenWithout)
{
    struct Case {
        const char* what;
        std::string text;
        std::string written; // before anything else is written
        long w;
        const char* logged;
    };
    const Case cases[] = {
        {"a repeated key", "PrefVersion=3\n[MainFrame]\nx=10\ny=20\nw=500\nh=300\nW=555\n",
         "PrefVersion=3\n[MainFrame]\nx=10\ny=20\nh=300\nW=555\n", 555,
         "line 7 repeats the key of line 5; the last value of a repeated key is kept"},
        // wxFileConfig drops the quote and warns about it with an internal assertion.
        {"a stray quote", "PrefVersion=3\n[MainFrame]\nw=500\n[LogDir]\nPath=\"/tmp/a\"b\"\n",
         "PrefVersion=3\n[MainFrame]\nw=500\n[LogDir]\nPath=\"/tmp/ab\"\n", 500,
         "line 5 has a quote inside a quoted value; the quote is dropped, as on reading"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home.DataDir());
        WriteIni(c.text);
        // What is logged before the window exists reaches this target; in the program it is
        // the toolkit's, which makes a box of each warning. The fixture deletes it with the
        // program's.
        auto* early = new testsupport::CaptureLog;
        delete wxLog::SetActiveTarget(early);
        ASSERT_TRUE(Start());
        // The value the INI library would read wins, and the file holds it alone before
        // anything else is written.
        EXPECT_EQ(PrefLong(g_iniPrefs, IE_FRAME_W), c.w);
        EXPECT_EQ(IniText(), c.written);
        EXPECT_EQ(guitest::ReadFile(IniPath() + ".bak"), c.text);
        // No warning of the INI library about it, nor any other.
        for (const auto& record : early->records)
            EXPECT_GT(record.level, static_cast<wxLogLevel>(wxLOG_Warning)) << record.msg;
        const wxString log = frame()->LogText()->GetValue();
        EXPECT_NE(log.Find(c.logged), wxNOT_FOUND) << log;
        EXPECT_NE(log.Find("a copy of it is kept as " + wxString(IniPath()) + ".bak"), wxNOT_FOUND);
        EXPECT_TRUE(guitest::SeenDialogs().empty());
        Exit();
        // A second start finds nothing to repair.
        fs::remove(IniPath() + ".bak");
        ASSERT_TRUE(Start());
        Exit();
        EXPECT_FALSE(fs::exists(IniPath() + ".bak"));
        EXPECT_EQ(Ini()->ReadLong("/MainFrame/w", 0), c.w);
        ResetIniPrefs();
    }
}

TEST_F(StartupFixture, APreferencesPathThatIsNoFileIsLeftAloneAndLeavesNothingBehind)
{
    fs::create_directories(IniPath());
    guitest::WriteFile(IniPath() + "/inside", "x");
    ASSERT_TRUE(Start());
    EXPECT_EQ(PrefLong(g_iniPrefs, IE_FRAME_W), 400);
    Exit();
    ASSERT_TRUE(Start());
    Exit();
    EXPECT_TRUE(fs::is_directory(IniPath()));
    EXPECT_EQ(guitest::ReadFile(IniPath() + "/inside"), "x");
    // No temporary file of a write that could never succeed, no copy of a directory.
    EXPECT_EQ(Names(home.DataDir()), std::set<std::string>{"morla.ini"});
}

TEST_F(StartupFixture, AnUnreadablePreferencesFileIsMovedAsideAndStartedAnew)
{
    const std::string text = IniWithWidth(555);
    WriteIni(text);
    fs::permissions(IniPath(), fs::perms::none);
    if (::access(IniPath().c_str(), R_OK) == 0)
        GTEST_SKIP() << "permissions do not keep this user from reading";
    ASSERT_TRUE(Start());
    EXPECT_EQ(PrefLong(g_iniPrefs, IE_FRAME_W), 400);
    Exit();
    // Moved, not copied: the content is the user's, untouched, under the copy's name.
    fs::permissions(IniPath() + ".bak", fs::perms::owner_read);
    EXPECT_EQ(guitest::ReadFile(IniPath() + ".bak"), text);
    EXPECT_EQ(Ini()->ReadLong("/PrefVersion", 0), 3);
}
