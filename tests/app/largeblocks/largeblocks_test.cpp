// The program-wide operator new of the workbench: large requests on mappings of their own,
// marked for huge pages and returned on delete; the rest as before.
#include "app/largeblocks/largeblocks.h"
#include "support/smaps.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>


#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

using namespace largeblocks;

namespace {

// Rounds p down to the start of its page, because mincore takes only a page-aligned address; with
// 4096-byte pages, 0x7f001234 becomes 0x7f001000. mincore returns 0 only while that page is
// mapped, so this tells a live mapping from one that has been unmapped.
bool mapped(const void* p)
{
    unsigned char resident = 0;
    const auto page = reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(sysconf(_SC_PAGESIZE) - 1);
    return mincore(reinterpret_cast<void*>(page), 1, &resident) == 0;
}

// The "THPeligible" line of the mapping that holds `p`; -1 when the kernel does not say.
int hugePageEligible(const void* p)
{
    // smaps::mappingOf finds the mapping that contains p, and its THPeligible value is read as a
    // number, so "1" gives 1. A kernel without that line gives an empty value, which becomes -1,
    // and callers then skip the check.
    const QByteArray value = smaps::field(smaps::mappingOf(p), "THPeligible");
    return value.isEmpty() ? -1 : value.toInt();
}

class LargeBlocks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test of this fixture relies on replaced() being true, because owns() only tells
        // anything when the workbench's operator new serves each request.
        if (!replaced())
            GTEST_SKIP() << "sanitized build: the sanitizer's operator new is in place";
    }
};

} // namespace

TEST(LargeBlocksBuild, TheWorkbenchAllocatorIsInPlaceUnlessSanitized)
{
#ifdef KORVANE_SANITIZED_BUILD
    EXPECT_FALSE(replaced());
#else
    EXPECT_TRUE(replaced());
#endif
}

TEST_F(LargeBlocks, LargeRequestsGetTheirOwnHugePageMappingAndGiveItBack)
{
    struct Case {
        std::size_t bytes;
        bool large;
    };
    // The cases sit on both sides of kMinBytes: below it a request goes the ordinary way, and from
    // it upward the request gets its own mapping. The last case, 24 MiB plus 123 bytes, is not a
    // whole number of pages.
    const Case cases[] = {
        {0, false},
        {1, false},
        {4096, false},
        {kMinBytes - 1, false},
        {kMinBytes, true},
        {kMinBytes + 1, true},
        {(std::size_t(24) << 20) + 123, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        char* p = new char[c.bytes];
        EXPECT_EQ(owns(p), c.large);
        if (c.large) {
            // Each large block must start on a kHugePage boundary, so that the kernel can back it
            // with huge pages.
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % kHugePage, 0u);
            // The whole request is usable, to its last byte.
            std::memset(p, 0x5a, c.bytes);
            EXPECT_EQ(p[c.bytes - 1], 0x5a);
            // The eligibility check runs only when the system gives huge pages on request and the
            // kernel reports the field.
            if (smaps::hugePagesOnRequest()) {
                const int eligible = hugePageEligible(p);
                if (eligible >= 0)
                    EXPECT_EQ(eligible, 1);
            }
        }
        delete[] p;
        if (c.large) {
            EXPECT_FALSE(owns(p));
            // After delete[], mincore on the block's address must fail, which shows the mapping
            // went back to the kernel and was not kept for later use.
            EXPECT_FALSE(mapped(p)) << "the mapping stays after delete";
        }
    }
}

