// MyDialogOptionsBase: the Options dialog's pages, controls and event bindings; no behaviour.
#pragma once

#include <wx/dialog.h>
#include <wx/intl.h>

// Forward declarations are enough, as only pointers and references to these classes appear here; a
// source that calls a control includes its header, as the Colors page does with wx/choice.h.
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxColourPickerCtrl;
class wxColourPickerEvent;
class wxCommandEvent;
class wxInitDialogEvent;
class wxNotebook;
class wxPanel;
class wxSlider;
class wxSpinCtrl;
class wxStaticText;
class wxStdDialogButtonSizer;
class wxTextCtrl;

// Keeps the controls public and the handlers virtual: MyFrame reaches the notebook directly, and
// MyEnvOptionsDialog overrides the handlers to read and write its preferences. The controls are
// child windows that wxWidgets destroys with the dialog, so these pointers must not be deleted.
class MyDialogOptionsBase : public wxDialog {
public:
    // The default title is translated anew at each call that omits it, so the locale has to be set
    // up before the dialog is constructed.
    MyDialogOptionsBase(wxWindow* parent, wxWindowID id = wxID_ANY,
                        const wxString& title = wxGetTranslation("Options"),
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~MyDialogOptionsBase() override;

    // MyFrame selects the last used page here before ShowModal and reads the selection back
    // afterwards, while the dialog object still exists.
    wxNotebook* m_notebookOptions = nullptr;

    // General
    wxPanel* m_panelGeneral = nullptr;
    wxCheckBox* m_checkBoxTooltips = nullptr;
    wxCheckBox* m_checkBoxTipOfDay = nullptr;

    // Log
    wxPanel* m_panelLog = nullptr;
    wxCheckBox* m_checkBoxLogToFile = nullptr;
    wxCheckBox* m_checkBoxUseDefaultPath = nullptr;
    wxTextCtrl* m_textCtrlLogPath = nullptr;
    wxButton* m_buttonLogPath = nullptr;
    wxSlider* m_sliderVerbosity = nullptr;
    wxStaticText* m_staticTextDeleteOlder = nullptr;
    wxSpinCtrl* m_spinCtrlDeleteDays = nullptr;
    wxStaticText* m_staticTextDays = nullptr;
    wxCheckBox* m_checkBoxNewLogDaily = nullptr;

    // Updates
    wxPanel* m_panelUpdates = nullptr;
    wxCheckBox* m_checkBoxCheckUpdate = nullptr;
    wxButton* m_buttonCheckNow = nullptr;
    wxTextCtrl* m_textCtrlUpdateUrl = nullptr;
    wxButton* m_buttonTestUrl = nullptr;
    wxStaticText* m_staticTextUrlResult = nullptr;

    // Colors
    wxPanel* m_panelColours = nullptr;
    // The order of the entries has to follow EnvKind, because a selection index is cast to that
    // type to find its two preference rows; the entry strings are also the preview's text.
    wxChoice* m_choiceEntries = nullptr;
    wxColourPickerCtrl* m_colourPickerBack = nullptr;
    wxColourPickerCtrl* m_colourPickerText = nullptr;
    wxTextCtrl* m_textCtrlPreview = nullptr;

    wxStdDialogButtonSizer* m_sdbSizer = nullptr;
    wxButton* m_buttonOk = nullptr;
    wxButton* m_buttonCancel = nullptr;

protected:
    virtual void OnInitDialog(wxInitDialogEvent& event);
    virtual void OnCheckLogToFile(wxCommandEvent& event);
    virtual void OnCheckUseDefaultPath(wxCommandEvent& event);
    virtual void OnButtonLogPath(wxCommandEvent& event);
    virtual void OnButtonCheckNow(wxCommandEvent& event);
    virtual void OnButtonTestUrl(wxCommandEvent& event);
    // The three colour handlers work on one pair at a time: the choice picks it, and each picker
    // changes one side of it.
    virtual void OnChoiceColourEntry(wxCommandEvent& event);
    virtual void OnColourChangedBack(wxColourPickerEvent& event);
    virtual void OnColourChangedText(wxColourPickerEvent& event);

private:
    wxPanel* CreateGeneralPage();
    wxPanel* CreateLogPage();
    wxPanel* CreateUpdatesPage();
    wxPanel* CreateColoursPage();
    void BindHandlers(bool bind);
};
