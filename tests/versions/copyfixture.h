// Small trees on disk for the copy tests: files with their folders, and a listing of a whole
// tree ("dir/" for folders) to compare copies with.
#pragma once

#include "support/testfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

namespace copytest {

inline QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// A file with its missing folders.
inline void put(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeBytes(path, bytes);
}

// Every entry under `root`, relative, folders ending in "/", sorted.
inline QStringList listing(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.append(path.mid(root.size() + 1) + (it.fileInfo().isDir() ? u("/") : QString()));
    }
    out.sort();
    return out;
}

} // namespace copytest
