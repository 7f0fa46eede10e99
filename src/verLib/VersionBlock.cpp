/*
 * Writes and reads the version block, a little-endian record between a start and an end magic, and
 * finds it in a file. Encode fixes the layout; Decode, LocateTail and LocateInSection check that
 * same layout, so a change to one has to be made in all. ReadFileBlock first has FindElfSection
 * walk the ELF section headers to a byte range. A file that is not ELF or has no such section is
 * searched at its very end instead. Lengths and offsets taken from a file are compared with a
 * limit or the file's size before they are used to read.
 */
#include "verLib/VersionBlock.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#include <elf.h>
#include <sys/types.h>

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

// Shifts rather than a memory copy, so the bytes come out lowest first on any host: 0x11223344 is
// written as 44 33 22 11.
void PutU32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
}

void PutI64(std::vector<unsigned char>& out, int64_t v)
{
    // Shifted as unsigned, so a negative time keeps its two's complement bits: -1 becomes eight FF
    // bytes, which GetI64 turns back into -1.
    const auto u = static_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<unsigned char>((u >> (8 * i)) & 0xFF));
}

uint32_t GetU32(const unsigned char* p)
{
    // Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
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
    // From the last byte down, so that p[7] ends up in the highest place.
    for (int i = 7; i >= 0; --i)
        u = (u << 8) | p[i];
    return static_cast<int64_t>(u);
}

} // namespace

std::vector<unsigned char> Encode(const Block& block)
{
    std::vector<unsigned char> out(kStartMagic, kStartMagic + kMagicLen);
    const VS_FIXEDFILEINFO& f = block.fixed;
    // This order is the format: Decode assigns the same thirteen values by position. They take 52
    // bytes, and the readers expect the count kFixedLen bytes after the start magic, so a field
    // added here changes that constant too.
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
    // The length covers the whole block, including its own four bytes and the end magic still to
    // come. With two translations it is 52 + 4 + 8 + 8 + 4 = 76 plus both magics. LocateTail steps
    // back by exactly this much to find the start.
    const size_t total = out.size() + 4 + kMagicLen;
    PutU32(out, static_cast<uint32_t>(total));
    out.insert(out.end(), kEndMagic, kEndMagic + kMagicLen);
    return out;
}

size_t LocateTail(const unsigned char* tail, size_t size)
{
    // The size is tested first, since the pointer arithmetic here and below needs at least a
    // minimal block in front of the end.
    if (size < kMinBlockLen || std::memcmp(tail + size - kMagicLen, kEndMagic, kMagicLen) != 0)
        return 0;
    const uint32_t total = GetU32(tail + size - kMagicLen - 4);
    // The stored length is not yet proven, so it must fit the buffer before it is subtracted from
    // the end; otherwise the start magic would be sought in front of the buffer.
    if (total < kMinBlockLen || total > size || total > kMaxBlockLen)
        return 0;
    if (std::memcmp(tail + size - total, kStartMagic, kMagicLen) != 0)
        return 0;
    return total;
}

size_t StatedLength(const unsigned char* data)
{
    // The caller must supply the bytes up to and including the translation count; neither the
    // magic nor an upper limit is checked here. Each translation adds four bytes, so a count of 2
    // gives kMinBlockLen + 8.
    return kMinBlockLen + static_cast<size_t>(GetU32(data + kMagicLen + kFixedLen)) * 4;
}

// Takes exactly one block, with size equal to the length stored in it; trailing bytes make it
// fail. The result is assigned only after everything has been read, so a false return leaves block
// as it was.
bool Decode(const unsigned char* data, size_t size, Block& block)
{
    if (size < kMinBlockLen || std::memcmp(data, kStartMagic, kMagicLen) != 0 ||
        std::memcmp(data + size - kMagicLen, kEndMagic, kMagicLen) != 0 ||
        GetU32(data + size - kMagicLen - 4) != size)
        return false;
    // The translation count must account for every byte between the fixed part and the
    // build time, or the block is damaged.
    const uint32_t count = GetU32(data + kMagicLen + kFixedLen);
    // The count is capped before it is multiplied, so count * 4 cannot wrap around even where
    // size_t has 32 bits.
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
    // The loop has moved p past the last translation, which is where the build time begins.
    block.buildTime = GetI64(p);
    return true;
}

bool DecodeTail(const std::vector<unsigned char>& tail, Block& block)
{
    // LocateTail returns 0 for no block, and Decode then gets only the block's own bytes, without
    // whatever precedes them in the tail.
    const size_t total = LocateTail(tail.data(), tail.size());
    return total != 0 && Decode(tail.data() + tail.size() - total, total, block);
}

