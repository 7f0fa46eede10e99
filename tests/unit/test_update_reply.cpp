// Reading the update server's reply and comparing versions: pure functions, any bytes in.
#include "update/UpdateReply.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>

using namespace std::string_literals;

namespace {

// The bounds are those of int32_t even where long is wider, because the version fields are limited
// to 32 bits whatever type holds them.
constexpr long kMax32 = std::numeric_limits<int32_t>::max();
constexpr long kMin32 = std::numeric_limits<int32_t>::min();

struct ReplyCase {
    // Also becomes the suffix of the generated test's name, so it must be unique in the list and
    // made of letters, digits or underscores only.
    const char* name;
    std::string reply;
    bool markerFound;
    // The numbers expected after parsing; a field that is missing or unreadable is expected as 0.
    long major, minor, build;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so a failure
// shows the case's name instead of a dump of the struct's bytes.
std::ostream& operator<<(std::ostream& out, const ReplyCase& c)
{
    return out << c.name;
}

class ParseUpdateReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ParseUpdateReplyTest, ReadsTheVersion)
{
    const ReplyCase& c = GetParam();
    const UpdateReply result = ParseUpdateReply(c.reply);
    // EXPECT rather than ASSERT, so that one run shows every field that went wrong in a case.
    EXPECT_EQ(result.markerFound, c.markerFound);
    EXPECT_EQ(result.latest.major, c.major);
    EXPECT_EQ(result.latest.minor, c.minor);
    EXPECT_EQ(result.latest.build, c.build);
}

// Contains digits and even a dotted number, "2.0", but no marker, so it must read as 0.0.0: digits
// count only behind the marker.
const std::string k404Page =
    "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n<html><head>\n"
    "<title>404 Not Found</title>\n</head><body>\n<h1>Not Found</h1>\n"
    "<p>The requested URL was not found on this server.</p>\n</body></html>\n";

// The rows pin down the order of reading: first marker, first colon after it, then text up to the
// next "<" or the end, split at dots. "7rc.2beta.3-final" gives 7, 2, 3 since each field keeps its
// leading number, and ".5." gives 0, 5, 0. Numbers outside 32 bits become 0 instead of being
// clamped. The s suffix on the row with NUL bytes matters: without it the string would end at the
// first NUL and be empty.
INSTANTIATE_TEST_SUITE_P(
    Replies, ParseUpdateReplyTest,
    ::testing::Values(
        ReplyCase{"tagAfterVersion", "<html><body>Latest Version: 2.0.0<br></body></html>", true, 2,
                  0, 0},
        ReplyCase{"twoDigitMinor", "Latest Version: 1.10.0<br>", true, 1, 10, 0},
        ReplyCase{"spacesAroundColonAndNumber", "<p>Latest Version :   3.0.1   </p>", true, 3, 0,
                  1},
        ReplyCase{"tabsAndNewlines", "Latest Version:\r\n\t4.5.6\r\n<br>", true, 4, 5, 6},
        ReplyCase{"noColonAfterMarker", "<p>Latest Version 3.0.1</p>", true, 0, 0, 0},
        ReplyCase{"colonBeforeMarkerDoesNotCount", "Time: 1.2.3 Latest Version 3.0.1<br>", true, 0,
                  0, 0},
        ReplyCase{"firstColonAfterMarkerCounts", "Latest Version<br>Build: 4.5.6<br>", true, 4, 5,
                  6},
        ReplyCase{"notFoundPage", k404Page, false, 0, 0, 0},
        ReplyCase{"emptyReply", "", false, 0, 0, 0},
        ReplyCase{"markerIsCaseSensitive", "latest version: 5.0.0<br>", false, 0, 0, 0},
        ReplyCase{"onlyFirstMarkerCounts", "Latest Version: 1.0.0<br>Latest Version: 9.9.9<br>",
                  true, 1, 0, 0},
        ReplyCase{"trailingLettersIgnored", "Latest Version: 7rc.2beta.3-final<br>", true, 7, 2, 3},
        ReplyCase{"fourthNumberDropped", "Latest Version: 1.2.3.4<br>", true, 1, 2, 3},
        ReplyCase{"buildStopsAtThirdDot", "Latest Version: 1.2.3.4.5", true, 1, 2, 3},
        ReplyCase{"noTagReadsToTheEnd", "Latest Version: 4.5.6", true, 4, 5, 6},
        ReplyCase{"majorOnly", "Latest Version: 8<br>", true, 8, 0, 0},
        ReplyCase{"emptyFields", "Latest Version: .5.<br>", true, 0, 5, 0},
        ReplyCase{"blanksInsideFields", "Latest Version: 1. 2 . 3<br>", true, 1, 2, 3},
        ReplyCase{"signs", "Latest Version: +1.-2.3<br>", true, 1, -2, 3},
        ReplyCase{"lettersOnly", "Latest Version: x.y.z<br>", true, 0, 0, 0},
        ReplyCase{"past32Bits", "Latest Version: 2147483648.2147483647.-2147483648<br>", true, 0,
                  kMax32, kMin32},
        ReplyCase{"belowInt32", "Latest Version: 1.-2147483649.99999999999999999999999<br>", true,
                  1, 0, 0},
        ReplyCase{"nulBytesBeforeMarker", "\0\0ab\0Latest Version: 1.2.3<br>"s, true, 1, 2, 3},
        ReplyCase{"invalidUtf8Around", "\xff\xfe\xc3Latest Version: 3.4.5<br>\xc3\x28\xa0", true, 3,
                  4, 5}),
    [](const ::testing::TestParamInfo<ReplyCase>& param) { return std::string(param.param.name); });

TEST(ParseUpdateReply, MegabytesWithoutTag)
{
    // A huge number without any "<" behind it: the build field overflows and reads as 0.
    std::string reply = "Latest Version: 5.6.";
    // Three million digits in one field: the conversion has to cope with the length without
    // wrapping around to some arbitrary number.
    reply.append(3 * 1024 * 1024, '9');
    const UpdateReply result = ParseUpdateReply(reply);
    EXPECT_TRUE(result.markerFound);
    EXPECT_EQ(result.latest.major, 5);
    EXPECT_EQ(result.latest.minor, 6);
    EXPECT_EQ(result.latest.build, 0);

    // Megabytes of blanks before the version are trimmed away.
    std::string blanks = "Latest Version:";
    // Blanks stand on both sides, 2 MiB before the version and 2 MiB behind it, so trimming is
    // exercised at each end.
    blanks.append(2 * 1024 * 1024, ' ');
    blanks += "1.2.3";
    blanks.append(2 * 1024 * 1024, '\n');
    const UpdateReply spaced = ParseUpdateReply(blanks);
    EXPECT_EQ(spaced.latest.major, 1);
    EXPECT_EQ(spaced.latest.minor, 2);
    EXPECT_EQ(spaced.latest.build, 3);
}

TEST(ParseUpdateReply, RandomBytesNeverLeaveTheRange)
{
    // Random pages, half of them with the marker and a colon planted somewhere: whatever comes,
    // the numbers stay in the 32-bit range and a page without the marker reads 0.0.0.
    std::mt19937 rng(20240611u);
    // Made of the marker's own letters plus digits, signs, dots and blanks, so that skewed rounds
    // resemble real fields far more often than uniform bytes would.
    const std::string alphabet = "0123456789.:< \t-+Latest Version\xff";
    for (int round = 0; round < 2000; ++round) {
        // Lengths run from 0 to 299, so empty replies occur as well.
        std::string reply(rng() % 300, '\0');
        // Every third round is skewed and every second gets the marker, so the two mix: of six
        // rounds, one has both, one is only skewed, two only have the marker and two are plain
        // random bytes.
        const bool skewed = round % 3 == 0;
        for (char& c : reply)
            c = skewed ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng() & 0xff);
        // The + 1 allows planting at the very end and keeps the modulus from being 0 when the
        // reply is empty.
        if (round % 2 == 0)
            reply.insert(rng() % (reply.size() + 1), "Latest Version:");
        const UpdateReply result = ParseUpdateReply(reply);
        // Searched for afresh instead of derived from the round number, since a random reply could
        // contain the marker by chance.
        const bool hasMarker = reply.find("Latest Version") != std::string::npos;
        // The generator's seed is fixed, so the round number is enough to reproduce a failure.
        ASSERT_EQ(result.markerFound, hasMarker) << "round " << round;
        for (long field : {result.latest.major, result.latest.minor, result.latest.build}) {
            ASSERT_GE(field, kMin32) << "round " << round;
            ASSERT_LE(field, kMax32) << "round " << round;
        }
        if (!hasMarker) {
            ASSERT_EQ(result.latest.major, 0);
            ASSERT_EQ(result.latest.minor, 0);
            ASSERT_EQ(result.latest.build, 0);
        }
    }
}

