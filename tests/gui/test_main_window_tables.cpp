// The main window as built, read back against the tables of its layout: menus, tools, panes,
// control styles, status bar and bindings; and the start-up steps that act on it.
#include "StartupFixture.h"
#include "gui/frame/MorlaBaseFrame.h"
#include "platform/InstanceLock.h"
#include "support/LogCapture.h"

#include <wx/aui/auibar.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <set>
#include <string>
#include <vector>

using guitest::ExpectDialog;
using guitest::SeenDialog;

namespace {

// A frame of the layout class alone that notes every handler the bindings reach and lets the
// event go on, as the layout's own handlers do.
class RecordingFrame : public MyFrameBase {
public:
    // With no parent the frame belongs to nobody else, so the fixture has to destroy it.
    RecordingFrame() : MyFrameBase(nullptr) {}
    // Handler names in the order they ran. Tests empty the list before sending an event and then
    // compare it whole, so a missing, extra or misplaced call fails.
    std::vector<std::string> calls;

protected:
// The handler's name becomes the recorded string, so the routes table must spell names as the
// methods do. Skip() keeps the search for handlers going: without it a command bound twice would
// leave one entry, not two. With override, a handler that is renamed or changes its event type in
// the base class stops the build instead of silently going unrecorded.
#define MORLA_RECORD(Handler, Event)                                                               \
    void Handler(Event& event) override                                                            \
    {                                                                                              \
        calls.push_back(#Handler);                                                                 \
        event.Skip();                                                                              \
    }
    MORLA_RECORD(OnEnterWindow, wxMouseEvent)
    MORLA_RECORD(OnMenuFileReload, wxCommandEvent)
    MORLA_RECORD(OnMenuFileExit, wxCommandEvent)
    MORLA_RECORD(OnMenuOptionsSetup, wxCommandEvent)
    MORLA_RECORD(OnMenuLogWindowShow, wxCommandEvent)
    MORLA_RECORD(OnUpdateLogWindowShow, wxUpdateUIEvent)
    MORLA_RECORD(OnMenuLogWindowClear, wxCommandEvent)
    MORLA_RECORD(OnUpdateLogWindowClear, wxUpdateUIEvent)
    MORLA_RECORD(OnMenuHelp, wxCommandEvent)
    MORLA_RECORD(OnUpdateMenuHelp, wxUpdateUIEvent)
    MORLA_RECORD(OnMenuCheckUpdate, wxCommandEvent)
    MORLA_RECORD(OnMenuAbout, wxCommandEvent)
    MORLA_RECORD(OnUpdateToolFind, wxUpdateUIEvent)
    MORLA_RECORD(OnUpdateToolSave, wxUpdateUIEvent)
    MORLA_RECORD(OnToolPerspectiveSave, wxCommandEvent)
    MORLA_RECORD(OnToolPerspectiveRestore, wxCommandEvent)
    MORLA_RECORD(OnToolPerspectiveReset, wxCommandEvent)
    MORLA_RECORD(OnUpdateToolHelp, wxUpdateUIEvent)
    MORLA_RECORD(OnToolFind, wxCommandEvent)
    MORLA_RECORD(OnToolSave, wxCommandEvent)
    MORLA_RECORD(OnMenuSortByName, wxCommandEvent)
    MORLA_RECORD(OnUpdateSortByName, wxUpdateUIEvent)
    MORLA_RECORD(OnMenuWhichCommand, wxCommandEvent)
    MORLA_RECORD(OnUpdateWhichCommand, wxUpdateUIEvent)
    MORLA_RECORD(OnFilterText, wxCommandEvent)
#undef MORLA_RECORD
};

// Builds the frame directly, without Start(), so the tests see the layout as its constructor
// leaves it, before preferences or start-up steps act on it. A fresh frame per test keeps the
// recorded calls and pane state of one test out of the next.
class MainWindowTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Start-up registers them; this frame is built without it.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxInitAllImageHandlers();
        frame = new RecordingFrame;
    }
    void TearDown() override
    {
        // Destroy() on a top-level window puts off the deletion until events are processed.
        // Pumping the queue here completes it, so the old frame is gone before the next test
        // builds its own.
        frame->Destroy();
        guitest::PumpPending();
    }

    wxAuiToolBar* Toolbar(const char* pane)
    {
        // An unknown pane name gives a pane without a window, and the cast gives null for that as
        // well as for a window of another class. The toolbar test asserts the result before using
        // it.
        return wxDynamicCast(frame->AuiManager()->GetPane(pane).window, wxAuiToolBar);
    }

    RecordingFrame* frame = nullptr;
};

