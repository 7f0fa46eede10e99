/*
 * Stands in front of another log target and forwards only the records that match no mask.
 */
#include "core/app/wxFilterLog.h"

// The filter must be constructed before it is made active, or it would remember itself as the
// previous target.
wxFilterLog::wxFilterLog(const wxArrayString& masks)
    : m_previous(wxLog::GetActiveTarget()), m_masks(masks)
{
}

wxFilterLog::~wxFilterLog()
{
    wxLog::SetActiveTarget(m_previous);
}

void wxFilterLog::Flush()
{
    if (m_previous)
        m_previous->Flush();
}

void wxFilterLog::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info)
{
    if (IsMasked(msg) || !m_previous)
        return;
    m_previous->LogRecord(level, msg, info);
}

bool wxFilterLog::IsMasked(const wxString& msg) const
{
    for (const wxString& mask : m_masks) {
        if (msg.Matches(mask))
            return true;
    }
    return false;
}
