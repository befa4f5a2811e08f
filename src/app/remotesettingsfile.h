// RemoteSettingsFile: the remote settings of the run. "remote.ini" in the data folder is read
// once and read again only when it changes (appears, disappears, or gets another modification
// time or size), so an edit takes effect without a restart and a click costs one look at the
// file's attributes instead of a parse.
#pragma once

#include "remote/remotesettings.h"

#include <QDateTime>
#include <QString>

class RemoteSettingsFile {
public:
    explicit RemoteSettingsFile(const QString& dataDirectory);

    // The settings as the file says now. The reference stays valid for the object's life;
    // its values change when the file did.
    const RemoteSettings& current();

private:
    struct Stamp {
        bool exists = false;
        QDateTime modified;
        qint64 size = -1;
        bool operator==(const Stamp&) const = default;
    };
    Stamp stamp() const;

    QString m_dataDirectory;
    QString m_path;
    Stamp m_stamp;
    RemoteSettings m_settings;
};
