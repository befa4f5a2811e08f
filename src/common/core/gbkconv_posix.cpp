/*
 * Maps each Direction onto an iconv descriptor opened by encoding name, and passes convert and
 * reset straight to iconv, so errno and the moving pointers are iconv's own.
 */
#include "common/core/gbkconv.h"

#include <iconv.h>

namespace gbkconv {

Converter open(Direction direction)
{
    iconv_t cd = iconv_t(-1);
    switch (direction) {
    case Direction::GbkToUtf16: cd = iconv_open("UTF-16LE", "GBK"); break;
    case Direction::GbkToUtf8: cd = iconv_open("UTF-8", "GBK"); break;
    case Direction::Utf16ToGbk: cd = iconv_open("GBK", "UTF-16LE"); break;
    case Direction::Utf8ToGbk: cd = iconv_open("GBK", "UTF-8"); break;
    }
    // iconv_open reports failure as iconv_t(-1), not null.
    return cd == iconv_t(-1) ? nullptr : Converter(cd);
}

void close(Converter converter)
{
    if (converter)
        iconv_close(iconv_t(converter));
}

std::size_t convert(Converter converter, char** in, std::size_t* inLeft, char** out,
                    std::size_t* outLeft)
{
    return iconv(iconv_t(converter), in, inLeft, out, outLeft);
}

void reset(Converter converter)
{
    // Null input and output put iconv back in its initial shift state.
    iconv(iconv_t(converter), nullptr, nullptr, nullptr, nullptr);
}

} // namespace gbkconv