namespace {

// Reads len bytes at offset; false (errno value in error) on a read error or a short read.
bool ReadAt(std::FILE* f, uint64_t offset, size_t len, std::vector<unsigned char>& out, int& error)
{
    out.resize(len);
    errno = 0;
    // An offset from a damaged header can exceed off_t and would turn negative in the cast. One
    // merely past the end of the file seeks without complaint and shows up as a short read below.
    if (offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max()) ||
        fseeko(f, static_cast<off_t>(offset), SEEK_SET) != 0) {
        error = errno ? errno : EIO;
        return false;
    }
    if (len && std::fread(out.data(), 1, len, f) != len) {
        // An error of 0 together with false marks a short read. ReadFailure and ReadFileBlock rely
        // on it to tell a file cut short from a failing one.
        error = std::ferror(f) ? (errno ? errno : EIO) : 0;
        return false;
    }
    return true;
}

// A section table larger than this is damage: real programs have a few dozen sections.
constexpr uint64_t kMaxSectionTableLen = 4u << 20;
// The same for the section name table.
constexpr uint64_t kMaxNameTableLen = 4u << 20;

constexpr bool kHostBigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;

// A field as stored in the file, in the host's byte order.
template <class T> T FromFile(T value, bool swap)
{
    static_assert(std::is_integral<T>::value && std::is_unsigned<T>::value, "an ELF field");
    if (!swap)
        return value;
    if constexpr (sizeof(T) == 2)
        return static_cast<T>(__builtin_bswap16(value));
    else if constexpr (sizeof(T) == 4)
        return static_cast<T>(__builtin_bswap32(value));
    else
        return static_cast<T>(__builtin_bswap64(value));
}

// The structures of one ELF class.
struct Elf32 {
    using Ehdr = Elf32_Ehdr;
    using Shdr = Elf32_Shdr;
};
struct Elf64 {
    using Ehdr = Elf64_Ehdr;
    using Shdr = Elf64_Shdr;
};

// What the lookup needs of the file header, in the host's byte order.
struct SectionTable {
    uint64_t offset = 0;
    uint64_t entryLen = 0;
    uint64_t count = 0;
    uint64_t namesIndex = 0;
};

// What the lookup needs of one section header.
struct Section {
    uint64_t name = 0;
    uint64_t type = 0;
    uint64_t offset = 0;
    uint64_t size = 0;
    uint64_t link = 0;
};

// The lookup reads the fields of a section header up to sh_link; a table whose entries are
// shorter cannot hold them.
template <class C> constexpr uint64_t MinEntryLen()
{
    // This comes to 28 bytes for the 32-bit class and 44 for the 64-bit one, less than the full 40
    // and 64, because the fields after sh_link are not used.
    return offsetof(typename C::Shdr, sh_link) + sizeof(std::declval<typename C::Shdr>().sh_link);
}

template <class C> SectionTable ReadSectionTable(const unsigned char* header, bool swap)
{
    typename C::Ehdr ehdr;
    // Copied, since a byte buffer need not be aligned for the structure. The header must hold a
    // whole Ehdr of this class, which FindElfSection has checked.
    std::memcpy(&ehdr, header, sizeof ehdr);
    SectionTable table;
    // Each field is swapped at its own width and widened afterwards: a 16-bit 0x0500 becomes 5,
    // whereas swapping it as 64 bits would move the value to the top bytes.
    table.offset = FromFile(ehdr.e_shoff, swap);
    table.entryLen = FromFile(ehdr.e_shentsize, swap);
    table.count = FromFile(ehdr.e_shnum, swap);
    table.namesIndex = FromFile(ehdr.e_shstrndx, swap);
    return table;
}

// One section header from an entry of entryLen bytes (at least MinEntryLen); fields beyond the
// entry read as zero.
template <class C> Section ReadSection(const unsigned char* entry, uint64_t entryLen, bool swap)
{
    typename C::Shdr shdr{};
    // An entry may be longer than the structure, in which case the rest is ignored, or shorter, in
    // which case the zeroed structure supplies the missing fields.
    std::memcpy(&shdr, entry, std::min<uint64_t>(entryLen, sizeof shdr));
    Section section;
    section.name = FromFile(shdr.sh_name, swap);
    section.type = FromFile(shdr.sh_type, swap);
    section.offset = FromFile(shdr.sh_offset, swap);
    section.size = FromFile(shdr.sh_size, swap);
    section.link = FromFile(shdr.sh_link, swap);
    return section;
}

// A short read means a file cut short, not a failing one.
SectionLookup ReadFailure(int error)
{
    return error ? SectionLookup::ReadError : SectionLookup::NotElf;
}

// The file's length; false (errno value in error) when it cannot be told.
bool FileLength(std::FILE* f, uint64_t& length, int& error)
{
    errno = 0;
    if (fseeko(f, 0, SEEK_END) != 0) {
        error = errno ? errno : EIO;
        return false;
    }
    const off_t end = ftello(f);
    if (end < 0) {
        error = errno ? errno : EIO;
        return false;
    }
    length = static_cast<uint64_t>(end);
    return true;
}

