// Where the environment shown comes from: the places that set each variable and added each list
// entry, the line for what no startup file sets, and the verdict on who does not see it.
#include "core/model/EnvCatalogue.h"
#include "core/provenance/EnvProvenance.h"
#include "support/LoginFilesFixture.h"

#include <gtest/gtest.h>

#include <wx/arrstr.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::LoginFiles;

// Each test gets its own set of login files and a small catalogue. A test writes the extra files
// it needs, then calls Read, and then asks about variables built by Variable; the files have to be
// in place before Read looks at them.
class Provenance : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<wxString> errors;
        // One variable per line, in four fields parted by bars. The last field is what the
        // messages print after "Usually set by", so changing it here changes the texts expected
        // below.
        m_catalogue =
            EnvCatalogue::Parse("PATH|directories|Where programs are looked up.|the login shell\n"
                                "DISPLAY|address|The X display.|the display manager\n"
                                "EDITOR|command|The editor.|the user's shell startup files\n",
                                "test", errors);
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // half-read catalogue.
        ASSERT_TRUE(errors.empty());
    }

    // The catalogue goes in by pointer; being a member of the fixture, it outlives the results the
    // tests hold.
    EnvProvenance Read() const { return EnvProvenance::Read(m_files.Locations(), &m_catalogue); }

    // The home written as "$H" in a value.
    wxString H(const std::string& text) const
    {
        // Every "$H" is replaced, even at the start of a longer word: "$HOME" would become the
        // home path followed by OME.
        wxString out = wxString::FromUTF8(text);
        out.Replace("$H", wxString::FromUTF8(m_files.Home()));
        return out;
    }

    EnvVariable Variable(const std::string& name, const std::string& value) const
    {
        EnvVariable variable;
        variable.name = wxString::FromUTF8(name);
        variable.value = H(value);
        // A colon alone decides that the value is a list, so ":0" for DISPLAY becomes one with the
        // entries "" and "0". Without a colon the kind and the entries stay at their defaults.
        if (value.find(':') != std::string::npos) {
            variable.kind = ENV_KIND_MULTI;
            // The zero turns off wxSplit's escape character, which is a backslash by default and
            // could keep a colon after it from splitting the value.
            for (const wxString& entry : wxSplit(variable.value, ':', 0)) {
                EnvEntry e;
                e.text = entry;
                variable.entries.push_back(e);
            }
        }
        return variable;
    }

    LoginFiles m_files;
    EnvCatalogue m_catalogue;
};

