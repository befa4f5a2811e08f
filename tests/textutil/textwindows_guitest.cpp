// The conversion and partition windows: what their buttons put into the boxes, with the
// boxes' line breaks taken as CR LF.
#include "common/u8.h"
#include "textutil/doubletextwindow.h"
#include "textutil/partitionwindow.h"
#include "textutil/singletextwindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

// Each case builds its window on the stack and works it only through child widgets found by object
// name and real mouse clicks.
class TextWindowsTest : public QObject {
    Q_OBJECT

private:
    // qFatal stops the whole run at once and names the missing box, instead of leaving a null
    // pointer to crash the caller.
    static QPlainTextEdit* box(QWidget* w, const char* name)
    {
        auto* found = w->findChild<QPlainTextEdit*>(u8(name));
        if (!found)
            qFatal("no box %s", name);
        return found;
    }
    // Buttons are found by object name, which the callers pass as the button's caption text.
    static void click(QWidget* w, const QString& button)
    {
        QTest::mouseClick(w->findChild<QPushButton*>(button), Qt::LeftButton);
    }

private slots:
    // The single window's template box starts as {} while the double window's starts empty and its
    // number box unticked, which later cases rely on.
    void conversionWindowsOpenAsDescribed()
    {
        SingleTextWindow single;
        QCOMPARE(single.size(), QSize(758, 509));
        QCOMPARE(single.windowTitle(), u8("单文字处理"));
        QCOMPARE(box(&single, "文本格式")->toPlainText(), u8("{}"));
        QVERIFY(box(&single, "一行一个") && box(&single, "转换后"));
        QVERIFY(!single.isModal());

        DoubleTextWindow twin;
        QCOMPARE(twin.size(), QSize(758, 509));
        QCOMPARE(twin.windowTitle(), u8("双文字处理"));
        QCOMPARE(box(&twin, "文本格式")->toPlainText(), QString());
        QVERIFY(box(&twin, "一行一个") && box(&twin, "一行一个1") && box(&twin, "转换后"));
        QCOMPARE(twin.findChild<QLabel*>(u8("{}"))->text(), u8("{}"));
        QCOMPARE(twin.findChild<QLabel*>(u8("[]"))->text(), u8("[]"));
        QVERIFY(!twin.findChild<QCheckBox*>(u8("数字()"))->isChecked());
        QVERIFY(!twin.isModal());
    }

    void singleConvertReplacesTheOutput()
    {
        SingleTextWindow w;
        box(&w, "一行一个")->setPlainText(u8("甲\n\n乙\n"));
        box(&w, "文本格式")->setPlainText(u8("给{}\n"));
        box(&w, "转换后")->setPlainText(u8("旧的"));
        click(&w, u8("转换"));
        // The old output is replaced; the empty middle line gives the template text alone, and the
        // list's final line break adds no empty item.
        QCOMPARE(box(&w, "转换后")->toPlainText(), u8("给甲\n给\n给乙\n"));
    }

    // The sum is appended to whatever the output box holds, with no line break added: after a and
    // a line break, 3 lands on its own line only because the box already ended with one.
    void numberSumIsAppendedExactly_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full-width and text") << u8("10\n２０\nx") << u8("合计：") << u8("合计：30");
        QTest::newRow("after a line break") << u8("1\n2") << u8("a\n") << u8("a\n3");
        QTest::newRow("past 32 bits") << u8("2147483647\n1") << QString() << u8("2147483648");
        // -5 plus full-width minus 7 gives -12.
        QTest::newRow("negative") << u8("-5\n－７") << QString() << u8("-12");
    }

    void numberSumIsAppendedExactly()
    {
        QFETCH(QString, list);
        QFETCH(QString, output);
        QFETCH(QString, expected);
        SingleTextWindow w;
        box(&w, "一行一个")->setPlainText(list);
        box(&w, "转换后")->setPlainText(output);
        click(&w, u8("数字计算"));
        QCOMPARE(box(&w, "转换后")->toPlainText(), expected);
    }

    void doubleConvertFillsBothListsAndTheNumber()
    {
        DoubleTextWindow w;
        box(&w, "一行一个")->setPlainText(u8("甲\n乙"));
        box(&w, "一行一个1")->setPlainText(u8("一\n二\n"));
        box(&w, "文本格式")->setPlainText(u8("()={}[]\n"));
        w.findChild<QCheckBox*>(u8("数字()"))->setChecked(true);
        click(&w, u8("转换"));
        // With the box ticked, () becomes the line number, and the second list's trailing line
        // break still pairs its two items with the first list's two.
        QCOMPARE(box(&w, "转换后")->toPlainText(), u8("1=甲一\n2=乙二\n"));

        // A second list that does not pair up leaves "[]" as it is.
        box(&w, "一行一个1")->setPlainText(u8("一"));
        w.findChild<QCheckBox*>(u8("数字()"))->setChecked(false);
        click(&w, u8("转换"));
        // Unticking leaves () as written, just as the unpaired second list leaves [].
        QCOMPARE(box(&w, "转换后")->toPlainText(), u8("()=甲[]\n()=乙[]\n"));
    }

    void partitionMovesMatchingLines()
    {
        PartitionWindow w;
        QCOMPARE(w.size(), QSize(923, 583));
        QCOMPARE(w.windowTitle(), u8("快捷特效调取"));
        box(&w, "编辑框1")->setPlainText(u8("Ab\nx"));
        box(&w, "编辑框2")->setPlainText(u8("xAbx\nyab\nzz"));
        box(&w, "编辑框3")->setPlainText(u8("旧的"));
        // This button's object name is its full caption.
        click(&w, u8("框1内容，在框2中整行放到框3，剩余放框4"));
        QCOMPARE(box(&w, "编辑框3")->toPlainText(), u8("xAbx\n"));
        // Ab moves xAbx, and x then occurs in neither yab nor zz; the rest keeps its last line
        // without a break because the source had none there.
        QCOMPARE(box(&w, "编辑框4")->toPlainText(), u8("yab\nzz"));
        // The source box itself is left as it was.
        QCOMPARE(box(&w, "编辑框2")->toPlainText(), u8("xAbx\nyab\nzz"));
    }
};

QTEST_MAIN(TextWindowsTest)
#include "textwindows_guitest.moc"
