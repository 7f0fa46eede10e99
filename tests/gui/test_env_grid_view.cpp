// What the environment grid tells a user on this machine: the description box of a row, a
// collapsed list that has missing entries, Copy through the clipboard, bounded cells, the
// colours of every kind, and the status text after a load.
#include "GridViewFixture.h"
#include "GuiTestSupport.h"
#include "StartupFixture.h"
#include "core/contexts/EnvSnapshotLoad.h"
#include "core/model/EnvCatalogue.h"
#include "core/model/EnvDisplayText.h"
#include "core/prefs/MorlaConfig.h"
#include "core/viewrules/TextContrast.h"
#include "gui/frame/MorlaFrame.h"
#include "gui/grid/EnvColours.h"
#include "gui/grid/EnvGridView.h"
#include "support/EnvTestSupport.h"
#include "support/ShowSession.h"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/propgrid/manager.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <memory>
#include <optional>
#include <vector>

#include <sys/stat.h>

namespace {

using envtest::ScopedEnv;
using envtest::ScopedFixedHive;
using envtest::TempDir;
using namespace std::string_literals;

// The red of a missing path's text as the grid draws it on the background.
wxColour RedOn(const wxColour& background)
{
    const PrefRgb red =
        ReadableRed(PrefRgb{background.Red(), background.Green(), background.Blue()});
    return wxColour(red.red, red.green, red.blue);
}

class EnvGridViewTest : public GridViewFixture {
protected:
    EnvGridViewTest() : GridViewFixture("env grid") {}
    void SetUp() override
    {
        GridViewFixture::SetUp();
        m_options.userId = wxString("tester");
        m_options.rules = PATH_RULES_POSIX;
        m_there = m_tmp.MakeDir("there");
        m_gone = m_tmp / "gone";
    }

    const EnvTree* Fill() { return testsupport::ShowSession(*m_view, m_prefs, m_options); }

    wxPGProperty* Variable(bool system, const wxString& label) const
    {
        wxPGProperty* top = m_mgr->GetPage(0)->GetRoot()->Item(0);
        wxPGProperty* section = top->Item(system ? 1 : 0);
        for (unsigned i = 0; i < section->GetChildCount(); ++i) {
            if (section->Item(i)->GetLabel() == label)
                return section->Item(i);
        }
        return nullptr;
    }

    // The texts the description box shows (its caption and its content).
    wxString DescriptionBox() const
    {
        wxString text;
        for (wxWindow* child : m_mgr->GetChildren()) {
            if (auto* label = dynamic_cast<wxStaticText*>(child))
                text << label->GetLabel() << "\n";
            else if (auto* box = dynamic_cast<wxTextCtrl*>(child))
                text << box->GetValue() << "\n";
        }
        return text;
    }

    // Selects a row the way a click does: through the grid, which tells its listeners.
    void Click(wxPGProperty* property)
    {
        m_mgr->GetGrid()->SelectProperty(property, true);
        wxPropertyGridEvent event(wxEVT_PG_SELECTED, m_mgr->GetId());
        event.SetProperty(property);
        event.SetEventObject(m_mgr->GetGrid());
        m_mgr->GetGrid()->GetEventHandler()->ProcessEvent(event);
        guitest::PumpPending(std::chrono::milliseconds(50));
    }

    static wxString Clipboard()
    {
        wxClipboardLocker locker;
        if (!locker)
            return "<clipboard not open>";
        wxTextDataObject data;
        if (!wxTheClipboard->GetData(data))
            return "<no text>";
        return data.GetText();
    }

