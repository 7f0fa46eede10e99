/*
 * Stores texts in a vector in order of first addition, beside an open-addressed hash table whose
 * slots hold a text's hash and vector index. Add and Reserve grow the table before it passes half
 * full, so SlotOf's linear probe meets a free slot and ends.
 */
#include "core/TextIndex.h"

#include "core/TextHash.h"

void TextIndex::Reserve(size_t count)
{
    m_texts.reserve(count);
    if (2 * count > m_slots.size())
        Grow(2 * count);
}

size_t TextIndex::Add(const wxString& text)
{
    // Growing comes before the lookup, as it would invalidate the slot reference. The ninth text
    // needs 18 slots, so 16 become 32.
    if (2 * (m_texts.size() + 1) > m_slots.size())
        Grow(2 * (m_texts.size() + 1));
    const size_t hash = TextHash()(text);
    Slot& slot = m_slots[SlotOf(text, hash)];
    if (slot.index == npos) {
        slot = {hash, m_texts.size()};
        m_texts.push_back(text);
    }
    return slot.index;
}

size_t TextIndex::Find(const wxString& text) const
{
    // A table without slots would give SlotOf a mask of all ones.
    if (m_texts.empty())
        return npos;
    return m_slots[SlotOf(text, TextHash()(text))].index;
}

void TextIndex::Clear()
{
    m_slots.clear();
    m_texts.clear();
}

size_t TextIndex::SlotOf(const wxString& text, size_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (slot.index == npos || (slot.hash == hash && m_texts[slot.index] == text))
            return at;
    }
}

void TextIndex::Grow(size_t slots)
{
    size_t size = 16;
    while (size < slots)
        size *= 2;
    if (size <= m_slots.size())
        return;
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
