#include "core/findings/EnvFindings.h"

#include "core/model/Plural.h"
#include "core/model/TextHash.h"
#include "platform/PathProbe.h"

#include <wx/intl.h>

#include <cwchar>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

// Characters are compared in place: a literal compared as a wxString would be converted through
// the locale on every call.
bool StartsWithTilde(const wxString& text)
{
    return !text.empty() && text[0] == '~';
}

bool StartsWithSlash(const wxString& text)
{
    return !text.empty() && text[0] == '/';
}

// Entries "/usr/bin" and "/usr/bin/" name one directory: the length of the text without its
// trailing slashes.
size_t LengthWithoutTrailingSlashes(const wxString& text)
{
    size_t len = text.length();
    while (len > 1 && text[len - 1] == '/')
        --len;
    return len;
}

wxString WithoutTrailingSlashes(const wxString& text)
{
    const size_t len = LengthWithoutTrailingSlashes(text);
    return len == text.length() ? text : text.Left(len);
}

// The directories the system's own programs live in. On a merged-/usr system /bin leads to
// /usr/bin, and the distribution's own PATH lists both: that is no duplicate worth a warning.
bool IsSystemDirectory(const wxString& text)
{
    static const wchar_t* const dirs[] = {L"/usr/local/sbin", L"/usr/local/bin", L"/usr/sbin",
                                          L"/usr/bin",        L"/sbin",          L"/bin"};
    const size_t len = LengthWithoutTrailingSlashes(text);
    for (const wchar_t* dir : dirs) {
        if (std::wcslen(dir) == len && text.compare(0, len, dir) == 0)
            return true;
    }
    return false;
}

// The first of the earlier pieces of a list with the same key (a prefix of its text): a few
// are compared one by one, a long list goes through a hash map, so that neither allocates per
// piece where lists are short nor takes quadratic time where one is long.
class FirstWithKey {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    explicit FirstWithKey(size_t pieces) : m_hashed(pieces > kCompareLimit)
    {
        if (!m_hashed)
            m_keys.reserve(pieces);
    }

    // The index added first with this key, else npos.
    size_t Find(const wxString& text, size_t length) const
    {
        if (m_hashed) {
            const auto it = m_map.find(text.Left(length));
            return it == m_map.end() ? npos : it->second;
        }
        for (const Key& key : m_keys) {
            if (key.length == length && key.text->compare(0, length, text, 0, length) == 0)
                return key.index;
        }
        return npos;
    }
    // Keeps the first index of a key: a key already there stays as it was.
    void Add(const wxString& text, size_t length, size_t index)
    {
        if (Find(text, length) != npos)
            return;
        if (m_hashed)
            m_map.emplace(text.Left(length), index);
        else
            m_keys.push_back({&text, length, index});
    }

private:
    static constexpr size_t kCompareLimit = 32;
    struct Key {
        const wxString* text;
        size_t length;
        size_t index;
    };
    bool m_hashed;
    std::vector<Key> m_keys;
    std::unordered_map<wxString, size_t, TextHash, wxStringEqual> m_map;
};

// The fixed messages, put into words once per section rather than once per finding.
struct FindingTexts {
    wxString missingDirectory = _("This directory does not exist.");
    wxString missingFile = _("This file does not exist.");
    wxString missingSocket =
        _("This socket does not exist: the program that made it is not running.");
    wxString missingPath = _("This path does not exist.");
    wxString tilde = _("Begins with \"~\", which only some shells expand; other programs look "
                       "for a folder named \"~\".");
    wxString fileNotDirectory = _("This is a file, not a directory.");
    wxString notEnterable = _("You may not enter this directory.");
    wxString emptyEntry = _("An empty entry means the current directory, whatever it is.");
    wxString relativeEntry =
        _("Not an absolute path: what it finds depends on the current directory.");
    wxString missingEntry = _("This path does not exist; searches skip it.");
    wxString fileEntry = _("This is a file, not a directory: searches skip it.");
    wxString notEnterableEntry = _("You may not enter this directory: searches skip it.");
    wxString endsWithSeparator = _("The value ends with \":\", which adds the current directory.");
};

