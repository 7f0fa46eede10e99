/*
 * Logs one message for each dropped file name, under a busy cursor, and accepts every drop.
 */
#include "DnDFile.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

bool DnDFile::OnDropFiles(wxCoord, wxCoord, const wxArrayString& filenames)
{
    wxBusyCursor busy;
    for (const wxString& name : filenames)
        wxLogMessage(_("Analyzing: %s"), name);
    return true;
}
