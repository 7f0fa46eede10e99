/*
 * Turns the catalogue's text into entries and finds the one that fits a variable name. The first
 * call of Shipped runs LoadShipped, which locates the file, reads it and hands its text to Parse;
 * later calls get the same object. Parse appends accepted entries to one vector and files each
 * position either under its exact name or in the ordered list of patterns. Find relies on that
 * split, and on PatternProblem having limited the place and number of "*". The free functions at
 * the end turn types and entries into words.
 */
#include "core/model/EnvCatalogue.h"

#include "core/help/HelpFiles.h"
#include "core/sources/ShellNames.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <map>

namespace {

// A catalogue is a few hundred lines; anything much larger is not one.
constexpr wxFileOffset kMaxCatalogueBytes = 1024 * 1024;
// A broken file should not flood the log.
constexpr size_t kMaxLoggedErrors = 10;

// Wide, as the catalogue's text is: a narrow literal would go through the locale's conversion
// at each comparison, some 3,000 for the shipped catalogue.
struct TypeWords {
    EnvValueType type;
    const wchar_t* id;
};
// Both directions of the id lookup scan this table, so an id added here can be parsed and written
// at once; the words users see are in EnvValueTypeName.
const TypeWords kTypes[] = {
    {ENV_VALUE_DIRECTORY, L"directory"},
    {ENV_VALUE_FILE, L"file"},
    {ENV_VALUE_EITHER, L"either"},
    {ENV_VALUE_DIRECTORIES, L"directories"},
    {ENV_VALUE_PATHS, L"paths"},
    {ENV_VALUE_COMMAND, L"command"},
    {ENV_VALUE_COMMAND_LINE, L"command-line"},
    {ENV_VALUE_URL, L"url"},
    {ENV_VALUE_SOCKET, L"socket"},
    {ENV_VALUE_ADDRESS, L"address"},
    {ENV_VALUE_LOCALE, L"locale"},
    {ENV_VALUE_NUMBER, L"number"},
    {ENV_VALUE_TEXT, L"text"},
};

// Empty when the pattern is good, else why not.
wxString PatternProblem(const wxString& pattern)
{
    if (pattern.empty())
        return _("the name is empty");
    size_t stars = 0;
    for (size_t i = 0; i < pattern.length(); ++i) {
        const wxUniChar c = pattern[i];
        if (c == '*') {
            ++stars;
            // In "A*B" the star is at 1, neither 0 nor the last index 2, so it is refused here.
            // "**" passes, its stars being at both ends, and is caught by the count below.
            if (i != 0 && i + 1 != pattern.length())
                return _("\"*\" may only begin or end a name");
        } else if (!IsShellNameChar(c)) {
            return wxString::Format(_("\"%s\" is not a variable name"), pattern);
        }
    }
    if (stars > 1 || pattern == wxS("*"))
        return _("a name holds at most one \"*\" and something besides it");
    return wxString();
}

// Expects a pattern PatternProblem has accepted. The star must stand for at least one character:
// "LC_*" has 3 fixed characters, so "LC_ALL" (6) matches but "LC_" (3) does not. For "*_PROXY" the
// 6 characters from index 4 of "HTTP_PROXY" are compared with the pattern from index 1.
bool Matches(const wxString& pattern, const wxString& name)
{
    // Without this, the unsigned length() - 1 below would wrap and the indexing would go out of
    // range.
    if (pattern.empty())
        return name.empty();
    const size_t fixed = pattern.length() - 1;
    if (pattern[0] == '*')
        return name.length() > fixed &&
               name.compare(name.length() - fixed, fixed, pattern, 1, fixed) == 0;
    if (pattern[fixed] == '*')
        return name.length() > fixed && name.compare(0, fixed, pattern, 0, fixed) == 0;
    return pattern == name;
}

wxString FindCatalogueFile()
{
    const wxString exeFolder = wxFileName(ProgramExecutablePath()).GetPath(wxPATH_GET_VOLUME);
    std::vector<wxString> candidates;
    for (const wxString& folder : ShippedFileFolders(exeFolder))
        candidates.push_back(wxFileName(folder, CatalogueFileName()).GetFullPath());
    const wxString found = FirstExistingFile(
        candidates, [](const wxString& path) { return wxFileName::FileExists(path); });
    // Tested again so that the caller gets either an existing file or an empty string, which
    // LoadShipped takes as no catalogue.
    return wxFileName::FileExists(found) ? found : wxString();
}

EnvCatalogue LoadShipped()
{
    const wxString path = FindCatalogueFile();
    if (path.empty()) {
        wxLogVerbose(_("No catalogue of well-known variables (%s) beside the program."),
                     CatalogueFileName());
        return EnvCatalogue();
    }
    wxString text;
    {
        wxLogNull quiet; // the reason is logged below in the program's words
        wxFFile file(path, "rb");
        // The length is tested before ReadAll, so an oversized file is never loaded into memory;
        // exactly 1 MiB still passes.
        if (!file.IsOpened() || file.Length() > kMaxCatalogueBytes ||
            !file.ReadAll(&text, wxConvUTF8)) {
            wxLogWarning(_("The catalogue of well-known variables \"%s\" cannot be read or is "
                           "larger than 1 MiB; it is not used."),
                         path);
            return EnvCatalogue();
        }
    }
    std::vector<wxString> errors;
    EnvCatalogue catalogue = EnvCatalogue::Parse(text, path, errors);
    // With 25 errors, the first 10 are logged one by one and the line after the loop reports 15
    // more.
    for (size_t i = 0; i < errors.size() && i < kMaxLoggedErrors; ++i)
        wxLogWarning(_("Line left out of the catalogue: %s"), errors[i]);
    if (errors.size() > kMaxLoggedErrors)
        wxLogWarning(_("%lu more lines left out of the catalogue."),
                     static_cast<unsigned long>(errors.size() - kMaxLoggedErrors));
    return catalogue;
}

} // namespace

