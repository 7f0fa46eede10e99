// The signals that ask the program to end (SIGTERM, SIGHUP, SIGINT), caught from the first
// instant, before the toolkit is up and can take them over.
#pragma once

// Replaces the default action of the three signals (ending the process, nothing saved) by a
// plain handler that only records which one came. Call before anything that can take time; the
// toolkit's own handling replaces it later.
void CatchTerminationSignalsEarly();

// The signal recorded by the early handler, 0 when none came.
int EarlyTerminationSignal();

// For a run that keeps the default actions (silent mode, a command-line tool): gives the three
// signals their default action back, and ends the process as that signal would when one
// already came.
void ReleaseTerminationSignals();
