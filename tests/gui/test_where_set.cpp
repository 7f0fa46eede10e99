// Where a value comes from, in the window: the origin lines of the description box, the
// "Where is this set?" item of a row's menu and its dialog (the places, the verdict, Copy
// file:line, Escape), on a home and a system root of startup files.
#include "GridViewFixture.h"
#include "GuiTestSupport.h"
#include "core/prefs/MorlaConfig.h"
#include "gui/dialogs/whereset/WhereSetDlg.h"
#include "gui/grid/EnvGridView.h"
#include "support/EnvTestSupport.h"
#include "support/LoginFilesFixture.h"
#include "support/ShowSession.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/propgrid/manager.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

namespace {

using envtest::ScopedFixedHive;

// Sets up an environment view over a fixed hive and a home of startup files, so that each test can
// ask where a value comes from. SetUp wires the row action to the dialog, fills the hive and shows
// a session; the tests then read the description box, the row menu or the dialog. The row action
// runs the dialog modally, so a test that opens it through the view must register what to do with
// it beforehand.
class WhereSetTest : public GridViewFixture {
protected:
    WhereSetTest() : GridViewFixture("where", wxSize(800, 600)) {}
    void SetUp() override
    {
        m_home = wxString::FromUTF8(m_files.Home());
        GridViewFixture::SetUp();
        // As the main window answers the row menu's "Where is this set?".
        m_view->SetOnRowAction(
            [this](EnvGridView::RowAction action, const EnvGridView::RowTarget& target) {
                // Other row actions are ignored, and without provenance there is nothing the
                // dialog could be built from.
                if (action != EnvGridView::ROW_WHERE_SET || !m_view->Provenance())
                    return;
                // On an entry's row the dialog is narrowed to that entry by its index; on a
                // variable's row nullopt asks for every place of the variable.
                WhereSetDlg dialog(m_frame, *m_view->Provenance(), *target.variable,
                                   target.entry ? std::optional<size_t>(target.entryIndex)
                                                : std::nullopt);
                dialog.ShowModal();
            });
        // The tests rely on the order of these entries: index 0 is the one ~/.profile adds, index
        // 2 (/snap/bin) is one that no startup file adds.
        m_hive.User({RegValue::Text("PATH", m_files.Home() + "/.local/bin:/usr/bin:/snap/bin"),
                     RegValue::Text("ONLY_IN_BASHRC", "yes")});
        m_hive.System({RegValue::Text("PATH", "/usr/bin")});
        EnvReadOptions options = m_hive.Options();
        options.userId = wxString("ann");
        // A fatal failure here or below keeps the test body from running, which is why the tests
        // dereference Provenance() without checking it again.
        ASSERT_NE(testsupport::ShowSession(*m_view, m_prefs, options, m_files.Locations()),
                  nullptr);
        ASSERT_NE(m_view->Provenance(), nullptr);
    }

    // PATH is in both hives; false picks the user's row, the one with three entries, not the
    // system's with one.
    wxPGProperty* Variable(const wxString& name) const { return m_view->FindRow(false, name); }

    // Selects a row the way a click does, and returns what the description box shows.
    wxString Describe(wxPGProperty* row)
    {
        m_mgr->GetGrid()->SelectProperty(row, true);
        // SelectProperty() sends no selection event when called from code, so the event a click
        // would cause is made and processed by hand.
        wxPropertyGridEvent event(wxEVT_PG_SELECTED, m_mgr->GetId());
        event.SetProperty(row);
        event.SetEventObject(m_mgr->GetGrid());
        m_mgr->GetGrid()->GetEventHandler()->ProcessEvent(event);
        guitest::PumpPending(std::chrono::milliseconds(50));
        // Without a description control the result is empty, so a search in it fails the test
        // instead of crashing it.
        return m_view->DescriptionText() ? m_view->DescriptionText()->GetValue() : wxString();
    }

    static wxString Clipboard()
    {
        wxClipboardLocker locker;
        // The marker texts can't equal a copied path, so a failed comparison shows which clipboard
        // step went wrong.
        if (!locker)
            return "<clipboard not open>";
        wxTextDataObject data;
        if (!wxTheClipboard->GetData(data))
            return "<no text>";
        return data.GetText();
    }

