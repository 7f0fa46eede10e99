#include "gui/app/Morla.h"

#include "core/app/LaunchTrace.h"
#include "core/app/MorlaCmdLine.h"
#include "core/app/MyFileLog.h"
#include "core/app/ProgramVersion.h"
#include "core/app/wxFilterLog.h"
#include "core/model/EnvDisplayText.h"
#include "core/prefs/MorlaConfig.h"
#include "core/viewrules/FrameGeometry.h"
#include "gui/app/RaiseOnRequest.h"
#include "gui/frame/DisplayArea.h"
#include "gui/frame/DnDFile.h"
#include "gui/frame/LogPaneTarget.h"
#include "gui/frame/MorlaFrame.h"
#include "gui/gtk/FirstShow.h"
#include "gui/gtk/ToolkitEnvironment.h"
#include "platform/InstanceDoorbell.h"
#include "platform/InstanceLock.h"
#include "platform/LinkTime.h"
#include "platform/TerminationSignals.h"
#include "verLib/fileVer.h"

#include <wx/cmdline.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/tooltip.h>
#include <wx/utils.h>

#include <algorithm>
#include <csignal>

InstanceLock* g_singleInstanceChecker = nullptr;

namespace {

wxString LogFileNameFor(const wxString& dir)
{
    return dir + wxFileName::GetPathSeparator() + _("MorlaLog.txt");
}

} // namespace

MyApp::MyApp()
{
    // Made before the toolkit connects to the display: what comes before is loading.
    LaunchTrace::Mark("app-created");
    // The version reader tells the user in a message box, as every start-up failure does.
    wxFileVersion::SetFailureReporter([](const wxString& message, const wxString& caption) {
        wxMessageBox(message, caption, wxOK | wxCENTRE);
    });
    Bind(wxEVT_QUERY_END_SESSION, &MyApp::OnQueryEndSession, this);
    Bind(wxEVT_END_SESSION, &MyApp::OnEndSession, this);
    Bind(wxEVT_IDLE, &MyApp::OnIdleEndIfRequested, this);
    m_modalDialogs.Register();
}

MyApp::~MyApp()
{
    delete g_singleInstanceChecker;
    g_singleInstanceChecker = nullptr;
}

namespace {

// True from the first to the last step of start-up.
bool g_starting = false;

// A window close that came while start-up was still running, acted on when the main loop
// starts.
bool g_closeWhenLoopStarts = false;

// A signal or the end of the session asked the program to end; the main window is closed once
// that can be done safely, and only once.
bool g_endRequested = false;
bool g_mainWindowClosed = false;

struct StartingScope {
    StartingScope() { g_starting = true; }
    ~StartingScope() { g_starting = false; }
    StartingScope(const StartingScope&) = delete;
    StartingScope& operator=(const StartingScope&) = delete;
};

} // namespace

bool MyApp::Initialize(int& argCount, wxChar** args)
{
    ToolkitEnvironment::BeforeStart();
    const bool started = wxApp::Initialize(argCount, args);
    ToolkitEnvironment::AfterStart();
    LaunchTrace::Mark("toolkit-started");
    return started;
}

