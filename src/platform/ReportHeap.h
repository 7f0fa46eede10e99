// ReportHeap: the memory a short-lived report process allocates, asked for in large pages.
#pragma once

#include <cstddef>

// A report over a large environment touches some ten megabytes of fresh heap, and on a virtual
// machine each 4 KiB page costs a fault of a few microseconds: a quarter of the report's time.
// This reserves the heap's next stretch of size bytes at once and asks the kernel to back it
// with transparent huge pages (as glibc's malloc.hugetlb tunable would), so that it faults in
// 2 MiB at a time. Allocations up to the stretch's size (at most 32 MiB) come from the heap,
// not from mappings of their own. Memory is only reserved: pages are still given as they are
// touched. Where the kernel has no huge pages, nothing changes. For processes that end after one
// piece of work; returns false when the advice could not be given, and refuses (changing nothing) a
// size below 4 MiB or above 512 MiB.
bool ReserveReportHeap(std::size_t size);
