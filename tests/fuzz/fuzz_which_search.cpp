// `--which NAME`: a command looked up on a PATH as the shell does it, over a file system made of
// the input, then the suggestions when nothing runs. The places follow PATH's entries one for
// one, the first runnable copy runs and the later ones are shadowed, suggestions are close,
// runnable and few.
//
// Input lines: the name, PATH, HOME, then one line per file: "d" (a directory) or "x" (a
// runnable file), "f" (a file that is not runnable) or "l" (a link), and the path; a link's
// line gives its target after a tab.
#include "FuzzSupport.h"
#include "core/findings/CommandSearch.h"

#include <map>
#include <set>

namespace {

// The files the input lists, and nothing else.
class InputFiles : public CommandFileProbe {
public:
    void Add(char kind, const wxString& path, const wxString& target)
    {
        Info& info = m_files[path];
        info.present = true;
        info.isLink = kind == 'l';
        info.linkText = target;
        info.isDirectory = kind == 'd';
        info.executable = kind == 'x';
        info.targetExists = kind != 'l' || m_files.count(target) != 0;
        info.finalTarget = kind == 'l' ? target : path;
        const size_t slash = path.rfind('/');
        if (slash != wxString::npos && kind == 'x')
            m_runnable[path.substr(0, slash == 0 ? 1 : slash)].insert(path.substr(slash + 1));
    }
    Info Inspect(const wxString& path) const override
    {
        const auto it = m_files.find(path);
        return it == m_files.end() ? Info() : it->second;
    }
    std::vector<wxString> ExecutableNames(const wxString& directory) const override
    {
        const auto it = m_runnable.find(directory);
        if (it == m_runnable.end())
            return {};
        return std::vector<wxString>(it->second.begin(), it->second.end());
    }

private:
    std::map<wxString, Info> m_files;
    std::map<wxString, std::set<wxString>> m_runnable;
};

std::vector<wxString> Lines(const uint8_t* data, size_t size)
{
    const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);
    std::vector<wxString> lines;
    size_t start = 0;
    while (start <= text.length() && lines.size() < 2000) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == wxString::npos ? wxString::npos : end - start));
        if (end == wxString::npos)
            break;
        start = end + 1;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    const std::vector<wxString> lines = Lines(data, size);
    if (lines.size() < 3)
        return 0;
    const wxString& name = lines[0];
    const wxString& searchPath = lines[1];
    const wxString& home = lines[2];
    InputFiles files;
    for (size_t i = 3; i < lines.size(); ++i) {
        if (lines[i].length() < 2)
            continue;
        const wxString rest = lines[i].substr(1);
        files.Add(static_cast<char>(lines[i][0].GetValue()), rest.BeforeFirst('\t'),
                  rest.AfterFirst('\t'));
    }
    if (CommandNameProblem(name))
        return 0; // refused before any search, with a message

    const CommandSearch search = SearchCommand(name, searchPath, home, files);
    const std::vector<wxString> entries = SplitSearchPath(searchPath);
    if (search.places.size() != entries.size())
        std::abort();
    std::optional<size_t> runs;
    for (size_t i = 0; i < search.places.size(); ++i) {
        const CommandPlace& place = search.places[i];
        if (place.entry != entries[i] || place.directory != SearchDirectory(entries[i], home) ||
            place.path != CommandPathIn(place.directory, name))
            std::abort();
        if (place.role == COMMAND_RUNS && runs)
            std::abort(); // one copy runs
        if (place.role == COMMAND_RUNS)
            runs = i;
        if (place.role == COMMAND_SHADOWED && !runs)
            std::abort(); // shadowed only by an earlier one
        if ((place.role == COMMAND_RUNS || place.role == COMMAND_SHADOWED) != place.file.executable)
            std::abort();
    }
    if (runs != search.winner)
        std::abort();
    if (search.Found() && !search.suggestions.empty())
        std::abort();
    if (search.suggestions.size() > COMMAND_SUGGESTION_LIMIT)
        std::abort();
    size_t last = 0;
    for (const CommandSuggestion& suggestion : search.suggestions) {
        if (suggestion.distance > COMMAND_SUGGESTION_DISTANCE || suggestion.distance < last ||
            suggestion.name == name ||
            CommandEditDistance(suggestion.name, name, COMMAND_SUGGESTION_DISTANCE) !=
                suggestion.distance)
            std::abort();
        last = suggestion.distance;
    }
    return 0;
}
