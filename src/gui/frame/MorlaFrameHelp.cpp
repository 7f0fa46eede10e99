// The main window's help: finding the help book, opening it, and the tip of the day.
#include "core/help/HelpBookCheck.h"
#include "core/help/HelpFiles.h"
#include "core/model/EnvDisplayText.h"
#include "core/prefs/MorlaConfig.h"
#include "core/viewrules/DialogSize.h"
#include "gui/frame/DisplayArea.h"
#include "gui/frame/MorlaFrame.h"
#include "platform/Debugger.h"

#include <wx/cshelp.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_zip.h>
#include <wx/html/helpwnd.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/splitter.h>
#include <wx/sstream.h>
#include <wx/tipdlg.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>

namespace {

// The help book is a zip archive; the toolkit reads its pages through the archive handler,
// which must be registered once however many windows set up help.
void EnsureZipFileSystem()
{
    if (!wxFileSystem::HasHandlerForPath("book.htb#zip:index.html"))
        wxFileSystem::AddHandler(new wxZipFSHandler);
}

// The book is outside input that the toolkit trusts: a hostile one crashes or stalls it. It is
// checked, bounded in time and memory, before each time the toolkit reads it.
bool BookIsSafe(const wxString& path, wxString& reason)
{
    if (CheckHelpBookFile(path, reason))
        return true;
    wxLogError(_("The Help file \"%s\" is damaged and is not used: %s."), EscapeControls(path),
               reason);
    return false;
}

} // namespace

long MyFrame::Verbosity() const
{
    return PrefLong(Prefs(), IE_LOG_VERBOSITY);
}

void MyFrame::InitializeHelp()
{
    m_helpAvailable = false;
    const bool debugger = IsDebuggerPresent();
    const wxString exePath = ProgramExecutablePath();
    if (Verbosity() >= 5)
        wxLogMessage("%s", _("Exe Path: ") + EscapeControls(exePath));

    const wxFileName exe(exePath);
    const wxString exeFolder = exe.GetPath(wxPATH_GET_VOLUME);
    if (Verbosity() >= 5)
        wxLogMessage(_("Line %d Exe Path: %s"), __LINE__, EscapeControls(exeFolder));

    wxString folder;
    if (debugger) {
        folder = HelpBookFolder(exeFolder, m_context.appName, true);
        if (Verbosity() >= 4)
            wxLogMessage(_("Line %d Debugger: %s"), __LINE__, EscapeControls(folder));
    } else {
        if (Verbosity() >= 4)
            wxLogMessage(_("Line %d No Debugger: %s"), __LINE__, EscapeControls(exePath));
        folder = HelpBookFolder(exeFolder, m_context.appName, false);
        if (Verbosity() >= 4)
            wxLogMessage(_("Line %d No Debugger: %s"), __LINE__, EscapeControls(folder));
    }

    // Beside the executable in a build tree, in share/morla once installed.
    m_helpFile = FindHelpBook(exeFolder, m_context.appName, debugger,
                              [](const wxString& path) { return wxFileName::FileExists(path); });
    if (Verbosity() >= 4)
        wxLogMessage(_("Line: %d Final Path: %s"), __LINE__, EscapeControls(m_helpFile));

    wxYield();

    if (wxFileExists(m_helpFile))
        m_helpAvailable = true;
    else
        wxMessageBox(_("Cannot find the Help file: ") + m_helpFile, _("Error"), wxOK, nullptr);

    m_helpProvider = new wxHelpControllerHelpProvider;
    // Only one provider serves the program; one left by an earlier window goes.
    delete wxHelpProvider::Set(m_helpProvider);
    m_helpProvider->SetHelpController(&m_helpController);

    EnsureZipFileSystem();
    if (!m_helpSettings) {
        wxStringInputStream empty(wxEmptyString);
        m_helpSettings = std::make_unique<wxFileConfig>(empty);
        m_helpController.UseConfig(m_helpSettings.get());
    }
    // A missing book has been told in its box: a second error about the same book would
    // only stack on it. F1 reads a book that appears later.
    if (!m_helpAvailable)
        return;
    // The book is checked now, so that a damaged one is told at start-up; the toolkit reads it
    // at its first use. Reading it loads the system's whole MIME database, which would cost
    // every start a tenth of its time and a few MiB for a manual that most runs never open.
    wxString damage;
    if (!BookIsSafe(m_helpFile, damage)) {
        wxLogError(_("Cannot initialize the MS HTML Help system."));
        m_helpAvailable = false;
    }
}

