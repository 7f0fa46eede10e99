#include "verLib/VersionBlock.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include <sys/types.h>
#include <utility>

namespace verblock {

VS_FIXEDFILEINFO NewFixedFileInfo()
{
    VS_FIXEDFILEINFO info;
    info.dwSignature = 0xFEEF04BDu;
    info.dwStrucVersion = 0x00010000u;
    info.dwFileFlagsMask = 0x3Fu;
    info.dwFileOS = 0x00040004u;
    info.dwFileType = 1;
    return info;
}

namespace {

void PutU16(std::vector<unsigned char>& out, uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void PutU32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
}

void PutI64(std::vector<unsigned char>& out, int64_t v)
{
    const auto u = static_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<unsigned char>((u >> (8 * i)) & 0xFF));
}

uint32_t GetU32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t GetU16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

int64_t GetI64(const unsigned char* p)
{
    uint64_t u = 0;
    for (int i = 7; i >= 0; --i)
        u = (u << 8) | p[i];
    return static_cast<int64_t>(u);
}

} // namespace

std::vector<unsigned char> Encode(const Block& block)
{
    std::vector<unsigned char> out(kStartMagic, kStartMagic + kMagicLen);
    const VS_FIXEDFILEINFO& f = block.fixed;
    for (uint32_t v : {f.dwSignature, f.dwStrucVersion, f.dwFileVersionMS, f.dwFileVersionLS,
                       f.dwProductVersionMS, f.dwProductVersionLS, f.dwFileFlagsMask, f.dwFileFlags,
                       f.dwFileOS, f.dwFileType, f.dwFileSubtype, f.dwFileDateMS, f.dwFileDateLS})
        PutU32(out, v);
    PutU32(out, static_cast<uint32_t>(block.translations.size()));
    for (const Translation& t : block.translations) {
        PutU16(out, t.language);
        PutU16(out, t.codePage);
    }
    PutI64(out, block.buildTime);
    const size_t total = out.size() + 4 + kMagicLen;
    PutU32(out, static_cast<uint32_t>(total));
    out.insert(out.end(), kEndMagic, kEndMagic + kMagicLen);
    return out;
}

size_t LocateTail(const unsigned char* tail, size_t size)
{
    if (size < kMinBlockLen || std::memcmp(tail + size - kMagicLen, kEndMagic, kMagicLen) != 0)
        return 0;
    const uint32_t total = GetU32(tail + size - kMagicLen - 4);
    if (total < kMinBlockLen || total > size || total > kMaxBlockLen)
        return 0;
    if (std::memcmp(tail + size - total, kStartMagic, kMagicLen) != 0)
        return 0;
    return total;
}

size_t StatedLength(const unsigned char* data)
{
    return kMinBlockLen + static_cast<size_t>(GetU32(data + kMagicLen + kFixedLen)) * 4;
}

bool Decode(const unsigned char* data, size_t size, Block& block)
{
    if (size < kMinBlockLen || std::memcmp(data, kStartMagic, kMagicLen) != 0 ||
        std::memcmp(data + size - kMagicLen, kEndMagic, kMagicLen) != 0 ||
        GetU32(data + size - kMagicLen - 4) != size)
        return false;
    // The translation count must account for every byte between the fixed part and the
    // build time, or the block is damaged.
    const uint32_t count = GetU32(data + kMagicLen + kFixedLen);
    if (count > (kMaxBlockLen - kMinBlockLen) / 4 || size != kMinBlockLen + size_t{count} * 4)
        return false;
    const unsigned char* p = data + kMagicLen;
    uint32_t fields[13];
    for (uint32_t& v : fields) {
        v = GetU32(p);
        p += 4;
    }
    VS_FIXEDFILEINFO f;
    f.dwSignature = fields[0];
    f.dwStrucVersion = fields[1];
    f.dwFileVersionMS = fields[2];
    f.dwFileVersionLS = fields[3];
    f.dwProductVersionMS = fields[4];
    f.dwProductVersionLS = fields[5];
    f.dwFileFlagsMask = fields[6];
    f.dwFileFlags = fields[7];
    f.dwFileOS = fields[8];
    f.dwFileType = fields[9];
    f.dwFileSubtype = fields[10];
    f.dwFileDateMS = fields[11];
    f.dwFileDateLS = fields[12];
    p += 4; // the count
    std::vector<Translation> translations;
    translations.reserve(count);
    for (uint32_t i = 0; i < count; ++i, p += 4)
        translations.push_back(Translation{GetU16(p), GetU16(p + 2)});
    block.fixed = f;
    block.translations = std::move(translations);
    block.buildTime = GetI64(p);
    return true;
}

