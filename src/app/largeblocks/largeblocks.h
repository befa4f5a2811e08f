// Large blocks of the program's own heap on transparent huge pages. The workbench replaces the
// global operator new and delete with the pair in largeblocks.cpp: a request of kMinBytes or
// more gets a mapping of its own, whole huge pages aligned to a huge page and marked for huge
// pages; every other request goes to malloc as before.
//
// Why: the editor component keeps a big script in buffers of the script's size (its text, a
// style byte per byte, a line index) and zero-fills them when it makes room. Each 4 KB page
// touched the first time costs a page fault, and on a virtual machine a fault costs 10-20 us:
// 50 MB of buffers came to 150-200 ms of an open. A 2 MB page takes one fault for 512 of them.
// The line index grows by a sixth at a time, through blocks of every size, so blocks from 1 MB
// on are mapped this way; rounding up to whole huge pages costs less than one of them a block.
//
// Only the workbench and the harnesses that stand for it link the replacement. Sanitized
// builds leave it out: the sanitizers replace operator new themselves.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KORVANE_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KORVANE_SANITIZED_BUILD 1
#endif
#endif

namespace largeblocks {

inline constexpr std::size_t kHugePage = std::size_t(2) << 20;
inline constexpr std::size_t kMinBytes = kHugePage / 2;
// Large blocks alive at once; a request beyond them goes to malloc.
inline constexpr std::size_t kMaxBlocks = 512;

// Whether this program's operator new is the replacement (false in sanitized builds, and in
// programs that do not link it).
bool replaced();

// Whether `p` is a large block of the replacement that is still allocated.
bool owns(const void* p);

} // namespace largeblocks
