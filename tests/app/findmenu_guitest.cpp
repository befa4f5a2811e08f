// Find and replace reached from the main window: the menu "&S.搜索" and the toolbar.
#include "app/actionids.h"
#include "app/mainwindow.h"
#include "app/toolbar.h"
#include "common/u8.h"
#include "editor/codeeditor.h"
#include "support/scriptedplatform.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class FindMenuTest : public QObject {
    Q_OBJECT

private:
    // Raw pointers built in init and freed in cleanup, so every test gets a fresh window, platform
    // and directory.
    QTemporaryDir* m_dir = nullptr;
    ScriptedPlatform* m_platform = nullptr;
    MainWindow* m_window = nullptr;

    QWidget* toolWindow(const char* title) const
    {
        // Tool windows are found by an objectName equal to their title.
        return m_window->findChild<QWidget*>(u8(title));
    }

private slots:
    void init()
    {
        m_dir = new QTemporaryDir;
        m_platform = new ScriptedPlatform;
        m_window = new MainWindow(*m_platform, m_dir->path());
        m_window->show();
        m_window->editor()->addTextUtf8("abc 欢迎 abc");
        // The positions are UTF-8 bytes: "abc " is 0–3 and 欢迎 is 4–9, three bytes per character,
        // so 4..10 selects 欢迎.
        m_window->editor()->setSel(4, 10);
    }

    void cleanup()
    {
        // The window goes first because it was given *m_platform and must not outlive it.
        delete m_window;
        delete m_platform;
        delete m_dir;
    }

    void menuItemsOpenTheWindowsOnce()
    {
        QVERIFY(m_window->action(ActionId::FindNext)->isEnabled());
        QVERIFY(m_window->action(ActionId::FindPrevious)->isEnabled());

        m_window->action(ActionId::Find)->trigger();
        QWidget* find = toolWindow("查找…");
        QVERIFY(find && find->isVisible());
        // The find box starts with the editor's selected text.
        QCOMPARE(find->findChild<QComboBox*>(u8("组合框_查找内容"))->currentText(), u8("欢迎"));
        // Toolbar slot 14 opens the find window too, but no second one appears.
        m_window->toolBar1()->at(14)->trigger();
        QCOMPARE(m_window->findChildren<QWidget*>(u8("查找…")).size(), 1);

        m_window->toolBar1()->at(15)->trigger();
        QWidget* replace = toolWindow("替换…");
        QVERIFY(replace && replace->isVisible());
        m_window->action(ActionId::Replace)->trigger();
        QCOMPARE(m_window->findChildren<QWidget*>(u8("替换…")).size(), 1);
    }

    void nextRepeatsTheFindWindowsSearch()
    {
        m_window->action(ActionId::Find)->trigger();
        QWidget* find = toolWindow("查找…");
        find->findChild<QComboBox*>(u8("组合框_查找内容"))->setEditText(u8("ABC"));
        find->findChild<QPushButton*>(u8("查找(F)"))->click();
        // "ABC" matches the lower-case "abc" after the selection: 4 bytes of "abc ", 6 of 欢迎 and 1
        // space give 11.
        QCOMPARE(m_window->editor()->selectionStart(), 11L);
        m_window->action(ActionId::FindPrevious)->trigger();
        QCOMPARE(m_window->editor()->selectionStart(), 0L);
        // Nothing lies before position 0, so the search reports no match and FindPrevious is
        // disabled.
        m_window->action(ActionId::FindPrevious)->trigger();
        QCOMPARE(m_platform->messageTexts(), QStringList{u8("没有找到与“ABC”匹配的文本")});
        QVERIFY(!m_window->action(ActionId::FindPrevious)->isEnabled());
    }
};

QTEST_MAIN(FindMenuTest)
#include "findmenu_guitest.moc"
