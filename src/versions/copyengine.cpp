#include "versions/copyengine.h"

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

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace versions {

using filework::ItemOutcome;
using filework::JobControl;
using filework::JobItem;

const QString kLeftOutByRule = QStringLiteral("leftOutByRule");

namespace {

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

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

// One folder level; on failure `reason` says why.
bool makeFolder(const QString& path, QString* reason)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
        return true;
    *reason = QString::fromUtf8("无法创建目录：") + QString::fromLocal8Bit(std::strerror(errno));
    return false;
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
                onDisk = QFileInfo::exists(childPath(m_path, name)) ? name : m_names.value(key);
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
            if (!exists && !makeFolder(to, &reason)) {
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

constexpr qint64 kPiece = 1 << 20;

ItemOutcome failed(ItemOutcome outcome, const QString& reason)
{
    outcome.kind = ItemOutcome::Failed;
    outcome.reason = reason;
    return outcome;
}

ItemOutcome cancelledOutcome(ItemOutcome outcome)
{
    outcome.kind = ItemOutcome::Skipped;
    outcome.reason = QString::fromUtf8("已取消");
    return outcome;
}

enum class NewFile { Copied, Failed, Cancelled, Unsupported };

// A file that does not exist yet: its bytes go to an unnamed file in the target's folder,
// copied by the kernel, and it gets its name only once complete. There are no old bytes to
// keep safe, so nothing is flushed before the name is given (a copy of a whole server would
// otherwise wait on the disk for every file); a failed or cancelled copy leaves nothing.
NewFile copyNewFile(int in, const struct stat& info, const QString& target, JobControl& control,
                    QString* reason)
{
    const QByteArray targetName = QFile::encodeName(target);
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    const int out = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (out < 0) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return NewFile::Unsupported;
        *reason = QString::fromUtf8("无法写入：") + systemReason(errno);
        return NewFile::Failed;
    }
    NewFile result = NewFile::Copied;
    bool byKernel = true;
    thread_local QByteArray buffer;
    for (;;) {
        ssize_t moved = -1;
        if (byKernel) {
            moved = ::copy_file_range(in, nullptr, out, nullptr, size_t(8 * kPiece), 0);
            if (moved < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                byKernel = false;
                continue;
            }
        } else {
            if (buffer.size() < kPiece)
                buffer.resize(kPiece);
            moved = ::read(in, buffer.data(), kPiece);
            if (moved < 0 && errno == EINTR)
                continue;
            if (moved < 0) {
                *reason = QString::fromUtf8("无法读取：") + systemReason(errno);
                result = NewFile::Failed;
                break;
            }
            // A short write is followed by another, which gives the real cause (a full disk)
            // instead of whatever errno an earlier call left behind.
            int writeError = 0;
            atomicfile::WriteAll(out, buffer.constData(), moved, &writeError);
            if (writeError) {
                *reason = QString::fromUtf8("复制失败：") + systemReason(writeError);
                result = NewFile::Failed;
                break;
            }
        }
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved < 0) {
            *reason = QString::fromUtf8("复制失败：") + systemReason(errno);
            result = NewFile::Failed;
            break;
        }
        if (moved == 0)
            break;
        if (control.cancelled()) {
            result = NewFile::Cancelled;
            break;
        }
    }
    if (result == NewFile::Copied) {
        const struct timespec times[2] = {info.st_atim, info.st_mtim};
        ::futimens(out, times);
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(out);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, targetName.constData(), AT_SYMLINK_FOLLOW) != 0) {
            *reason = QString::fromUtf8("无法写入：") + systemReason(errno);
            result = errno == EEXIST ? NewFile::Unsupported : NewFile::Failed;
        }
    }
    if (::close(out) != 0 && result == NewFile::Copied) {
        *reason = QString::fromUtf8("无法写入：") + systemReason(errno);
        ::unlink(targetName.constData());
        result = NewFile::Failed;
    }
    return result;
}

// One file over an existing one, written through the atomic writer: the old bytes stay until
// the new ones are safely on disk. Cancelled inside a big file, the temporary file is removed
// and the target stays as it was. The modification time is kept as a Windows copy keeps it.
ItemOutcome copyOneFile(const QString& source, const QString& target, const filework::WriteScope& scope,
                        JobControl& control)
{
    ItemOutcome outcome;
    outcome.path = source;
    outcome.value = target;
    const QByteArray sourceName = QFile::encodeName(source);
    const int in = ::open(sourceName.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return failed(outcome, u8("无法读取：") + systemReason(errno));
    struct stat info {};
    ::fstat(in, &info);
    outcome.bytes = info.st_size;

    struct stat existing {};
    const bool targetExists = ::lstat(QFile::encodeName(target).constData(), &existing) == 0;
    if (targetExists) {
        const QString refused = scope.refusal(target, &existing);
        if (!refused.isEmpty()) {
            ::close(in);
            if (refused == filework::LinkOutsideRefusal()) {
                outcome.kind = ItemOutcome::Skipped;
                outcome.reason = refused;
                return outcome;
            }
            return failed(outcome, refused);
        }
    }
    if (!targetExists && errno == ENOENT) {
        QString reason;
        const NewFile copied = copyNewFile(in, info, target, control, &reason);
        if (copied != NewFile::Unsupported) {
            ::close(in);
            if (copied == NewFile::Cancelled)
                return cancelledOutcome(outcome);
            return copied == NewFile::Copied ? outcome : failed(outcome, reason);
        }
        ::lseek(in, 0, SEEK_SET);
    }
    ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);

    AtomicFileWriter writer(target);
    QString error;
    if (!writer.open(&error)) {
        ::close(in);
        return failed(outcome, u8("无法写入：") + error);
    }
    thread_local QByteArray buffer;
    if (buffer.size() < kPiece)
        buffer.resize(kPiece);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), kPiece);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            outcome = failed(outcome, u8("无法读取：") + systemReason(errno));
            break;
        }
        if (got == 0)
            break;
        if (!writer.write(buffer.constData(), got)) {
            outcome = failed(outcome, u8("无法写入：") + writer.errorText());
            break;
        }
        if (got == kPiece && control.cancelled()) {
            outcome = cancelledOutcome(outcome);
            break;
        }
    }
    ::close(in);
    if (outcome.kind != ItemOutcome::Done) {
        writer.discard();
        return outcome;
    }
    if (!writer.commit(&error))
        return failed(outcome, u8("无法写入：") + error);
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    ::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0);
    return outcome;
}

ItemOutcome workItem(const Scopes& scopes, const JobItem& item, JobControl& control)
{
    const QVariantList data = item.data.toList();
    const Op op = Op(data.value(0).toInt());
    if (op == Op::CopyFile) {
        if (control.cancelled())
            return ItemOutcome{ItemOutcome::Skipped, item.path, u8("已取消"), {}, 0, -1};
        return copyOneFile(item.path, data.value(1).toString(), scopes.at(size_t(data.value(2).toInt())),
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
    if (!exists && !makeFolder(target, &reason)) {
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
        if (!exists && !makeFolder(to, &reason)) {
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
