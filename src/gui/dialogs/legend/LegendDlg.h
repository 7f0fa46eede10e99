// LegendDlg: "Legend", what each colour and mark of the grid means, each shown as the grid
// shows it (the kinds in the colours the preferences give them) beside its meaning in words.
#pragma once

#include "core/prefs/MorlaConfig.h"

#include <wx/dialog.h>

#include <vector>

class LegendDlg : public wxDialog {
public:
    // gridBack and gridText: the grid's own colours, on which plain text and entries are drawn.
    LegendDlg(wxWindow* parent, const IniPrefs& prefs, const wxColour& gridBack,
              const wxColour& gridText);

    // The sample of each line of GridLegend(), in its order: a coloured text or a mark.
    const std::vector<wxWindow*>& Samples() const { return m_samples; }

private:
    std::vector<wxWindow*> m_samples;
};
