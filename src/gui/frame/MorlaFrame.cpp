#include "gui/frame/MorlaFrame.h"

#include "core/app/LaunchTrace.h"
#include "core/model/EnvDisplayText.h"
#include "core/prefs/MorlaConfig.h"
#include "core/viewrules/PaneRoom.h"
#include "core/viewrules/SavedLayout.h"
#include "gui/frame/ContextReadThread.h"
#include "gui/frame/LogPaneTarget.h"
#include "gui/grid/EnvGridView.h"
#include "gui/gtk/NativeWindowSize.h"

#include <wx/display.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <utility>

namespace {

// The pane that holds the environment grid; a layout without it visible is unusable.
const char kMainPane[] = "Main";
const char kLogPane[] = "logPanel";

// A pane above or below the grid, whose dock's size is taken from the grid's height.
bool IsBesideGrid(const wxAuiPaneInfo& pane)
{
    return pane.IsOk() && pane.IsShown() && pane.IsDocked() &&
           (pane.dock_direction == wxAUI_DOCK_TOP || pane.dock_direction == wxAUI_DOCK_BOTTOM);
}

} // namespace

MyFrame::MyFrame(wxWindow* parent, AppContext context)
    : MyFrameBase(parent), m_context(std::move(context)),
      m_envView(std::make_unique<EnvGridView>(m_pgMgr))
{
    FileVersionNumbers numbers;
    if (!ReadProgramVersion(numbers)) {
        wxMessageBox(_("Cannot find the .EXE file version, exiting !"), _("Error"),
                     wxOK | wxCENTRE);
        m_versionOk = false;
        return;
    }
    g_verMajor = numbers.major;
    g_verMinor = numbers.minor;
    g_verBuild = numbers.build;
    m_versionOk = true;

    ConnectEnvView();
    ConnectFocus();
    Bind(wxEVT_IDLE, &MyFrame::OnIdle, this);
    Bind(wxEVT_SIZE, &MyFrame::OnFrameSize, this);
    if (LaunchTrace::Enabled())
        m_pgMgr->GetGrid()->Bind(wxEVT_PAINT, &MyFrame::OnGridPaintTraced, this);
}

void MyFrame::OnGridPaintTraced(wxPaintEvent& event)
{
    event.Skip();
    const wxPropertyGrid* grid = m_pgMgr->GetGrid();
    if (m_firstPaintTraced || grid->GetRoot()->GetChildCount() == 0)
        return;
    m_firstPaintTraced = true;
    LaunchTrace::Mark("grid-paint");
    // The grid draws after this handler; the queued call runs once that is done.
    CallAfter([] { LaunchTrace::Mark("first-paint"); });
}

MyFrame::~MyFrame()
{
    // A login shell being read is ended with all it started, before the program goes.
    if (m_reading) {
        m_reading->Cancel();
        m_reading->WaitEnded(std::chrono::milliseconds(500));
    }
    DropContextRead();
    ReleaseHelp();
    if (m_versionOk) {
        wxRect rect = GetRect();
        int width = 0, height = 0;
        if (IsShown() && PendingNativeWindowSize(GetHandle(), width, height)) {
            rect.width = width + m_decorSize.left + m_decorSize.right;
            rect.height = height + m_decorSize.top + m_decorSize.bottom;
        }
        SetPrefLong(Prefs(), IE_FRAME_W, rect.width);
        SetPrefLong(Prefs(), IE_FRAME_H, rect.height);
        SetPrefLong(Prefs(), IE_FRAME_X, rect.x);
        SetPrefLong(Prefs(), IE_FRAME_Y, rect.y);
        SetPrefString(Prefs(), IE_PERSPECTIVE_SAVED, LayoutToSave());
        int sw = 0, sh = 0;
        wxDisplaySize(&sw, &sh);
        SetPrefLong(Prefs(), IE_SCREEN_RESOL_X, sw);
        SetPrefLong(Prefs(), IE_SCREEN_RESOL_Y, sh);
    }

    if (m_oldLogTarget) {
        delete wxLog::SetActiveTarget(m_oldLogTarget);
    } else if (m_logTarget && wxLog::GetActiveTarget() == m_logTarget) {
        // The pane's target must not outlive the text control it writes into.
        wxLog::SetActiveTarget(nullptr);
        delete m_logTarget;
    }
    m_logTarget = nullptr;
}

void MyFrame::InstallLogPaneTarget(wxLog* alsoTo)
{
    m_logTarget = new LogPaneTarget(m_textCtrlLog, alsoTo);
    m_oldLogTarget = wxLog::SetActiveTarget(m_logTarget);
}

void MyFrame::RememberBuiltLayoutAndApply(const wxString& savedPerspective)
{
    m_defaultPerspective = m_auiMgr->SavePerspective();
    ApplyPerspective(savedPerspective);
    m_auiMgr->Update();
    UpdateMinimumSize();
}

