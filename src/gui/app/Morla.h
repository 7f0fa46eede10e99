// MyApp: start-up, command line, preferences file and shutdown of the program.
//
// Members of MyApp live in several source files: Morla.cpp (start-up steps, shutdown, the data
// directory, the window's placement, the link time, signals), MorlaAppConfig.cpp (the INI file:
// CreateConfig, RestoreConfig, SaveConfig), MorlaLog.cpp (CreateNewLog). The windows never
// reach back into it: they are handed an AppContext (Context()) with what they need.
#pragma once

#include "core/app/AppContext.h"
#include "gui/app/ModalDialogTracker.h"

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>

class MyFrame;
class wxFilterLog;
class MyFileLog;
class wxLogChain;
class wxConfigBase;
class wxFileConfig;
struct IniFileCheck;
class DnDFile;
class InstanceLock;
class RaiseOnRequest;

// The single-instance guard, held from start-up to exit.
extern InstanceLock* g_singleInstanceChecker;

class MyApp : public wxApp {
public:
    MyApp();
    ~MyApp() override;

    // The toolkit's own start (the display opened), with the environment it should see.
    bool Initialize(int& argCount, wxChar** args) override;
    bool OnInit() override;
    int OnExit() override;
    // Closes the main window when a signal came before the main loop started.
    void OnEventLoopEnter(wxEventLoopBase* loop) override;
    // Start-up yields to the toolkit once the window is shown, so the user can already ask to
    // close it; destroyed then, the window would be gone under the steps still to run. True
    // (and the close kept for when the main loop starts) while start-up runs.
    bool DeferCloseWhileStarting();
    // A signal or the end of the session asks the program to end as Exit does: open dialogs
    // are ended at once and the main window is closed once no modal loop runs any more.
    void RequestEnd();
    // True once the program was asked to end by a signal or the end of the session; still
    // true after the application object is gone, for the exit status.
    static bool EndRequested();
    // Idle-driven work (the tip of the day, the update check) may run now: start-up is over,
    // no modal dialog is open and the program is not ending.
    bool IdleWorkMayRun();

    // The executable's build date ("March 6, 2021") and year; false when it cannot be read.
    bool RetrieveLinkerTimestamp(wxString& dateText, wxString& yearText);

    // What the windows are handed: the name, the data directory, the link time, the live
    // preferences and the close-while-starting question, as they stand now.
    AppContext Context();

    void CreateConfig();
    void RestoreConfig();
    void SaveConfig();
    // Releases the configuration object without writing anything to the file.
    void DiscardConfig();

    // Creates the log file target and chains it in; false when the user chose not to go on
    // without the log file.
    bool CreateNewLog();

    MyFrame* m_frame = nullptr;
    wxString m_appName;
    wxFilterLog* m_logFilter = nullptr;
    wxString m_logFileName;
    wxLogChain* m_logChain = nullptr;
    MyFileLog* m_fileLog = nullptr;
    wxConfigBase* m_config = nullptr;
    wxString m_dataDir;
    DnDFile* m_dropTarget = nullptr;

private:
    void OnQueryEndSession(wxCloseEvent& event);
    void OnEndSession(wxCloseEvent& event);
    // Closes the main window once a requested end can no longer pull it from under a modal
    // loop or a start-up step.
    void OnIdleEndIfRequested(wxIdleEvent& event);
    // The main loop runs, no dialog is open and nothing yields: the main window can go now.
    bool CanCloseMainWindowNow();

    // The start-up steps, in the order OnInit takes them; false ends the start-up.
    // Refuses a second instance for the same user (after telling so).
    bool GuardSingleInstance();
    void InstallLogFilter();
    // Creates the per-user data directory (and its parents) when missing.
    bool EnsureDataDir();
    // The data directory is the log directory's default and where the log file goes for now.
    void SetDefaultLogDirectory();
    // Help and version switches end the start-up after answering; a bad command line too.
    bool HandleCommandLine();
    // False when the window could not read the program's version.
    bool CreateMainFrame();
    // SIGTERM, SIGHUP and SIGINT close the main window as Exit does.
    void InstallSignalHandlers();
    // Opens the log file when LogFile/Wanted is set; false when the user chose to end.
    bool OpenLogFileIfWanted();
    // Files dropped on the main window are named in the log.
    void InstallDropTarget();
    void PlaceMainFrame();
    // Copies the INI file beside itself before it is rewritten with defaults; false (after
    // telling so) when no copy could be made.
    bool BackUpConfigFile(const wxString& reason);
    // Moves an INI file that cannot be read to the copy's name; false when it stays.
    bool MoveConfigFileAside(const wxString& why);
    // Readies the INI file for the INI library as the check found it; false (after telling so)
    // when this run must do without it.
    bool PrepareConfigFile(const wxString& target, const IniFileCheck& check);
    // The INI file opened, started anew when of an unknown version; null (after telling so)
    // when that would lose it.
    wxFileConfig* OpenConfigFile(const wxString& target);
    void UseConfig(wxFileConfig* config);
    // The INI file's name in the data directory, and the file it finally names.
    wxString ConfigFileName() const;
    wxString ConfigFileTarget() const;
    // True while there is no preferences file yet, or an empty one.
    bool IsConfigFileMissing() const;
    // Logs the notices kept back while no window could show them (a box before the window
    // would appear would stop the start-up), once the log pane is the log target.
    void LogPendingNotices();

    // Brings the window to the front when a second start asks; held with the instance lock.
    std::unique_ptr<RaiseOnRequest> m_raiseOnRequest;
    // Open modal dialogs; refuses new ones once the program is ending.
    ModalDialogTracker m_modalDialogs;
    // Notices about the preferences file, kept until the log pane exists.
    wxArrayString m_pendingNotices;
    // No preferences file existed when start-up began: the window gets a size that shows the
    // variables instead of the table's small default.
    bool m_firstStart = false;
};

wxDECLARE_APP(MyApp);
