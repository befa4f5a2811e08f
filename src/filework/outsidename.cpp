#include "filework/outsidename.h"

#include <QDir>
#include <QStringList>

namespace filework {
namespace {

bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

bool refuse(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
}

// What a single component may not hold wherever it comes from: a zero character cuts the name
// short in the system's calls, a ":" names a drive ("C:") or, on Windows, a hidden stream of
// another file ("a:b"), and two dots anywhere are refused outright, since Windows drops
// trailing dots and spaces ("..." and ".. " name the folder itself or its parent there).
bool componentIsClean(const QString& part, QString* reason)
{
    if (part.contains(QLatin1String("..")))
        return refuse(reason, QStringLiteral("名称含有“..”，会写到文件夹之外"));
    if (part.contains(QChar(0)))
        return refuse(reason, QStringLiteral("名称含有零字符"));
    if (part.contains(QLatin1Char(':')))
        return refuse(reason, QStringLiteral("名称含有盘符或冒号"));
    return true;
}

} // namespace

bool IsPlainName(const QString& name, QString* reason)
{
    if (name.isEmpty())
        return refuse(reason, QStringLiteral("名称为空"));
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return refuse(reason, QStringLiteral("名称不能是“.”或“..”"));
    for (QChar c : name) {
        if (isSeparator(c))
            return refuse(reason, QStringLiteral("名称含有路径分隔符"));
    }
    return componentIsClean(name, reason);
}

QString SafeRelativePath(const QString& path, QString* reason)
{
    if (path.isEmpty()) {
        refuse(reason, QStringLiteral("路径为空"));
        return {};
    }
    if (isSeparator(path.at(0))) {
        refuse(reason, QStringLiteral("路径是绝对路径"));
        return {};
    }
    QStringList kept;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !isSeparator(path.at(i)))
            continue;
        const QString part = path.mid(start, i - start);
        start = i + 1;
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (!componentIsClean(part, reason))
            return {};
        kept.append(part);
    }
    if (kept.isEmpty()) {
        refuse(reason, QStringLiteral("路径为空"));
        return {};
    }
    return QDir::toNativeSeparators(kept.join(QLatin1Char('/')));
}

} // namespace filework
