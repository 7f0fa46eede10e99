// Writing a value so that bash and zsh read back exactly its bytes.
#pragma once

#include <wx/string.h>

#include <string>

// The bytes as one shell word that bash and zsh both read back byte for byte. Printable text
// goes between single quotes; a single quote is written \' between two quoted pieces (so
// "it's" becomes 'it'\''s'); control characters (a newline among them), the C1 controls, the
// line and paragraph separators, the bidirectional controls and bytes that are not UTF-8 go
// into $'...' as octal escapes. The result is printable UTF-8 on one line, so that it survives
// a clipboard and a terminal, and shows what it does. An empty value gives ''.
std::string ShellQuote(const std::string& bytes);

// "export NAME=<quoted value>" for a value as the reader keeps it (see DecodeUtf8Lossless);
// empty when the name cannot be a shell variable's (IsShellName).
wxString ExportCommand(const wxString& name, const wxString& value);
