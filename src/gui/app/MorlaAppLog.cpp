// MyApp::CreateNewLog: the log file target and its place in the chain of log targets.
#include "core/app/MyFileLog.h"
#include "core/model/EnvDisplayText.h"
#include "core/prefs/MorlaConfig.h"
#include "gui/app/Morla.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

namespace {
// Log/Verbosity above which the failure to open the log file is itself logged.
constexpr int32_t kVerbosityLogFileFailure = 4;
} // namespace

bool MyApp::CreateNewLog()
{
    m_fileLog = new MyFileLog(m_logFileName);
    if (m_fileLog->GetFile().IsOpened() && !m_fileLog->GetFile().Error()) {
        // The chain takes the active target (the filter) as its previous one, becomes active
        // itself and owns the file target from now on.
        m_logChain = new wxLogChain(m_fileLog);
        return true;
    }

    const wxString text = wxString::Format(
        _("Could not initialize the application log (file \"%s\"). \n\nContinue anyway?"),
        EscapeControls(m_logFileName));
    delete m_fileLog;
    m_fileLog = nullptr;
    if (PrefLong(g_iniPrefs, IE_LOG_VERBOSITY) > kVerbosityLogFileFailure)
        wxLogMessage("%s", text);
    return wxMessageBox(text, _("Error"), wxYES_NO | wxICON_ERROR) == wxYES;
}
