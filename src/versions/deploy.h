// "部署空服务端" and the engine packages, apart from any widget: where a deployment puts the
// server, the stored archive written out for the extraction and removed again, and which engine
// package belongs to an engine family. The extraction itself is ExtractArchiveJob.
#pragma once

#include "filework/jobrunner.h"

#include <QString>

namespace versions {

// The server folder a deployment into `chosen` makes: `chosen`, one separator, "MirServer"
// (a root such as "/" or "D:\" gets no second separator).
QString DeployTarget(const QString& chosen);

// Why a deployment into `chosen` is refused: its "MirServer" folder (found ignoring letter
// case) exists and is not empty, or is a file. The message names it; empty when it may go on.
// An existing server is never extracted over.
QString CheckDeployTarget(const QString& chosen);

// One deployment under way: the chosen folder, the server folder and the archive written out
// for the extraction (a private temporary file, so a file the user keeps under the archive's
// name in the chosen folder is never replaced or deleted).
struct Deployment {
    QString chosen;
    QString server;
    QString archive;
};

// Checks the target (CheckDeployTarget), writes the stored archive out and makes the server
// folder. False with `error` set.
bool PrepareDeployment(const QString& chosen, Deployment* deployment, QString* error);

// Removes the archive written by PrepareDeployment; the version path the deployment gives, as
// it is spelt on disk (an existing "mirserver" is reused rather than doubled).
QString FinishDeployment(const Deployment& deployment);

// The whole deployment on the calling thread (command line, tests): the report of the
// extraction, or one with `error` set when the preparation failed. `server` receives the new
// version path.
filework::JobReport DeployEmptyServer(const QString& chosen, QString* server = nullptr);

// The engine package of an engine family: EngineKind + "_引擎包.zip".
QString EnginePackageName(const QString& engineKind);
// Its path in the material folder (as found there, ignoring ASCII case, when it exists).
QString EnginePackagePath(const QString& materialPath, const QString& engineKind);

// Why an engine package cannot be unpacked into `versionPath`; empty when it can.
QString CheckEngineTarget(const QString& versionPath);

} // namespace versions
