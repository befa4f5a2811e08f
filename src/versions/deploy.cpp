/*
 * Checks and prepares an empty-server deployment and finds engine packages. PrepareDeployment
 * refuses a non-empty "MirServer", writes the built-in skeleton archive to a temporary file that
 * outlives its QTemporaryFile, and creates the server folder. The caller extracts that archive
 * into the chosen folder, then calls FinishDeployment, which deletes it and returns the server
 * path as spelt on disk. DeployEmptyServer runs the three steps in order on the calling thread.
 */
#include "versions/deploy.h"

#include "common/paths.h"
#include "common/u8.h"
#include "versions/skeleton.h"
#include "versions/zipextract.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

namespace versions {

QString DeployTarget(const QString& chosen)
{
    return paths::join(chosen, QStringLiteral("MirServer"));
}

QString CheckDeployTarget(const QString& chosen)
{
    const QString server = paths::resolveExisting(DeployTarget(chosen));
    // An empty result means no "MirServer" exists in any spelling, so nothing can be overwritten.
    if (server.isEmpty())
        return QString();
    const QFileInfo info(server);
    // Only a folder with no entries at all, hidden and system ones included, is accepted; a file
    // or any content leads to the refusal below.
    if (info.isDir() && QDir(server).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return QString();
    return server + u8(" 已存在且不是空文件夹，为免覆盖已有的服务端，未部署。请选择别的路径，或先移走该文件夹");
}

bool PrepareDeployment(const QString& chosen, Deployment* deployment, QString* error)
{
    const QString refusal = CheckDeployTarget(chosen);
    if (!refusal.isEmpty()) {
        *error = refusal;
        return false;
    }
    deployment->chosen = paths::native(chosen);
    deployment->server = DeployTarget(chosen);
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("korvane-MirServer-XXXXXX.zip")));
    // The archive must outlive `file`, which is destroyed at return; FinishDeployment or the
    // failure paths below delete it.
    file.setAutoRemove(false);
    const QByteArray bytes = SkeletonArchive();
    if (bytes.isEmpty() || !file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
        // errno is saved at once, before the disk query below can change it.
        const int code = errno;
        QString reason = bytes.isEmpty() ? u8("程序内的压缩包缺失") : file.errorString();
        // A short write on a full disk leaves Qt with no reason of its own ("Unknown error").
        const QStorageInfo disk(QDir::tempPath());
        // The needed size is rounded up to whole KB: a 2500-byte archive gives (2500 + 1023) /
        // 1024 = 3 KB.
        if (!bytes.isEmpty() && disk.isValid() && disk.bytesAvailable() < bytes.size())
            reason = u8("临时文件夹 %1 所在磁盘空间不足：需要 %2 KB，只剩 %3 KB")
                         .arg(QDir::toNativeSeparators(QDir::tempPath()))
                         .arg((bytes.size() + 1023) / 1024)
                         .arg(disk.bytesAvailable() / 1024);
        else if (!bytes.isEmpty() && code != 0 && file.error() == QFileDevice::WriteError)
            reason = QString::fromLocal8Bit(std::strerror(code));
        *error = u8("无法写出空服务端压缩包：") + reason;
        file.remove();
        return false;
    }
    deployment->archive = file.fileName();
    file.close();
    if (!EnsureDirectory(deployment->server)) {
        *error = u8("无法建立文件夹 ") + deployment->server;
        // The archive is already written, so it is deleted here to leave nothing behind in the
        // temporary folder.
        QFile::remove(deployment->archive);
        return false;
    }
    return true;
}

QString FinishDeployment(const Deployment& deployment)
{
    if (!deployment.archive.isEmpty())
        QFile::remove(deployment.archive);
    const QString existing = paths::resolveExisting(deployment.server);
    // Falls back to the planned path when nothing exists there, such as after a failed extraction.
    return existing.isEmpty() ? deployment.server : existing;
}

filework::JobReport DeployEmptyServer(const QString& chosen, QString* server)
{
    Deployment deployment;
    QString error;
    if (!PrepareDeployment(chosen, &deployment, &error)) {
        filework::JobReport report;
        report.error = error;
        return report;
    }
    const filework::JobReport report = ExtractArchive(deployment.archive, deployment.chosen);
    const QString made = FinishDeployment(deployment);
    if (server)
        *server = made;
    return report;
}

QString EnginePackageName(const QString& engineKind)
{
    return engineKind + u8("_引擎包.zip");
}

QString EnginePackagePath(const QString& materialPath, const QString& engineKind)
{
    const QString path = paths::join(materialPath, EnginePackageName(engineKind));
    const QString existing = paths::resolveExisting(path);
    return existing.isEmpty() ? path : existing;
}

QString CheckEngineTarget(const QString& versionPath)
{
    const QString existing = paths::resolveExisting(versionPath);
    // An empty path, a missing one and a file all get the same message.
    if (versionPath.isEmpty() || existing.isEmpty() || !QFileInfo(existing).isDir())
        return versionPath + u8(" 不存在，请选择自己的传奇目录");
    return QString();
}

} // namespace versions
