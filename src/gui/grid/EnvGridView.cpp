#include "gui/grid/EnvGridView.h"
#include "core/model/Plural.h"

#include "core/app/LaunchTrace.h"
#include "core/findings/CommandSearchReport.h"
#include "core/findings/EnvFindings.h"
#include "core/model/EnvCatalogue.h"
#include "core/model/EnvDisplayText.h"
#include "core/prefs/MorlaConfig.h"
#include "core/report/EnvCompareReport.h"
#include "core/report/ShellQuote.h"
#include "core/sources/ShellNames.h"
#include "core/viewrules/EnvFilter.h"
#include "core/viewrules/EnvSortOrder.h"
#include "core/viewrules/RowNavigation.h"
#include "gui/grid/EnvColours.h"
#include "gui/grid/PlainStringProperty.h"
#include "platform/LenientUtf8.h"

#include <wx/artprov.h>
#include <wx/clipbrd.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/props.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Two blocks of description lines, either of which may be empty.
wxString JoinLines(const wxString& first, const wxString& second)
{
    if (first.empty() || second.empty())
        return first + second;
    return first + "\n" + second;
}

wxColour PrefColour(const IniPrefs& prefs, PrefKey<int32_t> key)
{
    return ColourFromPref(PrefLong(prefs, key));
}

// Internal row names: the labels may be empty, repeat or hold ".", all of which the grid
// refuses in a name, so every row gets a unique name of its own ("u3", "s0_12"). Built
// without wxString::Format, whose scratch buffer costs a large allocation per row.
wxString VariableRowName(bool isSystem, size_t variable)
{
    return wxString::FromAscii(((isSystem ? "s" : "u") + std::to_string(variable)).c_str());
}

wxString EntryRowName(const wxString& variableRowName, size_t entry)
{
    return variableRowName + wxString::FromAscii(('_' + std::to_string(entry)).c_str());
}

// The colour of a missing path's text on its row's background: the preference for the user's
// own variables, red for the system's, which the user cannot mend alone.
wxColour MissingText(const IniPrefs& prefs, bool isSystem, const wxColour& background)
{
    return isSystem ? ReadableRedOn(background) : PrefColour(prefs, IE_COLOR_BAD_PATH_TEXT);
}

// A row with findings carries an icon in its name cell, so that it is seen without selecting
// it and whatever colours the preferences give the kinds.
void MarkFindings(wxPGProperty* row, const std::vector<EnvFinding>& own, size_t flaggedEntries,
                  const wxBitmapBundle& errorIcon, const wxBitmapBundle& warningIcon)
{
    if (own.empty() && flaggedEntries == 0)
        return;
    const bool error = !own.empty() && WorstSeverity(own) == ENV_SEVERITY_ERROR;
    wxPGCell& cell = row->GetOrCreateCell(0);
    cell.SetBitmap(error ? errorIcon : warningIcon);
    // A collapsed list tells how many of its entries have findings.
    if (flaggedEntries > 0)
        cell.SetText(
            row->GetLabel() + " " +
            wxString::Format(wxPLURAL("(%lu entry with findings)", "(%lu entries with findings)",
                                      PluralCount(flaggedEntries)),
                             static_cast<unsigned long>(flaggedEntries)));
}

size_t RowCount(const EnvSection& section)
{
    size_t rows = section.variables.size();
    for (const EnvVariable& variable : section.variables) {
        if (variable.kind == ENV_KIND_MULTI)
            rows += variable.entries.size();
    }
    return rows;
}

wxPoint RowMenuPosition(wxPropertyGrid* grid, wxPGProperty* property)
{
    const wxRect rect = grid->GetPropertyRect(property, property);
    return grid->CalcScrolledPosition(
        wxPoint(rect.x + grid->GetSplitterPosition(), rect.GetBottom()));
}

} // namespace

EnvGridView::EnvGridView(wxPropertyGridManager* grid) : m_grid(grid)
{
    if (!m_grid)
        return;
    // Bound to this handler, the connections end with whichever of the two goes first.
    m_grid->Bind(wxEVT_SIZE, &EnvGridView::OnGridSize, this);
    m_grid->Bind(wxEVT_PG_SELECTED, &EnvGridView::OnRowSelected, this);
    // The hook comes up from the grid and from any editor in it, before they act on the key.
    m_grid->Bind(wxEVT_CHAR_HOOK, &EnvGridView::OnGridCharHook, this);
    m_grid->GetGrid()->Bind(wxEVT_CONTEXT_MENU, &EnvGridView::OnContextMenu, this);
    m_grid->Bind(wxEVT_PG_ITEM_COLLAPSED, &EnvGridView::OnRowFolded, this);
    m_grid->Bind(wxEVT_PG_ITEM_EXPANDED, &EnvGridView::OnRowFolded, this);
    m_grid->GetGrid()->Bind(wxEVT_SET_FOCUS, &EnvGridView::OnGridFocused, this);
    CreateDescriptionText();
}

// The manager places its description text (after the caption) and shows or hides it as the
// box's height allows; the scrolling text follows it there.
void EnvGridView::CreateDescriptionText()
{
    if (!m_grid->HasFlag(wxPG_DESCRIPTION))
        return;
    for (wxWindow* child : m_grid->GetChildren()) {
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            m_descPlace = text; // the caption comes first, the description text last
    }
    if (!m_descPlace)
        return;
    m_descText =
        new wxTextCtrl(m_grid, wxID_ANY, wxEmptyString, m_descPlace->GetPosition(),
                       m_descPlace->GetSize(), wxTE_MULTILINE | wxTE_READONLY | wxBORDER_NONE);
    m_descText->SetBackgroundColour(m_grid->GetBackgroundColour());
    m_descText->Show(m_descPlace->IsShown());
    m_descPlace->SetLabel(wxString());
    m_descPlace->Bind(wxEVT_SIZE, &EnvGridView::OnDescriptionPlaced, this);
    m_descPlace->Bind(wxEVT_SHOW, &EnvGridView::OnDescriptionShown, this);
}

