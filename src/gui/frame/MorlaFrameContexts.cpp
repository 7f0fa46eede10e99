// MyFrame: the View menu's environments (this session, the login shell, the systemd user
// manager, environment.d, a process, a saved report) and the comparison of two of them.
#include "core/findings/EnvFindings.h"
#include "core/model/EnvCatalogue.h"
#include "core/report/EnvCompare.h"
#include "core/sources/StartupFileReader.h"
#include "gui/dialogs/processpicker/ProcessPickerDlg.h"
#include "gui/frame/ContextReadThread.h"
#include "gui/frame/MorlaFrame.h"
#include "gui/grid/EnvGridView.h"
#include "platform/LenientUtf8.h"

#include <wx/choicdlg.h>
#include <wx/cursor.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <unistd.h>

namespace {

// Maps a View menu id to a kind by position: the ids run on from ID_MENU_CONTEXT_FIRST in the
// order of EnvContextKinds(), so the id two above the first gives kinds[2]. Reordering one without
// the other makes the menu show the wrong environment.
EnvContextKind KindOfMenuItem(int id)
{
    const std::vector<EnvContextKind>& kinds = EnvContextKinds();
    // An id below the first gives a negative difference, which turns into a huge size_t, so the
    // one bound check below catches ids on both sides and falls back to this session.
    const auto index = static_cast<size_t>(id - ID_MENU_CONTEXT_FIRST);
    return index < kinds.size() ? kinds[index] : ENV_CONTEXT_SESSION;
}

void LogNotes(const EnvTree& tree, const std::vector<wxString>& notes)
{
    for (const wxString& note : notes)
        wxLogWarning("%s: %s", ContextLabelOf(tree), note);
}

bool RunsStartupFiles(const EnvContextPick& pick)
{
    return EnvContextRunsStartupFiles(pick.kind);
}

} // namespace

// The kind's argument decides the form: pid 4711 gives "process 4711", a saved report gives its
// file name without the directory, and a kind without an argument gives its own name.
wxString MyFrame::ShortName(const EnvContextPick& pick)
{
    switch (EnvContextRowOf(pick.kind).argument) {
    case ENV_CONTEXT_PROCESS_ID:
        return wxString::Format(_("process %ld"), pick.pid);
    case ENV_CONTEXT_FILE_PATH:
        return ShownText(wxFileName(pick.path).GetFullName());
    case ENV_CONTEXT_NO_ARGUMENT:
        break;
    }
    return EnvContextKindName(pick.kind);
}

// Empty for this session on its own; a comparison is named even when this session is its first
// half.
wxString MyFrame::ContextTitle() const
{
    if (m_comparedContext)
        return wxString::Format(_("%s compared with %s"), ShortName(m_shownContext),
                                ShortName(*m_comparedContext));
    if (m_shownContext.kind == ENV_CONTEXT_SESSION)
        return wxString();
    return ShortName(m_shownContext);
}

void MyFrame::ShowContext(const EnvContextPick& pick)
{
    // Keeps the comparison on show, so choosing another environment while comparing reads both
    // again.
    Choose(pick, m_comparedContext);
}

void MyFrame::CompareWith(const std::optional<EnvContextPick>& pick)
{
    Choose(m_shownContext, pick);
}

// Both ShowContext and CompareWith end here. Only this session without a comparison is shown at
// once; for anything else m_shownContext and m_comparedContext stay as they are until
// OnContextRead has the answer, so a cancelled read leaves them matching the grid.
void MyFrame::Choose(const EnvContextPick& shown, const std::optional<EnvContextPick>& compared)
{
    // The branch for this session never reaches StartContextRead, so a read still running has to
    // be dropped here, or its answer would later replace the grid.
    DropContextRead();
    if (shown.kind == ENV_CONTEXT_SESSION && !compared) {
        m_shownContext = shown;
        m_comparedContext.reset();
        LoadEnv();
        UpdateTitle(ContextTitle());
        return;
    }
    StartContextRead(shown, compared);
}

