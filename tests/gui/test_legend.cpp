// View > Legend (F2): what each colour and mark of the grid means, drawn as the grid draws it.
#include "StartupFixture.h"
#include "core/viewrules/GridLegend.h"
#include "core/viewrules/TextContrast.h"
#include "gui/dialogs/legend/LegendDlg.h"
#include "gui/grid/EnvColours.h"

#include <wx/propgrid/manager.h>
#include <wx/stattext.h>

namespace {

// Sends the legend command to a started frame and compares the dialog's samples, index by index,
// with the lines GridLegend() returns. The test changes a colour preference first, then arms a
// dialog callback, then sends the command, in that order because the callback holds the checks.
// The small helpers turn the dialog's widgets into values that can be compared.
PrefRgb Rgb(const wxColour& c)
{
    return PrefRgb{c.Red(), c.Green(), c.Blue()};
}

// The label a coloured sample shows (a panel holding it), null for a mark.
wxStaticText* SampleText(wxWindow* sample)
{
    // Direct children are searched, not deeper ones, and the first static text found wins.
    for (wxWindow* child : sample->GetChildren()) {
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            return text;
    }
    return nullptr;
}

class Legend : public StartupFixture {
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        // A fatal failure here makes the test framework skip the test body, so the body can use
        // frame() without a null check.
        ASSERT_TRUE(Start());
    }
};

TEST_F(Legend, TheViewMenusLegendShowsEveryColourAndMarkWithItsMeaning)
{
    // The kinds in the colours the preferences have now, not the defaults.
    SetPrefLong(g_iniPrefs, IE_COLOR_URL, 0x102030);
    // Set inside the callback: if no dialog opened, its checks would not run, and this flag is
    // what makes the test fail.
    bool seen = false;
    guitest::ExpectDialog(wxID_CLOSE, [&](wxDialog* dialog, const guitest::SeenDialog& info) {
        seen = true;
        EXPECT_EQ(info.title, "Legend");
        auto* legend = dynamic_cast<LegendDlg*>(dialog);
        ASSERT_NE(legend, nullptr);
        const std::vector<LegendLine> lines = GridLegend();
        // Must hold before the loop, which uses one index for both lists.
        ASSERT_EQ(legend->Samples().size(), lines.size());
        size_t kinds = 0, marks = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(lines[i].meaning.ToStdString());
            EXPECT_FALSE(lines[i].meaning.empty());
            wxWindow* sample = legend->Samples()[i];
            wxStaticText* text = SampleText(sample);
            if (lines[i].sample == LEGEND_ERROR_ICON || lines[i].sample == LEGEND_WARNING_ICON) {
                EXPECT_EQ(text, nullptr);
                ++marks;
                continue;
            }
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->GetLabel(), lines[i].text);
            if (lines[i].sample == LEGEND_KIND) {
                ++kinds;
                // Expected colours are read from the live preferences, so the changed URL colour
                // counts too.
                const KindColourKeys keys = *KindColourPrefKeys(lines[i].kind);
                EXPECT_EQ(sample->GetBackgroundColour(),
                          ColourFromPref(PrefLong(g_iniPrefs, keys.back)));
                EXPECT_EQ(text->GetForegroundColour(),
                          ColourFromPref(PrefLong(g_iniPrefs, keys.text)));
            }
            // For missing entries and lists the exact colours are left open; what is required is
            // enough contrast to read them.
            if (lines[i].sample == LEGEND_MISSING_ENTRY || lines[i].sample == LEGEND_MISSING_LIST) {
                EXPECT_GE(ContrastRatio(Rgb(text->GetForegroundColour()),
                                        Rgb(sample->GetBackgroundColour())),
                          kReadableContrast);
            }
        }
        EXPECT_EQ(kinds, static_cast<size_t>(ENV_KIND_COLOURED_COUNT));
        EXPECT_EQ(marks, 2u);
    });
    wxCommandEvent legend(wxEVT_MENU, ID_MENU_LEGEND);
    legend.SetEventObject(frame());
    frame()->ProcessWindowEvent(legend);
    EXPECT_TRUE(seen);
}

} // namespace
