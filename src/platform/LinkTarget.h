// Following symbolic links to the file they finally name.
#pragma once

#include <wx/string.h>

#include <string>

// The path that path finally names once every symbolic link on the way is followed (relative
// link texts are taken from the link's own directory). A path that is no link comes back as
// it is; a link to a missing file gives the missing file's path, so that writing creates it
// where the link points. A chain longer than the system's own limit gives path unchanged.
wxString FinalLinkTarget(const wxString& path);

// The text of the symbolic link at path, as bytes; false when path is no link or cannot be
// read, or the text is over 1 MiB (no file system stores one that long).
bool ReadLinkBytes(const std::string& path, std::string& text);

// True when path itself (not what it names) exists, a dangling link included.
bool PathEntryExists(const wxString& path);
