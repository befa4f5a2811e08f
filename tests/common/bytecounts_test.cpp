// The fast byte counts against a byte-at-a-time count of the same text: long runs that would
// wrap a byte-wide counter, the tail after the last block, pairs at block edges.
#include "common/bytecounts.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Reference count for line ends: every '\r' and every '\n' counts on its own, and a '\r' directly
// followed by '\n' also counts once as crlf, so "\r\n" gives cr 1, lf 1, crlf 1, while a lone '\r'
// at the end gives cr 1 only.
bytecounts::LineEnds slowLineEnds(const QByteArray& t)
{
    bytecounts::LineEnds out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        out.cr += t[i] == '\r';
        out.lf += t[i] == '\n';
        out.crlf += t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n';
    }
    return out;
}

// Reference count for high bytes: every byte from 0x80 up counts, and it also counts as
// beforeLowTrail when the next byte lies in 0x40..0x7E; the last byte has no next byte, so a
// single high byte gives high 1, beforeLowTrail 0.
bytecounts::HighBytes slowHighBytes(const QByteArray& t)
{
    bytecounts::HighBytes out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        // A plain char may be signed, and then bytes from 0x80 up would compare as negative and
        // never count.
        const auto c = static_cast<unsigned char>(t[i]);
        if (c < 0x80)
            continue;
        ++out.high;
        if (i + 1 < t.size()) {
            const auto next = static_cast<unsigned char>(t[i + 1]);
            out.beforeLowTrail += next >= 0x40 && next <= 0x7E;
        }
    }
    return out;
}

QList<QByteArray> texts()
{
    QList<QByteArray> out = {"", "\r", "\r\n", "\xd6\x40", "\xd6", QByteArray(17, '\r'),
                             QByteArray(10000, '\r'), QByteArray(10000, '\n'),
                             QByteArray("\r\n").repeated(6000), QByteArray(10000, '\xd6'),
                             QByteArray("\xdf\x40").repeated(6000), QByteArray("\x80\x7e\x7f\x3f").repeated(3000)};
    // The fixed seed gives the same 300 texts, of 0 to 4999 bytes each, on every run.
    QRandomGenerator random(11);
    static const char kPool[] = "\r\n\r\na\x40\x7e\x7f\x3f\x80\xd6\xff";
    for (int i = 0; i < 300; ++i) {
        QByteArray t(random.bounded(0, 5000), Qt::Uninitialized);
        for (char& c : t)
            c = kPool[random.bounded(int(sizeof kPool) - 1)];
        out << t;
    }
    return out;
}

} // namespace

TEST(ByteCounts, AgreeWithCountingByteByByte)
{
    for (const QByteArray& t : texts()) {
        // Every offset of the start, so blocks fall differently against the bytes.
        for (qsizetype from : {0, 1, 7, 15}) {
            // Offsets past the end are skipped, but an offset equal to the size still runs, on an
            // empty part.
            if (from > t.size())
                continue;
            const QByteArray part = t.mid(from);
            const auto fast = bytecounts::countLineEnds(part.constData(), part.size());
            const auto slow = slowLineEnds(part);
            ASSERT_EQ(fast.cr, slow.cr) << part.size();
            ASSERT_EQ(fast.lf, slow.lf) << part.size();
            ASSERT_EQ(fast.crlf, slow.crlf) << part.size();
            const auto fastHigh = bytecounts::countHighBytes(part.constData(), part.size());
            const auto slowHigh = slowHighBytes(part);
            ASSERT_EQ(fastHigh.high, slowHigh.high) << part.size();
            ASSERT_EQ(fastHigh.beforeLowTrail, slowHigh.beforeLowTrail) << part.size();
        }
    }
}
