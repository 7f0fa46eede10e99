#include "core/report/ShellQuote.h"

#include "core/sources/ShellNames.h"
#include "platform/LenientUtf8.h"

namespace {

// The length of the valid UTF-8 sequence at bytes[i] (1 to 4) and its code point; 0 when the
// byte starts none: a stray byte, an overlong form, a surrogate or a value past U+10FFFF.
size_t Utf8Sequence(const std::string& bytes, size_t i, unsigned long& code)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    size_t length;
    unsigned long min;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        min = 0x80;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        min = 0x800;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        min = 0x10000;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// Characters that are written as escapes: they would act on a terminal or the shell's line
// editor when pasted (a tab completes, a carriage return becomes a newline), or make the
// command read differently from what it does.
bool NeedsEscape(unsigned long code)
{
    return code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F) || code == 0x2028 ||
           code == 0x2029 || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

void AppendOctal(std::string& out, unsigned char byte)
{
    // Always three digits: a following digit can never join the escape.
    out += '\\';
    out += static_cast<char>('0' + ((byte >> 6) & 7));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

} // namespace

std::string ShellQuote(const std::string& bytes)
{
    enum Piece { NONE, QUOTED, ESCAPED };
    Piece open = NONE;
    std::string out;
    const auto enter = [&](Piece piece) {
        if (open == piece)
            return;
        if (open != NONE)
            out += '\'';
        if (piece == QUOTED)
            out += '\'';
        else if (piece == ESCAPED)
            out += "$'";
        open = piece;
    };
    for (size_t i = 0; i < bytes.size();) {
        unsigned long code = 0;
        const size_t length = Utf8Sequence(bytes, i, code);
        if (length == 0 || NeedsEscape(code)) {
            enter(ESCAPED);
            const size_t count = length == 0 ? 1 : length;
            for (size_t k = 0; k < count; ++k)
                AppendOctal(out, static_cast<unsigned char>(bytes[i + k]));
            i += count;
        } else if (code == '\'') {
            enter(NONE);
            out += "\\'";
            ++i;
        } else {
            enter(QUOTED);
            out.append(bytes, i, length);
            i += length;
        }
    }
    if (open != NONE)
        out += '\'';
    if (out.empty())
        out = "''";
    return out;
}

wxString ExportCommand(const wxString& name, const wxString& value)
{
    if (!IsShellName(name))
        return wxString();
    const std::string command =
        "export " + std::string(name.ToAscii()) + "=" + ShellQuote(EncodeUtf8Lossless(value));
    return wxString::FromUTF8(command.data(), command.size());
}
