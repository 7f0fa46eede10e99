#include "core/viewrules/PaneRoom.h"

#include <algorithm>

int GivingPaneSize(int current, int wanted, int minimum, int spare)
{
    const int upper = std::max(wanted, minimum);
    // In long arithmetic: a damaged layout can bring sizes near the int range.
    const long long asked = static_cast<long long>(current) + spare;
    return static_cast<int>(std::clamp<long long>(asked, minimum, upper));
}
