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
constexpr int NUM_INI_PREFS = 36;

// Row indexes, in table order.
enum IniPrefIndex {
    IE_LOG_WINDOW_WANTED = 0,
    IE_SASH_POSITION,
    IE_FRAME_X,
    IE_FRAME_Y,
    IE_FRAME_W,
    IE_FRAME_H,
    IE_SCREEN_RESOL_X,
    IE_SCREEN_RESOL_Y,
    IE_OPT_DLG_HEIGHT,
    IE_OPT_DLG_WIDTH,
    IE_OPT_DLG_LAST_PAGE,
    IE_PERSPECTIVE_SAVED,
    IE_LOG_FILE_WANTED,
    IE_LOG_VERBOSITY,
    IE_NEW_LOG_FREQUENCY,
    IE_LOG_DIR_PATH,
    IE_LOG_DIR_USE_DEFAULT,
    IE_LOG_ROT_MAX,
    IE_LOG_ROT_NEXT,
    IE_CHECK4UPDATE_WANTED,
    IE_ABOUT_DLG_W,
    IE_ABOUT_DLG_H,
    IE_ABOUT_DLG_PAGE,
    IE_TOOLTIPS_SHOW,
    IE_TIP_OF_DAY_SHOW,
    IE_TIP_OF_DAY_NEXT,
    IE_COLOR_PATH_SLASH_BACK,
    IE_COLOR_PATH_SLASH_TEXT,
    IE_COLOR_PATH_BACK,
    IE_COLOR_PATH_TEXT,
    IE_COLOR_MULTI_PATH_BACK,
    IE_COLOR_MULTI_PATH_TEXT,
    IE_COLOR_BAD_PATH,
    IE_COLOR_BAD_PATH_TEXT,
    IE_COLOR_URL,
    IE_COLOR_URL_TEXT,
    IE_COUNT
};
static_assert(IE_COUNT == NUM_INI_PREFS, "one index per row");

// The whole preference table: format version and rows. Copying it copies the version and,
// per row, names, type and current value; the defaults of the target stay as they were.
struct IniPrefs {
    int32_t iVersion = PREF_VERSION;
    IniPrefEntry data[NUM_INI_PREFS];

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

// Typed access to the current value of one row. Reading or writing a row through the wrong
// type is a toolkit assertion (seen in debug builds and in the tests); the row's own member is
// never confused with another.
bool PrefBool(const IniPrefs& prefs, IniPrefIndex index);
int32_t PrefLong(const IniPrefs& prefs, IniPrefIndex index);
const wxString& PrefString(const IniPrefs& prefs, IniPrefIndex index);
float PrefFloat(const IniPrefs& prefs, IniPrefIndex index);
void SetPrefBool(IniPrefs& prefs, IniPrefIndex index, bool value);
void SetPrefLong(IniPrefs& prefs, IniPrefIndex index, int32_t value);
void SetPrefString(IniPrefs& prefs, IniPrefIndex index, const wxString& value);
void SetPrefFloat(IniPrefs& prefs, IniPrefIndex index, float value);
