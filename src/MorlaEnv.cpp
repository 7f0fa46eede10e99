#include "MorlaEnv.h"

#include "EnvColours.h"
#include "EnvGridData.h"
#include "PlainStringProperty.h"
#include "core/EnvDisplayText.h"
#include "core/MorlaConfig.h"

#include <wx/clipbrd.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/props.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <optional>
#include <vector>

namespace {

wxColour PrefColour(const IniPrefs& prefs, int index)
{
    return ColourFromPref(PrefLong(prefs, static_cast<IniPrefIndex>(index)));
}

class GridFiller {
public:
    GridFiller(wxPropertyGridPage* page, const IniPrefs& prefs) : m_page(page), m_prefs(prefs) {}

    wxPGProperty* AppendSection(wxPGProperty* top, const wxString& label, const wxString& name)
    {
        wxPGProperty* section = m_page->AppendIn(top, new wxStringProperty(label, name));
        m_page->SetPropertyReadOnly(section, true, wxPG_RECURSE);
        return section;
    }

    void AppendVariables(wxPGProperty* sectionRow, const EnvSection& section)
    {
        for (size_t i = 0; i < section.variables.size(); ++i)
            AppendVariable(sectionRow, section.variables[i],
                           EnvGridData::VariableRowName(section.isSystem, i), section.isSystem);
    }

private:
    // The colour of a missing path's text: the preference for the user's own variables, red
    // for the system's, which the user cannot mend alone.
    wxColour MissingText(bool isSystem) const
    {
        return isSystem ? *wxRED : PrefColour(m_prefs, IE_COLOR_BAD_PATH_TEXT);
    }

    void AppendVariable(wxPGProperty* sectionRow, const EnvVariable& variable, const wxString& name,
                        bool isSystem)
    {
        if (variable.kind == ENV_KIND_MULTI) {
            AppendList(sectionRow, variable, name, isSystem);
            return;
        }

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
        m_page->AppendIn(sectionRow, row);
        m_page->SetPropertyReadOnly(row, true, wxPG_RECURSE);

        switch (variable.kind) {
        case ENV_KIND_URL:
        case ENV_KIND_PATH_SLASH:
        case ENV_KIND_PATH:
            row->SetBackgroundColour(PrefColour(m_prefs, KindBackPrefIndex(variable.kind)),
                                     wxPG_RECURSE);
            row->SetTextColour(PrefColour(m_prefs, KindTextPrefIndex(variable.kind)), wxPG_RECURSE);
            break;
        case ENV_KIND_BAD_PATH:
            row->SetBackgroundColour(PrefColour(m_prefs, IE_COLOR_BAD_PATH), wxPG_RECURSE);
            row->SetTextColour(MissingText(isSystem), wxPG_RECURSE);
            break;
        default:
            break;
        }
    }

    // The row shows the value as stored (bounded), not the grid's summary of its children,
    // which would drop the empty entries and put "; " between the others. The entry rows are
    // attached before the row goes into the grid: the grid then takes the subtree in one
    // insertion, and the entries never inherit the row's colours.
    void AppendList(wxPGProperty* sectionRow, const EnvVariable& variable, const wxString& name,
                    bool isSystem)
    {
        wxPGProperty* row =
            new PlainStringProperty(EnvCellText(variable.name), name, EnvCellText(variable.value));
        m_entryRows.clear();
        m_entryRows.reserve(variable.entries.size());
        bool missing = false;
        for (size_t j = 0; j < variable.entries.size(); ++j) {
            const EnvEntry& entry = variable.entries[j];
            const wxString shown = EnvCellText(entry.text);
            m_entryRows.push_back(row->AppendChild(
                new PlainStringProperty(shown, EnvGridData::EntryRowName(name, j), shown)));
            missing = missing || entry.kind == ENV_KIND_BAD_PATH;
        }

        m_page->AppendIn(sectionRow, row);
        m_page->SetPropertyReadOnly(row, true, wxPG_RECURSE);
        row->SetBackgroundColour(PrefColour(m_prefs, IE_COLOR_MULTI_PATH_BACK), wxPG_DONT_RECURSE);
        row->SetTextColour(PrefColour(m_prefs, IE_COLOR_MULTI_PATH_TEXT), wxPG_DONT_RECURSE);
        // A collapsed list must still show that something in it is missing.
        if (missing)
            row->GetOrCreateCell(0).SetFgCol(MissingText(isSystem));
        for (size_t j = 0; j < variable.entries.size(); ++j) {
            if (variable.entries[j].kind == ENV_KIND_BAD_PATH)
                m_entryRows[j]->SetTextColour(*wxRED, wxPG_RECURSE);
        }
    }

