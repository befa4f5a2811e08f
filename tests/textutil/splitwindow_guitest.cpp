// The split window: its two refusals and a split shown in the two column boxes.
#include "common/u8.h"
#include "support/scriptedplatform.h"
#include "textutil/splitwindow.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

// Drives a real SplitWindow only through child widgets found by object name and real clicks, with
// a ScriptedPlatform recording each message box instead of showing it.
class SplitWindowTest : public QObject {
    Q_OBJECT

private:
    // The platform is declared first, so it exists when the window is built from it, and the
    // destructor body deletes the window before the platform itself is destroyed.
    struct Window {
        ScriptedPlatform platform;
        SplitWindow* window = new SplitWindow(platform);
        ~Window() { delete window; }
        // findChild gives null when no child has that object name; opensAtItsSizeWithoutBlocking
        // checks all four lookups, while the other cases dereference them directly.
        QLineEdit* separator() { return window->findChild<QLineEdit*>(u8("编辑框4")); }
        QPlainTextEdit* box(const char* name) { return window->findChild<QPlainTextEdit*>(u8(name)); }
        void clickSplit()
        {
            // A real left click, so the button's own signal runs the split just as a user's click
            // would.
            QTest::mouseClick(window->findChild<QPushButton*>(u8("分割")), Qt::LeftButton);
        }
    };

private slots:
    void opensAtItsSizeWithoutBlocking()
    {
        Window w;
        QVERIFY(w.separator() && w.box("编辑框1") && w.box("编辑框2") && w.box("编辑框3"));
        QCOMPARE(w.window->size(), QSize(728, 537));
        QCOMPARE(w.window->windowTitle(), u8("分割脚本功能"));
        // Not modal, so the window does not block input to other windows while it is open.
        QVERIFY(!w.window->isModal());
    }

    // Each row leaves at least one input empty; with both empty the separator message comes, so
    // the separator is checked before the source.
    void refusesEmptyBoxes_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("message");
        QTest::newRow("no separator") << QString() << u8("a=b") << u8("分割字符不能空");
        QTest::newRow("both empty") << QString() << QString() << u8("分割字符不能空");
        QTest::newRow("no source") << u8("=") << QString() << u8("待分割字符不能控");
    }

    void refusesEmptyBoxes()
    {
        QFETCH(QString, separator);
        QFETCH(QString, source);
        QFETCH(QString, message);
        Window w;
        w.separator()->setText(separator);
        w.box("编辑框1")->setPlainText(source);
        w.box("编辑框2")->setPlainText(u8("旧的左边"));
        w.box("编辑框3")->setPlainText(u8("旧的右边"));
        w.clickSplit();

        // Exactly one message: the refusal stops before a second message or any change to the
        // column boxes.
        QCOMPARE(w.platform.messages().size(), 1);
        const ScriptedPlatform::Call call = w.platform.messages().first();
        QCOMPARE(call.text, message);
        QCOMPARE(call.caption, u8("信息："));
        QCOMPARE(call.buttons, Platform::Buttons::Ok);
        // A refusal leaves the columns as they were.
        QCOMPARE(w.box("编辑框2")->toPlainText(), u8("旧的左边"));
        QCOMPARE(w.box("编辑框3")->toPlainText(), u8("旧的右边"));
    }

    void splitsEveryLineIntoTheColumns()
    {
        Window w;
        w.separator()->setText(u8("中"));
        w.box("编辑框1")->setPlainText(u8("甲中乙中丙\n爸小\n中右\n左中\n"));
        w.box("编辑框2")->setPlainText(u8("旧的"));
        w.clickSplit();

        QVERIFY(w.platform.messages().isEmpty());
        // The old left text is replaced, not appended to; the four lines give left pieces "甲",
        // none, empty and none.
        QCOMPARE(w.box("编辑框2")->toPlainText(), u8("甲\n\n"));
        // The second line holds the separator's bytes only across two characters and the fourth
        // has nothing after it, so neither adds a right piece.
        QCOMPARE(w.box("编辑框3")->toPlainText(), u8("乙\n右\n"));
    }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot as a test
// case.
QTEST_MAIN(SplitWindowTest)
#include "splitwindow_guitest.moc"
