// The preference table: rows, defaults, copying, and the round trip through an INI file.
#include "core/FrameGeometry.h"
#include "core/MorlaConfig.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/sstream.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

struct RowCase {
    int index;
    const char* group;
    const char* key;
    IniPrefType type;
    long dflt; // bool as 0/1; strings have an empty default
};

const RowCase kExpectedRows[] = {
    {0, "LogWindow", "Wanted", PREF_BOOL, 1},
    {1, "Sash", "Position", PREF_LONG, 60},
    {2, "MainFrame", "x", PREF_LONG, 10},
    {3, "MainFrame", "y", PREF_LONG, 20},
    {4, "MainFrame", "w", PREF_LONG, 400},
    {5, "MainFrame", "h", PREF_LONG, 300},
    {6, "ScreenResol", "x", PREF_LONG, 0},
    {7, "ScreenResol", "y", PREF_LONG, 0},
    {8, "OptDlg", "Height", PREF_LONG, 250},
    {9, "OptDlg", "Width", PREF_LONG, 400},
    {10, "OptDlg", "LastPage", PREF_LONG, 0},
    {11, "Perspective", "Saved", PREF_STRING, 0},
    {12, "LogFile", "Wanted", PREF_BOOL, 0},
    {13, "Log", "Verbosity", PREF_LONG, 4},
    {14, "NewLog", "Frequency", PREF_LONG, 0},
    {15, "LogDir", "Path", PREF_STRING, 0},
    {16, "LogDir", "UseDefault", PREF_BOOL, 1},
    {17, "LogRot", "MAX", PREF_LONG, 10},
    {18, "LogRot", "Next", PREF_LONG, 0},
    // Off unless the build asks for it (MORLA_UPDATE_CHECK_DEFAULT); the package keeps it off.
    {19, "Check4Update", "Wanted", PREF_BOOL, MORLA_BUILD_UPDATE_CHECK_DEFAULT},
    {20, "AboutDlg", "w", PREF_LONG, -1},
    {21, "AboutDlg", "h", PREF_LONG, -1},
    {22, "AboutDlg", "page", PREF_LONG, 0},
    {23, "Tooltips", "Show", PREF_BOOL, 1},
    {24, "TipOfDay", "Show", PREF_BOOL, 1},
    {25, "TipOfDay", "Next", PREF_LONG, 0},
    {26, "Color", "PathSlashBack", PREF_LONG, 0x80FF80},
    {27, "Color", "PathSlashText", PREF_LONG, 0},
    {28, "Color", "PathBack", PREF_LONG, 0x80FFFF},
    {29, "Color", "PathText", PREF_LONG, 0},
    {30, "Color", "MultiPathBack", PREF_LONG, 0x80F880},
    {31, "Color", "MultiPathText", PREF_LONG, 0},
    {32, "Color", "BadPath", PREF_LONG, 0xD6D4B4},
    {33, "Color", "BadPathText", PREF_LONG, 0},
    {34, "Color", "URL", PREF_LONG, 0x804040},
    {35, "Color", "URLText", PREF_LONG, 0xFFFFFF},
};

class PrefsTable : public ::testing::Test {
protected:
    void SetUp() override { ResetIniPrefs(); }
    void TearDown() override { ResetIniPrefs(); }
};

TEST_F(PrefsTable, RowsAreInOrderWithTheirTypesAndDefaults)
{
    ASSERT_EQ(std::size(kExpectedRows), static_cast<size_t>(NUM_INI_PREFS));
    for (const RowCase& c : kExpectedRows) {
        SCOPED_TRACE(c.index);
        const IniPrefEntry& e = g_iniPrefs.data[c.index];
        EXPECT_EQ(e.wsPathStr, c.group);
        EXPECT_EQ(e.wsKeyStr, c.key);
        EXPECT_EQ(e.eType, c.type);
        if (c.type == PREF_BOOL)
            EXPECT_EQ(e.dflt.bVal, c.dflt != 0);
        else if (c.type == PREF_LONG)
            EXPECT_EQ(e.dflt.lVal, c.dflt);
        else
            EXPECT_TRUE(e.dflt.wsVal.empty());
    }
    EXPECT_EQ(g_iniPrefs.iVersion, 3);
}

TEST_F(PrefsTable, CurrentValuesStartEmptyExceptTheLogPane)
{
    for (int i = 0; i < NUM_INI_PREFS; ++i) {
        SCOPED_TRACE(i);
        const IniPrefValue& cur = g_iniPrefs.data[i].cur;
        EXPECT_EQ(cur.bVal, i == IE_LOG_WINDOW_WANTED);
        EXPECT_EQ(cur.lVal, 0);
        EXPECT_TRUE(cur.wsVal.empty());
    }
}

