// Test helpers for the log targets: a target that keeps what reaches it, and a scope that
// makes a target active and puts the former one back.
#pragma once

#include <wx/log.h>

#include <vector>

class CaptureLog : public wxLog {
public:
    struct Record {
        wxLogLevel level;
        wxString msg;
        int line;
        wxLongLong_t timestampMS;
    };
    std::vector<Record> records;
    int flushes = 0;

    void Flush() override { ++flushes; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override
    {
        records.push_back({level, msg, info.line, info.timestampMS});
    }
};

class ActiveTargetScope {
public:
    explicit ActiveTargetScope(wxLog* target) : m_old(wxLog::SetActiveTarget(target)) {}
    ~ActiveTargetScope() { wxLog::SetActiveTarget(m_old); }
    ActiveTargetScope(const ActiveTargetScope&) = delete;
    ActiveTargetScope& operator=(const ActiveTargetScope&) = delete;

private:
    wxLog* m_old;
};
