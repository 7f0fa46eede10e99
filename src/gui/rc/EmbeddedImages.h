// The program's images, compiled into the executable and found by name through
// wxXmlResource::Get()->LoadBitmap(), the window icon through LoadIcon().
#pragma once

#include <wx/string.h>

// Puts the images and an XRC document naming them into the memory file system and loads the
// document; only the first call in a process does anything. The caller must have registered the
// image handlers (wxInitAllImageHandlers).
void RegisterEmbeddedImages();

// The memory: address of the XRC document that declares the images.
wxString EmbeddedImagesXrcUrl();