    TempDir m_tmp;
    std::string m_there, m_gone;
};

TEST_F(EnvGridViewTest, DescriptionOfAListRowAndOfItsEntries)
{
    ScopedFixedHive hive(PATH_RULES_POSIX);
    const std::string path = "~/bin:" + m_there + "::" + m_gone;
    hive.User({RegValue::Text("PATH", path)});
    hive.System({});
    Fill();

    wxPGProperty* row = Variable(false, "PATH");
    ASSERT_NE(row, nullptr);
    Click(row);
    const wxString box = DescriptionBox();
    EXPECT_NE(box.Find("PATH\n"), wxNOT_FOUND) << box;
    EXPECT_NE(box.Find("4 entries, separated by \":\"."), wxNOT_FOUND) << box;
    EXPECT_NE(box.Find("2 entries are paths that do not exist on this machine."), wxNOT_FOUND)
        << box;
    EXPECT_NE(box.Find("Value as stored:\n" + wxString(path)), wxNOT_FOUND) << box;

    Click(row->Item(3));
    const wxString entry = DescriptionBox();
    EXPECT_NE(entry.Find("Entry 4 of 4 of PATH."), wxNOT_FOUND) << entry;
    EXPECT_NE(entry.Find("does not exist on this machine"), wxNOT_FOUND) << entry;
}

// After a reload the box describes the fresh tree: the same row again when it still exists,
// nothing when it is gone.
TEST_F(EnvGridViewTest, ReloadRefreshesTheDescriptionAndLeavesNothingStale)
{
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.User({RegValue::Text("A", m_gone), RegValue::Text("B", "text")});
    hive.System({});
    Fill();
    Click(Variable(false, "A"));
    EXPECT_NE(DescriptionBox().Find("does not exist"), wxNOT_FOUND) << DescriptionBox();

    m_tmp.MakeDir("gone"); // the directory appears: the reload must say so
    Fill();
    ASSERT_NE(m_mgr->GetSelection(), nullptr);
    EXPECT_EQ(m_mgr->GetSelection()->GetLabel(), "A");
    EXPECT_NE(DescriptionBox().Find("This path exists on this machine."), wxNOT_FOUND)
        << DescriptionBox();

    hive.User({RegValue::Text("B", "text")});
    Fill();
    EXPECT_EQ(m_mgr->GetSelection(), nullptr);
    EXPECT_EQ(DescriptionBox().Find("exist"), wxNOT_FOUND) << DescriptionBox();
    EXPECT_EQ(DescriptionBox().Find("A\n"), wxNOT_FOUND) << DescriptionBox();
}

// Collapsed, a list with a missing entry still shows it: the label takes the missing-path
// text colour of its section, the value keeps the list's colours.
TEST_F(EnvGridViewTest, CollapsedListWithMissingEntriesIsMarked)
{
    SetPrefLong(m_prefs, IE_COLOR_BAD_PATH_TEXT, 0x00AA00);
    SetPrefLong(m_prefs, IE_COLOR_MULTI_PATH_TEXT, 0x112233);
    ScopedFixedHive hive(PATH_RULES_POSIX);
    const std::vector<RegValue> values = {
        RegValue::Text("BROKEN", m_there + ":" + m_gone),
        RegValue::Text("FINE", m_there + ":" + m_there + "/"),
    };
    hive.User(values);
    hive.System(values);
    Fill();

    const wxColour listBack = ColourFromPref(PrefLong(m_prefs, IE_COLOR_MULTI_PATH_BACK));
    const wxColour listText = ColourFromPref(0x112233);
    struct Case {
        bool system;
        const char* name;
        wxColour label;
    } cases[] = {
        {false, "BROKEN", ColourFromPref(0x00AA00)},
        {true, "BROKEN", RedOn(listBack)},
        {false, "FINE", listText},
        {true, "FINE", listText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString::Format("%s %d", c.name, c.system));
        wxPGProperty* row = Variable(c.system, c.name);
        ASSERT_NE(row, nullptr);
        m_mgr->Collapse(row);
        EXPECT_EQ(row->GetCell(0).GetFgCol(), c.label);
        EXPECT_EQ(row->GetCell(1).GetFgCol(), listText);
        EXPECT_EQ(row->GetCell(0).GetBgCol(), listBack);
        EXPECT_EQ(row->GetCell(1).GetBgCol(), listBack);
        // The entries keep their own colours.
        EXPECT_NE(row->Item(0)->GetCell(0).GetBgCol(), listBack);
        EXPECT_NE(row->Item(0)->GetCell(1).GetFgCol(),
                  c.label == listText ? RedOn(listBack) : c.label);
    }
}

// Findings show without a selection, whatever the colours: an icon on each row that has
// one, a count on the list row (collapsed too); the description names them and gives the
// catalogue's line.
TEST_F(EnvGridViewTest, RowsWithFindingsAreMarkedAndExplained)
{
    std::vector<wxString> errors;
    const EnvCatalogue catalogue =
        EnvCatalogue::Parse("PATH|directories|Directories searched for commands|the login shell\n"
                            "EDITOR|command|The editor programs start|the user",
                            "test", errors);
    ASSERT_TRUE(errors.empty());
    m_options.catalogue = &catalogue;
    // The same colour everywhere: the marker must not depend on colours.
    for (int i = IE_COLOR_PATH_SLASH_BACK.row; i <= IE_COLOR_URL_TEXT.row; ++i)
        SetPrefLong(m_prefs, PrefKey<int32_t>(static_cast<IniPrefRow>(i)), 0xFFFFFF);
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.User({RegValue::Text("PATH", m_there + ":" + m_gone + "::" + m_there),
               RegValue::Text("EDITOR", "no-such-editor-morla"), RegValue::Text("FINE", m_there)});
    hive.System({});
    Fill();

    wxPGProperty* path = Variable(false, "PATH");
    wxPGProperty* editor = Variable(false, "EDITOR");
    wxPGProperty* fine = Variable(false, "FINE");
    ASSERT_TRUE(path && editor && fine);
    m_mgr->Collapse(path);
    EXPECT_TRUE(path->GetCell(0).GetBitmap().IsOk());
    EXPECT_EQ(path->GetCell(0).GetText(), "PATH (3 entries with findings)");
    EXPECT_EQ(path->GetLabel(), "PATH") << "the label stays the name";
    EXPECT_TRUE(editor->GetCell(0).GetBitmap().IsOk());
    EXPECT_FALSE(fine->GetCell(0).GetBitmap().IsOk());
    const bool entryMarked[] = {false, true, true, true};
    ASSERT_EQ(path->GetChildCount(), 4u);
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(path->Item(i)->GetCell(0).GetBitmap().IsOk(), entryMarked[i]) << i;

    const wxString editorText = m_view->Describe(editor);
    EXPECT_TRUE(editorText.StartsWith("The editor programs start. Usually set by the user.\n"))
        << editorText;
    EXPECT_NE(editorText.Find("error [command-not-found]: The program \"no-such-editor-morla\""),
              wxNOT_FOUND)
        << editorText;
    EXPECT_NE(m_view->Describe(path).Find("3 entries have findings"), wxNOT_FOUND);
    EXPECT_NE(m_view->Describe(path->Item(3)).Find("warning [duplicate-entry]: Repeats entry 1"),
              wxNOT_FOUND);
    EXPECT_NE(m_view->Describe(path->Item(2)).Find("warning [empty-entry]"), wxNOT_FOUND);
    EXPECT_EQ(m_view->Describe(fine).Find("["), wxNOT_FOUND) << "no finding on a fine row";
    EXPECT_EQ(m_view->Summary(), "3 variables, 1 error, 3 warnings");
}

// A saved environment that gives a name twice: a row for each, in its place, each with its own
// value and a warning that says which one it is.
TEST_F(EnvGridViewTest, ANameGivenTwiceHasARowForEach)
{
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.System({});
    EnvLoadRequest request;
    request.options = m_options;
    request.context.kind = ENV_CONTEXT_FILE;
    request.context.path =
        m_tmp.MakeFile("dump.env", "PATH=/usr/bin\0LANG=C\0PATH="s + m_there + '\0');
    EnvSnapshotLoad load(std::move(request));
    ASSERT_NE(m_view->ShowSnapshot(load, m_prefs), nullptr);

    wxPGProperty* user = m_mgr->GetPage(0)->GetRoot()->Item(0)->Item(0);
    ASSERT_EQ(user->GetChildCount(), 3u);
    wxPGProperty* first = user->Item(0);
    wxPGProperty* second = user->Item(2);
    EXPECT_EQ(first->GetLabel(), "PATH");
    EXPECT_EQ(user->Item(1)->GetLabel(), "LANG");
    EXPECT_EQ(second->GetLabel(), "PATH");
    EXPECT_NE(first->GetName(), second->GetName()) << "the grid needs unique row names";
    EXPECT_EQ(first->GetValueAsString(), "/usr/bin");
    EXPECT_EQ(second->GetValueAsString(), m_there);
    EXPECT_TRUE(first->GetCell(0).GetBitmap().IsOk());
    EXPECT_TRUE(second->GetCell(0).GetBitmap().IsOk());
    EXPECT_NE(m_view->Describe(first).Find("warning [duplicate-variable]: This name is set 2 times "
                                           "in this environment; this is the first."),
              wxNOT_FOUND)
        << m_view->Describe(first);
    EXPECT_NE(m_view->Describe(second).Find("this is the last. Programs that read it with "
                                            "getenv(), and zsh, take the first"),
              wxNOT_FOUND)
        << m_view->Describe(second);
    EXPECT_EQ(m_view->Summary(), "3 variables, 0 errors, 2 warnings");
}

TEST_F(EnvGridViewTest, EveryKindTakesItsTextColourFromItsPreference)
{
    struct Kind {
        const char* name;
        std::string value;
        PrefKey<int32_t> text;
        int32_t colour;
    } kinds[] = {
        {"SLASH", m_there + "/", IE_COLOR_PATH_SLASH_TEXT, 0x010203},
        {"NOSLASH", m_there, IE_COLOR_PATH_TEXT, 0x040506},
        {"WEB", "https://example.org", IE_COLOR_URL_TEXT, 0x070809},
        {"MISSING", m_gone, IE_COLOR_BAD_PATH_TEXT, 0x0A0B0C},
    };
    std::vector<RegValue> values;
    for (const Kind& k : kinds) {
        SetPrefLong(m_prefs, k.text, k.colour);
        values.push_back(RegValue::Text(k.name, k.value));
    }
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.User(values);
    hive.System({});
    Fill();
    for (const Kind& k : kinds) {
        wxPGProperty* row = Variable(false, k.name);
        ASSERT_NE(row, nullptr) << k.name;
        EXPECT_EQ(row->GetCell(1).GetFgCol(), ColourFromPref(k.colour)) << k.name;
        EXPECT_EQ(row->GetCell(0).GetFgCol(), ColourFromPref(k.colour)) << k.name;
    }
}

TEST_F(EnvGridViewTest, CopyPutsTheWholeValueOnTheClipboard)
{
    const std::string list = m_there + "::" + m_gone + ":";
    const std::string huge = std::string(3 * 1024 * 1024, 'h') + "\nend";
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.User({RegValue::Text("PATH", list), RegValue::Text("BIG", huge)});
    hive.System({RegValue::Text("PATH", m_there)});
    Fill();

    wxPGProperty* path = Variable(false, "PATH");
    wxPGProperty* big = Variable(false, "BIG");
    ASSERT_NE(path, nullptr);
    ASSERT_NE(big, nullptr);
    struct Case {
        wxPGProperty* row;
        bool withName;
        wxString expected;
    } cases[] = {
        {path, false, list},
        {path, true, "PATH=" + list},
        {path->Item(2), false, wxString(m_gone)},
        {path->Item(1), false, ""},
        {path->Item(2), true, "PATH=" + list}, // the variable the entry belongs to
        {Variable(true, "PATH"), true, "PATH=" + m_there},
        {big, false, wxString(huge)}, // whole, although the cell shows only a part
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(m_view->CopyRow(c.row, c.withName)) << c.row->GetName();
        const wxString copied = Clipboard();
        EXPECT_EQ(copied.length(), c.expected.length()) << c.row->GetName();
        EXPECT_TRUE(copied == c.expected) << c.row->GetName() << ": " << copied.Left(80);
    }

    // The top row and the sections have nothing to copy.
    wxPGProperty* top = m_mgr->GetPage(0)->GetRoot()->Item(0);
    for (wxPGProperty* row : {top, top->Item(0), top->Item(1)}) {
        EXPECT_FALSE(m_view->CopyRow(row, false)) << row->GetName();
        std::unique_ptr<wxMenu> menu(m_view->CreateRowMenu(row));
        EXPECT_FALSE(menu->IsEnabled(EnvGridView::ID_ENV_COPY_VALUE));
        EXPECT_FALSE(menu->IsEnabled(EnvGridView::ID_ENV_COPY_ASSIGNMENT));
    }
    std::unique_ptr<wxMenu> menu(m_view->CreateRowMenu(path->Item(0)));
    EXPECT_EQ(menu->GetLabelText(EnvGridView::ID_ENV_COPY_VALUE), "Copy value");
    EXPECT_EQ(menu->GetLabelText(EnvGridView::ID_ENV_COPY_ASSIGNMENT), "Copy NAME=value");
    EXPECT_TRUE(menu->IsEnabled(EnvGridView::ID_ENV_COPY_VALUE));
    EXPECT_TRUE(menu->IsEnabled(EnvGridView::ID_ENV_COPY_ASSIGNMENT));
}

// Control characters stay on one line, and a value of megabytes gives a bounded cell and a
// bounded description that says how much is left out.
TEST_F(EnvGridViewTest, CellsAndDescriptionAreBoundedAndOnOneLine)
{
    const std::string huge(10 * 1024 * 1024, 'x');
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.User({RegValue::Text("BIG", huge),
               RegValue::Text("MULTI\nLINE", "a\nb\xC2\x9B"
                                             "c\xE2\x80\xAE"),
               RegValue::Text("LIST", m_there + ":x\ny")});
    hive.System({});
    Fill();

    wxPGProperty* big = Variable(false, "BIG");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->GetValueAsString().length(), ENV_CELL_TEXT_LIMIT + 1);
    Click(big);
    const wxString box = DescriptionBox();
    EXPECT_LT(box.length(), ENV_DESCRIPTION_TEXT_LIMIT + 500);
    EXPECT_NE(box.Find(wxString::Format(
                  "Value as stored (%lu more characters not shown):\n",
                  static_cast<unsigned long>(huge.size() - ENV_DESCRIPTION_TEXT_LIMIT))),
              wxNOT_FOUND);

