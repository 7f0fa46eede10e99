/*
 * Fills a snapshot's tree by one of three routes: a pending two-step load for this session, data
 * read beforehand, or a fresh read of another context. Provenance is added on each route when
 * asked for. Only the session route leaves work in m_pending, which the second step uses up.
 */
#include "core/contexts/EnvSnapshotLoad.h"

#include "core/app/LaunchTrace.h"
#include "core/model/EnvCatalogue.h"
#include "core/provenance/EnvProvenance.h"
#include "core/secrets/SecretHolders.h"

#include <utility>

#include <unistd.h>

EnvSnapshotLoad::EnvSnapshotLoad(EnvLoadRequest request) : m_request(std::move(request))
{
    if (!m_request.options.catalogue)
        m_request.options.catalogue = &EnvCatalogue::Shipped();
}

EnvSnapshotLoad::~EnvSnapshotLoad() = default;

EnvSnapshot EnvSnapshotLoad::Begin()
{
    EnvSnapshot snapshot;
    // Tested before the read data, so a session request takes the two-step route even when that is
    // set.
    if (m_request.context.kind == ENV_CONTEXT_SESSION) {
        m_pending = std::make_unique<EnvTreeLoad>(m_request.options);
        snapshot.tree = m_pending->Begin();
    } else if (m_request.read) {
        snapshot.tree = ContextTreeFrom(m_request.context, *m_request.read, m_request.options);
        snapshot.notes = m_request.read->notes;
    } else {
        snapshot.tree = ReadContextTree(m_request.context, m_request.options, m_request.sources,
                                        &snapshot.notes);
    }
    LaunchTrace::Mark("fill-read");
    if (m_request.provenanceFrom) {
        snapshot.provenance = std::make_shared<const EnvProvenance>(
            EnvProvenance::Read(*m_request.provenanceFrom, m_request.options.catalogue));
        LaunchTrace::Mark("fill-provenance");
    }
    return snapshot;
}

void EnvSnapshotLoad::Finish(EnvTree& tree)
{
    // Null for other contexts and after a first Finish, so a repeated call changes nothing.
    if (!m_pending)
        return;
    m_pending->Finish(tree);
    m_pending.reset();
    // Runs after the classifying step, and only when classification was asked for.
    if (m_request.secretHolders && m_request.options.classify)
        NoteSecretHolders(tree, m_request.sources.uid.value_or(::getuid()), ::getpid(),
                          m_request.sources.process);
}

EnvSnapshot LoadSnapshot(EnvLoadRequest request)
{
    EnvSnapshotLoad load(std::move(request));
    EnvSnapshot snapshot = load.Begin();
    load.Finish(snapshot.tree);
    return snapshot;
}
