// How long the window stands still while a folder level of 100,000 entries goes into the version
// tree: the longest single event the user-interface thread handles (the listing's result going
// in, the expand, the layout, the paints), from the double click until the level has been shown
// for a while. Nothing else reaches the window while one event is handled, so this is the
// longest time it cannot answer the user. bench/versiontree_block.sh compares it with one frame.
//
//   versiontree_block --make FOLDER COUNT   makes FOLDER/big with COUNT empty files
//   versiontree_block FOLDER                prints the longest event in milliseconds
#include "support/scriptedplatform.h"
#include "versions/versiontree.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTreeView>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Times every event handed out from the event loop (not those sent from inside another one).
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool measuring = false;
    qint64 longestNs = 0;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!measuring || m_depth > 0)
            return QApplication::notify(receiver, event);
        ++m_depth;
        QElapsedTimer clock;
        clock.start();
        const bool result = QApplication::notify(receiver, event);
        longestNs = qMax(longestNs, clock.nsecsElapsed());
        --m_depth;
        return result;
    }

private:
    int m_depth = 0;
};

int make(const QString& folder, int count)
{
    if (!QDir().mkpath(folder + QStringLiteral("/big")))
        return 1;
    for (int i = 0; i < count; ++i) {
        // Names as the window test uses: two kinds, so the level's order is not the making order.
        const QString name = QStringLiteral("%1quest_%2.txt").arg(i % 3 ? u'Y' : u'X').arg(i, 6, 10, QLatin1Char('0'));
        const int fd = ::open(QFile::encodeName(folder + QStringLiteral("/big/") + name).constData(),
                              O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0)
            return 1;
        ::close(fd);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--make"))
        return make(args[2], args[3].toInt());
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: versiontree_block FOLDER | --make FOLDER COUNT\n");
        return 2;
    }
    ScriptedPlatform platform;
    QTreeView view;
    view.resize(240, 400);
    VersionTree tree(&view, platform, {});
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return 1;
    tree.rebuild(args[1]);
    while (tree.busy())
        app.processEvents(QEventLoop::WaitForMoreEvents);
    const QAbstractItemModel& model = *view.model();
    const QModelIndex big = model.index(0, 0, model.index(0, 0));
    view.scrollTo(big);
    QTest::qWait(50);

    app.measuring = true;
    const QPoint at = view.viewport()->mapTo(&view, view.visualRect(big).center());
    QTest::mouseDClick(view.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    while (tree.busy())
        app.processEvents(QEventLoop::WaitForMoreEvents);
    QTest::qWait(300);  // the level is laid out and painted meanwhile
    app.measuring = false;
    if (!view.isExpanded(big) || model.rowCount(big) == 0) {
        std::fprintf(stderr, "the level was not shown\n");
        return 1;
    }
    std::printf("%.2f\n", double(app.longestNs) / 1e6);
    return 0;
}
