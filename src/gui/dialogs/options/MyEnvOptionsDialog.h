// MyEnvOptionsDialog: the Options dialog's behaviour on a working copy of the preferences.
#pragma once

#include "core/app/AppContext.h"
#include "core/prefs/MorlaConfig.h"
#include "gui/dialogs/options/MyDialogOptionsBase.h"

#include <functional>
#include <utility>

class MyEnvOptionsDialog : public MyDialogOptionsBase {
public:
    // Asks the user for a directory; true with the choice in `chosen`, false when cancelled.
    // A seam: tests put their own chooser here, as the toolkit's cannot be answered from a
    // dialog hook on every platform.
    using DirChooser = std::function<bool(wxWindow* parent, const wxString& message,
                                          const wxString& start, wxString& chosen)>;

    // The "Check now" action: asks the update server and tells the user the outcome, with this
    // dialog still open.
    using CheckNowAction = std::function<void()>;

    // The working copy starts as the context's preferences; only the default log directory
    // depends on its application name.
    MyEnvOptionsDialog(wxWindow* parent, const AppContext& context, CheckNowAction checkNow);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // Loads both colour pickers from the pair being edited.
    void UpdateColourPickers();
    // Redraws the preview: one line per colour pair, in that pair's colours.
    void RepaintPreview();

    // The working copy; reaches the live table only when the caller copies it back after OK.
    const IniPrefs& Prefs() const { return m_prefs; }
    // The colour pair being edited, 0 to 4.
    int ColourIndex() const { return m_colourIndex; }
    // Replaces the toolkit's directory dialog.
    void SetDirChooser(DirChooser chooser) { m_dirChooser = std::move(chooser); }

protected:
    void OnCheckLogToFile(wxCommandEvent& event) override;
    void OnCheckUseDefaultPath(wxCommandEvent& event) override;
    void OnButtonLogPath(wxCommandEvent& event) override;
    void OnButtonCheckNow(wxCommandEvent& event) override;
    void OnChoiceColourEntry(wxCommandEvent& event) override;
    void OnColourChangedBack(wxColourPickerEvent& event) override;
    void OnColourChangedText(wxColourPickerEvent& event) override;

private:
    // The path controls follow "Log to file" and "Use default path".
    void EnableLogPathControls();
    // Stores a picked colour as the background (or text) of the pair being edited.
    void StoreColour(bool background, const wxColour& colour);

    const wxString m_appName;
    IniPrefs m_prefs;
    int m_colourIndex = 0;
    // Shows the toolkit's directory dialog unless a test replaced it.
    DirChooser m_dirChooser;
    CheckNowAction m_checkNow;
};
