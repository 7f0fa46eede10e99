// Whether a help book (a zip of HTML pages with its project, contents and index files) is safe
// to hand to the toolkit's help controller, checked without a window and with every read
// bounded: the toolkit trusts the book and crashes or stalls on a hostile one.
#pragma once

#include "core/help/HtmlParserModel.h"

#include <cstddef>
#include <string>

#include <wx/string.h>

class wxInputStream;

// What a book may hold. The toolkit's help window keeps one slot per level of the contents in
// a fixed array of 64, and its HTML parser recurses once per level of tags it parses the
// content of (see MarkupDepth).
struct HelpBookLimits {
    unsigned long long bookBytes = 32ull * 1024 * 1024; // the archive file itself
    size_t entries = 2000;
    size_t markupBytes = 1024 * 1024;     // an entry the HTML parser may read (page, contents, ...)
    size_t imageBytes = 8 * 1024 * 1024;  // an image
    size_t totalBytes = 64 * 1024 * 1024; // all entries expanded
    size_t tagDepth = 256;                // levels of the HTML parser in any markup entry
    size_t listDepth = 32;                // nested lists in the contents and the index
    unsigned long long parserWork = MARKUP_WORK_LIMIT; // see MarkupDepth::work
};

// The names of the contents and index files a project (.hhp) file gives, exactly as the
// toolkit's help data reads them: the bytes as ISO 8859-1 up to the first NUL, "&", "<" and
// ">" written as references, lines of at most 299 characters (a longer one goes on as the
// next), "contents file=" and "index file=" at the start of a line in any case, the last of
// each counting. Empty where there is none.
struct HelpProjectFiles {
    wxString contents;
    wxString index;
};
HelpProjectFiles ReadHelpProjectFiles(const std::string& project);

// Checks the book read from a seekable stream; false with the reason in words ("\"x.html\"
// expands to more than 1048576 bytes").
bool CheckHelpBookStream(wxInputStream& book, wxString& reason,
                         const HelpBookLimits& limits = HelpBookLimits());

// Checks the book file at path: a regular file (opened without blocking) of bounded size, then
// its contents as above.
bool CheckHelpBookFile(const wxString& path, wxString& reason,
                       const HelpBookLimits& limits = HelpBookLimits());
