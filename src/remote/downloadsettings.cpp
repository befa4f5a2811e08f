#include "remote/downloadsettings.h"

#include <QStringList>

bool DownloadSettings::ftpBinaryFor(const QString& fileName) const
{
    if (ftpTransferType == 1)
        return true;
    if (ftpTransferType != 3)
        return false;
    // The list comes from Windows, where extensions compare without regard to letter case.
    const QStringList extensions = binaryExtensions.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (const QString& ext : extensions) {
        if (fileName.endsWith(ext, Qt::CaseInsensitive))
            return true;
    }
    return false;
}
