#include "platform/TerminationSignals.h"

#include <csignal>
#include <signal.h>

namespace {

volatile std::sig_atomic_t g_earlySignal = 0;

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

extern "C" void RecordTerminationSignal(int signal)
{
    // Only what is safe inside a signal handler: the rest happens once the program can act.
    g_earlySignal = signal;
}

sigset_t TerminationSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kSignals)
        sigaddset(&set, signal);
    return set;
}

} // namespace

void HoldTerminationSignals()
{
    const sigset_t set = TerminationSignalSet();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

void CatchTerminationSignalsEarly()
{
    struct sigaction action {};
    action.sa_handler = RecordTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        sigaction(signal, &action, nullptr);
    const sigset_t set = TerminationSignalSet();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

int EarlyTerminationSignal()
{
    return g_earlySignal;
}

void ReleaseTerminationSignals()
{
    for (int signal : kSignals)
        std::signal(signal, SIG_DFL);
    // A held signal acts here, with its default action.
    const sigset_t set = TerminationSignalSet();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    if (g_earlySignal != 0)
        std::raise(g_earlySignal);
}