wxString MyFrame::ReadingText(const EnvContextPick& shown,
                              const std::optional<EnvContextPick>& compared)
{
    // One environment that runs startup files is enough for this text, whichever side of the
    // comparison it is on.
    if (RunsStartupFiles(shown) || (compared && RunsStartupFiles(*compared)))
        return _("Running your login shell and its startup files... (Escape cancels)");
    if (compared)
        return wxString::Format(_("Reading %s and %s... (Escape cancels)"), ShortName(shown),
                                ShortName(*compared));
    return wxString::Format(_("Reading %s... (Escape cancels)"), ShortName(shown));
}

void MyFrame::StartContextRead(const EnvContextPick& shown,
                               const std::optional<EnvContextPick>& compared)
{
    DropContextRead();
    std::vector<EnvContextPick> picks;
    // This session is left out because OnContextRead loads it itself. The order, shown before
    // compared, is the one in which OnContextRead takes the answers: for this session compared
    // with the login shell the list holds the login shell alone.
    for (const EnvContextPick* pick : {&shown, compared ? &*compared : nullptr}) {
        if (pick && pick->kind != ENV_CONTEXT_SESSION)
            picks.push_back(*pick);
    }
    // Set before the thread is made, since OnContextRead ignores an answer that finds no pending
    // read.
    m_pendingRead = PendingRead{shown, compared};
    // The arrow with a clock: the window goes on answering meanwhile.
    const wxCursor working(wxCURSOR_ARROWWAIT);
    m_busy = std::make_unique<wxBusyCursor>(&working);
    SetStatusText(ReadingText(shown, compared));
    m_reading = std::make_unique<ContextReadThread>(
        *this, std::move(picks), *m_contextSources,
        [this](ContextReadThread::Answer answer) { OnContextRead(std::move(answer)); });
}

// Resetting an empty pointer or optional does nothing, so callers need not ask whether a read is
// running.
void MyFrame::DropContextRead()
{
    m_reading.reset();
    m_pendingRead.reset();
    m_busy.reset();
}

void MyFrame::CancelContextRead()
{
    if (!m_reading)
        return;
    // The name is taken first because DropContextRead empties m_pendingRead, which is filled
    // whenever m_reading is.
    const wxString what = ShortName(m_pendingRead->shown);
    DropContextRead();
    SetStatusText(wxString::Format(_("Reading %s was cancelled; the window shows what it showed "
                                     "before."),
                                   what));
}

void MyFrame::OnCharHook(wxKeyEvent& event)
{
    // Only a plain Escape during a read is used up here; any other key, or Escape with a modifier,
    // is skipped so that it goes on to its usual handling.
    if (m_reading && event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE) {
        CancelContextRead();
        return;
    }
    event.Skip();
}

void MyFrame::OnContextRead(std::vector<EnvContextData> answer)
{
    if (!m_pendingRead || IsEnding() || IsBeingDeleted())
        return;
    // A copy, because DropContextRead clears the member, while both picks are needed to the end of
    // this method.
    const PendingRead read = *m_pendingRead;
    DropContextRead();

    // Position in answer, which holds no entry for this session. With the login shell compared
    // with this session, the first call takes answer[0] and the second takes none.
    size_t next = 0;
    // The context's snapshot from its answer (this session is read here and now), its notes
    // logged.
    auto snapshotOf = [&](const EnvContextPick& pick) {
        EnvLoadRequest request = LoadRequest(pick);
        if (pick.kind != ENV_CONTEXT_SESSION && next < answer.size())
            request.read = std::move(answer[next++]);
        EnvSnapshot snapshot = LoadSnapshot(std::move(request));
        LogNotes(snapshot.tree, snapshot.notes);
        return snapshot;
    };
    // The shown snapshot has to be made before the compared one, as each call moves next forward.
    // Both are complete before any member changes.
    ContextTrees trees{read.shown, read.compared, snapshotOf(read.shown), std::nullopt};
    if (read.compared)
        trees.second = snapshotOf(*read.compared);
    // ShowContextTrees and ContextTitle read these members, so they are set before either is
    // called.
    m_shownContext = read.shown;
    m_comparedContext = read.compared;
    m_contextTrees = std::move(trees);
    if (const EnvTree* shown = ShowContextTrees())
        AfterShow(*shown, false);
    UpdateTitle(ContextTitle());
}

