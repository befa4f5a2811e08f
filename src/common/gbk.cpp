#include "common/gbk.h"

#include "common/bytecounts.h"

#include <cerrno>
#include <iconv.h>
#include <cstring>

namespace gbk {
namespace {

constexpr char16_t kEscapeBase = 0xF700; // U+F780..U+F7FF stand for undecodable bytes 0x80..0xFF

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

// The one decoding loop, whatever `cd` decodes to: GBK through iconv, and a byte that does not
// start a valid character (or starts one the text ends inside) goes out as its escape
// character, written by `escape`, decoding going on after it. `out` has room for the worst
// case. Returns the end of what was written.
template <typename WriteEscape>
char* decodeGbk(iconv_t cd, const char* data, qsizetype size, char* out, size_t outLeft,
                WriteEscape escape)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(data);
    size_t inLeft = size_t(size);
    while (inLeft > 0) {
        size_t r = iconv(cd, &in, &inLeft, &out, &outLeft);
        if (r != size_t(-1))
            break;
        if (errno == EILSEQ || errno == EINVAL) {
            // Keep the offending byte as an escape character and go on after it.
            const size_t written =
                escape(char16_t(kEscapeBase + static_cast<unsigned char>(*in)), out);
            out += written;
            outLeft -= written;
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        } else {
            break; // E2BIG cannot happen: the buffer is large enough
        }
    }
    return out;
}

} // namespace

QString decode(const char* data, qsizetype size)
{
    QString out;
    if (size <= 0)
        return out;
    out.resize(size); // never more UTF-16 units than input bytes
    char* begin = reinterpret_cast<char*>(out.data());
    char* end = decodeGbk(converters().toUtf16, data, size, begin, size_t(size) * 2,
                          [](char16_t escape, char* at) {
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
    // Three bytes at most for each input byte: a two-byte character is below U+10000, a
    // one-byte one (the euro sign) or an escape takes three.
    out.resize(size * 3);
    char* begin = out.data();
    char* end = decodeGbk(converters().toUtf8, data, size, begin, size_t(size) * 3,
                          [](char16_t escape, char* at) {
                              at[0] = char(0xE0 | (escape >> 12));
                              at[1] = char(0x80 | ((escape >> 6) & 0x3F));
                              at[2] = char(0x80 | (escape & 0x3F));
                              return size_t(3);
                          });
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
