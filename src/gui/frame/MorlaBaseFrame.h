// MyFrameBase: the main window's widgets, images and event bindings; no behaviour.
#pragma once

#include "gui/frame/PaneManager.h"

#include <wx/aui/aui.h>
#include <wx/frame.h>
#include <wx/propgrid/manager.h>

class wxAuiToolBar;
class wxBoxSizer;
class wxPanel;
class wxStatusBar;
class wxTextCtrl;
class wxMenuBar;
class wxMenu;
class wxMenuItem;

enum {
    ID_LOG_TEXT = 1001,
    ID_TOOL_RESET_LAYOUT = 1002,
    ID_TOOL_SAVE = 1003,
    ID_TOOL_FIND = 1004,
    ID_TOOL_RESTORE_PERSPECTIVE = 1005,
    ID_MENU_CHECK_UPDATE = 1006,
    ID_MENU_CRASH = 1007,
    ID_MENU_LOG_CLEAR = 1008,
    ID_MENU_LOG_SHOW = 1009,
    ID_TOOL_SAVE_PERSPECTIVE = 1010,
    ID_MENU_SETUP = 1011,
    ID_MENU_RELOAD = 1012,
    ID_MENU_SORT_BY_NAME = 1031,
    ID_MENU_WHICH_COMMAND = 1032,
    ID_FILTER_TEXT = 1033,
    ID_MENU_LEGEND = 1034
};

// The View menu's environments, one radio item each in the order of EnvContextKinds(), then
// the comparison's items.
enum {
    ID_MENU_CONTEXT_FIRST = 1301,
    ID_MENU_CONTEXT_LAST = ID_MENU_CONTEXT_FIRST + 6,
    ID_MENU_COMPARE = 1310,
    ID_MENU_ONLY_DIFFERENCES = 1311,
};

class MyFrameBase : public wxFrame {
public:
    MyFrameBase(wxWindow* parent, wxWindowID id = wxID_ANY,
                const wxString& title = wxGetTranslation("MorlaBaseFrame"),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(500, 300),
                long style = wxDEFAULT_FRAME_STYLE);
    ~MyFrameBase() override;

    // Identifier the toolkit gave the Reload tool.
    int GetReloadToolId() const { return m_reloadToolId; }

