// The preference table g_iniPrefs and its INI file.
#pragma once

#include <cstdint>
#include <wx/string.h>

class wxConfigBase;

enum IniPrefType : int32_t { PREF_BOOL = 0, PREF_LONG = 1, PREF_STRING = 2, PREF_FLOAT = 3 };

// A value of any preference type; only the field of the row's type is meaningful.
struct IniPrefValue {
    bool bVal = false;
    int32_t lVal = 0;
    wxString wsVal;
    float fVal = 0.0f;
};

struct IniPrefEntry {
    wxString wsPathStr; // group (INI section), without slashes
    wxString wsKeyStr;  // key within the group
    IniPrefType eType = PREF_BOOL;
    IniPrefValue dflt;
    IniPrefValue cur;
};

constexpr int PREF_VERSION = 3;
constexpr int NUM_INI_PREFS = 38;

// Row numbers, in table order. Only the preferences code and its tests use them; everyone else
// names a row by its typed key below.
enum IniPrefRow : int {
    PREF_ROW_LOG_WINDOW_WANTED = 0,
    PREF_ROW_SASH_POSITION,
    PREF_ROW_FRAME_X,
    PREF_ROW_FRAME_Y,
    PREF_ROW_FRAME_W,
    PREF_ROW_FRAME_H,
    PREF_ROW_SCREEN_RESOL_X,
    PREF_ROW_SCREEN_RESOL_Y,
    PREF_ROW_OPT_DLG_HEIGHT,
    PREF_ROW_OPT_DLG_WIDTH,
    PREF_ROW_OPT_DLG_LAST_PAGE,
    PREF_ROW_PERSPECTIVE_SAVED,
    PREF_ROW_LOG_FILE_WANTED,
    PREF_ROW_LOG_VERBOSITY,
    PREF_ROW_NEW_LOG_FREQUENCY,
    PREF_ROW_LOG_DIR_PATH,
    PREF_ROW_LOG_DIR_USE_DEFAULT,
    PREF_ROW_LOG_ROT_MAX,
    PREF_ROW_LOG_ROT_NEXT,
    PREF_ROW_CHECK4UPDATE_WANTED,
    PREF_ROW_ABOUT_DLG_W,
    PREF_ROW_ABOUT_DLG_H,
    PREF_ROW_ABOUT_DLG_PAGE,
    PREF_ROW_TOOLTIPS_SHOW,
    PREF_ROW_TIP_OF_DAY_SHOW,
    PREF_ROW_TIP_OF_DAY_NEXT,
    PREF_ROW_COLOR_PATH_SLASH_BACK,
    PREF_ROW_COLOR_PATH_SLASH_TEXT,
    PREF_ROW_COLOR_PATH_BACK,
    PREF_ROW_COLOR_PATH_TEXT,
    PREF_ROW_COLOR_MULTI_PATH_BACK,
    PREF_ROW_COLOR_MULTI_PATH_TEXT,
    PREF_ROW_COLOR_BAD_PATH,
    PREF_ROW_COLOR_BAD_PATH_TEXT,
    PREF_ROW_COLOR_URL,
    PREF_ROW_COLOR_URL_TEXT,
    PREF_ROW_SORT_BY_NAME,
    PREF_ROW_COLLAPSED_LISTS,
    PREF_ROW_COUNT
};
static_assert(PREF_ROW_COUNT == NUM_INI_PREFS, "one row number per row");

// The table type of a value type; defined only for the four types a row can hold.
template <class T> struct PrefTypeOf;
template <> struct PrefTypeOf<bool> {
    static constexpr IniPrefType value = PREF_BOOL;
};
template <> struct PrefTypeOf<int32_t> {
    static constexpr IniPrefType value = PREF_LONG;
};
template <> struct PrefTypeOf<wxString> {
    static constexpr IniPrefType value = PREF_STRING;
};
template <> struct PrefTypeOf<float> {
    static constexpr IniPrefType value = PREF_FLOAT;
};

