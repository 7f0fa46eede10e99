// Names, values and file names with bytes that are not UTF-8: the bytes are what the file
// system and identity see, the replacement character is what is shown.
#include "core/contexts/EnvReader.h"
#include "core/model/EnvDisplayText.h"
#include "core/report/EnvTextReport.h"
#include "platform/LenientUtf8.h"
#include "platform/RegHive.h"
#include "platform/RegKey.h"
#include "support/EnvTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace {

using envtest::LogCapture;
using envtest::ScopedEnv;
using envtest::ScopedFixedHive;
using envtest::TempDir;

const wxString kReplacement(wxUniChar(0xFFFD));

const EnvVariable* Find(const EnvSection& section, const std::string& nameBytes)
{
    for (const EnvVariable& v : section.variables) {
        if (EncodeUtf8Lossless(v.name) == nameBytes)
            return &v;
    }
    return nullptr;
}

} // namespace

TEST(LosslessUtf8, EveryByteStringComesBackAndShowsAsTheLenientText)
{
    const std::string cases[] = {
        "",
        "plain",
        "caf\xC3\xA9",
        "caf\xE9",
        "\xFF\xFE\x80",
        "\xC3",              // cut short
        "\xC0\xAF",          // overlong "/"
        "\xED\xA0\x80",      // an encoded surrogate
        "\xED\xB3\xA9",      // the encoded form of the very character a kept byte becomes
        "\xF4\x90\x80\x80x", // beyond Unicode
        std::string("a\0b\xE9", 4),
        "\xF0\x9F\x98\x80",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        const wxString text = DecodeUtf8Lossless(bytes);
        EXPECT_EQ(EncodeUtf8Lossless(text), bytes);
        const wxString shown = ShownText(text);
        EXPECT_EQ(shown, DecodeUtf8Lenient(bytes));
        // What is shown is always valid text, so a display can take it.
        const wxScopedCharBuffer utf8 = shown.utf8_str();
        EXPECT_EQ(wxString::FromUTF8(utf8.data(), utf8.length()), shown);
    }
    // Different bytes never become the same text.
    EXPECT_NE(DecodeUtf8Lossless("A\xE9"), DecodeUtf8Lossless("A\xEA"));
    EXPECT_NE(DecodeUtf8Lossless("\xED\xB3\xA9"), DecodeUtf8Lossless("\xE9"));
}

class BytesOnTheMachine : public ::testing::Test {
protected:
    void SetUp() override { RegHive::Get().UseMachine(); }
    void WriteSystemFile(const std::string& content)
    {
        std::ofstream(m_file, std::ios::binary | std::ios::trunc) << content;
    }

    TempDir m_tmp;
    // The file's own name has a Latin-1 byte.
    std::string m_file = m_tmp / "environment-caf\xE9";
    ScopedEnv m_override{"MORLA_SYSTEM_ENV_FILE", m_file};
};

// The session may hold names that are not UTF-8; pam_env takes none from the system file.
TEST_F(BytesOnTheMachine, NamesThatDifferOnlyInBadBytesStayTwoVariables)
{
    {
        ScopedFixedHive hive(PATH_RULES_POSIX);
        hive.User({RegValue::Text(DecodeUtf8Lossless("A\xE9"), "first"),
                   RegValue::Text(DecodeUtf8Lossless("A\xEA"), "second")});
        const EnvSection section = ReadEnvSection(false, hive.Options());
        ASSERT_TRUE(section.opened);
        ASSERT_EQ(section.variables.size(), 2u);
        ASSERT_NE(Find(section, "A\xE9"), nullptr);
        ASSERT_NE(Find(section, "A\xEA"), nullptr);
        EXPECT_EQ(Find(section, "A\xE9")->value, "first");
        EXPECT_EQ(Find(section, "A\xEA")->value, "second");
        // Both are shown the same way; they are still two rows.
        EXPECT_EQ(EnvCellText(section.variables[0].name), "A" + kReplacement);
        EXPECT_EQ(EnvCellText(section.variables[1].name), "A" + kReplacement);
    }
    WriteSystemFile("A\xE9=first\nA\xEA=second\nOK=1\n");
    LogCapture log;
    const EnvSection section = ReadEnvSection(true);
    ASSERT_TRUE(section.opened);
    ASSERT_EQ(section.variables.size(), 1u);
    EXPECT_EQ(section.variables[0].name, "OK");
    EXPECT_EQ(log.records.size(), 2u) << "one warning per line refused";
}

TEST_F(BytesOnTheMachine, PathsWithBadBytesAreLookedUpByTheirOwnBytes)
{
    const std::string dir = m_tmp / "caf\xE9";
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    std::ofstream(dir + "/file\xFF") << "x";
    WriteSystemFile("DIR=" + dir + "/\nFILE=" + dir + "/file\xFF\nGONE=" + m_tmp.Path() +
                    "/cafe\xE9/\nLIST=" + dir + ":" + m_tmp.Path() + "/caf\xEA\n");
    const EnvSection section = ReadEnvSection(true);
    ASSERT_EQ(section.variables.size(), 4u);
    EXPECT_EQ(Find(section, "DIR")->kind, ENV_KIND_PATH_SLASH);
    EXPECT_EQ(Find(section, "FILE")->kind, ENV_KIND_PATH_SLASH); // an existing file
    EXPECT_EQ(Find(section, "GONE")->kind, ENV_KIND_BAD_PATH);
    const EnvVariable* list = Find(section, "LIST");
    ASSERT_EQ(list->kind, ENV_KIND_MULTI);
    ASSERT_EQ(list->entries.size(), 2u);
    EXPECT_EQ(list->entries[0].kind, ENV_KIND_PATH);
    EXPECT_EQ(list->entries[1].kind, ENV_KIND_BAD_PATH);
    EXPECT_EQ(EnvCellText(list->entries[0].text),
              wxString::FromUTF8(m_tmp.Path().c_str()) + "/caf" + kReplacement);
}

TEST_F(BytesOnTheMachine, TheReportShowsTheReplacementCharacter)
{
    WriteSystemFile("N=v\xFF\n");
    EnvTree tree;
    tree.userId = "u";
    tree.system = ReadEnvSection(true);
    std::ostringstream out;
    WriteEnvReport(tree, out);
    EXPECT_NE(out.str().find("N=v\xEF\xBF\xBD"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("\xE9"), std::string::npos);
}

TEST(BytesInExpansion, AReferenceToANameWithABadByteIsExpanded)
{
    ScopedEnv var("MORLA_X\xE9", std::string("/opt/x\xFF"));
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.User({RegValue::Text("E", "<%MORLA_X\xE9%>", REG_EXPAND_SZ),
               RegValue::Text("N", std::string("%MORLA_X\xE9\0%", 12), REG_EXPAND_SZ)});
    RegKey key(HKEY_CURRENT_USER, REG_USER_ENV_KEY);
    ASSERT_TRUE(key.Open());
    wxString value;
    ASSERT_TRUE(key.QueryValue("E", value, false));
    EXPECT_EQ(EncodeUtf8Lossless(value), "</opt/x\xFF>");
    // The text ends at its NUL, and an unfinished reference stays as written.
    ASSERT_TRUE(key.QueryValue("N", value, false));
    EXPECT_EQ(EncodeUtf8Lossless(value), "%MORLA_X\xE9");
}
