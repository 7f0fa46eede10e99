/*
 * Defines the version numbers once for every source including the header.
 */
#include "ProgramVersion.h"

int32_t g_verMajor = 0;
int32_t g_verMinor = 0;
int32_t g_verBuild = 0;
