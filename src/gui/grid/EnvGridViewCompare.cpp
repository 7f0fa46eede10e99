// EnvGridView: the marks, descriptions and hiding of a comparison of two environments.
#include "gui/grid/EnvGridView.h"

#include "gui/grid/CompareColours.h"

#include "core/model/EnvDisplayText.h"

#include <wx/intl.h>
#include <wx/propgrid/manager.h>
#include <wx/settings.h>

namespace {

// Turns a zero-based index into the number shown to the user: index 0 gives 1, index 4 gives 5. A
// missing index gives 0, which no real entry can have. The return type fits the %lu in the texts
// of ComparisonLines.
unsigned long Place(const std::optional<size_t>& index)
{
    return index ? static_cast<unsigned long>(*index + 1) : 0;
}

// A missing value would read as empty text; ComparisonLines calls this only for a value that is
// present.
wxString ValueLine(const wxString& name, const std::optional<wxString>& value)
{
    return wxString::Format(_("In %s: %s"), name,
                            BoundedText(value.value_or(wxString()), ENV_DESCRIPTION_TEXT_LIMIT)) +
           "\n";
}

// Puts the sign in front of what the name cell shows (the label, or the findings' text).
void Sign(wxPGProperty* row, const char* sign)
{
    wxPGCell& cell = row->GetOrCreateCell(0);
    // The text is read before it is replaced, so a row labelled PATH whose cell has no text of its
    // own becomes "~ PATH".
    const wxString shown = cell.HasText() ? cell.GetText() : row->GetLabel();
    cell.SetText(wxString(sign) + " " + shown);
}

} // namespace

// Takes over the result of a comparison and redraws the rows from it. The diffs are matched to the
// user variables by position: diffs[i] must describe m_tree.user.variables[i], since DiffOf looks
// them up that way.
void EnvGridView::ShowComparison(std::vector<EnvVariableDiff> diffs, const wxString& firstName,
                                 const wxString& secondName)
{
    if (!m_grid)
        return;
    m_diffs = std::move(diffs);
    m_firstName = firstName;
    m_secondName = secondName;
    // DiffOf returns null while this is false, so it must be set, like m_diffs, before the rows
    // are marked.
    m_comparing = true;
    m_grid->Freeze();
    for (RowRecord& record : m_rows)
        MarkComparedRow(record.property, record.target);
    m_grid->Thaw();
    // Runs after the diffs are in place because HiddenAsSame reads them.
    ApplyFilter(FilterText());
    m_grid->Refresh();
    // The description of the row selected now tells the comparison too.
    if (wxPGProperty* selected = m_grid->GetSelection())
        SelectRow(selected);
}

// Colours and signs one row by its state in the comparison. A row for which DiffOf finds nothing,
// such as a system variable's, keeps its look.
void EnvGridView::MarkComparedRow(wxPGProperty* row, const RowTarget& target)
{
    const EnvVariableDiff* diff = DiffOf(target);
    if (!diff)
        return;
    const wxColour dimmed = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    // Without an entry the target is the variable's own row, and the state of the whole variable
    // decides.
    if (!target.entry) {
        switch (diff->state) {
        case ENV_DIFF_SAME:
            row->SetTextColour(dimmed, wxPG_RECURSE);
            break;
        case ENV_DIFF_ONLY_FIRST:
            Sign(row, "-");
            row->SetBackgroundColour(FirstOnlyBack(), wxPG_RECURSE);
            break;
        case ENV_DIFF_ONLY_SECOND:
            Sign(row, "+");
            row->SetBackgroundColour(SecondOnlyBack(), wxPG_RECURSE);
            break;
        case ENV_DIFF_CHANGED:
            Sign(row, "~");
            // Only this row is coloured, as the entries of a changed variable differ among
            // themselves and each gets its mark from its own state below.
            row->SetBackgroundColour(ChangedBack(), wxPG_DONT_RECURSE);
            break;
        }
        return;
    }
    const EnvEntryDiff* entry = EntryDiffOf(target);
    // The entries of an unchanged variable need no marks: the dimming of the variable's row
    // already reaches its children.
    if (!entry || diff->state == ENV_DIFF_SAME)
        return;
    switch (entry->state) {
    case ENV_ENTRY_SAME:
        row->SetTextColour(dimmed, wxPG_RECURSE);
        break;
    case ENV_ENTRY_REMOVED:
        Sign(row, "-");
        row->SetBackgroundColour(FirstOnlyBack(), wxPG_RECURSE);
        break;
    case ENV_ENTRY_ADDED:
        Sign(row, "+");
        row->SetBackgroundColour(SecondOnlyBack(), wxPG_RECURSE);
        break;
    case ENV_ENTRY_MOVED:
        Sign(row, "~");
        row->SetBackgroundColour(ChangedBack(), wxPG_RECURSE);
        break;
    }
}

