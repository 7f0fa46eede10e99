// The environment grid: rows, classes, colours and names as the reader fills them, over a
// fixed hive (Windows rules with a file system in memory, POSIX rules with real directories).
#include "GridViewFixture.h"
#include "GuiTestSupport.h"
#include "core/model/EnvDisplayText.h"
#include "core/prefs/MorlaConfig.h"
#include "core/viewrules/TextContrast.h"
#include "gui/grid/EnvColours.h"
#include "gui/grid/EnvGridView.h"
#include "support/EnvTestSupport.h"
#include "support/ShowSession.h"
#include "support/WindowsDrivesProbe.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/manager.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <set>
#include <sstream>

namespace {

using envtest::LogCapture;
using envtest::ScopedEnv;
using envtest::ScopedFixedHive;
using envtest::TempDir;

// Drops the alpha channel, because the contrast helpers compare plain red, green and blue values.
PrefRgb Rgb(const wxColour& c)
{
    return PrefRgb{c.Red(), c.Green(), c.Blue()};
}

// The red of a missing path's text as the grid draws it on the background.
wxColour RedOn(const wxColour& background)
{
    // The expected red is computed from the background instead of being written as a constant, so
    // the tests hold under any theme. A change inside ReadableRed moves the expected and the drawn
    // colour together, which is why the path list test also checks the contrast ratio itself.
    const PrefRgb red = ReadableRed(Rgb(background));
    return wxColour(red.red, red.green, red.blue);
}

// The in-memory disk behind the Windows cases. C:\Windows is added only as the parent of System32,
// yet the tests expect it to exist. C:\Missing and C:\Nope must stay absent, since rows are
// expected to be drawn as missing because of them.
WindowsDrivesProbe WindowsDisk()
{
    WindowsDrivesProbe probe("C:\\Work");
    probe.AddDir("C:\\Windows\\System32");
    probe.AddDir("D:\\Tools");
    return probe;
}

// Fixture whose helpers walk from the page down to a row and return null as soon as the tree has
// an unexpected shape. Rows are looked up afresh on each call, so a test that fills again should
// call the helpers again instead of keeping a row pointer across the reload.
class EnvGrid : public GridViewFixture {
protected:
    EnvGrid() : GridViewFixture("env grid", wxSize(700, 500), wxPGMAN_DEFAULT_STYLE) {}
    void SetUp() override
    {
        GridViewFixture::SetUp();
        // Puts the background and text preference of each coloured kind at its default. Pref()
        // reads the defaults, so the expected colours match the drawn ones only while the stored
        // values equal them.
        for (int k = 0; k < ENV_KIND_COLOURED_COUNT; ++k) {
            // The result is dereferenced without a check, so each kind below
            // ENV_KIND_COLOURED_COUNT must have a pair of colour keys.
            const KindColourKeys keys = *KindColourPrefKeys(static_cast<EnvKind>(k));
            for (const PrefKey<int32_t> key : {keys.back, keys.text})
                SetPrefLong(m_prefs, key, m_prefs.data[key.row].dflt.lVal);
        }
        // A fixed name keeps the top row the same whichever account runs the tests.
        m_options.userId = wxString("tester");
    }

    // Runs one complete fill and drops the returned tree; tests that need the tree call
    // ShowSession themselves. Without a probe, paths are looked up in the real file system, as the
    // POSIX cases do.
    void Fill(const PathProbe* probe = nullptr)
    {
        // The pointer stays in m_options after the call, so the probe has to outlive any later
        // ShowSession that uses the same options.
        m_options.probe = probe;
        testsupport::ShowSession(*m_view, m_prefs, m_options);
    }

