// Help books made in memory for tests: a small sound book, and the pieces to craft hostile
// ones (deep nesting, headers that misstate an entry's size).
#pragma once

#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using Entries = std::vector<std::pair<std::string, std::string>>;

// A zip archive of the entries, deflated.
inline std::string Zip(const Entries& entries)
{
    wxMemoryOutputStream out;
    {
        wxZipOutputStream zip(out, -1, wxConvUTF8);
        for (const auto& [name, content] : entries) {
            zip.PutNextEntry(wxString::FromUTF8(name));
            zip.Write(content.data(), content.size());
        }
        zip.Close();
    }
    std::string bytes(static_cast<size_t>(out.GetLength()), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

inline void Put32(std::string& bytes, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Makes every header of the entry state another expanded size than its data has.
inline void StateSize(std::string& zip, const std::string& name, uint32_t size)
{
    const std::pair<const char*, size_t> headers[] = {
        {"PK\x03\x04", 22}, // local header: expanded size at 22, name at 30
        {"PK\x01\x02", 24}, // central header: expanded size at 24, name at 46
    };
    for (const auto& [signature, sizeAt] : headers) {
        const size_t nameAt = sizeAt == 22 ? 30 : 46;
        for (size_t at = zip.find(signature); at != std::string::npos;
             at = zip.find(signature, at + 4)) {
            if (zip.compare(at + nameAt, name.size(), name) == 0)
                Put32(zip, at + sizeAt, size);
        }
    }
}

inline std::string Nested(const std::string& open, const std::string& close, size_t levels,
                          const std::string& inner = "x")
{
    std::string text;
    text.reserve(levels * (open.size() + close.size()) + inner.size());
    for (size_t i = 0; i < levels; ++i)
        text += open;
    text += inner;
    for (size_t i = 0; i < levels; ++i)
        text += close;
    return text;
}

inline const char kProject[] = "[OPTIONS]\nContents file=morla.hhc\nIndex file=morla.hhk\n"
                               "Title=Morla\nDefault topic=index.html\n";
inline const char kItem[] =
    "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Start\">"
    "<param name=\"Local\" value=\"index.html\"></OBJECT>\n";

inline std::string Contents(size_t levels)
{
    return "<HTML><BODY>\n" + Nested("<UL>\n" + std::string(kItem), "</UL>\n", levels) +
           "</BODY></HTML>\n";
}

inline const char kPage[] = "<html><head><title>Morla</title></head><body><h1>Morla</h1>"
                            "<p>First.<p>Second, <b>bold</b>.<br><img src=\"a.png\"></body></html>";

inline Entries Book(Entries replace = {})
{
    Entries book = {{"morla.hhp", kProject},
                    {"morla.hhc", Contents(3)},
                    {"morla.hhk", Contents(1)},
                    {"index.html", kPage},
                    {"a.png", std::string(2000, '\x89')}};
    for (auto& [name, content] : replace) {
        bool found = false;
        for (auto& entry : book) {
            if (entry.first == name) {
                entry.second = content;
                found = true;
            }
        }
        if (!found)
            book.emplace_back(name, content);
    }
    return book;
}

// Writes a book at path whose only entry, name, is stored as size zero bytes: a hole in a sparse
// file between the entry's header and the archive's directory, so that it costs no disk space.
// Its checksum is left zero: a reader that got that far has already failed.
inline bool WriteSparseBook(const std::string& path, const std::string& name, uint64_t size)
{
    std::string local(30, '\0');
    Put32(local, 0, 0x04034b50);
    local[4] = 20;
    Put32(local, 18, static_cast<uint32_t>(size));
    Put32(local, 22, static_cast<uint32_t>(size));
    local[26] = static_cast<char>(name.size());
    local += name;
    std::string central(46, '\0');
    Put32(central, 0, 0x02014b50);
    central[4] = 20;
    central[6] = 20;
    Put32(central, 20, static_cast<uint32_t>(size));
    Put32(central, 24, static_cast<uint32_t>(size));
    central[28] = static_cast<char>(name.size());
    central += name;
    std::string end(22, '\0');
    Put32(end, 0, 0x06054b50);
    end[8] = 1;
    end[10] = 1;
    Put32(end, 12, static_cast<uint32_t>(central.size()));
    Put32(end, 16, static_cast<uint32_t>(local.size() + size));

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(local.data(), 1, local.size(), f) == local.size() &&
              std::fseek(f, static_cast<long>(local.size() + size), SEEK_SET) == 0 &&
              std::fwrite(central.data(), 1, central.size(), f) == central.size() &&
              std::fwrite(end.data(), 1, end.size(), f) == end.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace testsupport
