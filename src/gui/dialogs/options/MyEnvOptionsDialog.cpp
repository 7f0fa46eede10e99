#include "gui/dialogs/options/MyEnvOptionsDialog.h"

#include "core/viewrules/OptionsRules.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

namespace {

bool ShowDirDialog(wxWindow* parent, const wxString& message, const wxString& start,
                   wxString& chosen)
{
    wxDirDialog dlg(parent, message, start, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dlg.ShowModal() != wxID_OK)
        return false;
    chosen = dlg.GetPath();
    // Confirmed without a directory is no choice: the stored one stays.
    return !chosen.empty();
}

} // namespace

MyEnvOptionsDialog::MyEnvOptionsDialog(wxWindow* parent, const AppContext& context,
                                       CheckNowAction checkNow)
    : MyDialogOptionsBase(parent), m_appName(context.appName), m_prefs(*context.prefs),
      m_dirChooser(ShowDirDialog), m_checkNow(std::move(checkNow))
{
}

bool MyEnvOptionsDialog::TransferDataToWindow()
{
    m_checkBoxTooltips->SetValue(PrefBool(m_prefs, IE_TOOLTIPS_SHOW));
    m_checkBoxTipOfDay->SetValue(PrefBool(m_prefs, IE_TIP_OF_DAY_SHOW));
    m_checkBoxLogToFile->SetValue(PrefBool(m_prefs, IE_LOG_FILE_WANTED));
    // The Log page opens as stored, so that it never contradicts the preferences.
    m_checkBoxUseDefaultPath->SetValue(PrefBool(m_prefs, IE_LOG_DIR_USE_DEFAULT));
    m_textCtrlLogPath->ChangeValue(PrefString(m_prefs, IE_LOG_DIR_PATH));
    EnableLogPathControls();
    m_sliderVerbosity->SetValue(
        static_cast<int>(ClampPref(PrefLong(m_prefs, IE_LOG_VERBOSITY), m_sliderVerbosity->GetMin(),
                                   m_sliderVerbosity->GetMax())));
    m_checkBoxCheckUpdate->SetValue(PrefBool(m_prefs, IE_CHECK4UPDATE_WANTED));

    m_colourIndex = 0;
    m_choiceEntries->SetSelection(m_colourIndex);
    UpdateColourPickers();
    RepaintPreview();
    return true;
}

bool MyEnvOptionsDialog::TransferDataFromWindow()
{
    SetPrefBool(m_prefs, IE_TOOLTIPS_SHOW, m_checkBoxTooltips->GetValue());
    SetPrefBool(m_prefs, IE_TIP_OF_DAY_SHOW, m_checkBoxTipOfDay->GetValue());
    SetPrefBool(m_prefs, IE_LOG_FILE_WANTED, m_checkBoxLogToFile->GetValue());
    SetPrefBool(m_prefs, IE_LOG_DIR_USE_DEFAULT, m_checkBoxUseDefaultPath->GetValue());
    SetPrefLong(m_prefs, IE_LOG_VERBOSITY, m_sliderVerbosity->GetValue());
    SetPrefBool(m_prefs, IE_CHECK4UPDATE_WANTED, m_checkBoxCheckUpdate->GetValue());
    return true;
}

void MyEnvOptionsDialog::EnableLogPathControls()
{
    // Without a log file there is no directory to choose; with the default one, none either.
    const bool logToFile = m_checkBoxLogToFile->GetValue();
    const bool ownPath = logToFile && !m_checkBoxUseDefaultPath->GetValue();
    m_checkBoxUseDefaultPath->Enable(logToFile);
    m_textCtrlLogPath->Enable(ownPath);
    m_buttonLogPath->Enable(ownPath);
}

void MyEnvOptionsDialog::OnCheckLogToFile(wxCommandEvent&)
{
    EnableLogPathControls();
}

void MyEnvOptionsDialog::OnCheckUseDefaultPath(wxCommandEvent& event)
{
    // The field only shows a directory; what the log file uses is LogDir/Path.
    m_textCtrlLogPath->ChangeValue(event.IsChecked() ? UserDataDir(m_appName)
                                                     : PrefString(m_prefs, IE_LOG_DIR_PATH));
    EnableLogPathControls();
}

void MyEnvOptionsDialog::OnButtonLogPath(wxCommandEvent&)
{
    if (!m_dirChooser)
        return;
    wxString chosen;
    if (!m_dirChooser(this, _("Select Log file directory"), PrefString(m_prefs, IE_LOG_DIR_PATH),
                      chosen))
        return;
    // The preference names the log file's directory, so the choice is stored as it is.
    SetPrefString(m_prefs, IE_LOG_DIR_PATH, chosen);
    // The field shows the stored directory while the default is not in use.
    if (!m_checkBoxUseDefaultPath->GetValue())
        m_textCtrlLogPath->ChangeValue(chosen);
}

void MyEnvOptionsDialog::OnButtonCheckNow(wxCommandEvent&)
{
    // The check reports its own outcome to the user; this dialog stays open meanwhile.
    if (m_checkNow)
        m_checkNow();
}
