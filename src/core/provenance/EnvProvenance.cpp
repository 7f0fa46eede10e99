/*
 * Matches the variables and list entries of an environment against the places in startup files
 * that set them, and words the result for the user. The constructor indexes the scanned places by
 * variable name; Explain then looks a variable up there and returns an EnvOrigin, which the other
 * methods turn into translated lines. Places are passed around as indices into the scan, so an
 * EnvOrigin is meaningful only with the object that made it or one holding the same scan. The
 * methods that give whole descriptions run Explain themselves, while the single-line ones expect
 * its result or a place index from the caller.
 */
#include "core/provenance/EnvProvenance.h"

#include "core/model/EnvCatalogue.h"

#include <wx/hashmap.h>
#include <wx/intl.h>

#include <set>
#include <unordered_map>

namespace {

// Entries compare as directories do: "/opt/bin/" is "/opt/bin".
wxString EntryKey(const wxString& entry)
{
    wxString key = entry;
    // The length check keeps the root directory: "///" loses two slashes and stays "/". An empty
    // entry stays empty.
    while (key.length() > 1 && key.EndsWith("/"))
        key.RemoveLast();
    return key;
}

// Tells the places that can supply a value from the rest, such as those that unset the name.
// Verdict makes a different test and leaves out only STARTUP_UNSETS.
bool Sets(const StartupPlace& place)
{
    return place.how == STARTUP_SETS || place.how == STARTUP_EDITS;
}

// "A", "A and B", "A, B and C".
wxString Enumeration(const std::vector<wxString>& items)
{
    // With three items the text grows from "A" to "A, B" to "A, B and C". The first item is tested
    // for before the last, so a single item gets no "and"; no items give an empty text.
    wxString text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i == 0)
            text = items[i];
        else if (i + 1 == items.size())
            text = wxString::Format(_("%s and %s"), text, items[i]);
        else
            text << ", " << items[i];
    }
    return text;
}

} // namespace

// The body reads m_scan because scan has already been moved from. Indices are added in rising
// order, so each name's list keeps the order of the scan, which the descriptions present as the
// order of effect. The catalogue is held by pointer and must outlive this object.
EnvProvenance::EnvProvenance(StartupScan scan, const EnvCatalogue* catalogue)
    : m_scan(std::move(scan)), m_catalogue(catalogue)
{
    for (size_t i = 0; i < m_scan.places.size(); ++i)
        m_byName[m_scan.places[i].name].push_back(i);
}

EnvProvenance EnvProvenance::Read(const StartupLocations& locations, const EnvCatalogue* catalogue)
{
    return EnvProvenance(StartupFileReader(locations).Read(), catalogue);
}

EnvOrigin EnvProvenance::Explain(const EnvVariable& variable) const
{
    EnvOrigin origin;
    const auto found = m_byName.find(variable.name);
    if (found != m_byName.end())
        origin.places = found->second;

    // A place whose value is not known cannot be compared, so it only sets unknown. That counts in
    // the end only if nothing else matched.
    bool matched = false, unknown = false;
    for (const size_t index : origin.places) {
        const StartupPlace& place = m_scan.places[index];
        if (!Sets(place))
            continue;
        if (!place.known)
            unknown = true;
        else if (place.value == variable.value)
            matched = true;
    }
    // Which places add each entry, looked up once per entry: a list of many entries set by a
    // line of as many would otherwise cost the product of the two.
    std::unordered_map<wxString, std::vector<size_t>, wxStringHash, wxStringEqual> addedBy;
    for (const size_t index : origin.places) {
        const StartupPlace& place = m_scan.places[index];
        if (!Sets(place))
            continue;
        for (const wxString& added : place.entries) {
            std::vector<size_t>& places = addedBy[EntryKey(added)];
            // Places are visited one after another, so a repeat within one place can only be the
            // last index stored. A line adding both "/a" and "/a/" is thus listed once for "/a".
            if (places.empty() || places.back() != index)
                places.push_back(index);
        }
    }
    // One slot per entry of the variable, in the same order; a slot left empty means that no place
    // added the entry.
    origin.entries.resize(variable.entries.size());
    for (size_t e = 0; e < variable.entries.size(); ++e) {
        const auto adders = addedBy.find(EntryKey(variable.entries[e].text));
        if (adders != addedBy.end())
            origin.entries[e] = adders->second;
        // One entry found is enough: a list of five entries of which a startup file adds one
        // counts as MATCHED, even if its whole value equals no place's value.
        matched = matched || !origin.entries[e].empty();
    }
    origin.match =
        matched ? EnvOrigin::MATCHED : (unknown ? EnvOrigin::UNKNOWN : EnvOrigin::NOT_MATCHED);
    return origin;
}

wxString EnvProvenance::PlaceLine(size_t place) const
{
    return StartupPlaceLine(m_scan, m_scan.places[place]);
}

