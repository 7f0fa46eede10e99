/*
 * Creates the controls of the Options dialog, its notebook pages and the OK and Cancel buttons,
 * and connects their events. The constructor makes the notebook first, since each page-making
 * method uses it as parent, and calls BindHandlers last, when the controls exist. The handlers
 * here only pass their events on; the behaviour belongs to a derived dialog such as
 * MyEnvOptionsDialog, which has its own versions of the colour handlers. No stored setting is read
 * here, so the controls show neutral starting values.
 */
#include "gui/dialogs/options/MyDialogOptionsBase.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

MyDialogOptionsBase::MyDialogOptionsBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                         const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    const int border = FromDIP(5);

    auto* sizerMain = new wxBoxSizer(wxVERTICAL);

    // Must exist before the calls below, because each page is created as its child. AddPage then
    // takes the finished panel; General is the page selected at the start.
    m_notebookOptions = new wxNotebook(this, wxID_ANY);
    m_notebookOptions->AddPage(CreateGeneralPage(), _("General"), true);
    m_notebookOptions->AddPage(CreateLogPage(), _("Log"), false);
    m_notebookOptions->AddPage(CreateUpdatesPage(), _("Updates"), false);
    m_notebookOptions->AddPage(CreateColoursPage(), _("Colors"), false);
    sizerMain->Add(m_notebookOptions, 1, wxEXPAND | wxALL, border);

    m_sdbSizer = new wxStdDialogButtonSizer();
    m_buttonOk = new wxButton(this, wxID_OK);
    m_sdbSizer->AddButton(m_buttonOk);
    m_buttonCancel = new wxButton(this, wxID_CANCEL);
    m_sdbSizer->AddButton(m_buttonCancel);
    // Realize puts the buttons in the platform's usual order, so it has to follow the AddButton
    // calls.
    m_sdbSizer->Realize();
    sizerMain->Add(m_sdbSizer, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);

    SetSizer(sizerMain);
    Layout();
    // Comes after the pages have been added: a notebook's best size allows for its largest page,
    // so switching pages does not need another size.
    sizerMain->Fit(this);
    CentreOnParent(wxBOTH);

    // Last, because the binding goes through the pointers to the controls that the page methods
    // have set.
    BindHandlers(true);
}

// The controls are still alive here: the base window destroys its children only after this body
// has run, so the pointers used for unbinding are valid.
MyDialogOptionsBase::~MyDialogOptionsBase()
{
    BindHandlers(false);
}

