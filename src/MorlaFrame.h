// MyFrame: the main window's behaviour.
#pragma once

#include "MorlaBaseFrame.h"
#include "core/ProgramVersion.h"

class wxLog;
class wxLogTextCtrl;
class wxHelpControllerHelpProvider;

class MyFrame : public MyFrameBase {
public:
    explicit MyFrame(wxWindow* parent);
    ~MyFrame() override;

    // False when the executable's version could not be read; start-up then ends.
    bool IsVersionOk() const { return m_versionOk; }

    void UpdateTitle(const wxString& extra);
    // Rebuilds the environment grid from the user's and the system's variables.
    void LoadEnv();
    // Asks the update server for the latest version; true when a newer one was announced.
    bool Check4Update(bool manual);

    // Loads a saved pane layout unless it would hide the grid pane; false when refused.
    bool ApplyPerspective(const wxString& perspective);

    wxHelpControllerHelpProvider* m_helpProvider = nullptr;
    wxString m_helpFile;
    wxLog* m_oldLogTarget = nullptr;
    wxString m_logPaneInfo;
    wxLogTextCtrl* m_logTarget = nullptr;
    wxString m_defaultPerspective;
    int m_idleCount = 0;
    bool m_helpAvailable = false;

protected:
    void OnMenuFileReload(wxCommandEvent& event) override;
    void OnMenuFileExit(wxCommandEvent& event) override;
    void OnMenuOptionsSetup(wxCommandEvent& event) override;
    void OnMenuLogWindowShow(wxCommandEvent& event) override;
    void OnUpdateLogWindowShow(wxUpdateUIEvent& event) override;
    void OnMenuLogWindowClear(wxCommandEvent& event) override;
    void OnUpdateLogWindowClear(wxUpdateUIEvent& event) override;
    void OnMenuCheckUpdate(wxCommandEvent& event) override;
    void OnUpdateToolFind(wxUpdateUIEvent& event) override;
    void OnUpdateToolSave(wxUpdateUIEvent& event) override;
    void OnToolPerspectiveSave(wxCommandEvent& event) override;
    void OnToolPerspectiveRestore(wxCommandEvent& event) override;
    void OnToolPerspectiveReset(wxCommandEvent& event) override;
    void OnUpdateToolHelp(wxUpdateUIEvent& event) override;
    void OnIdle(wxIdleEvent& event);

private:
    bool m_versionOk = false;
};
