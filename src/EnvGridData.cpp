/*
 * Ties the rows of a property grid back to the environment variables they show. The data hangs on
 * the grid manager as its client object, and a row's internal name holds its position, so Lookup
 * can parse that name and index the tree. Describe and CopyText work from the resulting Row, whose
 * pointers lead into the tree and hold only until it is replaced.
 */
#include "EnvGridData.h"

#include "core/EnvDisplayText.h"
#include "platform/LenientUtf8.h"

#include <wx/propgrid/manager.h>
#include <wx/propgrid/property.h>

#include <string>

EnvGridData& EnvGridData::Of(wxPropertyGridManager* pgMgr)
{
    EnvGridData* data = Find(pgMgr);
    if (!data) {
        data = new EnvGridData;
        pgMgr->SetClientObject(data); // the window deletes it
    }
    return *data;
}

EnvGridData* EnvGridData::Find(wxPropertyGridManager* pgMgr)
{
    // Also null when the client object is of another class.
    return pgMgr ? dynamic_cast<EnvGridData*>(pgMgr->GetClientObject()) : nullptr;
}

// Built without wxString::Format, whose scratch buffer costs a large allocation per row.
wxString EnvGridData::VariableRowName(bool isSystem, size_t variable)
{
    return wxString::FromAscii(((isSystem ? "s" : "u") + std::to_string(variable)).c_str());
}

wxString EnvGridData::EntryRowName(const wxString& variableRowName, size_t entry)
{
    return variableRowName + wxString::FromAscii(('_' + std::to_string(entry)).c_str());
}

namespace {

// Reads the decimal number at text[pos...] up to end or a stop character.
bool ReadNumber(const wxString& text, size_t& pos, size_t& number)
{
    const size_t start = pos;
    number = 0;
    while (pos < text.length() && text[pos] >= '0' && text[pos] <= '9') {
        number = number * 10 + static_cast<size_t>(text[pos] - '0');
        ++pos;
    }
    // Accepts 1 to 18 digits: the largest, 10^18 - 1, fits a 64-bit size_t, so a wrapped number is
    // never accepted.
    return pos > start && pos - start < 19;
}

} // namespace

bool EnvGridData::Lookup(const wxPGProperty* property, Row& row) const
{
    if (!property)
        return false;
    const wxString name = property->GetBaseName();
    if (name.empty() || (name[0] != 'u' && name[0] != 's'))
        return false;
    row = Row();
    row.isSystem = name[0] == 's';
    size_t pos = 1, variable = 0;
    if (!ReadNumber(name, pos, variable))
        return false;
    const EnvSection& section = row.isSystem ? tree.system : tree.user;
    if (variable >= section.variables.size())
        return false;
    row.variable = &section.variables[variable];
    if (pos == name.length())
        return true;
    size_t entry = 0;
    // In "s0_12" the underscore is at pos 2, the entry reads as 12 and pos ends at 5, the length;
    // "s0_12x" fails. By now row.variable is set even if this returns false, so callers must test
    // the result, not the row.
    if (name[pos] != '_' || !ReadNumber(name, ++pos, entry) || pos != name.length() ||
        entry >= row.variable->entries.size())
        return false;
    row.entry = &row.variable->entries[entry];
    row.entryIndex = entry;
    return true;
}

wxString EnvGridData::Describe(const Row& row) const
{
    if (!row.variable)
        return wxString();
    if (row.entry)
        return DescribeEntry(*row.variable, row.entryIndex);
    return DescribeVariable(*row.variable, rules);
}

wxString EnvGridData::CopyText(const Row& row, bool withName)
{
    if (!row.variable)
        return wxString();
    // Bytes that are not UTF-8 are copied as they are shown: no clipboard takes them.
    if (withName)
        return ShownText(row.variable->name + "=" + row.variable->value);
    return ShownText(row.entry ? row.entry->text : row.variable->value);
}
