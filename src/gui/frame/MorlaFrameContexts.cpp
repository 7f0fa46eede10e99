// MyFrame: the View menu's environments (this session, the login shell, the systemd user
// manager, environment.d, a process, a saved report) and the comparison of two of them.
#include "core/findings/EnvFindings.h"
#include "core/model/EnvCatalogue.h"
#include "core/report/EnvCompare.h"
#include "core/sources/StartupFileReader.h"
#include "gui/dialogs/processpicker/ProcessPickerDlg.h"
#include "gui/frame/MorlaFrame.h"
#include "gui/grid/EnvGridView.h"
#include "platform/LenientUtf8.h"

#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <unistd.h>

namespace {

EnvContextKind KindOfMenuItem(int id)
{
    const std::vector<EnvContextKind>& kinds = EnvContextKinds();
    const auto index = static_cast<size_t>(id - ID_MENU_CONTEXT_FIRST);
    return index < kinds.size() ? kinds[index] : ENV_CONTEXT_SESSION;
}

void LogNotes(const EnvTree& tree, const std::vector<wxString>& notes)
{
    for (const wxString& note : notes)
        wxLogWarning("%s: %s", ContextLabelOf(tree), note);
}

bool RunsStartupFiles(const EnvContextSpec& spec)
{
    return EnvContextRunsStartupFiles(spec.kind);
}

} // namespace

wxString MyFrame::ShortName(const EnvContextSpec& spec)
{
    switch (spec.kind) {
    case ENV_CONTEXT_PROCESS:
        return wxString::Format(_("process %ld"), spec.pid);
    case ENV_CONTEXT_FILE:
        return ShownText(wxFileName(spec.path).GetFullName());
    default:
        return EnvContextKindName(spec.kind);
    }
}

wxString MyFrame::ContextTitle() const
{
    if (m_comparedContext)
        return wxString::Format(_("%s compared with %s"), ShortName(m_shownContext),
                                ShortName(*m_comparedContext));
    if (m_shownContext.kind == ENV_CONTEXT_SESSION)
        return wxString();
    return ShortName(m_shownContext);
}

void MyFrame::ShowContext(const EnvContextSpec& spec)
{
    m_shownContext = spec;
    LoadEnv();
    UpdateTitle(ContextTitle());
}

void MyFrame::CompareWith(const std::optional<EnvContextSpec>& spec)
{
    m_comparedContext = spec;
    LoadEnv();
    UpdateTitle(ContextTitle());
}

EnvLoadRequest MyFrame::LoadRequest(const EnvContextSpec& spec) const
{
    EnvLoadRequest request;
    request.context = spec;
    request.options.catalogue = &EnvCatalogue::Shipped();
    request.sources = *m_contextSources;
    request.provenanceFrom = StartupLocations::FromEnvironment();
    return request;
}

MyFrame::ContextTrees MyFrame::ReadContextTrees()
{
    ContextTrees trees{m_shownContext, m_comparedContext, EnvSnapshot(), std::nullopt};
    // The login shell may take its time (at most its limit): say what is going on meanwhile.
    std::unique_ptr<wxBusyCursor> busy;
    if (RunsStartupFiles(m_shownContext) ||
        (m_comparedContext && RunsStartupFiles(*m_comparedContext))) {
        busy = std::make_unique<wxBusyCursor>();
        SetStatusText(_("Running your login shell and its startup files..."));
        if (m_statusBar)
            m_statusBar->Update();
    }
    trees.first = LoadSnapshot(LoadRequest(m_shownContext));
    LogNotes(trees.first.tree, trees.first.notes);
    if (m_comparedContext) {
        trees.second = LoadSnapshot(LoadRequest(*m_comparedContext));
        LogNotes(trees.second->tree, trees.second->notes);
    }
    return trees;
}

EnvSnapshot MyFrame::ReportedSnapshot() const
{
    if (m_comparedContext && m_contextTrees)
        return m_contextTrees->first;
    return m_envView->Snapshot();
}

void MyFrame::SetOnlyDifferences(bool only)
{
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

const EnvTree* MyFrame::LoadContextEnv(bool reread)
{
    const bool cached = m_contextTrees &&
                        EnvContextId(m_contextTrees->shown) == EnvContextId(m_shownContext) &&
                        m_contextTrees->compared.has_value() == m_comparedContext.has_value() &&
                        (!m_comparedContext || EnvContextId(*m_contextTrees->compared) ==
                                                   EnvContextId(*m_comparedContext));
    if (reread || !cached)
        m_contextTrees = ReadContextTrees();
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
    if (!tree.user.opened || !other.user.opened) {
        // Nothing to compare: the one shown, and why the comparison is missing.
        if (tree.contextError.empty())
            tree.contextError = other.contextError;
        tree.contextLabel = label;
        m_contextStatus = tree.contextError;
        return m_envView->ShowSnapshot(std::move(snapshot), PATH_RULES_POSIX, Prefs());
    }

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

std::optional<EnvContextSpec> MyFrame::PickProcess()
{
    const ProcessTableOptions& table = m_contextSources->process;
    const uid_t uid = m_contextSources->uid.value_or(::getuid());
    ProcessPickerDlg dialog(this, ListProcesses(uid, table), BootTime(table),
                            ClockTicksPerSecond());
    const int answer = dialog.ShowModal();
    const std::optional<ProcessInfo> chosen = dialog.Chosen();
    if (IsEnding() || answer != wxID_OK || !chosen)
        return std::nullopt;
    EnvContextSpec spec;
    spec.kind = ENV_CONTEXT_PROCESS;
    spec.pid = chosen->pid;
    spec.startTicks = chosen->startTicks;
    return spec;
}

std::optional<EnvContextSpec> MyFrame::AskContext(EnvContextKind kind)
{
    EnvContextSpec spec;
    spec.kind = kind;
    if (kind == ENV_CONTEXT_PROCESS)
        return PickProcess();
    if (kind != ENV_CONTEXT_FILE)
        return spec;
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
    if (IsEnding() || !path || path->empty())
        return std::nullopt;
    spec.path = *path;
    return spec;
}

void MyFrame::OnMenuViewContext(wxCommandEvent& event)
{
    const std::optional<EnvContextSpec> spec = AskContext(KindOfMenuItem(event.GetId()));
    if (spec && !IsEnding())
        ShowContext(*spec);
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
    const std::optional<EnvContextSpec> spec = AskContext(kinds[static_cast<size_t>(chosen)]);
    if (spec && !IsEnding())
        CompareWith(*spec);
}

void MyFrame::OnMenuViewOnlyDifferences(wxCommandEvent& event)
{
    SetOnlyDifferences(event.IsChecked());
}

void MyFrame::OnUpdateViewOnlyDifferences(wxUpdateUIEvent& event)
{
    event.Enable(m_comparedContext.has_value());
    event.Check(m_onlyDifferences);
}
