// The size the window system last gave a toplevel, ahead of the toolkit's own idea of it.
#pragma once

// The toolkit takes a size the window system (a user's drag, a tool) gave the window only at
// its next frame; a close in between (a logout or a kill right after a resize) would save the
// old size. True, with the window's size (without the window manager's frame), when the window
// system has given widget (the toolkit's handle of a shown toplevel) a size the toolkit has not
// taken in yet; false when the two agree or nothing is known.
bool PendingNativeWindowSize(void* widget, int& width, int& height);
