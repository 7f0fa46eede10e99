/*
 * Turns the results of a startup scan into words for people and ids for reports. Reader sets are
 * bit masks: they can be narrowed to interactive shells, spelled out, listed as ids or mapped to
 * the audiences they reach. For one place, StartupPlaceLine joins StartupLocation, StartupHowText
 * and StartupReadersText into a single line, while StartupHowId gives a fixed, untranslated word.
 * A StartupPlace names its file by index, so it has to be shown together with the scan it came
 * from.
 */
#include "core/provenance/StartupScan.h"

#include "core/model/EnvDisplayText.h"

#include <wx/intl.h>

namespace {

// A value in a line of text: one line, and short enough to read.
constexpr size_t kShownValueLimit = 200;

// Masks of the flags that belong to one shell. They are tested with &, so a single shared bit is
// enough to say that the shell is among the readers.
const StartupReaders kBash = STARTUP_LOGIN_BASH | STARTUP_INTERACTIVE_BASH;
const StartupReaders kSh = STARTUP_LOGIN_SH | STARTUP_INTERACTIVE_SH;
const StartupReaders kZsh = STARTUP_ZSH | STARTUP_LOGIN_ZSH | STARTUP_INTERACTIVE_ZSH;

wxString ShownValue(const wxString& text)
{
    return BoundedText(text, kShownValueLimit);
}

// The length limit applies to each entry, not to the joined list, so a list of many entries can
// still be long. An empty entry is put in words because it would otherwise leave nothing between
// two commas: "/a" and "" give "/a, an empty entry".
wxString EntryList(const std::vector<wxString>& entries)
{
    wxString out;
    for (const wxString& entry : entries) {
        if (!out.empty())
            out << ", ";
        out << (entry.empty() ? _("an empty entry") : ShownValue(entry));
    }
    return out;
}

} // namespace

// Any flag of a shell turns into that shell's interactive flag, while PAM, the user manager and X
// sessions drop out, as none of them is a shell. STARTUP_PAM | STARTUP_LOGIN_BASH gives
// STARTUP_INTERACTIVE_BASH; STARTUP_PAM alone gives 0.
StartupReaders InteractiveOnly(StartupReaders readers)
{
    StartupReaders out = 0;
    if (readers & kBash)
        out |= STARTUP_INTERACTIVE_BASH;
    if (readers & kSh)
        out |= STARTUP_INTERACTIVE_SH;
    if (readers & kZsh)
        out |= STARTUP_INTERACTIVE_ZSH;
    return out;
}

// The phrases come in the fixed order of the tests below, whatever order the flags were combined
// in.
wxString StartupReadersText(StartupReaders readers)
{
    std::vector<wxString> words;
    if (readers & STARTUP_PAM)
        words.push_back(_("every login (PAM)"));
    if (readers & STARTUP_PAM_USER)
        words.push_back(_("every login where PAM reads the user's own file"));
    if (readers & STARTUP_USER_MANAGER)
        words.push_back(_("the systemd user manager and its services"));
    // The pair is tested before the single flags, so both login flags give one phrase instead of
    // two.
    if ((readers & STARTUP_LOGIN_BASH) && (readers & STARTUP_LOGIN_SH))
        words.push_back(_("bash and sh login shells"));
    else if (readers & STARTUP_LOGIN_BASH)
        words.push_back(_("bash login shells"));
    else if (readers & STARTUP_LOGIN_SH)
        words.push_back(_("sh login shells"));
    if (readers & STARTUP_INTERACTIVE_BASH)
        words.push_back(_("interactive bash"));
    if (readers & STARTUP_INTERACTIVE_SH)
        words.push_back(_("interactive sh"));
    if (readers & STARTUP_ZSH)
        words.push_back(_("every zsh"));
    if (readers & STARTUP_LOGIN_ZSH)
        words.push_back(_("zsh login shells"));
    if (readers & STARTUP_INTERACTIVE_ZSH)
        words.push_back(_("interactive zsh"));
    if (readers & STARTUP_X_SESSION)
        words.push_back(_("X sessions"));
    // Reached when no known flag is set, as after InteractiveOnly has dropped every reader.
    if (words.empty())
        return _("no session");
    wxString text;
    for (const wxString& word : words) {
        if (!text.empty())
            text << ", ";
        text << word;
    }
    return text;
}

// The ids follow the order of the table and are not translated. Flags 8 | 16 (STARTUP_LOGIN_SH,
// STARTUP_LOGIN_BASH) give "login-sh", "login-bash"; 0 gives an empty vector. The pointers refer
// to string literals, so they stay valid and must not be freed.
std::vector<const char*> StartupReaderIds(StartupReaders readers)
{
    // A flag without a row here would be left out of the result silently, so a new StartupReader
    // needs its row.
    static const std::pair<StartupReader, const char*> kIds[] = {
        {STARTUP_PAM, "pam"},
        {STARTUP_PAM_USER, "pam-user"},
        {STARTUP_USER_MANAGER, "user-manager"},
        {STARTUP_LOGIN_SH, "login-sh"},
        {STARTUP_LOGIN_BASH, "login-bash"},
        {STARTUP_INTERACTIVE_SH, "interactive-sh"},
        {STARTUP_INTERACTIVE_BASH, "interactive-bash"},
        {STARTUP_ZSH, "zsh"},
        {STARTUP_LOGIN_ZSH, "login-zsh"},
        {STARTUP_INTERACTIVE_ZSH, "interactive-zsh"},
        {STARTUP_X_SESSION, "x-session"},
    };
    std::vector<const char*> ids;
    for (const auto& [reader, id] : kIds) {
        if (readers & reader)
            ids.push_back(id);
    }
    return ids;
}

