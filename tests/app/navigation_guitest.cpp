// Script navigation in the main window: a right click reads the clicked line, puts
// "跳转CALL文件" or "跳转TXT文件" into the editor's menu beside the edit commands, and
// "打开此文档" opens the file in a tab, on a version
// whose folders and files do not use the letter case the scripts are written in.
#include "app/editcommandscontroller.h"
#include "app/mainwindow.h"
#include "common/paths.h"
#include "common/u8.h"
#include "editor/codeeditor.h"
#include "editor/documentworkspace.h"
#include "support/scriptedplatform.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Copies the folder tree under from into to, recursing into every subfolder; to and its parents
// are made first so the copies have somewhere to land.
void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& entry :
         QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir())
            copyTree(entry.filePath(), target);
        else
            QFile::copy(entry.filePath(), target);
    }
}

} // namespace

// init and cleanup run around each test, so each test gets its own copy of the version, a fresh
// platform and a new window.
class NavigationTest : public QObject {
    Q_OBJECT

private:
    // Owns the temporary folder holding both the copied version and the window's start folder; it
    // is deleted last.
    QTemporaryDir* m_dir = nullptr;
    // The window holds a reference to this platform, so cleanup deletes the window before it.
    ScriptedPlatform* m_platform = nullptr;
    MainWindow* m_window = nullptr;
    QString m_version;

    CodeEditor* editor() const { return m_window->editor(); }
    DocumentWorkspace* workspace() const { return m_window->workspace(); }
    // Menus are found by object name, so these tests depend on the Chinese object names the window
    // gives them.
    QMenu* menu(const char* name) const { return m_window->findChild<QMenu*>(u8(name)); }

    void setText(const QByteArray& utf8)
    {
        // clearAll first, so addTextUtf8 replaces the text instead of adding to it.
        editor()->clearAll();
        editor()->addTextUtf8(utf8);
    }
    QMenu* contextMenu() const { return m_window->findChild<QMenu*>(u8("编辑框右键菜单")); }
    // Right click over the text at `pos`, with the caret at the end of the text: the clicked
    // line decides, not the caret's.
    void rightClickAt(long pos)
    {
        using B = QsciScintillaBase;
        // Hidden first, so the visibility check below reflects this click and not a menu left open
        // by the previous one.
        contextMenu()->hide();
        CodeEditor* e = editor();
        // The caret is moved to the end, away from the clicked line, so a test proves the clicked
        // line is used.
        e->gotoPos(e->length());
        // One pixel right of the character's left edge and half a text height below the line's top
        // lands in the middle of the cell at pos.
        const QPoint at(int(e->SendScintilla(B::SCI_POINTXFROMPOSITION, 0ul, pos)) + 1,
                        int(e->SendScintilla(B::SCI_POINTYFROMPOSITION, 0ul, pos))
                            + int(e->SendScintilla(B::SCI_TEXTHEIGHT, 0ul)) / 2);
        // The editor's signal is emitted directly with a global point, standing in for a real
        // mouse press.
        emit e->rightButtonPressed(e->viewport()->mapToGlobal(at));
        QVERIFY(contextMenu()->isVisible());
    }
    // The jump submenu the editor's menu offers, or null.
    QMenu* shownJump() const
    {
        // The first action with a submenu is the jump menu; the edit commands carry none, so null
        // means no reference was found.
        for (QAction* action : contextMenu()->actions()) {
            if (action->menu())
                return action->menu();
        }
        return nullptr;
    }
    // Requires the popup to hold exactly one action, "打开此文档", then closes the popup and triggers
    // that action.
    void chooseOpen(const char* menuName)
    {
        QMenu* popup = menu(menuName);
        QVERIFY(popup);
        const QList<QAction*> actions = popup->actions();
        QCOMPARE(actions.size(), 1);
        QCOMPARE(actions.first()->text(), u8("打开此文档"));
        popup->hide();
        actions.first()->trigger();
    }

private slots:
    void init()
    {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        // The version is copied into the temporary folder, so tests that create files leave the
        // test data untouched.
        m_version = m_dir->path() + QStringLiteral("/ver");
        copyTree(QStringLiteral(KORVANE_TEST_DATA "/nav_version"), m_version);
        m_platform = new ScriptedPlatform;
        // The start folder must exist before the window is built with it.
        QDir().mkpath(m_dir->path() + QStringLiteral("/start"));
        m_window = new MainWindow(*m_platform, m_dir->path() + QStringLiteral("/start"));
        // The version path is set after construction, on the window's state, before any navigation
        // is tried.
        m_window->state().versionPath = m_version;
        m_window->show();
        // Cleared after show, so messages from start-up don't count against a test.
        m_platform->clear();
    }

    void cleanup()
    {
        // Window first: it refers to the platform and to files under the temporary folder.
        delete m_window;
        delete m_platform;
        delete m_dir;
    }

    void callLineOpensTheExistingFileAndAsksNothing()
    {
        // The clicked line decides: the mouse is over the second line, the caret on the last.
        setText("#SAY\r\n  #call [\\abc\\def.txt] ; \xe6\xac\xa2\xe8\xbf\x8e\r\n..\\x.txt\r\n");
        // Offset 8 lies on the second line, since "#SAY\r\n" takes offsets 0 to 5.
        rightClickAt(8);
        QCOMPARE(shownJump(), menu("跳转CALL文件"));
        QVERIFY(shownJump() != menu("跳转TXT文件"));
        chooseOpen("跳转CALL文件");
        QVERIFY(m_platform->messages().isEmpty());
        // The script says "def.txt" but the title is the name on disk, "Def.txt": the lookup
        // ignores letter case.
        QCOMPARE(workspace()->currentTitle(), u8("Def.txt"));
        // The shown path uses backslashes and the on-disk case of every folder.
        QVERIFY(workspace()->currentPathText().endsWith(u8("\\mir200\\Envir\\QuestDiary\\Abc\\Def.txt")));
        QVERIFY(editor()->textUtf8().contains("\xe6\xac\xa2\xe8\xbf\x8e"));   // 欢迎, read as GBK
    }

