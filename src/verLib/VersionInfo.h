// The fixed file information of an executable's version resource, laid out like the Windows
// VS_FIXEDFILEINFO structure so that callers read the same field names on every system.
#pragma once

#include <cstdint>

struct VS_FIXEDFILEINFO {
    uint32_t dwSignature = 0; // 0xFEEF04BD in a valid block
    uint32_t dwStrucVersion = 0;
    uint32_t dwFileVersionMS = 0; // major << 16 | minor
    uint32_t dwFileVersionLS = 0; // build << 16 | revision
    uint32_t dwProductVersionMS = 0;
    uint32_t dwProductVersionLS = 0;
    uint32_t dwFileFlagsMask = 0;
    uint32_t dwFileFlags = 0;
    uint32_t dwFileOS = 0;
    uint32_t dwFileType = 0;
    uint32_t dwFileSubtype = 0;
    uint32_t dwFileDateMS = 0;
    uint32_t dwFileDateLS = 0;
};