    // The widgets the behaviour, start-up and the tests work with.
    PaneManager* AuiManager() const { return m_auiMgr; }
    wxPropertyGridManager* GridManager() const { return m_pgMgr; }
    wxTextCtrl* LogText() const { return m_textCtrlLog; }
    // The filter field above the grid.
    wxTextCtrl* FilterText() const { return m_textFilter; }
    // The log pane's minimum size: its caption aside, room for three lines of the log, to
    // which it gives way when the window is small.
    wxSize LogPaneMinSize() const { return m_logPaneMin; }

protected:
    virtual void OnEnterWindow(wxMouseEvent& event) { event.Skip(); }
    virtual void OnCloseWindow(wxCloseEvent& event) { event.Skip(); }
    // Every key pressed anywhere in the window, before the control with the focus sees it.
    virtual void OnCharHook(wxKeyEvent& event) { event.Skip(); }
    virtual void OnMenuFileReload(wxCommandEvent& event) { event.Skip(); }
    virtual void OnMenuFileExit(wxCommandEvent& event) { event.Skip(); }
    virtual void OnMenuOptionsSetup(wxCommandEvent& event) { event.Skip(); }
    virtual void OnMenuLogWindowShow(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateLogWindowShow(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnMenuLogWindowClear(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateLogWindowClear(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnMenuHelp(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateMenuHelp(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnMenuCheckUpdate(wxCommandEvent& event) { event.Skip(); }
    virtual void OnMenuAbout(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateToolFind(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnUpdateToolSave(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnToolPerspectiveSave(wxCommandEvent& event) { event.Skip(); }
    virtual void OnToolPerspectiveRestore(wxCommandEvent& event) { event.Skip(); }
    virtual void OnToolPerspectiveReset(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateToolHelp(wxUpdateUIEvent& event) { event.Skip(); }
    // The Find tool and "Filter" item; the Save tool and "Save report..." item.
    virtual void OnToolFind(wxCommandEvent& event) { event.Skip(); }
    virtual void OnToolSave(wxCommandEvent& event) { event.Skip(); }
    virtual void OnMenuSortByName(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateSortByName(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnMenuWhichCommand(wxCommandEvent& event) { event.Skip(); }
    // View > Legend: what the grid's colours and marks mean.
    virtual void OnMenuLegend(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateWhichCommand(wxUpdateUIEvent& event) { event.Skip(); }
    // Typing in the filter field, and keys pressed there.
    virtual void OnFilterText(wxCommandEvent& event) { event.Skip(); }
    virtual void OnFilterKeyDown(wxKeyEvent& event) { event.Skip(); }
    // Keys pressed in the log pane.
    virtual void OnLogKeyDown(wxKeyEvent& event) { event.Skip(); }
    // The View menu's environments and comparison.
    virtual void OnMenuViewContext(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateViewContext(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnMenuViewCompare(wxCommandEvent& event) { event.Skip(); }
    virtual void OnMenuViewOnlyDifferences(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateViewOnlyDifferences(wxUpdateUIEvent& event) { event.Skip(); }

    wxMenuBar* m_menuBar = nullptr;
    wxMenu* m_menuFile = nullptr;
    wxMenuItem* m_menuItemReload = nullptr;
    wxMenuItem* m_menuItemSaveReport = nullptr;
    wxMenuItem* m_menuItemExit = nullptr;
    wxMenu* m_menuOptions = nullptr;
    wxMenuItem* m_menuItemSetup = nullptr;
    wxMenuItem* m_menuItemLogShow = nullptr;
    wxMenuItem* m_menuItemLogClear = nullptr;
    wxMenu* m_menuView = nullptr;
    wxMenuItem* m_menuItemPerspSave = nullptr;
    wxMenuItem* m_menuItemPerspRestore = nullptr;
    wxMenuItem* m_menuItemLayoutReset = nullptr;
    wxMenuItem* m_menuItemFilter = nullptr;
    wxMenuItem* m_menuItemSortByName = nullptr;
    wxMenuItem* m_menuItemWhichCommand = nullptr;
    wxMenuItem* m_menuItemLegend = nullptr;
    wxMenuItem* m_menuItemCompare = nullptr;
    wxMenuItem* m_menuItemOnlyDifferences = nullptr;
    wxMenu* m_menuCrash = nullptr;
    wxMenuItem* m_menuItemCrash = nullptr;
    wxMenu* m_menuHelp = nullptr;
    wxMenuItem* m_menuItemHelp = nullptr;
    wxMenuItem* m_menuItemCheckUpdate = nullptr;
    wxMenuItem* m_menuItemAbout = nullptr;
    PaneManager* m_auiMgr = nullptr;
    wxAuiToolBar* m_toolbarEdit = nullptr;
    wxAuiToolBar* m_toolbarSave = nullptr;
    wxAuiToolBar* m_toolbarPersp = nullptr;
    wxAuiToolBar* m_toolbarHelp = nullptr;
    wxPanel* m_panelMain = nullptr;
    // The filter field and its label, above the grid; hidden until the user filters.
    wxBoxSizer* m_sizerFilter = nullptr;
    wxTextCtrl* m_textFilter = nullptr;
    wxPropertyGridManager* m_pgMgr = nullptr;
    wxPanel* m_panelLog = nullptr;
    wxTextCtrl* m_textCtrlLog = nullptr;
    wxStatusBar* m_statusBar = nullptr;
    wxSize m_logPaneMin;

private:
    void BindHandlers(bool bind);
    void AppendContextItems();

    int m_reloadToolId = wxID_NONE;
};
