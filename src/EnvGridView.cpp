#include "EnvGridView.h"

#include "EnvColours.h"
#include "PlainStringProperty.h"
#include "core/EnvDisplayText.h"
#include "core/MorlaConfig.h"
#include "platform/LenientUtf8.h"

#include <wx/clipbrd.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/props.h>

#include <memory>
#include <string>

namespace {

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

// The colour of a missing path's text: the preference for the user's own variables, red for
// the system's, which the user cannot mend alone.
wxColour MissingText(const IniPrefs& prefs, bool isSystem)
{
    return isSystem ? *wxRED : PrefColour(prefs, IE_COLOR_BAD_PATH_TEXT);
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
    m_grid->GetGrid()->Bind(wxEVT_CONTEXT_MENU, &EnvGridView::OnContextMenu, this);
}

const EnvTree* EnvGridView::Fill(const IniPrefs& prefs, const EnvReadOptions& options)
{
    if (!m_grid || m_filling)
        return nullptr;
    // Reading logs its errors: a log target may run events that ask for another fill.
    m_filling = true;
    EnvTree tree = ReadEnvTree(options);
    m_filling = false;
    return ShowTree(std::move(tree), options.rules.value_or(PATH_RULES_POSIX), prefs);
}

// No events run here: a yield would let a close or a pending deletion destroy the grid's
// window (and a dialog whose handler asked for this fill) while their code is still running.
const EnvTree* EnvGridView::ShowTree(EnvTree tree, PathRules rules, const IniPrefs& prefs)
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
    m_tree = std::move(tree);
    m_rules = rules;
    m_filled = true;
    MakeRoomForDescription();
    AppendRows(prefs);
    LinkRows();

    if (variable) {
        if (wxPGProperty* again = FindRow(variable->first, variable->second, entry))
            SelectRow(again);
    }
    m_filling = false;
    return &m_tree;
}

void EnvGridView::ClearGrid()
{
    m_rows.clear(); // before the rows they point at go
    m_grid->Clear();
    m_grid->SetDescription(wxString(), wxString()); // nothing stale while the tree is rebuilt
}

void EnvGridView::AppendRows(const IniPrefs& prefs)
{
    m_rows.reserve(RowCount(m_tree.user) + RowCount(m_tree.system));
    m_grid->Freeze();
    wxPropertyGridPage* page = m_grid->AddPage(_("Environment Variables"));
    wxPGProperty* top = page->Append(new wxStringProperty(
        _("Environment Variables"), wxS("EnvironmentVariables"), ForUserText(m_tree.userId)));
    page->SetPropertyReadOnly(top, true, wxPG_DONT_RECURSE);
    AppendSection(page, top, prefs, false);
    AppendSection(page, top, prefs, true);
    m_grid->Thaw();
}

void EnvGridView::AppendSection(wxPropertyGridPage* page, wxPGProperty* top, const IniPrefs& prefs,
                                bool isSystem)
{
    wxPGProperty* sectionRow =
        page->AppendIn(top, new wxStringProperty(isSystem ? _("System") : _("User"),
                                                 isSystem ? wxS("System") : wxS("User")));
    page->SetPropertyReadOnly(sectionRow, true, wxPG_RECURSE);
    const EnvSection& section = isSystem ? m_tree.system : m_tree.user;
    for (size_t i = 0; i < section.variables.size(); ++i) {
        const EnvVariable& variable = section.variables[i];
        const wxString name = VariableRowName(isSystem, i);
        if (variable.kind == ENV_KIND_MULTI)
            AppendList(page, sectionRow, prefs, variable, name, isSystem);
        else
            AppendVariable(page, sectionRow, prefs, variable, name, isSystem);
    }
}

void EnvGridView::AppendVariable(wxPropertyGridPage* page, wxPGProperty* sectionRow,
                                 const IniPrefs& prefs, const EnvVariable& variable,
                                 const wxString& name, bool isSystem)
{
    const wxString label = EnvCellText(variable.name);
    const wxString shown = EnvCellText(variable.value);
    wxPGProperty* row;
    switch (variable.kind) {
    case ENV_KIND_PATH_SLASH:
    case ENV_KIND_PATH:
    case ENV_KIND_BAD_PATH:
        row = new wxDirProperty(label, name, shown);
        break;
    default:
        row = new PlainStringProperty(label, name, shown);
        break;
    }
    page->AppendIn(sectionRow, row);
    page->SetPropertyReadOnly(row, true, wxPG_RECURSE);
    m_rows.push_back({row, {&variable, nullptr, 0, isSystem}});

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
        row->SetTextColour(MissingText(prefs, isSystem), wxPG_RECURSE);
        break;
    default:
        break;
    }
}