// Makes three passes over the same menu bar: against the table, then for clashing mnemonics, then
// for clashing accelerators. The last two read the bar itself rather than the table, so they need
// no change when an item is added.
TEST_F(MainWindowTables, MenuBar)
{
    struct Item {
        const char* text; // nullptr for a separator
        // For a separator neither this nor the help text is compared; the 0 just fills the slot.
        int id;
        const char* help;
        wxItemKind kind;
    };
    struct Menu {
        const char* title;
        std::vector<Item> items;
    };
    // Titles and items carry their mnemonics; "Clear log window" left Ctrl+C, which copies.
    const Menu menus[] = {
        {"&File",
         {{"&Reload\tF3", ID_MENU_RELOAD, "Relaod the data", wxITEM_NORMAL},
          {"&Save report...\tCtrl-S", ID_TOOL_SAVE, "Save the report of the variables shown",
           wxITEM_NORMAL},
          {nullptr, 0, "", wxITEM_SEPARATOR},
          {"E&xit\tAlt-F4", wxID_EXIT, "Exit", wxITEM_NORMAL}}},
        {"&Options",
         {{"&Setup ...", ID_MENU_SETUP, "", wxITEM_NORMAL},
          {nullptr, 0, "", wxITEM_SEPARATOR},
          {"Show &log window\tCtrl-L", ID_MENU_LOG_SHOW, "Toggle the log window", wxITEM_CHECK},
          {"&Clear log window\tCtrl-Shift-L", ID_MENU_LOG_CLEAR, "Clear the log window",
           wxITEM_NORMAL}}},
        {"&View",
         {{"&Save Perspective", ID_TOOL_SAVE_PERSPECTIVE, "Save the current perspective",
           wxITEM_NORMAL},
          {"&Restore Perspective", ID_TOOL_RESTORE_PERSPECTIVE, "Restore last saved Perspective",
           wxITEM_NORMAL},
          {"Reset La&yout", ID_TOOL_RESET_LAYOUT, "Reset window layout", wxITEM_NORMAL},
          {nullptr, 0, "", wxITEM_SEPARATOR},
          {"&Filter\tCtrl-F", ID_TOOL_FIND, "Show only the variables that hold a text",
           wxITEM_NORMAL},
          {"Sort by &name", ID_MENU_SORT_BY_NAME, "List the variables by name", wxITEM_CHECK},
          {"&Which command...\tCtrl-W", ID_MENU_WHICH_COMMAND,
           "Show which program PATH runs for a command", wxITEM_NORMAL},
          {"&Legend\tF2", ID_MENU_LEGEND, "What each colour and mark of the grid means",
           wxITEM_NORMAL},
          {nullptr, 0, "", wxITEM_SEPARATOR},
          {"&This session", ID_MENU_CONTEXT_FIRST, "The environment Morla was started with",
           wxITEM_RADIO},
          {"Lo&gin shell", ID_MENU_CONTEXT_FIRST + 1,
           "What your login shell exports: runs your startup files", wxITEM_RADIO},
          {"&Interactive login shell", ID_MENU_CONTEXT_FIRST + 2,
           "What your interactive login shell exports: runs your startup files", wxITEM_RADIO},
          {"systemd &user manager", ID_MENU_CONTEXT_FIRST + 3,
           "The environment of the systemd user manager", wxITEM_RADIO},
          {"&environment.d", ID_MENU_CONTEXT_FIRST + 4,
           "What environment.d gives the systemd user manager, read without running it",
           wxITEM_RADIO},
          {"A &process...", ID_MENU_CONTEXT_FIRST + 5,
           "The environment one of your processes was started with", wxITEM_RADIO},
          {"A saved rep&ort...", ID_MENU_CONTEXT_LAST,
           "A saved report, an env -0 dump or NAME=value lines", wxITEM_RADIO},
          {nullptr, 0, "", wxITEM_SEPARATOR},
          {"&Compare with...", ID_MENU_COMPARE, "Compare the environment shown with another one",
           wxITEM_NORMAL},
          {"Only &differences", ID_MENU_ONLY_DIFFERENCES,
           "Hide the variables that are the same in both environments", wxITEM_CHECK}}},
        {"&Crash", {{"&Crash", ID_MENU_CRASH, "", wxITEM_NORMAL}}},
        {"&Help",
         {{"&Help\tF1", wxID_HELP, "Display help information", wxITEM_NORMAL},
          {"Check for &updates", ID_MENU_CHECK_UPDATE, "Check for updates", wxITEM_NORMAL},
          {"&About", wxID_ABOUT, "About dialog", wxITEM_NORMAL}}},
    };

    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    // Fatal on a mismatch, because the loop uses one index for both the bar and the table.
    ASSERT_EQ(bar->GetMenuCount(), std::size(menus));
    for (size_t m = 0; m < std::size(menus); ++m) {
        SCOPED_TRACE(menus[m].title);
        // GetMenuLabel() keeps the ampersand, so a moved mnemonic fails here even if the visible
        // words are the same.
        EXPECT_EQ(bar->GetMenuLabel(m), menus[m].title);
        const wxMenuItemList& items = bar->GetMenu(m)->GetMenuItems();
        ASSERT_EQ(items.size(), menus[m].items.size());
        // The items come as a linked list, so the table's position is counted alongside. The size
        // check above keeps this index in range.
        size_t i = 0;
        for (const wxMenuItem* item : items) {
            const Item& expected = menus[m].items[i++];
            // A separator has no text, so it gets a readable name in failure output.
            SCOPED_TRACE(expected.text ? expected.text : "separator");
            EXPECT_EQ(item->GetKind(), expected.kind);
            // The kind is all that identifies a separator; its other table fields are fillers.
            if (expected.kind == wxITEM_SEPARATOR)
                continue;
            EXPECT_EQ(item->GetItemLabel(), expected.text);
            EXPECT_EQ(item->GetId(), expected.id);
            EXPECT_EQ(item->GetHelp(), expected.help);
        }
    }

    // Each mnemonic opens or picks one thing: unique among the titles and within each menu.
    auto mnemonic = [](const wxString& label) {
        // Takes the character after the first ampersand in lower case: "E&xit\tAlt-F4" gives "x"
        // and "Lo&gin shell" gives "g". A label without an ampersand gives an empty string, so two
        // such items in one menu would count as a clash.
        const size_t at = label.find('&');
        return at == wxString::npos ? wxString() : label.Mid(at + 1, 1).Lower();
    };
    std::set<wxString> titles;
    for (size_t m = 0; m < bar->GetMenuCount(); ++m) {
        // insert() reports false in its second member when the key was already in the set, which
        // is how a duplicate shows.
        EXPECT_TRUE(titles.insert(mnemonic(bar->GetMenuLabel(m))).second) << bar->GetMenuLabel(m);
        // Starts empty for every menu, because an item's mnemonic matters while its own menu is
        // open. "&Save report..." under File and "&Save Perspective" under View may therefore
        // share the letter s.
        std::set<wxString> keys;
        for (const wxMenuItem* item : bar->GetMenu(m)->GetMenuItems()) {
            if (!item->IsSeparator()) {
                EXPECT_TRUE(keys.insert(mnemonic(item->GetItemLabel())).second)
                    << item->GetItemLabel();
            }
        }
    }
    // One title without a mnemonic would pass the uniqueness check as a single empty entry, so it
    // is ruled out here.
    EXPECT_EQ(titles.count(wxString()), 0u);

    // Each accelerator is one item's: none is given twice.
    std::set<wxString> accelerators;
    // One set serves the whole bar, since an accelerator works without its menu being open. The
    // part after the tab is compared as lower-case text: "&Reload\tF3" gives "f3", and "ctrl-l"
    // and "ctrl-shift-l" are different entries. The same keys written in two ways, such as with
    // "+" and with "-", would not be seen as a clash.
    for (size_t m = 0; m < bar->GetMenuCount(); ++m) {
        for (const wxMenuItem* item : bar->GetMenu(m)->GetMenuItems()) {
            const wxString label = item->GetItemLabel();
            if (label.Find('\t') != wxNOT_FOUND) {
                EXPECT_TRUE(accelerators.insert(label.AfterFirst('\t').Lower()).second) << label;
            }
        }
    }
}

