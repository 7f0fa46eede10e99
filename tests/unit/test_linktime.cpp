// The link time of an executable: the PE header of "MZ" files, the stamped build time of the
// others, the damaged and short files, and the date texts.
#include "platform/LinkTime.h"
#include "support/VersionFixtures.h"

#include <wx/stdpaths.h>

#include <cstdlib>
#include <ctime>
#include <optional>

using namespace versiontest;

namespace {

// 2021-03-06 12:00:00 UTC
constexpr int64_t kMarch6 = 1615032000;

// A Windows-style executable: "MZ", the header offset at 0x3C and the link time stamp 8 bytes
// into the header.
Bytes PeFile(uint32_t headerOffset, int32_t stamp, size_t size = 4096)
{
    // The rest of the file stays zero, so what the reader finds comes from the fields set below.
    // `size` must be at least 64, since the offset field fills bytes 0x3C to 0x3F.
    Bytes file(size, 0);
    file[0] = 'M';
    file[1] = 'Z';
    PutU32(file, 0x3C, headerOffset);
    // The offset is widened before the addition: in 32 bits, 0xFFFFFFFF + 12 would wrap to 11,
    // pass this check and write far outside the buffer. An offset without room for its 12 bytes
    // leaves a file that has only "MZ" and the offset.
    if (size_t{headerOffset} + 12 <= size) {
        file[headerOffset] = 'P';
        file[headerOffset + 1] = 'E';
        // The cast keeps the bits, so a negative stamp such as -86400 is stored in two's
        // complement and must be read back as signed.
        PutU32(file, headerOffset + 8, static_cast<uint32_t>(stamp));
    }
    return file;
}

Bytes StampedFile(int64_t buildTime, size_t bodySize = 4096)
{
    // The encoded block comes last, directly after the program body, and there is no "MZ" header
    // to take precedence.
    return Concat(ProgramBody(bodySize), verblock::Encode(MakeBlock(0, 0, 44, 0, true, buildTime)));
}

// Runs a test body in the given time zone and restores the old one afterwards.
class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* tz)
    {
        // The old value is copied before setenv, which may invalidate the pointer that getenv
        // returned. An unset TZ leaves `m_old` empty, which is different from a TZ set to "".
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", tz, 1);
        // localtime_r need not look at TZ again by itself, so the C library is told of each change
        // here and in the destructor.
        tzset();
    }
    ~TimeZoneScope()
    {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_old;
};

} // namespace

TEST(LinkTime, ReadsThePeHeaderOrTheStampedBuildTime)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    struct Case {
        const char* name;
        Bytes file;
        int64_t expected; // seconds since 1970; -1: the invalid date
    };
    // The furthest PE offset is 2036, because 2036 + 12 = 2048 puts the end of the stamp on the
    // last byte allowed. A stamp of -1 is a successful read that yields the invalid date, for both
    // kinds of file.
    const Case cases[] = {
        {"PE header at 0x80", PeFile(0x80, static_cast<int32_t>(kMarch6)), kMarch6},
        {"PE header as far out as the 2048 bytes allow", PeFile(2036, 86400), 86400},
        {"PE stamp before 1970", PeFile(0x80, -86400), -86400},
        {"PE stamp -1", PeFile(0x80, -1), -1},
        {"PE file of exactly 2048 bytes", PeFile(0x40, 1000, 2048), 1000},
        {"stamped build time", StampedFile(kMarch6), kMarch6},
        {"stamped build time -1", StampedFile(-1), -1},
        {"stamped build time of year 9999", StampedFile(253402300799LL), 253402300799LL},
        {"build time in the version section",
         Concat(MakeElf(FilledSection(MakeBlock(0, 0, 44, 0, true, kMarch6))).bytes, Bytes(2048)),
         kMarch6},
    };
    for (const Case& c : cases) {
        const std::string path = dir.Write("prog", c.file);
        // Starts out valid, so the -1 cases prove that the call itself made the date invalid.
        wxDateTime when = wxDateTime::Now();
        ASSERT_TRUE(ReadLinkTime(path, when)) << c.name;
        // wxDateTime::GetValue counts milliseconds, hence the factor of 1000 for the other cases.
        if (c.expected == -1)
            EXPECT_FALSE(when.IsValid()) << c.name;
        else
            EXPECT_EQ(when.GetValue(), wxLongLong(c.expected) * 1000) << c.name;
    }
}

