/*
 * Builds the message box that reports no newer version, with a startup checkbox and an OK button.
 * The items stand in one vertical sizer in the order they are added, and the dialog is fitted and
 * centred once all are in place. Nothing here reads or stores the checkbox.
 */
#include "gui/dialogs/updatecheck/MyBupNoUpdateDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

MyBupNoUpdateDlg::MyBupNoUpdateDlg(wxWindow* parent, wxWindowID id, const wxString& title,
                                   const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    // Scales the margin with the display where wxWidgets works in physical pixels: at 200% on
    // Windows, 5 becomes 10.
    const int border = FromDIP(5);

    m_sizerMain = new wxBoxSizer(wxVERTICAL);
    // The dialog now owns the sizer; items added later still count, as the layout is worked out in
    // Fit.
    SetSizer(m_sizerMain);

    m_staticTextNoUpdate = new wxStaticText(this, wxID_ANY, _("No newer version found!"));
    m_sizerMain->Add(m_staticTextNoUpdate, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);

    m_staticLine1 =
        new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    m_sizerMain->Add(m_staticLine1, 0, wxALL | wxEXPAND, border);

    m_staticTextNote = new wxStaticText(this, wxID_ANY, _("Please note:\n"));
    m_sizerMain->Add(m_staticTextNote, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);

    m_staticTextOptions = new wxStaticText(
        this, wxID_ANY,
        _("Automatic checking for updates at startup can be\nenabled or disabled in the "
          "'Options' dialog"));
    m_sizerMain->Add(m_staticTextOptions, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);

    m_sizerCheck = new wxBoxSizer(wxVERTICAL);
    m_sizerMain->Add(m_sizerCheck, 0, wxALL | wxEXPAND, border);

    m_checkBoxStartup = new wxCheckBox(this, wxID_ANY, _("Check at startup"));
    // Starts unticked whatever the preferences say; a caller that wants it to show a setting must
    // set it after construction.
    m_checkBoxStartup->SetValue(false);
    m_sizerCheck->Add(m_checkBoxStartup, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);

    m_staticLine2 =
        new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    m_sizerMain->Add(m_staticLine2, 0, wxALL, border);

    m_sdbSizer = new wxStdDialogButtonSizer();
    m_sizerMain->Add(m_sdbSizer, 0, wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, border);
    // The empty label makes wxWidgets supply the standard text for wxID_OK.
    m_buttonOk = new wxButton(this, wxID_OK, wxString());
    m_sdbSizer->AddButton(m_buttonOk);
    // Must follow AddButton: it places the buttons added so far in the platform's order.
    m_sdbSizer->Realize();
    // The dialog opens on OK, so that Return closes it instead of toggling the checkbox.
    m_buttonOk->SetDefault();
    m_buttonOk->SetFocus();

    SetName("MyBupNoUpdateDlg");
    SetSize(ConvertDialogToPixels(wxSize(500, 300)));
    // Resizes the dialog to what its contents need, replacing the size set just before, and
    // precedes Centre, which needs the final size.
    m_sizerMain->Fit(this);
    Centre(wxBOTH);
}