bool DecodeTail(const std::vector<unsigned char>& tail, Block& block)
{
    const size_t total = LocateTail(tail.data(), tail.size());
    return total != 0 && Decode(tail.data() + tail.size() - total, total, block);
}

namespace {

// Reads len bytes at offset; false (errno value in error) on a read error or a short read.
bool ReadAt(std::FILE* f, uint64_t offset, size_t len, std::vector<unsigned char>& out, int& error)
{
    out.resize(len);
    errno = 0;
    if (offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max()) ||
        fseeko(f, static_cast<off_t>(offset), SEEK_SET) != 0) {
        error = errno ? errno : EIO;
        return false;
    }
    if (len && std::fread(out.data(), 1, len, f) != len) {
        error = std::ferror(f) ? (errno ? errno : EIO) : 0;
        return false;
    }
    return true;
}

// Little- or big-endian unsigned number of `width` bytes.
uint64_t GetUnsigned(const unsigned char* p, size_t width, bool bigEndian)
{
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i)
        v = (v << 8) | p[bigEndian ? i : width - 1 - i];
    return v;
}

// A section table larger than this is damage: real programs have a few dozen sections.
constexpr uint64_t kMaxSectionTableLen = 4u << 20;
// The same for the section name table.
constexpr uint64_t kMaxNameTableLen = 4u << 20;
constexpr uint32_t kSectionTypeNoBits = 8;
constexpr uint16_t kSectionIndexEscape = 0xFFFF;

} // namespace

SectionLookup FindElfSection(const char* path, const char* name, FileRange& range, int& error)
{
    if (!path) {
        error = EINVAL;
        return SectionLookup::ReadError;
    }
    errno = 0;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        error = errno ? errno : ENOENT;
        return SectionLookup::ReadError;
    }
    struct Closer {
        std::FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{f};

    // The header: as much of its 64 bytes as the file has.
    unsigned char header[64] = {};
    errno = 0;
    const size_t got = std::fread(header, 1, sizeof header, f);
    if (std::ferror(f)) {
        error = errno ? errno : EIO;
        return SectionLookup::ReadError;
    }
    const bool wide = got >= 5 && header[4] == 2;
    if (got < (wide ? 64u : 52u) ||
        std::memcmp(header,
                    "\x7F"
                    "ELF",
                    4) != 0 ||
        (header[4] != 1 && header[4] != 2) || (header[5] != 1 && header[5] != 2))
        return SectionLookup::NotElf;
    const bool big = header[5] == 2;
    auto get = [big](const unsigned char* p, size_t width) { return GetUnsigned(p, width, big); };
    const size_t word = wide ? 8 : 4;

    errno = 0;
    if (fseeko(f, 0, SEEK_END) != 0) {
        error = errno ? errno : EIO;
        return SectionLookup::ReadError;
    }
    const off_t end = ftello(f);
    if (end < 0) {
        error = errno ? errno : EIO;
        return SectionLookup::ReadError;
    }
    const uint64_t fileSize = static_cast<uint64_t>(end);

    const uint64_t tableOffset = get(header + (wide ? 0x28 : 0x20), word);
    const uint64_t entryLen = get(header + (wide ? 0x3A : 0x2E), 2);
    uint64_t count = get(header + (wide ? 0x3C : 0x30), 2);
    uint64_t namesIndex = get(header + (wide ? 0x3E : 0x32), 2);
    // Offsets of the fields used within one section header.
    const size_t typeAt = 4, offsetAt = wide ? 24 : 16, sizeAt = wide ? 32 : 20,
                 linkAt = wide ? 40 : 24;
    if (tableOffset == 0 || entryLen < linkAt + 4 || tableOffset >= fileSize ||
        entryLen > fileSize - tableOffset)
        return SectionLookup::NotElf;

    std::vector<unsigned char> entry;
    // More sections than the header can count: the real count and name table index are in the
    // first section header.
    if (count == 0 || namesIndex == kSectionIndexEscape) {
        if (!ReadAt(f, tableOffset, entryLen, entry, error))
            return error ? SectionLookup::ReadError : SectionLookup::NotElf;
        if (count == 0)
            count = get(entry.data() + sizeAt, word);
        if (namesIndex == kSectionIndexEscape)
            namesIndex = get(entry.data() + linkAt, 4);
    }
    if (count == 0 || count > kMaxSectionTableLen / entryLen || namesIndex >= count ||
        count * entryLen > fileSize - tableOffset)
        return SectionLookup::NotElf;

    std::vector<unsigned char> table;
    if (!ReadAt(f, tableOffset, count * entryLen, table, error))
        return error ? SectionLookup::ReadError : SectionLookup::NotElf;
    auto field = [&](uint64_t index, size_t at, size_t width) {
        return get(table.data() + index * entryLen + at, width);
    };

    const uint64_t namesOffset = field(namesIndex, offsetAt, word);
    const uint64_t namesLen = field(namesIndex, sizeAt, word);
    if (namesLen == 0 || namesLen > kMaxNameTableLen || namesOffset > fileSize ||
        namesLen > fileSize - namesOffset)
        return SectionLookup::NotElf;
    std::vector<unsigned char> names;
    if (!ReadAt(f, namesOffset, namesLen, names, error))
        return error ? SectionLookup::ReadError : SectionLookup::NotElf;

    const size_t nameLen = std::strlen(name) + 1; // with its terminating zero
    for (uint64_t i = 1; i < count; ++i) {
        const uint64_t at = field(i, 0, 4);
        if (at >= namesLen || nameLen > namesLen - at ||
            std::memcmp(names.data() + at, name, nameLen) != 0)
            continue;
        const uint64_t offset = field(i, offsetAt, word);
        const uint64_t size = field(i, sizeAt, word);
        if (field(i, typeAt, 4) == kSectionTypeNoBits || offset > fileSize ||
            size > fileSize - offset)
            return SectionLookup::NoSection;
        range.offset = offset;
        range.size = size;
        return SectionLookup::Found;
    }
    return SectionLookup::NoSection;
}

