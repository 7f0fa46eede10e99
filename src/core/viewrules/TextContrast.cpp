#include "core/viewrules/TextContrast.h"

#include <algorithm>
#include <cmath>

namespace {

double Linear(unsigned char channel)
{
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double RelativeLuminance(PrefRgb colour)
{
    return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) +
           0.0722 * Linear(colour.blue);
}

double ContrastRatio(PrefRgb a, PrefRgb b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

PrefRgb ReadableRed(PrefRgb background)
{
    // Pure red is 4.0:1 on white and 3.5:1 on Adwaita-dark's base: too faint on both. Darker
    // reds keep the hue on light backgrounds, reds mixed with white on dark ones.
    const bool light = ContrastRatio(PrefRgb{0, 0, 0}, background) >=
                       ContrastRatio(PrefRgb{255, 255, 255}, background);
    PrefRgb best{255, 0, 0};
    for (int step = 0; step <= 255; ++step) {
        const auto v = static_cast<unsigned char>(step);
        const PrefRgb red =
            light ? PrefRgb{static_cast<unsigned char>(255 - step), 0, 0} : PrefRgb{255, v, v};
        if (ContrastRatio(red, background) > ContrastRatio(best, background))
            best = red;
        if (ContrastRatio(red, background) >= kReadableContrast)
            return red;
    }
    return best;
}
