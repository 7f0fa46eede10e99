#include "core/viewrules/SavedLayout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cwctype>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

// The layout is read as views into one copy of its text and written into one string: it is
// checked at every start, and a layout at the preferences file's line limit holds thousands of
// parts, so nothing here allocates per part or per item.
using Text = std::wstring_view;

// The pane manager lays out every layer from 0 up to the highest one, one by one: a huge layer
// number keeps it busy for good. Real layouts use a handful (toolbars sit on layer 10).
constexpr long long kMaxLayer = 100;
constexpr long long kMaxRow = 100;
// Sizer proportions are multiplied by pixel counts in int arithmetic.
constexpr long long kMaxProportion = 400000;
// Any pixel number beyond this is damage, whatever the display.
constexpr long long kPixelCap = 16384;
// A pane's minimum size never needs to be forced below this to leave the grid room.
constexpr long long kModestMinSize = 100;

// Pane state bits of the pane manager.
constexpr uint32_t kFloating = 1u << 0;
constexpr uint32_t kHidden = 1u << 1;
constexpr uint32_t kMaximized = 1u << 16;
constexpr uint32_t kSavedHidden = 1u << 30;
constexpr uint32_t kActionPane = 1u << 31;

// Dock directions.
constexpr int kDirTop = 1;
constexpr int kDirRight = 2;
constexpr int kDirBottom = 3;
constexpr int kDirLeft = 4;
constexpr int kDirCentre = 5;

// Stand-ins for the escaped delimiters while the text is split, as the pane manager does it.
constexpr wchar_t kEscapedBar = L'\a';
constexpr wchar_t kEscapedSemicolon = L'\b';

// The keys of a pane part, in the order the pane manager writes them.
enum Key : size_t {
    KEY_NAME,
    KEY_CAPTION,
    KEY_STATE,
    KEY_DIR,
    KEY_LAYER,
    KEY_ROW,
    KEY_POS,
    KEY_PROP,
    KEY_BESTW,
    KEY_BESTH,
    KEY_MINW,
    KEY_MINH,
    KEY_MAXW,
    KEY_MAXH,
    KEY_FLOATX,
    KEY_FLOATY,
    KEY_FLOATW,
    KEY_FLOATH,
    KEY_COUNT
};
constexpr std::array<Text, KEY_COUNT> kKeys = {
    L"name",  L"caption", L"state", L"dir",  L"layer", L"row",    L"pos",    L"prop",   L"bestw",
    L"besth", L"minw",    L"minh",  L"maxw", L"maxh",  L"floatx", L"floaty", L"floatw", L"floath"};

long long Clamp(long long value, long long lo, long long hi)
{
    return std::min(std::max(value, lo), hi);
}

