// Whole files for tests: the bytes a file holds, and a file written with given bytes.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

// The file's bytes; "<missing>" when it cannot be read, so a comparison with the expected
// bytes fails and says why.
inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Writes (or replaces) the file with exactly `bytes`. A fixture that cannot be written stops
// the test at once with the path, instead of failing later for a reason nobody sees.
inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write the test file %s", qPrintable(path));
}
