// The version block inside the executable's own section: found through the section headers,
// kept by strip, written in place by morla_stamp; an unfilled or damaged section, and damaged
// section tables.
#include "support/VersionFixtures.h"

#include <wx/stdpaths.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

using namespace versiontest;

namespace {

// 2021-03-06 12:00:00 UTC
constexpr int64_t kMarch6 = 1615032000;

// Reads the block as the program would and decodes it only when one was found and the caller
// passed a target. A failed decode is recorded as a test failure, but the result is still Found.
// The system error is dropped here, so tests that care about it call ReadFileBlock directly.
verblock::BlockLookup Lookup(const std::string& path, verblock::Block* decoded = nullptr)
{
    Bytes bytes;
    int error = 0;
    const verblock::BlockLookup result = verblock::ReadFileBlock(path.c_str(), bytes, error);
    if (result == verblock::BlockLookup::Found && decoded) {
        EXPECT_TRUE(verblock::Decode(bytes.data(), bytes.size(), *decoded)) << path;
    }
    return result;
}

// A file that cannot be opened yields an empty result rather than an error, so callers compare the
// size or the whole contents afterwards.
Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// std::system returns a wait status, not an exit code, so it has to be unpacked. A command ended
// by a signal gives -1, which no exit code can equal; one the shell cannot find gives 127.
int RunCommand(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// Runs all four combinations of word size and byte order, because field widths, field offsets and
// number encoding in the section headers differ between them.
TEST(VersionSection, TheStampedSectionWinsInEveryElfLayout)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    for (bool wide : {true, false}) {
        for (bool big : {false, true}) {
            const std::string what =
                std::string(wide ? "64" : "32") + "-bit " + (big ? "big" : "little") + "-endian";
            const ElfFile elf = MakeElf(FilledSection(MakeBlock(0, 0, 44, 0, true, kMarch6)),
                                        ".morla_version", wide, big);
            // An older block appended to the file is not what the program carries.
            const std::string path =
                dir.Write("prog", Concat(elf.bytes, verblock::Encode(MakeBlock(0, 0, 43, 0))));
            verblock::FileRange range;
            int error = 0;
            ASSERT_EQ(verblock::FindElfSection(path.c_str(), ".morla_version", range, error),
                      verblock::SectionLookup::Found)
                << what;
            // The range covers the whole reserved section, not just the encoded block inside it;
            // morla_stamp relies on that size to check the fit and to clear the remainder.
            EXPECT_EQ(range.offset, elf.contentsAt) << what;
            EXPECT_EQ(range.size, verblock::kSectionSize) << what;
            verblock::Block block;
            ASSERT_EQ(Lookup(path, &block), verblock::BlockLookup::Found) << what;
            EXPECT_EQ(block.fixed.dwFileVersionLS, 44u << 16) << what;
            EXPECT_EQ(block.buildTime, kMarch6) << what;
        }
    }
}

TEST(VersionSection, AnUnfilledOrDamagedSectionHasNoBlockWhateverTheFileEndsWith)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const Bytes block = verblock::Encode(MakeBlock(0, 0, 44, 0));
    Bytes sizeLies = FilledSection(MakeBlock(0, 0, 44, 0));
    // The size field sits just before the closing magic, hence the offset of kMagicLen + 4 bytes
    // back from the block's end. The value written is four more than the true length, while both
    // magics stay intact.
    PutU32(sizeLies, block.size() - verblock::kMagicLen - 4,
           static_cast<uint32_t>(block.size() + 4));
    Bytes countTooLarge = FilledSection(MakeBlock(0, 0, 44, 0));
    // The translation count follows the opening magic and the fixed part. With this value, a
    // length computed as count times 4 would be 2^32, which wraps to 0 in 32 bits and could pass a
    // bounds check.
    PutU32(countTooLarge, verblock::kMagicLen + verblock::kFixedLen, 0x40000000u);
    Bytes countBeyondSection = FilledSection(MakeBlock(0, 0, 44, 0));
    // 200 is small enough that no arithmetic wraps, so only a comparison with the section's real
    // size can reject it.
    PutU32(countBeyondSection, verblock::kMagicLen + verblock::kFixedLen, 200);
    struct Case {
        const char* name;
        Bytes contents;
    };
    const Case cases[] = {
        {"unfilled placeholder", UnfilledSection()},
        {"all zeros", Bytes(verblock::kSectionSize, 0)},
        {"block cut by a section too small for it", Bytes(block.begin(), block.end() - 1)},
        {"empty section", Bytes{}},
        {"size field that lies", sizeLies},
        {"translation count far too large", countTooLarge},
        {"translation count beyond the section", countBeyondSection},
    };
    for (const Case& c : cases) {
        const std::string path = dir.Write(
            "prog", Concat(MakeElf(c.contents).bytes, verblock::Encode(MakeBlock(1, 0, 0, 0))));
        EXPECT_EQ(Lookup(path), verblock::BlockLookup::NoBlock) << c.name;
    }
}

