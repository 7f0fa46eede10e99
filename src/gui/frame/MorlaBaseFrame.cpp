/*
 * Builds the main window's menus, toolbars, panes and status bar in one constructor, then ties
 * their events to virtual handlers that a derived frame overrides. A PaneManager docks four
 * toolbars, the grid's panel and the log's panel around the frame. Menu items and tools that do
 * the same thing mostly share one identifier, so that a single binding serves both. BindHandlers
 * runs last in the constructor, when the controls and identifiers it uses exist, and first in the
 * destructor, while they still do.
 */
#include "gui/frame/MorlaBaseFrame.h"

#include "gui/rc/EmbeddedImages.h"

#include <wx/aui/auibar.h>
#include <wx/iconbndl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <utility>

namespace {

// Looks the picture up by name in the global XRC resource, so it works only once
// RegisterEmbeddedImages has run. A name the resource lacks gives an invalid bitmap, not an
// exception.
wxBitmap Image(const char* name)
{
    return wxXmlResource::Get()->LoadBitmap(name);
}

// Every pane starts docked at layer 0, row 0, position 0 without the pane buttons.
wxAuiPaneInfo BasePane(const wxString& name)
{
    // The name is the key of the pane: saved perspectives match panes by it, and MyFrame fetches
    // "Main" and "logPanel" with it. Renaming one here loses its place in layouts users have
    // saved. Callers chain further settings onto the result, and a later call overrides the same
    // setting made here.
    return wxAuiPaneInfo()
        .Name(name)
        .Layer(0)
        .Row(0)
        .Position(0)
        .MaximizeButton(false)
        .CloseButton(false)
        .MinimizeButton(false)
        .PinButton(false);
}

} // namespace