wxSize MyFrame::MinimumClientSize() const
{
    const int grid = m_envView->MinimumHeight();
    if (grid <= 0)
        return wxDefaultSize;
    // Everything around the grid's manager keeps its size but the log pane, which gives way
    // down to its minimum; the manager shrinks to its minimum. The filter field, there only
    // while the user filters, borrows its room from the grid rather than making the window grow.
    const wxAuiPaneInfo& log = m_auiMgr->GetPane(kLogPane);
    const int logSpare =
        IsBesideGrid(log) ? m_auiMgr->DockSize(log) - m_auiMgr->DockMinSize(log) : 0;
    const int around =
        GetClientSize().y - m_pgMgr->GetSize().y - FilterFieldRoom() - std::max(0, logSpare);
    return wxSize(FromDIP(320), around + grid);
}

void MyFrame::UpdateMinimumSize()
{
    // A hidden window's sizes are the toolkit's estimates; start-up asks again once it shows.
    if (!IsShown())
        return;
    const wxSize least = MinimumClientSize();
    if (least != wxDefaultSize)
        SetMinClientSize(least);
}

void MyFrame::GrowToMinimumBeforeShow()
{
    // A saved size below what the rows need (an older version's default of 400 x 300, say)
    // would squeeze the panes at the first show, below what GTK's scroll bars can be drawn in.
    // The hidden window's estimates are close enough to grow it; the exact minimum follows
    // once it shows.
    const wxSize least = MinimumClientSize();
    if (least == wxDefaultSize)
        return;
    const wxSize now = GetClientSize();
    if (now.x < least.x || now.y < least.y)
        SetClientSize(std::max(now.x, least.x), std::max(now.y, least.y));
}

void MyFrame::GiveRoomToGrid()
{
    wxAuiPaneInfo& log = m_auiMgr->GetPane(kLogPane);
    const int current = IsBesideGrid(log) ? m_auiMgr->DockSize(log) : 0;
    const int need = m_envView->ComfortableHeight();
    if (m_givingRoom || current <= 0 || need <= 0)
        return;
    if (m_logWanted == 0 || current != m_logSet)
        m_logWanted = current;
    const int have = m_pgMgr->GetSize().y + FilterFieldRoom();
    const int size = GivingPaneSize(current, m_logWanted, m_auiMgr->DockMinSize(log), have - need);
    m_logSet = current;
    if (size == current || !m_auiMgr->SetDockSize(log, size))
        return;
    m_givingRoom = true;
    m_auiMgr->Update();
    m_givingRoom = false;
    m_logSet = m_auiMgr->DockSize(log);
}

wxString MyFrame::LayoutToSave()
{
    const wxAuiPaneInfo& log = m_auiMgr->GetPane(kLogPane);
    if (m_logWanted <= 0 || !IsBesideGrid(log))
        return m_auiMgr->SavePerspective();
    return m_auiMgr->SavePerspectiveWithDockSize(log, m_logWanted);
}

void MyFrame::OnFrameSize(wxSizeEvent& event)
{
    // The pane manager has laid the panes out for the new size already (it sees the event
    // first); what the grid lacks now comes from the log pane.
    event.Skip();
    GiveRoomToGrid();
}

void MyFrame::UpdateTitle(const wxString& extra)
{
    if (GetTitle().empty())
        return;
    wxString title = wxString::Format("%s - %s - Version %d.%d - Build: %d", m_context.appName,
                                      _("Taldrove"), g_verMajor, g_verMinor, g_verBuild);
    if (!extra.empty())
        title << "  -  " << extra;
    SetTitle(title);
}

bool MyFrame::ApplyPerspective(const wxString& perspective)
{
    // Checked before the pane manager sees it: some damage makes it loop for good.
    const wxSize client = GetClientSize();
    const SavedLayoutCheck check = CheckSavedLayout(perspective, kMainPane, client.x, client.y);
    if (!check.usable)
        return false;
    const wxString current = m_auiMgr->SavePerspective();
    if (!m_auiMgr->LoadPerspective(check.layout, false))
        return false;
    if (!m_auiMgr->GetPane(kMainPane).IsShown()) {
        // A damaged layout would leave an empty window with no way back; keep the current one.
        m_auiMgr->LoadPerspective(current, false);
        m_auiMgr->Update();
        return false;
    }
    // The log pane's minimum is the program's, not the layout's: an older layout keeps it higher.
    m_auiMgr->GetPane(kLogPane).MinSize(LogPaneMinSize());
    m_auiMgr->Update();
    m_logWanted = 0;
    GiveRoomToGrid();
    UpdateMinimumSize();
    return true;
}

void MyFrame::OnMenuFileReload(wxCommandEvent& event)
{
    LoadEnv();
    event.Skip();
}

void MyFrame::OnMenuFileExit(wxCommandEvent&)
{
    if (DeferCloseWhileStarting())
        return;
    Destroy();
}

bool MyFrame::DeferCloseWhileStarting() const
{
    return m_context.deferCloseWhileStarting && m_context.deferCloseWhileStarting();
}

bool MyFrame::IsEnding() const
{
    return m_context.ending && m_context.ending();
}

void MyFrame::OnCloseWindow(wxCloseEvent& event)
{
    if (event.CanVeto() && DeferCloseWhileStarting()) {
        event.Veto();
        return;
    }
    event.Skip();
}