void Add(std::vector<EnvFinding>& findings, const char* rule, EnvSeverity severity,
         const wxString& message)
{
    findings.push_back({rule, severity, message});
}

// man and info put their default search list in place of an empty entry ("MANPATH=~/man:"),
// where other search lists take the current directory.
bool EmptyMeansDefault(const wxString& name)
{
    return name == wxS("MANPATH") || name == wxS("INFOPATH");
}

bool IsSinglePath(EnvValueType type)
{
    return type == ENV_VALUE_DIRECTORY || type == ENV_VALUE_FILE || type == ENV_VALUE_EITHER ||
           type == ENV_VALUE_SOCKET;
}

bool IsKnownList(const EnvVariable& variable)
{
    return variable.valueType &&
           (*variable.valueType == ENV_VALUE_DIRECTORIES || *variable.valueType == ENV_VALUE_PATHS);
}

const wxString& MissingMessage(std::optional<EnvValueType> type, const FindingTexts& texts)
{
    if (type == ENV_VALUE_DIRECTORY)
        return texts.missingDirectory;
    if (type == ENV_VALUE_FILE)
        return texts.missingFile;
    if (type == ENV_VALUE_SOCKET)
        return texts.missingSocket;
    return texts.missingPath;
}

// One single-path value: missing, a file where a directory belongs, not enterable, "~".
void JudgeSinglePath(EnvVariable& variable, const PathProbe& probe, const FindingTexts& texts)
{
    const wxString& value = variable.value;
    if (value.empty())
        return;
    if (StartsWithTilde(value)) {
        Add(variable.findings, EnvRule::UNEXPANDED_TILDE, ENV_SEVERITY_WARNING, texts.tilde);
        return;
    }
    if (variable.kind == ENV_KIND_BAD_PATH) {
        if (!variable.mayBeAbsent)
            Add(variable.findings, EnvRule::MISSING_PATH, ENV_SEVERITY_ERROR,
                MissingMessage(variable.valueType, texts));
        return;
    }
    if (variable.kind != ENV_KIND_PATH && variable.kind != ENV_KIND_PATH_SLASH)
        return;
    if (variable.valueType == ENV_VALUE_DIRECTORY && variable.isFile) {
        Add(variable.findings, EnvRule::NOT_A_DIRECTORY, ENV_SEVERITY_WARNING,
            texts.fileNotDirectory);
    } else if (!variable.isFile && !probe.Inspect(WithoutTrailingSlashes(value)).searchable) {
        Add(variable.findings, EnvRule::NOT_SEARCHABLE, ENV_SEVERITY_WARNING, texts.notEnterable);
    }
}

// The program of a command value: the first word, after the "|" (or "||", "|-") with which
// less marks an input pipe, without surrounding quotes.
wxString ProgramOf(const wxString& value)
{
    size_t at = 0;
    while (at < value.length() && (value[at] == ' ' || value[at] == '\t'))
        ++at;
    if (at < value.length() && value[at] == '|') {
        while (at < value.length() && (value[at] == '|' || value[at] == '-'))
            ++at;
        while (at < value.length() && (value[at] == ' ' || value[at] == '\t'))
            ++at;
    }
    if (at < value.length() && (value[at] == '"' || value[at] == '\'')) {
        const wxUniChar quote = value[at];
        const size_t end = value.find(quote, at + 1);
        if (end != wxString::npos)
            return value.substr(at + 1, end - at - 1);
    }
    size_t end = at;
    while (end < value.length() && value[end] != ' ' && value[end] != '\t')
        ++end;
    return value.substr(at, end - at);
}

bool ProgramFound(const wxString& program, const wxString& searchPath, const PathProbe& probe)
{
    if (program.find('/') != wxString::npos)
        return probe.Query(program) == PathProbe::PATH_FILE;
    for (const wxString& dir : SplitEntries(searchPath, ':')) {
        // An empty entry of PATH is the current directory, as the shell takes it.
        const wxString folder = dir.empty() ? wxString(".") : WithoutTrailingSlashes(dir);
        const wxString candidate = folder == "/" ? "/" + program : folder + "/" + program;
        if (probe.Query(candidate) == PathProbe::PATH_FILE)
            return true;
    }
    return false;
}

