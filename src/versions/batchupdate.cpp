/*
 * Turns source entries into checked paths relative to the version, builds the copy requests for
 * each target, and runs them either on the calling thread (RunBatchUpdateHere) or target by target
 * on a JobRunner (BatchUpdateRun). Paths are compared as GBK bytes in Windows style, with ASCII
 * letter case ignored. Both runners check the sources once before any copy, resolve each target
 * when its turn comes, refuse a missing target or the version itself, and add every target's
 * report into one total. BatchUpdateRun keeps its place in m_next and chains targets through
 * queued startNext calls.
 */
#include "versions/batchupdate.h"

#include "common/gbk.h"
#include "common/gbktext.h"
#include "common/paths.h"
#include "common/u8.h"
#include "filework/outsidename.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace versions {

namespace {

// The path goes native, then Windows style, then GBK bytes. This is the one form in which the
// gbktext searches compare paths, so "/" and "\" match each other.
QByteArray comparableBytes(const QString& path)
{
    return gbk::encode(paths::windowsStyle(paths::native(path)));
}

// Lists are concatenated and counters added. Cancellation stays set once any report has it, and a
// later non-empty error replaces an earlier one.
void addUp(filework::JobReport& total, const filework::JobReport& report)
{
    total.done += report.done;
    total.skipped += report.skipped;
    total.failed += report.failed;
    total.itemsListed += report.itemsListed;
    total.bytesDone += report.bytesDone;
    total.elapsedMs += report.elapsedMs;
    total.cancelled = total.cancelled || report.cancelled;
    if (!report.error.isEmpty())
        total.error = report.error;
}

// A refused target is reported as a single failed item, so it reads like a failed copy.
filework::ItemOutcome targetRefused(const QString& target, const QString& reason)
{
    filework::ItemOutcome refused;
    refused.kind = filework::ItemOutcome::Failed;
    refused.path = target;
    refused.reason = reason;
    return refused;
}

// The target folder, resolved once (ignoring letter case), or the outcome that refuses it:
// a folder that does not exist, or the version itself.
QString resolveTarget(const QString& target, const QString& versionPath, filework::ItemOutcome* refusal)
{
    const QString onDisk = paths::resolveExisting(paths::native(target));
    // A missing path and a path that is a file are refused alike.
    if (onDisk.isEmpty() || !QFileInfo(onDisk).isDir()) {
        *refusal = targetRefused(target, u8("目标版本目录不存在，未更新"));
        return QString();
    }
    const QString version = paths::resolveExisting(paths::native(versionPath));
    // The test runs in both directions, so the target is refused only when each path is
    // same-or-inside the other.
    if (!version.isEmpty() && IsSameOrInside(onDisk, version) && IsSameOrInside(version, onDisk)) {
        *refusal = targetRefused(target, u8("目标就是当前版本，未更新"));
        return QString();
    }
    return onDisk;
}

bool isAbsoluteEntry(const QString& entry)
{
    const auto isAsciiLetter = [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    };
    // A drive letter followed by a colon, as in "C:\Mir200" or "c:x", makes the entry absolute.
    if (entry.size() >= 2 && isAsciiLetter(entry.at(0)) && entry.at(1) == QLatin1Char(':'))
        return true;
    // UNC paths written with either separator are absolute.
    if (entry.startsWith(u8("\\\\")) || entry.startsWith(u8("//")))
        return true;
    // On Windows "\x" is relative to the version; elsewhere "/x" is a path of the file system.
    return QDir::separator() == QLatin1Char('/') && entry.startsWith(QLatin1Char('/'));
}

// The part of an absolute `entry` after `versionPath`, when the entry lies inside it (ASCII
// letters without case, "\" and "/" alike), as written: a ".." in it is left for the checker.
std::optional<QString> afterVersion(const QString& entry, const QString& versionPath)
{
    const QByteArray full = comparableBytes(entry);
    QByteArray version = comparableBytes(versionPath);
    // Trailing backslashes are cut so that "D:\Ver\" and "D:\Ver" behave alike in the prefix test
    // below.
    while (version.endsWith('\\'))
        version.chop(1);
    if (version.isEmpty() || gbktext::IndexOf(full, version, 0, true) != 0)
        return std::nullopt;
    // This test stops "D:\Ver2\a" from counting as inside "D:\Ver": the byte at index 6 is '2',
    // not '\'.
    if (full.size() > version.size() && full.at(version.size()) != '\\')
        return std::nullopt;
    // The rest keeps its leading "\", so "D:\Ver\Mir200" gives "\Mir200". The version itself gives
    // an empty string, which the caller refuses.
    return gbk::decode(full.mid(version.size()));
}

} // namespace

