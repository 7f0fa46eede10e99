/*
 * Collects what a command search needs, runs it, and renders the result as text or JSON.
 * RunCommandSearch fills a CommandSearchPlace from the process environment and a scan of the
 * startup files, while SearchPlaceOf fills one from an environment section. SearchCommandIn takes
 * either, searches PATH and adds the words the shell itself knows. The resulting CommandSearch is
 * then only read: the headline, entry and suggestion functions each make one piece of text,
 * CommandSearchText joins them, and WriteCommandSearchJson writes the same data as fields. Indexes
 * into the places count from 0 inside and from 1 in the output.
 */
#include "core/findings/CommandSearchReport.h"
#include "core/model/Plural.h"

#include "core/findings/EnvFindings.h"
#include "core/model/EnvDisplayText.h"
#include "core/report/EnvTextReport.h"
#include "core/sources/StartupFileReader.h"
#include "platform/LenientUtf8.h"

#include <nlohmann/json.hpp>

#include <wx/intl.h>
#include <wx/utils.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using json = nlohmann::ordered_json;

// Names and paths shown in one line: nothing in them may steer a terminal or break the line.
wxString Shown(const wxString& text)
{
    return EscapeControls(text);
}

// These ids go into the JSON and stay untranslated, unlike the wording of CommandPlaceState, so a
// program can compare them whatever the language.
const char* RoleId(CommandRole role)
{
    switch (role) {
    case COMMAND_NOT_EXECUTABLE:
        return "not-executable";
    case COMMAND_RUNS:
        return "runs";
    case COMMAND_SHADOWED:
        return "shadowed";
    case COMMAND_ABSENT:
        break;
    }
    return "absent";
}

// Where a link leads: what it says, and where that ends when it goes on from there.
wxString LinkText(const CommandFileProbe::Info& file)
{
    if (!file.isLink)
        return wxString();
    // Tested first, because a broken link has no end to show.
    if (!file.targetExists)
        return wxString::Format(_("a link to %s, which leads nowhere"), Shown(file.linkText));
    // The end is added in brackets only when it says more than the link text: a link to
    // /etc/alternatives/vi that ends at /usr/bin/vim shows both, one that names its end directly
    // shows it once.
    if (file.finalTarget.empty() || file.finalTarget == file.linkText)
        return wxString::Format(_("a link to %s"), Shown(file.linkText));
    return wxString::Format(_("a link to %s (%s)"), Shown(file.linkText), Shown(file.finalTarget));
}

// An unset variable gives nothing, while one set to an empty text gives an empty string.
// RunCommandSearch relies on the difference: an empty PATH is searched as it is, with no entries,
// and only an unset one is replaced by the default.
std::optional<wxString> EnvValue(const char* name)
{
    const char* value = std::getenv(name);
    if (!value)
        return std::nullopt;
    return DecodeUtf8Lossless(value, std::strlen(value));
}

} // namespace

// PATH, HOME and SHELL each have their own fallback when the section lacks them. The scan of the
// startup files is not filled in here, so a caller that has one must set it before
// SearchCommandIn.
CommandSearchPlace SearchPlaceOf(const EnvSection& section)
{
    CommandSearchPlace place;
    if (const EnvVariable* path = FindVariable(section, wxS("PATH"))) {
        place.searchPath = path->value;
    } else {
        place.searchPath = DefaultSearchPath();
        place.defaultPath = true;
    }
    if (const EnvVariable* home = FindVariable(section, wxS("HOME")))
        place.home = home->value;
    else
        place.home = wxGetHomeDir();
    const EnvVariable* shell = FindVariable(section, wxS("SHELL"));
    // Without SHELL in the section, the shell comes from the environment of the running process.
    place.shell = IdentifyShell(shell ? shell->value : StartupLocations::FromEnvironment().shell);
    return place;
}

CommandSearch SearchCommandIn(const wxString& name, const CommandSearchPlace& place,
                              const CommandFileProbe& probe)
{
    CommandSearch search = SearchCommand(name, place.searchPath, place.home, probe);
    // SearchCommand knows nothing of the shell or of where the PATH came from, so these fields are
    // filled in after it returns.
    search.defaultPath = place.defaultPath;
    search.shell = place.shell;
    search.words = ShellWordsFor(place.shell, name, place.scan);
    // What the shell runs is no typing mistake: nothing to suggest.
    if (!search.words.empty())
        search.suggestions.clear();
    return search;
}

