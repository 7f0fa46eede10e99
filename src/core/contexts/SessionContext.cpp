// The context of this session: the environment the program was started with.
#include "core/contexts/EnvContextReader.h"
#include "platform/RegHive.h"

EnvContextData ReadSessionContext(const EnvContextPick&, const EnvContextSources&)
{
    EnvContextData data;
    data.ok = true;
    const auto& start = RegHive::StartEnvironment();
    data.variables.assign(start.begin(), start.end());
    return data;
}
