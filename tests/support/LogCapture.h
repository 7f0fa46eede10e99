// The one log capture of the tests: a target that keeps every record that reaches it, a scope
// that makes such a target active for a while, and a scope for any other target.
#pragma once

#include <wx/log.h>

#include <vector>

namespace testsupport {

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

    // The messages logged at exactly this level, in order.
    std::vector<wxString> AtLevel(wxLogLevel level) const
    {
        std::vector<wxString> texts;
        for (const Record& r : records) {
            if (r.level == level)
                texts.push_back(r.msg);
        }
        return texts;
    }
    std::vector<wxString> Errors() const { return AtLevel(wxLOG_Error); }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override
    {
        records.push_back({level, msg, info.line, info.timestampMS});
    }
};

// Makes a target active until the end of the scope, then puts the former one back.
class ActiveTargetScope {
public:
    explicit ActiveTargetScope(wxLog* target) : m_old(wxLog::SetActiveTarget(target)) {}
    ~ActiveTargetScope() { wxLog::SetActiveTarget(m_old); }
    ActiveTargetScope(const ActiveTargetScope&) = delete;
    ActiveTargetScope& operator=(const ActiveTargetScope&) = delete;

private:
    wxLog* m_old;
};

// A capture that is the active target while it exists.
class ScopedLogCapture : public CaptureLog {
public:
    ScopedLogCapture() : m_scope(this) {}

private:
    ActiveTargetScope m_scope;
};

} // namespace testsupport

using testsupport::ActiveTargetScope;
using testsupport::CaptureLog;
using testsupport::ScopedLogCapture;