    // Insists on exactly one page with exactly one top row, so a reload that added a second tree
    // instead of replacing the first gives null here.
    wxPGProperty* Top() const
    {
        if (m_mgr->GetPageCount() != 1)
            return nullptr;
        wxPGProperty* root = m_mgr->GetPage(0)->GetRoot();
        return root->GetChildCount() == 1 ? root->Item(0) : nullptr;
    }
    // The user section is child 0 and the system section child 1; any other number of children
    // gives null.
    wxPGProperty* Section(bool system) const
    {
        wxPGProperty* top = Top();
        return top && top->GetChildCount() == 2 ? top->Item(system ? 1 : 0) : nullptr;
    }
    // Compares labels, not property names, and returns the first match, so a label that occurs
    // twice in a section yields the earlier row. A missing section or label gives null, which
    // callers check before they use the row.
    wxPGProperty* Variable(bool system, const wxString& label) const
    {
        wxPGProperty* section = Section(system);
        for (unsigned i = 0; section && i < section->GetChildCount(); ++i) {
            if (section->Item(i)->GetLabel() == label)
                return section->Item(i);
        }
        return nullptr;
    }

    // Both defaults are asked of the live grid, so the expectations follow the theme in use.
    wxColour DefaultBack() const { return m_mgr->GetGrid()->GetCellBackgroundColour(); }
    wxColour DefaultText() const { return m_mgr->GetGrid()->GetCellTextColour(); }
    // Returns the default of the key, not its current value. After a test changes a preference it
    // has to spell out the expected colour, as the reload test for new colours does.
    wxColour Pref(PrefKey<int32_t> key) const
    {
        return ColourFromPref(m_prefs.data[key.row].dflt.lVal);
    }

