// FileDropTarget "拖放对象1": takes the files dropped on the widgets it watches and hands
// their paths on. Drops that carry no local file are left to the widget (text dragged
// inside the editor still moves text).
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QWidget;

class FileDropTarget : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QStringList& paths)>;
    FileDropTarget(Handler handler, QObject* parent = nullptr);

    // Watches `widget` (accepting drops on it from now on).
    void watch(QWidget* widget);

    // The local files a drop carries, in the order given.
    static QStringList localFiles(const class QMimeData* mime);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler m_handler;
};
