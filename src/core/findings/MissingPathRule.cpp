// missing-path: a path that does not exist; an error for a value that is one path, a warning
// for an entry of a list, which searches skip.
#include "core/findings/JudgedSection.h"

#include <wx/intl.h>

void CheckMissingPath(const FindingRule& rule, JudgedSection& section)
{
    // The fixed messages, put into words once per section rather than once per finding.
    const wxString directory = _("This directory does not exist.");
    const wxString file = _("This file does not exist.");
    const wxString socket =
        _("This socket does not exist: the program that made it is not running.");
    const wxString path = _("This path does not exist.");
    const wxString entry = _("This path does not exist; searches skip it.");
    for (JudgedVariable& judged : section.Variables()) {
        const EnvVariable& variable = *judged.variable;
        if (variable.mayBeAbsent)
            continue;
        const wxString* message = &entry;
        if (judged.as == JUDGED_AS_PATH) {
            message = variable.valueType == ENV_VALUE_DIRECTORY ? &directory
                      : variable.valueType == ENV_VALUE_FILE    ? &file
                      : variable.valueType == ENV_VALUE_SOCKET  ? &socket
                                                                : &path;
        }
        for (const JudgedPiece& piece : judged.pieces) {
            if (piece.shape == PIECE_MISSING)
                JudgedSection::Add(*piece.findings, rule, judged, *message);
        }
    }
}
