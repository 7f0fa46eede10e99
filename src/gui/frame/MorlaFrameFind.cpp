// MyFrame's commands for finding things: the filter field, Sort by name, Which command and
// Save report.
#include "core/findings/CommandSearchReport.h"
#include "core/prefs/MorlaConfig.h"
#include "core/viewrules/CollapsedLists.h"
#include "gui/dialogs/whereset/WhereSetDlg.h"
#include "gui/dialogs/which/WhichCommandDlg.h"
#include "gui/frame/MorlaFrame.h"
#include "gui/grid/EnvGridView.h"

#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

void MyFrame::ConnectEnvView()
{
    m_envView->SetOnFoldChanged([this](const CollapsedLists& lists) {
        SetPrefString(Prefs(), IE_COLLAPSED_LISTS, lists.ToText());
    });
    m_envView->SetOnRowAction([this](EnvGridView::RowAction action,
                                     const EnvGridView::RowTarget& target) {
        if (action == EnvGridView::ROW_WHERE_SET) {
            OpenWhereSet(*target.variable,
                         target.entry ? std::optional<size_t>(target.entryIndex) : std::nullopt);
            return;
        }
        std::optional<size_t> entry;
        if (target.entry) {
            // The grid's entries and the shell's walk through PATH differ only in empty
            // entries at the ends; show the entry where the shell has it.
            const std::vector<wxString> places = SplitSearchPath(target.variable->value);
            if (target.entryIndex < places.size() &&
                places[target.entryIndex] == target.entry->text)
                entry = target.entryIndex;
        }
        // Queued: the context menu's handler returns before the dialog runs.
        CallAfter([this, isSystem = target.isSystem, entry] { OpenWhichCommand(isSystem, entry); });
    });
    m_chooseReportFile = &MyFrame::AskReportFile;
}

void MyFrame::OnUpdateToolFind(wxUpdateUIEvent& event)
{
    event.Enable(m_envView->IsFilled());
}

void MyFrame::OnUpdateToolSave(wxUpdateUIEvent& event)
{
    event.Enable(m_envView->IsFilled());
}

bool MyFrame::IsFilterFieldShown() const
{
    return m_panelMain->GetSizer()->IsShown(m_sizerFilter);
}

void MyFrame::ShowFilterField(bool show)
{
    if (IsFilterFieldShown() == show)
        return;
    m_panelMain->GetSizer()->Show(m_sizerFilter, show);
    m_panelMain->Layout();
}

int MyFrame::FilterFieldRoom() const
{
    if (!IsFilterFieldShown())
        return 0;
    const wxSizerItem* item = m_panelMain->GetSizer()->GetItem(m_sizerFilter);
    return item ? item->GetSize().y : 0; // the border included
}

void MyFrame::OnToolFind(wxCommandEvent&)
{
    ShowFilterField(true);
    m_textFilter->SetFocus();
    m_textFilter->SelectAll();
}

void MyFrame::OnFilterText(wxCommandEvent&)
{
    m_envView->ApplyFilter(m_textFilter->GetValue());
    SetStatusText(m_envView->StatusText());
}

void MyFrame::OnFilterKeyDown(wxKeyEvent& event)
{
    if (event.GetModifiers() != wxMOD_NONE) {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
    case WXK_ESCAPE:
        // Every row again, the field away, and back to the grid on the row the user was at.
        if (!m_textFilter->IsEmpty()) {
            m_textFilter->ChangeValue(wxString());
            m_envView->ApplyFilter(wxString());
            SetStatusText(m_envView->StatusText());
        }
        m_pgMgr->GetGrid()->SetFocus();
        ShowFilterField(false);
        // Every row is back above and below it: the grid would stay scrolled where the few
        // rows left were, with the selected one somewhere out of sight.
        if (wxPGProperty* selected = m_pgMgr->GetGrid()->GetSelection())
            m_pgMgr->GetGrid()->EnsureVisible(selected);
        return;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        m_envView->SelectShownRow(-1);
        return;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        m_envView->SelectShownRow(1);
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        m_pgMgr->GetGrid()->SetFocus();
        return;
    default:
        event.Skip();
        return;
    }
}

