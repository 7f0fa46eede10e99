/*
 * Passes each log record to the pane's text control first, then to an optional second target, and
 * flushes both in that order.
 */
#include "gui/frame/LogPaneTarget.h"

LogPaneTarget::LogPaneTarget(wxTextCtrl* textCtrl, wxLog* alsoTo)
    : wxLogTextCtrl(textCtrl), m_alsoTo(alsoTo)
{
}

void LogPaneTarget::Flush()
{
    wxLogTextCtrl::Flush();
    if (m_alsoTo)
        m_alsoTo->Flush();
}

void LogPaneTarget::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info)
{
    wxLogTextCtrl::DoLogRecord(level, msg, info);
    if (m_alsoTo)
        m_alsoTo->LogRecord(level, msg, info);
}
