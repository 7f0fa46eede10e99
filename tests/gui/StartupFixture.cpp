/*
 * Takes the one MyApp object of the process through a whole run and back to a blank state. SetUp
 * clears what an earlier run left in it, Start hands it a command line and calls OnInit, and Exit
 * closes the window and calls OnExit; TearDown calls Exit itself when the run is still open. The
 * preferences and the active log target are global too, so they are reset along with it.
 */
#include "StartupFixture.h"
#include "core/app/MyFileLog.h"
#include "core/app/wxFilterLog.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/wfstream.h>

#include <filesystem>

void StartupFixture::SetUp()
{
    ResetIniPrefs();
    wxTheApp->SetAppName("morla");
    MyApp& a = wxGetApp();
    a.m_frame = nullptr;
    a.m_logFilter = nullptr;
    a.m_logChain = nullptr;
    a.m_fileLog = nullptr;
    a.m_config = nullptr;
    a.m_dataDir.clear();
    a.m_logFileName.clear();
    std::filesystem::create_directories(home.ConfigHome());
}

void StartupFixture::TearDown()
{
    if (started && frame())
        Exit();
    for (wxWindow* w : wxTopLevelWindows)
        w->Destroy();
    // Destroy only queues a top-level window for deletion; pumping lets that happen before the
    // configuration and the log targets go.
    guitest::PumpPending();
    wxGetApp().m_frame = nullptr;
    wxGetApp().DiscardConfig();
    delete g_singleInstanceChecker;
    g_singleInstanceChecker = nullptr;
    ResetLogging();
    // Comes after the windows are gone, because the handler bound in MuteTipOfTheDay writes to the
    // preferences as its window goes.
    ResetIniPrefs();
}

void StartupFixture::ResetLogging()
{
    // Start-up leaves its own targets active; the tests log to stderr again.
    MyApp& a = wxGetApp();
    wxLog* active = wxLog::SetActiveTarget(nullptr);
    const bool programs = active == a.m_logChain || active == a.m_logFilter;
    delete a.m_logChain; // also ends the log file
    a.m_logChain = nullptr;
    a.m_fileLog = nullptr;
    delete a.m_logFilter;
    a.m_logFilter = nullptr;
    // Whatever the program's targets restored on their way out goes too.
    wxLog* restored = wxLog::SetActiveTarget(nullptr);
    // Keeps each target to one delete: the program's own are gone by now, and restored is deleted
    // just below.
    if (!programs && active != restored)
        delete active;
    delete restored;
    wxLog::SetActiveTarget(new wxLogStderr);
}

bool StartupFixture::Start(const std::vector<std::string>& args)
{
    m_args.assign({"morla"});
    m_args.insert(m_args.end(), args.begin(), args.end());
    m_argv.clear();
    // The pointers are taken only once m_args is complete, as growing it could move the strings.
    for (std::string& s : m_args)
        m_argv.push_back(s.data());
    m_argv.push_back(nullptr);
    wxTheApp->argc = static_cast<int>(m_args.size());
    wxTheApp->argv.Init(wxTheApp->argc, m_argv.data());
    started = wxGetApp().OnInit();
    // Has to come before the pumping below, whose idle events could open the tip.
    if (started && !showTipOfTheDay)
        MuteTipOfTheDay();
    guitest::PumpPending();
    return started;
}

void StartupFixture::MuteTipOfTheDay()
{
    MyFrame* window = frame();
    const bool wanted = PrefBool(g_iniPrefs, IE_TIP_OF_DAY_SHOW);
    SetPrefBool(g_iniPrefs, IE_TIP_OF_DAY_SHOW, false);
    // Put back before the preferences are saved, however the window goes.
    window->Bind(wxEVT_DESTROY, [window, wanted](wxWindowDestroyEvent& event) {
        // Destroy events of child windows travel up to the frame as well; only the frame's own may
        // put the preference back.
        if (event.GetEventObject() == window)
            SetPrefBool(g_iniPrefs, IE_TIP_OF_DAY_SHOW, wanted);
        event.Skip();
    });
}

void StartupFixture::Exit()
{
    ASSERT_NE(frame(), nullptr);
    wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
    frame()->GetEventHandler()->ProcessEvent(exit);
    guitest::PumpUntil([] { return wxTopLevelWindows.empty(); });
    wxGetApp().m_frame = nullptr;
    wxGetApp().OnExit();
    // Keeps TearDown from calling Exit a second time.
    started = false;
    ResetLogging();
}

std::unique_ptr<wxFileConfig> StartupFixture::Ini() const
{
    wxFileInputStream in(IniPath());
    if (!in.IsOk())
        return nullptr;
    return std::make_unique<wxFileConfig>(in);
}

void StartupFixture::WriteIni(const std::string& text)
{
    std::filesystem::create_directories(home.DataDir());
    guitest::WriteFile(IniPath(), text);
}