TEST_F(MainWindowTables, Toolbars)
{
    struct Tool {
        const char* label; // nullptr for the stretch spacer
        int id;            // 0: the fresh identifier of the Reload tool
        const char* shortHelp;
        const char* longHelp;
    };
    struct Bar {
        const char* pane;
        bool gripper;
        // In display order, spacers included, since the toolbar counts a spacer as a tool: TbHelp
        // has three entries for its two buttons.
        std::vector<Tool> tools;
    };
    const Bar bars[] = {
        {"TbEdit", true, {{"Reload", 0, "", ""}}},
        {"TbSave",
         true,
         {{"Find", ID_TOOL_FIND, "Find", "Find"}, {"Save", ID_TOOL_SAVE, "Save", "Save"}}},
        {"TbPersp",
         // Built without one; the toolbar-pane setting gives it its gripper.
         true,
         {{"Save Perspective", ID_TOOL_SAVE_PERSPECTIVE, "Save the current perspective", ""},
          {"Restore Perspective", ID_TOOL_RESTORE_PERSPECTIVE, "Restore last saved Perspective",
           ""},
          {"Reset Layout", ID_TOOL_RESET_LAYOUT, "Reset window layout", ""}}},
        {"TbHelp",
         true,
         {{"Preferences", wxID_SETUP, "Set up preferences", "Set up preferences"},
          {nullptr, 0, "", ""},
          {"Help", wxID_HELP, "Show help file", "Show help file"}}},
    };

    for (const Bar& b : bars) {
        SCOPED_TRACE(b.pane);
        wxAuiToolBar* bar = Toolbar(b.pane);
        // Fatal on null, as everything after it reads from the toolbar.
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetParent(), frame);
        EXPECT_TRUE(bar->HasFlag(wxAUI_TB_PLAIN_BACKGROUND));
        EXPECT_EQ(bar->HasFlag(wxAUI_TB_GRIPPER), b.gripper);
        ASSERT_EQ(bar->GetToolCount(), static_cast<int>(b.tools.size()));
        for (size_t i = 0; i < b.tools.size(); ++i) {
            const Tool& t = b.tools[i];
            wxAuiToolBarItem* item = bar->FindToolByIndex(static_cast<int>(i));
            ASSERT_NE(item, nullptr);
            if (!t.label) {
                SCOPED_TRACE("stretch spacer");
                // The toolbar's own kind for spacers is not public: none of the tool kinds.
                for (wxItemKind kind :
                     {wxITEM_NORMAL, wxITEM_CHECK, wxITEM_RADIO, wxITEM_SEPARATOR, wxITEM_DROPDOWN})
                    EXPECT_NE(item->GetKind(), kind);
                // A label or an embedded control would also pass the kind checks above. The empty
                // label and the missing window rule those out, and the proportion of 1 tells a
                // spacer that stretches from one of fixed width.
                EXPECT_EQ(item->GetProportion(), 1);
                EXPECT_TRUE(item->GetLabel().empty());
                EXPECT_EQ(item->GetWindow(), nullptr);
                continue;
            }
            SCOPED_TRACE(t.label);
            EXPECT_EQ(item->GetKind(), wxITEM_NORMAL);
            EXPECT_EQ(item->GetLabel(), t.label);
            // The Reload tool's identifier is not a constant, so its table entry holds 0 and the
            // real value is asked of the frame.
            EXPECT_EQ(item->GetId(), t.id ? t.id : frame->GetReloadToolId());
            EXPECT_EQ(item->GetShortHelp(), t.shortHelp);
            EXPECT_EQ(item->GetLongHelp(), t.longHelp);
            EXPECT_TRUE(item->GetBitmapBundle().IsOk());
            // The width alone is checked, because the heights differ: the image tests list find
            // and save as 16 by 15 and the other small images as 16 by 16.
            EXPECT_EQ(item->GetBitmapBundle().GetDefaultSize().x, 16);
        }
    }
    // The Reload tool's identifier is a fresh one, none of the program's own.
    EXPECT_TRUE(frame->GetReloadToolId() < ID_LOG_TEXT ||
                frame->GetReloadToolId() > ID_MENU_RELOAD);
    // The range check above accepts values below the program's identifiers, so wxID_ANY needs a
    // check of its own. A handler bound to it would answer to every identifier.
    EXPECT_NE(frame->GetReloadToolId(), wxID_ANY);
    EXPECT_EQ(Toolbar("TbHelp")->GetToolTipText(), "Display Help");
}