    // One line per row: depth, label, shown value, class, colours, read-only, name.
    static void Dump(wxPGProperty* p, int depth, std::ostringstream& out)
    {
        // Column 1 is the value cell; column 0, the label cell, has its colours left out of the
        // dump.
        const wxPGCell& cell = p->GetCell(1);
        out << depth << '|' << p->GetLabel() << '|' << p->GetDisplayedString() << '|'
            << p->GetClassInfo()->GetClassName() << '|'
            << cell.GetBgCol().GetAsString(wxC2S_HTML_SYNTAX) << '|'
            << cell.GetFgCol().GetAsString(wxC2S_HTML_SYNTAX) << '|'
            << p->HasFlag(wxPG_PROP_READONLY) << '|' << p->GetName() << '\n';
        // Children follow their parent one level deeper, so the order of the lines is the order of
        // the rows and a moved row changes the text.
        for (unsigned i = 0; i < p->GetChildCount(); ++i)
            Dump(p->Item(i), depth + 1, out);
    }
    std::string DumpTree() const
    {
        std::ostringstream out;
        // The page count is part of the text, so a left-over page makes two dumps differ even if
        // it has no rows.
        out << "pages " << m_mgr->GetPageCount() << '\n';
        for (size_t i = 0; i < m_mgr->GetPageCount(); ++i) {
            wxPGProperty* root = m_mgr->GetPage(static_cast<unsigned>(i))->GetRoot();
            for (unsigned j = 0; j < root->GetChildCount(); ++j)
                Dump(root->Item(j), 0, out);
        }
        return out.str();
    }
};

// The PATH of four entries, each followed by the separator: two existing directories, an
// empty piece and a missing directory.
TEST_F(EnvGrid, PathListGivesFourEntryRowsOnlyTheMissingOneRed)
{
    TempDir tmp;
    // The first two directories are created; the third is just a path inside the temporary
    // directory, with nothing made there.
    const wxString a = tmp.MakeDir("a"), b = tmp.MakeDir("b"), gone = tmp / "missing";
    const WindowsDrivesProbe disk = WindowsDisk();
    struct Case {
        PathRules rules;
        const PathProbe* probe;
        std::vector<wxString> entries;
        wxChar separator;
    } cases[] = {
        {PATH_RULES_WINDOWS, &disk, {"C:\\Windows", "D:\\Tools", "", "C:\\Missing"}, ';'},
        {PATH_RULES_POSIX, nullptr, {a, b, "", gone}, ':'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries[0]);
        wxString value;
        // The Windows case becomes "C:\Windows;D:\Tools;;C:\Missing;". The doubled separator
        // produces the empty third entry, while the final one ends the fourth entry and must not
        // produce a fifth.
        for (const wxString& entry : c.entries)
            value << entry << c.separator;
        // Declared inside the loop so that each case gets a hive with its own rules;
        // m_options.rules must name the same rules, or the value would be split by the wrong
        // separator.
        ScopedFixedHive hive(c.rules);
        m_options.rules = c.rules;
        hive.User({RegValue::Text("PATH", std::string(value.utf8_str()))});
        hive.System({});
        Fill(c.probe);

        wxPGProperty* path = Variable(false, "PATH");
        ASSERT_NE(path, nullptr);
        // A list is not one directory, so it gets a plain string row even though its entries are
        // paths.
        EXPECT_FALSE(path->IsKindOf(wxCLASSINFO(wxDirProperty)));
        EXPECT_TRUE(path->IsKindOf(wxCLASSINFO(wxStringProperty)));
        // The value as stored, with its own separators and the empty entry, not the grid's
        // summary of the entries (joined by "; ", empty ones left out).
        EXPECT_EQ(path->GetDisplayedString(), value);
        EXPECT_EQ(path->GetCell(1).GetBgCol(), Pref(IE_COLOR_MULTI_PATH_BACK));
        EXPECT_TRUE(path->HasFlag(wxPG_PROP_READONLY));

        ASSERT_EQ(path->GetChildCount(), 4u);
        std::set<wxString> names;
        for (unsigned i = 0; i < 4; ++i) {
            wxPGProperty* entry = path->Item(i);
            EXPECT_EQ(entry->GetLabel(), c.entries[i]) << i;
            EXPECT_EQ(entry->GetValueAsString(), c.entries[i]) << i;
            EXPECT_TRUE(entry->HasFlag(wxPG_PROP_READONLY)) << i;
            // Entry rows keep the grid's base background and do not take over the list colour of
            // their parent.
            EXPECT_EQ(entry->GetCell(1).GetBgCol(), DefaultBack()) << i;
            EXPECT_EQ(entry->GetCell(0).GetBgCol(), DefaultBack()) << i;
            // Index 3 is the missing directory. The empty entry at index 2 names no directory
            // either, but it keeps the default text colour.
            EXPECT_EQ(entry->GetCell(1).GetFgCol(), i == 3 ? RedOn(DefaultBack()) : DefaultText())
                << i;
            // Readable on the grid's base colour, whatever the theme makes it (WCAG AA).
            EXPECT_GE(ContrastRatio(Rgb(entry->GetCell(1).GetFgCol()), Rgb(DefaultBack())),
                      kReadableContrast)
                << i;
            EXPECT_FALSE(entry->GetBaseName().empty()) << i;
            // The property grid joins base names with dots to form a full name, so a dot inside a
            // base name would make a lookup by full name ambiguous. Directory names may contain
            // dots, so the label cannot simply serve as the name.
            EXPECT_EQ(entry->GetBaseName().Find('.'), wxNOT_FOUND) << i;
            names.insert(entry->GetBaseName());
        }
        EXPECT_EQ(names.size(), 4u) << "entry rows need names of their own";
    }
}

TEST_F(EnvGrid, SeparatorsOnlyGiveOneEmptyEntryAndRepeatsGiveTwo)
{
    ScopedFixedHive hive(PATH_RULES_WINDOWS);
    m_options.rules = PATH_RULES_WINDOWS;
    // One separator and a run of three both come out as a single empty entry, so the number of
    // rows does not follow the number of separators here.
    hive.User({RegValue::Text("ONE", ";"), RegValue::Text("THREE", ";;;"),
               RegValue::Text("TWICE", "C:\\Windows;C:\\Windows"),
               RegValue::Text("WEB", "https://example.com;x")});
    hive.System({});
    const WindowsDrivesProbe disk = WindowsDisk();
    Fill(&disk);

    for (const char* name : {"ONE", "THREE"}) {
        wxPGProperty* row = Variable(false, name);
        ASSERT_NE(row, nullptr) << name;
        ASSERT_EQ(row->GetChildCount(), 1u) << name;
        EXPECT_EQ(row->Item(0)->GetLabel(), "") << name;
        EXPECT_EQ(row->Item(0)->GetValueAsString(), "") << name;
        EXPECT_EQ(row->Item(0)->GetCell(1).GetFgCol(), DefaultText()) << name;
    }
    wxPGProperty* twice = Variable(false, "TWICE");
    ASSERT_NE(twice, nullptr);
    ASSERT_EQ(twice->GetChildCount(), 2u);
    EXPECT_EQ(twice->Item(0)->GetLabel(), "C:\\Windows");
    EXPECT_EQ(twice->Item(1)->GetLabel(), "C:\\Windows");
    // The labels are equal on purpose: names derived from the text alone would collide for a
    // repeated directory.
    EXPECT_NE(twice->Item(0)->GetBaseName(), twice->Item(1)->GetBaseName());

    // The ";" test comes first, and the web address entry is tested as a path.
    wxPGProperty* web = Variable(false, "WEB");
    ASSERT_NE(web, nullptr);
    ASSERT_EQ(web->GetChildCount(), 2u);
    EXPECT_EQ(web->GetCell(1).GetBgCol(), Pref(IE_COLOR_MULTI_PATH_BACK));
    EXPECT_EQ(web->Item(0)->GetCell(1).GetFgCol(), RedOn(DefaultBack()));
    // "x" is not on the disk either, but a bare word like this is not drawn as a missing path.
    EXPECT_EQ(web->Item(1)->GetCell(1).GetFgCol(), DefaultText());
}

// Row class and colours by kind, in both sections, with the default colour preferences.
TEST_F(EnvGrid, RowsTakeTheClassAndColoursOfTheirKind)
{
    // Fixes what %SystemRoot% expands to, so that the EXPANDED value becomes C:\Windows\System32,
    // a directory on the in-memory disk, on any machine.
    ScopedEnv systemRoot("SystemRoot", std::string("C:\\Windows"));
    const std::vector<RegValue> values = {
        RegValue::Text("SLASH", "C:\\Windows\\"),
        RegValue::Text("NOSLASH", "C:\\Windows"),
        RegValue::Text("MISSING", "C:\\Missing"),
        RegValue::Text("WEB", "https://example.com"),
        RegValue::Text("PLAIN", "hello"),
        RegValue::Text("EXPANDED", "%SystemRoot%\\System32", REG_EXPAND_SZ),
    };
    ScopedFixedHive hive(PATH_RULES_WINDOWS);
    m_options.rules = PATH_RULES_WINDOWS;
    hive.User(values);
    hive.System(values);
    const WindowsDrivesProbe disk = WindowsDisk();
    Fill(&disk);

    struct Expect {
        const char* name;
        const char* shown;
        bool dir;
        wxColour back;
        // Two text colours, because a missing directory is drawn differently in the two sections;
        // for the other rows both fields hold the same colour.
        wxColour userText, systemText;
    } expected[] = {
        {"SLASH", "C:\\Windows\\", true, Pref(IE_COLOR_PATH_SLASH_BACK),
         Pref(IE_COLOR_PATH_SLASH_TEXT), Pref(IE_COLOR_PATH_SLASH_TEXT)},
        {"NOSLASH", "C:\\Windows", true, Pref(IE_COLOR_PATH_BACK), Pref(IE_COLOR_PATH_TEXT),
         Pref(IE_COLOR_PATH_TEXT)},
        // The missing directory: black (BadPathText) for the user, red for the system.
        {"MISSING", "C:\\Missing", true, wxColour(180, 212, 214), wxColour(0, 0, 0),
         RedOn(wxColour(180, 212, 214))},
        // White text on the navy background by default.
        {"WEB", "https://example.com", false, wxColour(64, 64, 128), *wxWHITE, *wxWHITE},
        {"PLAIN", "hello", false, DefaultBack(), DefaultText(), DefaultText()},
        {"EXPANDED", "C:\\Windows\\System32", true, Pref(IE_COLOR_PATH_BACK),
         Pref(IE_COLOR_PATH_TEXT), Pref(IE_COLOR_PATH_TEXT)},
    };
    // Both sections hold the same six values, so any difference between them comes from the
    // section and not from the data.
    for (bool system : {false, true}) {
        for (const Expect& e : expected) {
            SCOPED_TRACE(wxString::Format("%s in %s", e.name, system ? "System" : "User"));
            wxPGProperty* row = Variable(system, e.name);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->GetDisplayedString(), e.shown);
            EXPECT_EQ(row->IsKindOf(wxCLASSINFO(wxDirProperty)), e.dir);
            // A single path, unlike a list, gets no entry rows below it.
            EXPECT_EQ(row->GetChildCount(), 0u);
            EXPECT_TRUE(row->HasFlag(wxPG_PROP_READONLY));
            // Label and value cell share the colours of the kind, so both columns are checked.
            for (unsigned column : {0u, 1u}) {
                EXPECT_EQ(row->GetCell(column).GetBgCol(), e.back) << column;
                EXPECT_EQ(row->GetCell(column).GetFgCol(), system ? e.systemText : e.userText)
                    << column;
            }
        }
    }
    // The same name in both sections is two independent rows.
    EXPECT_NE(Variable(false, "PLAIN"), Variable(true, "PLAIN"));
}

