#include "platform/ReportHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
// malloc's settings are ints: twice the stretch must fit.
constexpr std::size_t kLargest = 512u << 20;

} // namespace

bool ReserveReportHeap(std::size_t size)
{
    if (size < 2 * kHugePage || size > kLargest)
        return false;
    // The largest threshold malloc accepts; above it allocations are mapped on their own.
    const int threshold = static_cast<int>(size < (32u << 20) ? size : (32u << 20));
    mallopt(M_MMAP_THRESHOLD, threshold);
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(size) * 2); // what is freed stays reserved
    const std::uintptr_t before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // One allocation the size of the stretch grows the heap by it; freed at once, it goes back
    // to the top of the heap, untouched but for its two ends.
    void* volatile stretch = std::malloc(size - 64 * 1024);
    if (!stretch)
        return false;
    std::free(stretch);
    const std::uintptr_t after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t start = (before + kHugePage - 1) & ~(kHugePage - 1);
    if (before == static_cast<std::uintptr_t>(-1) || after <= start + kHugePage)
        return false; // the heap is not where sbrk says (another allocator), or did not grow
    const std::uintptr_t end = after & ~(kHugePage - 1);
    return madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE) == 0;
}