// What the toolkit's Trim takes away: ASCII white space only.
bool IsTrimmed(wchar_t c)
{
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

Text TrimRight(Text text)
{
    while (!text.empty() && IsTrimmed(text.back()))
        text.remove_suffix(1);
    return text;
}

Text Trim(Text text)
{
    text = TrimRight(text);
    while (!text.empty() && IsTrimmed(text.front()))
        text.remove_prefix(1);
    return text;
}

// The toolkit's BeforeFirst, AfterFirst and BeforeLast on a view.
Text BeforeFirst(Text text, wchar_t c)
{
    return text.substr(0, text.find(c));
}

Text AfterFirst(Text text, wchar_t c)
{
    const size_t at = text.find(c);
    return at == Text::npos ? Text() : text.substr(at + 1);
}

Text BeforeLast(Text text, wchar_t c)
{
    const size_t at = text.rfind(c);
    return at == Text::npos ? Text() : text.substr(0, at);
}

// Reads a number the way the pane manager does (leading digits, optional sign, anything after
// them ignored, no digits giving 0), but without overflow: out-of-range values saturate.
long long LenientNumber(Text text)
{
    size_t i = 0;
    while (i < text.length() && (text[i] == L' ' || text[i] == L'\t'))
        ++i;
    bool negative = false;
    if (i < text.length() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    constexpr long long kLimit = std::numeric_limits<long long>::max() / 10 - 10;
    long long value = 0;
    for (; i < text.length() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        if (value < kLimit)
            value = value * 10 + (text[i] - L'0');
    }
    return negative ? -value : value;
}

// A whole-text integer, as the dock entries are read; false when the text is not one.
bool StrictNumber(Text text, long long& value)
{
    text = Trim(text);
    if (text.empty())
        return false;
    const size_t first = text[0] == L'-' || text[0] == L'+' ? 1 : 0;
    if (first == text.length())
        return false;
    for (size_t j = first; j < text.length(); ++j) {
        if (text[j] < L'0' || text[j] > L'9')
            return false;
    }
    value = LenientNumber(text);
    return true;
}

void AppendNumber(wxString& out, long long value)
{
    wchar_t digits[24];
    size_t at = sizeof digits / sizeof digits[0];
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    do {
        digits[--at] = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        digits[--at] = L'-';
    out.append(digits + at, sizeof digits / sizeof digits[0] - at);
}

// A value as written into a layout. The pane manager does not escape backslashes: one that ends
// the value would make an escape of the separator written after it and join the next item or
// pane to the value. A space after it keeps them apart and is trimmed again on reading.
void AppendEscaped(wxString& out, Text text)
{
    for (size_t from = 0;;) {
        const size_t at = text.find_first_of(L"\a\b", from);
        out.append(text.data() + from, (at == Text::npos ? text.length() : at) - from);
        if (at == Text::npos)
            break;
        out.append(text[at] == kEscapedBar ? L"\\|" : L"\\;");
        from = at + 1;
    }
    if (!text.empty() && text.back() == L'\\')
        out += L' ';
}

// The key a pane item names, lowered as the pane manager lowers it; KEY_COUNT for one it does
// not know. Told apart by length and first letter before anything is compared.
Key KeyOf(Text key)
{
    constexpr size_t kLongest = 7; // "caption"
    if (key.length() < 3 || key.length() > kLongest)
        return KEY_COUNT;
    wchar_t lowered[kLongest];
    lowered[0] = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(key[0])));
    size_t first = 0, last = 0;
    switch (lowered[0]) {
    case L'n':
        first = last = KEY_NAME;
        break;
    case L'c':
        first = last = KEY_CAPTION;
        break;
    case L's':
        first = last = KEY_STATE;
        break;
    case L'd':
        first = last = KEY_DIR;
        break;
    case L'l':
        first = last = KEY_LAYER;
        break;
    case L'r':
        first = last = KEY_ROW;
        break;
    case L'p':
        first = KEY_POS;
        last = KEY_PROP;
        break;
    case L'b':
        first = KEY_BESTW;
        last = KEY_BESTH;
        break;
    case L'm':
        first = KEY_MINW;
        last = KEY_MAXH;
        break;
    case L'f':
        first = KEY_FLOATX;
        last = KEY_FLOATH;
        break;
    default:
        return KEY_COUNT;
    }
    for (size_t i = 1; i < key.length(); ++i)
        lowered[i] = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(key[i])));
    const Text text(lowered, key.length());
    for (size_t k = first; k <= last; ++k) {
        if (kKeys[k] == text)
            return static_cast<Key>(k);
    }
    return KEY_COUNT;
}

// One item of a pane part, by key.
struct Field {
    Key key;
    bool isNumber; // set by the check: number is the value, in place of text
    Text text;     // as read
    long long number;
};

// A pane's items are kept together with every other pane's, in one array, and found through
// the pane's slot per key: a layout of thousands of panes costs no allocation per pane, and no
// search per item. Each key is there once (the last item of a key wins, as with the pane
// manager).
class Pane {
public:
    static constexpr uint32_t kAbsent = UINT32_MAX;

    explicit Pane(std::vector<Field>& fields) : m_fields(&fields) { m_slots.fill(kAbsent); }

