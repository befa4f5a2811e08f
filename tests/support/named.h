// Finds a window's control by its objectName (the control names are Chinese, given here as
// UTF-8). A missing control stops the test at once with its name, instead of a null pointer
// crashing somewhere later.
#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

template <class T>
T* named(const QObject& parent, const char* name)
{
    T* found = parent.findChild<T*>(QString::fromUtf8(name));
    if (!found)
        qFatal("no control named %s", name);
    return found;
}
