#include "editor/documentio.h"

#include "common/atomicfile.h"
#include "common/bytecounts.h"
#include "common/core/gbkdecode.h"
#include "common/gbk.h"

#include <QFile>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace documentio {

namespace {

// Bytes not initialised: the pieces of a big file take a few megabytes, each written once, so
// clearing them first would only touch every page twice.
class Buffer {
public:
    char* data() { return m_data.get(); }
    const char* data() const { return m_data.get(); }

    // Room for at least `bytes`, the first `keep` bytes kept; grows by half at least, so a
    // buffer asked for a little more each time is not made again each time.
    void reserve(qsizetype bytes, qsizetype keep = 0)
    {
        if (bytes <= m_capacity)
            return;
        const qsizetype capacity = qMax(bytes, m_capacity + m_capacity / 2);
        std::unique_ptr<char[]> grown(new char[size_t(capacity)]);
        if (keep > 0)
            memcpy(grown.get(), m_data.get(), size_t(keep));
        m_data = std::move(grown);
        m_capacity = capacity;
    }

private:
    std::unique_ptr<char[]> m_data;
    qsizetype m_capacity = 0;
};

// One decoded piece: its UTF-8 is the first `size` bytes.
struct Piece {
    Buffer utf8;
    qsizetype size = 0;
};

// The second reading of a file: its whole characters, piece after piece, decoded to UTF-8. The
// bytes after a piece's last cut point wait at the front of the buffer for the next piece.
class PieceDecoder {
public:
    PieceDecoder(QFile& file, Buffer buffer, qsizetype pieceBytes)
        : m_file(file), m_buffer(std::move(buffer)), m_pieceBytes(pieceBytes)
    {
    }

    // Decodes the next piece into `piece`; false once the text has ended or the file failed.
    bool next(Piece& piece)
    {
        while (!m_end) {
            m_buffer.reserve(m_held + m_pieceBytes, m_held);  // a piece without a cut point: read on
            const qint64 got = m_file.read(m_buffer.data() + m_held, m_pieceBytes);
            if (got < 0) {
                m_failed = m_end = true;
                return false;
            }
            qsizetype size = m_held + got;
            const auto* nul =
                static_cast<const char*>(memchr(m_buffer.data() + m_held, 0, size_t(got)));
            if (nul) {
                size = nul - m_buffer.data();
                m_heldNul = true;
            }
            m_end = nul || got == 0;
            const qsizetype whole = m_end ? size : gbk::wholeCharacters(m_buffer.data(), size);
            if (whole > 0) {
                piece.utf8.reserve(qsizetype(gbkdecode::Utf8Room(size_t(whole))));
                piece.size = gbk::toUtf8(m_buffer.data(), whole, piece.utf8.data());
                m_lineEnds.add(piece.utf8.data(), piece.size);
            }
            m_held = size - whole;
            if (m_held > 0 && whole > 0)
                memmove(m_buffer.data(), m_buffer.data() + whole, size_t(m_held));
            if (whole > 0)
                return true;
        }
        return false;
    }

    bool failed() const { return m_failed; }
    bool heldNul() const { return m_heldNul; }
    LineEnd lineEnd() const { return m_lineEnds.result(); }

private:
    QFile& m_file;
    Buffer m_buffer;
    const qsizetype m_pieceBytes;
    qsizetype m_held = 0;
    bool m_end = false;
    bool m_failed = false;
    bool m_heldNul = false;
    LineEndCounter m_lineEnds;
};

// Runs a decoder on a thread of its own, one piece ahead of the caller: while the caller hands
// one piece on, the next is being decoded into the other of two buffers. The decoder is not
// touched by the caller until the relay is gone.
class PieceRelay {
public:
    explicit PieceRelay(PieceDecoder& decoder) : m_thread([this, &decoder] { decode(decoder); }) {}