TEST_F(PrefsTable, CopyCarriesCurrentValuesButNotDefaults)
{
    IniPrefs copy;
    copy.data[IE_FRAME_W].dflt.lVal = 777; // must survive the assignment
    g_iniPrefs.iVersion = 2;
    SetPrefLong(g_iniPrefs, IE_FRAME_W, 1234);
    SetPrefString(g_iniPrefs, IE_PERSPECTIVE_SAVED, "layout2|x");
    SetPrefBool(g_iniPrefs, IE_TOOLTIPS_SHOW, true);
    g_iniPrefs.data[IE_FRAME_W].dflt.lVal = 999;

    copy = g_iniPrefs;
    EXPECT_EQ(copy.iVersion, 2);
    EXPECT_EQ(PrefLong(copy, IE_FRAME_W), 1234);
    EXPECT_EQ(copy.data[IE_FRAME_W].dflt.lVal, 777);
    EXPECT_EQ(PrefString(copy, IE_PERSPECTIVE_SAVED), "layout2|x");
    EXPECT_TRUE(PrefBool(copy, IE_TOOLTIPS_SHOW));

    // And back: a dialog's working copy replaces only the current values.
    SetPrefLong(copy, IE_FRAME_W, 42);
    g_iniPrefs = copy;
    EXPECT_EQ(PrefLong(g_iniPrefs, IE_FRAME_W), 42);
    EXPECT_EQ(g_iniPrefs.data[IE_FRAME_W].dflt.lVal, 999);
}

// An INI file read from text, as wxFileConfig would read it from disk.
std::unique_ptr<wxFileConfig> ConfigFromText(const std::string& text)
{
    wxStringInputStream in(wxString::FromUTF8(text));
    return std::make_unique<wxFileConfig>(in);
}

std::string ConfigText(wxFileConfig& config)
{
    wxStringOutputStream out;
    config.Save(out);
    return out.GetString().utf8_string();
}

TEST_F(PrefsTable, DefaultsWrittenToAnEmptyFileHoldEveryRow)
{
    auto config = ConfigFromText("");
    g_iniPrefs.data[IE_LOG_DIR_PATH].dflt.wsVal = "/home/u/.config/morla";
    WriteIniDefaults(*config, g_iniPrefs);

    long version = 0;
    EXPECT_TRUE(config->Read("/PrefVersion", &version));
    EXPECT_EQ(version, 3);
    for (const RowCase& c : kExpectedRows) {
        SCOPED_TRACE(c.index);
        const wxString name = wxString::Format("/%s/%s", c.group, c.key);
        ASSERT_TRUE(config->HasEntry(name));
        if (c.type != PREF_STRING) {
            long v = -999;
            config->Read(name, &v);
            EXPECT_EQ(v, c.dflt);
        }
    }
    EXPECT_EQ(config->Read("/LogDir/Path", ""), "/home/u/.config/morla");
    // A rewrite also makes the string defaults current.
    EXPECT_EQ(PrefString(g_iniPrefs, IE_LOG_DIR_PATH), "/home/u/.config/morla");
    const std::string text = ConfigText(*config);
    EXPECT_EQ(text.find("PrefVersion=3"), 0u) << text;
}

TEST_F(PrefsTable, ReadTakesFileValuesAndDefaultsForWhatIsMissingOrUnreadable)
{
    auto config = ConfigFromText("PrefVersion=3\n"
                                 "[MainFrame]\nw=640\nh=abc\n"
                                 "[Perspective]\nSaved=layout2|name=Main\n"
                                 "[Tooltips]\nShow=0\n"
                                 "[Log]\nVerbosity=99999999999999\n");
    ReadIniPrefs(*config, g_iniPrefs);
    EXPECT_EQ(PrefLong(g_iniPrefs, IE_FRAME_W), 640);
    EXPECT_EQ(PrefLong(g_iniPrefs, IE_FRAME_H), 300); // not a number: default
    EXPECT_EQ(PrefLong(g_iniPrefs, IE_FRAME_X), 10);  // missing: default
    EXPECT_EQ(PrefString(g_iniPrefs, IE_PERSPECTIVE_SAVED), "layout2|name=Main");
    EXPECT_FALSE(PrefBool(g_iniPrefs, IE_TOOLTIPS_SHOW));
    EXPECT_TRUE(PrefBool(g_iniPrefs, IE_TIP_OF_DAY_SHOW));
    EXPECT_EQ(PrefLong(g_iniPrefs, IE_COLOR_URL), 0x804040);
}

