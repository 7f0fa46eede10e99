#include "gui/frame/DnDFile.h"
#include "core/model/EnvDisplayText.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

bool DnDFile::OnDropFiles(wxCoord, wxCoord, const wxArrayString& filenames)
{
    wxBusyCursor busy;
    // A name may hold line breaks, terminal escapes or bidi controls that would forge or hide
    // log lines: it is written escaped, one record on one line.
    for (const wxString& name : filenames)
        wxLogMessage(_("Analyzing: %s"), EscapeControls(name));
    return true;
}