// The order of the steps matters: images are registered before anything loads one, the manager
// gets its window before it gets panes, and events are bound when all widgets are there.
MyFrameBase::MyFrameBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                         const wxSize& size, long style)
{
    // The base was default-constructed, so the native window comes into being here; nothing can be
    // a child of the frame before this call.
    Create(parent, id, title, pos, size, style);

    // Must come before LoadIcon below and each call of Image, which look pictures up by name.
    RegisterEmbeddedImages();

    wxIconBundle icons;
    icons.AddIcon(wxXmlResource::Get()->LoadIcon("Morlax"));
    SetIcons(icons);

    m_menuBar = new wxMenuBar(0);
    // From here on the frame owns the menu bar, the bar owns each menu appended to it, and a menu
    // owns its items. The member pointers only refer to them, so the destructor deletes none.
    SetMenuBar(m_menuBar);

    // Every title and item has a mnemonic, so that the menus can be reached from the keyboard
    // (Alt+F opens File).
    m_menuFile = new wxMenu();
    m_menuBar->Append(m_menuFile, _("&File"));
    // The text after the tab is the accelerator: wxWidgets parses it and makes the key work
    // without the menu being open. A translation has to keep the tab and the key.
    m_menuItemReload =
        m_menuFile->Append(ID_MENU_RELOAD, _("&Reload\tF3"), _("Relaod the data"), wxITEM_NORMAL);
    // The same command as the Save tool.
    m_menuItemSaveReport =
        m_menuFile->Append(ID_TOOL_SAVE, _("&Save report...\tCtrl-S"),
                           _("Save the report of the variables shown"), wxITEM_NORMAL);
    m_menuFile->AppendSeparator();
    m_menuItemExit = m_menuFile->Append(wxID_EXIT, _("E&xit\tAlt-F4"), _("Exit"), wxITEM_NORMAL);

    m_menuOptions = new wxMenu();
    m_menuBar->Append(m_menuOptions, _("&Options"));
    m_menuItemSetup =
        m_menuOptions->Append(ID_MENU_SETUP, _("&Setup ..."), wxEmptyString, wxITEM_NORMAL);
    m_menuOptions->AppendSeparator();
    // A check item toggles itself when clicked, but OnUpdateLogWindowShow sets the mark again from
    // the stored preference, so the preference decides what the user sees.
    m_menuItemLogShow = m_menuOptions->Append(ID_MENU_LOG_SHOW, _("Show &log window\tCtrl-L"),
                                              _("Toggle the log window"), wxITEM_CHECK);
    // Not Ctrl+C: that copies, on every desktop.
    m_menuItemLogClear =
        m_menuOptions->Append(ID_MENU_LOG_CLEAR, _("&Clear log window\tCtrl-Shift-L"),
                              _("Clear the log window"), wxITEM_NORMAL);

    // The layout tools, also reachable without the mouse; the same identifiers as the tools.
    m_menuView = new wxMenu();
    m_menuBar->Append(m_menuView, _("&View"));
    m_menuItemPerspSave = m_menuView->Append(ID_TOOL_SAVE_PERSPECTIVE, _("&Save Perspective"),
                                             _("Save the current perspective"), wxITEM_NORMAL);
    m_menuItemPerspRestore =
        m_menuView->Append(ID_TOOL_RESTORE_PERSPECTIVE, _("&Restore Perspective"),
                           _("Restore last saved Perspective"), wxITEM_NORMAL);
    // "y": "L" is the Legend's.
    m_menuItemLayoutReset = m_menuView->Append(ID_TOOL_RESET_LAYOUT, _("Reset La&yout"),
                                               _("Reset window layout"), wxITEM_NORMAL);
    m_menuView->AppendSeparator();
    // The same command as the Find tool.
    m_menuItemFilter =
        m_menuView->Append(ID_TOOL_FIND, _("&Filter\tCtrl-F"),
                           _("Show only the variables that hold a text"), wxITEM_NORMAL);
    m_menuItemSortByName = m_menuView->Append(ID_MENU_SORT_BY_NAME, _("Sort by &name"),
                                              _("List the variables by name"), wxITEM_CHECK);
    m_menuItemWhichCommand =
        m_menuView->Append(ID_MENU_WHICH_COMMAND, _("&Which command...\tCtrl-W"),
                           _("Show which program PATH runs for a command"), wxITEM_NORMAL);
    m_menuItemLegend =
        m_menuView->Append(ID_MENU_LEGEND, _("&Legend\tF2"),
                           _("What each colour and mark of the grid means"), wxITEM_NORMAL);
    // Called at this point so that the contexts and the comparison end up at the bottom of the
    // View menu.
    AppendContextItems();

    m_menuCrash = new wxMenu();
    m_menuBar->Append(m_menuCrash, _("&Crash"));
    m_menuItemCrash = m_menuCrash->Append(ID_MENU_CRASH, _("&Crash"), wxEmptyString, wxITEM_NORMAL);

    m_menuHelp = new wxMenu();
    m_menuBar->Append(m_menuHelp, _("&Help"));
    m_menuItemHelp =
        m_menuHelp->Append(wxID_HELP, _("&Help\tF1"), _("Display help information"), wxITEM_NORMAL);
    m_menuItemCheckUpdate = m_menuHelp->Append(ID_MENU_CHECK_UPDATE, _("Check for &updates"),
                                               _("Check for updates"), wxITEM_NORMAL);
    m_menuItemAbout = m_menuHelp->Append(wxID_ABOUT, _("&About"), _("About dialog"), wxITEM_NORMAL);

    // The manager is no child window, so the frame has to delete it itself; see the destructor.
    m_auiMgr = new PaneManager();
    // Hooks the manager into the frame's event handling, ahead of the frame's own handlers. It has
    // to be undone with UnInit before the frame goes.
    m_auiMgr->SetManagedWindow(this);
    m_auiMgr->SetFlags(wxAUI_MGR_ALLOW_FLOATING | wxAUI_MGR_ALLOW_ACTIVE_PANE |
                       wxAUI_MGR_TRANSPARENT_DRAG | wxAUI_MGR_TRANSPARENT_HINT |
                       wxAUI_MGR_LIVE_RESIZE);
    m_auiMgr->GetArtProvider()->SetMetric(wxAUI_DOCKART_GRADIENT_TYPE, wxAUI_GRADIENT_NONE);

    // Each toolbar follows the same steps: create it, register its pane, add its tools, then call
    // Realize, which measures and lays out the tools. A tool added after Realize needs another
    // call to it.
    m_toolbarEdit = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxAUI_TB_PLAIN_BACKGROUND | wxAUI_TB_GRIPPER);
    m_toolbarEdit->SetToolBitmapSize(wxSize(16, 16));
    m_auiMgr->AddPane(m_toolbarEdit, BasePane("TbEdit")
                                         .Top()
                                         .CaptionVisible(false)
                                         .MinSize(wxSize(20, 20))
                                         .MaxSize(wxSize(100, 100))
                                         .ToolbarPane());
    wxAuiToolBarItem* reload =
        m_toolbarEdit->AddTool(wxID_ANY, _("Reload"), Image("Revert-16x16"), wxNullBitmap,
                               wxITEM_NORMAL, wxEmptyString, wxEmptyString, nullptr);
    // The tool was added with wxID_ANY, so the toolbar chose an identifier itself. It is kept
    // because BindHandlers needs it to tie the tool to the handler of the Reload menu item.
    m_reloadToolId = reload->GetId();
    m_toolbarEdit->Realize();

    m_toolbarSave = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxAUI_TB_PLAIN_BACKGROUND | wxAUI_TB_GRIPPER);
    m_toolbarSave->SetToolBitmapSize(wxSize(16, 16));
    m_auiMgr->AddPane(m_toolbarSave, BasePane("TbSave")
                                         .Top()
                                         .CaptionVisible(false)
                                         .MinSize(wxSize(20, 20))
                                         .MaxSize(wxSize(100, 100))
                                         .ToolbarPane());
    // Find and Save carry the identifiers of the Filter and "Save report..." items. A tool click
    // arrives as the same event type as a menu choice, so one handler and one update handler cover
    // item and tool.
    m_toolbarSave->AddTool(ID_TOOL_FIND, _("Find"), Image("find"), wxNullBitmap, wxITEM_NORMAL,
                           _("Find"), _("Find"), nullptr);
    m_toolbarSave->AddTool(ID_TOOL_SAVE, _("Save"), Image("save"), wxNullBitmap, wxITEM_NORMAL,
                           _("Save"), _("Save"), nullptr);
    m_toolbarSave->Realize();

    m_toolbarPersp = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxAUI_TB_PLAIN_BACKGROUND);
    m_toolbarPersp->SetToolBitmapSize(wxSize(16, 16));
    // Unlike the other toolbars this one has a caption and no gripper, so the caption is what the
    // user drags it by.
    m_auiMgr->AddPane(m_toolbarPersp, BasePane("TbPersp")
                                          .Top()
                                          .CaptionVisible(true)
                                          .Fixed()
                                          .BestSize(wxSize(36, 36))
                                          .MinSize(wxSize(36, 36))
                                          .MaxSize(wxSize(36, 36))
                                          .ToolbarPane());
    m_toolbarPersp->AddTool(ID_TOOL_SAVE_PERSPECTIVE, _("Save Perspective"),
                            Image("sc_saveastemplate"), wxNullBitmap, wxITEM_NORMAL,
                            _("Save the current perspective"), wxEmptyString, nullptr);
    m_toolbarPersp->AddTool(ID_TOOL_RESTORE_PERSPECTIVE, _("Restore Perspective"),
                            Image("sc_reload"), wxNullBitmap, wxITEM_NORMAL,
                            _("Restore last saved Perspective"), wxEmptyString, nullptr);
    m_toolbarPersp->AddTool(ID_TOOL_RESET_LAYOUT, _("Reset Layout"), Image("perspective_16"),
                            wxNullBitmap, wxITEM_NORMAL, _("Reset window layout"), wxEmptyString,
                            nullptr);
    m_toolbarPersp->Realize();

    m_toolbarHelp = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxAUI_TB_PLAIN_BACKGROUND | wxAUI_TB_GRIPPER);
    m_toolbarHelp->SetToolBitmapSize(wxSize(16, 16));
    m_toolbarHelp->SetToolTip(_("Display Help"));
    m_auiMgr->AddPane(m_toolbarHelp, BasePane("TbHelp")
                                         .Top()
                                         .CaptionVisible(false)
                                         .Fixed()
                                         .MinSize(wxSize(20, 20))
                                         .MaxSize(wxSize(100, 100))
                                         .ToolbarPane());
    // This identifier differs from the Setup item's ID_MENU_SETUP; BindHandlers ties both to
    // OnMenuOptionsSetup.
    m_toolbarHelp->AddTool(wxID_SETUP, _("Preferences"), Image("configure"), wxNullBitmap,
                           wxITEM_NORMAL, _("Set up preferences"), _("Set up preferences"),
                           nullptr);
    // Takes up the spare length of the bar and so pushes Help to its far end.
    m_toolbarHelp->AddStretchSpacer(1);
    m_toolbarHelp->AddTool(wxID_HELP, _("Help"), Image("Help"), wxNullBitmap, wxITEM_NORMAL,
                           _("Show help file"), _("Show help file"), nullptr);
    m_toolbarHelp->Realize();

    m_panelMain = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    // The centre pane gets whatever room the docked panes leave.
    m_auiMgr->AddPane(m_panelMain, BasePane("Main")
                                       .Caption(_("caption"))
                                       .CaptionVisible(false)
                                       .Center()
                                       .BestSize(wxSize(100, 100))
                                       .MinSize(wxSize(100, 100))
                                       .MaxSize(wxSize(100, 100)));
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    // The label and the field sit in a sizer of their own, so that the whole filter row can be
    // shown or hidden with one call on the outer sizer.
    m_sizerFilter = new wxBoxSizer(wxHORIZONTAL);
    m_sizerFilter->Add(new wxStaticText(m_panelMain, wxID_ANY, _("Filter:")), 0,
                       wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(5));
    // With wxTE_PROCESS_ENTER the Enter key reaches the field as an event instead of going to the
    // default handling of a dialog-like panel.
    m_textFilter = new wxTextCtrl(m_panelMain, ID_FILTER_TEXT, wxEmptyString, wxDefaultPosition,
                                  wxDefaultSize, wxTE_PROCESS_ENTER);
    m_textFilter->SetHint(_("Name, value or entry; Escape closes"));
    m_sizerFilter->Add(m_textFilter, 1, wxALIGN_CENTER_VERTICAL);
    mainSizer->Add(m_sizerFilter, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, FromDIP(5));
    // Shown by Find: the grid keeps all of its room until the user filters.
    mainSizer->Show(m_sizerFilter, false);
    // The description box comes once the manager has a width: made in the constructor, the
    // manager would place the box for a width it does not have yet, and GTK would complain.
    m_pgMgr = new wxPropertyGridManager(m_panelMain, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                        wxPG_BOLD_MODIFIED | wxPG_SPLITTER_AUTO_CENTER);
    m_pgMgr->SetWindowStyleFlag(m_pgMgr->GetWindowStyleFlag() | wxPG_DESCRIPTION);
    // Proportion 1 gives the grid all the height the filter row does not take, so showing that row
    // shrinks the grid and not the window.
    mainSizer->Add(m_pgMgr, 1, wxALL | wxEXPAND, FromDIP(5));
    m_panelMain->SetSizer(mainSizer);
    m_panelMain->Layout();
    mainSizer->Fit(m_panelMain);

    m_panelLog = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    // Three lines of the log (no fewer pixels than its scroll bar needs, see
    // EnvGridView::kLeastScrollingText) inside the panel's border.
    m_logPaneMin =
        wxSize(100, std::max(3 * m_panelLog->GetCharHeight(), FromDIP(50)) + FromDIP(10));
    m_auiMgr->AddPane(m_panelLog, BasePane("logPanel")
                                      .Caption(_("Log"))
                                      .CaptionVisible(true)
                                      .Bottom()
                                      .BestSize(wxSize(100, 100))
                                      .MinSize(m_logPaneMin)
                                      .MaxSize(wxSize(100, 100)));
    // AddPane only records a pane; this call places all six at once.
    m_auiMgr->Update();
    auto* logSizer = new wxBoxSizer(wxVERTICAL);
    // Read-only stops the user's typing, not the program's: a log target can still append text to
    // the control.
    m_textCtrlLog = new wxTextCtrl(m_panelLog, ID_LOG_TEXT, wxEmptyString, wxDefaultPosition,
                                   wxDefaultSize, wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2);
    logSizer->Add(m_textCtrlLog, 1, wxALL | wxEXPAND, FromDIP(5));
    m_panelLog->SetSizer(logSizer);
    m_panelLog->Layout();
    logSizer->Fit(m_panelLog);

    m_statusBar = new wxStatusBar(this, wxID_ANY, wxSTB_DEFAULT_STYLE);
    m_statusBar->SetFieldsCount(1);
    SetStatusBar(m_statusBar);

    SetName("MyFrameBase");
    // Dialog units follow the font, so the window grows with it: a character 8 wide and 16 high
    // gives 500 * 8 / 4 = 1000 by 300 * 16 / 8 = 600 pixels. This replaces the size handed to
    // Create, as Centre then replaces the position.
    SetSize(ConvertDialogToPixels(wxSize(500, 300)));
    Centre(wxBOTH);

    // Has to stay last: it uses m_textCtrlLog, m_textFilter and m_reloadToolId, which are set
    // above.
    BindHandlers(true);
}

