// WhereSetDlg: "Where is this set?" for a variable or a list entry: every place of the startup
// files that sets it (or added the entry), who reads each, and Copy file:line for the selected
// one. It keeps its own copy of what it shows, so a reload cannot pull anything from under it.
#pragma once

#include "core/provenance/EnvProvenance.h"
#include "gui/dialogs/whereset/WhereSetDlgBase.h"

#include <optional>
#include <vector>

class WhereSetDlg : public WhereSetDlgBase {
public:
    // entry: the index of a list entry, or nullopt for the variable itself.
    WhereSetDlg(wxWindow* parent, const EnvProvenance& provenance, const EnvVariable& variable,
                std::optional<size_t> entry);

    // The "file:line" Copy puts on the clipboard, one per row of the list.
    const std::vector<wxString>& Addresses() const { return m_addresses; }
    // Copies the selected row's file and line (the first row's when none is selected); false
    // without rows or when the clipboard cannot be opened.
    bool CopySelectedPlace();

protected:
    void OnCopy(wxCommandEvent& event) override;
    // Return or a double click on a row copies it, as the button does.
    void OnPlaceActivated(wxListEvent& event) override;

private:
    std::vector<wxString> m_addresses;
};
