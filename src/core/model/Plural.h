// Counts in translated texts: the translation lookup picks the plural form from an unsigned int,
// "%lu" prints an unsigned long; a size_t is neither.
#pragma once

#include <climits>
#include <cstddef>

// The count as "%lu" prints it.
inline unsigned long UL(size_t n)
{
    return static_cast<unsigned long>(n);
}

// The count as the plural lookup takes it; a count past its range takes the form of the largest.
inline unsigned PluralCount(size_t n)
{
    return n > UINT_MAX ? UINT_MAX : static_cast<unsigned>(n);
}
