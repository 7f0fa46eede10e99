/*
 * Looks up a command name on one PATH and shows what would run, what else was tried and which
 * similar names exist. LookUp is the centre: the button, Return in the name field and a chosen
 * suggestion all lead to it. It clears the old result, checks the name, stores the search in
 * m_answer and lets ShowAnswer fill the lists from it. List rows and suggestion indexes refer back
 * to m_answer, so lists and answer must change together.
 */
#include "gui/dialogs/which/WhichCommandDlg.h"
#include "core/model/Plural.h"

#include "core/model/EnvDisplayText.h"

#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

WhichCommandDlg::WhichCommandDlg(wxWindow* parent, const CommandSearchPlace& place,
                                 const wxString& section, std::optional<size_t> highlight)
    : WhichCommandDlgBase(parent), m_place(place), m_highlight(highlight)
{
    // The count is only for the sentence shown; the search itself gets m_place, the dialog's own
    // copy.
    const size_t entries = SplitSearchPath(place.searchPath).size();
    wxString searched = wxString::Format(
        wxPLURAL("Searching PATH of the %s section: %lu entry, in order.",
                 "Searching PATH of the %s section: %lu entries, in order.", PluralCount(entries)),
        section, static_cast<unsigned long>(entries));
    if (place.defaultPath)
        searched = wxString::Format(_("PATH is not set in the %s section: searching the usual "
                                      "default, %s."),
                                    section, BoundedText(place.searchPath, 200));
    m_staticSearched->SetLabel(searched);
    // Hidden until a look-up has suggestions; the Layout below gives their space to the list.
    m_staticSuggestions->Hide();
    m_listSuggestions->Hide();
    m_textName->SetFocus();
    Layout();
}

void WhichCommandDlg::LookUp(const wxString& name)
{
    // ChangeValue sends no text event, unlike SetValue.
    m_textName->ChangeValue(name);
    m_listPlaces->DeleteAllItems();
    m_listSuggestions->Clear();
    // Cleared before the name is checked, so that a refused name leaves no earlier answer behind.
    m_answer.reset();
    wxString trimmed = name;
    // Only the copy is trimmed: "  python " is searched as "python" while the field keeps its
    // spaces.
    trimmed.Trim(true).Trim(false);
    if (const std::optional<wxString> problem = CommandNameProblem(trimmed)) {
        m_staticHeadline->SetLabel(*problem);
    } else {
        m_answer = SearchCommandIn(trimmed, m_place, CommandFileProbe::System());
        ShowAnswer();
    }
    const bool suggest = m_answer && !m_answer->suggestions.empty();
    m_staticSuggestions->Show(suggest);
    m_listSuggestions->Show(suggest);
    if (suggest)
        m_listSuggestions->SetSelection(0); // Tab, then Return looks up the nearest name
    // A long headline takes two lines rather than being cut.
    m_staticHeadline->Wrap(m_listPlaces->GetSize().x);
    Layout();
}

void WhichCommandDlg::ShowAnswer()
{
    // Requires a stored answer; LookUp calls this only right after setting m_answer.
    const CommandSearch& search = *m_answer;
    wxString headline = CommandSearchHeadline(search);
    if (search.suggestionsCut)
        headline << "\n" << CommandSuggestionCutNote(search);
    m_staticHeadline->SetLabel(headline);
    // What the shell itself runs comes first, as `type -a` lists it; the PATH entries follow.
    const long words = static_cast<long>(search.words.size());
    for (long w = 0; w < words; ++w) {
        const ShellWord& word = search.words[static_cast<size_t>(w)];
        const long row = m_listPlaces->InsertItem(w, BoundedText(search.shell.name, 50));
        m_listPlaces->SetItem(row, COLUMN_PATH, BoundedText(ShellWordLine(search.name, word), 500));
        m_listPlaces->SetItem(row, COLUMN_STATE, w == 0 ? _("runs") : _("hidden by the first"));
        if (w == 0)
            m_listPlaces->SetItemFont(row, m_listPlaces->GetFont().Bold());
    }
    for (size_t i = 0; i < search.places.size(); ++i) {
        // PATH rows follow the shell's words but count from 1 on their own: after 2 words, place 0
        // goes to row 2 and is numbered "1".
        const long row =
            m_listPlaces->InsertItem(words + static_cast<long>(i),
                                     wxString::Format("%lu", static_cast<unsigned long>(i + 1)));
        m_listPlaces->SetItem(row, COLUMN_PATH,
                              BoundedText(CommandPlaceLabel(search.places[i]), 500));
        m_listPlaces->SetItem(row, COLUMN_STATE, BoundedText(CommandPlaceState(search, i), 500));
        switch (search.places[i].role) {
        case COMMAND_RUNS:
            // A word of the shell runs ahead of any file, so the file is bold only when there is
            // no such word; one row at most stands out as the one that runs.
            if (words == 0)
                m_listPlaces->SetItemFont(row, m_listPlaces->GetFont().Bold());
            break;
        case COMMAND_ABSENT:
            m_listPlaces->SetItemTextColour(row,
                                            wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
            break;
        default:
            break;
        }
    }
    // The row to select, by priority: the highlighted entry, the shell's first word, the winning
    // file. With 2 words, highlight 3 means row 5. The winner needs no offset, as that branch is
    // reached only with 0 words. If none applies, nothing is selected.
    std::optional<long> shown;
    if (m_highlight && *m_highlight < search.places.size())
        shown = words + static_cast<long>(*m_highlight);
    else if (words > 0)
        shown = 0;
    else if (search.winner)
        shown = static_cast<long>(*search.winner);
    if (shown) {
        m_listPlaces->SetItemState(*shown, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        m_listPlaces->EnsureVisible(*shown);
    }
    // Appended in the order of the answer, since LookUpSuggestion uses the list index on
    // search.suggestions.
    for (const CommandSuggestion& suggestion : search.suggestions)
        m_listSuggestions->Append(wxString::Format(
            _("%s   (%s)"), BoundedText(suggestion.name, 200), BoundedText(suggestion.path, 500)));
}

void WhichCommandDlg::OnLookUp(wxCommandEvent&)
{
    LookUp(m_textName->GetValue());
    m_textName->SetFocus();
    // Selecting the text lets the next name typed replace this one.
    m_textName->SelectAll();
}

void WhichCommandDlg::OnSuggestionChosen(wxCommandEvent& event)
{
    LookUpSuggestion(event.GetSelection());
}

void WhichCommandDlg::LookUpSuggestion(int index)
{
    // Also rejects the -1 that a list box reports when nothing is selected.
    if (!m_answer || index < 0 || static_cast<size_t>(index) >= m_answer->suggestions.size())
        return;
    // A copy is needed: LookUp takes a reference and resets m_answer, which would destroy the
    // string while it is still in use.
    const wxString name = m_answer->suggestions[static_cast<size_t>(index)].name;
    LookUp(name);
    m_textName->SetFocus();
}

void WhichCommandDlg::OnDialogCharHook(wxKeyEvent& event)
{
    // Return on a close name looks it up; elsewhere it is the Look up button's.
    const int key = event.GetKeyCode();
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && event.GetModifiers() == wxMOD_NONE &&
        wxWindow::FindFocus() == m_listSuggestions) {
        LookUpSuggestion(m_listSuggestions->GetSelection());
        // Returning without Skip consumes the key, so the default button does not start a second
        // look-up with the old name.
        return;
    }
    // Other keys must be passed on, or the controls would never receive them.
    event.Skip();
}
