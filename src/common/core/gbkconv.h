// The GBK converter under the codec: GBK to and from UTF-16LE and UTF-8, strictly, with
// iconv's calling contract, so the decoding loops above it are the same on every system. On
// Linux it is glibc's iconv "GBK"; on Windows code page 936 of the system (gbkconv_win.cpp),
// held to the same strictness: a byte sequence or character without a GBK form stops the call
// with EILSEQ (EINVAL when the input ends inside a character), never a substitute character.
#pragma once

#include <cstddef>

namespace gbkconv {

enum class Direction { GbkToUtf16, GbkToUtf8, Utf16ToGbk, Utf8ToGbk };

using Converter = void*;

// nullptr when the system has no such converter.
Converter open(Direction direction);
void close(Converter converter);

// Converts as much of [*in, *in + *inLeft) as fits into [*out, *out + *outLeft), moving both.
// Returns 0 when all input was converted; otherwise std::size_t(-1) with errno EILSEQ (an
// invalid or unconvertible sequence at *in), EINVAL (the input ends inside a sequence) or
// E2BIG (the output is full).
std::size_t convert(Converter converter, char** in, std::size_t* inLeft, char** out,
                    std::size_t* outLeft);

// Back to the initial state, after an error.
void reset(Converter converter);

} // namespace gbkconv
