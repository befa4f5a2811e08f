#include "common/gbk.h"

#include "common/bytecounts.h"
#include "common/core/gbkdecode.h"

#include <cerrno>
#include <iconv.h>
#include <cstring>

namespace gbk {
namespace {

using gbkdecode::kEscapeBase;

// iconv descriptors are not thread-safe; one set per thread is cheap and lock-free.
struct Converters {
    iconv_t toUtf16 = iconv_open("UTF-16LE", "GBK");
    iconv_t toUtf8 = iconv_open("UTF-8", "GBK");
    iconv_t fromUtf16 = iconv_open("GBK", "UTF-16LE");
    ~Converters()
    {
        iconv_close(toUtf16);
        iconv_close(toUtf8);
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
    char* begin = reinterpret_cast<char*>(out.data());
    char* end = gbkdecode::Decode(converters().toUtf16, data, size_t(size), begin,
                                  size_t(size) * 2, [](char16_t escape, char* at) {
                                      memcpy(at, &escape, 2);
                                      return size_t(2);
                                  });
    out.resize((end - begin) / 2);
    return out;
}

void toUtf8(const char* data, qsizetype size, QByteArray& out)
{
    if (size <= 0) {
        out.resize(0); // keeps the capacity, unlike clear()
        return;
    }
    out.resize(qsizetype(gbkdecode::Utf8Room(size_t(size))));
    char* begin = out.data();
    char* end = gbkdecode::Decode(converters().toUtf8, data, size_t(size), begin,
                                  gbkdecode::Utf8Room(size_t(size)), gbkdecode::WriteUtf8Escape);
    out.resize(end - begin);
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
    QByteArray out;
    toUtf8(gbkBytes.constData(), gbkBytes.size(), out);
    out.squeeze();
    return out;
}

QByteArray fromUtf8(const QByteArray& utf8Bytes)
{
    return encode(QString::fromUtf8(utf8Bytes));
}


qsizetype wholeCharacters(const char* data, qsizetype size)
{
    for (qsizetype i = size; i > 0; --i) {
        if (static_cast<unsigned char>(data[i - 1]) < 0x40)
            return i;
    }
    return 0;
}

void Utf8Sizer::add(const char* data, qsizetype size)
{
    if (size <= 0)
        return;
    const bytecounts::HighBytes counts = bytecounts::countHighBytes(data, size);
    const auto first = static_cast<unsigned char>(data[0]);
    // The pair across from the last piece into this one.
    const bool crossing = m_lastHigh && first >= 0x40 && first <= 0x7E;
    m_lastHigh = static_cast<unsigned char>(data[size - 1]) >= 0x80;
    m_bytes += size;
    m_high += counts.high;
    m_lowTrails += counts.beforeLowTrail + (crossing ? 1 : 0);
}

} // namespace gbk
