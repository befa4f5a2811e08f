// Config: the program's configuration file config.dat in the data folder "Korvane传奇编辑器"
// under the start folder, one section "配置文件", read and written key by key (nothing is
// kept in memory here). Also the two settings of ours that the window shows: the website
// address and the contact number.
#pragma once

#include "common/profilefile.h"

#include <QString>

// The website the program belongs to; the help pages live under it. Its address is the one
// the remote settings give (the build's default, or "remote.ini" in the data folder), so the
// status bar, the help page and the registration page always name the same site.
struct SiteInfo {
    static QString contactNumber();
    // The one information pane of "状态条1", for the website at `websiteAddress`.
    static QString statusText(const QString& websiteAddress);
};

class Config {
public:
    // Key names of the section "配置文件".
    static QString section();
    static QString keyVersionPath();   // "版本路径"
    static QString keyEngineKind();    // "所属引擎"
    static QString keyMaterialPath();  // "临时素材路径"
    static QString keyChosenPath();    // "自选路径"

    static QString dataFolderName();   // "Korvane传奇编辑器"

    // Data folder and file are both built on `startDirectory`.
    explicit Config(const QString& startDirectory);

    QString startDirectory() const { return m_startDirectory; }
    QString dataDirectory() const;     // native form
    QString filePath() const;          // native form

    // Creates the data folder when missing, and config.dat with its three default lines
    // (readable and writable by the owner only, since it may later hold a credential digest).
    // False when the folder or the file could not be made.
    bool ensureFile();

    // Values with the defaults the start-up uses.
    QString versionPath() const;                      // "" when missing
    QString engineKind() const;                       // "" when missing
    QString materialPath() const;                     // default under the data folder
    QString chosenPath(const QString& versionPath) const;

    // The default of the chosen folder: the version path followed by "\登录器配置器", glued
    // with the separator the version path already uses.
    static QString defaultChosenPath(const QString& versionPath);
    // The three lines written when the file is missing, GBK, no break after the last line.
    static QByteArray defaultFileBytes();

    QString read(const QString& key, const QString& defaultValue = QString()) const;
    bool write(const QString& key, const QString& value);
    bool remove(const QString& key);

private:
    QString m_startDirectory;
    ProfileFile m_profile;
};