TEST(LinkTime, ShortDamagedAndMissingFilesFailCleanly)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    Bytes peShort = PeFile(0x80, 1000, 2047);
    Bytes badSize = StampedFile(kMarch6);
    // Overwrites the four bytes just before the closing magic, the block's size field, with a size
    // far larger than the file.
    PutU32(badSize, badSize.size() - verblock::kMagicLen - 4, 0xFFFFFFF0u);
    struct Case {
        const char* name;
        std::optional<Bytes> file; // none: the path does not exist
    };
    // Several cases sit one step past a limit that the test above accepts: 2037 + 12 = 2049 bytes,
    // a file of 2047 bytes, and 253402300800, one second after the end of year 9999. Offset 3000
    // does hold a complete header, but beyond the 2048 bytes that count.
    const Case cases[] = {
        {"missing file", std::nullopt},
        {"empty file", Bytes{}},
        {"PE file one byte short of 2048", peShort},
        {"stamped file shorter than 2048 bytes", StampedFile(kMarch6, 100)},
        {"PE header offset one past the room for the stamp", PeFile(2037, 1000)},
        {"PE header offset beyond the bytes read", PeFile(3000, 1000)},
        {"PE header offset 0xFFFFFFFF", PeFile(0xFFFFFFFFu, 1000)},
        {"no MZ and no stamp", ProgramBody(4096)},
        {"stamp whose size field lies", badSize},
        {"build time beyond year 9999", StampedFile(253402300800LL)},
        {"build time far before year 1", StampedFile(INT64_MIN)},
        // The section decides: a block appended to such a file does not count.
        {"unfilled version section",
         Concat(Concat(MakeElf(UnfilledSection()).bytes, Bytes(2048)),
                verblock::Encode(MakeBlock(0, 0, 44, 0, true, kMarch6)))},
    };
    for (const Case& c : cases) {
        const std::string path = c.file ? dir.Write("prog", *c.file) : dir.Path("missing");
        wxDateTime when;
        EXPECT_FALSE(ReadLinkTime(path, when)) << c.name;
    }
    wxDateTime when;
    EXPECT_FALSE(ReadLinkTime(dir.Path(""), when)) << "a directory";
}

TEST(LinkTime, TheRunningProgramCarriesItsBuildTime)
{
    const wxString exe = wxStandardPaths::Get().GetExecutablePath();
    wxDateTime when;
    ASSERT_TRUE(ReadLinkTime(exe, when));
    ASSERT_TRUE(when.IsValid());

    // The block is also decoded directly from the same executable, so the two ways of reading the
    // build time must agree.
    Bytes bytes;
    int error = 0;
    verblock::Block block;
    ASSERT_EQ(verblock::ReadFileBlock(exe.fn_str(), bytes, error), verblock::BlockLookup::Found);
    ASSERT_TRUE(verblock::Decode(bytes.data(), bytes.size(), block));
    EXPECT_EQ(when.GetTicks(), static_cast<time_t>(block.buildTime));
    EXPECT_LE(when, wxDateTime::Now());
}

TEST(LinkTime, DateTextsInLocalTime)
{
    struct Case {
        const char* tz;
        int64_t seconds;
        const char* date;
        const char* year;
    };
    // POSIX zone texts count hours west of Greenwich: EST5 is five hours behind UTC and JST-9 nine
    // hours ahead. So 15:00 UTC on December 31 is already midnight of January 1 in JST-9.
    const Case cases[] = {
        {"UTC0", kMarch6, "March 6, 2021", "2021"},
        {"UTC0", 1640390400 /* 2021-12-25 00:00 UTC */, "December 25, 2021", "2021"},
        // Midnight of New Year in UTC is still the old year five hours west.
        {"EST5", 946684800 /* 2000-01-01 00:00 UTC */, "December 31, 1999", "1999"},
        {"JST-9", 946652400 /* 1999-12-31 15:00 UTC */, "January 1, 2000", "2000"},
    };
    for (const Case& c : cases) {
        // The zone must be in force before the date is formatted. It ends with each pass, so no
        // case inherits the zone of the one before.
        TimeZoneScope zone(c.tz);
        wxString date = "old", year = "old";
        FormatLinkDate(wxDateTime(static_cast<time_t>(c.seconds)), date, year);
        EXPECT_EQ(date, c.date) << c.tz << " " << c.seconds;
        EXPECT_EQ(year, c.year) << c.tz << " " << c.seconds;
    }
}

TEST(LinkTime, AnInvalidDateGivesEmptyTexts)
{
    // Both texts start non-empty to show that they are cleared, not merely left alone.
    wxString date = "old", year = "old";
    FormatLinkDate(wxInvalidDateTime, date, year);
    EXPECT_EQ(date, "");
    EXPECT_EQ(year, "");
}