// The section lookup in a file of one ELF class, once its header is known to be one.
template <class C> class SectionFinder {
public:
    SectionFinder(std::FILE* f, uint64_t fileSize, bool swap)
        : m_file(f), m_fileSize(fileSize), m_swap(swap)
    {
    }

    // The order of the steps matters. The first entry must lie in the file before ResolveEscapes
    // may read it, and the table's full extent can be checked only once the real count is known.
    // Only then is the table loaded, and names can be looked up after that.
    SectionLookup Find(const unsigned char* header, const char* name, FileRange& range, int& error)
    {
        SectionTable table = ReadSectionTable<C>(header, m_swap);
        if (!TableEntryInFile(table))
            return SectionLookup::NotElf;
        if (!ResolveEscapes(table, error))
            return ReadFailure(error);
        if (!TableInFile(table))
            return SectionLookup::NotElf;
        if (!ReadAt(m_file, table.offset, table.count * table.entryLen, m_table, error))
            return ReadFailure(error);
        // At steps through m_table by this length, so it must be set before ReadNames or FindNamed
        // runs.
        m_entryLen = table.entryLen;
        std::vector<unsigned char> names;
        const SectionLookup namesRead = ReadNames(table.namesIndex, names, error);
        if (namesRead != SectionLookup::Found)
            return namesRead;
        return FindNamed(table.count, names, name, range);
    }

private:
    bool TableEntryInFile(const SectionTable& table) const
    {
        // An offset of 0 means that the file has no section table. The offset is tested against
        // the file size before the subtraction, which would otherwise wrap. The minimum entry
        // length also rules out 0, by which TableInFile divides.
        return table.offset != 0 && table.entryLen >= MinEntryLen<C>() &&
               table.offset < m_fileSize && table.entryLen <= m_fileSize - table.offset;
    }

    // More sections than the header can count: the real count and name table index are in
    // the first section header.
    bool ResolveEscapes(SectionTable& table, int& error) const
    {
        // ELF keeps counts from 0xFF00 (65280) up out of the header: with 65300 sections e_shnum
        // is 0 and the first entry's sh_size holds 65300. The name table's index moves to sh_link
        // in the same way, so either one alone can need the first entry.
        if (table.count != 0 && table.namesIndex != SHN_XINDEX)
            return true;
        std::vector<unsigned char> entry;
        if (!ReadAt(m_file, table.offset, table.entryLen, entry, error))
            return false;
        const Section first = ReadSection<C>(entry.data(), table.entryLen, m_swap);
        if (table.count == 0)
            table.count = first.size;
        if (table.namesIndex == SHN_XINDEX)
            table.namesIndex = first.link;
        return true;
    }

    bool TableInFile(const SectionTable& table) const
    {
        // The limit is divided instead of the count multiplied, because an escaped count can be a
        // full 64-bit number. With 64-byte entries at most 65536 pass, and after that the product
        // in the last test cannot overflow.
        return table.count != 0 && table.count <= kMaxSectionTableLen / table.entryLen &&
               table.namesIndex < table.count &&
               table.count * table.entryLen <= m_fileSize - table.offset;
    }

    Section At(uint64_t index) const
    {
        // No bounds check here: the index must be below the count. TableInFile ensures that for
        // the name table, the loop in FindNamed for the rest.
        return ReadSection<C>(m_table.data() + index * m_entryLen, m_entryLen, m_swap);
    }

    // Found when the section name table was read into names.
    SectionLookup ReadNames(uint64_t index, std::vector<unsigned char>& names, int& error) const
    {
        const Section table = At(index);
        // The size is limited before ReadAt allocates that much, and the offset is tested before
        // it is subtracted.
        if (table.size == 0 || table.size > kMaxNameTableLen || table.offset > m_fileSize ||
            table.size > m_fileSize - table.offset)
            return SectionLookup::NotElf;
        if (!ReadAt(m_file, table.offset, table.size, names, error))
            return ReadFailure(error);
        return SectionLookup::Found;
    }

    SectionLookup FindNamed(uint64_t count, const std::vector<unsigned char>& names,
                            const char* name, FileRange& range) const
    {
        const size_t nameLen = std::strlen(name) + 1; // with its terminating zero
        // Entry 0 is reserved in ELF and never describes a real section.
        for (uint64_t i = 1; i < count; ++i) {
            const Section section = At(i);
            // The name's offset is tested before the subtraction that uses it. Comparing the
            // terminating zero as well makes this a match of the whole name, so looking for ".ab"
            // does not stop at ".abc".
            if (section.name >= names.size() || nameLen > names.size() - section.name ||
                std::memcmp(names.data() + section.name, name, nameLen) != 0)
                continue;
            // A NOBITS section occupies no bytes in the file, so its offset and size lead to
            // nothing readable. The first section of the name decides; a later one with the same
            // name is not tried.
            if (section.type == SHT_NOBITS || section.offset > m_fileSize ||
                section.size > m_fileSize - section.offset)
                return SectionLookup::NoSection;
            range.offset = section.offset;
            range.size = section.size;
            return SectionLookup::Found;
        }
        return SectionLookup::NoSection;
    }

    // Borrowed: FindElfSection opens the file and closes it after Find has returned.
    std::FILE* m_file;
    uint64_t m_fileSize;
    bool m_swap;
    std::vector<unsigned char> m_table;
    uint64_t m_entryLen = 0;
};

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
    // Closes the file on every return below, including those from inside the finder.
    struct Closer {
        std::FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{f};

    // The header: as much of it as the file has.
    unsigned char header[sizeof(Elf64_Ehdr)] = {};
    errno = 0;
    // Fewer bytes than asked for are no error yet: a 32-bit header has 52 bytes against 64, so a
    // small 32-bit file may end before the buffer is full.
    const size_t got = std::fread(header, 1, sizeof header, f);
    if (std::ferror(f)) {
        error = errno ? errno : EIO;
        return SectionLookup::ReadError;
    }
    const bool wide = got > EI_CLASS && header[EI_CLASS] == ELFCLASS64;
    // The length comes first, so the tests after it look only at bytes that were really read.
    if (got < (wide ? sizeof(Elf64_Ehdr) : sizeof(Elf32_Ehdr)) ||
        std::memcmp(header, ELFMAG, SELFMAG) != 0 ||
        (header[EI_CLASS] != ELFCLASS32 && header[EI_CLASS] != ELFCLASS64) ||
        (header[EI_DATA] != ELFDATA2LSB && header[EI_DATA] != ELFDATA2MSB))
        return SectionLookup::NotElf;
    // True when the file's byte order differs from the host's: a big-endian file on a
    // little-endian machine gives true != false.
    const bool swap = (header[EI_DATA] == ELFDATA2MSB) != kHostBigEndian;

    uint64_t fileSize = 0;
    if (!FileLength(f, fileSize, error))
        return SectionLookup::ReadError;
    if (wide)
        return SectionFinder<Elf64>(f, fileSize, swap).Find(header, name, range, error);
    return SectionFinder<Elf32>(f, fileSize, swap).Find(header, name, range, error);
}

