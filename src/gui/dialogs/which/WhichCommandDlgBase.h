// WhichCommandDlgBase: the widgets of the "Which command" dialog and their event bindings; no
// behaviour.
#pragma once

#include <wx/dialog.h>

class wxBoxSizer;
class wxButton;
class wxListBox;
class wxListCtrl;
class wxStaticText;
class wxTextCtrl;

class WhichCommandDlgBase : public wxDialog {
public:
    // Columns of the list of PATH entries.
    enum { COLUMN_NUMBER, COLUMN_PATH, COLUMN_STATE, COLUMN_COUNT };

    explicit WhichCommandDlgBase(wxWindow* parent, wxWindowID id = wxID_ANY,
                                 const wxString& title = wxGetTranslation("Which command"),
                                 const wxPoint& pos = wxDefaultPosition,
                                 const wxSize& size = wxDefaultSize,
                                 long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~WhichCommandDlgBase() override;

    // The controls, for the behaviour and for tests.
    wxTextCtrl* NameText() const { return m_textName; }
    wxButton* LookUpButton() const { return m_buttonLookUp; }
    wxStaticText* SearchedText() const { return m_staticSearched; }
    wxStaticText* HeadlineText() const { return m_staticHeadline; }
    wxListCtrl* PlacesList() const { return m_listPlaces; }
    wxStaticText* SuggestionsLabel() const { return m_staticSuggestions; }
    wxListBox* SuggestionsList() const { return m_listSuggestions; }

protected:
    // Return in the name field and the Look up button.
    virtual void OnLookUp(wxCommandEvent& event) { event.Skip(); }
    // A suggestion chosen with Return or a double click.
    virtual void OnSuggestionChosen(wxCommandEvent& event) { event.Skip(); }
    // Keys pressed anywhere in the dialog, before the focused control or the default button.
    virtual void OnDialogCharHook(wxKeyEvent& event) { event.Skip(); }

    wxBoxSizer* m_sizerMain = nullptr;
    wxStaticText* m_staticName = nullptr;
    wxTextCtrl* m_textName = nullptr;
    wxButton* m_buttonLookUp = nullptr;
    wxStaticText* m_staticSearched = nullptr;
    wxStaticText* m_staticHeadline = nullptr;
    wxListCtrl* m_listPlaces = nullptr;
    wxStaticText* m_staticSuggestions = nullptr;
    wxListBox* m_listSuggestions = nullptr;
    wxButton* m_buttonClose = nullptr;

private:
    void BindHandlers(bool bind);
};