TEST(ConvertVersionField, LeadingNumber)
{
    // Leading blanks are skipped, one sign is accepted, and reading stops at the first character
    // that is not a digit. The sign must touch the number: "- 5" and "--5" give 0. Range is judged
    // by value, not by length, so 28 digits with leading zeros still give 12. 18446744073709551617
    // is 2^64 + 1 and would read as 1 if a 64-bit sum wrapped unnoticed.
    const struct {
        const char* text;
        long value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"42", 42},
        {" \t\n42", 42},
        {"7rc", 7},
        {"-7x", -7},
        {"+5", 5},
        {"- 5", 0},
        {"--5", 0},
        {"0000000000000000000000000012", 12},
        {"2147483647", kMax32},
        {"2147483648", 0},
        {"-2147483648", kMin32},
        {"-2147483649", 0},
        {"4294967296", 0},
        {"18446744073709551617", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertVersionField(c.text), c.value) << "field \"" << c.text << "\"";
}

TEST(UpdateReplyFailure, OnlyAPageNamingThreeNumbersIsAnAnswer)
{
    // What is not an answer is a failure with its reason; the version fields still read as
    // before, so that only the verdict is new.
    const struct {
        const char* name;
        long httpStatus;
        std::string reply;
        // Neither the marker nor the numbers can replace this flag: "0.0.0" and "x.y.z" both yield
        // three zeros, but only the first was really read.
        bool versionRead;
        const char* failure; // empty: the server named a version
    } cases[] = {
        {"three numbers", 200, "Latest Version: 2.0.0<br>", true, ""},
        {"zeros", 200, "Latest Version: 0.0.0<br>", true, ""},
        {"signs and trailing text", 200, "Latest Version: +1.-2.3rc<br>", true, ""},
        {"fourth number", 200, "Latest Version: 1.2.3.4<br>", true, ""},
        {"not found", 404, "Latest Version: 2.0.0<br>", true,
         "The server answered with HTTP status 404"},
        {"server error", 503, "", false, "The server answered with HTTP status 503"},
        {"redirect page", 302, "moved", false, "The reply names no \"Latest Version\""},
        {"no marker", 200, "<html></html>", false, "The reply names no \"Latest Version\""},
        {"no colon", 200, "Latest Version 3.0.1", false, "The version in the reply cannot be read"},
        {"major only", 200, "Latest Version: 8<br>", false,
         "The version in the reply cannot be read"},
        {"empty field", 200, "Latest Version: 1..3<br>", false,
         "The version in the reply cannot be read"},
        {"letters", 200, "Latest Version: x.y.z<br>", false,
         "The version in the reply cannot be read"},
        {"past 32 bits", 200, "Latest Version: 1.2.2147483648<br>", false,
         "The version in the reply cannot be read"},
    };
    // The 404 row carries a perfectly readable version and still fails with its status, so an
    // error status takes precedence over the content. The 302 row is judged by its page instead
    // and fails for the missing marker. A fourth number does no harm, while a missing or empty one
    // among the first three does.
    for (const auto& c : cases) {
        // Adds the case's name to failures of both checks below, neither of which prints it.
        SCOPED_TRACE(c.name);
        const UpdateReply reply = ParseUpdateReply(c.reply);
        EXPECT_EQ(reply.versionRead, c.versionRead);
        EXPECT_EQ(UpdateReplyFailure(c.httpStatus, reply), c.failure);
    }
}