void EnvGridView::OnDescriptionPlaced(wxSizeEvent& event)
{
    event.Skip();
    PlaceDescriptionText();
}

void EnvGridView::OnDescriptionShown(wxShowEvent& event)
{
    event.Skip();
    if (m_descText) {
        m_descText->SetSize(m_descPlace->GetRect());
        m_descText->Show(event.IsShown());
    }
}

// A size event comes only when the manager gives its description text another size: when the
// manager grows or shrinks with the box at the same height, the text only moves, and the
// scrolling text would stay behind over the rows, where it takes the clicks meant for them.
void EnvGridView::PlaceDescriptionText()
{
    if (!m_grid || !m_descText || !m_descPlace)
        return;
    if (m_descText->GetRect() != m_descPlace->GetRect())
        m_descText->SetSize(m_descPlace->GetRect());
    if (m_descText->IsShown() != m_descPlace->IsShown())
        m_descText->Show(m_descPlace->IsShown());
}

const EnvTree* EnvGridView::ShowSnapshot(EnvSnapshotLoad& load, const IniPrefs& prefs)
{
    if (!m_grid || m_filling)
        return nullptr;
    // Reading logs its errors: a log target may run events that ask for another load.
    m_filling = true;
    EnvSnapshot snapshot = load.Begin();
    m_filling = false;
    m_revealed.clear();
    m_copyAgreed.clear();
    const PathRules rules = load.Request().options.rules.value_or(PATH_RULES_POSIX);
    m_provenance = snapshot.provenance;
    m_notes = snapshot.notes;
    m_launchFrom.reset();
    return ShowTree(std::move(snapshot.tree), rules, prefs, &load);
}

const EnvTree* EnvGridView::ShowSnapshot(EnvSnapshot snapshot, PathRules rules,
                                         const IniPrefs& prefs)
{
    if (!m_grid || m_filling)
        return nullptr;
    m_provenance = std::move(snapshot.provenance);
    m_notes = std::move(snapshot.notes);
    m_launchFrom.reset();
    m_revealed.clear();
    m_copyAgreed.clear();
    return ShowTree(std::move(snapshot.tree), rules, prefs, nullptr);
}

const EnvTree* EnvGridView::ShowTree(EnvTree tree, PathRules rules, const IniPrefs& prefs)
{
    m_launchFrom.reset();
    return ShowTree(std::move(tree), rules, prefs, nullptr);
}

const EnvTree* EnvGridView::ShowComparedSnapshot(EnvSnapshot snapshot, PathRules rules,
                                                 const IniPrefs& prefs,
                                                 std::vector<EnvVariableDiff> diffs,
                                                 size_t launchFrom, const wxString& firstName,
                                                 const wxString& secondName)
{
    if (!m_grid || m_filling)
        return nullptr;
    m_provenance = std::move(snapshot.provenance);
    m_notes = std::move(snapshot.notes);
    m_revealed.clear();
    m_copyAgreed.clear();
    m_launchFrom = launchFrom;
    m_launchOpen = false;
    const EnvTree* shown = ShowTree(std::move(snapshot.tree), rules, prefs, nullptr);
    if (shown)
        ShowComparison(std::move(diffs), firstName, secondName);
    return shown;
}

// No events run here: a yield would let a close or a pending deletion destroy the grid's
// window (and a dialog whose handler asked for this fill) while their code is still running.
const EnvTree* EnvGridView::ShowTree(EnvTree tree, PathRules rules, const IniPrefs& prefs,
                                     EnvSnapshotLoad* pending)
{
    if (!m_grid || m_filling)
        return nullptr;
    m_filling = true;

    const wxPGProperty* selected = m_grid->GetPageCount() ? m_grid->GetSelection() : nullptr;
    const RowTarget* before = TargetOf(selected);
    std::optional<std::pair<bool, wxString>> variable;
    std::optional<size_t> entry;
    if (before) {
        variable.emplace(before->isSystem, before->variable->name);
        if (before->entry)
            entry = before->entryIndex;
    }

    ClearGrid();
    m_comparing = false;
    m_diffs.clear();
    m_tree = std::move(tree);
    m_rules = rules;
    m_filled = true;
    MakeRoomForDescription();
    m_grid->Freeze();
    AppendRows(pending != nullptr);
    LaunchTrace::Mark("fill-rows");
    if (pending) {
        pending->Finish(m_tree);
        LaunchTrace::Mark("fill-classified");
    }
    PaintRows(prefs);
    m_grid->Thaw();
    LinkRows();
    LaunchTrace::Mark("fill-painted");

    if (variable) {
        if (wxPGProperty* again = FindRow(variable->first, variable->second, entry))
            SelectRow(again);
    }
    m_filling = false;
    ApplyFilter(m_filterText);
    LaunchTrace::Mark("fill-filter");
    return &m_tree;
}

void EnvGridView::Reshow(const IniPrefs& prefs)
{
    if (!m_filled)
        return;
    // The same tree in another order: a comparison shown on it stays.
    std::vector<EnvVariableDiff> diffs = m_diffs;
    const bool comparing = m_comparing;
    // The launch group stays too, folded as the user left it.
    ShowTree(EnvTree(m_tree), m_rules, prefs, nullptr);
    if (comparing)
        ShowComparison(std::move(diffs), m_firstName, m_secondName);
}

