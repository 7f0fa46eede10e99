// Showing a top-level window for the first time without laying it out at a width of one pixel.
#pragma once

// Gives the native window behind widget (the toolkit's handle of a top-level window not shown
// yet) an allocation of width x height pixels, so that what the toolkit lays out while it
// waits for the window manager's frame extents is laid out at the window's own size. Without
// it GTK allocates the window one or two pixels wide until then, and the menu bar, scroll bars
// and the grid's description box complain on standard error. Does nothing for a window that
// is already realised, for an empty size or without GTK.
void SizeBeforeFirstShow(void* widget, int width, int height);
