// The Colors page of the Options dialog: the colour pair choice, its two pickers and the preview.
#include "core/model/EnvClassify.h"
#include "core/viewrules/OptionsRules.h"
#include "gui/dialogs/options/MyEnvOptionsDialog.h"
#include "gui/grid/EnvColours.h"

#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/font.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <optional>

namespace {

// The preferences of the pair shown by choice entry k; none for an entry without a pair.
std::optional<KindColourKeys> PairKeys(int k)
{
    // Also catches wxNOT_FOUND, which is -1, when the choice has no selection.
    if (k < 0 || k >= ColourPairCount())
        return std::nullopt;
    // The cast holds only while the choice lists its entries in the order of the EnvKind values,
    // starting at 0.
    return KindColourPrefKeys(static_cast<EnvKind>(k));
}

} // namespace

// Loads both pickers from m_prefs for the entry in m_colourIndex; when that entry has no pair,
// they keep their colours.
void MyEnvOptionsDialog::UpdateColourPickers()
{
    const std::optional<KindColourKeys> pair = PairKeys(m_colourIndex);
    if (!pair)
        return;
    m_colourPickerBack->SetColour(ColourFromPref(PrefLong(m_prefs, pair->back)));
    m_colourPickerText->SetColour(ColourFromPref(PrefLong(m_prefs, pair->text)));
}

// Writes the whole preview anew from m_prefs, one line for each entry, so it must run after a
// colour has been stored, not before.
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

    const int entries = static_cast<int>(m_choiceEntries->GetCount());
    wxASSERT_MSG(entries == ColourPairCount(), "Mismatch of preview strings & color picks");
    // The assertion may be compiled out; the smaller count then keeps the loop within both the
    // choice and the colour pairs.
    const int lines = std::min(entries, ColourPairCount());
    for (int k = 0; k < lines; ++k) {
        const std::optional<KindColourKeys> pair = PairKeys(k);
        if (!pair)
            break;
        m_textCtrlPreview->SetDefaultStyle(
            wxTextAttr(ColourFromPref(PrefLong(m_prefs, pair->text)),
                       ColourFromPref(PrefLong(m_prefs, pair->back))));
        // This style holds only a font. SetDefaultStyle keeps the attributes that a new style
        // leaves unset, so the colours set just before stay in force for the appended line.
        m_textCtrlPreview->SetDefaultStyle(fontOnly);
        m_textCtrlPreview->AppendText(
            PreviewLine(m_choiceEntries->GetString(static_cast<unsigned>(k)), lineWidth) + "\n");
    }
}

void MyEnvOptionsDialog::OnChoiceColourEntry(wxCommandEvent& event)
{
    const int selection = m_choiceEntries->GetSelection();
    // The index changes only for an entry that has a pair, and it must change before the pickers
    // are updated, since they read it.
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

// Writes one half of the current pair to m_prefs and repaints the preview. An invalid colour or an
// entry without a pair changes nothing.
void MyEnvOptionsDialog::StoreColour(bool background, const wxColour& colour)
{
    const std::optional<KindColourKeys> pair = PairKeys(m_colourIndex);
    if (!colour.IsOk() || !pair)
        return;
    SetPrefLong(m_prefs, background ? pair->back : pair->text,
                static_cast<int32_t>(PrefFromColour(colour)));
    RepaintPreview();
}
