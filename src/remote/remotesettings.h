// RemoteSettings: where the website lives: its database server and its web address. The
// build gives the defaults (CMake cache variables, pointing at the demo website); a file
// "remote.ini" in the data folder may lay other values over them for a deployment:
//
//   [database]  host, port, user, name, password, connect_timeout, read_timeout, write_timeout,
//               tls, ca_file
//   [website]   url, picture_host (where the store's product pictures live; the website
//               address when not given)
//
// Time-outs are in seconds; an unreachable server then costs seconds, not a frozen window.
// tls is one of "off", "required" (encrypted, certificate not checked), "verify" (encrypted,
// the server's certificate signed by the CA of ca_file) and "verify-host" (as verify, and the
// certificate names the host connected to); an unknown word means verify-host. A relative
// ca_file is taken from the folder of remote.ini; without one the system's CAs are trusted.
#pragma once

#include <QByteArray>
#include <QString>

struct RemoteSettings {
    enum class Tls { Off, Required, Verify, VerifyHost };

    QByteArray host;
    unsigned port = 3306;
    QByteArray user;
    QByteArray database;
    QByteArray password;
    unsigned connectTimeout = 5;
    unsigned readTimeout = 5;
    unsigned writeTimeout = 5;
    Tls tls = Tls::Verify;
    QString caFile; // empty: the system's CAs
    QString websiteUrl; // no trailing slash
    QString pictureHost; // no trailing slash; empty: the website's address

    // The address the store's product pictures are fetched below.
    QString pictureBase() const { return pictureHost.isEmpty() ? websiteUrl : pictureHost; }

    // The build's defaults.
    static RemoteSettings builtIn();
    // "remote.ini"
    static QString fileName();
    // The build's defaults with the keys of `dataDirectory`/remote.ini laid over them.
    static RemoteSettings load(const QString& dataDirectory);
    // The mode of a "tls" value; an unknown word gives the strictest mode.
    static Tls parseTls(const QByteArray& word);
    static QByteArray tlsName(Tls mode);
    // `base` with the keys of the INI file at `path` laid over it (a missing file changes nothing).
    static RemoteSettings fromFile(const QString& path, const RemoteSettings& base);
};