bool MyApp::OnInit()
{
    const StartingScope starting;
    LaunchTrace::Mark("on-init");
    // First, before anything that can take time: a signal from here on ends the program as
    // Exit does.
    InstallSignalHandlers();
    if (EarlyTerminationSignal() != 0) {
        // It came while the toolkit was starting: nothing was read, nothing is saved, no lock
        // was taken.
        return false;
    }
    m_appName = GetAppName();
    if (!GuardSingleInstance())
        return false;
    LaunchTrace::Mark("lock");
    InstallLogFilter();
    wxInitAllImageHandlers();
    m_logChain = nullptr;
    m_fileLog = nullptr;
    if (!EnsureDataDir())
        return false;
    SetDefaultLogDirectory();
    if (!HandleCommandLine())
        return false;
    LaunchTrace::Mark("command-line");
    if (!CreateMainFrame())
        return false;
    LaunchTrace::Mark("frame-created");
    m_pendingNotices.clear();
    m_firstStart = IsConfigFileMissing();
    CreateConfig();
    RestoreConfig();
    LaunchTrace::Mark("config");
    if (!OpenLogFileIfWanted())
        return false;
    PlaceMainFrame();
    m_frame->InstallLogPaneTarget(m_fileLog);
    LogPendingNotices();
    LaunchTrace::Mark("placed");
    // The window is laid out and filled before it is shown: its first paint has the rows, and
    // nothing is laid out or painted twice.
    InstallDropTarget();
    m_frame->RememberBuiltLayoutAndApply(PrefString(g_iniPrefs, IE_PERSPECTIVE_SAVED));
    wxToolTip::Enable(PrefBool(g_iniPrefs, IE_TOOLTIPS_SHOW));
    LaunchTrace::Mark("layout");
    m_frame->LoadEnv();
    LaunchTrace::Mark("loaded");
    m_frame->GrowToMinimumBeforeShow();
    const wxSize placed = m_frame->GetSize();
    SizeBeforeFirstShow(m_frame->GetHandle(), placed.x, placed.y);
    m_frame->Show(true);
    LaunchTrace::Mark("shown");
    m_frame->InitializeHelp();
    LaunchTrace::Mark("help");
    // Measured on the shown window: a hidden one's sizes are the toolkit's estimates.
    m_frame->UpdateMinimumSize();
    return true;
}

bool MyApp::GuardSingleInstance()
{
    g_singleInstanceChecker = nullptr;
    // One instance per user: the lock file lives in the user's runtime directory when there is
    // one.
    const wxString user = wxGetUserId();
    const wxString guardName = wxString::Format("%s-%sVaZer", m_appName, user);
    wxString runtimeDir;
    wxGetEnv("XDG_RUNTIME_DIR", &runtimeDir);
    g_singleInstanceChecker = new InstanceLock;
    if (!g_singleInstanceChecker->Create(guardName, runtimeDir)) {
        // No lock can be taken there: run unguarded rather than refuse with a wrong reason.
        wxLogWarning(_("Cannot check for another running instance (lock directory \"%s\")."),
                     EscapeControls(runtimeDir));
        delete g_singleInstanceChecker;
        g_singleInstanceChecker = nullptr;
        return true;
    }
    const wxString doorbellName = guardName + ".raise";
    if (!g_singleInstanceChecker->IsAnotherRunning()) {
        // A later start asks through it to bring this window to the front; without it, that
        // start still says why it ends.
        m_raiseOnRequest = std::make_unique<RaiseOnRequest>();
        if (!m_raiseOnRequest->Start(doorbellName, runtimeDir))
            m_raiseOnRequest.reset();
        return true;
    }
    {
        // No window is up to hold the log yet: records that the toolkit would show as a box
        // of their own go to standard error, so that the message box below is the only one.
        std::unique_ptr<wxLogStderr> toStderr;
        wxLog* before = nullptr;
        if (dynamic_cast<wxLogGui*>(wxLog::GetActiveTarget())) {
            toStderr = std::make_unique<wxLogStderr>();
            before = wxLog::SetActiveTarget(toStderr.get());
        }
        wxLogError(_("Another program instance is already running, aborting."));
        wxLogDebug(_("Another program instance is already running, aborting."));
        if (toStderr)
            wxLog::SetActiveTarget(before);
    }
    wxBell();
    wxMessageBox(wxString::Format(_("Another program instance of %s-%s is already running, "
                                    "aborting."),
                                  m_appName, user),
                 _("Error"), wxOK);
    InstanceDoorbell::Ring(doorbellName, runtimeDir);
    delete g_singleInstanceChecker;
    g_singleInstanceChecker = nullptr;
    return false;
}

void MyApp::InstallLogFilter()
{
    wxArrayString masks;
    masks.Add("*incorrect sRGB profile*");
    m_logFilter = new wxFilterLog(masks);
    wxLog::SetActiveTarget(m_logFilter);
}

