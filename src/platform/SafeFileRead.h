// Reading a small configuration file without trusting what the path names.
#pragma once

#include <string>

#include <wx/string.h>

// The largest environment file the program reads: far more than any real one, small enough
// that a wrong file cannot stall the program or fill its memory.
constexpr size_t SAFE_FILE_READ_LIMIT = 1024 * 1024;

// Reads the whole file at path when it is a regular file of at most limit bytes. A FIFO, a
// device, a socket or a directory is refused without reading from it (so a FIFO with no
// writer cannot block the program), and so is a larger file. False with the reason in words
// ("it is a FIFO, not a regular file", the system's error text, ...).
bool ReadRegularFile(const wxString& path, size_t limit, std::string& content, wxString& reason);

// Opens the file at path for reading when it is a regular file of at most limit bytes, with
// the same refusals as ReadRegularFile, and hands over the descriptor (close-on-exec); -1 with
// the reason in words otherwise. For readers that go through the file themselves.
int OpenRegularFile(const wxString& path, unsigned long long limit, wxString& reason);