// One row of the table together with the type of its value, so that reading or writing a row
// through another type's accessor does not compile. Keys of different types do not convert
// into one another, and a bare row number is not a key.
template <class T> struct PrefKey {
    static constexpr IniPrefType type = PrefTypeOf<T>::value;
    constexpr explicit PrefKey(IniPrefRow r) : row(r) {}
    IniPrefRow row;
};

// The key of every row, in table order.
constexpr PrefKey<bool> IE_LOG_WINDOW_WANTED{PREF_ROW_LOG_WINDOW_WANTED};
constexpr PrefKey<int32_t> IE_SASH_POSITION{PREF_ROW_SASH_POSITION};
constexpr PrefKey<int32_t> IE_FRAME_X{PREF_ROW_FRAME_X};
constexpr PrefKey<int32_t> IE_FRAME_Y{PREF_ROW_FRAME_Y};
constexpr PrefKey<int32_t> IE_FRAME_W{PREF_ROW_FRAME_W};
constexpr PrefKey<int32_t> IE_FRAME_H{PREF_ROW_FRAME_H};
constexpr PrefKey<int32_t> IE_SCREEN_RESOL_X{PREF_ROW_SCREEN_RESOL_X};
constexpr PrefKey<int32_t> IE_SCREEN_RESOL_Y{PREF_ROW_SCREEN_RESOL_Y};
constexpr PrefKey<int32_t> IE_OPT_DLG_HEIGHT{PREF_ROW_OPT_DLG_HEIGHT};
constexpr PrefKey<int32_t> IE_OPT_DLG_WIDTH{PREF_ROW_OPT_DLG_WIDTH};
constexpr PrefKey<int32_t> IE_OPT_DLG_LAST_PAGE{PREF_ROW_OPT_DLG_LAST_PAGE};
constexpr PrefKey<wxString> IE_PERSPECTIVE_SAVED{PREF_ROW_PERSPECTIVE_SAVED};
constexpr PrefKey<bool> IE_LOG_FILE_WANTED{PREF_ROW_LOG_FILE_WANTED};
constexpr PrefKey<int32_t> IE_LOG_VERBOSITY{PREF_ROW_LOG_VERBOSITY};
constexpr PrefKey<int32_t> IE_NEW_LOG_FREQUENCY{PREF_ROW_NEW_LOG_FREQUENCY};
constexpr PrefKey<wxString> IE_LOG_DIR_PATH{PREF_ROW_LOG_DIR_PATH};
constexpr PrefKey<bool> IE_LOG_DIR_USE_DEFAULT{PREF_ROW_LOG_DIR_USE_DEFAULT};
constexpr PrefKey<int32_t> IE_LOG_ROT_MAX{PREF_ROW_LOG_ROT_MAX};
constexpr PrefKey<int32_t> IE_LOG_ROT_NEXT{PREF_ROW_LOG_ROT_NEXT};
constexpr PrefKey<bool> IE_CHECK4UPDATE_WANTED{PREF_ROW_CHECK4UPDATE_WANTED};
constexpr PrefKey<int32_t> IE_ABOUT_DLG_W{PREF_ROW_ABOUT_DLG_W};
constexpr PrefKey<int32_t> IE_ABOUT_DLG_H{PREF_ROW_ABOUT_DLG_H};
constexpr PrefKey<int32_t> IE_ABOUT_DLG_PAGE{PREF_ROW_ABOUT_DLG_PAGE};
constexpr PrefKey<bool> IE_TOOLTIPS_SHOW{PREF_ROW_TOOLTIPS_SHOW};
constexpr PrefKey<bool> IE_TIP_OF_DAY_SHOW{PREF_ROW_TIP_OF_DAY_SHOW};
constexpr PrefKey<int32_t> IE_TIP_OF_DAY_NEXT{PREF_ROW_TIP_OF_DAY_NEXT};
constexpr PrefKey<int32_t> IE_COLOR_PATH_SLASH_BACK{PREF_ROW_COLOR_PATH_SLASH_BACK};
constexpr PrefKey<int32_t> IE_COLOR_PATH_SLASH_TEXT{PREF_ROW_COLOR_PATH_SLASH_TEXT};
constexpr PrefKey<int32_t> IE_COLOR_PATH_BACK{PREF_ROW_COLOR_PATH_BACK};
constexpr PrefKey<int32_t> IE_COLOR_PATH_TEXT{PREF_ROW_COLOR_PATH_TEXT};
constexpr PrefKey<int32_t> IE_COLOR_MULTI_PATH_BACK{PREF_ROW_COLOR_MULTI_PATH_BACK};
constexpr PrefKey<int32_t> IE_COLOR_MULTI_PATH_TEXT{PREF_ROW_COLOR_MULTI_PATH_TEXT};
constexpr PrefKey<int32_t> IE_COLOR_BAD_PATH{PREF_ROW_COLOR_BAD_PATH};
constexpr PrefKey<int32_t> IE_COLOR_BAD_PATH_TEXT{PREF_ROW_COLOR_BAD_PATH_TEXT};
constexpr PrefKey<int32_t> IE_COLOR_URL{PREF_ROW_COLOR_URL};
constexpr PrefKey<int32_t> IE_COLOR_URL_TEXT{PREF_ROW_COLOR_URL_TEXT};
// The grid lists the variables by name instead of in the environment's order.
constexpr PrefKey<bool> IE_SORT_BY_NAME{PREF_ROW_SORT_BY_NAME};
// The lists the user collapsed (CollapsedLists::ToText).
constexpr PrefKey<wxString> IE_COLLAPSED_LISTS{PREF_ROW_COLLAPSED_LISTS};