// Like the other page methods, it creates a panel in the notebook, fills it, keeps it in a member
// and returns it for AddPage.
wxPanel* MyDialogOptionsBase::CreateGeneralPage()
{
    const int border = FromDIP(5);
    m_panelGeneral =
        new wxPanel(m_notebookOptions, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    // Cells of a wxGridSizer are all equally large, so the two boxes stand side by side with the
    // same width and height.
    auto* grid = new wxGridSizer(0, 2, 0, 0);

    auto* sbTooltips = new wxStaticBoxSizer(wxVERTICAL, m_panelGeneral, _("Tooltips"));
    // Controls in a box are children of the box itself, not of the page. The other pages keep to
    // this as well.
    m_checkBoxTooltips = new wxCheckBox(sbTooltips->GetStaticBox(), wxID_ANY, _("Show tooltips"));
    m_checkBoxTooltips->SetToolTip(_("Show tooltips"));
    sbTooltips->Add(m_checkBoxTooltips, 0, wxALL, border);
    grid->Add(sbTooltips, 1, wxEXPAND | wxALL, border);

    auto* sbTip = new wxStaticBoxSizer(wxVERTICAL, m_panelGeneral, _("Tip of the day"));
    m_checkBoxTipOfDay = new wxCheckBox(sbTip->GetStaticBox(), wxID_ANY, _("Show at startup"));
    m_checkBoxTipOfDay->SetToolTip(_("Show Tip-of-the-day"));
    sbTip->Add(m_checkBoxTipOfDay, 0, wxALL, border);
    grid->Add(sbTip, 1, wxEXPAND | wxALL, border);

    m_panelGeneral->SetSizer(grid);
    m_panelGeneral->Layout();
    grid->Fit(m_panelGeneral);
    return m_panelGeneral;
}

// Nests its boxes: the destination box holds the directory, verbosity and options boxes, and the
// directory box holds the path. Several controls start disabled and nothing in this class enables
// them; that is left to the derived dialog, which has to match them to the settings.
wxPanel* MyDialogOptionsBase::CreateLogPage()
{
    const int border = FromDIP(5);
    m_panelLog =
        new wxPanel(m_notebookOptions, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* sizerPage = new wxBoxSizer(wxVERTICAL);

    auto* sbDestination = new wxStaticBoxSizer(wxVERTICAL, m_panelLog, _("Logging Destination:"));
    wxWindow* destination = sbDestination->GetStaticBox();

    m_checkBoxLogToFile = new wxCheckBox(destination, wxID_ANY, _("Log to file"));
    sbDestination->Add(m_checkBoxLogToFile, 0, wxALL, border);

    // The parent is the outer box, so the window nesting follows the sizer nesting. A box moved to
    // another sizer needs its parent changed too.
    auto* sbDirectory = new wxStaticBoxSizer(wxVERTICAL, destination, _("Log file directory:"));
    m_checkBoxUseDefaultPath =
        new wxCheckBox(sbDirectory->GetStaticBox(), wxID_ANY, _("Use default path"));
    sbDirectory->Add(m_checkBoxUseDefaultPath, 0, wxALL, border);

    auto* sbPath = new wxStaticBoxSizer(wxHORIZONTAL, sbDirectory->GetStaticBox(), _("Path:"));
    m_textCtrlLogPath = new wxTextCtrl(sbPath->GetStaticBox(), wxID_ANY, wxEmptyString);
    m_textCtrlLogPath->SetToolTip(_("Path to where logfile is to be saved."));
    m_textCtrlLogPath->Enable(false);
    sbPath->Add(m_textCtrlLogPath, 1, wxALL | wxALIGN_CENTER_VERTICAL, border);
    // The exact-fit style keeps the button as narrow as its dots, and the path field, with
    // proportion 1, takes the rest of the row.
    m_buttonLogPath = new wxButton(sbPath->GetStaticBox(), wxID_ANY, _("..."), wxDefaultPosition,
                                   wxDefaultSize, wxBU_EXACTFIT);
    m_buttonLogPath->Enable(false);
    sbPath->Add(m_buttonLogPath, 0, wxALL | wxALIGN_CENTER_VERTICAL, border);
    sbDirectory->Add(sbPath, 0, wxEXPAND | wxALL, border);
    sbDestination->Add(sbDirectory, 0, wxEXPAND | wxALL, border);

    auto* sbVerbosity = new wxStaticBoxSizer(wxVERTICAL, destination, _("Verbosity"));
    // The arguments after the id are value, minimum and maximum: the slider starts at 0 and offers
    // the levels 0 to 5.
    m_sliderVerbosity =
        new wxSlider(sbVerbosity->GetStaticBox(), wxID_ANY, 0, 0, 5, wxDefaultPosition,
                     wxDefaultSize, wxSL_HORIZONTAL | wxSL_LABELS | wxSL_BOTTOM);
    sbVerbosity->Add(m_sliderVerbosity, 0, wxEXPAND | wxALL, border);
    sbDestination->Add(sbVerbosity, 0, wxEXPAND | wxALL, border);

    auto* sbOptions = new wxStaticBoxSizer(wxVERTICAL, destination, _("Log Options"));
    wxWindow* options = sbOptions->GetStaticBox();
    auto* rowDelete = new wxBoxSizer(wxHORIZONTAL);
    // The label, the number and the word after it form one sentence and start disabled together;
    // code that enables the number should enable both texts as well.
    m_staticTextDeleteOlder = new wxStaticText(options, wxID_ANY, _("Delete log files older than"));
    m_staticTextDeleteOlder->Enable(false);
    rowDelete->Add(m_staticTextDeleteOlder, 0, wxALL | wxALIGN_CENTER_VERTICAL, border);
    // The last arguments are minimum, maximum and starting value: 0 to 10 days, beginning at 0.
    m_spinCtrlDeleteDays = new wxSpinCtrl(options, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                          wxDefaultSize, wxSP_ARROW_KEYS, 0, 10, 0);
    m_spinCtrlDeleteDays->Enable(false);
    rowDelete->Add(m_spinCtrlDeleteDays, 0, wxALL | wxALIGN_CENTER_VERTICAL, border);
    m_staticTextDays = new wxStaticText(options, wxID_ANY, _("days"));
    m_staticTextDays->Enable(false);
    rowDelete->Add(m_staticTextDays, 0, wxALL | wxALIGN_CENTER_VERTICAL, border);
    // No border here, because the items in the row already bring their own; a second one would
    // indent the row against its neighbours.
    sbOptions->Add(rowDelete, 0, wxEXPAND, 0);
    sbDestination->Add(sbOptions, 0, wxEXPAND | wxALL, border);

    m_checkBoxNewLogDaily = new wxCheckBox(destination, wxID_ANY, _("New Log file every day"));
    m_checkBoxNewLogDaily->SetToolTip(
        _("Create a new log file every day.\nLog file name format wil be log_yyyy_mm_dd.txt"));
    m_checkBoxNewLogDaily->Enable(false);
    sbDestination->Add(m_checkBoxNewLogDaily, 0, wxALL, border);

    sizerPage->Add(sbDestination, 1, wxEXPAND | wxALL, border);
    m_panelLog->SetSizer(sizerPage);
    m_panelLog->Layout();
    sizerPage->Fit(m_panelLog);
    return m_panelLog;
}

// Unlike the check-now button, the button for testing the address starts disabled, and this class
// does not enable it.
wxPanel* MyDialogOptionsBase::CreateUpdatesPage()
{
    const int border = FromDIP(5);
    m_panelUpdates =
        new wxPanel(m_notebookOptions, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* sizerPage = new wxBoxSizer(wxVERTICAL);

    auto* sbUpdates = new wxStaticBoxSizer(wxVERTICAL, m_panelUpdates, _("Updates"));
    wxWindow* updates = sbUpdates->GetStaticBox();

    auto* sbCheck = new wxStaticBoxSizer(wxVERTICAL, updates, _("Check for newer version"));
    // Two columns and as many rows as needed, so check box and button share one row. In a flexible
    // grid each column has its own width, so the button does not widen to match the check box.
    auto* gridCheck = new wxFlexGridSizer(0, 2, 0, 0);
    gridCheck->SetFlexibleDirection(wxBOTH);
    m_checkBoxCheckUpdate =
        new wxCheckBox(sbCheck->GetStaticBox(), wxID_ANY, _("Check for updates @ startup"));
    m_checkBoxCheckUpdate->SetToolTip(_("Check for new version at program startup"));
    gridCheck->Add(m_checkBoxCheckUpdate, 0, wxALL | wxALIGN_CENTER_VERTICAL, border);
    m_buttonCheckNow = new wxButton(sbCheck->GetStaticBox(), wxID_ANY, _("Check now"));
    gridCheck->Add(m_buttonCheckNow, 0, wxALL | wxALIGN_CENTER_VERTICAL, border);
    sbCheck->Add(gridCheck, 0, wxEXPAND, 0);
    sbUpdates->Add(sbCheck, 0, wxEXPAND | wxALL, border);

    auto* sbUrl = new wxStaticBoxSizer(wxVERTICAL, updates, _("Update URL"));
    m_textCtrlUpdateUrl = new wxTextCtrl(sbUrl->GetStaticBox(), wxID_ANY, wxEmptyString);
    sbUrl->Add(m_textCtrlUpdateUrl, 0, wxEXPAND | wxALL, border);
    m_buttonTestUrl = new wxButton(sbUrl->GetStaticBox(), wxID_ANY, _("Test URL"));
    m_buttonTestUrl->Enable(false);
    sbUrl->Add(m_buttonTestUrl, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);
    // The dashes are a placeholder, shown until another text is set.
    m_staticTextUrlResult = new wxStaticText(sbUrl->GetStaticBox(), wxID_ANY, _("----"));
    sbUrl->Add(m_staticTextUrlResult, 0, wxALL, border);
    sbUpdates->Add(sbUrl, 0, wxEXPAND | wxALL, border);

    sizerPage->Add(sbUpdates, 1, wxEXPAND | wxALL, border);
    m_panelUpdates->SetSizer(sizerPage);
    m_panelUpdates->Layout();
    sizerPage->Fit(m_panelUpdates);
    return m_panelUpdates;
}

// The choice, both pickers and the preview start without the user's colours; MyEnvOptionsDialog's
// UpdateColourPickers and RepaintPreview supply them from the preferences.
wxPanel* MyDialogOptionsBase::CreateColoursPage()
{
    const int border = FromDIP(5);
    m_panelColours =
        new wxPanel(m_notebookOptions, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* sizerPage = new wxBoxSizer(wxVERTICAL);

    auto* sbEntries = new wxStaticBoxSizer(wxVERTICAL, m_panelColours, _("Entries"));
    // The order is the order of the colour pairs in the preference table.
    wxArrayString entries;
    // The position in this list is what MyEnvOptionsDialog turns into an EnvKind, and the list
    // must be as long as ColourPairCount(), which RepaintPreview asserts. The preview also prints
    // these texts in a monospaced font. The padding puts each dash after nine characters, as in
    // "Path" with five spaces and "URL" with six, and a translation has to keep that for the
    // dashes to line up.
    entries.Add(_("Path     - with trailing slash"));
    entries.Add(_("Path     - no trailing slash"));
    entries.Add(_("Path     - multiple entries '"));
    entries.Add(_("Path     - not found"));
    entries.Add(_("URL      - http(s)://"));
    m_choiceEntries = new wxChoice(sbEntries->GetStaticBox(), wxID_ANY, wxDefaultPosition,
                                   wxDefaultSize, entries);
    // Selecting from code sends no wxEVT_CHOICE, so OnChoiceColourEntry does not run and the
    // pickers below keep their initial black until they are set explicitly.
    m_choiceEntries->SetSelection(0);
    sbEntries->Add(m_choiceEntries, 0, wxEXPAND | wxALL, border);
    sizerPage->Add(sbEntries, 0, wxEXPAND | wxALL, border);

    auto* rowPickers = new wxBoxSizer(wxHORIZONTAL);
    auto* sbBack = new wxStaticBoxSizer(wxVERTICAL, m_panelColours, _("Background"));
    m_colourPickerBack =
        new wxColourPickerCtrl(sbBack->GetStaticBox(), wxID_ANY, *wxBLACK, wxDefaultPosition,
                               wxDefaultSize, wxCLRP_DEFAULT_STYLE);
    sbBack->Add(m_colourPickerBack, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);
    // Both picker boxes have proportion 1, so they share the width of the row equally.
    rowPickers->Add(sbBack, 1, wxEXPAND | wxALL, border);
    auto* sbText = new wxStaticBoxSizer(wxVERTICAL, m_panelColours, _("Text (FG)"));
    m_colourPickerText =
        new wxColourPickerCtrl(sbText->GetStaticBox(), wxID_ANY, *wxBLACK, wxDefaultPosition,
                               wxDefaultSize, wxCLRP_DEFAULT_STYLE);
    sbText->Add(m_colourPickerText, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);
    rowPickers->Add(sbText, 1, wxEXPAND | wxALL, border);
    sizerPage->Add(rowPickers, 0, wxEXPAND, 0);

    auto* sbPreview = new wxStaticBoxSizer(wxVERTICAL, m_panelColours, _("Preview"));
    // The rich styles are needed on Windows, where a plain text control cannot give each line its
    // own colours. Read-only stops typing only; the program can still clear the control and append
    // to it.
    m_textCtrlPreview = new wxTextCtrl(
        sbPreview->GetStaticBox(), wxID_ANY, _("Test text"), wxDefaultPosition, wxDefaultSize,
        wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH | wxTE_RICH2 | wxTE_WORDWRAP);
    sbPreview->Add(m_textCtrlPreview, 1, wxEXPAND | wxALL, border);
    // The only part of this page with proportion 1, so extra height goes to the preview.
    sizerPage->Add(sbPreview, 1, wxEXPAND | wxALL, border);

    m_panelColours->SetSizer(sizerPage);
    m_panelColours->Layout();
    sizerPage->Fit(m_panelColours);
    return m_panelColours;
}

void MyDialogOptionsBase::BindHandlers(bool bind)
{
    // One list for both directions, so that unbinding follows the order of binding.
    auto link = [bind](wxEvtHandler* source, const auto& type, auto handler,
                       MyDialogOptionsBase* sink) {
        // Both calls must name the same event type, method and object, or Unbind would not find
        // the entry. A new handler therefore needs just one line in the list below. The handler is
        // a generic parameter because the methods take different event classes.
        if (bind)
            source->Bind(type, handler, sink);
        else
            source->Unbind(type, handler, sink);
    };
    // The only event bound on the dialog itself; the others are bound on their control, so a
    // handler gets events from that one control without checking ids.
    link(this, wxEVT_INIT_DIALOG, &MyDialogOptionsBase::OnInitDialog, this);
    link(m_checkBoxLogToFile, wxEVT_CHECKBOX, &MyDialogOptionsBase::OnCheckLogToFile, this);
    link(m_checkBoxUseDefaultPath, wxEVT_CHECKBOX, &MyDialogOptionsBase::OnCheckUseDefaultPath,
         this);
    link(m_buttonLogPath, wxEVT_BUTTON, &MyDialogOptionsBase::OnButtonLogPath, this);
    link(m_buttonCheckNow, wxEVT_BUTTON, &MyDialogOptionsBase::OnButtonCheckNow, this);
    link(m_buttonTestUrl, wxEVT_BUTTON, &MyDialogOptionsBase::OnButtonTestUrl, this);
    link(m_choiceEntries, wxEVT_CHOICE, &MyDialogOptionsBase::OnChoiceColourEntry, this);
    link(m_colourPickerBack, wxEVT_COLOURPICKER_CHANGED, &MyDialogOptionsBase::OnColourChangedBack,
         this);
    link(m_colourPickerText, wxEVT_COLOURPICKER_CHANGED, &MyDialogOptionsBase::OnColourChangedText,
         this);
}

// Skipping matters here: wxWidgets' own handler for this event calls TransferDataToWindow, and
// without Skip it would not run. An override has to skip too, or transfer the data itself.
void MyDialogOptionsBase::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
}

// Skip marks the event as not dealt with, so the search for a handler goes on, for command events
// up through the parent windows. The handlers below do the same.
void MyDialogOptionsBase::OnCheckLogToFile(wxCommandEvent& event)
{
    event.Skip();
}

void MyDialogOptionsBase::OnCheckUseDefaultPath(wxCommandEvent& event)
{
    event.Skip();
}

// Changes neither the path field nor a setting; the click is just passed on.
void MyDialogOptionsBase::OnButtonLogPath(wxCommandEvent& event)
{
    event.Skip();
}

void MyDialogOptionsBase::OnButtonCheckNow(wxCommandEvent& event)
{
    event.Skip();
}

// Leaves the dashes in the result text as they are.
void MyDialogOptionsBase::OnButtonTestUrl(wxCommandEvent& event)
{
    event.Skip();
}

// MyEnvOptionsDialog's version also skips the event, after it has updated the pickers and the
// preview.
void MyDialogOptionsBase::OnChoiceColourEntry(wxCommandEvent& event)
{
    event.Skip();
}

// MyEnvOptionsDialog's versions of the two picker handlers store the colour and repaint the
// preview; here the preferences stay untouched.
void MyDialogOptionsBase::OnColourChangedBack(wxColourPickerEvent& event)
{
    event.Skip();
}

void MyDialogOptionsBase::OnColourChangedText(wxColourPickerEvent& event)
{
    event.Skip();
}
