// The image files compiled into the program; the table is generated at build time by
// cmake/MorlaResources.cmake from the files in this folder.
#pragma once

#include <cstddef>

struct EmbeddedImageFile {
    const char* resourceName; // the name wxXmlResource::LoadBitmap looks up
    const char* fileName;     // the file's name in the memory file system
    const char* mimeType;     // empty for XPM: the memory file system tells it by extension
    const unsigned char* data;
    size_t size;
};

extern const EmbeddedImageFile g_embeddedImageFiles[];
extern const size_t g_embeddedImageFileCount;