    testsupport::LoginFiles m_files;
    wxString m_home;
    // Declared last, so it is destroyed first: the hive is back on the machine before the startup
    // files and the base fixture go.
    ScopedFixedHive m_hive{PATH_RULES_POSIX};
};

TEST_F(WhereSetTest, DescriptionBoxShowsWhereRowsComeFrom)
{
    wxPGProperty* path = Variable("PATH");
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->GetChildCount(), 3u);

    const wxString local = Describe(path->Item(0));
    const int added =
        local.Find("Added by ~/.profile:23, read by bash and sh login shells, under a condition.");
    // This check must accompany the next one: a missing text gives wxNOT_FOUND, which is -1 and
    // would pass as "before" any position.
    EXPECT_NE(added, wxNOT_FOUND) << local;
    EXPECT_LT(added, local.Find("Entry as stored")) << "before the long value: " << local;
    EXPECT_NE(Describe(path->Item(2)).Find("Not added by any startup file Morla reads."),
              wxNOT_FOUND);

    const wxString list = Describe(path);
    EXPECT_NE(list.Find("Where it is set, in the order the places take effect:\n"), wxNOT_FOUND)
        << list;
    // The place is written with ~, but the value it prepends with the home directory spelled out.
    EXPECT_NE(list.Find("  ~/.profile:23: prepends " + m_home + "/.local/bin"), wxNOT_FOUND)
        << list;

    const wxString bashrc = Describe(Variable("ONLY_IN_BASHRC"));
    EXPECT_NE(bashrc.Find("~/.bashrc:12: sets and exports yes; read by interactive bash"),
              wxNOT_FOUND)
        << bashrc;
    EXPECT_NE(bashrc.Find("Set only in ~/.bashrc (interactive bash): programs started from the "
                          "desktop menu and systemd user services do not see it."),
              wxNOT_FOUND)
        << bashrc;
}

TEST_F(WhereSetTest, RowMenuOffersTheDialogOnVariablesAndEntries)
{
    wxPGProperty* path = Variable("PATH");
    ASSERT_NE(path, nullptr);
    for (wxPGProperty* row : {path, path->Item(0), Variable("ONLY_IN_BASHRC")}) {
        // The caller owns the menu that CreateRowMenu() returns.
        std::unique_ptr<wxMenu> menu(m_view->CreateRowMenu(row));
        EXPECT_EQ(menu->GetLabel(EnvGridView::ID_ENV_WHERE_SET), "&Where is this set?");
        EXPECT_TRUE(menu->IsEnabled(EnvGridView::ID_ENV_WHERE_SET)) << row->GetLabel();
    }
    // The top row and the section under it stand for no variable, so the item is disabled and a
    // direct call is refused without opening a dialog.
    wxPGProperty* top = m_mgr->GetPage(0)->GetRoot()->Item(0);
    for (wxPGProperty* row : {top, top->Item(0)}) {
        std::unique_ptr<wxMenu> menu(m_view->CreateRowMenu(row));
        EXPECT_FALSE(menu->IsEnabled(EnvGridView::ID_ENV_WHERE_SET)) << row->GetLabel();
        EXPECT_FALSE(m_view->ShowWhereSet(row));
    }
}