struct IniPrefsRows;

// The whole preference table: format version and rows. Copying it copies the version and,
// per row, names, type and current value; the defaults of the target stay as they were.
// Outside the preferences code the rows are read-only: values change through the typed
// setters below, so that no caller writes a row as another type than its own.
struct IniPrefs {
    int32_t iVersion = PREF_VERSION;

private:
    friend struct IniPrefsRows;
    IniPrefEntry m_rows[NUM_INI_PREFS];

public:
    const IniPrefEntry (&data)[NUM_INI_PREFS] = m_rows;

    IniPrefs();
    IniPrefs(const IniPrefs& other);
    IniPrefs& operator=(const IniPrefs& other);
};

extern IniPrefs g_iniPrefs;

// Puts every row of g_iniPrefs back to its program-load state (defaults, current values empty
// except LogWindow/Wanted); for tests that run start-up more than once in a process.
void ResetIniPrefs();

// Writes the built-in defaults of every row (PrefVersion 3 first) into config and copies
// string defaults into the current values, as a rewrite of the file does.
void WriteIniDefaults(wxConfigBase& config, IniPrefs& prefs);
// Reads every row's current value from config (missing entries take the default).
void ReadIniPrefs(wxConfigBase& config, IniPrefs& prefs);
// Writes every row's current value to config. PrefVersion is not written.
void WriteIniPrefs(wxConfigBase& config, const IniPrefs& prefs);

// Clamps a number read from the file into [lo, hi].
long ClampPref(long value, long lo, long hi);

// Typed access to the current value of one row: the key's type decides which accessor compiles.
bool PrefBool(const IniPrefs& prefs, PrefKey<bool> key);
int32_t PrefLong(const IniPrefs& prefs, PrefKey<int32_t> key);
const wxString& PrefString(const IniPrefs& prefs, PrefKey<wxString> key);
float PrefFloat(const IniPrefs& prefs, PrefKey<float> key);
void SetPrefBool(IniPrefs& prefs, PrefKey<bool> key, bool value);
void SetPrefLong(IniPrefs& prefs, PrefKey<int32_t> key, int32_t value);
void SetPrefString(IniPrefs& prefs, PrefKey<wxString> key, const wxString& value);
void SetPrefFloat(IniPrefs& prefs, PrefKey<float> key, float value);

// Replaces the built-in default of one row, for defaults known only at run time (the data
// directory as the log directory).
void SetPrefDefault(IniPrefs& prefs, PrefKey<int32_t> key, int32_t value);
void SetPrefDefault(IniPrefs& prefs, PrefKey<wxString> key, const wxString& value);
