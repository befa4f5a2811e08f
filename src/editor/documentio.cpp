#include "editor/documentio.h"

#include "common/atomicfile.h"
#include "common/gbk.h"

#include <QFile>

#include <algorithm>

namespace documentio {

LoadedFile Read(const QString& path)
{
    LoadedFile out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return out;
    out.readable = true;
    out.heldNul = bytes.contains('\0');
    out.text = gbk::decodeUntilNul(bytes);
    return out;
}

WriteResult Write(const QString& path, const QString& text)
{
    WriteResult result;
    QList<qsizetype> unencodable;
    const QByteArray bytes = gbk::encode(text, &unencodable);
    if (!unencodable.isEmpty()) {
        result.status = WriteResult::Status::Unencodable;
        result.badLines = LineNumbers(text, unencodable);
        const qsizetype first = unencodable.first();
        const bool pair = text.at(first).isHighSurrogate() && first + 1 < text.size();
        result.badCharacter = text.mid(first, pair ? 2 : 1);
        return result;
    }
    if (!WriteFileAtomically(path, bytes, &result.reason))
        result.status = WriteResult::Status::Failed;
    return result;
}

LineEnd LineEndOf(const QString& text)
{
    qsizetype crlf = 0, lf = 0, cr = 0;
    const QChar* c = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (c[i] == QLatin1Char('\r')) {
            if (i + 1 < n && c[i + 1] == QLatin1Char('\n')) {
                ++crlf;
                ++i;
            } else {
                ++cr;
            }
        } else if (c[i] == QLatin1Char('\n')) {
            ++lf;
        }
    }
    if (crlf >= lf && crlf >= cr)
        return LineEnd::CrLf;
    return lf >= cr ? LineEnd::Lf : LineEnd::Cr;
}

QList<int> LineNumbers(const QString& text, const QList<qsizetype>& indexes)
{
    QList<int> lines;
    int line = 1;
    qsizetype pos = 0;
    QList<qsizetype> sorted = indexes;
    std::sort(sorted.begin(), sorted.end());
    for (qsizetype index : sorted) {
        for (; pos < index && pos < text.size(); ++pos) {
            const QChar c = text.at(pos);
            if (c == QLatin1Char('\n')
                || (c == QLatin1Char('\r')
                    && (pos + 1 >= text.size() || text.at(pos + 1) != QLatin1Char('\n'))))
                ++line;
        }
        if (lines.isEmpty() || lines.last() != line)
            lines.append(line);
    }
    return lines;
}

} // namespace documentio
