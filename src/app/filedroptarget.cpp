/*
 * Watches widgets for drag and drop events and passes the paths of dropped local files, folders
 * excluded, to the handler given at construction. Each widget must be registered through watch.
 * Enter and move events are accepted only when the payload holds at least one such file, so every
 * other drag reaches the widget unchanged.
 */
#include "app/filedroptarget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

FileDropTarget::FileDropTarget(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler))
{
    setObjectName(QString::fromUtf8("拖放对象1"));
}

void FileDropTarget::watch(QWidget* widget)
{
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
}

QStringList FileDropTarget::localFiles(const QMimeData* mime)
{
    QStringList files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        // Folders are skipped, so a drop made only of folders counts as no files and is left to
        // the widget.
        if (!QFileInfo(path).isDir())
            files << path;
    }
    return files;
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (localFiles(drag->mimeData()).isEmpty())
            break;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = localFiles(drop->mimeData());
        if (files.isEmpty())
            break;
        drop->acceptProposedAction();
        // The handler runs only after the drop is accepted, and the event is consumed, so the
        // widget never sees it.
        m_handler(files);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