TEST(VersionSection, FilesWithoutTheSectionAreReadAtTheirEnd)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const Bytes filled = FilledSection(MakeBlock(0, 0, 44, 0));
    const Bytes tail = verblock::Encode(MakeBlock(0, 0, 43, 0));
    struct Case {
        const char* name;
        Bytes file;
        verblock::SectionLookup section;
    };
    // The longer name checks that the comparison runs to the terminating zero, not just over the
    // wanted length. Type 8 is SHT_NOBITS: such a section occupies no bytes in the file, so its
    // offset and size must not be used for reading.
    const Case cases[] = {
        {"another section name", MakeElf(filled, ".data").bytes,
         verblock::SectionLookup::NoSection},
        {"a name that only starts the same", MakeElf(filled, ".morla_version2").bytes,
         verblock::SectionLookup::NoSection},
        {"space reserved in memory only", MakeElf(filled, ".morla_version", true, false, 8).bytes,
         verblock::SectionLookup::NoSection},
        {"not ELF", ProgramBody(3000), verblock::SectionLookup::NotElf},
    };
    for (const Case& c : cases) {
        const std::string path = dir.Write("prog", Concat(c.file, tail));
        verblock::FileRange range;
        int error = 0;
        EXPECT_EQ(verblock::FindElfSection(path.c_str(), ".morla_version", range, error), c.section)
            << c.name;
        verblock::Block block;
        ASSERT_EQ(Lookup(path, &block), verblock::BlockLookup::Found) << c.name;
        EXPECT_EQ(block.fixed.dwFileVersionLS, 43u << 16) << c.name;
    }
}