    wxPropertyGridPage* m_page;
    const IniPrefs& m_prefs;
    std::vector<wxPGProperty*> m_entryRows;
};

// Where the selected row sat, so that a reload can find it again.
struct SelectedRow {
    bool isSystem = false;
    wxString variable;
    std::optional<size_t> entry;
};

std::optional<SelectedRow> RememberSelection(wxPropertyGridManager* pgMgr)
{
    const EnvGridData* data = EnvGridData::Find(pgMgr);
    EnvGridData::Row row;
    if (!data || pgMgr->GetPageCount() == 0 || !data->Lookup(pgMgr->GetSelection(), row))
        return std::nullopt;
    SelectedRow selected;
    selected.isSystem = row.isSystem;
    selected.variable = row.variable->name;
    if (row.entry)
        selected.entry = row.entryIndex;
    return selected;
}

wxPGProperty* FindRow(wxPropertyGridManager* pgMgr, const EnvGridData& data,
                      const SelectedRow& selected)
{
    // Rows sit at the positions of their variables: top row, section, variable, entry.
    wxPGProperty* root = pgMgr->GetPageCount() ? pgMgr->GetPage(0)->GetRoot() : nullptr;
    if (!root || root->GetChildCount() != 1 || root->Item(0)->GetChildCount() != 2)
        return nullptr;
    wxPGProperty* sectionRow = root->Item(0)->Item(selected.isSystem ? 1 : 0);
    const EnvSection& section = selected.isSystem ? data.tree.system : data.tree.user;
    for (size_t i = 0; i < section.variables.size() && i < sectionRow->GetChildCount(); ++i) {
        const EnvVariable& variable = section.variables[i];
        if (variable.name != selected.variable)
            continue;
        wxPGProperty* row = sectionRow->Item(static_cast<unsigned>(i));
        if (selected.entry && *selected.entry < row->GetChildCount())
            return row->Item(static_cast<unsigned>(*selected.entry));
        return row;
    }
    return nullptr;
}

// The description is made when a row is shown, not kept as the row's help text: a load of
// ten thousand variables should not pay for ten thousand texts, and the grid would also copy
// a help text into the frame's status bar, over the summary of the load.
void ShowDescription(wxPropertyGridManager* pgMgr, wxPGProperty* property)
{
    const EnvGridData* data = EnvGridData::Find(pgMgr);
    EnvGridData::Row row;
    if (!property) {
        pgMgr->SetDescription(wxString(), wxString());
        return;
    }
    pgMgr->SetDescription(property->GetLabel(),
                          data && data->Lookup(property, row) ? data->Describe(row) : wxString());
}

void OnSelected(wxPropertyGridManager* pgMgr, wxPropertyGridEvent& event)
{
    // Not skipped: the manager's own handler would replace the text with the empty help text.
    ShowDescription(pgMgr, event.GetProperty());
}

wxPoint RowMenuPosition(wxPropertyGrid* grid, wxPGProperty* property)
{
    const wxRect rect = grid->GetPropertyRect(property, property);
    return grid->CalcScrolledPosition(
        wxPoint(rect.x + grid->GetSplitterPosition(), rect.GetBottom()));
}

void OnContextMenu(wxPropertyGridManager* pgMgr, wxContextMenuEvent& event)
{
    wxPropertyGrid* grid = pgMgr->GetGrid();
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
            SelectEnvRow(pgMgr, property);
    }
    if (!property)
        return;
    wxMenu* menu = CreateEnvRowMenu(pgMgr, property);
    const int chosen = grid->GetPopupMenuSelectionFromUser(*menu, where);
    delete menu;
    if (chosen == ID_ENV_COPY_VALUE || chosen == ID_ENV_COPY_ASSIGNMENT)
        CopyEnvRow(pgMgr, property, chosen == ID_ENV_COPY_ASSIGNMENT);
}

void MakeRoomForDescription(wxPropertyGridManager* pgMgr)
{
    EnvGridData& data = EnvGridData::Of(pgMgr);
    if (data.descriptionSized)
        return;
    const int wanted = 8 * pgMgr->GetCharHeight();
    if (pgMgr->GetDescBoxHeight() >= wanted) {
        data.descriptionSized = true;
    } else if (pgMgr->GetClientSize().y >= 3 * wanted) {
        pgMgr->SetDescBoxHeight(wanted);
        data.descriptionSized = true;
    }
}