bool MyFrame::LoadHelpBook()
{
    if (m_helpBookLoaded)
        return true;
    EnsureZipFileSystem();
    m_helpBookLoaded = m_helpController.Initialize(m_helpFile);
    if (!m_helpBookLoaded)
        wxLogError(_("Cannot initialize the MS HTML Help system."));
    return m_helpBookLoaded;
}

wxHtmlHelpController& MyFrame::HelpController()
{
    if (m_helpAvailable && !m_helpBookLoaded && wxFileExists(m_helpFile))
        LoadHelpBook();
    return m_helpController;
}

void MyFrame::OnMenuHelp(wxCommandEvent&)
{
    if (!wxFileExists(m_helpFile)) {
        wxMessageBox(_("Can't find the Help file: \n") + m_helpFile, _("Error"),
                     wxOK | wxICON_ERROR, nullptr);
        return;
    }
    // Checked again: the book may have been replaced since start-up, and the toolkit reads
    // its pages from the file as they are shown.
    wxString damage;
    if (!BookIsSafe(m_helpFile, damage)) {
        wxMessageBox(_("The Help file cannot be opened, it is damaged: \n") + m_helpFile + "\n" +
                         damage,
                     _("Error"), wxOK | wxICON_ERROR, nullptr);
        return;
    }
    // The book is read at its first use (or, when it appeared after start-up, now); without
    // it the window would be empty.
    if (!LoadHelpBook())
        return;
    m_helpController.DisplayContents();
    HookHelpWindowKeys();
}

void MyFrame::HookHelpWindowKeys()
{
    wxWindow* help = wxGetTopLevelParent(m_helpController.GetHelpWindow());
    if (!help || help == m_helpWindowHooked)
        return;
    m_helpWindowHooked = help;
    help->Bind(wxEVT_CHAR_HOOK, &MyFrame::OnHelpWindowCharHook, this);
    // A search from the field or its button: the results list takes the keyboard. Bound where
    // the toolkit handles them, ahead of it (the events go no further).
    wxHtmlHelpWindow* window = m_helpController.GetHelpWindow();
    window->Bind(wxEVT_TEXT_ENTER, &MyFrame::OnHelpSearched, this, wxID_HTML_SEARCHTEXT);
    window->Bind(wxEVT_BUTTON, &MyFrame::OnHelpSearched, this, wxID_HTML_SEARCHBUTTON);

    // The toolkit's window opens at 700 x 480 wherever the window manager puts it: it opens
    // at a size that shows the contents beside a page, on the display of the main window.
    const wxRect area = DisplayClientArea(this);
    const DialogExtent size = HelpWindowSize(area.width, area.height);
    help->SetSize(wxRect(area.x + (area.width - size.w) / 2, area.y + (area.height - size.h) / 2,
                         size.w, size.h));
    if (auto* splitter = wxDynamicCast(window->FindWindow(wxS("splitter")), wxSplitterWindow))
        splitter->SetSashPosition(size.w * 3 / 10);
    // The book's pages are listed, their sections are not: the contents fit at a glance.
    if (auto* contents = wxDynamicCast(window->FindWindow(wxID_HTML_TREECTRL), wxTreeCtrl)) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId book = contents->GetFirstChild(contents->GetRootItem(), cookie);
             book.IsOk(); book = contents->GetNextChild(contents->GetRootItem(), cookie))
            contents->Expand(book);
    }
}

