// Keywords told apart in ASCII, without the C library's locale tables: a
// statement's first words are looked at on every opening.
#pragma once

#include <cstddef>

namespace jet {

// The first `n` bytes of `text` spell `upper` (capital letters only) in
// either case.
inline bool SpellsNoCase(const char* text, const char* upper, size_t n)
{
    for (size_t k = 0; k < n; ++k)
        if ((text[k] & ~0x20) != upper[k])
            return false;
    return true;
}

} // namespace jet
