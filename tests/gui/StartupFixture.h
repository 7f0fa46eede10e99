// Runs the program's whole start-up in-process, inside a temporary home, and its shutdown.
#pragma once

#include "GuiTestSupport.h"
#include "core/prefs/MorlaConfig.h"
#include "gui/app/Morla.h"
#include "gui/frame/MorlaFrame.h"

#include <gtest/gtest.h>

#include "platform/InstanceLock.h"
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/sstream.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class StartupFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs MyApp::OnInit with the given command-line arguments (after the program name).
    bool Start(const std::vector<std::string>& args = {});
    // Ends the run the way the Exit command does: the window goes, then OnExit.
    void Exit();
    // Puts the tests' stderr target back and ends the program's own targets.
    void ResetLogging();

    std::string IniPath() const { return home.DataDir() + "/morla.ini"; }
    std::string IniText() const { return guitest::ReadFile(IniPath()); }
    // The INI file as the program would read it.
    std::unique_ptr<wxFileConfig> Ini() const;
    void WriteIni(const std::string& text);

    MyApp& app() { return wxGetApp(); }
    MyFrame* frame() { return wxGetApp().m_frame; }

    guitest::TempHome home;
    bool started = false;
    // The tip of the day would open a modal dialog a few idle events after start-up; tests
    // that are not about it keep it closed. The preference itself is left as the run had it.
    bool showTipOfTheDay = false;

private:
    void MuteTipOfTheDay();

    std::vector<std::string> m_args;
    std::vector<char*> m_argv;
};
