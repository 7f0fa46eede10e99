// Decoding of bytes that ought to be UTF-8 but may not be.
#pragma once

#include <cstddef>
#include <string>

#include <wx/string.h>

// Decodes UTF-8 text without losing a byte: each byte that is not part of a valid sequence
// becomes the character U+DC00 + byte (U+DC80 to U+DCFF, which valid UTF-8 can never produce),
// so that the text can be turned back into exactly the bytes it came from. Such text is for
// identity and for the file system; before it is shown, ShownText puts U+FFFD in place of each
// kept byte.
wxString DecodeUtf8Lossless(const char* data, size_t length);
inline wxString DecodeUtf8Lossless(const std::string& bytes)
{
    return DecodeUtf8Lossless(bytes.data(), bytes.size());
}

// The bytes text came from: UTF-8 for every character, the original byte for each one kept by
// DecodeUtf8Lossless. Any other lone surrogate is written as U+FFFD.
std::string EncodeUtf8Lossless(const wxString& text);

// Appends the UTF-8 bytes of the code point c (at most U+10FFFF, no surrogate).
void AppendUtf8(std::string& out, wxUint32 c);

// True when c stands for a byte kept by DecodeUtf8Lossless.
inline bool IsKeptByte(wxUint32 c)
{
    return c >= 0xDC80 && c <= 0xDCFF;
}

// The text as it is shown: each kept byte (and any other lone surrogate, which no display can
// take) as U+FFFD.
wxString ShownText(const wxString& text);
// ShownText(text) as UTF-8 bytes.
std::string ShownUtf8(const wxString& text);

// Decodes UTF-8 text for showing: each byte that is not part of a valid sequence becomes
// U+FFFD, so that a value with a stray byte is still shown instead of coming out empty.
inline wxString DecodeUtf8Lenient(const char* data, size_t length)
{
    return ShownText(DecodeUtf8Lossless(data, length));
}
inline wxString DecodeUtf8Lenient(const std::string& bytes)
{
    return DecodeUtf8Lenient(bytes.data(), bytes.size());
}
