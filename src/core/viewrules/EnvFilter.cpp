/*
 * Decides for each variable and list entry whether a filter text keeps it. The constructor
 * prepares the needle once and runs MatchSection over the user and then the system section, which
 * fills one result per variable and adds to the shared counts. Match and StatusText then just read
 * those results, so a changed tree or text needs a new filter.
 */
#include "core/viewrules/EnvFilter.h"

#include "core/model/Plural.h"
#include "core/secrets/SecretMarks.h"

#include "platform/CaseFold.h"

#include <wx/intl.h>

EnvFilter::EnvFilter(const EnvTree& tree, const wxString& text)
{
    wxString needle = text;
    needle.Trim(true).Trim(false);
    // Must be set before the sections are matched: Contains folds the text it searches and expects
    // a needle folded the same way.
    m_needle = FoldCase(needle);
    MatchSection(tree.user, m_user);
    MatchSection(tree.system, m_system);
}

bool EnvFilter::Contains(const wxString& text) const
{
    return FoldCase(text).Find(m_needle) != wxNOT_FOUND;
}

void EnvFilter::MatchSection(const EnvSection& section, std::vector<EnvFilterMatch>& matches)
{
    matches.reserve(section.variables.size());
    for (const EnvVariable& variable : section.variables) {
        EnvFilterMatch match;
        match.entries.assign(variable.entries.size(), true);
        if (m_needle.empty()) {
            match.shown = true;
        } else {
            // With entries /usr/bin and /opt/x in PATH, "opt" keeps the second entry and asks to
            // expand the list; "path" matches the name alone, so both entries stay and the list is
            // not expanded.
            bool anyEntry = false;
            for (size_t j = 0; j < variable.entries.size(); ++j) {
                // A secret is matched as the grid shows it, masked: typing would otherwise
                // tell its characters one by one.
                const EnvEntry& entry = variable.entries[j];
                match.entries[j] = Contains(ShownSecretValue(entry.text, entry.secret, false));
                anyEntry = anyEntry || match.entries[j];
            }
            const bool whole = Contains(variable.name);
            match.shown = whole || anyEntry ||
                          Contains(ShownSecretValue(variable.value, variable.secret, false));
            match.expand = anyEntry;
            // The name, or a piece of the value across entries, matches: the list as a whole.
            if (whole || !anyEntry)
                match.entries.assign(variable.entries.size(), true);
        }
        if (match.shown)
            ++m_matching;
        ++m_total;
        matches.push_back(std::move(match));
    }
}

const EnvFilterMatch& EnvFilter::Match(bool isSystem, size_t variable) const
{
    // Stands in for an index past the end: not shown, no entries. Being static, it can be returned
    // by reference.
    static const EnvFilterMatch none;
    const std::vector<EnvFilterMatch>& matches = isSystem ? m_system : m_user;
    return variable < matches.size() ? matches[variable] : none;
}

wxString EnvFilter::StatusText() const
{
    return wxString::Format(wxPLURAL("%lu of %lu variables matches", "%lu of %lu variables match",
                                     PluralCount(m_matching)),
                            static_cast<unsigned long>(m_matching),
                            static_cast<unsigned long>(m_total));
}
