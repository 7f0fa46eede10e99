#include "core/MemoPathProbe.h"

PathProbe::Type MemoPathProbe::Query(const wxString& path) const
{
    const auto found = m_answers.find(path);
    if (found != m_answers.end())
        return found->second;
    const Type type = m_probe.Query(path);
    m_answers.emplace(path, type);
    return type;
}
