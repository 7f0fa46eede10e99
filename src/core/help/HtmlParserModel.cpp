#include "core/help/HtmlParserModel.h"

#include <wx/strconv.h>
#include <wx/wxcrt.h>

#include <algorithm>
#include <cwctype>
#include <unordered_map>
#include <unordered_set>

namespace {

// The longest tag name the tag cache keeps: it pairs tags by at most 255 characters of name.
constexpr size_t kCacheNameLength = 255;
// Character sets a text may name in its meta tags and still be measured in each.
constexpr size_t kCharsetLimit = 8;

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\r' || c == L'\n' || c == L'\t';
}

wchar_t Upper(wchar_t c)
{
    return static_cast<wchar_t>(wxToupper(c));
}

bool IsCdata(const std::wstring& name)
{
    return name == L"SCRIPT" || name == L"STYLE";
}

// "<!--" up to "--" and blanks and ">": moves at to the ">" (or, when the comment never ends,
// to its second "-") and says whether there was a comment, as wxHtmlParser::SkipCommentTag.
bool SkipComment(const std::wstring& text, size_t& at)
{
    const size_t n = text.size();
    if (at + 3 >= n || text[at + 1] != L'!' || text[at + 2] != L'-' || text[at + 3] != L'-')
        return false;
    size_t p = at + 3;
    at = p;
    int dashes = 0;
    while (++p < n) {
        const wchar_t c = text[p];
        if (IsBlank(c) && dashes >= 2)
            continue;
        if (c == L'>' && dashes >= 2) {
            at = p;
            break;
        }
        dashes = c == L'-' ? dashes + 1 : 0;
    }
    return true;
}

// One entry of the tag cache: a start or end tag found by scanning the text.
struct CacheItem {
    enum Type { PAIRED, UNPAIRED, END };
    size_t key = 0; // where its "<" is
    Type type = UNPAIRED;
    size_t end1 = 0; // the "<" of its end tag
    size_t end2 = 0; // just after that end tag's ">"
};

// The tag cache (wxHtmlTagsCache): every tag outside comments, each end tag paired with the
// latest unpaired start tag of its name.
class TagCache {
public:
    // Stops early once the work passes workLimit: the text is refused then anyway.
    TagCache(const std::wstring& text, MarkupDepth& depth, unsigned long long workLimit)
    {
        const size_t n = text.size();
        std::unordered_map<std::wstring, std::vector<size_t>> unpaired;
        std::wstring name;
        for (size_t pos = 0; pos < n && depth.work <= workLimit; ++pos) {
            if (text[pos] != L'<')
                continue;
            if (SkipComment(text, pos))
                continue;
            const size_t index = m_items.size();
            m_items.push_back(CacheItem());
            const size_t start = pos++;
            m_items[index].key = start;
            name.clear();
            while (pos < n && name.size() < kCacheNameLength && text[pos] != L'>' &&
                   !wxIsspace(text[pos]))
                name += Upper(text[pos++]);
            while (pos < n && text[pos] != L'>')
                ++pos;
            if (start + 1 < n && text[start + 1] == L'/') {
                m_items[index].type = CacheItem::END;
                // The toolkit walks back through every earlier entry to find the partner.
                auto found = unpaired.find(name.substr(1));
                if (found == unpaired.end() || found->second.empty()) {
                    depth.work += index + 1;
                    continue;
                }
                const size_t partner = found->second.back();
                found->second.pop_back();
                depth.work += index - partner;
                m_items[partner].type = CacheItem::PAIRED;
                m_items[partner].end1 = start;
                m_items[partner].end2 = pos + 1;
                continue;
            }
            unpaired[name].push_back(index);
            if (!IsCdata(name))
                continue;
            // The content of <script> and <style> is skipped up to its end tag; without one,
            // the search runs to the end of the text each time.
            const size_t from = pos;
            if (SkipCdata(text, name, pos)) {
                depth.work += pos - from;
            } else {
                depth.work += n - from;
                pos = from;
            }
        }
    }

