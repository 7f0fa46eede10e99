// Layout of the version block that the build writes into every executable it links, and
// where it lives in the file. The block stands in for the Windows version resource: the same
// fixed file information, a translation table and the link time, read back from the file by
// wxFileVersion.
//
// The block lives in an allocated ELF section reserved by the program itself (a placeholder of
// kSectionSize bytes), so that strip and install -s, which drop only what the program does not
// load, keep it. Files that are not ELF, or ELF files without that section, may carry the block
// appended at their end instead.
#pragma once

#include "verLib/VersionInfo.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace verblock {

// The fixed file information a new block starts with: the signature, the structure version,
// the flags mask, the system (Windows NT, 32-bit) and the file type (an application) set as a
// Windows resource compiler sets them; every version number zero.
VS_FIXEDFILEINFO NewFixedFileInfo();

struct Translation {
    uint16_t language = 0x0409;
    uint16_t codePage = 0;
};

// What a block holds, decoded.
struct Block {
    VS_FIXEDFILEINFO fixed = NewFixedFileInfo();
    std::vector<Translation> translations;
    int64_t buildTime = 0; // seconds since 1970-01-01 UTC
};

// Trailer layout, all little-endian:
//   "MORLAVB1" | 13 x u32 fixed info | u32 n | n x (u16 language, u16 code page)
//   | i64 build time | u32 total size of the block | "MORLAVBE"
constexpr char kStartMagic[] = "MORLAVB1";
constexpr char kEndMagic[] = "MORLAVBE";
constexpr size_t kMagicLen = 8;
constexpr size_t kFixedLen = 13 * 4;
// Largest block accepted when reading; keeps a damaged size field from reading the whole file.
constexpr size_t kMaxBlockLen = 4096;

// Size of a block holding no translation; each translation adds 4 bytes.
constexpr size_t kMinBlockLen = kMagicLen + kFixedLen + 4 + 8 + 4 + kMagicLen;

std::vector<unsigned char> Encode(const Block& block);

// Length of the block that the given bytes (the end of a file) end with: the end magic, a
// size field within the bytes and kMaxBlockLen, and the start magic where the size says.
// 0 when the bytes end with no such block.
size_t LocateTail(const unsigned char* tail, size_t size);

// Decodes exactly one block of the given length; false when its parts do not add up.
bool Decode(const unsigned char* data, size_t size, Block& block);

// The length a block that passed Decode states in its own header.
size_t StatedLength(const unsigned char* data);

// LocateTail and Decode in one.
bool DecodeTail(const std::vector<unsigned char>& tail, Block& block);

// The section that holds the block, its size, and the bytes it holds until morla_stamp fills
// it: a marker that no filled block starts with, then zeros.
constexpr char kSectionName[] = ".morla_version";
constexpr size_t kSectionSize = 512;
constexpr char kPlaceholderMagic[] = "MORLAVB0";

// Where a section's bytes lie in a file.
struct FileRange {
    uint64_t offset = 0;
    uint64_t size = 0;
};

// The outcome of looking for a named section in a file.
enum class SectionLookup {
    Found,     // range tells where its bytes are
    NotElf,    // the file does not start with a well-formed ELF header and section table
    NoSection, // an ELF file without a section of that name, or one without bytes in the file
    ReadError, // the file could not be opened or read: errno value in `error`
};

// Looks for the section `name` through the section headers of an ELF file (32 or 64 bit,
// either byte order). Every offset and size is checked against the file's length.
SectionLookup FindElfSection(const char* path, const char* name, FileRange& range, int& error);

// The outcome of looking for the version block of a file.
enum class BlockLookup {
    Found,     // `block` holds exactly the block's bytes (framing checked, content not decoded)
    NoBlock,   // the file was read and holds none
    ReadError, // errno value in `error`
};

// Finds the version block of a file: in its version section when it has one (an unfilled
// placeholder there is no block, whatever the file ends with), else at its end.
BlockLookup ReadFileBlock(const char* path, std::vector<unsigned char>& block, int& error);

// Length of the block that the bytes of a version section start with (the rest of the section
// is padding); 0 when they start with none.
size_t LocateInSection(const unsigned char* data, size_t size);

// Reads up to maxLen bytes from the start (fromEnd false) or the end of a file. False with an
// errno value in `error` when the file cannot be opened or read.
bool ReadFileBytes(const char* path, bool fromEnd, size_t maxLen, std::vector<unsigned char>& out,
                   int& error);

} // namespace verblock
