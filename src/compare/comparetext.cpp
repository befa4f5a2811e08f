#include "compare/comparetext.h"

#include "common/gbk.h"
#include "common/u8.h"

#include <QFile>
#include <QStringDecoder>

namespace compare {

CompareText DecodeCompareText(const QByteArray& bytes)
{
    CompareText t;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder(QByteArrayView(bytes).sliced(3));
        if (!decoder.hasError()) {
            t.text = text;
            t.utf8 = true;
        }
    }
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
        t.error = u8("无法读取 %1：%2").arg(path, file.errorString());
        return t;
    }
    return DecodeCompareText(file.readAll());
}

QStringList UnifiedDiff(const CompareText& left, const CompareText& right, const QString& leftName,
                        const QString& rightName, const QList<DiffHunk>& hunks, int context)
{
    QStringList out;
    if (hunks.isEmpty())
        return out;
    out << QStringLiteral("--- ") + leftName << QStringLiteral("+++ ") + rightName;
    const int nl = int(left.lines.size()), nr = int(right.lines.size());
    auto lineOut = [&](QChar mark, const CompareText& side, int index) {
        out << mark + side.lines.at(index);
        if (index == int(side.lines.size()) - 1 && !side.endsWithNewline)
            out << QStringLiteral("\\ No newline at end of file");
    };
    qsizetype h = 0;
    while (h < hunks.size()) {
        // Hunks whose contexts touch go into one block.
        qsizetype last = h;
        while (last + 1 < hunks.size()
               && hunks[last + 1].leftStart - (hunks[last].leftStart + hunks[last].leftCount) <= 2 * context)
            ++last;
        const int ls = std::max(0, hunks[h].leftStart - context);
        const int rs = std::max(0, hunks[h].rightStart - context);
        const int le = std::min(nl, hunks[last].leftStart + hunks[last].leftCount + context);
        const int re = std::min(nr, hunks[last].rightStart + hunks[last].rightCount + context);
        auto range = [](int start, int count) {
            // An empty range names the line before it, as diff does.
            return count == 0 ? QStringLiteral("%1,0").arg(start)
                              : (count == 1 ? QString::number(start + 1)
                                            : QStringLiteral("%1,%2").arg(start + 1).arg(count));
        };
        out << QStringLiteral("@@ -%1 +%2 @@").arg(range(ls, le - ls), range(rs, re - rs));
        int i = ls, j = rs;
        for (qsizetype k = h; k <= last; ++k) {
            const DiffHunk& d = hunks[k];
            while (i < d.leftStart)
                lineOut(u' ', left, i++), ++j;
            for (int n = 0; n < d.leftCount; ++n)
                lineOut(u'-', left, i++);
            for (int n = 0; n < d.rightCount; ++n)
                lineOut(u'+', right, j++);
        }
        while (i < le)
            lineOut(u' ', left, i++), ++j;
        h = last + 1;
    }
    return out;
}

} // namespace compare