TEST_F(Provenance, EachEntryNamesThePlaceThatAddedIt)
{
    // Replaces the fixture's file by one line whose value comes in part from a command. What the
    // command prints is not known, so entries left unexplained are put down to ~/.bashrc:1 as a
    // possibility.
    m_files.Write("home/.bashrc", "PATH=\"$PATH:$(go env GOPATH)/bin\"\n");
    const EnvProvenance provenance = Read();
    // The first entry ends in a slash while ~/.profile adds it without one; the two still have to
    // match.
    const EnvVariable path = Variable(
        "PATH", "$H/.local/bin/:$H/bin:/usr/local/bin:/usr/bin:/opt/tool/bin:/snap/bin:$H/go/bin");
    const EnvOrigin origin = provenance.Explain(path);
    // MATCHED although /snap/bin and $H/go/bin have no certain place of their own: the computed
    // value may account for them.
    EXPECT_EQ(origin.match, EnvOrigin::MATCHED);

    std::vector<std::string> described;
    for (size_t i = 0; i < path.entries.size(); ++i)
        described.push_back(provenance.DescribeEntry(path, i).utf8_string());
    // One text per entry, in the order of the value. /usr/local/bin and /usr/bin are each added in
    // three places, so their texts have three lines, one per place.
    const std::vector<std::string> expected = {
        "Added by ~/.profile:23, read by bash and sh login shells, under a condition.",
        "Added by ~/.profile:18, read by bash and sh login shells, under a condition.",
        "Added by /etc/environment:1, read by every login (PAM), the systemd user manager and its "
        "services.\n"
        "Added by /etc/profile:4, read by bash and sh login shells, under a condition.\n"
        "Added by /etc/profile:6, read by bash and sh login shells, under a condition.",
        "Added by /etc/environment:1, read by every login (PAM), the systemd user manager and its "
        "services.\n"
        "Added by /etc/profile:4, read by bash and sh login shells, under a condition.\n"
        "Added by /etc/profile:6, read by bash and sh login shells, under a condition.",
        "Added by /etc/profile.d/10-tool.sh:3, read by bash and sh login shells.",
        "Not added by any startup file Morla reads. It may come from the value computed at "
        "~/.bashrc:1.",
        "Not added by any startup file Morla reads. It may come from the value computed at "
        "~/.bashrc:1.",
    };
    EXPECT_EQ(described, expected);
    // Only the file that hides the vendor's is read.
    const EnvVariable data =
        Variable("XDG_DATA_DIRS", "$H/.local/share/flatpak/exports/share:/usr/share");
    EXPECT_EQ(provenance.DescribeEntry(data, 0),
              "Added by ~/.config/environment.d/60-flatpak.conf:1, read by the systemd user "
              "manager and its services.");
    // No hint about a computed value follows here, unlike for the last entries of PATH.
    EXPECT_EQ(provenance.DescribeEntry(data, 1), "Not added by any startup file Morla reads.");

    const wxString text = provenance.DescribeVariable(path);
    EXPECT_TRUE(text.StartsWith("Where it is set, in the order the places take effect:\n  "
                                "/etc/environment:1: sets /usr/local/sbin:/usr/local/bin"))
        << text;
    // The value is shown with the home written out while the file is shown with a tilde, hence H()
    // around the expected text.
    EXPECT_NE(text.Find(H("\n  ~/.profile:23: prepends $H/.local/bin; read by bash and sh login "
                          "shells; under a condition")),
              wxNOT_FOUND)
        << text;
    EXPECT_EQ(text.Find("Not set"), wxNOT_FOUND) << text;
    EXPECT_EQ(provenance.Verdict(origin), "") << "every kind of session sees PATH";
}

// The catalogue's "usually set by" goes with every value no startup file explains.
TEST_F(Provenance, ValuesNoFileSets)
{
    const EnvProvenance provenance = Read();
    // An empty line means there is nothing to remark. EDITOR shows both sides: nano agrees with
    // what a file sets and passes without a word, vim differs and gets the sentence about no
    // match, with "not set" in lower case because it follows a colon.
    const struct {
        const char* name;
        const char* value;
        const char* line;
    } cases[] = {
        {"DISPLAY", ":0",
         "Not set in any startup file Morla reads. Usually set by the display manager."},
        {"MORLA_UNKNOWN", "x", "Not set in any startup file Morla reads."},
        {"EDITOR", "vim",
         "The value shown matches none of these places: not set in any startup file Morla reads. "
         "Usually set by the user's shell startup files."},
        {"EDITOR", "nano", ""},
        // What PAM does with an override it cannot know, and a command's output: no verdict on
        // the value.
        {"BROWSER", "chromium", ""},
        {"GOPATH", "$H/go", ""},
        {"NOTES_DIR", "$H/Notes", ""},
    };
    for (const auto& c : cases) {
        const EnvVariable variable = Variable(c.name, c.value);
        EXPECT_EQ(provenance.NotSetLine(variable, provenance.Explain(variable)), c.line)
            << c.name << "=" << c.value;
    }
    // With no place to list, the whole description is that one line, without the heading.
    const wxString display = provenance.DescribeVariable(Variable("DISPLAY", ":0"));
    EXPECT_EQ(display,
              "Not set in any startup file Morla reads. Usually set by the display manager.");
}

