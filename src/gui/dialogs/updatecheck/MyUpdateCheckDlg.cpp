/*
 * Builds a dialog that announces a newer version, links to the download page and offers a startup
 * checkbox. The constructor does all the work: it creates the controls as children of the dialog,
 * stacks them in a vertical sizer, then fits and centres the window. No event handler is bound and
 * no setting is read or stored here, so the caller fills in the version sentence and sets and
 * reads the checkbox through the accessors.
 */
#include "gui/dialogs/updatecheck/MyUpdateCheckDlg.h"

#include "update/UpdateAddress.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/hyperlink.h>
// The generic link needs the declarations above.
#include <wx/generic/hyperlink.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

MyUpdateCheckDlg::MyUpdateCheckDlg(wxWindow* parent, wxWindowID id, const wxString& title,
                                   const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    const int border = FromDIP(5);

    m_sizerMain = new wxBoxSizer(wxVERTICAL);
    // The dialog owns the sizer from here on, and the sizers nested in it go with it, so nothing
    // here is deleted by hand.
    SetSizer(m_sizerMain);

    // The format itself is the key for the translation; numbers put in before the lookup would
    // find no entry. The fit at the end measures this text with its placeholders.
    m_staticTextVersion =
        new wxStaticText(this, wxID_ANY, _("Version %d.%d.%d is available for download!"));
    m_sizerMain->Add(m_staticTextVersion, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);

    // A row of its own lets the link stand in the middle of a sentence: text, link, text.
    m_sizerLink = new wxBoxSizer(wxHORIZONTAL);
    m_sizerMain->Add(m_sizerLink, 0, wxALIGN_CENTER_HORIZONTAL, 0);

    m_staticTextVisit = new wxStaticText(this, wxID_ANY, _("Visit the"));
    m_sizerLink->Add(m_staticTextVisit, 0, wxALL, border);

    m_hyperlink =
        new wxGenericHyperlinkCtrl(this, wxID_ANY, _(MORLA_PRODUCT_NAME), DownloadAddress(),
                                   wxDefaultPosition, wxDefaultSize, wxHL_DEFAULT_STYLE);
    // Normal and hover share one blue, so pointing at the link does not change its colour; a
    // followed link turns red.
    m_hyperlink->SetNormalColour(wxColour("#0000FF"));
    m_hyperlink->SetHoverColour(wxColour("#0000FF"));
    m_hyperlink->SetVisitedColour(wxColour("#FF0000"));
    m_sizerLink->Add(m_hyperlink, 0, wxALL, border);

    m_staticTextWebSite = new wxStaticText(this, wxID_ANY, _("web site"));
    m_sizerLink->Add(m_staticTextWebSite, 0, wxALL, border);

    m_staticTextLatest = new wxStaticText(this, wxID_ANY, _("for the latest version"));
    m_sizerMain->Add(m_staticTextLatest, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);

    m_staticLine1 =
        new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    m_sizerMain->Add(m_staticLine1, 0, wxALL | wxEXPAND, border);

    m_staticTextNote = new wxStaticText(this, wxID_ANY, _("Please note:"));
    m_sizerMain->Add(m_staticTextNote, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);

    m_staticTextOptions = new wxStaticText(
        this, wxID_ANY,
        _("Automatic checking for updates at startup can \n be enabled or disabled in the "
          "'Options' dialog\n"));
    m_sizerMain->Add(m_staticTextOptions, 0, wxALIGN_CENTER_HORIZONTAL, 0);

    m_sizerCheck = new wxBoxSizer(wxVERTICAL);
    m_sizerMain->Add(m_sizerCheck, 0, wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, border);

    m_checkBoxStartup = new wxCheckBox(this, wxID_ANY, _("Check at startup"));
    m_checkBoxStartup->SetValue(false);
    m_sizerCheck->Add(m_checkBoxStartup, 0, wxALL, border);

    m_staticLine2 =
        new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    m_sizerMain->Add(m_staticLine2, 0, wxALL | wxEXPAND, border);

    m_sdbSizer = new wxStdDialogButtonSizer();
    m_sizerMain->Add(m_sdbSizer, 1, wxALIGN_CENTER_HORIZONTAL, 0);
    // The id wxID_OK is what closes the dialog: wxDialog handles that button by itself.
    m_buttonOk = new wxButton(this, wxID_OK, wxString());
    m_sdbSizer->AddButton(m_buttonOk);
    // Realize places the buttons added so far in the platform's order, so it has to follow
    // AddButton.
    m_sdbSizer->Realize();
    // The dialog opens on OK, so that Return closes it instead of toggling the checkbox.
    m_buttonOk->SetDefault();
    m_buttonOk->SetFocus();

    SetName("MyUpdateCheckDlg");
    SetSize(ConvertDialogToPixels(wxSize(500, 300)));
    // Fit needs the finished layout to measure, and Centre needs the final size, hence this order.
    m_sizerMain->Fit(this);
    Centre(wxBOTH);
}

// Static, so that the address can be had without opening a dialog.
wxString MyUpdateCheckDlg::DownloadAddress()
{
    return UpdateDownloadAddress();
}
