/*
 * Records every dialog, message box and launch the window code asks of the Platform, and answers
 * each from what the test set up beforehand. Each override first appends a Call tagged with its
 * kind to `calls`, then returns from a queue or from a fixed result field. `message()` also runs
 * the `onMessage` hook and has its own answer rule. The three file and folder dialogs share the
 * one `fileAnswers` queue. `messages()` and `messageTexts()` only filter what was recorded.
 */
#include "scriptedplatform.h"

// Keeps the message calls in the order they were made, among calls of every other kind.
QList<ScriptedPlatform::Call> ScriptedPlatform::messages() const
{
    QList<Call> out;
    for (const Call& c : calls)
        if (c.kind == QLatin1String("message"))
            out.append(c);
    return out;
}

QStringList ScriptedPlatform::messageTexts() const
{
    QStringList out;
    for (const Call& c : messages())
        out << c.text;
    return out;
}

// The call is recorded before `onMessage` runs, so the hook already finds it in `calls`. A queued
// answer wins even for an Ok-only box. With the queue empty, an Ok-only box answers Ok whatever
// `fallbackAnswer` holds: with the default No, a Buttons::Ok box still gets Ok and a Yes/No box
// gets No.
Platform::Answer ScriptedPlatform::message(const QString& text, const QString& caption,
                                           Buttons buttons, Icon icon, QWidget*)
{
    Call c{QStringLiteral("message"), text, caption, buttons, icon, {}};
    calls.append(c);
    if (onMessage)
        onMessage(c);
    if (!answers.isEmpty())
        return answers.dequeue();
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    return fallbackAnswer;
}

QString ScriptedPlatform::openFileName(const QString& caption, const QString& filter,
                                       const QString& initialPath, QWidget*)
{
    // The open, save and folder dialogs dequeue from the same queue, so two queued answers go to
    // the first two dialogs in call order, whatever their kinds. The filter is kept in `caption`
    // and the initial path in `arguments`; an empty queue gives the empty string that means
    // cancel.
    calls.append(Call{QStringLiteral("open"), caption, filter, Buttons::Ok, Icon::None, {initialPath}});
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString ScriptedPlatform::saveFileName(const QString& caption, const QString& filter,
                                       const QString& initialPath, QWidget*)
{
    calls.append(Call{QStringLiteral("save"), caption, filter, Buttons::Ok, Icon::None, {initialPath}});
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString ScriptedPlatform::folderName(const QString& title, const QString& initialPath, bool,
                                     QWidget*)
{
    calls.append(Call{QStringLiteral("folder"), title, QString(), Buttons::Ok, Icon::None, {initialPath}});
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

bool ScriptedPlatform::openPath(const QString& pathOrUrl)
{
    calls.append(Call{QStringLiteral("openPath"), pathOrUrl, QString(), Buttons::Ok, Icon::None, {}});
    return openPathResult;
}

bool ScriptedPlatform::startDetached(const QString& program, const QStringList& arguments,
                                     const QString& workingDirectory)
{
    // The working directory goes into the `caption` field, and the program's arguments into
    // `arguments`.
    calls.append(Call{QStringLiteral("start"), program, workingDirectory, Buttons::Ok, Icon::None,
                      arguments});
    return startResult;
}
