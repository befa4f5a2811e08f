/*
 * Reads and writes the program's settings file through a ProfileFile bound, at construction, to
 * config.dat inside the data folder under the start directory. All settings live in the one
 * section that section() names. Each getter passes its key and default to read(), so every value
 * is looked up in the profile on each call. ensureFile() creates the folder and seeds the file
 * only when they are missing. SiteInfo builds the status-bar text from a website address and the
 * contact number fixed at build time.
 */
#include "app/config.h"

#include "common/gbk.h"
#include "common/paths.h"

#include <QDir>
#include <QFile>

// The contact number comes from the build (src/app/CMakeLists.txt), where its default lives.
#if !defined(KORVANE_CONTACT_NUMBER)
#error "KORVANE_CONTACT_NUMBER must be defined by the build"
#endif

// The build must define the macro as a narrow string literal holding UTF-8 text; the #error above
// stops compilation when it is absent.
QString SiteInfo::contactNumber() { return QString::fromUtf8(KORVANE_CONTACT_NUMBER); }

QString SiteInfo::statusText(const QString& websiteAddress)
{
    // The two-argument arg() fills %1 and %2 in one pass, so a '%' inside the website address is
    // never taken as a placeholder for the contact number.
    return QString::fromUtf8("官方网站：%1    联系电话：%2").arg(websiteAddress, contactNumber());
}

QString Config::section() { return QString::fromUtf8("配置文件"); }
QString Config::keyVersionPath() { return QString::fromUtf8("版本路径"); }
QString Config::keyEngineKind() { return QString::fromUtf8("所属引擎"); }
QString Config::keyMaterialPath() { return QString::fromUtf8("临时素材路径"); }
QString Config::keyChosenPath() { return QString::fromUtf8("自选路径"); }
QString Config::dataFolderName() { return QString::fromUtf8("Korvane传奇编辑器"); }

// m_profile's path comes from dataDirectory(), which reads m_startDirectory. This works only
// because m_startDirectory is declared before m_profile and is therefore initialised first.
Config::Config(const QString& startDirectory)
    : m_startDirectory(startDirectory),
      m_profile(paths::join(dataDirectory(), QStringLiteral("config.dat")))
{
}

QString Config::dataDirectory() const { return paths::join(m_startDirectory, dataFolderName()); }

QString Config::filePath() const { return m_profile.path(); }

QByteArray Config::defaultFileBytes()
{
    return gbk::lit("[配置文件]\r\n版本路径=D:\\Mirserver\r\n所属引擎=GOM");
}

bool Config::ensureFile()
{
    if (!QFileInfo::exists(dataDirectory()) && !EnsureDirectory(dataDirectory()))
        return false;
    // An existing file is left exactly as it is, even if it lacks keys; reads then fall back to
    // their defaults.
    if (QFileInfo::exists(filePath()))
        return true;
    QFile file(filePath());
    // NewOnly never overwrites. If the file appears between the check above and this open, the
    // open fails and false is returned.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const QByteArray bytes = defaultFileBytes();
    // After a short write the partial file is deleted. The next call then seeds it again, instead
    // of finding a truncated file and returning true.
    if (file.write(bytes) != bytes.size()) {
        file.close();
        file.remove();
        return false;
    }
    return file.flush();
}

QString Config::versionPath() const { return read(keyVersionPath()); }

QString Config::engineKind() const { return read(keyEngineKind()); }

QString Config::materialPath() const
{
    return read(keyMaterialPath(),
                paths::join(dataDirectory(), QString::fromUtf8("素材目录")));
}

QString Config::defaultChosenPath(const QString& versionPath)
{
    return paths::appendKeepingStyle(versionPath, QString::fromUtf8("登录器配置器"));
}

QString Config::chosenPath(const QString& versionPath) const
{
    // The default is built from the caller's versionPath, not from the stored one, so a path that
    // has not been saved yet still gets its matching default.
    return read(keyChosenPath(), defaultChosenPath(versionPath));
}

QString Config::read(const QString& key, const QString& defaultValue) const
{
    return m_profile.read(section(), key, defaultValue);
}

bool Config::write(const QString& key, const QString& value)
{
    return m_profile.write(section(), key, value);
}

bool Config::remove(const QString& key)
{
    return m_profile.remove(section(), key);
}
