// MyApp's side of the preferences: the INI file in the data directory.
#include "core/prefs/IniFileCheck.h"
#include "core/prefs/MorlaConfig.h"
#include "core/viewrules/FrameGeometry.h"
#include "gui/app/Morla.h"
#include "gui/frame/MorlaFrame.h"
#include "platform/LinkTarget.h"

#include <wx/display.h>
#include <wx/file.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/sstream.h>

#include <cstdio>
#include <string>

wxString MyApp::ConfigFileName() const
{
    return m_dataDir + wxFileName::GetPathSeparator() + m_appName + ".ini";
}

namespace {

// The first name beside file that nothing takes yet, not even a dangling link, so that a copy
// never writes through a link or over an earlier copy; empty when all are taken.
wxString FreeBackupName(const wxString& file)
{
    wxString copy = file + ".bak";
    for (int n = 1; PathEntryExists(copy) && n < 1000; ++n)
        copy = wxString::Format("%s.bak.%d", file, n);
    return PathEntryExists(copy) ? wxString() : copy;
}

// A configuration object with no file behind it: reads give the defaults and nothing is ever
// written, for a run whose preferences file cannot be used without losing it.
wxFileConfig* ConfigWithoutFile()
{
    wxStringInputStream empty(wxEmptyString);
    return new wxFileConfig(empty, wxConvAuto());
}

void LogConfigLeftAlone(const wxString& file)
{
    wxLogError(_("The preferences file %s is left as it is; this run starts from the defaults and "
                 "does not write it."),
               file);
}

// Puts content in the place of the file at path in one step: a reader never sees half of it.
bool ReplaceFileContent(const wxString& path, const std::string& content)
{
    wxTempFile file(path);
    return file.IsOpened() && file.Write(content.data(), content.size()) && file.Commit();
}

} // namespace

wxString MyApp::ConfigFileTarget() const
{
    // wxFileConfig replaces the file it writes by renaming a new one over it; handed a link,
    // it would replace the link with a plain file and the file linked to would stop changing.
    return FinalLinkTarget(ConfigFileName());
}

bool MyApp::BackUpConfigFile(const wxString& reason)
{
    const wxString file = ConfigFileName();
    if (!wxFileExists(file) || wxFileName::GetSize(file) == 0)
        return true;
    const wxString copy = FreeBackupName(file);
    // The copy holds the content, read through a link if the file is one.
    if (!copy.empty() && wxCopyFile(file, copy, false)) {
        m_pendingNotices.Add(wxString::Format(
            _("The preferences file %s was %s; a copy of it is kept as %s."), file, reason, copy));
        return true;
    }
    wxLogError(_("Could not keep a copy of the preferences file %s."), file);
    return false;
}

bool MyApp::MoveConfigFileAside(const wxString& why)
{
    // Its content cannot be read, so no copy can be made: the file itself (or the link to it)
    // goes to the copy's name, which needs no read access.
    const wxString file = ConfigFileName();
    const wxString aside = FreeBackupName(file);
    if (!aside.empty() && ::rename(file.fn_str(), aside.fn_str()) == 0) {
        m_pendingNotices.Add(wxString::Format(_("The preferences file %s cannot be read (%s); "
                                                "it is kept as %s and written anew."),
                                              file, why, aside));
        return true;
    }
    wxLogError(_("The preferences file %s cannot be read (%s) and cannot be moved aside; this "
                 "run starts from the defaults and does not write it."),
               file, why);
    return false;
}

void MyApp::UseConfig(wxFileConfig* config)
{
    m_config = config;
    wxConfigBase::Set(config);
}

bool MyApp::IsConfigFileMissing() const
{
    const wxString file = ConfigFileName();
    return !wxFileExists(file) || wxFileName::GetSize(file) == 0;
}

void MyApp::LogPendingNotices()
{
    for (const wxString& notice : m_pendingNotices)
        wxLogMessage("%s", notice);
    m_pendingNotices.clear();
}

namespace {

// What the log says of a file written anew with the values wxFileConfig would have read.
wxString RepairedFileNotice(const IniFileCheck& check)
{
    if (check.dropsRepeats && check.dropsStrayQuotes)
        return wxString::Format(_("damaged (%s; the last value of a repeated key is kept, and a "
                                  "quote inside a quoted value is dropped as on reading) and is "
                                  "written without them"),
                                check.reason);
    if (check.dropsStrayQuotes)
        return wxString::Format(_("damaged (%s; the quote is dropped, as on reading) and is "
                                  "written without it"),
                                check.reason);
    return wxString::Format(_("damaged (%s; the last value of a repeated key is kept) and is "
                              "written without the repeats"),
                            check.reason);
}

} // namespace

