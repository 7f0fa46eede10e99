/*
 * Works out window rectangles, either by limiting saved numbers or by centring a new window in a
 * work area.
 */
#include "core/viewrules/FrameGeometry.h"

#include <algorithm>

namespace {

constexpr long kMinSize = 100;
constexpr long kMaxCoordinate = 100000;

int Clamp(long value, long lo, long hi)
{
    return static_cast<int>(std::min(std::max(value, lo), hi));
}

} // namespace

FrameGeometry SaneFrameGeometry(long x, long y, long w, long h, int displayW, int displayH)
{
    // A display smaller than kMinSize must not put the upper bound below the lower one, as Clamp
    // would then return the upper.
    const long maxW = displayW > 0 ? std::max<long>(displayW, kMinSize) : kMaxCoordinate;
    const long maxH = displayH > 0 ? std::max<long>(displayH, kMinSize) : kMaxCoordinate;
    return FrameGeometry{Clamp(x, -kMaxCoordinate, kMaxCoordinate),
                         Clamp(y, -kMaxCoordinate, kMaxCoordinate), Clamp(w, kMinSize, maxW),
                         Clamp(h, kMinSize, maxH)};
}

FrameGeometry FirstStartFrameGeometry(int areaX, int areaY, int areaW, int areaH)
{
    if (areaW <= 0 || areaH <= 0)
        return FrameGeometry{10, 20, 400, 300};
    constexpr int kMaxW = 1000;
    constexpr int kMaxH = 750;
    // The long long product cannot overflow. An area of 1920 x 1080 gives 1280 x 720, capped to
    // 1000 x 720, and offsets of 460 and 180 from the area's corner.
    const int w = std::min(kMaxW, static_cast<int>(2LL * areaW / 3));
    const int h = std::min(kMaxH, static_cast<int>(2LL * areaH / 3));
    return FrameGeometry{static_cast<int>(areaX + (static_cast<long long>(areaW) - w) / 2),
                         static_cast<int>(areaY + (static_cast<long long>(areaH) - h) / 2), w, h};
}
