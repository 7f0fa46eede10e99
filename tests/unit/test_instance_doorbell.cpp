// The doorbell a second start rings: what comes through, and how often a flood may raise the
// window.
#include "platform/InstanceDoorbell.h"
#include "platform/RingRateLimit.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <cmath>
#include <cstring>

namespace {

using testsupport::TempDir;
using namespace std::chrono_literals;

// Sends raw bytes to the doorbell's socket, as anything of the same user could.
bool SendRaw(const std::string& path, const std::string& bytes)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const bool sent = fd >= 0 && ::sendto(fd, bytes.data(), bytes.size(), MSG_DONTWAIT,
                                          reinterpret_cast<const sockaddr*>(&address),
                                          sizeof(address)) == static_cast<ssize_t>(bytes.size());
    if (fd >= 0)
        ::close(fd);
    return sent;
}

TEST(InstanceDoorbellTest, ARingComesThroughAndAnythingElseIsDropped)
{
    TempDir dir;
    InstanceDoorbell bell;
    ASSERT_TRUE(bell.Listen("bell", dir.Path()));
    EXPECT_FALSE(bell.TakeRings()) << "nothing waiting";
    const auto start = RingRateLimit::Clock::now();
    for (const std::string& other : {std::string("morla-raise-2"), std::string("morla-raise-1x"),
                                     std::string(), std::string(70000, 'x')})
        SendRaw(dir.Path() + "/bell", other);
    EXPECT_FALSE(bell.TakeRings(start)) << "no datagram was the ring";
    ASSERT_TRUE(InstanceDoorbell::Ring("bell", dir.Path()));
    EXPECT_TRUE(bell.TakeRings(start));
    EXPECT_FALSE(InstanceDoorbell::Ring("nobody", dir.Path())) << "nobody listens there";
}

// A flood of rings from a program of the same user: the window comes to the front a few times a
// second at most.
TEST(InstanceDoorbellTest, AFloodRaisesAFewTimesASecondAtMost)
{
    TempDir dir;
    InstanceDoorbell bell;
    ASSERT_TRUE(bell.Listen("bell", dir.Path()));

    // On the real clock: as fast as rings can be sent and taken.
    const auto start = std::chrono::steady_clock::now();
    size_t raised = 0;
    for (int i = 0; i < 2000; ++i) {
        ASSERT_TRUE(InstanceDoorbell::Ring("bell", dir.Path()));
        raised += bell.TakeRings() ? 1u : 0u;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(raised, 1u);
    EXPECT_LE(raised, INSTANCE_RINGS_PER_SECOND * static_cast<size_t>(std::ceil(seconds) + 1))
        << "in " << seconds << " s";

    // On a clock of the test's own: one ring every 10 ms for two seconds.
    InstanceDoorbell timed;
    ASSERT_TRUE(timed.Listen("timed", dir.Path()));
    const auto t0 = RingRateLimit::Clock::time_point() + 1h;
    raised = 0;
    for (int ms = 0; ms < 2000; ms += 10) {
        ASSERT_TRUE(InstanceDoorbell::Ring("timed", dir.Path()));
        raised += timed.TakeRings(t0 + std::chrono::milliseconds(ms)) ? 1u : 0u;
    }
    EXPECT_EQ(raised, 2 * INSTANCE_RINGS_PER_SECOND);
    EXPECT_EQ(timed.DroppedRings(), 200 - raised);
    // After a quiet moment the next ring raises again.
    ASSERT_TRUE(InstanceDoorbell::Ring("timed", dir.Path()));
    EXPECT_TRUE(timed.TakeRings(t0 + 3s));
}

TEST(RingRateLimitTest, EventsCloserThanTheGapAreDropped)
{
    RingRateLimit limit(4); // one every 250 ms
    const auto t0 = RingRateLimit::Clock::time_point() + 1h;
    struct Step {
        int ms;
        bool allowed;
    };
    const Step steps[] = {{0, true},    {1, false},  {249, false}, {250, true},
                          {400, false}, {500, true}, {2000, true}, {2100, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.ms);
        EXPECT_EQ(limit.Allow(t0 + std::chrono::milliseconds(step.ms)), step.allowed);
    }
    EXPECT_EQ(limit.Dropped(), 4u);
    RingRateLimit none(0);
    EXPECT_TRUE(none.Allow(t0)) << "a rate of 0 still lets one a second through";
    EXPECT_FALSE(none.Allow(t0 + 999ms));
    EXPECT_TRUE(none.Allow(t0 + 1s));
}

} // namespace
