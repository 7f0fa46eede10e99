// The value tests under the POSIX rules (the machine's own variables), against real
// directories; and the pieces around them: list splitting, colour encoding, kind names.
#include "core/model/EnvClassify.h"
#include "core/prefs/MorlaConfig.h"
#include "platform/FileSystemProbe.h"
#include "support/EnvTestSupport.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/tokenzr.h>

#include <unistd.h>

namespace {

using envtest::TempDir;

// Each test gets its own real directory tree, since the fixture is built anew for each one. The
// expected kinds in the tests below hold only for these entries: "dir", "dir/sub", "with space"
// and "dir/file.txt". Adding an entry called "missing" or "nope" would turn a bad path into a good
// one.
class PosixRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This must come first and must stop the test: with an empty temporary path, T("/dir")
        // would name "/dir" on the machine itself.
        ASSERT_FALSE(m_tmp.Path().empty());
        m_tmp.MakeDir("dir/sub");
        m_tmp.MakeDir("with space");
        m_tmp.MakeFile("dir/file.txt");
    }
    // Nothing is put between the two parts, so rest has to begin with "/". Text after the path is
    // kept as it is: T("/dir::") + T("/missing") is one string with two separators in the middle.
    std::string T(const std::string& rest) const { return m_tmp.Path() + rest; }

    TempDir m_tmp;
};

TEST_F(PosixRules, KindsOfAbsolutePaths)
{
    const FileSystemProbe& probe = FileSystemProbe::Get();
    struct Case {
        std::string text;
        EnvKind kind;
        // noSlash is not simply "the text has no final slash". For "/dir/file.txt" it is false,
        // because a file was found there; for "/dir" and "/missing" it is true.
        bool found, isFile, noSlash;
    } cases[] = {
        {T("/dir"), ENV_KIND_PATH, true, false, true},
        {T("/dir/"), ENV_KIND_PATH_SLASH, true, false, false},
        {T("/dir//"), ENV_KIND_PATH_SLASH, true, false, false},
        {T("/dir/sub"), ENV_KIND_PATH, true, false, true},
        {T("/with space"), ENV_KIND_PATH, true, false, true},
        {T("/dir/file.txt"), ENV_KIND_PATH_SLASH, true, true, false},
        {T("/missing"), ENV_KIND_BAD_PATH, false, false, true},
        {T("/missing/"), ENV_KIND_BAD_PATH, false, false, false},
        {T("/missing/deeper"), ENV_KIND_BAD_PATH, false, false, true},
        {T("/dir/file.txt/"), ENV_KIND_BAD_PATH, false, false, false},
        {"/", ENV_KIND_PATH_SLASH, true, false, false},
    };
    for (const Case& c : cases) {
        // The flags are set up again for each case, so that no result left from the row before can
        // satisfy a check.
        bool found = false, isFile = false, noSlash = false, multi = false;
        EXPECT_TRUE(IsPath(c.text, found, isFile, noSlash, multi, PATH_RULES_POSIX, probe))
            << c.text;
        EXPECT_EQ(found, c.found) << c.text;
        EXPECT_EQ(isFile, c.isFile) << c.text;
        EXPECT_EQ(noSlash, c.noSlash) << c.text;
        EXPECT_FALSE(multi) << c.text;
        // The kind follows from the flags checked above: not found gives a bad path, found with
        // noSlash gives PATH, and found without it gives PATH_SLASH. That is why a plain file such
        // as "/dir/file.txt" has the same kind as "/dir/".
        EXPECT_EQ(ClassifyValue(c.text, PATH_RULES_POSIX, probe), c.kind) << c.text;
    }
}

TEST_F(PosixRules, RelativePathsAreResolvedAgainstTheCurrentDirectory)
{
    char oldCwd[4096];
    // The current directory belongs to the whole process, so it is saved here and put back at the
    // end; later tests would otherwise run inside this temporary directory.
    ASSERT_NE(getcwd(oldCwd, sizeof oldCwd), nullptr);
    ASSERT_EQ(chdir(m_tmp.Path().c_str()), 0);
    struct Case {
        const char* text;
        EnvKind kind;
    } cases[] = {
        {"./dir/", ENV_KIND_PATH_SLASH},
        {"./dir/sub", ENV_KIND_PATH},
        {"./dir/../dir/file.txt", ENV_KIND_PATH_SLASH},
        {"./nope/x", ENV_KIND_BAD_PATH},
        {".", ENV_KIND_PATH},
        {"..", ENV_KIND_PATH},
        {"../", ENV_KIND_PATH_SLASH},
        // A "/" inside a word does not make a path: "dir/sub" is a name such as a MIME
        // type or a package, whatever the current directory holds.
        {"dir/sub", ENV_KIND_PLAIN},
        {"dir/", ENV_KIND_PLAIN},
        {"dir", ENV_KIND_PLAIN},
        {".dir/", ENV_KIND_PLAIN},
        {"...", ENV_KIND_PLAIN},
        {"~user/x", ENV_KIND_PLAIN},
    };
    // These checks are EXPECT and not ASSERT on purpose: a failed ASSERT would return from the
    // test before the old directory is restored.
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyValue(c.text, PATH_RULES_POSIX, FileSystemProbe::Get()), c.kind)
            << c.text;
    ASSERT_EQ(chdir(oldCwd), 0);
}

