/*
 * Creates the controls of the command look-up dialog and connects their events to virtual
 * handlers. The constructor builds the layout, fixes the minimum size and binds the handlers last;
 * the destructor releases them through the same BindHandlers. A derived class supplies the
 * behaviour by overriding the handlers and filling the controls.
 */
#include "gui/dialogs/which/WhichCommandDlgBase.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

WhichCommandDlgBase::WhichCommandDlgBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                         const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    const int border = FromDIP(5);

    m_sizerMain = new wxBoxSizer(wxVERTICAL);
    SetSizer(m_sizerMain);

    auto* nameSizer = new wxBoxSizer(wxHORIZONTAL);
    // Created right before the text field, because the label's Alt key moves the focus to the next
    // control in creation order.
    m_staticName = new wxStaticText(this, wxID_ANY, _("&Command:"));
    nameSizer->Add(m_staticName, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, border);
    // Without wxTE_PROCESS_ENTER the field would not send the wxEVT_TEXT_ENTER bound in
    // BindHandlers.
    m_textName = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxTE_PROCESS_ENTER);
    // A hint is only displayed while the field is empty; GetValue does not return it.
    m_textName->SetHint(_("a command name, such as python"));
    nameSizer->Add(m_textName, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, border);
    m_buttonLookUp = new wxButton(this, wxID_FIND, _("&Look up"));
    nameSizer->Add(m_buttonLookUp, 0, wxALIGN_CENTER_VERTICAL);
    m_sizerMain->Add(nameSizer, 0, wxALL | wxEXPAND, border);

    m_staticSearched = new wxStaticText(this, wxID_ANY, wxEmptyString);
    m_sizerMain->Add(m_staticSearched, 0, wxLEFT | wxRIGHT | wxEXPAND, border);

    m_staticHeadline = new wxStaticText(this, wxID_ANY, wxEmptyString);
    m_staticHeadline->SetFont(m_staticHeadline->GetFont().Bold());
    m_sizerMain->Add(m_staticHeadline, 0, wxALL | wxEXPAND, border);

    // Made before the list of entries, so that Tab goes from the name to the close names
    // first, though they are placed below it.
    m_staticSuggestions = new wxStaticText(this, wxID_ANY, _("Close &names that do exist:"));
    m_listSuggestions = new wxListBox(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(-1, 90)), 0,
                                      nullptr, wxLB_SINGLE);
    m_listPlaces = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(820, 220)),
                                  wxLC_REPORT | wxLC_SINGLE_SEL);
    // The order must match COLUMN_NUMBER, COLUMN_PATH and COLUMN_STATE. The widths add up to 36 +
    // 420 + 340 = 796, within the list's 820.
    m_listPlaces->AppendColumn(_("#"), wxLIST_FORMAT_RIGHT, FromDIP(36));
    m_listPlaces->AppendColumn(_("File tried"), wxLIST_FORMAT_LEFT, FromDIP(420));
    m_listPlaces->AppendColumn(_("What it is"), wxLIST_FORMAT_LEFT, FromDIP(340));
    // The only item with proportion 1 in the main sizer, so the list takes the height gained by
    // resizing.
    m_sizerMain->Add(m_listPlaces, 1, wxLEFT | wxRIGHT | wxEXPAND, border);

    m_sizerMain->Add(m_staticSuggestions, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, border);
    m_sizerMain->Add(m_listSuggestions, 0, wxLEFT | wxRIGHT | wxEXPAND, border);

    auto* buttons = new wxStdDialogButtonSizer();
    // wxDialog ends itself on a wxID_CANCEL button, which is why BindHandlers has nothing for
    // Close.
    m_buttonClose = new wxButton(this, wxID_CANCEL, _("&Close"));
    buttons->AddButton(m_buttonClose);
    buttons->Realize();
    m_sizerMain->Add(buttons, 0, wxALL | wxEXPAND, border);

    // Return in the name field looks the name up; Escape closes.
    m_buttonLookUp->SetDefault();
    SetEscapeId(wxID_CANCEL);

    SetName("WhichCommandDlg");
    // Room for the list and the close names together; never smaller than that.
    m_sizerMain->Fit(this);
    SetMinSize(GetSize());
    Centre(wxBOTH);
    BindHandlers(true);
}

WhichCommandDlgBase::~WhichCommandDlgBase()
{
    // Runs while the child controls still exist, since wxWidgets destroys them later, in the base
    // class destructor.
    BindHandlers(false);
}

// Binding and unbinding sit side by side because Unbind finds a handler only by the same event,
// method and object; a new Bind needs its twin in the other branch.
void WhichCommandDlgBase::BindHandlers(bool bind)
{
    if (bind) {
        // The button and Return in the field share one handler, and the method being virtual, the
        // derived class's override runs.
        m_buttonLookUp->Bind(wxEVT_BUTTON, &WhichCommandDlgBase::OnLookUp, this);
        m_textName->Bind(wxEVT_TEXT_ENTER, &WhichCommandDlgBase::OnLookUp, this);
        m_listSuggestions->Bind(wxEVT_LISTBOX_DCLICK, &WhichCommandDlgBase::OnSuggestionChosen,
                                this);
        // Bound to the dialog itself: wxEVT_CHAR_HOOK travels up from the focused control, so one
        // binding covers the whole window.
        Bind(wxEVT_CHAR_HOOK, &WhichCommandDlgBase::OnDialogCharHook, this);
    } else {
        m_buttonLookUp->Unbind(wxEVT_BUTTON, &WhichCommandDlgBase::OnLookUp, this);
        m_textName->Unbind(wxEVT_TEXT_ENTER, &WhichCommandDlgBase::OnLookUp, this);
        m_listSuggestions->Unbind(wxEVT_LISTBOX_DCLICK, &WhichCommandDlgBase::OnSuggestionChosen,
                                  this);
        Unbind(wxEVT_CHAR_HOOK, &WhichCommandDlgBase::OnDialogCharHook, this);
    }
}
