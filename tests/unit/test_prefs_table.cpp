// The preference table: rows, defaults, copying, and the round trip through an INI file.
#include "core/prefs/MorlaConfig.h"
#include "core/viewrules/FrameGeometry.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/sstream.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <type_traits>

namespace {

// A key as the test sees it: the row it names and the type it was declared with.
struct KeyRow {
    // Index into g_iniPrefs.data. The first test requires it to equal the position of the key in
    // kExpectedRows.
    int row;
    IniPrefType type;
};
// Drops T from the key so that bool, long and string keys can sit in one array. The row and type
// are copied as the key declares them, which lets the tests hold the declaration against the
// table.
template <class T> constexpr KeyRow Key(PrefKey<T> key)
{
    return {key.row, key.type};
}

// The type appears twice on purpose: key.type comes from the key's declaration, while type is
// written out here by hand. One test compares the first with the row's eType, the next compares
// the second, so a key and its row cannot drift together unnoticed.
struct RowCase {
    KeyRow key;
    const char* group;
    const char* name;
    IniPrefType type;
    long dflt; // bool as 0/1; strings have an empty default
};

// Every key, in table order.
const RowCase kExpectedRows[] = {
    {Key(IE_LOG_WINDOW_WANTED), "LogWindow", "Wanted", PREF_BOOL, 1},
    {Key(IE_SASH_POSITION), "Sash", "Position", PREF_LONG, 60},
    {Key(IE_FRAME_X), "MainFrame", "x", PREF_LONG, 10},
    {Key(IE_FRAME_Y), "MainFrame", "y", PREF_LONG, 20},
    {Key(IE_FRAME_W), "MainFrame", "w", PREF_LONG, 400},
    {Key(IE_FRAME_H), "MainFrame", "h", PREF_LONG, 300},
    {Key(IE_SCREEN_RESOL_X), "ScreenResol", "x", PREF_LONG, 0},
    {Key(IE_SCREEN_RESOL_Y), "ScreenResol", "y", PREF_LONG, 0},
    {Key(IE_OPT_DLG_HEIGHT), "OptDlg", "Height", PREF_LONG, 250},
    {Key(IE_OPT_DLG_WIDTH), "OptDlg", "Width", PREF_LONG, 400},
    {Key(IE_OPT_DLG_LAST_PAGE), "OptDlg", "LastPage", PREF_LONG, 0},
    {Key(IE_PERSPECTIVE_SAVED), "Perspective", "Saved", PREF_STRING, 0},
    {Key(IE_LOG_FILE_WANTED), "LogFile", "Wanted", PREF_BOOL, 0},
    {Key(IE_LOG_VERBOSITY), "Log", "Verbosity", PREF_LONG, 4},
    {Key(IE_NEW_LOG_FREQUENCY), "NewLog", "Frequency", PREF_LONG, 0},
    {Key(IE_LOG_DIR_PATH), "LogDir", "Path", PREF_STRING, 0},
    {Key(IE_LOG_DIR_USE_DEFAULT), "LogDir", "UseDefault", PREF_BOOL, 1},
    {Key(IE_LOG_ROT_MAX), "LogRot", "MAX", PREF_LONG, 10},
    {Key(IE_LOG_ROT_NEXT), "LogRot", "Next", PREF_LONG, 0},
    // Off unless the build asks for it (MORLA_UPDATE_CHECK_DEFAULT); the package keeps it off.
    {Key(IE_CHECK4UPDATE_WANTED), "Check4Update", "Wanted", PREF_BOOL,
     MORLA_BUILD_UPDATE_CHECK_DEFAULT},
    {Key(IE_ABOUT_DLG_W), "AboutDlg", "w", PREF_LONG, -1},
    {Key(IE_ABOUT_DLG_H), "AboutDlg", "h", PREF_LONG, -1},
    {Key(IE_ABOUT_DLG_PAGE), "AboutDlg", "page", PREF_LONG, 0},
    {Key(IE_TOOLTIPS_SHOW), "Tooltips", "Show", PREF_BOOL, 1},
    {Key(IE_TIP_OF_DAY_SHOW), "TipOfDay", "Show", PREF_BOOL, 1},
    {Key(IE_TIP_OF_DAY_NEXT), "TipOfDay", "Next", PREF_LONG, 0},
    {Key(IE_COLOR_PATH_SLASH_BACK), "Color", "PathSlashBack", PREF_LONG, 0x80FF80},
    {Key(IE_COLOR_PATH_SLASH_TEXT), "Color", "PathSlashText", PREF_LONG, 0},
    {Key(IE_COLOR_PATH_BACK), "Color", "PathBack", PREF_LONG, 0x80FFFF},
    {Key(IE_COLOR_PATH_TEXT), "Color", "PathText", PREF_LONG, 0},
    {Key(IE_COLOR_MULTI_PATH_BACK), "Color", "MultiPathBack", PREF_LONG, 0x80F880},
    {Key(IE_COLOR_MULTI_PATH_TEXT), "Color", "MultiPathText", PREF_LONG, 0},
    {Key(IE_COLOR_BAD_PATH), "Color", "BadPath", PREF_LONG, 0xD6D4B4},
    {Key(IE_COLOR_BAD_PATH_TEXT), "Color", "BadPathText", PREF_LONG, 0},
    {Key(IE_COLOR_URL), "Color", "URL", PREF_LONG, 0x804040},
    {Key(IE_COLOR_URL_TEXT), "Color", "URLText", PREF_LONG, 0xFFFFFF},
    {Key(IE_SORT_BY_NAME), "View", "SortByName", PREF_BOOL, 0},
    {Key(IE_COLLAPSED_LISTS), "View", "CollapsedLists", PREF_STRING, 0},
};

// g_iniPrefs is one global shared by the whole test process, and these tests change its version,
// defaults and current values. Resetting on both sides keeps a test independent of what ran before
// it, and protects the TypedPrefs tests, which have no fixture but read the live table.
class PrefsTable : public ::testing::Test {
protected:
    void SetUp() override { ResetIniPrefs(); }
    void TearDown() override { ResetIniPrefs(); }
};

TEST_F(PrefsTable, EveryKeyNamesItsOwnRowWithTheRowsType)
{
    // Fatal, because the loop below uses its counter as the expected row number. A row added to
    // the table without an entry in kExpectedRows stops the test here.
    ASSERT_EQ(std::size(kExpectedRows), static_cast<size_t>(NUM_INI_PREFS));
    for (size_t i = 0; i < std::size(kExpectedRows); ++i) {
        const RowCase& c = kExpectedRows[i];
        SCOPED_TRACE(c.name);
        // With the counts equal, matching every position also proves that no two keys share a row
        // and that no row lacks a key.
        EXPECT_EQ(c.key.row, static_cast<int>(i));
        // The check above lets the test go on after a mismatch, so these two must stop it before
        // the row is used as an index into data.
        ASSERT_GE(c.key.row, 0);
        ASSERT_LT(c.key.row, NUM_INI_PREFS);
        EXPECT_EQ(c.key.type, g_iniPrefs.data[c.key.row].eType);
    }
}

TEST_F(PrefsTable, RowsAreInOrderWithTheirTypesAndDefaults)
{
    // Keeps data[i] below in bounds as well: i runs over kExpectedRows, not over the table.
    ASSERT_EQ(std::size(kExpectedRows), static_cast<size_t>(NUM_INI_PREFS));
    for (size_t i = 0; i < std::size(kExpectedRows); ++i) {
        const RowCase& c = kExpectedRows[i];
        // The index is traced rather than the name, since names repeat across groups: "Wanted"
        // occurs in three of them.
        SCOPED_TRACE(i);
        const IniPrefEntry& e = g_iniPrefs.data[i];
        // Group and key are the names looked up in the INI file. If either changed, a value saved
        // under the old name would no longer be found and the read would fall back to the default.
        EXPECT_EQ(e.wsPathStr, c.group);
        EXPECT_EQ(e.wsKeyStr, c.name);
        EXPECT_EQ(e.eType, c.type);
        // Only the dflt member that belongs to the row's type is compared. The 0 given for string
        // rows is a filler and is not looked at.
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
        // After a reset the current values are not the defaults: IE_FRAME_W has default 400 but
        // current 0, and IE_TOOLTIPS_SHOW has default 1 but current false. Defaults become current
        // only through a later step such as ReadIniPrefs. All three members are checked on each
        // row, whatever its type.
        EXPECT_EQ(cur.bVal, i == IE_LOG_WINDOW_WANTED.row);
        EXPECT_EQ(cur.lVal, 0);
        EXPECT_TRUE(cur.wsVal.empty());
    }
}

TEST_F(PrefsTable, CopyCarriesCurrentValuesButNotDefaults)
{
    IniPrefs copy;
    SetPrefDefault(copy, IE_FRAME_W, 777); // must survive the assignment
    // Differs from the usual 3, so finding 2 in the copy shows that the version was carried over.
    g_iniPrefs.iVersion = 2;
    SetPrefLong(g_iniPrefs, IE_FRAME_W, 1234);
    SetPrefString(g_iniPrefs, IE_PERSPECTIVE_SAVED, "layout2|x");
    SetPrefBool(g_iniPrefs, IE_TOOLTIPS_SHOW, true);
    // Three defaults are now in play for this row: 400 from the table, 777 in the copy and 999
    // here. Whichever one is found after an assignment tells where it came from.
    SetPrefDefault(g_iniPrefs, IE_FRAME_W, 999);

    // Assignment takes the version and the current values and leaves the target's defaults alone,
    // so the width becomes 1234 while its default stays 777.
    copy = g_iniPrefs;
    EXPECT_EQ(copy.iVersion, 2);
    EXPECT_EQ(PrefLong(copy, IE_FRAME_W), 1234);
    EXPECT_EQ(copy.data[IE_FRAME_W.row].dflt.lVal, 777);
    EXPECT_EQ(PrefString(copy, IE_PERSPECTIVE_SAVED), "layout2|x");
    EXPECT_TRUE(PrefBool(copy, IE_TOOLTIPS_SHOW));

    // And back: a dialog's working copy replaces only the current values.
    SetPrefLong(copy, IE_FRAME_W, 42);
    // The same rule in the other direction: 42 arrives as the current width, and the live default
    // stays 999 instead of turning into the copy's 777.
    g_iniPrefs = copy;
    EXPECT_EQ(PrefLong(g_iniPrefs, IE_FRAME_W), 42);
    EXPECT_EQ(g_iniPrefs.data[IE_FRAME_W.row].dflt.lVal, 999);
}

// An INI file read from text, as wxFileConfig would read it from disk.
std::unique_ptr<wxFileConfig> ConfigFromText(const std::string& text)
{
    // wxFileConfig parses the stream inside its constructor, so the stream may go out of scope on
    // return. FromUTF8 gives an empty string for invalid UTF-8, which would yield an empty config.
    wxStringInputStream in(wxString::FromUTF8(text));
    return std::make_unique<wxFileConfig>(in);
}

// A config built from a stream has no file behind it, so Save into a string stream is how the
// tests get at the text that would be written.
std::string ConfigText(wxFileConfig& config)
{
    wxStringOutputStream out;
    config.Save(out);
    return out.GetString().utf8_string();
}

TEST_F(PrefsTable, DefaultsWrittenToAnEmptyFileHoldEveryRow)
{
    auto config = ConfigFromText("");
    // Gives one string row a default that is not empty, so the checks below can tell a written
    // default from a blank one.
    SetPrefDefault(g_iniPrefs, IE_LOG_DIR_PATH, "/home/u/.config/morla");
    WriteIniDefaults(*config, g_iniPrefs);

    long version = 0;
    EXPECT_TRUE(config->Read("/PrefVersion", &version));
    EXPECT_EQ(version, 3);
    for (const RowCase& c : kExpectedRows) {
        SCOPED_TRACE(c.name);
        const wxString name = wxString::Format("/%s/%s", c.group, c.name);
        ASSERT_TRUE(config->HasEntry(name));
        if (c.type != PREF_STRING) {
            // No row has -999 as its default. If Read fails it leaves v alone, and the comparison
            // then reports the row. Bools are read as numbers too, since they are stored as 0 or
            // 1.
            long v = -999;
            config->Read(name, &v);
            EXPECT_EQ(v, c.dflt);
        }
    }
    EXPECT_EQ(config->Read("/LogDir/Path", ""), "/home/u/.config/morla");
    // A rewrite also makes the string defaults current.
    EXPECT_EQ(PrefString(g_iniPrefs, IE_LOG_DIR_PATH), "/home/u/.config/morla");
    const std::string text = ConfigText(*config);
    // The version has to be at offset 0: it belongs to no group, and an entry that followed a
    // [group] header would be read back as part of that group.
    EXPECT_EQ(text.find("PrefVersion=3"), 0u) << text;
}

TEST_F(PrefsTable, ReadTakesFileValuesAndDefaultsForWhatIsMissingOrUnreadable)
{
    // Each line sets up one case: a good number, text where a number belongs, a string containing
    // a further '=' that must stay in the value, and a bool that is off although its default is
    // on. MainFrame/x is left out.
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
    // The current value is false after the reset, so true can only have come from the default.
    EXPECT_TRUE(PrefBool(g_iniPrefs, IE_TIP_OF_DAY_SHOW));
    EXPECT_EQ(PrefLong(g_iniPrefs, IE_COLOR_URL), 0x804040);
}

TEST_F(PrefsTable, CurrentValuesSurviveAWriteAndReadBack)
{
    SetPrefLong(g_iniPrefs, IE_FRAME_X, -5);
    // Holds '=', ';', '|' and a single backslash (doubled only for C++), characters that the file
    // syntax or its escaping could alter on the way out or back.
    SetPrefString(g_iniPrefs, IE_PERSPECTIVE_SAVED, "layout2|name=Main;caption=a\\b|");
    SetPrefBool(g_iniPrefs, IE_CHECK4UPDATE_WANTED, true);
    SetPrefLong(g_iniPrefs, IE_COLOR_BAD_PATH, 0x123456);
    // Starts with a version already present, so the last check can show that writing the current
    // values leaves it as it was.
    auto config = ConfigFromText("PrefVersion=3\n");
    WriteIniPrefs(*config, g_iniPrefs);
    const std::string text = ConfigText(*config);

    // Without this the values set above would still be in memory, and the checks would pass even
    // if nothing had been read.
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
    // Display size in pixels; 0 by 0 stands for a display whose size is not known.
    int dw, dh;
    FrameGeometry expected;
};

// Sizes are raised to at least 100 (-400 and -1 both give 100) and cut to the display (2000000000
// by 99999999 gives 1280 by 1024). With an unknown display there is no such cut, so 3000 by 3000
// stays. Positions are held within 100000 either way, independent of the display.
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
    // Count names two overloads here; the handler type expected by wxSetAssertHandler selects the
    // static one. The previous handler is kept so that the destructor can put it back.
    AssertionCounter() : m_previous(wxSetAssertHandler(&Count)) { s_count = 0; }
    ~AssertionCounter() { wxSetAssertHandler(m_previous); }
    int Count() const { return s_count; }

private:
    static void Count(const wxString&, int, const wxString&, const wxString&, const wxString&)
    {
        ++s_count;
    }
    // Static because the handler is a plain function pointer with no object to reach. All counters
    // therefore share it, and creating a second one while the first is alive would reset the first
    // one's count.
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
    // PrefLong answers with the current value, not the default: the default for this row is 4, yet
    // an untouched table gives 0. This relies on earlier tests having reset the live table.
    EXPECT_EQ(PrefLong(g_iniPrefs, IE_LOG_VERBOSITY), 0);
}