void MyFrame::OnMenuSortByName(wxCommandEvent& event)
{
    SetPrefBool(Prefs(), IE_SORT_BY_NAME, event.IsChecked());
    m_envView->SetSortByName(event.IsChecked());
    m_envView->Reshow(Prefs());
    SetStatusText(m_envView->StatusText());
}

void MyFrame::OnUpdateSortByName(wxUpdateUIEvent& event)
{
    event.Check(PrefBool(Prefs(), IE_SORT_BY_NAME));
}

void MyFrame::OnMenuWhichCommand(wxCommandEvent&)
{
    OpenWhichCommand(false);
}

void MyFrame::OnUpdateWhichCommand(wxUpdateUIEvent& event)
{
    event.Enable(m_envView->IsFilled());
}

void MyFrame::OpenWhichCommand(bool isSystem, std::optional<size_t> entry)
{
    if (!m_envView->IsFilled())
        return;
    const EnvSnapshot snapshot = ReportedSnapshot();
    const EnvTree& tree = snapshot.tree;
    CommandSearchPlace place = SearchPlaceOf(isSystem ? tree.system : tree.user);
    // The aliases and functions of the startup files, as the load shown read them.
    const EnvProvenance* provenance =
        snapshot.provenance ? snapshot.provenance.get() : m_envView->Provenance();
    if (provenance)
        place.scan = &provenance->Scan();
    WhichCommandDlg dlg(this, place, isSystem ? _("System") : _("User"), entry);
    dlg.ShowModal();
}

void MyFrame::OpenWhereSet(const EnvVariable& variable, std::optional<size_t> entry)
{
    const EnvProvenance* provenance = m_envView->Provenance();
    if (!provenance)
        return;
    // The dialog copies what it shows: a reload while it runs cannot pull anything from under
    // it.
    WhereSetDlg dialog(this, *provenance, variable, entry);
    dialog.ShowModal();
}

std::optional<MyFrame::ReportFileChoice> MyFrame::AskReportFile(wxWindow* parent)
{
    wxFileDialog dlg(parent, _("Save report"), wxEmptyString, wxS("morla-report.json"),
                     _("JSON report (*.json)|*.json|Text report (*.txt)|*.txt"),
                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dlg.ShowModal() != wxID_OK)
        return std::nullopt;
    const ReportFormat chosen = dlg.GetFilterIndex() == 1 ? REPORT_FORMAT_TEXT : REPORT_FORMAT_JSON;
    return ReportFileChoice{dlg.GetPath(), ReportFormatFor(dlg.GetPath(), chosen)};
}

void MyFrame::OnToolSave(wxCommandEvent&)
{
    SaveReport();
}

bool MyFrame::SaveReport()
{
    if (!m_envView->IsFilled() || !m_chooseReportFile)
        return false;
    const std::optional<ReportFileChoice> choice = m_chooseReportFile(this);
    // Ended for a signal or a logout while the dialog was open: write nothing.
    if (!choice || choice->path.empty() || IsEnding())
        return false;
    const EnvReportProgram program{m_context.appName, VersionNumbersText(RunningVersionNumbers())};
    wxString reason;
    if (!WriteFileAtomically(choice->path,
                             ReportContent(ReportedSnapshot(), choice->format, program), reason)) {
        const wxString message =
            wxString::Format(_("Cannot save the report to %s: %s"), choice->path, reason);
        wxLogError("%s", message);
        wxMessageBox(message, _("Save report"), wxOK | wxICON_ERROR | wxCENTRE, this);
        return false;
    }
    SetStatusText(wxString::Format(_("Report saved to %s"), choice->path));
    return true;
}
