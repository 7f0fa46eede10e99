// What each colour and mark of the environment grid means, as the Legend dialog lists it.
#pragma once

#include "core/model/EnvClassify.h"

#include <wx/string.h>

#include <vector>

// How a legend line shows its sample.
enum LegendSample {
    LEGEND_KIND,          // a row of a kind in that kind's colours (the preferences)
    LEGEND_PLAIN,         // a row in the grid's own colours
    LEGEND_MISSING_ENTRY, // an entry in the red of missing paths
    LEGEND_MISSING_LIST,  // a list's name in the red of missing paths, on the list's colours
    LEGEND_ERROR_ICON,    // the mark of a row with an error
    LEGEND_WARNING_ICON,  // the mark of a row with warnings
    LEGEND_ENTRY_COUNT,   // the count after a list's name
    LEGEND_ONLY_FIRST,    // the comparison's marks
    LEGEND_ONLY_SECOND,
    LEGEND_CHANGED,
    LEGEND_SAME,
};

struct LegendLine {
    LegendSample sample;
    EnvKind kind;     // for LEGEND_KIND
    wxString text;    // what the sample shows
    wxString meaning; // what it means, in words
};

// Every colour and mark of the grid, in the order the legend lists them: each coloured kind,
// plain text, the reds, the findings' marks, the comparison's marks.
std::vector<LegendLine> GridLegend();
