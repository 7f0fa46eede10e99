// The lists the user has collapsed in the grid, kept across a reload and, as one preference
// text, across runs.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <set>
#include <utility>

class CollapsedLists {
public:
    // Reads the preference text: "user:PATH,system:XDG_DATA_DIRS". Each name is percent-encoded
    // as UTF-8 bytes except letters, digits, "_", "." and "-", so that any name (one with ",",
    // ":" or bytes that are not UTF-8) survives. Pieces that do not read are skipped.
    static CollapsedLists FromText(const wxString& text);
    // The preference text, names in a stable order. Past kMaxLists lists the rest is dropped,
    // so that the INI line stays short.
    wxString ToText() const;

    bool Contains(bool isSystem, const wxString& name) const;
    void Set(bool isSystem, const wxString& name, bool collapsed);
    size_t Size() const { return m_lists.size(); }
    bool operator==(const CollapsedLists& other) const { return m_lists == other.m_lists; }

    static constexpr size_t kMaxLists = 256;

private:
    std::set<std::pair<bool, wxString>> m_lists;
};