// The dialog shown for real: the place, the verdict, Copy file:line, then Escape ends it. (The
// keyboard focus on the list needs a window manager: the end-to-end test checks it.)
TEST_F(WhereSetTest, DialogListsThePlacesCopiesAndClosesWithEscape)
{
    wxPGProperty* row = Variable("ONLY_IN_BASHRC");
    ASSERT_NE(row, nullptr);
    bool acted = false;
    // Registered first, because ShowWhereSet() below returns only once the dialog has ended. The
    // checks are queued with CallAfter so that they run inside the modal loop, where Escape has
    // something to end. The captured references stay valid because the test is still waiting in
    // that call.
    guitest::ExpectDialog(wxID_NONE, [&](wxDialog* dialog, const guitest::SeenDialog& seen) {
        EXPECT_EQ(seen.title, "Where is this set?");
        auto* where = dynamic_cast<WhereSetDlg*>(dialog);
        ASSERT_NE(where, nullptr);
        where->CallAfter([where, &acted, this] {
            // Proves at the end that the queued checks ran at all; without it the test could pass
            // having checked nothing.
            acted = true;
            wxListCtrl* places = where->Places();
            ASSERT_EQ(places->GetItemCount(), 1);
            EXPECT_EQ(places->GetItemText(0, WhereSetDlg::COLUMN_PLACE), "~/.bashrc:12");
            EXPECT_EQ(places->GetItemText(0, WhereSetDlg::COLUMN_HOW), "sets and exports yes");
            EXPECT_EQ(places->GetItemText(0, WhereSetDlg::COLUMN_READERS), "interactive bash");
            EXPECT_TRUE(where->Summary()->GetValue().StartsWith("Set only in ~/.bashrc"))
                << where->Summary()->GetValue();
            wxCommandEvent click(wxEVT_BUTTON, WhereSetDlg::ID_WHERE_COPY);
            click.SetEventObject(where->ButtonCopy());
            where->ButtonCopy()->GetEventHandler()->ProcessEvent(click);
            // The list shows ~/.bashrc:12, but the copy carries the full path.
            EXPECT_EQ(Clipboard(), m_home + "/.bashrc:12");

            wxKeyEvent escape(wxEVT_CHAR_HOOK);
            escape.m_keyCode = WXK_ESCAPE;
            escape.SetEventObject(where);
            where->GetEventHandler()->ProcessEvent(escape);
            // Ends a dialog that ignored Escape, so that the test fails instead of hanging in the
            // modal loop.
            if (where->IsModal()) {
                ADD_FAILURE() << "Escape did not end the dialog";
                where->EndModal(wxID_ABORT);
            }
        });
    });
    EXPECT_TRUE(m_view->ShowWhereSet(row));
    EXPECT_TRUE(acted);
    // Zero left means that the registered expectation was used up by a dialog.
    EXPECT_EQ(guitest::PendingExpectedDialogs(), 0u);
}

// For an entry, the places that added it; for an entry no file added, the line that says so and
// nothing to copy.
TEST_F(WhereSetTest, DialogOfAnEntry)
{
    wxPGProperty* path = Variable("PATH");
    ASSERT_NE(path, nullptr);
    const EnvGridView::RowTarget* target = m_view->TargetOf(path);
    ASSERT_NE(target, nullptr);

    // These dialogs are only constructed, never shown: their controls are already filled and can
    // be read directly. Index 0 is the .local/bin entry.
    WhereSetDlg local(m_frame, *m_view->Provenance(), *target->variable, 0);
    EXPECT_EQ(local.Heading()->GetLabel(),
              "The places of the startup files that added " + m_home + "/.local/bin to PATH:");
    ASSERT_EQ(local.Places()->GetItemCount(), 1);
    EXPECT_EQ(local.Places()->GetItemText(0, WhereSetDlg::COLUMN_PLACE), "~/.profile:23");
    EXPECT_EQ(local.Places()->GetItemText(0, WhereSetDlg::COLUMN_CONDITION), "under a condition");
    // Addresses() holds the full path of the place that the list shows as ~/.profile:23.
    EXPECT_EQ(local.Addresses(), std::vector<wxString>{m_home + "/.profile:23"});
    EXPECT_TRUE(local.ButtonCopy()->IsEnabled());

    // Index 2 is /snap/bin: the list stays empty, so the button is disabled and a direct copy
    // reports false.
    WhereSetDlg snap(m_frame, *m_view->Provenance(), *target->variable, 2);
    EXPECT_EQ(snap.Places()->GetItemCount(), 0);
    EXPECT_FALSE(snap.ButtonCopy()->IsEnabled());
    EXPECT_FALSE(snap.CopySelectedPlace());
    EXPECT_EQ(snap.Summary()->GetValue(), "Not added by any startup file Morla reads.");

    // The whole list: every place of PATH, in order.
    WhereSetDlg all(m_frame, *m_view->Provenance(), *target->variable, std::nullopt);
    // A lower bound, not an exact count: only the first and the last place are checked, and two
    // rows at least keep those from being the same one.
    ASSERT_GE(all.Places()->GetItemCount(), 2);
    EXPECT_EQ(all.Places()->GetItemText(0, WhereSetDlg::COLUMN_PLACE), "/etc/environment:1");
    EXPECT_EQ(
        all.Places()->GetItemText(all.Places()->GetItemCount() - 1, WhereSetDlg::COLUMN_PLACE),
        "~/.profile:23");
}

} // namespace
