// Layout of the version block that the build appends to every executable it links.
// The block stands in for the Windows version resource: the same fixed file information,
// a translation table and the link time, read back from the file by wxFileVersion.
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

// Reads up to maxLen bytes from the start (fromEnd false) or the end of a file. False with an
// errno value in `error` when the file cannot be opened or read.
bool ReadFileBytes(const char* path, bool fromEnd, size_t maxLen, std::vector<unsigned char>& out,
                   int& error);

} // namespace verblock
