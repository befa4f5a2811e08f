/*
 * Builds a lookup of names, read from a table or given as entries, and finds the entry a possibly
 * mistyped name most likely means. Each name is kept three ways: raw bytes for exact lookup, a
 * folded form (each character passed through pinyin::HalfWidth and gbktext::AsciiUpper) for a
 * lookup blind to case and width, and its folded character list for a one-edit comparison. For
 * duplicates, the first entry added wins both lookups.
 */
#include "gamedb/namelist.h"

#include "common/gbktext.h"
#include "common/pinyin.h"

namespace gamedb {
namespace {

// The name is cut into pieces by gbktext::charLength and each piece is folded on its own, so the
// comparisons below count characters, not bytes.
QList<QByteArray> foldedCharacters(const QByteArray& name)
{
    QList<QByteArray> chars;
    for (qsizetype i = 0; i < name.size();) {
        const qsizetype length = gbktext::charLength(name, i);
        chars.append(gbktext::AsciiUpper(pinyin::HalfWidth(name.constData() + i, length)));
        i += length;
    }
    return chars;
}

// True when `a` and `b` differ by exactly one character changed, added or removed.
bool oneApart(const QList<QByteArray>& a, const QList<QByteArray>& b)
{
    const qsizetype na = a.size();
    const qsizetype nb = b.size();
    if (qAbs(na - nb) > 1)
        return false;
    qsizetype i = 0;
    while (i < na && i < nb && a[i] == b[i])
        ++i;
    // The suffix is matched only down to i, so the prefix and suffix never overlap.
    qsizetype ia = na, ib = nb;
    while (ia > i && ib > i && a[ia - 1] == b[ib - 1])
        --ia, --ib;
    // Example: [A,B,C] vs [A,X,C] leaves one differing element on each side (true); [A,B] vs
    // [A,B,C] leaves 0 and 1 (true); equal lists leave 0 and 0 (false).
    return (ia - i) <= 1 && (ib - i) <= 1 && (ia - i) + (ib - i) >= 1;
}

} // namespace

QByteArray foldName(const QByteArray& name)
{
    QByteArray folded;
    for (const QByteArray& c : foldedCharacters(name))
        folded += c;
    return folded;
}

NameList::NameList(const ParadoxTable& table, const QString& nameField, const QString& explanationField)
{
    const int nameAt = table.fieldIndex(nameField);
    // A missing name field, or one not of Alpha type, leaves the list empty.
    if (nameAt < 0 || table.fields()[nameAt].type != FieldType::Alpha)
        return;
    const int explanationAt = table.fieldIndex(explanationField);
    for (int r = 0; r < table.recordCount(); ++r)
        add(table.alphaBytes(r, nameAt), explanationAt >= 0 ? table.text(r, explanationAt) : QString());
}

NameList::NameList(const QList<Entry>& entries)
{
    for (const Entry& entry : entries)
        add(entry.name, entry.explanation);
}

void NameList::add(const QByteArray& name, const QString& explanation)
{
    // Empty names are skipped, so they never match.
    if (name.isEmpty())
        return;
    const int index = int(m_entries.size());
    m_entries.append({name, explanation});
    if (!m_exact.contains(name))
        m_exact.insert(name, index);
    m_foldedChars.append(foldedCharacters(name));
    QByteArray folded;
    for (const QByteArray& c : m_foldedChars.last())
        folded += c;
    if (!m_folded.contains(folded))
        m_folded.insert(folded, index);
}

const NameList::Entry* NameList::find(const QByteArray& name) const
{
    const auto it = m_exact.constFind(name);
    return it == m_exact.cend() ? nullptr : &m_entries[*it];
}

QByteArray NameList::nearest(const QByteArray& name) const
{
    if (contains(name))
        return name;
    const QList<QByteArray> chars = foldedCharacters(name);
    QByteArray folded;
    for (const QByteArray& c : chars)
        folded += c;
    if (const auto it = m_folded.constFind(folded); it != m_folded.cend())
        return m_entries[*it].name;
    // Names shorter than two characters skip the one-edit scan, where any one-character entry
    // would count as one apart.
    if (chars.size() < 2)
        return {};
    // A linear scan in insertion order; the first entry one edit away is returned.
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (oneApart(chars, m_foldedChars[i]))
            return m_entries[i].name;
    return {};
}

std::optional<NameList> ReadTableNames(const QString& versionPath, TableKind kind, QString* error)
{
    const QString path = findTable(versionPath, kind);
    if (path.isEmpty())
        return std::nullopt;
    ParadoxTable table;
    if (!table.read(path, error))
        return std::nullopt;
    const TableInfo& info = tableInfo(kind);
    return NameList(table, QLatin1String(info.nameField), QLatin1String(info.explanationField));
}

VersionNames ReadVersionNames(const QString& versionPath)
{
    VersionNames names;
    for (const TableInfo& info : versionTables()) {
        QString error;
        std::optional<NameList> list = ReadTableNames(versionPath, info.kind, &error);
        // Errors are collected per table, and reading goes on with the next table.
        if (!error.isEmpty())
            names.errors.append(error);
        if (!list)
            continue;
        // anyTable is set as soon as at least one table was read.
        names.anyTable = true;
        switch (info.kind) {
        case TableKind::Items:
            names.items = std::move(*list);
            break;
        case TableKind::Monsters:
            names.monsters = std::move(*list);
            break;
        case TableKind::Magic:
            names.magic = std::move(*list);
            break;
        }
    }
    return names;
}

} // namespace gamedb
