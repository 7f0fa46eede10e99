#include "gui/dialogs/about/MorlaAboutDlg.h"

#include "core/app/AboutFacts.h"
#include "core/app/ProgramVersion.h"
#include "gui/frame/DisplayArea.h"
#include "platform/Debugger.h"
#include "update/LibcurlSoftware.h"

#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/version.h>
#include <wx/versioninfo.h>

#include <algorithm>

MorlaAboutDlg::MorlaAboutDlg(wxWindow* parent, const AppContext& context, wxWindowID id,
                             const wxString& title, const wxPoint& pos, const wxSize& size,
                             long style)
    : MorlaAboutDlgBase(parent, id, title, pos, size, style), m_context(context),
      m_prefs(*context.prefs)
{
    m_copyrightFormat = m_staticTextCopyright->GetLabel();
    m_versionLabel = m_staticTextVersionInfo->GetLabel();
    m_compiledAsLabel = m_staticTextCompiledAs->GetLabel();
    // OK is the only button, and the toolkit would press it for the close box and for Escape,
    // keeping the page chosen. With no button standing for "close", the close box ends the
    // dialog with wxID_CANCEL; Escape does the same in OnCharHook.
    SetEscapeId(wxID_NONE);
}

bool MorlaAboutDlg::TransferDataToWindow()
{
    // As given: an ampersand in the name is a character, not a mnemonic.
    m_staticTextAppName->SetLabelText(m_context.appName);
    m_staticTextCompiler->SetLabel(CompilerName(BuildCompilerId()));

    wxString date, year;
    if (!m_context.linkTime || !m_context.linkTime(date, year))
        wxLogDebug("RetrieveLinkerTimestamp() failed");
    bool formatOk = true;
    m_staticTextCopyright->SetLabel(
        FillCopyrightLabel(m_copyrightFormat, CopyrightYearSpan(year), formatOk));
    if (!formatOk)
        wxLogDebug("The copyright label has no place for the years; the built-in one is used");

    m_staticTextVersionInfo->SetLabel(
        VersionLine(m_versionLabel, g_verMajor, g_verMinor, g_verBuild, date));
    m_staticTextCompiledAs->SetLabel(
        CompiledAsLine(m_compiledAsLabel, static_cast<int>(sizeof(void*) * 8)));
    m_staticTextWxVersion->SetLabel(
        ToolkitVersionText(wxMAJOR_VERSION, wxMINOR_VERSION, wxRELEASE_NUMBER));

    const SystemFacts system = CurrentSystemFacts();
    m_staticTextOS->SetLabelText(SystemLine(system));
    m_staticTextPort->SetLabelText(PortLine(system, IsDebuggerPresent()));

    // Paths are shown as they are, ampersands included.
    m_staticTextConfigFile->SetLabelText(ConfigDirText(m_context.dataDir));
    const LogFileFact log =
        LogFileFactFor(PrefBool(m_prefs, IE_LOG_FILE_WANTED), PrefString(m_prefs, IE_LOG_DIR_PATH));
    m_staticTextLogFile->SetLabelText(log.text);
    m_staticTextLogFile->Enable(log.enabled);

    // Nothing here asks the toolkit's platform information (wxPlatformInfo::Get, and
    // wxGetLibraryVersionInfo with it): gathering it runs uname and lsb_release found on PATH.
    wxString credits;
    for (const UsedSoftware& used : UsedSoftwareList(LibcurlSoftware())) {
        if (!credits.empty())
            credits << "\n";
        credits << UsedSoftwareLine(used);
    }
    m_staticTextCreditsList->SetLabelText(credits);

    // A stored page that the notebook does not have (an edited or older INI file) opens the
    // first page instead.
    const long page = PrefLong(m_prefs, IE_ABOUT_DLG_PAGE);
    const size_t pages = m_notebookData->GetPageCount();
    m_notebookData->SetSelection(
        page >= 0 && static_cast<size_t>(page) < pages ? static_cast<size_t>(page) : 0);

    GrowToFitTexts();
    return true;
}

void MorlaAboutDlg::GrowToFitTexts()
{
    // The dialog was fitted to the layout's short placeholders; the facts are longer. It grows
    // until they show whole (a larger size, from the user, stays), within the display.
    m_notebookData->SetMinSize(wxSize(std::max(300, m_notebookData->GetBestSize().x), -1));
    const wxSize needed = GetSizer()->ComputeFittingWindowSize(this);
    const wxSize now = GetSize();
    wxSize size(std::max(now.x, needed.x), std::max(now.y, needed.y));
    const wxRect area = DisplayClientArea(this);
    size.DecTo(area.GetSize());
    if (size != now) {
        SetSize(size);
        if (!area.Contains(GetRect()))
            CentreOnParent();
    }
    Layout();
}

bool MorlaAboutDlg::TransferDataFromWindow()
{
    const int page = m_notebookData->GetSelection();
    if (page != wxNOT_FOUND)
        SetPrefLong(m_prefs, IE_ABOUT_DLG_PAGE, page);
    return true;
}

void MorlaAboutDlg::OnIdle(wxIdleEvent& WXUNUSED(event))
{
    // The System page's texts changed after its layout was made; from the third idle event on
    // the page is laid out again, once.
    if (m_idleCount++ >= 2) {
        m_panelSystem->SendSizeEvent();
        UnbindIdle();
    }
}

void MorlaAboutDlg::OnCharHook(wxKeyEvent& event)
{
    // Escape leaves like the close box, without OK.
    if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE && IsModal()) {
        EndModal(wxID_CANCEL);
        return;
    }
    event.Skip();
}
