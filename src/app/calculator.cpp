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
    const QString program =
        find([](const QString& name) { return QStandardPaths::findExecutable(name); });
    return !program.isEmpty() && platform.startDetached(program);
}
