#include "common/gbk.h"

#include <cerrno>
#include <iconv.h>
#include <cstring>

namespace gbk {
namespace {

constexpr char16_t kEscapeBase = 0xF700; // U+F780..U+F7FF stand for undecodable bytes 0x80..0xFF

// iconv descriptors are not thread-safe; one pair per thread is cheap and lock-free.
struct Converters {
    iconv_t toUtf16 = iconv_open("UTF-16LE", "GBK");
    iconv_t fromUtf16 = iconv_open("GBK", "UTF-16LE");
    ~Converters()
    {
        iconv_close(toUtf16);
        iconv_close(fromUtf16);
    }
};

Converters& converters()
{
    thread_local Converters c;
    return c;
}

} // namespace

QString decode(const char* data, qsizetype size)
{
    QString out;
    if (size <= 0)
        return out;
    out.resize(size); // never more UTF-16 units than input bytes
    iconv_t cd = converters().toUtf16;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(data);
    size_t inLeft = size_t(size);
    char* outPtr = reinterpret_cast<char*>(out.data());
    size_t outLeft = size_t(size) * 2;
    while (inLeft > 0) {
        size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        if (r != size_t(-1))
            break;
        if (errno == EILSEQ || errno == EINVAL) {
            // Keep the offending byte as an escape character and go on after it.
            char16_t esc = char16_t(kEscapeBase + static_cast<unsigned char>(*in));
            memcpy(outPtr, &esc, 2);
            outPtr += 2;
            outLeft -= 2;
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        } else {
            break; // E2BIG cannot happen: the buffer is large enough
        }
    }
    out.resize((reinterpret_cast<QChar*>(outPtr) - out.data()));
    return out;
}

QString decode(const QByteArray& bytes)
{
    return decode(bytes.constData(), bytes.size());
}

QString decodeUntilNul(const QByteArray& bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return decode(bytes.constData(), nul < 0 ? bytes.size() : nul);
}

QByteArray encode(const QString& text, QList<qsizetype>* unencodable)
{
    QByteArray out;
    if (text.isEmpty())
        return out;
    out.resize(text.size() * 2);
    iconv_t cd = converters().fromUtf16;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const char* begin = reinterpret_cast<const char*>(text.constData());
    char* in = const_cast<char*>(begin);
    size_t inLeft = size_t(text.size()) * 2;
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        if (r != size_t(-1))
            break;
        if (errno == E2BIG) {
            const qsizetype used = outPtr - out.data();
            out.resize(out.size() * 2 + 16);
            outPtr = out.data() + used;
            outLeft = size_t(out.size() - used);
            continue;
        }
        // EILSEQ / EINVAL: one UTF-16 unit (or a surrogate pair) GBK has no form for.
        const qsizetype index = (in - begin) / 2;
        const char16_t unit = text.at(index).unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(unit) && index + 1 < text.size()
            && text.at(index + 1).isLowSurrogate())
            units = 2;
        if (outLeft < 1) {
            const qsizetype used = outPtr - out.data();
            out.resize(out.size() * 2 + 16);
            outPtr = out.data() + used;
            outLeft = size_t(out.size() - used);
        }
        if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            *outPtr++ = char(unit - kEscapeBase);
        } else {
            *outPtr++ = '?';
            if (unencodable)
                unencodable->append(index);
        }
        --outLeft;
        in += units * 2;
        inLeft -= size_t(units) * 2;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(outPtr - out.data());
    return out;
}

bool canEncode(const QString& text)
{
    QList<qsizetype> bad;
    encode(text, &bad);
    return bad.isEmpty();
}

QByteArray toUtf8(const QByteArray& gbkBytes)
{
    return decode(gbkBytes).toUtf8();
}

QByteArray fromUtf8(const QByteArray& utf8Bytes)
{
    return encode(QString::fromUtf8(utf8Bytes));
}

} // namespace gbk
