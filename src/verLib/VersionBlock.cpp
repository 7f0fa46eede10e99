#include "verLib/VersionBlock.h"

#include <cstring>

namespace verblock {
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

}  // namespace

std::vector<unsigned char> Encode(const Block& block)
{
    std::vector<unsigned char> out(kStartMagic, kStartMagic + kMagicLen);
    const FixedFileInfo& f = block.fixed;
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

bool DecodeTail(const std::vector<unsigned char>& tail, Block& block)
{
    const size_t n = tail.size();
    if (n < kMagicLen + 4 || std::memcmp(tail.data() + n - kMagicLen, kEndMagic, kMagicLen) != 0)
        return false;
    const uint32_t total = GetU32(tail.data() + n - kMagicLen - 4);
    const size_t minimum = kMagicLen + kFixedLen + 4 + 8 + 4 + kMagicLen;
    if (total < minimum || total > n || total > kMaxBlockLen)
        return false;
    const unsigned char* p = tail.data() + n - total;
    if (std::memcmp(p, kStartMagic, kMagicLen) != 0)
        return false;
    p += kMagicLen;
    uint32_t fields[13];
    for (uint32_t& v : fields) {
        v = GetU32(p);
        p += 4;
    }
    FixedFileInfo f;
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
    const uint32_t count = GetU32(p);
    p += 4;
    if (total != minimum + static_cast<size_t>(count) * 4)
        return false;
    std::vector<Translation> translations;
    for (uint32_t i = 0; i < count; ++i, p += 4)
        translations.push_back(Translation{GetU16(p), GetU16(p + 2)});
    block.fixed = f;
    block.translations = std::move(translations);
    block.buildTime = GetI64(p);
    return true;
}

}  // namespace verblock