TEST_F(EnvGrid, TopRowAndSections)
{
    ScopedFixedHive hive(PATH_RULES_WINDOWS);
    m_options.rules = PATH_RULES_WINDOWS;
    hive.User({RegValue::Text("A", "1")});
    hive.System({RegValue::Text("B", "2")});
    // The row must still appear, with nothing after the "For user: " prefix.
    m_options.userId = wxString(); // a user whose login name cannot be determined
    Fill();

    ASSERT_EQ(m_mgr->GetPageCount(), 1u);
    wxPGProperty* top = Top();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetLabel(), "Environment Variables");
    EXPECT_EQ(top->GetValueAsString(), "For user: ");
    EXPECT_TRUE(top->HasFlag(wxPG_PROP_READONLY));
    ASSERT_NE(Section(true), nullptr);
    EXPECT_EQ(Section(false)->GetLabel(), "User");
    EXPECT_EQ(Section(true)->GetLabel(), "System");
    for (bool system : {false, true}) {
        EXPECT_EQ(Section(system)->GetValueAsString(), "");
        EXPECT_TRUE(Section(system)->HasFlag(wxPG_PROP_READONLY));
        EXPECT_EQ(Section(system)->GetChildCount(), 1u);
    }
    EXPECT_EQ(Section(false)->Item(0)->GetLabel(), "A");
    EXPECT_EQ(Section(true)->Item(0)->GetLabel(), "B");

    // The name is read from the options at each fill, so the same hive shows the new user after a
    // reload.
    m_options.userId = wxString("alice");
    Fill();
    EXPECT_EQ(Top()->GetValueAsString(), "For user: alice");
}