// The audiences overlap: STARTUP_PAM reaches desktop and shells (1 | 4 = 5), STARTUP_USER_MANAGER
// desktop and services (1 | 2 = 3), STARTUP_INTERACTIVE_BASH only shells (4).
unsigned StartupAudiences(StartupReaders readers)
{
    // Display managers start the session through a login shell, so what login shells read
    // reaches the desktop; an interactive shell's files reach only the terminals.
    const StartupReaders desktop = STARTUP_PAM | STARTUP_PAM_USER | STARTUP_USER_MANAGER |
                                   STARTUP_LOGIN_SH | STARTUP_LOGIN_BASH | STARTUP_ZSH |
                                   STARTUP_LOGIN_ZSH | STARTUP_X_SESSION;
    const StartupReaders shells = STARTUP_PAM | STARTUP_PAM_USER | STARTUP_LOGIN_SH |
                                  STARTUP_LOGIN_BASH | STARTUP_INTERACTIVE_SH |
                                  STARTUP_INTERACTIVE_BASH | kZsh;
    unsigned audiences = 0;
    if (readers & desktop)
        audiences |= STARTUP_SEES_DESKTOP;
    if (readers & STARTUP_USER_MANAGER)
        audiences |= STARTUP_SEES_SERVICES;
    if (readers & shells)
        audiences |= STARTUP_SEES_SHELLS;
    return audiences;
}

// An index beyond the scan's files shows as "?" instead of reading past the vector.
wxString StartupLocation(const StartupScan& scan, size_t file, unsigned line)
{
    // A file's name is bytes: shown, nothing in it may break or steer the line.
    const wxString shown =
        file < scan.files.size() ? EscapeControls(scan.files[file].shown) : wxString("?");
    if (line == 0)
        return shown;
    return wxString::Format("%s:%u", shown, line);
}

wxString StartupHowText(const StartupPlace& place)
{
    wxString text;
    // There is no default case: a value outside the enum leaves the text empty, with only the
    // detail added below.
    switch (place.how) {
    // Computed is tested before the value, because the command is never run and its result is not
    // known: the text shows what the file has written, such as "$(...)".
    case STARTUP_SETS:
        if (place.computed)
            text = wxString::Format(place.exported ? _("sets and exports a computed value: %s")
                                                   : _("sets a computed value: %s"),
                                    ShownValue(place.written));
        else if (place.value.empty())
            text = place.exported ? _("sets and exports an empty value") : _("sets an empty value");
        else
            text = wxString::Format(place.exported ? _("sets and exports %s") : _("sets %s"),
                                    ShownValue(place.value));
        break;
    case STARTUP_EDITS:
        // The side without entries picks the shorter phrase; only when both have entries are both
        // named.
        if (place.appended.empty())
            text = wxString::Format(_("prepends %s"), EntryList(place.prepended));
        else if (place.prepended.empty())
            text = wxString::Format(_("appends %s"), EntryList(place.appended));
        else
            text = wxString::Format(_("prepends %s and appends %s"), EntryList(place.prepended),
                                    EntryList(place.appended));
        if (place.exported)
            text << " " << _("(exported)");
        break;
    case STARTUP_EXPORTS:
        text = _("exports");
        break;
    case STARTUP_UNSETS:
        text = _("unsets");
        break;
    }
    if (!place.detail.empty())
        text << " (" << place.detail << ")";
    return text;
}

wxString StartupPlaceLine(const StartupScan& scan, const StartupPlace& place)
{
    wxString line =
        wxString::Format(_("%s: %s; read by %s"), StartupLocation(scan, place.file, place.line),
                         StartupHowText(place), StartupReadersText(place.readers));
    if (place.conditional)
        line << "; " << _("under a condition");
    return line;
}

// An edit is split by which of its two lists is empty, in the same order of tests as
// StartupHowText, so the id and the words agree.
const char* StartupHowId(const StartupPlace& place)
{
    switch (place.how) {
    case STARTUP_EDITS:
        if (place.appended.empty())
            return "prepends";
        if (place.prepended.empty())
            return "appends";
        return "prepends-and-appends";
    case STARTUP_EXPORTS:
        return "exports";
    case STARTUP_UNSETS:
        return "unsets";
    // Leaves the switch for the last return, which also covers a value outside the enum.
    case STARTUP_SETS:
        break;
    }
    return "sets";
}
