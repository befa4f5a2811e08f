// GBK characters on plain bytes: where one ends and how ASCII case folds. A byte of 0x80 or
// more starts a two-byte character unless it is the last byte of the text.
#pragma once

#include <cstddef>

namespace gbkchars {

inline std::size_t CharLength(const char* text, std::size_t size, std::size_t pos)
{
    return (static_cast<unsigned char>(text[pos]) >= 0x80 && pos + 1 < size) ? 2 : 1;
}

inline char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Lower-cases the ASCII letters of `text` in place, leaving every two-byte character as it is.
inline void AsciiLowerInPlace(char* text, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            ++i;
        else
            text[i] = AsciiLower(text[i]);
    }
}

} // namespace gbkchars
