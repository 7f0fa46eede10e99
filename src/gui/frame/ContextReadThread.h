// ContextReadThread: reads the environments of the View menu's contexts on a thread of its own,
// so that the window keeps answering (and a signal is honoured) while a login shell runs its
// startup files or a bus is slow to answer.
#pragma once

#include "core/contexts/EnvContextReader.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class wxEvtHandler;

class ContextReadThread {
public:
    // What was read: one entry per context asked for, in that order.
    using Answer = std::vector<EnvContextData>;
    using Done = std::function<void(Answer)>;

    // Starts reading the chosen contexts from sources. done is called later on the window's thread,
    // through handler's queue, unless the read was cancelled before; handler must outlive this
    // object.
    ContextReadThread(wxEvtHandler& handler, std::vector<EnvContextPick> picks,
                      EnvContextSources sources, Done done);
    // Cancels the read.
    ~ContextReadThread();
    ContextReadThread(const ContextReadThread&) = delete;
    ContextReadThread& operator=(const ContextReadThread&) = delete;

    // Drops the answer and ends a login shell being run at once, with all it started. The
    // thread itself ends on its own, as soon as the read it is in allows.
    void Cancel();
    // After Cancel: waits at most timeout for the thread to end; true when it has.
    bool WaitEnded(std::chrono::milliseconds timeout);

private:
    struct Shared;
    static void Run(const std::shared_ptr<Shared>& shared, const std::vector<EnvContextPick>& picks,
                    EnvContextSources sources);

    std::shared_ptr<Shared> m_shared;
};