void EnvGridView::SetOnlyDifferences(bool only)
{
    m_onlyDifferences = only;
    // The filter decides which rows are shown, this setting included.
    ApplyFilter(FilterText());
}

// Judges an entry by its variable's state, not its own: an unchanged entry of a changed variable
// is not hidden, so the change can be read in its context.
bool EnvGridView::HiddenAsSame(const RowTarget& target) const
{
    if (!m_onlyDifferences)
        return false;
    const EnvVariableDiff* diff = DiffOf(target);
    return diff && diff->state == ENV_DIFF_SAME;
}

void EnvGridView::ShowSystemSection()
{
    // The setting alone hides nothing; a comparison must be shown too.
    const bool hide = m_onlyDifferences && m_comparing;
    // HideProperty is called only when the row's hidden flag differs from the wanted state.
    if (m_systemRow && (m_systemRow->HasFlag(wxPG_PROP_HIDDEN) != 0) != hide)
        m_grid->HideProperty(m_systemRow, hide);
}

// Finds a variable's diff by its place in m_tree.user.variables: a target pointing at the third
// variable gives index 2 and so m_diffs[2]. The pointer returned leads into m_diffs and must not
// be kept once ShowComparison replaces them.
const EnvVariableDiff* EnvGridView::DiffOf(const RowTarget& target) const
{
    if (!m_comparing || target.isSystem || !target.variable || m_tree.user.variables.empty())
        return nullptr;
    const EnvVariable* first = m_tree.user.variables.data();
    // The subtraction below is defined only for a pointer into this array, so one from elsewhere
    // is turned away first.
    if (target.variable < first || target.variable >= first + m_tree.user.variables.size())
        return nullptr;
    const auto index = static_cast<size_t>(target.variable - first);
    // A variable beyond the end of the diffs counts as not compared.
    return index < m_diffs.size() ? &m_diffs[index] : nullptr;
}

// Entries are matched by position as well: entryIndex counts into the entries of the variable's
// diff, and an index past their end gives null.
const EnvEntryDiff* EnvGridView::EntryDiffOf(const RowTarget& target) const
{
    const EnvVariableDiff* diff = DiffOf(target);
    if (!diff || !target.entry || target.entryIndex >= diff->entries.size())
        return nullptr;
    return &diff->entries[target.entryIndex];
}

// Builds the comparison's part of a row's description, each line ending in a newline; empty when
// the row has no diff. An entry gets one line. A variable gets a headline and then its value on
// each side that has one, so a changed variable with both values gets three lines.
wxString EnvGridView::ComparisonLines(const RowTarget& target) const
{
    const EnvVariableDiff* diff = DiffOf(target);
    if (!diff)
        return wxString();
    wxString text;
    if (target.entry) {
        const EnvEntryDiff* entry = EntryDiffOf(target);
        if (!entry)
            return wxString();
        switch (entry->state) {
        case ENV_ENTRY_SAME:
            text = wxString::Format(_("The same entry in %s and %s."), m_firstName, m_secondName);
            break;
        case ENV_ENTRY_REMOVED:
            text = wxString::Format(_("Only in %s, as entry %lu."), m_firstName,
                                    Place(entry->firstIndex));
            break;
        case ENV_ENTRY_ADDED:
            text = wxString::Format(_("Only in %s, as entry %lu."), m_secondName,
                                    Place(entry->secondIndex));
            break;
        case ENV_ENTRY_MOVED:
            text = wxString::Format(_("Moved: entry %lu in %s, entry %lu in %s."),
                                    Place(entry->firstIndex), m_firstName,
                                    Place(entry->secondIndex), m_secondName);
            break;
        }
        return text + "\n";
    }
    switch (diff->state) {
    case ENV_DIFF_SAME:
        // Returns at once, without the value lines, as both sides agree.
        return wxString::Format(_("The same in %s and %s."), m_firstName, m_secondName) + "\n";
    case ENV_DIFF_ONLY_FIRST:
        text = wxString::Format(_("Only in %s."), m_firstName) + "\n";
        break;
    case ENV_DIFF_ONLY_SECOND:
        text = wxString::Format(_("Only in %s."), m_secondName) + "\n";
        break;
    case ENV_DIFF_CHANGED:
        text = wxString::Format(_("Different in %s and %s."), m_firstName, m_secondName) + "\n";
        break;
    }
    // A side without the variable's value gets no line, while a value that is present but empty
    // still gets one.
    if (diff->firstValue)
        text << ValueLine(m_firstName, diff->firstValue);
    if (diff->secondValue)
        text << ValueLine(m_secondName, diff->secondValue);
    return text;
}
