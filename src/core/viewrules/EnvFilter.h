// Which variables and entries a filter text keeps: the grid shows only these while the user
// types in the filter field.
#pragma once

#include "core/model/EnvModel.h"

#include <wx/string.h>

#include <vector>

// What the filter keeps of one variable.
struct EnvFilterMatch {
    bool shown = false;
    // A list with a matching entry is opened, so that the entry is seen.
    bool expand = false;
    // One flag per entry: shown or not. All entries of a variable whose name or value matches
    // (but no entry on its own) stay shown.
    std::vector<bool> entries;
};

// A filter over the whole tree, one match per variable of each section in the tree's order.
class EnvFilter {
public:
    // An empty or blank text keeps everything. Matching ignores case and looks at the text as
    // stored (not the escaped cell text).
    EnvFilter(const EnvTree& tree, const wxString& text);

    bool IsActive() const { return !m_needle.empty(); }
    const EnvFilterMatch& Match(bool isSystem, size_t variable) const;
    // Variables kept, and all variables, over both sections.
    size_t Matching() const { return m_matching; }
    size_t Total() const { return m_total; }
    // "12 of 68 variables match".
    wxString StatusText() const;

private:
    void MatchSection(const EnvSection& section, std::vector<EnvFilterMatch>& matches);
    bool Contains(const wxString& text) const;

    wxString m_needle;
    std::vector<EnvFilterMatch> m_user;
    std::vector<EnvFilterMatch> m_system;
    size_t m_matching = 0;
    size_t m_total = 0;
};
