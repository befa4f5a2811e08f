// Placeholder implementation: the full workspace replaces this file.
#include "editor/documentworkspace.h"

#include "common/platform.h"

#include <QTabWidget>

DocumentWorkspace::DocumentWorkspace(QTabWidget* tabs, CodeEditor* editor, Platform& platform,
                                     QObject* parent)
    : QObject(parent), m_tabs(tabs), m_editor(editor), m_platform(platform)
{
    connect(m_editor, &CodeEditor::charAdded, this, [this](int ch) {
        MarkModified();
        emit characterTyped(ch);
    });
}

void DocumentWorkspace::OpenInTab(const QString& path) { (void)path; }
void DocumentWorkspace::CloseTab(int number) { (void)number; }
void DocumentWorkspace::RefreshCaptions() { emit windowCaptionChanged(windowCaption()); }
void DocumentWorkspace::MarkModified() {}
int DocumentWorkspace::count() const { return int(m_docs.size()); }
int DocumentWorkspace::currentNumber() const { return m_docs.isEmpty() ? 0 : 1; }
const OpenDocument& DocumentWorkspace::document(int number) const { return m_docs.at(number - 1); }
QString DocumentWorkspace::currentTitle() const { return untitledTitle(); }
QString DocumentWorkspace::currentPathText() const { return untitledTitle(); }
QStringList DocumentWorkspace::pathTexts() const { return {}; }
QString DocumentWorkspace::windowCaption() const
{
    return untitledTitle() + QString::fromUtf8(" Korvane传奇编辑器 [1/1]");
}
void DocumentWorkspace::newDocument() {}
void DocumentWorkspace::open() {}
bool DocumentWorkspace::save() { return false; }
void DocumentWorkspace::saveAs() {}
void DocumentWorkspace::closeCurrent() {}
void DocumentWorkspace::saveAll() {}
void DocumentWorkspace::closeAll() {}
bool DocumentWorkspace::confirmDiscardAll() { return true; }