void EnvGridView::ClearGrid()
{
    m_commandCounts.clear(); // the directories are asked again for the fresh tree
    m_rows.clear();          // before the rows they point at go
    m_topRow = m_userRow = m_systemRow = nullptr;
    m_launchRow = nullptr;
    m_grid->Clear();
    SetDescriptionTexts(wxString(), wxString()); // nothing stale while the tree is rebuilt
}

void EnvGridView::AppendRows(bool unclassified)
{
    m_rows.reserve(RowCount(m_tree.user) + RowCount(m_tree.system));
    wxPropertyGridPage* page = m_grid->AddPage(_("Environment Variables"));
    wxPGProperty* top = page->Append(new wxStringProperty(
        _("Environment Variables"), wxS("EnvironmentVariables"), TopRowText(m_tree)));
    page->SetPropertyReadOnly(top, true, wxPG_DONT_RECURSE);
    m_topRow = top;
    AppendSection(page, top, false, unclassified);
    AppendSection(page, top, true, unclassified);
}

void EnvGridView::AppendSection(wxPropertyGridPage* page, wxPGProperty* top, bool isSystem,
                                bool unclassified)
{
    wxPGProperty* sectionRow =
        page->AppendIn(top, new wxStringProperty(isSystem ? _("System") : _("User"),
                                                 isSystem ? wxS("System") : wxS("User")));
    page->SetPropertyReadOnly(sectionRow, true, wxPG_RECURSE);
    (isSystem ? m_systemRow : m_userRow) = sectionRow;
    const EnvSection& section = isSystem ? m_tree.system : m_tree.user;
    const std::vector<size_t> order = EnvVariableOrder(section, m_sortByName);
    // A grouped comparison's launch group goes after the rest, under a row of its own.
    const size_t launchFrom = !isSystem && m_launchFrom
                                  ? std::min(*m_launchFrom, section.variables.size())
                                  : section.variables.size();
    const auto append = [&](wxPGProperty* parent, bool launch) {
        // Rows keep the name of their place in the tree, whatever order they are shown in.
        for (const size_t i : order) {
            if ((i >= launchFrom) != launch)
                continue;
            const EnvVariable& variable = section.variables[i];
            const wxString name = VariableRowName(isSystem, i);
            if (variable.kind == ENV_KIND_MULTI) {
                AppendList(page, parent, variable, name, isSystem);
            } else {
                const bool path = unclassified ? ClassifiedAsPath(variable, m_rules)
                                               : variable.kind == ENV_KIND_PATH_SLASH ||
                                                     variable.kind == ENV_KIND_PATH ||
                                                     variable.kind == ENV_KIND_BAD_PATH;
                AppendVariable(page, parent, variable, name, isSystem, path);
            }
        }
    };
    append(sectionRow, false);
    if (launchFrom >= section.variables.size())
        return;
    m_launchRow = page->AppendIn(
        sectionRow,
        new wxStringProperty(LaunchGroupHeading(section.variables.size() - launchFrom),
                             wxS("LaunchGroup"),
                             _("not set by a startup file: from the display manager, the "
                               "terminal, ssh or the shell itself")));
    page->SetPropertyReadOnly(m_launchRow, true, wxPG_DONT_RECURSE);
    append(m_launchRow, true);
}

void EnvGridView::AppendVariable(wxPropertyGridPage* page, wxPGProperty* sectionRow,
                                 const EnvVariable& variable, const wxString& name, bool isSystem,
                                 bool path)
{
    const wxString label = EnvCellText(variable.name);
    const wxString shown = EnvCellText(ShownValue(variable, isSystem));
    wxPGProperty* row = path ? static_cast<wxPGProperty*>(new wxDirProperty(label, name, shown))
                             : new PlainStringProperty(label, name, shown);
    page->AppendIn(sectionRow, row);
    page->SetPropertyReadOnly(row, true, wxPG_RECURSE);
    m_rows.push_back({row, {&variable, nullptr, 0, isSystem}});
}

// The row shows the value as stored (bounded), not the grid's summary of its children, which
// would drop the empty entries and put "; " between the others. The entry rows are attached
// before the row goes into the grid: the grid then takes the subtree in one insertion.
void EnvGridView::AppendList(wxPropertyGridPage* page, wxPGProperty* sectionRow,
                             const EnvVariable& variable, const wxString& name, bool isSystem)
{
    wxPGProperty* row = new PlainStringProperty(EnvCellText(variable.name), name,
                                                EnvCellText(ShownValue(variable, isSystem)));
    m_rows.push_back({row, {&variable, nullptr, 0, isSystem}});
    for (size_t j = 0; j < variable.entries.size(); ++j) {
        const EnvEntry& entry = variable.entries[j];
        const wxString shown = EnvCellText(ShownEntry(variable, entry, isSystem));
        wxPGProperty* entryRow =
            row->AppendChild(new PlainStringProperty(shown, EntryRowName(name, j), shown));
        m_rows.push_back({entryRow, {&variable, &entry, j, isSystem}});
    }
    page->AppendIn(sectionRow, row);
    page->SetPropertyReadOnly(row, true, wxPG_RECURSE);
}

void EnvGridView::PaintRows(const IniPrefs& prefs)
{
    if (!m_errorIcon.IsOk()) {
        m_errorIcon = wxArtProvider::GetBitmap(wxART_ERROR, wxART_MENU, wxSize(16, 16));
        m_warningIcon = wxArtProvider::GetBitmap(wxART_WARNING, wxART_MENU, wxSize(16, 16));
    }
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const RowTarget& target = m_rows[i].target;
        if (target.entry)
            continue; // painted with its list
        if (target.variable->kind == ENV_KIND_MULTI)
            PaintList(i, prefs);
        else
            PaintVariable(m_rows[i], prefs);
    }
}

