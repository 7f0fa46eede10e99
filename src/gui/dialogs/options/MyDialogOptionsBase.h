// MyDialogOptionsBase: the Options dialog's pages, controls and event bindings; no behaviour.
#pragma once

#include <wx/dialog.h>
#include <wx/intl.h>

// Pointers and references are all this header needs of these types. A file that calls a control
// includes its wx header itself, as MyEnvOptionsDialog.cpp does.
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

// The derived MyEnvOptionsDialog fills these controls in TransferDataToWindow and reads them back
// in TransferDataFromWindow. It uses the pointers without a null test, so the ones it touches must
// exist once this constructor returns.
class MyDialogOptionsBase : public wxDialog {
public:
    // MyEnvOptionsDialog passes only the parent, so the other arguments come from here. The title
    // is translated at each call, in the language then set.
    MyDialogOptionsBase(wxWindow* parent, wxWindowID id = wxID_ANY,
                        const wxString& title = wxGetTranslation("Options"),
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~MyDialogOptionsBase() override;

    // The controls, for the behaviour class's callers and for tests.
    wxNotebook* NotebookOptions() const { return m_notebookOptions; }
    // These const getters return non-const pointers: a caller holding a const dialog can still
    // change a control, but must not delete it.
    wxPanel* PanelGeneral() const { return m_panelGeneral; }
    wxCheckBox* CheckBoxTooltips() const { return m_checkBoxTooltips; }
    wxCheckBox* CheckBoxTipOfDay() const { return m_checkBoxTipOfDay; }
    wxPanel* PanelLog() const { return m_panelLog; }
    wxCheckBox* CheckBoxLogToFile() const { return m_checkBoxLogToFile; }
    wxCheckBox* CheckBoxUseDefaultPath() const { return m_checkBoxUseDefaultPath; }
    wxTextCtrl* TextCtrlLogPath() const { return m_textCtrlLogPath; }
    wxButton* ButtonLogPath() const { return m_buttonLogPath; }
    wxSlider* SliderVerbosity() const { return m_sliderVerbosity; }
    wxStaticText* StaticTextDeleteOlder() const { return m_staticTextDeleteOlder; }
    wxSpinCtrl* SpinCtrlDeleteDays() const { return m_spinCtrlDeleteDays; }
    wxStaticText* StaticTextDays() const { return m_staticTextDays; }
    wxCheckBox* CheckBoxNewLogDaily() const { return m_checkBoxNewLogDaily; }
    wxPanel* PanelUpdates() const { return m_panelUpdates; }
    wxCheckBox* CheckBoxCheckUpdate() const { return m_checkBoxCheckUpdate; }
    wxButton* ButtonCheckNow() const { return m_buttonCheckNow; }
    wxTextCtrl* TextCtrlUpdateUrl() const { return m_textCtrlUpdateUrl; }
    wxButton* ButtonTestUrl() const { return m_buttonTestUrl; }
    wxStaticText* StaticTextUrlResult() const { return m_staticTextUrlResult; }
    wxPanel* PanelColours() const { return m_panelColours; }
    wxChoice* ChoiceEntries() const { return m_choiceEntries; }
    wxColourPickerCtrl* ColourPickerBack() const { return m_colourPickerBack; }
    wxColourPickerCtrl* ColourPickerText() const { return m_colourPickerText; }
    wxTextCtrl* TextCtrlPreview() const { return m_textCtrlPreview; }
    wxButton* ButtonOk() const { return m_buttonOk; }
    wxButton* ButtonCancel() const { return m_buttonCancel; }

protected:
    // wxWidgets' default handling of this event calls TransferDataToWindow. An override that
    // neither skips the event nor makes that call leaves the controls unfilled.
    virtual void OnInitDialog(wxInitDialogEvent& event);
    virtual void OnCheckLogToFile(wxCommandEvent& event);
    virtual void OnCheckUseDefaultPath(wxCommandEvent& event);
    // MyEnvOptionsDialog stores the chosen directory in its working copy at once, not on OK.
    virtual void OnButtonLogPath(wxCommandEvent& event);
    virtual void OnButtonCheckNow(wxCommandEvent& event);
    virtual void OnButtonTestUrl(wxCommandEvent& event);
    virtual void OnChoiceColourEntry(wxCommandEvent& event);
    virtual void OnColourChangedBack(wxColourPickerEvent& event);
    virtual void OnColourChangedText(wxColourPickerEvent& event);

    wxNotebook* m_notebookOptions = nullptr;

    // General
    wxPanel* m_panelGeneral = nullptr;
    wxCheckBox* m_checkBoxTooltips = nullptr;
    wxCheckBox* m_checkBoxTipOfDay = nullptr;

    // Log
    wxPanel* m_panelLog = nullptr;
    wxCheckBox* m_checkBoxLogToFile = nullptr;
    // Enabled only while m_checkBoxLogToFile is ticked. Its value is saved on OK even when
    // disabled, so turning logging off does not lose it.
    wxCheckBox* m_checkBoxUseDefaultPath = nullptr;
    // Display only: MyEnvOptionsDialog never reads this text back. It is enabled, like
    // m_buttonLogPath, when logging is ticked and the default path is not.
    wxTextCtrl* m_textCtrlLogPath = nullptr;
    wxButton* m_buttonLogPath = nullptr;
    // The slider's own limits are passed to ClampPref for the stored verbosity, so a change of
    // range also changes which stored values open unaltered.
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
    // Needs its entries before TransferDataToWindow, which selects index 0 and then loads the
    // pickers and the preview for it.
    wxChoice* m_choiceEntries = nullptr;
    wxColourPickerCtrl* m_colourPickerBack = nullptr;
    wxColourPickerCtrl* m_colourPickerText = nullptr;
    wxTextCtrl* m_textCtrlPreview = nullptr;

    wxStdDialogButtonSizer* m_sdbSizer = nullptr;
    // wxDialog answers a wxID_OK button by calling TransferDataFromWindow before it closes, which
    // is how the edits reach the working copy.
    wxButton* m_buttonOk = nullptr;
    // Cancelling skips that transfer, but a directory already chosen stays in the working copy, so
    // the caller must copy it back only after OK.
    wxButton* m_buttonCancel = nullptr;

private:
    wxPanel* CreateGeneralPage();
    wxPanel* CreateLogPage();
    wxPanel* CreateUpdatesPage();
    wxPanel* CreateColoursPage();
    void BindHandlers(bool bind);
};
