// Jumps from a line to the label it names (at the caret, or where Ctrl+click points), into
// another script for "#CALL [\file] @label", inside the script for "GOTO @x", "#CALL @x" and
// "<text/@x>"; back() returns to where the last jump started, across files.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class CodeEditor;

class LabelJumper : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<QString()> versionPath;
        std::function<QString()> currentFile;                // native path, empty when untitled
        std::function<bool(const QString& nativePath)> open;  // brings the file into the editor
        std::function<void(const QString& text)> status;      // a note in the status bar
    };

    LabelJumper(CodeEditor& editor, Hooks hooks, QObject* parent = nullptr);

    // Jumps from the line at `position`; false when the line names no label or the label is
    // not there (the status bar says which).
    bool jumpFrom(long position);
    bool back();
    int historySize() const { return int(m_history.size()); }

    static constexpr int kHistory = 30;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Place {
        QString file;
        long position;
    };
    void moveToLine(int line);

    CodeEditor& m_editor;
    Hooks m_hooks;
    QList<Place> m_history;
};
