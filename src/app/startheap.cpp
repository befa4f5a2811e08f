#include "app/startheap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace startheap {

// Sanitized builds leave malloc alone: none of this is used there.
#ifndef KORVANE_SANITIZED_BUILD
namespace {

// glibc maps a request above its mmap threshold on its own (128 KB at first). When it frees such
// a block it raises the threshold to the block's size, up to 32 MB, and the threshold for giving
// the heap's top back to twice that. A block just under the limit, freed, raises both as far as
// they go, as freeing any block that large would, and leaves malloc adjusting them as before.
constexpr std::size_t kLargestFollowed = (std::size_t(32) << 20) - 2 * 4096;

// malloc's chunk layout on 64-bit glibc: a chunk starts with two size words before the memory
// it hands out, and chunk sizes are multiples of 16.
constexpr std::uintptr_t kSizeWord = 8;
// Where the top chunk starts, below the huge-page boundary once the skip is made.
constexpr std::uintptr_t kTopHeader = 32;
// The least room below the boundary for the skipping block; with less, the next boundary.
constexpr std::uintptr_t kMinSkip = 128;

void* g_skipped = nullptr;
bool g_prepared = false;

// Keeps the compiler from dropping a block that is never read or written.
void keep(void* p) { asm volatile("" : : "r"(p) : "memory"); }

} // namespace
#endif

Range prepare(std::size_t hugePages)
{
#ifdef KORVANE_SANITIZED_BUILD
    (void)hugePages;
    return {};
#else
    if (g_prepared || hugePages == 0)
        return {};
    g_prepared = true;
    void* mapped = std::malloc(kLargestFollowed);
    keep(mapped);
    std::free(mapped);

    // The heap's top chunk runs from `top` to the break; the next request is carved from it.
    // Nothing in the range may be touched before it is marked: a page faulted in there would
    // keep its 2 MB from becoming one huge page. malloc writes a chunk's header just before the
    // chunk, and the top chunk's header after the last chunk carved, so the block that skips to
    // the boundary ends kTopHeader bytes short of it, and the block that grows the heap ends
    // past the range.
    const auto brk = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t top = brk - mallinfo2().keepcost;
    std::uintptr_t begin = (top + kHugePage - 1) & ~(kHugePage - 1);
    if (begin - top < kMinSkip)
        begin += kHugePage;
    const std::size_t size = hugePages * kHugePage;
    g_skipped = std::malloc(begin - top - kTopHeader - kSizeWord);
    keep(g_skipped);
    void* room = std::malloc(size + kTopHeader);
    keep(room);
    // Anything else (the break could not move and malloc mapped the blocks, or its chunks lie
    // otherwise than described above) leaves the layout as malloc made it, and marks nothing.
    const bool laidOut = reinterpret_cast<std::uintptr_t>(g_skipped) == top + 2 * kSizeWord
        && reinterpret_cast<std::uintptr_t>(room) == begin - kTopHeader + 2 * kSizeWord
        && reinterpret_cast<std::uintptr_t>(sbrk(0)) >= begin + size + kTopHeader;
    std::free(room);
    if (!laidOut)
        return {};
    char* const start = reinterpret_cast<char*>(begin);
    // Advice only: where the kernel offers no huge pages the heap keeps ordinary pages.
    if (madvise(start, size, MADV_HUGEPAGE) != 0)
        return {};
    return {start, size};
#endif
}

void finish()
{
#ifndef KORVANE_SANITIZED_BUILD
    if (!g_prepared)
        return;
    std::free(g_skipped);
    g_skipped = nullptr;
    g_prepared = false;
#endif
}

} // namespace startheap
