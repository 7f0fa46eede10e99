#include "core/viewrules/SavedLayout.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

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
const wxUniChar kEscapedBar = '\a';
const wxUniChar kEscapedSemicolon = '\b';

// The keys of a pane part, in the order the pane manager writes them.
const char* const kKeys[] = {"name", "caption", "state",  "dir",    "layer",  "row",
                             "pos",  "prop",    "bestw",  "besth",  "minw",   "minh",
                             "maxw", "maxh",    "floatx", "floaty", "floatw", "floath"};

long long Clamp(long long value, long long lo, long long hi)
{
    return std::min(std::max(value, lo), hi);
}

// Reads a number the way the pane manager does (leading digits, optional sign, anything after
// them ignored, no digits giving 0), but without overflow: out-of-range values saturate.
long long LenientNumber(const wxString& text)
{
    size_t i = 0;
    while (i < text.length() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.length() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    constexpr long long kLimit = std::numeric_limits<long long>::max() / 10 - 10;
    long long value = 0;
    for (; i < text.length() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value < kLimit)
            value = value * 10 + (text[i].GetValue() - '0');
    }
    return negative ? -value : value;
}

// A whole-text integer, as the dock entries are read; false when the text is not one.
bool StrictNumber(wxString text, long long& value)
{
    text.Trim(true).Trim(false);
    if (text.empty())
        return false;
    size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (i == text.length())
        return false;
    for (size_t j = i; j < text.length(); ++j) {
        if (text[j] < '0' || text[j] > '9')
            return false;
    }
    value = LenientNumber(text);
    return true;
}

// A value as written into a layout. The pane manager does not escape backslashes: one that ends
// the value would make an escape of the separator written after it and join the next item or
// pane to the value. A space after it keeps them apart and is trimmed again on reading.
wxString Escape(wxString text)
{
    text.Replace(wxString(kEscapedBar), "\\|");
    text.Replace(wxString(kEscapedSemicolon), "\\;");
    if (text.EndsWith("\\"))
        text << ' ';
    return text;
}

struct Pane {
    // Key to value, as read (last one wins, as with the pane manager).
    std::map<wxString, wxString> fields;

