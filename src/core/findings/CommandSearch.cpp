/*
 * Walks the entries of a PATH value for a command name, gives each one a role, and looks for close
 * names when nothing runs. SearchCommand splits the value, turns each entry into a directory and a
 * file path, and inspects them in order, because the first executable hit becomes the winner and
 * later ones count as shadowed. Suggest then reuses the places built so far. CountEntryCommands
 * compares one entry of a list with those before it. No state is kept between calls; the disk is
 * reached through the probe passed in.
 */
#include "core/findings/CommandSearch.h"

#include <wx/intl.h>

#include <algorithm>
#include <map>
#include <set>

size_t CommandSearch::Count(CommandRole role) const
{
    return static_cast<size_t>(std::count_if(
        places.begin(), places.end(), [role](const CommandPlace& p) { return p.role == role; }));
}

// A place with sameAs set is left out. With /usr/bin, a /bin that links to it, and a different
// file in /opt/bin, three places are runnable but the result is 2.
size_t CommandSearch::Copies() const
{
    return static_cast<size_t>(
        std::count_if(places.begin(), places.end(), [](const CommandPlace& p) {
            return (p.role == COMMAND_RUNS || p.role == COMMAND_SHADOWED) && !p.sameAs;
        }));
}

// bash's own walk through PATH (extract_colon_unit): each step skips the ":" it stopped at,
// then takes the text up to the next one; where that is empty it moves past one ":" only when
// more text follows. This is why "::/bin" searches the current directory once and "/bin::"
// twice.
std::vector<wxString> SplitSearchPath(const wxString& searchPath)
{
    std::vector<wxString> entries;
    const size_t length = searchPath.length();
    size_t i = 0;
    while (i < length) {
        // The previous round stopped at this ":" without passing it. At index 0 there was no
        // previous round, so a leading ":" stays and yields an empty entry. For "/bin:" the second
        // round steps from 4 to 5, the length, and adds one empty entry.
        if (i > 0 && searchPath[i] == ':')
            ++i;
        const size_t start = i;
        while (i < length && searchPath[i] != ':')
            ++i;
        if (i == start) {
            // Without this step a value that starts with ":" would stay at index 0 forever, since
            // the skip above needs i > 0.
            if (i < length)
                ++i;
            entries.emplace_back();
        } else {
            entries.push_back(searchPath.Mid(start, i - start));
        }
    }
    return entries;
}

wxString SearchDirectory(const wxString& entry, const wxString& home)
{
    if (entry.empty())
        return wxS(".");
    if (entry == wxS("~"))
        return home;
    if (entry.StartsWith(wxS("~/")))
        return home + entry.Mid(1);
    return entry;
}

wxString CommandPathIn(const wxString& directory, const wxString& name)
{
    if (directory.EndsWith(wxS("/")))
        return directory + name;
    return directory + wxS("/") + name;
}

std::optional<wxString> CommandNameProblem(const wxString& name)
{
    if (name.empty())
        return _("No command name given.");
    // CommandPathIn would join such a name to every directory and reach into subdirectories.
    if (name.Find('/') != wxNOT_FOUND)
        return _("A command name holds no \"/\": the shell runs such a name as a path, without "
                 "searching PATH.");
    if (name.Find(wxUniChar(0)) != wxNOT_FOUND)
        return _("A command name cannot hold a NUL character.");
    return std::nullopt;
}

size_t CommandEditDistance(const wxString& a, const wxString& b, size_t limit)
{
    const size_t n = a.length();
    const size_t m = b.length();
    // Each character of difference in length costs at least one edit: "ls" and "lsblk" differ by
    // 3, so a limit of 2 returns 3 without building the table.
    if ((n > m ? n - m : m - n) > limit)
        return limit + 1;
    const std::wstring& s = a.ToStdWstring();
    const std::wstring& t = b.ToStdWstring();
    // Three rows of the table: the one before the previous for the swaps.
    std::vector<size_t> before(m + 1), previous(m + 1), current(m + 1);
    for (size_t j = 0; j <= m; ++j)
        previous[j] = j;
    // current[j] becomes the number of edits that turn the first i characters of a into the first
    // j of b.
    for (size_t i = 1; i <= n; ++i) {
        current[0] = i;
        size_t rowBest = current[0];
        for (size_t j = 1; j <= m; ++j) {
            const size_t cost = s[i - 1] == t[j - 1] ? 0 : 1;
            size_t best = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            // For "gti" and "git" at i = 3, j = 3 the last two characters are crossed, so the cost
            // is before[1] + 1 = 1; without this case it would be 2.
            if (i > 1 && j > 1 && s[i - 1] == t[j - 2] && s[i - 2] == t[j - 1])
                best = std::min(best, before[j - 2] + 1);
            current[j] = best;
            rowBest = std::min(rowBest, best);
        }
        // This holds for swaps too, though they read the row before: one deletion leads from row
        // to row, so that row's best is at least limit, and the swap adds one.
        if (rowBest > limit)
            return limit + 1; // every later row only grows
        // Rotates the rows: the finished one becomes previous, the old previous becomes before,
        // and the oldest is left to be overwritten.
        before.swap(previous);
        previous.swap(current);
    }
    return std::min(previous[m], limit + 1);
}