TEST_F(EnvGrid, OddNamesTypesAndValuesAreListedAsTheyAre)
{
    ScopedFixedHive hive(PATH_RULES_WINDOWS);
    m_options.rules = PATH_RULES_WINDOWS;
    // "<composed>" is a marker the property grid gives a meaning of its own in string properties,
    // so it must come out here as ordinary text. "caf\xE9" ends in a byte that is not valid UTF-8
    // by itself, and 77 is not a standard registry type.
    hive.User({RegValue::Text("HAS.DOT", "<composed>"), RegValue::Text("", "unnamed"),
               RegValue::Text("DUP", "first"), RegValue::Dword("NUMBER", 5),
               RegValue::Text("Q", "x", 77), RegValue::Text("BYTES", "caf\xE9"),
               RegValue::Text("CTRL", "a\tb\x01"), RegValue::Text("LIST", "<composed>;x")});
    hive.System({RegValue::Text("DUP", "second")});
    Fill();

    // Rows are compared by index, so this table has to keep the order in which the values were put
    // in the hive. The number and the value of type 77 keep their rows but show no text, and the
    // stray byte becomes the replacement character U+FFFD.
    struct Expect {
        const char* label;
        wxString shown;
    } expected[] = {
        {"HAS.DOT", "<composed>"},
        {"", "unnamed"},
        {"DUP", "first"},
        {"NUMBER", ""},
        {"Q", ""},
        {"BYTES", "caf" + wxString(wxUniChar(0xFFFD))},
        {"CTRL", "a\\x09b\\x01"}, // one line per row
    };
    wxPGProperty* user = Section(false);
    ASSERT_NE(user, nullptr);
    // Eight values give eight rows: the first seven are in the table, and the last, LIST, is
    // checked through its entries below.
    ASSERT_EQ(user->GetChildCount(), 8u);
    for (unsigned i = 0; i < 7; ++i) {
        EXPECT_EQ(user->Item(i)->GetLabel(), expected[i].label) << i;
        EXPECT_EQ(user->Item(i)->GetDisplayedString(), expected[i].shown) << i;
    }
    ASSERT_EQ(user->Item(7)->GetChildCount(), 2u);
    EXPECT_EQ(user->Item(7)->Item(0)->GetDisplayedString(), "<composed>");
    // The user section has a DUP as well; the system one must show its own value.
    EXPECT_EQ(Variable(true, "DUP")->GetDisplayedString(), "second");
}

