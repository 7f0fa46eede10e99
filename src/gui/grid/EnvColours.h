// Colour preferences as toolkit colours: the window side of the integer encoding.
#pragma once

#include <wx/colour.h>

// A colour preference (red in bits 0-7, green 8-15, blue 16-23; higher bits ignored) as an
// opaque colour.
wxColour ColourFromPref(long value);
// The preference value of a colour (higher bits zero).
long PrefFromColour(const wxColour& colour);
// The red of a missing path's text, readable on the background (see ReadableRed).
wxColour ReadableRedOn(const wxColour& background);
