#include "core/app/MyFileLog.h"

#include "core/app/LogLineFormat.h"

#include <wx/convauto.h>
#include <wx/filename.h>

#include <ctime>

MyFileLog::MyFileLog(const wxString& path)
{
    wxLogNull noLog;
    // Opened for reading as well, a pipe would be its own reader and block the program as soon
    // as its buffer is full; a socket cannot be opened like a file anyway.
    if (wxFileName::Exists(path, wxFILE_EXISTS_FIFO | wxFILE_EXISTS_SOCKET))
        return;
    // "a+" creates a missing file, keeps what is there and follows a symbolic link to where
    // it points, so a linked log file is extended, never replaced.
    if (m_file.Open(path, "a+"))
        WriteText(FormatLogStartLine(time(nullptr)));
}

MyFileLog::~MyFileLog()
{
    wxLogNull noLog;
    if (CanWrite()) {
        WriteText(FormatLogEndLine(time(nullptr)));
        m_file.Flush();
    }
    m_file.Close();
}

void MyFileLog::Flush()
{
    if (!m_file.IsOpened())
        return;
    // wxFFile reports a failed flush through the log, which would land here again (and, while
    // the disk stays full, on every idle event).
    wxLogNull noLog;
    m_file.Flush();
}

void MyFileLog::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info)
{
    if (!CanWrite())
        return;
    WriteText(FormatLogRecordLine(level, msg, info));
}

bool MyFileLog::CanWrite() const
{
    return m_file.IsOpened() && !m_file.Error();
}

void MyFileLog::WriteText(const wxString& text)
{
    // wxFFile reports a failed write through the log, that is to this very target and to the
    // user; a lost line of the log file is not worth either.
    wxLogNull noLog;
    m_file.Write(text, wxConvAuto());
}
