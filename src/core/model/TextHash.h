// TextHash: hashing text for the maps that a report fills once per value.
#pragma once

#include <functional>
#include <string_view>

#include <wx/string.h>

// wxStringHash goes through the text one character at a time, and a report over 10,000
// variables hashes some 30,000 names and paths: the standard library's hash of the same wide
// characters takes them eight bytes at a time. Equal texts hash alike, as a map needs; the
// values differ from wxStringHash's, which nothing stores.
struct TextHash {
    size_t operator()(const wxString& text) const
    {
        return std::hash<std::wstring_view>()(std::wstring_view(text.wc_str(), text.length()));
    }
};
