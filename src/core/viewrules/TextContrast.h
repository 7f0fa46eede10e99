// How readable a text colour is on a background (WCAG 2's contrast ratio), and the red of the
// rows that name a path that does not exist, made readable on whatever it is drawn on.
#pragma once

#include "core/model/EnvClassify.h"

// The relative luminance of an sRGB colour, 0 (black) to 1 (white).
double RelativeLuminance(PrefRgb colour);
// The contrast ratio of two colours, 1 (the same) to 21 (black on white), either way round.
double ContrastRatio(PrefRgb a, PrefRgb b);
// The contrast ratio text needs (WCAG AA, normal text).
constexpr double kReadableContrast = 4.5;

// The red of a missing path's text on the background: pure red made darker on a light
// background, lighter on a dark one, just as far as it takes to reach kReadableContrast (or
// as close as a red can come, on a mid-grey).
PrefRgb ReadableRed(PrefRgb background);

// The base colours of the desktop's light and dark themes (GTK's Adwaita and Adwaita-dark),
// on which the entries of a list are drawn.
constexpr PrefRgb kLightThemeBase{255, 255, 255};
constexpr PrefRgb kDarkThemeBase{0x2d, 0x2d, 0x2d};
