// Checking a saved pane layout before the pane manager sees it.
//
// The layout text is the pane manager's own: "layout2|" followed by one part per pane
// ("name=...;caption=...;state=...;dir=...;layer=...;row=...;pos=...;prop=...;bestw=...;..."),
// then one "dock_size(dir,layer,row)=size" part per dock, each part ended by "|"; ";" and "|"
// inside names and captions are escaped with a backslash.
#pragma once

#include <wx/string.h>

struct SavedLayoutCheck {
    // False: the layout would leave no usable grid; keep the current one.
    bool usable = false;
    // The layout to load when usable: every number within range, unknown keys and unreadable
    // dock entries left out.
    wxString layout;
};

// Refuses a layout that is not one of the pane manager's, or that hides, floats or moves the
// centre pane out of the centre (or leaves it out), or that puts a pane in no dock direction.
// Repairs the rest: layer, row and position numbers that would make the layout engine loop for
// good, sizes beyond the window, docks that would take all of the window's room (the docks on
// each axis keep at most three quarters of it, so the centre pane keeps the rest), and the
// pane manager's own transient flags, and a name or caption ending in a backslash (which
// would escape the separator after it). clientW and clientH are the managed window's client
// size; 0 when unknown, and then only absolute limits apply. A layout within range comes back
// as it was written by the pane manager.
SavedLayoutCheck CheckSavedLayout(const wxString& saved, const wxString& centrePane, int clientW,
                                  int clientH);
