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

} // namespace

namespace {

struct MarkupEntry {
    wxString name;
    MarkupDepth depth;
};

// A project file and the names it gives.
struct ProjectEntry {
    wxString name;
    HelpProjectFiles files;
};

// The names of the contents and index files a looser reading of a project file gives than the
// toolkit's ("Contents file = toc.hhc"): checked as lists too, which costs a sound book nothing.
void NamedListFiles(const std::string& project, std::set<wxString>& names)
{
    wxStringTokenizer lines(wxString(project.data(), wxConvISO8859_1, project.size()), "\r\n");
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

// A name the toolkit's file system would take outside the archive: a protocol or a volume
// (":"), an absolute path, or a way up past the folder it starts from.
bool LeavesTheBook(const wxString& name)
{
    if (name.Find(':') != wxNOT_FOUND || name.StartsWith("/") || name.StartsWith("\\"))
        return true;
    int depth = 0;
    wxString path = name;
    path.Replace("\\", "/");
    for (const wxString& step : wxSplit(path, '/', 0)) {
        if (step == "..")
            --depth;
        else if (!step.empty() && step != ".")
            ++depth;
        if (depth < 0)
            return true;
    }
    return false;
}

// The entry a name given in the project at projectName stands for: relative to the project's
// folder, "\\" read as "/", "." and ".." steps taken.
wxString EntryNamed(const wxString& projectName, const wxString& name)
{
    wxString path = projectName.BeforeLast('/');
    path = path.empty() ? name : path + "/" + name;
    path.Replace("\\", "/");
    std::vector<wxString> steps;
    for (const wxString& step : wxSplit(path, '/', 0)) {
        if (step == "..") {
            if (!steps.empty())
                steps.pop_back();
        } else if (!step.empty() && step != ".") {
            steps.push_back(step);
        }
    }
    wxString entry;
    for (const wxString& step : steps)
        entry << (entry.empty() ? "" : "/") << step;
    return entry;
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

HelpProjectFiles ReadHelpProjectFiles(const std::string& project)
{
    // The toolkit's plain-text filter: ISO 8859-1, its three characters escaped, wrapped in
    // lines of its own; then read line by line into a buffer of 300 characters.
    const std::string text = project.substr(0, project.find('\0'));
    wxString doc(text.data(), wxConvISO8859_1, text.size());
    doc.Replace("&", "&amp;");
    doc.Replace("<", "&lt;");
    doc.Replace(">", "&gt;");
    doc = "<HTML><BODY><PRE>\n" + doc + "\n</PRE></BODY></HTML>";
    HelpProjectFiles files;
    const size_t n = doc.length();
    size_t at = 0;
    while (at < n) {
        const size_t start = at;
        while (at < n && doc[at] != '\r' && doc[at] != '\n' && at - start < 299)
            ++at;
        wxString line = doc.Mid(start, at - start);
        while (at < n && (doc[at] == '\r' || doc[at] == '\n'))
            ++at;
        // Lower case up to the first "=" only.
        for (size_t i = 0; i < line.length() && line[i] != '='; ++i)
            line[i] = wxTolower(line[i]);
        wxString value;
        if (line.StartsWith("contents file=", &value))
            files.contents = value;
        if (line.StartsWith("index file=", &value))
            files.index = value;
    }
    return files;
}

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
    std::vector<ProjectEntry> projects;
    std::set<wxString> listFiles;
    std::set<wxString> names;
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
        names.insert(name);
        // The help data takes "<project>.cached" for the contents it once read, trusting every
        // level and length in it.
        if (Lower(name).EndsWith(".cached")) {
            reason = wxString::Format(
                _("it holds %s, a saved contents list that the help window would trust"),
                Shown(name));
            return false;
        }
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
            projects.push_back({name, ReadHelpProjectFiles(content)});
            NamedListFiles(content, listFiles);
        }
        markup.push_back({name, MeasureMarkupDepth(content, limits.parserWork)});
    }
    if (zip.GetLastError() == wxSTREAM_READ_ERROR || entries == 0) {
        reason = entries == 0 ? _("it is not a zip archive") : _("the archive is damaged");
        return false;
    }
    if (projects.empty()) {
        reason = _("it holds no help project (.hhp file)");
        return false;
    }
    // The contents and index files the toolkit will read, by the names it reads in the projects.
    for (const ProjectEntry& project : projects) {
        for (const wxString& given : {project.files.contents, project.files.index}) {
            if (given.empty())
                continue;
            if (LeavesTheBook(given)) {
                reason =
                    wxString::Format(_("%s names a contents or index file outside the book, %s"),
                                     Shown(project.name), Shown(given));
                return false;
            }
            const wxString entry = EntryNamed(project.name, given);
            if (!names.count(entry)) {
                reason = wxString::Format(
                    _("%s names a contents or index file that the book does not hold, %s"),
                    Shown(project.name), Shown(given));
                return false;
            }
            listFiles.insert(Lower(LastComponent(entry)));
        }
    }
    for (const MarkupEntry& entry : markup) {
        if (entry.depth.work > limits.parserWork) {
            reason = wxString::Format(_("%s would take the help window too long to read"),
                                      Shown(entry.name));
            return false;
        }
        if (entry.depth.unclosedPre > 0) {
            reason = wxString::Format(_("%s leaves a <pre> element unclosed, which the help "
                                        "window would read again for every one"),
                                      Shown(entry.name));
            return false;
        }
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