    ~PieceRelay()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    // The next piece, or null after the last; the piece handed out before is done with.
    const Piece* next()
    {
        std::unique_lock lock(m_mutex);
        if (m_holding) {
            m_holding = false;
            ++m_taken;
            m_changed.notify_all();
        }
        m_changed.wait(lock, [this] { return m_made > m_taken || m_ended; });
        if (m_made == m_taken)
            return nullptr;
        m_holding = true;
        return &m_pieces[m_taken % 2];
    }

private:
    void decode(PieceDecoder& decoder)
    {
        for (;;) {
            Piece* piece = nullptr;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_made - m_taken < 2 || m_stopped; });
                if (m_stopped)
                    break;
                piece = &m_pieces[m_made % 2];  // not the one the caller holds
            }
            const bool more = decoder.next(*piece);
            const std::lock_guard lock(m_mutex);
            if (!more)
                break;
            ++m_made;
            m_changed.notify_all();
        }
        {
            const std::lock_guard lock(m_mutex);
            m_ended = true;
        }
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    Piece m_pieces[2];
    quint64 m_made = 0;   // pieces decoded
    quint64 m_taken = 0;  // pieces the caller is done with
    bool m_holding = false;
    bool m_ended = false;
    bool m_stopped = false;
    std::thread m_thread;  // last: starts once the rest is ready
};

// Files of more pieces than this are decoded on a second thread while the editor takes them in.
constexpr int kPiecesReadInline = 2;

} // namespace

ReadReport ReadUtf8(const QString& path, const Utf8Sink& sink, qsizetype pieceBytes)
{
    ReadReport report;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return report;
    pieceBytes = qMax<qsizetype>(pieceBytes, 1);
    Buffer buffer;
    buffer.reserve(pieceBytes);

    // First reading: how much UTF-8 the text up to a zero byte makes.
    gbk::Utf8Sizer sizer;
    int pieces = 0;
    for (;; ++pieces) {
        const qint64 got = file.read(buffer.data(), pieceBytes);
        if (got < 0)
            return report;
        if (got == 0)
            break;
        const auto* nul = static_cast<const char*>(memchr(buffer.data(), 0, size_t(got)));
        sizer.add(buffer.data(), nul ? nul - buffer.data() : got);
        if (nul)
            break;
    }
    if (!file.seek(0))
        return report;

    // Second reading: each piece of whole characters decoded and handed on. A big file is
    // decoded on the side, beginning while the sink makes room, so the caller mostly finds the
    // next piece ready.
    PieceDecoder decoder(file, std::move(buffer), pieceBytes);
    if (pieces > kPiecesReadInline) {
        PieceRelay relay(decoder);
        sink.reserve(sizer.size());
        while (const Piece* piece = relay.next())
            sink.append(piece->utf8.data(), piece->size);
    } else {
        sink.reserve(sizer.size());
        Piece piece;
        while (decoder.next(piece))
            sink.append(piece.utf8.data(), piece.size);
    }
    if (decoder.failed())
        return report;
    report.readable = true;
    report.heldNul = decoder.heldNul();
    report.lineEnd = decoder.lineEnd();
    return report;
}

qint64 LongestLine(const QString& path, qsizetype pieceBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QByteArray piece(pieceBytes, Qt::Uninitialized);
    qint64 longest = 0, current = 0;
    for (;;) {
        const qint64 got = file.read(piece.data(), piece.size());
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        const char* at = piece.constData();
        const char* const end = at + got;
        while (at < end) {
            const void* found = memchr(at, '\n', size_t(end - at));
            if (!found) {
                current += end - at;
                break;
            }
            const char* stop = static_cast<const char*>(found);
            current += stop - at;
            longest = qMax(longest, current);
            current = 0;
            at = stop + 1;
        }
    }
    // A CR before an LF belongs to the line end; one byte more or less does not matter here.
    return qMax(longest, current);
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

WriteResult WriteUtf8(const QString& path, QByteArrayView utf8)
{
    WriteResult result;
    AtomicFileWriter writer(path);
    if (!writer.open())
        return Write(path, QString::fromUtf8(utf8));  // says what Write says: which comes first
    QByteArray bytes;  // one buffer for every piece
    for (qsizetype at = 0; at < utf8.size();) {
        const qsizetype end = gbk::utf8PieceEnd(utf8, at, kReadPieceBytes);
        if (!gbk::fromUtf8Exact(utf8.sliced(at, end - at), bytes)) {
            // Nothing is written; the whole text says which lines and which character.
            writer.discard();
            return Write(path, QString::fromUtf8(utf8));
        }
        if (!writer.write(bytes.constData(), bytes.size())) {
            result.status = WriteResult::Status::Failed;
            result.reason = writer.errorText();
            return result;
        }
        at = end;
    }
    if (!writer.commit(&result.reason))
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