    void txtLineAndPlainLine()
    {
        setText("#SAY\r\ngoto ..\\Market_Def\\shop-3.txt\r\n");
        // Offset 0 is on "#SAY", which names no file, so neither jump menu is offered.
        rightClickAt(0);
        QVERIFY(shownJump() != menu("跳转CALL文件"));
        QVERIFY(shownJump() != menu("跳转TXT文件"));
        // The edit commands are there with or without a reference.
        QStringList items;
        for (QAction* action : contextMenu()->actions())
            if (!action->isSeparator())
                items << action->text();
        QCOMPARE(items, (QStringList{u8("撤销"), u8("重做"), u8("剪切"), u8("复制"), u8("粘贴"), u8("全选")}));
        auto* controller = m_window->findChild<EditCommandsController*>();
        QVERIFY(controller);
        // After a plain line the controller keeps no jump target from an earlier click.
        QVERIFY(controller->jumpTarget().isEmpty());

        // Offset 8 lands on the goto line, which refers to a TXT file.
        rightClickAt(8);
        QCOMPARE(shownJump(), menu("跳转TXT文件"));
        chooseOpen("跳转TXT文件");
        QVERIFY(m_platform->messages().isEmpty());
        QCOMPARE(workspace()->currentTitle(), u8("Shop-3.txt"));
    }

    void merchantLineInTheMerchantList()
    {
        // The merchant list is opened as a file, so its own first line is what gets clicked.
        workspace()->OpenInTab(m_version + QStringLiteral("/mir200/Envir/MerChant.txt"));
        QCOMPARE(workspace()->currentTitle(), u8("MerChant.txt"));
        rightClickAt(0);
        QCOMPARE(shownJump(), menu("跳转TXT文件"));
        chooseOpen("跳转TXT文件");
        QCOMPARE(workspace()->currentTitle(), u8("Shop-3.txt"));
    }

    void missingFileIsCreatedOnYesOnly()
    {
        setText("#CALL [\\new\\one.txt]");
        // The answer is queued before the click, because the question is asked while the action
        // runs.
        m_platform->answers.enqueue(Platform::Answer::No);
        rightClickAt(0);
        chooseOpen("跳转CALL文件");
        // Named as the script names it, inside the folders that exist.
        const QString created = m_version + QStringLiteral("/mir200/Envir/QuestDiary/new/one.txt");
        // The question names the path in the case the script uses, under the folders that already
        // exist with their own case.
        QCOMPARE(m_platform->messageTexts(), QStringList{created + u8("不存在，是否创建")});
        QVERIFY(!QFileInfo::exists(created));
        // On "No" nothing opens and the editor stays untitled.
        QCOMPARE(workspace()->currentTitle(), DocumentWorkspace::untitledTitle());

        m_platform->answers.enqueue(Platform::Answer::Yes);
        chooseOpen("跳转CALL文件");
        QVERIFY(QFileInfo(created).isFile());
        QCOMPARE(workspace()->currentTitle(), u8("one.txt"));
        // The path is shown in Windows style, as paths::windowsStyle renders it.
        QCOMPARE(workspace()->currentPathText(), paths::windowsStyle(created));
        // Only mir200 sits in the version folder: the new folders were made under the existing
        // ones.
        QCOMPARE(QDir(m_version).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"mir200"});
    }

    void bottomPaneButtonsRewriteTheSelection()
    {
        setText("#SAY \xe6\xac\xa2\xe8\xbf\x8e");
        auto* colour = m_window->findChild<QLineEdit*>(u8("NPC颜色"));
        QVERIFY(colour);
        QCOMPARE(colour->text(), u8("250"));
        // Selects offsets 5 to 11, the six bytes after "#SAY ".
        editor()->setSel(5, 11);
        m_window->findChild<QPushButton*>(u8("按钮7"))->click();
        // Button 7 wraps the selection with the colour from the box, 250 here.
        QCOMPARE(editor()->textUtf8(), QByteArray("#SAY <\xe6\xac\xa2\xe8\xbf\x8e/FCOLOR=250>"));
        editor()->setSel(0, editor()->length());
        // Button 1 puts ';' before the selected line; button 2 takes it away again.
        m_window->findChild<QPushButton*>(u8("按钮1"))->click();
        QVERIFY(editor()->textUtf8().startsWith(";#SAY"));
        editor()->setSel(0, editor()->length());
        m_window->findChild<QPushButton*>(u8("按钮2"))->click();
        QVERIFY(editor()->textUtf8().startsWith("#SAY"));
        QCOMPARE(m_window->findChild<QPushButton*>(u8("按钮1"))->text(), u8("注释"));
        QCOMPARE(m_window->findChild<QPushButton*>(u8("按钮2"))->text(), u8("去注释"));
        QCOMPARE(m_window->findChild<QPushButton*>(u8("按钮7"))->text(), u8("脚本染色:"));
    }
};

QTEST_MAIN(NavigationTest)
#include "navigation_guitest.moc"
