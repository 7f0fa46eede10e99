// The two update result dialogs as built: texts, link, checkbox, layout and closing steps.
#include "GuiTestSupport.h"
#include "gui/dialogs/updatecheck/MyBupNoUpdateDlg.h"
#include "gui/dialogs/updatecheck/MyUpdateCheckDlg.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>
// The generic link needs the declarations above.
#include <wx/generic/hyperlink.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The static texts of a dialog, top to bottom.
std::vector<wxString> TextsTopDown(wxWindow* dialog)
{
    std::vector<std::pair<int, wxString>> texts;
    for (wxWindow* child : dialog->GetChildren()) {
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            texts.emplace_back(text->GetPosition().y * 10000 + text->GetPosition().x,
                               text->GetLabel());
    }
    std::stable_sort(texts.begin(), texts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<wxString> labels;
    for (const auto& t : texts)
        labels.push_back(t.second);
    return labels;
}

std::string Html(const wxColour& colour)
{
    return colour.IsOk() ? colour.GetAsString(wxC2S_HTML_SYNTAX).ToStdString() : "(invalid)";
}

// The dialog shows what its sizer asks for, not the 500 x 300 it was created with.
void ExpectFittedAndCentred(wxDialog& dialog, wxWindow* parent)
{
    EXPECT_EQ(dialog.GetClientSize(), dialog.GetSizer()->GetMinSize());
    const wxRect outer = parent->GetScreenRect();
    const wxRect inner = dialog.GetScreenRect();
    const wxPoint centreOuter(outer.x + outer.width / 2, outer.y + outer.height / 2);
    const wxPoint centreInner(inner.x + inner.width / 2, inner.y + inner.height / 2);
    EXPECT_NEAR(centreInner.x, centreOuter.x, 2);
    EXPECT_NEAR(centreInner.y, centreOuter.y, 2);
}

class UpdateDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent = new wxFrame(nullptr, wxID_ANY, "parent", wxPoint(100, 80), wxSize(900, 700));
        parent->Show();
        guitest::PumpPending();
    }
    void TearDown() override
    {
        parent->Destroy();
        guitest::PumpPending();
    }
    wxFrame* parent = nullptr;
};

TEST_F(UpdateDialogs, UpdateDialogTextsLinkAndCheckbox)
{
    MyUpdateCheckDlg dlg(parent, wxID_ANY, "Check for Updates", wxDefaultPosition, wxSize(500, 300),
                         wxDEFAULT_DIALOG_STYLE);

    EXPECT_EQ(dlg.GetName(), "MyUpdateCheckDlg");
    EXPECT_EQ(dlg.GetTitle(), "Check for Updates");
    EXPECT_EQ(dlg.StaticTextVersion()->GetLabel(), "Version %d.%d.%d is available for download!");
    EXPECT_EQ(dlg.CheckBoxStartup()->GetLabel(), "Check at startup");
    EXPECT_FALSE(dlg.CheckBoxStartup()->GetValue());

    const std::vector<wxString> expectedTexts = {
        "Version %d.%d.%d is available for download!",
        "Visit the",
        "web site",
        "for the latest version",
        "Please note:",
        "Automatic checking for updates at startup can \n be enabled or disabled in the "
        "'Options' dialog\n",
    };
    EXPECT_EQ(TextsTopDown(&dlg), expectedTexts);

    ASSERT_NE(dlg.Hyperlink(), nullptr);
    EXPECT_EQ(dlg.Hyperlink()->GetLabel(), "Morla");
    EXPECT_EQ(dlg.Hyperlink()->GetURL(), "http://" MORLA_UPDATE_HOST "/MorlaVer/MorlaVersion.php");
    EXPECT_EQ(Html(dlg.Hyperlink()->GetNormalColour()), "#0000FF");
    EXPECT_EQ(Html(dlg.Hyperlink()->GetHoverColour()), "#0000FF");
    EXPECT_EQ(Html(dlg.Hyperlink()->GetVisitedColour()), "#FF0000");
    // The colour the link is drawn in now, before any visit.
    EXPECT_EQ(Html(dlg.Hyperlink()->GetForegroundColour()), "#0000FF");

    // "Visit the", the link and "web site" share one line, in that order.
    const wxRect visit = dlg.StaticTextVisit()->GetRect();
    const wxRect link = dlg.Hyperlink()->GetRect();
    const wxRect site = dlg.StaticTextWebSite()->GetRect();
    EXPECT_LT(visit.GetRight(), link.GetLeft());
    EXPECT_LT(link.GetRight(), site.GetLeft());
    EXPECT_LT(link.GetTop(), dlg.StaticTextLatest()->GetRect().GetTop());
    EXPECT_GT(link.GetTop(), dlg.StaticTextVersion()->GetRect().GetTop());

    // Below the texts: the checkbox, then the one button, OK.
    wxWindow* ok = dlg.FindWindow(wxID_OK);
    ASSERT_NE(ok, nullptr);
    EXPECT_GT(dlg.CheckBoxStartup()->GetRect().GetTop(),
              dlg.StaticTextOptions()->GetRect().GetTop());
    EXPECT_GT(ok->GetRect().GetTop(), dlg.CheckBoxStartup()->GetRect().GetBottom());
    EXPECT_EQ(dlg.FindWindow(wxID_CANCEL), nullptr);

    ExpectFittedAndCentred(dlg, parent);
}

