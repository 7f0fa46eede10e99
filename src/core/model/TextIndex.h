// TextIndex: distinct texts in the order first added, each found again by its text.
#pragma once

#include "core/model/TextHash.h"

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include <wx/string.h>

// The paths a load asks about (tens of thousands when every entry names a path of its own) and
// the names of a large environment: one copy of each text and one hash per question, in a table
// of slots rather than a node per text (which cost an allocation and a second copy each). Text
// is the stored type (a view for texts that outlive the index), Hash its hash.
template <class Text, class Hash> class BasicTextIndex {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    void Reserve(size_t count)
    {
        m_texts.reserve(count);
        Grow(2 * count);
    }
    // The index of text, added at the end when it is new.
    size_t Add(const Text& text)
    {
        Grow(2 * (m_texts.size() + 1));
        const size_t hash = Hash()(text);
        Slot& slot = m_slots[SlotOf(text, hash)];
        if (slot.index == npos) {
            slot = {hash, m_texts.size()};
            m_texts.push_back(text);
        }
        return slot.index;
    }
    // The index of text; npos when it was never added.
    size_t Find(const Text& text) const
    {
        return m_texts.empty() ? npos : m_slots[SlotOf(text, Hash()(text))].index;
    }
    // The texts by index; unchanged until the next Add or Clear.
    const std::vector<Text>& Texts() const { return m_texts; }
    size_t Size() const { return m_texts.size(); }
    void Clear()
    {
        m_slots.clear();
        m_texts.clear();
    }

private:
    struct Slot {
        size_t hash = 0;
        size_t index = npos; // npos: free
    };

    // The slot that holds text, or the free one where it would go.
    size_t SlotOf(const Text& text, size_t hash) const
    {
        const size_t mask = m_slots.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot& slot = m_slots[at];
            if (slot.index == npos || (slot.hash == hash && m_texts[slot.index] == text))
                return at;
        }
    }

    // At least slots slots, a power of two, so that at most half are in use.
    void Grow(size_t slots)
    {
        if (slots <= m_slots.size())
            return;
        size_t size = 16;
        while (size < slots)
            size *= 2;
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(size, Slot());
        const size_t mask = size - 1;
        for (const Slot& slot : old) {
            if (slot.index == npos)
                continue;
            size_t at = slot.hash & mask;
            while (m_slots[at].index != npos)
                at = (at + 1) & mask;
            m_slots[at] = slot;
        }
    }

    std::vector<Slot> m_slots;
    std::vector<Text> m_texts;
};

using TextIndex = BasicTextIndex<wxString, TextHash>;
// Bytes viewed where they are kept, such as the environment's names.
using ByteTextIndex = BasicTextIndex<std::string_view, std::hash<std::string_view>>;
