// The main window's layout after the user changes it from the keyboard: the log pane hidden in
// a large window, the filter closed with Escape far down the rows.
#include "StartupFixture.h"
#include "gui/grid/EnvGridView.h"
#include "support/EnvTestSupport.h"

#include <wx/propgrid/manager.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace {

using envtest::ScopedFixedHive;

class WindowLayoutKeys : public StartupFixture {
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        // Many more variables than the window shows, the one looked for last.
        std::vector<RegValue> values;
        for (int i = 0; i < 60; ++i)
            values.push_back(RegValue::Text("FILLER_" + std::to_string(i), "value"));
        values.push_back(RegValue::Text("FAR_DOWN", "/nowhere/at/all"));
        hive.User(std::move(values));
        hive.System({RegValue::Text("LANG", "C.UTF-8")});
        ASSERT_TRUE(Start());
        ASSERT_TRUE(guitest::PumpUntil([this] { return frame()->IsShownOnScreen(); }));
        guitest::PumpPending();
    }

    bool Command(int id, bool checked = false)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame());
        event.SetInt(checked ? 1 : 0);
        return frame()->ProcessWindowEvent(event);
    }
    void Key(wxWindow* window, int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
    wxPropertyGrid* Grid() { return frame()->GridManager()->GetGrid(); }
    // The description box's heading: the manager's first static text.
    wxStaticText* Heading()
    {
        for (wxWindow* child : frame()->GridManager()->GetChildren()) {
            if (auto* text = dynamic_cast<wxStaticText*>(child))
                return text;
        }
        return nullptr;
    }
    // True when the whole of the row is inside the grid's window.
    bool InView(wxPGProperty* row)
    {
        wxRect rect = Grid()->GetPropertyRect(row, row);
        rect.SetPosition(Grid()->CalcScrolledPosition(rect.GetPosition()));
        return wxRect(Grid()->GetClientSize()).Contains(rect);
    }

    ScopedFixedHive hive{PATH_RULES_POSIX};
};

TEST_F(WindowLayoutKeys, HidingTheLogPaneInALargeWindowLeavesTheDescriptionWholeUnderTheRows)
{
    frame()->SetSize(wxSize(1200, 980));
    ASSERT_TRUE(guitest::PumpUntil([&] { return frame()->GetSize() == wxSize(1200, 980); }));
    guitest::PumpPending();
    wxPGProperty* row = frame()->EnvView().FindRow(false, "FILLER_3");
    ASSERT_NE(row, nullptr);
    frame()->EnvView().SelectRow(row);
    ASSERT_TRUE(PrefBool(g_iniPrefs, IE_LOG_WINDOW_WANTED));

    Command(ID_MENU_LOG_SHOW, false); // Ctrl+L
    ASSERT_FALSE(frame()->AuiManager()->GetPane("logPanel").IsShown());
    guitest::PumpPending();

    // The grid's manager fills the room the log pane left: the rows, the heading and the
    // description's text below each other, without a gap of the background between them.
    const wxRect rows = Grid()->GetRect();
    wxStaticText* heading = Heading();
    ASSERT_NE(heading, nullptr);
    wxTextCtrl* text = frame()->EnvView().DescriptionText();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(heading->IsShown());
    EXPECT_EQ(heading->GetLabel(), "FILLER_3");
    EXPECT_GT(heading->GetRect().y, rows.GetBottom());
    EXPECT_LT(heading->GetRect().y, rows.GetBottom() + 20);
    EXPECT_TRUE(text->IsShown());
    EXPECT_GT(text->GetRect().y, heading->GetRect().GetBottom());
    EXPECT_LT(text->GetRect().y, heading->GetRect().GetBottom() + 10);
    EXPECT_TRUE(text->GetValue().StartsWith("Kind: text.")) << text->GetValue();
    EXPECT_GE(frame()->GridManager()->GetScreenRect().GetBottom() + 20,
              frame()->GetStatusBar()->GetScreenRect().GetTop());

    // And back: the description still under the rows.
    Command(ID_MENU_LOG_SHOW, true);
    guitest::PumpPending();
    EXPECT_TRUE(frame()->AuiManager()->GetPane("logPanel").IsShown());
    EXPECT_GT(text->GetRect().y, Grid()->GetRect().GetBottom());
}

TEST_F(WindowLayoutKeys, EscapeInTheFilterKeepsTheSelectedRowInView)
{
    wxTextCtrl* filter = frame()->FilterText();
    Command(ID_TOOL_FIND);
    filter->SetValue("far_down");
    Key(filter, WXK_DOWN);
    wxPGProperty* far = frame()->EnvView().FindRow(false, "FAR_DOWN");
    ASSERT_EQ(Grid()->GetSelection(), far);

    Key(filter, WXK_ESCAPE);
    guitest::PumpPending();
    EXPECT_FALSE(frame()->IsFilterFieldShown());
    EXPECT_EQ(Grid()->GetSelection(), far);
    EXPECT_TRUE(InView(far)) << "scrolled to " << Grid()->GetViewStart().y;
    // Another variable up in the list, which the window cannot show at the same time.
    EXPECT_FALSE(InView(frame()->EnvView().FindRow(false, "FILLER_0")));
}

TEST_F(WindowLayoutKeys, TheRowsAboveTheVariablesAreDescribedToo)
{
    const EnvGridView& view = frame()->EnvView();
    wxPGProperty* top = Grid()->GetRoot()->Item(0);
    ASSERT_EQ(top->GetChildCount(), 2u);
    const wxString whole = view.Describe(top);
    EXPECT_TRUE(whole.StartsWith("The environment shown: For user: ")) << whole;
    EXPECT_NE(whole.Find(view.Summary()), wxNOT_FOUND) << whole;
    EXPECT_EQ(view.Describe(top->Item(0)),
              "Section: your own variables, in the environment shown.\n"
              "61 variables, 1 error, 0 warnings.")
        << view.Describe(top->Item(0)).ToStdString(); // FAR_DOWN is not there
    EXPECT_TRUE(view.Describe(top->Item(1)).StartsWith("Section: the system's variables"));
}

} // namespace
