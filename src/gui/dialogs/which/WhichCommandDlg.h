// WhichCommandDlg: looks a command name up on a PATH and shows, entry by entry, what runs.
#pragma once

#include "core/findings/CommandSearchReport.h"
#include "gui/dialogs/which/WhichCommandDlgBase.h"

#include <optional>

class WhichCommandDlg : public WhichCommandDlgBase {
public:
    // Searches place's PATH; section names where that PATH comes from ("User", "System").
    // The entry of that PATH given in highlight (in the shell's order) is selected after each
    // look-up, so that a dialog opened from an entry's row shows that entry.
    WhichCommandDlg(wxWindow* parent, const CommandSearchPlace& place, const wxString& section,
                    std::optional<size_t> highlight = std::nullopt);

    // Looks name up and shows the answer; the name field takes name.
    void LookUp(const wxString& name);
    // The last answer; empty before the first look-up or after a name that cannot be searched.
    const std::optional<CommandSearch>& Answer() const { return m_answer; }

protected:
    void OnLookUp(wxCommandEvent& event) override;
    void OnSuggestionChosen(wxCommandEvent& event) override;
    void OnDialogCharHook(wxKeyEvent& event) override;

private:
    void ShowAnswer();
    // Looks up suggestion number index, if there is one.
    void LookUpSuggestion(int index);

    CommandSearchPlace m_place;
    std::optional<size_t> m_highlight;
    std::optional<CommandSearch> m_answer;
};