// Compares the manager's pane list with a table, row by row. The values are those in place after
// all the pane settings have been applied, so the order in which the layout sets them shows in the
// results.
TEST_F(MainWindowTables, PanesAndTheirManager)
{
    struct PaneRow {
        const char* name;
        const char* caption;
        int dir;
        int layer;
        wxSize best; // wxDefaultSize where the table fixes none
        wxSize min;
        wxSize max;
        bool captionShown;
        bool toolbar;
        bool fixed;
    };
    // Marks a row whose best size is left open; the loop skips that comparison.
    const wxSize none = wxDefaultSize;
    const PaneRow panes[] = {
        {"TbEdit", "", wxAUI_DOCK_TOP, 10, none, {20, 20}, {100, 100}, false, true, true},
        {"TbSave", "", wxAUI_DOCK_TOP, 10, none, {20, 20}, {100, 100}, false, true, true},
        {"TbPersp", "", wxAUI_DOCK_TOP, 10, {36, 36}, {36, 36}, {36, 36}, false, true, true},
        {"TbHelp", "", wxAUI_DOCK_TOP, 10, none, {20, 20}, {100, 100}, false, true, true},
        {"Main",
         "caption",
         wxAUI_DOCK_CENTER,
         0,
         {100, 100},
         {100, 100},
         {100, 100},
         false,
         false,
         false},
        // Lower than it is tall at first, so that it can give way to the grid.
        {"logPanel",
         "Log",
         wxAUI_DOCK_BOTTOM,
         0,
         {100, 100},
         frame->LogPaneMinSize(),
         {100, 100},
         true,
         false,
         false},
    };
    // The log pane's row takes its minimum from the frame itself, so comparing it there proves
    // little. These three checks give the value its limits: exactly 100 wide, lower than 100, and
    // at least three text lines high. With a character height of 17, for example, 51 to 99 would
    // pass.
    EXPECT_EQ(frame->LogPaneMinSize().x, 100);
    EXPECT_LT(frame->LogPaneMinSize().y, 100);
    EXPECT_GE(frame->LogPaneMinSize().y, 3 * frame->LogText()->GetCharHeight());
    wxAuiManager* mgr = frame->AuiManager();
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mgr->GetManagedWindow(), frame);
    // The number is the sum of the five flags named in the next check: 1, 2, 4, 8 and 0x100.
    // Having both means that neither a changed flag set nor a changed flag value goes unnoticed.
    EXPECT_EQ(mgr->GetFlags(), 0x10Fu);
    EXPECT_EQ(mgr->GetFlags(),
              static_cast<unsigned>(wxAUI_MGR_ALLOW_FLOATING | wxAUI_MGR_ALLOW_ACTIVE_PANE |
                                    wxAUI_MGR_TRANSPARENT_DRAG | wxAUI_MGR_TRANSPARENT_HINT |
                                    wxAUI_MGR_LIVE_RESIZE));
    EXPECT_EQ(mgr->GetArtProvider()->GetMetric(wxAUI_DOCKART_GRADIENT_TYPE), wxAUI_GRADIENT_NONE);
    // Fatal on a mismatch, because the loop indexes both lists with i.
    ASSERT_EQ(mgr->GetAllPanes().GetCount(), std::size(panes));

    for (size_t i = 0; i < std::size(panes); ++i) {
        const PaneRow& p = panes[i];
        SCOPED_TRACE(p.name);
        // Added in the table's order.
        const wxAuiPaneInfo& info = mgr->GetAllPanes()[i];
        EXPECT_EQ(info.name, p.name);
        EXPECT_EQ(info.caption, p.caption);
        EXPECT_EQ(info.dock_direction, p.dir);
        // Higher layers lie further from the centre, so the toolbars in layer 10 stay outside the
        // log pane in layer 0.
        EXPECT_EQ(info.dock_layer, p.layer);
        // With the same direction, layer and row, the four toolbars share one strip along the top.
        EXPECT_EQ(info.dock_row, 0);
        if (p.best != none) {
            EXPECT_EQ(info.best_size, p.best);
        }
        EXPECT_EQ(info.min_size, p.min);
        EXPECT_EQ(info.max_size, p.max);
        // Caption text and caption visibility are separate settings: the Main pane has a text but
        // does not show it, while the log pane shows "Log".
        EXPECT_EQ(info.HasCaption(), p.captionShown);
        EXPECT_EQ(info.IsToolbar(), p.toolbar);
        // A toolbar draws its own gripper; the pane draws none.
        EXPECT_FALSE(info.HasGripper());
        EXPECT_EQ(info.IsFixed(), p.fixed);
        EXPECT_TRUE(info.IsShown());
        EXPECT_TRUE(info.IsDocked());
        // The toolbar-pane setting comes last and turns the close flag back on; a toolbar pane
        // has no caption to show it in.
        EXPECT_EQ(info.HasCloseButton(), p.toolbar);
        EXPECT_FALSE(info.HasMaximizeButton());
        EXPECT_FALSE(info.HasMinimizeButton());
        EXPECT_FALSE(info.HasPinButton());
    }
    // Each window sits in the pane of its name.
    EXPECT_EQ(mgr->GetPane("Main").window, frame->GridManager()->GetParent());
    // The managed window is the panel around the control, not the control itself, hence
    // GetParent().
    EXPECT_EQ(mgr->GetPane("logPanel").window, frame->LogText()->GetParent());
}

