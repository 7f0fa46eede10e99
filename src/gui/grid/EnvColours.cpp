#include "gui/grid/EnvColours.h"

#include "core/model/EnvClassify.h"

wxColour ColourFromPref(long value)
{
    const PrefRgb rgb = RgbFromPref(value);
    return wxColour(rgb.red, rgb.green, rgb.blue, wxALPHA_OPAQUE);
}

long PrefFromColour(const wxColour& colour)
{
    return PrefFromRgb(colour.Red(), colour.Green(), colour.Blue());
}