TEST_F(EnvGrid, HugeValuesAndLongLists)
{
    TempDir tmp;
    const std::string existing = tmp.MakeDir("there");
    std::string list;
    // Odd positions repeat the existing directory and even positions name missing ones, so row 0
    // is red, row 1 is not, and row 3999, the last, is the existing directory again. The final ":"
    // adds no further row.
    for (int i = 0; i < 4000; ++i)
        list += (i % 2 ? existing : tmp / ("gone" + std::to_string(i))) + ":";
    // Must be longer than ENV_CELL_TEXT_LIMIT, or the text would not be cut and the ellipsis
    // expected below would not appear.
    const std::string huge(60000, 'v');

    ScopedFixedHive hive(PATH_RULES_POSIX);
    m_options.rules = PATH_RULES_POSIX;
    hive.User({RegValue::Text("BIG", huge), RegValue::Text("LIST", list)});
    hive.System({});
    Fill();

    wxPGProperty* big = Variable(false, "BIG");
    ASSERT_NE(big, nullptr);
    // The cell is bounded; the value as stored stays for Copy.
    EXPECT_EQ(big->GetValueAsString(),
              wxString(huge.substr(0, ENV_CELL_TEXT_LIMIT)) + wxString(wxUniChar(0x2026)));
    wxPGProperty* rows = Variable(false, "LIST");
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->GetChildCount(), 4000u);
    EXPECT_EQ(rows->Item(0)->GetCell(1).GetFgCol(), RedOn(DefaultBack()));
    EXPECT_EQ(rows->Item(1)->GetCell(1).GetFgCol(), DefaultText());
    EXPECT_EQ(rows->Item(3999)->GetLabel(), wxString(existing));
    EXPECT_FALSE(rows->GetDisplayedString().empty());
}

TEST_F(EnvGrid, ReloadTwiceGivesTheSameTree)
{
    ScopedFixedHive hive(PATH_RULES_WINDOWS);
    m_options.rules = PATH_RULES_WINDOWS;
    // Mixes a list with an empty entry, a missing path and a web address, so the two dumps compare
    // several kinds of row, names included.
    hive.User({RegValue::Text("PATH", "C:\\Windows;;C:\\Nope;"), RegValue::Text("X", "C:\\Nope")});
    hive.System({RegValue::Text("PATH", "D:\\Tools"), RegValue::Text("W", "http://a")});
    const WindowsDrivesProbe disk = WindowsDisk();
    Fill(&disk);
    const std::string first = DumpTree();
    Fill(&disk);
    EXPECT_EQ(DumpTree(), first);
    EXPECT_EQ(m_mgr->GetPageCount(), 1u);
    // Two dumps without rows would also be equal, so this proves that the rows were really there.
    // The bars around the path match a whole field of a dump line.
    EXPECT_NE(first.find("|C:\\Nope|"), std::string::npos) << first;
}