// Checks the two controls with the same loop, as they share one structure: a frame holds a panel,
// the panel a vertical box sizer, and the sizer the control. The status bar and the frame's own
// name, title and icon follow.
TEST_F(MainWindowTables, ControlsAndStatusBar)
{
    // The grid and the log text each fill their panel, with a 5 pixel border all round.
    struct Control {
        const char* name;
        wxWindow* window;
        wxWindowID id;
        long style;
    };
    // No fixed identifier is required of the grid, so its row repeats the one it has. The log text
    // must carry ID_LOG_TEXT, which other code can look it up by.
    const Control controls[] = {
        {"grid", frame->GridManager(), frame->GridManager()->GetId(),
         wxPG_BOLD_MODIFIED | wxPG_SPLITTER_AUTO_CENTER | wxPG_DESCRIPTION},
        {"log text", frame->LogText(), ID_LOG_TEXT, wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.window->GetId(), c.id);
        // Masking with the expected bits means that the listed styles must be set while others may
        // be set as well. Styles that must be absent are therefore checked separately after the
        // loop.
        EXPECT_EQ(c.window->GetWindowStyleFlag() & c.style, c.style);
        wxWindow* panel = c.window->GetParent();
        ASSERT_TRUE(wxDynamicCast(panel, wxPanel));
        EXPECT_EQ(panel->GetParent(), frame);
        EXPECT_TRUE(panel->HasFlag(wxTAB_TRAVERSAL));
        ASSERT_NE(panel->GetSizer(), nullptr);
        auto* box = wxDynamicCast(panel->GetSizer(), wxBoxSizer);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetOrientation(), wxVERTICAL);
        // GetItem() does not search nested sizers by default, so the control has to be a direct
        // item of the box.
        const wxSizerItem* item = box->GetItem(c.window);
        ASSERT_NE(item, nullptr);
        // Proportion 1 shares out spare height in a vertical box, and wxEXPAND covers the width;
        // it takes both for the control to fill its panel.
        EXPECT_EQ(item->GetProportion(), 1);
        EXPECT_EQ(item->GetFlag() & (wxALL | wxEXPAND), wxALL | wxEXPAND);
        // The expected border goes through the same conversion from device-independent pixels, so
        // the check does not depend on the display's scale.
        EXPECT_EQ(item->GetBorder(), frame->FromDIP(5));
    }
    // The grid's style is exactly the three flags: no toolbar, no hidden categories.
    EXPECT_FALSE(frame->GridManager()->HasFlag(wxPG_TOOLBAR));
    EXPECT_FALSE(frame->GridManager()->HasFlag(wxPG_HIDE_CATEGORIES));
    EXPECT_TRUE(frame->LogText()->IsMultiLine());
    EXPECT_FALSE(frame->LogText()->IsEditable());
    EXPECT_TRUE(frame->LogText()->GetValue().empty());

    wxStatusBar* status = frame->GetStatusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetParent(), frame);
    EXPECT_EQ(status->GetFieldsCount(), 1);
    EXPECT_EQ(status->GetWindowStyleFlag() & wxSTB_DEFAULT_STYLE, wxSTB_DEFAULT_STYLE);
    EXPECT_TRUE(status->GetStatusText(0).empty());

    EXPECT_EQ(frame->GetName(), "MyFrameBase");
    EXPECT_EQ(frame->GetTitle(), "MorlaBaseFrame");
    ASSERT_EQ(frame->GetIcons().GetIconCount(), 1u);
    EXPECT_TRUE(frame->GetIcons().GetIconByIndex(0).IsOk());
}

