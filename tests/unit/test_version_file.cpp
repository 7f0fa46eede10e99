// wxFileVersion on the running test program (stamped by the build like morla itself) and on
// files whose block has no translation table or does not add up: the paths without a message.
// The paths that show the error box are in the GUI tests.
#include "support/BuildVersion.h"
#include "support/VersionFixtures.h"
#include "verLib/fileVer.h"

#include <wx/debug.h>

using namespace versiontest;

namespace {

// Global because the assertion handler is a plain function and has no object to store into.
std::vector<wxString> g_asserts;

// Keeps only the text of the failed condition, which is what the tests compare.
void RecordAssert(const wxString&, int, const wxString&, const wxString& cond, const wxString&)
{
    g_asserts.push_back(cond);
}

// Records toolkit assertions instead of failing on them, for the tests that provoke one.
class AssertRecorder {
public:
    // Installing the handler yields the previous one, kept for the destructor. The list is emptied
    // so that records of an earlier test do not count.
    AssertRecorder() : m_old(wxSetAssertHandler(RecordAssert)) { g_asserts.clear(); }
    // Puts the previous handler back, so that the recording ends with the scope of the test.
    ~AssertRecorder() { wxSetAssertHandler(m_old); }

private:
    wxAssertHandler_t m_old;
};

} // namespace

TEST(FileVersion, TheRunningProgramHasTheBuildsVersion)
{
    // Declared before version and so destroyed after it: assertions raised while the reader is
    // torn down are still recorded.
    AssertRecorder asserts;
    wxFileVersion version;
    // An empty name stands for the running program itself.
    ASSERT_TRUE(version.Open(wxEmptyString));
    EXPECT_EQ(version.GetFileVersionString(), buildversion::FileVersionString());
    EXPECT_EQ(version.GetVersionNumber(0), buildversion::kMajor);
    EXPECT_EQ(version.GetVersionNumber(1), buildversion::kMinor);
    EXPECT_EQ(version.GetVersionNumber(2), buildversion::kBuild);
    EXPECT_EQ(version.GetVersionNumber(3), 0);
    // The language, 0x0409, is in the upper 16 bits and the code page, here 0, in the lower.
    EXPECT_EQ(version.GetLangCharset(), 0x04090000u);

    VS_FIXEDFILEINFO info;
    ASSERT_TRUE(version.GetFixedInfo(&info));
    EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
    // Two numbers share each 32-bit word: major above minor here, build above the fourth number
    // below. A build of 44 gives 44 * 65536 = 2883584 in the second word.
    EXPECT_EQ(info.dwFileVersionMS, (unsigned(buildversion::kMajor) << 16) | buildversion::kMinor);
    EXPECT_EQ(info.dwFileVersionLS, unsigned(buildversion::kBuild) << 16);
    EXPECT_TRUE(g_asserts.empty());
}

TEST(FileVersion, ReadsEachNumberAndTheFirstTranslation)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    verblock::Block block = MakeBlock(3, 65535, 7, 12);
    // Both entries differ in language and code page, so the combined value checked at the end can
    // come only from the first.
    block.translations.front() = verblock::Translation{0x0407, 0x04E4};
    block.translations.push_back(verblock::Translation{0x0409, 0});
    const std::string path = dir.Write("prog", Concat(ProgramBody(3000), verblock::Encode(block)));

    wxFileVersion version;
    ASSERT_TRUE(version.Open(path));
    EXPECT_EQ(version.GetFileVersionString(), "3,65535,7,12");
    // 65535 fills a 16-bit half completely and must come out as such, not as -1 through a signed
    // 16-bit type.
    const int32_t expected[] = {3, 65535, 7, 12};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(version.GetVersionNumber(i), expected[i]) << "number " << i;
    EXPECT_EQ(version.GetLangCharset(), 0x040704E4u);
}

TEST(FileVersion, ABlockThatCannotBeUsedFailsWithoutAMessageAndLeavesItClosed)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const Bytes noTranslation = verblock::Encode(MakeBlock(0, 0, 44, 0, false));
    Bytes countLies = verblock::Encode(MakeBlock(0, 0, 44, 0));
    // The block holds one translation but now claims seven. Its frame stays intact, so it is found
    // at the end of the file and rejected for its content.
    PutU32(countLies, verblock::kMagicLen + verblock::kFixedLen, 7);
    struct Case {
        const char* name;
        Bytes block;
    };
    const Case cases[] = {{"no translation table", noTranslation},
                          {"translation count that lies", countLies}};
    for (const Case& c : cases) {
        // Reaching a message box here would need a display: this process has none.
        const std::string path = dir.Write("prog", Concat(ProgramBody(3000), c.block));
        wxFileVersion version;
        EXPECT_FALSE(version.Open(path)) << c.name;
        EXPECT_FALSE(version.IsOpen()) << c.name;
        // After the failed opening the getters must answer with zeros and give nothing of the
        // rejected block.
        EXPECT_EQ(version.GetLangCharset(), 0u) << c.name;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(version.GetVersionNumber(i), 0) << c.name;
    }
}

