// One object per thread, made on first use and destroyed when the thread ends. MinGW-w64
// emulates thread_local, and the storage of such a variable may be gone before its destructor
// runs at the end of a std::thread (a QByteArray freed twice, a deleter called on garbage), so on
// Windows Qt's own per-thread storage holds the object; elsewhere it is a plain thread_local.
// `Tag` tells apart the objects of one type kept for different uses.
#pragma once

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QThreadStorage>
#endif

template <typename T, typename Tag>
T& PerThread()
{
#ifdef Q_OS_WIN
    static QThreadStorage<T> storage;
    return storage.localData();
#else
    thread_local T value;
    return value;
#endif
}
