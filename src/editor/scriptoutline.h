// The sections of the script in the editor, kept up to date as the user types (a short pause
// after the last change), and the folding of those sections in the editor's fold margin.
#pragma once

#include "editor/scriptmodel.h"

#include <QObject>
#include <QTimer>

class CodeEditor;

class ScriptOutline : public QObject {
    Q_OBJECT
public:
    explicit ScriptOutline(CodeEditor& editor, QObject* parent = nullptr);

    // Works the sections out again now (after a document switch, for one).
    void refresh();
    const QList<script::Section>& sections() const { return m_sections; }  // labels in UTF-8

    void foldAll();
    void unfoldAll();

    // Bigger documents are neither outlined nor folded: reading them again after every pause
    // in typing would cost more than the outline is worth.
    static constexpr long kMaxBytes = 4 * 1024 * 1024;

signals:
    void sectionsChanged(const QList<script::Section>& sections);

private:
    void setFoldLevels(const QList<script::Section>& sections);
    void marginClicked(int position, int modifiers, int margin);

    CodeEditor& m_editor;
    QTimer m_pause;
    QList<script::Section> m_sections;
};
