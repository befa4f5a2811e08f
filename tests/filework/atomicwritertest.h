// What both files of the atomic writer's tests use.
#pragma once

#include "filework/atomicwriter.h"

#include <QDir>
#include <QStringList>

namespace atomicwritertest {

inline QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                  | QDir::NoDotAndDotDot, QDir::Name);
}

// One whole write through a writer; the commit's result.
inline bool writeThrough(AtomicFileWriter& writer, const QByteArray& bytes)
{
    return writer.open() && writer.write(bytes.constData(), bytes.size()) && writer.commit();
}

} // namespace atomicwritertest