TEST_F(Provenance, VerdictSaysWhoDoesNotSeeIt)
{
    const EnvProvenance provenance = Read();
    // A verdict names the kinds of session that miss the variable. It is empty for PATH because
    // every kind sees it, and for DISPLAY because no file sets it.
    const struct {
        const char* name;
        const char* verdict;
    } cases[] = {
        {"ONLY_IN_BASHRC", "Set only in ~/.bashrc (interactive bash): programs started from the "
                           "desktop menu and systemd user services do not see it."},
        {"TOOL_HOME", "Set only in /etc/profile.d/10-tool.sh (bash and sh login shells): systemd "
                      "user services do not see it."},
        {"GTK_THEME", "Set only in /etc/environment.d/10-desktop.conf (the systemd user manager "
                      "and its services): shells on a console or over ssh do not see it."},
        {"QT_QPA_PLATFORMTHEME", "Set only in ~/.xsessionrc (X sessions): systemd user services "
                                 "and shells on a console or over ssh do not see it."},
        {"EDITOR", "Set only in /etc/security/pam_env.conf (every login (PAM)): systemd user "
                   "services do not see it."},
        {"PATH", ""},
        {"DISPLAY", ""},
    };
    for (const auto& c : cases) {
        // The value is the same x in every case, whatever the files set: the verdict depends on
        // the places and not on the value.
        const EnvVariable variable = Variable(c.name, "x");
        EXPECT_EQ(provenance.Verdict(provenance.Explain(variable)), c.verdict) << c.name;
    }
    // The order of the parts is fixed: heading, one indented line per place, verdict last.
    const wxString bashrc = provenance.DescribeVariable(Variable("ONLY_IN_BASHRC", "yes"));
    EXPECT_EQ(bashrc, "Where it is set, in the order the places take effect:\n"
                      "  ~/.bashrc:12: sets and exports yes; read by interactive bash\n"
                      "Set only in ~/.bashrc (interactive bash): programs started from the desktop "
                      "menu and systemd user services do not see it.");
}

TEST_F(Provenance, PlaceAddressIsTheFileOnThisMachine)
{
    const EnvProvenance provenance = Read();
    const EnvOrigin origin = provenance.Explain(Variable("ONLY_IN_BASHRC", "yes"));
    ASSERT_EQ(origin.places.size(), 1u);
    // The address holds the real path followed by the line number; the tilde is used only in the
    // texts that are shown.
    EXPECT_EQ(provenance.PlaceAddress(origin.places[0]),
              wxString::FromUTF8(m_files.Home() + "/.bashrc:12"));
    const EnvOrigin tool = provenance.Explain(Variable("TOOL_HOME", "/opt/tool"));
    ASSERT_EQ(tool.places.size(), 1u);
    // System files are shown as /etc/... but lie under the fixture's root here, and the address
    // has to include that root.
    EXPECT_EQ(provenance.PlaceAddress(tool.places[0]),
              wxString::FromUTF8(m_files.Root() + "/etc/profile.d/10-tool.sh:2"));
}

// A file name is shown whatever bytes it holds: a byte that is not UTF-8 as U+FFFD, a line
// break escaped, so that every place stays one line.
TEST_F(Provenance, FileNamesOfAnyBytesStayOneLine)
{
    m_files.Write("root/etc/profile.d/caf\xe9\nx.sh", "ODD_FILE=1\n");
    const EnvProvenance provenance = Read();
    const EnvVariable odd = Variable("ODD_FILE", "1");
    const EnvOrigin origin = provenance.Explain(odd);
    ASSERT_EQ(origin.places.size(), 1u);
    // E9 becomes EF BF BD, the UTF-8 form of U+FFFD, and the line break becomes the four
    // characters \x0A.
    EXPECT_EQ(
        provenance.PlaceLine(origin.places[0]),
        wxString::FromUTF8("/etc/profile.d/caf\xEF\xBF\xBD\\x0Ax.sh:1: sets 1; read by bash and "
                           "sh login shells"));
    // The verdict has to use the same escaped name as the place line, or it would break in two.
    EXPECT_EQ(provenance.Verdict(origin),
              wxString::FromUTF8("Set only in /etc/profile.d/caf\xEF\xBF\xBD\\x0Ax.sh (bash and sh "
                                 "login shells): systemd user services do not see it."));
}