// Each accessor as a callable taking only the key, so that which keys it accepts can be asked
// at compile time: a call that does not compile makes the callable not invocable.
constexpr auto kReadBool = [](auto key) -> decltype(PrefBool(g_iniPrefs, key)) {
    // The call is repeated in the trailing return type because only a failure there quietly rules
    // the callable out. In the body alone, a wrong key would be a compile error instead of a "no".
    return PrefBool(g_iniPrefs, key);
};
constexpr auto kReadLong = [](auto key) -> decltype(PrefLong(g_iniPrefs, key)) {
    return PrefLong(g_iniPrefs, key);
};
constexpr auto kReadString = [](auto key) -> decltype(PrefString(g_iniPrefs, key)) {
    return PrefString(g_iniPrefs, key);
};
// The table has no float row, so in these tests the float accessors are checked at compile time
// only.
constexpr auto kReadFloat = [](auto key) -> decltype(PrefFloat(g_iniPrefs, key)) {
    return PrefFloat(g_iniPrefs, key);
};
constexpr auto kWriteBool = [](auto key) -> decltype(SetPrefBool(g_iniPrefs, key, true)) {
    SetPrefBool(g_iniPrefs, key, true);
};
constexpr auto kWriteLong = [](auto key) -> decltype(SetPrefLong(g_iniPrefs, key, 1)) {
    SetPrefLong(g_iniPrefs, key, 1);
};
constexpr auto kWriteString = [](auto key) -> decltype(SetPrefString(g_iniPrefs, key, "x")) {
    SetPrefString(g_iniPrefs, key, "x");
};
constexpr auto kWriteFloat = [](auto key) -> decltype(SetPrefFloat(g_iniPrefs, key, 1.0f)) {
    SetPrefFloat(g_iniPrefs, key, 1.0f);
};
// The literal 1 would convert to bool or float as well, so this shows that the key's type, not the
// value, decides what is accepted.
constexpr auto kLongDefault = [](auto key) -> decltype(SetPrefDefault(g_iniPrefs, key, 1)) {
    SetPrefDefault(g_iniPrefs, key, 1);
};
constexpr auto kStringDefault =
    [](auto key) -> decltype(SetPrefDefault(g_iniPrefs, key, wxString("x"))) {
    SetPrefDefault(g_iniPrefs, key, wxString("x"));
};

