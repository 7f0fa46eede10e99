// Room for the version block inside the executable. Compiled into every program the build
// stamps (see cmake/MorlaStamp.cmake): the linker keeps the section as loadable data, so strip
// keeps it too, and morla_stamp overwrites these bytes in place after each link.
#include "verLib/VersionBlock.h"

namespace {

struct Placeholder {
    char bytes[verblock::kSectionSize];
};
static_assert(sizeof verblock::kPlaceholderMagic == verblock::kMagicLen + 1);

// Non-zero contents keep the section's bytes in the file (an all-zero one could become
// space that is only reserved in memory).
[[gnu::used, gnu::retain,
  gnu::section(".morla_version")]] const Placeholder g_versionPlaceholder = {
    {'M', 'O', 'R', 'L', 'A', 'V', 'B', '0'}};

} // namespace
