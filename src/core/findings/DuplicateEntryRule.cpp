// duplicate-entry: an entry of a list that repeats an earlier one, literally (trailing slashes
// aside) or by leading to the same real path; two system directories that lead to one place
// are not reported, since the distribution's own PATH lists both on a merged-/usr system.
#include "core/findings/JudgedSection.h"
#include "core/model/TextHash.h"

#include <wx/intl.h>

#include <map>
#include <unordered_map>

namespace {

// The first of the earlier pieces of a list with the same key (a prefix of its text): a few
// are compared one by one, a long list goes through a hash map, so that neither allocates per
// piece where lists are short nor takes quadratic time where one is long.
class FirstWithKey {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    explicit FirstWithKey(size_t pieces) : m_hashed(pieces > kCompareLimit)
    {
        if (!m_hashed)
            m_keys.reserve(pieces);
    }

    // The index added first with this key, else npos.
    size_t Find(const wxString& text, size_t length) const
    {
        if (m_hashed) {
            const auto it = m_map.find(text.Left(length));
            return it == m_map.end() ? npos : it->second;
        }
        for (const Key& key : m_keys) {
            if (key.length == length && key.text->compare(0, length, text, 0, length) == 0)
                return key.index;
        }
        return npos;
    }
    // Keeps the first index of a key: a key already there stays as it was.
    void Add(const wxString& text, size_t length, size_t index)
    {
        if (Find(text, length) != npos)
            return;
        if (m_hashed)
            m_map.emplace(text.Left(length), index);
        else
            m_keys.push_back({&text, length, index});
    }

private:
    static constexpr size_t kCompareLimit = 32;
    struct Key {
        const wxString* text;
        size_t length;
        size_t index;
    };
    bool m_hashed;
    std::vector<Key> m_keys;
    std::unordered_map<wxString, size_t, TextHash, wxStringEqual> m_map;
};

void JudgeDuplicates(const FindingRule& rule, const JudgedSection& section,
                     const JudgedVariable& judged)
{
    const std::vector<JudgedPiece>& pieces = judged.pieces;
    FirstWithKey literal(pieces.size()); // entry text -> first index
    // The object an entry names -> the entries naming it, in order. Where entries lead is asked
    // only of those that share an object, and two repeat each other when both lead to the same
    // real path (one object may have two, under a bind mount).
    std::map<std::pair<unsigned long long, unsigned long long>, std::vector<size_t>> objects;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const JudgedPiece& piece = pieces[i];
        // An empty entry is the current directory and a relative one depends on it: neither
        // names a place to compare.
        if (piece.shape == PIECE_EMPTY || piece.shape == PIECE_RELATIVE)
            continue;
        const wxString& text = *piece.text;
        const size_t keyLength = LengthWithoutTrailingSlashes(text);
        const size_t same = literal.Find(text, keyLength);
        if (same != FirstWithKey::npos) {
            JudgedSection::Add(*piece.findings, rule, judged,
                               wxString::Format(_("Repeats entry %lu (%s)."),
                                                static_cast<unsigned long>(same + 1),
                                                *pieces[same].text));
            continue;
        }
        literal.Add(text, keyLength, i);
        const PathProbe::Details& details = section.Details(judged, i);
        if (!details.identified)
            continue;
        std::vector<size_t>& sharing = objects[{details.device, details.inode}];
        size_t alias = FirstWithKey::npos;
        for (const size_t earlier : sharing) {
            if (!section.RealPath(judged, i).empty() &&
                section.RealPath(judged, earlier) == section.RealPath(judged, i)) {
                alias = earlier;
                break;
            }
        }
        sharing.push_back(i);
        if (alias == FirstWithKey::npos ||
            (IsSystemDirectory(text) && IsSystemDirectory(*pieces[alias].text)))
            continue;
        JudgedSection::Add(*piece.findings, rule, judged,
                           wxString::Format(_("Leads to the same place as entry %lu (%s): %s."),
                                            static_cast<unsigned long>(alias + 1),
                                            *pieces[alias].text, section.RealPath(judged, i)));
    }
}

} // namespace

void CheckDuplicateEntry(const FindingRule& rule, JudgedSection& section)
{
    for (const JudgedVariable& judged : section.Variables()) {
        if (judged.as == JUDGED_AS_LIST)
            JudgeDuplicates(rule, section, judged);
    }
}
