// RingRateLimit: how often the doorbell may raise the window.
#pragma once

#include <chrono>
#include <cstddef>

// Lets through at most `perSecond` events in any second: an event comes through when at least
// 1/perSecond of a second passed since the last one that did; the others are dropped, not
// kept for later, so a flood costs nothing beyond being counted.
class RingRateLimit {
public:
    using Clock = std::chrono::steady_clock;

    explicit RingRateLimit(size_t perSecond);

    // Whether an event at `now` comes through; it then starts the next wait.
    bool Allow(Clock::time_point now);
    // Events dropped so far.
    size_t Dropped() const { return m_dropped; }

private:
    Clock::duration m_gap;
    Clock::time_point m_last;
    bool m_any = false;
    size_t m_dropped = 0;
};
