// Where the update check asks and how it introduces itself.
#include "core/ProgramVersion.h"
#include "core/UpdateAddress.h"

#include <gtest/gtest.h>

#include <wx/utils.h>

namespace {

class UpdateAddress : public ::testing::Test {
protected:
    void SetUp() override { m_had = wxGetEnv("MORLA_UPDATE_URL", &m_saved); }
    void TearDown() override
    {
        if (m_had)
            wxSetEnv("MORLA_UPDATE_URL", m_saved);
        else
            wxUnsetEnv("MORLA_UPDATE_URL");
    }

private:
    bool m_had = false;
    wxString m_saved;
};

TEST_F(UpdateAddress, EnvironmentOverridesTheBuiltInAddress)
{
    const wxString builtIn = "http://" MORLA_UPDATE_HOST "/MorlaVer/Morlaversion.php";
    wxUnsetEnv("MORLA_UPDATE_URL");
    EXPECT_EQ(UpdateCheckAddress(), builtIn);

    wxSetEnv("MORLA_UPDATE_URL", "http://127.0.0.1:8/elsewhere/v.php?x=1");
    EXPECT_EQ(UpdateCheckAddress(), "http://127.0.0.1:8/elsewhere/v.php?x=1");

    // Set but empty, as "MORLA_UPDATE_URL= morla" leaves it: the built-in address.
    wxSetEnv("MORLA_UPDATE_URL", "");
    EXPECT_EQ(UpdateCheckAddress(), builtIn);
}

TEST_F(UpdateAddress, DownloadPageDiffersFromTheCheckPageInLetterCase)
{
    wxUnsetEnv("MORLA_UPDATE_URL");
    EXPECT_EQ(UpdateDownloadAddress(), "http://" MORLA_UPDATE_HOST "/MorlaVer/MorlaVersion.php");
    EXPECT_NE(UpdateDownloadAddress(), UpdateCheckAddress());
    EXPECT_TRUE(UpdateDownloadAddress().IsSameAs(UpdateCheckAddress(), false));
}

TEST(UpdateUserAgent, NamesTheRunningVersion)
{
    const int32_t saved[3] = {g_verMajor, g_verMinor, g_verBuild};
    g_verMajor = 2;
    g_verMinor = 1;
    g_verBuild = 7;
    EXPECT_EQ(UpdateUserAgent(), "Morla-2.1.7");
    g_verMajor = 0;
    g_verMinor = 0;
    g_verBuild = 44;
    EXPECT_EQ(UpdateUserAgent(), "Morla-0.0.44");
    g_verMajor = saved[0];
    g_verMinor = saved[1];
    g_verBuild = saved[2];
}

} // namespace
