// WordAdmin: what the administration window of the word library does, without the window:
// the list of the signed-in account's entries, and adding, modifying and deleting entries on
// the website. Each command returns the message to show (empty for none).
#pragma once

#include "remote/remotesettings.h"
#include "remote/wordentry.h"

#include <QString>
#include <optional>

class WordAdmin {
public:
    // The texts of the window's boxes, GBK; the kind as the kind box shows it.
    struct Form {
        QByteArray command;
        QByteArray translation;
        QByteArray engine;
        QByteArray kind;
    };

    explicit WordAdmin(const RemoteSettings& settings) : m_settings(settings) {}

    // The administration list, in server order.
    const WordLibrary& list() const { return m_list; }

    // Rebuilds the list from the entries owned by `uid`; without a connection it stays.
    void refresh(const QByteArray& uid);

    // `loaded` is the library autocomplete uses: a command it or the list already holds is
    // not added twice. A successful command refreshes the list.
    QString add(const Form& form, const QByteArray& uid, const WordLibrary& loaded);
    // `row` is the selected line (0-based), -1 when none.
    QString modify(int row, const Form& form, const QByteArray& uid);
    QString remove(int row, const QByteArray& uid);

    // "执行" -> "1", "检测" -> "2", "系统" -> "3"; any other text stays as it is.
    static QByteArray kindToStored(const QByteArray& shown);
    // The word for "1", "2" and "3"; nothing for other values (the kind box stays as it was).
    static std::optional<QByteArray> kindToShown(const QByteArray& stored);
    // The command as stored: ASCII letters upper-cased, two-byte characters untouched.
    static QByteArray storedCommand(const QByteArray& typed);

private:
    RemoteSettings m_settings;
    WordLibrary m_list;
};