namespace {

// How many more distinct files would run, and how many more entries reach a file already
// counted: "1 more copy on PATH is shadowed by it." or "no other copy on PATH (1 more entry
// reaches the same file)."
wxString CopiesText(const CommandSearch& search)
{
    const size_t copies = search.Copies();
    // Takes the winner off the count. With no copies the subtraction would wrap around, as the
    // type is unsigned.
    const size_t others = copies > 0 ? copies - 1 : 0;
    size_t again = 0;
    for (const CommandPlace& place : search.places) {
        if (place.sameAs)
            ++again;
    }
    if (others == 0) {
        if (again == 0)
            return _("no other copy on PATH.");
        return wxString::Format(
            wxPLURAL("no other copy on PATH (%lu more entry reaches the same file).",
                     "no other copy on PATH (%lu more entries reach the same file).",
                     PluralCount(again)),
            UL(again));
    }
    // The sentence is left open, to be closed by a full stop or by the bracket. With /usr/bin, a
    // /bin that links to it and another file in /opt/bin, copies is 2 and again is 1: "1 more copy
    // on PATH is shadowed by it (1 more entry reaches a file already counted)."
    wxString text = wxString::Format(wxPLURAL("%lu more copy on PATH is shadowed by it",
                                              "%lu more copies on PATH are shadowed by it",
                                              PluralCount(others)),
                                     UL(others));
    if (again == 0)
        return text + ".";
    return text + " " +
           wxString::Format(wxPLURAL("(%lu more entry reaches a file already counted).",
                                     "(%lu more entries reach files already counted).",
                                     PluralCount(again)),
                            UL(again));
}

// What the shell runs, as the headline names it: "its builtin cd", "the alias ll (ls -alF,
// ~/.bashrc:12)".
wxString WordPhrase(const wxString& name, const ShellWord& word)
{
    // Both builtin kinds leave the switch and share the phrase at the end.
    switch (word.kind) {
    case SHELL_WORD_ALIAS:
        return wxString::Format(_("the alias %s (%s, %s)"), name, Shown(word.text), word.location);
    case SHELL_WORD_KEYWORD:
        return wxString::Format(_("its keyword %s"), name);
    case SHELL_WORD_FUNCTION:
        return wxString::Format(_("the function %s (%s)"), name, word.location);
    case SHELL_WORD_BUILTIN:
    case SHELL_WORD_SPECIAL_BUILTIN:
        break;
    }
    return wxString::Format(_("its builtin %s"), name);
}

} // namespace

// The cases go in the order the shell decides: its own words, then a file on PATH, then nothing
// found. The winner is dereferenced only after Found() has said that it is set.
wxString CommandSearchHeadline(const CommandSearch& search)
{
    const wxString name = Shown(search.name);
    if (!search.words.empty()) {
        // The first word is the one that runs; CommandSearchText lists the others.
        wxString line = wxString::Format(_("%s: %s runs %s"), name, Shown(search.shell.name),
                                         WordPhrase(name, search.words.front()));
        if (!search.Found())
            return line + "; " + _("no program of that name on PATH.");
        // Programs that start the command without a shell do not see its words, so the file on
        // PATH is named as well.
        const CommandPlace& winner = search.places[*search.winner];
        return line + "; " +
               wxString::Format(_("started without a shell (env, exec), it is %s"),
                                Shown(winner.path)) +
               "; " + CopiesText(search);
    }
    if (search.Found()) {
        const CommandPlace& winner = search.places[*search.winner];
        return wxString::Format(_("%s runs %s"), name, Shown(winner.path)) + "; " +
               CopiesText(search);
    }
    // Only an empty PATH gives no places, since any other value splits into at least one entry.
    const size_t count = search.places.size();
    if (count == 0)
        return wxString::Format(_("%s: not found, PATH is empty"), name);
    wxString line = count == 1
                        ? wxString::Format(_("%s: not found in the only directory of PATH"), name)
                        : wxString::Format(_("%s: not found in any of the %lu directories of PATH"),
                                           name, UL(count));
    // Explains a miss that would puzzle a user who can see the file: with three entries, one of
    // them holding a file without execute permission, the line says "3 directories" and adds "(1
    // holds it, ...)".
    const size_t held = search.Count(COMMAND_NOT_EXECUTABLE);
    if (held > 0)
        line << " "
             << wxString::Format(wxPLURAL("(%lu holds it, but not as a program the shell runs)",
                                          "(%lu hold it, but not as a program the shell runs)",
                                          PluralCount(held)),
                                 UL(held));
    return line;
}

wxString ShellWordPlace(const CommandSearch& search, size_t index)
{
    if (index >= search.words.size())
        return wxString();
    return Shown(search.shell.name) + ": " + ShellWordLine(search.name, search.words[index]);
}

