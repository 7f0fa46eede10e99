// The version block the build appends to executables: encoding, decoding and what a damaged
// block or a damaged file end does to the reader.
#include "support/VersionFixtures.h"

#include <cerrno>
#include <cstring>

using namespace versiontest;

namespace {

bool SameBlock(const verblock::Block& a, const verblock::Block& b)
{
    // Comparing the counts first keeps the index into b within bounds in the loop.
    if (a.translations.size() != b.translations.size())
        return false;
    for (size_t i = 0; i < a.translations.size(); ++i) {
        if (a.translations[i].language != b.translations[i].language ||
            a.translations[i].codePage != b.translations[i].codePage)
            return false;
    }
    // Compares the fixed part byte by byte, so that each of its fields counts without being named
    // here; padding, if the type had any, would count too.
    return std::memcmp(&a.fixed, &b.fixed, sizeof a.fixed) == 0 && a.buildTime == b.buildTime;
}

} // namespace

TEST(VersionBlock, DecodesWhatWasEncodedAtTheEndOfAProgram)
{
    verblock::Block none = MakeBlock(1, 2, 3, 4, false, -1);
    verblock::Block one = MakeBlock(0, 0, 44, 0);
    verblock::Block three = MakeBlock(65535, 65535, 65535, 65535, true, INT64_MIN);
    three.translations.push_back(verblock::Translation{0x0407, 1252});
    three.translations.push_back(verblock::Translation{0xFFFF, 0xFFFF});
    // The three blocks differ in the size of their translation table and reach the extremes of the
    // version numbers, 65535 being the most a 16-bit half can hold.
    for (const verblock::Block* block : {&none, &one, &three}) {
        const Bytes encoded = verblock::Encode(*block);
        // Each translation adds 4 bytes, two 16-bit values, to a block whose table is empty.
        EXPECT_EQ(encoded.size(), verblock::kMinBlockLen + 4 * block->translations.size());
        verblock::Block decoded;
        // The program bytes in front force the decoder to find the block from the end of the data.
        ASSERT_TRUE(verblock::DecodeTail(Concat(ProgramBody(5000), encoded), decoded));
        EXPECT_TRUE(SameBlock(decoded, *block));
        // Only a pointer is passed, so the length has to come from the block's own bytes.
        EXPECT_EQ(verblock::StatedLength(encoded.data()), encoded.size());
    }
}

TEST(VersionBlock, TheLastBlockOfAFileCounts)
{
    // A program stamped twice (relinked output appended to) reads as its newest stamp.
    const Bytes file = Concat(Concat(ProgramBody(100), verblock::Encode(MakeBlock(0, 0, 43, 0))),
                              verblock::Encode(MakeBlock(0, 0, 44, 0)));
    verblock::Block decoded;
    ASSERT_TRUE(verblock::DecodeTail(file, decoded));
    // The third number occupies the upper 16 bits and the fourth the lower, so the older stamp
    // would show up as 43u << 16.
    EXPECT_EQ(decoded.fixed.dwFileVersionLS, 44u << 16);
}

TEST(VersionBlock, ACutFileEndHasNoBlock)
{
    const Bytes block = verblock::Encode(MakeBlock(0, 0, 44, 0));
    const Bytes file = Concat(ProgramBody(64), block);
    // Starts at 1, since a cut of 0 leaves the block whole. At the full size the first half is
    // left with the bare program and the second with no bytes at all.
    for (size_t cut = 1; cut <= block.size(); ++cut) {
        // The end cut off (a truncated write) ...
        const Bytes shortEnd(file.begin(), file.end() - static_cast<long>(cut));
        verblock::Block decoded;
        EXPECT_FALSE(verblock::DecodeTail(shortEnd, decoded)) << "end cut by " << cut;
        // ... or only the last bytes of the block read.
        const Bytes lastBytes(block.begin() + static_cast<long>(cut), block.end());
        // The size field and closing magic survive most of these cuts, but the stated length then
        // exceeds the bytes at hand. LocateTail must answer 0, its value for no block, instead of
        // pointing before the buffer.
        EXPECT_EQ(verblock::LocateTail(lastBytes.data(), lastBytes.size()), 0u)
            << "start cut by " << cut;
    }
}

