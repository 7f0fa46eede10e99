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