EnvCatalogue EnvCatalogue::Parse(const wxString& text, const wxString& source,
                                 std::vector<wxString>& errors)
{
    EnvCatalogue catalogue;
    // Holds accepted lines only, so a refused line does not block a later correct one for the same
    // pattern.
    std::map<wxString, size_t> seen; // pattern -> line
    // Split by hand, the literals wide: every report reads the catalogue, and a tokenizer or a
    // narrow literal costs a copy or a conversion per line.
    size_t number = 0;
    // "<=" gives the text after the last newline its turn, even when empty. For "a\nb" (length 3)
    // start goes 0, 2, 4 and the loop ends.
    for (size_t start = 0; start <= text.length();) {
        size_t end = text.find('\n', start);
        if (end == wxString::npos)
            end = text.length();
        wxString line = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank and comment lines are skipped, so that reported numbers agree with
        // the file.
        ++number;
        if (line.EndsWith(wxS("\r")))
            line.RemoveLast();
        // Trim changes the string it is called on, hence the copy; the fields are cut from the
        // untrimmed line and trimmed singly.
        const wxString trimmed = wxString(line).Trim(false).Trim(true);
        if (trimmed.empty() || trimmed.StartsWith(wxS("#")))
            continue;
        auto refuse = [&](const wxString& why) {
            errors.push_back(
                wxString::Format("%s:%lu: %s", source, static_cast<unsigned long>(number), why));
        };

        // Empty fields are kept: "A|file||x" gives four, the third empty, and is refused further
        // down for its purpose. There is no escape for "|", so one inside a purpose makes a fifth
        // field and the line is refused.
        std::vector<wxString> fields;
        for (size_t from = 0;;) {
            const size_t bar = line.find('|', from);
            fields.push_back(
                line.substr(from, bar == wxString::npos ? wxString::npos : bar - from));
            fields.back().Trim(false).Trim(true);
            if (bar == wxString::npos)
                break;
            from = bar + 1;
        }
        if (fields.size() != 4) {
            refuse(wxString::Format(_("expected 4 fields separated by \"|\" (name, type, "
                                      "purpose, set by), found %lu"),
                                    static_cast<unsigned long>(fields.size())));
            continue;
        }
        EnvCatalogueEntry entry;
        entry.pattern = fields[0];
        const wxString problem = PatternProblem(entry.pattern);
        if (!problem.empty()) {
            refuse(problem);
            continue;
        }
        wxString typeId = fields[1];
        if (typeId.EndsWith(wxS("?"))) {
            entry.mayBeAbsent = true;
            typeId.RemoveLast();
        }
        const std::optional<EnvValueType> type = EnvValueTypeFromId(typeId);
        if (!type) {
            refuse(wxString::Format(_("unknown value type \"%s\""), fields[1]));
            continue;
        }
        entry.type = *type;
        entry.purpose = fields[2];
        entry.setBy = fields[3];
        if (entry.purpose.empty() || entry.setBy.empty()) {
            refuse(_("the purpose and who sets it must not be empty"));
            continue;
        }
        // Compares the patterns as written, so "LC_*" and "LC_ALL" may both be listed; of two
        // equal ones the first stays.
        const auto earlier = seen.find(entry.pattern);
        if (earlier != seen.end()) {
            refuse(wxString::Format(_("%s is already listed on line %lu"), entry.pattern,
                                    static_cast<unsigned long>(earlier->second)));
            continue;
        }
        seen.emplace(entry.pattern, number);
        // The position is taken before the push and the pattern read before the move empties it.
        // Positions, unlike pointers, stay right when the vector grows or the catalogue is copied.
        const size_t at = catalogue.m_entries.size();
        if (entry.pattern.find('*') != wxString::npos)
            catalogue.m_patterns.push_back(at);
        else
            catalogue.m_exact.emplace(entry.pattern, at);
        catalogue.m_entries.push_back(std::move(entry));
    }
    return catalogue;
}