TEST(VersionSection, DamagedSectionTablesAreNeverReadOutsideTheFile)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    using Damage = void (*)(ElfFile&);
    struct Case {
        const char* name;
        Damage damage;
        verblock::SectionLookup expected;
    };
    auto put = [](ElfFile& e, size_t at, uint64_t v, size_t width) {
        PutNumber(e.bytes, at, v, width, e.bigEndian);
    };
    // The damage functions are plain function pointers, so their lambdas may capture nothing. A
    // static local can be used without a capture, which is why the helper is copied into one.
    static decltype(put) s_put = put;
    // MakeElf's table has three entries: the null section, the version section at 1 and the name
    // table at 2, so index 3 is the first invalid one. Values near 2^64 make offset plus size wrap
    // to a small number, so a check that adds before comparing would accept them. Cutting at 40
    // bytes falls inside both the 52-byte and the 64-byte ELF header.
    const Case cases[] = {
        {"table offset beyond the file",
         [](ElfFile& e) { s_put(e, e.shoffField, e.bytes.size() + 10, e.Word()); },
         verblock::SectionLookup::NotElf},
        {"table offset zero", [](ElfFile& e) { s_put(e, e.shoffField, 0, e.Word()); },
         verblock::SectionLookup::NotElf},
        {"table offset near 2^64",
         [](ElfFile& e) { s_put(e, e.shoffField, ~uint64_t{0} - 5, e.Word()); },
         verblock::SectionLookup::NotElf},
        {"more sections than the file holds", [](ElfFile& e) { s_put(e, e.shnumField, 0xFFFE, 2); },
         verblock::SectionLookup::NotElf},
        {"name table index past the last section",
         [](ElfFile& e) { s_put(e, e.shstrndxField, 3, 2); }, verblock::SectionLookup::NotElf},
        {"name table beyond the file",
         [](ElfFile& e) { s_put(e, e.Field(2, "offset"), e.bytes.size(), e.Word()); },
         verblock::SectionLookup::NotElf},
        {"name table size near 2^64",
         [](ElfFile& e) { s_put(e, e.Field(2, "size"), ~uint64_t{0}, e.Word()); },
         verblock::SectionLookup::NotElf},
        {"section name offset past the name table",
         [](ElfFile& e) { s_put(e, e.Field(1, "name"), 0xFFFFFFFFu, 4); },
         verblock::SectionLookup::NoSection},
        {"section bytes beyond the file",
         [](ElfFile& e) { s_put(e, e.Field(1, "offset"), e.bytes.size() - 4, e.Word()); },
         verblock::SectionLookup::NoSection},
        {"section size near 2^64",
         [](ElfFile& e) { s_put(e, e.Field(1, "size"), ~uint64_t{0} - 1, e.Word()); },
         verblock::SectionLookup::NoSection},
        {"file cut inside the section table",
         [](ElfFile& e) { e.bytes.resize(e.tableAt + e.entryLen + 3); },
         verblock::SectionLookup::NotElf},
        {"file cut inside the header", [](ElfFile& e) { e.bytes.resize(40); },
         verblock::SectionLookup::NotElf},
        {"unknown class", [](ElfFile& e) { e.bytes[4] = 3; }, verblock::SectionLookup::NotElf},
        {"unknown byte order", [](ElfFile& e) { e.bytes[5] = 0; }, verblock::SectionLookup::NotElf},
    };
    // Word() makes the damaged fields 4 or 8 bytes wide to suit the class, so in 32-bit files the
    // huge values become ones near 2^32.
    for (bool wide : {true, false}) {
        for (const Case& c : cases) {
            ElfFile elf = MakeElf(FilledSection(MakeBlock(0, 0, 44, 0)), ".morla_version", wide);
            c.damage(elf);
            const std::string path = dir.Write("prog", elf.bytes);
            verblock::FileRange range;
            int error = 0;
            EXPECT_EQ(verblock::FindElfSection(path.c_str(), ".morla_version", range, error),
                      c.expected)
                << c.name << (wide ? " (64-bit)" : " (32-bit)");
            // No block at the end either: nothing is found.
            EXPECT_EQ(Lookup(path), verblock::BlockLookup::NoBlock) << c.name;
        }
    }
}

TEST(VersionSection, ManySectionsCountedInTheFirstHeader)
{
    // A file with too many sections for the header's 16-bit fields stores the count and the
    // name table's index in section header 0.
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    ElfFile elf = MakeElf(FilledSection(MakeBlock(0, 0, 44, 0)));
    // A zero count together with a nonzero table offset sends the reader to sh_size of section 0.
    PutNumber(elf.bytes, elf.shnumField, 0, 2, false);
    // 0xFFFF is SHN_XINDEX, the mark that the real name table index is in sh_link of section 0.
    PutNumber(elf.bytes, elf.shstrndxField, 0xFFFF, 2, false);
    PutNumber(elf.bytes, elf.Field(0, "size"), 3, elf.Word(), false);
    // In a 64-bit section header, sh_link follows two 4-byte and four 8-byte fields: 2 * 4 + 4 * 8
    // = 40. Section 0 is the first entry, so the table's start is its base. The offset would be
    // wrong for a 32-bit file.
    PutNumber(elf.bytes, elf.tableAt + 40, 2, 4, false); // sh_link of section 0
    verblock::Block block;
    EXPECT_EQ(Lookup(dir.Write("prog", elf.bytes), &block), verblock::BlockLookup::Found);
    EXPECT_EQ(block.fixed.dwFileVersionLS, 44u << 16);
}

TEST(VersionSection, UnreadableFilesGiveTheSystemError)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    // The empty name gives the folder itself. On Linux a folder can be opened for reading and only
    // the read fails, so EISDIR shows that read errors are reported as well as open errors.
    for (const auto& [path, expected] :
         {std::pair{dir.Path("missing"), ENOENT}, std::pair{dir.Path(""), EISDIR}}) {
        // Starts with one byte in it, so the emptiness check below proves that the call clears old
        // contents on failure.
        Bytes bytes{1};
        int error = 0;
        EXPECT_EQ(verblock::ReadFileBlock(path.c_str(), bytes, error),
                  verblock::BlockLookup::ReadError)
            << path;
        EXPECT_EQ(error, expected) << path;
        EXPECT_TRUE(bytes.empty());
    }
}

