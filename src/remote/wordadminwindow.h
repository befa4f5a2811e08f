// WordAdminWindow: the administration window of the word library (non-modal, no caption):
// the signed-in account's entries on the left, the boxes of one entry and the commands
// "增加词库", "修改词库" and "删除词库" on the right. The work is WordAdmin's.
#pragma once

#include "remote/wordadmin.h"

#include <QWidget>
#include <functional>

class Platform;
class QComboBox;
class QLineEdit;
class QListWidget;

class WordAdminWindow : public QWidget {
    Q_OBJECT
public:
    // `uid` gives the signed-in account's uid when asked (empty when nobody is signed in);
    // `loaded` is the library autocomplete uses, consulted when a command is added.
    WordAdminWindow(Platform& platform, const RemoteSettings& settings,
                    std::function<QByteArray()> uid, const WordLibrary& loaded,
                    QWidget* parent = nullptr);

    // Puts a text (a selection of the editor) into the command box.
    void setCommandText(const QString& text);

    void refreshList();
    void addEntry();
    void modifyEntry();
    void deleteEntry();

    const WordAdmin& admin() const { return m_admin; }

private:
    void fillList();
    void showEntry(int row);
    WordAdmin::Form form() const;
    void report(const QString& message);

    Platform& m_platform;
    WordAdmin m_admin;
    std::function<QByteArray()> m_uid;
    const WordLibrary& m_loaded;
    QListWidget* m_list = nullptr;
    QLineEdit* m_command = nullptr;
    QLineEdit* m_translation = nullptr;
    QComboBox* m_engine = nullptr;
    QComboBox* m_kind = nullptr;
};
