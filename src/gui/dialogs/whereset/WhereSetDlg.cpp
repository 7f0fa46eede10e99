/*
 * Fills the layout of WhereSetDlgBase with the startup file places that set one variable or added
 * one of its entries. The constructor asks the provenance for the origin, adds one list row and
 * one address per place, sizes the list to its texts and writes the summary lines. Afterwards only
 * m_addresses is needed: the button and row activation both go through CopySelectedPlace, which
 * uses the row number as index into it.
 */
#include "gui/dialogs/whereset/WhereSetDlg.h"

#include "core/model/EnvDisplayText.h"
#include "gui/frame/DisplayArea.h"
#include "platform/LenientUtf8.h"

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// Names and entries in a heading: one line, and not the length of a whole PATH.
constexpr size_t kHeadingTextLimit = 120;

wxString Short(const wxString& text)
{
    return BoundedText(text, kHeadingTextLimit);
}

} // namespace

WhereSetDlg::WhereSetDlg(wxWindow* parent, const EnvProvenance& provenance,
                         const EnvVariable& variable, std::optional<size_t> entry)
    : WhereSetDlgBase(parent)
{
    const EnvOrigin origin = provenance.Explain(variable);
    // An index out of range is no error: with 3 entries, entry 3 fails 3 < 3 and the dialog
    // explains the whole variable instead.
    const bool isEntry = entry && *entry < variable.entries.size();
    // origin.entries is indexed with the number of the variable's entry, so the two lists must run
    // in parallel.
    const std::vector<size_t>& places = isEntry ? origin.entries[*entry] : origin.places;

    if (isEntry)
        m_heading->SetLabel(
            wxString::Format(_("The places of the startup files that added %s to %s:"),
                             Short(variable.entries[*entry].text), Short(variable.name)));
    else
        m_heading->SetLabel(wxString::Format(
            _("The places of the startup files that set %s, in the order they take effect:"),
            Short(variable.name)));

    const StartupScan& scan = provenance.Scan();
    for (const size_t index : places) {
        const StartupPlace& place = provenance.Place(index);
        const long row = m_places->InsertItem(m_places->GetItemCount(),
                                              StartupLocation(scan, place.file, place.line));
        m_places->SetItem(row, COLUMN_HOW, StartupHowText(place));
        m_places->SetItem(row, COLUMN_READERS, StartupReadersText(place.readers));
        m_places->SetItem(row, COLUMN_CONDITION,
                          place.conditional ? _("under a condition") : wxString());
        // Pushed in the same pass as the row, so that m_addresses[row] belongs to that row.
        // Sorting or filtering the list alone would make Copy take the wrong place.
        m_addresses.push_back(ShownText(provenance.PlaceAddress(index)));
    }
    // Every column as wide as its longest text, and the list as wide as its columns, as far as
    // the display allows: the lines are meant to be read whole. Measured here, since the list
    // sizes columns to their contents only once it is shown.
    int width = 0;
    // Relies on the column constants being consecutive and in the order in which the base appended
    // the columns.
    for (int column = COLUMN_PLACE; column <= COLUMN_CONDITION; ++column) {
        wxListItem header;
        header.SetMask(wxLIST_MASK_TEXT);
        m_places->GetColumn(column, header);
        // Starting from the header keeps the title readable when the cells are shorter or there
        // are no rows.
        int widest = m_places->GetTextExtent(header.GetText()).x;
        for (long row = 0; row < m_places->GetItemCount(); ++row)
            widest =
                std::max(widest, m_places->GetTextExtent(m_places->GetItemText(row, column)).x);
        const int columnWidth = widest + FromDIP(16);
        m_places->SetColumnWidth(column, columnWidth);
        width += columnWidth;
    }
    const wxRect area = DisplayClientArea(parent);
    // At standard density, columns of 1900 in total on an area 1920 wide give min(1924, 1728 - 16)
    // = 1712, and the list scrolls sideways for the rest.
    width = std::min(width + FromDIP(24), area.width * 9 / 10 - FromDIP(16));
    // The list is only ever widened here; its minimum height stays.
    m_places->SetMinSize(
        wxSize(std::max(width, m_places->GetMinSize().x), m_places->GetMinSize().y));

    wxString summary;
    const wxString lines[] = {
        isEntry ? provenance.EntryNotAddedLine(origin, *entry)
                : provenance.NotSetLine(variable, origin),
        provenance.Verdict(origin),
    };
    // Blank lines are skipped and the break goes in only between two texts, so one line alone has
    // no empty line around it.
    for (const wxString& line : lines) {
        if (line.empty())
            continue;
        if (!summary.empty())
            summary << "\n";
        summary << line;
    }
    m_summary->ChangeValue(summary);
    m_summary->Show(!summary.empty());

    // Without a place the list would be an empty box: the line above says why.
    m_places->Show(!m_addresses.empty());
    m_buttonCopy->Enable(!m_addresses.empty());
    if (!m_addresses.empty()) {
        // With the first row selected and focused, Copy and Return work at once.
        m_places->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_places->SetFocus();
    } else {
        m_buttonClose->SetFocus();
    }
    // Laid out only now, since hidden controls take no space in the sizer; centring comes last
    // because it depends on the size.
    Layout();
    Fit();
    CentreOnParent();
}

bool WhereSetDlg::CopySelectedPlace()
{
    if (m_addresses.empty())
        return false;
    // Searching from -1 includes row 0, and -1 comes back when nothing is selected; the check
    // below turns that into row 0, which exists because the list is not empty.
    long row = m_places->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0 || static_cast<size_t>(row) >= m_addresses.size())
        row = 0;
    // The locker closes the clipboard again when it goes out of scope, on each way out.
    wxClipboardLocker locker;
    if (!locker)
        return false; // the toolkit has said why
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    return wxTheClipboard->SetData(new wxTextDataObject(m_addresses[static_cast<size_t>(row)]));
}

void WhereSetDlg::OnCopy(wxCommandEvent&)
{
    CopySelectedPlace();
}

void WhereSetDlg::OnPlaceActivated(wxListEvent&)
{
    CopySelectedPlace();
}
