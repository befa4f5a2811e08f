#include "versions/copyengine.h"
#include "versions/filecopy_p.h"

#include "common/atomicfile.h"
#include "common/gbk.h"
#include "common/gbktext.h"
#include "common/paths.h"
#include "common/u8.h"
#include "filework/folderwalker.h"
#include "filework/writeguard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QVariantList>

#include <memory>
#include <vector>

namespace versions {

using filework::ItemOutcome;
using filework::JobControl;
using filework::JobItem;

const QString kLeftOutByRule = QStringLiteral("leftOutByRule");

namespace {


// What the lister hands to the pool: a file to copy, or an outcome it already knows (a missing
// source, a folder it could not create, a file the copy rule leaves out).
// Copying waits on the disk far more than on the processor (a replaced file is flushed before
// it is renamed into place), so many more files are copied at once than there are cores.
constexpr int kCopyWorkers = 8;

enum class Op { CopyFile = 0, Skip = 1, Fail = 2, LeftOut = 3 };

// The folders the requests of one job work in; items name theirs by index.
using Scopes = std::vector<filework::WriteScope>;

JobItem copyItem(const QString& source, const QString& target, qint64 bytes, int scope)
{
    return JobItem{source, bytes, QVariantList{int(Op::CopyFile), target, scope}};
}

JobItem knownItem(Op op, const QString& path, const QString& reason)
{
    return JobItem{path, 0, QVariantList{int(op), reason}};
}

QString childPath(const QString& folder, const QString& name)
{
    return folder + QDir::separator() + name;
}

// Names in one existing target folder, folded to ASCII lower case, so a source's `Envir` lands
// in a target's existing `envir` (and `MonGen.txt` replaces `mongen.txt`) instead of beside it.
class TargetFolder {
public:
    TargetFolder(const QString& path, bool fresh) : m_path(path), m_fresh(fresh)
    {
        if (m_fresh)
            return;
        bool ours = false;
        for (const filework::DirEntry& entry : filework::ListLevel(path)) {
            m_names.insert(fold(entry.name), entry.name);
            m_exact.insert(entry.name);
            if (entry.isSymLink)
                m_links.insert(entry.name);
            ours = ours || entry.name.startsWith(QLatin1String(atomicfile::kTemporaryPrefix));
        }
        // Leftovers of a killed run are cleared before this run writes here.
        if (ours)
            atomicfile::RemoveStaleTemporariesOnce(path);
    }
    bool isLink(const QString& childPath) const
    {
        return !m_links.isEmpty() && m_links.contains(QFileInfo(childPath).fileName());
    }
    const QString& path() const { return m_path; }
    bool fresh() const { return m_fresh; }
    // The target path of a child called `name`, spelt as on disk when it exists.
    QString child(const QString& name, bool* exists = nullptr) const
    {
        QString onDisk;
        if (!m_fresh) {
            const QString key = fold(name);
            if (m_names.contains(key))
                onDisk = m_exact.contains(name) ? name : m_names.value(key);
        }
        if (exists)
            *exists = !onDisk.isEmpty();
        return childPath(m_path, onDisk.isEmpty() ? name : onDisk);
    }

private:
    static QString fold(const QString& name)
    {
        QString folded = name;
        for (QChar& c : folded) {
            if (c.unicode() >= 'A' && c.unicode() <= 'Z')
                c = QChar(c.unicode() + ('a' - 'A'));
        }
        return folded;
    }
    QString m_path;
    bool m_fresh;
    QHash<QString, QString> m_names;
    // The names as listed: an exact one wins (on Linux both spellings may exist); on Windows a
    // look-up by name would match any spelling and rename the file to the source's.
    QSet<QString> m_exact;
    QSet<QString> m_links;
};

// Walks a source folder in Windows order, creating the target folders as it goes and handing
// each file over as an item: a folder's files before its subfolders.
struct TreeLister {
    JobControl& control;
    bool serverRule;
    const filework::WriteScope& scope;
    int scopeIndex;

