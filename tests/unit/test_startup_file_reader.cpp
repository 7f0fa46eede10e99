// The startup files of a login read in order, each with who reads it, and the places that set
// each variable: a Debian machine's files with a package's and the user's additions, the PAM
// files, environment.d's precedence and masking, "." chains, cycles and limits.
#include "core/sources/EnvironmentD.h"
#include "core/sources/StartupFileReader.h"
#include "support/LoginFilesFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

namespace {

using testsupport::LoginFiles;

class StartupReader : public ::testing::Test {
protected:
    StartupScan Read() const { return StartupFileReader(m_files.Locations()).Read(); }

    // The home as "$H", so that expectations do not depend on the temporary directory.
    std::string Short(const wxString& text) const
    {
        std::string out = text.utf8_string();
        const std::string home = m_files.Home();
        for (size_t at; (at = out.find(home)) != std::string::npos;)
            out.replace(at, home.size(), "$H");
        return out;
    }

    static std::string Readers(StartupReaders readers)
    {
        std::string text;
        for (const char* id : StartupReaderIds(readers))
            text += (text.empty() ? "" : " ") + std::string(id);
        return "[" + text + "]";
    }

    // "<file>:<line> <how> <value or entries> [<readers>]" and the marks.
    std::string Line(const StartupScan& scan, const StartupPlace& place) const
    {
        std::string text =
            StartupLocation(scan, place.file, place.line).utf8_string() + " " + StartupHowId(place);
        if (place.how == STARTUP_SETS)
            text += " " + Short(place.value);
        for (const wxString& entry :
             place.how == STARTUP_EDITS ? place.entries : std::vector<wxString>())
            text += " " + Short(entry);
        text += " " + Readers(place.readers);
        if (!place.detail.empty())
            text += " " + place.detail.utf8_string();
        if (place.conditional)
            text += " ?";
        if (place.computed)
            text += " computed";
        return text;
    }

    std::map<std::string, std::vector<std::string>> ByName(const StartupScan& scan) const
    {
        std::map<std::string, std::vector<std::string>> out;
        for (const StartupPlace& place : scan.places)
            out[place.name.utf8_string()].push_back(Line(scan, place));
        return out;
    }

    std::vector<std::string> Files(const StartupScan& scan) const
    {
        static const char* const kStatus[] = {"read", "masked", "overridden by", "refused"};
        std::vector<std::string> out;
        for (const StartupFile& file : scan.files) {
            std::string text = file.shown.utf8_string() + " " + kStatus[file.status];
            if (file.status == StartupFile::OVERRIDDEN)
                text += " " + file.note.utf8_string();
            if (file.status == StartupFile::READ)
                text += " " + Readers(file.readers);
            if (!file.via.empty())
                text += " via " + file.via.utf8_string();
            out.push_back(text);
        }
        return out;
    }

    std::vector<std::string> Notes(const StartupScan& scan) const
    {
        std::vector<std::string> out;
        for (const StartupNote& note : scan.notes)
            out.push_back(StartupLocation(scan, note.file, note.line).utf8_string() + " " +
                          note.message.utf8_string());
        return out;
    }

