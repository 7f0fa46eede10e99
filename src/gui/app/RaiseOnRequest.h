// RaiseOnRequest: brings the main window to the front when a second start asks.
#pragma once

#include "platform/InstanceDoorbell.h"

#include <wx/evtloopsrc.h>

#include <memory>

class RaiseOnRequest : public wxEventLoopSourceHandler {
public:
    RaiseOnRequest() = default;
    ~RaiseOnRequest() override;
    RaiseOnRequest(const RaiseOnRequest&) = delete;
    RaiseOnRequest& operator=(const RaiseOnRequest&) = delete;

    // Listens at `name` in `dir` (see InstanceDoorbell); false when it cannot.
    bool Start(const wxString& name, const wxString& dir);

    // Raises the application's top window when a ring came.
    void OnReadWaiting() override;
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    InstanceDoorbell m_doorbell;
    std::unique_ptr<wxEventLoopSource> m_source;
};