// True when access compiles with a key of type Own and with no other key, row number or int.
template <class Access, class Own> constexpr bool TakesOnlyKeysOf()
{
    // Each comparison demands acceptance when the types match and refusal when they differ. For
    // kReadBool with Own = bool, the bool line is true == true and the int32_t line is false ==
    // false; a long accessor that also took bool keys would give true == false and fail.
    return std::is_invocable_v<Access, PrefKey<Own>> &&
           std::is_invocable_v<Access, PrefKey<bool>> == std::is_same_v<Own, bool> &&
           std::is_invocable_v<Access, PrefKey<int32_t>> == std::is_same_v<Own, int32_t> &&
           std::is_invocable_v<Access, PrefKey<wxString>> == std::is_same_v<Own, wxString> &&
           std::is_invocable_v<Access, PrefKey<float>> == std::is_same_v<Own, float> &&
           !std::is_invocable_v<Access, IniPrefRow> && !std::is_invocable_v<Access, int>;
}

// These checks run in the compiler, so an accessor that accepts too much or too little stops the
// build before any test runs.
static_assert(TakesOnlyKeysOf<decltype(kReadBool), bool>(), "PrefBool takes bool keys only");
static_assert(TakesOnlyKeysOf<decltype(kReadLong), int32_t>(), "PrefLong takes long keys only");
static_assert(TakesOnlyKeysOf<decltype(kReadString), wxString>(),
              "PrefString takes string keys only");
