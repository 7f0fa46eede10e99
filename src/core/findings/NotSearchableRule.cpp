// not-searchable: a directory, as the value or an entry, that the user may not enter.
#include "core/findings/JudgedSection.h"

#include <wx/intl.h>

void CheckNotSearchable(const FindingRule& rule, JudgedSection& section)
{
    const wxString value = _("You may not enter this directory.");
    const wxString entry = _("You may not enter this directory: searches skip it.");
    for (JudgedVariable& judged : section.Variables()) {
        for (size_t i = 0; i < judged.pieces.size(); ++i) {
            const JudgedPiece& piece = judged.pieces[i];
            if (piece.shape == PIECE_PRESENT && !piece.isFile &&
                !section.Details(judged, i).searchable)
                JudgedSection::Add(*piece.findings, rule, judged,
                                   judged.as == JUDGED_AS_LIST ? entry : value);
        }
    }
}