void EnvGridView::PaintVariable(const RowRecord& record, const IniPrefs& prefs)
{
    wxPGProperty* row = record.property;
    const EnvVariable& variable = *record.target.variable;
    MarkFindings(row, variable.findings, 0, m_errorIcon, m_warningIcon);
    switch (variable.kind) {
    case ENV_KIND_URL:
    case ENV_KIND_PATH_SLASH:
    case ENV_KIND_PATH: {
        const KindColourKeys keys = *KindColourPrefKeys(variable.kind);
        row->SetBackgroundColour(PrefColour(prefs, keys.back), wxPG_RECURSE);
        row->SetTextColour(PrefColour(prefs, keys.text), wxPG_RECURSE);
        break;
    }
    case ENV_KIND_BAD_PATH:
        row->SetBackgroundColour(PrefColour(prefs, IE_COLOR_BAD_PATH), wxPG_RECURSE);
        row->SetTextColour(
            MissingText(prefs, record.target.isSystem, PrefColour(prefs, IE_COLOR_BAD_PATH)),
            wxPG_RECURSE);
        break;
    default:
        break;
    }
}

// The list's own row only: its entries never take its colours. The entries' records follow
// the list's.
void EnvGridView::PaintList(size_t at, const IniPrefs& prefs)
{
    wxPGProperty* row = m_rows[at].property;
    const EnvVariable& variable = *m_rows[at].target.variable;
    const bool isSystem = m_rows[at].target.isSystem;
    row->SetBackgroundColour(PrefColour(prefs, IE_COLOR_MULTI_PATH_BACK), wxPG_DONT_RECURSE);
    row->SetTextColour(PrefColour(prefs, IE_COLOR_MULTI_PATH_TEXT), wxPG_DONT_RECURSE);
    bool missing = false;
    for (size_t j = 0; j < variable.entries.size(); ++j) {
        wxPGProperty* entryRow = m_rows[at + 1 + j].property;
        if (variable.entries[j].kind == ENV_KIND_BAD_PATH) {
            // On the grid's own background, light or dark as the desktop's theme has it.
            entryRow->SetTextColour(ReadableRedOn(m_grid->GetGrid()->GetCellBackgroundColour()),
                                    wxPG_RECURSE);
            missing = true;
        }
        MarkFindings(entryRow, variable.entries[j].findings, 0, m_errorIcon, m_warningIcon);
    }
    // A collapsed list must still show that something in it is missing.
    if (missing)
        row->GetOrCreateCell(0).SetFgCol(
            MissingText(prefs, isSystem, PrefColour(prefs, IE_COLOR_MULTI_PATH_BACK)));
    MarkFindings(row, variable.findings, EntriesWithFindings(variable), m_errorIcon, m_warningIcon);
}

// Done once every record is in place: the vector no longer moves.
void EnvGridView::LinkRows()
{
    for (RowRecord& record : m_rows)
        record.property->SetClientData(&record);
}

wxString EnvGridView::Summary() const
{
    return EnvFindingSummary(m_tree);
}

const EnvGridView::RowTarget* EnvGridView::TargetOf(const wxPGProperty* property) const
{
    if (!property || !m_grid || m_rows.empty())
        return nullptr;
    // Client data set by anything else never points into the records.
    const auto* record = static_cast<const RowRecord*>(property->GetClientData());
    const std::less<const RowRecord*> before;
    if (!record || before(record, m_rows.data()) || !before(record, m_rows.data() + m_rows.size()))
        return nullptr;
    return record->property == property ? &record->target : nullptr;
}

void EnvGridView::ForEachRow(
    const std::function<void(wxPGProperty*, const RowTarget&)>& visit) const
{
    if (!m_grid)
        return; // the records point at rows that are gone
    for (const RowRecord& record : m_rows)
        visit(record.property, record.target);
}

wxPGProperty* EnvGridView::FindRow(bool isSystem, const wxString& variable,
                                   std::optional<size_t> entry) const
{
    for (size_t i = 0; m_grid && i < m_rows.size(); ++i) {
        const RowTarget& target = m_rows[i].target;
        if (target.entry || target.isSystem != isSystem || target.variable->name != variable)
            continue;
        // The entries' records follow their variable's.
        if (entry && *entry < target.variable->entries.size() &&
            target.variable->kind == ENV_KIND_MULTI)
            return m_rows[i + 1 + *entry].property;
        return m_rows[i].property;
    }
    return nullptr;
}

void EnvGridView::SetRowShown(wxPGProperty* property, bool shown)
{
    if (m_grid && property)
        m_grid->HideProperty(property, !shown);
}

wxString EnvGridView::Describe(const wxPGProperty* property) const
{
    const RowTarget* target = TargetOf(property);
    if (!target) {
        // The rows above the variables tell what they hold as well.
        if (property && property == m_topRow)
            return wxString::Format(_("The environment shown: %s."), TopRowText(m_tree)) + "\n" +
                   Summary() + ".";
        if (property && (property == m_userRow || property == m_systemRow))
            return DescribeSection(property == m_systemRow ? m_tree.system : m_tree.user);
        return wxString();
    }
    if (IsMasked(*target))
        return MaskedDescription(*target);
    if (target->entry)
        return ComparisonLines(*target) +
               DescribeEntry(*target->variable, target->entryIndex,
                             JoinLines(EntryCommandsText(*target),
                                       m_provenance ? m_provenance->DescribeEntry(
                                                          *target->variable, target->entryIndex)
                                                    : wxString()));
    return ComparisonLines(*target) +
           DescribeVariable(*target->variable, m_rules,
                            m_provenance ? m_provenance->DescribeVariable(*target->variable)
                                         : wxString());
}