// Gives the text after an entry's label; an index out of range gives an empty string.
wxString CommandPlaceState(const CommandSearch& search, size_t index)
{
    if (index >= search.places.size())
        return wxString();
    const CommandPlace& place = search.places[index];
    wxString state;
    switch (place.role) {
    // Returns at once, as there is no file whose link could be described.
    case COMMAND_ABSENT:
        return _("not here");
    case COMMAND_RUNS:
        state = _("runs");
        break;
    case COMMAND_SHADOWED:
        // One file reached again is no second copy.
        if (place.sameAs)
            state = wxString::Format(_("the same file as entry %lu"), UL(*place.sameAs + 1));
        else
            state = wxString::Format(_("shadowed by entry %lu"), UL(*search.winner + 1));
        break;
    case COMMAND_NOT_EXECUTABLE:
        // A broken link is settled before the directory test, since there is no target to be one.
        // LinkText then adds the reason: "not executable, a link to x, which leads nowhere".
        if (!place.file.targetExists)
            state = _("not executable");
        else if (place.file.isDirectory)
            state = _("a directory, not a program");
        else
            state = _("not executable");
        break;
    }
    const wxString link = LinkText(place.file);
    if (!link.empty())
        state << ", " << link;
    return state;
}

wxString CommandPlaceLabel(const CommandPlace& place)
{
    // Must come first: the directory of an empty entry is ".", so the next test would match too
    // and show "(written )" with nothing in it.
    if (place.entry.empty())
        return Shown(place.path) + " " + _("(an empty entry: the current directory)");
    // Shows the original spelling when it was changed for the search: with HOME at /root, the
    // entry "~/bin" gives "/root/bin/ls (written ~/bin)".
    if (place.directory != place.entry)
        return Shown(place.path) + " " + wxString::Format(_("(written %s)"), Shown(place.entry));
    return Shown(place.path);
}

wxString CommandSuggestionLine(const CommandSearch& search)
{
    wxString line;
    for (const CommandSuggestion& suggestion : search.suggestions) {
        if (!line.empty())
            line << ", ";
        line << Shown(suggestion.name) << " (" << Shown(suggestion.path) << ")";
    }
    return line;
}

wxString CommandSuggestionCutNote(const CommandSearch& search)
{
    if (!search.suggestionsCut)
        return wxString();
    return wxString::Format(_("Close names were looked for among the first %lu names in PATH's "
                              "directories only."),
                            UL(COMMAND_SUGGESTION_NAME_BUDGET));
}

wxString CommandSearchText(const CommandSearch& search)
{
    wxString text = CommandSearchHeadline(search) + "\n";
    for (size_t i = 0; i < search.words.size(); ++i)
        text << "  " << ShellWordPlace(search, i) << "\n";
    // An unknown shell without a name prints no line, as there would be nothing to call it.
    if (search.shell.kind == SHELL_UNKNOWN && !search.shell.name.empty())
        text << wxString::Format(_("Morla does not know the builtins of %s: only PATH was "
                                   "searched."),
                                 Shown(search.shell.name))
             << "\n";
    if (search.defaultPath)
        text << wxString::Format(_("PATH is not set: searched the usual default, %s."),
                                 Shown(search.searchPath))
             << "\n";
    // The numbers start at 1 to agree with the "entry %lu" texts of CommandPlaceState; change both
    // together.
    for (size_t i = 0; i < search.places.size(); ++i)
        text << wxString::Format("  %lu. ", UL(i + 1)) << CommandPlaceLabel(search.places[i])
             << ": " << CommandPlaceState(search, i) << "\n";
    if (!search.suggestions.empty())
        text << wxString::Format(_("Close names that do exist: %s"), CommandSuggestionLine(search))
             << "\n";
    if (search.suggestionsCut)
        text << CommandSuggestionCutNote(search) << "\n";
    return text;
}

