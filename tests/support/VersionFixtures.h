// Executable-like files for the tests of the version block, wxFileVersion and the link time:
// written into a temporary directory that goes away with the fixture.
#pragma once

#include "support/TempFiles.h"
#include "verLib/VersionBlock.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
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
    for (size_t i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<unsigned char>(v >> (8 * i));
}

// Writes an unsigned number of `width` bytes at `at`, in the given byte order.
inline void PutNumber(Bytes& bytes, size_t at, uint64_t v, size_t width, bool bigEndian)
{
    for (size_t i = 0; i < width; ++i)
        bytes.at(at + (bigEndian ? width - 1 - i : i)) = static_cast<unsigned char>(v >> (8 * i));
}

// A small ELF file as a linker lays one out: header, one section holding `contents` under
// `name`, the section name table, then the section headers (null, the section, the names).
// The offsets of its parts, for the tests that damage them.
struct ElfFile {
    Bytes bytes;
    bool wide = true;
    bool bigEndian = false;
    size_t contentsAt = 0;    // where the section's bytes start
    size_t tableAt = 0;       // the section header table
    size_t entryLen = 0;      // one section header
    size_t shoffField = 0;    // where the header stores tableAt
    size_t shnumField = 0;    // ... the number of sections
    size_t shstrndxField = 0; // ... the index of the name table
    // The fields of section header `index`.
    size_t Field(size_t index, const char* which) const
    {
        const std::string f = which;
        const size_t at = f == "name"     ? 0
                          : f == "type"   ? 4
                          : f == "offset" ? (wide ? 24 : 16)
                                          : (wide ? 32 : 20);
        return tableAt + index * entryLen + at;
    }
    size_t Word() const { return wide ? 8 : 4; }
};

inline ElfFile MakeElf(const Bytes& contents, const std::string& name = ".morla_version",
                       bool wide = true, bool bigEndian = false, uint32_t type = 1 /* PROGBITS */)
{
    ElfFile elf;
    elf.wide = wide;
    elf.bigEndian = bigEndian;
    const size_t headerLen = wide ? 64 : 52;
    elf.entryLen = wide ? 64 : 40;
    const std::string names = std::string(1, '\0') + ".shstrtab" + '\0' + name + '\0';
    elf.contentsAt = 0x100;
    const size_t namesAt = elf.contentsAt + contents.size();
    elf.tableAt = (namesAt + names.size() + 7) / 8 * 8;
    Bytes& b = elf.bytes;
    b.assign(elf.tableAt + 3 * elf.entryLen, 0);
    b[0] = 0x7F, b[1] = 'E', b[2] = 'L', b[3] = 'F';
    b[4] = wide ? 2 : 1;
    b[5] = bigEndian ? 2 : 1;
    b[6] = 1;
    auto put = [&](size_t at, uint64_t v, size_t width) { PutNumber(b, at, v, width, bigEndian); };
    put(16, 2, 2);  // an executable
    put(18, 62, 2); // x86-64
    put(20, 1, 4);
    elf.shoffField = wide ? 0x28 : 0x20;
    elf.shnumField = wide ? 0x3C : 0x30;
    elf.shstrndxField = wide ? 0x3E : 0x32;
    put(elf.shoffField, elf.tableAt, elf.Word());
    put(wide ? 0x34 : 0x28, headerLen, 2);
    put(wide ? 0x3A : 0x2E, elf.entryLen, 2);
    put(elf.shnumField, 3, 2);
    put(elf.shstrndxField, 2, 2);
    std::copy(contents.begin(), contents.end(), b.begin() + static_cast<long>(elf.contentsAt));
    std::copy(names.begin(), names.end(), b.begin() + static_cast<long>(namesAt));
    // [1] the section, [2] the name table
    put(elf.Field(1, "name"), 11, 4);
    put(elf.Field(1, "type"), type, 4);
    put(elf.Field(1, "offset"), elf.contentsAt, elf.Word());
    put(elf.Field(1, "size"), contents.size(), elf.Word());
    put(elf.Field(2, "name"), 1, 4);
    put(elf.Field(2, "type"), 3, 4);
    put(elf.Field(2, "offset"), namesAt, elf.Word());
    put(elf.Field(2, "size"), names.size(), elf.Word());
    return elf;
}

// The version section as the build leaves it before stamping: the placeholder marker, zeros.
inline Bytes UnfilledSection()
{
    Bytes section(verblock::kSectionSize, 0);
    std::copy(verblock::kPlaceholderMagic, verblock::kPlaceholderMagic + verblock::kMagicLen,
              section.begin());
    return section;
}

// The version section after stamping: the block, then zeros.
inline Bytes FilledSection(const verblock::Block& block)
{
    Bytes section = verblock::Encode(block);
    section.resize(verblock::kSectionSize, 0);
    return section;
}

using testsupport::TempDir;

} // namespace versiontest
