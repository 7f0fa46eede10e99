// The character classes every reader of startup and environment files shares: what may begin
// and continue a variable's name, and what separates words on a line. The shell, pam_env's
// key check and systemd's env_name_is_valid() agree on the name, ASCII only, whatever the
// locale.
#pragma once

#include <string_view>

#include <wx/string.h>

// A name the shell accepts for a variable: a letter or "_", then letters, digits and "_".
inline bool IsShellNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

inline bool IsShellNameChar(char c)
{
    return IsShellNameStart(c) || (c >= '0' && c <= '9');
}

inline bool IsShellNameStart(wxUniChar c)
{
    return c.IsAscii() && IsShellNameStart(static_cast<char>(c.GetValue()));
}

inline bool IsShellNameChar(wxUniChar c)
{
    return c.IsAscii() && IsShellNameChar(static_cast<char>(c.GetValue()));
}

inline bool IsShellNameBytes(std::string_view name)
{
    if (name.empty() || !IsShellNameStart(name[0]))
        return false;
    for (char c : name)
        if (!IsShellNameChar(c))
            return false;
    return true;
}

inline bool IsShellName(const wxString& name)
{
    if (name.empty() || !IsShellNameStart(name[0]))
        return false;
    for (const wxUniChar c : name)
        if (!IsShellNameChar(c))
            return false;
    return true;
}

// A space or a tab: what separates the words of a line in every format read.
inline bool IsLineBlank(char c)
{
    return c == ' ' || c == '\t';
}