    wxPGProperty* multi = Variable(false, "MULTI\\x0ALINE");
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->GetDisplayedString(), "a\\x0Ab\\u009Bc\\u202E");
    wxPGProperty* list = Variable(false, "LIST");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetChildCount(), 2u);
    EXPECT_EQ(list->Item(1)->GetLabel(), "x\\x0Ay");
    EXPECT_EQ(list->GetDisplayedString(), wxString(m_there) + ":x\\x0Ay");
}

// Each variable and entry row knows what it stands for, whatever its label: empty, repeated in
// both sections, or holding "." and "_". The top row, the sections and a row the view did not
// make stand for nothing, even with client data of their own.
TEST_F(EnvGridViewTest, EveryRowKnowsWhatItStandsFor)
{
    ScopedFixedHive hive(PATH_RULES_POSIX);
    const std::string list = m_there + "::" + m_gone;
    hive.User({RegValue::Text("a.b_1", "x"), RegValue::Text("", "empty name"),
               RegValue::Text("PATH", list)});
    hive.System({RegValue::Text("PATH", m_there), RegValue::Text("a.b_1", "y")});
    Fill();

    struct Expected {
        bool system;
        const char* variable;
        int entry; // -1: the variable's row
        wxString text;
    };
    const std::vector<Expected> expected = {
        {false, "a.b_1", -1, "x"},   {false, "", -1, "empty name"},
        {false, "PATH", -1, list},   {false, "PATH", 0, wxString(m_there)},
        {false, "PATH", 1, ""},      {false, "PATH", 2, wxString(m_gone)},
        {true, "PATH", -1, m_there}, {true, "a.b_1", -1, "y"},
    };
    std::vector<wxPGProperty*> rows;
    m_view->ForEachRow([&](wxPGProperty* row, const EnvGridView::RowTarget& target) {
        const size_t i = rows.size();
        rows.push_back(row);
        ASSERT_LT(i, expected.size());
        const Expected& e = expected[i];
        SCOPED_TRACE(wxString::Format("row %zu", i));
        EXPECT_EQ(m_view->TargetOf(row), &target);
        EXPECT_EQ(target.isSystem, e.system);
        ASSERT_NE(target.variable, nullptr);
        EXPECT_EQ(wxString(target.variable->name), e.variable);
        EXPECT_EQ(target.entry != nullptr, e.entry >= 0);
        if (e.entry >= 0) {
            EXPECT_EQ(target.entryIndex, static_cast<size_t>(e.entry));
        }
        EXPECT_EQ(row,
                  m_view->FindRow(e.system, e.variable,
                                  e.entry >= 0 ? std::optional<size_t>(e.entry) : std::nullopt));
        ASSERT_TRUE(m_view->CopyRow(row, false));
        EXPECT_EQ(Clipboard(), e.text);
    });
    ASSERT_EQ(rows.size(), expected.size());
    EXPECT_EQ(m_view->FindRow(true, "PATH", 0), rows[6]); // no such entry: the variable
    EXPECT_EQ(m_view->FindRow(true, ""), nullptr);
    EXPECT_EQ(m_view->FindRow(false, "a.b"), nullptr);

    wxPGProperty* top = m_mgr->GetPage(0)->GetRoot()->Item(0);
    int foreign = 0;
    wxPGProperty* other =
        m_mgr->AppendIn(top->Item(0), new wxStringProperty("other", "other", "value"));
    other->SetClientData(&foreign);
    top->Item(1)->SetClientData(rows.data());
    for (wxPGProperty* row : {top, top->Item(0), top->Item(1), other}) {
        EXPECT_EQ(m_view->TargetOf(row), nullptr) << row->GetName();
        // The top row and the sections are described for what they are, a row of another's
        // not at all.
        EXPECT_EQ(m_view->Describe(row).empty(), row == other) << row->GetName();
    }

    // Hiding is the view's to do; the next fill shows every row again.
    m_view->SetRowShown(rows[2], false);
    EXPECT_TRUE(rows[2]->HasFlag(wxPG_PROP_HIDDEN));
    EXPECT_TRUE(rows[3]->HasFlag(wxPG_PROP_HIDDEN));
    EXPECT_FALSE(rows[0]->HasFlag(wxPG_PROP_HIDDEN));
    m_view->SetRowShown(rows[2], true);
    EXPECT_FALSE(rows[3]->HasFlag(wxPG_PROP_HIDDEN));
    m_view->SetRowShown(rows[0], false);
    Fill();
    wxPGProperty* again = m_view->FindRow(false, "a.b_1");
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->HasFlag(wxPG_PROP_HIDDEN));
}

