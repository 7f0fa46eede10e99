// not-a-directory: a file where the catalogue says a directory belongs, as the value or as an
// entry of a list of directories.
#include "core/findings/JudgedSection.h"

#include <wx/intl.h>

void CheckNotADirectory(const FindingRule& rule, JudgedSection& section)
{
    const wxString value = _("This is a file, not a directory.");
    const wxString entry = _("This is a file, not a directory: searches skip it.");
    for (JudgedVariable& judged : section.Variables()) {
        const EnvValueType wanted =
            judged.as == JUDGED_AS_LIST ? ENV_VALUE_DIRECTORIES : ENV_VALUE_DIRECTORY;
        if (judged.variable->valueType != wanted)
            continue;
        for (const JudgedPiece& piece : judged.pieces) {
            if (piece.shape == PIECE_PRESENT && piece.isFile)
                JudgedSection::Add(*piece.findings, rule, judged,
                                   judged.as == JUDGED_AS_LIST ? entry : value);
        }
    }
}
