/*
 * Turns the classified variables, entries and sections of an environment into readable text:
 * descriptions, one-line summaries and escaped strings. Raw text reaches the output along two
 * routes that apply the same character rules: BoundedText escapes through AppendEscaped and stops
 * at a limit, while AppendEscapedUtf8 writes UTF-8 bytes without a limit. The Describe functions
 * stack lines in a fixed order, from kind and existence through findings to the stored text last.
 * Kinds and findings are read as they stand in the model, so classification and judging have to
 * come before. No state is kept between calls.
 */
#include "core/model/EnvDisplayText.h"
#include "core/model/Plural.h"

#include "core/contexts/EnvReader.h"
#include "core/findings/EnvFindings.h"
#include "platform/LenientUtf8.h"

#include <wx/intl.h>

#include <algorithm>

namespace {

const wxUniChar kEllipsis(0x2026);

bool IsBidiControl(wxUint32 code)
{
    // The first range holds the embeddings and overrides with their terminator, the second the
    // isolates with theirs. Both escaping routes use this test, so a change here reaches the two
    // alike.
    return (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

// Appends c to out, escaped when it is one of the characters EscapeControls names.
void AppendEscaped(wxString& out, wxUniChar c)
{
    // Surrogates and values past the Unicode range are sorted out first, so the later branches
    // deal only with real code points.
    const wxUint32 code = c.GetValue();
    if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
        // A byte that was not UTF-8, kept for the file system; no display takes it as it is.
        out << wxUniChar(0xFFFD);
    } else if (code < 0x20 || code == 0x7F) {
        // Tab and newline fall in this branch too, which is what keeps the result on one line: a
        // newline becomes the four characters \x0A.
        out << wxString::Format("\\x%02X", static_cast<unsigned>(code));
    } else if ((code >= 0x80 && code <= 0x9F) || code == 0x2028 || code == 0x2029 ||
               IsBidiControl(code)) {
        out << wxString::Format("\\u%04X", static_cast<unsigned>(code));
    } else {
        // A backslash passes unchanged, so a stored \x0A and an escaped newline read alike: the
        // result is for reading, not for turning back into the value.
        out << c;
    }
}

// Only "~" alone or before a slash counts; "~name/bin" does not match, in line with the path forms
// of the POSIX rules.
bool BeginsWithTilde(const wxString& text)
{
    return text == wxS("~") || text.StartsWith(wxS("~/"));
}

wxString KindLine(EnvKind kind, bool isFile = false)
{
    return wxString::Format(_("Kind: %s."), EnvKindName(kind, isFile));
}

// The findings, one line each (or after the separator given), worst first as they were
// judged; empty without findings.
wxString FindingLines(const std::vector<EnvFinding>& findings, const char* separator = "\n")
{
    // The separator precedes each finding, so callers append the result directly, with no newline
    // of their own, and no findings leave no blank line.
    wxString text;
    for (const EnvFinding& finding : findings)
        text << separator
             << wxString::Format(_("%s [%s]: %s"), EnvSeverityName(finding.severity),
                                 wxString(finding.rule), finding.message);
    return text;
}

// The entries with findings a list's description names, before "and N more".
constexpr size_t kEntriesNamed = 10;

wxString TildeLine()
{
    return _("\"~\" is not expanded here: programs other than the shell take it literally.");
}

// The value block: a heading and the bounded text. When the text is cut, the heading says how
// much is left out: at the top, since a long text runs past the end of the box.
wxString ValueBlock(const wxString& heading, const wxString& text)
{
    // Counts characters of the stored text, not of its escaped form, so the number in the heading
    // can differ from the length of the missing display text.
    size_t leftOut = 0;
    const wxString shown = BoundedText(text, ENV_DESCRIPTION_TEXT_LIMIT, &leftOut);
    wxString block = heading;
    if (leftOut > 0) {
        block << " "
              << wxString::Format(wxPLURAL("(%lu more character not shown)",
                                           "(%lu more characters not shown)", PluralCount(leftOut)),
                                  UL(leftOut));
    }
    return block + ":\n" + shown;
}

// What a path kind tells about existence; empty for the other kinds.
wxString ExistenceLine(EnvKind kind, bool isFile = false)
{
    // Lists, URLs and plain text get an empty string, which callers test before adding a newline.
    switch (kind) {
    case ENV_KIND_BAD_PATH:
        return _("This path does not exist on this machine.");
    case ENV_KIND_PATH:
    case ENV_KIND_PATH_SLASH:
        return isFile ? _("This file exists on this machine.")
                      : _("This path exists on this machine.");
    default:
        return wxString();
    }
}

} // namespace

wxString EscapeControls(const wxString& text)
{
    wxString out;
    out.reserve(text.length());
    for (const wxUniChar c : text)
        AppendEscaped(out, c);
    return out;
}

void AppendEscapedUtf8(std::string& out, const wxString& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    // Length of the leading run already copied; it stays 0 where the fast loop is not compiled in,
    // and the general loop then handles the whole text.
    size_t plain = 0;
#if wxUSE_UNICODE_WCHAR
    // Most text is printable ASCII: that run is copied in one loop without the checks below.
    const wchar_t* wide = text.wx_str();
    // out may already hold earlier output, so the run is written from its old end onwards.
    const size_t start = out.size();
    out.resize(start + text.length());
    while (plain < text.length() && wide[plain] >= 0x20 && wide[plain] < 0x7F) {
        out[start + plain] = static_cast<char>(wide[plain]);
        ++plain;
    }
    // Drops the bytes the fast loop did not fill; they would otherwise remain as NULs. For "ab"
    // and a newline, out grows by 3, is cut back to 2, and the loop below adds \x0A.
    out.resize(start + plain);
    if (plain == text.length())
        return;
#endif
    out.reserve(out.size() + text.length() - plain);
    // Resuming at plain is right because every character skipped so far is ASCII and takes exactly
    // one unit.
    for (wxString::const_iterator it = text.begin() + static_cast<ptrdiff_t>(plain);
         it != text.end(); ++it) {
        const wxUniChar c = *it;
        const wxUint32 code = c.GetValue();
        if (code >= 0x20 && code < 0x7F) {
            out.push_back(static_cast<char>(code));
        } else if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            out += "\xEF\xBF\xBD"; // U+FFFD, as AppendEscaped writes it
        } else if (code < 0x20 || code == 0x7F) {
            out += "\\x";
            // High digit first: code 0x1B gives "1", then "B".
            out += kHex[code >> 4];
            out += kHex[code & 0xF];
        } else if ((code >= 0x80 && code <= 0x9F) || code == 0x2028 || code == 0x2029 ||
                   IsBidiControl(code)) {
            out += "\\u";
            // Four digits, highest first, are enough: the largest code that gets here is 0x2069.
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHex[(code >> shift) & 0xF];
        } else {
            AppendUtf8(out, code);
        }
    }
}

