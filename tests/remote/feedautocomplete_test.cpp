// The loaded library reaches the autocomplete index: the current engine's and the common
// entries, in library order, with their kind numbers; pinyin reaches the Chinese commands.
#include "common/gbk.h"
#include "editor/hintindex.h"
#include "remote/wordlibrary.h"

#include <gtest/gtest.h>

namespace {

// Builds a library entry for the given engine, kind and command, with "1" as the first field and
// an empty last field.
WordEntry entry(const char* engine, const char* kind, const char* command)
{
    return {"1", gbk::lit(engine), kind, gbk::lit(command), QByteArray()};
}

// Turns the index's results, in the order Search returns them, into (word, kind) pairs for
// comparison.
QList<QPair<QByteArray, int>> search(const HintIndex& index, const char* query)
{
    QList<QPair<QByteArray, int>> out;
    for (const HintEntry& e : index.Search(gbk::lit(query)))
        out.append({e.word, e.kind});
    return out;
}

} // namespace

TEST(FeedAutocompleteTest, OffersTheEnginesAndTheCommonEntriesWithTheirKinds)
{
    WordLibrary lib = {entry("GOM", "1", "GIVEGOLD"), entry("通用", "1", "GIVE"),
                       entry("GEE", "1", "GIVEEXP"), entry("通用", "2", "CHECKGOLD"),
                       entry("通用", "3", "购买/@BUY"), entry("HGE", "9", "GIVEHERO")};
    // After sorting by command length, GIVE comes before GIVEEXP, which fixes the order the
    // searches below expect.
    WordLibraryRules::sortByCommandLength(lib);
    HintIndex index;
    // For GEE, the count is its own GIVEEXP plus the three common entries, which makes 4. The GOM
    // and HGE entries stay out.
    EXPECT_EQ(FeedAutocomplete(lib, "GEE", index), 4);
    EXPECT_EQ(index.size(), 4);
    EXPECT_EQ(search(index, "give"), (QList<QPair<QByteArray, int>>{{"GIVE", 1}, {"GIVEEXP", 1}}));
    EXPECT_EQ(search(index, "check"), (QList<QPair<QByteArray, int>>{{"CHECKGOLD", 2}}));
    // "gm" is a pinyin query, and it finds the Chinese command with kind 3.
    EXPECT_EQ(search(index, "gm"), (QList<QPair<QByteArray, int>>{{gbk::lit("购买/@BUY"), 3}}));
    EXPECT_TRUE(search(index, "givegold").isEmpty());
    // Feeding the index leaves the library's six entries in place.
    EXPECT_EQ(lib.size(), 6);

    HintIndex hge;
    FeedAutocomplete(lib, "HGE", hge);
    EXPECT_EQ(search(hge, "givehero"), (QList<QPair<QByteArray, int>>{{"GIVEHERO", 1}})); // kind "9" -> 1
}