    // What the cache tells of the tag at key: paired with its end, or running to the end of
    // the text; a place that is no entry of the cache counts as paired with the end of the
    // text, as the toolkit answers it.
    void Query(size_t key, size_t textEnd, bool& paired, size_t& end1, size_t& end2)
    {
        while (m_cursor < m_items.size() && m_items[m_cursor].key < key)
            ++m_cursor;
        while (m_cursor > 0 && m_items[m_cursor - 1].key >= key)
            --m_cursor;
        if (m_cursor >= m_items.size() || m_items[m_cursor].key != key) {
            paired = true;
            end1 = end2 = textEnd;
            return;
        }
        const CacheItem& item = m_items[m_cursor];
        paired = item.type == CacheItem::PAIRED;
        end1 = paired ? item.end1 : textEnd;
        end2 = paired ? item.end2 : textEnd;
    }

    const std::vector<CacheItem>& Items() const { return m_items; }

private:
    // Looks for the end tag of a <script> or <style> from pos (just past the start tag) as
    // the cache does; true with pos just before its "<".
    static bool SkipCdata(const std::wstring& text, const std::wstring& name, size_t& pos)
    {
        const size_t n = text.size();
        const size_t length = name.size();
        while (pos < n) {
            while (pos + 1 < n && (text[pos] != L'<' || text[pos + 1] != L'/'))
                ++pos;
            if (text[pos] == L'<')
                ++pos;
            size_t matched = 0;
            while (pos < n && matched < length) {
                const wchar_t c = text[pos];
                if (c == L'>' || c == L'<')
                    break;
                if (Upper(c) == name[matched])
                    ++matched;
                else if (!IsBlank(c))
                    matched = 0;
                ++pos;
            }
            if (matched == length) {
                pos = pos - length - 3;
                return true;
            }
            ++pos;
        }
        return false;
    }

    std::vector<CacheItem> m_items;
    size_t m_cursor = 0;
};

enum class Handler {
    PLAIN, // content parsed only when the tag is paired
    NESTS, // content parsed in any case, up to the end of the parent for an unpaired tag
    PRE,   // as NESTS, and the content is parsed again as a text of its own
    TITLE, // as PLAIN, and its content is copied
};

struct DomTag {
    size_t key = 0;   // its "<"
    size_t limit = 0; // the end of its parent's content, where reading the tag stops
    size_t begin = 0; // just after the tag's ">"
    size_t end1 = 0;
    size_t end2 = 0;
    bool paired = false;
    Handler handler = Handler::PLAIN;
    bool list = false;
};

struct TextPiece {
    size_t start = 0;
    size_t end = 0;
};

Handler HandlerOf(const std::wstring& name)
{
    static const std::unordered_set<std::wstring> nests = [] {
        std::unordered_set<std::wstring> names;
        for (const std::string& n : NestingTagNames())
            names.insert(std::wstring(n.begin(), n.end()));
        return names;
    }();
    if (name == L"PRE")
        return Handler::PRE;
    if (name == L"TITLE")
        return Handler::TITLE;
    return nests.count(name) ? Handler::NESTS : Handler::PLAIN;
}

// A start tag as the DOM reads it (wxHtmlTag): its name (ASCII letters upper case), and where
// its content begins, past the ">" that is not inside a quoted value. Within end.
struct ParsedTag {
    std::wstring name;
    size_t begin = 0;
    std::vector<std::pair<std::wstring, std::wstring>> params; // only when wanted
};