    bool Has(Key key) const { return m_slots[key] != kAbsent; }
    Field* Find(Key key) const { return Has(key) ? &(*m_fields)[m_slots[key]] : nullptr; }
    // Adds an item read from the text, or replaces the one of the same key.
    void Read(Key key, Text text)
    {
        if (Field* field = Find(key)) {
            field->text = text;
            return;
        }
        m_slots[key] = static_cast<uint32_t>(m_fields->size());
        m_fields->push_back(Field{key, false, text, 0});
    }
    long long Number(Key key, long long absent) const
    {
        const Field* field = Find(key);
        if (!field)
            return absent;
        return field->isNumber ? field->number : LenientNumber(field->text);
    }
    void Set(Key key, long long value)
    {
        if (Field* field = Find(key)) {
            field->isNumber = true;
            field->number = value;
        }
    }
    void ClampField(Key key, long long lo, long long hi)
    {
        if (Field* field = Find(key)) {
            field->number =
                Clamp(field->isNumber ? field->number : LenientNumber(field->text), lo, hi);
            field->isNumber = true;
        }
    }

private:
    std::vector<Field>* m_fields;
    std::array<uint32_t, KEY_COUNT> m_slots;
};

struct Dock {
    long long dir;
    long long layer;
    long long row;
    long long size;
};

bool IsHorizontalDock(long long dir)
{
    return dir == kDirTop || dir == kDirBottom;
}

// The text from pos up to the next separator (or the end); pos moves past the separator.
Text NextPiece(Text text, wchar_t separator, size_t& pos)
{
    if (pos >= text.length())
        return Text();
    const size_t end = text.find(separator, pos);
    const Text piece = text.substr(pos, end == Text::npos ? Text::npos : end - pos);
    pos = end == Text::npos ? text.length() : end + 1;
    return piece;
}

Pane ReadPane(Text part, std::vector<Field>& fields)
{
    Pane pane(fields);
    for (size_t pos = 0;;) {
        const Text item = NextPiece(part, L';', pos);
        const Text key = Trim(BeforeFirst(item, L'='));
        // The pane manager stops reading a pane at the first empty item.
        if (key.empty())
            break;
        // Unknown keys would trip the pane manager's own check; they carry nothing it uses.
        const Key known = KeyOf(key);
        if (known != KEY_COUNT)
            pane.Read(known, Trim(AfterFirst(item, L'=')));
    }
    return pane;
}

bool ReadDock(Text part, Dock& dock)
{
    const Text piece = BeforeLast(AfterFirst(BeforeFirst(part, L'='), L'('), L')');
    const Text rest = AfterFirst(piece, L',');
    return StrictNumber(BeforeFirst(piece, L','), dock.dir) &&
           StrictNumber(BeforeFirst(rest, L','), dock.layer) &&
           StrictNumber(AfterFirst(rest, L','), dock.row) &&
           StrictNumber(AfterFirst(part, L'='), dock.size);
}

void AppendPane(wxString& out, const Pane& pane)
{
    bool first = true;
    for (size_t k = 0; k < KEY_COUNT; ++k) {
        const Field* written = pane.Find(static_cast<Key>(k));
        if (!written)
            continue;
        const Field& field = *written;
        if (!first)
            out += L';';
        first = false;
        out.append(kKeys[field.key].data(), kKeys[field.key].length());
        out += L'=';
        if (field.isNumber)
            AppendNumber(out, field.number);
        else
            AppendEscaped(out, field.text);
    }
}

// A layout's parts as read; the panes' texts are views into the text they were read from.
struct ParsedLayout {
    std::vector<Field> fields;
    std::vector<Pane> panes;
    std::vector<Dock> docks;
};

// The escaped delimiters of text replaced by their stand-ins, as the toolkit's Replace gives
// it for all of "\\|" and then all of "\\;": a backslash before "|" or ";" makes a pair with it,
// and no pair of one kind makes or breaks one of the other.
std::wstring WithStandIns(Text text)
{
    std::wstring out;
    out.reserve(text.length());
    for (size_t from = 0;;) {
        size_t at = text.find(L'\\', from);
        while (at != Text::npos && at + 1 < text.length() && text[at + 1] != L'|' &&
               text[at + 1] != L';')
            at = text.find(L'\\', at + 1);
        if (at == Text::npos || at + 1 >= text.length()) {
            out.append(text.substr(from));
            return out;
        }
        out.append(text.substr(from, at - from));
        out += text[at + 1] == L'|' ? kEscapedBar : kEscapedSemicolon;
        from = at + 2;
    }
}