void MyFrame::OnHelpWindowCharHook(wxKeyEvent& event)
{
    // Escape closes the manual's window, as it closes a dialog.
    if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE &&
        m_helpWindowHooked) {
        m_helpWindowHooked->Close();
        return;
    }
    // Return on a search result shows it (Up and Down do as they move).
    auto* results =
        m_helpWindowHooked
            ? wxDynamicCast(m_helpWindowHooked->FindWindow(wxID_HTML_SEARCHLIST), wxListBox)
            : nullptr;
    if (results && wxWindow::FindFocus() == results && event.GetModifiers() == wxMOD_NONE &&
        (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) &&
        results->GetSelection() != wxNOT_FOUND) {
        wxCommandEvent chosen(wxEVT_LISTBOX, results->GetId());
        chosen.SetEventObject(results);
        chosen.SetInt(results->GetSelection());
        results->GetEventHandler()->ProcessEvent(chosen);
        return;
    }
    event.Skip();
}

void MyFrame::OnHelpSearched(wxCommandEvent& event)
{
    wxHtmlHelpWindow* window = m_helpController.GetHelpWindow();
    auto* field =
        window ? wxDynamicCast(window->FindWindow(wxID_HTML_SEARCHTEXT), wxTextCtrl) : nullptr;
    auto* results =
        window ? wxDynamicCast(window->FindWindow(wxID_HTML_SEARCHLIST), wxListBox) : nullptr;
    if (!field || !results || field->GetLineText(0).empty()) {
        event.Skip();
        return;
    }
    // The search the toolkit's own handler would make, so that its results are there when it
    // returns (it runs a progress dialog's loop meanwhile): the first one is shown, and the list
    // takes the keyboard to go through the others.
    window->KeywordSearch(field->GetLineText(0), wxHELP_SEARCH_ALL);
    if (results->IsEmpty())
        return;
    if (results->GetSelection() == wxNOT_FOUND)
        results->SetSelection(0);
    results->SetFocus();
}

void MyFrame::ReleaseHelp()
{
    // The provider outlives the window; it must not point at the controller that goes with it.
    if (m_helpProvider && wxHelpProvider::Get() == m_helpProvider)
        m_helpProvider->SetHelpController(nullptr);
}

void MyFrame::ShowTipOfTheDay()
{
    if (!PrefBool(Prefs(), IE_TIP_OF_DAY_SHOW))
        return;

    const wxString exeFolder = wxFileName(ProgramExecutablePath()).GetPath(wxPATH_GET_VOLUME);
    const TipsFileSearch tips =
        FindTipsFile(m_context.dataDir, exeFolder, m_context.appName,
                     [](const wxString& path) { return wxFileName::FileExists(path); });
    if (tips.found.empty()) {
        if (Verbosity() >= 4) {
            wxString lookedAt;
            for (const wxString& path : tips.lookedAt)
                lookedAt << (lookedAt.empty() ? "" : ", ") << EscapeControls(path);
            wxLogMessage(_("No tip of the day: no tips file (looked for %s)."), lookedAt);
        }
        return;
    }

    // A negative index from a hand-edited file starts at the first tip.
    const long next = std::max<long>(0, PrefLong(Prefs(), IE_TIP_OF_DAY_NEXT));
    std::unique_ptr<wxTipProvider> provider(
        wxCreateFileTipProvider(tips.found, static_cast<size_t>(next)));
    const bool showAgain = wxShowTip(this, provider.get(), true);
    // The dialog's shadow can leave lines in coloured rows that nothing else repaints.
    m_pgMgr->GetGrid()->Refresh();
    SetPrefBool(Prefs(), IE_TIP_OF_DAY_SHOW, showAgain);
    SetPrefLong(Prefs(), IE_TIP_OF_DAY_NEXT, static_cast<int32_t>(provider->GetCurrentTip()));
}