static_assert(TakesOnlyKeysOf<decltype(kReadFloat), float>(), "PrefFloat takes float keys only");
static_assert(TakesOnlyKeysOf<decltype(kWriteBool), bool>(), "SetPrefBool takes bool keys only");
static_assert(TakesOnlyKeysOf<decltype(kWriteLong), int32_t>(), "SetPrefLong takes long keys only");
static_assert(TakesOnlyKeysOf<decltype(kWriteString), wxString>(),
              "SetPrefString takes string keys only");
static_assert(TakesOnlyKeysOf<decltype(kWriteFloat), float>(),
              "SetPrefFloat takes float keys only");
static_assert(TakesOnlyKeysOf<decltype(kLongDefault), int32_t>(),
              "a number default goes to a long row only");
static_assert(TakesOnlyKeysOf<decltype(kStringDefault), wxString>(),
              "a text default goes to a string row only");
// The mistake this guards against, with the program's own key.
static_assert(!std::is_invocable_v<decltype(kReadString), decltype(IE_TOOLTIPS_SHOW)> &&
                  std::is_invocable_v<decltype(kReadBool), decltype(IE_TOOLTIPS_SHOW)>,
              "a bool row cannot be read as a string");
// Outside the preferences code the rows can be read but not written.
static_assert(!std::is_assignable_v<decltype((g_iniPrefs.data[0].dflt.wsVal)), wxString> &&
                  !std::is_assignable_v<decltype((g_iniPrefs.data[0].cur.lVal)), int32_t>,
              "the rows are read-only outside the preferences code");

