// Autocomplete in the main window: the hint list floats over the window below the caret, the
// switch is the toolbar's "使用词库", and the run's index feeds the list.
#include "app/actionids.h"
#include "app/autocompletecontroller.h"
#include "app/mainwindow.h"
#include "common/u8.h"
#include "editor/documentworkspace.h"
#include "editor/autocomplete.h"
#include "editor/codeeditor.h"
#include "editor/hintlist.h"
#include "remote/wordentry.h"
#include "support/scriptedplatform.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Writes the bytes unchanged, so the "\r\n" line ends the assertions compare against are exactly
// what is on disk.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Empty bytes when the file cannot be opened, so the comparison with the expected content fails.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class AutocompleteControllerTest : public QObject {
    Q_OBJECT

private slots:
    // The window has a fixed size and is waited on until exposed, so caret and list positions are
    // real window geometry.
    void theMainWindowCarriesTheListAndTheSwitch()
    {
        QTemporaryDir start;
        ScriptedPlatform platform;
        MainWindow window(platform, start.path());
        window.resize(923, 614);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QVERIFY(window.features().autocomplete);
        auto* list = window.findChild<HintList*>(QString::fromUtf8("提示列表框"));
        QVERIFY(list);
        QCOMPARE(list->parentWidget(), &window);
        QVERIFY(list->isHidden());
        QAction* useLibrary = window.action(ActionId::UseLibrary);
        QVERIFY(useLibrary);
        QVERIFY(!useLibrary->isChecked());

        // A library the run has loaded already: the first press takes it as it is.
        AppServices& services = window.services();
        // Two words share the prefix typed below, so the list must show exactly two rows; the
        // library entry makes the library count as loaded on the first press.
        services.wordLibrary().append(WordEntry{"1", "GOM", "1", "GIVE", ""});
        services.hintIndex().Add("GIVE", 1);
        services.hintIndex().Add("GIVEGOLD", 1);
        useLibrary->trigger();
        QVERIFY(useLibrary->isChecked());
        // No message was shown, so switching the library on asked nothing.
        QVERIFY(platform.messageTexts().isEmpty());

        CodeEditor* editor = window.editor();
        editor->setFocus();
        // Lower-case typing still matches the upper-case words.
        QTest::keyClicks(editor, QStringLiteral("gi"));
        QVERIFY(list->isVisible());
        QCOMPARE(list->count(), 2);
        // Just below the caret's line, not over the text being typed.
        const QPoint caret = editor->viewport()->mapTo(&window, editor->caretPoint());
        // The list's top must lie below the caret point and within 30 pixels of it, and its left
        // edge within 10 pixels of the caret's x.
        QVERIFY2(list->y() > caret.y() && list->y() <= caret.y() + 30,
                 qPrintable(QStringLiteral("list at %1, caret at %2").arg(list->y()).arg(caret.y())));
        QVERIFY(qAbs(list->x() - caret.x()) <= 10);
        QTest::keyClick(editor, Qt::Key_Return);
        // Return puts GIVE, in upper case, in place of the typed "gi".
        QVERIFY(editor->textUtf8().startsWith("GIVE\r\n"));
    }

    // The list belongs to the document it was offered for: it goes when that document stops
    // being in front, and Enter afterwards never types a candidate into another file.
    void theListNeverOutlivesItsDocument_data()
    {
        // Each row names how the document stops being in front; the test body branches on it.
        QTest::addColumn<QString>("how");
        QTest::newRow("tab closed, answering no") << QStringLiteral("close");
        QTest::newRow("another tab chosen") << QStringLiteral("switch");
        QTest::newRow("window deactivated") << QStringLiteral("deactivate");
    }

    void theListNeverOutlivesItsDocument()
    {
        QFETCH(QString, how);
        QTemporaryDir start;
        ScriptedPlatform platform;
        MainWindow window(platform, start.path());
        window.resize(923, 614);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        AppServices& services = window.services();
        services.wordLibrary().append(WordEntry{"1", "GOM", "1", "CHECKDC", ""});
        services.hintIndex().Add("CHECKDC", 2);
        services.hintIndex().Add("CHECKGOLD", 2);
        window.action(ActionId::UseLibrary)->trigger();

        const QString merchant = start.filePath(QStringLiteral("MerChant.txt"));
        const QString other = start.filePath(QStringLiteral("other.txt"));
        // Two files on disk, opened in turn; the editor taken below is the one in front after both
        // opens.
        writeFile(merchant, "[@main]\r\n");
        writeFile(other, "x\r\n");
        DocumentWorkspace* docs = window.workspace();
        docs->OpenInTab(merchant);
        docs->OpenInTab(other);
        CodeEditor* editor = window.editor();
        editor->gotoPos(editor->length());
        editor->setFocus();
        // Typing at the end of the front document brings up the list with both CHECK words.
        QTest::keyClicks(editor, QStringLiteral("check"));
        auto* list = window.findChild<HintList*>(u8("提示列表框"));
        QVERIFY(list->isVisible());
        QTest::keyClick(editor, Qt::Key_Down); // the focus is in the list now
        QVERIFY(list->isVisible());

        if (how == QLatin1String("close")) {
            // The scripted platform answers No to the save prompt, so closing drops the typed text
            // and leaves one tab.
            platform.answers << Platform::Answer::No; // "save before closing?" no
            docs->closeCurrent();
            QCOMPARE(docs->count(), 1);
        } else if (how == QLatin1String("switch")) {
            docs->tabs()->setCurrentIndex(1);
        } else {
            // The deactivation is sent straight to the window instead of moving focus to another
            // window.
            QEvent deactivate(QEvent::WindowDeactivate);
            QApplication::sendEvent(&window, &deactivate);
        }
        QVERIFY(list->isHidden());
        // Return goes to the list itself, where the focus went, to show that a hidden list inserts
        // nothing.
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!editor->textUtf8().contains("CHECK"));
        if (how == QLatin1String("close")) {
            // Saving what is left and reading it back shows the other file got no candidate: its
            // bytes are still the ones written above.
            QVERIFY(docs->save());
            QCOMPARE(readFile(merchant), QByteArray("[@main]\r\n"));
        }
    }
};

QTEST_MAIN(AutocompleteControllerTest)
#include "autocompletecontroller_guitest.moc"