TEST(FileVersion, ABlockWithoutFixedInformationOpensButGivesNoVersion)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    verblock::Block block = MakeBlock(1, 2, 3, 4);
    // Only the signature is spoiled, so the block still decodes and opening succeeds; the refusal
    // comes later, when the fixed information is asked for.
    block.fixed.dwSignature = 0; // not the fixed-information signature
    const std::string path = dir.Write("prog", Concat(ProgramBody(100), verblock::Encode(block)));

    wxFileVersion version;
    ASSERT_TRUE(version.Open(path));
    VS_FIXEDFILEINFO info;
    EXPECT_FALSE(version.GetFixedInfo(&info));
    // The numbers 1, 2, 3, 4 are still in the block, but without a valid signature none of them
    // may be reported.
    EXPECT_EQ(version.GetFileVersionString(), "");
    EXPECT_EQ(version.GetVersionNumber(0), 0);
    EXPECT_EQ(version.GetVersionNumber(2), 0);
}

TEST(FileVersion, OpeningTwiceIsCaughtAndTheNewBlockWins)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string first =
        dir.Write("first", Concat(ProgramBody(10), verblock::Encode(MakeBlock(1, 1, 1, 1))));
    const std::string second =
        dir.Write("second", Concat(ProgramBody(10), verblock::Encode(MakeBlock(2, 2, 2, 2))));

    AssertRecorder asserts;
    wxFileVersion version;
    ASSERT_TRUE(version.Open(first));
    // Establishes that the first opening raised nothing, so the single record counted below
    // belongs to the second.
    EXPECT_TRUE(g_asserts.empty());
    EXPECT_TRUE(version.Open(second));
    ASSERT_EQ(g_asserts.size(), 1u);
    // This is the asserted expression as written in the source, so renaming the member there means
    // changing the text here.
    EXPECT_EQ(g_asserts[0], "m_lpVersionData == 0");
    EXPECT_EQ(version.GetFileVersionString(), "2,2,2,2");
}

TEST(FileVersion, FixedInformationOfAClosedReaderIsAnError)
{
    AssertRecorder asserts;
    wxFileVersion version;
    VS_FIXEDFILEINFO info;
    EXPECT_FALSE(version.GetFixedInfo(&info));
    EXPECT_EQ(version.GetFileVersionString(), "");
    // Not a count of one, because both calls above work on the closed reader and each may raise
    // its own assertion; the first record is the one checked.
    ASSERT_FALSE(g_asserts.empty());
    EXPECT_EQ(g_asserts[0], "m_lpVersionData != 0");
}

TEST(FileVersion, VersionTextFillsOnlyThePartsThatAreNumbers)
{
    struct Case {
        const char* text;
        int32_t expected[4];
    };
    // Every row starts from 9, 9, 9, 9.
    const Case cases[] = {
        {"0,0,44,0", {0, 0, 44, 0}},
        {"1,x,3,4", {1, 9, 3, 4}},
        {"5", {5, 9, 9, 9}},
        {"", {9, 9, 9, 9}},
        {",,,7", {9, 9, 9, 7}},
        {"1,2,3,4,5", {1, 2, 3, 4}},
        {"-1,2147483647,2147483648,3.5", {-1, 2147483647, 9, 9}},
    };
    for (const Case& c : cases) {
        // The 9s make untouched parts visible: a part that is not a number must leave the old
        // value standing, not set it to 0.
        int32_t numbers[4] = {9, 9, 9, 9};
        // Parts are matched by position, so ",,,7" reaches only the fourth, and a fifth is
        // ignored. A part must be a number as a whole and fit in 32 bits: 2147483648 and "3.5"
        // both leave the 9, unlike ConvertVersionField, which would take the leading 3.
        wxFileVersion::ApplyVersionString(c.text, numbers);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(numbers[i], c.expected[i]) << "\"" << c.text << "\" number " << i;
    }
}
