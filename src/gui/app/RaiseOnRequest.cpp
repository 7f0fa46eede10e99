/*
 * Hooks the doorbell's descriptor into the event loop, so that a ring from a second start restores
 * and raises the top window.
 */
#include "gui/app/RaiseOnRequest.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>

RaiseOnRequest::~RaiseOnRequest()
{
    m_source.reset(); // stops watching before the socket closes
}

bool RaiseOnRequest::Start(const wxString& name, const wxString& dir)
{
    if (!m_doorbell.Listen(name, dir))
        return false;
    // Null when the loop cannot watch the descriptor; Start then fails although the doorbell
    // already listens.
    m_source.reset(wxEventLoopBase::AddSourceForFD(m_doorbell.Fd(), this, wxEVENT_SOURCE_INPUT));
    return m_source != nullptr;
}

void RaiseOnRequest::OnReadWaiting()
{
    // Rings are taken first, even when no window can be raised.
    if (!m_doorbell.TakeRings() || !wxTheApp)
        return;
    auto* top = dynamic_cast<wxTopLevelWindow*>(wxTheApp->GetTopWindow());
    if (!top)
        return;
    if (top->IsIconized())
        top->Iconize(false);
    top->Raise();
}
