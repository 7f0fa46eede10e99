/*
 * Holds small calculations for the Options dialog that need no window, from checking a stored page
 * number to building the data directory's path.
 */
#include "core/viewrules/OptionsRules.h"

#include "core/prefs/MorlaConfig.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

int SaneOptionsPage(long page)
{
    return page >= 0 && page < OPTIONS_PAGE_COUNT ? static_cast<int>(page) : 0;
}

int ColourPairCount()
{
    // Counts rows from first to last inclusive, two to a pair: rows 10 to 21 would give 12 / 2 =
    // 6.
    return (IE_COLOR_URL_TEXT.row - IE_COLOR_PATH_SLASH_BACK.row + 1) / 2;
}

int PreviewLineWidth(int clientWidth, int charWidth)
{
    if (clientWidth <= 0 || charWidth <= 0)
        return 0;
    return clientWidth / charWidth;
}

wxString PreviewLine(const wxString& label, int width)
{
    wxString line = label;
    // The sign is tested first, as a negative width cast to size_t would be huge.
    if (width > 0 && line.length() < static_cast<size_t>(width))
        line.append(static_cast<size_t>(width) - line.length(), ' ');
    return line;
}

wxString UserDataDir(const wxString& appName)
{
    wxStandardPaths& paths = wxStandardPaths::Get();
    // The same layout start-up sets, so both name the same directory whoever asks first.
    paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
    return paths.GetUserConfigDir() + wxFileName::GetPathSeparator() + appName;
}
