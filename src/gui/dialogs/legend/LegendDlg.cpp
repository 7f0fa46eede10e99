/*
 * Builds a dialog of two columns from the lines of GridLegend(): on the left a sample drawn like
 * the grid's, on the right its meaning. The constructor does all the work: it chooses colours or
 * an icon by the line's sample type, and keeps each sample in m_samples for Samples(). Colours are
 * read once, while the dialog is built, so a later change of the preferences shows only in a new
 * dialog.
 */
#include "gui/dialogs/legend/LegendDlg.h"

#include "core/viewrules/GridLegend.h"
#include "gui/grid/CompareColours.h"
#include "gui/grid/EnvColours.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

// Reads the number stored under the key and converts it with ColourFromPref, as the Colors page of
// the options does.
wxColour Pref(const IniPrefs& prefs, PrefKey<int32_t> key)
{
    return ColourFromPref(PrefLong(prefs, key));
}

// A text on a background, as a cell of the grid draws it (a label paints no background of its
// own on every toolkit: the panel behind it does).
wxWindow* ColouredText(wxWindow* parent, const wxString& text, const wxColour& back,
                       const wxColour& fore)
{
    auto* panel = new wxPanel(parent);
    panel->SetBackgroundColour(back);
    auto* label = new wxStaticText(panel, wxID_ANY, text);
    label->SetForegroundColour(fore);
    // The label gets the panel's colour too, so that a toolkit which does paint label backgrounds
    // shows no patch of another colour.
    label->SetBackgroundColour(back);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    // The border lies on the panel, so a rim of the background colour surrounds the text.
    sizer->Add(label, 1, wxALL | wxALIGN_CENTER_VERTICAL, panel->FromDIP(3));
    panel->SetSizer(sizer);
    return panel;
}

} // namespace

LegendDlg::LegendDlg(wxWindow* parent, const IniPrefs& prefs, const wxColour& gridBack,
                     const wxColour& gridText)
    : wxDialog(parent, wxID_ANY, _("Legend"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    const int border = FromDIP(5);
    auto* lines = new wxFlexGridSizer(2, FromDIP(4), FromDIP(10));
    // Only the column of meanings takes extra width; the samples stay as wide as the widest of
    // them.
    lines->AddGrowableCol(1, 1);
    const wxColour dimmed = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    for (const LegendLine& line : GridLegend()) {
        wxWindow* sample = nullptr;
        switch (line.sample) {
        case LEGEND_KIND: {
            // Relies on the kind of a LEGEND_KIND line having a colour pair in the preferences.
            const KindColourKeys keys = *KindColourPrefKeys(line.kind);
            sample = ColouredText(this, line.text, Pref(prefs, keys.back), Pref(prefs, keys.text));
            break;
        }
        case LEGEND_PLAIN:
        case LEGEND_ENTRY_COUNT:
            sample = ColouredText(this, line.text, gridBack, gridText);
            break;
        case LEGEND_MISSING_ENTRY:
            // The red is worked out from the background it stands on, here the grid's own and in
            // the next case the preference colour for lists.
            sample = ColouredText(this, line.text, gridBack, ReadableRedOn(gridBack));
            break;
        case LEGEND_MISSING_LIST: {
            const wxColour back = Pref(prefs, IE_COLOR_MULTI_PATH_BACK);
            sample = ColouredText(this, line.text, back, ReadableRedOn(back));
            break;
        }
        case LEGEND_ERROR_ICON:
        case LEGEND_WARNING_ICON:
            sample = new wxStaticBitmap(this, wxID_ANY,
                                        wxArtProvider::GetBitmap(line.sample == LEGEND_ERROR_ICON
                                                                     ? wxART_ERROR
                                                                     : wxART_WARNING,
                                                                 wxART_MENU, wxSize(16, 16)));
            break;
        case LEGEND_ONLY_FIRST:
            // The comparison samples change the background only; the text keeps the grid's colour.
            sample = ColouredText(this, line.text, FirstOnlyBack(), gridText);
            break;
        case LEGEND_ONLY_SECOND:
            sample = ColouredText(this, line.text, SecondOnlyBack(), gridText);
            break;
        case LEGEND_CHANGED:
            sample = ColouredText(this, line.text, ChangedBack(), gridText);
            break;
        case LEGEND_SAME:
            // The reverse of the comparison cases above: the grid's background stays, and the
            // system's grey marks the text as unimportant.
            sample = ColouredText(this, line.text, gridBack, dimmed);
            break;
        }
        // One entry for each line, in order, so sample i belongs to line i of GridLegend(). A new
        // sample type needs its own case above, or a null pointer would arrive here.
        m_samples.push_back(sample);
        lines->Add(sample, 0, wxEXPAND);
        lines->Add(new wxStaticText(this, wxID_ANY, line.meaning), 1, wxALIGN_CENTER_VERTICAL);
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(lines, 1, wxEXPAND | wxALL, 2 * border);
    auto* close = new wxButton(this, wxID_CLOSE);
    top->Add(close, 0, wxALIGN_RIGHT | wxRIGHT | wxBOTTOM, 2 * border);
    // Escape and the button close it, and Return on the button.
    SetEscapeId(wxID_CLOSE);
    // No handler is bound to the button: wxDialog itself ends the dialog when the button with the
    // affirmative id is pressed.
    SetAffirmativeId(wxID_CLOSE);
    close->SetDefault();
    close->SetFocus();
    // This also makes the fitted size the minimum, so the resizable border can only enlarge the
    // dialog. Centring follows because it needs the final size.
    SetSizerAndFit(top);
    CentreOnParent();
}
