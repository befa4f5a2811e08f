// TextCompareWindow: two text files side by side in two read-only editors with the editor's
// own look. Changed, removed and added lines are marked on their side, the characters that
// changed inside a changed line are boxed, the two sides scroll together (blank lines below a
// shorter side keep them level), and F7 / Shift+F7 walk the differences.
#pragma once

#include "compare/comparetext.h"

#include <QWidget>

class CodeEditor;
class Platform;
class QCheckBox;
class QLabel;

class TextCompareWindow : public QWidget {
    Q_OBJECT
public:
    explicit TextCompareWindow(Platform& platform, QWidget* parent = nullptr);

    // Reads both files (GBK, or UTF-8 behind a mark) and shows them; a file that cannot be read
    // is said in a message and leaves the window as it was. False then.
    bool openFiles(const QString& left, const QString& right);

    const QList<compare::DiffHunk>& hunks() const { return m_hunks; }
    int currentDifference() const { return m_current; }  // -1 before the first jump
    void nextDifference();
    void previousDifference();

    CodeEditor* leftEditor() const { return m_left; }
    CodeEditor* rightEditor() const { return m_right; }

    // Marker and indicator numbers of the marks, for whoever checks them.
    static constexpr int kChangedMarker = 20;
    static constexpr int kRemovedMarker = 21;
    static constexpr int kAddedMarker = 22;
    static constexpr int kCharIndicator = 9;

private:
    void recompare();
    void showText(CodeEditor* editor, const compare::CompareText& text);
    void markHunk(const compare::DiffHunk& h);
    void jumpTo(int index);
    void follow(CodeEditor* from, CodeEditor* to);

    Platform& m_platform;
    CodeEditor* m_left;
    CodeEditor* m_right;
    QCheckBox* m_blanks;
    QCheckBox* m_case;
    QCheckBox* m_lineEnds;
    QLabel* m_summary;
    QLabel* m_leftPath = nullptr;
    QLabel* m_rightPath = nullptr;
    compare::CompareText m_leftText, m_rightText;
    QList<compare::DiffHunk> m_hunks;
    int m_current = -1;
    int m_topShift = 0;  // right display line minus left display line, from a gap at the top
    bool m_following = false;
};
