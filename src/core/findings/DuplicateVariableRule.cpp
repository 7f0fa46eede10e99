// duplicate-variable: a name given more than once in one environment (a block allows it; a
// shell or setenv() never makes one): a warning on every occurrence, saying which one it is and
// which of them each kind of program takes.
#include "core/findings/JudgedSection.h"
#include "core/model/Plural.h"
#include "core/model/TextHash.h"

#include <wx/intl.h>

#include <unordered_map>
#include <vector>

namespace {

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

} // namespace

// A warning on every occurrence of a name given more than once, saying which one it is.
void CheckDuplicateVariable(const FindingRule& rule, JudgedSection& judged)
{
    EnvSection& section = judged.Section();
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
            JudgedSection::Add(variable.findings, rule, false,
                               DuplicateMessage(variable.name, number[i], total));
        }
    }
}