// Which environment the grid shows, and what it is compared with; each start shows this
// session again.
void MyFrameBase::AppendContextItems()
{
    // The position in this table decides the identifier: the first entry gets 1301, the seventh
    // 1307, which is ID_MENU_CONTEXT_LAST. A new entry needs that constant raised too, or the item
    // stays unbound; 1308 and 1309 are free before ID_MENU_COMPARE.
    const std::pair<wxString, wxString> items[] = {
        {_("&This session"), _("The environment Morla was started with")},
        {_("Lo&gin shell"), _("What your login shell exports: runs your startup files")},
        {_("&Interactive login shell"),
         _("What your interactive login shell exports: runs your startup files")},
        {_("systemd &user manager"), _("The environment of the systemd user manager")},
        {_("&environment.d"),
         _("What environment.d gives the systemd user manager, read without running it")},
        {_("A &process..."), _("The environment one of your processes was started with")},
        {_("A saved rep&ort..."), _("A saved report, an env -0 dump or NAME=value lines")},
    };
    // Neighbouring radio items form one group, of which the first starts out checked. The
    // separators on both sides mark where the group begins and ends.
    m_menuView->AppendSeparator();
    int id = ID_MENU_CONTEXT_FIRST;
    for (const auto& [label, help] : items)
        m_menuView->AppendRadioItem(id++, label, help);
    m_menuView->AppendSeparator();
    m_menuItemCompare =
        m_menuView->Append(ID_MENU_COMPARE, _("&Compare with..."),
                           _("Compare the environment shown with another one"), wxITEM_NORMAL);
    m_menuItemOnlyDifferences =
        m_menuView->AppendCheckItem(ID_MENU_ONLY_DIFFERENCES, _("Only &differences"),
                                    _("Hide the variables that are the same in both environments"));
}

