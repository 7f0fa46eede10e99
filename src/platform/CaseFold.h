// Comparing texts without regard to case, the same under every locale the program runs in.
#pragma once

#include <wx/string.h>

// The text with every letter in lower case by Unicode's simple mapping (É to é, Σ to σ), not
// by the rules of the process locale, which in the "C" locale leaves all but ASCII alone.
// Characters without a lower case, and bytes kept from text that was not UTF-8, stay as they
// are.
wxString FoldCase(const wxString& text);
