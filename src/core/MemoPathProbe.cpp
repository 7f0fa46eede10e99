#include "core/MemoPathProbe.h"

// Both questions are answered from one inspection: the findings want the details of nearly
// every path the classification asks about, and the file system should be asked once.
PathProbe::Type MemoPathProbe::Query(const wxString& path) const
{
    return Answer(path).type;
}

PathProbe::Details MemoPathProbe::Inspect(const wxString& path) const
{
    return Answer(path);
}

const PathProbe::Details& MemoPathProbe::Answer(const wxString& path) const
{
    const auto found = m_details.find(path);
    if (found != m_details.end())
        return found->second;
    return m_details.emplace(path, m_probe.Inspect(path)).first->second;
}
