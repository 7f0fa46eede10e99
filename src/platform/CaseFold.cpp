#include "platform/CaseFold.h"

#include <clocale>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

namespace {

// glibc carries the full Unicode case tables in its built-in C.UTF-8 locale; when it cannot be
// had, the process locale is the fallback.
locale_t UnicodeLocale()
{
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

} // namespace

wxString FoldCase(const wxString& text)
{
    const locale_t locale = UnicodeLocale();
    wxString out;
    out.reserve(text.length());
    for (const wxUniChar c : text) {
        const wxUint32 code = c.GetValue();
        if (code >= 0xD800 && code <= 0xDFFF) { // a kept byte: no letter
            out << c;
            continue;
        }
        const auto wide = static_cast<wint_t>(code);
        const wint_t lower = locale ? towlower_l(wide, locale) : std::towlower(wide);
        out << wxUniChar(static_cast<wxUint32>(lower));
    }
    return out;
}
