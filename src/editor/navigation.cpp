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

// Where TextBetween's text lies: its start and length, or -1 when a marker is missing.
qsizetype rangeBetween(const QByteArray& text, const QByteArray& startMarker,
                       const QByteArray& endMarker, qsizetype* length)
{
    const qsizetype start = gbktext::IndexOf(text, startMarker);
    if (start < 0)
        return -1;
    const qsizetype from = start + startMarker.size();
    const qsizetype end = gbktext::IndexOf(text, endMarker, from);
    if (end < 0)
        return -1;
    *length = end - from;
    return from;
}

QByteArray merchantTarget(const QByteArray& line, const QByteArray& versionPath)
{
    QByteArray text = gbktext::ReplaceAll(line, "\t", " ");
    for (int i = 0; i < 100; ++i)
        text = gbktext::ReplaceAll(text, "  ", " ");
    const QList<QByteArray> fields = gbktext::SplitText(trimSpaces(text), " ");
    if (fields.size() < 2 || contains(fields.at(0), ";"))
        return QByteArray();
    return withoutTrailingBackslash(versionPath) + "\\Mir200\\Envir\\Market_Def\\" + fields.at(0)
           + "-" + fields.at(1) + ".txt";
}

} // namespace

QByteArray TextBetween(const QByteArray& text, const QByteArray& startMarker,
                       const QByteArray& endMarker)
{
    qsizetype length = 0;
    const qsizetype from = rangeBetween(text, startMarker, endMarker, &length);
    return from < 0 ? QByteArray() : text.mid(from, length);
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
    // The markers are found in the upper-cased line; the same bytes of the line as written
    // give the spelling (upper-casing keeps every byte in its place).
    const QByteArray written = withoutLineEnd(lineGbk);
    const QByteArray line = gbktext::AsciiUpper(written);
    qsizetype length = 0;
    if (contains(line, "#CALL")) {
        const qsizetype from = rangeBetween(line, "[", "]", &length);
        const auto called = [&](const QByteArray& text) {
            return ResolveRelative("..\\QuestDiary\\" + (from < 0 ? QByteArray() : text.mid(from, length)),
                                   versionPath);
        };
        return Jump{JumpKind::Call, called(line), called(written)};
    }
    if (contains(line, ".TXT")) {
        const qsizetype from = rangeBetween(line, kParentStep, ".TXT", &length);
        const auto path = [&](const QByteArray& text, const QByteArray& extension) {
            return ResolveRelative(kParentStep + (from < 0 ? QByteArray() : text.mid(from, length))
                                       + extension,
                                   versionPath);
        };
        return Jump{JumpKind::Txt, path(line, ".TXT"),
                    path(written, from < 0 ? QByteArray(".TXT") : written.mid(from + length, 4))};
    }
    if (documentTitle == QLatin1String("MerChant.txt")) {
        const QByteArray target = merchantTarget(line, versionPath);
        if (!target.isEmpty())
            return Jump{JumpKind::Txt, target, merchantTarget(written, versionPath)};
    }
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
    // On a case-sensitive file system the target would miss the real folders when spelt
    // otherwise; what is created goes inside the folders that exist, spelt as they are.
    const Platform::Answer answer = platform.message(
        paths::resolveExistingPrefix(path) + QString::fromUtf8("不存在，是否创建"),
        Platform::defaultCaption(),
        Platform::Buttons::YesNo, Platform::Icon::None, parent);
    if (answer != Platform::Answer::Yes)
        return false;
    // A file that appeared while the question was open (in any letter case) is opened as it is.
    if (const QString appeared = paths::resolveExisting(path); !appeared.isEmpty()) {
        openInTab(appeared);
        return true;
    }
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
