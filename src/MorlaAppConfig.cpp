// MyApp's side of the preferences: the INI file in the data directory.
#include "Morla.h"
#include "MorlaFrame.h"
#include "core/FrameGeometry.h"
#include "core/MorlaConfig.h"

#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

// Valid only once OnInit has set m_appName and EnsureDataDir has set m_dataDir.
wxString MyApp::ConfigFileName() const
{
    return m_dataDir + wxFileName::GetPathSeparator() + m_appName + ".ini";
}

// Does nothing for a missing or empty file. The reason is put into the notice's sentence after
// "was", so it must read on from there.
void MyApp::BackUpConfigFile(const wxString& reason)
{
    const wxString file = ConfigFileName();
    if (!wxFileExists(file) || wxFileName::GetSize(file) == 0)
        return;
    // Never overwrite an earlier copy: each rewrite keeps its own.
    wxString copy = file + ".bak";
    // Tries .bak, then .bak.1 up to .bak.999. If all are taken, the copy below fails, because it
    // may not overwrite, and the error is logged.
    for (int n = 1; wxFileExists(copy) && n < 1000; ++n)
        copy = wxString::Format("%s.bak.%d", file, n);
    if (wxCopyFile(file, copy, false))
        m_pendingNotices.Add(wxString::Format(
            _("The preferences file %s was %s; a copy of it is kept as %s."), file, reason, copy));
    else
        wxLogError(_("Could not keep a copy of the preferences file %s."), file);
}

bool MyApp::IsConfigFileMissing() const
{
    const wxString file = ConfigFileName();
    return !wxFileExists(file) || wxFileName::GetSize(file) == 0;
}

// Notices are collected because the configuration is read before the log pane's target is active.
// The "%s" keeps a percent sign in a path from being read as a format.
void MyApp::LogPendingNotices()
{
    for (const wxString& notice : m_pendingNotices)
        wxLogMessage("%s", notice);
    m_pendingNotices.clear();
}

void MyApp::CreateConfig()
{
    auto* config =
        new wxFileConfig(m_appName, wxEmptyString, ConfigFileName(), wxEmptyString,
                         wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_RELATIVE_PATH, wxConvAuto());
    m_config = config;
    wxConfigBase::Set(config);

    // A missing or unreadable version, or one above PREF_VERSION, leads to a file of defaults. An
    // older version passes here and is left to RestoreConfig, which asks the user.
    bool rewrite = true;
    if (config->HasEntry("/PrefVersion") || config->HasGroup("/PrefVersion")) {
        long version = 0;
        if (config->Read("/PrefVersion", &version) && version <= PREF_VERSION) {
            g_iniPrefs.iVersion = static_cast<int32_t>(ClampPref(version, INT32_MIN, INT32_MAX));
            rewrite = false;
        }
    }
    if (!rewrite)
        return;

    BackUpConfigFile(_("unreadable or of an unknown version and is written anew"));
    config->DeleteAll();
    WriteIniDefaults(*config, g_iniPrefs);
    config->Flush();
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
        // On any answer but Yes the older file stays and is read as it is.
        if (version < PREF_VERSION &&
            wxMessageBox(_("The configuration file version is incompatible\nwith the current "
                           "application.\nOK to overwrite?"),
                         _("Confirm"), wxYES_NO) == wxYES) {
            BackUpConfigFile(_("of an older version and is overwritten"));
            m_config->DeleteAll();
            // Detaches the old object before its deletion, so that the global pointer never refers
            // to a freed one. CreateConfig then finds no version entry and writes the defaults.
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
    // The path stays set on the object, so it must return to the root before the preferences are
    // read.
    m_config->SetPath("/");

    ReadIniPrefs(*m_config, g_iniPrefs);
}

// Writes the preferences and gives up the object; a second call, or one after DiscardConfig, finds
// m_config null and does nothing.
void MyApp::SaveConfig()
{
    if (!m_config)
        return;
    WriteIniPrefs(*m_config, g_iniPrefs);
    m_config->Flush();
    // wxWidgets deletes the global configuration object at its own cleanup, so it must let go of
    // this one first, or it would be freed twice.
    if (wxConfigBase::Get(false) == m_config)
        wxConfigBase::Set(nullptr);
    delete m_config;
    m_config = nullptr;
}

// Releases the object as SaveConfig does, but without copying g_iniPrefs into it; used when
// start-up fails after the configuration was loaded.
void MyApp::DiscardConfig()
{
    if (!m_config)
        return;
    if (wxConfigBase::Get(false) == m_config)
        wxConfigBase::Set(nullptr);
    delete m_config;
    m_config = nullptr;
}
