/*
 * Starts and ends the application. OnInit takes the per-user lock, finds the data directory, reads
 * the command line, builds the main frame and loads the preferences; OnExit saves them and
 * releases the lock. The steps share m_dataDir, g_iniPrefs and m_frame, so their order matters:
 * the directory comes before the configuration, and the configuration before the log file, the
 * frame's place and its pane layout. When OnInit returns false, wxWidgets ends the program without
 * calling OnExit, so a failing step must itself drop what it leaves behind.
 */
#include "Morla.h"

#include "DnDFile.h"
#include "LogPaneTarget.h"
#include "MorlaFrame.h"
#include "core/FrameGeometry.h"
#include "core/MorlaCmdLine.h"
#include "core/MorlaConfig.h"
#include "core/MyFileLog.h"
#include "core/ProgramVersion.h"
#include "core/wxFilterLog.h"
#include "platform/LinkTime.h"
#include "verLib/fileVer.h"

#include <wx/cmdline.h>
#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/snglinst.h>
#include <wx/stdpaths.h>
#include <wx/tooltip.h>
#include <wx/utils.h>

#include <algorithm>

// Holds the lock for as long as the object lives; null while no lock is held, including when the
// program runs unguarded.
wxSingleInstanceChecker* g_singleInstanceChecker = nullptr;

namespace {

// For "/home/u/logs" this gives "/home/u/logs/MorlaLog.txt"; the file name passes through _(), so
// a translation can change it.
wxString LogFileNameFor(const wxString& dir)
{
    return dir + wxFileName::GetPathSeparator() + _("MorlaLog.txt");
}

} // namespace

wxBEGIN_EVENT_TABLE(MyApp, wxApp) EVT_QUERY_END_SESSION(MyApp::OnQueryEndSession)
    EVT_END_SESSION(MyApp::OnEndSession) wxEND_EVENT_TABLE()

        MyApp::MyApp()
{
    // The version reader tells the user in a message box, as every start-up failure does.
    wxFileVersion::SetFailureReporter([](const wxString& message, const wxString& caption) {
        wxMessageBox(message, caption, wxOK | wxCENTRE);
    });
}

MyApp::~MyApp()
{
    // Frees the lock after an OnInit that returned false, when OnExit did not run. After a normal
    // exit the pointer is already null and the delete does nothing.
    delete g_singleInstanceChecker;
    g_singleInstanceChecker = nullptr;
}

