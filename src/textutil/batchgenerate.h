// The batch-generate window's "生成TXT": one text file per name, all with the same content.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace textutil {

// Writes `content` (GBK bytes, written as they are) to `folder`\<name>.txt for every CR LF line
// of `names` (GBK), in order, replacing existing files. An empty line between names writes
// ".txt". Each file is written to a temporary file beside it and renamed over the target, so a
// failed write leaves the old file whole. The folder is not created. Returns the file names
// ("<name>.txt") that could not be written, in order.
QStringList GenerateTextFiles(const QString& folder, const QByteArray& names,
                              const QByteArray& content);

} // namespace textutil
