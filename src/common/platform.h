// The seam between the program and the person: message boxes, file and folder dialogs,
// the shell. Production code uses the Qt implementation; tests use a scripted one that
// records every call and returns queued answers.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

class Platform {
public:
    enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel };
    enum class Icon { None, Information, Warning, Question, Error };
    enum class Answer { Ok, Yes, No, Cancel };

    virtual ~Platform() = default;

    // The caption of a box that has no title of its own.
    static QString defaultCaption() { return QString::fromUtf8("信息："); }

    // A modal message box. `parent` only places the box; it may be null.
    virtual Answer message(const QString& text, const QString& caption = defaultCaption(),
                           Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                           QWidget* parent = nullptr) = 0;

    // A question whose buttons carry their own texts (`choices`, the first one the default).
    // Returns the index of the chosen button, or -1 when the box was closed without a choice.
    // Without a box of its own a platform asks the Yes/No(/Cancel) box: Yes is the first
    // choice, No the second, Cancel the third.
    virtual int choose(const QString& text, const QStringList& choices,
                       const QString& caption = defaultCaption(), QWidget* parent = nullptr)
    {
        const Buttons buttons = choices.size() >= 3 ? Buttons::YesNoCancel : Buttons::YesNo;
        switch (message(text, caption, buttons, Icon::Question, parent)) {
        case Answer::Yes: return 0;
        case Answer::No: return 1;
        case Answer::Cancel: return choices.size() >= 3 ? 2 : -1;
        case Answer::Ok: break;
        }
        return -1;
    }

    // File dialogs. `filter` is written the Windows way: "文档(*.txt)|*.txt|所有文件|*.*".
    // An empty result means the user cancelled.
    virtual QString openFileName(const QString& caption, const QString& filter,
                                 const QString& initialPath = QString(), QWidget* parent = nullptr) = 0;
    virtual QString saveFileName(const QString& caption, const QString& filter,
                                 const QString& initialPath = QString(), QWidget* parent = nullptr) = 0;

    // The browse-for-folder dialog; with `allowFiles` a file may be chosen too.
    virtual QString folderName(const QString& title, const QString& initialPath = QString(),
                               bool allowFiles = false, QWidget* parent = nullptr) = 0;

    // Opens a file, folder or web address with its associated program.
    virtual bool openPath(const QString& pathOrUrl) = 0;

    // Starts a program without waiting for it.
    virtual bool startDetached(const QString& program, const QStringList& arguments = {},
                               const QString& workingDirectory = QString()) = 0;
};