// The object type keeps keys in the order they are written here. Values that do not apply are
// written as null instead of being left out, so the set of keys stays the same for every search.
void WriteCommandSearchJson(const CommandSearch& search, std::ostream& out)
{
    json entries = json::array();
    json shadowed = json::array();
    for (const CommandPlace& place : search.places) {
        json item = {{"entry", ShownUtf8(place.entry)},
                     {"directory", ShownUtf8(place.directory)},
                     {"path", ShownUtf8(place.path)},
                     {"holds", place.file.present},
                     {"link", nullptr},
                     {"target", nullptr},
                     {"executable", place.file.executable},
                     {"role", RoleId(place.role)},
                     {"same_as", place.sameAs ? json(*place.sameAs + 1) : json(nullptr)}};
        if (place.file.isLink)
            item["link"] = ShownUtf8(place.file.linkText);
        if (place.file.present && !place.file.finalTarget.empty())
            item["target"] = ShownUtf8(place.file.finalTarget);
        entries.push_back(item);
        // Places that reach an already counted file are listed too, so this list can be longer
        // than "copies" suggests: with /bin written twice it has one path while copies is 1.
        if (place.role == COMMAND_SHADOWED)
            shadowed.push_back(ShownUtf8(place.path));
    }
    json suggestions = json::array();
    for (const CommandSuggestion& suggestion : search.suggestions)
        suggestions.push_back({{"name", ShownUtf8(suggestion.name)},
                               {"distance", suggestion.distance},
                               {"path", ShownUtf8(suggestion.path)}});
    json words = json::array();
    // An empty json() is written as null: "text" has a value for aliases only, "location" only
    // where one is known.
    for (const ShellWord& word : search.words)
        words.push_back(
            {{"kind", ShellWordKindId(word.kind)},
             {"text", word.kind == SHELL_WORD_ALIAS ? json(ShownUtf8(word.text)) : json()},
             {"location", word.location.empty() ? json() : json(ShownUtf8(word.location))},
             {"read_by", StartupReaderIds(word.readers)},
             {"conditional", word.conditional}});
    json shell = nullptr;
    if (!search.shell.path.empty())
        shell = {{"name", ShownUtf8(search.shell.name)},
                 {"path", ShownUtf8(search.shell.path)},
                 {"known", search.shell.kind != SHELL_UNKNOWN}};
    json answer = {{"schema_version", COMMAND_SEARCH_SCHEMA_VERSION},
                   {"command", ShownUtf8(search.name)},
                   {"path", ShownUtf8(search.searchPath)},
                   {"path_is_default", search.defaultPath},
                   {"found", search.Found()},
                   {"runs", nullptr},
                   {"shadowed", shadowed},
                   {"copies", search.Copies()},
                   {"shell", shell},
                   {"shell_words", words},
                   {"entries", entries},
                   {"suggestions", suggestions},
                   {"suggestions_cut", search.suggestionsCut}};
    // This is the file on PATH even when a word of the shell comes first; that word stands in
    // "shell_words".
    if (search.Found())
        answer["runs"] = ShownUtf8(search.places[*search.winner].path);
    // The replace handler puts a substitute character for bytes that are not valid UTF-8, where
    // the default one would throw and leave no output.
    out << answer.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
}

wxString EntryCommandsLine(const EntryCommandCounts& counts)
{
    wxString line = wxString::Format(
        wxPLURAL("Provides %lu command", "Provides %lu commands", PluralCount(counts.provided)),
        UL(counts.provided));
    // With no commands there is nothing to shadow, so the second half is dropped. Otherwise it is
    // printed even for zero: "0 of them are shadowed ...".
    if (counts.provided == 0)
        return line + ".";
    return line + "; " +
           wxString::Format(wxPLURAL("%lu of them is shadowed by an earlier entry of the list.",
                                     "%lu of them are shadowed by earlier entries of the list.",
                                     PluralCount(counts.shadowed)),
                            UL(counts.shadowed));
}

// The return value tells three outcomes apart: ENV_REPORT_OK when a file or a shell word runs for
// the name, ENV_REPORT_FINDINGS when nothing does, and ENV_REPORT_FAILURE for an unusable name or
// output that could not be written.
int RunCommandSearch(const wxString& name, bool json, std::ostream& out, std::ostream& err)
{
    // SearchCommand requires a name that passes this check, so it comes before anything is read.
    if (const std::optional<wxString> problem = CommandNameProblem(name)) {
        err << "morla: --which: " << Shown(*problem).utf8_str() << "\n";
        return ENV_REPORT_FAILURE;
    }
    const std::optional<wxString> path = EnvValue("PATH");
    const std::optional<wxString> home = EnvValue("HOME");
    const std::optional<wxString> shell = EnvValue("SHELL");
    const StartupLocations locations = StartupLocations::FromEnvironment();
    // Read, never run: the aliases and functions the shell would have.
    const StartupScan scan = StartupFileReader(locations).Read();
    CommandSearchPlace place;
    place.searchPath = path.value_or(DefaultSearchPath());
    place.defaultPath = !path.has_value();
    place.home = home.value_or(wxGetHomeDir());
    place.shell = IdentifyShell(shell.value_or(locations.shell));
    // The place holds only a pointer, so scan must stay alive until the search is done.
    place.scan = &scan;
    const CommandSearch search = SearchCommandIn(name, place, CommandFileProbe::System());
    // Here json is the bool parameter, which hides the type alias of the same name.
    if (json)
        WriteCommandSearchJson(search, out);
    else
        out << CommandSearchText(search).utf8_str();
    // Buffered output may fail only when it is written out, for instance on a full disk, so the
    // flush has to come before the stream is tested.
    out.flush();
    if (!out)
        return ENV_REPORT_FAILURE;
    return search.Runs() ? ENV_REPORT_OK : ENV_REPORT_FINDINGS;
}
