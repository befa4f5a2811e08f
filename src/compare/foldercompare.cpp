/*
 * Walks two folder trees level by level and hands the job runner one item per entry. The runner's
 * pool then settles the file pairs of equal size. groupLevel merges the two listings of a level
 * into groups of names equal under Windows comparison. Lister drops groups by the exclude and
 * include patterns and classifies the rest. A folder present on both sides is emitted before its
 * contents are listed. compareItem reads bytes only for file pairs still marked Same with a
 * positive size. CompareFolders runs the job to its end and collects the entries.
 */
#include "compare/foldercompare.h"

#include "common/paths.h"
#include "common/u8.h"
#include "filework/folderwalker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>


namespace compare {
namespace {

// Only ASCII letters fold, so non-ASCII letters match only in the same case.
char16_t foldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// Only the latest "*" is remembered. For the name "abxc" and the pattern "*c", the star first
// takes nothing; "a", "b" and "x" then fail against "c" and are each given to the star, and "c"
// matches at the end.
bool matchFrom(const QChar* n, qsizetype nn, const QChar* p, qsizetype pn)
{
    // Iterative wildcard match: on a mismatch after a "*", let the star take one more character.
    qsizetype ni = 0, pi = 0, starP = -1, starN = 0;
    while (ni < nn) {
        if (pi < pn && p[pi] == u'*') {
            starP = pi++;
            starN = ni;
        } else if (pi < pn && (p[pi] == u'?' || foldAscii(p[pi].unicode()) == foldAscii(n[ni].unicode()))) {
            ++pi;
            ++ni;
        } else if (starP >= 0) {
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match nothing, so "abc" matches "abc*" and an empty name matches "*".
    while (pi < pn && p[pi] == u'*')
        ++pi;
    return pi == pn;
}

bool matchesAny(const QString& name, const QStringList& patterns)
{
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const QString& p) { return MatchesPattern(name, p); });
}

QString joinPath(const QString& folder, const QString& name)
{
    // Avoids a doubled separator when the folder is a root that already ends in one.
    return folder.endsWith(QDir::separator()) ? folder + name : folder + QDir::separator() + name;
}

// One name of a level as both sides hold it; more than one entry on a side means names that
// differ only in letter case, which Windows cannot hold side by side.
struct Group {
    QList<filework::DirEntry> left, right;
    bool anyDir() const
    {
        auto dir = [](const filework::DirEntry& e) { return e.isDir; };
        return std::any_of(left.begin(), left.end(), dir) || std::any_of(right.begin(), right.end(), dir);
    }
};

// Expects each listing sorted by CompareWindowsNames. The key is the smaller of the two heads, and
// each side then gives up every entry equal to it; a side with case twins can give more than one.
QList<Group> groupLevel(const QList<filework::DirEntry>& left, const QList<filework::DirEntry>& right)
{
    QList<Group> groups;
    qsizetype i = 0, j = 0;
    while (i < left.size() || j < right.size()) {
        const QString& key = i < left.size()
                                 ? (j < right.size() && filework::CompareWindowsNames(right[j].name, left[i].name) < 0
                                        ? right[j].name
                                        : left[i].name)
                                 : right[j].name;
        Group g;
        while (i < left.size() && filework::CompareWindowsNames(left[i].name, key) == 0)
            g.left.append(left[i++]);
        while (j < right.size() && filework::CompareWindowsNames(right[j].name, key) == 0)
            g.right.append(right[j++]);
        groups.append(std::move(g));
    }
    // Folders before files, as the trees show them; each part keeps Windows order.
    std::stable_partition(groups.begin(), groups.end(), [](const Group& g) { return g.anyDir(); });
    return groups;
}

class Lister {
public:
    Lister(const CompareOptions& options, filework::JobControl& control)
        : m_options(options), m_control(control)
    {
        // These patterns are added to a copy of the include list, next to any patterns the caller
        // gave; the caller's options stay unchanged.
        if (m_options.scriptsOnly)
            m_options.include << QStringLiteral("*.txt") << QStringLiteral("*.ini");
    }

