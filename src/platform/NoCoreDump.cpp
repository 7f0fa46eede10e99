/*
 * Zeroes both limits; without privilege, the hard one cannot be raised again.
 */
#include "platform/NoCoreDump.h"

#include <sys/resource.h>

bool ForbidCoreDumps()
{
    const rlimit none{0, 0};
    return setrlimit(RLIMIT_CORE, &none) == 0;
}
