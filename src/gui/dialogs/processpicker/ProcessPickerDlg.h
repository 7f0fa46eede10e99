// ProcessPickerDlg: picks one of the user's processes, narrowed by a filter; Return takes the
// selected one (or the only one left), Down moves from the filter into the list.
#pragma once

#include "gui/dialogs/processpicker/ProcessPickerDlgBase.h"
#include "platform/ProcessTable.h"

#include <optional>
#include <vector>

class ProcessPickerDlg : public ProcessPickerDlgBase {
public:
    // bootTime and ticksPerSecond turn a process's start ticks into a time of day.
    ProcessPickerDlg(wxWindow* parent, std::vector<ProcessInfo> processes, long long bootTime,
                     long ticksPerSecond);

    // The process chosen: the selected row's, else the only row's; with the start time it was
    // listed with.
    std::optional<ProcessInfo> Chosen() const;
    // The processes the list shows now, in its order.
    std::vector<long> ShownPids() const;

protected:
    void OnFilterText(wxCommandEvent& event) override;
    void OnFilterKeyDown(wxKeyEvent& event) override;
    void OnItemActivated(wxListEvent& event) override;
    void OnOk(wxCommandEvent& event) override;
    void OnUpdateOk(wxUpdateUIEvent& event) override;

private:
    void Refill();
    const ProcessInfo* Selected() const;
    void Accept();

    std::vector<ProcessInfo> m_processes;
    std::vector<size_t> m_shown; // indexes into m_processes, one per row
    long long m_bootTime;
    long m_ticksPerSecond;
};
