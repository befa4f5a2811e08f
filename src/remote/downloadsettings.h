// DownloadSettings: the one settings record handed whole to the download facility when a
// transfer starts. Created at start-up and reused for every transfer; the fields keep the
// facility's order. Settings without a meaning of their own here are kept and handed over
// as given.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

struct DownloadSettings {
    static constexpr int kDownload = 4096;  // direction: download
    static constexpr int kUpload = 8192;    // direction: upload (not offered by the facility)

    int direction = 1;                                    // 1
    QString sourceAddress;                                // 2  http, https or ftp address
    QString targetPath;                                   // 3  where the file is written
    QString ftpUser = QStringLiteral("anonymous");        // 4
    QString ftpPassword = QStringLiteral("korvane@example.com"); // 5  anonymous log-in text
    int setting6 = 1;                                     // 6
    int setting7 = 0;                                     // 7
    int connectTimeoutMs = 20000;                         // 8
    int sendTimeoutMs = 20000;                            // 9
    int receiveTimeoutMs = 20000;                         // 10
    int setting11 = 1000;                                 // 11
    int setting12 = 20480;                                // 12
    int setting13 = 1024;                                 // 13
    // 14: receives the facility's status texts (on the user-interface thread).
    std::function<void(const QString&)> messageHandler = [](const QString&) {};
    // 15: receives the transfer events 3, 16 and 4 (on the user-interface thread).
    std::function<void(int event, qint64 value)> eventHandler;
    QString setting16;                                    // 16
    // 17: 1 = binary; 3 = binary only for the extensions of field 18; else text mode.
    int ftpTransferType = 1;
    QString binaryExtensions = QStringLiteral(".exe|.rar|.zip|.gif|.jpg|.mp3|.rm"); // 18

    // Whether an FTP file of that name goes in binary mode under ftpTransferType.
    bool ftpBinaryFor(const QString& fileName) const;
};
