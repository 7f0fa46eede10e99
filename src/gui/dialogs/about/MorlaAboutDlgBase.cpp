/*
 * Lays out the About dialog in the constructor: a header with picture and title lines, a notebook
 * of pages, and a row with the OK button. Many labels start as placeholders or empty;
 * MorlaAboutDlg reads some of them back as formats and fills in the facts later. Idle and key
 * events are bound here to virtual handlers, which the derived class overrides. The bindings come
 * last in the constructor, and the destructor removes them again.
 */
#include "gui/dialogs/about/MorlaAboutDlgBase.h"

#include "core/app/AboutFacts.h"
#include "gui/rc/EmbeddedImages.h"

#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/font.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>

// Controls are created with the dialog, a page or a static box as parent and are destroyed with
// that parent, so the member pointers own nothing.
MorlaAboutDlgBase::MorlaAboutDlgBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                     const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    // The picture lives in the memory file system, registered on the first use in a run.
    RegisterEmbeddedImages();

    // FromDIP scales for the display: where the toolkit counts physical pixels, 5 becomes 10 at
    // 200 percent scaling. The sizers below take their spacing from this one value.
    const int border = FromDIP(5);

    m_sizerMain = new wxBoxSizer(wxVERTICAL);
    // The dialog owns the sizer from here on, and with it the sizers nested in it. Items added
    // afterwards still count, because nothing is measured before the Fit at the end.
    SetSizer(m_sizerMain);

    // Header: picture, then name, copyright, version and build kind.
    m_sizerHeader = new wxBoxSizer(wxHORIZONTAL);
    m_sizerMain->Add(m_sizerHeader, 0, wxALL | wxEXPAND, border);

    // The picture is looked up by its resource name, which is why the images are registered before
    // this line.
    m_bitmapPicture =
        new wxStaticBitmap(this, wxID_STATIC, wxXmlResource::Get()->LoadBitmap("Morlax"));
    m_sizerHeader->Add(m_bitmapPicture, 0, wxALL | wxALIGN_CENTER_VERTICAL, border);
    // A spacer of no size that still has its border on all sides: with a border of 5 it puts a gap
    // of 10 between picture and titles.
    m_sizerHeader->Add(0, 0, 0, wxALL, border);

    m_sizerTitles = new wxBoxSizer(wxVERTICAL);
    m_sizerHeader->Add(m_sizerTitles, 0, wxLEFT, border);

    m_staticTextAppName = new wxStaticText(this, wxID_ANY, _("Morla"));
    // The face name is a wish: without that font the toolkit picks another one of the sans-serif
    // family, at the same size and weight.
    m_staticTextAppName->SetFont(
        wxFont(14, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, "Tahoma"));
    m_sizerTitles->Add(m_staticTextAppName, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);

    // The label text is itself the format. MorlaAboutDlg's constructor saves it from the control,
    // so it must be set here and not later; the same goes for the version and build labels below.
    m_staticTextCopyright = new wxStaticText(this, wxID_ANY, CopyrightLabelFormat());
    m_sizerTitles->Add(m_staticTextCopyright, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);

    m_staticTextVersionInfo = new wxStaticText(this, wxID_ANY, _("Version:"));
    m_sizerTitles->Add(m_staticTextVersionInfo, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);

    m_staticTextCompiledAs = new wxStaticText(this, wxID_ANY, _("Compiled as"));
    m_sizerTitles->Add(m_staticTextCompiledAs, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);

    // The notebook.
    m_notebookData = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxNB_MULTILINE, "m_notebookData");
    m_sizerMain->Add(m_notebookData, 0, wxALL | wxEXPAND, border);

    // Makes an empty page with a vertical sizer, which the callers reach through GetSizer(), and
    // appends it unselected. The order of the calls fixes the page numbers, from Developers as 0
    // to System as 4. MorlaAboutDlg stores the chosen number in the preferences, so a page put in
    // between would make a stored number open another page.
    auto newPage = [this](const wxString& label) {
        auto* page = new wxPanel(m_notebookData, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxTAB_TRAVERSAL);
        page->SetSizer(new wxBoxSizer(wxVERTICAL));
        m_notebookData->AddPage(page, label, false);
        return page;
    };

    m_panelDevelopers = newPage(_("Developers"));
    // The line break stays outside the translated string, so a translation cannot lose the blank
    // line above the text.
    m_staticTextDevelopers =
        new wxStaticText(m_panelDevelopers, wxID_ANY, wxString("\n") + _("The Morla developers"));
    m_panelDevelopers->GetSizer()->Add(m_staticTextDevelopers, 0, wxALL | wxALIGN_CENTER_HORIZONTAL,
                                       border);

    m_panelArtists = newPage(_("Artists"));
    m_staticTextArtists = new wxStaticText(
        m_panelArtists, wxID_ANY,
        _("This program uses icons from the Tango Desktop Project (public domain)."));
    m_panelArtists->GetSizer()->Add(m_staticTextArtists, 0, wxALL, border);

    m_panelCredits = newPage(_("Credits"));
    m_staticTextCredits =
        new wxStaticText(m_panelCredits, wxID_ANY, _("Morla uses the following software:"));
    m_panelCredits->GetSizer()->Add(m_staticTextCredits, 0, wxALL | wxALIGN_CENTER_HORIZONTAL,
                                    border);
    m_staticTextCreditsList = new wxStaticText(m_panelCredits, wxID_ANY, wxEmptyString);
    m_panelCredits->GetSizer()->Add(m_staticTextCreditsList, 0, wxALL | wxALIGN_CENTER_HORIZONTAL,
                                    border);

    m_panelLicense = newPage(_("License"));
    // The licence is a legal text: shown as written, never translated.
    m_textCtrlLicense =
        new wxTextCtrl(m_panelLicense, wxID_ANY, MorlaLicenseText(), wxDefaultPosition,
                       wxDefaultSize, wxTE_MULTILINE | wxTE_READONLY);
    // Sized for the licence's longest line and a dozen lines, scrolling for the rest: the
    // control's own best size follows its contents only while its page is shown, and the
    // dialog would open at another size on this page than on the others.
    int licenceWidth = 0;
    // The '\0' turns off wxSplit's escape character; with the default one, a backslash before a
    // line break would join two lines and spoil the measurement.
    for (const wxString& line : wxSplit(MorlaLicenseText(), '\n', '\0'))
        licenceWidth = std::max(licenceWidth, m_textCtrlLicense->GetTextExtent(line).x);
    // At a scale of 1, a longest line of 500 pixels gives a width of 530, and one of 700 gives the
    // cap of 640 instead of 730.
    m_textCtrlLicense->SetMinSize(wxSize(std::min(licenceWidth + FromDIP(30), FromDIP(640)),
                                         m_textCtrlLicense->GetCharHeight() * 12));
    // The only item of its page with a share of the free space, so the text grows with the page
    // beyond its minimum size.
    m_panelLicense->GetSizer()->Add(m_textCtrlLicense, 1, wxALL | wxEXPAND, border);

    m_panelSystem = newPage(_("System"));
    wxSizer* system = m_panelSystem->GetSizer();

    m_sizerBuild = new wxStaticBoxSizer(wxVERTICAL, m_panelSystem, _("Build Information"));
    system->Add(m_sizerBuild, 1, wxEXPAND | wxTOP, border);
    // Zero rows means as many as the items need: two columns, no gap between rows and 20 pixels
    // between label and value.
    m_gridBuild = new wxFlexGridSizer(0, 2, 0, 20);
    m_sizerBuild->Add(m_gridBuild, 1, wxEXPAND, border);
    // The static box, not the page, is the parent of the controls inside it, as wxWidgets advises
    // for wxStaticBoxSizer. The other boxes of this page do the same.
    wxWindow* buildBox = m_sizerBuild->GetStaticBox();
    m_staticTextCompilerLabel = new wxStaticText(buildBox, wxID_ANY, _("Compiler:"));
    m_gridBuild->Add(m_staticTextCompilerLabel, 0, wxALIGN_RIGHT, border);
    m_staticTextCompiler = new wxStaticText(buildBox, wxID_ANY, wxEmptyString);
    m_gridBuild->Add(m_staticTextCompiler, 0, 0, border);
    m_staticTextWxVersionLabel = new wxStaticText(buildBox, wxID_ANY, _("wxWidgets:"),
                                                  wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
    m_gridBuild->Add(m_staticTextWxVersionLabel, 0, wxALIGN_RIGHT, border);
    m_staticTextWxVersion = new wxStaticText(buildBox, wxID_ANY, wxEmptyString);
    m_gridBuild->Add(m_staticTextWxVersion, 0, 0, border);

    m_sizerOS = new wxStaticBoxSizer(wxVERTICAL, m_panelSystem, _("Operating System:"));
    system->Add(m_sizerOS, 0, wxEXPAND, border);
    // This text and the one for the port are placeholders, replaced in
    // MorlaAboutDlg::TransferDataToWindow.
    m_staticTextOS = new wxStaticText(m_sizerOS->GetStaticBox(), wxID_ANY, _("Windows"));
    m_sizerOS->Add(m_staticTextOS, 0, wxALIGN_CENTER_HORIZONTAL, 0);
    m_staticTextPort = new wxStaticText(m_sizerOS->GetStaticBox(), wxID_ANY, _("Port"));
    m_sizerOS->Add(m_staticTextPort, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);

    m_sizerConfig = new wxStaticBoxSizer(wxVERTICAL, m_panelSystem, _("Configuration file"));
    system->Add(m_sizerConfig, 1, wxEXPAND, border);
    m_staticTextConfigFile =
        new wxStaticText(m_sizerConfig->GetStaticBox(), wxID_ANY, wxEmptyString, wxDefaultPosition,
                         wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    m_sizerConfig->Add(m_staticTextConfigFile, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);

    m_sizerLog = new wxStaticBoxSizer(wxVERTICAL, m_panelSystem, _("Log File:"));
    system->Add(m_sizerLog, 1, wxEXPAND, border);
    m_staticTextLogFile = new wxStaticText(m_sizerLog->GetStaticBox(), wxID_ANY, wxEmptyString);
    m_staticTextLogFile->SetToolTip(_("Log file location -\nif logging is enabled"));
    m_sizerLog->Add(m_staticTextLogFile, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);

    // At least 300 pixels wide, and as wide as the widest page: a fixed minimum would replace
    // the notebook's own best width and cut its pages' texts.
    m_notebookData->SetMinSize(wxSize(std::max(300, m_notebookData->GetBestSize().x), -1));

    // The button row.
    m_sizerButtons = new wxBoxSizer(wxVERTICAL);
    // Header and notebook have proportion 0 and this row has 1, so extra height of the dialog goes
    // to the button row.
    m_sizerMain->Add(m_sizerButtons, 1, wxEXPAND, border);
    m_buttonOk = new wxButton(this, wxID_OK, _("OK"));
    m_sizerButtons->Add(m_buttonOk, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);

    SetName("MorlaAboutDlgBase");
    SetSize(size);
    // Fit measures what has been added so far, so it must follow the last control, and Centre must
    // follow Fit because it uses the final size. The facts filled in later can be longer than the
    // placeholders; MorlaAboutDlg::GrowToFitTexts enlarges the dialog for them.
    m_sizerMain->Fit(this);
    Centre(wxBOTH);

    // The pointers name the base class's methods, but the call through them is virtual, so an
    // override in the derived class runs without a binding of its own.
    Bind(wxEVT_IDLE, &MorlaAboutDlgBase::OnIdle, this);
    Bind(wxEVT_CHAR_HOOK, &MorlaAboutDlgBase::OnCharHook, this);
}

MorlaAboutDlgBase::~MorlaAboutDlgBase()
{
    // Unbind finds an entry by event type, method and object, so these lines must mirror the Bind
    // calls. If UnbindIdle has already removed the idle entry, this call finds nothing and just
    // returns false.
    Unbind(wxEVT_IDLE, &MorlaAboutDlgBase::OnIdle, this);
    Unbind(wxEVT_CHAR_HOOK, &MorlaAboutDlgBase::OnCharHook, this);
}

// MorlaAboutDlg::OnIdle calls this from inside the handler once its late layout is done; idle
// events then no longer reach OnIdle.
void MorlaAboutDlgBase::UnbindIdle()
{
    Unbind(wxEVT_IDLE, &MorlaAboutDlgBase::OnIdle, this);
}
