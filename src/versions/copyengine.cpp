#include "versions/copyengine.h"

#include "common/atomicfile.h"
#include "common/gbk.h"
#include "common/gbktext.h"
#include "common/paths.h"
#include "filework/folderwalker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QVariantList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace versions {

using filework::ItemOutcome;
using filework::JobControl;
using filework::JobItem;

const QString kLeftOutByRule = QStringLiteral("leftOutByRule");

namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// What the lister hands to the pool: a file to copy, or an outcome it already knows (a missing
// source, a folder it could not create, a file the copy rule leaves out).
enum class Op { CopyFile = 0, Skip = 1, Fail = 2, LeftOut = 3 };

JobItem copyItem(const QString& source, const QString& target, qint64 bytes)
{
    return JobItem{source, bytes, QVariantList{int(Op::CopyFile), target}};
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
        for (const filework::DirEntry& entry : filework::ListLevel(path))
            m_names.insert(fold(entry.name), entry.name);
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
};

// Walks a source folder in Windows order, creating the target folders as it goes and handing
// each file over as an item: a folder's files before its subfolders.
struct TreeLister {
    JobControl& control;
    bool serverRule;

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
            if (!control.add(copyItem(from, target.child(file.name), file.size)))
                return false;
        }
        for (const filework::DirEntry& folder : level.folders) {
            if (control.cancelled())
                return false;
            const QString from = childPath(source, folder.name);
            bool exists = false;
            const QString to = target.child(folder.name, &exists);
            QString reason;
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

// One file, read in pieces and written through the atomic writer; the modification time is
// kept as a Windows copy keeps it. Cancelled inside a big file, the half-written temporary file
// is removed and the target stays as it was.
ItemOutcome copyOneFile(const QString& source, const QString& target, JobControl& control)
{
    ItemOutcome outcome;
    outcome.path = source;
    outcome.value = target;
    const QByteArray sourceName = QFile::encodeName(source);
    const int in = ::open(sourceName.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        outcome.kind = ItemOutcome::Failed;
        outcome.reason = u8("无法读取：") + systemReason(errno);
        return outcome;
    }
    struct stat info {};
    ::fstat(in, &info);
    ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);

    AtomicFileWriter writer(target);
    QString error;
    if (!writer.open(&error)) {
        ::close(in);
        outcome.kind = ItemOutcome::Failed;
        outcome.reason = u8("无法写入：") + error;
        return outcome;
    }
    constexpr qint64 kPiece = 1 << 20;
    thread_local QByteArray buffer;
    if (buffer.size() < kPiece)
        buffer.resize(kPiece);
    qint64 total = 0;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), kPiece);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            outcome.kind = ItemOutcome::Failed;
            outcome.reason = u8("无法读取：") + systemReason(errno);
            break;
        }
        if (got == 0)
            break;
        if (!writer.write(buffer.constData(), got)) {
            outcome.kind = ItemOutcome::Failed;
            outcome.reason = u8("无法写入：") + writer.errorText();
            break;
        }
        total += got;
        if (got == kPiece && control.cancelled()) {
            outcome.kind = ItemOutcome::Skipped;
            outcome.reason = u8("已取消");
            break;
        }
    }
    ::close(in);
    if (outcome.kind != ItemOutcome::Done) {
        writer.discard();
        return outcome;
    }
    if (!writer.commit(&error)) {
        outcome.kind = ItemOutcome::Failed;
        outcome.reason = u8("无法写入：") + error;
        return outcome;
    }
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    ::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0);
    outcome.bytes = total;
    return outcome;
}

ItemOutcome workItem(const JobItem& item, JobControl& control)
{
    const QVariantList data = item.data.toList();
    const Op op = Op(data.value(0).toInt());
    if (op == Op::CopyFile) {
        if (control.cancelled())
            return ItemOutcome{ItemOutcome::Skipped, item.path, u8("已取消"), {}, 0, -1};
        return copyOneFile(item.path, data.value(1).toString(), control);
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

void listRequest(const CopyRequest& request, JobControl& control)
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
    const QString parent = QFileInfo(target).absolutePath();
    if (!ensureFolder(parent, &reason)) {
        control.add(knownItem(Op::Fail, request.source, reason));
        return;
    }
    if (!sourceInfo.isDir()) {
        control.add(copyItem(source, target, sourceInfo.size()));
        return;
    }
    const bool exists = QFileInfo(target).isDir();
    if (!exists && !makeFolder(target, &reason)) {
        control.add(knownItem(Op::Fail, target, reason));
        return;
    }
    TreeLister{control, false}.walk(source, TargetFolder(target, !exists));
}

filework::JobReport runHere(filework::Job job)
{
    return filework::JobRunner::run(std::move(job));
}

} // namespace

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
    filework::Job job;
    job.list = [requests](JobControl& control) {
        for (const CopyRequest& request : requests) {
            if (control.cancelled())
                return;
            listRequest(request, control);
        }
    };
    job.work = workItem;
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
    filework::Job job;
    job.list = [base, target](JobControl& control) {
        const QString source = paths::resolveExisting(base);
        if (source.isEmpty() || !QFileInfo(source).isDir()) {
            control.fail(u8("基础端不存在：") + base);
            return;
        }
        const QString to = paths::resolveExistingPrefix(target);
        const bool exists = QFileInfo(to).isDir();
        // One level only: the new server's parent must already be there.
        QString reason;
        if (!exists && !makeFolder(to, &reason)) {
            control.fail(reason + u8("（") + to + u8("）"));
            return;
        }
        TreeLister{control, true}.walk(source, TargetFolder(to, !exists));
    };
    job.work = workItem;
    return job;
}

filework::JobReport CopyServerTree(const QString& base, const QString& target)
{
    return runHere(CopyServerTreeJob(base, target));
}

} // namespace versions