bool EnvGridView::IsSearchPathRow(const RowTarget& target)
{
    return target.variable && target.variable->name == wxS("PATH") &&
           target.variable->kind == ENV_KIND_MULTI;
}

wxString EnvGridView::EntryCommandsText(const RowTarget& target) const
{
    if (!target.entry || !IsSearchPathRow(target) || m_rules != PATH_RULES_POSIX)
        return wxString();
    const std::pair<bool, size_t> key(target.isSystem, target.entryIndex);
    auto known = m_commandCounts.find(key);
    if (known == m_commandCounts.end()) {
        std::vector<wxString> entries;
        for (const EnvEntry& entry : target.variable->entries)
            entries.push_back(entry.text);
        const CommandSearchPlace place =
            SearchPlaceOf(target.isSystem ? m_tree.system : m_tree.user);
        known = m_commandCounts
                    .emplace(key, CountEntryCommands(entries, target.entryIndex, place.home,
                                                     CommandFileProbe::System()))
                    .first;
    }
    return EntryCommandsLine(known->second);
}

wxMenu* EnvGridView::CreateRowMenu(const wxPGProperty* property) const
{
    wxMenu* menu = new wxMenu;
    menu->Append(ID_ENV_COPY_VALUE, _("Copy value"));
    menu->Append(ID_ENV_COPY_ASSIGNMENT, _("Copy NAME=value"));
    menu->Append(ID_ENV_COPY_EXPORT, _("Copy as export command"));
    const RowTarget* target = TargetOf(property);
    const bool known = target != nullptr;
    menu->Enable(ID_ENV_COPY_VALUE, known);
    menu->Enable(ID_ENV_COPY_ASSIGNMENT, known);
    // A name the shell cannot take as a variable's would give a command that fails.
    menu->Enable(ID_ENV_COPY_EXPORT, known && IsShellName(target->variable->name));
    if (known && IsSearchPathRow(*target)) {
        menu->AppendSeparator();
        menu->Append(ID_ENV_WHICH_COMMAND, _("Which command..."));
    }
    menu->AppendSeparator();
    menu->Append(ID_ENV_WHERE_SET, _("&Where is this set?"));
    menu->Enable(ID_ENV_WHERE_SET, known && m_provenance);
    if (known && IsMasked(*target)) {
        menu->AppendSeparator();
        menu->Append(ID_ENV_REVEAL, _("&Reveal secret\tCtrl+R"));
    }
    return menu;
}

bool EnvGridView::CopyExportCommand(const wxPGProperty* property) const
{
    const RowTarget* target = TargetOf(property);
    if (!target)
        return false;
    const wxString command = ExportCommand(target->variable->name, target->variable->value);
    if (command.empty())
        return false;
    wxClipboardLocker locker;
    if (!locker)
        return false;
    return wxTheClipboard->SetData(new wxTextDataObject(command));
}

bool EnvGridView::ShowWhereSet(const wxPGProperty* property)
{
    const RowTarget* target = TargetOf(property);
    if (!target || !m_provenance || !m_onRowAction)
        return false;
    m_onRowAction(ROW_WHERE_SET, *target);
    return true;
}

wxString EnvGridView::CopyText(const RowTarget& target, bool withName)
{
    // Bytes that are not UTF-8 are copied as they are shown: no clipboard takes them.
    if (withName)
        return ShownText(target.variable->name + "=" + target.variable->value);
    return ShownText(target.entry ? target.entry->text : target.variable->value);
}

bool EnvGridView::CopyRow(const wxPGProperty* property, bool withName) const
{
    const RowTarget* target = TargetOf(property);
    if (!target)
        return false;
    wxClipboardLocker locker;
    if (!locker)
        return false; // the toolkit has said why
    return wxTheClipboard->SetData(new wxTextDataObject(CopyText(*target, withName)));
}

bool EnvGridView::IsMasked(const RowTarget& target) const
{
    const bool secret =
        target.entry ? target.entry->secret.has_value() : target.variable->secret.has_value();
    return secret && !m_revealed.count({target.isSystem, target.variable->name});
}

wxString EnvGridView::ShownValue(const EnvVariable& variable, bool isSystem) const
{
    if (!variable.secret || m_revealed.count({isSystem, variable.name}))
        return variable.value;
    return MaskedValue(variable.value, *variable.secret) + " (" +
           SecretShapeText(*variable.secret) + ")";
}

wxString EnvGridView::ShownEntry(const EnvVariable& variable, const EnvEntry& entry,
                                 bool isSystem) const
{
    if (!entry.secret || m_revealed.count({isSystem, variable.name}))
        return entry.text;
    return MaskedValue(entry.text, *entry.secret);
}

// The description of a masked row says what the secret is and how to see it; the value as
// stored and the startup lines that would quote it are left out.
wxString EnvGridView::MaskedDescription(const RowTarget& target) const
{
    const SecretMatch& secret = target.entry ? *target.entry->secret : *target.variable->secret;
    const wxString shown = target.entry
                               ? ShownEntry(*target.variable, *target.entry, target.isSystem)
                               : ShownValue(*target.variable, target.isSystem);
    return wxString::Format(_("Masked: this value holds a secret (%s). Every program started "
                              "from this environment inherits it. Reveal secret (Ctrl+R, or the "
                              "row's menu) shows it until the next reload; copying it asks "
                              "first."),
                            SecretShapeText(secret)) +
           "\n\n" + shown;
}