// Runs after the derived frame's destructor but before wxFrame destroys the child windows, so the
// controls that BindHandlers touches are still alive.
MyFrameBase::~MyFrameBase()
{
    BindHandlers(false);
    // Takes the manager out of the frame's event handling; deleting it while still hooked in would
    // leave the frame with a dangling handler.
    m_auiMgr->UnInit();
    delete m_auiMgr;
}

// The handlers are pointers to virtual methods, so an event reaches the override of the derived
// class although the base class is named here.
void MyFrameBase::BindHandlers(bool bind)
{
    // One table for both directions, so that unbinding mirrors binding exactly.
    auto menu = [this, bind](int id, void (MyFrameBase::*handler)(wxCommandEvent&)) {
        // Unbind finds an entry only when event type, method, sink and identifier all equal those
        // given to Bind.
        if (bind)
            Bind(wxEVT_MENU, handler, this, id);
        else
            Unbind(wxEVT_MENU, handler, this, id);
    };
    // wxWidgets sends update events by itself, in idle time and before a menu opens, to ask for
    // the enabled and checked state. These handlers run often and should stay cheap.
    auto update = [this, bind](int id, void (MyFrameBase::*handler)(wxUpdateUIEvent&)) {
        if (bind)
            Bind(wxEVT_UPDATE_UI, handler, this, id);
        else
            Unbind(wxEVT_UPDATE_UI, handler, this, id);
    };

    if (bind) {
        Bind(wxEVT_ENTER_WINDOW, &MyFrameBase::OnEnterWindow, this);
        Bind(wxEVT_CLOSE_WINDOW, &MyFrameBase::OnCloseWindow, this);
        Bind(wxEVT_CHAR_HOOK, &MyFrameBase::OnCharHook, this);
        // Key events do not travel up to the parent window as commands do, so they are bound on
        // the control itself, with the frame as the sink.
        m_textCtrlLog->Bind(wxEVT_KEY_DOWN, &MyFrameBase::OnLogKeyDown, this);
        m_textFilter->Bind(wxEVT_TEXT, &MyFrameBase::OnFilterText, this);
        m_textFilter->Bind(wxEVT_KEY_DOWN, &MyFrameBase::OnFilterKeyDown, this);
    } else {
        // Mirrors the branch above line for line; an event added there has to be added here as
        // well.
        Unbind(wxEVT_ENTER_WINDOW, &MyFrameBase::OnEnterWindow, this);
        Unbind(wxEVT_CLOSE_WINDOW, &MyFrameBase::OnCloseWindow, this);
        Unbind(wxEVT_CHAR_HOOK, &MyFrameBase::OnCharHook, this);
        m_textCtrlLog->Unbind(wxEVT_KEY_DOWN, &MyFrameBase::OnLogKeyDown, this);
        m_textFilter->Unbind(wxEVT_TEXT, &MyFrameBase::OnFilterText, this);
        m_textFilter->Unbind(wxEVT_KEY_DOWN, &MyFrameBase::OnFilterKeyDown, this);
    }
    menu(ID_MENU_RELOAD, &MyFrameBase::OnMenuFileReload);
    menu(wxID_EXIT, &MyFrameBase::OnMenuFileExit);
    menu(ID_MENU_SETUP, &MyFrameBase::OnMenuOptionsSetup);
    menu(ID_MENU_LOG_SHOW, &MyFrameBase::OnMenuLogWindowShow);
    update(ID_MENU_LOG_SHOW, &MyFrameBase::OnUpdateLogWindowShow);
    menu(ID_MENU_LOG_CLEAR, &MyFrameBase::OnMenuLogWindowClear);
    update(ID_MENU_LOG_CLEAR, &MyFrameBase::OnUpdateLogWindowClear);
    menu(wxID_HELP, &MyFrameBase::OnMenuHelp);
    update(wxID_HELP, &MyFrameBase::OnUpdateMenuHelp);
    menu(ID_MENU_CHECK_UPDATE, &MyFrameBase::OnMenuCheckUpdate);
    menu(wxID_ABOUT, &MyFrameBase::OnMenuAbout);
    // The identifier is known only at run time, unlike the others in this table.
    menu(m_reloadToolId, &MyFrameBase::OnMenuFileReload);
    update(ID_TOOL_FIND, &MyFrameBase::OnUpdateToolFind);
    update(ID_TOOL_SAVE, &MyFrameBase::OnUpdateToolSave);
    menu(ID_TOOL_FIND, &MyFrameBase::OnToolFind);
    menu(ID_TOOL_SAVE, &MyFrameBase::OnToolSave);
    menu(ID_MENU_SORT_BY_NAME, &MyFrameBase::OnMenuSortByName);
    update(ID_MENU_SORT_BY_NAME, &MyFrameBase::OnUpdateSortByName);
    menu(ID_MENU_WHICH_COMMAND, &MyFrameBase::OnMenuWhichCommand);
    menu(ID_MENU_LEGEND, &MyFrameBase::OnMenuLegend);
    update(ID_MENU_WHICH_COMMAND, &MyFrameBase::OnUpdateWhichCommand);
    menu(ID_TOOL_SAVE_PERSPECTIVE, &MyFrameBase::OnToolPerspectiveSave);
    menu(ID_TOOL_RESTORE_PERSPECTIVE, &MyFrameBase::OnToolPerspectiveRestore);
    menu(ID_TOOL_RESET_LAYOUT, &MyFrameBase::OnToolPerspectiveReset);
    menu(wxID_SETUP, &MyFrameBase::OnMenuOptionsSetup);
    // All seven contexts share one pair of handlers, so the event's identifier is what tells them
    // apart.
    for (int id = ID_MENU_CONTEXT_FIRST; id <= ID_MENU_CONTEXT_LAST; ++id) {
        menu(id, &MyFrameBase::OnMenuViewContext);
        update(id, &MyFrameBase::OnUpdateViewContext);
    }
    menu(ID_MENU_COMPARE, &MyFrameBase::OnMenuViewCompare);
    menu(ID_MENU_ONLY_DIFFERENCES, &MyFrameBase::OnMenuViewOnlyDifferences);
    update(ID_MENU_ONLY_DIFFERENCES, &MyFrameBase::OnUpdateViewOnlyDifferences);
    menu(wxID_HELP, &MyFrameBase::OnMenuHelp);
    update(wxID_HELP, &MyFrameBase::OnUpdateToolHelp);
}
