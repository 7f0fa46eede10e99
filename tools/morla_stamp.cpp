// Writes the version block into the version section of a freshly linked executable, in place.
// Usage: morla_stamp FILE MAJOR MINOR BUILD REVISION [--no-translation]
#include "verLib/VersionBlock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

    const char* path = argv[1];
    verblock::FileRange range;
    int error = 0;
    switch (verblock::FindElfSection(path, verblock::kSectionName, range, error)) {
    case verblock::SectionLookup::Found:
        break;
    case verblock::SectionLookup::ReadError:
        std::fprintf(stderr, "morla_stamp: %s: %s\n", path, std::strerror(error));
        return 1;
    case verblock::SectionLookup::NotElf:
    case verblock::SectionLookup::NoSection:
        // Linking the placeholder in is the build's job; a program without it cannot be stamped.
        std::fprintf(stderr, "morla_stamp: %s has no %s section to write the version into\n", path,
                     verblock::kSectionName);
        return 1;
    }

    std::vector<unsigned char> bytes = verblock::Encode(block);
    if (bytes.size() > range.size) {
        std::fprintf(stderr, "morla_stamp: the version block (%zu bytes) exceeds %s (%llu bytes)\n",
                     bytes.size(), verblock::kSectionName,
                     static_cast<unsigned long long>(range.size));
        return 1;
    }
    // The rest of the section is cleared, so no trace of the placeholder or an older stamp stays.
    bytes.resize(static_cast<size_t>(range.size), 0);
    errno = 0;
    std::FILE* f = std::fopen(path, "r+b");
    if (!f || fseeko(f, static_cast<off_t>(range.offset), SEEK_SET) != 0 ||
        std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::perror(path);
        if (f)
            std::fclose(f);
        return 1;
    }
    if (std::fclose(f) != 0) {
        std::perror(path);
        return 1;
    }
    return 0;
}
