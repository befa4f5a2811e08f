// The empty-server archive the program carries ("MirServer.zip"): 49 entries below "MirServer/",
// made at build time by tools/skeleton and compiled in as a resource.
#pragma once

#include <QByteArray>
#include <QString>

namespace versions {

// The archive's bytes.
QByteArray SkeletonArchive();

// Writes the archive to `path`, replacing a file of that name (never half of it: the bytes go
// beside it first). False with `error` set on failure.
bool WriteSkeletonArchive(const QString& path, QString* error = nullptr);

} // namespace versions
