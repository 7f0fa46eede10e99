#include "gui/frame/ContextReadThread.h"

#include <wx/event.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

// What the thread and its owner share; it lives as long as either needs it, so that a
// cancelled read's thread may end after its owner (and the window) are gone.
struct ContextReadThread::Shared {
    std::mutex mutex;
    std::condition_variable endedChanged;
    std::atomic<bool> cancel{false};
    wxEvtHandler* handler = nullptr; // null once cancelled: nothing more is queued to it
    Done done;
    bool ended = false;
};

ContextReadThread::ContextReadThread(wxEvtHandler& handler, std::vector<EnvContextPick> picks,
                                     EnvContextSources sources, Done done)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->handler = &handler;
    m_shared->done = std::move(done);
    try {
        std::thread(Run, m_shared, picks, sources).detach();
    } catch (const std::system_error&) {
        // No thread to be had: read here, the window waits as it did before there were any.
        Run(m_shared, picks, sources);
    }
}

ContextReadThread::~ContextReadThread()
{
    Cancel();
}

void ContextReadThread::Cancel()
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->cancel = true;
    m_shared->handler = nullptr;
}

bool ContextReadThread::WaitEnded(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    return m_shared->endedChanged.wait_for(lock, timeout, [this] { return m_shared->ended; });
}

void ContextReadThread::Run(const std::shared_ptr<Shared>& shared,
                            const std::vector<EnvContextPick>& picks, EnvContextSources sources)
{
    sources.login.limits.cancel = &shared->cancel;
    auto answer = std::make_shared<Answer>();
    for (const EnvContextPick& pick : picks) {
        if (shared->cancel)
            break;
        answer->push_back(ReadEnvContext(pick, sources));
    }
    std::lock_guard<std::mutex> lock(shared->mutex);
    // Queued under the lock: once Cancel has returned, nothing more reaches the handler, and
    // what was queued before finds the cancel flag set.
    if (!shared->cancel && shared->handler) {
        shared->handler->CallAfter([shared, answer] {
            Done done;
            {
                std::lock_guard<std::mutex> taking(shared->mutex);
                if (shared->cancel)
                    return;
                done = std::move(shared->done);
            }
            if (done)
                done(std::move(*answer));
        });
    }
    shared->ended = true;
    shared->endedChanged.notify_all();
}
