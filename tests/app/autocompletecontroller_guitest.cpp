// Autocomplete in the main window: the hint list floats over the window below the caret, the
// switch is the toolbar's "使用词库", and the run's index feeds the list.
#include "app/actionids.h"
#include "app/autocompletecontroller.h"
#include "app/mainwindow.h"
#include "editor/autocomplete.h"
#include "editor/codeeditor.h"
#include "editor/hintlist.h"
#include "remote/wordentry.h"
#include "support/scriptedplatform.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>

class AutocompleteControllerTest : public QObject {
    Q_OBJECT

private slots:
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
        services.wordLibrary().append(WordEntry{"1", "GOM", "1", "GIVE", ""});
        services.hintIndex().Add("GIVE", 1);
        services.hintIndex().Add("GIVEGOLD", 1);
        useLibrary->trigger();
        QVERIFY(useLibrary->isChecked());
        QVERIFY(platform.messageTexts().isEmpty());

        CodeEditor* editor = window.editor();
        editor->setFocus();
        QTest::keyClicks(editor, QStringLiteral("gi"));
        QVERIFY(list->isVisible());
        QCOMPARE(list->count(), 2);
        // Just below the caret's line, not over the text being typed.
        const QPoint caret = editor->viewport()->mapTo(&window, editor->caretPoint());
        QVERIFY2(list->y() > caret.y() && list->y() <= caret.y() + 30,
                 qPrintable(QStringLiteral("list at %1, caret at %2").arg(list->y()).arg(caret.y())));
        QVERIFY(qAbs(list->x() - caret.x()) <= 10);
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(editor->textUtf8().startsWith("GIVE\r\n"));
    }
};

QTEST_MAIN(AutocompleteControllerTest)
#include "autocompletecontroller_guitest.moc"