EnvLoadRequest MyFrame::LoadRequest(const EnvContextPick& pick) const
{
    EnvLoadRequest request;
    request.context = pick;
    request.options.catalogue = &EnvCatalogue::Shipped();
    request.sources = *m_contextSources;
    request.provenanceFrom = StartupLocations::FromEnvironment();
    return request;
}

EnvSnapshot MyFrame::ReportedSnapshot() const
{
    // ShowContextTrees merges into a copy, so first still holds the rows as they were read.
    if (m_comparedContext && m_contextTrees)
        return m_contextTrees->first;
    return m_envView->Snapshot();
}

void MyFrame::SetOnlyDifferences(bool only)
{
    // Kept here as well as in the view, because ShowContextTrees hands it to the view again after
    // filling a comparison.
    m_onlyDifferences = only;
    m_envView->SetOnlyDifferences(only);
}

namespace {

// The user's login shell, as the environment shown says it, else as the password database does.
wxString ShellOf(const EnvTree& tree)
{
    if (const EnvVariable* shell = FindVariable(tree.user, wxS("SHELL")))
        return shell->value;
    return StartupLocations::FromEnvironment().shell;
}

} // namespace

// Needs m_contextTrees to be filled. Returns the tree the view shows, or null when the view gives
// none, in which case OnContextRead leaves out AfterShow.
const EnvTree* MyFrame::ShowContextTrees()
{
    // Works on a copy: the comparison below overwrites the user section and the label, and a later
    // redraw must start from what was read.
    EnvSnapshot snapshot = m_contextTrees->first;
    EnvTree& tree = snapshot.tree;
    if (!m_comparedContext || !m_contextTrees->second) {
        m_contextStatus = tree.contextError;
        return m_envView->ShowSnapshot(std::move(snapshot), PATH_RULES_POSIX, Prefs());
    }

    const EnvTree& other = m_contextTrees->second->tree;
    const wxString firstName = ShortName(m_shownContext);
    const wxString secondName = ShortName(*m_comparedContext);
    const wxString label =
        wxString::Format(_("%s compared with %s"), ContextLabelOf(tree), ContextLabelOf(other));
    // With either side unopened the first environment is shown unmerged under the comparison's
    // label. Its own error comes first, and the other's is used only when it has none.
    if (!tree.user.opened || !other.user.opened) {
        // Nothing to compare: the one shown, and why the comparison is missing.
        if (tree.contextError.empty())
            tree.contextError = other.contextError;
        tree.contextLabel = label;
        m_contextStatus = tree.contextError;
        return m_envView->ShowSnapshot(std::move(snapshot), PATH_RULES_POSIX, Prefs());
    }

    // The order matters from here: ShellOf looks for SHELL in tree.user before the merged rows
    // replace it, and the summary is made before comparison.variables is moved into the view.
    EnvComparison comparison = CompareEnvSections(tree.user, other.user);
    // What the startup files set first; what only how each was started explains after, folded.
    GroupComparison(comparison,
                    snapshot.provenance ? snapshot.provenance.get() : m_envView->Provenance(),
                    StartupReadersOfShell(ShellOf(tree)));
    tree.user = std::move(comparison.merged);
    tree.contextLabel = label;
    m_contextStatus = EnvComparisonSummary(comparison, firstName, secondName);
    const EnvTree* shown = m_envView->ShowComparedSnapshot(
        std::move(snapshot), PATH_RULES_POSIX, Prefs(), std::move(comparison.variables),
        comparison.launchFrom, firstName, secondName);
    if (!shown)
        return nullptr;
    m_envView->SetOnlyDifferences(m_onlyDifferences);
    return shown;
}

std::optional<EnvContextPick> MyFrame::PickProcess()
{
    const ProcessTableOptions& table = m_contextSources->process;
    // A uid set in the sources takes the place of the real user's, so a test can list the
    // processes of its fixture.
    const uid_t uid = m_contextSources->uid.value_or(::getuid());
    ProcessPickerDlg dialog(this, ListProcesses(uid, table), BootTime(table),
                            ClockTicksPerSecond());
    const int answer = dialog.ShowModal();
    const std::optional<ProcessInfo> chosen = dialog.Chosen();
    if (IsEnding() || answer != wxID_OK || !chosen)
        return std::nullopt;
    EnvContextPick pick;
    pick.kind = ENV_CONTEXT_PROCESS;
    pick.pid = chosen->pid;
    // The system can give a pid to a new process once the old one has ended; the start time tells
    // the two apart.
    pick.startTicks = chosen->startTicks;
    return pick;
}

