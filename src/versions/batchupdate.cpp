#include "versions/batchupdate.h"

#include "common/gbk.h"
#include "common/gbktext.h"
#include "common/paths.h"
#include "common/u8.h"

#include <QDir>

namespace versions {

namespace {

QByteArray comparableBytes(const QString& path)
{
    return gbk::encode(paths::windowsStyle(paths::native(path)));
}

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

// A target that is the version itself: copying onto itself would list the files it writes.
bool isVersionItself(QString target, const QString& versionPath)
{
    while (target.size() > 1 && (target.endsWith(QLatin1Char('/')) || target.endsWith(QLatin1Char('\\'))))
        target.chop(1);
    return RelativeToVersion(target, versionPath).isEmpty();
}

filework::ItemOutcome versionItself(const QString& target)
{
    filework::ItemOutcome same;
    same.kind = filework::ItemOutcome::Failed;
    same.path = target;
    same.reason = QString::fromUtf8("目标就是当前版本，未更新");
    return same;
}

} // namespace

bool ContainsVersionPath(const QString& path, const QString& versionPath)
{
    if (versionPath.isEmpty())
        return false;
    return gbktext::IndexOf(comparableBytes(path), comparableBytes(versionPath), 0, true) >= 0;
}

QString RelativeToVersion(const QString& path, const QString& versionPath)
{
    const QByteArray full = comparableBytes(path);
    if (versionPath.isEmpty())
        return gbk::decode(full);
    return gbk::decode(gbktext::ReplaceAllIgnoreCase(full, comparableBytes(versionPath), QByteArray()));
}

QStringList BoxLines(const QString& text)
{
    QStringList lines;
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
        // The full-stop rule only names what a missing source would have been.
        const bool folderByRule = !(versionPath + relative).contains(QLatin1Char('.'));
        requests.append({source, paths::join(paths::native(target), relative), folderByRule});
    }
    return requests;
}

CopyRequest MaterialCopyRequest(const QString& source, const QString& versionPath,
                                const QString& materialPath)
{
    const QString relative = RelativeToVersion(source, versionPath);
    return {paths::native(source), paths::join(paths::native(materialPath), relative),
            !QFileInfo(source).fileName().contains(QLatin1Char('.'))};
}

filework::JobReport RunBatchUpdateHere(const QString& versionPath, const QStringList& sources,
                                       const QStringList& targets,
                                       const std::function<void(const QString& target)>& targetDone)
{
    filework::JobReport total;
    for (const QString& target : targets) {
        if (isVersionItself(target, versionPath)) {
            total.failed.append(versionItself(target));
            continue;
        }
        addUp(total, filework::JobRunner::run(CopyPathsJob(BatchRequests(versionPath, sources, target))));
        if (targetDone)
            targetDone(target);
    }
    return total;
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
    if (!report.error.isEmpty())
        lines.append(report.error);
    if (notCopied.isEmpty() && lines.isEmpty())
        return QString();
    lines.append(u8("未能复制 %1 项：").arg(notCopied.size()));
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
QString browseCaption() { return u8("选择要更新的版本路径"); }
}

BatchUpdateRun::BatchUpdateRun(QObject* parent)
    : QObject(parent), m_runner(new filework::JobRunner(this))
{
    connect(m_runner, &filework::JobRunner::progress, this,
            [this](const filework::JobProgress& p) { emit progress(p, m_targets.value(m_next - 1)); });
    connect(m_runner, &filework::JobRunner::finished, this, [this](const filework::JobReport& report) {
        addUp(m_total, report);
        if (report.cancelled || m_cancelled) {
            m_total.cancelled = true;
            m_running = false;
            emit finished(m_total);
            return;
        }
        emit targetFinished(m_targets.value(m_next - 1));
        // The runner may still count itself busy while it reports the end.
        QMetaObject::invokeMethod(this, &BatchUpdateRun::startNext, Qt::QueuedConnection);
    });
}

BatchUpdateRun::~BatchUpdateRun() = default;

bool BatchUpdateRun::start(const QString& versionPath, const QStringList& sources,
                           const QStringList& targets)
{
    if (m_running)
        return false;
    m_versionPath = versionPath;
    m_sources = sources;
    m_targets = targets;
    m_next = 0;
    m_cancelled = false;
    m_total = filework::JobReport();
    m_running = true;
    startNext();
    return true;
}

void BatchUpdateRun::cancel()
{
    m_cancelled = true;
    m_runner->cancel();
}

bool BatchUpdateRun::isRunning() const { return m_running; }

void BatchUpdateRun::startNext()
{
    if (m_next >= m_targets.size()) {
        m_running = false;
        emit finished(m_total);
        return;
    }
    const QString target = m_targets.at(m_next++);
    if (isVersionItself(target, m_versionPath)) {
        m_total.failed.append(versionItself(target));
        QMetaObject::invokeMethod(this, &BatchUpdateRun::startNext, Qt::QueuedConnection);
        return;
    }
    if (!m_runner->start(CopyPathsJob(BatchRequests(m_versionPath, m_sources, target)))) {
        m_total.error = u8("上一次复制尚未结束");
        m_running = false;
        emit finished(m_total);
    }
}

} // namespace versions

#include "moc_batchupdate.cpp"