// Splits the layout's parts (after "layout2|", stand-ins in place) into panes and docks.
void ParseParts(Text input, ParsedLayout& parsed)
{
    for (size_t pos = 0;;) {
        const Text part = TrimRight(NextPiece(input, L'|', pos));
        // The pane manager reads no further than the first empty part.
        if (part.empty())
            break;
        if (part.substr(0, 9) == L"dock_size") {
            Dock dock{};
            // An unreadable entry would leave the pane manager's numbers undefined.
            if (ReadDock(part, dock) && dock.dir >= kDirTop && dock.dir <= kDirCentre)
                parsed.docks.push_back(dock);
            continue;
        }
        parsed.panes.push_back(ReadPane(part, parsed.fields));
    }
}

// The room the layout is fitted into.
struct Room {
    long long width;
    long long height;
    // The docks along each axis together keep at most three quarters of the window.
    long long budgetW;
    long long budgetH;
};

Room RoomOf(int clientW, int clientH)
{
    Room room;
    room.width = clientW > 0 ? clientW : kPixelCap;
    room.height = clientH > 0 ? clientH : kPixelCap;
    room.budgetW = clientW > 0 ? room.width * 3 / 4 : kPixelCap;
    room.budgetH = clientH > 0 ? room.height * 3 / 4 : kPixelCap;
    return room;
}

// The index of the centre pane among the panes; npos when there is none or it is not shown
// docked in the centre.
size_t FindDockedCentre(const std::vector<Pane>& panes, Text centrePane)
{
    size_t centre = Text::npos;
    for (size_t i = 0; i < panes.size(); ++i) {
        const Field* name = panes[i].Find(KEY_NAME);
        if (name && name->text == centrePane)
            centre = i;
    }
    if (centre == Text::npos)
        return centre;
    const Pane& pane = panes[centre];
    // A pane without a direction is docked on the left, as the pane manager makes it.
    if ((static_cast<uint64_t>(pane.Number(KEY_STATE, 0)) & (kHidden | kFloating)) != 0 ||
        pane.Number(KEY_DIR, kDirLeft) != kDirCentre)
        return Text::npos;
    return centre;
}

using DockKey = std::tuple<long long, long long, long long>;

// Brings a pane's numbers into range; false when its state or direction is damage. A shown,
// docked pane adds its dock to liveDocks.
bool SanitisePane(Pane& pane, bool isCentre, const Room& room, std::set<DockKey>& liveDocks)
{
    const long long state = pane.Number(KEY_STATE, 0);
    // Written unsigned, read back through a signed int: anything else is damage.
    if (state < std::numeric_limits<int32_t>::min() || state > std::numeric_limits<uint32_t>::max())
        return false;
    uint32_t bits = static_cast<uint32_t>(state);
    // No pane has a maximise button, and the rest is the pane manager's scratch state; two
    // panes marked as being dragged trip its check.
    bits &= ~(kMaximized | kSavedHidden | kActionPane);
    pane.Set(KEY_STATE, bits);

    const long long dir = pane.Number(KEY_DIR, kDirLeft);
    if (dir < 0 || dir > kDirCentre)
        return false;
    pane.ClampField(KEY_LAYER, 0, kMaxLayer);
    pane.ClampField(KEY_ROW, 0, kMaxRow);
    // Toolbar rows keep pixel offsets here; other docks a small index.
    pane.ClampField(KEY_POS, 0, IsHorizontalDock(dir) ? room.width : room.height);
    pane.ClampField(KEY_PROP, isCentre ? 1 : 0, kMaxProportion);
    for (const Key key : {KEY_BESTW, KEY_MAXW})
        pane.ClampField(key, -1, room.width);
    for (const Key key : {KEY_BESTH, KEY_MAXH})
        pane.ClampField(key, -1, room.height);
    pane.ClampField(KEY_MINW, -1,
                    isCentre ? room.width : std::max(kModestMinSize, room.budgetW / 2));
    pane.ClampField(KEY_MINH, -1,
                    isCentre ? room.height : std::max(kModestMinSize, room.budgetH / 2));
    pane.ClampField(KEY_FLOATX, -kPixelCap, kPixelCap);
    pane.ClampField(KEY_FLOATY, -kPixelCap, kPixelCap);
    pane.ClampField(KEY_FLOATW, -1, kPixelCap);
    pane.ClampField(KEY_FLOATH, -1, kPixelCap);

    if ((bits & (kHidden | kFloating)) == 0 && dir >= kDirTop && dir <= kDirLeft)
        liveDocks.insert({dir, pane.Number(KEY_LAYER, 0), pane.Number(KEY_ROW, 0)});
    return true;
}

