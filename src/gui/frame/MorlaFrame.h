// MyFrame: the main window's behaviour.
//
// Members of MyFrame live in several source files: MorlaFrame.cpp (construction, title, the
// menu and tool handlers, layouts, idle tasks, LoadEnv), MorlaCheck4NewerVersion.cpp
// (Check4Update and the update menu item), MorlaHelp.cpp (InitializeHelp, OnMenuHelp,
// ShowTipOfTheDay), MorlaFrameAbout.cpp (OnMenuAbout), MorlaFrameOptions.cpp
// (OnMenuOptionsSetup), MorlaFrameFind.cpp (the filter field, Sort by name, Which command,
// Save report), MorlaFrameContexts.cpp (the View menu's environments and comparison),
// MorlaFrameFocus.cpp (where the keyboard goes). It is
// handed what it needs from the program in an AppContext and
// never reaches back into the application object. The environment grid's rows, their
// descriptions, context menu and Copy belong to its view, EnvGridView (EnvGridView.cpp).
#pragma once

#include "core/app/AppContext.h"
#include "core/app/ProgramVersion.h"
#include "core/contexts/EnvContextReader.h"
#include "core/contexts/EnvSnapshotLoad.h"
#include "core/report/ReportFile.h"
#include "gui/frame/MorlaBaseFrame.h"

#include <wx/html/helpctrl.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ContextReadThread;
class EnvGridView;
class wxBusyCursor;
class wxLog;
class wxLogTextCtrl;
class wxConfigBase;
class wxHelpControllerHelpProvider;

class MyFrame : public MyFrameBase {
public:
    MyFrame(wxWindow* parent, AppContext context);
    ~MyFrame() override;

    const AppContext& Context() const { return m_context; }
    // The live preference table the context names.
    IniPrefs& Prefs() const { return *m_context.prefs; }

    // False when the executable's version could not be read; start-up then ends.
    bool IsVersionOk() const { return m_versionOk; }

    void UpdateTitle(const wxString& extra);
    // Rebuilds the environment grid from the user's and the system's variables, read again (the
    // environment chosen in the View menu: a login shell runs again). Any other environment
    // than this session is read on a thread of its own: the grid shows what it showed until
    // the answer comes. While one is being read, it is read again from the start.
    void LoadEnv();
    // Rebuilds the grid (for new colours, say) without running anything the user did not ask
    // for: this session is read again, another environment is shown as it was read.
    void RedrawEnv() { ShowEnv(false); }
    // The environment grid's view: what each row stands for, its description and Copy.
    EnvGridView& EnvView() const { return *m_envView; }
    // Asks the update server for the latest version; true when a newer one was announced.
    // A failure goes to the status bar and the log, and for a manual check into a box too.
    bool Check4Update(bool manual);

    // Loads a saved pane layout, brought into range for this window, unless it would hide,
    // float or move the grid pane; false when refused.
    bool ApplyPerspective(const wxString& perspective);

    // Finds the help book, says so when it is missing and sets up the help controller.
    void InitializeHelp();
    // Shows the tip dialog when the tip of the day is wanted and a tips file exists.
    void ShowTipOfTheDay();

    // Start-up steps.
    // Makes the log pane the active log target (handing every record to alsoTo as well, when
    // given) and keeps the target it replaces, to put it back when the window closes.
    void InstallLogPaneTarget(wxLog* alsoTo);
    // Remembers the layout as built, for Reset Layout, then applies the saved one.
    void RememberBuiltLayoutAndApply(const wxString& savedPerspective);

    // The smallest window that still shows the grid's rows it keeps room for, with the panes
    // as they are laid out now and the log pane at its minimum; nothing while the window is
    // hidden.
    void UpdateMinimumSize();
    // Before the first show: makes the window at least as large as that minimum, estimated.
    void GrowToMinimumBeforeShow();
    // Shrinks the log pane while the grid has less room than it wants (its rows and the
    // description box the user wants), down to the log pane's minimum, and lets it grow back
    // to the height the user gave it once there is room again.
    void GiveRoomToGrid();
    // The log pane's height the user wants (as built, restored or dragged); 0 while unknown.
    int WantedLogHeight() const { return m_logWanted; }
    // The layout to save: the log pane at the height the user wants, not at the one a small
    // window left it.
    wxString LayoutToSave();