bool MyApp::OnInit()
{
    m_appName = GetAppName();
    g_singleInstanceChecker = nullptr;

    // One instance per user: the lock file lives in the user's runtime directory when there is one.
    const wxString user = wxGetUserId();
    const wxString guardName = wxString::Format("%s-%sVaZer", m_appName, user);
    wxString runtimeDir;
    // Without the variable runtimeDir stays empty, and wxSingleInstanceChecker then puts the lock
    // file in the home directory.
    wxGetEnv("XDG_RUNTIME_DIR", &runtimeDir);
    g_singleInstanceChecker = new wxSingleInstanceChecker;
    if (!g_singleInstanceChecker->Create(guardName, runtimeDir)) {
        // No lock can be taken there: run unguarded rather than refuse with a wrong reason.
        wxLogWarning(_("Cannot check for another running instance (lock directory \"%s\")."),
                     runtimeDir);
        delete g_singleInstanceChecker;
        g_singleInstanceChecker = nullptr;
    } else if (g_singleInstanceChecker->IsAnotherRunning()) {
        wxLogError(_("Another program instance is already running, aborting."));
        wxLogDebug(_("Another program instance is already running, aborting."));
        wxBell();
        wxMessageBox(
            wxString::Format(_("Another program instance of %s-%s is already running, aborting."),
                             m_appName, user),
            _("Error"), wxOK);
        delete g_singleInstanceChecker;
        g_singleInstanceChecker = nullptr;
        return false;
    }

    wxArrayString masks;
    masks.Add("*incorrect sRGB profile*");
    m_logFilter = new wxFilterLog(masks);
    // Active before the image handlers are set up, because the mask is meant for a warning that
    // libpng gives while reading a PNG.
    wxLog::SetActiveTarget(m_logFilter);

    wxInitAllImageHandlers();
    m_logChain = nullptr;
    m_fileLog = nullptr;

    // Needs m_appName and sets m_dataDir, on which the log file name and the configuration file
    // both depend.
    if (!EnsureDataDir())
        return false;

    // Both the default and the current value are set here, since the data directory is only known
    // at run time.
    g_iniPrefs.data[IE_LOG_DIR_PATH].dflt.wsVal = m_dataDir;
    g_iniPrefs.data[IE_LOG_DIR_PATH].cur.wsVal = m_dataDir;
    m_logFileName = LogFileNameFor(m_dataDir);

    {
        wxCmdLineParser parser(MorlaCmdLineDesc(), argc, argv);
        int parsed;
        {
            // Silences the parser's own messages for the parse alone; Parse(false) also keeps it
            // from showing the usage, which is shown once below. The result is 0 when all is well,
            // -1 for a help switch and positive for a syntax error.
            wxLogNull noLog;
            parsed = parser.Parse(false);
        }
        if (parsed != 0 || parser.Found("h") || parser.Found("?")) {
            parser.Usage();
            return false;
        }
        if (parser.Found("v")) {
            // Without a version block the reader has said why; the numbers stay zero.
            FileVersionNumbers numbers;
            ReadProgramVersion(numbers);
            wxMessageBox(VersionSwitchText(m_appName, numbers), _("Version"), wxOK | wxCENTRE);
            return false;
        }
        // The debug level, the silent switch and an input file are accepted; the GUI does
        // not act on them (silent mode never reaches this point, main() handles it).
        long debugLevel = 0;
        parser.Found("d", &debugLevel);
    }

    m_frame = new MyFrame(nullptr);
    if (!m_frame->IsVersionOk()) {
        m_frame->Destroy();
        m_frame = nullptr;
        return false;
    }
    m_frame->UpdateTitle(wxEmptyString);

    // CreateConfig must come first: it makes the file and its version entry, which RestoreConfig
    // then checks before it fills g_iniPrefs. The steps below read their settings from there.
    CreateConfig();
    RestoreConfig();

    // The log file goes where the user chose, or into the data directory.
    const wxString logDir = g_iniPrefs.data[IE_LOG_DIR_PATH].cur.wsVal;
    m_logFileName = LogFileNameFor(logDir.empty() ? m_dataDir : logDir);
    if (g_iniPrefs.data[IE_LOG_FILE_WANTED].cur.bVal && !CreateNewLog()) {
        m_frame->Destroy();
        m_frame = nullptr;
        // OnExit will not run after this failure, so the configuration object is released here,
        // without writing g_iniPrefs into it.
        DiscardConfig();
        return false;
    }

    PlaceMainFrame();

    // Comes after CreateNewLog so that the pane's target gets the file log. When no log file is
    // wanted, m_fileLog is still the null set above.
    m_frame->m_logTarget = new LogPaneTarget(m_frame->m_textCtrlLog, m_fileLog);
    m_frame->m_oldLogTarget = wxLog::SetActiveTarget(m_frame->m_logTarget);

    m_frame->Show(true);
    m_frame->InitializeHelp();
    m_dropTarget = new DnDFile(m_frame);
    // The window owns its drop target from here on; m_dropTarget must not be deleted.
    m_frame->SetDropTarget(m_dropTarget);

    // The default layout is taken before the saved one is applied; the other way round, it would
    // be the user's own arrangement.
    m_frame->m_defaultPerspective = m_frame->m_auiMgr->SavePerspective();
    m_frame->ApplyPerspective(g_iniPrefs.data[IE_PERSPECTIVE_SAVED].cur.wsVal);
    m_frame->m_auiMgr->Update();

    wxToolTip::Enable(g_iniPrefs.data[IE_TOOLTIPS_SHOW].cur.bVal);

    m_frame->LoadEnv();
    return true;
}

int MyApp::OnExit()
{
    // The windows are already gone when wxWidgets calls OnExit, so saving relies on g_iniPrefs
    // alone. The lock is released afterwards, so no second instance starts while the file is being
    // written.
    SaveConfig();
    delete g_singleInstanceChecker;
    g_singleInstanceChecker = nullptr;
    return 0;
}

