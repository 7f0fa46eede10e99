// The Options command of the main window: the dialog on a copy of the preferences.
#include "MorlaFrame.h"
#include "MorlaOptionsDlg/MyEnvOptionsDialog.h"
#include "core/MorlaConfig.h"
#include "core/OptionsRules.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/notebook.h>
#include <wx/tooltip.h>

void MyFrame::OnMenuOptionsSetup(wxCommandEvent&)
{
    MyEnvOptionsDialog dlg(this);
    dlg.m_appName = wxTheApp->GetAppName();

    // Smaller than its content the dialog would hide controls (the stored default does on
    // the Log page), and larger than the display it cannot be handled: such a side takes the
    // fitted size or the display's.
    const wxSize fitted = dlg.GetSize();
    const wxRect display = wxDisplay(this).GetClientArea();
    const DialogSize size = SaneDialogSize(
        PrefLong(g_iniPrefs, IE_OPT_DLG_WIDTH), PrefLong(g_iniPrefs, IE_OPT_DLG_HEIGHT),
        {fitted.x, fitted.y}, {fitted.x, fitted.y}, {display.width, display.height});
    dlg.SetSize(wxSize(size.w, size.h));

    dlg.m_prefs = g_iniPrefs;
    dlg.m_notebookOptions->SetSelection(
        static_cast<size_t>(SaneOptionsPage(PrefLong(g_iniPrefs, IE_OPT_DLG_LAST_PAGE))));

    if (dlg.ShowModal() == wxID_OK)
        g_iniPrefs = dlg.m_prefs;

    wxToolTip::Enable(PrefBool(g_iniPrefs, IE_TOOLTIPS_SHOW));
    const wxSize shown = dlg.GetSize();
    SetPrefLong(g_iniPrefs, IE_OPT_DLG_WIDTH, shown.x);
    SetPrefLong(g_iniPrefs, IE_OPT_DLG_HEIGHT, shown.y);
    SetPrefLong(g_iniPrefs, IE_OPT_DLG_LAST_PAGE,
                SaneOptionsPage(dlg.m_notebookOptions->GetSelection()));
    LoadEnv();
}