bool EnvGridView::AgreedToCopy(const RowTarget& target)
{
    const std::pair<bool, wxString> key{target.isSystem, target.variable->name};
    const bool secret =
        target.variable->secret.has_value() || (target.entry && target.entry->secret.has_value());
    if (!secret || m_revealed.count(key) || m_copyAgreed.count(key))
        return true;
    const int answer = wxMessageBox(
        wxString::Format(_("%s holds a secret. Copy it to the clipboard, where other programs "
                           "can read it?"),
                         EnvCellText(target.variable->name)),
        _("Copy a secret"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING | wxCENTRE,
        m_grid ? wxGetTopLevelParent(m_grid) : nullptr);
    if (answer != wxYES)
        return false;
    m_copyAgreed.insert(key);
    return true;
}

bool EnvGridView::CopyRowAsked(const wxPGProperty* property, bool withName)
{
    const RowTarget* target = TargetOf(property);
    if (!target || !AgreedToCopy(*target))
        return false;
    return CopyRow(property, withName);
}

bool EnvGridView::RevealRow(const wxPGProperty* property)
{
    const RowTarget* target = TargetOf(property);
    if (!m_grid || !target || !IsMasked(*target))
        return false;
    m_revealed.insert({target->isSystem, target->variable->name});
    for (const RowRecord& row : m_rows) {
        if (row.target.variable != target->variable)
            continue;
        wxPGProperty* shownRow = row.property;
        if (row.target.entry) {
            const wxString text = EnvCellText(row.target.entry->text);
            shownRow->SetLabel(text);
            shownRow->SetValueFromString(text);
        } else {
            shownRow->SetValueFromString(EnvCellText(target->variable->value));
        }
    }
    m_grid->Refresh();
    if (wxPGProperty* selected = m_grid->GetSelection())
        ShowDescription(selected);
    return true;
}

void EnvGridView::SelectRow(wxPGProperty* property)
{
    if (!m_grid || !property)
        return;
    m_grid->SelectProperty(property, false);
    // A selection made by the program sends no event: show the description here.
    ShowDescription(property);
}

// The description is made when a row is shown, not kept as the row's help text: a load of
// ten thousand variables should not pay for ten thousand texts, and the grid would also copy
// a help text into the frame's status bar, over the summary of the load.
void EnvGridView::ShowDescription(wxPGProperty* property)
{
    if (!property) {
        SetDescriptionTexts(wxString(), wxString());
        return;
    }
    SetDescriptionTexts(property->GetLabel(), Describe(property));
}

void EnvGridView::SetDescriptionTexts(const wxString& caption, const wxString& text)
{
    if (!m_descText) {
        m_grid->SetDescription(caption, text);
        return;
    }
    m_grid->SetDescription(caption, wxString());
    m_descText->ChangeValue(text);
    m_descText->ShowPosition(0);
}

int EnvGridView::SmallestDescriptionHeight() const
{
    // The caption, the manager's margins around it, and three lines of the description: a
    // lower text would not fit its own scroll bar, and GTK complains when it has to squeeze one.
    const int line = m_grid->GetCharHeight();
    return line + m_grid->FromDIP(12) + std::max(3 * line, m_grid->FromDIP(kLeastScrollingText));
}

int EnvGridView::MinimumHeight() const
{
    if (!m_grid)
        return 0;
    const wxPropertyGrid* grid = m_grid->GetGrid();
    const int manager = m_grid->GetClientSize().y;
    if (manager <= 0 || grid->GetRowHeight() <= 0)
        return 0;
    const bool described = m_grid->HasFlag(wxPG_DESCRIPTION);
    const int box = described ? m_grid->GetDescBoxHeight() : 0;
    // What the manager spends besides the rows and the box: borders, the splitter.
    const int overhead = std::max(0, manager - grid->GetClientSize().y - box);
    return overhead + kMinimumRows * grid->GetRowHeight() +
           (described ? SmallestDescriptionHeight() : 0);
}

int EnvGridView::WantedDescriptionHeight() const
{
    return m_descriptionWanted != 0 ? m_descriptionWanted : 8 * m_grid->GetCharHeight();
}

int EnvGridView::ComfortableHeight() const
{
    const int least = MinimumHeight();
    if (least <= 0 || !m_grid->HasFlag(wxPG_DESCRIPTION))
        return least;
    return least + std::max(0, WantedDescriptionHeight() - SmallestDescriptionHeight());
}

// The description box takes the room the rows leave, up to the height wanted: a few lines at
// first (its kind, counts and some of its value), then what the user drags it to. When the
// window is small it gives way to the rows first, down to its caption and three lines.
void EnvGridView::MakeRoomForDescription()
{
    if (!m_grid || !m_grid->HasFlag(wxPG_DESCRIPTION))
        return;
    const int total = m_grid->GetClientSize().y;
    const int rows = m_grid->GetGrid()->GetRowHeight();
    if (total <= 0 || rows <= 0)
        return;
    const int current = m_grid->GetDescBoxHeight();
    if (m_descriptionWanted == 0)
        m_descriptionWanted = std::max(current, WantedDescriptionHeight());
    else if (m_descriptionSet != 0 && current != m_descriptionSet)
        m_descriptionWanted = current; // dragged by the user
    const int rowsNeed =
        kMinimumRows * rows + (total - m_grid->GetGrid()->GetClientSize().y - current);
    const int wanted =
        std::max(SmallestDescriptionHeight(), std::min(m_descriptionWanted, total - rowsNeed));
    if (wanted != current) {
        m_grid->SetDescBoxHeight(wanted);
        m_descriptionSet = m_grid->GetDescBoxHeight();
    } else {
        m_descriptionSet = current;
    }
    PlaceDescriptionText();
}

void EnvGridView::OnGridSize(wxSizeEvent& event)
{
    event.Skip();
    // After the manager's own handler has laid itself out for the new size; queued on the
    // view, so it is dropped if the view goes first.
    CallAfter(&EnvGridView::MakeRoomForDescription);
}

void EnvGridView::OnGridFocused(wxFocusEvent& event)
{
    event.Skip();
    // With no row selected, the grid takes the first key pressed (an accelerator such as F1
    // included) to select its top row: the keyboard comes to the grid on a row.
    wxPropertyGrid* grid = m_grid ? m_grid->GetGrid() : nullptr;
    if (!grid || grid->GetSelection() || m_filling)
        return;
    wxPropertyGridIterator first = grid->GetIterator(wxPG_ITERATE_VISIBLE);
    if (!first.AtEnd())
        SelectRow(*first);
}

void EnvGridView::OnRowSelected(wxPropertyGridEvent& event)
{
    // Not skipped: the manager's own handler would replace the text with the empty help text.
    ShowDescription(event.GetProperty());
}

void EnvGridView::OnContextMenu(wxContextMenuEvent& event)
{
    wxPropertyGrid* grid = m_grid->GetGrid();
    wxPGProperty* property = nullptr;
    wxPoint where;
    if (event.GetPosition() == wxDefaultPosition) { // from the keyboard: the selected row
        property = grid->GetSelection();
        if (property)
            where = RowMenuPosition(grid, property);
    } else {
        where = grid->ScreenToClient(event.GetPosition());
        property = grid->HitTest(grid->CalcUnscrolledPosition(where)).GetProperty();
        if (property)
            SelectRow(property);
    }
    if (!property)
        return;
    std::unique_ptr<wxMenu> menu(CreateRowMenu(property));
    const int chosen = grid->GetPopupMenuSelectionFromUser(*menu, where);
    // The menu's shadow can leave lines in coloured rows that nothing else repaints.
    grid->Refresh();
    if (chosen == ID_ENV_COPY_VALUE || chosen == ID_ENV_COPY_ASSIGNMENT) {
        CopyRowAsked(property, chosen == ID_ENV_COPY_ASSIGNMENT);
    } else if (chosen == ID_ENV_COPY_EXPORT) {
        if (const RowTarget* target = TargetOf(property); target && AgreedToCopy(*target))
            CopyExportCommand(property);
    } else if (chosen == ID_ENV_REVEAL) {
        RevealRow(property);
    } else if (chosen == ID_ENV_WHICH_COMMAND && m_onRowAction) {
        if (const RowTarget* target = TargetOf(property))
            m_onRowAction(ROW_WHICH_COMMAND, *target);
    } else if (chosen == ID_ENV_WHERE_SET) {
        ShowWhereSet(property);
    }
}

void EnvGridView::ApplyFilter(const wxString& text)
{
    m_filterText = text;
    if (!m_grid || !m_filled || m_filling)
        return;
    const EnvFilter filter(m_tree, text);
    m_filterActive = filter.IsActive();
    m_filterStatus = filter.StatusText();
    // The records of a section are in its variables' order of display, each list followed by
    // its entries; the index of a variable comes from its place in the tree.
    m_grid->Freeze();
    for (const RowRecord& record : m_rows) {
        const RowTarget& target = record.target;
        const EnvSection& section = target.isSystem ? m_tree.system : m_tree.user;
        const size_t index = static_cast<size_t>(target.variable - section.variables.data());
        const EnvFilterMatch& match = filter.Match(target.isSystem, index);
        const bool kept = target.entry ? match.shown && target.entryIndex < match.entries.size() &&
                                             match.entries[target.entryIndex]
                                       : match.shown;
        const bool shown = kept && !HiddenAsSame(target);
        if ((record.property->HasFlag(wxPG_PROP_HIDDEN) != 0) == shown)
            m_grid->HideProperty(record.property, !shown, wxPG_DONT_RECURSE);
    }
    ShowSystemSection();
    ApplyFolding(filter);
    m_grid->Thaw();

    wxPropertyGrid* grid = m_grid->GetGrid();
    wxPGProperty* selected = grid->GetSelection();
    if (selected && !selected->IsVisible()) {
        grid->ClearSelection(false);
        ShowDescription(nullptr);
        SelectShownRow(1);
    }
}

void EnvGridView::ApplyFolding(const EnvFilter& filter)
{
    // A list that holds the selected entry stays open: folding it would drop the selection.
    const RowTarget* selected = TargetOf(m_grid->GetGrid()->GetSelection());
    const EnvVariable* holdsSelection = selected && selected->entry ? selected->variable : nullptr;
    m_folding = true;
    if (m_launchRow && m_launchFrom) {
        // Folded until opened, or until the filter keeps one of its rows (or the selection is
        // one of them).
        bool open = m_launchOpen;
        for (size_t i = *m_launchFrom; !open && i < m_tree.user.variables.size(); ++i)
            open = (filter.IsActive() && filter.Match(false, i).shown) ||
                   (selected && !selected->isSystem &&
                    selected->variable == &m_tree.user.variables[i]);
        if (open)
            m_grid->Expand(m_launchRow);
        else
            m_grid->Collapse(m_launchRow);
    }
    for (const RowRecord& record : m_rows) {
        const RowTarget& target = record.target;
        if (target.entry || target.variable->kind != ENV_KIND_MULTI ||
            target.variable->entries.empty())
            continue;
        const EnvSection& section = target.isSystem ? m_tree.system : m_tree.user;
        const size_t index = static_cast<size_t>(target.variable - section.variables.data());
        const bool open = filter.Match(target.isSystem, index).expand ||
                          target.variable == holdsSelection ||
                          !m_collapsed.Contains(target.isSystem, target.variable->name);
        if (open)
            m_grid->Expand(record.property);
        else
            m_grid->Collapse(record.property);
    }
    m_folding = false;
}

wxString EnvGridView::StatusText() const
{
    return m_filterActive ? m_filterStatus : Summary();
}

bool EnvGridView::SelectShownRow(int step)
{
    if (!m_grid || !m_filled)
        return false;
    wxPropertyGrid* grid = m_grid->GetGrid();
    std::vector<wxPGProperty*> rows;
    std::optional<size_t> current;
    const wxPGProperty* selected = grid->GetSelection();
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_VISIBLE); !it.AtEnd(); ++it) {
        if (!TargetOf(*it))
            continue; // the top row and the sections
        if (*it == selected)
            current = rows.size();
        rows.push_back(*it);
    }
    if (rows.empty())
        return false;
    size_t next;
    if (!current)
        next = step >= 0 ? 0 : rows.size() - 1;
    else if (step >= 0 && *current + 1 < rows.size())
        next = *current + 1;
    else if (step < 0 && *current > 0)
        next = *current - 1;
    else
        return false;
    SelectRow(rows[next]);
    grid->EnsureVisible(rows[next]);
    return true;
}