TEST_F(LargeBlocks, ContainersGrowAndShrinkThroughBothKinds)
{
    // As the editor's buffers do: a vector grows past the threshold and is copied along.
    std::vector<int> values;
    // The loop pushes 3 * kMinBytes / sizeof(int) ints, so the last buffer holds about three times
    // the threshold and must be a large block. Along the way the vector copies its data from small
    // blocks into large ones.
    for (int i = 0; i < 3 * int(kMinBytes / sizeof(int)); ++i)
        values.push_back(i);
    EXPECT_TRUE(owns(values.data()));
    // The check samples every 4099th element, which proves the contents survived each
    // reallocation.
    for (int i = 0; i < int(values.size()); i += 4099)
        ASSERT_EQ(values[std::size_t(i)], i);
    const int* large = values.data();
    values.resize(16);
    values.shrink_to_fit();
    // After shrink_to_fit, 16 ints come from the ordinary allocator, and the released large block
    // is no longer owned.
    EXPECT_FALSE(owns(values.data()));
    EXPECT_FALSE(owns(large));
    EXPECT_EQ(values[15], 15);
}

TEST_F(LargeBlocks, MoreBlocksThanSlotsFallBackToMalloc)
{
    // Not touched: the address space is all this takes.
    std::vector<std::unique_ptr<char[]>> blocks;
    // The test asks for kMaxBlocks + 8 blocks of kMinBytes each, at least 8 more than there are
    // slots, so some of them must fall back to malloc.
    for (std::size_t i = 0; i < kMaxBlocks + 8; ++i)
        blocks.emplace_back(new char[kMinBytes]);
    std::size_t owned = 0;
    for (const auto& block : blocks)
        owned += owns(block.get()) ? 1 : 0;
    EXPECT_LE(owned, kMaxBlocks);
    // Slots held by blocks outside this test could lower the count, so the lower bound allows 8 of
    // them.
    EXPECT_GE(owned, kMaxBlocks - 8) << "other tests' blocks are gone by now";
    // This writes the last byte of the final block, which most likely came from the fallback, to
    // show that the whole request is usable there as well.
    blocks.back()[kMinBytes - 1] = 1;
    blocks.clear();
    // Every slot is free again.
    char* again = new char[kMinBytes];
    // Once blocks.clear() has freed every slot, a new large request gets a slot again.
    EXPECT_TRUE(owns(again));
    delete[] again;
}

TEST_F(LargeBlocks, ARequestBeyondMemoryFailsAsTheStandardSays)
{
    // SIZE_MAX / 2 cannot be satisfied, so both forms of operator new must fail: the nothrow form
    // returns nullptr and the plain form throws std::bad_alloc.
    const std::size_t absurd = SIZE_MAX / 2;
    EXPECT_EQ(::operator new(absurd, std::nothrow), nullptr);
    EXPECT_THROW((void)::operator new(absurd), std::bad_alloc);
    // A new handler that gives up is called, then the failure stands.
    static int calls = 0;
    // The handler has no captures so that it converts to a function pointer, and for that reason
    // calls is static. The handler removes itself, so operator new calls it once, finds no handler
    // left, and throws.
    std::set_new_handler([] {
        ++calls;
        std::set_new_handler(nullptr);
    });
    EXPECT_THROW((void)::operator new(absurd), std::bad_alloc);
    EXPECT_EQ(calls, 1);
}

TEST_F(LargeBlocks, ThreadsAllocatingAtOnceKeepTheirBlocksApart)
{
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    std::vector<int> faults(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &faults] {
            for (int round = 0; round < 40; ++round) {
                // One round in three asks for 4096 bytes and goes the small way. The other rounds
                // ask for kMinBytes + round * 4096 bytes, which gives a different large size each
                // time.
                const std::size_t bytes = round % 3 == 0 ? 4096 : kMinBytes + std::size_t(round) * 4096;
                std::unique_ptr<char[]> block(new char[bytes]);
                const char mark = char('a' + t);
                block[0] = mark;
                block[bytes - 1] = mark;
                std::this_thread::yield();
                // Each thread marks the first and last bytes of its block, yields, and reads them
                // back. If two threads ever got overlapping blocks, another thread's mark would
                // show up here as a fault.
                if (block[0] != mark || block[bytes - 1] != mark)
                    ++faults[std::size_t(t)];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(faults[std::size_t(t)], 0) << "thread " << t;
}
