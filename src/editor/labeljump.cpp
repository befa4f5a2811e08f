/*
 * Follows label references in the script editor. A Ctrl+click on the viewport, or a direct call of
 * jumpFrom, parses the line, opens another script through the hooks when one is named, finds the
 * label and scrolls its line to the top. Each jump records the caret's file and position in a
 * history capped at kHistory; back pops the latest place and reopens its file when needed.
 */
#include "editor/labeljump.h"

#include "common/gbk.h"
#include "common/paths.h"
#include "common/u8.h"
#include "editor/codeeditor.h"
#include "editor/scriptmodel.h"

#include <QMouseEvent>

LabelJumper::LabelJumper(CodeEditor& editor, Hooks hooks, QObject* parent)
    : QObject(parent), m_editor(editor), m_hooks(std::move(hooks))
{
    m_editor.viewport()->installEventFilter(this);
    // Alt+Left belongs to the jump back, not to Scintilla's own binding.
    m_editor.SendScintilla(QsciScintillaBase::SCI_CLEARCMDKEY,
                           long(QsciScintillaBase::SCK_LEFT | (QsciScintillaBase::SCMOD_ALT << 16)));
}

bool LabelJumper::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only Ctrl alone counts, so Ctrl+Shift+click is left to the editor. A successful jump
        // swallows the press, so the click does not also move the caret.
        if (mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::ControlModifier) {
            const QPoint at = mouse->position().toPoint();
            // Yields -1 when the point is not close to any text, and then no jump is tried.
            const long position = m_editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE,
                                                         long(at.x()), long(at.y()));
            if (position >= 0 && jumpFrom(position))
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool LabelJumper::jumpFrom(long position)
{
    using B = QsciScintillaBase;
    const long line = m_editor.SendScintilla(B::SCI_LINEFROMPOSITION, position);
    const long lineStart = m_editor.SendScintilla(B::SCI_POSITIONFROMLINE, line);
    const long lineEnd = m_editor.SendScintilla(B::SCI_GETLINEENDPOSITION, line);
    const QByteArray text = m_editor.textRangeUtf8(lineStart, lineEnd);
    const script::LabelJump jump = script::JumpAt(text, position - lineStart, script::Codec::Utf8);
    if (jump.kind == script::LabelJump::None)
        return false;

    // The place recorded is the caret, not the clicked position.
    const Place from{m_hooks.currentFile ? m_hooks.currentFile() : QString(), m_editor.currentPos()};
    const QString label = QString::fromUtf8(jump.label);
    if (jump.kind == script::LabelJump::OtherFile) {
        const QString path = script::CallTargetPath(gbk::fromUtf8(jump.file),
                                                    m_hooks.versionPath ? m_hooks.versionPath() : QString());
        const QString existing = paths::resolveExisting(path);
        if (existing.isEmpty()) {
            if (m_hooks.status)
                m_hooks.status(u8("文件不存在：") + path);
            return false;
        }
        if (!m_hooks.open || !m_hooks.open(existing))
            return false;
        // Recorded only once the other file has opened; a file that fails to open leaves the
        // history alone.
        m_history.append(from);
        if (jump.label.isEmpty())
            return true;
    }
    const int target = script::FindLabel(m_editor.textUtf8(), jump.label, script::Codec::Utf8);
    if (target < 0) {
        if (m_hooks.status)
            m_hooks.status(u8("没有找到标签 ") + label);
        // When another file was opened, the jump still counts as made, its place already recorded.
        return jump.kind == script::LabelJump::OtherFile;
    }
    if (jump.kind == script::LabelJump::ThisFile)
        m_history.append(from);
    // The oldest places are dropped first, so at most 30 remain after a jump that gets here.
    while (m_history.size() > kHistory)
        m_history.removeFirst();
    moveToLine(target);
    return true;
}

bool LabelJumper::back()
{
    if (m_history.isEmpty())
        return false;
    const Place place = m_history.takeLast();
    const QString current = m_hooks.currentFile ? m_hooks.currentFile() : QString();
    if (place.file != current) {
        // An untitled document cannot be reopened; its place is dropped all the same.
        if (place.file.isEmpty() || !m_hooks.open || !m_hooks.open(place.file))
            return false;
    }
    m_editor.gotoPos(place.position);
    return true;
}

void LabelJumper::moveToLine(int line)
{
    using B = QsciScintillaBase;
    m_editor.SendScintilla(B::SCI_ENSUREVISIBLEENFORCEPOLICY, long(line));
    m_editor.SendScintilla(B::SCI_GOTOLINE, long(line));
    // The label's line at the top of the view, where the section starts.
    const long first = m_editor.SendScintilla(B::SCI_VISIBLEFROMDOCLINE, long(line));
    m_editor.SendScintilla(B::SCI_SETFIRSTVISIBLELINE, first);
}

#include "moc_labeljump.cpp"