// The real start-up: the status bar tells how many variables were read and how many paths
// are missing; choosing a row does not overwrite it.
TEST_F(StartupFixture, StatusBarSummarisesTheLoad)
{
    TempDir tmp;
    const std::string there = tmp.MakeDir("there");
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.User({RegValue::Text("PATH", there + ":" + tmp / "a" + ":" + tmp / "b"),
               RegValue::Text("EDITOR", "vim")});
    hive.System({RegValue::Text("X", tmp / "c")});
    ASSERT_TRUE(Start());
    // vim is on none of PATH's directories (an error), two PATH entries are missing (warnings),
    // and X names a missing path (an error).
    const wxString expected = "3 variables, 2 errors, 2 warnings";
    EXPECT_EQ(frame()->GetStatusBar()->GetStatusText(), expected);

    wxPGProperty* row = frame()->GridManager()->GetPropertyByName("EnvironmentVariables.User.u0");
    ASSERT_NE(row, nullptr);
    frame()->EnvView().SelectRow(row);
    guitest::PumpPending(std::chrono::milliseconds(50));
    EXPECT_EQ(frame()->GetStatusBar()->GetStatusText(), expected);

    hive.User({});
    frame()->LoadEnv();
    EXPECT_EQ(frame()->GetStatusBar()->GetStatusText(), "1 variable, 1 error, 0 warnings");
    Exit();
}

