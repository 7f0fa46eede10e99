// Whether a help book (a zip of HTML pages with its project, contents and index files) is safe
// to hand to the toolkit's help controller, checked without a window and with every read
// bounded: the toolkit trusts the book and crashes or stalls on a hostile one.
#pragma once

#include <cstddef>
#include <string>

#include <wx/string.h>

class wxInputStream;

// What a book may hold. The toolkit's help window keeps one slot per level of the contents in
// a fixed array of 64, and its HTML parser recurses once per level of nested tags.
struct HelpBookLimits {
    unsigned long long bookBytes = 32ull * 1024 * 1024; // the archive file itself
    size_t entries = 2000;
    size_t markupBytes = 1024 * 1024;     // an entry the HTML parser may read (page, contents, ...)
    size_t imageBytes = 8 * 1024 * 1024;  // an image
    size_t totalBytes = 64 * 1024 * 1024; // all entries expanded
    size_t tagDepth = 256;                // nested elements in any markup entry
    size_t listDepth = 32;                // nested lists in the contents and the index
};

// How deeply a markup text nests: elements (an element counts only where its end tag follows,
// as the toolkit's parser pairs them) and lists (ul, ol) among them.
struct MarkupDepth {
    size_t elements = 0;
    size_t lists = 0;
};
MarkupDepth MeasureMarkupDepth(const std::string& text);

// Checks the book read from a seekable stream; false with the reason in words ("\"x.html\"
// expands to more than 1048576 bytes").
bool CheckHelpBookStream(wxInputStream& book, wxString& reason,
                         const HelpBookLimits& limits = HelpBookLimits());

// Checks the book file at path: a regular file (opened without blocking) of bounded size, then
// its contents as above.
bool CheckHelpBookFile(const wxString& path, wxString& reason,
                       const HelpBookLimits& limits = HelpBookLimits());
