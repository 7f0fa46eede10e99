// relative-entry: an entry of a known list that is not an absolute path, so that what it finds
// depends on the current directory.
#include "core/findings/JudgedSection.h"

#include <wx/intl.h>

void CheckRelativeEntry(const FindingRule& rule, JudgedSection& section)
{
    const wxString relative =
        _("Not an absolute path: what it finds depends on the current directory.");
    for (JudgedVariable& judged : section.Variables()) {
        if (judged.as != JUDGED_AS_LIST || !judged.knownList)
            continue;
        for (const JudgedPiece& piece : judged.pieces) {
            if (piece.shape == PIECE_RELATIVE)
                JudgedSection::Add(*piece.findings, rule, judged, relative);
        }
    }
}