    LoginFiles m_files;
};

TEST_F(StartupReader, FilesInTheOrderSessionsReadThem)
{
    const StartupScan scan = Read();
    const std::vector<std::string> expected = {
        "/etc/security/pam_env.conf read [pam]",
        "/etc/environment read [pam user-manager]",
        "/etc/default/locale read [pam]",
        "~/.pam_environment read [pam-user]",
        "/etc/environment.d/10-desktop.conf read [user-manager]",
        "/usr/lib/environment.d/10-desktop.conf overridden by /etc/environment.d/10-desktop.conf",
        "/etc/environment.d/20-masked.conf masked",
        "/usr/lib/environment.d/20-masked.conf overridden by /etc/environment.d/20-masked.conf",
        "/usr/lib/environment.d/30-vendor-path.conf read [user-manager]",
        "~/.config/environment.d/60-flatpak.conf read [user-manager]",
        "/etc/profile read [login-sh login-bash]",
        // Named by /etc/profile for bash only; it ends early for other shells.
        "/etc/bash.bashrc read [login-bash interactive-bash] via /etc/profile:13",
        "/etc/profile.d/10-tool.sh read [login-sh login-bash]",
        "/etc/profile.d/20-sdk.sh read [login-sh login-bash]",
        "~/.profile read [login-sh login-bash]",
        "~/.bashrc read [login-bash interactive-bash] via ~/.profile:12",
        "~/.xsessionrc read [x-session]",
    };
    EXPECT_EQ(Files(scan), expected);
    EXPECT_TRUE(scan.notes.empty()) << Notes(scan).front();
}

TEST_F(StartupReader, EveryPlaceInTheOrderItTakesEffect)
{
    const auto places = ByName(Read());
    const std::map<std::string, std::vector<std::string>> expected = {
        {"PATH",
         {"/etc/environment:1 sets /usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "
          "[pam user-manager]",
          "/usr/lib/environment.d/30-vendor-path.conf:1 prepends /usr/lib/vendor/bin "
          "[user-manager]",
          "/etc/profile:4 sets /usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "
          "[login-sh login-bash] ?",
          "/etc/profile:6 sets /usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games "
          "[login-sh login-bash] ?",
          "/etc/profile:8 exports [login-sh login-bash]",
          "/etc/profile.d/10-tool.sh:3 appends /opt/tool/bin [login-sh login-bash]",
          // ~/.profile names ~/.bashrc before its own PATH lines; past its guard only
          // interactive bash reads it.
          "~/.bashrc:11 prepends $H/tools/bin [interactive-bash]",
          "~/.profile:18 prepends $H/bin [login-sh login-bash] ?",
          "~/.profile:23 prepends $H/.local/bin [login-sh login-bash] ?"}},
        {"TOOL_HOME", {"/etc/profile.d/10-tool.sh:2 sets /opt/tool [login-sh login-bash]"}},
        {"SDK_ROOT",
         {"/etc/profile.d/20-sdk.sh:1 sets /opt/sdk [login-sh login-bash]",
          "/etc/profile.d/20-sdk.sh:1 exports [login-sh login-bash]"}},
        {"MANPATH", {"/etc/profile.d/20-sdk.sh:2 appends /opt/sdk/man [login-sh login-bash]"}},
        {"HISTCONTROL", {"/etc/bash.bashrc:6 sets ignoredups [interactive-bash]"}},
        {"HISTSIZE", {"~/.bashrc:9 sets 1000 [interactive-bash]"}},
        {"TOOLS_DIR", {"~/.bashrc:10 sets $H/tools [interactive-bash]"}},
        {"ONLY_IN_BASHRC", {"~/.bashrc:12 sets yes [interactive-bash]"}},
        {"GOPATH", {"~/.bashrc:13 sets $(go env GOPATH) [interactive-bash] computed"}},
        {"PS1", {"/etc/profile:16 sets $  [login-sh login-bash] ?"}},
        {"i", {"/etc/profile:26 unsets [login-sh login-bash] ?"}},
        {"EDITOR", {"/etc/security/pam_env.conf:2 sets nano [pam] DEFAULT"}},
        {"PAGER", {"/etc/security/pam_env.conf:3 sets less [pam] OVERRIDE"}},
        // An override made of what PAM may or may not know at login.
        {"BROWSER",
         {"/etc/security/pam_env.conf:4 sets ${MORLA_NO_SUCH_VARIABLE} [pam] OVERRIDE ?"}},
        {"NOTES_DIR", {"/etc/security/pam_env.conf:5 sets $H/Notes [pam] DEFAULT"}},
        {"LOGIN_SHELL", {"/etc/security/pam_env.conf:6 sets /bin/bash [pam] DEFAULT"}},
        {"PRICE", {"/etc/security/pam_env.conf:7 sets $5 [pam] DEFAULT"}},
        {"NNTPSERVER", {"/etc/security/pam_env.conf:8 unsets [pam]"}},
        {"LANG", {"/etc/default/locale:1 sets en_GB.UTF-8 [pam]"}},
        {"PAM_USER_VAR", {"~/.pam_environment:1 sets $H/x [pam-user] DEFAULT"}},
        {"GTK_THEME", {"/etc/environment.d/10-desktop.conf:2 sets Adwaita:dark [user-manager]"}},
        {"XDG_DATA_DIRS",
         {"~/.config/environment.d/60-flatpak.conf:1 prepends "
          "$H/.local/share/flatpak/exports/share [user-manager]"}},
        {"MOZ_ENABLE_WAYLAND", {"~/.config/environment.d/60-flatpak.conf:2 sets 1 [user-manager]"}},
        {"QT_QPA_PLATFORMTHEME", {"~/.xsessionrc:1 sets gtk2 [x-session]"}},
    };
    for (const auto& [name, lines] : expected) {
        const auto found = places.find(name);
        ASSERT_NE(found, places.end()) << name;
        EXPECT_EQ(found->second, lines) << name;
    }
    for (const auto& [name, lines] : places)
        EXPECT_TRUE(expected.count(name)) << "unexpected: " << lines.front();
}

// The user manager starts with systemd's own PATH, so an environment.d file that puts a
// directory before "$PATH" gives a value that is known, the same the environment.d context shows.
TEST_F(StartupReader, TheUserManagerStartsWithItsOwnPath)
{
    const StartupScan scan = Read();
    std::vector<const StartupPlace*> found;
    for (const StartupPlace& place : scan.places) {
        if (place.name == "PATH" && (place.readers & STARTUP_USER_MANAGER) &&
            !(place.readers & STARTUP_PAM))
            found.push_back(&place);
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->how, STARTUP_EDITS);
    EXPECT_TRUE(found[0]->known);
    EXPECT_EQ(found[0]->value, wxString("/usr/lib/vendor/bin:") + SYSTEMD_USER_MANAGER_PATH);
}

// bash reads the first of ~/.bash_profile, ~/.bash_login and ~/.profile; sh still ~/.profile.
TEST_F(StartupReader, BashProfileTakesBashAwayFromProfile)
{
    m_files.Write("home/.bash_login", "LOGIN_FILE=login\n");
    m_files.Write("home/.bash_profile", "BASH_PROFILE=yes\n");
    const StartupScan scan = Read();
    const auto places = ByName(scan);
    EXPECT_EQ(places.at("BASH_PROFILE"),
              std::vector<std::string>{"~/.bash_profile:1 sets yes [login-bash]"});
    EXPECT_FALSE(places.count("LOGIN_FILE")) << "bash reads only the first one";
    EXPECT_EQ(places.at("PATH").back(), "~/.profile:23 prepends $H/.local/bin [login-sh] ?");
}

// A chain of 300 files, each naming the next: the first eight levels below the file the
// session reads are read, the rest is not, and the place where reading stopped says so.
TEST_F(StartupReader, SourceChainStopsEightLevelsDown)
{
    m_files.Write("home/.xsessionrc", "V0=0\n. ~/chain/1.sh\n");
    for (int i = 1; i < 300; ++i)
        m_files.Write("home/chain/" + std::to_string(i) + ".sh",
                      "V" + std::to_string(i) + "=" + std::to_string(i) + "\n. $HOME/chain/" +
                          std::to_string(i + 1) + ".sh\n");
    const StartupScan scan = Read();
    const auto places = ByName(scan);
    for (int i = 0; i <= StartupFileReader::kMaxSourceDepth; ++i)
        EXPECT_TRUE(places.count("V" + std::to_string(i))) << i;
    EXPECT_FALSE(places.count("V9"));
    EXPECT_EQ(places.at("V8").front(), "~/chain/8.sh:1 sets 8 [x-session]");
    ASSERT_EQ(Notes(scan).size(), 1u);
    EXPECT_EQ(Notes(scan).front(), "~/chain/8.sh:2 not followed: files named by \".\" or "
                                   "\"source\" are read at most 8 levels deep");
    bool via = false;
    for (const StartupFile& file : scan.files)
        via = via || (file.shown == "~/chain/2.sh" && file.via == "~/chain/1.sh:2");
    EXPECT_TRUE(via);
}

// Files that name each other (and themselves) are each read once, at the first mention.
TEST_F(StartupReader, CyclesAreReadOnce)
{
    m_files.Write("home/.xsessionrc", ". ~/a.sh\nAFTER=1\n");
    m_files.Write("home/a.sh", "A=1\n. ~/b.sh\n. ~/a.sh\n");
    m_files.Write("home/b.sh", "B=1\nsource ~/a.sh\n. ~/.xsessionrc\n");
    const StartupScan scan = Read();
    const auto places = ByName(scan);
    EXPECT_EQ(places.at("A"), std::vector<std::string>{"~/a.sh:1 sets 1 [x-session]"});
    EXPECT_EQ(places.at("B"), std::vector<std::string>{"~/b.sh:1 sets 1 [x-session]"});
    EXPECT_EQ(places.at("AFTER"), std::vector<std::string>{"~/.xsessionrc:2 sets 1 [x-session]"});
    EXPECT_TRUE(scan.notes.empty());
}

// Only a regular file of at most 1 MiB is read; a FIFO is refused without waiting for a writer.
// A "." with a path Morla cannot know, or to a file that is not there, is left alone.
TEST_F(StartupReader, FilesThatAreNotReadSaySo)
{
    m_files.Write("home/.profile", std::string(1024 * 1024, '#') + "\nBIG=1\n");
    m_files.Remove("home/.bashrc");
    ASSERT_EQ(::mkfifo(m_files.Path("home/.bashrc").c_str(), 0600), 0);
    m_files.Write("home/.xsessionrc", ". \"$XDG_CONFIG_HOME/x\"\n. ./relative\n. ~/missing\n"
                                      ". $(echo x)\nSTILL=1\n");
    const StartupScan scan = Read();
    const auto places = ByName(scan);
    EXPECT_FALSE(places.count("BIG"));
    EXPECT_TRUE(places.count("STILL"));
    const std::vector<std::string> notes = Notes(scan);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0], "~/.profile not read: it is larger than 1 MiB");
    EXPECT_EQ(notes[1], "~/.bashrc not read: it is a FIFO, not a regular file");
}

// Without a root of its own the reader reads nothing of the test machine's: the fixture's
// files are the only ones, even for links that point to absolute paths.
TEST_F(StartupReader, LinksStayInsideTheRoot)
{
    m_files.Link("/etc/default/locale", "root/etc/environment.d/40-locale.conf");
    const auto places = ByName(Read());
    ASSERT_EQ(places.at("LANG").size(), 1u) << "the locale file is read once, for PAM";
    EXPECT_EQ(places.at("LANG").front(),
              "/etc/default/locale:1 sets en_GB.UTF-8 [pam user-manager]");
}

} // namespace
