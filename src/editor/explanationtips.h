// Explanations where the user looks: resting the mouse on a command that the word library
// knows shows its explanation as a call tip; moving away hides it.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class CodeEditor;

class ExplanationTips : public QObject {
    Q_OBJECT
public:
    // `explain` gets the word upper-cased, in GBK, and gives its explanation or an empty text.
    using Explain = std::function<QString(const QByteArray& upperWordGbk)>;

    ExplanationTips(CodeEditor& editor, Explain explain, QObject* parent = nullptr);

    // Shows the explanation of the word at `position`; false when there is none.
    bool showAt(long position);
    // Shows `text` as a call tip at `position` (the hint list's candidate uses it too).
    void showTip(long position, const QString& text);
    void hide();

    static constexpr int kDwellMs = 500;

private:
    CodeEditor& m_editor;
    Explain m_explain;
    bool m_shown = false;
};