void EnvGridView::OnRowFolded(wxPropertyGridEvent& event)
{
    event.Skip();
    if (m_folding || m_filling)
        return;
    if (m_launchRow && event.GetProperty() == m_launchRow) {
        m_launchOpen = event.GetEventType() == wxEVT_PG_ITEM_EXPANDED;
        return;
    }
    const RowTarget* target = TargetOf(event.GetProperty());
    if (!target || target->entry)
        return;
    // Folding a list the filter opened is the user's choice as much as any other.
    m_collapsed.Set(target->isSystem, target->variable->name,
                    event.GetEventType() == wxEVT_PG_ITEM_COLLAPSED);
    if (m_onFoldChanged)
        m_onFoldChanged(m_collapsed);
}

void EnvGridView::OnGridCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const bool inDescription = m_descText && wxWindow::FindFocus() == m_descText;
    // F6 goes from the rows to the description box, to scroll through a long value from the
    // keyboard, and back (so do Tab and Shift+Tab, which the window handles).
    if (key == WXK_F6 && event.GetModifiers() == wxMOD_NONE && m_descText &&
        (inDescription || m_descText->IsShown())) {
        if (inDescription)
            m_grid->GetGrid()->SetFocus();
        else
            m_descText->SetFocus();
        return;
    }
    if (inDescription) {
        event.Skip(); // the description's own text, to select and copy from
        return;
    }
    wxPropertyGrid* grid = m_grid->GetGrid();
    if (key == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE && wxWindow::FindFocus() != grid &&
        grid->IsDescendant(wxWindow::FindFocus())) {
        // The grid ends the editor's edit, but would leave the keyboard in it: Up and Down
        // would move in its text instead of through the rows.
        event.Skip();
        CallAfter([this] {
            if (m_grid)
                m_grid->GetGrid()->SetFocus();
        });
        return;
    }
    if (event.GetModifiers() == wxMOD_CONTROL && (key == 'C' || key == WXK_INSERT)) {
        // Copy takes the value as stored, as "Copy value" does, not the shortened cell.
        if (!CopyRowAsked(m_grid->GetSelection(), false))
            event.Skip();
        return;
    }
    if (event.GetModifiers() == wxMOD_CONTROL && key == 'R') {
        if (!RevealRow(m_grid->GetSelection()))
            event.Skip();
        return;
    }
    if (event.GetModifiers() == wxMOD_NONE) {
        switch (key) {
        case WXK_HOME:
        case WXK_END:
        case WXK_PAGEUP:
        case WXK_PAGEDOWN:
        case WXK_NUMPAD_HOME:
        case WXK_NUMPAD_END:
        case WXK_NUMPAD_PAGEUP:
        case WXK_NUMPAD_PAGEDOWN:
            MoveSelection(key);
            return;
        default:
            break;
        }
    }
    event.Skip();
}

void EnvGridView::MoveSelection(int keyCode)
{
    wxPropertyGrid* grid = m_grid->GetGrid();
    std::vector<wxPGProperty*> rows;
    std::optional<size_t> current;
    const wxPGProperty* selected = grid->GetSelection();
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_VISIBLE); !it.AtEnd(); ++it) {
        if (*it == selected)
            current = rows.size();
        rows.push_back(*it);
    }
    RowMove move = ROW_MOVE_FIRST;
    switch (keyCode) {
    case WXK_END:
    case WXK_NUMPAD_END:
        move = ROW_MOVE_LAST;
        break;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        move = ROW_MOVE_PAGE_UP;
        break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        move = ROW_MOVE_PAGE_DOWN;
        break;
    default:
        break;
    }
    const int rowHeight = std::max(1, grid->GetRowHeight());
    const auto page = static_cast<size_t>(std::max(1, grid->GetClientSize().y / rowHeight));
    const std::optional<size_t> target = MovedRow(move, current, rows.size(), page);
    if (!target)
        return;
    SelectRow(rows[*target]);
    grid->EnsureVisible(rows[*target]);
}
