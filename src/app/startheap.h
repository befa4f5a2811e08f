// The start-up's heap on transparent huge pages.
//
// Building and painting the window takes a few megabytes of malloc's main heap (the window's
// objects, and the backing store's picture, which malloc would map on its own). Each 4 KB page
// touched the first time costs a page fault, and on a virtual machine a fault costs 10-20 us:
// some 850 of them came to about a sixth of the start-up. On 2 MB pages it is one fault for
// 512 pages.
//
//     startheap::prepare(4);   // first thing in main()
//     ...                       // build and paint the window
//     startheap::finish();      // once started
//
// prepare() raises malloc's thresholds as malloc itself does when it frees a large block, so
// that requests of up to 32 MB come from the heap (as in any run once such a block was freed;
// malloc goes on adjusting them). It then moves the main heap's top to a huge-page boundary (the
// bytes skipped are held by a block that is never touched, and freed by finish()), grows the
// heap by the given number of huge pages, and marks them for huge pages before anything touches
// them. Where the kernel offers no huge pages the advice is ignored and only the layout changes.
// Sanitized builds, whose malloc is the sanitizer's, leave everything as it is.
#pragma once

#include "app/largeblocks/largeblocks.h"

#include <cstddef>

namespace startheap {

inline constexpr std::size_t kHugePage = largeblocks::kHugePage;

struct Range {
    char* begin = nullptr;
    std::size_t size = 0;
    bool empty() const { return size == 0; }
};

// Returns the range marked for huge pages: `hugePages` whole huge pages at the heap's new top.
// Empty when nothing was done (a sanitized build, or a heap that did not grow where expected),
// and when called a second time before finish().
Range prepare(std::size_t hugePages);

// The skipped bytes free again. Does nothing when prepare() did nothing.
void finish();

} // namespace startheap
