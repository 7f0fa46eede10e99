// MyBupNoUpdateDlg: tells that no newer version was found.
#pragma once

#include <wx/dialog.h>

// Forward declarations are enough because the class only stores and returns pointers; code that
// calls a method on a returned control must include that control's own wx header.
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxStaticLine;
class wxStaticText;
class wxStdDialogButtonSizer;

class MyBupNoUpdateDlg : public wxDialog {
public:
    MyBupNoUpdateDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style);

    // The controls, for the caller and for tests.
    wxCheckBox* CheckBoxStartup() const { return m_checkBoxStartup; }
    wxButton* ButtonOk() const { return m_buttonOk; }
    wxStaticText* StaticTextOptions() const { return m_staticTextOptions; }

protected:
    // This pointer and those below start as null, and the accessors return them unchecked, so a
    // control can be used only once it has been assigned.
    wxCheckBox* m_checkBoxStartup = nullptr;

    wxBoxSizer* m_sizerMain = nullptr;
    wxStaticText* m_staticTextNoUpdate = nullptr;
    wxStaticLine* m_staticLine1 = nullptr;
    wxStaticText* m_staticTextNote = nullptr;
    wxStaticText* m_staticTextOptions = nullptr;
    wxBoxSizer* m_sizerCheck = nullptr;
    wxStaticLine* m_staticLine2 = nullptr;
    wxStdDialogButtonSizer* m_sdbSizer = nullptr;
    wxButton* m_buttonOk = nullptr;
};
