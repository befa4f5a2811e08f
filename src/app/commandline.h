// The workbench's command line: `korvane [FILE...]` opens each file in a tab once the window is
// up; `--help` and `--version` answer on the terminal without starting the window, so they work
// where there is no display.
#pragma once

#include <QString>
#include <QStringList>

class MainWindow;

struct CommandLine {
    enum class Action { Run, Help, Version, Error };

    Action action = Action::Run;
    // Absolute paths, in the order given.
    QStringList files;
    // For Action::Error: what was wrong, as one line.
    QString error;
    // --new-window: a window of its own even when one of this user's is running.
    bool newWindow = false;

    // `arguments` without the program's name. "--" ends the options: what follows is a file
    // even when it starts with "-". Relative paths are taken from the working directory.
    static CommandLine parse(const QStringList& arguments);
    static QString helpText();
    static QString versionText();
};

// Opens each of `files` in a tab of `window`, as a drop does; a file that is not there opens no
// tab and is named in the status bar instead.
void openCommandLineFiles(MainWindow& window, const QStringList& files);
// Files a later start handed over: opened, the window brought forward, and said in the status
// bar.
void openHandedOverFiles(MainWindow& window, const QStringList& files);
// The same, once `window` has finished its start-up (MainWindow::startedUp) and the event loop
// has handled what the start-up left for it: the status bar shows the widgets it was given on a
// later turn, which would cover a note made at once.
void openCommandLineFilesWhenStarted(MainWindow& window, const QStringList& files);
