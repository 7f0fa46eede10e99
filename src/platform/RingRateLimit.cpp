/*
 * Spaces out events by a minimum gap between those allowed.
 */
#include "platform/RingRateLimit.h"

#include <algorithm>

// A rate of 0 counts as 1, avoiding division by zero; 4 gives 250 ms.
RingRateLimit::RingRateLimit(size_t perSecond)
    : m_gap(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) /
            static_cast<Clock::rep>(std::max<size_t>(perSecond, 1)))
{
}

bool RingRateLimit::Allow(Clock::time_point now)
{
    if (m_any && now - m_last < m_gap) {
        ++m_dropped;
        return false;
    }
    m_any = true;
    m_last = now;
    return true;
}
