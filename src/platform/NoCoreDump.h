// Keeping a process's memory out of core dumps.
#pragma once

// Sets the process's core file size limit to nothing (soft and hard), so that a crash of the
// report command, whose memory holds every value of the environment it read, secrets among
// them, leaves no core file for others to read. False when the limit could not be set.
bool ForbidCoreDumps();
