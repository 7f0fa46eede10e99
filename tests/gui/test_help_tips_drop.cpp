// The help book (where it is looked for, F1, a missing or damaged book), the tip of the day at
// start-up, and files dropped on the main window.
#include "StartupFixture.h"
#include "core/help/HelpFiles.h"
#include "core/viewrules/DialogSize.h"
#include "gui/frame/DisplayArea.h"
#include "gui/frame/DnDFile.h"
#include "support/HelpBookFixtures.h"
#include "support/LogCapture.h"

#include <wx/checkbox.h>
#include <wx/cshelp.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/html/helpfrm.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>

namespace fs = std::filesystem;
using guitest::ExpectDialog;
using guitest::SeenDialog;

namespace {

// The files the build ships beside the test binary.
std::string ShippedFile(const char* name)
{
    return (fs::path(wxStandardPaths::Get().GetExecutablePath().ToStdString()).parent_path() / name)
        .string();
}

template <class T> T* FindChild(wxWindow* parent)
{
    for (wxWindow* child : parent->GetChildren()) {
        if (auto* found = dynamic_cast<T*>(child))
            return found;
        if (auto* deeper = FindChild<T>(child))
            return deeper;
    }
    return nullptr;
}

wxWindow* HelpWindow()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (dynamic_cast<wxHtmlHelpFrame*>(w) && w->IsShown())
            return w;
    return nullptr;
}

// Start-up with the program "installed" in a folder of the test's own, so that the files beside
// it can be shipped, left out or removed.
class HelpTipsFixture : public StartupFixture {
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        fs::create_directories(BinDir());
        SetProgramExecutablePathForTests(BinDir() + "/morla");
    }
    void TearDown() override
    {
        StartupFixture::TearDown();
        SetProgramExecutablePathForTests(wxEmptyString);
    }

    std::string BinDir() const { return home.Root() + "/bin"; }
    std::string BookPath() const { return BinDir() + "/morlaHelp.htb"; }
    std::string ShippedTips() const { return BinDir() + "/morla-Tips.txt"; }
    std::string UsersTips() const { return home.DataDir() + "/morla-Tips.txt"; }
    // Where an installed program's files live: <prefix>/share/morla beside <prefix>/bin.
    std::string InstalledDir() const { return home.Root() + "/share/morla"; }

    void ShipBook() { fs::copy_file(ShippedFile("morlaHelp.htb"), BookPath()); }

    bool Help()
    {
        wxCommandEvent event(wxEVT_MENU, wxID_HELP);
        event.SetEventObject(frame());
        return frame()->ProcessWindowEvent(event);
    }

    bool HelpItemEnabled()
    {
        wxUpdateUIEvent event(wxID_HELP);
        event.SetEventObject(frame());
        frame()->ProcessWindowEvent(event);
        return !event.GetSetEnabled() || event.GetEnabled();
    }

    wxString LogPane() const { return wxGetApp().m_frame->LogText()->GetValue(); }

    // Lets the idle handler run well past its deferred start-up steps.
    void PumpPastStartupSteps()
    {
        ASSERT_TRUE(guitest::PumpUntil([this] { return frame()->IdleCount() >= 10; }));
    }
};

TEST_F(HelpTipsFixture, TheBookBesideTheProgramOpensWithF1AndIsLookedForAgainEachTime)
{
    ShipBook();
    ASSERT_TRUE(Start());
    EXPECT_EQ(frame()->HelpFile(), BookPath());
    EXPECT_TRUE(frame()->IsHelpAvailable());
    EXPECT_TRUE(HelpItemEnabled());

    EXPECT_TRUE(Help());
    ASSERT_TRUE(guitest::PumpUntil([] { return HelpWindow() != nullptr; }));
    // The contents page of the book, the manual's first page.
    auto* page = FindChild<wxHtmlWindow>(HelpWindow());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(guitest::PumpUntil([&] { return page->GetOpenedPageTitle() == "Morla"; }))
        << page->GetOpenedPageTitle();

    // The book goes while the program runs: the next F1 says so; the items keep their state.
    fs::remove(BookPath());
    SeenDialog seen;
    ExpectDialog(wxID_OK, [&](wxDialog*, const SeenDialog& s) { seen = s; });
    Help();
    EXPECT_EQ(seen.title, "Error");
    EXPECT_EQ(seen.message, "Can't find the Help file: \n" + BookPath());
    EXPECT_TRUE(seen.style & wxICON_ERROR);
    EXPECT_TRUE(HelpItemEnabled());
}

