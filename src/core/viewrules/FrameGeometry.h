// Bringing a saved window geometry into a usable range.
#pragma once

struct FrameGeometry {
    int x;
    int y;
    int w;
    int h;
};

// Sizes are kept between a small minimum and the display size (when known); positions are
// kept within a range the toolkit handles. Whether the result lies on a display is checked
// by the caller, which knows the displays.
FrameGeometry SaneFrameGeometry(long x, long y, long w, long h, int displayW, int displayH);

// Where the window opens when there are no saved preferences yet: about two thirds of the
// display's work area (areaX, areaY, areaW, areaH), at most 1000 x 750, centred in it, so that
// the first view shows the variables. An unknown area gives the table's own defaults.
FrameGeometry FirstStartFrameGeometry(int areaX, int areaY, int areaW, int areaH);