wxString BoundedText(const wxString& text, size_t limit, size_t* leftOut)
{
    wxString out;
    // Reserving by the smaller length keeps a small limit on a huge text cheap; the extra one is
    // for the ellipsis.
    out.reserve(std::min(text.length(), limit) + 1);
    size_t shown = 0;
    for (const wxUniChar c : text) {
        const size_t before = out.length();
        AppendEscaped(out, c);
        // The limit counts escaped characters. With limit 5 and "abc" plus a newline, the escape
        // would bring the length from 3 to 7, so it is taken back: the result is "abc…" with 1
        // left out. A text that fills the limit exactly is not cut.
        if (out.length() > limit) {
            out.Truncate(before); // an escape is shown whole or not at all
            break;
        }
        ++shown;
    }
    if (leftOut)
        *leftOut = text.length() - shown;
    // The ellipsis comes on top of the limit, so the result can be limit + 1 characters long; an
    // empty text gets none, even with limit 0.
    if (shown < text.length())
        out << kEllipsis;
    return out;
}

wxString DescribeVariable(const EnvVariable& variable, PathRules rules, const wxString& origin)
{
    wxString text;
    if (!variable.catalogueLine.empty())
        text << variable.catalogueLine << "\n";
    text << KindLine(variable.kind, variable.isFile);
    if (variable.kind == ENV_KIND_MULTI) {
        size_t missing = 0;
        bool tilde = false;
        for (const EnvEntry& entry : variable.entries) {
            if (entry.kind == ENV_KIND_BAD_PATH)
                ++missing;
            // Remembered across the entries, so the tilde line appears once however many entries
            // begin that way.
            tilde = tilde || BeginsWithTilde(entry.text);
        }
        const size_t count = variable.entries.size();
        text << "\n"
             << wxString::Format(wxPLURAL("%lu entry, separated by \"%s\".",
                                          "%lu entries, separated by \"%s\".", PluralCount(count)),
                                 UL(count), wxString(ListSeparator(rules)));
        text << "\n";
        if (missing == 0)
            text << _("No entry is a path that is missing.");
        else
            text << wxString::Format(wxPLURAL("%lu entry is a path that does not exist on "
                                              "this machine.",
                                              "%lu entries are paths that do not exist on this "
                                              "machine.",
                                              PluralCount(missing)),
                                     UL(missing));
        if (tilde)
            text << "\n" << TildeLine();
        const size_t flagged = EntriesWithFindings(variable);
        if (flagged > 0) {
            text << "\n"
                 << wxString::Format(wxPLURAL("%lu entry has findings:",
                                              "%lu entries have findings:", PluralCount(flagged)),
                                     UL(flagged));
            // Named here too, so that a closed list tells what its mark stands for.
            size_t listed = 0;
            // Walks all entries rather than just the flagged ones, because the number printed is
            // the position in the whole list.
            for (size_t i = 0; i < count; ++i) {
                const EnvEntry& entry = variable.entries[i];
                if (entry.findings.empty())
                    continue;
                // Compares before counting, so the eleventh entry with findings ends the loop:
                // with 13 flagged, ten are named and the line says 3 more. The subtraction relies
                // on EntriesWithFindings counting the same entries as the test above.
                if (listed++ == kEntriesNamed) {
                    text << "\n"
                         << wxString::Format(_("and %lu more: select them to read them."),
                                             UL(flagged - kEntriesNamed));
                    break;
                }
                text << "\n"
                     << wxString::Format(_("entry %lu (%s):"), UL(i + 1),
                                         BoundedText(entry.text, 200))
                     << FindingLines(entry.findings, " ");
            }
        }
    } else {
        const wxString existence = ExistenceLine(variable.kind, variable.isFile);
        if (!existence.empty())
            text << "\n" << existence;
        // Plain text is left out because the tilde line speaks of a path; under the Windows rules
        // a lone "~" is classified as plain.
        if (variable.kind != ENV_KIND_URL && variable.kind != ENV_KIND_PLAIN &&
            BeginsWithTilde(variable.value))
            text << "\n" << TildeLine();
    }
    text << FindingLines(variable.findings);
    if (!origin.empty())
        text << "\n" << origin;
    text << "\n" << ValueBlock(_("Value as stored"), variable.value);
    return text;
}

