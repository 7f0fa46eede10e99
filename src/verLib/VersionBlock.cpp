#include "verLib/VersionBlock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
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