// A system variables file that is not a regular file: a clear error in the log pane in the
// file's words, an empty System section, the User section loaded all the same.
TEST_F(StartupFixture, FifoAsSystemFileIsRefusedWithoutBlocking)
{
    TempDir tmp;
    const std::string fifo = tmp / "environment";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ScopedEnv file("MORLA_SYSTEM_ENV_FILE", fifo);
    ASSERT_TRUE(Start());
    const wxString log = frame()->LogText()->GetValue();
    EXPECT_NE(
        log.Find("\"" + wxString(fifo) + "\" cannot be read: it is a FIFO, not a regular file"),
        wxNOT_FOUND)
        << log;
    EXPECT_EQ(log.Find("HKEY_"), wxNOT_FOUND) << log;
    wxPGProperty* system = frame()->GridManager()->GetPropertyByName("EnvironmentVariables.System");
    wxPGProperty* user = frame()->GridManager()->GetPropertyByName("EnvironmentVariables.User");
    ASSERT_NE(system, nullptr);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(system->GetChildCount(), 0u);
    EXPECT_GT(user->GetChildCount(), 0u);
    Exit();
}

} // namespace

// Keys pressed in the grid, as the grid's window receives them before it acts on them.
class EnvGridKeysTest : public EnvGridViewTest {
protected:
    bool Press(int key, int modifiers = wxMOD_NONE)
    {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = key;
        event.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
        event.SetEventObject(m_mgr->GetGrid());
        return m_mgr->GetGrid()->GetEventHandler()->ProcessEvent(event);
    }
};