    // The layout as built, which Reset Layout goes back to.
    const wxString& DefaultPerspective() const { return m_defaultPerspective; }
    // How the hidden log pane was docked; empty while it is shown or was never hidden.
    const wxString& LogPaneInfo() const { return m_logPaneInfo; }

    bool IsHelpAvailable() const { return m_helpAvailable; }
    // The help book's file name, found by InitializeHelp.
    const wxString& HelpFile() const { return m_helpFile; }
    // The controller that shows the help book, and serves the program's help provider; the
    // book is read into it at the first call that finds it available.
    wxHtmlHelpController& HelpController();
    void SetHelpAvailable(bool available) { m_helpAvailable = available; }

    // Where and how to save the report, as the user chose it in the file dialog.
    struct ReportFileChoice {
        wxString path;
        ReportFormat format = REPORT_FORMAT_JSON;
    };
    // Asks the user for the report file; nothing when the user cancels.
    using ReportFileChooser = std::function<std::optional<ReportFileChoice>(wxWindow* parent)>;
    // Replaces the file dialog (tests answer it this way: GTK's own dialog cannot be driven
    // from inside the program).
    void SetReportFileChooser(ReportFileChooser chooser)
    {
        m_chooseReportFile = std::move(chooser);
    }
    // Asks for a file and writes the report of the variables shown into it, as silent mode
    // would write it; false when cancelled or the file cannot be written (the user is told).
    bool SaveReport();
    // True while the filter field is shown above the grid.
    bool IsFilterFieldShown() const;
    // Opens "Which command" on the PATH of a section; entry (in that PATH's order) is shown
    // selected.
    void OpenWhichCommand(bool isSystem, std::optional<size_t> entry = std::nullopt);
    // "Where is this set?" for a variable of the grid or one of its entries: the dialog of its
    // places.
    void OpenWhereSet(const EnvVariable& variable, std::optional<size_t> entry = std::nullopt);
    // The environment the grid shows and, when comparing, the one it is compared with
    // (MorlaFrameContexts.cpp). Not stored: each start shows this session.
    const EnvContextPick& ShownContext() const { return m_shownContext; }
    const std::optional<EnvContextPick>& ComparedContext() const { return m_comparedContext; }
    // Shows another environment, read now (the login shell runs: call it on request only).
    // ShownContext() changes once it has been read. A read still running is cancelled: the
    // newer choice is the one the user wants.
    void ShowContext(const EnvContextPick& pick);
    // Compares the environment shown with another one; nullopt ends the comparison. Read and
    // cancelling as ShowContext.
    void CompareWith(const std::optional<EnvContextPick>& pick);
    // True while an environment is being read (the status bar says so; Escape cancels it).
    bool IsReadingContext() const { return m_reading != nullptr; }
    // Cancels the read: whatever it runs is ended at once, the grid stays as it is, and the
    // status bar says so.
    void CancelContextRead();
    bool OnlyDifferences() const { return m_onlyDifferences; }
    void SetOnlyDifferences(bool only);
    // Where the environments are read from; tests point them at fixtures.
    EnvContextSources& ContextSources() { return *m_contextSources; }
    // Asks for a saved report's path (a file dialog); tests put their own answer in its place.
    void SetSavedReportChooser(std::function<std::optional<wxString>()> chooser)
    {
        m_chooseSavedReport = std::move(chooser);
    }
    // The snapshot a saved report holds: the one shown, or while comparing the first
    // environment as it was read (not the merged rows of the comparison).
    EnvSnapshot ReportedSnapshot() const;

    // Shows the window with the keyboard in the grid (MorlaFrameFocus.cpp).
    bool Show(bool show = true) override;
    // The places Tab and Shift+Tab go through, in their order: the filter field while it is
    // open, the grid, the description box and the log pane while they are shown.
    std::vector<wxWindow*> FocusPlaces() const;
    // Gives the keyboard back to the place that had it last (the grid at first), unless one of
    // the places has it.
    void RestoreFocus();

