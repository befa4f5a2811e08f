#include "editor/navigation.h"

#include "common/gbk.h"
#include "common/gbktext.h"
#include "common/paths.h"
#include "common/platform.h"

#include <QFile>

namespace navigation {

namespace {

const QByteArray kBackslash("\\");
const QByteArray kParentStep("..\\");

bool contains(const QByteArray& text, const QByteArray& needle)
{
    return gbktext::IndexOf(text, needle) >= 0;
}

QByteArray withoutTrailingBackslash(const QByteArray& path)
{
    return path.endsWith('\\') ? path.left(path.size() - 1) : path;
}

// The folder that holds `versionPath`, with its closing backslash. A root has no folder above
// it, so it stands for itself, as ".." of a root does on disk.
QByteArray parentFolder(const QByteArray& versionPath)
{
    const QByteArray path = withoutTrailingBackslash(versionPath);
    qsizetype last = -1;
    for (qsizetype pos = 0; pos < path.size(); pos += gbktext::charLength(path, pos)) {
        if (path.at(pos) == '\\')
            last = pos;
    }
    if (last < 0)
        return path + kBackslash;
    return path.left(last + 1);
}

// The line as the editor gives it carries its line end, which is no part of any name.
QByteArray withoutLineEnd(const QByteArray& line)
{
    qsizetype end = line.size();
    while (end > 0 && (line.at(end - 1) == '\n' || line.at(end - 1) == '\r'))
        --end;
    return line.left(end);
}

QByteArray trimSpaces(const QByteArray& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == ' ')
        ++begin;
    while (end > begin && text.at(end - 1) == ' ')
        --end;
    return text.mid(begin, end - begin);
}

Jump merchantJump(const QByteArray& line, const QByteArray& versionPath)
{
    QByteArray text = gbktext::ReplaceAll(line, "\t", " ");
    for (int i = 0; i < 100; ++i)
        text = gbktext::ReplaceAll(text, "  ", " ");
    const QList<QByteArray> fields = gbktext::SplitText(trimSpaces(text), " ");
    if (fields.size() < 2 || contains(fields.at(0), ";"))
        return Jump{};
    return Jump{JumpKind::Txt, withoutTrailingBackslash(versionPath)
                                   + "\\Mir200\\Envir\\Market_Def\\" + fields.at(0) + "-"
                                   + fields.at(1) + ".txt"};
}

} // namespace

QByteArray TextBetween(const QByteArray& text, const QByteArray& startMarker,
                       const QByteArray& endMarker)
{
    const qsizetype start = gbktext::IndexOf(text, startMarker);
    if (start < 0)
        return QByteArray();
    const qsizetype from = start + startMarker.size();
    const qsizetype end = gbktext::IndexOf(text, endMarker, from);
    if (end < 0)
        return QByteArray();
    return text.mid(from, end - from);
}

QByteArray ResolveRelative(const QByteArray& relative, const QByteArray& versionPath)
{
    QByteArray p = gbktext::ReplaceAll(relative, "/", kBackslash);
    p = gbktext::ReplaceAll(p, "\\\\", kBackslash);
    int steps = 0;
    const QByteArray rest = gbktext::ReplaceAll(p, kParentStep, QByteArray(), &steps);
    const QByteArray root = withoutTrailingBackslash(versionPath);
    switch (steps) {
    case 1:
        return root + "\\Mir200\\Envir\\" + rest;
    case 2:
        return root + "\\Mir200\\" + rest;
    case 3:
        return root + kBackslash + rest;
    case 4:
        return parentFolder(versionPath) + rest;
    default:
        return p;
    }
}

Jump ComputeJump(const QByteArray& lineGbk, const QString& documentTitle,
                 const QByteArray& versionPath)
{
    const QByteArray line = gbktext::AsciiUpper(withoutLineEnd(lineGbk));
    if (contains(line, "#CALL")) {
        const QByteArray called = TextBetween(line, "[", "]");
        return Jump{JumpKind::Call, ResolveRelative("..\\QuestDiary\\" + called, versionPath)};
    }
    if (contains(line, ".TXT")) {
        const QByteArray path = kParentStep + TextBetween(line, kParentStep, ".TXT") + ".TXT";
        return Jump{JumpKind::Txt, ResolveRelative(path, versionPath)};
    }
    if (documentTitle == QLatin1String("MerChant.txt"))
        return merchantJump(line, versionPath);
    return Jump{};
}

Jump JumpFromEditorLine(const QByteArray& lineUtf8, const QString& documentTitle,
                        const QString& versionPath)
{
    return ComputeJump(gbk::fromUtf8(lineUtf8), documentTitle,
                       gbk::encode(paths::windowsStyle(versionPath)));
}

QString NativeTarget(const QByteArray& target)
{
    return paths::native(gbk::decode(target));
}

QString OpenPath(const QByteArray& target)
{
    return paths::resolveExistingPrefix(paths::windowsStyle(gbk::decode(target)));
}

bool OpenJumpTarget(Platform& platform, const QByteArray& target,
                    const std::function<void(const QString&)>& openInTab, QWidget* parent)
{
    return OpenFileOrCreate(platform, gbk::decode(target), openInTab, parent);
}

bool OpenFileOrCreate(Platform& platform, const QString& pathText,
                      const std::function<void(const QString&)>& openInTab, QWidget* parent)
{
    const QString path = paths::windowsStyle(pathText);
    const QString existing = paths::resolveExisting(path);
    if (!existing.isEmpty()) {
        openInTab(existing);
        return true;
    }
    // On a case-sensitive file system the upper-cased target would miss the real folders;
    // what is created goes inside the folders that exist, spelt as they are.
    const Platform::Answer answer = platform.message(
        paths::resolveExistingPrefix(path) + QString::fromUtf8("不存在，是否创建"),
        Platform::defaultCaption(),
        Platform::Buttons::YesNo, Platform::Icon::None, parent);
    if (answer != Platform::Answer::Yes)
        return false;
    const qsizetype lastBackslash = path.lastIndexOf(QLatin1Char('\\'));
    if (lastBackslash >= 0)
        EnsureDirectory(path.left(lastBackslash + 1));
    // Looked up again: the folders may have changed while the question was open.
    const QString created = paths::resolveExistingPrefix(path);
    QFile file(created);
    // A creation failure is not reported: the file is opened all the same, as an empty document.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        file.close();
    openInTab(created);
    return true;
}

} // namespace navigation
