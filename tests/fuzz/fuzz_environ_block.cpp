// A process's environment as /proc/PID/environ gives it, read through a /proc of the target's
// own: every NAME=value text comes back whole and in order, each other text is counted, and
// the block is walked once (stretched inputs reach blocks of many thousand texts).
#include "FuzzSupport.h"
#include "platform/EnvironBlock.h"
#include "platform/ProcessTable.h"

#include <sys/stat.h>

namespace {

constexpr size_t kLimit = 256 * 1024;

const std::string& ProcRoot()
{
    static const std::string root = [] {
        const std::string dir = fuzz::ScratchFile("proc");
        if (::mkdir(dir.c_str(), 0700) != 0 || ::mkdir((dir + "/77").c_str(), 0700) != 0)
            std::abort();
        const std::string stat = "77 (fuzzed) S 1 77 77 0 -1 4194560 0 0 0 0 0 0 0 0 20 0 1 0 "
                                 "5000 1000 10 0 0 0";
        fuzz::WriteScratch(dir + "/77/stat", reinterpret_cast<const uint8_t*>(stat.data()),
                           stat.size());
        return dir;
    }();
    return root;
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int randomStart)
{
    return fuzz::MutateStretched(data, size, maxSize, randomStart);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    const std::string block = fuzz::Stretch(data, size, kLimit + 1);
    fuzz::WriteScratch(ProcRoot() + "/77/environ", reinterpret_cast<const uint8_t*>(block.data()),
                       block.size());
    ProcessTableOptions options;
    options.procRoot = ProcRoot();
    options.environmentLimit = kLimit;
    const ProcessEnvironment read = ReadProcessEnvironment(77, ::getuid(), 5000u, options);
    if (block.size() > kLimit) {
        // Too large: refused with a reason, nothing read.
        if (read.ok || read.error.empty() || !read.variables.empty())
            std::abort();
        return 0;
    }
    if (!read.ok || !read.error.empty() || read.info.name != "fuzzed")
        std::abort();

    // The texts between NULs, each either a variable or counted.
    size_t texts = 0;
    size_t start = 0;
    std::string rebuilt;
    while (start < block.size()) {
        size_t end = block.find('\0', start);
        if (end == std::string::npos)
            end = block.size();
        const std::string text = block.substr(start, end - start);
        if (!text.empty()) {
            ++texts;
            if (text.find('=') != std::string::npos)
                rebuilt += text + '\n';
        }
        start = end + 1;
    }
    if (read.variables.size() + read.leftOut != texts)
        std::abort();
    std::string fromRead;
    for (const auto& [name, value] : read.variables) {
        if (name.find('=') != std::string::npos || name.find('\0') != std::string::npos ||
            value.find('\0') != std::string::npos)
            std::abort();
        fromRead += name + '=' + value + '\n';
    }
    // Values may hold a newline, so the joined forms are compared, not split again.
    if (fromRead != rebuilt)
        std::abort();
    if (SplitEnvironBlock(block) != read.variables)
        std::abort();
    return 0;
}
