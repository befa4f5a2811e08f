// The first paint's fills on the painting thread: a frame line that Qt would spread over the
// global pool is drawn without it, to the same pixels, and the pool answers as Qt's own once it
// is over.
#include "app/serialfills.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace {

// A faint frame line of 400 pixels around an opaque page: the clip is a ring, so the line
// becomes one span per pixel, which the raster engine hands to the pool in pieces.
QImage frameLine()
{
    QImage picture(400, 400, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setClipRegion(QRegion(0, 0, 400, 400) - QRegion(100, 100, 200, 200));
    painter.setPen(QColor(0, 0, 0, 15));
    painter.drawLine(0, 0, 0, 399);
    painter.drawLine(0, 0, 399, 399);
    return picture;
}

// Every thread of the global pool held busy until release() (or ten seconds).
class BusyPool {
public:
    BusyPool()
    {
        QThreadPool* pool = QThreadPool::globalInstance();
        m_threads = pool->maxThreadCount();
        for (int i = 0; i < m_threads; ++i) {
            pool->start([gate = m_gate] {
                gate->running.release();
                gate->released.tryAcquire(1, 10000);
            });
        }
        m_held = m_gate->running.tryAcquire(m_threads, 5000);
    }
    ~BusyPool() { release(); }

    bool held() const { return m_held; }
    void release()
    {
        m_gate->released.release(m_threads);
        m_threads = 0;
        QThreadPool::globalInstance()->waitForDone();
    }

private:
    struct Gate {
        QSemaphore running;
        QSemaphore released;
    };
    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
    int m_threads = 0;
    bool m_held = false;
};

} // namespace

class SerialFillsTest : public QObject {
    Q_OBJECT

private slots:
    // With the pool's every thread busy, a fill handed to it would wait for them: the line is
    // drawn at once only if it stays on this thread. It is the picture Qt draws with the pool.
    void theLineIsDrawnWithoutThePoolToTheSamePixels()
    {
        const QImage withPool = frameLine();
        QVERIFY(withPool.pixel(0, 200) != qRgb(255, 255, 255));

        BusyPool busy;
        QVERIFY(busy.held());
        serialfills::begin();
        QElapsedTimer timer;
        timer.start();
        const QImage alone = frameLine();
        const qint64 took = timer.elapsed();
        serialfills::end();
        busy.release();

        QVERIFY2(took < 5000, qPrintable(QStringLiteral("the line waited %1 ms for the pool").arg(took)));
        QCOMPARE(alone, withPool);
    }

    // Only the thread that called begin() is kept to itself, only until end(); the pool's own
    // threads stay the pool's throughout.
    void thePoolAnswersAsQtsOwnForEveryOtherQuestion()
    {
        QThreadPool* pool = QThreadPool::globalInstance();
        QThread* self = QThread::currentThread();
        QVERIFY(!serialfills::active());
        QVERIFY(!pool->contains(self));

        serialfills::begin();
        QVERIFY(serialfills::active());
        QVERIFY(pool->contains(self));

        std::atomic<int> poolThreadInPool{-1};
        pool->start([&] { poolThreadInPool = pool->contains(QThread::currentThread()); });
        pool->waitForDone();
        QCOMPARE(poolThreadInPool.load(), 1);

        std::atomic<int> otherThreadInPool{-1};
        std::unique_ptr<QThread> other(QThread::create([&] { otherThreadInPool = pool->contains(QThread::currentThread()); }));
        other->start();
        QVERIFY(other->wait(5000));
        QCOMPARE(otherThreadInPool.load(), 0);

        serialfills::end();
        QVERIFY(!serialfills::active());
        QVERIFY(!pool->contains(self));
    }
};

QTEST_MAIN(SerialFillsTest)
#include "serialfills_guitest.moc"
