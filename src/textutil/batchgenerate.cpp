/*
 * Writes the same GBK content to one .txt file per line of names. Each file goes through
 * WriteFileAtomically, and a failure is recorded without stopping the rest.
 */
#include "textutil/batchgenerate.h"

#include "common/atomicfile.h"
#include "common/gbk.h"
#include "common/gbktext.h"
#include "common/paths.h"

namespace textutil {

QStringList GenerateTextFiles(const QString& folder, const QByteArray& names,
                              const QByteArray& content)
{
    QStringList failed;
    for (const QByteArray& line : gbktext::SplitLines(names)) {
        // A name line "a" becomes the file a.txt inside the folder.
        const QString fileName = gbk::decode(line) + QStringLiteral(".txt");
        if (!WriteFileAtomically(paths::join(folder, fileName), content))
            failed.append(fileName);
    }
    return failed;
}

} // namespace textutil