// The index is not checked here, nor in the other methods that take a place; it must come from
// this scan.
wxString EnvProvenance::PlaceAddress(size_t place) const
{
    const StartupPlace& where = m_scan.places[place];
    return wxString::Format("%s:%u", m_scan.files[where.file].path, where.line);
}

wxString EnvProvenance::AddedByLine(size_t place) const
{
    const StartupPlace& where = m_scan.places[place];
    wxString line = wxString::Format(_("Added by %s, read by %s"),
                                     StartupLocation(m_scan, where.file, where.line),
                                     StartupReadersText(where.readers));
    // The condition goes in before the full stop, which is why the translated sentence above has
    // none.
    if (where.conditional)
        line << ", " << _("under a condition");
    return line + ".";
}

// UNKNOWN gives no line either, since a value that could not be worked out may be the one shown. A
// variable that is only unset somewhere has places and gets the second wording.
wxString EnvProvenance::NotSetLine(const EnvVariable& variable, const EnvOrigin& origin) const
{
    if (origin.match != EnvOrigin::NOT_MATCHED)
        return wxString();
    wxString line = origin.places.empty()
                        ? _("Not set in any startup file Morla reads.")
                        : _("The value shown matches none of these places: not set in any "
                            "startup file Morla reads.");
    const EnvCatalogueEntry* known = m_catalogue ? m_catalogue->Find(variable.name) : nullptr;
    if (known)
        line << " " << wxString::Format(_("Usually set by %s."), known->setBy);
    return line;
}

// Joins the readers of all places that do not unset the name, and reports the audiences none of
// them reaches. If one file reaches shells and another reaches services, only the desktop programs
// are named as missing out. The match is not consulted, so this line can follow the one from
// NotSetLine.
wxString EnvProvenance::Verdict(const EnvOrigin& origin) const
{
    StartupReaders readers = 0;
    std::vector<wxString> files;
    std::set<size_t> seen;
    for (const size_t index : origin.places) {
        const StartupPlace& place = m_scan.places[index];
        if (place.how == STARTUP_UNSETS)
            continue;
        readers |= place.readers;
        // A file with several places is named once, where it first appears.
        if (seen.insert(place.file).second)
            files.push_back(StartupLocation(m_scan, place.file, 0));
    }
    if (files.empty())
        return wxString();
    const unsigned sees = StartupAudiences(readers);
    std::vector<wxString> missing;
    if (!(sees & STARTUP_SEES_DESKTOP))
        missing.push_back(_("programs started from the desktop menu"));
    if (!(sees & STARTUP_SEES_SERVICES))
        missing.push_back(_("systemd user services"));
    if (!(sees & STARTUP_SEES_SHELLS))
        missing.push_back(_("shells on a console or over ssh"));
    if (missing.empty())
        return wxString();
    return wxString::Format(_("Set only in %s (%s): %s do not see it."), Enumeration(files),
                            StartupReadersText(readers), Enumeration(missing));
}

// An index beyond the entries gives an empty text, just like an entry that has a place.
wxString EnvProvenance::EntryNotAddedLine(const EnvOrigin& origin, size_t entry) const
{
    if (entry >= origin.entries.size() || !origin.entries[entry].empty())
        return wxString();
    wxString line = _("Not added by any startup file Morla reads.");
    std::vector<wxString> computed;
    for (const size_t index : origin.places) {
        const StartupPlace& place = m_scan.places[index];
        // A computed value may hold entries the scan could not list, so these places are offered
        // as a possible source, not a certain one.
        if (Sets(place) && place.computed)
            computed.push_back(StartupLocation(m_scan, place.file, place.line));
    }
    if (!computed.empty())
        line << " "
             << wxString::Format(_("It may come from the value computed at %s."),
                                 Enumeration(computed));
    return line;
}

// There is text even for a variable without places: its match is then NOT_MATCHED, so NotSetLine
// supplies a line.
wxString EnvProvenance::DescribeVariable(const EnvVariable& variable) const
{
    const EnvOrigin origin = Explain(variable);
    wxString text;
    if (!origin.places.empty()) {
        text << _("Where it is set, in the order the places take effect:");
        for (const size_t index : origin.places)
            text << "\n  " << PlaceLine(index);
    }
    for (const wxString& line : {NotSetLine(variable, origin), Verdict(origin)}) {
        if (line.empty())
            continue;
        if (!text.empty())
            text << "\n";
        text << line;
    }
    return text;
}

// Gives one line for each place that added the entry, and turns to EntryNotAddedLine only when
// there is none. Each call matches the whole variable again, which adds up when describing a long
// list entry by entry.
wxString EnvProvenance::DescribeEntry(const EnvVariable& variable, size_t entry) const
{
    const EnvOrigin origin = Explain(variable);
    if (entry >= origin.entries.size())
        return wxString();
    wxString text;
    for (const size_t index : origin.entries[entry]) {
        if (!text.empty())
            text << "\n";
        text << AddedByLine(index);
    }
    if (text.empty())
        text = EntryNotAddedLine(origin, entry);
    return text;
}
