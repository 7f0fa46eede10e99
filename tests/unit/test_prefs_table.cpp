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
    {19, "Check4Update", "Wanted", PREF_BOOL, 0},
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
    g_iniPrefs.data[IE_FRAME_W].cur.lVal = 1234;
    g_iniPrefs.data[IE_PERSPECTIVE_SAVED].cur.wsVal = "layout2|x";
    g_iniPrefs.data[IE_TOOLTIPS_SHOW].cur.bVal = true;
    g_iniPrefs.data[IE_FRAME_W].dflt.lVal = 999;

    copy = g_iniPrefs;
    EXPECT_EQ(copy.iVersion, 2);
    EXPECT_EQ(copy.data[IE_FRAME_W].cur.lVal, 1234);
    EXPECT_EQ(copy.data[IE_FRAME_W].dflt.lVal, 777);
    EXPECT_EQ(copy.data[IE_PERSPECTIVE_SAVED].cur.wsVal, "layout2|x");
    EXPECT_TRUE(copy.data[IE_TOOLTIPS_SHOW].cur.bVal);

    // And back: a dialog's working copy replaces only the current values.
    copy.data[IE_FRAME_W].cur.lVal = 42;
    g_iniPrefs = copy;
    EXPECT_EQ(g_iniPrefs.data[IE_FRAME_W].cur.lVal, 42);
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
    EXPECT_EQ(g_iniPrefs.data[IE_LOG_DIR_PATH].cur.wsVal, "/home/u/.config/morla");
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
    EXPECT_EQ(g_iniPrefs.data[IE_FRAME_W].cur.lVal, 640);
    EXPECT_EQ(g_iniPrefs.data[IE_FRAME_H].cur.lVal, 300); // not a number: default
    EXPECT_EQ(g_iniPrefs.data[IE_FRAME_X].cur.lVal, 10);  // missing: default
    EXPECT_EQ(g_iniPrefs.data[IE_PERSPECTIVE_SAVED].cur.wsVal, "layout2|name=Main");
    EXPECT_FALSE(g_iniPrefs.data[IE_TOOLTIPS_SHOW].cur.bVal);
    EXPECT_TRUE(g_iniPrefs.data[IE_TIP_OF_DAY_SHOW].cur.bVal);
    EXPECT_EQ(g_iniPrefs.data[IE_COLOR_URL].cur.lVal, 0x804040);
}

TEST_F(PrefsTable, CurrentValuesSurviveAWriteAndReadBack)
{
    g_iniPrefs.data[IE_FRAME_X].cur.lVal = -5;
    g_iniPrefs.data[IE_PERSPECTIVE_SAVED].cur.wsVal = "layout2|name=Main;caption=a\\b|";
    g_iniPrefs.data[IE_CHECK4UPDATE_WANTED].cur.bVal = true;
    g_iniPrefs.data[IE_COLOR_BAD_PATH].cur.lVal = 0x123456;
    auto config = ConfigFromText("PrefVersion=3\n");
    WriteIniPrefs(*config, g_iniPrefs);
    const std::string text = ConfigText(*config);

    ResetIniPrefs();
    auto reread = ConfigFromText(text);
    ReadIniPrefs(*reread, g_iniPrefs);
    EXPECT_EQ(g_iniPrefs.data[IE_FRAME_X].cur.lVal, -5);
    EXPECT_EQ(g_iniPrefs.data[IE_PERSPECTIVE_SAVED].cur.wsVal, "layout2|name=Main;caption=a\\b|");
    EXPECT_TRUE(g_iniPrefs.data[IE_CHECK4UPDATE_WANTED].cur.bVal);
    EXPECT_EQ(g_iniPrefs.data[IE_COLOR_BAD_PATH].cur.lVal, 0x123456);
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
