// The batch-generate window: its refusals, "浏览" and its cancel, the files it writes and the
// report of the ones it could not write.
#include "common/gbk.h"
#include "common/u8.h"
#include "support/scriptedplatform.h"
#include "support/testfiles.h"
#include "textutil/batchgeneratewindow.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Each private slot is one QtTest case. A slot ending in `_data` gives the rows for the slot of
// the same name without it.
class BatchGenerateWindowTest : public QObject {
    Q_OBJECT

private:
    // `platform` is declared before `window`, so it already exists when the window takes it by
    // reference. The destructor body deletes the window before the members, the platform among
    // them, are destroyed.
    struct Window {
        ScriptedPlatform platform;
        BatchGenerateWindow* window = new BatchGenerateWindow(platform);
        ~Window() { delete window; }
        // Each control is looked up by its object name, and a missing one gives null.
        // `opensAtItsSize` checks all three before the other tests rely on them.
        QLineEdit* folder() { return window->findChild<QLineEdit*>(u8("编辑框2")); }
        QPlainTextEdit* names() { return window->findChild<QPlainTextEdit*>(u8("编辑框1")); }
        QPlainTextEdit* content() { return window->findChild<QPlainTextEdit*>(u8("编辑框3")); }
        void click(const char* button)
        {
            QTest::mouseClick(window->findChild<QPushButton*>(u8(button)), Qt::LeftButton);
        }
    };

    // Only files are listed, so a folder named like a target file stays out of the comparison.
    static QStringList filesIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private slots:
    void opensAtItsSize()
    {
        Window w;
        QVERIFY(w.folder() && w.names() && w.content());
        QCOMPARE(w.window->size(), QSize(431, 489));
        QCOMPARE(w.window->windowTitle(), u8("批量生成文件"));
        QVERIFY(w.window->findChild<QObject*>(u8("文件名一行一个不带txt")));
        QVERIFY(w.window->findChild<QObject*>(u8("文件内容")));
    }

    // The folder is checked first. "no folder" and "nothing" both give the folder message, and the
    // names message only appears once a folder is set.
    void refusesEmptyBoxes_data()
    {
        QTest::addColumn<bool>("withFolder");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("message");
        QTest::newRow("no folder") << false << u8("a") << u8("目录不能为空");
        QTest::newRow("nothing") << false << QString() << u8("目录不能为空");
        QTest::newRow("no names") << true << QString() << u8("文件名不能为空");
    }

    // Each refusal is exactly one Ok box with the caption "信息：", and nothing is written to the
    // folder.
    void refusesEmptyBoxes()
    {
        QFETCH(bool, withFolder);
        QFETCH(QString, names);
        QFETCH(QString, message);
        QTemporaryDir dir;
        Window w;
        if (withFolder)
            w.folder()->setText(dir.path());
        w.names()->setPlainText(names);
        w.content()->setPlainText(u8("内容"));
        w.click("生成TXT");

        QCOMPARE(w.platform.messageTexts(), QStringList{message});
        QCOMPARE(w.platform.messages().first().caption, u8("信息："));
        QCOMPARE(w.platform.messages().first().buttons, Platform::Buttons::Ok);
        QVERIFY(filesIn(dir.path()).isEmpty());
    }

    void browseSetsOrEmptiesTheFolderBox_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("chosen") << u8("/srv/脚本");
        QTest::newRow("cancelled") << QString();
    }

    // Exactly one call is made, a folder dialog with its title. A cancel, the empty answer,
    // empties the box instead of keeping "/old/folder".
    void browseSetsOrEmptiesTheFolderBox()
    {
        QFETCH(QString, answer);
        Window w;
        w.folder()->setText(u8("/old/folder"));
        w.platform.fileAnswers.enqueue(answer);
        w.click("浏览");

        QCOMPARE(w.platform.calls.size(), 1);
        QCOMPARE(w.platform.calls.first().kind, u8("folder"));
        QCOMPARE(w.platform.calls.first().text, u8("存放的目录"));
        QCOMPARE(w.folder()->text(), answer);
    }

    // The empty middle line gives ".txt", and the trailing line break adds no further file. A run
    // with no failure shows no message at all.
    void writesEveryFileWithoutAMessage()
    {
        QTemporaryDir dir;
        Window w;
        w.folder()->setText(dir.path());
        w.names()->setPlainText(u8("一\n\n二\n"));
        w.content()->setPlainText(u8("第一行\n第二行"));
        w.click("生成TXT");

        QVERIFY(w.platform.messages().isEmpty());
        QCOMPARE(filesIn(dir.path()), (QStringList{u8(".txt"), u8("一.txt"), u8("二.txt")}));
        // The box's lines are written with CR LF, in GBK.
        const QByteArray expected = gbk::lit("第一行\r\n第二行");
        for (const QString& name : filesIn(dir.path()))
            QCOMPARE(readBytes(dir.filePath(name)), expected);
    }

    // The failed names follow a header line, one per line. The other two names are still written,
    // and the folder "坏.txt" is left out by `filesIn`.
    void reportsTheNamesItCouldNotWrite()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(u8("坏.txt")));
        Window w;
        w.folder()->setText(dir.path());
        w.names()->setPlainText(u8("好\n坏\n也好"));
        w.click("生成TXT");

        QCOMPARE(w.platform.messageTexts(), QStringList{u8("以下文件写入失败：\n坏.txt")});
        QCOMPARE(w.platform.messages().first().caption, u8("信息："));
        QCOMPARE(filesIn(dir.path()), (QStringList{u8("也好.txt"), u8("好.txt")}));
    }

    void refusesTextThatGbkCannotHold_data()
    {
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("content") << u8("a") << u8("一\n二\n€ok😀") << u8("文件内容第 3 行含有 GBK 编码无法保存的字符“😀”，文件没有生成。请删除或替换该字符后再生成。");
        QTest::newRow("name") << u8("a\n한국") << u8("x") << u8("文件名第 2 行含有 GBK 编码无法保存的字符“한”，文件没有生成。请删除或替换该字符后再生成。");
    }

    // Such a character in either box stops the whole run: one message, and no file at all.
    void refusesTextThatGbkCannotHold()
    {
        QFETCH(QString, names);
        QFETCH(QString, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        Window w;
        w.folder()->setText(dir.path());
        w.names()->setPlainText(names);
        w.content()->setPlainText(content);
        w.click("生成TXT");

        QCOMPARE(w.platform.messageTexts(), QStringList{message});
        QVERIFY(filesIn(dir.path()).isEmpty());
    }
};

// The include of the generated moc file is needed because the Q_OBJECT class is declared in this
// source file.
QTEST_MAIN(BatchGenerateWindowTest)
#include "batchgeneratewindow_guitest.moc"