    bool Has(const char* key) const { return fields.count(key) != 0; }
    long long Number(const char* key, long long absent) const
    {
        const auto it = fields.find(key);
        return it == fields.end() ? absent : LenientNumber(it->second);
    }
    void Set(const char* key, long long value)
    {
        if (Has(key))
            fields[key] = wxString::Format("%lld", value);
    }
    void ClampField(const char* key, long long lo, long long hi)
    {
        if (Has(key))
            Set(key, Clamp(Number(key, 0), lo, hi));
    }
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

// The text from pos up to the next separator (or the end), as BeforeFirst would give it of the
// text from pos; pos moves past the separator. Walking a text this way copies it once, where
// cutting off the rest each time copies it once per piece.
wxString NextPiece(const wxString& text, wxUniChar separator, size_t& pos)
{
    if (pos >= text.length())
        return wxString();
    const size_t end = text.find(separator, pos);
    const wxString piece = text.substr(pos, end == wxString::npos ? wxString::npos : end - pos);
    pos = end == wxString::npos ? text.length() : end + 1;
    return piece;
}

Pane ReadPane(const wxString& part)
{
    Pane pane;
    for (size_t pos = 0;;) {
        const wxString item = NextPiece(part, ';', pos);
        wxString key = item.BeforeFirst('=');
        wxString value = item.AfterFirst('=');
        key.MakeLower().Trim(true).Trim(false);
        value.Trim(true).Trim(false);
        // The pane manager stops reading a pane at the first empty item.
        if (key.empty())
            break;
        // Unknown keys would trip the pane manager's own check; they carry nothing it uses.
        if (std::find(std::begin(kKeys), std::end(kKeys), key) != std::end(kKeys))
            pane.fields[key] = value;
    }
    return pane;
}

bool ReadDock(const wxString& part, Dock& dock)
{
    const wxString piece = part.BeforeFirst('=').AfterFirst('(').BeforeLast(')');
    const wxString rest = piece.AfterFirst(',');
    return StrictNumber(piece.BeforeFirst(','), dock.dir) &&
           StrictNumber(rest.BeforeFirst(','), dock.layer) &&
           StrictNumber(rest.AfterFirst(','), dock.row) &&
           StrictNumber(part.AfterFirst('='), dock.size);
}

wxString WritePane(const Pane& pane)
{
    wxString text;
    for (const char* key : kKeys) {
        const auto it = pane.fields.find(key);
        if (it == pane.fields.end())
            continue;
        if (!text.empty())
            text << ';';
        text << key << '=' << Escape(it->second);
    }
    return text;
}

// A layout's parts as read.
struct ParsedLayout {
    std::vector<Pane> panes;
    std::vector<Dock> docks;
};

// Splits a layout into its panes and docks; false when it is not one of the pane manager's.
bool ParseLayout(const wxString& saved, ParsedLayout& parsed)
{
    wxString head = saved.BeforeFirst('|');
    head.Trim(true).Trim(false);
    if (head != "layout2")
        return false;

    wxString input = saved.AfterFirst('|');
    input.Replace("\\|", wxString(kEscapedBar));
    input.Replace("\\;", wxString(kEscapedSemicolon));
    for (size_t pos = 0;;) {
        wxString part = NextPiece(input, '|', pos);
        part.Trim(true);
        // The pane manager reads no further than the first empty part.
        if (part.empty())
            break;
        if (part.Left(9) == "dock_size") {
            Dock dock{};
            // An unreadable entry would leave the pane manager's numbers undefined.
            if (ReadDock(part, dock) && dock.dir >= kDirTop && dock.dir <= kDirCentre)
                parsed.docks.push_back(dock);
            continue;
        }
        parsed.panes.push_back(ReadPane(part));
    }
    return true;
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
size_t FindDockedCentre(const std::vector<Pane>& panes, const wxString& centrePane)
{
    size_t centre = wxString::npos;
    for (size_t i = 0; i < panes.size(); ++i) {
        const auto name = panes[i].fields.find("name");
        if (name != panes[i].fields.end() && name->second == centrePane)
            centre = i;
    }
    if (centre == wxString::npos)
        return centre;
    const Pane& pane = panes[centre];
    // A pane without a direction is docked on the left, as the pane manager makes it.
    if ((static_cast<uint64_t>(pane.Number("state", 0)) & (kHidden | kFloating)) != 0 ||
        pane.Number("dir", kDirLeft) != kDirCentre)
        return wxString::npos;
    return centre;
}

using DockKey = std::tuple<long long, long long, long long>;

// Brings a pane's numbers into range; false when its state or direction is damage. A shown,
// docked pane adds its dock to liveDocks.
bool SanitisePane(Pane& pane, bool isCentre, const Room& room, std::set<DockKey>& liveDocks)
{
    const long long state = pane.Number("state", 0);
    // Written unsigned, read back through a signed int: anything else is damage.
    if (state < std::numeric_limits<int32_t>::min() || state > std::numeric_limits<uint32_t>::max())
        return false;
    uint32_t bits = static_cast<uint32_t>(state);
    // No pane has a maximise button, and the rest is the pane manager's scratch state; two
    // panes marked as being dragged trip its check.
    bits &= ~(kMaximized | kSavedHidden | kActionPane);
    if (pane.Has("state"))
        pane.fields["state"] = wxString::Format("%u", bits);

    const long long dir = pane.Number("dir", kDirLeft);
    if (dir < 0 || dir > kDirCentre)
        return false;
    pane.ClampField("layer", 0, kMaxLayer);
    pane.ClampField("row", 0, kMaxRow);
    // Toolbar rows keep pixel offsets here; other docks a small index.
    pane.ClampField("pos", 0, IsHorizontalDock(dir) ? room.width : room.height);
    pane.ClampField("prop", isCentre ? 1 : 0, kMaxProportion);
    for (const char* key : {"bestw", "maxw"})
        pane.ClampField(key, -1, room.width);
    for (const char* key : {"besth", "maxh"})
        pane.ClampField(key, -1, room.height);
    pane.ClampField("minw", -1, isCentre ? room.width : std::max(kModestMinSize, room.budgetW / 2));
    pane.ClampField("minh", -1,
                    isCentre ? room.height : std::max(kModestMinSize, room.budgetH / 2));
    pane.ClampField("floatx", -kPixelCap, kPixelCap);
    pane.ClampField("floaty", -kPixelCap, kPixelCap);
    pane.ClampField("floatw", -1, kPixelCap);
    pane.ClampField("floath", -1, kPixelCap);

    if ((bits & (kHidden | kFloating)) == 0 && dir >= kDirTop && dir <= kDirLeft)
        liveDocks.insert({dir, pane.Number("layer", 0), pane.Number("row", 0)});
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

wxString WriteLayout(const std::vector<Pane>& panes, const std::vector<Dock>& docks)
{
    wxString layout = "layout2|";
    for (const Pane& pane : panes) {
        // A pane with nothing the pane manager knows names no pane; written, it would be an
        // empty part, where the pane manager stops reading.
        const wxString part = WritePane(pane);
        if (!part.empty())
            layout << part << '|';
    }
    for (const Dock& dock : docks)
        layout << wxString::Format("dock_size(%lld,%lld,%lld)=%lld|", dock.dir, dock.layer,
                                   dock.row, dock.size);
    return layout;
}

} // namespace

SavedLayoutCheck CheckSavedLayout(const wxString& saved, const wxString& centrePane, int clientW,
                                  int clientH)
{
    SavedLayoutCheck result;
    ParsedLayout parsed;
    if (!ParseLayout(saved, parsed))
        return result;
    const size_t centre = FindDockedCentre(parsed.panes, centrePane);
    if (centre == wxString::npos)
        return result;
    const Room room = RoomOf(clientW, clientH);
    std::set<DockKey> liveDocks;
    for (size_t i = 0; i < parsed.panes.size(); ++i) {
        if (!SanitisePane(parsed.panes[i], i == centre, room, liveDocks))
            return result;
    }
    result.layout = WriteLayout(parsed.panes, FitDockSizes(parsed.docks, liveDocks, room));
    result.usable = true;
    return result;
}