TEST(IsNewerVersion, FieldByFieldSigned)
{
    // The first field that differs decides. 1.10.0 beats 1.9.9 because fields compare as numbers,
    // not as text. 0.0.0 beats 0.-1.5 because the minor numbers, 0 against -1, settle it before
    // the builds are looked at. Equal versions are not newer. The last row spans the whole 32-bit
    // range, where a comparison by 32-bit subtraction would overflow.
    const struct {
        VersionNumber remote;
        VersionNumber own;
        bool newer;
    } cases[] = {
        {{2, 0, 0}, {1, 9, 9}, true},           {{2, 0, 0}, {2, 0, 0}, false},
        {{1, 10, 0}, {1, 9, 9}, true},          {{1, 9, 9}, {1, 10, 0}, false},
        {{1, 0, 0}, {0, 99, 99}, true},         {{0, 99, 99}, {1, 0, 0}, false},
        {{0, 0, 45}, {0, 0, 44}, true},         {{0, 0, 43}, {0, 0, 44}, false},
        {{0, 1, 0}, {0, 0, 44}, true},          {{0, 0, 0}, {0, 0, 44}, false},
        {{-1, 0, 0}, {0, 0, 0}, false},         {{0, 0, 0}, {0, -1, 5}, true},
        {{kMax32, 0, 0}, {kMin32, 0, 0}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsNewerVersion(c.remote, c.own), c.newer)
            << c.remote.major << "." << c.remote.minor << "." << c.remote.build << " vs "
            << c.own.major << "." << c.own.minor << "." << c.own.build;
    }
}

} // namespace