// Uses the test program itself as the sample, so it must have been linked with the section and
// stamped before it runs; strip and objcopy must be on the path.
TEST(VersionSection, TheRunningProgramKeepsItsBlockWhenStrippedAndLosesItWithoutTheSection)
{
    const std::string exe = wxStandardPaths::Get().GetExecutablePath().ToStdString();
    verblock::FileRange range;
    int error = 0;
    ASSERT_EQ(verblock::FindElfSection(exe.c_str(), verblock::kSectionName, range, error),
              verblock::SectionLookup::Found);
    EXPECT_EQ(range.size, verblock::kSectionSize);
    Bytes own;
    ASSERT_EQ(verblock::ReadFileBlock(exe.c_str(), own, error), verblock::BlockLookup::Found);

    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string stripped = dir.Path("stripped");
    ASSERT_EQ(RunCommand("strip --strip-all -o '" + stripped + "' '" + exe + "'"), 0);
    ASSERT_LT(std::filesystem::file_size(stripped), std::filesystem::file_size(exe))
        << "strip removed nothing: the check below would prove nothing";
    Bytes kept;
    ASSERT_EQ(verblock::ReadFileBlock(stripped.c_str(), kept, error), verblock::BlockLookup::Found);
    // Compares the raw bytes, so a change that still decodes would also be noticed.
    EXPECT_EQ(kept, own);

    const std::string without = dir.Path("without");
    ASSERT_EQ(RunCommand("objcopy --remove-section=.morla_version '" + exe + "' '" + without + "'"),
              0);
    // With the section gone the lookup goes to the file's end, and nothing was ever appended
    // there.
    EXPECT_EQ(Lookup(without), verblock::BlockLookup::NoBlock);
}

TEST(VersionSection, TheStampToolFillsThePlaceholderInPlace)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const ElfFile elf = MakeElf(UnfilledSection());
    const std::string path = dir.Write("prog", elf.bytes);
    ASSERT_EQ(Lookup(path), verblock::BlockLookup::NoBlock);
    // 65535 is the largest part the tool accepts, and it fills the upper half of the low word
    // pair: (65535 << 16) | 3 = 4294901763. Four different numbers also reveal any swapped parts.
    ASSERT_EQ(RunCommand(std::string("'") + MORLA_STAMP_TOOL + "' '" + path + "' 2 7 65535 3"), 0);

    const Bytes after = ReadAll(path);
    // Has to stop the test on a mismatch, because the comparisons below walk both buffers with the
    // same offsets.
    ASSERT_EQ(after.size(), elf.bytes.size()) << "the file grew or shrank";
    // Everything outside the section is as it was.
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + static_cast<long>(elf.contentsAt),
                           elf.bytes.begin()));
    const size_t sectionEnd = elf.contentsAt + verblock::kSectionSize;
    EXPECT_TRUE(std::equal(after.begin() + static_cast<long>(sectionEnd), after.end(),
                           elf.bytes.begin() + static_cast<long>(sectionEnd)));
    verblock::Block block;
    ASSERT_EQ(Lookup(path, &block), verblock::BlockLookup::Found);
    EXPECT_EQ(block.fixed.dwFileVersionMS, (2u << 16) | 7u);
    EXPECT_EQ(block.fixed.dwFileVersionLS, (65535u << 16) | 3u);
    // Without --no-translation the tool adds one default translation, whose language is 0x0409, US
    // English.
    ASSERT_EQ(block.translations.size(), 1u);
    EXPECT_EQ(block.translations[0].language, 0x0409);

    // A file without the section is refused and left untouched.
    const Bytes plain = MakeElf(UnfilledSection(), ".data").bytes;
    const std::string other = dir.Write("other", plain);
    // The successful run above shows that the tool can be started, so a nonzero code here means a
    // refusal and not a missing program.
    EXPECT_NE(
        RunCommand(std::string("'") + MORLA_STAMP_TOOL + "' '" + other + "' 0 0 44 0 2>/dev/null"),
        0);
    EXPECT_EQ(ReadAll(other), plain);
}
