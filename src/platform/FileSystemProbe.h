// FileSystemProbe: existence queries answered by the machine's own file system.
#pragma once

#include "platform/PathProbe.h"

// Paths are handed to the system as UTF-8, the encoding the variables were read in, so that
// the answer does not depend on the process locale.
class FileSystemProbe : public PathProbe {
public:
    Type Query(const wxString& path) const override;
    Details Inspect(const wxString& path) const override;
    wxString Resolved(const wxString& path) const override;
    // The system's calls hold no state of the probe's.
    bool AllowsConcurrentUse() const override { return true; }

    // The process-wide instance the program uses.
    static const FileSystemProbe& Get();
};
