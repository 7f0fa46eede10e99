/*
 * Lays out the dialog that WhereSetDlg fills: heading, list of places, summary and two buttons.
 * The constructor creates the controls empty and binds copying and row activation to virtual
 * methods, which a derived class overrides; the destructor undoes the bindings.
 */
#include "gui/dialogs/whereset/WhereSetDlgBase.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

WhereSetDlgBase::WhereSetDlgBase(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Where is this set?"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    m_heading = new wxStaticText(this, wxID_ANY, wxEmptyString);
    main->Add(m_heading, 0, wxALL | wxEXPAND, FromDIP(8));

    m_places = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(720, 180)),
                              wxLC_REPORT | wxLC_SINGLE_SEL);
    // The columns must be appended in the order of the COLUMN_ constants, which serve as column
    // indexes.
    m_places->AppendColumn(_("File and line"));
    m_places->AppendColumn(_("What it does"));
    m_places->AppendColumn(_("Read by"));
    m_places->AppendColumn(_("Condition"));
    // Proportion 1 gives the list the extra height when the dialog is enlarged.
    main->Add(m_places, 1, wxLEFT | wxRIGHT | wxEXPAND, FromDIP(8));

    // Selectable, so that a line can be copied as it is.
    m_summary =
        new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(-1, FromDIP(64)),
                       wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP | wxBORDER_NONE);
    // With the dialog's own background and no border, the field looks like plain text.
    m_summary->SetBackgroundColour(GetBackgroundColour());
    main->Add(m_summary, 0, wxALL | wxEXPAND, FromDIP(8));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_buttonCopy = new wxButton(this, ID_WHERE_COPY, _("&Copy file:line"));
    m_buttonCopy->SetToolTip(_("Copy the selected place's file and line, for an editor"));
    buttons->Add(m_buttonCopy, 0, wxRIGHT, FromDIP(8));
    buttons->AddStretchSpacer(1);
    m_buttonClose = new wxButton(this, wxID_CLOSE, _("&Close"));
    buttons->Add(m_buttonClose, 0);
    main->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, FromDIP(8));

    // Escape and Close end the dialog the same way.
    SetEscapeId(wxID_CLOSE);
    m_buttonClose->SetDefault();
    SetSizerAndFit(main);
    // Measured with the heading and list still empty; WhereSetDlg fits the window again once they
    // are filled.
    SetMinSize(GetSize());

    // The handlers are virtual, so binding the base's method still runs the override of the
    // derived class.
    m_buttonCopy->Bind(wxEVT_BUTTON, &WhereSetDlgBase::OnCopy, this);
    m_places->Bind(wxEVT_LIST_ITEM_ACTIVATED, &WhereSetDlgBase::OnPlaceActivated, this);
}

WhereSetDlgBase::~WhereSetDlgBase()
{
    // The child controls are still alive here, as wxWidgets destroys them in the base class
    // destructor. Each Unbind has to repeat the arguments of its Bind to match.
    m_buttonCopy->Unbind(wxEVT_BUTTON, &WhereSetDlgBase::OnCopy, this);
    m_places->Unbind(wxEVT_LIST_ITEM_ACTIVATED, &WhereSetDlgBase::OnPlaceActivated, this);
}