wxString DescribeEntry(const EnvVariable& variable, size_t index, const wxString& extra)
{
    // An index past the end gives an empty text instead of an access outside the entries.
    if (index >= variable.entries.size())
        return wxString();
    const EnvEntry& entry = variable.entries[index];
    wxString text =
        wxString::Format(_("Entry %lu of %lu of %s."), UL(index + 1), UL(variable.entries.size()),
                         BoundedText(variable.name, ENV_CELL_TEXT_LIMIT));
    text << "\n" << KindLine(entry.kind, entry.isFile);
    // SplitEntries keeps empty pieces, so "/bin::/usr/bin" has one as its second entry. It
    // classifies as plain text, and this line tells it apart from other text.
    if (entry.text.empty())
        text << "\n" << _("An empty entry: no path.");
    const wxString existence = ExistenceLine(entry.kind, entry.isFile);
    if (!existence.empty())
        text << "\n" << existence;
    if (entry.kind != ENV_KIND_PLAIN && BeginsWithTilde(entry.text))
        text << "\n" << TildeLine();
    text << FindingLines(entry.findings);
    if (!extra.empty())
        text << "\n" << extra;
    text << "\n" << ValueBlock(_("Entry as stored"), entry.text);
    return text;
}

size_t CountMissingPaths(const EnvSection& section)
{
    // A list has its own kind, so it adds nothing itself, only its missing entries do: a list with
    // two of them counts 2.
    size_t missing = 0;
    for (const EnvVariable& variable : section.variables) {
        if (variable.kind == ENV_KIND_BAD_PATH)
            ++missing;
        for (const EnvEntry& entry : variable.entries) {
            if (entry.kind == ENV_KIND_BAD_PATH)
                ++missing;
        }
    }
    return missing;
}

wxString EnvLoadSummary(const EnvTree& tree)
{
    const size_t missing = CountMissingPaths(tree.user) + CountMissingPaths(tree.system);
    return wxString::Format(_("%lu user and %lu system variables, %lu paths not found"),
                            UL(tree.user.variables.size()), UL(tree.system.variables.size()),
                            UL(missing));
}

wxString EnvFindingSummary(const EnvTree& tree)
{
    // Each number picks its own plural form, so the three parts are formatted separately and then
    // joined.
    const EnvFindingCounts counts = CountFindings(tree);
    const size_t variables = tree.user.variables.size() + tree.system.variables.size();
    return wxString::Format(wxPLURAL("%lu variable", "%lu variables", PluralCount(variables)),
                            UL(variables)) +
           ", " +
           wxString::Format(wxPLURAL("%lu error", "%lu errors", PluralCount(counts.errors)),
                            UL(counts.errors)) +
           ", " +
           wxString::Format(wxPLURAL("%lu warning", "%lu warnings", PluralCount(counts.warnings)),
                            UL(counts.warnings));
}

std::string EscapedUtf8(const wxString& text)
{
    std::string out;
    AppendEscapedUtf8(out, text);
    return out;
}

wxString DescribeSection(const EnvSection& section)
{
    // Sums over the variables of this section alone, whereas EnvFindingSummary takes the counts of
    // the whole tree.
    EnvFindingCounts counts;
    for (const EnvVariable& variable : section.variables) {
        const EnvFindingCounts own = CountFindings(variable);
        counts.errors += own.errors;
        counts.warnings += own.warnings;
    }
    const size_t variables = section.variables.size();
    wxString text = section.isSystem
                        ? _("Section: the system's variables, read from the system file.")
                        : _("Section: your own variables, in the environment shown.");
    text << "\n"
         << wxString::Format(wxPLURAL("%lu variable", "%lu variables", PluralCount(variables)),
                             UL(variables))
         << ", "
         << wxString::Format(wxPLURAL("%lu error", "%lu errors", PluralCount(counts.errors)),
                             UL(counts.errors))
         << ", "
         << wxString::Format(wxPLURAL("%lu warning", "%lu warnings", PluralCount(counts.warnings)),
                             UL(counts.warnings))
         << ".";
    // The counts above are printed in this case too, so this line tells an unread section from one
    // that is merely empty.
    if (!section.opened)
        text << "\n" << _("It could not be read: the log pane says why.");
    return text;
}
