// The check for a newer version: one HTTP request, the reply read, the result shown.
#include "core/model/EnvDisplayText.h"
#include "core/prefs/MorlaConfig.h"
#include "gui/dialogs/updatecheck/MyBupNoUpdateDlg.h"
#include "gui/dialogs/updatecheck/MyUpdateCheckDlg.h"
#include "gui/frame/MorlaFrame.h"
#include "update/HttpGetRequest.h"
#include "update/UpdateAddress.h"
#include "update/UpdateReply.h"

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

namespace {

void SetStatusField0(wxStatusBar* statusBar, const wxString& text)
{
    if (statusBar)
        statusBar->SetStatusText(text, 0);
}

bool CheckWantedPref(const IniPrefs& prefs)
{
    return PrefBool(prefs, IE_CHECK4UPDATE_WANTED);
}

void SetCheckWantedPref(IniPrefs& prefs, bool wanted)
{
    SetPrefBool(prefs, IE_CHECK4UPDATE_WANTED, wanted);
}

} // namespace

bool MyFrame::Check4Update(bool manual)
{
    return RunUpdateCheck(manual, manual) == UpdateOutcome::Newer;
}

MyFrame::UpdateOutcome MyFrame::RunUpdateCheck(bool announceLatest, bool tellFailure)
{
    wxBusyCursor busy;
    SetStatusField0(m_statusBar, _("Checking for updates"));
    // The transfer blocks the event loop: paint the status text before it starts.
    if (m_statusBar)
        m_statusBar->Update();

    const wxString address = UpdateCheckAddress();
    const HttpGetRequest request(address, UpdateUserAgent());
    UpdateReply reply;
    wxString failure;
    if (request.GetResult() != CURLE_OK) {
        failure = wxString(curl_easy_strerror(request.GetResult()), wxConvLibc);
    } else {
        reply = ParseUpdateReply(request.GetReply());
        if (!reply.markerFound)
            wxLogDebug("Update check: the reply has no \"Latest Version\" (iStart != (-1))");
        failure = UpdateReplyFailure(request.GetHttpStatus(), reply);
    }

    if (!failure.empty()) {
        // Only an answer that names a version may be called "no newer version": anything else
        // is a failure, and one the user asked for is told in a box.
        const wxString text = wxString::Format(_("Update Check failed: %s"), failure);
        wxLogMessage("%s", text);
        SetStatusField0(m_statusBar, text);
        if (tellFailure)
            wxMessageBox(
                text + "\n" +
                    wxString::Format(_("Address asked: %s"), EscapeControls(ShownAddress(address))),
                _("Error"), wxOK | wxICON_ERROR, this);
        return UpdateOutcome::Failed;
    }

    const VersionNumber own{g_verMajor, g_verMinor, g_verBuild};
    if (IsNewerVersion(reply.latest, own)) {
        MyUpdateCheckDlg dlg(this, wxID_ANY, _("Check for Updates"), wxDefaultPosition,
                             wxSize(500, 300), wxDEFAULT_DIALOG_STYLE);
        // Each number was read into the 32-bit range, so it fits the format's %d.
        dlg.StaticTextVersion()->SetLabel(wxString::Format(
            dlg.StaticTextVersion()->GetLabel(), static_cast<int>(reply.latest.major),
            static_cast<int>(reply.latest.minor), static_cast<int>(reply.latest.build)));
        dlg.CheckBoxStartup()->SetValue(CheckWantedPref(Prefs()));
        dlg.ShowModal();
        // Whatever closed the dialog, the checkbox is the user's answer.
        SetCheckWantedPref(Prefs(), dlg.CheckBoxStartup()->GetValue());
        return UpdateOutcome::Newer;
    }

    if (announceLatest)
        wxMessageBox("You have the latest version!", "Notice", wxOK, this);
    SetStatusField0(m_statusBar, wxString());
    return UpdateOutcome::NotNewer;
}

void MyFrame::OnMenuCheckUpdate(wxCommandEvent& event)
{
    // A failure has been told in its own box; this dialog is for an answer without news.
    if (RunUpdateCheck(false, true) == UpdateOutcome::NotNewer) {
        MyBupNoUpdateDlg dlg(this, wxID_ANY, _("MyBupNoUpdateDlg"), wxDefaultPosition,
                             wxSize(500, 300), wxDEFAULT_DIALOG_STYLE);
        dlg.CheckBoxStartup()->SetValue(CheckWantedPref(Prefs()));
        dlg.ShowModal();
        SetCheckWantedPref(Prefs(), dlg.CheckBoxStartup()->GetValue());
    }
    event.Skip();
}
