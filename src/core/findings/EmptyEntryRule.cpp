// empty-entry: an empty entry of a known list, or a ":" at its end, which adds the current
// directory, whatever it is; not for MANPATH and INFOPATH, where it means the default list.
#include "core/findings/JudgedSection.h"

#include <wx/intl.h>

void CheckEmptyEntry(const FindingRule& rule, JudgedSection& section)
{
    const wxString empty = _("An empty entry means the current directory, whatever it is.");
    const wxString atTheEnd = _("The value ends with \":\", which adds the current directory.");
    for (JudgedVariable& judged : section.Variables()) {
        EnvVariable& variable = *judged.variable;
        if (judged.as != JUDGED_AS_LIST || !judged.knownList || EmptyMeansDefault(variable.name))
            continue;
        for (const JudgedPiece& piece : judged.pieces) {
            if (piece.shape == PIECE_EMPTY)
                JudgedSection::Add(*piece.findings, rule, judged, empty);
        }
        // A ":" at the end makes no entry of its own.
        if (variable.kind == ENV_KIND_MULTI && !variable.value.empty() &&
            variable.value.Last() == ':')
            JudgedSection::Add(variable.findings, rule, judged, atTheEnd);
    }
}