ParsedTag ParseTag(const std::wstring& text, size_t at, size_t end, bool wantParams)
{
    ParsedTag tag;
    size_t i = at + 1;
    wchar_t c = 0;
    while (i < end) {
        c = text[i++];
        if (IsBlank(c) || c == L'>' || c == L'/')
            break;
        tag.name += (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
    }
    if (text[i - 1] != L'>') {
        enum { BEFORE_NAME, NAME, BEFORE_EQ, BEFORE_VALUE, VALUE } state = BEFORE_NAME;
        wchar_t quote = 0;
        std::wstring name, value;
        auto add = [&](const std::wstring& v, bool unquoted) {
            if (!wantParams)
                return;
            std::wstring shown = v;
            if (unquoted)
                std::transform(shown.begin(), shown.end(), shown.begin(), Upper);
            tag.params.emplace_back(name, shown);
        };
        while (i < end) {
            c = text[i++];
            if (c == L'>' && !(state == VALUE && quote != 0)) {
                if (state == BEFORE_EQ || state == NAME)
                    add(std::wstring(), false);
                else if (state == VALUE && quote == 0)
                    add(value, false);
                break;
            }
            switch (state) {
            case BEFORE_NAME:
                if (!IsBlank(c)) {
                    name.assign(1, c);
                    state = NAME;
                }
                break;
            case NAME:
                if (IsBlank(c))
                    state = BEFORE_EQ;
                else if (c == L'=')
                    state = BEFORE_VALUE;
                else if (wantParams)
                    name += c;
                break;
            case BEFORE_EQ:
                if (c == L'=') {
                    state = BEFORE_VALUE;
                } else if (!IsBlank(c)) {
                    add(std::wstring(), false);
                    name.assign(1, c);
                    state = NAME;
                }
                break;
            case BEFORE_VALUE:
                if (!IsBlank(c)) {
                    quote = (c == L'"' || c == L'\'') ? c : 0;
                    value.assign(quote ? 0 : 1, c);
                    state = VALUE;
                }
                break;
            case VALUE:
                if ((quote != 0 && c == quote) || (quote == 0 && IsBlank(c))) {
                    add(value, quote == 0);
                    state = BEFORE_NAME;
                } else if (wantParams) {
                    value += c;
                }
                break;
            }
        }
    }
    tag.begin = i;
    return tag;
}

// The DOM the parser builds (CreateDOMSubTree), tags in their order and the text between.
struct Dom {
    std::vector<DomTag> tags;
    std::vector<TextPiece> pieces;
};

Dom BuildDom(const std::wstring& text, TagCache& cache, MarkupDepth& depth)
{
    Dom dom;
    const size_t n = text.size();
    struct Frame {
        size_t end;
        size_t i;
        size_t textBeginning;
        size_t tag; // the tag whose content this is; SIZE_MAX for the whole text
        bool cdata;
    };
    std::vector<Frame> frames{{n, 0, 0, SIZE_MAX, false}};
    while (!frames.empty()) {
        Frame& f = frames.back();
        if (f.cdata)
            f.i = std::max(f.i, f.end);
        bool descended = false;
        while (!descended && f.i < f.end) {
            if (text[f.i] != L'<') {
                ++f.i;
                continue;
            }
            if (f.i > f.textBeginning)
                dom.pieces.push_back({f.textBeginning, f.i});
            if (SkipComment(text, f.i)) {
                f.textBeginning = f.i = f.i + 1;
            } else if (f.i < f.end - 1 && text[f.i + 1] != L'/') {
                const ParsedTag parsed = ParseTag(text, f.i, f.end, false);
                DomTag tag;
                tag.key = f.i;
                tag.limit = f.end;
                tag.begin = parsed.begin;
                cache.Query(f.i, n, tag.paired, tag.end1, tag.end2);
                tag.end1 = std::min(tag.end1, f.end);
                tag.end2 = std::min(tag.end2, f.end);
                tag.handler = HandlerOf(parsed.name);
                tag.list = parsed.name == L"UL" || parsed.name == L"OL";
                if (tag.handler == Handler::PRE && !tag.paired)
                    ++depth.unclosedPre;
                const size_t index = dom.tags.size();
                dom.tags.push_back(tag);
                if (tag.paired) {
                    f.i = tag.end2;
                    f.textBeginning = f.i;
                    if (tag.end1 > tag.begin) {
                        frames.push_back(
                            {tag.end1, tag.begin, tag.begin, index, IsCdata(parsed.name)});
                        descended = true;
                    }
                } else {
                    f.i = tag.begin;
                    f.textBeginning = f.i;
                }
            } else {
                while (f.i < f.end && text[f.i] != L'>')
                    ++f.i;
                f.textBeginning = f.i + 1;
            }
        }
        if (descended)
            continue;
        if (f.end > f.textBeginning)
            dom.pieces.push_back({f.textBeginning, f.end});
        frames.pop_back();
    }
    return dom;
}

// Walks the DOM as the parser does (DoParsing, AddTag and the handlers' ParseInner): one
// cursor over the tags and one over the text pieces, shared by every level. A level ends
// when its range is used up; until then it takes the next tag or text even when that lies
// beyond its range, which is how tags after an unpaired one end up one level deeper. A tag
// handled at a level counts one level deeper than it.
void WalkDom(const Dom& dom, size_t textEnd, MarkupDepth& depth)
{
    struct Level {
        size_t beginPos;
        size_t end;
        bool list;
    };
    const std::vector<DomTag>& tags = dom.tags;
    const std::vector<TextPiece>& pieces = dom.pieces;
    size_t curTag = 0;
    size_t curPiece = 0;
    size_t lists = 0;
    std::vector<Level> levels{{0, textEnd, false}};
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.beginPos >= level.end) {
            lists -= level.list ? 1 : 0;
            levels.pop_back();
            continue;
        }
        while (curTag < tags.size() && tags[curTag].begin < level.beginPos)
            ++curTag;
        while (curPiece < pieces.size() && pieces[curPiece].start < level.beginPos)
            ++curPiece;
        if (curPiece < pieces.size() &&
            (curTag == tags.size() || pieces[curPiece].start < tags[curTag].begin)) {
            level.beginPos = pieces[curPiece].end;
            ++curPiece;
            continue;
        }
        if (curTag == tags.size()) {
            level.beginPos = level.end; // nothing left: the level ends
            continue;
        }
        const DomTag& tag = tags[curTag++];
        level.beginPos = tag.paired ? tag.end2 : tag.begin;
        // Handling the tag is one level more, whether or not its content is parsed.
        depth.elements = std::max(depth.elements, levels.size());
        depth.lists = std::max(depth.lists, lists + (tag.list ? 1 : 0));
        if (tag.handler == Handler::TITLE || tag.handler == Handler::PRE)
            depth.work += tag.end1 > tag.begin ? tag.end1 - tag.begin : 0;
        const bool inner =
            tag.paired || tag.handler == Handler::NESTS || tag.handler == Handler::PRE;
        if (!inner || tag.end1 <= tag.begin)
            continue;
        levels.push_back({tag.begin, tag.end1, tag.list});
        lists += tag.list ? 1 : 0;
    }
}