size_t LocateInSection(const unsigned char* data, size_t size)
{
    if (size < kMinBlockLen || std::memcmp(data, kStartMagic, kMagicLen) != 0)
        return 0;
    const uint64_t stated = kMinBlockLen + uint64_t{GetU32(data + kMagicLen + kFixedLen)} * 4;
    if (stated > size || stated > kMaxBlockLen)
        return 0;
    const size_t len = static_cast<size_t>(stated);
    if (std::memcmp(data + len - kMagicLen, kEndMagic, kMagicLen) != 0 ||
        GetU32(data + len - kMagicLen - 4) != len)
        return 0;
    return len;
}

BlockLookup ReadFileBlock(const char* path, std::vector<unsigned char>& block, int& error)
{
    block.clear();
    FileRange range;
    std::vector<unsigned char> bytes;
    switch (FindElfSection(path, kSectionName, range, error)) {
    case SectionLookup::ReadError:
        return BlockLookup::ReadError;
    case SectionLookup::Found: {
        std::FILE* f = std::fopen(path, "rb");
        if (!f) {
            error = errno ? errno : ENOENT;
            return BlockLookup::ReadError;
        }
        const size_t len = static_cast<size_t>(std::min<uint64_t>(range.size, kMaxBlockLen));
        error = 0;
        const bool read = ReadAt(f, range.offset, len, bytes, error);
        std::fclose(f);
        if (!read) {
            if (error)
                return BlockLookup::ReadError;
            return BlockLookup::NoBlock; // the file shrank under us
        }
        const size_t found = LocateInSection(bytes.data(), bytes.size());
        if (found == 0)
            return BlockLookup::NoBlock;
        block.assign(bytes.begin(), bytes.begin() + static_cast<long>(found));
        return BlockLookup::Found;
    }
    case SectionLookup::NotElf:
    case SectionLookup::NoSection:
        break;
    }
    if (!ReadFileBytes(path, true, kMaxBlockLen, bytes, error))
        return BlockLookup::ReadError;
    const size_t found = LocateTail(bytes.data(), bytes.size());
    if (found == 0)
        return BlockLookup::NoBlock;
    block.assign(bytes.end() - static_cast<long>(found), bytes.end());
    return BlockLookup::Found;
}

bool ReadFileBytes(const char* path, bool fromEnd, size_t maxLen, std::vector<unsigned char>& out,
                   int& error)
{
    out.clear();
    if (!path) { // a name the file-name encoding could not express
        error = EINVAL;
        return false;
    }
    errno = 0;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        error = errno ? errno : ENOENT;
        return false;
    }
    bool ok = true;
    if (fromEnd) {
        long size = -1;
        if (std::fseek(f, 0, SEEK_END) != 0 || (size = std::ftell(f)) < 0)
            ok = false;
        else {
            const long start =
                size > static_cast<long>(maxLen) ? size - static_cast<long>(maxLen) : 0;
            ok = std::fseek(f, start, SEEK_SET) == 0;
            if (ok)
                maxLen = static_cast<size_t>(size - start);
        }
    }
    if (ok) {
        out.resize(maxLen);
        const size_t got = maxLen ? std::fread(out.data(), 1, maxLen, f) : 0;
        out.resize(got);
        // A short read is fine (the file is that short); a read error is not.
        ok = !std::ferror(f);
    }
    if (!ok)
        error = errno ? errno : EIO;
    std::fclose(f);
    if (!ok)
        out.clear();
    return ok;
}

} // namespace verblock
