// Decoding of bytes that ought to be UTF-8 but may not be.
#pragma once

#include <cstddef>
#include <string>

#include <wx/string.h>

// Decodes UTF-8 text; each byte that is not part of a valid sequence becomes U+FFFD, so
// that a value with a stray byte is still shown instead of coming out empty.
wxString DecodeUtf8Lenient(const char* data, size_t length);
inline wxString DecodeUtf8Lenient(const std::string& bytes)
{
    return DecodeUtf8Lenient(bytes.data(), bytes.size());
}
