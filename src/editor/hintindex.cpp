/*
 * Wraps hintsearch::Index for Qt byte arrays. Add puts words in, and Search walks the index's
 * arrays with a parsed query, copying each match out as a HintEntry. The prepared form is written
 * from those arrays and parsed back into them; FromPrepared and ReadPreparedFile leave the index
 * as it was on any failure.
 */
#include "editor/hintindex.h"

#include <QFile>

#include <cstring>
#include <vector>

int HintIndex::Add(const QByteArray& word, int kind)
{
    return int(m_index.Add(std::string_view(word.constData(), std::size_t(word.size())), kind));
}

int HintIndex::size() const
{
    return int(m_index.size());
}

QList<HintEntry> HintIndex::Search(const QByteArray& query) const
{
    const hintsearch::Arrays a = m_index.arrays();
    const hintsearch::Query q(std::string_view(query.constData(), std::size_t(query.size())));
    QList<HintEntry> results;
    // With an empty query, room for every entry is reserved up front, so appending does not regrow
    // the list.
    if (q.empty())
        results.reserve(qsizetype(a.entries));
    hintsearch::ForEachMatch(a, q, [&a, &results](std::size_t i) {
        const std::string_view word = a.word(i);
        results.append(HintEntry{QByteArray(word.data(), qsizetype(word.size())), a.kind(i)});
    });
    return results;
}

QByteArray HintIndex::ToPrepared() const
{
    const hintsearch::Arrays a = m_index.arrays();
    QByteArray out(qsizetype(hintsearch::PreparedSize(a)), Qt::Uninitialized);
    hintsearch::WritePrepared(a, out.data());
    return out;
}

bool HintIndex::IsPrepared(const QByteArray& bytes)
{
    return hintsearch::IsPrepared(bytes.constData(), std::size_t(bytes.size()));
}

bool HintIndex::FromPrepared(const QByteArray& bytes, HintIndex* into, QString* error)
{
    // The arrays are read where they lie, which must be an aligned address: a copy when the
    // bytes are not at one.
    const char* data = bytes.constData();
    std::vector<uint64_t> aligned;
    static_assert(hintsearch::kAlignment == sizeof(uint64_t));
    if (reinterpret_cast<std::uintptr_t>(data) % hintsearch::kAlignment != 0) {
        // Rounded up to whole words: 13 bytes take two uint64_t, 16 bytes in all, so the copy
        // always fits.
        aligned.resize((std::size_t(bytes.size()) + 7) / 8);
        std::memcpy(aligned.data(), data, std::size_t(bytes.size()));
        data = reinterpret_cast<const char*>(aligned.data());
    }
    hintsearch::Arrays a;
    // ParsePrepared hands back a reason text on failure and null on success; on failure `into` is
    // left untouched.
    if (const char* why = hintsearch::ParsePrepared(data, std::size_t(bytes.size()), &a)) {
        if (error)
            *error = QString::fromUtf8(why);
        return false;
    }
    into->m_index.Assign(a);
    return true;
}

bool HintIndex::ReadPreparedFile(const QString& path, HintIndex* into, QString* error)
{
    QFile file(path);
    // A file that cannot be opened reports the file's own error text and reads nothing.
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return FromPrepared(file.readAll(), into, error);
}
