// MyFrame's About command.
#include "core/prefs/MorlaConfig.h"
#include "core/viewrules/DialogSize.h"
#include "gui/dialogs/about/MorlaAboutDlg.h"
#include "gui/frame/DisplayArea.h"
#include "gui/frame/MorlaFrame.h"

#include <wx/intl.h>

void MyFrame::OnMenuAbout(wxCommandEvent& WXUNUSED(event))
{
    MorlaAboutDlg dlg(this, m_context, wxID_ANY, _("About Morla"), wxDefaultPosition, wxDefaultSize,
                      wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    // The stored size, kept between the fitted size and the display the dialog opens on; the
    // dialog is centred again when the new size would reach beyond that display.
    const wxRect area = DisplayClientArea(&dlg);
    const wxSize fitted = dlg.GetSize();
    const DialogExtent size =
        SaneDialogSize(PrefLong(Prefs(), IE_ABOUT_DLG_W), PrefLong(Prefs(), IE_ABOUT_DLG_H),
                       fitted.x, fitted.y, area.width, area.height);
    dlg.SetSize(size.w, size.h);
    if (!area.Contains(dlg.GetRect()))
        dlg.CentreOnParent();

    const int answer = dlg.ShowModal();
    // Ended for a signal or a logout: the window is going, nothing of the dialog is kept.
    if (IsEnding())
        return;
    if (answer == wxID_OK)
        Prefs() = dlg.Prefs();

    const wxSize shown = dlg.GetSize();
    SetPrefLong(Prefs(), IE_ABOUT_DLG_W, shown.x);
    SetPrefLong(Prefs(), IE_ABOUT_DLG_H, shown.y);
}
