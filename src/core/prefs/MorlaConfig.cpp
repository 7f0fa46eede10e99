/*
 * Keeps the preference table in memory and carries it to and from a wxConfigBase. A static list of
 * rows gives each preference its group, key, type and built-in default; constructing or resetting
 * a table copies that list into entries that hold a default and a current value side by side.
 * Loading fills the current values from the config and falls back on the defaults, and saving
 * writes the current values back. Other code reaches a value through a typed key, which selects
 * both the row and the field to use. A default known only at run time has to be set before the
 * load or the writing of defaults that should use it.
 */
#include "core/prefs/MorlaConfig.h"

#include <wx/confbase.h>
#include <wx/debug.h>

#include <algorithm>

// Its constructor reads kRows, which is defined further down. That works because kRows is built
// from constants alone and so is filled in before constructors of globals run.
IniPrefs g_iniPrefs;

// Chosen by the build (MORLA_UPDATE_CHECK_DEFAULT); a build that does not say keeps it off.
#ifndef MORLA_UPDATE_CHECK_DEFAULT
#define MORLA_UPDATE_CHECK_DEFAULT 0
#endif

// The writable rows, for the preferences code only.
struct IniPrefsRows {
    static IniPrefEntry* Of(IniPrefs& prefs) { return prefs.m_rows; }
};

