// The main window's keyboard: where the focus goes at the first show, after a dialog or a menu,
// with Tab and Shift+Tab, and with Escape.
#include "gui/frame/MorlaFrame.h"
#include "gui/grid/EnvGridView.h"

#include <wx/aui/auibar.h>
#include <wx/textctrl.h>

#include <algorithm>

void MyFrame::ConnectFocus()
{
    // The tools are for the mouse (each has a menu item with a key): a toolbar holding the
    // focus would take the first key meant for the grid, and it tells no screen reader
    // what it is.
    for (wxAuiToolBar* bar : {m_toolbarEdit, m_toolbarSave, m_toolbarPersp, m_toolbarHelp})
        bar->SetCanFocus(false);
    Bind(wxEVT_CHILD_FOCUS, &MyFrame::OnChildFocus, this);
    Bind(wxEVT_ACTIVATE, &MyFrame::OnFrameActivate, this);
    Bind(wxEVT_CHAR_HOOK, &MyFrame::OnFrameCharHook, this);
    Bind(wxEVT_MENU_CLOSE, &MyFrame::OnMenuClosed, this);
}

void MyFrame::OnMenuClosed(wxMenuEvent& event)
{
    event.Skip();
    // The same for a menu: its edge would stay behind as a line across the rows.
    Refresh();
}

bool MyFrame::Show(bool show)
{
    const bool changed = MyFrameBase::Show(show);
    // The grid has the keyboard from the first show on, not whatever the toolkit picks.
    if (show)
        RestoreFocus();
    return changed;
}

std::vector<wxWindow*> MyFrame::FocusPlaces() const
{
    std::vector<wxWindow*> places;
    if (IsFilterFieldShown())
        places.push_back(m_textFilter);
    places.push_back(m_pgMgr->GetGrid());
    if (wxTextCtrl* description = m_envView->DescriptionText();
        description && description->IsShown())
        places.push_back(description);
    if (m_auiMgr->GetPane(wxS("logPanel")).IsShown())
        places.push_back(m_textCtrlLog);
    return places;
}

wxWindow* MyFrame::FocusPlaceOf(wxWindow* window) const
{
    if (!window)
        return nullptr;
    // The grid's editor of a value belongs to the grid.
    for (wxWindow* place : FocusPlaces()) {
        if (place == window || place->IsDescendant(window))
            return place;
    }
    return nullptr;
}

void MyFrame::RestoreFocus()
{
    if (IsBeingDeleted() || FocusPlaceOf(FindFocus()))
        return;
    wxWindow* target = m_focusPlace.get();
    const std::vector<wxWindow*> places = FocusPlaces();
    if (!target || std::find(places.begin(), places.end(), target) == places.end())
        target = m_pgMgr->GetGrid();
    target->SetFocus();
}

void MyFrame::OnChildFocus(wxChildFocusEvent& event)
{
    event.Skip();
    if (wxWindow* place = FocusPlaceOf(FindFocus()))
        m_focusPlace = place;
}

void MyFrame::OnFrameActivate(wxActivateEvent& event)
{
    event.Skip();
    // A dialog or another window that closes gives the window back: the keyboard goes where it
    // was, once the toolkit has placed its own focus. What the closed window covered is drawn
    // again whole: the grid redraws an uncovered strip one pixel short, which leaves a line
    // across the coloured rows.
    if (event.GetActive()) {
        CallAfter([this] {
            RestoreFocus();
            Refresh();
        });
    }
}

void MyFrame::OnFrameCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    wxWindow* place = FocusPlaceOf(FindFocus());
    wxWindow* grid = m_pgMgr->GetGrid();
    if (place && key == WXK_TAB && (modifiers == wxMOD_NONE || modifiers == wxMOD_SHIFT)) {
        // The grid, the description and the log in turn, and round again; the filter field
        // first while it is open.
        const std::vector<wxWindow*> places = FocusPlaces();
        const auto at = std::find(places.begin(), places.end(), place) - places.begin();
        const auto count = static_cast<std::ptrdiff_t>(places.size());
        const std::ptrdiff_t step = modifiers == wxMOD_SHIFT ? count - 1 : 1;
        places[static_cast<size_t>((at + step) % count)]->SetFocus();
        return;
    }
    if (key == WXK_ESCAPE && modifiers == wxMOD_NONE && place && place != grid &&
        place != m_textFilter) {
        // Out of the description or the log, back to the row it describes. (The filter field
        // closes itself on Escape, and an editor in the grid ends with it.)
        grid->SetFocus();
        return;
    }
    event.Skip();
}
