// The codec's converter is glibc's iconv on Linux and code page 936 of the system on Windows:
// both must give the very same characters for every GBK byte pair and the very same bytes for
// every character, or a script saved on one system reads differently on the other. The whole
// table is reduced to a digest, the same on every system.
#include "common/gbk.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

// Every pair a lead byte may start (trail bytes 0x40..0xFE), then the bytes 0x80 and 0xFF
// alone, each decoded on its own line.
QByteArray everyPairDecoded()
{
    QByteArray out;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const char pair[2] = {char(lead), char(trail)};
            out += gbk::decode(pair, 2).toUtf8();
            out += '\n';
        }
    }
    for (const char single : {char(0x80), char(0xFF)}) {
        out += gbk::decode(&single, 1).toUtf8();
        out += '\n';
    }
    return out;
}

// Every character of the Basic Multilingual Plane but the surrogates, encoded on its own:
// its bytes, or "?" and a mark when GBK has no form for it.
QByteArray everyCharacterEncoded()
{
    QByteArray out;
    for (char32_t code = 1; code < 0x10000; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF)
            continue;
        QList<qsizetype> unencodable;
        out += gbk::encode(QString(QChar(char16_t(code))), &unencodable);
        out += unencodable.isEmpty() ? '\n' : '!';
    }
    return out;
}

QByteArray digest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(32);
}

} // namespace

TEST(GbkCodePage, EveryPairAndEveryCharacterAsOnEverySystem)
{
    // A few pairs spelt out, so a difference in the digest has a readable neighbour.
    const struct {
        QByteArray gbk;
        const char* utf8;
    } samples[] = {
        {"\x80", "\u20AC"},            // the euro sign
        {"\xB0\xA1", "\u554A"},        // 啊, the first hanzi
        {"\xA1\xA1", "\u3000"},        // the ideographic space
        {"\xA1\xA4", "\u00B7"},        // the middle dot
        {"\xA3\xA4", "\uFFE5"},        // the full-width yuan sign
        {"\xFE\x4F", "\uFA29"},        // a compatibility ideograph near the end of the table
    };
    for (const auto& s : samples)
        EXPECT_EQ(gbk::decode(s.gbk), QString::fromUtf8(s.utf8)) << s.gbk.toHex().constData();
    // The user-defined areas, which code page 936 maps to private use and glibc does not map,
    // and a byte that starts nothing come back as escapes, byte by byte; and a private-use
    // character has no GBK form.
    const auto escapes = [](std::initializer_list<int> bytes) {
        QString out;
        for (int b : bytes)
            out += b < 0x80 ? QChar(char16_t(b)) : QChar(char16_t(0xF700 + b));
        return out;
    };
    EXPECT_EQ(gbk::decode(QByteArray("\xAA\xA1")), escapes({0xAA, 0xA1}));
    EXPECT_EQ(gbk::decode(QByteArray("\xFE\x50")), escapes({0xFE, 0x50}));
    EXPECT_EQ(gbk::decode(QByteArray("\xA1\x40")), escapes({0xA1, 0x40}));
    EXPECT_EQ(gbk::decode(QByteArray("\xFF")), escapes({0xFF}));
    EXPECT_FALSE(gbk::canEncode(QString(QChar(0xE000))));
    EXPECT_FALSE(gbk::canEncode(QString(QChar(0xE815))));

    EXPECT_EQ(digest(everyPairDecoded()), QByteArray("6cb9e830751585fba5630aec1574018a"));
    EXPECT_EQ(digest(everyCharacterEncoded()), QByteArray("345193c8657b12a9082a9544a41c52fe"));
}
