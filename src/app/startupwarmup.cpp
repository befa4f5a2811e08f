#include "app/startupwarmup.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QImageReader>

#include <dlfcn.h>

namespace {

// Loads fontconfig's configuration, the first thing Qt's font database does when it is built.
// Only when Qt runs on fontconfig, which is then loaded already: the library is looked up,
// never loaded, so the workbench does not depend on it.
void loadFontConfiguration()
{
    void* fontconfig = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!fontconfig)
        return;
    using InitFunction = int (*)();
    if (auto init = reinterpret_cast<InitFunction>(dlsym(fontconfig, "FcInit")))
        init();
    dlclose(fontconfig); // the reference taken above
}

} // namespace

StartupWarmUp::StartupWarmUp() : m_thread([this] { run(); }) {}

StartupWarmUp::~StartupWarmUp() { finish(); }

void StartupWarmUp::applicationReady()
{
    std::lock_guard lock(m_mutex);
    m_applicationReady = true;
    m_changed.notify_all();
}

void StartupWarmUp::waitForFontConfiguration()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_fontConfigurationLoaded || !m_thread.joinable(); });
}

void StartupWarmUp::finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_finishing = true;
        m_changed.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
    for (iconv_t* converter : {&m_gbkToUtf16, &m_utf16ToGbk}) {
        if (*converter != iconv_t(-1))
            iconv_close(*converter);
        *converter = iconv_t(-1);
    }
}

void StartupWarmUp::run()
{
    loadFontConfiguration();
    {
        std::lock_guard lock(m_mutex);
        m_fontConfigurationLoaded = true;
        m_changed.notify_all();
    }
    // The GBK conversion modules, loaded on first use; config.dat is read with them.
    m_gbkToUtf16 = iconv_open("UTF-16LE", "GBK");
    m_utf16ToGbk = iconv_open("GBK", "UTF-16LE");
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_applicationReady || m_finishing; });
        if (!m_applicationReady)
            return;
    }
    // Qt's font database with every font fontconfig knows: the window needs it first.
    QFontDatabase::families();
    // The image format plugins: Qt offers a PNG to every plugin before its own reader, so
    // reading any loads them all. Loaded once, they serve the style's icons on the main thread.
    QBuffer nothing;
    QImageReader(&nothing, "png").canRead();
}