void MyApp::SetDefaultLogDirectory()
{
    SetPrefDefault(g_iniPrefs, IE_LOG_DIR_PATH, m_dataDir);
    SetPrefString(g_iniPrefs, IE_LOG_DIR_PATH, m_dataDir);
    m_logFileName = LogFileNameFor(m_dataDir);
}

bool MyApp::HandleCommandLine()
{
    wxCmdLineParser parser(MorlaCmdLineDesc(), argc, argv);
    int parsed;
    {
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
    // The debug level, the silent switch and an input file are accepted; the GUI does not act
    // on them (silent mode never reaches this point, main() handles it).
    long debugLevel = 0;
    parser.Found("d", &debugLevel);
    return true;
}

bool MyApp::CreateMainFrame()
{
    m_frame = new MyFrame(nullptr, Context());
    if (!m_frame->IsVersionOk()) {
        m_frame->Destroy();
        m_frame = nullptr;
        return false;
    }
    m_frame->UpdateTitle(wxEmptyString);
    return true;
}

namespace {

void CloseMainWindowNow()
{
    if (g_mainWindowClosed)
        return;
    g_mainWindowClosed = true;
    if (wxWindow* top = wxTheApp->GetTopWindow())
        top->Destroy();
    else
        wxTheApp->ExitMainLoop();
    // The window goes at the next idle time; on a quiet display nothing else would bring one.
    wxWakeUpIdle();
}

// Logout, kill and a closed terminal end the program the way Exit does, so that the window's
// geometry, the layout and the preferences are saved and the lock is released. The toolkit
// calls this from whichever loop runs (a dialog's too), not from the signal itself.
void EndOnSignal(int)
{
    wxGetApp().RequestEnd();
}

} // namespace

bool MyApp::DeferCloseWhileStarting()
{
    if (!g_starting)
        return false;
    g_closeWhenLoopStarts = true;
    return true;
}

bool MyApp::EndRequested()
{
    return g_endRequested || EarlyTerminationSignal() != 0;
}

void MyApp::RequestEnd()
{
    g_endRequested = true;
    // Nobody answers a dialog at logout: each open one ends now (as Cancel), and one that would
    // open later returns at once. The code after each ShowModal sees the end coming and leaves
    // the main window alone.
    m_modalDialogs.RefuseNew(true);
    m_modalDialogs.CancelAll();
    if (CanCloseMainWindowNow())
        CloseMainWindowNow();
    // Otherwise the idle handler closes it once the dialogs' loops have returned, or the main
    // loop does when it starts.
    wxWakeUpIdle();
}

bool MyApp::CanCloseMainWindowNow()
{
    if (g_starting || !IsMainLoopRunning() || m_modalDialogs.AnyOpen())
        return false;
    const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    return loop && loop->IsMain() && !loop->IsYielding();
}

void MyApp::OnIdleEndIfRequested(wxIdleEvent& event)
{
    if (g_endRequested && !g_mainWindowClosed && CanCloseMainWindowNow())
        CloseMainWindowNow();
    event.Skip();
}

bool MyApp::IdleWorkMayRun()
{
    return !g_starting && !g_endRequested && !m_modalDialogs.AnyOpen();
}

void MyApp::OnEventLoopEnter(wxEventLoopBase* loop)
{
    wxApp::OnEventLoopEnter(loop);
    if ((g_closeWhenLoopStarts || g_endRequested) && loop && loop->IsMain()) {
        g_closeWhenLoopStarts = false;
        CloseMainWindowNow();
    }
}

void MyApp::InstallSignalHandlers()
{
    g_closeWhenLoopStarts = false;
    g_endRequested = false;
    g_mainWindowClosed = false;
    m_modalDialogs.RefuseNew(false);
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        SetSignalHandler(signal, EndOnSignal);
}

void MyApp::InstallDropTarget()
{
    // The window owns the drop target from here on.
    m_dropTarget = new DnDFile(m_frame);
    m_frame->SetDropTarget(m_dropTarget);
}

bool MyApp::OpenLogFileIfWanted()
{
    // The log file goes where the user chose, or into the data directory.
    const wxString logDir = PrefString(g_iniPrefs, IE_LOG_DIR_PATH);
    m_logFileName = LogFileNameFor(logDir.empty() ? m_dataDir : logDir);
    if (!PrefBool(g_iniPrefs, IE_LOG_FILE_WANTED) || CreateNewLog())
        return true;
    m_frame->Destroy();
    m_frame = nullptr;
    DiscardConfig();
    return false;
}

int MyApp::OnExit()
{
    m_raiseOnRequest.reset();
    SaveConfig();
    delete g_singleInstanceChecker;
    g_singleInstanceChecker = nullptr;
    return 0;
}

bool MyApp::EnsureDataDir()
{
    wxStandardPaths& paths = wxStandardPaths::Get();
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

void MyApp::PlaceMainFrame()
{
    int sw = 0, sh = 0;
    wxDisplaySize(&sw, &sh);
    // A display smaller than the one the size was saved on scales the saved size down.
    const long savedX = PrefLong(g_iniPrefs, IE_SCREEN_RESOL_X);
    const long savedY = PrefLong(g_iniPrefs, IE_SCREEN_RESOL_Y);
    if (sw < savedX)
        SetPrefLong(g_iniPrefs, IE_FRAME_W,
                    static_cast<int32_t>(static_cast<long long>(PrefLong(g_iniPrefs, IE_FRAME_W)) *
                                         sw / savedX));
    if (sh < savedY)
        SetPrefLong(g_iniPrefs, IE_FRAME_H,
                    static_cast<int32_t>(static_cast<long long>(PrefLong(g_iniPrefs, IE_FRAME_H)) *
                                         sh / savedY));

    const wxRect area = DisplayClientArea(nullptr);
    const FrameGeometry g =
        m_firstStart
            ? FirstStartFrameGeometry(area.x, area.y, area.width, area.height)
            : SaneFrameGeometry(PrefLong(g_iniPrefs, IE_FRAME_X), PrefLong(g_iniPrefs, IE_FRAME_Y),
                                PrefLong(g_iniPrefs, IE_FRAME_W), PrefLong(g_iniPrefs, IE_FRAME_H),
                                sw, sh);
    m_frame->SetSize(g.x, g.y, g.w, g.h, wxSIZE_AUTO);
    // GTK names the nearest monitor for any window, so "on no display" is decided from the
    // displays' own geometry.
    bool onSomeDisplay = false;
    const wxRect rect = m_frame->GetRect();
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        onSomeDisplay = onSomeDisplay || wxDisplay(i).GetGeometry().Intersects(rect);
    if (!onSomeDisplay) {
        const wxSize size = m_frame->GetSize();
        m_frame->SetSize(10, 10, size.x, size.y, wxSIZE_AUTO);
    }
}

void MyApp::OnQueryEndSession(wxCloseEvent& event)
{
    // The main window goes as at a signal: not from under an open dialog.
    RequestEnd();
    event.Skip();
}

void MyApp::OnEndSession(wxCloseEvent& event)
{
    event.Skip();
}

AppContext MyApp::Context()
{
    AppContext context;
    context.appName = m_appName;
    context.dataDir = m_dataDir;
    context.linkTime = [this](wxString& date, wxString& year) {
        return RetrieveLinkerTimestamp(date, year);
    };
    context.prefs = &g_iniPrefs;
    context.deferCloseWhileStarting = [this] { return DeferCloseWhileStarting(); };
    context.ending = [] { return EndRequested(); };
    context.idleWorkMayRun = [this] { return IdleWorkMayRun(); };
    return context;
}

bool MyApp::RetrieveLinkerTimestamp(wxString& dateText, wxString& yearText)
{
    dateText.clear();
    wxDateTime when;
    if (!ReadLinkTime(wxStandardPaths::Get().GetExecutablePath(), when))
        return false;
    FormatLinkDate(when, dateText, yearText);
    return true;
}
