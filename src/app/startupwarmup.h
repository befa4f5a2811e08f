// StartupWarmUp: work that the window's first paint needs and that does not depend on the
// window, done on another core while the main thread builds the application and the window.
//
// The font configuration (fontconfig reads and parses some eighty files), Qt's font database,
// the image format plugins (the style's first standard icon loads every one of them) and the
// GBK converters that config.dat is read with are process-wide, and each is guarded for use
// from any thread: whichever thread comes first does the work and the other finds it done, or
// waits for it on the library's own lock. Nothing here changes what is drawn or read, only
// where the work runs. Font engines and glyphs stay each thread's own, so they are not made
// here.
//
//     StartupWarmUp warmUp;         // first thing in main(): the font configuration starts
//     QApplication app(argc, argv);
//     warmUp.applicationReady();    // the parts that need Qt may follow
//     warmUp.waitForFontConfiguration();  // before the first text is measured
//     ...                           // build and show the window
//     warmUp.finish();              // before the event loop; waits if it is still busy
#pragma once

#include <iconv.h>

#include <condition_variable>
#include <mutex>
#include <thread>

class StartupWarmUp {
public:
    StartupWarmUp();
    // Finishes, if finish() was not called.
    ~StartupWarmUp();
    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

    // The QApplication exists. Without this call (an early return) the thread stops after the
    // part that needs no Qt.
    void applicationReady();
    // Returns once fontconfig's configuration is loaded (at once when the thread is past it, or
    // when Qt does not run on fontconfig). Called before the first text is measured: fontconfig
    // does not wait for a load in progress, it starts one of its own, and a second load of the
    // same files on the main thread takes longer than waiting for the first.
    void waitForFontConfiguration();
    // Waits for the thread and lets go of what it kept open. Must come before the QApplication
    // is destroyed.
    void finish();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_applicationReady = false;
    bool m_fontConfigurationLoaded = false;
    bool m_finishing = false;
    // Opened on the thread, closed by finish(): while they are open the conversion modules stay
    // loaded for the main thread's own converters.
    iconv_t m_gbkToUtf16 = iconv_t(-1);
    iconv_t m_utf16ToGbk = iconv_t(-1);
    std::thread m_thread;
};
