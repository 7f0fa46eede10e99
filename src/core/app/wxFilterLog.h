// wxFilterLog: a pass-through log target that drops the records matching a wildcard mask.
#pragma once

#include <wx/arrstr.h>
#include <wx/log.h>

// Hands every record whose whole text matches none of the masks to the target that was active
// when the filter was made. Its creator makes it the active target; destroying it makes that
// previous target active again (which it does not own).
class wxFilterLog : public wxLog {
public:
    explicit wxFilterLog(const wxArrayString& masks);
    ~wxFilterLog() override;

    void Flush() override;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    bool IsMasked(const wxString& msg) const;

    wxLog* m_previous;
    wxArrayString m_masks;
};
