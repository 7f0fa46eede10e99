// What the window does for a load of this session, for tests of the grid view: a snapshot of
// the session read with the options, provenance from the given startup files (this process's
// own places unless given), shown while the file system answers.
#pragma once

#include "core/contexts/EnvSnapshotLoad.h"
#include "gui/grid/EnvGridView.h"

#include <optional>
#include <utility>

namespace testsupport {

inline const EnvTree* ShowSession(EnvGridView& view, const IniPrefs& prefs,
                                  const EnvReadOptions& options = EnvReadOptions(),
                                  std::optional<StartupLocations> startup = std::nullopt)
{
    EnvLoadRequest request;
    request.options = options;
    request.provenanceFrom = startup ? std::move(*startup) : StartupLocations::FromEnvironment();
    EnvSnapshotLoad load(std::move(request));
    return view.ShowSnapshot(load, prefs);
}

} // namespace testsupport