// Sends one event per route straight to the frame and compares the recorded handler names with the
// table. No menu or toolbar is clicked: what is tested is the binding of event type and identifier
// to a handler.
TEST_F(MainWindowTables, EveryCommandReachesItsHandler)
{
    struct Route {
        const char* name;
        wxEventType type;
        int id; // 0: the Reload tool's identifier
        // The complete list expected, in calling order. An empty one means that none of the
        // recorded handlers may run.
        std::vector<std::string> handlers;
    };
    const Route routes[] = {
        {"Reload item", wxEVT_MENU, ID_MENU_RELOAD, {"OnMenuFileReload"}},
        {"Reload tool", wxEVT_MENU, 0, {"OnMenuFileReload"}},
        {"Exit", wxEVT_MENU, wxID_EXIT, {"OnMenuFileExit"}},
        {"Setup item", wxEVT_MENU, ID_MENU_SETUP, {"OnMenuOptionsSetup"}},
        {"Preferences tool", wxEVT_MENU, wxID_SETUP, {"OnMenuOptionsSetup"}},
        {"Show log window", wxEVT_MENU, ID_MENU_LOG_SHOW, {"OnMenuLogWindowShow"}},
        {"Show log window state", wxEVT_UPDATE_UI, ID_MENU_LOG_SHOW, {"OnUpdateLogWindowShow"}},
        {"Clear log window", wxEVT_MENU, ID_MENU_LOG_CLEAR, {"OnMenuLogWindowClear"}},
        {"Clear log window state", wxEVT_UPDATE_UI, ID_MENU_LOG_CLEAR, {"OnUpdateLogWindowClear"}},
        // Bound twice, item and tool; the later binding is tried first.
        {"Help", wxEVT_MENU, wxID_HELP, {"OnMenuHelp", "OnMenuHelp"}},
        {"Help state", wxEVT_UPDATE_UI, wxID_HELP, {"OnUpdateToolHelp", "OnUpdateMenuHelp"}},
        {"Check for updates", wxEVT_MENU, ID_MENU_CHECK_UPDATE, {"OnMenuCheckUpdate"}},
        {"About", wxEVT_MENU, wxID_ABOUT, {"OnMenuAbout"}},
        {"Find state", wxEVT_UPDATE_UI, ID_TOOL_FIND, {"OnUpdateToolFind"}},
        {"Save state", wxEVT_UPDATE_UI, ID_TOOL_SAVE, {"OnUpdateToolSave"}},
        {"Save Perspective", wxEVT_MENU, ID_TOOL_SAVE_PERSPECTIVE, {"OnToolPerspectiveSave"}},
        {"Restore Perspective",
         wxEVT_MENU,
         ID_TOOL_RESTORE_PERSPECTIVE,
         {"OnToolPerspectiveRestore"}},
        {"Reset Layout", wxEVT_MENU, ID_TOOL_RESET_LAYOUT, {"OnToolPerspectiveReset"}},
        // The Find and Save tools share their commands with the Filter and Save report items.
        {"Find click", wxEVT_MENU, ID_TOOL_FIND, {"OnToolFind"}},
        {"Save click", wxEVT_MENU, ID_TOOL_SAVE, {"OnToolSave"}},
        {"Sort by name", wxEVT_MENU, ID_MENU_SORT_BY_NAME, {"OnMenuSortByName"}},
        {"Sort by name state", wxEVT_UPDATE_UI, ID_MENU_SORT_BY_NAME, {"OnUpdateSortByName"}},
        {"Which command", wxEVT_MENU, ID_MENU_WHICH_COMMAND, {"OnMenuWhichCommand"}},
        {"Which command state", wxEVT_UPDATE_UI, ID_MENU_WHICH_COMMAND, {"OnUpdateWhichCommand"}},
        // Commands without a handler.
        {"Crash", wxEVT_MENU, ID_MENU_CRASH, {}},
        {"Reload state", wxEVT_UPDATE_UI, ID_MENU_RELOAD, {}},
        {"About state", wxEVT_UPDATE_UI, wxID_ABOUT, {}},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.name);
        // Without this the names from earlier routes would still be in the list and the comparison
        // would fail.
        frame->calls.clear();
        const int id = r.id ? r.id : frame->GetReloadToolId();
        // The state handlers take a wxUpdateUIEvent, so the object sent must really be one; a
        // wxCommandEvent carrying that type would hand them the wrong class.
        if (r.type == wxEVT_UPDATE_UI) {
            wxUpdateUIEvent event(id);
            event.SetEventObject(frame);
            frame->ProcessWindowEvent(event);
        } else {
            wxCommandEvent event(r.type, id);
            event.SetEventObject(frame);
            frame->ProcessWindowEvent(event);
        }
        // Comparing whole vectors checks count and order as well as names. Help must give the same
        // name twice, and its state event must reach the toolbar's handler before the menu's.
        EXPECT_EQ(frame->calls, r.handlers);
    }

    frame->calls.clear();
    // Sent apart from the table because it is a mouse event, with a class of its own and no
    // command identifier to route by.
    wxMouseEvent enter(wxEVT_ENTER_WINDOW);
    enter.SetEventObject(frame);
    frame->ProcessWindowEvent(enter);
    EXPECT_EQ(frame->calls, std::vector<std::string>{"OnEnterWindow"});

    // Typing in the filter field, which sits above the grid in the grid's pane.
    frame->calls.clear();
    // SetValue() sends a text event as typing does, unlike ChangeValue(). The single expected
    // entry also shows that one change causes one call.
    frame->FilterText()->SetValue("java");
    EXPECT_EQ(frame->calls, std::vector<std::string>{"OnFilterText"});
    wxSizer* pane = frame->GridManager()->GetContainingSizer();
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->GetItem(frame->GridManager()), nullptr);
    // Two items are expected: a nested sizer with the filter field first, then the grid. The
    // checks after this rely on that count when they take item 0.
    ASSERT_EQ(pane->GetItemCount(), 2u);
    // The explicit size_t chooses the lookup by position. A plain 0 could also be a null window or
    // sizer pointer, and the call would be ambiguous.
    EXPECT_NE(pane->GetItem(size_t{0})->GetSizer()->GetItem(frame->FilterText()), nullptr);
    // Until the user filters, the grid has all the room.
    EXPECT_FALSE(pane->GetItem(size_t{0})->IsShown());
}

