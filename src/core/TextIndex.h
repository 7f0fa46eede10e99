// TextIndex: distinct texts in the order first added, each found again by its text.
#pragma once

#include <cstddef>
#include <vector>

#include <wx/string.h>

// The paths a load asks about: tens of thousands when every entry names a path of its own.
// One copy of each text and one hash per question, in a table of slots rather than a node per
// text (which cost an allocation and a second copy each).
class TextIndex {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    void Reserve(size_t count);
    // The index of text, added at the end when it is new.
    size_t Add(const wxString& text);
    // The index of text; npos when it was never added.
    size_t Find(const wxString& text) const;
    // The texts by index; unchanged until the next Add or Clear.
    const std::vector<wxString>& Texts() const { return m_texts; }
    size_t Size() const { return m_texts.size(); }
    void Clear();

private:
    struct Slot {
        size_t hash = 0;
        size_t index = npos; // npos: free
    };
    // The slot that holds text, or the free one where it would go.
    size_t SlotOf(const wxString& text, size_t hash) const;
    void Grow(size_t slots);

    std::vector<Slot> m_slots; // a power of two of them, at most half in use
    std::vector<wxString> m_texts;
};
