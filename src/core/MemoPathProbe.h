// MemoPathProbe: answers each distinct path once, for the length of one load.
#pragma once

#include "platform/PathProbe.h"

#include <unordered_map>

#include <wx/hashmap.h>
#include <wx/string.h>

// The same directories appear in many variables (PATH, MANPATH, XDG_DATA_DIRS, ...); a load
// asks the file system about each of them once. The memo is meant to live for one load only,
// so that a reload sees directories that appeared or went away since.
class MemoPathProbe : public PathProbe {
public:
    explicit MemoPathProbe(const PathProbe& probe) : m_probe(probe) {}

    Type Query(const wxString& path) const override;
    Details Inspect(const wxString& path) const override;

    // How many questions went through to the wrapped probe.
    size_t Misses() const { return m_details.size(); }

private:
    // The memo's own answer, asking the wrapped probe the first time; Query needs only its type
    // and so copies nothing.
    const Details& Answer(const wxString& path) const;

    const PathProbe& m_probe;
    mutable std::unordered_map<wxString, Details, wxStringHash, wxStringEqual> m_details;
};
