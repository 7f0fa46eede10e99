// Window-free rules of the Options dialog: the page it opens at, the lines of its colour
// preview, and the directory that "Use default path" stands for.
#pragma once

#include <wx/string.h>

// The notebook's pages: General, Log, Updates, Colors.
constexpr int OPTIONS_PAGE_COUNT = 4;

// The page to open at: the stored one when it exists, else the first.
int SaneOptionsPage(long page);

// Number of colour pairs in the preference table (background and text per entry kind).
int ColourPairCount();

// Characters per preview line: the client width divided by the average character width
// (none when either is unusable).
int PreviewLineWidth(int clientWidth, int charWidth);

// One preview line: the label padded on the right with blanks to width characters. A label
// longer than the line is kept whole, never cut.
wxString PreviewLine(const wxString& label, int width);

// The per-user data directory of the program appName: the XDG configuration directory, the
// platform separator and appName.
wxString UserDataDir(const wxString& appName);
