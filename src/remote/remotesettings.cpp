/*
 * Builds the connection settings in two layers: builtIn() fills them from the build's macros, and
 * fromFile() copies a base and lays each key found in an INI file over it, so load() gives the
 * build's values changed only where remote.ini says otherwise. A text key replaces its field even
 * when present but empty, while a number key replaces it only when it reads as an unsigned
 * integer.
 */
#include "remote/remotesettings.h"

#include "common/gbk.h"
#include "common/profilefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#if !defined(KORVANE_DB_HOST) || !defined(KORVANE_DB_PORT) || !defined(KORVANE_DB_USER) \
    || !defined(KORVANE_DB_NAME) || !defined(KORVANE_DB_PASSWORD) || !defined(KORVANE_SITE_URL) \
    || !defined(KORVANE_PICTURE_HOST) || !defined(KORVANE_DB_TLS) || !defined(KORVANE_DB_CA_FILE)
#error "the website's connection defaults come from the build (src/remote/CMakeLists.txt)"
#endif

namespace {

QString withoutTrailingSlash(QString url)
{
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

void overlayText(const ProfileFile& file, const char* section, const char* key, QByteArray& value)
{
    // A key that is absent keeps the default; one that is present (even empty) replaces it.
    const QByteArray absent("\x01");
    // The sentinel is handed in as the default so a missing key can be told apart from a key that
    // is present with an empty value.
    const QByteArray read = file.readBytes(section, key, absent);
    if (read != absent)
        value = read;
}

void overlayNumber(const ProfileFile& file, const char* section, const char* key, unsigned& value)
{
    bool ok = false;
    // Blanks around the value are trimmed first; an absent key, a negative number or any other
    // text toUInt rejects leaves `value` as it was, so " 10 " gives 10 and "-1" keeps the default.
    const unsigned read = file.readBytes(section, key).trimmed().toUInt(&ok);
    if (ok)
        value = read;
}

} // namespace

RemoteSettings RemoteSettings::builtIn()
{
    // Only the three time-outs keep the struct's defaults; every other field comes from a build
    // macro.
    RemoteSettings s;
    s.host = KORVANE_DB_HOST;
    s.port = KORVANE_DB_PORT;
    s.user = KORVANE_DB_USER;
    s.database = KORVANE_DB_NAME;
    s.password = KORVANE_DB_PASSWORD;
    s.websiteUrl = withoutTrailingSlash(QString::fromUtf8(KORVANE_SITE_URL));
    s.pictureHost = withoutTrailingSlash(QString::fromUtf8(KORVANE_PICTURE_HOST));
    s.tls = parseTls(KORVANE_DB_TLS);
    s.caFile = QString::fromUtf8(KORVANE_DB_CA_FILE);
    return s;
}

RemoteSettings::Tls RemoteSettings::parseTls(const QByteArray& word)
{
    // Case and blanks around the word are ignored, so " Verify " gives Verify; an empty word falls
    // through to VerifyHost.
    const QByteArray w = word.trimmed().toLower();
    if (w == "off")
        return Tls::Off;
    if (w == "required")
        return Tls::Required;
    if (w == "verify")
        return Tls::Verify;
    return Tls::VerifyHost;
}

QByteArray RemoteSettings::tlsName(Tls mode)
{
    switch (mode) {
    case Tls::Off:
        return "off";
    case Tls::Required:
        return "required";
    case Tls::Verify:
        return "verify";
    case Tls::VerifyHost:
        break;
    }
    return "verify-host";
}

QString RemoteSettings::fileName()
{
    return QStringLiteral("remote.ini");
}

RemoteSettings RemoteSettings::load(const QString& dataDirectory)
{
    return fromFile(QDir(dataDirectory).filePath(fileName()), builtIn());
}

RemoteSettings RemoteSettings::fromFile(const QString& path, const RemoteSettings& base)
{
    RemoteSettings s = base;
    if (!QFile::exists(path))
        return s;
    const ProfileFile file(path);
    overlayText(file, "database", "host", s.host);
    overlayNumber(file, "database", "port", s.port);
    overlayText(file, "database", "user", s.user);
    overlayText(file, "database", "name", s.database);
    overlayText(file, "database", "password", s.password);
    overlayNumber(file, "database", "connect_timeout", s.connectTimeout);
    overlayNumber(file, "database", "read_timeout", s.readTimeout);
    overlayNumber(file, "database", "write_timeout", s.writeTimeout);
    // The current mode is turned back into its word so an absent key keeps it through the overlay,
    // then the word is parsed again.
    QByteArray tls = tlsName(s.tls);
    overlayText(file, "database", "tls", tls);
    s.tls = parseTls(tls);
    QByteArray ca = QFile::encodeName(s.caFile);
    overlayText(file, "database", "ca_file", ca);
    const QString caFile = QFile::decodeName(ca.trimmed());
    // A relative path, whether from the file or from the base, is resolved against the folder
    // holding the INI file; an absolute one stays as it is, and an empty one means the system's
    // CAs.
    s.caFile = caFile.isEmpty() ? QString()
                                : QFileInfo(QFileInfo(path).absolutePath(), caFile).absoluteFilePath();
    // The web addresses pass through GBK bytes, so the file's value is read as GBK text.
    QByteArray url = gbk::encode(s.websiteUrl);
    overlayText(file, "website", "url", url);
    s.websiteUrl = withoutTrailingSlash(gbk::decode(url));
    QByteArray pictures = gbk::encode(s.pictureHost);
    overlayText(file, "website", "picture_host", pictures);
    s.pictureHost = withoutTrailingSlash(gbk::decode(pictures));
    return s;
}
