// Script navigation: from the line that holds the caret to the script file it refers to (a
// "#CALL" line, a relative ".TXT" path, a line of "MerChant.txt"), and opening that file,
// offering to create it when it is missing. Paths are GBK text with "\" separators until they
// reach the file system.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class Platform;
class QWidget;

namespace navigation {

enum class JumpKind {
    None,   // the line refers to nothing: no menu
    Call,   // a "#CALL" line: the menu "跳转CALL文件"
    Txt,    // a ".TXT" path or a merchant line: the menu "跳转TXT文件"
};

struct Jump {
    JumpKind kind = JumpKind::None;
    QByteArray target;   // JumpTarget: GBK, "\" separators
    // The same path with the names as the script spells them (the target is upper-cased):
    // what is created when the file does not exist yet.
    QByteArray spelling;
};

// The text after the first `startMarker` and before the first `endMarker` behind it; empty when
// either is missing. Markers match on character boundaries only.
QByteArray TextBetween(const QByteArray& text, const QByteArray& startMarker,
                       const QByteArray& endMarker);

// A relative script path resolved against the version root by the number of "..\" it holds:
// 1 the quest folder's parent "Mir200\Envir", 2 "Mir200", 3 the version root, 4 the folder
// that holds the version; any other count leaves the path as it is.
QByteArray ResolveRelative(const QByteArray& relative, const QByteArray& versionPath);

// JumpTarget for a line of GBK text (the caret's line), as if `documentTitle` were the title
// of the current document. The line is upper-cased with the ANSI rule first.
Jump ComputeJump(const QByteArray& lineGbk, const QString& documentTitle,
                 const QByteArray& versionPath);

// The same for the editor's line (UTF-8) and a version path as the program keeps it.
Jump JumpFromEditorLine(const QByteArray& lineUtf8, const QString& documentTitle,
                        const QString& versionPath);

// JumpTarget in native form, for showing.
QString NativeTarget(const QByteArray& target);

// The path "打开此文档" opens or creates for `target`: every leading component that exists,
// spelt as on disk (matched ignoring ASCII case), then the rest as in `target`. Native form.
QString OpenPath(const QByteArray& target);

// "打开此文档": opens the existing file that matches `target` ignoring ASCII case; when there
// is none, asks "<path>不存在，是否创建" and on Yes creates the missing folders and an empty
// file inside the folders that exist, then opens it. Pass the jump's spelling, so what is
// created is named as the script names it. `openInTab` receives a native path.
// False when the user answered No.
bool OpenJumpTarget(Platform& platform, const QByteArray& target,
                    const std::function<void(const QString&)>& openInTab,
                    QWidget* parent = nullptr);

// The same for a path the program already holds as text (native or with "\" separators),
// such as a script shortcut of the common-operations tree: no detour through GBK bytes.
bool OpenFileOrCreate(Platform& platform, const QString& path,
                      const std::function<void(const QString&)>& openInTab,
                      QWidget* parent = nullptr);

} // namespace navigation
