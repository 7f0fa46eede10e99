// writable-before-system: a directory of PATH that other users can write to, searched before a
// system directory: anyone may put an "ls" there that runs instead of the system's.
#include "core/findings/JudgedSection.h"

#include <wx/intl.h>

void CheckWritableBeforeSystem(const FindingRule& rule, JudgedSection& section)
{
    for (JudgedVariable& judged : section.Variables()) {
        if (judged.as != JUDGED_AS_LIST || judged.variable->name != wxS("PATH"))
            continue;
        const std::vector<JudgedPiece>& pieces = judged.pieces;
        for (size_t i = 0; i < pieces.size(); ++i) {
            const PathProbe::Details& details = section.Details(judged, i);
            if (!details.writableByOthers || details.type != PathProbe::PATH_DIRECTORY)
                continue;
            for (size_t j = i + 1; j < pieces.size(); ++j) {
                if (IsSystemDirectory(*pieces[j].text)) {
                    JudgedSection::Add(
                        *pieces[i].findings, rule, judged,
                        wxString::Format(_("Other users can write to this directory, and it "
                                           "comes before the system directory %s."),
                                         *pieces[j].text));
                    break;
                }
            }
        }
    }
}
