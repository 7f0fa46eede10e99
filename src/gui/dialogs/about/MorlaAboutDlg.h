// MorlaAboutDlg: fills the About dialog with this build's and this system's facts and keeps the
// chosen page in its working copy of the preferences.
#pragma once

#include "core/app/AppContext.h"
#include "core/prefs/MorlaConfig.h"
#include "gui/dialogs/about/MorlaAboutDlgBase.h"

class MorlaAboutDlg : public MorlaAboutDlgBase {
public:
    // The working copy of the preferences starts as the context's.
    MorlaAboutDlg(wxWindow* parent, const AppContext& context, wxWindowID id, const wxString& title,
                  const wxPoint& pos, const wxSize& size, long style);

    bool TransferDataToWindow() override;
    // Stores the selected page in m_prefs; called on OK only.
    bool TransferDataFromWindow() override;

    // Working copy of the preference table, copied back by the caller after OK.
    const IniPrefs& Prefs() const { return m_prefs; }

protected:
    void OnIdle(wxIdleEvent& event) override;
    void OnCharHook(wxKeyEvent& event) override;

private:
    void GrowToFitTexts();

    const AppContext m_context;
    IniPrefs m_prefs;

    int m_idleCount = 0;
    // The labels as the layout made them, so that filling the texts again starts afresh.
    wxString m_copyrightFormat;
    wxString m_versionLabel;
    wxString m_compiledAsLabel;
};