void JudgeCommand(EnvVariable& variable, const wxString& searchPath, const PathProbe& probe)
{
    const wxString program = ProgramOf(variable.value);
    if (program.empty() || ProgramFound(program, searchPath, probe))
        return;
    const wxString message =
        program.find('/') != wxString::npos
            ? wxString::Format(_("The program \"%s\" does not exist."), program)
            : wxString::Format(_("The program \"%s\" is not found in any directory of PATH."),
                               program);
    Add(variable.findings, EnvRule::COMMAND_NOT_FOUND, ENV_SEVERITY_ERROR, message);
}

// One piece of a list: its text, kind and where its findings go.
struct Piece {
    const wxString* text;
    EnvKind kind;
    bool isFile;
    std::vector<EnvFinding>* findings;
};

void JudgeList(EnvVariable& variable, const PathProbe& probe, const FindingTexts& texts)
{
    const bool known = IsKnownList(variable);
    const bool directories = variable.valueType == ENV_VALUE_DIRECTORIES;
    std::vector<Piece> pieces;
    pieces.reserve(variable.entries.size() + 1);
    if (variable.kind == ENV_KIND_MULTI) {
        for (EnvEntry& entry : variable.entries)
            pieces.push_back({&entry.text, entry.kind, entry.isFile, &entry.findings});
    } else if (!variable.value.empty()) {
        // A known list with one entry: its findings go on the variable.
        pieces.push_back({&variable.value, variable.kind, variable.isFile, &variable.findings});
    }

    FirstWithKey literal(pieces.size()); // entry text -> first index
    // The object an entry names -> the entries naming it, in order. Where entries lead is asked
    // only of those that share an object, and two repeat each other when both lead to the same
    // real path (one object may have two, under a bind mount).
    std::map<std::pair<unsigned long long, unsigned long long>, std::vector<size_t>> objects;
    std::vector<std::optional<wxString>> realPaths(pieces.size());
    const auto realPath = [&](size_t at) -> const wxString& {
        if (!realPaths[at])
            realPaths[at] = probe.Resolved(WithoutTrailingSlashes(*pieces[at].text));
        return *realPaths[at];
    };
    std::vector<PathProbe::Details> details(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        const wxString& text = *piece.text;
        if (text.empty()) {
            if (known && !EmptyMeansDefault(variable.name))
                Add(*piece.findings, EnvRule::EMPTY_ENTRY, ENV_SEVERITY_WARNING, texts.emptyEntry);
            continue;
        }
        if (StartsWithTilde(text)) {
            Add(*piece.findings, EnvRule::UNEXPANDED_TILDE, ENV_SEVERITY_WARNING, texts.tilde);
        } else if (!StartsWithSlash(text)) {
            if (known)
                Add(*piece.findings, EnvRule::RELATIVE_ENTRY, ENV_SEVERITY_WARNING,
                    texts.relativeEntry);
            continue;
        } else if (piece.kind == ENV_KIND_BAD_PATH) {
            if (!variable.mayBeAbsent)
                Add(*piece.findings, EnvRule::MISSING_PATH, ENV_SEVERITY_WARNING,
                    texts.missingEntry);
        } else if (piece.kind == ENV_KIND_PATH || piece.kind == ENV_KIND_PATH_SLASH) {
            details[i] = probe.Inspect(WithoutTrailingSlashes(text));
            if (directories && piece.isFile)
                Add(*piece.findings, EnvRule::NOT_A_DIRECTORY, ENV_SEVERITY_WARNING,
                    texts.fileEntry);
            else if (!piece.isFile && !details[i].searchable)
                Add(*piece.findings, EnvRule::NOT_SEARCHABLE, ENV_SEVERITY_WARNING,
                    texts.notEnterableEntry);
        }

        const size_t keyLength = LengthWithoutTrailingSlashes(text);
        const size_t same = literal.Find(text, keyLength);
        if (same != FirstWithKey::npos) {
            Add(*piece.findings, EnvRule::DUPLICATE_ENTRY, ENV_SEVERITY_WARNING,
                wxString::Format(_("Repeats entry %lu (%s)."), static_cast<unsigned long>(same + 1),
                                 *pieces[same].text));
            continue;
        }
        literal.Add(text, keyLength, i);
        if (!details[i].identified)
            continue;
        std::vector<size_t>& sharing = objects[{details[i].device, details[i].inode}];
        size_t alias = FirstWithKey::npos;
        for (const size_t earlier : sharing) {
            if (!realPath(i).empty() && realPath(earlier) == realPath(i)) {
                alias = earlier;
                break;
            }
        }
        sharing.push_back(i);
        if (alias == FirstWithKey::npos ||
            (IsSystemDirectory(text) && IsSystemDirectory(*pieces[alias].text)))
            continue;
        const wxString& target = realPath(i);
        Add(*piece.findings, EnvRule::DUPLICATE_ENTRY, ENV_SEVERITY_WARNING,
            wxString::Format(_("Leads to the same place as entry %lu (%s): %s."),
                             static_cast<unsigned long>(alias + 1), *pieces[alias].text, target));
    }

    // A ":" at the end adds the current directory, though it makes no entry of its own.
    if (known && variable.kind == ENV_KIND_MULTI && !variable.value.empty() &&
        variable.value.Last() == ':' && !EmptyMeansDefault(variable.name))
        Add(variable.findings, EnvRule::EMPTY_ENTRY, ENV_SEVERITY_WARNING, texts.endsWithSeparator);

    if (variable.name != wxS("PATH"))
        return;
    // A directory others can write to, searched before the system's: anyone may put an "ls"
    // there that runs instead of the system's.
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!details[i].writableByOthers || details[i].type != PathProbe::PATH_DIRECTORY)
            continue;
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            if (IsSystemDirectory(*pieces[j].text)) {
                Add(*pieces[i].findings, EnvRule::WRITABLE_BEFORE_SYSTEM, ENV_SEVERITY_WARNING,
                    wxString::Format(_("Other users can write to this directory, and it comes "
                                       "before the system directory %s."),
                                     *pieces[j].text));
                break;
            }
        }
    }
}

