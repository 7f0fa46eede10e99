#include "core/model/MemoPathProbe.h"

#include "platform/UsableProcessors.h"

#include <algorithm>

namespace {

// Below this many distinct paths a thread costs more than it saves.
constexpr size_t kPathsPerThread = 64;

enum : unsigned char { PATH_FREE, PATH_TAKEN, PATH_ANSWERED };

} // namespace

// The prefetched paths and their answers. A path is taken by whoever first moves its state from
// free to taken (a worker or the reader); only the taker writes its answer, and the answer is
// read only once the state says answered. The lock and the condition serve a reader that
// waits for a worker.
struct MemoPathProbe::Ahead {
    explicit Ahead(const PathProbe& fileSystem, const std::vector<wxString>& distinct)
        : probe(fileSystem), paths(distinct), answers(paths.size()), states(paths.size())
    {
    }

    // True when this caller took path i and wrote its answer.
    bool Take(size_t i)
    {
        unsigned char expected = PATH_FREE;
        if (!states[i].compare_exchange_strong(expected, PATH_TAKEN))
            return false;
        answers[i] = probe.Inspect(paths[i]);
        states[i].store(PATH_ANSWERED);
        if (readerWaits.load()) {
            // Taken and released so that the wake-up cannot slip in between the reader's test
            // of the state and its wait.
            {
                const std::lock_guard<std::mutex> lock(mutex);
            }
            answered.notify_all();
        }
        return true;
    }

    // From the last path back: the reader asks from the first on, and taking paths it is about
    // to ask would make it wait for them; the two meet once, somewhere in between.
    void Work()
    {
        for (;;) {
            const size_t taken = next.fetch_add(1);
            if (taken >= paths.size() || stop.load())
                return;
            Take(paths.size() - 1 - taken);
        }
    }

    const Details& Answer(size_t i)
    {
        if (states[i].load() != PATH_ANSWERED && !Take(i)) {
            std::unique_lock<std::mutex> lock(mutex);
            readerWaits.store(true);
            answered.wait(lock, [&] { return states[i].load() == PATH_ANSWERED; });
            readerWaits.store(false);
        }
        return answers[i];
    }

    const PathProbe& probe;
    const std::vector<wxString>& paths; // the memo's, unchanged while the threads run
    std::vector<Details> answers;
    std::vector<std::atomic<unsigned char>> states;
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> readerWaits{false};
    std::mutex mutex;
    std::condition_variable answered;
};

MemoPathProbe::MemoPathProbe(const PathProbe& probe) : m_probe(probe)
{
}

MemoPathProbe::~MemoPathProbe()
{
    if (m_ahead)
        m_ahead->stop.store(true);
    for (std::thread& worker : m_workers)
        worker.join();
}

// One processor stays with the reader, which lays out the rows meanwhile: more threads than
// the others would only take turns with it.
unsigned MemoPathProbe::DefaultThreads()
{
    return std::clamp(UsableProcessors() - 1, 1u, 4u);
}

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
    if (m_ahead) {
        const size_t ahead = m_expected.Find(path);
        if (ahead != TextIndex::npos)
            return m_ahead->Answer(ahead);
    }
    const auto found = m_details.find(path);
    if (found != m_details.end())
        return found->second;
    return m_details.emplace(path, m_probe.Inspect(path)).first->second;
}

size_t MemoPathProbe::Misses() const
{
    size_t asked = m_details.size();
    if (m_ahead) {
        for (const auto& state : m_ahead->states)
            asked += state.load() == PATH_ANSWERED ? 1u : 0u;
    }
    return asked;
}

void MemoPathProbe::Prefetch(const std::vector<wxString>& paths, unsigned threads)
{
    if (m_ahead)
        return;
    m_expected.Reserve(paths.size());
    for (const wxString& path : paths)
        Expect(path);
    StartAsking(threads);
}

void MemoPathProbe::Expect(const wxString& path)
{
    if (!m_ahead && m_probe.AllowsConcurrentUse())
        m_expected.Add(path);
}

void MemoPathProbe::StartAsking(unsigned threads)
{
    if (m_ahead)
        return;
    const size_t wanted = threads == 0 || !m_probe.AllowsConcurrentUse()
                              ? 0
                              : std::min<size_t>(threads, m_expected.Size() / kPathsPerThread);
    if (wanted == 0) {
        m_expected.Clear(); // asked as they come, through the memo's own map
        return;
    }
    m_ahead = std::make_unique<Ahead>(m_probe, m_expected.Texts());
    m_workers.reserve(wanted);
    for (size_t i = 0; i < wanted; ++i)
        m_workers.emplace_back([ahead = m_ahead.get()] { ahead->Work(); });
}
