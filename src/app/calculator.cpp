/*
 * Looks for a calculator by trying a fixed list of program names for the platform, in order, and
 * starts the first one found without waiting for it; when none is found it shows a message naming
 * every name it tried.
 */
#include "app/calculator.h"

#include "common/platform.h"

#include <QStandardPaths>

QStringList Calculator::candidates()
{
#ifdef Q_OS_WIN
    return {QStringLiteral("calc.exe")};
#else
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
            QStringLiteral("mate-calc"), QStringLiteral("xcalc"), QStringLiteral("qalculate-gtk")};
#endif
}

QString Calculator::notFoundText()
{
    // The message lists every candidate, joined with the ideographic comma, so on Windows it names
    // only calc.exe.
    return QString::fromUtf8("无法打开计算器：本机没有找到计算器程序（%1）。")
        .arg(candidates().join(QStringLiteral("、")));
}

QString Calculator::find(const std::function<QString(const QString&)>& findExecutable)
{
    for (const QString& name : candidates()) {
        const QString path = findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

bool Calculator::start(Platform& platform)
{
    // find() takes the lookup as a function; here it is QStandardPaths::findExecutable, which
    // gives an empty string for a name not on the search path, so an empty result means no
    // candidate was found.
    const QString program =
        find([](const QString& name) { return QStandardPaths::findExecutable(name); });
    if (program.isEmpty()) {
        platform.message(notFoundText());
        return false;
    }
    return platform.startDetached(program);
}