// Works from the front, unlike LocateTail, so bytes after the block do no harm. The length must
// therefore come from the translation count, and the stored length at the end has to agree with
// it.
size_t LocateInSection(const unsigned char* data, size_t size)
{
    if (size < kMinBlockLen || std::memcmp(data, kStartMagic, kMagicLen) != 0)
        return 0;
    // Computed in 64 bits: a damaged count of 0xFFFFFFFF gives over 17 billion bytes and is
    // refused, where a 32-bit product would wrap to a small, plausible length.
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
        // LocateInSection accepts no block longer than kMaxBlockLen, so a larger section need not
        // be read whole.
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
        // A section without a valid block ends the search; the end of the file is tried only when
        // there is no such section.
        if (found == 0)
            return BlockLookup::NoBlock;
        block.assign(bytes.begin(), bytes.begin() + static_cast<long>(found));
        return BlockLookup::Found;
    }
    case SectionLookup::NotElf:
    case SectionLookup::NoSection:
        break;
    }
    // LocateTail wants the end magic as the very last bytes of the file and refuses blocks over
    // kMaxBlockLen, so that much of the end is enough.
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
            // With maxLen 30, a file of 100 bytes is read from 70 on, while one of 20 bytes is
            // read from 0 and maxLen drops to 20.
            const long start =
                size > static_cast<long>(maxLen) ? size - static_cast<long>(maxLen) : 0;
            ok = std::fseek(f, start, SEEK_SET) == 0;
            if (ok)
                maxLen = static_cast<size_t>(size - start);
        }
    }
    if (ok) {
        // The buffer takes its full size before the read and is then cut to the bytes that came,
        // so from the start of a file maxLen is allocated however short the file is.
        out.resize(maxLen);
        const size_t got = maxLen ? std::fread(out.data(), 1, maxLen, f) : 0;
        out.resize(got);
        // A short read is fine (the file is that short); a read error is not.
        ok = !std::ferror(f);
    }
    // Taken before fclose, which may change errno.
    if (!ok)
        error = errno ? errno : EIO;
    std::fclose(f);
    // A failed read leaves out empty, so a caller never sees part of the data.
    if (!ok)
        out.clear();
    return ok;
}

} // namespace verblock
