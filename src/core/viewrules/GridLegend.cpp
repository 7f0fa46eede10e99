/*
 * Builds the legend as a table of rows, each pairing a way of drawing a sample with the sample's
 * text and an explanation. The rows are made afresh at each call, so the texts passed through _()
 * are looked up in the language in use at that time. The order of the rows is the order the caller
 * gets them in.
 */
#include "core/viewrules/GridLegend.h"

#include <wx/intl.h>

std::vector<LegendLine> GridLegend()
{
    // In the rows that show a kind, the kind stands twice, as the field and as the argument of
    // EnvKindName, and the two must agree. The icon rows have no sample text. Samples in wxS()
    // stay the same in every language; those in _() are message keys, so rewording one loses its
    // translation until the catalogues follow.
    return {
        {LEGEND_KIND, ENV_KIND_PATH_SLASH, EnvKindName(ENV_KIND_PATH_SLASH),
         _("A directory written with \"/\" at the end, or a file: it exists.")},
        {LEGEND_KIND, ENV_KIND_PATH, EnvKindName(ENV_KIND_PATH), _("A directory that exists.")},
        {LEGEND_KIND, ENV_KIND_MULTI, EnvKindName(ENV_KIND_MULTI),
         _("A list such as PATH: one row below it for each entry.")},
        {LEGEND_KIND, ENV_KIND_BAD_PATH, EnvKindName(ENV_KIND_BAD_PATH),
         _("A path that does not exist; red text in the System section.")},
        {LEGEND_KIND, ENV_KIND_URL, EnvKindName(ENV_KIND_URL), _("A web address.")},
        {LEGEND_PLAIN, ENV_KIND_PLAIN, EnvKindName(ENV_KIND_PLAIN),
         _("Anything else, in the grid's own colours.")},
        {LEGEND_MISSING_ENTRY, ENV_KIND_BAD_PATH, wxS("/opt/gone/bin"),
         _("Red text on an entry: a path in the list that does not exist.")},
        {LEGEND_MISSING_LIST, ENV_KIND_MULTI, wxS("PATH"),
         _("A list's name in red: one of its entries does not exist, even while it is closed.")},
        {LEGEND_ERROR_ICON, ENV_KIND_PLAIN, wxString(),
         _("An error on the row: the description below the grid says what.")},
        {LEGEND_WARNING_ICON, ENV_KIND_PLAIN, wxString(),
         _("Warnings on the row: the description below the grid says what.")},
        {LEGEND_ENTRY_COUNT, ENV_KIND_PLAIN, _("PATH (2 entries with findings)"),
         _("How many entries of a list have findings.")},
        {LEGEND_ONLY_FIRST, ENV_KIND_PLAIN, wxS("- NAME"),
         _("Comparing: only in the environment shown.")},
        {LEGEND_ONLY_SECOND, ENV_KIND_PLAIN, wxS("+ NAME"),
         _("Comparing: only in the one it is compared with.")},
        {LEGEND_CHANGED, ENV_KIND_PLAIN, wxS("~ NAME"),
         _("Comparing: in both, with different values.")},
        {LEGEND_SAME, ENV_KIND_PLAIN, wxS("NAME"), _("Comparing: the same in both (dimmed).")},
    };
}