QString CheckBatchSources(const QString& versionPath, const QStringList& entries, QStringList* relatives)
{
    // `relatives` is cleared first, so after a refusal it holds only the entries accepted before
    // the bad one.
    relatives->clear();
    for (const QString& entry : entries) {
        QString relative = entry;
        if (isAbsoluteEntry(entry)) {
            const std::optional<QString> inside = afterVersion(entry, versionPath);
            if (!inside)
                return batchtext::outsideVersion(versionPath) + u8("：") + entry;
            relative = *inside;
        }
        // Leading separators are stripped, so "\Mir200" and "Mir200" give the same relative path.
        while (relative.startsWith(QLatin1Char('\\')) || relative.startsWith(QLatin1Char('/')))
            relative.remove(0, 1);
        QString reason;
        // An empty relative path (the version itself, or only separators) skips the checker and is
        // refused with no reason in brackets.
        const QString safe = relative.isEmpty() ? QString() : filework::SafeRelativePath(relative, &reason);
        if (safe.isEmpty()) {
            return u8("源路径不在版本目录之内，未更新任何版本：") + entry
                   + (reason.isEmpty() ? QString() : u8("（") + reason + u8("）"));
        }
        // Each path is stored with one leading "\", as in "\Mir200\Envir", the form that
        // BatchRequests joins to both the version and the target.
        relatives->append(u8("\\") + paths::windowsStyle(safe));
    }
    return QString();
}
bool ContainsVersionPath(const QString& path, const QString& versionPath)
{
    if (versionPath.isEmpty())
        return false;
    // A match anywhere in the path counts, not only at its start.
    return gbktext::IndexOf(comparableBytes(path), comparableBytes(versionPath), 0, true) >= 0;
}

QString RelativeToVersion(const QString& path, const QString& versionPath)
{
    const QByteArray full = comparableBytes(path);
    // With no version path there is nothing to remove, so the path comes back only restyled.
    if (versionPath.isEmpty())
        return gbk::decode(full);
    return gbk::decode(gbktext::ReplaceAllIgnoreCase(full, comparableBytes(versionPath), QByteArray()));
}