void BindHandlers(wxPropertyGridManager* pgMgr)
{
    EnvGridData& data = EnvGridData::Of(pgMgr);
    if (data.handlersBound)
        return;
    data.handlersBound = true;
    // Room for the description of a list: its kind, counts and a few lines of its value. The
    // grid may still be too small to give it (a first start opens a small window), so the
    // room is made once the grid is tall enough, and only once: after that, the height is
    // the user's to drag.
    pgMgr->Bind(wxEVT_SIZE, [pgMgr](wxSizeEvent& event) {
        event.Skip();
        // After the manager's own handler has laid itself out for the new size.
        if (!EnvGridData::Of(pgMgr).descriptionSized)
            pgMgr->CallAfter([pgMgr] { MakeRoomForDescription(pgMgr); });
    });
    MakeRoomForDescription(pgMgr);
    pgMgr->Bind(wxEVT_PG_SELECTED,
                [pgMgr](wxPropertyGridEvent& event) { OnSelected(pgMgr, event); });
    pgMgr->GetGrid()->Bind(wxEVT_CONTEXT_MENU,
                           [pgMgr](wxContextMenuEvent& event) { OnContextMenu(pgMgr, event); });
}

} // namespace

const EnvTree* FillEnvGrid(wxPropertyGridManager* pgMgr, const IniPrefs& prefs,
                           const EnvReadOptions& options)
{
    static bool s_filling = false;
    if (!pgMgr || s_filling)
        return nullptr;
    s_filling = true;

    const std::optional<SelectedRow> selected = RememberSelection(pgMgr);
    wxWeakRef<wxPropertyGridManager> manager(pgMgr);
    manager->Clear();
    manager->SetDescription(wxString(), wxString()); // nothing stale while the tree is rebuilt
    // The one point where other events run: the grid is empty and not frozen yet.
    wxYieldIfNeeded();
    if (!manager) { // the window went away meanwhile
        s_filling = false;
        return nullptr;
    }

    BindHandlers(manager);
    EnvGridData& data = EnvGridData::Of(manager);
    data.rules = options.rules.value_or(PATH_RULES_POSIX);
    data.tree = ReadEnvTree(options);

    manager->Freeze();
    wxPropertyGridPage* page = manager->AddPage(_("Environment Variables"));
    wxPGProperty* top = page->Append(new wxStringProperty(
        _("Environment Variables"), wxS("EnvironmentVariables"), ForUserText(data.tree.userId)));
    page->SetPropertyReadOnly(top, true, wxPG_DONT_RECURSE);

    GridFiller filler(page, prefs);
    wxPGProperty* user = filler.AppendSection(top, _("User"), wxS("User"));
    filler.AppendVariables(user, data.tree.user);
    wxPGProperty* system = filler.AppendSection(top, _("System"), wxS("System"));
    filler.AppendVariables(system, data.tree.system);
    manager->Thaw();

    if (selected) {
        if (wxPGProperty* again = FindRow(manager, data, *selected))
            SelectEnvRow(manager, again);
    }
    s_filling = false;
    return &data.tree;
}

wxMenu* CreateEnvRowMenu(wxPropertyGridManager* pgMgr, wxPGProperty* property)
{
    wxMenu* menu = new wxMenu;
    menu->Append(ID_ENV_COPY_VALUE, _("Copy value"));
    menu->Append(ID_ENV_COPY_ASSIGNMENT, _("Copy NAME=value"));
    const EnvGridData* data = EnvGridData::Find(pgMgr);
    EnvGridData::Row row;
    const bool known = data && data->Lookup(property, row);
    menu->Enable(ID_ENV_COPY_VALUE, known);
    menu->Enable(ID_ENV_COPY_ASSIGNMENT, known);
    return menu;
}

bool CopyEnvRow(wxPropertyGridManager* pgMgr, wxPGProperty* property, bool withName)
{
    const EnvGridData* data = EnvGridData::Find(pgMgr);
    EnvGridData::Row row;
    if (!data || !data->Lookup(property, row))
        return false;
    wxClipboardLocker locker;
    if (!locker)
        return false; // the toolkit has said why
    return wxTheClipboard->SetData(new wxTextDataObject(EnvGridData::CopyText(row, withName)));
}

void SelectEnvRow(wxPropertyGridManager* pgMgr, wxPGProperty* property)
{
    if (!pgMgr || !property)
        return;
    pgMgr->SelectProperty(property, false);
    // A selection made by the program sends no event: show the description here.
    ShowDescription(pgMgr, property);
}
