// Helpers of the Options dialog's tests: preference tables to start from, what differs
// between two tables, a user's actions on controls as the toolkit reports them, the style of a
// preview line, and toolkit assertions collected instead of failing.
#pragma once

#include "core/model/EnvClassify.h"
#include "core/prefs/MorlaConfig.h"
#include "gui/grid/EnvColours.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/fileconf.h>
#include <wx/font.h>
#include <wx/sstream.h>
#include <wx/textctrl.h>

#include <vector>

namespace optionstest {

// Every row at its built-in default, as a first start has them.
inline IniPrefs DefaultPrefs()
{
    IniPrefs prefs;
    wxStringInputStream empty(wxString{});
    wxFileConfig config(empty);
    ReadIniPrefs(config, prefs);
    return prefs;
}

// Background and text of pair k, each different from every other colour of the table.
inline long PairBack(int k)
{
    return PrefFromRgb(static_cast<unsigned char>(10 + 40 * k), static_cast<unsigned char>(100 + k),
                       static_cast<unsigned char>(200 - k));
}
inline long PairText(int k)
{
    return PrefFromRgb(static_cast<unsigned char>(250 - 20 * k), static_cast<unsigned char>(7 * k),
                       static_cast<unsigned char>(60 + k));
}
inline IniPrefs DistinctColours()
{
    IniPrefs prefs = DefaultPrefs();
    for (int k = 0; k < ENV_KIND_COLOURED_COUNT; ++k) {
        const EnvKind kind = static_cast<EnvKind>(k);
        const KindColourKeys keys = *KindColourPrefKeys(kind);
        SetPrefLong(prefs, keys.back, static_cast<int32_t>(PairBack(k)));
        SetPrefLong(prefs, keys.text, static_cast<int32_t>(PairText(k)));
    }
    return prefs;
}

// The rows whose current values differ, in table order.
inline std::vector<int> ChangedRows(const IniPrefs& a, const IniPrefs& b)
{
    std::vector<int> rows;
    for (int i = 0; i < NUM_INI_PREFS; ++i) {
        const IniPrefValue& x = a.data[i].cur;
        const IniPrefValue& y = b.data[i].cur;
        bool same = true;
        switch (a.data[i].eType) {
        case PREF_BOOL:
            same = x.bVal == y.bVal;
            break;
        case PREF_LONG:
            same = x.lVal == y.lVal;
            break;
        case PREF_STRING:
            same = x.wsVal == y.wsVal;
            break;
        case PREF_FLOAT:
            same = x.fVal == y.fVal;
            break;
        }
        if (!same)
            rows.push_back(i);
    }
    return rows;
}

// A user's actions: the control changes, then the toolkit tells the handlers.
inline void Toggle(wxCheckBox* box, bool on)
{
    box->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(on ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(event);
}

inline void Press(wxButton* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

inline void Select(wxChoice* choice, int k)
{
    choice->SetSelection(k);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(k);
    event.SetString(choice->GetString(static_cast<unsigned>(k)));
    choice->GetEventHandler()->ProcessEvent(event);
}

inline void Pick(wxColourPickerCtrl* picker, const wxColour& colour)
{
    picker->SetColour(colour);
    wxColourPickerEvent event(picker, picker->GetId(), colour);
    picker->GetEventHandler()->ProcessEvent(event);
}

// The colours (as preference values, -1 when none) and font of a preview line, at its first
// character or at the last blank of its padding.
struct PreviewStyle {
    long text = -1;
    long back = -1;
    wxFont font;
};
inline PreviewStyle PreviewLineStyle(wxTextCtrl& preview, int line, bool atLineEnd = false)
{
    PreviewStyle style;
    const int length = preview.GetLineLength(line);
    const long pos = preview.XYToPosition(atLineEnd && length > 0 ? length - 1 : 0, line);
    wxTextAttr attr;
    if (pos < 0 || !preview.GetStyle(pos, attr))
        return style;
    if (attr.HasTextColour() && attr.GetTextColour().IsOk())
        style.text = PrefFromColour(attr.GetTextColour());
    if (attr.HasBackgroundColour() && attr.GetBackgroundColour().IsOk())
        style.back = PrefFromColour(attr.GetBackgroundColour());
    style.font = attr.GetFont();
    return style;
}

// Collects the messages of toolkit assertions while it exists, in place of failing the test.
class ScopedAssertCapture {
public:
    explicit ScopedAssertCapture(std::vector<wxString>& messages)
    {
        Sink() = &messages;
        m_previous = wxSetAssertHandler(&Collect);
    }
    ~ScopedAssertCapture()
    {
        wxSetAssertHandler(m_previous);
        Sink() = nullptr;
    }
    ScopedAssertCapture(const ScopedAssertCapture&) = delete;
    ScopedAssertCapture& operator=(const ScopedAssertCapture&) = delete;

private:
    static std::vector<wxString>*& Sink()
    {
        static std::vector<wxString>* sink = nullptr;
        return sink;
    }
    static void Collect(const wxString&, int, const wxString&, const wxString&, const wxString& msg)
    {
        if (Sink())
            Sink()->push_back(msg);
    }

    wxAssertHandler_t m_previous = nullptr;
};

} // namespace optionstest
