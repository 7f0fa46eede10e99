// PaneManager: the main window's pane manager, which can also set the size of a pane's dock.
#pragma once

#include <wx/aui/framemanager.h>

class PaneManager : public wxAuiManager {
public:
    // The height (top and bottom docks) or width (left and right) of the dock the pane sits in,
    // as the last layout left it, and the least the layout gives that dock (the pane's minimum
    // size with its caption); 0 while the pane is hidden, floating or in the centre.
    int DockSize(const wxAuiPaneInfo& pane) const;
    int DockMinSize(const wxAuiPaneInfo& pane) const;
    // Gives the pane's dock a new size, taken by the next Update(); false when the pane sits
    // in no such dock. The layout never makes a dock smaller than its minimum size.
    bool SetDockSize(const wxAuiPaneInfo& pane, int size);
    // The layout as SavePerspective() writes it, with the pane's dock at the given size
    // instead of its current one (the layout itself stays as it is).
    wxString SavePerspectiveWithDockSize(const wxAuiPaneInfo& pane, int size);

private:
    const wxAuiDockInfo* DockOf(const wxAuiPaneInfo& pane) const;
};
