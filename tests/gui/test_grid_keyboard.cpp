// The mouse and the keyboard on the main window's grid, driven through the X server: a click on
// a value at the window's default width and in a wide window, Escape, and the keys after them.
#include "StartupFixture.h"
#include "gui/grid/EnvGridView.h"

#include <wx/clipbrd.h>
#include <wx/propgrid/manager.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

class GridKeyboard : public StartupFixture {
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        // A preferences file without a saved size: the window at its default width.
        WriteIni("PrefVersion=3\n[TipOfDay]\nShow=0\n");
        ASSERT_TRUE(Start());
        ASSERT_TRUE(guitest::PumpUntil([this] { return frame()->IsShownOnScreen(); }));
        guitest::PumpPending();
    }

    wxPropertyGrid* Grid() { return frame()->GridManager()->GetGrid(); }

    // The variable and entry rows wholly inside the grid's window, top to bottom.
    std::vector<wxPGProperty*> RowsInView()
    {
        std::vector<wxPGProperty*> rows;
        const wxRect client(Grid()->GetClientSize());
        for (wxPropertyGridIterator it = Grid()->GetIterator(wxPG_ITERATE_VISIBLE); !it.AtEnd();
             ++it) {
            if (!frame()->EnvView().TargetOf(*it))
                continue;
            if (client.Contains(CellRect(*it, false)))
                rows.push_back(*it);
        }
        return rows;
    }

    // A row's value cell (or its whole width), in the grid's client coordinates.
    wxRect CellRect(wxPGProperty* row, bool onScreen)
    {
        wxRect rect = Grid()->GetPropertyRect(row, row);
        const int splitter = Grid()->GetSplitterPosition();
        rect.SetLeft(rect.x + splitter);
        rect.SetRight(Grid()->GetClientSize().x - 1);
        rect.SetPosition(Grid()->CalcScrolledPosition(rect.GetPosition()));
        if (onScreen)
            rect.SetPosition(Grid()->ClientToScreen(rect.GetPosition()));
        return rect;
    }

    static std::string Describe(const wxRect& r)
    {
        return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) +
               "x" + std::to_string(r.height);
    }

    bool GridHasKeyboard() { return wxWindow::FindFocus() == Grid(); }
    bool KeyboardInGridOrEditor()
    {
        wxWindow* focus = wxWindow::FindFocus();
        return focus && (focus == Grid() || Grid()->IsDescendant(focus));
    }

    // The simulated input leaves the X server only with the next request: a pointer motion
    // sends it on.
    void Flush() { m_input.MouseMove(wxGetMousePosition()); }
    void Click(const wxPoint& where)
    {
        m_input.MouseMove(where);
        guitest::PumpPending(50ms);
        m_input.MouseClick();
        Flush();
    }
    void Key(int code, int modifiers = wxMOD_NONE)
    {
        m_input.Char(code, modifiers);
        Flush();
    }

    static wxString ClipboardText()
    {
        wxTextDataObject data;
        wxClipboardLocker locker;
        if (!locker || !wxTheClipboard->GetData(data))
            return wxString();
        return data.GetText();
    }

    wxUIActionSimulator m_input;
};

TEST_F(GridKeyboard, AClickOnAValueSelectsItsRowAtAnyWidthAndEscapeGivesTheKeysBack)
{
    for (const int width : {0 /* as the preferences left it */, 900}) {
        SCOPED_TRACE(width);
        if (width > 0) {
            frame()->SetSize(wxSize(width, frame()->GetSize().y));
            ASSERT_TRUE(guitest::PumpUntil([&] { return frame()->GetSize().x == width; }));
            guitest::PumpPending();
        } else {
            EXPECT_NEAR(frame()->GetSize().x, 400, 10);
        }
        // The description box is below the rows, not over them.
        wxTextCtrl* description = frame()->EnvView().DescriptionText();
        ASSERT_NE(description, nullptr);
        EXPECT_GE(description->GetScreenRect().GetTop(), Grid()->GetScreenRect().GetBottom());

        const std::vector<wxPGProperty*> rows = RowsInView();
        ASSERT_GE(rows.size(), 4u);
        for (wxPGProperty* row : rows) {
            SCOPED_TRACE(row->GetLabel().ToStdString());
            const wxRect cell = CellRect(row, true);
            Click(wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 2));
            EXPECT_TRUE(guitest::PumpUntil([&] { return Grid()->GetSelection() == row; }));
            EXPECT_TRUE(KeyboardInGridOrEditor());
            // A read-only editor, if any, sits in the cell clicked: in its row, in the value
            // column (the grid's own window cuts it off on the right).
            wxWindow* editor = Grid()->GetEditorControl();
            if (editor && editor->IsShown()) {
                const wxRect placed = editor->GetScreenRect();
                EXPECT_TRUE(placed.GetTop() >= cell.GetTop() &&
                            placed.GetBottom() <= cell.GetBottom() && placed.x >= cell.x)
                    << Describe(placed) << " in " << Describe(cell);
            }
            Key(WXK_ESCAPE);
            EXPECT_TRUE(guitest::PumpUntil([&] { return GridHasKeyboard(); }));
        }

        // The keys work on the rows again: Down moves on, Ctrl+C copies that row's value.
        wxPGProperty* last = Grid()->GetSelection();
        Key(WXK_DOWN);
        EXPECT_TRUE(guitest::PumpUntil([&] { return Grid()->GetSelection() != last; }));
        const EnvGridView::RowTarget* target = frame()->EnvView().TargetOf(Grid()->GetSelection());
        ASSERT_NE(target, nullptr);
        const wxString expected = target->entry ? target->entry->text : target->variable->value;
        if (wxTheClipboard->Open()) {
            wxTheClipboard->Clear();
            wxTheClipboard->Close();
        }
        Key('c', wxMOD_CONTROL);
        EXPECT_TRUE(guitest::PumpUntil([&] { return ClipboardText() == expected; }, 2s))
            << ClipboardText();
    }
}

} // namespace