namespace {

// A row's position in kRows is its IniPrefRow number, so both lists must change together. The
// static_assert in the header compares only the counts: swapping MainFrame w and h here would
// compile, and since both are PREF_LONG, TypedRow would not notice either.
struct RowDef {
    const char* group;
    const char* key;
    IniPrefType type;
    long lDefault; // for PREF_BOOL: 0/1; for PREF_LONG: the value
};

// The rows, in the order the file and the options pages rely on.
const RowDef kRows[NUM_INI_PREFS] = {
    {"LogWindow", "Wanted", PREF_BOOL, 1},
    {"Sash", "Position", PREF_LONG, 60},
    {"MainFrame", "x", PREF_LONG, 10},
    {"MainFrame", "y", PREF_LONG, 20},
    {"MainFrame", "w", PREF_LONG, 400},
    {"MainFrame", "h", PREF_LONG, 300},
    {"ScreenResol", "x", PREF_LONG, 0},
    {"ScreenResol", "y", PREF_LONG, 0},
    {"OptDlg", "Height", PREF_LONG, 250},
    {"OptDlg", "Width", PREF_LONG, 400},
    {"OptDlg", "LastPage", PREF_LONG, 0},
    {"Perspective", "Saved", PREF_STRING, 0},
    {"LogFile", "Wanted", PREF_BOOL, 0},
    {"Log", "Verbosity", PREF_LONG, 4},
    {"NewLog", "Frequency", PREF_LONG, 0},
    {"LogDir", "Path", PREF_STRING, 0},
    {"LogDir", "UseDefault", PREF_BOOL, 1},
    {"LogRot", "MAX", PREF_LONG, 10},
    {"LogRot", "Next", PREF_LONG, 0},
    {"Check4Update", "Wanted", PREF_BOOL, MORLA_UPDATE_CHECK_DEFAULT},
    {"AboutDlg", "w", PREF_LONG, -1},
    {"AboutDlg", "h", PREF_LONG, -1},
    {"AboutDlg", "page", PREF_LONG, 0},
    {"Tooltips", "Show", PREF_BOOL, 1},
    {"TipOfDay", "Show", PREF_BOOL, 1},
    {"TipOfDay", "Next", PREF_LONG, 0},
    {"Color", "PathSlashBack", PREF_LONG, 8454016},
    {"Color", "PathSlashText", PREF_LONG, 0},
    {"Color", "PathBack", PREF_LONG, 8454143},
    {"Color", "PathText", PREF_LONG, 0},
    {"Color", "MultiPathBack", PREF_LONG, 8452224},
    {"Color", "MultiPathText", PREF_LONG, 0},
    {"Color", "BadPath", PREF_LONG, 14079156},
    {"Color", "BadPathText", PREF_LONG, 0},
    {"Color", "URL", PREF_LONG, 8405056},
    {"Color", "URLText", PREF_LONG, 16777215}, // white: readable on the navy background
    {"View", "SortByName", PREF_BOOL, 0},
    {"View", "CollapsedLists", PREF_STRING, 0},
};

// The defaults do not become current values here. Tooltips/Show, for example, has the default
// true, but PrefBool gives false for it until ReadIniPrefs has run.
void FillDefaults(IniPrefs& prefs)
{
    prefs.iVersion = PREF_VERSION;
    for (int i = 0; i < NUM_INI_PREFS; ++i) {
        IniPrefEntry& e = IniPrefsRows::Of(prefs)[i];
        e.wsPathStr = kRows[i].group;
        e.wsKeyStr = kRows[i].key;
        e.eType = kRows[i].type;
        // Fresh values clear all four fields, so a default replaced through SetPrefDefault does
        // not survive a reset.
        e.dflt = IniPrefValue();
        e.cur = IniPrefValue();
        switch (e.eType) {
        case PREF_BOOL:
            e.dflt.bVal = kRows[i].lDefault != 0;
            break;
        case PREF_LONG:
            e.dflt.lVal = static_cast<int32_t>(kRows[i].lDefault);
            break;
        // The default stays as IniPrefValue made it, empty or zero; lDefault is ignored for these
        // types.
        case PREF_STRING:
        case PREF_FLOAT:
            break;
        }
    }
    // The log pane is shown before any file has been read.
    SetPrefBool(prefs, IE_LOG_WINDOW_WANTED, true);
}

// Copies only the value field that the row's type selects and leaves dflt alone, so a default set
// at run time in the target outlasts an assignment.
void CopyCurrent(IniPrefs& to, const IniPrefs& from)
{
    to.iVersion = from.iVersion;
    for (int i = 0; i < NUM_INI_PREFS; ++i) {
        IniPrefEntry& t = IniPrefsRows::Of(to)[i];
        const IniPrefEntry& f = from.data[i];
        t.wsPathStr = f.wsPathStr;
        t.wsKeyStr = f.wsKeyStr;
        t.eType = f.eType;
        switch (f.eType) {
        case PREF_BOOL:
            t.cur.bVal = f.cur.bVal;
            break;
        case PREF_LONG:
            t.cur.lVal = f.cur.lVal;
            break;
        case PREF_STRING:
            t.cur.wsVal = f.cur.wsVal;
            break;
        case PREF_FLOAT:
            t.cur.fVal = f.cur.fVal;
            break;
        }
    }
}

// Each row is read and written in its own group, entered once for a run of rows of one group:
// a name with a path in it makes the INI library split the path, enter the group and leave it
// again on every call.
class GroupWalk {
public:
    explicit GroupWalk(wxConfigBase& config) : m_config(config) {}
    // Leaves the config at its root, whichever group the last row was in, so that relative names
    // used afterwards do not land in that group.
    ~GroupWalk() { m_config.SetPath(wxS("/")); }
    GroupWalk(const GroupWalk&) = delete;
    GroupWalk& operator=(const GroupWalk&) = delete;

    // The name to use for the row's key, once its group is the current one.
    const wxString& Enter(const IniPrefEntry& e)
    {
        // Consecutive rows of one group cost one SetPath: the four MainFrame rows enter their
        // group once. A group that came back later in the table would simply be entered again. The
        // flag makes the first row set the path whatever m_group holds at the start.
        if (!m_entered || e.wsPathStr != m_group) {
            m_group = e.wsPathStr;
            m_entered = true;
            m_config.SetPath(wxS("/") + m_group);
        }
        return e.wsKeyStr;
    }

private:
    wxConfigBase& m_config;
    wxString m_group;
    bool m_entered = false;
};

} // namespace