TEST_F(HelpTipsFixture, TheManualOpensAtAReadingSizeWithItsPagesListed)
{
    ShipBook();
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Help());
    ASSERT_TRUE(guitest::PumpUntil([] { return HelpWindow() != nullptr; }));
    guitest::PumpPending();

    // On the main window's display, at the size for it, all of it on the display.
    const wxRect area = DisplayClientArea(frame());
    const DialogExtent wanted = HelpWindowSize(area.width, area.height);
    const wxRect shown = HelpWindow()->GetRect();
    EXPECT_EQ(shown.GetSize(), wxSize(wanted.w, wanted.h));
    EXPECT_TRUE(area.Contains(shown)) << shown.x << "," << shown.y;

    // The book is open one level: its pages are listed, their sections are not.
    auto* contents = FindChild<wxTreeCtrl>(HelpWindow());
    ASSERT_NE(contents, nullptr);
    wxTreeItemIdValue cookie;
    const wxTreeItemId book = contents->GetFirstChild(contents->GetRootItem(), cookie);
    ASSERT_TRUE(book.IsOk());
    EXPECT_TRUE(contents->IsExpanded(book));
    size_t pages = 0, withSections = 0;
    wxTreeItemIdValue pageCookie;
    for (wxTreeItemId page = contents->GetFirstChild(book, pageCookie); page.IsOk();
         page = contents->GetNextChild(book, pageCookie)) {
        ++pages;
        if (contents->ItemHasChildren(page)) {
            ++withSections;
            EXPECT_FALSE(contents->IsExpanded(page)) << contents->GetItemText(page);
        }
    }
    EXPECT_GT(pages, 5u);
    EXPECT_GT(withSections, 0u);
}

TEST_F(HelpTipsFixture, AnInstalledProgramFindsItsBookAndTipsInShareMorla)
{
    fs::create_directories(InstalledDir());
    fs::copy_file(ShippedFile("morlaHelp.htb"), InstalledDir() + "/morlaHelp.htb");
    guitest::WriteFile(InstalledDir() + "/morla-Tips.txt", "installed tip\n");
    showTipOfTheDay = true;
    wxString tip;
    ExpectDialog(wxID_CANCEL, [&tip](wxDialog* dialog, const SeenDialog&) {
        if (auto* text = FindChild<wxTextCtrl>(dialog))
            tip = text->GetValue();
    });
    ASSERT_TRUE(Start());
    EXPECT_EQ(frame()->HelpFile(), InstalledDir() + "/morlaHelp.htb");
    EXPECT_TRUE(frame()->IsHelpAvailable());
    ASSERT_TRUE(guitest::PumpUntil([] { return guitest::PendingExpectedDialogs() == 0; }));
    EXPECT_EQ(tip, "installed tip");

    EXPECT_TRUE(Help());
    ASSERT_TRUE(guitest::PumpUntil([] { return HelpWindow() != nullptr; }));
    auto* page = FindChild<wxHtmlWindow>(HelpWindow());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(guitest::PumpUntil([&] { return page->GetOpenedPageTitle() == "Morla"; }))
        << page->GetOpenedPageTitle();
}

