// Appends the version block to a freshly linked executable.
// Usage: morla_stamp FILE MAJOR MINOR BUILD REVISION [--no-translation]
#include "verLib/VersionBlock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s FILE MAJOR MINOR BUILD REVISION [--no-translation]\n",
                     argv[0]);
        return 2;
    }
    unsigned v[4];
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        const unsigned long n = std::strtoul(argv[2 + i], &end, 10);
        if (*end != '\0' || n > 0xFFFF) {
            std::fprintf(stderr, "morla_stamp: bad version number '%s'\n", argv[2 + i]);
            return 2;
        }
        v[i] = static_cast<unsigned>(n);
    }
    verblock::Block block;
    block.fixed.dwFileVersionMS = block.fixed.dwProductVersionMS = (v[0] << 16) | v[1];
    block.fixed.dwFileVersionLS = block.fixed.dwProductVersionLS = (v[2] << 16) | v[3];
    if (!(argc > 6 && std::string(argv[6]) == "--no-translation"))
        block.translations.push_back(verblock::Translation{});
    block.buildTime = static_cast<int64_t>(std::time(nullptr));

    const std::vector<unsigned char> bytes = verblock::Encode(block);
    std::FILE* f = std::fopen(argv[1], "ab");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
        std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