MarkupDepth Larger(const MarkupDepth& a, const MarkupDepth& b)
{
    MarkupDepth m;
    m.elements = std::max(a.elements, b.elements);
    m.lists = std::max(a.lists, b.lists);
    m.unclosedPre = std::max(a.unclosedPre, b.unclosedPre);
    m.work = std::max(a.work, b.work);
    return m;
}

bool IsEntityChar(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
           c == L'_' || c == L'#';
}

// The character a reference stands for, 0 when the toolkit knows none: numbers ("#59",
// "#x3B", read as far as they are digits) and the names that can change how a value reads.
unsigned long EntityCode(const std::wstring& entity)
{
    if (entity.empty())
        return 0;
    if (entity[0] != L'#') {
        static const std::unordered_map<std::wstring, unsigned long> named = {
            {L"amp", '&'}, {L"lt", '<'}, {L"gt", '>'}, {L"quot", '"'}};
        const auto found = named.find(entity);
        return found == named.end() ? 0 : found->second;
    }
    const bool hex = entity.size() > 1 && (entity[1] == L'x' || entity[1] == L'X');
    unsigned long code = 0;
    size_t first = hex ? 2 : 1;
    // Read as scanf's %x reads: a "0x" in front of the digits is passed over.
    if (hex && entity.size() > first + 2 && entity[first] == L'0' &&
        (entity[first + 1] == L'x' || entity[first + 1] == L'X') &&
        iswxdigit(static_cast<wint_t>(entity[first + 2])))
        first += 2;
    for (size_t i = first; i < entity.size(); ++i) {
        const wchar_t c = entity[i];
        const int digit = (c >= L'0' && c <= L'9')        ? c - L'0'
                          : hex && c >= L'a' && c <= L'f' ? c - L'a' + 10
                          : hex && c >= L'A' && c <= L'F' ? c - L'A' + 10
                                                          : -1;
        if (digit < 0)
            break;
        code = code * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
        if (code > 0x10FFFF)
            return 0;
    }
    return code;
}

// A value as the toolkit's entity parser gives it.
std::wstring Unescaped(const std::wstring& value)
{
    std::wstring out;
    size_t i = 0;
    while (i < value.size()) {
        if (value[i] != L'&') {
            out += value[i++];
            continue;
        }
        size_t j = i + 1;
        while (j < value.size() && IsEntityChar(value[j]))
            ++j;
        const std::wstring entity = value.substr(i + 1, j - i - 1);
        const size_t after = j < value.size() && value[j] == L';' ? j + 1 : j;
        const unsigned long code = EntityCode(entity);
        if (code)
            out += static_cast<wchar_t>(code);
        else
            out.append(value, i, after - i);
        i = std::max(after, i + 1);
    }
    return out;
}

