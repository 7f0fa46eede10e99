// unexpanded-tilde: a path or entry that begins with "~", which only some shells expand.
#include "core/findings/JudgedSection.h"

#include <wx/intl.h>

void CheckUnexpandedTilde(const FindingRule& rule, JudgedSection& section)
{
    const wxString tilde = _("Begins with \"~\", which only some shells expand; other programs "
                             "look for a folder named \"~\".");
    for (JudgedVariable& judged : section.Variables()) {
        for (const JudgedPiece& piece : judged.pieces) {
            if (piece.shape == PIECE_TILDE)
                JudgedSection::Add(*piece.findings, rule, judged, tilde);
        }
    }
}
