// The predefined roots, value types, key paths and the typed value of the registry stand-in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

// Predefined roots of the registry.
enum RegRoot { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

// Value types, with the numbers the Windows registry gives them. A value may carry a number
// that is none of these; it is listed but never read as text.
enum RegValueType : unsigned long {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_DWORD_BIG_ENDIAN = 5,
    REG_LINK = 6,
    REG_MULTI_SZ = 7,
    REG_QWORD = 11,
};

// The two keys that hold the variables.
constexpr const char* REG_USER_ENV_KEY = "Environment";
constexpr const char* REG_SYSTEM_ENV_KEY =
    "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

// One named, typed value of a key. The data are kept as bytes, as the registry keeps them:
// text as its bytes (meant to be UTF-8, but anything is accepted), a list of texts as texts
// each ended by a NUL, a number as four bytes, least significant first.
struct RegValue {
    wxString name;
    unsigned long type = REG_SZ;
    std::string data;

    static RegValue Text(const wxString& name, const std::string& bytes,
                         unsigned long type = REG_SZ);
    static RegValue MultiText(const wxString& name, const std::vector<std::string>& texts);
    static RegValue Dword(const wxString& name, uint32_t number);
};

// The name of a value type as the registry writes it ("REG_SZ"), or its number.
wxString RegValueTypeName(unsigned long type);
// The name of a root as the registry writes it ("HKEY_CURRENT_USER").
wxString RegRootName(RegRoot root);
