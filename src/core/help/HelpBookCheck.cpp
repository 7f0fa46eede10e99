#include "core/help/HelpBookCheck.h"

#include "core/model/EnvDisplayText.h"
#include "platform/SafeFileRead.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/tokenzr.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace {

// Names in reasons are outside text: shown escaped and short.
wxString Shown(const wxString& name)
{
    return "\"" + BoundedText(name, 200) + "\"";
}

wxString Lower(const wxString& text)
{
    return text.Lower();
}

wxString LastComponent(const wxString& name)
{
    wxString path = name;
    path.Replace("\\", "/");
    return path.AfterLast('/');
}

bool HasExtension(const wxString& name, std::initializer_list<const char*> extensions)
{
    const wxString ext = Lower(name).AfterLast('.');
    if (ext == Lower(name))
        return false;
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const char* e) { return ext == e; });
}

bool IsImage(const wxString& name)
{
    return HasExtension(name, {"png", "jpg", "jpeg", "gif", "bmp", "ico", "xpm", "tif", "tiff"});
}

struct TagEvent {
    size_t name = 0; // the tag's name, lower case, as a number given to each distinct name
    bool closing = false;
    bool matched = false;
};

// Numbers the names of a text's tags; 0 and 1 are the two kinds of list.
class TagNames {
public:
    size_t Id(const std::string& name) { return m_ids.emplace(name, m_ids.size()).first->second; }
    static bool IsList(size_t id) { return id < 2; }

private:
    std::unordered_map<std::string, size_t> m_ids{{"ul", 0}, {"ol", 1}};
};

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The start and end tags of a text, in order. Comments and declarations are skipped; a quoted
// attribute value may hold ">".
std::vector<TagEvent> TagEvents(const std::string& text, TagNames& names)
{
    std::vector<TagEvent> events;
    std::string name;
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        i = text.find('<', i);
        if (i == std::string::npos)
            break;
        if (text.compare(i, 4, "<!--") == 0) {
            const size_t end = text.find("-->", i + 4);
            i = end == std::string::npos ? n : end + 3;
            continue;
        }
        size_t j = i + 1;
        if (j >= n || IsSpace(text[j]) || text[j] == '<') {
            i = j;
            continue;
        }
        const bool declaration = text[j] == '!' || text[j] == '?';
        TagEvent event;
        event.closing = text[j] == '/';
        if (event.closing)
            ++j;
        name.clear();
        while (j < n && !IsSpace(text[j]) && text[j] != '>' && text[j] != '/' && text[j] != '<')
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(text[j++])));
        // The rest of the tag, up to its ">" outside quotes.
        char quote = 0;
        bool selfClosing = false;
        while (j < n) {
            const char c = text[j];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
            selfClosing = !quote && c == '/';
            ++j;
        }
        i = j < n ? j + 1 : n;
        if (declaration || name.empty() || (selfClosing && !event.closing))
            continue;
        event.name = names.Id(name);
        events.push_back(event);
    }
    return events;
}

} // namespace

MarkupDepth MeasureMarkupDepth(const std::string& text)
{
    TagNames names;
    std::vector<TagEvent> events = TagEvents(text, names);
    // First pass: which start tags find their end tag. An end tag closes the latest open
    // element of its name; the elements opened after that one stay without an end.
    std::vector<size_t> open;
    std::unordered_map<size_t, std::vector<size_t>> openByName;
    for (size_t i = 0; i < events.size(); ++i) {
        TagEvent& event = events[i];
        if (!event.closing) {
            open.push_back(i);
            openByName[event.name].push_back(i);
            continue;
        }
        auto found = openByName.find(event.name);
        if (found == openByName.end() || found->second.empty())
            continue;
        const size_t start = found->second.back();
        while (!open.empty()) {
            const size_t top = open.back();
            open.pop_back();
            openByName[events[top].name].pop_back();
            if (top == start)
                break;
        }
        events[start].matched = true;
        event.matched = true;
    }
    // Second pass: the paired elements nest properly, so their depth is a plain count.
    MarkupDepth deepest;
    MarkupDepth now;
    for (const TagEvent& event : events) {
        if (!event.matched)
            continue;
        const bool list = TagNames::IsList(event.name);
        if (event.closing) {
            --now.elements;
            if (list)
                --now.lists;
        } else {
            ++now.elements;
            if (list)
                ++now.lists;
            deepest.elements = std::max(deepest.elements, now.elements);
            deepest.lists = std::max(deepest.lists, now.lists);
        }
    }
    return deepest;
}

