// ScriptedPlatform: the Platform of window tests. It records every call (kind, text, caption,
// buttons) and answers from queues the test fills; an empty queue gives the fallback answer.
#pragma once

#include "common/platform.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

class ScriptedPlatform : public Platform {
public:
    struct Call {
        QString kind;       // "message", "open", "save", "folder", "openPath", "start"
        QString text;       // message text, dialog caption, path or program
        QString caption;    // message caption, dialog filter
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
        QStringList arguments;
    };

    QList<Call> calls;
    QQueue<Answer> answers;         // for message()
    QQueue<QString> fileAnswers;    // for openFileName/saveFileName/folderName; "" = cancel
    Answer fallbackAnswer = Answer::No;
    bool openPathResult = true;
    bool startResult = true;
    // Runs inside message(), e.g. to look at the window while the box "shows".
    std::function<void(const Call&)> onMessage;

    QList<Call> messages() const;   // only the message() calls
    QStringList messageTexts() const;
    void clear() { calls.clear(); }
    // Replaces what is queued for message() with `queued`, in that order.
    void setAnswers(std::initializer_list<Answer> queued)
    {
        answers.clear();
        for (Answer a : queued)
            answers.enqueue(a);
    }

    Answer message(const QString& text, const QString& caption, Buttons buttons, Icon icon,
                   QWidget* parent) override;
    QString openFileName(const QString& caption, const QString& filter, const QString& initialPath,
                         QWidget* parent) override;
    QString saveFileName(const QString& caption, const QString& filter, const QString& initialPath,
                         QWidget* parent) override;
    QString folderName(const QString& title, const QString& initialPath, bool allowFiles,
                       QWidget* parent) override;
    bool openPath(const QString& pathOrUrl) override;
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingDirectory) override;
};
