/*
 * Reads a file for comparing in two forms: decoded text with split lines for the window, and raw
 * bytes with line views for the command line. Both take a file as UTF-8 only when it starts with a
 * byte-order mark and the rest decodes without error; otherwise it is GBK. UnifiedDiff prints the
 * hunks of the line diff over two CompareBytes. It converts each line to UTF-8 only as that line
 * is written.
 */
#include "compare/comparetext.h"

#include "common/gbk.h"
#include "common/u8.h"

#include <QFile>
#include <QStringDecoder>

#include <cstring>

namespace compare {

CompareText DecodeCompareText(const QByteArray& bytes)
{
    CompareText t;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        // Stateless: an incomplete sequence at the end counts as an error instead of being held
        // back for more input.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder(QByteArrayView(bytes).sliced(3));
        if (!decoder.hasError()) {
            t.text = text;
            t.utf8 = true;
        }
    }
    // Without a mark, or with a mark before invalid UTF-8, all the bytes are decoded as GBK, the
    // mark's bytes included.
    if (!t.utf8)
        t.text = gbk::decode(bytes);
    t.lines = SplitCompareLines(t.text, &t.endsWithNewline);
    return t;
}

CompareText ReadCompareText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        CompareText t;
        // The result holds no lines and keeps endsWithNewline true; callers check `error` first.
        t.error = u8("无法读取 %1：%2").arg(path, file.errorString());
        return t;
    }
    return DecodeCompareText(file.readAll());
}

QByteArray CompareBytes::lineUtf8(qsizetype index) const
{
    const QByteArrayView line = lines.at(index);
    // The line keeps any CR before its LF; GBK lines are converted one at a time, only when
    // printed.
    return utf8 ? line.toByteArray() : gbk::toUtf8(line.toByteArray());
}

CompareBytes ReadCompareBytes(const QString& path)
{
    CompareBytes t;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        t.error = u8("无法读取 %1：%2").arg(path, file.errorString());
        return t;
    }
    t.bytes = file.readAll();
    if (t.bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        (void)decoder(QByteArrayView(t.bytes).sliced(3));
        if (!decoder.hasError()) {
            t.utf8 = true;
            // The mark is cut only when the rest is valid UTF-8; otherwise it stays in `bytes` and
            // is read as GBK.
            t.bytes.remove(0, 3);
        }
    }
    // A line feed never sits inside a GBK character, so the bytes split as the text would.
    const char* data = t.bytes.constData();
    const qsizetype size = t.bytes.size();
    qsizetype from = 0;
    // "a\nb" gives the lines "a" and "b"; "a\n" gives only "a", because the loop stops when `from`
    // reaches the size. An empty file gives no lines.
    while (from < size) {
        const void* lf = std::memchr(data + from, '\n', size_t(size - from));
        const qsizetype end = lf ? static_cast<const char*>(lf) - data : size;
        t.lines.append(QByteArrayView(data + from, end - from));
        from = end + 1;
    }
    // An empty file counts as ending in a newline, so no "No newline" marker is printed for it.
    t.endsWithNewline = size == 0 || data[size - 1] == '\n';
    return t;
}

QByteArray UnifiedDiff(const CompareBytes& left, const CompareBytes& right, const QString& leftName,
                       const QString& rightName, const QList<DiffHunk>& hunks, int context)
{
    QByteArray out;
    if (hunks.isEmpty())
        return out;
    out += "--- " + leftName.toUtf8() + "\n+++ " + rightName.toUtf8() + "\n";
    const int nl = int(left.lines.size()), nr = int(right.lines.size());
    // The marker follows only the side's last line, and only when the file lacks a final LF.
    auto lineOut = [&](char mark, const CompareBytes& side, int index) {
        out += mark;
        out += side.lineUtf8(index);
        out += '\n';
        if (index == int(side.lines.size()) - 1 && !side.endsWithNewline)
            out += "\\ No newline at end of file\n";
    };
    qsizetype h = 0;
    while (h < hunks.size()) {
        // Hunks whose contexts touch go into one block.
        qsizetype last = h;
        while (last + 1 < hunks.size()
               && hunks[last + 1].leftStart - (hunks[last].leftStart + hunks[last].leftCount) <= 2 * context)
            ++last;
        // The block's bounds are clipped to the files, so a change near either end gets less
        // context.
        const int ls = std::max(0, hunks[h].leftStart - context);
        const int rs = std::max(0, hunks[h].rightStart - context);
        const int le = std::min(nl, hunks[last].leftStart + hunks[last].leftCount + context);
        const int re = std::min(nr, hunks[last].rightStart + hunks[last].rightCount + context);
        // With ls 4 and 7 lines, the range prints as "5,7". One line prints only its number. An
        // empty range prints "4,0".
        auto range = [](int start, int count) {
            // An empty range names the line before it, as diff does.
            return count == 0 ? QByteArray::number(start) + ",0"
                              : (count == 1 ? QByteArray::number(start + 1)
                                            : QByteArray::number(start + 1) + ',' + QByteArray::number(count));
        };
        out += "@@ -" + range(ls, le - ls) + " +" + range(rs, re - rs) + " @@\n";
        int i = ls, j = rs;
        for (qsizetype k = h; k <= last; ++k) {
            const DiffHunk& d = hunks[k];
            // Context lines advance both sides together; this relies on the hunks keeping left and
            // right offsets in step between changes.
            while (i < d.leftStart)
                lineOut(' ', left, i++), ++j;
            for (int n = 0; n < d.leftCount; ++n)
                lineOut('-', left, i++);
            for (int n = 0; n < d.rightCount; ++n)
                lineOut('+', right, j++);
        }
        // The trailing context runs to the clipped end `le`.
        while (i < le)
            lineOut(' ', left, i++), ++j;
        h = last + 1;
    }
    return out;
}

} // namespace compare
