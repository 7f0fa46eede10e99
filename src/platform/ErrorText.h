// The system's text for an error number, as errno and the negated returns of sd-bus give it.
#pragma once

#include <wx/log.h>

inline wxString ErrnoText(int error)
{
    return wxSysErrorMsgStr(static_cast<unsigned long>(error));
}
