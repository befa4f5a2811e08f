// The Mir 2 colouring of the editor, switched on and off as a whole. On, the editor's lexer is
// replaced by styling of our own: Scintilla asks for the lines it is about to show and they are
// styled from scriptlexer, so only what is seen is ever styled. Off, the standard look returns.
#pragma once

#include "editor/scriptlexer.h"

#include <QObject>
#include <QSet>

class CodeEditor;

class ScriptColouring : public QObject {
    Q_OBJECT
public:
    explicit ScriptColouring(CodeEditor& editor, QObject* parent = nullptr);

    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }

    // The library's commands (upper-cased GBK or ASCII -> kind); the shown text is styled again.
    void setCommands(const scriptlexer::Commands& commands);

private:
    void styleNeeded(int position);
    void applyStyles();
    void restyle();
    // Styling belongs to each document: one styled before the look changed keeps its old
    // styles until styled again, which happens when it is next shown.
    void restyleAll();
    void onDocumentShown();

    CodeEditor& m_editor;
    scriptlexer::Commands m_commands;
    bool m_enabled = false;
    QSet<void*> m_styledDocuments; // styled since the look last changed
};
