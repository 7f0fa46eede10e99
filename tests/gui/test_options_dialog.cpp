// The Options dialog on its own: layout, the five controls and their preferences, the Log
// page's path controls and directory choosing, the Colors page with its pickers and preview,
// and "Check now".
#include "EnvColours.h"
#include "GuiTestSupport.h"
#include "MorlaFrame.h"
#include "MorlaOptionsDlg/MyEnvOptionsDialog.h"
#include "OptionsTestSupport.h"
#include "core/EnvClassify.h"
#include "core/HttpGetRequest.h"
#include "core/MorlaConfig.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/dirdlg.h>
#include <wx/fileconf.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/sstream.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace optionstest;

namespace {

class OptionsDialog : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (dlg)
            dlg->Destroy();
        guitest::PumpPending();
    }

    // The dialog as the main window shows it: the copy filled, then shown (which loads the
    // controls).
    MyEnvOptionsDialog& Open(const IniPrefs& prefs, wxWindow* parent = nullptr)
    {
        dlg = new MyEnvOptionsDialog(parent);
        dlg->m_appName = "morla";
        dlg->m_prefs = prefs;
        dlg->Show();
        guitest::PumpUntil([this] { return dlg->IsShownOnScreen(); });
        return *dlg;
    }

    MyEnvOptionsDialog* dlg = nullptr;
};

