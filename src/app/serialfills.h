// The first paint's fills, done on the thread that paints.
//
// Qt's raster engine hands every blend of 96 or more spans to the global thread pool, in pieces
// of 64, and waits for them, unless the painting thread is itself one of the pool's. A thin
// line drawn under a clip that is not a single rectangle becomes one span per pixel, and a
// window's first frame draws dozens of such lines: the tab widgets' and the toolbar's frame
// lines of the Fusion style, painted around the opaque pages they hold. Each line then costs
// waking the pool's threads and waiting for them, which takes far longer than filling its few
// hundred pixels, and more on a virtual machine, where waking a thread on an idle core is slow.
//
//     serialfills::begin();   // on the main thread, before the window is shown
//     ...                      // the first paint: its fills stay on the main thread
//     serialfills::end();      // once it is out; the pool serves large fills again
//
// While active, the pool answers that it contains the thread that called begin(), which is what
// makes Qt keep the work on that thread (it asks so that a pool thread never waits for its own
// pool). The answer comes from this program's own definition of QThreadPool::contains, which the
// dynamic linker binds Qt's libraries to ahead of Qt Core's; for every other question it gives
// Qt Core's answer. Nothing drawn changes: the same functions fill the same spans, in one piece.
#pragma once

namespace serialfills {

// From now on, fills of the calling thread stay on it.
void begin();
// Qt's own answer again for every thread.
void end();
// Whether begin() is in force.
bool active();

} // namespace serialfills
