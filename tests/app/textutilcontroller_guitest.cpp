// The version-tools menu opens the text utility windows: four without blocking the main
// window, a new one each time, gone once closed; the batch-generate window modally.
#include "app/actionids.h"
#include "app/mainwindow.h"
#include "app/textutilcontroller.h"
#include "support/scriptedplatform.h"
#include "textutil/batchgeneratewindow.h"
#include "textutil/doubletextwindow.h"
#include "textutil/partitionwindow.h"
#include "textutil/singletextwindow.h"
#include "textutil/splitwindow.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

// Each test slot gets a fresh MainWindow from init and loses it in cleanup, so windows left open
// by one test cannot be counted by the next.
class TextUtilControllerTest : public QObject {
    Q_OBJECT

    const char* const m_ids[5] = {ActionId::SingleText, ActionId::DoubleText, ActionId::SplitScript,
                                  ActionId::Partition, ActionId::BatchGenerate};
    // One temporary folder serves every test in the class as the main window's data folder;
    // QTemporaryDir removes it when the test object is destroyed.
    QTemporaryDir m_dir;
    // The window is built on this platform by reference; declared before m_window, it is destroyed
    // after it.
    ScriptedPlatform m_platform;
    std::unique_ptr<MainWindow> m_window;

    template <class W>
    void opensNonModal(const char* id)
    {
        QAction* action = m_window->action(id);
        QVERIFY(action);
        // Triggering twice must yield two separate windows, which the count of 2 below checks;
        // reusing one window would leave a single child.
        action->trigger();
        action->trigger();
        // findChildren only finds them because they are parented to the main window, even though
        // isWindow shows each is a top-level window.
        QList<W*> windows = m_window->findChildren<W*>();
        QCOMPARE(windows.size(), 2);
        for (W* w : windows) {
            QVERIFY(w->isVisible());
            QVERIFY(w->isWindow());
            QCOMPARE(w->windowModality(), Qt::NonModal);
            w->close();
        }
        // Closing only schedules deletion (as deleteLater or WA_DeleteOnClose do); flushing
        // DeferredDelete events runs it now, otherwise the closed windows would still be children
        // at the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(m_window->findChildren<W*>().isEmpty());
    }

private slots:
    void init()
    {
        m_window = std::make_unique<MainWindow>(m_platform, m_dir.path());
        // Until the menus exist, stand-in actions carry the same object names.
        if (!m_window->action(ActionId::SingleText)) {
            for (const char* id : m_ids) {
                auto* action = new QAction(m_window.get());
                action->setObjectName(QString::fromLatin1(id));
            }
            new TextUtilController(*m_window);
        }
        m_window->show();
    }

    void cleanup() { m_window.reset(); }

    void singleText() { opensNonModal<SingleTextWindow>(ActionId::SingleText); }
    void doubleText() { opensNonModal<DoubleTextWindow>(ActionId::DoubleText); }
    void split() { opensNonModal<SplitWindow>(ActionId::SplitScript); }
    void partition() { opensNonModal<PartitionWindow>(ActionId::Partition); }

    void batchGenerateIsModal()
    {
        bool sawModalBatchWindow = false;
        // The zero timer fires inside the nested event loop of a modal exec, while trigger() below
        // is still blocked; closing the modal ends that loop. A non-modal window would let
        // trigger() return first, and the flag would still be false at the check.
        QTimer::singleShot(0, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            sawModalBatchWindow = qobject_cast<BatchGenerateWindow*>(modal) && modal->isModal();
            if (modal)
                modal->close();
        });
        m_window->action(ActionId::BatchGenerate)->trigger();
        QVERIFY(sawModalBatchWindow);
        // No deferred deletes are flushed here, so the batch window must have left the main
        // window's children by the time trigger() returned.
        QVERIFY(m_window->findChildren<BatchGenerateWindow*>().isEmpty());
    }
};

QTEST_MAIN(TextUtilControllerTest)
#include "textutilcontroller_guitest.moc"
