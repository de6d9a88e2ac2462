// The remembered Audio Unit editor sizes: their text both ways, with the pieces that are skipped.
#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsViewSizesManager.h"

#include <gtest/gtest.h>

namespace audio_units_view_sizes_manager_test {

using namespace nv;

TEST(AudioUnitsViewSizesManagerTest, EntriesOfANameAndTwoNumbersAreKeptInNameOrder) {
    CAudioUnitsViewSizesManager sizes;
    sizes.SetSize("UVI: UVIWorkstation", CSize(721, 650));
    sizes.SetSize("Garritan: ARIA Player", CSize(870, 585));
    sizes.SetSize("", CSize(1, 1));
    EXPECT_EQ(sizes.Compose(), "Garritan: ARIA Player|870|585;UVI: UVIWorkstation|721|650");
    EXPECT_EQ(sizes.GetPropertyId(), 8375u);

    // Parse replaces what was there and keeps a piece only if it has a name and exactly two
    // numbers. Of the six pieces, "|3|4", "a|5" and "c|6|7|8" drop out, and the second "b"
    // overwrites 1 and 2 with 9 and -10.
    sizes.Parse("b|1|2;|3|4;a|5;c|6|7|8;b|9|-10;d|11|12|");
    EXPECT_EQ(sizes.Compose(), "b|9|-10;d|11|12");
    EXPECT_TRUE(sizes.ContainsSize("b"));
    EXPECT_FALSE(sizes.ContainsSize("a"));
    EXPECT_EQ(sizes.GetSize("b"), CSize(9, -10));
    // An unknown name yields a zero size, not an error.
    EXPECT_EQ(sizes.GetSize("zzz"), CSize(0, 0));
    sizes.Parse("");
    EXPECT_EQ(sizes.Compose(), "");
}

} // namespace audio_units_view_sizes_manager_test