TEST_F(EnvGridKeysTest, CtrlCCopiesTheSelectedValueAsStored)
{
    const std::string longValue = std::string(5000, 'v') + "\tend";
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.User({RegValue::Text("LONG", longValue), RegValue::Text("PATH", m_there + ":" + m_gone)});
    hive.System({});
    Fill();
    wxPGProperty* row = Variable(false, "LONG");
    wxPGProperty* path = Variable(false, "PATH");
    ASSERT_NE(row, nullptr);
    ASSERT_NE(path, nullptr);
    const struct {
        wxPGProperty* row;
        wxString expected;
    } cases[] = {
        {row, wxString(longValue)}, // not the shortened, escaped cell
        {path->Item(1), wxString(m_gone)},
    };
    for (const auto& c : cases) {
        Click(c.row);
        EXPECT_TRUE(Press('C', wxMOD_CONTROL));
        EXPECT_TRUE(Clipboard() == c.expected) << Clipboard().Left(80);
    }
    // With no row to copy, the key goes on to whoever wants it.
    wxTheClipboard->Clear();
    Click(m_mgr->GetPage(0)->GetRoot()->Item(0));
    EXPECT_FALSE(Press('C', wxMOD_CONTROL));
}

TEST_F(EnvGridKeysTest, HomeEndAndPageKeysMoveTheSelection)
{
    std::vector<RegValue> many;
    for (int i = 0; i < 60; ++i)
        many.push_back(RegValue::Text(wxString::Format("V%02d", i).ToStdString(), "x"));
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.User(many);
    hive.System({RegValue::Text("LAST", "y")});
    Fill();
    wxPropertyGrid* grid = m_mgr->GetGrid();
    wxPGProperty* top = m_mgr->GetPage(0)->GetRoot()->Item(0);
    const int page = grid->GetClientSize().y / grid->GetRowHeight();
    ASSERT_GT(page, 3);

    Click(Variable(false, "V10"));
    ASSERT_TRUE(Press(WXK_HOME));
    EXPECT_EQ(grid->GetSelection(), top);
    ASSERT_TRUE(Press(WXK_END));
    EXPECT_EQ(grid->GetSelection(), Variable(true, "LAST"));
    // A page down from the top row goes one row less than a page, to a row now in view.
    Press(WXK_HOME);
    ASSERT_TRUE(Press(WXK_PAGEDOWN));
    const wxString expected = wxString::Format("V%02d", page - 1 - 2);
    EXPECT_EQ(grid->GetSelection(), Variable(false, expected)) << grid->GetSelection()->GetLabel();
    EXPECT_NE(DescriptionBox().Find(expected), wxNOT_FOUND);
    ASSERT_TRUE(Press(WXK_PAGEUP));
    EXPECT_EQ(grid->GetSelection(), top);
    // Other keys are the grid's own.
    EXPECT_FALSE(Press(WXK_DOWN));
}

