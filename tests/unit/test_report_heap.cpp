// The report process's heap: one stretch reserved up front and backed by huge pages where the
// kernel has them. Checked in a child process, which may change its allocator's settings; the
// stretch itself in a fresh one, since the heap of a test binary that has run other tests has
// free room of its own that the stretch would partly take instead of growing.
#include "platform/ReportHeap.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

bool KernelOffersHugePages()
{
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(in, modes);
    return modes.find("[always]") != std::string::npos ||
           modes.find("[madvise]") != std::string::npos;
}

// The flags of the mapping that holds address, from /proc/self/smaps ("" when none does).
std::string FlagsOfMappingAt(std::uintptr_t address)
{
    std::ifstream in("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        unsigned long start = 0, end = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &start, &end) == 2 && line.find(' ') != 0) {
            inside = address >= start && address < end;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return std::string();
}

// Runs check in a child; the child's exit status is the number of failed expectations.
int InChild(int (*check)())
{
    const pid_t child = fork();
    if (child == 0)
        _exit(check());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

constexpr const char* kFreshChild = "MORLA_TEST_REPORT_HEAP_FRESH";

// Runs check in a new process of this test binary that runs nothing but the current test: the
// test calls RunFreshCheck first, which in that process performs the check and exits.
int InFreshProcess()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    const pid_t child = fork();
    if (child == 0) {
        setenv(kFreshChild, "1", 1);
        execl("/proc/self/exe", "/proc/self/exe", filter.c_str(), static_cast<char*>(nullptr));
        _exit(101);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

void RunFreshCheck(int (*check)())
{
    const char* fresh = std::getenv(kFreshChild);
    if (fresh && *fresh)
        _exit(check());
}

TEST(ReportHeap, AStretchOfTheHeapIsReservedInHugePages)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps no heap of sbrk's";
#endif
    if (!KernelOffersHugePages())
        GTEST_SKIP() << "this kernel offers no transparent huge pages";
    RunFreshCheck([] {
        int failures = 0;
        const auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
        if (!ReserveReportHeap(32u << 20))
            return 50;
        // The heap grew by the stretch without the pages being touched.
        if (reinterpret_cast<std::uintptr_t>(sbrk(0)) < top + (32u << 20) - (64u << 10))
            ++failures;
        // A block of megabytes comes from that stretch, which the kernel backs with huge pages,
        // rather than from a mapping of its own.
        void* volatile block = std::malloc(6u << 20);
        const auto at = reinterpret_cast<std::uintptr_t>(block) + (4u << 20);
        if (at < top || at >= reinterpret_cast<std::uintptr_t>(sbrk(0)))
            failures += 2;
        if (FlagsOfMappingAt(at).find(" hg") == std::string::npos)
            failures += 4;
        std::free(block);
        return failures;
    });
    EXPECT_EQ(InFreshProcess(), 0)
        << "50: refused; 101: not started; bits: 1 heap not grown, 2 block not on the heap, "
           "4 no huge-page advice on its mapping";
}

// Refused, and the heap left as it was: too small to hold a huge page, or so large that the
// allocator's settings (ints) would overflow.
TEST(ReportHeap, AStretchTooSmallOrTooLargeIsRefused)
{
    EXPECT_EQ(InChild([] {
                  const void* top = sbrk(0);
                  return ReserveReportHeap(1u << 20) || sbrk(0) != top ? 1 : 0;
              }),
              0);
    EXPECT_EQ(InChild([] {
                  const void* top = sbrk(0);
                  return ReserveReportHeap(size_t(3) << 30) || sbrk(0) != top ? 1 : 0;
              }),
              0);
}

} // namespace
