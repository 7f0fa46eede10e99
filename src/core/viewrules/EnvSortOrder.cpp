/*
 * Sorts indices rather than the variables themselves, so each result still addresses the section
 * as it stands.
 */
#include "core/viewrules/EnvSortOrder.h"

#include "platform/CaseFold.h"

#include <algorithm>
#include <numeric>

std::vector<size_t> EnvVariableOrder(const EnvSection& section, bool byName)
{
    std::vector<size_t> order(section.variables.size());
    std::iota(order.begin(), order.end(), size_t{0});
    if (byName) {
        // Each name is folded once here, not at each comparison; keys stay in section order, so a
        // and b index them directly.
        std::vector<wxString> keys;
        keys.reserve(section.variables.size());
        for (const EnvVariable& variable : section.variables)
            keys.push_back(FoldCase(variable.name));
        std::stable_sort(order.begin(), order.end(),
                         [&keys](size_t a, size_t b) { return keys[a] < keys[b]; });
    }
    return order;
}