TEST_F(UpdateDialogs, NoUpdateDialogTextsAndCheckbox)
{
    MyBupNoUpdateDlg dlg(parent, wxID_ANY, "MyBupNoUpdateDlg", wxDefaultPosition, wxSize(500, 300),
                         wxDEFAULT_DIALOG_STYLE);

    EXPECT_EQ(dlg.GetName(), "MyBupNoUpdateDlg");
    EXPECT_EQ(dlg.GetTitle(), "MyBupNoUpdateDlg");
    EXPECT_EQ(dlg.CheckBoxStartup()->GetLabel(), "Check at startup");
    EXPECT_FALSE(dlg.CheckBoxStartup()->GetValue());

    const std::vector<wxString> expectedTexts = {
        "No newer version found!",
        "Please note:\n",
        "Automatic checking for updates at startup can be\nenabled or disabled in the "
        "'Options' dialog",
    };
    EXPECT_EQ(TextsTopDown(&dlg), expectedTexts);

    wxWindow* ok = dlg.FindWindow(wxID_OK);
    ASSERT_NE(ok, nullptr);
    EXPECT_GT(dlg.CheckBoxStartup()->GetRect().GetTop(),
              dlg.StaticTextOptions()->GetRect().GetBottom());
    EXPECT_GT(ok->GetRect().GetTop(), dlg.CheckBoxStartup()->GetRect().GetBottom());
    EXPECT_EQ(dlg.FindWindow(wxID_CANCEL), nullptr);

    ExpectFittedAndCentred(dlg, parent);
}

TEST_F(UpdateDialogs, WithoutParentTheDialogsAreCentredOnTheScreen)
{
    MyBupNoUpdateDlg noUpdate(nullptr, wxID_ANY, "MyBupNoUpdateDlg", wxDefaultPosition,
                              wxSize(500, 300), wxDEFAULT_DIALOG_STYLE);
    MyUpdateCheckDlg update(nullptr, wxID_ANY, "Check for Updates", wxDefaultPosition,
                            wxSize(500, 300), wxDEFAULT_DIALOG_STYLE);
    const wxSize screen = wxGetDisplaySize();
    for (wxDialog* dlg : {static_cast<wxDialog*>(&noUpdate), static_cast<wxDialog*>(&update)}) {
        const wxRect r = dlg->GetScreenRect();
        EXPECT_NEAR(r.x + r.width / 2, screen.x / 2, 2) << dlg->GetName();
        EXPECT_NEAR(r.y + r.height / 2, screen.y / 2, 2) << dlg->GetName();
    }
}

} // namespace
