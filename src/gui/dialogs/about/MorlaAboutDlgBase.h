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

    // The controls, for the callers and for tests.
    wxStaticText* StaticTextAppName() const { return m_staticTextAppName; }
    wxStaticText* StaticTextCopyright() const { return m_staticTextCopyright; }
    wxStaticText* StaticTextVersionInfo() const { return m_staticTextVersionInfo; }
    wxStaticText* StaticTextCompiledAs() const { return m_staticTextCompiledAs; }
    wxNotebook* NotebookData() const { return m_notebookData; }
    wxPanel* PanelSystem() const { return m_panelSystem; }
    wxStaticText* StaticTextCompiler() const { return m_staticTextCompiler; }
    wxStaticText* StaticTextWxVersion() const { return m_staticTextWxVersion; }
    wxStaticText* StaticTextOS() const { return m_staticTextOS; }
    wxStaticText* StaticTextPort() const { return m_staticTextPort; }
    wxStaticText* StaticTextConfigFile() const { return m_staticTextConfigFile; }
    wxStaticText* StaticTextLogFile() const { return m_staticTextLogFile; }
    wxStaticText* StaticTextCreditsList() const { return m_staticTextCreditsList; }
    wxStaticBitmap* BitmapPicture() const { return m_bitmapPicture; }
    wxStaticText* StaticTextDevelopers() const { return m_staticTextDevelopers; }
    wxStaticText* StaticTextArtists() const { return m_staticTextArtists; }
    wxTextCtrl* TextCtrlLicense() const { return m_textCtrlLicense; }
    wxButton* ButtonOk() const { return m_buttonOk; }

protected:
    virtual void OnIdle(wxIdleEvent& event) { event.Skip(); }
    // Keys pressed anywhere in the dialog, before the focused control sees them.
    virtual void OnCharHook(wxKeyEvent& event) { event.Skip(); }

    // Ends the idle binding before the dialog does, for a handler that has done its work.
    void UnbindIdle();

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
};
