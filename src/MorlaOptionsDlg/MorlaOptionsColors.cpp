// The Colors page of the Options dialog: the colour pair choice, its two pickers and the preview.
#include "EnvColours.h"
#include "MorlaOptionsDlg/MyEnvOptionsDialog.h"
#include "core/EnvClassify.h"
#include "core/OptionsRules.h"

#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/font.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// Row indexes of the pair shown by choice entry k; false for an entry without a pair.
bool PairRows(int k, IniPrefIndex& back, IniPrefIndex& text)
{
    // The choice entry's position doubles as the EnvKind value, so the range is checked before k
    // is cast.
    if (k < 0 || k >= ColourPairCount())
        return false;
    const int backRow = KindBackPrefIndex(static_cast<EnvKind>(k));
    const int textRow = KindTextPrefIndex(static_cast<EnvKind>(k));
    // A negative row means the kind has no such preference. back and text are then left unwritten,
    // so a caller may read them only after true.
    if (backRow < 0 || textRow < 0)
        return false;
    back = static_cast<IniPrefIndex>(backRow);
    text = static_cast<IniPrefIndex>(textRow);
    return true;
}

} // namespace

// Reads the pair of m_colourIndex from m_prefs; without a pair both pickers keep the colours they
// show.
void MyEnvOptionsDialog::UpdateColourPickers()
{
    IniPrefIndex back, text;
    if (!PairRows(m_colourIndex, back, text))
        return;
    m_colourPickerBack->SetColour(ColourFromPref(PrefLong(m_prefs, back)));
    m_colourPickerText->SetColour(ColourFromPref(PrefLong(m_prefs, text)));
}

// Rebuilds the whole preview from m_prefs, one line per choice entry, so it also shows colours
// changed but not yet accepted with OK.
void MyEnvOptionsDialog::RepaintPreview()
{
    const int lineWidth =
        PreviewLineWidth(GetClientSize().GetWidth(), m_textCtrlPreview->GetCharWidth());
    m_textCtrlPreview->Clear();

    // A monospaced family behind the face, so that a system without it still lines the
    // dashes up.
    wxTextAttr fontOnly;
    fontOnly.SetFont(wxFont(8, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                            false, "Courier New"));

    // The assertion only reports a mismatch; the smaller of the two counts keeps the loop inside
    // both the choice's strings and the colour pairs.
    const int entries = static_cast<int>(m_choiceEntries->GetCount());
    wxASSERT_MSG(entries == ColourPairCount(), "Mismatch of preview strings & color specs");
    const int lines = std::min(entries, ColourPairCount());
    for (int k = 0; k < lines; ++k) {
        IniPrefIndex back, text;
        if (!PairRows(k, back, text))
            break;
        m_textCtrlPreview->SetDefaultStyle(wxTextAttr(ColourFromPref(PrefLong(m_prefs, text)),
                                                      ColourFromPref(PrefLong(m_prefs, back))));
        // A default style without colours keeps those set just before, so this second call adds
        // the font alone. Both must precede AppendText, which writes with the default style then
        // in force.
        m_textCtrlPreview->SetDefaultStyle(fontOnly);
        m_textCtrlPreview->AppendText(PreviewLine(m_choiceEntries->GetString(k), lineWidth) + "\n");
    }
}

void MyEnvOptionsDialog::OnChoiceColourEntry(wxCommandEvent& event)
{
    const int selection = m_choiceEntries->GetSelection();
    // GetSelection gives wxNOT_FOUND (-1) when nothing is selected; m_colourIndex then keeps its
    // last valid pair.
    if (selection >= 0 && selection < ColourPairCount()) {
        m_colourIndex = selection;
        UpdateColourPickers();
        RepaintPreview();
    }
    event.Skip();
}

void MyEnvOptionsDialog::OnColourChangedBack(wxColourPickerEvent& event)
{
    StoreColour(true, event.GetColour());
}

void MyEnvOptionsDialog::OnColourChangedText(wxColourPickerEvent& event)
{
    StoreColour(false, event.GetColour());
}

// Both picker handlers end here. The colour goes into the dialog's own m_prefs, which the main
// window copies back only after wxID_OK, so Cancel drops it.
void MyEnvOptionsDialog::StoreColour(bool background, const wxColour& colour)
{
    IniPrefIndex back, text;
    if (!colour.IsOk() || !PairRows(m_colourIndex, back, text))
        return;
    SetPrefLong(m_prefs, background ? back : text, static_cast<int32_t>(PrefFromColour(colour)));
    RepaintPreview();
}