QStringList BoxLines(const QString& text)
{
    QStringList lines;
    // Splitting at LF and chopping one trailing CR handles CR LF and LF lines alike. Blank lines
    // are dropped.
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

QList<CopyRequest> BatchRequests(const QString& versionPath, const QStringList& sources,
                                 const QString& target)
{
    QList<CopyRequest> requests;
    for (const QString& relative : sources) {
        const QString source = paths::join(versionPath, relative);
        const QString to = paths::join(target, relative);
        // A joined path that is not inside the target, or that is the target itself, is dropped
        // without any report.
        if (!IsSameOrInside(to, target) || IsSameOrInside(target, to))
            continue;  // checked sources never get here; the target is the limit of every write
        // The full-stop rule only names what a missing source would have been.
        const bool folderByRule = !(versionPath + relative).contains(QLatin1Char('.'));
        // folderByRule is true only when the version path and the relative path together hold no
        // "." For example, "D:\Ver" with "\Mir200\Envir" gives true, and with "\MonGen.txt" gives
        // false. A "." in the version path makes it false for every entry.
        requests.append({source, to, folderByRule});
    }
    return requests;
}

CopyRequest MaterialCopyRequest(const QString& source, const QString& versionPath,
                                const QString& materialPath)
{
    const QString relative = RelativeToVersion(source, versionPath);
    // The destination is the material folder plus the source's version-relative path. Here the
    // full-stop rule looks at the source's file name only.
    return {paths::native(source), paths::join(paths::native(materialPath), relative),
            !QFileInfo(source).fileName().contains(QLatin1Char('.'))};
}

filework::JobReport RunBatchUpdateHere(const QString& versionPath, const QStringList& sources,
                                       const QStringList& targets, const TargetDone& targetDone)
{
    filework::JobReport total;
    QStringList relatives;
    // A refusal returns before any target is touched, and targetDone is never called.
    total.error = CheckBatchSources(versionPath, sources, &relatives);
    if (!total.error.isEmpty())
        return total;
    for (const QString& target : targets) {
        filework::ItemOutcome refusal;
        const QString folder = resolveTarget(target, versionPath, &refusal);
        filework::JobReport report;
        // A refused target still counts: its one failed outcome goes into the total and to
        // targetDone.
        if (folder.isEmpty())
            report.failed.append(refusal);
        else
            report = filework::JobRunner::run(CopyPathsJob(BatchRequests(versionPath, relatives, folder)));
        addUp(total, report);
        if (targetDone)
            targetDone(target, report);
    }
    return total;
}

bool TargetComplete(const filework::JobReport& report)
{
    // Any skipped item, whatever its reason, makes the target count as incomplete.
    return report.ok() && report.skipped.isEmpty();
}

QString FailureListText(const filework::JobReport& report, int limit)
{
    QStringList lines;
    QList<filework::ItemOutcome> notCopied = report.failed;
    for (const filework::ItemOutcome& skipped : report.skipped) {
        // Files the copy rule leaves out on purpose are not failures.
        if (skipped.value.toString() != kLeftOutByRule)
            notCopied.append(skipped);
    }
    // The error line, when there is one, comes first, even if no item failed.
    if (!report.error.isEmpty())
        lines.append(report.error);
    if (notCopied.isEmpty())
        return lines.join(QLatin1Char('\n'));
    lines.append(u8("未能复制 %1 项：").arg(notCopied.size()));
    // Failed items are listed before skipped ones, up to `limit` lines. For example, 25 items with
    // a limit of 20 list 20 lines and then "……另有 5 项".
    for (int i = 0; i < notCopied.size() && i < limit; ++i) {
        const filework::ItemOutcome& item = notCopied.at(i);
        lines.append(paths::windowsStyle(item.path) + u8("：") + item.reason);
    }
    if (notCopied.size() > limit)
        lines.append(u8("……另有 %1 项").arg(notCopied.size() - limit));
    return lines.join(QLatin1Char('\n'));
}

namespace batchtext {
QString caption(const QString& versionPath)
{
    return u8("务必拖动\"") + versionPath + u8("\"路径中的文件或目录");
}
QString dropHint() { return u8("拖动或输入文件拖入下面的框中"); }
QString targetHint() { return u8("手动添加或拖放或输入要更新的版本路径，末尾不要带“\\”"); }
QString noSources() { return u8("请先拖放要更新的文件或目录"); }
QString noTargets() { return u8("请选择要更新的版本路径"); }
QString outsideVersion(const QString& versionPath) { return u8("请拖动") + versionPath + u8("中的文件"); }
QString targetDone(const QString& target) { return target + u8("更新完毕"); }
QString targetIncomplete(const QString& target, const filework::JobReport& report)
{
    if (report.cancelled)
        return target + u8("更新已取消，未全部复制");
    // The count adds the failed and all skipped items, plus one when the report has an error.
    return target + u8("未全部更新：%1 项未能复制")
                        .arg(report.failed.size() + report.skipped.size() + (report.error.isEmpty() ? 0 : 1));
}
QString browseCaption() { return u8("选择要更新的版本路径"); }
}

BatchUpdateRun::BatchUpdateRun(QObject* parent)
    : QObject(parent), m_runner(new filework::JobRunner(this))
{
    // m_next has already moved past the target being copied, so m_next - 1 names it in progress
    // and finish signals.
    connect(m_runner, &filework::JobRunner::progress, this,
            [this](const filework::JobProgress& p) { emit progress(p, m_targets.value(m_next - 1)); });
    connect(m_runner, &filework::JobRunner::finished, this, [this](const filework::JobReport& report) {
        addUp(m_total, report);
        // A cancel, whether reported by the runner or requested through cancel(), ends the whole
        // run here. No targetFinished is emitted for this target, and later targets are never
        // started.
        if (report.cancelled || m_cancelled) {
            m_total.cancelled = true;
            m_running = false;
            emit finished(m_total);
            return;
        }
        emit targetFinished(m_targets.value(m_next - 1), report);
        // The runner may still count itself busy while it reports the end.
        QMetaObject::invokeMethod(this, &BatchUpdateRun::startNext, Qt::QueuedConnection);
    });
}

BatchUpdateRun::~BatchUpdateRun() = default;

bool BatchUpdateRun::start(const QString& versionPath, const QStringList& sources,
                           const QStringList& targets)
{
    // A second start while running is refused and leaves the running state untouched.
    if (m_running)
        return false;
    m_versionPath = versionPath;
    m_targets = targets;
    m_next = 0;
    m_cancelled = false;
    m_total = filework::JobReport();
    // m_running is set before the check, so isRunning stays true until finished is emitted, even
    // for a refused run.
    m_running = true;
    m_total.error = CheckBatchSources(versionPath, sources, &m_sources);
    if (!m_total.error.isEmpty()) {
        // With the targets cleared, the queued startNext goes straight to finished carrying the
        // error. Queuing it means finished arrives only after start has returned.
        m_targets.clear();
        QMetaObject::invokeMethod(this, &BatchUpdateRun::startNext, Qt::QueuedConnection);
        return true;
    }
    // The first target starts synchronously; later ones follow from the runner's finished handler.
    startNext();
    return true;
}

void BatchUpdateRun::cancel()
{
    // The flag is read when the runner reports its end, so the run stops there even if that report
    // does not say it was cancelled.
    m_cancelled = true;
    m_runner->cancel();
}

bool BatchUpdateRun::isRunning() const { return m_running; }

void BatchUpdateRun::startNext()
{
    // Past the last target, the run ends with the gathered total.
    if (m_next >= m_targets.size()) {
        m_running = false;
        emit finished(m_total);
        return;
    }
    const QString target = m_targets.at(m_next++);
    filework::ItemOutcome refusal;
    const QString folder = resolveTarget(target, m_versionPath, &refusal);
    if (folder.isEmpty()) {
        filework::JobReport refused;
        refused.failed.append(refusal);
        addUp(m_total, refused);
        emit targetFinished(target, refused);
        // A refused target moves on through the event queue rather than a direct call, so a long
        // run of refused targets does not deepen the stack.
        QMetaObject::invokeMethod(this, &BatchUpdateRun::startNext, Qt::QueuedConnection);
        return;
    }
    // If the runner will not take a new job, the whole run ends with this error instead of waiting
    // for it.
    if (!m_runner->start(CopyPathsJob(BatchRequests(m_versionPath, m_sources, folder)))) {
        m_total.error = u8("上一次复制尚未结束");
        m_running = false;
        emit finished(m_total);
    }
}

} // namespace versions

#include "moc_batchupdate.cpp"