void MyFrame::OnMenuLogWindowShow(wxCommandEvent& event)
{
    wxAuiPaneInfo& info = m_auiMgr->GetPane(kLogPane);
    if (!info.IsOk()) {
        wxLogDebug("info.IsOk()");
        return;
    }
    if (!info.IsShown() && event.IsChecked()) {
        if (!m_logPaneInfo.empty())
            m_auiMgr->LoadPaneInfo(m_logPaneInfo, info);
        info.Show();
        m_auiMgr->Update();
        m_logWanted = 0;
        GiveRoomToGrid();
        UpdateMinimumSize();
        SetPrefBool(Prefs(), IE_LOG_WINDOW_WANTED, true);
    } else if (info.IsShown() && !event.IsChecked()) {
        m_logPaneInfo = m_auiMgr->SavePaneInfo(info);
        info.Hide();
        m_auiMgr->Update();
        UpdateMinimumSize();
        SetPrefBool(Prefs(), IE_LOG_WINDOW_WANTED, false);
    }
}

void MyFrame::OnUpdateLogWindowShow(wxUpdateUIEvent& event)
{
    event.Check(PrefBool(Prefs(), IE_LOG_WINDOW_WANTED));
}

void MyFrame::OnMenuLogWindowClear(wxCommandEvent&)
{
    m_textCtrlLog->Clear();
}

void MyFrame::OnUpdateLogWindowClear(wxUpdateUIEvent& event)
{
    event.Enable(PrefBool(Prefs(), IE_LOG_WINDOW_WANTED));
}

void MyFrame::OnToolPerspectiveSave(wxCommandEvent& event)
{
    SetPrefString(Prefs(), IE_PERSPECTIVE_SAVED, LayoutToSave());
    event.Skip();
}

void MyFrame::OnToolPerspectiveRestore(wxCommandEvent& event)
{
    ApplyPerspective(PrefString(Prefs(), IE_PERSPECTIVE_SAVED));
    event.Skip();
}

void MyFrame::OnToolPerspectiveReset(wxCommandEvent& event)
{
    ApplyPerspective(m_defaultPerspective);
    event.Skip();
}

void MyFrame::OnUpdateToolHelp(wxUpdateUIEvent& event)
{
    event.Enable(m_helpAvailable);
}

void MyFrame::OnLogKeyDown(wxKeyEvent& event)
{
    // Ctrl+C copies the selected log text, as it does everywhere else on the desktop.
    if (event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == 'C') {
        if (m_textCtrlLog->CanCopy())
            m_textCtrlLog->Copy();
        return;
    }
    event.Skip();
}

void MyFrame::OnIdle(wxIdleEvent&)
{
    // Idle events also come while start-up shows a box or a dialog runs its loop; the deferred
    // tasks count only those of the running program with nothing modal open.
    if (m_context.idleWorkMayRun && !m_context.idleWorkMayRun())
        return;
    ++m_idleCount;
    if (m_idleCount == 5 && PrefBool(Prefs(), IE_TOOLTIPS_SHOW))
        ShowTipOfTheDay();
    if (m_idleCount == 7 && PrefBool(Prefs(), IE_CHECK4UPDATE_WANTED))
        Check4Update(false);
    if (m_idleCount > 10)
        --m_idleCount;
}

void MyFrame::LoadEnv()
{
    if (m_pendingRead) {
        const PendingRead read = *m_pendingRead;
        StartContextRead(read.shown, read.compared);
        return;
    }
    ShowEnv(true);
}

void MyFrame::ShowEnv(bool reread)
{
    // The order and the folding as the preferences keep them; the filter stays as typed.
    m_envView->SetSortByName(PrefBool(Prefs(), IE_SORT_BY_NAME));
    m_envView->SetCollapsedLists(CollapsedLists::FromText(PrefString(Prefs(), IE_COLLAPSED_LISTS)));
    const bool thisSession = m_shownContext.kind == ENV_CONTEXT_SESSION && !m_comparedContext;
    if (thisSession) {
        EnvSnapshotLoad load(LoadRequest(m_shownContext));
        if (const EnvTree* tree = m_envView->ShowSnapshot(load, Prefs()))
            AfterShow(*tree, true);
        return;
    }
    if (reread || !m_contextTrees) {
        StartContextRead(m_shownContext, m_comparedContext);
        return;
    }
    if (const EnvTree* tree = ShowContextTrees())
        AfterShow(*tree, false);
}

void MyFrame::AfterShow(const EnvTree& tree, bool thisSession)
{
    // A redraw while another environment is read keeps saying so.
    if (m_pendingRead)
        SetStatusText(ReadingText(m_pendingRead->shown, m_pendingRead->compared));
    else
        SetStatusText(thisSession || m_contextStatus.empty() ? m_envView->StatusText()
                                                             : m_contextStatus);
    if (PrefLong(Prefs(), IE_LOG_VERBOSITY) >= 5)
        wxLogMessage(_("Environment loaded: %u user and %u system variables."),
                     static_cast<unsigned>(tree.user.variables.size()),
                     static_cast<unsigned>(tree.system.variables.size()));
}
