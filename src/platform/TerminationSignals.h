// The signals that ask the program to end (SIGTERM, SIGHUP, SIGINT), caught from the first
// instant, before the toolkit is up and can take them over.
#pragma once

// Blocks the three signals, so that one that comes stays pending instead of acting. The
// command line program does this first thing: the mask and the pending signals survive exec,
// so a signal that comes before it hands over to the window program reaches that program's
// early handler instead of ending the process with nothing saved.
void HoldTerminationSignals();

// Replaces the default action of the three signals (ending the process, nothing saved) by a
// plain handler that only records which one came, then unblocks them: a signal held since
// before is recorded now. Call before anything that can take time; the toolkit's own handling
// replaces it later.
void CatchTerminationSignalsEarly();

// The signal recorded by the early handler, 0 when none came.
int EarlyTerminationSignal();

// For a run that keeps the default actions (silent mode, a command-line tool): gives the three
// signals their default action back and unblocks them, and ends the process as that signal
// would when one already came (recorded or held).
void ReleaseTerminationSignals();