namespace {

std::vector<CommandSuggestion> Suggest(const wxString& name,
                                       const std::vector<CommandPlace>& places,
                                       const CommandFileProbe& probe, bool& cut)
{
    // The first copy of each name is the one that would run.
    std::map<wxString, CommandSuggestion> near;
    std::set<wxString> listed;
    size_t budget = COMMAND_SUGGESTION_NAME_BUDGET;
    cut = false;
    for (const CommandPlace& place : places) {
        // One directory under several spellings or through a link holds the same names.
        const wxString real = probe.Inspect(place.directory).finalTarget;
        if (!listed.insert(real.empty() ? place.directory : real).second)
            continue;
        // Tested after the repeat check, so a directory already read does not mark the result as
        // cut.
        if (budget == 0) {
            cut = true;
            break;
        }
        bool more = false;
        const std::vector<wxString> names = probe.Names(place.directory, budget, more);
        // The min keeps the unsigned budget from wrapping below zero.
        budget -= std::min(budget, names.size());
        cut = cut || more;
        for (const wxString& candidate : names) {
            if (candidate == name || near.count(candidate))
                continue;
            const size_t distance =
                CommandEditDistance(name, candidate, COMMAND_SUGGESTION_DISTANCE);
            if (distance > COMMAND_SUGGESTION_DISTANCE)
                continue;
            // Only the few close names are asked whether the shell would run them.
            const wxString path = CommandPathIn(place.directory, candidate);
            // A copy that cannot run is not stored, so a runnable one of the same name in a later
            // directory can still be taken.
            if (probe.Inspect(path).executable)
                near.emplace(candidate, CommandSuggestion{candidate, distance, path});
        }
        if (more)
            break;
    }
    std::vector<CommandSuggestion> list;
    for (auto& item : near)
        list.push_back(std::move(item.second));
    // The map hands the names over in sorted order and the stable sort keeps that order among
    // equal distances. It must come before the resize, which drops the farthest.
    std::stable_sort(list.begin(), list.end(),
                     [](const CommandSuggestion& x, const CommandSuggestion& y) {
                         return x.distance < y.distance;
                     });
    if (list.size() > COMMAND_SUGGESTION_LIMIT)
        list.resize(COMMAND_SUGGESTION_LIMIT);
    return list;
}

} // namespace

CommandSearch SearchCommand(const wxString& name, const wxString& searchPath, const wxString& home,
                            const CommandFileProbe& probe)
{
    CommandSearch search;
    search.name = name;
    search.searchPath = searchPath;
    for (const wxString& entry : SplitSearchPath(searchPath)) {
        CommandPlace place;
        place.entry = entry;
        place.directory = SearchDirectory(entry, home);
        place.path = CommandPathIn(place.directory, name);
        place.file = probe.Inspect(place.path);
        // A file that is not executable does not become the winner, so a later entry can still
        // run.
        if (!place.file.present)
            place.role = COMMAND_ABSENT;
        else if (!place.file.executable)
            place.role = COMMAND_NOT_EXECUTABLE;
        else if (search.winner)
            place.role = COMMAND_SHADOWED;
        else {
            place.role = COMMAND_RUNS;
            search.winner = search.places.size();
        }
        if (place.role == COMMAND_SHADOWED && !place.file.finalTarget.empty()) {
            // Places that have sameAs themselves are skipped, so the index points at the first
            // place of the file, not along a chain: with /bin written three times, places 1 and 2
            // both get 0.
            for (size_t earlier = 0; earlier < search.places.size(); ++earlier) {
                const CommandPlace& other = search.places[earlier];
                if ((other.role == COMMAND_RUNS || other.role == COMMAND_SHADOWED) &&
                    !other.sameAs && other.file.finalTarget == place.file.finalTarget) {
                    place.sameAs = earlier;
                    break;
                }
            }
        }
        search.places.push_back(std::move(place));
    }
    if (!search.winner)
        search.suggestions = Suggest(name, search.places, probe, search.suggestionsCut);
    return search;
}

EntryCommandCounts CountEntryCommands(const std::vector<wxString>& entries, size_t index,
                                      const wxString& home, const CommandFileProbe& probe)
{
    EntryCommandCounts counts;
    if (index >= entries.size())
        return counts;
    const wxString directory = SearchDirectory(entries[index], home);
    const std::vector<wxString> own = probe.ExecutableNames(directory);
    counts.provided = own.size();
    if (own.empty())
        return counts;
    // An earlier entry that leads to this same directory (a link such as /bin on a merged /usr,
    // or the entry repeated) runs the very same files: that hides nothing.
    const wxString real = probe.Inspect(directory).finalTarget;
    std::set<wxString> earlier;
    std::set<wxString> seen;
    for (size_t i = 0; i < index; ++i) {
        const wxString other = SearchDirectory(entries[i], home);
        const wxString otherReal = probe.Inspect(other).finalTarget;
        // Two directories without a finalTarget would compare equal, hence the test for empty.
        if (!real.empty() && otherReal == real)
            continue;
        if (!seen.insert(otherReal.empty() ? other : otherReal).second)
            continue;
        for (const wxString& name : probe.ExecutableNames(other))
            earlier.insert(name);
    }
    // Each name adds 0 or 1, however many earlier entries hold it.
    for (const wxString& name : own)
        counts.shadowed += earlier.count(name);
    return counts;
}