    // False once the job is cancelled.
    bool walk(const QString& source, const TargetFolder& target)
    {
        QString error;
        const filework::SplitLevel level = filework::ListLevelSplit(source, &error);
        if (!error.isEmpty())
            return control.add(knownItem(Op::Fail, source, u8("无法列出目录：") + error));
        for (const filework::DirEntry& file : level.files) {
            const QString from = childPath(source, file.name);
            if (serverRule && !ServerCopyKeepsName(file.name)) {
                if (!control.add(knownItem(Op::LeftOut, from, u8("名称含“.dat”，不复制"))))
                    return false;
                continue;
            }
            if (!control.add(copyItem(from, target.child(file.name), file.size, scopeIndex)))
                return false;
        }
        for (const filework::DirEntry& folder : level.folders) {
            if (control.cancelled())
                return false;
            const QString from = childPath(source, folder.name);
            bool exists = false;
            const QString to = target.child(folder.name, &exists);
            QString reason;
            if (exists && target.isLink(to)) {
                reason = scope.folderRefusal(to);
                if (!reason.isEmpty()) {
                    if (!control.add(knownItem(Op::Skip, to, reason)))
                        return false;
                    continue;
                }
            }
            if (!exists && !detail::makeFolder(to, &reason)) {
                if (!control.add(knownItem(Op::Fail, to, reason)))
                    return false;
                continue;
            }
            if (folder.isSymLink) {
                // A link to a folder is not followed: it could lead back into the tree.
                if (!control.add(knownItem(Op::Skip, from, u8("目录链接，未进入"))))
                    return false;
                continue;
            }
            if (!walk(from, TargetFolder(to, !exists)))
                return false;
        }
        return true;
    }
};

ItemOutcome workItem(const Scopes& scopes, const JobItem& item, JobControl& control)
{
    const QVariantList data = item.data.toList();
    const Op op = Op(data.value(0).toInt());
    if (op == Op::CopyFile) {
        if (control.cancelled())
            return ItemOutcome{ItemOutcome::Skipped, item.path, u8("已取消"), {}, 0, -1};
        return detail::copyOneFile(item.path, data.value(1).toString(), scopes.at(size_t(data.value(2).toInt())),
                           control);
    }
    ItemOutcome outcome;
    outcome.kind = op == Op::Fail ? ItemOutcome::Failed : ItemOutcome::Skipped;
    if (op == Op::LeftOut)
        outcome.value = kLeftOutByRule;
    outcome.path = item.path;
    outcome.reason = data.value(1).toString();
    return outcome;
}

// Creates every missing folder of `folder`, reusing existing ones whatever their letter case.
bool ensureFolder(const QString& folder, QString* reason)
{
    if (EnsureDirectory(folder))
        return true;
    *reason = u8("无法创建目录：") + folder;
    return false;
}

QString intoItself(const QString& target)
{
    return QString::fromUtf8("目标在源目录之内，未复制：") + target;
}

void listRequest(const CopyRequest& request, const filework::WriteScope& scope, int scopeIndex,
                 JobControl& control)
{
    const QString source = paths::resolveExisting(request.source);
    if (source.isEmpty()) {
        control.add(knownItem(Op::Skip, request.source,
                              request.isDirHint ? u8("源目录不存在") : u8("源文件不存在")));
        return;
    }
    const QString target = paths::resolveExistingPrefix(request.target);
    const QFileInfo sourceInfo(source);
    QString reason;
    if (!scope.contains(target)) {
        control.add(knownItem(Op::Skip, request.target, filework::LinkOutsideRefusal()));
        return;
    }
    const QString parent = QFileInfo(target).absolutePath();
    if (!ensureFolder(parent, &reason)) {
        control.add(knownItem(Op::Fail, request.source, reason));
        return;
    }
    if (!sourceInfo.isDir()) {
        control.add(copyItem(source, target, sourceInfo.size(), scopeIndex));
        return;
    }
    if (IsSameOrInside(target, source)) {
        control.add(knownItem(Op::Fail, request.source, intoItself(target)));
        return;
    }
    const bool exists = QFileInfo(target).isDir();
    if (!exists && !detail::makeFolder(target, &reason)) {
        control.add(knownItem(Op::Fail, target, reason));
        return;
    }
    TreeLister{control, false, scope, scopeIndex}.walk(source, TargetFolder(target, !exists));
}

filework::JobReport runHere(filework::Job job)
{
    return filework::JobRunner::run(std::move(job));
}

} // namespace

bool IsSameOrInside(const QString& path, const QString& folder)
{
    auto comparable = [](const QString& p) {
        QString cleaned = paths::windowsStyle(QDir::cleanPath(QFileInfo(paths::native(p)).absoluteFilePath()));
        while (cleaned.size() > 1 && cleaned.endsWith(QLatin1Char('\\')))
            cleaned.chop(1);
        return gbktext::AsciiLower(gbk::encode(cleaned));
    };
    const QByteArray p = comparable(path);
    const QByteArray f = comparable(folder);
    return p == f || (p.startsWith(f) && (f.endsWith('\\') || p.at(f.size()) == '\\'));
}

bool ServerCopyKeepsName(const QByteArray& gbkName)
{
    if (gbktext::IndexOf(gbkName, "qqwry.dat", 0, true) >= 0)
        return true;
    return gbktext::IndexOf(gbkName, ".dat", 0, true) < 0;
}

bool ServerCopyKeepsName(const QString& name)
{
    return ServerCopyKeepsName(gbk::encode(name));
}

filework::Job CopyPathsJob(QList<CopyRequest> requests)
{
    // Each request's folder is resolved once, before any item is copied.
    auto scopes = std::make_shared<Scopes>();
    for (const CopyRequest& request : requests) {
        QString within = request.within;
        if (within.isEmpty()) {
            const QString target = paths::native(request.target);
            within = QFileInfo(paths::resolveExisting(request.source)).isDir()
                ? target
                : QFileInfo(target).absolutePath();
        }
        scopes->emplace_back(paths::resolveExistingPrefix(paths::native(within)));
    }
    filework::Job job;
    job.list = [requests, scopes](JobControl& control) {
        for (qsizetype i = 0; i < requests.size(); ++i) {
            if (control.cancelled())
                return;
            listRequest(requests.at(i), scopes->at(size_t(i)), int(i), control);
        }
    };
    job.work = [scopes](const JobItem& item, JobControl& control) {
        return workItem(*scopes, item, control);
    };
    job.workers = kCopyWorkers;
    return job;
}

filework::JobReport CopyPathInto(const QString& source, const QString& target)
{
    const bool folderByName = !QFileInfo(source).fileName().contains(QLatin1Char('.'));
    return runHere(CopyPathsJob({CopyRequest{source, target, folderByName}}));
}

filework::JobReport CopyFolderTree(const QString& source, const QString& target)
{
    return runHere(CopyPathsJob({CopyRequest{source, target, true}}));
}

filework::Job CopyServerTreeJob(const QString& base, const QString& target)
{
    // Filled by the lister before it hands over the first file.
    auto scopes = std::make_shared<Scopes>();
    filework::Job job;
    job.list = [base, target, scopes](JobControl& control) {
        const QString source = paths::resolveExisting(base);
        if (source.isEmpty() || !QFileInfo(source).isDir()) {
            control.fail(u8("基础端不存在：") + base);
            return;
        }
        const QString to = paths::resolveExistingPrefix(target);
        if (IsSameOrInside(to, source)) {
            control.fail(intoItself(to));
            return;
        }
        const bool exists = QFileInfo(to).isDir();
        // One level only: the new server's parent must already be there.
        QString reason;
        if (!exists && !detail::makeFolder(to, &reason)) {
            control.fail(reason + u8("（") + to + u8("）"));
            return;
        }
        scopes->emplace_back(to);
        TreeLister{control, true, scopes->front(), 0}.walk(source, TargetFolder(to, !exists));
    };
    job.work = [scopes](const JobItem& item, JobControl& control) {
        return workItem(*scopes, item, control);
    };
    job.workers = kCopyWorkers;
    return job;
}

filework::JobReport CopyServerTree(const QString& base, const QString& target)
{
    return runHere(CopyServerTreeJob(base, target));
}

} // namespace versions
