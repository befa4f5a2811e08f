/*
 * Wraps hintsearch and HalfWidthAscii for QByteArray. Readings are appended into a std::string and
 * then copied into a QByteArray.
 */
#include "common/pinyin.h"

#include "common/core/hintsearch.h"

#include <string>

namespace pinyin {

QByteArray HalfWidth(const char* text, qsizetype length)
{
    if (length == 2) {
        // A zero result means the pair has no half-width form, so the two bytes come back as
        // given.
        if (const char ascii = HalfWidthAscii(static_cast<unsigned char>(text[0]),
                                              static_cast<unsigned char>(text[1])))
            return QByteArray(1, ascii);
    }
    return QByteArray(text, length);
}

QByteArray PinyinInitials(const QByteArray& text)
{
    std::string out;
    hintsearch::AppendInitials(text.constData(), std::size_t(text.size()), out);
    return QByteArray(out.data(), qsizetype(out.size()));
}

QByteArray PinyinFull(const QByteArray& text)
{
    std::string out;
    hintsearch::AppendFull(text.constData(), std::size_t(text.size()), out);
    return QByteArray(out.data(), qsizetype(out.size()));
}

} // namespace pinyin
