// The network library the update check runs on, as the About dialog credits it.
#pragma once

#include "core/app/AboutFacts.h"

// libcurl's version in use and the one the program was compiled against, with its licence.
UsedSoftware LibcurlSoftware();