// Nothing read: every variable is one no startup file sets, and nothing breaks.
// One line of eighty thousand entries, in each syntax Morla reads: read and matched entry by
// entry in time that grows with the line, well within the bound below even under sanitizers.
TEST_F(Provenance, OneLongLineCostsTimeInProportionToItsLength)
{
    // The list takes 948889 bytes: 480000 for the repeated /opt/d, 388890 digits and 79999 colons.
    // That leaves room below 1048576 for the text around it; a higher count has to be checked
    // against that limit.
    constexpr size_t kEntries = 80000; // a line of nearly 1 MiB, the most a file may hold
    std::string list;
    EnvVariable variable;
    variable.name = "LONG_LIST";
    variable.kind = ENV_KIND_MULTI;
    for (size_t i = 0; i < kEntries; ++i) {
        const std::string entry = "/opt/d" + std::to_string(i);
        // The colon goes before every entry but the first, so the list has no empty entry at
        // either end.
        list += (i ? ":" : "") + entry;
        EnvEntry e;
        e.text = wxString::FromUTF8(entry);
        variable.entries.push_back(e);
    }
    // The value and the entries describe the same list and have to agree, as they are filled
    // separately here.
    variable.value = wxString::FromUTF8(list);
    struct Case {
        const char* file;
        std::string line;
        const char* shown;
    } cases[] = {
        {"home/.profile", "export LONG_LIST=\"" + list + "\"\n", "~/.profile"},
        {"root/etc/environment", "LONG_LIST=" + list + "\n", "/etc/environment"},
        {"root/etc/environment.d/70-long.conf", "LONG_LIST=" + list + "\n",
         "/etc/environment.d/70-long.conf"},
        {"root/etc/security/pam_env.conf", "LONG_LIST DEFAULT=" + list + "\n",
         "/etc/security/pam_env.conf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const bool existed = std::filesystem::exists(m_files.Path(c.file));
        // The cases share the fixture's files, so the original content is kept and put back.
        // Otherwise the next case would find LONG_LIST in two places and fail the check for one.
        const std::string saved = existed ? testsupport::ReadFile(m_files.Path(c.file)) : "";
        m_files.Write(c.file, c.line);
        // The time taken covers reading and matching but not writing the file; steady_clock is not
        // moved by changes of the system time.
        const auto start = std::chrono::steady_clock::now();
        const EnvProvenance provenance = Read();
        const EnvOrigin origin = provenance.Explain(variable);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 20.0);
        ASSERT_EQ(origin.places.size(), 1u);
        // An origin holds references that Place resolves; the file of a place is in turn an index
        // into the scan's list of files.
        const StartupPlace& place = provenance.Place(origin.places[0]);
        EXPECT_EQ(provenance.Scan().files[place.file].shown, c.shown);
        EXPECT_EQ(place.entries.size(), kEntries);
        EXPECT_EQ(origin.match, EnvOrigin::MATCHED);
        ASSERT_EQ(origin.entries.size(), kEntries);
        // Each element of origin.entries lists the places that added the entry at that position.
        // With one place setting the whole list, it equals origin.places for the first and the
        // last alike.
        EXPECT_EQ(origin.entries.front(), origin.places);
        EXPECT_EQ(origin.entries.back(), origin.places);
        // A file the fixture did not have is removed again, not left behind empty.
        if (existed)
            m_files.Write(c.file, saved);
        else
            m_files.Remove(c.file);
    }
}

TEST(ProvenanceWithoutFiles, EverythingIsNotSet)
{
    // Built without Read, so it has neither files nor a catalogue, and no "Usually set by" can
    // follow even for PATH.
    const EnvProvenance provenance;
    EnvVariable variable;
    variable.name = "PATH";
    variable.value = "/usr/bin";
    EXPECT_EQ(provenance.DescribeVariable(variable), "Not set in any startup file Morla reads.");
}

} // namespace
