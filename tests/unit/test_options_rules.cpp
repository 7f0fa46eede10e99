// The window-free rules of the Options dialog: the page it opens at, the preview lines of the
// colour page, and the directory "Use default path" stands for.
#include "core/model/EnvClassify.h"
#include "core/prefs/MorlaConfig.h"
#include "core/viewrules/OptionsRules.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/utils.h>

#include <climits>
#include <optional>
#include <string>

namespace {

TEST(OptionsRules, StoredPageOutsideTheNotebookOpensTheFirst)
{
    const struct {
        long stored;
        int shown;
    } cases[] = {
        {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {-1, 0}, {99, 0}, {LONG_MIN, 0}, {LONG_MAX, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaneOptionsPage(c.stored), c.shown) << c.stored;
}

TEST(OptionsRules, OneColourPairPerColouredKind)
{
    ASSERT_EQ(ColourPairCount(), ENV_KIND_COLOURED_COUNT);
    // The pairs cover the colour rows exactly: the last pair ends at the table's last row.
    EXPECT_EQ(KindColourPrefKeys(static_cast<EnvKind>(ColourPairCount() - 1))->text.row,
              IE_COLOR_URL_TEXT.row);
    EXPECT_EQ(KindColourPrefKeys(ENV_KIND_PATH_SLASH)->back.row, IE_COLOR_PATH_SLASH_BACK.row);
}

TEST(OptionsRules, PreviewLineWidthInCharacters)
{
    const struct {
        int client, charWidth, want;
    } cases[] = {
        {400, 8, 50}, {407, 8, 50}, {7, 8, 0}, {0, 8, 0}, {-20, 8, 0}, {400, 0, 0}, {400, -3, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreviewLineWidth(c.client, c.charWidth), c.want)
            << c.client << "/" << c.charWidth;
}

TEST(OptionsRules, PreviewLinePadsButNeverCuts)
{
    const wxString label = "Path     - not found"; // 20 characters
    const struct {
        int width;
        wxString want;
    } cases[] = {
        {25, label + "     "},
        {20, label},
        {21, label + " "},
        {8, label}, // narrower than the label: the label stays whole
        {0, label},
        {-5, label},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreviewLine(label, c.width), c.want) << c.width;
    EXPECT_EQ(PreviewLine(wxString(), 3), "   ");
}

// Sets an environment variable (or removes it) for one scope.
class ScopedVar {
public:
    ScopedVar(const char* name, std::optional<wxString> value) : m_name(name)
    {
        wxString old;
        if (wxGetEnv(m_name, &old))
            m_old = old;
        if (value)
            wxSetEnv(m_name, *value);
        else
            wxUnsetEnv(m_name);
    }
    ~ScopedVar()
    {
        if (m_old)
            wxSetEnv(m_name, *m_old);
        else
            wxUnsetEnv(m_name);
    }

private:
    wxString m_name;
    std::optional<wxString> m_old;
};

TEST(OptionsRules, DefaultLogDirectoryIsTheXdgDataDirectory)
{
    const wxString sep(wxFileName::GetPathSeparator());
    {
        ScopedVar config("XDG_CONFIG_HOME", wxString("/tmp/some where/cfg"));
        EXPECT_EQ(UserDataDir("morla"), "/tmp/some where/cfg" + sep + "morla");
        EXPECT_EQ(UserDataDir("other"), "/tmp/some where/cfg" + sep + "other");
    }
    {
        ScopedVar home("HOME", wxString("/home/tester"));
        ScopedVar config("XDG_CONFIG_HOME", std::nullopt);
        EXPECT_EQ(UserDataDir("morla"), "/home/tester/.config" + sep + "morla");
    }
}

} // namespace
