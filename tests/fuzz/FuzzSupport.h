// Shared set-up of the fuzz targets: the toolkit's base initialised once, its log and its
// assertions made to report what the input does wrong instead of opening anything.
#pragma once

#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include <unistd.h>

namespace fuzz {

// A toolkit assertion reached from input is a fault the program must not have: the program
// switches assertions off in its shipped build, so the input would pass them silently.
inline void AbortOnAssert(const wxString& file, int line, const wxString& func,
                          const wxString& cond, const wxString& msg)
{
    std::fprintf(
        stderr, "toolkit assertion: %s:%d %s: %s %s\n", static_cast<const char*>(file.utf8_str()),
        line, static_cast<const char*>(func.utf8_str()), static_cast<const char*>(cond.utf8_str()),
        static_cast<const char*>(msg.utf8_str()));
    std::abort();
}

inline void Init()
{
    static bool done = [] {
        static wxInitializer initializer;
        if (!initializer.IsOk())
            std::abort();
        wxSetAssertHandler(AbortOnAssert);
        // Messages about bad input are expected; they are not what is being looked for.
        wxLog::EnableLogging(false);
        return true;
    }();
    (void)done;
}

// A file of this process's own, for readers that take a path.
inline const std::string& ScratchFile(const char* name)
{
    static const std::string dir = [] {
        char pattern[] = "/tmp/morla-fuzz-XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        return std::string(pattern);
    }();
    static std::string path;
    path = dir + "/" + name;
    return path;
}

inline void WriteScratch(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
}

// Inputs stay small (the fuzzer starts at a few bytes and grows them slowly), but the readers
// have limits at 64 KiB and 1 MiB. So a target may stretch its input: the four bytes
// kStretchMark, kStretchMark2, count (two bytes, little-endian) repeat the text written since
// the previous mark (or the start) so that it stands there count times. The result is cut at
// cap bytes.
constexpr uint8_t kStretchMark = 0xF5; // never part of UTF-8 text
constexpr uint8_t kStretchMark2 = '*';

// The stretched text is built in one buffer that keeps its room from input to input: a fresh
// megabyte for every input would cost more, in the sanitizer's allocator, than reading it.
inline const std::string& Stretch(const uint8_t* data, size_t size, size_t cap)
{
    static std::string out;
    out.clear();
    size_t chunkStart = 0;
    for (size_t i = 0; i < size; ++i) {
        if (i + 3 < size && data[i] == kStretchMark && data[i + 1] == kStretchMark2) {
            const size_t count = data[i + 2] | static_cast<size_t>(data[i + 3]) << 8;
            const size_t chunk = out.size() - chunkStart;
            const size_t end = std::min(chunkStart + chunk * count, cap);
            // The chunk stands there once already; each copy doubles what is there.
            if (end <= out.size()) {
                out.resize(end);
            } else {
                out.resize(end);
                for (size_t filled = chunk; chunkStart + filled < end;) {
                    const size_t n = std::min(filled, end - chunkStart - filled);
                    std::memcpy(&out[chunkStart + filled], &out[chunkStart], n);
                    filled += n;
                }
            }
            chunkStart = out.size();
            i += 3;
            continue;
        }
        if (out.size() < cap)
            out += static_cast<char>(data[i]);
    }
    return out;
}

} // namespace fuzz

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace fuzz {

// A mutator for stretched inputs: one time in sixteen it puts a mark with a count that reaches
// the limits somewhere in the input; otherwise it mutates as the fuzzer does. A stretched input
// costs a thousand times a short one, and its mutations stay stretched.
inline size_t MutateStretched(uint8_t* data, size_t size, size_t maxSize, unsigned int randomStart)
{
    std::minstd_rand random(randomStart);
    if (random() % 16 != 0 || size + 4 > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    static const uint16_t counts[] = {0, 1, 2, 16, 4096, 16383, 16384, 32768, 65535};
    const uint16_t count = random() % 2 ? counts[random() % (sizeof counts / sizeof counts[0])]
                                        : static_cast<uint16_t>(random());
    const size_t at = random() % (size + 1);
    std::memmove(data + at + 4, data + at, size - at);
    data[at] = kStretchMark;
    data[at + 1] = kStretchMark2;
    data[at + 2] = static_cast<uint8_t>(count & 0xFF);
    data[at + 3] = static_cast<uint8_t>(count >> 8);
    return size + 4;
}

} // namespace fuzz