    // Cancellation is checked once per group. Exclude patterns drop folders and files alike.
    // Include patterns apply only to groups with no folder on either side, so folders are always
    // entered. Patterns are matched against the left spelling where there is one.
    void level(const QString& leftDir, const QString& rightDir, const QString& relative, int depth,
               const QList<filework::DirEntry>& leftEntries, const QList<filework::DirEntry>& rightEntries)
    {
        for (const Group& g : groupLevel(leftEntries, rightEntries)) {
            if (m_control.cancelled())
                return;
            const QString& name = g.left.isEmpty() ? g.right.first().name : g.left.first().name;
            if (matchesAny(name, m_options.exclude))
                continue;
            if (!g.anyDir() && !m_options.include.isEmpty() && !matchesAny(name, m_options.include))
                continue;
            group(g, leftDir, rightDir, relative, depth);
        }
    }

private:
    CompareEntry entryFor(const QString& name, const QString& relative, int depth) const
    {
        CompareEntry e;
        e.name = name;
        e.relative = relative.isEmpty() ? name : relative + QDir::separator() + name;
        e.depth = depth;
        return e;
    }

    // A folder's size is stored as -1, as for a missing side.
    void setLeft(CompareEntry& e, const QString& dir, const filework::DirEntry& d) const
    {
        e.leftPath = joinPath(dir, d.name);
        e.leftIsDir = d.isDir;
        e.leftSize = d.isDir ? -1 : d.size;
    }
    void setRight(CompareEntry& e, const QString& dir, const filework::DirEntry& d) const
    {
        e.rightPath = joinPath(dir, d.name);
        e.rightIsDir = d.isDir;
        e.rightSize = d.isDir ? -1 : d.size;
    }

    void emitEntry(const CompareEntry& e, qint64 bytes = 0)
    {
        // The item's path is the left path when the left side exists. `bytes` is nonzero only for
        // a file pair the pool still has to read.
        m_control.add({e.leftPath.isEmpty() ? e.rightPath : e.leftPath, bytes, QVariant::fromValue(e)});
    }

    void group(const Group& g, const QString& leftDir, const QString& rightDir, const QString& relative,
               int depth)
    {
        // When either side holds case twins, nothing in the group is compared, and no folder among
        // them is entered.
        if (g.left.size() > 1 || g.right.size() > 1) {
            // Each twin on its own line, so the user sees both spellings.
            for (const auto& d : g.left) {
                CompareEntry e = entryFor(d.name, relative, depth);
                setLeft(e, leftDir, d);
                twin(e);
            }
            for (const auto& d : g.right) {
                CompareEntry e = entryFor(d.name, relative, depth);
                setRight(e, rightDir, d);
                twin(e);
            }
            return;
        }
        const filework::DirEntry* l = g.left.isEmpty() ? nullptr : &g.left.first();
        const filework::DirEntry* r = g.right.isEmpty() ? nullptr : &g.right.first();
        CompareEntry e = entryFor(l ? l->name : r->name, relative, depth);
        if (l)
            setLeft(e, leftDir, *l);
        if (r)
            setRight(e, rightDir, *r);
        // Checked before the one-side test, so a link present on only one side is also an Error
        // entry.
        if ((l && l->isSymLink) || (r && r->isSymLink)) {
            // A link may lead anywhere, outside both versions too; it is shown, not followed.
            e.status = Status::Error;
            e.reason = u8("符号链接，不比较");
            emitEntry(e);
            return;
        }
        if (!r || !l) {
            e.status = l ? Status::LeftOnly : Status::RightOnly;
            emitEntry(e);
            return;
        }
        if (l->isDir != r->isDir) {
            e.status = Status::Different;
            e.reason = l->isDir ? u8("左边是文件夹，右边是文件") : u8("左边是文件，右边是文件夹");
            emitEntry(e);
            return;
        }
        if (!l->isDir) {
            // Different sizes settle the pair here, without reading either file.
            e.status = l->size == r->size ? Status::Same : Status::Different;
            // Equal sizes are settled by the bytes, on the pool.
            emitEntry(e, e.status == Status::Same ? l->size : 0);
            return;
        }
        QString leftError, rightError;
        // Both sides are listed before the folder is emitted, so a listing failure turns the
        // folder into an Error entry and its contents are skipped.
        const QList<filework::DirEntry> subLeft = filework::ListLevel(e.leftPath, &leftError);
        const QList<filework::DirEntry> subRight = filework::ListLevel(e.rightPath, &rightError);
        if (!leftError.isEmpty() || !rightError.isEmpty()) {
            e.status = Status::Error;
            e.reason = leftError.isEmpty() ? rightError : leftError;
            emitEntry(e);
            return;
        }
        // Emitted before the recursion, which keeps each folder ahead of its contents in the job's
        // order.
        emitEntry(e);
        level(e.leftPath, e.rightPath, e.relative, depth + 1, subLeft, subRight);
    }