IniPrefs::IniPrefs()
{
    FillDefaults(*this);
}

// Written by hand because of the reference member data: an implicit copy would bind it to the rows
// of other, not to its own. The defaults come from kRows, so those that other was given at run
// time are not taken over.
IniPrefs::IniPrefs(const IniPrefs& other)
{
    FillDefaults(*this);
    CopyCurrent(*this, other);
}

// The reference member rules out an implicit assignment; data keeps pointing at this table's own
// rows.
IniPrefs& IniPrefs::operator=(const IniPrefs& other)
{
    if (this != &other)
        CopyCurrent(*this, other);
    return *this;
}

// Defaults set through SetPrefDefault are lost here and must be set again before the next load.
void ResetIniPrefs()
{
    FillDefaults(g_iniPrefs);
}

void WriteIniDefaults(wxConfigBase& config, IniPrefs& prefs)
{
    prefs.iVersion = PREF_VERSION;
    config.SetPath("/");
    config.Write("/PrefVersion", static_cast<long>(PREF_VERSION));
    GroupWalk walk(config);
    for (int i = 0; i < NUM_INI_PREFS; ++i) {
        IniPrefEntry& e = IniPrefsRows::Of(prefs)[i];
        wxASSERT_MSG(!e.wsPathStr.empty() && !e.wsKeyStr.empty(),
                     "NULL entries in iniPrefs.data[]");
        const wxString& name = walk.Enter(e);
        switch (e.eType) {
        case PREF_BOOL:
            config.Write(name, e.dflt.bVal);
            break;
        case PREF_LONG:
            config.Write(name, static_cast<long>(e.dflt.lVal));
            break;
        case PREF_STRING:
            config.Write(name, e.dflt.wsVal);
            // Only string rows get their current value here. Boolean and number rows keep the one
            // they had until ReadIniPrefs reads the config back.
            e.cur.wsVal = e.dflt.wsVal;
            break;
        case PREF_FLOAT:
            config.Write(name, static_cast<double>(e.dflt.fVal));
            break;
        }
    }
}

// Uses each row's dflt as the fallback, so SetPrefDefault has to come before this call.
// PrefVersion is not looked at, and iVersion stays as it was.
void ReadIniPrefs(wxConfigBase& config, IniPrefs& prefs)
{
    GroupWalk walk(config);
    for (int i = 0; i < NUM_INI_PREFS; ++i) {
        IniPrefEntry& e = IniPrefsRows::Of(prefs)[i];
        wxASSERT_MSG(!e.wsPathStr.empty() && !e.wsKeyStr.empty(),
                     wxString::Format("for i = %d", i));
        const wxString& name = walk.Enter(e);
        switch (e.eType) {
        case PREF_BOOL: {
            bool b = e.dflt.bVal;
            // A value the file cannot give as a boolean keeps the default.
            if (!config.Read(name, &b, e.dflt.bVal))
                b = e.dflt.bVal;
            e.cur.bVal = b;
            break;
        }
        case PREF_LONG: {
            long l = e.dflt.lVal;
            if (!config.Read(name, &l, static_cast<long>(e.dflt.lVal)))
                l = e.dflt.lVal;
            // A long can be wider than the 32 bits a row holds. Where it is, 3000000000 in the
            // file becomes 2147483647 instead of wrapping to a negative number.
            e.cur.lVal = static_cast<int32_t>(ClampPref(l, INT32_MIN, INT32_MAX));
            break;
        }
        case PREF_STRING:
            e.cur.wsVal = config.Read(name, e.dflt.wsVal);
            break;
        case PREF_FLOAT: {
            double d = e.dflt.fVal;
            if (config.Read(name, &d, static_cast<double>(e.dflt.fVal)))
                e.cur.fVal = static_cast<float>(d);
            break;
        }
        }
    }
}

