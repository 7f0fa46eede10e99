// The backgrounds of a comparison's marks: what only the first environment has, what only the
// second has, and what both have in another form. The sign in the name cell tells the same
// without colour.
#pragma once

#include <wx/colour.h>

inline wxColour FirstOnlyBack()
{
    return wxColour(248, 214, 214);
}
inline wxColour SecondOnlyBack()
{
    return wxColour(212, 240, 212);
}
inline wxColour ChangedBack()
{
    return wxColour(250, 236, 186);
}
