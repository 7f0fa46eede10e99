#include "MorlaEnv.h"

#include "EnvColours.h"
#include "PlainStringProperty.h"
#include "core/MorlaConfig.h"

#include <wx/intl.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/props.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

namespace {

// The grid's marker for a row whose value is the summary of its children.
const wxString kComposed = wxS("<composed>");

wxColour PrefColour(const IniPrefs& prefs, int index)
{
    return ColourFromPref(prefs.data[index].cur.lVal);
}

// Internal names: the labels may be empty, repeat or hold ".", all of which the grid refuses
// in a name, so every row gets a name of its own that says where it sits. Built without
// wxString::Format, whose scratch buffer costs a large allocation per row.
wxString RowName(const char* sectionPrefix, size_t variable)
{
    return wxString::FromAscii((sectionPrefix + std::to_string(variable)).c_str());
}

wxString EntryName(const wxString& variableName, size_t entry)
{
    return variableName + wxString::FromAscii(('_' + std::to_string(entry)).c_str());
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
        const char* prefix = section.isSystem ? "s" : "u";
        for (size_t i = 0; i < section.variables.size(); ++i)
            AppendVariable(sectionRow, section.variables[i], RowName(prefix, i), section.isSystem);
    }

private:
    void AppendVariable(wxPGProperty* sectionRow, const EnvVariable& variable, const wxString& name,
                        bool isSystem)
    {
        if (variable.kind == ENV_KIND_MULTI) {
            AppendComposed(sectionRow, variable, name);
            return;
        }

        wxPGProperty* row;
        switch (variable.kind) {
        case ENV_KIND_PATH_SLASH:
        case ENV_KIND_PATH:
        case ENV_KIND_BAD_PATH:
            row = new wxDirProperty(variable.name, name, variable.value);
            break;
        default:
            row = new PlainStringProperty(variable.name, name, variable.value);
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
            break;
        case ENV_KIND_BAD_PATH:
            row->SetBackgroundColour(PrefColour(m_prefs, IE_COLOR_BAD_PATH), wxPG_RECURSE);
            row->SetTextColour(isSystem ? *wxRED : PrefColour(m_prefs, IE_COLOR_BAD_PATH_TEXT),
                               wxPG_RECURSE);
            break;
        default:
            break;
        }
    }

    // The entry rows are attached to the composed row before it goes into the grid: the grid
    // then takes the subtree in one insertion instead of rebuilding the row's summary after
    // every entry, and the entries never inherit the row's background, so they keep the
    // grid's default colours without a reset.
    void AppendComposed(wxPGProperty* sectionRow, const EnvVariable& variable, const wxString& name)
    {
        wxPGProperty* row = new wxStringProperty(variable.name, name, kComposed);
        m_entryRows.clear();
        m_entryRows.reserve(variable.entries.size());
        for (size_t j = 0; j < variable.entries.size(); ++j) {
            const EnvEntry& entry = variable.entries[j];
            m_entryRows.push_back(row->AppendChild(
                new PlainStringProperty(entry.text, EntryName(name, j), entry.text)));
        }

        m_page->AppendIn(sectionRow, row);
        m_page->SetPropertyReadOnly(row, true, wxPG_RECURSE);
        row->SetBackgroundColour(PrefColour(m_prefs, IE_COLOR_MULTI_PATH_BACK), wxPG_DONT_RECURSE);
        for (size_t j = 0; j < variable.entries.size(); ++j) {
            if (variable.entries[j].kind == ENV_KIND_BAD_PATH)
                m_entryRows[j]->SetTextColour(*wxRED, wxPG_RECURSE);
        }
    }

    wxPropertyGridPage* m_page;
    const IniPrefs& m_prefs;
    std::vector<wxPGProperty*> m_entryRows;
};

} // namespace

void FillEnvGrid(wxPropertyGridManager* pgMgr, const IniPrefs& prefs, const EnvReadOptions& options)
{
    static bool s_filling = false;
    if (!pgMgr || s_filling)
        return;
    s_filling = true;

    wxWeakRef<wxPropertyGridManager> manager(pgMgr);
    manager->Clear();
    // The one point where other events run: the grid is empty and not frozen yet.
    wxYieldIfNeeded();
    if (!manager) { // the window went away meanwhile
        s_filling = false;
        return;
    }

    manager->Freeze();
    wxPropertyGridPage* page = manager->AddPage(_("Environment Variables"));
    const wxString userId = options.userId ? *options.userId : wxGetUserId();
    wxPGProperty* top = page->Append(new wxStringProperty(
        _("Environment Variables"), wxS("EnvironmentVariables"), ForUserText(userId)));

    GridFiller filler(page, prefs);
    wxPGProperty* user = filler.AppendSection(top, _("User"), wxS("User"));
    filler.AppendVariables(user, ReadEnvSection(false, options));
    wxPGProperty* system = filler.AppendSection(top, _("System"), wxS("System"));
    filler.AppendVariables(system, ReadEnvSection(true, options));

    manager->Thaw();
    s_filling = false;
}
