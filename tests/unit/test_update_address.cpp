// Where the update check asks and how it introduces itself.
#include "core/app/ProgramVersion.h"
#include "update/UpdateAddress.h"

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

TEST(DownloadAddressFor, TheLinkGoesToTheServerTheCheckAsked)
{
    const wxString builtIn = "http://" MORLA_UPDATE_HOST "/MorlaVer/MorlaVersion.php";
    struct Case {
        const char* check;
        wxString download;
    };
    const Case cases[] = {
        // Scheme, host and port of the check; the download page's own path.
        {"http://127.0.0.1:8080/MorlaVer/Morlaversion.php",
         "http://127.0.0.1:8080/MorlaVer/MorlaVersion.php"},
        {"https://updates.example.org/v.php?x=1#top",
         "https://updates.example.org/MorlaVer/MorlaVersion.php"},
        {"HTTPS://Example.org:443", "https://Example.org:443/MorlaVer/MorlaVersion.php"},
        {"http://mirror.example.net?q=/a", "http://mirror.example.net/MorlaVer/MorlaVersion.php"},
        {"http://[::1]:9000/x", "http://[::1]:9000/MorlaVer/MorlaVersion.php"},
        {"http://[fe80::1]/x", "http://[fe80::1]/MorlaVer/MorlaVersion.php"},
        {"http://host:0080/x", "http://host:80/MorlaVer/MorlaVersion.php"},
        // Without a scheme the check is made by HTTP.
        {"localhost:5000/check", "http://localhost:5000/MorlaVer/MorlaVersion.php"},
        // Credentials stay out of a link that is shown.
        {"http://user:secret@host.example:81/p",
         "http://host.example:81/MorlaVer/MorlaVersion.php"},
        {"  http://spaced.example/p  ", "http://spaced.example/MorlaVer/MorlaVersion.php"},
        // No usable http(s) server named: the build's own page, never a made-up link.
        {"file:///tmp/reply.html", builtIn},
        {"ftp://files.example/latest", builtIn},
        {"javascript:alert(1)", builtIn},
        {"http://", builtIn},
        {"http:///path", builtIn},
        {"http://host:/p", builtIn},
        {"http://host:99999/p", builtIn},
        {"http://host:12ab/p", builtIn},
        {"http://[::1/p", builtIn},
        {"http://[]/p", builtIn},
        {"http://[::1]x/p", builtIn},
        {"http://evil\"onclick.example/p", builtIn},
        {"http://h\xc3\xa9.example/p", builtIn},
        {"", builtIn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.check);
        EXPECT_EQ(DownloadAddressFor(wxString::FromUTF8(c.check)), c.download);
    }
}

TEST_F(UpdateAddress, DownloadPageFollowsTheEnvironmentsCheckAddress)
{
    wxSetEnv("MORLA_UPDATE_URL", "http://127.0.0.1:8/elsewhere/v.php?x=1");
    EXPECT_EQ(UpdateDownloadAddress(), "http://127.0.0.1:8/MorlaVer/MorlaVersion.php");
}

TEST(ShownAddress, LeavesOutUserAndPassword)
{
    const struct {
        const char* address;
        const char* shown;
    } cases[] = {
        {"http://example.org/MorlaVer/Morlaversion.php",
         "http://example.org/MorlaVer/Morlaversion.php"},
        {"http://user:secret@example.org:8080/v", "http://example.org:8080/v"},
        {"https://a@b@example.org?q=1", "https://example.org?q=1"},
        {"user:pw@example.org/v", "example.org/v"},
        {"http://example.org/path@with/at", "http://example.org/path@with/at"},
        {"http://example.org?mail=a@b", "http://example.org?mail=a@b"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShownAddress(c.address), c.shown) << c.address;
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
