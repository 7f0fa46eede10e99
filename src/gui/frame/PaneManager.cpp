/*
 * Matches a pane to its dock by direction, layer and row, then reads or overwrites the sizes held
 * in that m_docks entry.
 */
#include "gui/frame/PaneManager.h"

const wxAuiDockInfo* PaneManager::DockOf(const wxAuiPaneInfo& pane) const
{
    if (!pane.IsOk() || !pane.IsShown() || !pane.IsDocked() ||
        pane.dock_direction == wxAUI_DOCK_CENTER)
        return nullptr;
    for (size_t i = 0; i < m_docks.GetCount(); ++i) {
        const wxAuiDockInfo& dock = m_docks[i];
        if (dock.dock_direction == pane.dock_direction && dock.dock_layer == pane.dock_layer &&
            dock.dock_row == pane.dock_row)
            return &dock;
    }
    return nullptr;
}

int PaneManager::DockSize(const wxAuiPaneInfo& pane) const
{
    const wxAuiDockInfo* dock = DockOf(pane);
    return dock ? dock->size : 0;
}

int PaneManager::DockMinSize(const wxAuiPaneInfo& pane) const
{
    const wxAuiDockInfo* dock = DockOf(pane);
    return dock ? dock->min_size : 0;
}

bool PaneManager::SetDockSize(const wxAuiPaneInfo& pane, int size)
{
    // The cast only lifts the const that DockOf() adds: the dock belongs to this object, which is
    // not const here.
    auto* dock = const_cast<wxAuiDockInfo*>(DockOf(pane));
    if (!dock || size <= 0)
        return false;
    dock->size = size;
    return true;
}

wxString PaneManager::SavePerspectiveWithDockSize(const wxAuiPaneInfo& pane, int size)
{
    const int current = DockSize(pane);
    if (current <= 0 || size <= 0 || size == current)
        return SavePerspective();
    // No Update() runs before the old size is put back, so the other size reaches the saved string
    // but not the windows.
    SetDockSize(pane, size);
    const wxString layout = SavePerspective();
    SetDockSize(pane, current);
    return layout;
}
