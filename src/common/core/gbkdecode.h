// The one GBK decoding loop, over the system's converter (gbkconv.h): a byte that does not start a valid character (or
// starts one the text ends inside) becomes the private-use character U+F700 + byte, so encoding
// gives the very same byte back and a file with stray bytes survives a round trip unchanged.
#pragma once

#include <cerrno>
#include <cstddef>

#include "common/core/gbkconv.h"

namespace gbkdecode {

constexpr char16_t kEscapeBase = 0xF700; // U+F780..U+F7FF stand for undecodable bytes 0x80..0xFF

// Decodes `size` bytes at `data` with `cd` (GBK to whatever it converts to); each undecodable
// byte's escape character goes out through escape(char16_t, char* at), which returns how many
// bytes it wrote. `out` has room for the worst case. Returns the end of what was written.
template <typename WriteEscape>
char* Decode(gbkconv::Converter cd, const char* data, std::size_t size, char* out, std::size_t outLeft,
             WriteEscape escape)
{
    gbkconv::reset(cd);
    char* in = const_cast<char*>(data);
    std::size_t inLeft = size;
    while (inLeft > 0) {
        const std::size_t r = gbkconv::convert(cd, &in, &inLeft, &out, &outLeft);
        if (r != std::size_t(-1))
            break;
        if (errno == EILSEQ || errno == EINVAL) {
            // Keep the offending byte as an escape character and go on after it.
            const std::size_t written =
                escape(char16_t(kEscapeBase + static_cast<unsigned char>(*in)), out);
            out += written;
            outLeft -= written;
            ++in;
            --inLeft;
            gbkconv::reset(cd);
        } else {
            break; // E2BIG cannot happen: the buffer is large enough
        }
    }
    return out;
}

// An escape character as UTF-8 (three bytes).
inline std::size_t WriteUtf8Escape(char16_t escape, char* at)
{
    at[0] = char(0xE0 | (escape >> 12));
    at[1] = char(0x80 | ((escape >> 6) & 0x3F));
    at[2] = char(0x80 | (escape & 0x3F));
    return 3;
}

// Room for the UTF-8 of `size` GBK bytes: three bytes at most for each input byte (a two-byte
// character is below U+10000; a one-byte one, the euro sign, or an escape takes three).
constexpr std::size_t Utf8Room(std::size_t size) { return size * 3; }

} // namespace gbkdecode