TEST_F(PrefsTable, CurrentValuesSurviveAWriteAndReadBack)
{
    SetPrefLong(g_iniPrefs, IE_FRAME_X, -5);
    SetPrefString(g_iniPrefs, IE_PERSPECTIVE_SAVED, "layout2|name=Main;caption=a\\b|");
    SetPrefBool(g_iniPrefs, IE_CHECK4UPDATE_WANTED, true);
    SetPrefLong(g_iniPrefs, IE_COLOR_BAD_PATH, 0x123456);
    auto config = ConfigFromText("PrefVersion=3\n");
    WriteIniPrefs(*config, g_iniPrefs);
    const std::string text = ConfigText(*config);

    ResetIniPrefs();
    auto reread = ConfigFromText(text);
    ReadIniPrefs(*reread, g_iniPrefs);
    EXPECT_EQ(PrefLong(g_iniPrefs, IE_FRAME_X), -5);
    EXPECT_EQ(PrefString(g_iniPrefs, IE_PERSPECTIVE_SAVED), "layout2|name=Main;caption=a\\b|");
    EXPECT_TRUE(PrefBool(g_iniPrefs, IE_CHECK4UPDATE_WANTED));
    EXPECT_EQ(PrefLong(g_iniPrefs, IE_COLOR_BAD_PATH), 0x123456);
    // PrefVersion is the file's business, never rewritten from the table.
    long version = 0;
    EXPECT_TRUE(reread->Read("/PrefVersion", &version));
    EXPECT_EQ(version, 3);
}

struct GeometryCase {
    const char* what;
    long x, y, w, h;
    int dw, dh;
    FrameGeometry expected;
};

TEST(FrameGeometryTest, BringsSavedValuesIntoAUsableRange)
{
    const GeometryCase cases[] = {
        {"ordinary values stay", 10, 20, 400, 300, 1280, 1024, {10, 20, 400, 300}},
        {"negative size", 10, 20, -400, -1, 1280, 1024, {10, 20, 100, 100}},
        {"huge size", 0, 0, 2000000000, 99999999, 1280, 1024, {0, 0, 1280, 1024}},
        {"huge position",
         2000000000,
         -2000000000,
         400,
         300,
         1280,
         1024,
         {100000, -100000, 400, 300}},
        {"unknown display", 5, 5, 3000, 3000, 0, 0, {5, 5, 3000, 3000}},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.what);
        const FrameGeometry g = SaneFrameGeometry(c.x, c.y, c.w, c.h, c.dw, c.dh);
        EXPECT_EQ(g.x, c.expected.x);
        EXPECT_EQ(g.y, c.expected.y);
        EXPECT_EQ(g.w, c.expected.w);
        EXPECT_EQ(g.h, c.expected.h);
    }
}

} // namespace

namespace {

// Counts toolkit assertions instead of failing the test, for the cases that must assert.
class AssertionCounter {
public:
    AssertionCounter() : m_previous(wxSetAssertHandler(&Count)) { s_count = 0; }
    ~AssertionCounter() { wxSetAssertHandler(m_previous); }
    int Count() const { return s_count; }

private:
    static void Count(const wxString&, int, const wxString&, const wxString&, const wxString&)
    {
        ++s_count;
    }
    static inline int s_count = 0;
    wxAssertHandler_t m_previous;
};

TEST(TypedPrefs, EachAccessorReadsAndWritesItsOwnRowOnly)
{
    IniPrefs prefs;
    SetPrefBool(prefs, IE_TOOLTIPS_SHOW, true);
    SetPrefLong(prefs, IE_LOG_VERBOSITY, 5);
    SetPrefString(prefs, IE_LOG_DIR_PATH, "/var/log/morla");
    EXPECT_TRUE(PrefBool(prefs, IE_TOOLTIPS_SHOW));
    EXPECT_EQ(PrefLong(prefs, IE_LOG_VERBOSITY), 5);
    EXPECT_EQ(PrefString(prefs, IE_LOG_DIR_PATH), "/var/log/morla");
    // The copy the dialogs work on answers the same calls; the live table is untouched.
    const IniPrefs copy = prefs;
    EXPECT_EQ(PrefLong(copy, IE_LOG_VERBOSITY), 5);
    EXPECT_EQ(PrefLong(g_iniPrefs, IE_LOG_VERBOSITY), 0);
}

TEST(TypedPrefs, ReadingOrWritingAsTheWrongTypeAsserts)
{
    IniPrefs prefs;
    const struct {
        const char* what;
        std::function<void()> access;
    } cases[] = {
        {"bool row read as long", [&] { PrefLong(prefs, IE_TOOLTIPS_SHOW); }},
        {"long row read as bool", [&] { PrefBool(prefs, IE_LOG_VERBOSITY); }},
        {"long row read as string", [&] { PrefString(prefs, IE_COLOR_URL); }},
        {"string row written as long", [&] { SetPrefLong(prefs, IE_LOG_DIR_PATH, 1); }},
        {"bool row written as string", [&] { SetPrefString(prefs, IE_LOG_FILE_WANTED, "1"); }},
        {"long row read as float", [&] { PrefFloat(prefs, IE_FRAME_W); }},
    };
    for (const auto& c : cases) {
        AssertionCounter counter;
        c.access();
        EXPECT_EQ(counter.Count(), 1) << c.what;
    }
    AssertionCounter none;
    PrefBool(prefs, IE_TOOLTIPS_SHOW);
    SetPrefString(prefs, IE_LOG_DIR_PATH, "x");
    EXPECT_EQ(none.Count(), 0);
}

} // namespace