// The whole of a long value can be read in the description box, which scrolls.
TEST_F(EnvGridViewTest, DescriptionOfALongValueHoldsAllOfIt)
{
    std::string value;
    for (int i = 0; value.size() < 5000; ++i)
        value += wxString::Format("di=%02d;", i % 100).ToStdString();
    value.resize(5000);
    value.back() = 'Z';
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.User({RegValue::Text("LS_COLORS", value)});
    hive.System({});
    Fill();
    Click(Variable(false, "LS_COLORS"));
    wxTextCtrl* box = m_view->DescriptionText();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsShown());
    EXPECT_NE(box->GetValue().Find(wxString(value)), wxNOT_FOUND);
    EXPECT_FALSE(box->IsEditable());
    EXPECT_TRUE(box->IsMultiLine());
}

// F6 takes the keyboard from the rows to the description box, where the arrow keys and Ctrl+End
// scroll through the value, and back to the rows.
TEST_F(EnvGridKeysTest, F6MovesBetweenTheRowsAndTheDescription)
{
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.User({RegValue::Text("LS_COLORS", std::string(5000, 'c'))});
    hive.System({});
    Fill();
    Click(Variable(false, "LS_COLORS"));
    wxTextCtrl* box = m_view->DescriptionText();
    ASSERT_NE(box, nullptr);
    m_mgr->GetGrid()->SetFocus();
    ASSERT_TRUE(guitest::PumpUntil([&] { return wxWindow::FindFocus() == m_mgr->GetGrid(); }));

    ASSERT_TRUE(Press(WXK_F6));
    EXPECT_TRUE(guitest::PumpUntil([&] { return wxWindow::FindFocus() == box; }));
    // In the box the keys are the text's own: Ctrl+C copies what is selected there, not the row.
    wxKeyEvent copy(wxEVT_CHAR_HOOK);
    copy.m_keyCode = 'C';
    copy.m_controlDown = true;
    copy.SetEventObject(box);
    EXPECT_FALSE(box->GetEventHandler()->ProcessEvent(copy));
    wxKeyEvent back(wxEVT_CHAR_HOOK);
    back.m_keyCode = WXK_F6;
    back.SetEventObject(box);
    EXPECT_TRUE(box->GetEventHandler()->ProcessEvent(back));
    EXPECT_TRUE(guitest::PumpUntil([&] { return wxWindow::FindFocus() == m_mgr->GetGrid(); }));
}