// --- Start-up steps that act on the window -------------------------------------------------

using MainWindowStartup = StartupFixture;

TEST_F(MainWindowStartup, TooltipsFollowThePreferenceAtStartUp)
{
    struct Case {
        const char* show;
        bool enabled;
    };
    // Each start flips the setting left by the one before.
    const Case cases[] = {{"0", false}, {"1", true}, {"0", false}};
    // Three starts are needed because the first may find the setting already off and prove
    // nothing. The second has to turn it on, and the third has to turn it off again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.show);
        WriteIni(std::string("PrefVersion=3\n[Tooltips]\nShow=") + c.show + "\n");
        ASSERT_TRUE(Start());
        EXPECT_EQ(guitest::GtkTooltipsEnabled(), c.enabled);
        // Ends the run so that the next pass goes through start-up again with its new INI.
        Exit();
    }
}

// The saved window size is the same in every case, 1000 by 960; what varies is the display size
// stored with it. Each direction is scaled by current over stored size when the display has
// shrunk: with a stored height of 3/2 of the current one, 960 becomes 640, and with a stored width
// of twice the current one, 1000 becomes 500. A display that has grown, or a stored size of 0,
// leaves the saved size as it is.
TEST_F(MainWindowStartup, SavedSizesShrinkWithTheDisplayInBothDirections)
{
    int sw = 0, sh = 0;
    // The cases are built from the real display, so the expected sizes hold whatever its
    // resolution is.
    wxDisplaySize(&sw, &sh);
    struct Case {
        const char* name;
        long resolX, resolY; // the display at the last exit
        wxSize expected;
    };
    const Case cases[] = {
        // Scaled sizes stay above the window's minimum, which would take over below it.
        {"wider display", 2L * sw, sh, {500, 960}},
        {"taller display", sw, 2L * sh, {1000, 480}},
        {"both larger", 2L * sw, 3L * sh / 2, {500, 640}},
        {"same display", sw, sh, {1000, 960}},
        {"smaller display", sw / 2, sh / 2, {1000, 960}},
        {"never saved", 0, 0, {1000, 960}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIni(wxString::Format("PrefVersion=3\n[MainFrame]\nx=0\ny=0\nw=1000\nh=960\n"
                                  "[ScreenResol]\nx=%ld\ny=%ld\n",
                                  c.resolX, c.resolY)
                     .ToStdString());
        ASSERT_TRUE(Start());
        // Read while the window still exists, before Exit() closes the run.
        EXPECT_EQ(frame()->GetSize(), c.expected);
        Exit();
    }
}

TEST_F(MainWindowStartup, ASecondInstanceIsToldInTheProgramsWords)
{
    const wxString user = wxGetUserId();
    // Plays the instance that is already running. It uses the name and directory that the
    // program's own check has to use for the clash to be found, and it stays in scope across
    // Start().
    InstanceLock first;
    ASSERT_TRUE(first.Create("morla-" + user + "VaZer", home.RuntimeDir()));
    // Makes sure the lock was free before: if another process or an earlier test held it, the
    // refusal below would prove nothing about this one.
    ASSERT_FALSE(first.IsAnotherRunning());

    // Set up before Start(), as is the dialog's expectation, because both the logged error and the
    // message box come from inside that call.
    testsupport::ScopedLogCapture log;
    SeenDialog seen;
    ExpectDialog(wxID_OK, [&](wxDialog*, const SeenDialog& s) { seen = s; });
    EXPECT_FALSE(Start());
    EXPECT_EQ(seen.message,
              "Another program instance of morla-" + user + " is already running, aborting.");
    EXPECT_EQ(seen.title, "Error");
    // The log's wording leaves out the user-specific name that the dialog shows, and the exact
    // comparison also demands that this is the one error logged.
    EXPECT_EQ(log.Errors(),
              std::vector<wxString>{"Another program instance is already running, aborting."});
    // A refused start leaves neither a frame nor an instance checker behind, so this test has no
    // run to end with Exit().
    EXPECT_EQ(frame(), nullptr);
    EXPECT_EQ(g_singleInstanceChecker, nullptr);
}

} // namespace