TEST_F(EnvGrid, NewColoursShowAfterTheNextReload)
{
    ScopedFixedHive hive(PATH_RULES_WINDOWS);
    m_options.rules = PATH_RULES_WINDOWS;
    hive.User({RegValue::Text("W", "http://a"), RegValue::Text("M", "C:\\Missing")});
    hive.System({});
    const WindowsDrivesProbe disk = WindowsDisk();
    Fill(&disk);
    // The low byte is red, so 0x0000FF is pure red and 0x00FF00 below is pure green.
    SetPrefLong(m_prefs, IE_COLOR_URL, 0x0000FF);
    SetPrefLong(m_prefs, IE_COLOR_BAD_PATH_TEXT, 0x00FF00 | 0x7F000000); // high bits ignored
    // Changing a preference does not touch rows already drawn: the cell keeps its old navy until
    // the next fill.
    EXPECT_EQ(Variable(false, "W")->GetCell(1).GetBgCol(), wxColour(64, 64, 128));
    Fill(&disk);
    EXPECT_EQ(Variable(false, "W")->GetCell(1).GetBgCol(), wxColour(255, 0, 0));
    EXPECT_EQ(Variable(false, "M")->GetCell(1).GetFgCol(), wxColour(0, 255, 0));
}

TEST_F(EnvGrid, KeyThatCannotBeOpenedLeavesItsSectionEmpty)
{
    ScopedFixedHive hive(PATH_RULES_WINDOWS);
    m_options.rules = PATH_RULES_WINDOWS;
    // System() is deliberately not called, so that key is absent. The other tests pass an empty
    // list to it instead, which gives a key that opens and holds no values.
    hive.User({RegValue::Text("A", "1")});
    LogCapture log;
    Fill();
    ASSERT_NE(Section(true), nullptr);
    EXPECT_EQ(Section(true)->GetChildCount(), 0u);
    EXPECT_EQ(Section(false)->GetChildCount(), 1u);
    // One unreadable key is reported once, and the user section is still filled.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].Find("HKEY_LOCAL_MACHINE"), wxNOT_FOUND);
}

// A fill runs no pending events: a close that is pending when it starts (a signal, a logout)
// must not destroy the window under it, and a pending call that asks for another fill runs
// after it, not nested inside it.
TEST_F(EnvGrid, FillRunsNoPendingEvents)
{
    ScopedFixedHive hive(PATH_RULES_WINDOWS);
    m_options.rules = PATH_RULES_WINDOWS;
    hive.User({RegValue::Text("PATH", "a;b")});
    hive.System({});
    Fill();
    const std::string expected = DumpTree();

    // -1 means the pending call has not run yet; a real page count cannot be negative.
    int pageCountWhenRun = -1;
    // The lambda refers to locals of this test, so it has to run before the test ends; the first
    // PumpUntil below sees to that.
    m_frame->CallAfter([&] {
        pageCountWhenRun = static_cast<int>(m_mgr->GetPageCount());
        testsupport::ShowSession(*m_view, m_prefs, m_options);
    });
    Fill();
    EXPECT_EQ(pageCountWhenRun, -1) << "a pending call ran during the fill";
    EXPECT_EQ(DumpTree(), expected);
    guitest::PumpUntil([&] { return pageCountWhenRun != -1; });
    // One page shows that the queued call found a finished grid, neither half cleared nor doubled.
    EXPECT_EQ(pageCountWhenRun, 1);
    EXPECT_EQ(DumpTree(), expected);

    m_frame->Destroy(); // deleted by the toolkit when it next runs its pending work
    // Called directly instead of through Fill because the returned tree is checked too, to show
    // that the fill was completed and not abandoned on account of the pending close.
    const EnvTree* tree = testsupport::ShowSession(*m_view, m_prefs, m_options);
    ASSERT_TRUE(m_frame) << "the window was destroyed during the fill";
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->user.variables.size(), 1u);
    EXPECT_EQ(DumpTree(), expected);
    // Now events may run, and the pending destruction takes place. m_frame turns null by itself at
    // that point, which ends the wait.
    guitest::PumpUntil([&] { return !m_frame; });
    EXPECT_FALSE(m_frame);
}