    // The deferred start-up tasks run at fixed idle events; the count stops at 10.
    int IdleCount() const { return m_idleCount; }
    void SetIdleCount(int count) { m_idleCount = count; }

protected:
    void OnMenuFileReload(wxCommandEvent& event) override;
    void OnMenuFileExit(wxCommandEvent& event) override;
    void OnCloseWindow(wxCloseEvent& event) override;
    // Escape cancels the read of an environment (MorlaFrameContexts.cpp).
    void OnCharHook(wxKeyEvent& event) override;
    void OnMenuOptionsSetup(wxCommandEvent& event) override;
    void OnMenuLogWindowShow(wxCommandEvent& event) override;
    void OnUpdateLogWindowShow(wxUpdateUIEvent& event) override;
    void OnMenuLogWindowClear(wxCommandEvent& event) override;
    void OnUpdateLogWindowClear(wxUpdateUIEvent& event) override;
    void OnMenuHelp(wxCommandEvent& event) override;
    void OnMenuCheckUpdate(wxCommandEvent& event) override;
    // The About dialog (MorlaFrameAbout.cpp).
    void OnMenuAbout(wxCommandEvent& event) override;
    void OnUpdateToolFind(wxUpdateUIEvent& event) override;
    void OnUpdateToolSave(wxUpdateUIEvent& event) override;
    void OnToolPerspectiveSave(wxCommandEvent& event) override;
    void OnToolPerspectiveRestore(wxCommandEvent& event) override;
    void OnToolPerspectiveReset(wxCommandEvent& event) override;
    void OnUpdateToolHelp(wxUpdateUIEvent& event) override;
    void OnLogKeyDown(wxKeyEvent& event) override;
    void OnToolFind(wxCommandEvent& event) override;
    void OnToolSave(wxCommandEvent& event) override;
    void OnMenuSortByName(wxCommandEvent& event) override;
    void OnUpdateSortByName(wxUpdateUIEvent& event) override;
    void OnMenuWhichCommand(wxCommandEvent& event) override;
    // The Legend dialog (MorlaFrameLegend.cpp).
    void OnMenuLegend(wxCommandEvent& event) override;
    void OnUpdateWhichCommand(wxUpdateUIEvent& event) override;
    void OnFilterText(wxCommandEvent& event) override;
    void OnFilterKeyDown(wxKeyEvent& event) override;
    void OnMenuViewContext(wxCommandEvent& event) override;
    void OnUpdateViewContext(wxUpdateUIEvent& event) override;
    void OnMenuViewCompare(wxCommandEvent& event) override;
    void OnMenuViewOnlyDifferences(wxCommandEvent& event) override;
    void OnUpdateViewOnlyDifferences(wxUpdateUIEvent& event) override;
    void OnIdle(wxIdleEvent& event);
    void OnFrameSize(wxSizeEvent& event);

