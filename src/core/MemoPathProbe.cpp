#include "core/MemoPathProbe.h"

// Both questions are answered from one inspection: the findings want the details of nearly
// every path the classification asks about, and the file system should be asked once.
PathProbe::Type MemoPathProbe::Query(const wxString& path) const
{
    return Inspect(path).type;
}

PathProbe::Details MemoPathProbe::Inspect(const wxString& path) const
{
    const auto found = m_details.find(path);
    if (found != m_details.end())
        return found->second;
    const Details details = m_probe.Inspect(path);
    m_details.emplace(path, details);
    return details;
}