TEST(TypedPrefs, AccessThroughTheRightTypeNeverAsserts)
{
    IniPrefs prefs;
    // Must be in place before the first access below; it covers the setters as well as the
    // readers, up to the count at the end.
    AssertionCounter none;
    SetPrefBool(prefs, IE_TOOLTIPS_SHOW, false);
    SetPrefLong(prefs, IE_COLOR_URL, 7);
    SetPrefString(prefs, IE_LOG_DIR_PATH, "x");
    SetPrefDefault(prefs, IE_FRAME_W, 500);
    SetPrefDefault(prefs, IE_PERSPECTIVE_SAVED, "layout2|");
    EXPECT_FALSE(PrefBool(prefs, IE_TOOLTIPS_SHOW));
    EXPECT_EQ(PrefLong(prefs, IE_COLOR_URL), 7);
    EXPECT_EQ(PrefString(prefs, IE_LOG_DIR_PATH), "x");
    // The default is read from the row itself, since PrefLong would return the current value,
    // which SetPrefDefault is not expected to supply.
    EXPECT_EQ(prefs.data[IE_FRAME_W.row].dflt.lVal, 500);
    EXPECT_EQ(prefs.data[IE_PERSPECTIVE_SAVED.row].dflt.wsVal, "layout2|");
    EXPECT_EQ(none.Count(), 0);
}

} // namespace
