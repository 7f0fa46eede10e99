// Executable-like files for the tests of the version block, wxFileVersion and the link time:
// written into a temporary directory that goes away with the fixture.
#pragma once

#include "support/TempFiles.h"
#include "verLib/VersionBlock.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace versiontest {

using Bytes = std::vector<unsigned char>;

// A version block as the build writes it: file version major.minor.build.revision, one
// translation 0x0409 / 0 unless told otherwise.
inline verblock::Block MakeBlock(unsigned major, unsigned minor, unsigned build, unsigned revision,
                                 bool withTranslation = true, int64_t buildTime = 1615032000)
{
    verblock::Block block;
    block.fixed.dwFileVersionMS = block.fixed.dwProductVersionMS = (major << 16) | minor;
    block.fixed.dwFileVersionLS = block.fixed.dwProductVersionLS = (build << 16) | revision;
    if (withTranslation)
        block.translations.push_back(verblock::Translation{});
    block.buildTime = buildTime;
    return block;
}

// Bytes standing in for a linked program: an ELF-like start, then filler.
inline Bytes ProgramBody(size_t size)
{
    Bytes body(size);
    const unsigned char elf[] = {0x7F, 'E', 'L', 'F'};
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = i < 4 ? elf[i] : static_cast<unsigned char>(i * 7);
    return body;
}

inline Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline void PutU32(Bytes& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<unsigned char>(v >> (8 * i));
}

using testsupport::TempDir;

} // namespace versiontest