namespace {

struct MarkupEntry {
    wxString name;
    MarkupDepth depth;
};

// The names of the contents and index files a project file gives ("Contents file=toc.hhc").
void NamedListFiles(const std::string& project, std::set<wxString>& names)
{
    wxStringTokenizer lines(wxString::FromUTF8Unchecked(project.data(), project.size()), "\r\n");
    while (lines.HasMoreTokens()) {
        const wxString line = lines.GetNextToken();
        const wxString key = Lower(line.BeforeFirst('=')).Trim(true).Trim(false);
        if (line.Find('=') == wxNOT_FOUND || (key != "contents file" && key != "index file"))
            continue;
        wxString value = line.AfterFirst('=');
        value.Trim(true).Trim(false);
        names.insert(Lower(LastComponent(value)));
    }
}

// Reads the current entry whole, but never more than limit bytes (plus one, to tell that there
// was more): the sizes the archive states are not trusted.
bool ReadBounded(wxZipInputStream& zip, size_t limit, std::string& content, bool& tooLarge)
{
    content.clear();
    tooLarge = false;
    char buffer[64 * 1024];
    while (true) {
        const size_t want = std::min(sizeof(buffer), limit + 1 - content.size());
        zip.Read(buffer, want);
        const size_t got = zip.LastRead();
        content.append(buffer, got);
        if (content.size() > limit) {
            tooLarge = true;
            return true;
        }
        if (got == 0 || !zip.IsOk())
            break;
    }
    return zip.GetLastError() == wxSTREAM_EOF || zip.GetLastError() == wxSTREAM_NO_ERROR;
}

} // namespace

bool CheckHelpBookStream(wxInputStream& book, wxString& reason, const HelpBookLimits& limits)
{
    // The archive reader's own complaints would only repeat the reason, less clearly.
    wxLogNull quiet;
    wxZipInputStream zip(book, wxConvUTF8);
    if (!zip.IsOk()) {
        reason = _("it is not a zip archive");
        return false;
    }
    if (zip.GetTotalEntries() > static_cast<int>(limits.entries)) {
        reason = wxString::Format(_("it has more than %lu entries"),
                                  static_cast<unsigned long>(limits.entries));
        return false;
    }

    size_t entries = 0;
    size_t total = 0;
    bool project = false;
    std::set<wxString> listFiles;
    std::vector<MarkupEntry> markup;
    std::string content;
    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry;
         entry.reset(zip.GetNextEntry())) {
        if (++entries > limits.entries) {
            reason = wxString::Format(_("it has more than %lu entries"),
                                      static_cast<unsigned long>(limits.entries));
            return false;
        }
        if (entry->IsDir())
            continue;
        const wxString name = entry->GetName(wxPATH_UNIX);
        const bool image = IsImage(name);
        const size_t limit = image ? limits.imageBytes : limits.markupBytes;
        const wxFileOffset stated = entry->GetSize();
        bool tooLarge = stated > static_cast<wxFileOffset>(limit);
        // Refused by the size it states before a byte of it is read.
        if (!tooLarge && !ReadBounded(zip, limit, content, tooLarge)) {
            reason = wxString::Format(_("%s cannot be read"), Shown(name));
            return false;
        }
        if (tooLarge) {
            reason = wxString::Format(_("%s expands to more than %lu bytes"), Shown(name),
                                      static_cast<unsigned long>(limit));
            return false;
        }
        total += content.size();
        if (total > limits.totalBytes) {
            reason = wxString::Format(_("its entries expand to more than %lu bytes in all"),
                                      static_cast<unsigned long>(limits.totalBytes));
            return false;
        }
        if (image)
            continue;
        if (HasExtension(name, {"hhp"})) {
            project = true;
            NamedListFiles(content, listFiles);
        }
        markup.push_back({name, MeasureMarkupDepth(content)});
    }
    if (zip.GetLastError() == wxSTREAM_READ_ERROR || entries == 0) {
        reason = entries == 0 ? _("it is not a zip archive") : _("the archive is damaged");
        return false;
    }
    if (!project) {
        reason = _("it holds no help project (.hhp file)");
        return false;
    }
    for (const MarkupEntry& entry : markup) {
        if (entry.depth.elements > limits.tagDepth) {
            reason =
                wxString::Format(_("%s nests its elements more than %lu levels deep"),
                                 Shown(entry.name), static_cast<unsigned long>(limits.tagDepth));
            return false;
        }
        const bool listFile = HasExtension(entry.name, {"hhc", "hhk"}) ||
                              listFiles.count(Lower(LastComponent(entry.name))) != 0;
        if (listFile && entry.depth.lists > limits.listDepth) {
            reason =
                wxString::Format(_("%s nests its lists more than %lu levels deep"),
                                 Shown(entry.name), static_cast<unsigned long>(limits.listDepth));
            return false;
        }
    }
    return true;
}

bool CheckHelpBookFile(const wxString& path, wxString& reason, const HelpBookLimits& limits)
{
    const int fd = OpenRegularFile(path, limits.bookBytes, reason);
    if (fd < 0)
        return false;
    wxFileInputStream in(fd); // owns the descriptor from here
    if (!in.IsOk()) {
        reason = _("it cannot be read");
        return false;
    }
    return CheckHelpBookStream(in, reason, limits);
}
