/*
 * Passes colours between wxColour and the core helpers, which do the bit packing and pick the
 * readable red.
 */
#include "gui/grid/EnvColours.h"

#include "core/model/EnvClassify.h"
#include "core/viewrules/TextContrast.h"

wxColour ColourFromPref(long value)
{
    const PrefRgb rgb = RgbFromPref(value);
    return wxColour(rgb.red, rgb.green, rgb.blue, wxALPHA_OPAQUE);
}

long PrefFromColour(const wxColour& colour)
{
    // Alpha is dropped, so a translucent colour comes back opaque.
    return PrefFromRgb(colour.Red(), colour.Green(), colour.Blue());
}

wxColour ReadableRedOn(const wxColour& background)
{
    const PrefRgb red =
        ReadableRed(PrefRgb{background.Red(), background.Green(), background.Blue()});
    return wxColour(red.red, red.green, red.blue);
}
