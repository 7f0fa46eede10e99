// How the toolkit's HTML parser (wxHtmlParser, as the help window and the help data use it)
// reads a markup text: which tags it pairs, how deeply it recurses and how much it works,
// worked out without running it. The toolkit trusts a help book; these figures let the check
// refuse a book before the parser overflows its stack or stalls on it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <wx/string.h>

// What reading a markup text costs the toolkit's parser.
struct MarkupDepth {
    // The deepest its recursion goes: one level for each tag whose content is being parsed.
    // An end tag pairs with the latest start tag of its name still unpaired, wherever that is;
    // a tag left unpaired whose handler parses its content anyway (<b>, <ul>, <font>, ...)
    // takes everything after it up to the end of its parent as content.
    size_t elements = 0;
    // How many of those levels are lists (ul, ol) at the deepest: the levels of a contents
    // file, for which the help window keeps a fixed number of slots.
    size_t lists = 0;
    // <pre> tags left unpaired: the toolkit parses what follows such a tag again for each one,
    // which doubles the work with every further one.
    size_t unclosedPre = 0;
    // Steps beyond one pass over the text: start tags an end tag passes while looking for its
    // partner, text scanned for the end of an unclosed <script> or <style>, content copied for a
    // <title> and parsed again for a <pre>.
    unsigned long long work = 0;
};

// The work beyond one pass at which measuring stops: the text is refused then anyway.
constexpr unsigned long long MARKUP_WORK_LIMIT = 64ull * 1024 * 1024;

// Measures a markup entry as the toolkit reads it: its bytes as ISO 8859-1 (every byte one
// character, NULs included), and again in each character set a <meta http-equiv=
// "Content-Type" content="text/html; charset=..."> names (the toolkit reads the page in the
// first it finds before <body>); the larger figures of all. A text naming more than eight sets
// counts as more work than workLimit.
MarkupDepth MeasureMarkupDepth(const std::string& bytes,
                               unsigned long long workLimit = MARKUP_WORK_LIMIT);

// Measures text that is already characters.
MarkupDepth MeasureMarkupText(const std::wstring& text,
                              unsigned long long workLimit = MARKUP_WORK_LIMIT);

// The tag names (upper case) whose handlers, in the help window or in the help data's reading
// of contents and index files, parse the content of an unpaired tag: every other name's
// content is parsed only when its end tag follows.
const std::vector<std::string>& NestingTagNames();