std::optional<EnvContextPick> MyFrame::AskContext(EnvContextKind kind)
{
    EnvContextPick pick;
    pick.kind = kind;
    const EnvContextArgument argument = EnvContextRowOf(kind).argument;
    if (argument == ENV_CONTEXT_PROCESS_ID) {
        std::optional<EnvContextPick> picked = PickProcess();
        // PickProcess sets ENV_CONTEXT_PROCESS itself; the kind asked for is put back, so another
        // kind that takes a process id keeps its own.
        if (picked)
            picked->kind = kind;
        return picked;
    }
    if (argument == ENV_CONTEXT_NO_ARGUMENT)
        return pick;
    std::optional<wxString> path;
    if (m_chooseSavedReport) {
        path = m_chooseSavedReport();
    } else {
        wxFileDialog dialog(this, _("Open a Saved Report"), wxString(), wxString(),
                            _("Reports and dumps (*.json;*.env;*.txt)|*.json;*.env;*.txt|"
                              "All files|*"),
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        const int answer = dialog.ShowModal();
        if (!IsEnding() && answer == wxID_OK)
            path = dialog.GetPath();
    }
    // Cancelling, an empty path and the program ending all count as no choice, and the callers
    // then leave the grid alone.
    if (IsEnding() || !path || path->empty())
        return std::nullopt;
    pick.path = *path;
    return pick;
}

void MyFrame::OnMenuViewContext(wxCommandEvent& event)
{
    const std::optional<EnvContextPick> pick = AskContext(KindOfMenuItem(event.GetId()));
    if (pick && !IsEnding())
        ShowContext(*pick);
}

void MyFrame::OnUpdateViewContext(wxUpdateUIEvent& event)
{
    // The radio item follows the context shown, also when a choice was cancelled.
    event.Check(KindOfMenuItem(event.GetId()) == m_shownContext.kind);
}

void MyFrame::OnMenuViewCompare(wxCommandEvent&)
{
    const std::vector<EnvContextKind>& kinds = EnvContextKinds();
    wxArrayString choices;
    if (m_comparedContext)
        choices.Add(_("Nothing: show one environment only"));
    for (EnvContextKind kind : kinds)
        choices.Add(EnvContextKindName(kind));
    // The "Nothing" entry moves the kinds down by one. While comparing, selection 0 becomes -1 and
    // ends the comparison, and selection 3 becomes kinds[2]; otherwise selection 0 is kinds[0].
    const int offset = m_comparedContext ? 1 : 0;
    wxSingleChoiceDialog dialog(this,
                                wxString::Format(_("Compare %s with:"), ShortName(m_shownContext)),
                                _("Compare with"), choices);
    // The usual question: this session against the login shell.
    const EnvContextKind likely =
        m_shownContext.kind == ENV_CONTEXT_SESSION ? ENV_CONTEXT_LOGIN : ENV_CONTEXT_SESSION;
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] == likely)
            dialog.SetSelection(static_cast<int>(i) + offset);
    }
    const int answer = dialog.ShowModal();
    if (IsEnding() || answer != wxID_OK)
        return;
    const int chosen = dialog.GetSelection() - offset;
    if (chosen < 0) {
        CompareWith(std::nullopt);
        return;
    }
    if (static_cast<size_t>(chosen) >= kinds.size())
        return;
    const std::optional<EnvContextPick> pick = AskContext(kinds[static_cast<size_t>(chosen)]);
    // AskContext may have opened a dialog of its own, so the program can have begun to end since
    // the check above.
    if (pick && !IsEnding())
        CompareWith(*pick);
}

void MyFrame::OnMenuViewOnlyDifferences(wxCommandEvent& event)
{
    SetOnlyDifferences(event.IsChecked());
}

void MyFrame::OnUpdateViewOnlyDifferences(wxUpdateUIEvent& event)
{
    // Without a comparison the item is greyed but keeps its tick, and the choice applies again to
    // the next comparison.
    event.Enable(m_comparedContext.has_value());
    event.Check(m_onlyDifferences);
}
