// Whole-file writes that never leave half a file behind: the bytes go to a temporary file in
// the target's folder, are flushed to disk and then renamed over the target, so after a crash
// or a full disk the target holds either its old bytes or the new ones.
#pragma once

#include <QByteArray>
#include <QString>

// Writes `bytes` to `path` (a native path), replacing the file when it exists and keeping its
// permissions. A symbolic link is followed: the file it points to is replaced. On failure the
// target is left as it was and `errorText`, when given, receives the system's reason.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes,
                         QString* errorText = nullptr);
