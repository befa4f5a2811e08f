/*
 * Rebuilds an existing "/" path with each component spelt as on disk, asking Windows about one
 * component at a time through FindFirstFileExW on the prefix built so far. The root is kept as
 * given. Empty, "." and ".." components, ones with wildcards, and ones the lookup does not find
 * keep their spelling.
 */
#include "common/paths_p.h"

#include <QDir>
#include <QStringList>

#include <windows.h>

namespace paths::detail {

QString spelledOnDisk(const QString& path)
{
    QStringList parts = path.split(QLatin1Char('/'));
    QString built;
    qsizetype first = 0;
    if (path.startsWith(QLatin1String("//"))) {
        // A share: "//host/share" stays as given.
        built = QStringLiteral("//") + parts.value(2) + QLatin1Char('/') + parts.value(3);
        first = 4;
    } else if (!parts.isEmpty() && parts.first().size() == 2 && parts.first().at(1) == QLatin1Char(':')) {
        built = parts.first();
        first = 1;
    } else if (path.startsWith(QLatin1Char('/'))) {
        // With a leading "/", parts[0] is empty and `built` stays empty, so the first component is
        // glued as "/name".
        first = 1;
    }
    for (qsizetype i = first; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        const QString glued = (i == 0 && first == 0) ? part : built + QLatin1Char('/') + part;
        QString name = part;
        if (!part.isEmpty() && part != QLatin1String(".") && part != QLatin1String("..")
            && !part.contains(QLatin1Char('*')) && !part.contains(QLatin1Char('?'))) {
            WIN32_FIND_DATAW data;
            HANDLE find = ::FindFirstFileExW(QDir::toNativeSeparators(glued).toStdWString().c_str(),
                                             FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
            if (find != INVALID_HANDLE_VALUE) {
                name = QString::fromWCharArray(data.cFileName);
                ::FindClose(find);
            }
        }
        built = (i == 0 && first == 0) ? name : built + QLatin1Char('/') + name;
    }
    return built;
}

} // namespace paths::detail
