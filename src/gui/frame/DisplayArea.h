// The part of a display that windows may use: the display without its panels and docks.
#pragma once

#include <wx/gdicmn.h>

class wxWindow;

// The client area of the display that shows most of window; of the primary display when the
// window is on none (or not given), as before it is placed.
wxRect DisplayClientArea(const wxWindow* window);
