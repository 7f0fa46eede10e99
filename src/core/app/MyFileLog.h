// MyFileLog: the log target that appends the program's log records to a UTF-8 text file.
#pragma once

#include <wx/ffile.h>
#include <wx/log.h>
#include <wx/string.h>

// Writes one line per record, framed per run by a start line (on construction) and an end line
// (on destruction), so that one file collects the runs one after another. It never reports a
// failure itself: the creator asks GetFile() whether the file is open and free of errors.
class MyFileLog : public wxLog {
public:
    // Opens (or creates) the file for appending; toolkit logging is off meanwhile, so a failure
    // shows nothing.
    explicit MyFileLog(const wxString& path);
    ~MyFileLog() override;

    void Flush() override;

    const wxFFile& GetFile() const { return m_file; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    bool CanWrite() const;
    void WriteText(const wxString& text);

    wxFFile m_file;
};
