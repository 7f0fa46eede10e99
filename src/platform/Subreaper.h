// Ending everything a program started, in whatever session it put it: the process that runs the
// program is made a child subreaper, so that every orphan among its descendants becomes its own
// child, and at the end it kills and reaps its children until it has none.
//
// Both functions make only async-signal-safe calls (no allocation, no locks): they run in a
// child forked from a program with threads, which must not call anything else before exec.
#pragma once

#include <cstddef>

#include <sys/types.h>

// The processes whose parent is `parent`, read from /proc; at most capacity of them are put in
// pids. Returns how many were found, which can be more than capacity.
size_t ListChildProcesses(pid_t parent, pid_t* pids, size_t capacity);

// Kills (SIGKILL) and reaps every child of the calling process, again and again as orphans of
// deeper descendants become its children, until it has no child left. The caller is expected
// to be a child subreaper (prctl PR_SET_CHILD_SUBREAPER), so that nothing it started escapes.
// A child's number cannot name another process until it is reaped, and only children are
// killed: nothing outside the tree can be hit, however fast numbers are reused. Children that
// refuse the signal (a set-user-ID program's) are left, as is everything after 5 seconds.
void EndEveryDescendant();