const EnvCatalogue& EnvCatalogue::Shipped()
{
    static const EnvCatalogue catalogue = LoadShipped();
    return catalogue;
}

// The pointer leads into m_entries and is valid only while this catalogue lives unchanged.
// "LC_ALL" gets its own entry, if listed, even when "LC_*" comes earlier in the file.
const EnvCatalogueEntry* EnvCatalogue::Find(const wxString& name) const
{
    const auto exact = m_exact.find(name);
    if (exact != m_exact.end())
        return &m_entries[exact->second];
    for (const size_t at : m_patterns) {
        if (Matches(m_entries[at].pattern, name))
            return &m_entries[at];
    }
    return nullptr;
}

wxString CatalogueFileName()
{
    return "morla-variables.txt";
}

wxString EnvValueTypeId(EnvValueType type)
{
    for (const TypeWords& words : kTypes) {
        if (words.type == type)
            return words.id;
    }
    return "text";
}

// The comparison is case-sensitive and exact, so the caller must remove blanks and the "?" first.
std::optional<EnvValueType> EnvValueTypeFromId(const wxString& id)
{
    for (const TypeWords& words : kTypes) {
        if (id == words.id)
            return words.type;
    }
    return std::nullopt;
}

wxString EnvValueTypeName(EnvValueType type)
{
    // No default case, so a compiler can warn when a new type lacks a name. Text, and any value
    // outside the enumeration, reaches the return at the end.
    switch (type) {
    case ENV_VALUE_DIRECTORY:
        return _("directory");
    case ENV_VALUE_FILE:
        return _("file");
    case ENV_VALUE_EITHER:
        return _("file or directory");
    case ENV_VALUE_DIRECTORIES:
        return _("list of directories");
    case ENV_VALUE_PATHS:
        return _("list of files and directories");
    case ENV_VALUE_COMMAND:
        return _("command");
    case ENV_VALUE_COMMAND_LINE:
        return _("command line");
    case ENV_VALUE_URL:
        return _("URL");
    case ENV_VALUE_SOCKET:
        return _("socket");
    case ENV_VALUE_ADDRESS:
        return _("D-Bus or X address");
    case ENV_VALUE_LOCALE:
        return _("locale");
    case ENV_VALUE_NUMBER:
        return _("number");
    case ENV_VALUE_TEXT:
        break;
    }
    return _("text");
}

// The full stop is added only if missing: "Pager" set by "the user" gives "Pager. Usually set by
// the user."
wxString CatalogueLine(const EnvCatalogueEntry& entry)
{
    wxString line = entry.purpose;
    if (!line.EndsWith(wxS(".")))
        line << wxS(".");
    return line + wxS(" ") + wxString::Format(_("Usually set by %s."), entry.setBy);
}