TEST_F(OptionsDialog, PagesGroupsLabelsAndTooltipsAsDesigned)
{
    MyEnvOptionsDialog& d = Open(DefaultPrefs());
    EXPECT_EQ(d.GetTitle(), "Options");
    EXPECT_TRUE(d.HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(d.HasFlag(wxCAPTION));

    ASSERT_EQ(d.m_notebookOptions->GetPageCount(), 4u);
    const char* pages[] = {"General", "Log", "Updates", "Colors"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(d.m_notebookOptions->GetPageText(i), pages[i]) << i;

    const struct {
        wxWindow* control;
        const char* label;
        const char* tooltip; // null: none
    } controls[] = {
        {d.m_checkBoxTooltips, "Show tooltips", "Show tooltips"},
        {d.m_checkBoxTipOfDay, "Show at startup", "Show Tip-of-the-day"},
        {d.m_checkBoxLogToFile, "Log to file", nullptr},
        {d.m_checkBoxUseDefaultPath, "Use default path", nullptr},
        {d.m_textCtrlLogPath, "", "Path to where logfile is to be saved."},
        {d.m_buttonLogPath, "...", nullptr},
        {d.m_staticTextDeleteOlder, "Delete log files older than", nullptr},
        {d.m_staticTextDays, "days", nullptr},
        {d.m_checkBoxNewLogDaily, "New Log file every day",
         "Create a new log file every day.\nLog file name format wil be log_yyyy_mm_dd.txt"},
        {d.m_checkBoxCheckUpdate, "Check for updates @ startup",
         "Check for new version at program startup"},
        {d.m_buttonCheckNow, "Check now", nullptr},
        {d.m_buttonTestUrl, "Test URL", nullptr},
        {d.m_staticTextUrlResult, "----", nullptr},
    };
    for (const auto& c : controls) {
        ASSERT_NE(c.control, nullptr) << c.label;
        if (*c.label) {
            EXPECT_EQ(c.control->GetLabel(), c.label);
        }
        EXPECT_EQ(c.control->GetToolTipText(), c.tooltip ? c.tooltip : "") << c.label;
    }
    EXPECT_TRUE(d.m_buttonLogPath->HasFlag(wxBU_EXACTFIT));

    // Every group box, each under the page it belongs to.
    const struct {
        wxWindow* page;
        const char* caption;
    } groups[] = {
        {d.m_panelGeneral, "Tooltips"},
        {d.m_panelGeneral, "Tip of the day"},
        {d.m_panelLog, "Logging Destination:"},
        {d.m_panelLog, "Log file directory:"},
        {d.m_panelLog, "Path:"},
        {d.m_panelLog, "Verbosity"},
        {d.m_panelLog, "Log Options"},
        {d.m_panelUpdates, "Updates"},
        {d.m_panelUpdates, "Check for newer version"},
        {d.m_panelUpdates, "Update URL"},
        {d.m_panelColours, "Entries"},
        {d.m_panelColours, "Background"},
        {d.m_panelColours, "Text (FG)"},
        {d.m_panelColours, "Preview"},
    };
    for (const auto& g : groups) {
        wxWindow* box = wxWindow::FindWindowByLabel(g.caption, g.page);
        EXPECT_NE(dynamic_cast<wxStaticBox*>(box), nullptr) << g.caption;
    }

    const char* entries[] = {"Path     - with trailing slash", "Path     - no trailing slash",
                             "Path     - multiple entries '", "Path     - not found",
                             "URL      - http(s)://"};
    ASSERT_EQ(d.m_choiceEntries->GetCount(), 5u);
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(d.m_choiceEntries->GetString(i), entries[i]) << i;

    EXPECT_EQ(d.m_sliderVerbosity->GetMin(), 0);
    EXPECT_EQ(d.m_sliderVerbosity->GetMax(), 5);
    EXPECT_TRUE(d.m_sliderVerbosity->HasFlag(wxSL_LABELS));
    EXPECT_EQ(d.m_spinCtrlDeleteDays->GetMin(), 0);
    EXPECT_EQ(d.m_spinCtrlDeleteDays->GetMax(), 10);
    EXPECT_EQ(d.m_spinCtrlDeleteDays->GetValue(), 0);
    EXPECT_TRUE(d.m_textCtrlPreview->IsMultiLine());
    EXPECT_FALSE(d.m_textCtrlPreview->IsEditable());
    EXPECT_EQ(d.m_buttonOk->GetId(), wxID_OK);
    EXPECT_EQ(d.m_buttonCancel->GetId(), wxID_CANCEL);
}

// A layout class whose handlers only count: every bound event reaches its handler once.
class CountingOptionsBase : public MyDialogOptionsBase {
public:
    CountingOptionsBase() : MyDialogOptionsBase(nullptr) {}
    std::vector<int> calls = std::vector<int>(9, 0);

protected:
    void OnInitDialog(wxInitDialogEvent& e) override { Count(0, e); }
    void OnCheckLogToFile(wxCommandEvent& e) override { Count(1, e); }
    void OnCheckUseDefaultPath(wxCommandEvent& e) override { Count(2, e); }
    void OnButtonLogPath(wxCommandEvent& e) override { Count(3, e); }
    void OnButtonCheckNow(wxCommandEvent& e) override { Count(4, e); }
    void OnButtonTestUrl(wxCommandEvent& e) override { Count(5, e); }
    void OnChoiceColourEntry(wxCommandEvent& e) override { Count(6, e); }
    void OnColourChangedBack(wxColourPickerEvent& e) override { Count(7, e); }
    void OnColourChangedText(wxColourPickerEvent& e) override { Count(8, e); }

private:
    void Count(int slot, wxEvent& e)
    {
        ++calls[slot];
        e.Skip();
    }
};

TEST_F(OptionsDialog, EveryEventReachesItsOwnHandlerOnce)
{
    auto* base = new CountingOptionsBase;
    dlg = nullptr;
    wxInitDialogEvent init(base->GetId());
    init.SetEventObject(base);
    base->GetEventHandler()->ProcessEvent(init);
    Toggle(base->m_checkBoxLogToFile, true);
    Toggle(base->m_checkBoxUseDefaultPath, true);
    Press(base->m_buttonLogPath);
    Press(base->m_buttonCheckNow);
    Press(base->m_buttonTestUrl);
    Select(base->m_choiceEntries, 2);
    Pick(base->m_colourPickerBack, wxColour(1, 2, 3));
    Pick(base->m_colourPickerText, wxColour(4, 5, 6));
    EXPECT_EQ(base->calls, std::vector<int>(9, 1));
    base->Destroy();
}

TEST_F(OptionsDialog, FiveControlsShowTheCopyAndGoBackIntoIt)
{
    struct Values {
        bool tooltips, tip, logFile;
        int verbosity;
        bool check;
    };
    const struct {
        Values stored, chosen;
    } cases[] = {
        {{true, true, false, 4, false}, {false, false, true, 1, true}},
        {{false, false, true, 0, true}, {true, true, false, 5, false}},
    };
    for (const auto& c : cases) {
        IniPrefs prefs = DefaultPrefs();
        SetPrefBool(prefs, IE_TOOLTIPS_SHOW, c.stored.tooltips);
        SetPrefBool(prefs, IE_TIP_OF_DAY_SHOW, c.stored.tip);
        SetPrefBool(prefs, IE_LOG_FILE_WANTED, c.stored.logFile);
        SetPrefLong(prefs, IE_LOG_VERBOSITY, c.stored.verbosity);
        SetPrefBool(prefs, IE_CHECK4UPDATE_WANTED, c.stored.check);
        MyEnvOptionsDialog& d = Open(prefs);

        EXPECT_EQ(d.m_checkBoxTooltips->GetValue(), c.stored.tooltips);
        EXPECT_EQ(d.m_checkBoxTipOfDay->GetValue(), c.stored.tip);
        EXPECT_EQ(d.m_checkBoxLogToFile->GetValue(), c.stored.logFile);
        EXPECT_EQ(d.m_sliderVerbosity->GetValue(), c.stored.verbosity);
        EXPECT_EQ(d.m_checkBoxCheckUpdate->GetValue(), c.stored.check);

        d.m_checkBoxTooltips->SetValue(c.chosen.tooltips);
        d.m_checkBoxTipOfDay->SetValue(c.chosen.tip);
        Toggle(d.m_checkBoxLogToFile, c.chosen.logFile);
        d.m_sliderVerbosity->SetValue(c.chosen.verbosity);
        d.m_checkBoxCheckUpdate->SetValue(c.chosen.check);
        ASSERT_TRUE(d.TransferDataFromWindow());

        EXPECT_EQ(PrefBool(d.m_prefs, IE_TOOLTIPS_SHOW), c.chosen.tooltips);
        EXPECT_EQ(PrefBool(d.m_prefs, IE_TIP_OF_DAY_SHOW), c.chosen.tip);
        EXPECT_EQ(PrefBool(d.m_prefs, IE_LOG_FILE_WANTED), c.chosen.logFile);
        EXPECT_EQ(PrefLong(d.m_prefs, IE_LOG_VERBOSITY), c.chosen.verbosity);
        EXPECT_EQ(PrefBool(d.m_prefs, IE_CHECK4UPDATE_WANTED), c.chosen.check);
        EXPECT_EQ(ChangedRows(prefs, d.m_prefs),
                  (std::vector<int>{IE_LOG_FILE_WANTED, IE_LOG_VERBOSITY, IE_CHECK4UPDATE_WANTED,
                                    IE_TOOLTIPS_SHOW, IE_TIP_OF_DAY_SHOW}));
        dlg->Destroy();
        dlg = nullptr;
    }
}

TEST_F(OptionsDialog, VerbosityOutsideItsRangeShowsTheNearestEnd)
{
    const struct {
        int32_t stored;
        int shown;
    } cases[] = {{9, 5}, {-2, 0}, {INT32_MIN, 0}, {3, 3}};
    for (const auto& c : cases) {
        IniPrefs prefs = DefaultPrefs();
        SetPrefLong(prefs, IE_LOG_VERBOSITY, c.stored);
        MyEnvOptionsDialog& d = Open(prefs);
        EXPECT_EQ(d.m_sliderVerbosity->GetValue(), c.shown) << c.stored;
        dlg->Destroy();
        dlg = nullptr;
    }
}

TEST_F(OptionsDialog, PathControlsStartDisabledAndFollowLogToFile)
{
    for (const bool wanted : {true, false}) {
        IniPrefs prefs = DefaultPrefs();
        SetPrefBool(prefs, IE_LOG_FILE_WANTED, wanted);
        SetPrefString(prefs, IE_LOG_DIR_PATH, "/var/log/morla");
        MyEnvOptionsDialog& d = Open(prefs);

        EXPECT_EQ(d.m_checkBoxLogToFile->GetValue(), wanted);
        EXPECT_FALSE(d.m_checkBoxUseDefaultPath->GetValue());
        EXPECT_TRUE(d.m_checkBoxUseDefaultPath->IsEnabled());
        EXPECT_FALSE(d.m_textCtrlLogPath->IsEnabled()) << wanted;
        EXPECT_FALSE(d.m_buttonLogPath->IsEnabled()) << wanted;
        EXPECT_EQ(d.m_textCtrlLogPath->GetValue(), "") << "the stored path is not shown at first";

        Toggle(d.m_checkBoxLogToFile, false);
        EXPECT_FALSE(d.m_checkBoxUseDefaultPath->IsEnabled());
        EXPECT_FALSE(d.m_textCtrlLogPath->IsEnabled());
        EXPECT_FALSE(d.m_buttonLogPath->IsEnabled());
        Toggle(d.m_checkBoxLogToFile, true);
        EXPECT_TRUE(d.m_checkBoxUseDefaultPath->IsEnabled());
        EXPECT_TRUE(d.m_textCtrlLogPath->IsEnabled());
        EXPECT_TRUE(d.m_buttonLogPath->IsEnabled());
        EXPECT_TRUE(ChangedRows(prefs, d.m_prefs).empty());
        dlg->Destroy();
        dlg = nullptr;
    }
}

TEST_F(OptionsDialog, UseDefaultPathShowsADirectoryAndStoresNothing)
{
    guitest::TempHome home;
    const wxString dataDir = home.DataDir();
    for (const wxString& stored : {wxString("/var/log/mine"), wxString()}) {
        IniPrefs prefs = DefaultPrefs();
        SetPrefString(prefs, IE_LOG_DIR_PATH, stored);
        const bool useDefaultBefore = PrefBool(prefs, IE_LOG_DIR_USE_DEFAULT);
        MyEnvOptionsDialog& d = Open(prefs);
        Toggle(d.m_checkBoxLogToFile, true);

        Toggle(d.m_checkBoxUseDefaultPath, true);
        EXPECT_EQ(d.m_textCtrlLogPath->GetValue(), dataDir);
        EXPECT_FALSE(d.m_textCtrlLogPath->IsEnabled());
        EXPECT_FALSE(d.m_buttonLogPath->IsEnabled());

        Toggle(d.m_checkBoxUseDefaultPath, false);
        EXPECT_EQ(d.m_textCtrlLogPath->GetValue(), stored);
        EXPECT_TRUE(d.m_textCtrlLogPath->IsEnabled());
        EXPECT_TRUE(d.m_buttonLogPath->IsEnabled());

        EXPECT_TRUE(ChangedRows(prefs, d.m_prefs).empty());
        EXPECT_EQ(PrefBool(d.m_prefs, IE_LOG_DIR_USE_DEFAULT), useDefaultBefore);
        dlg->Destroy();
        dlg = nullptr;
    }
}

TEST_F(OptionsDialog, ChosenLogDirectoryIsStoredAsChosen)
{
    guitest::TempHome home;
    const wxString dataDir = home.DataDir();
    const struct {
        wxString stored;
        bool confirm;
        wxString chosen;
        wxString want;
    } cases[] = {
        {"", true, "/srv/logs", "/srv/logs"},
        {dataDir, true, "/srv/logs", "/srv/logs"},
        {dataDir, true, home.Root(), home.Root()},
        {dataDir, false, "/srv/logs", dataDir},
        {"", false, "/srv/logs", ""},
    };
    for (const auto& c : cases) {
        IniPrefs prefs = DefaultPrefs();
        SetPrefString(prefs, IE_LOG_DIR_PATH, c.stored);
        MyEnvOptionsDialog& d = Open(prefs);
        int asked = 0;
        wxWindow* askedParent = nullptr;
        wxString askedMessage, askedStart;
        d.m_dirChooser = [&](wxWindow* parent, const wxString& message, const wxString& start,
                             wxString& chosen) {
            ++asked;
            askedParent = parent;
            askedMessage = message;
            askedStart = start;
            chosen = c.chosen;
            return c.confirm;
        };
        Toggle(d.m_checkBoxLogToFile, true);
        Toggle(d.m_checkBoxUseDefaultPath, false);
        Press(d.m_buttonLogPath);

        EXPECT_EQ(asked, 1);
        EXPECT_EQ(askedParent, dlg);
        EXPECT_EQ(askedMessage, "Select Log file directory");
        EXPECT_EQ(askedStart, c.stored);
        EXPECT_EQ(PrefString(d.m_prefs, IE_LOG_DIR_PATH), c.want) << c.stored << " " << c.confirm;
        // The field shows the stored directory, the new one once it is chosen.
        EXPECT_EQ(d.m_textCtrlLogPath->GetValue(), c.want);
        const std::vector<int> changed = ChangedRows(prefs, d.m_prefs);
        EXPECT_EQ(changed,
                  c.want == c.stored ? std::vector<int>{} : std::vector<int>{IE_LOG_DIR_PATH});
        dlg->Destroy();
        dlg = nullptr;
    }
}

// The toolkit's chooser, answered by the test hook: on this toolkit it confirms without a path,
// which must not wipe the stored directory.
TEST_F(OptionsDialog, ToolkitChooserConfirmedWithoutAPathChangesNothing)
{
    IniPrefs prefs = DefaultPrefs();
    SetPrefString(prefs, IE_LOG_DIR_PATH, "/var/log/mine");
    MyEnvOptionsDialog& d = Open(prefs);
    Toggle(d.m_checkBoxLogToFile, true);
    wxString className;
    long style = 0;
    guitest::ExpectDialog(wxID_OK, [&](wxDialog* shown, const guitest::SeenDialog& seen) {
        className = seen.className;
        style = shown->GetWindowStyleFlag();
    });
    Press(d.m_buttonLogPath);
    EXPECT_EQ(className, "wxDirDialog");
    EXPECT_TRUE(style & wxDD_DIR_MUST_EXIST);
    EXPECT_EQ(PrefString(d.m_prefs, IE_LOG_DIR_PATH), "/var/log/mine");
}

TEST_F(OptionsDialog, ControlsWithoutPreferencesStayDisabledAndAreNeverStored)
{
    IniPrefs prefs = DefaultPrefs();
    MyEnvOptionsDialog& d = Open(prefs);
    auto expectDisabled = [&](const char* when) {
        EXPECT_FALSE(d.m_staticTextDeleteOlder->IsEnabled()) << when;
        EXPECT_FALSE(d.m_spinCtrlDeleteDays->IsEnabled()) << when;
        EXPECT_FALSE(d.m_staticTextDays->IsEnabled()) << when;
        EXPECT_FALSE(d.m_checkBoxNewLogDaily->IsEnabled()) << when;
        EXPECT_FALSE(d.m_checkBoxNewLogDaily->GetValue()) << when;
        EXPECT_FALSE(d.m_buttonTestUrl->IsEnabled()) << when;
        EXPECT_EQ(d.m_staticTextUrlResult->GetLabel(), "----") << when;
        EXPECT_TRUE(d.m_textCtrlUpdateUrl->IsEnabled()) << when;
        EXPECT_TRUE(d.m_buttonCheckNow->IsEnabled()) << when;
    };
    expectDisabled("on opening");

    d.m_dirChooser = [](wxWindow*, const wxString&, const wxString&, wxString&) { return false; };
    for (const bool on : {true, false, true}) {
        Toggle(d.m_checkBoxLogToFile, on);
        Toggle(d.m_checkBoxUseDefaultPath, on);
    }
    Toggle(d.m_checkBoxUseDefaultPath, false);
    Press(d.m_buttonLogPath);
    Select(d.m_choiceEntries, 4);
    Press(d.m_buttonTestUrl);
    d.m_textCtrlUpdateUrl->SetValue("http://127.0.0.1:9/MorlaVer/Morlaversion.php");
    expectDisabled("after every other control was used");

    ASSERT_TRUE(d.TransferDataFromWindow());
    // "Log to file" ended switched on; nothing else differs, the typed address included.
    EXPECT_EQ(ChangedRows(prefs, d.m_prefs), std::vector<int>{IE_LOG_FILE_WANTED});
    ASSERT_TRUE(d.TransferDataToWindow());
    EXPECT_EQ(d.m_textCtrlUpdateUrl->GetValue(), "http://127.0.0.1:9/MorlaVer/Morlaversion.php")
        << "loading the controls leaves the address field alone";
}

TEST_F(OptionsDialog, OpensOnTheFirstPairWhateverWasSelectedBefore)
{
    MyEnvOptionsDialog& d = Open(DefaultPrefs());
    EXPECT_EQ(d.m_colourIndex, 0);
    EXPECT_EQ(d.m_choiceEntries->GetSelection(), 0);
    EXPECT_EQ(d.m_colourPickerBack->GetColour(), wxColour(128, 255, 128));
    EXPECT_EQ(d.m_colourPickerText->GetColour(), wxColour(0, 0, 0));

    Select(d.m_choiceEntries, 3);
    ASSERT_EQ(d.m_colourIndex, 3);
    ASSERT_TRUE(d.TransferDataToWindow());
    EXPECT_EQ(d.m_colourIndex, 0);
    EXPECT_EQ(d.m_choiceEntries->GetSelection(), 0);
    EXPECT_EQ(d.m_colourPickerBack->GetColour(), wxColour(128, 255, 128));
}

TEST_F(OptionsDialog, SelectingAnEntryLoadsItsPairAndChangesNothing)
{
    {
        const IniPrefs prefs = DefaultPrefs();
        MyEnvOptionsDialog& d = Open(prefs);
        Select(d.m_choiceEntries, 3); // "Path     - not found"
        EXPECT_EQ(d.m_colourPickerBack->GetColour(), wxColour(180, 212, 214));
        EXPECT_EQ(d.m_colourPickerText->GetColour(), wxColour(0, 0, 0));
        EXPECT_TRUE(ChangedRows(prefs, d.m_prefs).empty());
        dlg->Destroy();
        dlg = nullptr;
    }
    // Every pair its own colours, so that a pair mixed up with another shows.
    const IniPrefs prefs = DistinctColours();
    MyEnvOptionsDialog& d = Open(prefs);
    for (int k : {4, 1, 3, 0, 2}) {
        Select(d.m_choiceEntries, k);
        EXPECT_EQ(d.m_colourIndex, k);
        EXPECT_EQ(PrefFromColour(d.m_colourPickerBack->GetColour()), PairBack(k)) << k;
        EXPECT_EQ(PrefFromColour(d.m_colourPickerText->GetColour()), PairText(k)) << k;
    }
    EXPECT_TRUE(ChangedRows(prefs, d.m_prefs).empty());
}

TEST_F(OptionsDialog, PickedColourGoesIntoItsOwnRowEncoded)
{
    const IniPrefs prefs = DistinctColours();
    MyEnvOptionsDialog& d = Open(prefs);
    for (int k = 0; k < 5; ++k) {
        for (const bool background : {true, false}) {
            SCOPED_TRACE(testing::Message() << "entry " << k << (background ? " back" : " text"));
            d.m_prefs = prefs;
            Select(d.m_choiceEntries, k);
            Pick(background ? d.m_colourPickerBack : d.m_colourPickerText, wxColour(1, 2, 3));
            const int row = background ? KindBackPrefIndex(static_cast<EnvKind>(k))
                                       : KindTextPrefIndex(static_cast<EnvKind>(k));
            EXPECT_EQ(PrefLong(d.m_prefs, static_cast<IniPrefIndex>(row)), 197121);
            EXPECT_EQ(ChangedRows(prefs, d.m_prefs), std::vector<int>{row});
            // The preview shows the change at once, on that pair's line.
            const PreviewStyle style = PreviewLineStyle(*d.m_textCtrlPreview, k);
            EXPECT_EQ(background ? style.back : style.text, 197121);
        }
    }
}

TEST_F(OptionsDialog, ChangedColourIsStillThereAfterVisitingAnotherEntry)
{
    MyEnvOptionsDialog& d = Open(DefaultPrefs());
    Select(d.m_choiceEntries, 1);
    Pick(d.m_colourPickerBack, wxColour(10, 20, 30));
    Pick(d.m_colourPickerText, wxColour(40, 50, 60));
    Select(d.m_choiceEntries, 4);
    EXPECT_EQ(d.m_colourPickerBack->GetColour(), wxColour(64, 64, 128));
    Select(d.m_choiceEntries, 1);
    EXPECT_EQ(d.m_colourPickerBack->GetColour(), wxColour(10, 20, 30));
    EXPECT_EQ(d.m_colourPickerText->GetColour(), wxColour(40, 50, 60));
}

TEST_F(OptionsDialog, PreviewShowsEveryPairInItsColoursAndFont)
{
    MyEnvOptionsDialog& d = Open(DistinctColours());
    const int width = d.GetClientSize().GetWidth() / d.m_textCtrlPreview->GetCharWidth();
    ASSERT_GT(width, 30) << "the dialog is wide enough for padding";
    ASSERT_EQ(d.m_textCtrlPreview->GetNumberOfLines(), 6) << "five lines and the empty last";
    for (int k = 0; k < 5; ++k) {
        const wxString line = d.m_textCtrlPreview->GetLineText(k);
        const wxString label = d.m_choiceEntries->GetString(k);
        EXPECT_EQ(line, label + wxString(' ', width - label.length())) << k;
        for (const bool lineEnd : {false, true}) {
            const PreviewStyle style = PreviewLineStyle(*d.m_textCtrlPreview, k, lineEnd);
            EXPECT_EQ(style.back, PairBack(k)) << k << " end " << lineEnd;
            EXPECT_EQ(style.text, PairText(k)) << k << " end " << lineEnd;
            EXPECT_EQ(style.font.GetPointSize(), 8) << k;
        }
    }
    EXPECT_EQ(d.m_textCtrlPreview->GetLineText(5), "");
    // The text view reports the size of the text's font but not its face; the face is the one
    // the lines were written with.
    const wxFont font = d.m_textCtrlPreview->GetDefaultStyle().GetFont();
    EXPECT_EQ(font.GetFaceName(), "Courier New");
    EXPECT_EQ(font.GetFamily(), wxFONTFAMILY_TELETYPE);
    EXPECT_EQ(font.GetPointSize(), 8);
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_NORMAL);
}

TEST_F(OptionsDialog, PreviewKeepsEveryLabelWholeWhenNarrow)
{
    MyEnvOptionsDialog& d = Open(DefaultPrefs());
    d.SetClientSize(wxSize(3 * d.m_textCtrlPreview->GetCharWidth(), 400));
    guitest::PumpPending();
    ASSERT_LT(d.GetClientSize().GetWidth() / d.m_textCtrlPreview->GetCharWidth(), 10);
    d.RepaintPreview();
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(d.m_textCtrlPreview->GetLineText(k), d.m_choiceEntries->GetString(k)) << k;
}

TEST_F(OptionsDialog, PreviewReportsAChoiceThatDoesNotMatchThePairs)
{
    MyEnvOptionsDialog& d = Open(DefaultPrefs());
    d.m_choiceEntries->Append("Path     - a sixth kind");
    std::vector<wxString> messages;
    {
        ScopedAssertCapture capture(messages);
        d.RepaintPreview();
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Mismatch of preview strings & color specs");
    // The entries that have a pair are still drawn, and nothing beyond them.
    EXPECT_EQ(d.m_textCtrlPreview->GetNumberOfLines(), 6);
    EXPECT_TRUE(d.m_textCtrlPreview->GetLineText(4).StartsWith("URL      - http(s)://"));
}

TEST_F(OptionsDialog, ColourValuesBeyondThreeBytesShowTheirLowBytes)
{
    IniPrefs prefs = DefaultPrefs();
    SetPrefLong(prefs, IE_COLOR_PATH_SLASH_BACK, 0x7F332211);
    SetPrefLong(prefs, IE_COLOR_PATH_SLASH_TEXT, -1);
    MyEnvOptionsDialog& d = Open(prefs);
    EXPECT_EQ(d.m_colourPickerBack->GetColour(), wxColour(0x11, 0x22, 0x33));
    EXPECT_EQ(d.m_colourPickerText->GetColour(), wxColour(255, 255, 255));
    const PreviewStyle style = PreviewLineStyle(*d.m_textCtrlPreview, 0);
    EXPECT_EQ(style.back, 0x332211);
    EXPECT_EQ(style.text, 0xFFFFFF);
    EXPECT_TRUE(ChangedRows(prefs, d.m_prefs).empty()) << "an unchanged value is kept as stored";
}

TEST_F(OptionsDialog, CheckNowRunsTheUpdateCheckWithTheDialogOpen)
{
    const HttpGetRequest::Options savedOptions = HttpGetRequest::DefaultOptions();
    const IniPrefs savedPrefs = g_iniPrefs;
    HttpGetRequest::DefaultOptions().noProxy = "127.0.0.1";
    HttpGetRequest::DefaultOptions().totalTimeoutMs = 5000;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    auto* frame = new MyFrame(nullptr);
    ASSERT_TRUE(frame->IsVersionOk());
    frame->SetIdleCount(10); // no start-up tasks while events are pumped
    updtest::LoopbackServer server(updtest::LoopbackServer::Serve(
        "200 OK",
        wxString::Format("Latest Version: %d.%d.%d<br>", g_verMajor, g_verMinor, g_verBuild)
            .ToStdString()));
    wxSetEnv("MORLA_UPDATE_URL", server.Url("/MorlaVer/Morlaversion.php"));

    MyEnvOptionsDialog& d = Open(DefaultPrefs(), frame);
    bool openMeanwhile = false;
    guitest::ExpectDialog(wxID_OK, [&](wxDialog*, const guitest::SeenDialog& seen) {
        EXPECT_EQ(seen.message, "You have the latest version!");
        openMeanwhile = d.IsShown();
    });
    Press(d.m_buttonCheckNow);
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(openMeanwhile);
    EXPECT_TRUE(d.IsShown());

    wxUnsetEnv("MORLA_UPDATE_URL");
    dlg->Destroy();
    dlg = nullptr;
    frame->Destroy();
    guitest::PumpPending();
    HttpGetRequest::DefaultOptions() = savedOptions;
    g_iniPrefs = savedPrefs;
}

} // namespace
