// A process's environment as the kernel keeps it in /proc/PID/environ, read through a /proc of
// the target's own exactly as the process context reads it: split into NAME=value texts, each
// kept in its order (a name given twice included), texts without "=" counted and left out.
#include "FuzzSupport.h"
#include "platform/EnvironBlock.h"
#include "platform/ProcessTable.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace {

// /proc/4242 with a stat line of a running process of this user, and the input as its environ.
const ProcessTableOptions& FakeProc()
{
    static const ProcessTableOptions options = [] {
        ProcessTableOptions o;
        o.procRoot = fuzz::ScratchFile("proc");
        ::mkdir(o.procRoot.c_str(), 0700);
        ::mkdir((o.procRoot + "/4242").c_str(), 0700);
        std::ofstream(o.procRoot + "/4242/stat")
            << "4242 (fuzz) S 1 4242 4242 0 -1 4194304 0 0 0 0 0 0 0 0 20 0 1 0 1000 0 0\n";
        std::ofstream(o.procRoot + "/4242/cmdline") << "fuzz";
        return o;
    }();
    return options;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    const std::string block(reinterpret_cast<const char*>(data), size);

    // Every text between NULs is a variable, a text without "=", or empty.
    size_t texts = 0, empty = 0;
    for (size_t start = 0; start < block.size();) {
        size_t end = block.find('\0', start);
        if (end == std::string::npos)
            end = block.size();
        ++(end == start ? empty : texts);
        start = end + 1;
    }
    size_t withoutEquals = 0;
    const EnvPairs variables = SplitEnvironBlock(block, &withoutEquals);
    if (variables.size() + withoutEquals != texts)
        std::abort();
    // Put back together, the variables are the block less what was left out, in order.
    size_t at = 0;
    for (const auto& [name, value] : variables) {
        if (name.find('=') != std::string::npos || name.find('\0') != std::string::npos ||
            value.find('\0') != std::string::npos)
            std::abort();
        const std::string text = name + "=" + value;
        at = block.find(text, at);
        if (at == std::string::npos || (at > 0 && block[at - 1] != '\0'))
            std::abort();
        at += text.size();
        if (at != block.size() && block[at] != '\0')
            std::abort();
    }

    const ProcessTableOptions& proc = FakeProc();
    fuzz::WriteScratch(proc.procRoot + "/4242/environ", data, size);
    const ProcessEnvironment read = ReadProcessEnvironment(4242, ::getuid(), std::nullopt, proc);
    if (!read.ok || read.variables != variables || read.withoutEquals != withoutEquals)
        std::abort();
    return 0;
}
