/*
 * Lays out the filter, list, note and buttons from top to bottom, then connects their events to
 * virtual handlers. The bindings name this class's methods, but the calls are virtual, so they
 * reach a derived class's overrides. The destructor removes the same bindings.
 */
#include "gui/dialogs/processpicker/ProcessPickerDlgBase.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

ProcessPickerDlgBase::ProcessPickerDlgBase(wxWindow* parent, wxWindowID id, const wxString& title)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* filterRow = new wxBoxSizer(wxHORIZONTAL);
    filterRow->Add(new wxStaticText(this, wxID_ANY, _("&Filter:")), 0,
                   wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(5));
    // wxTE_PROCESS_ENTER lets the filter receive Return instead of the dialog using it for its
    // default button.
    m_filter = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxTE_PROCESS_ENTER);
    m_filter->SetHint(_("Number, name or command line"));
    filterRow->Add(m_filter, 1, wxEXPAND);
    top->Add(filterRow, 0, wxEXPAND | wxALL, FromDIP(8));

    // Single selection matches ProcessPickerDlg::Selected, which asks for just one selected row.
    m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(640, 320)),
                            wxLC_REPORT | wxLC_SINGLE_SEL);
    m_list->AppendColumn(_("PID"), wxLIST_FORMAT_RIGHT, FromDIP(70));
    m_list->AppendColumn(_("Name"), wxLIST_FORMAT_LEFT, FromDIP(120));
    m_list->AppendColumn(_("Started"), wxLIST_FORMAT_LEFT, FromDIP(150));
    m_list->AppendColumn(_("Command line"), wxLIST_FORMAT_LEFT, FromDIP(400));
    top->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(8));

    m_note = new wxStaticText(this, wxID_ANY,
                              _("Only your own processes are listed. The grid shows the "
                                "environment a process was started with."));
    top->Add(m_note, 0, wxEXPAND | wxALL, FromDIP(8));

    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, FromDIP(8));
    // Also makes the fitted size the minimum, so resizing cannot squeeze the controls below it.
    SetSizerAndFit(top);
    m_filter->SetFocus();
    // Comes last, since it uses m_filter and m_list, and so that building the controls triggers no
    // handler.
    BindHandlers(true);
}

ProcessPickerDlgBase::~ProcessPickerDlgBase()
{
    // The child controls still exist here; wxWidgets destroys them later, in the base class
    // destructor.
    BindHandlers(false);
}

void ProcessPickerDlgBase::BindHandlers(bool bind)
{
    if (bind) {
        m_filter->Bind(wxEVT_TEXT, &ProcessPickerDlgBase::OnFilterText, this);
        m_filter->Bind(wxEVT_KEY_DOWN, &ProcessPickerDlgBase::OnFilterKeyDown, this);
        m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &ProcessPickerDlgBase::OnItemActivated, this);
        // Button events travel up to the dialog, so OK is caught here by its id. Cancel is not
        // bound and keeps wxDialog's own handling.
        Bind(wxEVT_BUTTON, &ProcessPickerDlgBase::OnOk, this, wxID_OK);
        Bind(wxEVT_UPDATE_UI, &ProcessPickerDlgBase::OnUpdateOk, this, wxID_OK);
    } else {
        // Unbind finds a binding only if event type, method, object and id all match, so keep both
        // branches in step.
        m_filter->Unbind(wxEVT_TEXT, &ProcessPickerDlgBase::OnFilterText, this);
        m_filter->Unbind(wxEVT_KEY_DOWN, &ProcessPickerDlgBase::OnFilterKeyDown, this);
        m_list->Unbind(wxEVT_LIST_ITEM_ACTIVATED, &ProcessPickerDlgBase::OnItemActivated, this);
        Unbind(wxEVT_BUTTON, &ProcessPickerDlgBase::OnOk, this, wxID_OK);
        Unbind(wxEVT_UPDATE_UI, &ProcessPickerDlgBase::OnUpdateOk, this, wxID_OK);
    }
}
