// The start-up's heap: the next requests, large ones too, come from huge pages that nothing
// touched before they were marked.
#include "app/startheap.h" // and KORVANE_SANITIZED_BUILD
#include "support/smaps.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Whether `p` lies in malloc's heap, the mapping /proc/self/maps calls [heap].
bool inHeap(const void* p)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype dash = line.indexOf('-');
        const qsizetype space = line.indexOf(' ');
        if (dash <= 0 || space <= dash)
            continue;
        const auto from = line.left(dash).toULongLong(nullptr, 16);
        const auto to = line.mid(dash + 1, space - dash - 1).toULongLong(nullptr, 16);
        if (from <= at && at < to)
            return line.trimmed().endsWith("[heap]");
    }
    return false;
}

// Resident 4 KB pages of [begin, begin + size).
std::size_t residentPages(const char* begin, std::size_t size)
{
    std::vector<unsigned char> pages(size / 4096);
    if (mincore(const_cast<char*>(begin), size, pages.data()) != 0)
        return SIZE_MAX;
    std::size_t resident = 0;
    for (unsigned char page : pages)
        resident += page & 1;
    return resident;
}

// Within the range, or the first block carved from it, whose memory starts just short of it.
bool inside(const void* p, startheap::Range range)
{
    return range.begin - 16 <= static_cast<const char*>(p) && static_cast<const char*>(p) < range.begin + range.size;
}

class StartHeap : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef KORVANE_SANITIZED_BUILD
        GTEST_SKIP() << "sanitized build: the sanitizer's malloc is in place";
#endif
    }
    void TearDown() override { startheap::finish(); }
};

} // namespace

// One test: a process prepares its heap once, while its heap is fresh, as the workbench does
// first thing in main().
TEST_F(StartHeap, LargeAndSmallRequestsComeFromHugePagesTouchedOnlyOnceMarked)
{
    EXPECT_TRUE(startheap::prepare(0).empty());
    const startheap::Range range = startheap::prepare(2);
    ASSERT_FALSE(range.empty());
    EXPECT_TRUE(startheap::prepare(1).empty()) << "a second preparation before finish()";
    EXPECT_EQ(range.size, 2 * startheap::kHugePage);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(range.begin) % startheap::kHugePage, 0u);
    // A page faulted in before the advice would keep its 2 MB on small pages.
    EXPECT_EQ(residentPages(range.begin, range.size), 0u);
    EXPECT_TRUE(smaps::field(smaps::mappingOf(range.begin), "VmFlags").split(' ').contains("hg"));

    // A middling request, and one above the threshold malloc starts with for a mapping of its
    // own.
    void* middling = std::malloc(200 << 10);
    void* big = std::malloc(3 << 20);
    EXPECT_TRUE(inside(middling, range));
    EXPECT_TRUE(inside(big, range));
    std::memset(big, 1, 3 << 20);
    if (smaps::hugePagesOnRequest())
        EXPECT_NE(smaps::field(smaps::mappingOf(range.begin), "AnonHugePages"), "0 kB");
    std::free(big);
    std::free(middling);

    // finish() gives back the block that skipped to the boundary...
    const std::size_t inUse = mallinfo2().uordblks;
    startheap::finish();
    EXPECT_LT(mallinfo2().uordblks, inUse);
    // ...and malloc keeps its own way: a block larger than any it serves from the heap still
    // gets a mapping of its own.
    void* huge = std::malloc(40 << 20);
    EXPECT_FALSE(inHeap(huge));
    std::free(huge);
}