// Saves cur and never dflt, so a table that was not loaded first would write its empty current
// values over the stored ones. Nothing here flushes the config.
void WriteIniPrefs(wxConfigBase& config, const IniPrefs& prefs)
{
    GroupWalk walk(config);
    for (int i = 0; i < NUM_INI_PREFS; ++i) {
        const IniPrefEntry& e = prefs.data[i];
        const wxString& name = walk.Enter(e);
        switch (e.eType) {
        case PREF_BOOL:
            config.Write(name, e.cur.bVal);
            break;
        case PREF_LONG:
            config.Write(name, static_cast<long>(e.cur.lVal));
            break;
        case PREF_STRING:
            config.Write(name, e.cur.wsVal);
            break;
        case PREF_FLOAT:
            config.Write(name, static_cast<double>(e.cur.fVal));
            break;
        }
    }
}

// Raises to lo first and then lowers to hi: with the range 0 to 100, -5 gives 0 and 70000 gives
// 100. If lo is above hi, the result is hi.
long ClampPref(long value, long lo, long hi)
{
    return std::min(std::max(value, lo), hi);
}

namespace {

// The row of key. Its type is settled at compile time; the check guards the key list in the
// header against a key declared with another type than its row's.
template <class T> const IniPrefEntry& TypedRow(const IniPrefs& prefs, PrefKey<T> key)
{
    // The row number is used as it is, so a key must not be built from PREF_ROW_COUNT, which is
    // one past the last row.
    const IniPrefEntry& row = prefs.data[key.row];
    wxASSERT_MSG(row.eType == key.type,
                 wxString::Format("preference %s/%s declared with the wrong type", row.wsPathStr,
                                  row.wsKeyStr));
    return row;
}

template <class T> IniPrefEntry& TypedRow(IniPrefs& prefs, PrefKey<T> key)
{
    // The cast selects the const overload, which makes the type check; without it this function
    // would call itself without end. The writable row then has to come from IniPrefsRows, as data
    // is read-only.
    TypedRow(static_cast<const IniPrefs&>(prefs), key);
    return IniPrefsRows::Of(prefs)[key.row];
}

} // namespace

bool PrefBool(const IniPrefs& prefs, PrefKey<bool> key)
{
    return TypedRow(prefs, key).cur.bVal;
}

int32_t PrefLong(const IniPrefs& prefs, PrefKey<int32_t> key)
{
    return TypedRow(prefs, key).cur.lVal;
}

// The reference points into the table: it shows later changes to the row and must not outlive
// prefs. Copy the string to keep an old value.
const wxString& PrefString(const IniPrefs& prefs, PrefKey<wxString> key)
{
    return TypedRow(prefs, key).cur.wsVal;
}

float PrefFloat(const IniPrefs& prefs, PrefKey<float> key)
{
    return TypedRow(prefs, key).cur.fVal;
}

void SetPrefBool(IniPrefs& prefs, PrefKey<bool> key, bool value)
{
    TypedRow(prefs, key).cur.bVal = value;
}

// Changes the table in memory only, without a range check; WriteIniPrefs carries the value to the
// config.
void SetPrefLong(IniPrefs& prefs, PrefKey<int32_t> key, int32_t value)
{
    TypedRow(prefs, key).cur.lVal = value;
}

void SetPrefString(IniPrefs& prefs, PrefKey<wxString> key, const wxString& value)
{
    TypedRow(prefs, key).cur.wsVal = value;
}

void SetPrefFloat(IniPrefs& prefs, PrefKey<float> key, float value)
{
    TypedRow(prefs, key).cur.fVal = value;
}

// Leaves the current value alone. The new default shows once ReadIniPrefs finds no usable entry
// for the row, or when WriteIniDefaults writes it out.
void SetPrefDefault(IniPrefs& prefs, PrefKey<int32_t> key, int32_t value)
{
    TypedRow(prefs, key).dflt.lVal = value;
}

void SetPrefDefault(IniPrefs& prefs, PrefKey<wxString> key, const wxString& value)
{
    TypedRow(prefs, key).dflt.wsVal = value;
}