TEST(VersionBlock, ASizeFieldThatLiesFindsNoBlock)
{
    const Bytes good = Concat(ProgramBody(6000), verblock::Encode(MakeBlock(0, 0, 44, 0)));
    // A block ends with a 4-byte size followed by the closing magic, hence this offset from the
    // end of the file.
    const size_t sizeField = good.size() - verblock::kMagicLen - 4;
    // The true length of this block: the minimum plus 4 bytes for its single translation.
    const uint32_t real = static_cast<uint32_t>(verblock::kMinBlockLen + 4);
    // real - 4 and real + 4 are the subtle ones: both lengths fit into the file, but they place
    // the start of the block 4 bytes off. The others fall below the minimum, above the maximum or
    // beyond the file.
    for (uint32_t lie : {0u, 1u, static_cast<uint32_t>(verblock::kMinBlockLen - 1), real - 4,
                         real + 4, static_cast<uint32_t>(verblock::kMaxBlockLen + 1),
                         static_cast<uint32_t>(good.size() + 1), 0xFFFFFFFFu}) {
        Bytes bad = good;
        PutU32(bad, sizeField, lie);
        verblock::Block decoded;
        EXPECT_FALSE(verblock::DecodeTail(bad, decoded)) << "size field " << lie;
    }
}

TEST(VersionBlock, ATranslationCountThatLiesIsRejectedByDecodeOnly)
{
    const Bytes good = verblock::Encode(MakeBlock(0, 0, 44, 0));
    // The count stands directly behind the opening magic and the fixed part, in front of the
    // translations it counts.
    const size_t countField = verblock::kMagicLen + verblock::kFixedLen;
    // The true count is 1. 0x40000000 entries of 4 bytes make 2^32, which is 0 in 32-bit
    // arithmetic, so the length check must not be done on a wrapped product.
    for (uint32_t lie : {0u, 2u, 1000u, 0x40000000u, 0xFFFFFFFFu}) {
        Bytes bad = good;
        PutU32(bad, countField, lie);
        // The frame is intact, so the block is found; its content does not add up.
        EXPECT_EQ(verblock::LocateTail(bad.data(), bad.size()), bad.size());
        verblock::Block decoded;
        EXPECT_FALSE(verblock::Decode(bad.data(), bad.size(), decoded)) << "count " << lie;
    }
}

TEST(VersionBlock, ReadsTheStartOrTheEndOfAFile)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    // Larger than both reads together, so the two pieces cannot overlap and mixing up the sides
    // would show.
    Bytes content = ProgramBody(10000);
    const std::string path = dir.Write("prog", content);

    Bytes head, tail;
    int error = 0;
    // The flag selects the side: false reads from the start, true the last bytes of the file.
    ASSERT_TRUE(verblock::ReadFileBytes(path.c_str(), false, 2048, head, error));
    EXPECT_EQ(head, Bytes(content.begin(), content.begin() + 2048));
    ASSERT_TRUE(verblock::ReadFileBytes(path.c_str(), true, 4096, tail, error));
    EXPECT_EQ(tail, Bytes(content.end() - 4096, content.end()));

    // A file shorter than asked for gives what it has, from either side.
    const std::string small = dir.Write("small", Bytes{1, 2, 3});
    // tail still holds 4096 bytes from the read above, so this also shows that the buffer is
    // replaced and not appended to.
    ASSERT_TRUE(verblock::ReadFileBytes(small.c_str(), true, 4096, tail, error));
    EXPECT_EQ(tail, (Bytes{1, 2, 3}));
    ASSERT_TRUE(verblock::ReadFileBytes(small.c_str(), false, 2048, head, error));
    EXPECT_EQ(head, (Bytes{1, 2, 3}));
}

TEST(VersionBlock, UnreadableFilesGiveTheSystemError)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    struct Case {
        std::string path;
        int error;
    };
    // The empty name stands for the directory itself. Linux lets a directory be opened for
    // reading, and it is the read that fails with EISDIR, so the error of that later step must be
    // reported as well.
    const Case cases[] = {{dir.Path("missing"), ENOENT}, {dir.Path(""), EISDIR}};
    for (const Case& c : cases) {
        for (bool fromEnd : {false, true}) {
            // Starts with one byte in it, so that the check for emptiness proves that a failed
            // read clears the buffer.
            Bytes out{9};
            int error = 0;
            EXPECT_FALSE(verblock::ReadFileBytes(c.path.c_str(), fromEnd, 4096, out, error))
                << c.path;
            EXPECT_EQ(error, c.error) << c.path << (fromEnd ? " from the end" : " from the start");
            EXPECT_TRUE(out.empty());
        }
    }
}