void JudgeVariable(EnvVariable& variable, const wxString& searchPath, const PathProbe& probe,
                   const FindingTexts& texts)
{
    variable.findings.clear();
    for (EnvEntry& entry : variable.entries)
        entry.findings.clear();
    if (variable.valueType) {
        const EnvValueType type = *variable.valueType;
        if (IsSinglePath(type))
            JudgeSinglePath(variable, probe, texts);
        else if (type == ENV_VALUE_COMMAND || type == ENV_VALUE_COMMAND_LINE)
            JudgeCommand(variable, searchPath, probe);
        else if (IsKnownList(variable))
            JudgeList(variable, probe, texts);
        return;
    }
    // A name the catalogue does not know: a list is judged as a list, a path as one path.
    if (variable.kind == ENV_KIND_MULTI)
        JudgeList(variable, probe, texts);
    else if (variable.kind == ENV_KIND_BAD_PATH)
        JudgeSinglePath(variable, probe, texts);
}

void Count(const std::vector<EnvFinding>& findings, EnvFindingCounts& counts)
{
    for (const EnvFinding& finding : findings) {
        if (finding.severity == ENV_SEVERITY_ERROR)
            ++counts.errors;
        else
            ++counts.warnings;
    }
}

// Where a name is given more than once (an environment block allows it; a shell or setenv() never
// makes one), each consumer picks its own: getenv() and zsh the first, bash and dash the last
// (they import every one and keep the last, and pass that one on), the dynamic loader the last
// LD_PRELOAD and LD_LIBRARY_PATH, and every LD_AUDIT.
wxString DuplicateMessage(const wxString& name, size_t number, size_t total)
{
    wxString text;
    if (number == 1)
        text = wxString::Format(wxPLURAL("This name is set %lu time in this environment; this is "
                                         "the first.",
                                         "This name is set %lu times in this environment; this is "
                                         "the first.",
                                         PluralCount(total)),
                                UL(total));
    else if (number == total)
        text = wxString::Format(wxPLURAL("This name is set %lu time in this environment; this is "
                                         "the last.",
                                         "This name is set %lu times in this environment; this is "
                                         "the last.",
                                         PluralCount(total)),
                                UL(total));
    else
        text = wxString::Format(wxPLURAL("This name is set %lu time in this environment; this is "
                                         "number %lu.",
                                         "This name is set %lu times in this environment; this is "
                                         "number %lu.",
                                         PluralCount(total)),
                                UL(total), UL(number));
    text << ' '
         << _("Programs that read it with getenv(), and zsh, take the first; bash and dash take "
              "the last.");
    if (name == wxS("LD_PRELOAD") || name == wxS("LD_LIBRARY_PATH"))
        text << ' ' << _("The dynamic loader takes the last.");
    else if (name == wxS("LD_AUDIT"))
        text << ' ' << _("The dynamic loader loads every one.");
    return text;
}

