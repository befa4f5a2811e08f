// The ends a desktop or a service manager gives a program (SIGTERM at logout or shutdown,
// SIGHUP when its terminal goes, SIGINT from Ctrl+C) reach the window as an ordinary event, so
// the run ends the way closing the window does: the session is kept. Nothing is asked, since
// nobody may be there to answer.
#pragma once

#include <QObject>

class QSocketNotifier;

class EndSignals : public QObject {
    Q_OBJECT
public:
    explicit EndSignals(QObject* parent = nullptr);
    ~EndSignals() override;

signals:
    void endRequested(int signalNumber);

private:
    QSocketNotifier* m_notifier = nullptr;
};