// The docks to keep, in range, each one once, and scaled down so that the docks holding shown
// panes along each axis keep within its budget and the centre dock within what they leave.
std::vector<Dock> FitDockSizes(const std::vector<Dock>& docks, const std::set<DockKey>& liveDocks,
                               const Room& room)
{
    std::set<DockKey> seen;
    std::vector<Dock> kept;
    long long sumW = 0, sumH = 0;
    for (Dock dock : docks) {
        dock.layer = Clamp(dock.layer, 0, kMaxLayer);
        dock.row = Clamp(dock.row, 0, kMaxRow);
        // The pane manager uses the first entry of a dock; later ones are dead weight.
        if (!seen.insert({dock.dir, dock.layer, dock.row}).second)
            continue;
        const bool horizontal = IsHorizontalDock(dock.dir);
        dock.size = Clamp(dock.size, 0, horizontal ? room.budgetH : room.budgetW);
        if (dock.dir != kDirCentre && liveDocks.count({dock.dir, dock.layer, dock.row}))
            (horizontal ? sumH : sumW) += dock.size;
        kept.push_back(dock);
    }
    for (Dock& dock : kept) {
        const bool horizontal = IsHorizontalDock(dock.dir);
        if (dock.dir == kDirCentre) {
            // The centre dock's size is its minimum width: no wider than what the side docks
            // leave.
            dock.size =
                std::min(dock.size, std::max(0LL, room.width - std::min(sumW, room.budgetW)));
            continue;
        }
        if (!liveDocks.count({dock.dir, dock.layer, dock.row}))
            continue;
        const long long sum = horizontal ? sumH : sumW;
        const long long budget = horizontal ? room.budgetH : room.budgetW;
        if (sum > budget)
            dock.size = dock.size * budget / sum;
    }
    return kept;
}

wxString WriteLayout(const std::vector<Pane>& panes, const std::vector<Dock>& docks,
                     size_t sizeHint)
{
    wxString layout;
    layout.reserve(sizeHint + 64);
    layout.append(L"layout2|");
    for (const Pane& pane : panes) {
        // A pane with nothing the pane manager knows names no pane; written, it would be an
        // empty part, where the pane manager stops reading.
        const size_t before = layout.length();
        AppendPane(layout, pane);
        if (layout.length() != before)
            layout += L'|';
    }
    for (const Dock& dock : docks) {
        layout += L"dock_size(";
        AppendNumber(layout, dock.dir);
        layout += L',';
        AppendNumber(layout, dock.layer);
        layout += L',';
        AppendNumber(layout, dock.row);
        layout += L")=";
        AppendNumber(layout, dock.size);
        layout += L'|';
    }
    return layout;
}

} // namespace

SavedLayoutCheck CheckSavedLayout(const wxString& saved, const wxString& centrePane, int clientW,
                                  int clientH)
{
    SavedLayoutCheck result;
    const Text whole(saved.wc_str(), saved.length());
    if (Trim(BeforeFirst(whole, L'|')) != L"layout2")
        return result;
    const std::wstring input = WithStandIns(AfterFirst(whole, L'|'));
    ParsedLayout parsed;
    ParseParts(input, parsed);

    const std::wstring centreName(centrePane.wc_str(), centrePane.length());
    const size_t centre = FindDockedCentre(parsed.panes, centreName);
    if (centre == Text::npos)
        return result;
    const Room room = RoomOf(clientW, clientH);
    std::set<DockKey> liveDocks;
    for (size_t i = 0; i < parsed.panes.size(); ++i) {
        if (!SanitisePane(parsed.panes[i], i == centre, room, liveDocks))
            return result;
    }
    result.layout =
        WriteLayout(parsed.panes, FitDockSizes(parsed.docks, liveDocks, room), input.length());
    result.usable = true;
    return result;
}
