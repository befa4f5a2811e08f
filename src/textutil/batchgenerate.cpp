#include "textutil/batchgenerate.h"

#include "common/gbk.h"
#include "common/gbktext.h"
#include "common/paths.h"

#include <QSaveFile>

namespace textutil {
namespace {

bool writeWhole(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Without a commit the temporary file is removed and the target stays as it was.
    if (file.write(content) != content.size())
        return false;
    return file.commit();
}

} // namespace

QStringList GenerateTextFiles(const QString& folder, const QByteArray& names,
                              const QByteArray& content)
{
    QStringList failed;
    for (const QByteArray& line : gbktext::SplitLines(names)) {
        const QString fileName = gbk::decode(line) + QStringLiteral(".txt");
        if (!writeWhole(paths::join(folder, fileName), content))
            failed.append(fileName);
    }
    return failed;
}

} // namespace textutil
