#include "versions/filesearch.h"
#include "versions/filesearch_p.h"

#include "common/paths.h"
#include "filework/folderwalker.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>


namespace filesearch {

namespace {

QChar foldAscii(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') ? QChar(char16_t(u - 32)) : c;
}

// Classic wildcard walk: on a mismatch go back to the last "*" and let it take one more
// character. Linear in practice, never exponential.
bool matchPlain(QStringView name, QStringView pattern)
{
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size()
            && (pattern[p] == u'?' || foldAscii(pattern[p]) == foldAscii(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

QString childPath(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

bool entersFolder(const filework::DirEntry& entry)
{
    return !entry.name.startsWith(QLatin1Char('.')) && !entry.isSymLink;
}

// The files of one folder, already matched; false when `add` asked to stop.
bool addFiles(const QList<filework::DirEntry>& files, const QString& folder,
              const std::function<bool(const QString&)>& add)
{
    for (const filework::DirEntry& file : files) {
        if (!add(childPath(folder, file.name)))
            return false;
    }
    return true;
}

// Pre-order: each subfolder's files, then (unless it is not entered) its own subfolders, so
// the files come in the order of ListSubfolders without keeping the whole folder list.
bool listBelow(const QList<filework::DirEntry>& subfolders, const QString& folder,
               const QString& pattern, const std::function<bool(const QString&)>& add)
{
    for (const filework::DirEntry& sub : subfolders) {
        const QString path = childPath(folder, sub.name);
        const filework::SplitLevel level = detail::readLevel(path, pattern);
        if (!addFiles(level.files, path, add))
            return false;
        if (entersFolder(sub) && !listBelow(level.folders, path, pattern, add))
            return false;
    }
    return true;
}

// The folder a run starts from, found ignoring ASCII case as a Windows-made version needs;
// everything below it is listed as spelt on disk.
QString startFolder(const QString& folder)
{
    const QString path = NormalizeFolder(folder);
    const QString found = paths::resolveExisting(path);
    return found.isEmpty() ? path : found;
}

} // namespace

bool MatchesWildcard(const QString& name, const QString& pattern)
{
    if (matchPlain(name, pattern))
        return true;
    // Windows lets a trailing ".*" stand for "no extension at all".
    if (pattern.endsWith(QLatin1String(".*")) && !name.contains(QLatin1Char('.')))
        return matchPlain(name, QStringView(pattern).chopped(2));
    return false;
}

QString NormalizeFolder(const QString& folder)
{
    QString path = QDir::cleanPath(paths::native(folder));
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')) && !QDir(path).isRoot())
        path.chop(1);
    return path;
}

qsizetype ListMatchingFiles(const QString& folder, const QString& pattern, QStringList& files)
{
    const QString path = startFolder(folder);
    addFiles(detail::readLevel(path, pattern).files, path, [&](const QString& file) {
        files.append(file);
        return true;
    });
    return files.size();
}

void ListSubfolders(const QString& folder, QStringList& folders)
{
    const QString path = startFolder(folder);
    for (const filework::DirEntry& sub : detail::readLevel(path, QString()).folders) {
        folders.append(childPath(path, sub.name));
        if (entersFolder(sub))
            ListSubfolders(folders.last(), folders);
    }
}

void ListFiles(const ListSpec& spec, const std::function<bool(const QString&)>& add)
{
    const QString top = startFolder(spec.folder);
    const filework::SplitLevel level = detail::readLevel(top, spec.pattern);
    if (addFiles(level.files, top, add) && spec.subfolders)
        listBelow(level.folders, top, spec.pattern, add);
}

Replacer::Replacer(const QByteArray& find, const QByteArray& replacement)
    : m_exact(find), m_folded(find, true), m_replacement(replacement)
{
}

ReplaceResult Replacer::apply(const char* data, qsizetype size, QByteArray& out) const
{
    if (!m_exact.foundIn(data, size))
        return ReplaceResult::NoMatch;
    // The text ends at a zero byte; writing the text back would cut the file short.
    if (std::memchr(data, 0, static_cast<size_t>(size)))
        return ReplaceResult::HasZeroByte;
    const qsizetype findSize = m_folded.literal().size();
    out.clear();
    out.reserve(size + 64);
    qsizetype done = 0;
    // The text has no zero byte, so each search starts where the last match ended and reads
    // nothing before it: a big script with many matches is gone through once, not once per
    // match.
    for (qsizetype at = m_folded.indexInText(data, size); at >= 0;
         at = m_folded.indexInText(data, size, done, m_folded.endsOnBoundary())) {
        out.append(data + done, at - done);
        out.append(m_replacement);
        done = at + findSize;
    }
    out.append(data + done, size - done);
    return ReplaceResult::Replaced;
}


} // namespace filesearch
