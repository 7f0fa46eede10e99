// ProcessPickerDlgBase: the process picker's widgets and event bindings; no behaviour.
#pragma once

#include <wx/dialog.h>
#include <wx/listctrl.h>

class wxStaticText;
class wxTextCtrl;

// Derived classes get the controls as protected members and override just the handlers they need.
class ProcessPickerDlgBase : public wxDialog {
public:
    explicit ProcessPickerDlgBase(wxWindow* parent, wxWindowID id = wxID_ANY,
                                  const wxString& title = _("Choose a Process"));
    ~ProcessPickerDlgBase() override;

    wxTextCtrl* FilterText() const { return m_filter; }
    wxListCtrl* List() const { return m_list; }

protected:
    // The defaults skip their events, so wxWidgets' own handling goes on: without an override of
    // OnOk, wxDialog would close on OK.
    virtual void OnFilterText(wxCommandEvent& event) { event.Skip(); }
    virtual void OnFilterKeyDown(wxKeyEvent& event) { event.Skip(); }
    virtual void OnItemActivated(wxListEvent& event) { event.Skip(); }
    virtual void OnOk(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateOk(wxUpdateUIEvent& event) { event.Skip(); }

    wxTextCtrl* m_filter = nullptr;
    wxListCtrl* m_list = nullptr;
    wxStaticText* m_note = nullptr;

private:
    // True connects the handlers, false disconnects them; the constructor and the destructor each
    // call it once.
    void BindHandlers(bool bind);
};
