// MyUpdateCheckDlg: announces a newer version and links to its download page.
#pragma once

#include <wx/dialog.h>

class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxGenericHyperlinkCtrl;
class wxStaticLine;
class wxStaticText;
class wxStdDialogButtonSizer;

class MyUpdateCheckDlg : public wxDialog {
public:
    MyUpdateCheckDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style);

    // The address of the download page that the link opens.
    static wxString DownloadAddress();

    // The controls, for the caller and for tests.
    wxStaticText* StaticTextVersion() const { return m_staticTextVersion; }
    wxCheckBox* CheckBoxStartup() const { return m_checkBoxStartup; }
    wxButton* ButtonOk() const { return m_buttonOk; }
    wxStaticText* StaticTextVisit() const { return m_staticTextVisit; }
    wxGenericHyperlinkCtrl* Hyperlink() const { return m_hyperlink; }
    wxStaticText* StaticTextWebSite() const { return m_staticTextWebSite; }
    wxStaticText* StaticTextLatest() const { return m_staticTextLatest; }
    wxStaticText* StaticTextOptions() const { return m_staticTextOptions; }

protected:
    // Holds the format "Version %d.%d.%d is available for download!" until the caller puts
    // the formatted sentence in.
    wxStaticText* m_staticTextVersion = nullptr;
    wxCheckBox* m_checkBoxStartup = nullptr;

    wxBoxSizer* m_sizerMain = nullptr;
    wxBoxSizer* m_sizerLink = nullptr;
    wxStaticText* m_staticTextVisit = nullptr;
    // The generic control: GTK's native link button draws in the theme's colours and ignores
    // the ones set here.
    wxGenericHyperlinkCtrl* m_hyperlink = nullptr;
    wxStaticText* m_staticTextWebSite = nullptr;
    wxStaticText* m_staticTextLatest = nullptr;
    wxStaticLine* m_staticLine1 = nullptr;
    wxStaticText* m_staticTextNote = nullptr;
    wxStaticText* m_staticTextOptions = nullptr;
    wxBoxSizer* m_sizerCheck = nullptr;
    wxStaticLine* m_staticLine2 = nullptr;
    wxStdDialogButtonSizer* m_sdbSizer = nullptr;
    wxButton* m_buttonOk = nullptr;
};
