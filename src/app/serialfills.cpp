#include "app/serialfills.h"

#include <QThread>
#include <QThreadPool>
#include <QtGlobal>

#include <dlfcn.h>

#include <atomic>

namespace {

// The thread whose fills stay on it; none when not active.
std::atomic<const QThread*> g_thread{nullptr};

using ContainsFunction = bool (*)(const QThreadPool*, const QThread*);

// Qt Core's own QThreadPool::contains, the definition after this program's.
ContainsFunction qtContains()
{
    static const ContainsFunction function = [] {
        void* symbol = dlsym(RTLD_NEXT, "_ZNK11QThreadPool8containsEPK7QThread");
        if (!symbol)
            qFatal("QThreadPool::contains: Qt Core's definition was not found (%s)", dlerror());
        return reinterpret_cast<ContainsFunction>(symbol);
    }();
    return function;
}

} // namespace

namespace serialfills {

void begin()
{
    qtContains(); // looked up now, not in the middle of a paint
    g_thread.store(QThread::currentThread(), std::memory_order_release);
}

void end() { g_thread.store(nullptr, std::memory_order_release); }

bool active() { return g_thread.load(std::memory_order_acquire) != nullptr; }

} // namespace serialfills

// Asked by Qt's raster engine, image conversion and scaling before they hand work to a pool and
// wait for it. Saying yes only ever keeps that work on the asking thread.
bool QThreadPool::contains(const QThread* thread) const
{
    if (thread && thread == g_thread.load(std::memory_order_acquire))
        return true;
    return qtContains()(this, thread);
}
