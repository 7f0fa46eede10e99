// The Options command of the main window: the dialog on a copy of the preferences.
#include "core/prefs/MorlaConfig.h"
#include "core/viewrules/DialogSize.h"
#include "core/viewrules/OptionsRules.h"
#include "gui/dialogs/options/MyEnvOptionsDialog.h"
#include "gui/frame/DisplayArea.h"
#include "gui/frame/MorlaFrame.h"

#include <wx/notebook.h>
#include <wx/tooltip.h>

void MyFrame::OnMenuOptionsSetup(wxCommandEvent&)
{
    MyEnvOptionsDialog dlg(this, m_context, [this] { Check4Update(true); });

    // Smaller than its content the dialog would hide controls (the stored default does on
    // the Log page), and larger than the display it cannot be handled: such a side takes the
    // fitted size or the display's.
    const wxSize fitted = dlg.GetSize();
    const wxRect display = DisplayClientArea(this);
    const DialogExtent size =
        SaneDialogSize(PrefLong(Prefs(), IE_OPT_DLG_WIDTH), PrefLong(Prefs(), IE_OPT_DLG_HEIGHT),
                       fitted.x, fitted.y, display.width, display.height);
    dlg.SetSize(wxSize(size.w, size.h));

    dlg.NotebookOptions()->SetSelection(
        static_cast<size_t>(SaneOptionsPage(PrefLong(Prefs(), IE_OPT_DLG_LAST_PAGE))));
    // The dialog is active again once a colour chooser or a folder chooser over it closes;
    // that one may have covered the main window beside the dialog, which is drawn again whole
    // (see OnFrameActivate).
    dlg.Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        event.Skip();
        if (event.GetActive())
            CallAfter([this] { Refresh(); });
    });

    const int answer = dlg.ShowModal();
    // Ended for a signal or a logout: the window is going, nothing of the dialog is kept.
    if (IsEnding())
        return;
    if (answer == wxID_OK)
        Prefs() = dlg.Prefs();

    wxToolTip::Enable(PrefBool(Prefs(), IE_TOOLTIPS_SHOW));
    const wxSize shown = dlg.GetSize();
    SetPrefLong(Prefs(), IE_OPT_DLG_WIDTH, shown.x);
    SetPrefLong(Prefs(), IE_OPT_DLG_HEIGHT, shown.y);
    SetPrefLong(Prefs(), IE_OPT_DLG_LAST_PAGE,
                SaneOptionsPage(dlg.NotebookOptions()->GetSelection()));
    RedrawEnv();
}