// A warning on every occurrence of a name given more than once, saying which one it is.
void JudgeRepeatedNames(EnvSection& section)
{
    const size_t count = section.variables.size();
    std::unordered_map<wxString, size_t, TextHash, wxStringEqual> first;
    first.reserve(count);
    std::vector<size_t> firstOf(count);
    bool repeated = false;
    for (size_t i = 0; i < count; ++i) {
        const auto [at, added] = first.emplace(section.variables[i].name, i);
        firstOf[i] = at->second;
        repeated = repeated || !added;
    }
    if (!repeated)
        return;
    std::vector<size_t> seen(count, 0);
    std::vector<size_t> number(count);
    for (size_t i = 0; i < count; ++i)
        number[i] = ++seen[firstOf[i]];
    for (size_t i = 0; i < count; ++i) {
        const size_t total = seen[firstOf[i]];
        if (total > 1) {
            EnvVariable& variable = section.variables[i];
            Add(variable.findings, EnvRule::DUPLICATE_VARIABLE, ENV_SEVERITY_WARNING,
                DuplicateMessage(variable.name, number[i], total));
        }
    }
}

} // namespace

wxString DefaultSearchPath()
{
    return "/usr/local/bin:/usr/bin:/bin";
}

void JudgeSection(EnvSection& section, const wxString& searchPath, const PathProbe& probe)
{
    const FindingTexts texts;
    for (EnvVariable& variable : section.variables)
        JudgeVariable(variable, searchPath, probe, texts);
    JudgeRepeatedNames(section);
}

const EnvVariable* FindVariable(const EnvSection& section, const wxString& name)
{
    for (const EnvVariable& variable : section.variables) {
        if (variable.name == name)
            return &variable;
    }
    return nullptr;
}

EnvFindingCounts CountFindings(const EnvVariable& variable)
{
    EnvFindingCounts counts;
    Count(variable.findings, counts);
    for (const EnvEntry& entry : variable.entries)
        Count(entry.findings, counts);
    return counts;
}

EnvFindingCounts CountFindings(const EnvTree& tree)
{
    EnvFindingCounts counts;
    for (const EnvSection* section : {&tree.user, &tree.system}) {
        for (const EnvVariable& variable : section->variables) {
            const EnvFindingCounts one = CountFindings(variable);
            counts.errors += one.errors;
            counts.warnings += one.warnings;
        }
    }
    return counts;
}

size_t EntriesWithFindings(const EnvVariable& variable)
{
    size_t count = 0;
    for (const EnvEntry& entry : variable.entries)
        count += entry.findings.empty() ? 0u : 1u;
    return count;
}

bool HasFindings(const EnvVariable& variable)
{
    return !variable.findings.empty() || EntriesWithFindings(variable) > 0;
}

EnvSeverity WorstSeverity(const std::vector<EnvFinding>& findings)
{
    for (const EnvFinding& finding : findings) {
        if (finding.severity == ENV_SEVERITY_ERROR)
            return ENV_SEVERITY_ERROR;
    }
    return ENV_SEVERITY_WARNING;
}

const char* EnvSeverityId(EnvSeverity severity)
{
    return severity == ENV_SEVERITY_ERROR ? "error" : "warning";
}

wxString EnvSeverityName(EnvSeverity severity)
{
    return severity == ENV_SEVERITY_ERROR ? _("error") : _("warning");
}
