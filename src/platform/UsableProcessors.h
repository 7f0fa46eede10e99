// UsableProcessors: how many processors this process may run on.
#pragma once

// The processors the process's affinity allows (taskset, a container's cpuset), which may be
// fewer than the machine has; at least 1.
unsigned UsableProcessors();
