// The system calculator of the bottom pane's button "计算器": the first calculator found
// among the usual ones, started without waiting for it.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class Platform;

class Calculator {
public:
    // Program names tried in order.
    static QStringList candidates();
    // The full path of the first candidate `findExecutable` knows, or "" when none is there.
    static QString find(const std::function<QString(const QString&)>& findExecutable);
    // Starts the first calculator on the search path; when there is none, says so and
    // returns false.
    static bool start(Platform& platform);
    static QString notFoundText();
};
