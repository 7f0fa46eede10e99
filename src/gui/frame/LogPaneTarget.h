// LogPaneTarget: the log pane's target; also hands every record to the log file, when one is kept.
#pragma once

#include <wx/log.h>

class LogPaneTarget : public wxLogTextCtrl {
public:
    // alsoTo may be null; it is not owned.
    LogPaneTarget(wxTextCtrl* textCtrl, wxLog* alsoTo);

    void Flush() override;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    wxLog* m_alsoTo;
};