TEST_F(HelpTipsFixture, F1OpensTheContentsPageNotTheIndex)
{
    ShipBook();
    ASSERT_TRUE(Start());
    // The help window is left on its index first, so that F1 has to turn to the contents.
    ASSERT_TRUE(frame()->HelpController().DisplayIndex());
    ASSERT_TRUE(guitest::PumpUntil([] { return HelpWindow() != nullptr; }));
    auto* navigation = FindChild<wxNotebook>(HelpWindow());
    ASSERT_NE(navigation, nullptr);
    ASSERT_NE(navigation->GetSelection(), wxNOT_FOUND);
    ASSERT_EQ(navigation->GetPageText(static_cast<size_t>(navigation->GetSelection())), "Index");

    EXPECT_TRUE(Help());
    guitest::PumpPending();
    ASSERT_NE(navigation->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(navigation->GetPageText(static_cast<size_t>(navigation->GetSelection())), "Contents");
}

TEST_F(HelpTipsFixture, StartUpMakesTheWindowsHelpControllerTheProgramsHelpProvider)
{
    delete wxHelpProvider::Set(nullptr);
    for (const bool shipped : {true, false}) {
        SCOPED_TRACE(shipped ? "book beside the program" : "no book");
        if (shipped)
            ShipBook();
        else
            ExpectDialog(wxID_OK); // "Cannot find the Help file: ..."
        ASSERT_TRUE(Start());
        auto* provider = dynamic_cast<wxHelpControllerHelpProvider*>(wxHelpProvider::Get());
        ASSERT_NE(provider, nullptr);
        EXPECT_EQ(provider->GetHelpController(), &frame()->HelpController());
        Exit();
        // The provider outlives the window but lets go of its controller.
        ASSERT_EQ(wxHelpProvider::Get(), provider);
        EXPECT_EQ(provider->GetHelpController(), nullptr);
        delete wxHelpProvider::Set(nullptr);
        fs::remove(BookPath());
    }
}

TEST_F(HelpTipsFixture, AMissingBookIsToldAtStartUpAndDisablesHelp)
{
    SeenDialog seen;
    ExpectDialog(wxID_OK, [&](wxDialog*, const SeenDialog& s) { seen = s; });
    ASSERT_TRUE(Start());
    EXPECT_EQ(seen.title, "Error");
    EXPECT_EQ(seen.message, "Cannot find the Help file: " + BookPath());
    EXPECT_FALSE(frame()->IsHelpAvailable());
    EXPECT_FALSE(HelpItemEnabled());
    // That box is the one word about it: no second error about the same book stacks on it,
    // in a box (the dialog hook fails on any other) or in the log.
    PumpPastStartupSteps();
    EXPECT_EQ(guitest::SeenDialogs().size(), 1u);
    EXPECT_EQ(LogPane().find("Cannot initialize"), wxString::npos) << LogPane();
    EXPECT_EQ(LogPane().find("Error: "), wxString::npos) << LogPane();

    // F1 reaches the command all the same (an accelerator of a disabled item does not, but
    // the tool's click could): it tells the user again instead of opening an empty window.
    ExpectDialog(wxID_OK, [&](wxDialog*, const SeenDialog& s) { seen = s; });
    Help();
    EXPECT_EQ(seen.message, "Can't find the Help file: \n" + BookPath());
    EXPECT_EQ(HelpWindow(), nullptr);
}

TEST_F(HelpTipsFixture, ADamagedBookLeavesHelpUnavailableWithAnErrorInTheLog)
{
    guitest::WriteFile(BookPath(), "this is not a zip archive");
    ASSERT_TRUE(Start());
    EXPECT_FALSE(frame()->IsHelpAvailable());
    EXPECT_FALSE(HelpItemEnabled());
    EXPECT_NE(LogPane().find("Cannot initialize the MS HTML Help system."), wxString::npos)
        << LogPane();
}

// A hostile book: each once crashed the toolkit or held up start-up for minutes.
struct HostileBook {
    const char* what;
    std::function<bool(const std::string& path)> write;
};

void PrintTo(const HostileBook& c, std::ostream* os)
{
    *os << c.what;
}

bool WriteBook(const std::string& path, const testsupport::Entries& entries)
{
    guitest::WriteFile(path, testsupport::Zip(entries));
    return true;
}

class HostileBooks : public HelpTipsFixture, public ::testing::WithParamInterface<HostileBook> {};

TEST_P(HostileBooks, AreRefusedAtOnceAndF1SaysTheBookIsDamaged)
{
    ASSERT_TRUE(GetParam().write(BookPath()));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Start());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(frame()->IsHelpAvailable());
    EXPECT_FALSE(HelpItemEnabled());
    const wxString damaged = "The Help file \"" + BookPath() + "\" is damaged and is not used: ";
    EXPECT_NE(LogPane().find(damaged), wxString::npos) << LogPane();
    EXPECT_NE(LogPane().find("Cannot initialize the MS HTML Help system."), wxString::npos);

    SeenDialog seen;
    ExpectDialog(wxID_OK, [&](wxDialog*, const SeenDialog& s) { seen = s; });
    Help();
    EXPECT_EQ(seen.title, "Error");
    EXPECT_TRUE(seen.message.StartsWith("The Help file cannot be opened, it is damaged: \n" +
                                        BookPath() + "\n"))
        << seen.message;
    EXPECT_TRUE(seen.style & wxICON_ERROR);
    EXPECT_EQ(HelpWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Crafted, HostileBooks,
    ::testing::Values(
        HostileBook{
            "contents nested 64 levels",
            [](const std::string& p) {
                return WriteBook(p, testsupport::Book({{"morla.hhc", testsupport::Contents(64)}}));
            }},
        HostileBook{"contents nested 100000 levels",
                    [](const std::string& p) {
                        return WriteBook(
                            p, testsupport::Book(
                                   {{"morla.hhc", testsupport::Nested("<UL>", "</UL>", 100000)}}));
                    }},
        HostileBook{"a zip bomb",
                    [](const std::string& p) {
                        std::string zip = testsupport::Zip(testsupport::Book(
                            {{"index.html", std::string(64 * 1024 * 1024, ' ')}}));
                        testsupport::StateSize(zip, "index.html", 1000);
                        guitest::WriteFile(p, zip);
                        return true;
                    }},
        HostileBook{"a 200 MB contents file",
                    [](const std::string& p) {
                        return testsupport::WriteSparseBook(p, "morla.hhc", 200ull * 1024 * 1024);
                    }},
        HostileBook{"a page with 100000 nested tags",
                    [](const std::string& p) {
                        return WriteBook(
                            p, testsupport::Book(
                                   {{"index.html", testsupport::Nested("<b>", "</b>", 100000)}}));
                    }}),
    [](const ::testing::TestParamInfo<HostileBook>& param) {
        std::string name = param.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

struct VerbosityCase {
    int verbosity;
    bool pathMessages;  // "Exe Path: " and "Line %d Exe Path: %s"
    bool placeMessages; // the two "No Debugger" lines and "Final Path"
};

void PrintTo(const VerbosityCase& c, std::ostream* os)
{
    *os << "Verbosity=" << c.verbosity;
}

class HelpDiagnostics : public HelpTipsFixture,
                        public ::testing::WithParamInterface<VerbosityCase> {};

TEST_P(HelpDiagnostics, AppearFromTheirVerbosityOn)
{
    const VerbosityCase& c = GetParam();
    ShipBook();
    WriteIni("PrefVersion=3\n[Log]\nVerbosity=" + std::to_string(c.verbosity) + "\n");
    ASSERT_TRUE(Start());
    const std::string log = LogPane().ToStdString();
    const std::string exe = BinDir() + "/morla";
    auto has = [&](const std::string& pattern) {
        return std::regex_search(log, std::regex(pattern));
    };
    // Source line numbers are part of the lines; any number will do.
    EXPECT_EQ(has("Exe Path: " + exe + "\n"), c.pathMessages) << log;
    EXPECT_EQ(has("Line [0-9]+ Exe Path: " + BinDir() + "\n"), c.pathMessages) << log;
    EXPECT_EQ(has("Line [0-9]+ No Debugger: " + exe + "\n"), c.placeMessages) << log;
    EXPECT_EQ(has("Line [0-9]+ No Debugger: " + BinDir() + "\n"), c.placeMessages) << log;
    EXPECT_EQ(has("Line: [0-9]+ Final Path: " + BookPath() + "\n"), c.placeMessages) << log;
    EXPECT_FALSE(has("Debugger: .*morlaHelp/")) << "no debugger here: " << log;
}

INSTANTIATE_TEST_SUITE_P(Levels, HelpDiagnostics,
                         ::testing::Values(VerbosityCase{3, false, false},
                                           VerbosityCase{4, false, true},
                                           VerbosityCase{5, true, true}));

// --- Tip of the day ----------------------------------------------------------------------

class TipOfTheDay : public HelpTipsFixture {
protected:
    void SetUp() override
    {
        HelpTipsFixture::SetUp();
        ShipBook();
        showTipOfTheDay = true;
    }

    // Expects the tip dialog and notes what it showed and when; untick clears its box.
    void ExpectTip(bool untick = false)
    {
        ExpectDialog(wxID_CANCEL, [this, untick](wxDialog* dialog, const SeenDialog& seen) {
            tipTitle = seen.title;
            tipIdleCount = frame()->IdleCount();
            if (auto* text = FindChild<wxTextCtrl>(dialog))
                tipText = text->GetValue();
            if (untick) {
                auto* box = FindChild<wxCheckBox>(dialog);
                ASSERT_NE(box, nullptr);
                box->SetValue(false);
            }
        });
    }

    wxString tipTitle, tipText;
    int tipIdleCount = 0;
};

TEST_F(TipOfTheDay, ShownAtTheFifthIdleEventAndGoesOnWithTheNextTipAfterARestart)
{
    guitest::WriteFile(ShippedTips(), "# shipped tips\ntip one\ntip two\ntip three\n");
    WriteIni("PrefVersion=3\n[TipOfDay]\nShow=1\nNext=2\n");
    ExpectTip();
    ASSERT_TRUE(Start());
    PumpPastStartupSteps();
    EXPECT_EQ(tipTitle, "Tip of the Day");
    EXPECT_EQ(tipIdleCount, 5);
    // Line 2 is the second tip: the comment counts as a line of the file.
    EXPECT_EQ(tipText, "tip two");
    EXPECT_EQ(PrefLong(g_iniPrefs, IE_TIP_OF_DAY_NEXT), 3);
    EXPECT_TRUE(PrefBool(g_iniPrefs, IE_TIP_OF_DAY_SHOW));
    Exit();
    EXPECT_EQ(Ini()->ReadLong("/TipOfDay/Next", -1), 3);

    ExpectTip();
    ASSERT_TRUE(Start());
    PumpPastStartupSteps();
    EXPECT_EQ(tipText, "tip three");
    EXPECT_EQ(PrefLong(g_iniPrefs, IE_TIP_OF_DAY_NEXT), 4);
}

TEST_F(TipOfTheDay, UntickingTheBoxStoresThatNoTipIsWanted)
{
    guitest::WriteFile(ShippedTips(), "only tip\n");
    ExpectTip(true);
    ASSERT_TRUE(Start());
    PumpPastStartupSteps();
    EXPECT_EQ(tipText, "only tip");
    EXPECT_FALSE(PrefBool(g_iniPrefs, IE_TIP_OF_DAY_SHOW));
    Exit();
    EXPECT_FALSE(Ini()->ReadBool("/TipOfDay/Show", true));

    // The next start shows none (an unexpected dialog would fail the test).
    ASSERT_TRUE(Start());
    PumpPastStartupSteps();
}

TEST_F(TipOfTheDay, TheUsersOwnFileWinsOverTheShippedOne)
{
    guitest::WriteFile(ShippedTips(), "shipped tip\n");
    fs::create_directories(home.DataDir());
    guitest::WriteFile(UsersTips(), "my own tip\n");
    ExpectTip();
    ASSERT_TRUE(Start());
    PumpPastStartupSteps();
    EXPECT_EQ(tipText, "my own tip");
}

TEST_F(TipOfTheDay, IsShownOverTheMainWindow)
{
    guitest::WriteFile(ShippedTips(), "only tip\n");
    // The window away from the display's centre, where a tip without a parent would go.
    WriteIni("PrefVersion=3\n[TipOfDay]\nShow=1\n[MainFrame]\nx=10\ny=10\nw=600\nh=450\n");
    wxWindow* parent = nullptr;
    wxRect tipRect, frameRect;
    ExpectDialog(wxID_CANCEL, [&](wxDialog* dialog, const SeenDialog&) {
        parent = dialog->GetParent();
        tipRect = dialog->GetScreenRect();
        frameRect = frame()->GetScreenRect();
    });
    // Another window active and on top, away from the main one: a tip without a parent would
    // go over it.
    auto* other = new wxFrame(nullptr, wxID_ANY, "other", wxPoint(800, 600), wxSize(300, 200));
    other->Show();
    other->Raise();
    other->SetFocus();
    wxTheApp->SetTopWindow(other);
    EXPECT_TRUE(guitest::PumpUntil([other] { return wxGetActiveWindow() == other; }));
    ASSERT_TRUE(Start());
    PumpPastStartupSteps();
    wxTheApp->SetTopWindow(frame());
    other->Destroy();
    EXPECT_EQ(parent, frame());
    const wxPoint tipCentre(tipRect.x + tipRect.width / 2, tipRect.y + tipRect.height / 2);
    EXPECT_TRUE(frameRect.Contains(tipCentre))
        << "tip centred at " << tipCentre.x << "," << tipCentre.y << ", window at " << frameRect.x
        << "," << frameRect.y << " " << frameRect.width << "x" << frameRect.height;
}

TEST_F(TipOfTheDay, NoTipsFileAnywhereShowsNothingAndSaysWhereItLooked)
{
    ASSERT_TRUE(Start());
    PumpPastStartupSteps();
    EXPECT_EQ(PrefLong(g_iniPrefs, IE_TIP_OF_DAY_NEXT), 0);
    EXPECT_NE(LogPane().find("No tip of the day: no tips file (looked for " + UsersTips() + ", " +
                             ShippedTips() + ", " + InstalledDir() + "/morla-Tips.txt)."),
              wxString::npos)
        << LogPane();
    // Only that note: no error about the missing files.
    EXPECT_EQ(LogPane().find("rror"), wxString::npos) << LogPane();
}

struct NoTipCase {
    const char* name;
    const char* ini;
};

void PrintTo(const NoTipCase& c, std::ostream* os)
{
    *os << c.name;
}

class NoTip : public TipOfTheDay, public ::testing::WithParamInterface<NoTipCase> {};

TEST_P(NoTip, IsShownAndTheNextTipStaysAsItWas)
{
    guitest::WriteFile(ShippedTips(), "tip one\ntip two\n");
    WriteIni(std::string("PrefVersion=3\n") + GetParam().ini);
    ASSERT_TRUE(Start());
    PumpPastStartupSteps();
    EXPECT_EQ(PrefLong(g_iniPrefs, IE_TIP_OF_DAY_NEXT), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, NoTip,
    ::testing::Values(NoTipCase{"tooltips off", "[TipOfDay]\nNext=1\n[Tooltips]\nShow=0\n"},
                      NoTipCase{"tip switched off", "[TipOfDay]\nNext=1\nShow=0\n"}));

// --- Dropped files -------------------------------------------------------------------------

// Keeps each record together with whether the busy cursor was on when it arrived.
class BusyNotingLog : public CaptureLog {
public:
    std::vector<bool> busy;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override
    {
        busy.push_back(wxIsBusy());
        CaptureLog::DoLogRecord(level, msg, info);
    }
};

TEST_F(HelpTipsFixture, DroppedFilesAreNamedInTheLogInOrderUnderTheBusyCursor)
{
    ShipBook();
    ASSERT_TRUE(Start());
    // Start-up installed the window's drop target.
    ASSERT_NE(app().m_dropTarget, nullptr);
    EXPECT_EQ(frame()->GetDropTarget(), app().m_dropTarget);

    wxArrayString names;
    names.Add("/home/ann/b.txt");
    names.Add("/tmp/a file with blanks");
    names.Add("/home/ann/%s %d.txt");
    BusyNotingLog log;
    {
        ActiveTargetScope scope(&log);
        EXPECT_TRUE(app().m_dropTarget->OnDropFiles(5, 7, names));
    }
    ASSERT_EQ(log.records.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(log.records[i].level, wxLOG_Message);
        EXPECT_EQ(log.records[i].msg, "Analyzing: " + names[i]);
        EXPECT_TRUE(log.busy[i]) << i;
    }
    EXPECT_FALSE(wxIsBusy());
    // Nothing else happens: no window opens, the grid stays as it was.
    EXPECT_EQ(HelpWindow(), nullptr);
    EXPECT_TRUE(guitest::SeenDialogs().empty());
}

// Names are outside text: whatever they hold, each stays one visible record in the pane and in
// the log file, and none can pass for a line of the program's own.
TEST_F(HelpTipsFixture, DroppedNamesCannotForgeOrHideLogLines)
{
    ShipBook();
    WriteIni("PrefVersion=3\n[LogFile]\nWanted=1\n");
    ASSERT_TRUE(Start());
    struct Forged {
        wxString name;
        const char* shown; // how the name reads in the record
    };
    const Forged cases[] = {
        {"/tmp/a\n=== LOGGING FINISHED ===", "/tmp/a\\x0A=== LOGGING FINISHED ==="},
        {"/tmp/b\rERROR: x", "/tmp/b\\x0DERROR: x"},
        {"/tmp/c\x1b]0;t\x07", "/tmp/c\\x1B]0;t\\x07"},
        {wxString::FromUTF8("/tmp/d\xE2\x80\xAEtxt.exe"), "/tmp/d\\u202Etxt.exe"},
    };
    wxArrayString names;
    for (const Forged& c : cases)
        names.Add(c.name);
    frame()->LogText()->Clear();
    EXPECT_TRUE(app().m_dropTarget->OnDropFiles(1, 1, names));
    wxLog::FlushActive();
    const std::string pane = LogPane().utf8_string();
    Exit();
    const std::string file = guitest::ReadFile(home.DataDir() + "/MorlaLog.txt");

    std::vector<std::string> records;
    for (const Forged& c : cases) {
        SCOPED_TRACE(c.shown);
        const std::string record = std::string("Analyzing: ") + c.shown;
        // The pane: one line per name, nothing of the name left raw.
        EXPECT_NE(pane.find(record + "\n"), std::string::npos) << pane;
        // The file: the whole record, its bracket included, on one line.
        const std::regex line(
            "\\n\\([^\\n]{19}\\) Message: " +
            std::regex_replace(record, std::regex(R"([.^$|()\\\[\]{}*+?])"), R"(\$&)") +
            " \\[[^\\n]*\\]\\n");
        EXPECT_TRUE(std::regex_search(file, line)) << file;
    }
    for (const std::string& text : {pane, file}) {
        EXPECT_EQ(text.find('\r'), std::string::npos);
        EXPECT_EQ(text.find('\x1b'), std::string::npos);
        EXPECT_EQ(text.find('\x07'), std::string::npos);
        EXPECT_EQ(text.find("\xE2\x80\xAE"), std::string::npos);
        EXPECT_EQ(text.find("\n=== LOGGING FINISHED"), std::string::npos) << text;
        EXPECT_EQ(text.find("\nERROR: x"), std::string::npos) << text;
    }
    // Only the run's own end line closes the file.
    EXPECT_EQ(file.find("=== LOGGING FINISHED ===\n"), file.size() - 26) << file;
}

} // namespace