bool MyApp::PrepareConfigFile(const wxString& target, const IniFileCheck& check)
{
    switch (check.state) {
    case INI_FILE_MISSING:
    case INI_FILE_USABLE:
        return true;
    case INI_FILE_NOT_REGULAR:
        wxLogError(_("The preferences file %s cannot be used: %s. This run starts from the "
                     "defaults and does not write it."),
                   ConfigFileName(), check.reason);
        return false;
    case INI_FILE_UNREADABLE:
        return MoveConfigFileAside(check.reason);
    case INI_FILE_DAMAGED:
        // Parsing it could exhaust the stack or the time of the INI library: the copy keeps
        // it and the file is started anew.
        if (BackUpConfigFile(
                wxString::Format(_("damaged (%s) and is written anew"), check.reason)) &&
            wxRemoveFile(target))
            return true;
        break;
    case INI_FILE_REPAIRABLE:
        // Read as it is, wxFileConfig would warn at every start and write the repeats back; the
        // repaired content holds the values it would have read.
        if (BackUpConfigFile(RepairedFileNotice(check)) &&
            ReplaceFileContent(target, check.repaired))
            return true;
        break;
    }
    LogConfigLeftAlone(ConfigFileName());
    return false;
}

wxFileConfig* MyApp::OpenConfigFile(const wxString& target)
{
    auto* config =
        new wxFileConfig(m_appName, wxEmptyString, target, wxEmptyString,
                         wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_RELATIVE_PATH, wxConvAuto());
    if (config->HasEntry("/PrefVersion") || config->HasGroup("/PrefVersion")) {
        long version = 0;
        if (config->Read("/PrefVersion", &version) && version <= PREF_VERSION) {
            g_iniPrefs.iVersion = static_cast<int32_t>(ClampPref(version, INT32_MIN, INT32_MAX));
            return config;
        }
    }
    if (!BackUpConfigFile(_("unreadable or of an unknown version and is written anew"))) {
        // Without a copy, rewriting would lose what the user had.
        LogConfigLeftAlone(ConfigFileName());
        delete config;
        return nullptr;
    }
    config->DeleteAll();
    WriteIniDefaults(*config, g_iniPrefs);
    config->Flush();
    return config;
}

void MyApp::CreateConfig()
{
    const wxString target = ConfigFileTarget();
    wxFileConfig* config = nullptr;
    if (PrepareConfigFile(target, CheckIniFile(target)))
        config = OpenConfigFile(target);
    if (!config) {
        config = ConfigWithoutFile();
        WriteIniDefaults(*config, g_iniPrefs);
    }
    UseConfig(config);
}

void MyApp::RestoreConfig()
{
    m_config = wxConfigBase::Get(false);
    if (!m_config) {
        CreateConfig();
        m_config = wxConfigBase::Get(false);
    }

    long version = 0;
    if (m_config->Read("/PrefVersion", &version)) {
        g_iniPrefs.iVersion = static_cast<int32_t>(ClampPref(version, INT32_MIN, INT32_MAX));
        if (version < PREF_VERSION &&
            wxMessageBox(_("The configuration file version is incompatible\nwith the current "
                           "application.\nOK to overwrite?"),
                         _("Confirm"), wxYES_NO) == wxYES &&
            BackUpConfigFile(_("of an older version and is overwritten"))) {
            m_config->DeleteAll();
            wxConfigBase* old = wxConfigBase::Set(nullptr);
            m_config = nullptr;
            delete old;
            CreateConfig();
        }
    }

    if (m_frame) {
        m_config->SetPath("/MainFrame");
        long x = 50, y = 50, w = 350, h = 200;
        m_config->Read("x", &x, 50);
        m_config->Read("y", &y, 50);
        m_config->Read("w", &w, 350);
        m_config->Read("h", &h, 200);
        int sw = 0, sh = 0;
        wxDisplaySize(&sw, &sh);
        const FrameGeometry g = SaneFrameGeometry(x, y, w, h, sw, sh);
        m_frame->SetSize(g.x, g.y, g.w, g.h, wxSIZE_AUTO);
    }
    m_config->SetPath("/");

    ReadIniPrefs(*m_config, g_iniPrefs);
}

void MyApp::SaveConfig()
{
    if (!m_config)
        return;
    WriteIniPrefs(*m_config, g_iniPrefs);
    m_config->Flush();
    if (wxConfigBase::Get(false) == m_config)
        wxConfigBase::Set(nullptr);
    delete m_config;
    m_config = nullptr;
}

void MyApp::DiscardConfig()
{
    if (!m_config)
        return;
    if (wxConfigBase::Get(false) == m_config)
        wxConfigBase::Set(nullptr);
    delete m_config;
    m_config = nullptr;
}
