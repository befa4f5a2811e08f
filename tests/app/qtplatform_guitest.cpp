// The real Platform: its message boxes speak Chinese and show their whole caption, and what
// the shell cannot open or start is told to the person instead of being dropped.
#include "app/qtplatform.h"
#include "common/u8.h"

#include <QAbstractButton>
#include <QFile>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

// A desktop where nothing can be opened or started.
class NoShellPlatform : public QtPlatform {
public:
    // Every URL and program handed to the shell, in order.
    QStringList tried;

protected:
    // Every open fails, so the platform must tell the user instead.
    bool shellOpen(const QUrl& url) override
    {
        tried << url.toString();
        return false;
    }
    bool shellStart(const QString& program, const QStringList&, const QString&) override
    {
        tried << program;
        return false;
    }
};

// A desktop that records what it would start, with or without Wine installed.
class RecordingPlatform : public QtPlatform {
public:
    // What findProgram returns for "wine"; empty means Wine is not installed.
    QString wine;
    QList<QStringList> started; // program, then its arguments
    QStringList opened;

protected:
    bool shellOpen(const QUrl& url) override
    {
        // Records the local file path of each URL the shell is asked to open.
        opened << url.toLocalFile();
        return true;
    }
    bool shellStart(const QString& program, const QStringList& arguments, const QString&) override
    {
        started << (QStringList{program} + arguments);
        return true;
    }
    // Only "wine" can be found; every other name is reported as absent.
    QString findProgram(const QString& name) override
    {
        return name == QLatin1String("wine") ? wine : QString();
    }
};

// What the next modal message box showed; it is answered with `button`.
struct SeenBox {
    QString title;
    QString text;
    QStringList buttons;
    // The box's width in pixels when it was answered.
    int width = 0;
};

// The message call blocks in its own event loop, so the answer is queued before it; the callback
// runs inside that loop. If the box is not yet the active modal widget, the callback queues itself
// again until it is.
void answerNextBox(SeenBox* seen, QMessageBox::StandardButton button)
{
    QTimer::singleShot(0, [seen, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            answerNextBox(seen, button);
            return;
        }
        seen->title = box->windowTitle();
        seen->text = box->text();
        for (QAbstractButton* b : box->buttons())
            seen->buttons << b->text();
        // Sorted, so the comparison does not depend on the order the style lays buttons out.
        seen->buttons.sort();
        seen->width = box->width();
        box->button(button)->click();
    });
}

} // namespace

class QtPlatformTest : public QObject {
    Q_OBJECT

private slots:
    // Translations are installed once for all tests; without them the buttons would not carry
    // Chinese texts.
    void initTestCase() { QVERIFY(QtPlatform::installChineseTranslations(*qApp)); }

    void messageBoxesSpeakChineseAndShowTheirWholeCaption()
    {
        QtPlatform platform;
        SeenBox seen;
        // Armed before message(), which does not return until the box is answered.
        answerNextBox(&seen, QMessageBox::No);
        const auto answer = platform.message(u8("短"), Platform::defaultCaption(),
                                             Platform::Buttons::YesNoCancel, Platform::Icon::None,
                                             nullptr);
        QCOMPARE(answer, Platform::Answer::No);
        QCOMPARE(seen.title, u8("信息："));
        QCOMPARE(seen.text, u8("短"));
        QCOMPARE(seen.buttons, (QStringList{u8("取消"), u8("否(&N)"), u8("是(&Y)")})); // sorted
        // Room for the caption beside the title bar's own buttons, however short the text.
        QVERIFY2(seen.width >= 280, qPrintable(QString::number(seen.width)));
    }

