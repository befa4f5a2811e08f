/*
 * Keeps the last loaded remote settings with a stamp of the file's existence, modification time
 * and size, and current() reloads through RemoteSettings::load only when a fresh stamp differs.
 */
#include "app/remotesettingsfile.h"

#include "common/paths.h"

#include <QFileInfo>

// stamp() reads m_path, so m_path must stay declared before m_stamp.
RemoteSettingsFile::RemoteSettingsFile(const QString& dataDirectory)
    : m_dataDirectory(dataDirectory),
      m_path(paths::join(dataDirectory, RemoteSettings::fileName())),
      m_stamp(stamp()),
      m_settings(RemoteSettings::load(dataDirectory))
{
}

RemoteSettingsFile::Stamp RemoteSettingsFile::stamp() const
{
    const QFileInfo info(m_path);
    if (!info.exists())
        return {};
    return {true, info.lastModified(), info.size()};
}

const RemoteSettings& RemoteSettingsFile::current()
{
    const Stamp now = stamp();
    if (!(now == m_stamp)) {
        m_stamp = now;
        m_settings = RemoteSettings::load(m_dataDirectory);
    }
    return m_settings;
}
