// MyFrame's View > Legend: what the grid's colours and marks mean, in the colours it uses now.
#include "gui/dialogs/legend/LegendDlg.h"
#include "gui/frame/MorlaFrame.h"

#include <wx/propgrid/manager.h>

void MyFrame::OnMenuLegend(wxCommandEvent&)
{
    const wxPropertyGrid* grid = m_pgMgr->GetGrid();
    LegendDlg dlg(this, Prefs(), grid->GetCellBackgroundColour(), grid->GetCellTextColour());
    dlg.ShowModal();
}