    void twin(CompareEntry& e)
    {
        e.status = Status::Error;
        e.reason = u8("同一文件夹中另有仅字母大小写不同的同名项");
        emitEntry(e);
    }

    CompareOptions m_options;
    filework::JobControl& m_control;
};

// Runs on the pool. Files of size 0 stay Same without being read, and folders and settled entries
// pass through unchanged. A failed comparison with an empty error means the bytes differ; a failed
// comparison with an error becomes Error with that reason.
filework::ItemOutcome compareItem(const filework::JobItem& item)
{
    filework::ItemOutcome out;
    out.path = item.path;
    CompareEntry e = item.data.value<CompareEntry>();
    if (e.status == Status::Same && !e.leftIsDir && e.leftSize > 0) {
        QString error;
        if (!SameContent(e.leftPath, e.rightPath, &error)) {
            e.status = error.isEmpty() ? Status::Different : Status::Error;
            e.reason = error;
        }
        out.bytes = item.bytes;
    }
    out.value = QVariant::fromValue(e);
    return out;
}

} // namespace

QStringList CompareOptions::defaultExclude()
{
    // Matched against names at every level, so a "Log" folder is skipped at any depth.
    return {QStringLiteral("Log"), QStringLiteral("*.log"), QStringLiteral(".git")};
}

bool MatchesPattern(const QString& name, const QString& pattern)
{
    return matchFrom(name.constData(), name.size(), pattern.constData(), pattern.size());
}

QString RefuseRoots(const QString& left, const QString& right)
{
    // Each side must be given, found and a folder, checked left before right. The first failure is
    // the message returned.
    for (const QString& side : {left, right}) {
        if (side.trimmed().isEmpty())
            return u8("请给出左右两边要比较的文件夹");
        const QString found = paths::resolveExisting(side);
        if (found.isEmpty())
            return u8("找不到文件夹：%1").arg(QDir::toNativeSeparators(side));
        if (!QFileInfo(found).isDir())
            return u8("不是文件夹：%1").arg(QDir::toNativeSeparators(side));
    }
    // Canonical paths catch the same folder reached through another spelling or path.
    const QString a = QFileInfo(paths::resolveExisting(left)).canonicalFilePath();
    const QString b = QFileInfo(paths::resolveExisting(right)).canonicalFilePath();
    if (a == b)
        return u8("左右两边是同一个文件夹：%1").arg(QDir::toNativeSeparators(a));
    return {};
}

filework::Job CompareFoldersJob(const QString& left, const QString& right, const CompareOptions& options)
{
    filework::Job job;
    // The lambda holds copies of the arguments. The roots are resolved again when the listing
    // runs, and a root that cannot be listed fails the whole job instead of giving an entry.
    job.list = [left, right, options](filework::JobControl& control) {
        QString leftError, rightError;
        const QString l = paths::resolveExisting(left);
        const QString r = paths::resolveExisting(right);
        const QList<filework::DirEntry> a = filework::ListLevel(l, &leftError);
        const QList<filework::DirEntry> b = filework::ListLevel(r, &rightError);
        if (!leftError.isEmpty() || !rightError.isEmpty()) {
            control.fail(leftError.isEmpty() ? rightError : leftError);
            return;
        }
        Lister lister(options, control);
        // Native separators on the roots keep every path built by joinPath native.
        lister.level(QDir::toNativeSeparators(l), QDir::toNativeSeparators(r), QString(), 0, a, b);
    };
    job.work = [](const filework::JobItem& item, filework::JobControl&) { return compareItem(item); };
    return job;
}

QList<CompareEntry> CompareFolders(const QString& left, const QString& right, const CompareOptions& options)
{
    QList<CompareEntry> entries;
    // Entries are appended in the order the batches are delivered.
    filework::JobRunner::run(CompareFoldersJob(left, right, options), [&](const QList<filework::ItemOutcome>& batch) {
        for (const filework::ItemOutcome& o : batch)
            entries.append(o.value.value<CompareEntry>());
    });
    return entries;
}

QString StatusLetter(Status status)
{
    switch (status) {
    // Same prints no letter, so the command line leaves the status column blank.
    case Status::Same: return {};
    case Status::Different: return QStringLiteral("M");
    case Status::LeftOnly: return QStringLiteral("L");
    case Status::RightOnly: return QStringLiteral("R");
    case Status::Error: return QStringLiteral("E");
    }
    return {};
}

} // namespace compare
