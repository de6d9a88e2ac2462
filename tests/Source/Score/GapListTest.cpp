// The gap list behaves as the vector it replaces, whatever order insertions and removals come in, and the
// standard algorithms the model runs over its lists work on it.
#include "Source/Score/GapList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace gap_list_test {

namespace {

using nv::CGapList;

std::vector<int> Entries(const CGapList<int>& list) {
    return {list.begin(), list.end()};
}

// Every kind of edit at random places, mirrored on a vector: runs at one place (where the gap stays), jumps
// across the list (where it moves), and growth past the gap's room.
TEST(GapListTest, RandomEditsLeaveTheSameEntriesAsAVector) {
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 random(seed);
        CGapList<int> list;
        std::vector<int> expected;
        int next = 1;
        for (int step = 0; step < 4000; ++step) {
            const size_t size = expected.size();
            const auto anywhere = [&](size_t limit) { return std::uniform_int_distribution<size_t>(0, limit)(random); };
            switch (std::uniform_int_distribution<int>(0, 6)(random)) {
            case 0:
            case 1: { // one entry, often where the last edit was
                const size_t at = step % 3 ? size / 2 : anywhere(size);
                list.insert(list.begin() + static_cast<long>(at), next);
                expected.insert(expected.begin() + static_cast<long>(at), next++);
                break;
            }
            case 2: { // several copies at once
                const size_t at = anywhere(size);
                const size_t count = anywhere(40);
                list.insert(list.begin() + static_cast<long>(at), count, next);
                expected.insert(expected.begin() + static_cast<long>(at), count, next++);
                break;
            }
            case 3:
                if (size > 0) {
                    const size_t at = step % 2 ? size / 2 : anywhere(size - 1);
                    list.erase(list.begin() + static_cast<long>(at));
                    expected.erase(expected.begin() + static_cast<long>(at));
                }
                break;
            case 4: {
                const size_t from = anywhere(size);
                const size_t to = std::min(size, from + anywhere(30));
                list.erase(list.begin() + static_cast<long>(from), list.begin() + static_cast<long>(to));
                expected.erase(expected.begin() + static_cast<long>(from), expected.begin() + static_cast<long>(to));
                break;
            }
            case 5:
                list.push_back(next);
                expected.push_back(next++);
                break;
            case 6: {
                const size_t count = anywhere(size + 20);
                list.resize(count, -1);
                expected.resize(count, -1);
                break;
            }
            }
            ASSERT_EQ(list.size(), expected.size()) << "seed " << seed << " step " << step;
            if (!expected.empty() && step % 7 == 0) {
                const size_t i = anywhere(expected.size() - 1);
                ASSERT_EQ(list[i], expected[i]) << "seed " << seed << " step " << step;
                ASSERT_EQ(list.front(), expected.front());
                ASSERT_EQ(list.back(), expected.back());
            }
        }
        EXPECT_EQ(Entries(list), expected) << "seed " << seed;
        list.clear();
        EXPECT_TRUE(list.empty());
    }
}

TEST(GapListTest, InsertAndEraseAnswerTheirPlaces) {
    CGapList<int> list{1, 2, 3, 4};
    list.erase(list.begin() + 1); // the gap now stands after 1
    EXPECT_EQ(*list.insert(list.begin() + 3, 9), 9);
    EXPECT_EQ(Entries(list), (std::vector<int>{1, 3, 4, 9}));
    const auto after = list.erase(list.begin(), list.begin() + 2);
    EXPECT_EQ(after - list.begin(), 0);
    EXPECT_EQ(*after, 4);
    EXPECT_EQ(list.erase(list.begin() + 1, list.begin() + 1) - list.begin(), 1); // an empty range changes nothing
    EXPECT_EQ(Entries(list), (std::vector<int>{4, 9}));
}

// The model finds, sorts, removes and searches in order over its lists.
TEST(GapListTest, StandardAlgorithmsWorkAcrossTheGap) {
    CGapList<int> list;
    for (int value : {5, 1, 4, 1, 3, 9, 2, 6})
        list.push_back(value);
    list.insert(list.begin() + 3, 7); // the gap in the middle of the storage
    EXPECT_EQ(std::find(list.begin(), list.end(), 9) - list.begin(), 6);
    EXPECT_EQ(std::count(list.cbegin(), list.cend(), 1), 2);

    std::stable_sort(list.begin(), list.end());
    EXPECT_EQ(Entries(list), (std::vector<int>{1, 1, 2, 3, 4, 5, 6, 7, 9}));
    EXPECT_EQ(std::lower_bound(list.begin(), list.end(), 4) - list.begin(), 4);
    EXPECT_EQ(std::upper_bound(list.begin(), list.end(), 1) - list.begin(), 2);

    list.erase(std::remove(list.begin(), list.end(), 1), list.end());
    EXPECT_EQ(Entries(list), (std::vector<int>{2, 3, 4, 5, 6, 7, 9}));
    std::reverse(list.begin(), list.end());
    EXPECT_EQ(list.ToVector(), (std::vector<int>{9, 7, 6, 5, 4, 3, 2}));

    CGapList<int>::const_iterator constant = list.begin(); // a list's iterator converts to a const one
    EXPECT_EQ(constant[2], 6);
    EXPECT_EQ(list.end() - constant, 7);
}

} // namespace

} // namespace gap_list_test