    wxHelpControllerHelpProvider* m_helpProvider = nullptr;
    // The help window's own settings (size, fonts) for this run only, so that they stay out
    // of the program's INI file. Declared before the controller, which writes them when it goes.
    std::unique_ptr<wxConfigBase> m_helpSettings;
    wxHtmlHelpController m_helpController;
    wxString m_helpFile;
    wxLog* m_oldLogTarget = nullptr;
    wxString m_logPaneInfo;
    wxLogTextCtrl* m_logTarget = nullptr;
    wxString m_defaultPerspective;
    int m_idleCount = 0;
    bool m_helpAvailable = false;

private:
    // The smallest client area that still shows the grid's rows it keeps room for;
    // wxDefaultSize while the grid cannot tell.
    wxSize MinimumClientSize() const;
    enum class UpdateOutcome { Newer, NotNewer, Failed };
    // The update check: announceLatest shows "You have the latest version!" when the answer
    // is not newer, tellFailure shows a failure in a box as well.
    UpdateOutcome RunUpdateCheck(bool announceLatest, bool tellFailure);
    // Detaches the program-wide help provider from this window's controller.
    void ReleaseHelp();
    // True when a close must wait for the start-up to end (and is kept for then).
    bool DeferCloseWhileStarting() const;
    // True once the program is ending: a dialog that returns then was ended for it, and the
    // window is about to go.
    bool IsEnding() const;
    // Log/Verbosity, which the help's diagnostic messages are measured against.
    long Verbosity() const;
    // Reads the help book into the controller unless it holds it already; false (logged) when
    // the toolkit cannot read it.
    bool LoadHelpBook();
    // The manual's window closes with Escape, opens at a size for reading with its contents
    // open, and its search results are reached from the keyboard; once per window the
    // controller makes.
    void HookHelpWindowKeys();
    void OnHelpWindowCharHook(wxKeyEvent& event);
    // After a search in the manual's window: its list of results takes the keyboard.
    void OnHelpSearched(wxCommandEvent& event);
    // Hands the view the grid's preferences and callbacks (MorlaFrameFind.cpp).
    void ConnectEnvView();
    // Keeps the toolbars out of the keyboard's way and follows the focus (MorlaFrameFocus.cpp).
    void ConnectFocus();
    // The place of FocusPlaces() that holds window; null for anything else.
    wxWindow* FocusPlaceOf(wxWindow* window) const;
    void OnChildFocus(wxChildFocusEvent& event);
    void OnFrameActivate(wxActivateEvent& event);
    void OnMenuClosed(wxMenuEvent& event);
    // Tab and Shift+Tab between the places; Escape from the description or the log to the grid.
    void OnFrameCharHook(wxKeyEvent& event);
    // The place that had the keyboard last.
    wxWeakRef<wxWindow> m_focusPlace;
    // With the start-up trace on, marks the first time the grid is painted with its rows.
    void OnGridPaintTraced(wxPaintEvent& event);
    bool m_firstPaintTraced = false;
    // Shows or hides the filter field above the grid.
    void ShowFilterField(bool show);
    // The height the filter field takes from the grid's pane; 0 while it is hidden.
    int FilterFieldRoom() const;
    // The file dialog of Save report.
    static std::optional<ReportFileChoice> AskReportFile(wxWindow* parent);
    void ShowEnv(bool reread);
    // The status text and log line of a grid just filled.
    void AfterShow(const EnvTree& tree, bool thisSession);
    // Fills the grid from the contexts as they were read last (a comparison included); the
    // status text of the load goes to m_contextStatus.
    const EnvTree* ShowContextTrees();
    // Shows shown (compared with compared): this session at once, anything else once read.
    void Choose(const EnvContextPick& shown, const std::optional<EnvContextPick>& compared);
    // Starts reading the contexts on a thread of their own, cancelling a read still running.
    void StartContextRead(const EnvContextPick& shown,
                          const std::optional<EnvContextPick>& compared);
    // Ends the read without a word: no answer comes, the busy signs go.
    void DropContextRead();
    // The read's answer, on the window's thread: the trees are made, shown and kept.
    void OnContextRead(std::vector<EnvContextData> answer);
    // What the status bar says while the contexts are read.
    static wxString ReadingText(const EnvContextPick& shown,
                                const std::optional<EnvContextPick>& compared);
    // What a load of the context asks for: the shipped catalogue, the sources the tests may
    // have pointed elsewhere, and provenance from this session's startup files.
    EnvLoadRequest LoadRequest(const EnvContextPick& pick) const;
    // A context of the kind, asking which process or file where needed; nullopt when cancelled.
    std::optional<EnvContextPick> AskContext(EnvContextKind kind);
    std::optional<EnvContextPick> PickProcess();
    // The short name of a context in the status text and descriptions ("Login shell").
    static wxString ShortName(const EnvContextPick& pick);
    wxString ContextTitle() const;

    AppContext m_context;

    std::unique_ptr<EnvGridView> m_envView;
    ReportFileChooser m_chooseReportFile;
    EnvContextPick m_shownContext;
    std::optional<EnvContextPick> m_comparedContext;
    bool m_onlyDifferences = false;
    wxString m_contextStatus;
    // The environments as last read, shown and compared: what a redraw shows again.
    struct ContextTrees {
        EnvContextPick shown;
        std::optional<EnvContextPick> compared;
        EnvSnapshot first;
        std::optional<EnvSnapshot> second;
    };
    std::optional<ContextTrees> m_contextTrees;
    // The read under way and what it reads; both empty when none is.
    std::unique_ptr<ContextReadThread> m_reading;
    struct PendingRead {
        EnvContextPick shown;
        std::optional<EnvContextPick> compared;
    };
    std::optional<PendingRead> m_pendingRead;
    std::unique_ptr<wxBusyCursor> m_busy;
    std::unique_ptr<EnvContextSources> m_contextSources = std::make_unique<EnvContextSources>();
    std::function<std::optional<wxString>()> m_chooseSavedReport;
    wxWeakRef<wxWindow> m_helpWindowHooked;
    // The log pane's dock height the user wants, and the one it was last given or seen at: a
    // different one since then was dragged by the user or loaded with a layout.
    int m_logWanted = 0;
    int m_logSet = 0;
    bool m_givingRoom = false;
    bool m_versionOk = false;
    bool m_helpBookLoaded = false;
};