    // A question with buttons of its own texts answers the index of the one clicked.
    void choiceBoxesShowTheirOwnButtons()
    {
        QtPlatform platform;
        QStringList shown;
        // Runs once the box is up, records every button text, then clicks the one reading
        // "保留我的修改".
        QTimer::singleShot(0, [&shown] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            const QString dir = qEnvironmentVariable("KORVANE_SCREENSHOT_DIR");
            if (!dir.isEmpty())
                box->grab().save(dir + QStringLiteral("/choice-box.png"));
            for (QAbstractButton* b : box->buttons())
                shown << b->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == u8("保留我的修改"))
                    b->click();
        });
        // Called through the Platform interface, so the override reached from the base is what is
        // tested.
        Platform& seam = platform;
        const int chosen = seam.choose(u8("文件“/srv/mir/Mir200/Envir/MerChant.txt”已被其他程序修改，"
                                          "而这里的内容也有未保存的修改。\n要载入磁盘上的新内容（放弃这里"
                                          "的修改），还是保留这里的内容？"),
                                           {u8("重新载入"), u8("保留我的修改")});
        // The index follows the order of the list passed in: "保留我的修改" is second, so 1.
        QCOMPARE(chosen, 1);
        shown.sort();
        QCOMPARE(shown, (QStringList{u8("保留我的修改"), u8("重新载入")}));
    }

    void whatTheShellCannotOpenOrStartIsTold()
    {
        NoShellPlatform platform;
        SeenBox folder, page, program;
        // Each box is armed just before the call that shows it, so each SeenBox holds its own box.
        answerNextBox(&folder, QMessageBox::Ok);
        QVERIFY(!platform.openPath(u8("/tmp/没有程序")));
        answerNextBox(&page, QMessageBox::Ok);
        QVERIFY(!platform.openPath(u8("http://site.example/26_4.html")));
        answerNextBox(&program, QMessageBox::Ok);
        QVERIFY(!platform.startDetached(u8("/usr/bin/mate-calc"), {}, QString()));

        // All three requests reached the shell before failing: two opens and one start.
        QCOMPARE(platform.tried.size(), 3);
        QCOMPARE(folder.text, u8("无法打开“/tmp/没有程序”：系统中没有可以打开它的程序。"));
        QCOMPARE(folder.title, u8("信息："));
        QCOMPARE(page.text, u8("无法打开“http://site.example/26_4.html”：系统中没有可以打开它的程序。"));
        QCOMPARE(program.text, u8("无法启动“/usr/bin/mate-calc”。"));
        // A failed start offers only "确定".
        QCOMPARE(program.buttons, QStringList{u8("确定")});
    }

    void windowsProgramsRunThroughWineOrSayWhatIsMissing()
    {
        QTemporaryDir dir;
        const QString tool = dir.filePath(u8("简易FTP服务器.exe"));
        const QString text = dir.filePath(u8("说明.txt"));
        for (const QString& path : {tool, text}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }

        RecordingPlatform platform; // no Wine on this desktop
        SeenBox missing;
        answerNextBox(&missing, QMessageBox::Ok);
        // With no Wine found, opening an .exe is refused with a message naming Windows programs
        // and wine.
        QVERIFY(!platform.openPath(tool));
        QVERIFY(missing.text.contains(u8("Windows 程序")));
        QVERIFY(missing.text.contains(u8("wine")));
        answerNextBox(&missing, QMessageBox::Ok);
        // Starting an .exe is refused the same way, and the shell is not asked at all.
        QVERIFY(!platform.startDetached(dir.filePath(u8("GameCenter.exe")), {}, dir.path()));
        QVERIFY(platform.started.isEmpty());
        QVERIFY(platform.opened.isEmpty());

        platform.wine = u8("/usr/bin/wine");
        SeenBox asked;
        // Once Wine is found, the user is asked first; "No" runs nothing and returns false.
        answerNextBox(&asked, QMessageBox::No); // said no: nothing runs
        QVERIFY(!platform.openPath(tool));
        QCOMPARE(asked.text, QtPlatform::viaWineQuestion(tool));
        QVERIFY(platform.started.isEmpty());
        answerNextBox(&asked, QMessageBox::Yes);
        QVERIFY(platform.openPath(tool));
        // "Yes" starts Wine as the program, with the tool's path as its only argument.
        QCOMPARE(platform.started, (QList<QStringList>{{u8("/usr/bin/wine"), tool}}));

        // Anything else still goes to the desktop as before, without a question.
        QVERIFY(platform.openPath(text));
        QCOMPARE(platform.opened, QStringList{text});
    }
};

QTEST_MAIN(QtPlatformTest)
#include "qtplatform_guitest.moc"
