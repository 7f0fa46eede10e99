/*
 * Keeps a set of (isSystem, name) pairs and converts it to and from one comma-separated line.
 * ToText writes a prefix and the encoded name for each pair; FromText splits at the commas, picks
 * the section by the prefix and decodes the rest. Encode escapes commas and percent signs, so a
 * name can neither split the line nor be taken for an escape.
 */
#include "core/viewrules/CollapsedLists.h"

#include "platform/LenientUtf8.h"

#include <wx/tokenzr.h>

#include <string>

namespace {

const char kUser[] = "user:";
const char kSystem[] = "system:";

bool Plain(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '-';
}

wxString Encode(const wxString& name)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Goes by UTF-8 bytes, not characters: "é" becomes "%C3%A9", and the result is ASCII
    // throughout.
    for (const char byte : EncodeUtf8Lossless(name)) {
        const auto c = static_cast<unsigned char>(byte);
        if (Plain(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return wxString::FromAscii(out.c_str());
}

int HexDigit(wxUniChar c)
{
    if (c >= '0' && c <= '9')
        return static_cast<int>(c.GetValue() - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<int>(c.GetValue() - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c.GetValue() - 'a' + 10);
    return -1;
}

// Leaves name untouched unless the whole text decodes.
bool Decode(const wxString& text, wxString& name)
{
    std::string bytes;
    for (size_t i = 0; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        if (c == '%') {
            // Both digits must lie within the text: in "A%4" the sign is at 1 and the length is 3,
            // so 1 + 2 >= 3 refuses it.
            if (i + 2 >= text.length())
                return false;
            const int high = HexDigit(text[i + 1]);
            const int low = HexDigit(text[i + 2]);
            if (high < 0 || low < 0)
                return false;
            bytes += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (c.IsAscii() && Plain(static_cast<unsigned char>(c.GetValue()))) {
            bytes += static_cast<char>(c.GetValue());
        } else {
            return false;
        }
    }
    // "%00" decodes to a NUL byte and is refused, as is an empty name.
    if (bytes.empty() || bytes.find('\0') != std::string::npos)
        return false;
    name = DecodeUtf8Lossless(bytes);
    return true;
}

} // namespace

CollapsedLists CollapsedLists::FromText(const wxString& text)
{
    CollapsedLists lists;
    wxStringTokenizer pieces(text, ",", wxTOKEN_STRTOK);
    // The limit counts lists kept: a skipped or repeated piece does not use it up.
    while (pieces.HasMoreTokens() && lists.m_lists.size() < kMaxLists) {
        const wxString piece = pieces.GetNextToken();
        wxString rest;
        bool isSystem;
        if (piece.StartsWith(kUser, &rest))
            isSystem = false;
        else if (piece.StartsWith(kSystem, &rest))
            isSystem = true;
        else
            continue;
        wxString name;
        if (Decode(rest, name))
            lists.m_lists.emplace(isSystem, name);
    }
    return lists;
}

wxString CollapsedLists::ToText() const
{
    wxString text;
    size_t written = 0;
    // The set sorts false before true, so user lists are written first and system lists are the
    // first to be dropped at the limit.
    for (const auto& list : m_lists) {
        if (written++ == kMaxLists)
            break;
        if (!text.empty())
            text << ",";
        text << (list.first ? kSystem : kUser) << Encode(list.second);
    }
    return text;
}

bool CollapsedLists::Contains(bool isSystem, const wxString& name) const
{
    return m_lists.count({isSystem, name}) != 0;
}

void CollapsedLists::Set(bool isSystem, const wxString& name, bool collapsed)
{
    if (collapsed)
        m_lists.emplace(isSystem, name);
    else
        m_lists.erase({isSystem, name});
}
