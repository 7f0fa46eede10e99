// MorlaAboutDlgBase: the About dialog's layout (picture, name, copyright and version lines, a
// notebook of credits, licence and system facts, the OK button).
#pragma once

#include <wx/dialog.h>

class wxBoxSizer;
class wxButton;
class wxFlexGridSizer;
class wxNotebook;
class wxPanel;
class wxStaticBitmap;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;

class MorlaAboutDlgBase : public wxDialog {
public:
    MorlaAboutDlgBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                      const wxSize& size, long style);
    ~MorlaAboutDlgBase() override;

    // The controls the behaviour class fills or reads.
    wxStaticText* m_staticTextAppName = nullptr;
    wxStaticText* m_staticTextCopyright = nullptr; // holds the copyright format until filled
    wxStaticText* m_staticTextVersionInfo = nullptr;
    wxStaticText* m_staticTextCompiledAs = nullptr;
    wxNotebook* m_notebookData = nullptr;
    wxPanel* m_panelSystem = nullptr;
    wxStaticText* m_staticTextCompiler = nullptr;
    wxStaticText* m_staticTextWxVersion = nullptr;
    wxStaticText* m_staticTextOS = nullptr;
    wxStaticText* m_staticTextPort = nullptr;
    wxStaticText* m_staticTextConfigFile = nullptr;
    wxStaticText* m_staticTextLogFile = nullptr;
    // The list under "Morla uses the following software:", empty until filled.
    wxStaticText* m_staticTextCreditsList = nullptr;

    // The rest of the layout.
    wxBoxSizer* m_sizerMain = nullptr;
    wxBoxSizer* m_sizerHeader = nullptr;
    wxStaticBitmap* m_bitmapPicture = nullptr;
    wxBoxSizer* m_sizerTitles = nullptr;
    wxPanel* m_panelDevelopers = nullptr;
    wxStaticText* m_staticTextDevelopers = nullptr;
    wxPanel* m_panelArtists = nullptr;
    wxStaticText* m_staticTextArtists = nullptr;
    wxPanel* m_panelCredits = nullptr;
    wxStaticText* m_staticTextCredits = nullptr;
    wxPanel* m_panelLicense = nullptr;
    wxTextCtrl* m_textCtrlLicense = nullptr;
    wxStaticBoxSizer* m_sizerBuild = nullptr;
    wxFlexGridSizer* m_gridBuild = nullptr;
    wxStaticText* m_staticTextCompilerLabel = nullptr;
    wxStaticText* m_staticTextWxVersionLabel = nullptr;
    wxStaticBoxSizer* m_sizerOS = nullptr;
    wxStaticBoxSizer* m_sizerConfig = nullptr;
    wxStaticBoxSizer* m_sizerLog = nullptr;
    wxBoxSizer* m_sizerButtons = nullptr;
    wxButton* m_buttonOk = nullptr;

protected:
    virtual void OnIdle(wxIdleEvent& event) { event.Skip(); }
    // Keys pressed anywhere in the dialog, before the focused control sees them.
    virtual void OnCharHook(wxKeyEvent& event) { event.Skip(); }

    // Ends the idle binding before the dialog does, for a handler that has done its work.
    void UnbindIdle();
};
