/*
 * Narrows a fixed list of processes by the filter text and lets the user accept one row. Each
 * filter change runs Refill, which rebuilds m_shown and the list together, so that a row number is
 * also a position in m_shown. Return in the filter, activating a row and the OK button all go
 * through Accept, which closes the dialog only if Selected finds a process. The caller then reads
 * the result with Chosen.
 */
#include "gui/dialogs/processpicker/ProcessPickerDlg.h"

#include "core/contexts/ProcessListing.h"
#include "core/model/EnvDisplayText.h"

#include <wx/listctrl.h>
#include <wx/textctrl.h>

namespace {

// A command line can be as long as the arguments allow; a list row shows its start.
constexpr size_t kCommandLineShown = 300;

} // namespace

ProcessPickerDlg::ProcessPickerDlg(wxWindow* parent, std::vector<ProcessInfo> processes,
                                   long long bootTime, long ticksPerSecond)
    : ProcessPickerDlgBase(parent), m_processes(std::move(processes)), m_bootTime(bootTime),
      m_ticksPerSecond(ticksPerSecond)
{
    Refill();
}

void ProcessPickerDlg::Refill()
{
    // Holds indexes, not copies: with m_shown = {4, 9}, row 1 stands for m_processes[9].
    m_shown = FilterProcesses(m_processes, m_filter->GetValue());
    // Stops repainting while rows change. Each Freeze needs its Thaw, so an early return must not
    // come between them.
    m_list->Freeze();
    m_list->DeleteAllItems();
    for (size_t row = 0; row < m_shown.size(); ++row) {
        const ProcessInfo& process = m_processes[m_shown[row]];
        const long item =
            m_list->InsertItem(static_cast<long>(row), wxString::Format("%ld", process.pid));
        // Column numbers follow the AppendColumn order in the base constructor: 0 PID, 1 name, 2
        // start, 3 command line.
        m_list->SetItem(item, 1, BoundedText(process.name, kCommandLineShown));
        m_list->SetItem(item, 2,
                        ProcessStartText(process.startTicks, m_bootTime, m_ticksPerSecond));
        m_list->SetItem(item, 3, BoundedText(process.commandLine, kCommandLineShown));
    }
    // Selecting the first row lets Return accept it straight from the filter.
    if (!m_shown.empty())
        m_list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_list->Thaw();
}

std::vector<long> ProcessPickerDlg::ShownPids() const
{
    std::vector<long> pids;
    for (size_t index : m_shown)
        pids.push_back(m_processes[index].pid);
    return pids;
}

// The pointer leads into m_processes, which is not changed after construction, so it stays valid
// as long as the dialog.
const ProcessInfo* ProcessPickerDlg::Selected() const
{
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row >= 0 && static_cast<size_t>(row) < m_shown.size())
        return &m_processes[m_shown[static_cast<size_t>(row)]];
    // With no row selected, a single remaining row still counts as the choice.
    if (m_shown.size() == 1)
        return &m_processes[m_shown.front()];
    return nullptr;
}

std::optional<ProcessInfo> ProcessPickerDlg::Chosen() const
{
    // Returns a copy, which outlives the dialog.
    const ProcessInfo* process = Selected();
    return process ? std::optional<ProcessInfo>(*process) : std::nullopt;
}

void ProcessPickerDlg::Accept()
{
    if (Selected())
        EndModal(wxID_OK);
}

void ProcessPickerDlg::OnFilterText(wxCommandEvent&)
{
    Refill();
}

void ProcessPickerDlg::OnFilterKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        // With an empty list the key is swallowed and the focus stays in the filter.
        if (!m_shown.empty())
            m_list->SetFocus();
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        Accept();
        return;
    default:
        // Without Skip the text control would not get ordinary typing.
        event.Skip();
    }
}

void ProcessPickerDlg::OnItemActivated(wxListEvent&)
{
    Accept();
}

void ProcessPickerDlg::OnOk(wxCommandEvent&)
{
    // The event is not skipped, so wxDialog does not close the dialog by itself when nothing is
    // selected.
    Accept();
}

void ProcessPickerDlg::OnUpdateOk(wxUpdateUIEvent& event)
{
    event.Enable(Selected() != nullptr);
}
