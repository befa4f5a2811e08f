#include "largeblocks.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#ifdef KORVANE_SANITIZED_BUILD
#define KORVANE_LARGEBLOCKS 0
#else
#define KORVANE_LARGEBLOCKS 1
#endif

namespace largeblocks {

#if KORVANE_LARGEBLOCKS

namespace {

// The large blocks alive. A block is a 2 MB-aligned address, which a malloc result almost never
// is, so a delete looks here only for such an address.
struct Slot {
    std::atomic<void*> block{nullptr};
    std::atomic<std::size_t> length{0};
};
Slot g_slots[kMaxBlocks];

constexpr std::uintptr_t kPageMask = kHugePage - 1;

bool aligned(const void* p) { return (reinterpret_cast<std::uintptr_t>(p) & kPageMask) == 0; }

Slot* slotOf(const void* p)
{
    for (Slot& slot : g_slots) {
        if (slot.block.load(std::memory_order_acquire) == p)
            return &slot;
    }
    return nullptr;
}

// A mapping of `bytes` rounded up to whole huge pages, starting on a huge page; nullptr when
// the system has no room or no slot is free.
void* mapBlock(std::size_t bytes)
{
    if (bytes > SIZE_MAX - 2 * kHugePage)
        return nullptr;
    const std::size_t length = (bytes + kPageMask) & ~kPageMask;
    const std::size_t span = length + kHugePage;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    char* const start = static_cast<char*>(raw);
    char* const base = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(start) + kPageMask) & ~kPageMask);
    if (base != start)
        munmap(start, std::size_t(base - start));
    if (const std::size_t tail = span - std::size_t(base - start) - length)
        munmap(base + length, tail);
    // Advice only: where the kernel offers no huge pages the block is an ordinary mapping.
    madvise(base, length, MADV_HUGEPAGE);
    for (Slot& slot : g_slots) {
        void* expected = nullptr;
        if (slot.block.load(std::memory_order_relaxed) == nullptr
            && slot.block.compare_exchange_strong(expected, base, std::memory_order_acq_rel)) {
            // Read only by the delete of this block, which the program orders after this new.
            slot.length.store(length, std::memory_order_relaxed);
            return base;
        }
    }
    munmap(base, length);
    return nullptr;
}

void* allocate(std::size_t bytes)
{
    for (;;) {
        void* p = bytes >= kMinBytes ? mapBlock(bytes) : nullptr;
        if (!p)
            p = std::malloc(bytes ? bytes : 1);
        if (p)
            return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void* allocateNoThrow(std::size_t bytes) noexcept
{
    try {
        return allocate(bytes);
    } catch (...) {
        return nullptr;
    }
}

void release(void* p) noexcept
{
    if (!p)
        return;
    if (aligned(p)) {
        if (Slot* slot = slotOf(p)) {
            const std::size_t length = slot->length.load(std::memory_order_relaxed);
            slot->block.store(nullptr, std::memory_order_release);
            munmap(p, length);
            return;
        }
    }
    std::free(p);
}

} // namespace

bool replaced() { return true; }
bool owns(const void* p) { return p && aligned(p) && slotOf(p); }

#else

bool replaced() { return false; }
bool owns(const void*) { return false; }

#endif

} // namespace largeblocks

#if KORVANE_LARGEBLOCKS

void* operator new(std::size_t bytes) { return largeblocks::allocate(bytes); }
void* operator new[](std::size_t bytes) { return largeblocks::allocate(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return largeblocks::allocateNoThrow(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return largeblocks::allocateNoThrow(bytes); }
void operator delete(void* p) noexcept { largeblocks::release(p); }
void operator delete[](void* p) noexcept { largeblocks::release(p); }
void operator delete(void* p, std::size_t) noexcept { largeblocks::release(p); }
void operator delete[](void* p, std::size_t) noexcept { largeblocks::release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { largeblocks::release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { largeblocks::release(p); }

#endif
