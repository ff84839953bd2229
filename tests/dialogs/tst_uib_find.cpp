// The host's find engine: categories, the three options, forward and backward reading of the
// position words, hits reported to the target, and no wrap of its own.

#include "dialogs_fixture.h"

#include "uib_find.h"

namespace {

// One search and its expected outcome. The rows share one target list and one engine, so a row has
// to state its full starting position itself; nothing carries over from the row before.
struct FindCase {
    const char* name;
    const char* text;
    // A mask set against the number beside a target in the list below: 7 lets all five through, 4
    // leaves just "reset data".
    unsigned categories;
    // As the rows use them: 1 matches case, 2 wants whole words, 4 reads the text as a regular
    // expression, 0 is a literal search that ignores case.
    unsigned options;
    UIB_FIND_ENGINE::DIRECTION direction;
    // Down goes on from the larger of start and end: with 4 and 2 in "data_bus" the a at 3 is
    // already passed, so the hit is the a of "Data". Up takes a hit at or before start, and ~0UL
    // stands for the end of the text.
    unsigned long index, start, end;  // position words before
    long hit_index;                   // -1: no hit
    // The end is one past the hit: "data" found at 0 gives 0 and 4.
    unsigned long hit_start, hit_end;
};

// Targets: 0 "clk" (1), 1 "data_bus" (2), 2 "Data" (1), 3 "" (1), 4 "reset data" (4).
const FindCase kCases[] = {
    {"down from the top", "data", 7, 0, UIB_FIND_ENGINE::DIRECTION_DOWN, 0, 0, 0, 1, 0, 4},
    {"match case skips Data", "Data", 7, 1, UIB_FIND_ENGINE::DIRECTION_DOWN, 0, 0, 0, 2, 0, 4},
    {"case-insensitive by default", "DATA", 1, 0, UIB_FIND_ENGINE::DIRECTION_DOWN, 0, 0, 0, 2, 0, 4},
    {"categories: bus names only", "a", 2, 0, UIB_FIND_ENGINE::DIRECTION_ALL, 2, 0, 0, -1, 0, 0},
    {"categories: other names", "data", 4, 0, UIB_FIND_ENGINE::DIRECTION_DOWN, 0, 0, 0, 4, 6, 10},
    {"whole words: an underscore joins words", "data", 7, 2, UIB_FIND_ENGINE::DIRECTION_DOWN, 0, 0, 0, 2, 0, 4},
    {"whole words inside a text", "data", 4, 2, UIB_FIND_ENGINE::DIRECTION_DOWN, 0, 0, 0, 4, 6, 10},
    {"regular expression", "^d.t", 7, 4, UIB_FIND_ENGINE::DIRECTION_DOWN, 0, 0, 0, 1, 0, 3},
    {"invalid regular expression finds nothing", "da(", 7, 4, UIB_FIND_ENGINE::DIRECTION_ALL, 0, 0, 0, -1, 0, 0},
    {"the text is literal without the option", "d.t", 7, 0, UIB_FIND_ENGINE::DIRECTION_ALL, 0, 0, 0, -1, 0, 0},
    {"an empty match does not count", "x*", 7, 4, UIB_FIND_ENGINE::DIRECTION_ALL, 0, 0, 0, -1, 0, 0},
    {"down goes on from the end word", "a", 7, 0, UIB_FIND_ENGINE::DIRECTION_DOWN, 1, 2, 2, 1, 3, 4},
    {"down reads from the larger word", "a", 7, 0, UIB_FIND_ENGINE::DIRECTION_DOWN, 1, 4, 2, 2, 1, 2},
    {"down past the last target: none", "clk", 7, 0, UIB_FIND_ENGINE::DIRECTION_DOWN, 1, 0, 0, -1, 0, 0},
    {"index past the list: none", "clk", 7, 0, UIB_FIND_ENGINE::DIRECTION_DOWN, 9, 0, 0, -1, 0, 0},
    {"up from the end of a text", "a", 7, 0, UIB_FIND_ENGINE::DIRECTION_UP, 1, ~0UL, 0, 1, 3, 4},
    {"up: at or before the start word", "a", 7, 0, UIB_FIND_ENGINE::DIRECTION_UP, 1, 2, 0, 1, 1, 2},
    {"up: then earlier targets from their ends", "a", 7, 0, UIB_FIND_ENGINE::DIRECTION_UP, 2, 0, 0, 1, 3, 4},
    {"up past the first target: none", "data", 7, 0, UIB_FIND_ENGINE::DIRECTION_UP, 0, 2, 0, -1, 0, 0},
    {"an empty text finds nothing", "", 7, 0, UIB_FIND_ENGINE::DIRECTION_ALL, 0, 0, 0, -1, 0, 0},
};

TEST(UibFindEngine, SearchesByCategoryOptionsAndDirectionFromThePositionWords)
{
    FakeTargets targets({{"clk", 1}, {"data_bus", 2}, {"Data", 1}, {"", 1}, {"reset data", 4}});
    UIB_FIND_ENGINE engine(&targets.list);
    for (const FindCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The target list lives through the whole loop, so without this the size check below would
        // count hits of earlier rows.
        targets.hits.clear();
        // Copies, because find writes the new position through the pointers and the row's own
        // values are still needed for comparison.
        unsigned long index = c.index, start = c.start, end = c.end;
        const unsigned long result =
            engine.find(c.text, GEN_BITSET<unsigned>(c.categories),
                        GEN_ENUM_FLAG<UIB_FIND_ENGINE::OPTIONS, unsigned>(c.options), c.direction, &index, &start, &end);
        if (c.hit_index < 0) {
            EXPECT_EQ(result, 0u);
            EXPECT_TRUE(targets.hits.empty());
            // No hit leaves the words as they were.
            EXPECT_EQ(index, c.index);
            EXPECT_EQ(start, c.start);
            EXPECT_EQ(end, c.end);
            continue;
        }
        EXPECT_NE(result, 0u);
        EXPECT_EQ(index, static_cast<unsigned long>(c.hit_index));
        EXPECT_EQ(start, c.hit_start);
        EXPECT_EQ(end, c.hit_end);
        // Stops here when nothing was reported, as the next line reads the first hit.
        ASSERT_EQ(targets.hits.size(), 1u);
        EXPECT_EQ(targets.hits[0], FakeTargets::Hit({int(c.hit_index), c.hit_start, c.hit_end}));
    }
}

TEST(UibFindEngine, AnEmptyListFindsNothingAndPositionsAreBytesOfTheText)
{
    UIB_FIND_TARGET_LIST empty;
    UIB_FIND_ENGINE none(&empty);
    unsigned long index = 0, start = 0, end = 0;
    // The same three words go into the searches below, which count on them still being zero after
    // this miss.
    EXPECT_EQ(none.find("a", GEN_BITSET<unsigned>(31), {}, UIB_FIND_ENGINE::DIRECTION_UP, &index, &start, &end), 0u);

    // "ü" takes two bytes: the hit's positions count bytes, and a forward search from its end
    // finds the next one.
    FakeTargets targets({{"\xC3\xBC" "a\xC3\xBC" "a", 1}});
    // The bytes are ü at 0 and 1, a at 2, ü at 3 and 4, a at 5. Counted in characters the first
    // hit would be at 1.
    UIB_FIND_ENGINE engine(&targets.list);
    ASSERT_NE(engine.find("a", GEN_BITSET<unsigned>(1), {}, UIB_FIND_ENGINE::DIRECTION_DOWN, &index, &start, &end), 0u);
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 3u);
    // The words still hold 2 and 3 from the hit before, so this search starts at byte 3.
    ASSERT_NE(engine.find("a", GEN_BITSET<unsigned>(1), {}, UIB_FIND_ENGINE::DIRECTION_DOWN, &index, &start, &end), 0u);
    EXPECT_EQ(start, 5u);
    EXPECT_EQ(end, 6u);
    // Starting from 6, the end of the text, there is no further a, and the search does not return
    // to the one at 2.
    EXPECT_EQ(engine.find("a", GEN_BITSET<unsigned>(1), {}, UIB_FIND_ENGINE::DIRECTION_DOWN, &index, &start, &end), 0u);
}

}  // namespace