// The value of the named parameter (the first of that name, in any case), unescaped.
std::wstring Param(const ParsedTag& tag, const std::wstring& name, bool& found)
{
    found = false;
    for (const auto& [n, value] : tag.params) {
        if (wxString(n).CmpNoCase(wxString(name)) != 0)
            continue;
        found = true;
        return Unescaped(value);
    }
    return std::wstring();
}

// The set a meta tag at key names, or empty.
wxString CharsetOfMeta(const std::wstring& text, size_t key, size_t limit)
{
    const ParsedTag tag = ParseTag(text, key, limit, true);
    if (tag.name != L"META")
        return wxString();
    bool hasEquiv = false, hasContent = false;
    const std::wstring equiv = Param(tag, L"HTTP-EQUIV", hasEquiv);
    const std::wstring content = Param(tag, L"CONTENT", hasContent);
    if (!hasEquiv || !hasContent || wxString(equiv).CmpNoCase("Content-Type") != 0)
        return wxString();
    const wxString lower = wxString(content).Lower();
    return lower.StartsWith("text/html; charset=") ? lower.Mid(19) : wxString();
}

// Every character set a meta tag of the text names, wherever it stands: the toolkit takes the
// first before <body>, and a text that names several is measured in each.
std::vector<wxString> NamedCharsets(const std::wstring& text, const TagCache& cache, const Dom& dom)
{
    std::vector<wxString> sets;
    auto add = [&](const wxString& set) {
        if (!set.empty() && std::find(sets.begin(), sets.end(), set) == sets.end())
            sets.push_back(set);
    };
    for (const CacheItem& item : cache.Items())
        if (item.type != CacheItem::END)
            add(CharsetOfMeta(text, item.key, text.size()));
    for (const DomTag& tag : dom.tags)
        add(CharsetOfMeta(text, tag.key, tag.limit));
    return sets;
}

MarkupDepth Measure(const std::wstring& text, unsigned long long workLimit,
                    std::vector<wxString>* charsets)
{
    MarkupDepth depth;
    TagCache cache(text, depth, workLimit);
    if (depth.work > workLimit)
        return depth;
    const Dom dom = BuildDom(text, cache, depth);
    WalkDom(dom, text.size(), depth);
    if (charsets)
        *charsets = NamedCharsets(text, cache, dom);
    return depth;
}

} // namespace

const std::vector<std::string>& NestingTagNames()
{
    // The help window's handlers that call ParseInner whatever the tag's pairing (a, div and
    // td/th only with some attributes or inside a table, counted always), and those of the help
    // data's contents reader (ul, object). Checked against the toolkit by the GUI tests.
    static const std::vector<std::string> names = {
        "A",   "ADDRESS", "B",     "BIG", "BLOCKQUOTE", "CITE",  "CODE", "DEL",    "DIV",
        "DL",  "EM",      "FONT",  "H1",  "H2",         "H3",    "H4",   "H5",     "H6",
        "I",   "KBD",     "MAP",   "OL",  "SAMP",       "SMALL", "SPAN", "STRIKE", "STRONG",
        "SUB", "SUP",     "TABLE", "TD",  "TH",         "TT",    "U",    "UL",     "OBJECT",
    };
    return names;
}

MarkupDepth MeasureMarkupText(const std::wstring& text, unsigned long long workLimit)
{
    return Measure(text, workLimit, nullptr);
}

MarkupDepth MeasureMarkupDepth(const std::string& bytes, unsigned long long workLimit)
{
    // Every byte one character, NULs included: how the toolkit's filter reads a page first.
    std::wstring latin1(bytes.size(), L'\0');
    std::transform(bytes.begin(), bytes.end(), latin1.begin(),
                   [](char c) { return static_cast<wchar_t>(static_cast<unsigned char>(c)); });
    std::vector<wxString> charsets;
    MarkupDepth depth = Measure(latin1, workLimit, &charsets);
    if (charsets.size() > kCharsetLimit) {
        depth.work = workLimit + 1;
        return depth;
    }
    for (const wxString& charset : charsets) {
        // The bytes read again in the set named, by the toolkit's own conversion; one that
        // fails gives an empty text.
        wxCSConv conv(charset);
        const wxString decoded(bytes.data(), conv, bytes.size());
        depth = Larger(depth, Measure(decoded.ToStdWstring(), workLimit, nullptr));
    }
    return depth;
}
