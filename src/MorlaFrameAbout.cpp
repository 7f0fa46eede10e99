// MyFrame's About command.
#include "MorlaAbout/MorlaAboutDlg.h"
#include "MorlaFrame.h"
#include "core/DialogSize.h"
#include "core/MorlaConfig.h"

#include <wx/display.h>
#include <wx/intl.h>

void MyFrame::OnMenuAbout(wxCommandEvent& WXUNUSED(event))
{
    MorlaAboutDlg dlg(this, wxID_ANY, _("About Morla"), wxDefaultPosition, wxDefaultSize,
                      wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    // The stored size, kept between the fitted size and the display the dialog opens on; the
    // dialog is centred again when the new size would reach beyond that display.
    const int displayIndex = wxDisplay::GetFromWindow(&dlg);
    const wxRect area =
        wxDisplay(displayIndex == wxNOT_FOUND ? 0u : static_cast<unsigned>(displayIndex))
            .GetClientArea();
    const wxSize fitted = dlg.GetSize();
    const DialogExtent size =
        SaneDialogSize(PrefLong(g_iniPrefs, IE_ABOUT_DLG_W), PrefLong(g_iniPrefs, IE_ABOUT_DLG_H),
                       fitted.x, fitted.y, area.width, area.height);
    dlg.SetSize(size.w, size.h);
    if (!area.Contains(dlg.GetRect()))
        dlg.CentreOnParent();

    dlg.m_prefs = g_iniPrefs;
    if (dlg.ShowModal() == wxID_OK)
        g_iniPrefs = dlg.m_prefs;

    const wxSize shown = dlg.GetSize();
    SetPrefLong(g_iniPrefs, IE_ABOUT_DLG_W, shown.x);
    SetPrefLong(g_iniPrefs, IE_ABOUT_DLG_H, shown.y);
}
