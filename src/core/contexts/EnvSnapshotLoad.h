// EnvSnapshotLoad: the one place a snapshot is made, for the window, silent mode, the
// comparison and the saved report alike.
#pragma once

#include "core/contexts/EnvContext.h"
#include "core/contexts/EnvContextReader.h"
#include "core/contexts/EnvReader.h"
#include "core/model/EnvSnapshot.h"
#include "core/sources/StartupFileReader.h"

#include <memory>
#include <optional>

// What to load: which context, how its values are read, where the contexts come from, and
// whether (and from where) to read the startup files for provenance.
struct EnvLoadRequest {
    EnvContextPick context; // this session unless set
    // A null catalogue is taken as the shipped one.
    EnvReadOptions options;
    EnvContextSources sources;
    // Set: provenance is read from the startup files at these locations. Unset: none.
    std::optional<StartupLocations> provenanceFrom;
    // For this session: the secret findings name the user's running programs that hold the
    // same variable (sources.process and sources.uid say where to look).
    bool secretHolders = true;
    // Set: what ReadEnvContext read of the context (on another thread, say), which is then not
    // read again. Ignored for this session.
    std::optional<EnvContextData> read;
};

// A snapshot in two steps, for a caller with work of its own while the file system is asked
// (the grid lays out its rows): Begin reads the values and the startup files and starts asking
// the paths; Finish classifies and judges the tree Begin gave, wherever it has been moved to
// since. For a context other than this session the tree comes out of Begin classified already
// and Finish does nothing.
class EnvSnapshotLoad {
public:
    explicit EnvSnapshotLoad(EnvLoadRequest request);
    ~EnvSnapshotLoad();
    EnvSnapshotLoad(const EnvSnapshotLoad&) = delete;
    EnvSnapshotLoad& operator=(const EnvSnapshotLoad&) = delete;

    const EnvLoadRequest& Request() const { return m_request; }
    EnvSnapshot Begin();
    void Finish(EnvTree& tree);

private:
    EnvLoadRequest m_request;
    std::unique_ptr<EnvTreeLoad> m_pending;
};

// Begin and Finish at once.
EnvSnapshot LoadSnapshot(EnvLoadRequest request);
