// The search behind --which and the Which command dialog, over a file system the input
// describes: the name, the PATH, then one file a line ("dir/name", a trailing "*" for a program
// the shell runs). Whatever PATH and the directories hold, the answer is whole and consistent:
// one place per PATH entry, the first program runs and hides the later ones, close names are
// within two edits, nearest first, and the text and JSON answers can be written.
#include "FuzzSupport.h"
#include "core/findings/CommandSearch.h"
#include "core/findings/CommandSearchReport.h"

#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <sstream>

namespace {

// A directory's canonical name: no repeated "/", no "." step, no "/" at the end.
wxString Canonical(const wxString& path)
{
    // Each step goes back in behind one "/", so "/a//./b/" becomes "/a/b". A ".." stays an
    // ordinary step, and a path with no steps left is the root.
    wxString out;
    for (const wxString& step : wxSplit(path, '/', 0)) {
        if (step.empty() || step == ".")
            continue;
        out << "/" << step;
    }
    return out.empty() ? wxString("/") : out;
}

// A file system held in memory. A directory exists when it is a key of m_files; AddFile fills the
// map before the search, and the const readers look paths up in it by canonical directory name.
class DescribedProbe : public CommandFileProbe {
public:
    void AddFile(const wxString& path, bool executable)
    {
        const wxString directory = Canonical(path.BeforeLast('/'));
        const wxString leaf = path.AfterLast('/');
        // A path ending in "/" has no last name, so it describes nothing, not even the directory.
        if (leaf.empty())
            return;
        m_files[directory][leaf] = executable;
        // Enters each directory above the file in its own parent, up to the root: "/a/b/x" also
        // stores "b" under "/a" and "a" under "/". The loop ends because Canonical turns the empty
        // rest of "/a" into "/".
        for (wxString d = directory; d != "/"; d = Canonical(d.BeforeLast('/')))
            m_files[Canonical(d.BeforeLast('/'))][d.AfterLast('/')] = false;
    }

    Info Inspect(const wxString& path) const override
    {
        Info info;
        const wxString canonical = Canonical(path);
        // Directories are tried first, so a path that is both a described file and the parent of
        // another reads as a directory.
        if (m_files.count(canonical)) {
            info.present = info.targetExists = info.isDirectory = true;
            info.finalTarget = canonical;
            return info;
        }
        const auto directory = m_files.find(Canonical(path.BeforeLast('/')));
        if (directory == m_files.end())
            return info;
        const auto file = directory->second.find(path.AfterLast('/'));
        if (file == directory->second.end())
            return info;
        info.present = info.targetExists = true;
        info.executable = file->second;
        info.finalTarget = canonical;
        return info;
    }

    std::vector<wxString> ExecutableNames(const wxString& directory) const override
    {
        std::vector<wxString> names;
        const auto found = m_files.find(Canonical(directory));
        if (found != m_files.end())
            for (const auto& [name, executable] : found->second)
                if (executable)
                    names.push_back(name);
        return names;
    }

    std::vector<wxString> Names(const wxString& directory, size_t limit, bool& cut) const override
    {
        std::vector<wxString> names;
        cut = false;
        const auto found = m_files.find(Canonical(directory));
        if (found == m_files.end())
            return names;
        for (const auto& entry : found->second) {
            // Tested before adding, so cut means that a name was really left out: with a limit of
            // 2, two entries leave it false and three set it.
            if (names.size() == limit) {
                cut = true;
                break;
            }
            names.push_back(entry.first);
        }
        namesRead += names.size();
        return names;
    }

    // Total over all calls of Names, held against the budget after the search; mutable because
    // Names is const.
    mutable size_t namesRead = 0;

private:
    std::map<wxString, std::map<wxString, bool>> m_files;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    // Bytes that are not valid UTF-8 give an empty string, which has fewer than two lines and ends
    // the run below.
    const wxString input = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);
    const wxArrayString lines = wxSplit(input, '\n', 0);
    if (lines.size() < 2)
        return 0;
    const wxString name = lines[0];
    const wxString searchPath = lines[1];
    DescribedProbe probe;
    for (size_t i = 2; i < lines.size(); ++i) {
        wxString file = lines[i];
        // EndsWith stores the text before the "*" in file only on a match: "/bin/ls*" adds the
        // program "/bin/ls", "/bin/ls" a file that does not run.
        const bool executable = file.EndsWith("*", &file);
        if (file.StartsWith("/"))
            probe.AddFile(file, executable);
    }
    if (CommandNameProblem(name))
        return 0;

    const CommandSearch search = SearchCommand(name, searchPath, "/home/fuzz", probe);
    if (search.places.size() != SplitSearchPath(searchPath).size())
        std::abort();
    bool earlierRuns = false;
    for (size_t i = 0; i < search.places.size(); ++i) {
        const CommandPlace& place = search.places[i];
        const bool runnable = place.file.present && place.file.executable;
        // The role is worked out here from the file alone. Entries holding a program, a plain file
        // and a second program must read COMMAND_RUNS, COMMAND_NOT_EXECUTABLE and
        // COMMAND_SHADOWED, with winner 0.
        const CommandRole expected = !place.file.present ? COMMAND_ABSENT
                                     : !runnable         ? COMMAND_NOT_EXECUTABLE
                                     : earlierRuns       ? COMMAND_SHADOWED
                                                         : COMMAND_RUNS;
        if (place.role != expected || (expected == COMMAND_RUNS && search.winner != i))
            std::abort();
        earlierRuns = earlierRuns || runnable;
    }
    if (search.Found() != earlierRuns)
        std::abort();

    if (search.Found() && (!search.suggestions.empty() || search.suggestionsCut))
        std::abort();
    if (search.suggestions.size() > COMMAND_SUGGESTION_LIMIT ||
        probe.namesRead > COMMAND_SUGGESTION_NAME_BUDGET)
        std::abort();
    std::set<wxString> seen;
    size_t lastDistance = 0;
    for (const CommandSuggestion& suggestion : search.suggestions) {
        const size_t distance =
            CommandEditDistance(name, suggestion.name, COMMAND_SUGGESTION_DISTANCE);
        // Distances may repeat but not fall: 1, 1, 2 passes and 2, 1 aborts. A failed insert means
        // a name offered twice, and swapping the two names must not change the distance.
        if (suggestion.name == name || suggestion.distance != distance || distance == 0 ||
            distance > COMMAND_SUGGESTION_DISTANCE || distance < lastDistance ||
            !seen.insert(suggestion.name).second || !probe.Inspect(suggestion.path).executable ||
            CommandEditDistance(suggestion.name, name, COMMAND_SUGGESTION_DISTANCE) != distance)
            std::abort();
        lastDistance = distance;
    }

    if (CommandSearchText(search).empty() || CommandSearchHeadline(search).empty())
        std::abort();
    std::ostringstream out;
    WriteCommandSearchJson(search, out);
    // With exceptions off, malformed text gives a discarded value, which has to be ruled out
    // before the members are read.
    const nlohmann::json answer = nlohmann::json::parse(out.str(), nullptr, false);
    if (answer.is_discarded() || answer["entries"].size() != search.places.size() ||
        answer["suggestions_cut"] != search.suggestionsCut)
        std::abort();
    return 0;
}
