/*
 * Looks up a window's display and falls back to the primary one when wxDisplay finds none.
 */
#include "gui/frame/DisplayArea.h"

#include <wx/display.h>
#include <wx/window.h>

wxRect DisplayClientArea(const wxWindow* window)
{
    const int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    if (index == wxNOT_FOUND)
        return wxDisplay().GetClientArea();
    return wxDisplay(static_cast<unsigned>(index)).GetClientArea();
}
