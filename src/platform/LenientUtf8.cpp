/*
 * Converts between raw bytes and wxString so that no byte is lost. Decoding takes a short way for
 * plain ASCII; otherwise it steps through the bytes, and ValidSequenceLength decides at each
 * position whether a character or a single kept byte comes next. Encoding runs the other way,
 * turning kept bytes back before AppendUtf8 writes the rest. ShownText is a one-way step for
 * display, after which the original bytes cannot be recovered.
 */
#include "platform/LenientUtf8.h"

namespace {

// Length of the valid UTF-8 sequence starting at p (at most end - p bytes), or 0.
size_t ValidSequenceLength(const unsigned char* p, const unsigned char* end, wxUint32& code)
{
    const unsigned char lead = p[0];
    size_t length;
    wxUint32 min;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        // Leads 0xC0 and 0xC1 could only begin overlong forms, so the two-byte range starts at
        // 0xC2.
        length = 2;
        code = lead & 0x1F;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // Checked before the loop reads ahead, so a sequence cut off by the end of the data counts as
    // invalid.
    if (static_cast<size_t>(end - p) < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, UTF-16 surrogates and numbers beyond Unicode are not text.
    if (code < min || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

wxString DecodeUtf8Lossless(const char* data, size_t length)
{
    if (length == 0)
        return wxString();
    // The common case: plain ASCII.
    size_t i = 0;
    while (i < length && static_cast<unsigned char>(data[i]) < 0x80)
        ++i;
    if (i == length) {
        // Widened on the stack and copied once: a std::wstring on the way would be a second
        // allocation, and writing through wxString's iterators costs more than the copy.
        wchar_t buffer[512];
        if (length <= sizeof buffer / sizeof buffer[0]) {
            for (size_t k = 0; k < length; ++k)
                buffer[k] = static_cast<unsigned char>(data[k]);
            return wxString(buffer, length); // NULs included
        }
        return wxString(std::wstring(data, data + length));
    }

    wxString out;
    // Enough for the worst case, since each pass below uses at least one byte and adds one
    // character.
    out.reserve(length);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* end = p + length;
    while (p < end) {
        wxUint32 code = 0;
        const size_t n = ValidSequenceLength(p, end, code);
        if (n == 0) {
            // Only one byte is given up, so that valid text right after it is still found: E2 41
            // becomes U+DCE2 and then "A".
            out += wxUniChar(0xDC00 + *p);
            ++p;
        } else {
            out += wxUniChar(code);
            p += n;
        }
    }
    return out;
}

std::string EncodeUtf8Lossless(const wxString& text)
{
    std::string out;
    out.reserve(text.length());
    for (const wxUniChar uc : text) {
        wxUint32 c = uc.GetValue();
        // Must come before the surrogate test below, whose range includes the kept bytes and would
        // turn them into U+FFFD.
        if (IsKeptByte(c)) {
            out += static_cast<char>(c - 0xDC00);
            continue;
        }
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            c = 0xFFFD;
        AppendUtf8(out, c);
    }
    return out;
}

void AppendUtf8(std::string& out, wxUint32 c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00E9 gives C3 A9: the top bits 3 go into the lead, the low six bits 0x29 into the
        // second byte.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

wxString ShownText(const wxString& text)
{
    wxString out;
    bool changed = false;
    // A first pass only looks, so that text with nothing to replace is returned without being
    // rebuilt.
    for (const wxUniChar uc : text) {
        const wxUint32 c = uc.GetValue();
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            changed = true;
            break;
        }
    }
    if (!changed)
        return text;
    out.reserve(text.length());
    for (const wxUniChar uc : text) {
        const wxUint32 c = uc.GetValue();
        out += ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) ? wxUniChar(0xFFFD) : uc;
    }
    return out;
}

std::string ShownUtf8(const wxString& text)
{
    return std::string(ShownText(text).utf8_str());
}