// A log target that asks for another fill while the fill logs a read error (as one that shows
// a box and runs events could): the inner request does nothing, the tree comes out once.
TEST_F(EnvGrid, FillAskedForDuringAFillIsNotNested)
{
    ScopedFixedHive hive(PATH_RULES_WINDOWS);
    m_options.rules = PATH_RULES_WINDOWS;
    hive.User({RegValue::Text("A", "1")}); // and no system key: reading it logs an error
    // Asks for the inner fill from inside the logging call, while the outer fill is still at work,
    // and keeps what the inner call returned.
    struct RefillingLog : wxLog {
        std::function<const EnvTree*()> refill;
        int asked = 0;
        const EnvTree* inner = nullptr;
        void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override
        {
            if (asked++ == 0) // once: a nested fill would log, and ask, again
                inner = refill();
        }
    } log;
    log.refill = [this] { return testsupport::ShowSession(*m_view, m_prefs, m_options); };
    const EnvTree* outer;
    {
        // The inner block ends the scope before the checks, so that the refilling target no longer
        // receives messages when the later fill logs its error.
        testsupport::ActiveTargetScope scope(&log);
        outer = testsupport::ShowSession(*m_view, m_prefs, m_options);
    }
    // inner starts as null, so a null result alone would prove nothing. A count of one shows that
    // the inner fill was asked for, and that it did not read the hive again, since the absent
    // system key would have been logged a second time.
    EXPECT_EQ(log.asked, 1);
    EXPECT_EQ(log.inner, nullptr);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->user.variables.size(), 1u);
    ASSERT_NE(Variable(false, "A"), nullptr);
    EXPECT_EQ(Section(false)->GetChildCount(), 1u);

    // The guard is let go: the next fill runs.
    LogCapture quiet;
    EXPECT_NE(testsupport::ShowSession(*m_view, m_prefs, m_options), nullptr);
}

// The view may outlive its grid: it then fills nothing and answers for no row.
TEST_F(EnvGrid, ViewOfAGridThatIsGoneDoesNothing)
{
    ScopedFixedHive hive(PATH_RULES_WINDOWS);
    m_options.rules = PATH_RULES_WINDOWS;
    hive.User({RegValue::Text("A", "1")});
    hive.System({});
    Fill();
    wxPGProperty* row = Variable(false, "A");
    // Shows that the view knows the row while the grid lives, so the empty answers after the
    // deletion come from the loss of the grid.
    ASSERT_NE(m_view->TargetOf(row), nullptr);
    // The rows belong to the grid and go with it, so the row pointer above must not be used from
    // here on.
    delete m_mgr;
    m_mgr = nullptr;
    EXPECT_EQ(testsupport::ShowSession(*m_view, m_prefs, m_options), nullptr);
    EXPECT_EQ(m_view->Grid(), nullptr);
    EXPECT_EQ(m_view->FindRow(false, "A"), nullptr);
    int visited = 0;
    m_view->ForEachRow([&](wxPGProperty*, const EnvGridView::RowTarget&) { ++visited; });
    EXPECT_EQ(visited, 0);
}

TEST(EnvColours, PreferenceToOpaqueColourAndBack)
{
    struct Case {
        long value;
        // Preferences store blue, green and red from the high byte to the low one: 0xD6D4B4 gives
        // red 0xB4 = 180, green 0xD4 = 212 and blue 0xD6 = 214. In 0x7F123456 the top byte is
        // dropped, and -1 has all bits set, which gives white.
        unsigned char r, g, b;
    } cases[] = {{0xD6D4B4, 180, 212, 214}, {0x7F123456, 0x56, 0x34, 0x12}, {-1, 255, 255, 255}};
    for (const Case& c : cases) {
        const wxColour colour = ColourFromPref(c.value);
        EXPECT_EQ(colour, wxColour(c.r, c.g, c.b)) << std::hex << c.value;
        EXPECT_EQ(colour.Alpha(), wxALPHA_OPAQUE) << std::hex << c.value;
        // The way back yields the low 24 bits, so 0x7F123456 returns as 0x123456 and -1 as
        // 0xFFFFFF, not as the original number.
        EXPECT_EQ(PrefFromColour(colour), c.value & 0xFFFFFF) << std::hex << c.value;
    }
    // A transparent colour stores its channels only.
    EXPECT_EQ(PrefFromColour(wxColour(1, 2, 3, 0)), 0x030201);
}

} // namespace
