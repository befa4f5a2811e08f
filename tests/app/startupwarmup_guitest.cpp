// The start-up warm-up: whichever way the start-up goes, its thread ends and lets go of what it
// kept open, and what it warmed (fonts, image plugins, GBK conversion) works on the main thread
// afterwards.
#include "app/startupwarmup.h"
#include "common/gbk.h"
#include "common/u8.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QTest>

class StartupWarmUpTest : public QObject {
    Q_OBJECT

private slots:
    // A start-up that ends early, before or without the application, and one that finishes
    // twice: none of them may leave the thread waiting (the test would hang) or close a
    // converter twice. Waiting for the font configuration returns before the application
    // exists, and after the thread has ended.
    void everyWayOutEndsTheThread()
    {
        { StartupWarmUp warmUp; }
        {
            StartupWarmUp warmUp;
            warmUp.finish();
        }
        {
            StartupWarmUp warmUp;
            warmUp.applicationReady();
        }
        {
            StartupWarmUp warmUp;
            warmUp.waitForFontConfiguration();
            warmUp.waitForFontConfiguration();
        }
        {
            StartupWarmUp warmUp;
            warmUp.finish();
            warmUp.waitForFontConfiguration();
        }
        {
            StartupWarmUp warmUp;
            warmUp.applicationReady();
            warmUp.waitForFontConfiguration();
            warmUp.finish();
            warmUp.finish();
        }
    }

    void whatItWarmedWorksOnTheMainThread()
    {
        {
            StartupWarmUp warmUp;
            warmUp.applicationReady();
            warmUp.finish();
        }
        QVERIFY(!QFontDatabase::families().isEmpty());
        QVERIFY(QFontMetrics(QGuiApplication::font()).horizontalAdvance(u8("中文")) > 0);

        QImage dot(1, 1, QImage::Format_ARGB32);
        dot.fill(Qt::red);
        QByteArray png;
        QBuffer out(&png);
        QVERIFY(dot.save(&out, "PNG"));
        QBuffer in(&png);
        QCOMPARE(QImageReader(&in, "png").read().pixel(0, 0), QColor(Qt::red).rgb());

        QCOMPARE(gbk::decode(QByteArray("\xD6\xD0\xCE\xC4")), u8("中文"));
        QCOMPARE(gbk::encode(u8("中文")), QByteArray("\xD6\xD0\xCE\xC4"));
    }
};

QTEST_MAIN(StartupWarmUpTest)
#include "startupwarmup_guitest.moc"
