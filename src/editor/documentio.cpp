#include "editor/documentio.h"

#include "common/atomicfile.h"
#include "common/bytecounts.h"
#include "common/gbk.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace documentio {

ReadReport ReadUtf8(const QString& path, const Utf8Sink& sink, qsizetype pieceBytes)
{
    ReadReport report;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return report;
    pieceBytes = qMax<qsizetype>(pieceBytes, 1);
    QByteArray buffer(pieceBytes, Qt::Uninitialized);

    // First reading: how much UTF-8 the text up to a zero byte makes.
    gbk::Utf8Sizer sizer;
    for (;;) {
        const qint64 got = file.read(buffer.data(), pieceBytes);
        if (got < 0)
            return report;
        if (got == 0)
            break;
        const auto* nul = static_cast<const char*>(memchr(buffer.constData(), 0, size_t(got)));
        sizer.add(buffer.constData(), nul ? nul - buffer.constData() : got);
        if (nul)
            break;
    }
    if (!file.seek(0))
        return report;
    sink.reserve(sizer.size());

    // Second reading: the whole characters of each piece decoded and handed on; the bytes after
    // the last cut point wait at the front of the buffer for the next piece.
    LineEndCounter lineEnds;
    QByteArray utf8;
    qsizetype held = 0;
    bool end = false;
    while (!end) {
        if (buffer.size() < held + pieceBytes)
            buffer.resize(held + pieceBytes);  // a piece without a cut point: read on
        const qint64 got = file.read(buffer.data() + held, pieceBytes);
        if (got < 0)
            return report;
        qsizetype size = held + got;
        const auto* nul = static_cast<const char*>(memchr(buffer.constData() + held, 0, size_t(got)));
        if (nul) {
            size = nul - buffer.constData();
            report.heldNul = true;
        }
        end = nul || got == 0;
        const qsizetype whole = end ? size : gbk::wholeCharacters(buffer.constData(), size);
        if (whole > 0) {
            gbk::toUtf8(buffer.constData(), whole, utf8);
            lineEnds.add(utf8.constData(), utf8.size());
            sink.append(utf8.constData(), utf8.size());
        }
        held = size - whole;
        if (held > 0 && whole > 0)
            memmove(buffer.data(), buffer.constData() + whole, size_t(held));
    }
    report.readable = true;
    report.lineEnd = lineEnds.result();
    return report;
}

LoadedFile Read(const QString& path)
{
    LoadedFile out;
    QByteArray utf8;
    const ReadReport report =
        ReadUtf8(path, {[&utf8](qsizetype bytes) { utf8.reserve(bytes); },
                        [&utf8](const char* piece, qsizetype size) { utf8.append(piece, size); }});
    if (!report.readable)
        return out;
    out.readable = true;
    out.heldNul = report.heldNul;
    out.text = QString::fromUtf8(utf8);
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

void LineEndCounter::add(const char* text, qsizetype size)
{
    if (size <= 0)
        return;
    // A file's worth of text goes through here as it opens: counted many bytes at a time.
    const bytecounts::LineEnds counts = bytecounts::countLineEnds(text, size);
    m_cr += counts.cr;
    m_lf += counts.lf;
    m_crlf += counts.crlf + (m_pendingCr && text[0] == '\n' ? 1 : 0);
    m_pendingCr = text[size - 1] == '\r';
}

void LineEndCounter::add(const QChar* text, qsizetype size)
{
    if (size <= 0)
        return;
    for (qsizetype i = 0; i < size; ++i) {
        m_cr += text[i] == u'\r';
        m_lf += text[i] == u'\n';
        m_crlf += text[i] == u'\n' && (i > 0 ? text[i - 1] == u'\r' : m_pendingCr);
    }
    m_pendingCr = text[size - 1] == u'\r';
}

LineEnd LineEndCounter::result() const
{
    // Each CR LF was counted as a CR and an LF as well.
    const qsizetype cr = m_cr - m_crlf, lf = m_lf - m_crlf;
    if (m_crlf >= lf && m_crlf >= cr)
        return LineEnd::CrLf;
    return lf >= cr ? LineEnd::Lf : LineEnd::Cr;
}

LineEnd LineEndOf(const QString& text)
{
    LineEndCounter counter;
    counter.add(text.constData(), text.size());
    return counter.result();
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