bool MyApp::EnsureDataDir()
{
    wxStandardPaths& paths = wxStandardPaths::Get();
    // Makes GetUserConfigDir follow XDG_CONFIG_HOME, or ~/.config without it, so it must be set
    // before that call. An application named "morla" then gets ~/.config/morla.
    paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
    const wxString configDir = paths.GetUserConfigDir();
    m_dataDir = configDir + wxFileName::GetPathSeparator() + m_appName;
    if (wxDirExists(m_dataDir))
        return true;

    // Failures are told to the user below, in the program's own words.
    wxLogNull noToolkitMessages;
    // The configuration directory itself may not exist yet on a fresh account.
    if (!wxDirExists(configDir))
        wxFileName::Mkdir(configDir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);

    // Lets the question come up once only. If the directory still cannot be made after the file's
    // removal, the next round falls through to the error message instead of asking again.
    bool askedAboutFile = false;
    while (true) {
        if (wxMkdir(m_dataDir))
            return true;
        if (!askedAboutFile && wxFileExists(m_dataDir)) {
            askedAboutFile = true;
            const wxString question =
                wxString::Format("Can't create directory %s\nA file with the name '%s' existsts\n",
                                 m_dataDir, wxFileName(m_dataDir).GetName()) +
                _("Delete the file and create the directory?");
            if (wxMessageBox(question, _("Confirm"), wxYES_NO | wxICON_QUESTION) != wxYES)
                return false;
            wxRemoveFile(m_dataDir);
            if (wxDirExists(m_dataDir))
                return true;
            continue;
        }
        wxMessageBox(_("Can't create: ") + m_dataDir + _("\nCannot continue - Exiting") +
                         _("\nHint: Perhaps a file by the name ") + m_appName + _(" existsts in ") +
                         configDir,
                     _("Error"), wxOK);
        return false;
    }
}

// Places the frame from the preferences, so it has to run after RestoreConfig. w and h are
// references: the scaled sizes are stored back in g_iniPrefs.
void MyApp::PlaceMainFrame()
{
    int sw = 0, sh = 0;
    wxDisplaySize(&sw, &sh);
    IniPrefValue& x = g_iniPrefs.data[IE_FRAME_X].cur;
    IniPrefValue& y = g_iniPrefs.data[IE_FRAME_Y].cur;
    IniPrefValue& w = g_iniPrefs.data[IE_FRAME_W].cur;
    IniPrefValue& h = g_iniPrefs.data[IE_FRAME_H].cur;
    const long savedX = g_iniPrefs.data[IE_SCREEN_RESOL_X].cur.lVal;
    const long savedY = g_iniPrefs.data[IE_SCREEN_RESOL_Y].cur.lVal;
    // Shrinks the width only when the screen is narrower than the one it was saved on: 1200 saved
    // at 1920 becomes 1200 * 1280 / 1920 = 800 at 1280. The divisor is above zero here, as it
    // exceeds sw, and the long long product cannot overflow.
    if (sw < savedX)
        w.lVal = static_cast<int32_t>(static_cast<long long>(w.lVal) * sw / savedX);
    if (sh < savedY)
        h.lVal = static_cast<int32_t>(static_cast<long long>(h.lVal) * sh / savedY);

    const FrameGeometry g = SaneFrameGeometry(x.lVal, y.lVal, w.lVal, h.lVal, sw, sh);
    m_frame->SetSize(g.x, g.y, g.w, g.h, wxSIZE_AUTO);
    // GTK names the nearest monitor for any window, so "on no display" is decided from the
    // displays' own geometry.
    bool onSomeDisplay = false;
    const wxRect rect = m_frame->GetRect();
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        onSomeDisplay = onSomeDisplay || wxDisplay(i).GetGeometry().Intersects(rect);
    if (!onSomeDisplay) {
        // Keeps the size and moves only the position, to the top left corner.
        const wxSize size = m_frame->GetSize();
        m_frame->SetSize(10, 10, size.x, size.y, wxSIZE_AUTO);
    }
}

void MyApp::OnQueryEndSession(wxCloseEvent& event)
{
    if (wxWindow* top = GetTopWindow())
        top->Destroy();
    event.Skip();
}

void MyApp::OnEndSession(wxCloseEvent& event)
{
    event.Skip();
}

// On failure dateText is empty and yearText keeps whatever the caller had in it.
bool MyApp::RetrieveLinkerTimestamp(wxString& dateText, wxString& yearText)
{
    dateText.clear();
    wxDateTime when;
    if (!ReadLinkTime(wxStandardPaths::Get().GetExecutablePath(), when))
        return false;
    FormatLinkDate(when, dateText, yearText);
    return true;
}
