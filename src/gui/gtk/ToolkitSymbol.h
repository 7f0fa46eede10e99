// Functions of GTK, looked up in the running process.
#pragma once

#include <dlfcn.h>

// GTK is loaded by the toolkit; the program is not linked against it directly, so its
// functions are looked up where the toolkit loaded them. Null when the process has none.
template <typename Fn> Fn LookupToolkitSymbol(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}