// A secret's row shows the mask and what it is, and its description says why; Ctrl+R reveals it
// until the next load; Ctrl+C asks once before a secret reaches the clipboard.
TEST_F(EnvGridKeysTest, ASecretIsMaskedUntilRevealedAndCopiedOnlyWhenAgreed)
{
    const std::string token = "ghp_Zq8mN3pR7sT1wY4zA6bC0dE5gH2jK9LxQwEr";
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.User({RegValue::Text("GITHUB_TOKEN", token), RegValue::Text("EDITOR", "vi")});
    hive.System({});
    Fill();
    wxPGProperty* row = Variable(false, "GITHUB_TOKEN");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetValueAsString(),
              wxString::FromUTF8("\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022 (GitHub token, "
                                 "40 characters)"));
    Click(row);
    EXPECT_EQ(DescriptionBox().Find(token), wxNOT_FOUND) << DescriptionBox();
    EXPECT_NE(DescriptionBox().Find("Masked: this value holds a secret (GitHub token"), wxNOT_FOUND)
        << DescriptionBox();
    m_mgr->GetGrid()->SetFocus();

    // No: nothing is copied; yes: copied, and not asked again.
    wxTheClipboard->Open();
    wxTheClipboard->SetData(new wxTextDataObject("before"));
    wxTheClipboard->Close();
    wxString asked;
    guitest::ExpectDialog(wxID_NO,
                          [&](wxDialog*, const guitest::SeenDialog& seen) { asked = seen.title; });
    Press('C', wxMOD_CONTROL);
    EXPECT_EQ(asked, "Copy a secret");
    EXPECT_EQ(Clipboard(), "before");
    guitest::ExpectDialog(wxID_YES);
    Press('C', wxMOD_CONTROL);
    EXPECT_EQ(Clipboard(), wxString(token));
    Press('C', wxMOD_CONTROL); // no dialog expected: the hook fails the test on one
    EXPECT_EQ(guitest::PendingExpectedDialogs(), 0u);

    // A row without a secret reveals nothing and copies without asking.
    EXPECT_FALSE(m_view->RevealRow(Variable(false, "EDITOR")));

    ASSERT_TRUE(Press('R', wxMOD_CONTROL));
    EXPECT_EQ(Variable(false, "GITHUB_TOKEN")->GetValueAsString(), wxString(token));
    EXPECT_NE(DescriptionBox().Find(token), wxNOT_FOUND) << DescriptionBox();

    // The next load masks it again.
    Fill();
    EXPECT_EQ(Variable(false, "GITHUB_TOKEN")->GetValueAsString().Find(token), wxNOT_FOUND);
}
