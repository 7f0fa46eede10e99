/*
 * Forces a window's position and size into fixed or display-dependent limits.
 */
#include "core/FrameGeometry.h"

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
    // An unknown display (0 or less) allows up to kMaxCoordinate; a display below kMinSize still
    // allows kMinSize, so the lower limit never exceeds the upper.
    const long maxW = displayW > 0 ? std::max<long>(displayW, kMinSize) : kMaxCoordinate;
    const long maxH = displayH > 0 ? std::max<long>(displayH, kMinSize) : kMaxCoordinate;
    return FrameGeometry{Clamp(x, -kMaxCoordinate, kMaxCoordinate),
                         Clamp(y, -kMaxCoordinate, kMaxCoordinate), Clamp(w, kMinSize, maxW),
                         Clamp(h, kMinSize, maxH)};
}