TEST_F(PosixRules, ListsUrlsAndText)
{
    const FileSystemProbe& probe = FileSystemProbe::Get();
    struct Case {
        std::string text;
        EnvKind kind;
    } cases[] = {
        {T("/dir::") + T("/missing"), ENV_KIND_MULTI},
        {"words:" + T("/dir"), ENV_KIND_MULTI}, // one path-like piece is enough
        {"src:./lib", ENV_KIND_MULTI},
        {"a:~", ENV_KIND_MULTI},
        {":", ENV_KIND_PLAIN}, // colons alone, or between words, make no list
        {"::", ENV_KIND_PLAIN},
        {"C:\\Windows", ENV_KIND_PLAIN},
        {"http://localhost:8080/path", ENV_KIND_URL},
        {"https://example.org:443", ENV_KIND_URL},
        {"https://example.org/a;b", ENV_KIND_URL}, // ";" is no separator here
        {"https://a:" + T("/dir"), ENV_KIND_URL},  // a URL is never a list
        {"HTTP://example.org:80", ENV_KIND_MULTI}, // not a URL; "//example.org" reads as a path
        {" https://example.org", ENV_KIND_MULTI},  // no URL with a blank in front
        {"ftp://host:21", ENV_KIND_MULTI},
        {"word", ENV_KIND_PLAIN},
        {"a;b", ENV_KIND_PLAIN},
        {"C:", ENV_KIND_PLAIN},
        {"a:b/c:d", ENV_KIND_PLAIN}, // "b/c" is a word with a slash, not a path
        {"", ENV_KIND_PLAIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyValue(c.text, PATH_RULES_POSIX, probe), c.kind) << c.text;
}

TEST_F(PosixRules, EntriesOfAPathList)
{
    const FileSystemProbe& probe = FileSystemProbe::Get();
    // The double colon gives an empty piece between "/dir/" and "/missing", while the colon at the
    // very end gives none, hence six pieces and not seven.
    const std::vector<wxString> pieces =
        SplitEntries(T("/dir:") + T("/dir/") + "::" + T("/missing") + ":word/x:./nope:", ':');
    // The loop below runs to pieces.size() but also indexes expected, which has six elements, so a
    // wrong count must end the test here.
    ASSERT_EQ(pieces.size(), 6u);
    const EnvKind expected[] = {ENV_KIND_PATH,     ENV_KIND_PATH_SLASH, ENV_KIND_PLAIN,
                                ENV_KIND_BAD_PATH, ENV_KIND_PLAIN,      ENV_KIND_BAD_PATH};
    for (size_t i = 0; i < pieces.size(); ++i)
        EXPECT_EQ(ClassifyEntry(pieces[i], PATH_RULES_POSIX, probe), expected[i]) << pieces[i];
}

// The POSIX split must ask for the same directory that wxFileName's POSIX split designates.
TEST(PosixRulesQueries, SameDirectoryAsTheToolkitsSplit)
{
    // A probe that touches no file system: it notes what it was asked and answers that nothing
    // exists. With that answer the text alone decides noSlash.
    class Recorder : public PathProbe {
    public:
        Type Query(const wxString& path) const override
        {
            queries.push_back(path);
            return PATH_MISSING;
        }
        // Query is const in the interface, so the log has to be mutable to be written from it.
        mutable std::vector<wxString> queries;
    };
    // Repeated slashes name the same directory, so both sides are folded before they are compared.
    // Replace returns the number of replacements, and the loop goes on until there are none:
    // "////" becomes "//", then "/".
    auto folded = [](wxString path) {
        while (path.Replace("//", "/"))
            ;
        return path;
    };
    for (const char* text : {"/usr/..", "/usr/.", "./a//b/", "./", "../", "/", "//", "/a/b.c",
                             "./a\\b/c", "~/x", "/a/.b", "./a/./", "/a//b//", "../rel/dir/"}) {
        const wxFileName split(text, wxPATH_UNIX);
        // When the toolkit finds no file name, the expected query is the directory part, which
        // GetPath returns without a closing separator: "../rel/dir/" gives "../rel/dir". With a
        // file name, as in "/a/b.c", the whole text is asked for.
        const wxString expected = split.GetFullName().empty()
                                      ? split.GetPath(wxPATH_GET_VOLUME, wxPATH_UNIX)
                                      : wxString(text);
        // A new recorder for each text, so the count below is the cost of that one value.
        Recorder probe;
        bool found = false, isFile = false, noSlash = false, multi = false;
        EXPECT_TRUE(IsPath(text, found, isFile, noSlash, multi, PATH_RULES_POSIX, probe)) << text;
        // Exactly one query, and an ASSERT because queries[0] is read on the next line.
        ASSERT_EQ(probe.queries.size(), 1u) << text;
        EXPECT_EQ(folded(probe.queries[0]), folded(expected)) << text;
        EXPECT_EQ(noSlash, !split.GetFullName().empty()) << text;
    }
}

TEST(FileSystemProbeTest, AnswersForDirectoriesFilesAndOddPaths)
{
    TempDir tmp;
    const std::string dir = tmp.MakeDir("d");
    const std::string file = tmp.MakeFile("f");
    const std::string unicode = tmp.MakeDir("Ünïcødé");
    const FileSystemProbe& probe = FileSystemProbe::Get();
    EXPECT_TRUE(probe.DirExists(dir));
    EXPECT_FALSE(probe.FileExists(dir));
    EXPECT_TRUE(probe.FileExists(file));
    EXPECT_FALSE(probe.DirExists(file));
    EXPECT_TRUE(probe.DirExists(wxString::FromUTF8(unicode))); // whatever the locale
    EXPECT_EQ(probe.Query("/dev/null"), PathProbe::PATH_FILE); // any object but a directory
    EXPECT_EQ(probe.Query(wxString(dir) + "/"), PathProbe::PATH_DIRECTORY);
    // A slash at the end demands a directory, so a file followed by "/" counts as missing. The
    // "/dir/file.txt/" case above rests on this.
    EXPECT_EQ(probe.Query(wxString(file) + "/"), PathProbe::PATH_MISSING);
    EXPECT_FALSE(probe.DirExists(""));
    // A C string ends at the null character, so a careless query would ask for dir itself, which
    // exists, and say yes.
    EXPECT_FALSE(probe.DirExists(wxString(dir) + wxString(wxUniChar(0)) + "x"));
    EXPECT_FALSE(probe.DirExists(wxString('a', 100000))); // too long to query
}

TEST(SplitEntriesTest, KeepsEmptyPiecesButNotTrailingSeparators)
{
    struct Case {
        const char* text;
        std::vector<wxString> entries;
    } cases[] = {
        {"a;b", {"a", "b"}},
        {"a;;b", {"a", "", "b"}},
        {";a", {"", "a"}},
        {"a;", {"a"}},
        {"a;;;", {"a"}},
        {";", {""}},
        {";;;", {""}},
        {";;a;;b;;", {"", "", "a", "", "b"}},
        {" a ; b ;", {" a ", " b "}},
        {"", {}},
        {"a;a", {"a", "a"}},
    };
    // Empty pieces at the start and in the middle are kept and those at the end are dropped, but
    // text made only of separators still gives one empty piece. So ";;a;;b;;" becomes two empty
    // pieces, "a", an empty one and "b", while the empty text gives no piece.
    for (const Case& c : cases)
        EXPECT_EQ(SplitEntries(c.text, ';'), c.entries) << c.text;
    EXPECT_EQ(SplitEntries("/bin::/usr/bin:", ':'),
              (std::vector<wxString>{"/bin", "", "/usr/bin"}));
}

// Every text of up to eight characters over a letter, a blank and the separator splits as the
// toolkit's tokenizer splits it in its default mode, whose pieces the lists have always shown.
TEST(SplitEntriesTest, SplitsAsTheTokenizerDoes)
{
    const wxString alphabet = "a ;";
    for (size_t length = 0; length <= 8; ++length) {
        // There are 3 to the power of length texts of one length, from 1 up to 6561, and 9841 over
        // all lengths.
        size_t combinations = 1;
        for (size_t i = 0; i < length; ++i)
            combinations *= alphabet.length();
        for (size_t n = 0; n < combinations; ++n) {
            wxString text;
            // n is read as a number in base 3, lowest digit first, and each digit picks a
            // character. For length 3 and n = 5 the digits are 2, 1, 0, which gives "; a".
            for (size_t i = 0, rest = n; i < length; ++i, rest /= alphabet.length())
                text += alphabet[rest % alphabet.length()];
            std::vector<wxString> expected;
            // With a delimiter that is not white space, the default mode returns empty tokens as
            // well, which is what makes it comparable with SplitEntries.
            wxStringTokenizer tokenizer(text, ";", wxTOKEN_DEFAULT);
            while (tokenizer.HasMoreTokens())
                expected.push_back(tokenizer.GetNextToken());
            ASSERT_EQ(SplitEntries(text, ';'), expected) << "\"" << text << "\"";
        }
    }
}

TEST(SplitEntriesTest, ThousandsOfEntries)
{
    wxString text;
    for (int i = 0; i < 5000; ++i)
        text << "/p" << i << ';';
    // The text ends with a separator, which must not add a 5001st entry.
    const std::vector<wxString> entries = SplitEntries(text, ';');
    ASSERT_EQ(entries.size(), 5000u);
    EXPECT_EQ(entries.front(), "/p0");
    EXPECT_EQ(entries.back(), "/p4999");
}

TEST(ColourEncoding, PreferenceLongToChannelsAndBack)
{
    struct Case {
        long value;
        unsigned char r, g, b;
    } cases[] = {
        {0x80FF80, 128, 255, 128}, {0x80FFFF, 255, 255, 128},      {0x80F880, 128, 248, 128},
        {0xD6D4B4, 180, 212, 214}, {0x804040, 64, 64, 128},        {0, 0, 0, 0},
        {0x0000FF, 255, 0, 0},     {0x7F123456, 0x56, 0x34, 0x12}, // higher bits ignored
        {-1, 255, 255, 255},
    };
    for (const Case& c : cases) {
        const PrefRgb rgb = RgbFromPref(c.value);
        EXPECT_EQ(rgb.red, c.r) << std::hex << c.value;
        EXPECT_EQ(rgb.green, c.g) << std::hex << c.value;
        EXPECT_EQ(rgb.blue, c.b) << std::hex << c.value;
        // Red sits in the lowest byte and blue in the third, so 0xD6D4B4 is red 0xB4 (180), green
        // 0xD4 (212), blue 0xD6 (214). Only these 24 bits survive the round trip: -1 comes back as
        // 0xFFFFFF.
        EXPECT_EQ(PrefFromRgb(rgb.red, rgb.green, rgb.blue), c.value & 0xFFFFFF)
            << std::hex << c.value;
    }
    EXPECT_EQ(PrefFromRgb(1, 2, 3), 0x030201);
}

TEST(KindPreferences, EachKindFindsItsPairInTheTable)
{
    const IniPrefs prefs;
    struct Case {
        EnvKind kind;
        const char* back;
        const char* text;
        long backDefault, textDefault;
    } cases[] = {
        {ENV_KIND_PATH_SLASH, "PathSlashBack", "PathSlashText", 0x80FF80, 0},
        {ENV_KIND_PATH, "PathBack", "PathText", 0x80FFFF, 0},
        {ENV_KIND_MULTI, "MultiPathBack", "MultiPathText", 0x80F880, 0},
        {ENV_KIND_BAD_PATH, "BadPath", "BadPathText", 0xD6D4B4, 0},
        // White on the navy background; black on it would be all but unreadable.
        {ENV_KIND_URL, "URL", "URLText", 0x804040, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        const std::optional<KindColourKeys> keys = KindColourPrefKeys(c.kind);
        ASSERT_TRUE(keys);
        // The keys hold row numbers in the preference table, not names. Comparing the names found
        // in those rows shows when the table was reordered and the numbers no longer fit.
        const IniPrefEntry& back = prefs.data[keys->back.row];
        const IniPrefEntry& text = prefs.data[keys->text.row];
        EXPECT_EQ(back.wsPathStr, "Color");
        EXPECT_EQ(text.wsPathStr, "Color");
        EXPECT_EQ(back.wsKeyStr, c.back);
        EXPECT_EQ(text.wsKeyStr, c.text);
        EXPECT_EQ(back.dflt.lVal, c.backDefault);
        EXPECT_EQ(text.dflt.lVal, c.textDefault);
    }
    // Plain values have no colour pair, so callers must check the optional before they use it.
    EXPECT_FALSE(KindColourPrefKeys(ENV_KIND_PLAIN));
}

} // namespace
