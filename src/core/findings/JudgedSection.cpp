/*
 * Sorts a section's variables once into pieces with a shape, so that rules test a shape instead of
 * parsing text again. The constructor clears old findings and builds the pieces; the rules then
 * walk Variables(), ask Details() or RealPath() where they need the file system, and write through
 * Add(). Pieces hold pointers into the section, so its variables and entries must not be added,
 * removed or moved while this object is in use.
 */
#include "core/findings/JudgedSection.h"

#include <cwchar>

namespace {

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

// The catalogue's type outranks the kind found by classification: a known list with one entry is
// still a list, and a known type that is no path, command or list goes unjudged even if its value
// looks like several entries.
JudgedAs JudgedAsOf(const EnvVariable& variable)
{
    if (variable.valueType) {
        const EnvValueType type = *variable.valueType;
        if (IsSinglePath(type))
            return JUDGED_AS_PATH;
        if (type == ENV_VALUE_COMMAND || type == ENV_VALUE_COMMAND_LINE)
            return JUDGED_AS_COMMAND;
        return IsKnownList(variable) ? JUDGED_AS_LIST : JUDGED_NOT;
    }
    // A name the catalogue does not know: a list is judged as a list, a path as one path.
    if (variable.kind == ENV_KIND_MULTI)
        return JUDGED_AS_LIST;
    return variable.kind == ENV_KIND_BAD_PATH ? JUDGED_AS_PATH : JUDGED_NOT;
}

// Characters are compared in place: a literal compared as a wxString would be converted through
// the locale on every call.
PieceShape ShapeOf(const wxString& text, EnvKind kind, bool inList)
{
    if (text.empty())
        return PIECE_EMPTY;
    // Asked before the relative test, since "~/bin" in a list does not begin with "/" either and
    // would otherwise be called relative.
    if (text[0] == '~')
        return PIECE_TILDE;
    // A value's path may be relative: classification has looked for it where Morla started.
    if (inList && text[0] != '/')
        return PIECE_RELATIVE;
    // Reached in a list only by text beginning with "/": the entry "bin" is relative whether or
    // not it exists, while the value "bin" of a single path can be missing.
    if (kind == ENV_KIND_BAD_PATH)
        return PIECE_MISSING;
    if (kind == ENV_KIND_PATH || kind == ENV_KIND_PATH_SLASH)
        return PIECE_PRESENT;
    return PIECE_OTHER;
}

JudgedPiece PieceOf(wxString& text, EnvKind kind, bool isFile, std::vector<EnvFinding>& findings,
                    bool inList)
{
    return {&text, kind, isFile, &findings, ShapeOf(text, kind, inList)};
}

} // namespace

JudgedSection::JudgedSection(EnvSection& section, const wxString& searchPath,
                             const PathProbe& probe)
    : m_section(section), m_searchPath(searchPath), m_probe(probe)
{
    for (EnvVariable& variable : section.variables) {
        // Cleared before the skip below, so that variables that are not judged lose old findings
        // too and a second run does not add to the first.
        variable.findings.clear();
        for (EnvEntry& entry : variable.entries)
            entry.findings.clear();
        JudgedVariable judged{&variable, JudgedAsOf(variable), IsKnownList(variable), {}, {}, {}};
        if (judged.as == JUDGED_NOT)
            continue;
        if (judged.as == JUDGED_AS_PATH) {
            // A command matches none of these branches and keeps no pieces, yet it is stored, so
            // that its rule finds it in Variables().
            judged.pieces.push_back(
                PieceOf(variable.value, variable.kind, variable.isFile, variable.findings, false));
        } else if (judged.as == JUDGED_AS_LIST && variable.kind == ENV_KIND_MULTI) {
            judged.pieces.reserve(variable.entries.size());
            for (EnvEntry& entry : variable.entries)
                judged.pieces.push_back(
                    PieceOf(entry.text, entry.kind, entry.isFile, entry.findings, true));
        } else if (judged.as == JUDGED_AS_LIST && !variable.value.empty()) {
            // A known list with one entry: its findings go on the variable.
            judged.pieces.push_back(
                PieceOf(variable.value, variable.kind, variable.isFile, variable.findings, true));
        }
        m_variables.push_back(std::move(judged));
    }
}

// Const, but it fills the variable's cache, so two threads must not ask about the same variable at
// once. The cache is sized once from pieces, which must not grow afterwards.
const PathProbe::Details& JudgedSection::Details(const JudgedVariable& variable, size_t piece) const
{
    if (variable.details.empty())
        variable.details.resize(variable.pieces.size());
    std::optional<PathProbe::Details>& details = variable.details[piece];
    if (!details) {
        const JudgedPiece& judged = variable.pieces[piece];
        // Only a present path is worth a question to the file system; other shapes get default
        // details, which are cached as well.
        details = judged.shape == PIECE_PRESENT
                      ? m_probe.Inspect(WithoutTrailingSlashes(*judged.text))
                      : PathProbe::Details();
    }
    return *details;
}

const wxString& JudgedSection::RealPath(const JudgedVariable& variable, size_t piece) const
{
    if (variable.realPaths.empty())
        variable.realPaths.resize(variable.pieces.size());
    std::optional<wxString>& path = variable.realPaths[piece];
    // Asked whatever the shape. An empty answer also counts as answered, because the optional is
    // then set, so an unknown path is not looked up again.
    if (!path)
        path = m_probe.Resolved(WithoutTrailingSlashes(*variable.pieces[piece].text));
    return *path;
}

void JudgedSection::Add(std::vector<EnvFinding>& findings, const FindingRule& rule, bool inList,
                        const wxString& message)
{
    findings.push_back({rule.id, inList ? rule.inList : rule.onValue, message});
}

void JudgedSection::Add(std::vector<EnvFinding>& findings, const FindingRule& rule,
                        const JudgedVariable& variable, const wxString& message)
{
    Add(findings, rule, variable.as == JUDGED_AS_LIST, message);
}

size_t LengthWithoutTrailingSlashes(const wxString& text)
{
    // Stops at one character so that the root keeps its slash: "/usr/bin//" gives 8, "/" and "//"
    // give 1, an empty text gives 0.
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

// On a merged-/usr system /bin leads to /usr/bin, and the distribution's own PATH lists both:
// that is no duplicate worth a warning.
bool IsSystemDirectory(const wxString& text)
{
    static const wchar_t* const dirs[] = {L"/usr/local/sbin", L"/usr/local/bin", L"/usr/sbin",
                                          L"/usr/bin",        L"/sbin",          L"/bin"};
    // Compares text only and follows no links. "/usr/bin/" has length 8 without its slash and
    // matches; "/usr/bin/X11" has 12 and fails on length before any character is compared.
    const size_t len = LengthWithoutTrailingSlashes(text);
    for (const wchar_t* dir : dirs) {
        if (std::wcslen(dir) == len && text.compare(0, len, dir) == 0)
            return true;
    }
    return false;
}

bool EmptyMeansDefault(const wxString& name)
{
    return name == wxS("MANPATH") || name == wxS("INFOPATH");
}
