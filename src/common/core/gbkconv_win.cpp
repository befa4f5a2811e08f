#include "common/core/gbkconv.h"

#include <windows.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace gbkconv {
namespace {

constexpr UINT kCodePage = 936;

// Code page 936 also maps the user-defined areas of GBK to private-use characters; the GBK of
// glibc does not, and the codec keeps U+F780..U+F7FF for bytes that decode to nothing. So no
// private-use character is taken in either direction, and both systems agree.
bool privateUse(char16_t unit) { return unit >= 0xE000 && unit <= 0xF8FF; }

// Both directions as tables, filled once from the system's own conversion of each character.
struct Tables {
    std::array<char16_t, 0x10000> toUnicode{};   // GBK (lead << 8 | trail, or the byte) -> unit
    std::array<std::uint16_t, 0x10000> toGbk{};  // unit -> GBK, 0 where GBK has none

    Tables()
    {
        for (unsigned c = 0; c < 0x80; ++c) {
            toUnicode[c] = char16_t(c);
            toGbk[c] = std::uint16_t(c);
        }
        auto take = [this](const char* bytes, int size, unsigned key) {
            wchar_t wide[2];
            if (MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes, size, wide, 2) != 1)
                return;
            const char16_t unit = char16_t(wide[0]);
            if (unit == 0 || privateUse(unit) || (unit >= 0xD800 && unit <= 0xDFFF))
                return;
            // Only a character that comes back to the very same bytes is GBK's.
            char back[4];
            BOOL lossy = FALSE;
            const int n = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide, 1, back,
                                              sizeof back, nullptr, &lossy);
            if (lossy || n != size || std::memcmp(back, bytes, std::size_t(size)) != 0)
                return;
            toUnicode[key] = unit;
            toGbk[unit] = std::uint16_t(key);
        };
        const char euro = char(0x80);
        take(&euro, 1, 0x80);
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F)
                    continue;
                const char pair[2] = {char(lead), char(trail)};
                take(pair, 2, (lead << 8) | trail);
            }
        }
    }
};

const Tables& tables()
{
    static const Tables t;
    return t;
}

struct State {
    Direction direction;
};

std::size_t fail(int error)
{
    errno = error;
    return std::size_t(-1);
}

// Writes one character; false when the output has no room for it.
bool putUnicode(Direction direction, char16_t unit, char*& out, std::size_t& outLeft)
{
    if (direction == Direction::GbkToUtf16) {
        if (outLeft < 2)
            return false;
        out[0] = char(unit & 0xFF);
        out[1] = char(unit >> 8);
        out += 2;
        outLeft -= 2;
        return true;
    }
    const std::size_t size = unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
    if (outLeft < size)
        return false;
    if (size == 1) {
        out[0] = char(unit);
    } else if (size == 2) {
        out[0] = char(0xC0 | (unit >> 6));
        out[1] = char(0x80 | (unit & 0x3F));
    } else {
        out[0] = char(0xE0 | (unit >> 12));
        out[1] = char(0x80 | ((unit >> 6) & 0x3F));
        out[2] = char(0x80 | (unit & 0x3F));
    }
    out += size;
    outLeft -= size;
    return true;
}

std::size_t fromGbk(Direction direction, char** in, std::size_t* inLeft, char** out,
                    std::size_t* outLeft)
{
    const Tables& t = tables();
    while (*inLeft > 0) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(*in);
        unsigned key = bytes[0];
        std::size_t used = 1;
        if (key >= 0x81 && key <= 0xFE) {
            if (*inLeft < 2)
                return fail(EINVAL);
            key = (key << 8) | bytes[1];
            used = 2;
        }
        const char16_t unit = t.toUnicode[key];
        if (unit == 0 && key != 0)
            return fail(EILSEQ);
        if (!putUnicode(direction, unit, *out, *outLeft))
            return fail(E2BIG);
        *in += used;
        *inLeft -= used;
    }
    return 0;
}

// The next character of UTF-16LE or UTF-8 input: its code point and how many bytes it takes;
// 0 bytes when the input ends inside it, -1 when it is no valid character.
struct Next {
    char32_t code;
    int size;
};

Next nextUtf16(const unsigned char* p, std::size_t left)
{
    if (left < 2)
        return {0, 0};
    const char16_t unit = char16_t(p[0] | (p[1] << 8));
    if (unit < 0xD800 || unit > 0xDFFF)
        return {unit, 2};
    if (unit >= 0xDC00)
        return {0, -1};
    if (left < 4)
        return {0, 0};
    const char16_t low = char16_t(p[2] | (p[3] << 8));
    if (low < 0xDC00 || low > 0xDFFF)
        return {0, -1};
    return {char32_t(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)), 4};
}

Next nextUtf8(const unsigned char* p, std::size_t left)
{
    const unsigned c = p[0];
    if (c < 0x80)
        return {c, 1};
    int size;
    char32_t code;
    char32_t least;
    if (c >= 0xC2 && c < 0xE0) {
        size = 2, code = c & 0x1F, least = 0x80;
    } else if (c >= 0xE0 && c < 0xF0) {
        size = 3, code = c & 0x0F, least = 0x800;
    } else if (c >= 0xF0 && c < 0xF5) {
        size = 4, code = c & 0x07, least = 0x10000;
    } else {
        return {0, -1};
    }
    for (int i = 1; i < size; ++i) {
        if (std::size_t(i) >= left)
            return {0, 0};
        if ((p[i] & 0xC0) != 0x80)
            return {0, -1};
        code = (code << 6) | (p[i] & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {0, -1};
    return {code, size};
}

std::size_t toGbk(Direction direction, char** in, std::size_t* inLeft, char** out,
                  std::size_t* outLeft)
{
    const Tables& t = tables();
    while (*inLeft > 0) {
        const auto* p = reinterpret_cast<const unsigned char*>(*in);
        const Next next = direction == Direction::Utf16ToGbk ? nextUtf16(p, *inLeft)
                                                             : nextUtf8(p, *inLeft);
        if (next.size == 0)
            return fail(EINVAL);
        if (next.size < 0 || next.code > 0xFFFF)
            return fail(EILSEQ);
        const std::uint16_t gbk = t.toGbk[next.code];
        if (gbk == 0 && next.code != 0)
            return fail(EILSEQ);
        const std::size_t size = gbk > 0xFF ? 2 : 1;
        if (*outLeft < size)
            return fail(E2BIG);
        if (size == 2)
            *(*out)++ = char(gbk >> 8);
        *(*out)++ = char(gbk & 0xFF);
        *outLeft -= size;
        *in += next.size;
        *inLeft -= std::size_t(next.size);
    }
    return 0;
}

} // namespace

Converter open(Direction direction)
{
    (void)tables();
    return new State{direction};
}

void close(Converter converter)
{
    delete static_cast<State*>(converter);
}

std::size_t convert(Converter converter, char** in, std::size_t* inLeft, char** out,
                    std::size_t* outLeft)
{
    if (!in || !*in)
        return 0;  // a reset: the conversion keeps no state between characters
    const Direction direction = static_cast<State*>(converter)->direction;
    if (direction == Direction::GbkToUtf16 || direction == Direction::GbkToUtf8)
        return fromGbk(direction, in, inLeft, out, outLeft);
    return toGbk(direction, in, inLeft, out, outLeft);
}

void reset(Converter) {}

} // namespace gbkconv