// The row shows the value as stored (bounded), not the grid's summary of its children, which
// would drop the empty entries and put "; " between the others. The entry rows are attached
// before the row goes into the grid: the grid then takes the subtree in one insertion, and the
// entries never inherit the row's colours.
void EnvGridView::AppendList(wxPropertyGridPage* page, wxPGProperty* sectionRow,
                             const IniPrefs& prefs, const EnvVariable& variable,
                             const wxString& name, bool isSystem)
{
    wxPGProperty* row =
        new PlainStringProperty(EnvCellText(variable.name), name, EnvCellText(variable.value));
    m_rows.push_back({row, {&variable, nullptr, 0, isSystem}});
    const size_t firstEntry = m_rows.size();
    bool missing = false;
    for (size_t j = 0; j < variable.entries.size(); ++j) {
        const EnvEntry& entry = variable.entries[j];
        const wxString shown = EnvCellText(entry.text);
        wxPGProperty* entryRow =
            row->AppendChild(new PlainStringProperty(shown, EntryRowName(name, j), shown));
        m_rows.push_back({entryRow, {&variable, &entry, j, isSystem}});
        missing = missing || entry.kind == ENV_KIND_BAD_PATH;
    }

    page->AppendIn(sectionRow, row);
    page->SetPropertyReadOnly(row, true, wxPG_RECURSE);
    row->SetBackgroundColour(PrefColour(prefs, IE_COLOR_MULTI_PATH_BACK), wxPG_DONT_RECURSE);
    row->SetTextColour(PrefColour(prefs, IE_COLOR_MULTI_PATH_TEXT), wxPG_DONT_RECURSE);
    // A collapsed list must still show that something in it is missing.
    if (missing)
        row->GetOrCreateCell(0).SetFgCol(MissingText(prefs, isSystem));
    for (size_t j = 0; j < variable.entries.size(); ++j) {
        if (variable.entries[j].kind == ENV_KIND_BAD_PATH)
            m_rows[firstEntry + j].property->SetTextColour(*wxRED, wxPG_RECURSE);
    }
}

// Done once every record is in place: the vector no longer moves.
void EnvGridView::LinkRows()
{
    for (RowRecord& record : m_rows)
        record.property->SetClientData(&record);
}

wxString EnvGridView::Summary() const
{
    return EnvLoadSummary(m_tree);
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
    if (!target)
        return wxString();
    if (target->entry)
        return DescribeEntry(*target->variable, target->entryIndex);
    return DescribeVariable(*target->variable, m_rules);
}

wxMenu* EnvGridView::CreateRowMenu(const wxPGProperty* property) const
{
    wxMenu* menu = new wxMenu;
    menu->Append(ID_ENV_COPY_VALUE, _("Copy value"));
    menu->Append(ID_ENV_COPY_ASSIGNMENT, _("Copy NAME=value"));
    const bool known = TargetOf(property) != nullptr;
    menu->Enable(ID_ENV_COPY_VALUE, known);
    menu->Enable(ID_ENV_COPY_ASSIGNMENT, known);
    return menu;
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
        m_grid->SetDescription(wxString(), wxString());
        return;
    }
    m_grid->SetDescription(property->GetLabel(), Describe(property));
}

// Room for the description of a list: its kind, counts and a few lines of its value. The grid
// may still be too small to give it (a first start opens a small window), so the room is made
// once the grid is tall enough, and only once: after that, the height is the user's to drag.
void EnvGridView::MakeRoomForDescription()
{
    if (m_descriptionSized || !m_grid)
        return;
    const int wanted = 8 * m_grid->GetCharHeight();
    if (m_grid->GetDescBoxHeight() >= wanted) {
        m_descriptionSized = true;
    } else if (m_grid->GetClientSize().y >= 3 * wanted) {
        m_grid->SetDescBoxHeight(wanted);
        m_descriptionSized = true;
    }
}

void EnvGridView::OnGridSize(wxSizeEvent& event)
{
    event.Skip();
    // After the manager's own handler has laid itself out for the new size; queued on the
    // view, so it is dropped if the view goes first.
    if (!m_descriptionSized)
        CallAfter(&EnvGridView::MakeRoomForDescription);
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
    if (chosen == ID_ENV_COPY_VALUE || chosen == ID_ENV_COPY_ASSIGNMENT)
        CopyRow(property, chosen == ID_ENV_COPY_ASSIGNMENT);
}
