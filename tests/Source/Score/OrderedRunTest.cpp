// The runs that shared symbols keep: members joining in order land where a stable sort puts them, each member is
// listed once, and leaving keeps the others in place.
#include "Source/Score/OrderedRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace ordered_run_test {

namespace {

struct Item {
    int key;
    int tag; // tells items of one key apart
};

int KeyOf(const Item* item) {
    return item->key;
}

std::vector<const Item*> Listed(const nv::COrderedRun<Item>& run) {
    return {run.Items().begin(), run.Items().end()};
}

TEST(OrderedRunTest, JoiningInOrderGivesTheStableSortOfTheMembers) {
    const std::vector<std::vector<int>> cases = {
        {},
        {5},
        {0, 1, 2, 3, 4, 5},              // a run built bar by bar
        {5, 4, 3, 2, 1, 0},              // and backwards
        {3, 1, 3, 0, 3, 2, 1},           // equal keys keep the order they joined in
        {7, 7, 7, 7},                    // one bar only
        {10, 0, 5, 2, 8, 8, 1, 9, 3, 3}, // anywhere
    };
    for (const std::vector<int>& keys : cases) {
        SCOPED_TRACE(::testing::PrintToString(keys));
        std::vector<Item> items;
        for (size_t i = 0; i < keys.size(); ++i)
            items.push_back({keys[i], static_cast<int>(i)});
        nv::COrderedRun<Item> run;
        std::vector<const Item*> sorted;
        for (Item& item : items) {
            EXPECT_TRUE(run.InsertInOrder(&item, KeyOf));
            sorted.push_back(&item);
        }
        std::stable_sort(sorted.begin(), sorted.end(), [](const Item* a, const Item* b) { return a->key < b->key; });
        EXPECT_EQ(Listed(run), sorted);
        EXPECT_EQ(run.size(), keys.size());
    }
}

TEST(OrderedRunTest, MembersAreListedOnceAndLeaveWithoutMovingTheOthers) {
    Item a{0, 0}, b{1, 1}, c{2, 2}, d{3, 3};
    nv::COrderedRun<Item> run;
    EXPECT_EQ(run.front(), nullptr);
    EXPECT_EQ(run.back(), nullptr);
    EXPECT_TRUE(run.Append(&b));
    EXPECT_TRUE(run.Append(&d));
    EXPECT_TRUE(run.Prepend(&a));
    EXPECT_TRUE(run.InsertInOrder(&c, KeyOf));
    // A member joins once, however it is offered.
    EXPECT_FALSE(run.Append(&a));
    EXPECT_FALSE(run.Prepend(&d));
    EXPECT_FALSE(run.InsertInOrder(&b, KeyOf));
    EXPECT_EQ(Listed(run), (std::vector<const Item*>{&a, &b, &c, &d}));
    EXPECT_TRUE(run.Contains(&c));

    EXPECT_TRUE(run.Remove(&c));
    EXPECT_FALSE(run.Remove(&c));
    EXPECT_FALSE(run.Contains(&c));
    EXPECT_TRUE(run.Remove(&a));
    EXPECT_EQ(Listed(run), (std::vector<const Item*>{&b, &d}));
    EXPECT_EQ(run.front(), &b);
    EXPECT_EQ(run.back(), &d);

    // Sorting keeps every member findable: each can still leave.
    a.key = 9;
    EXPECT_TRUE(run.Append(&a));
    b.key = 10;
    run.Sort(KeyOf);
    EXPECT_EQ(Listed(run), (std::vector<const Item*>{&d, &a, &b}));
    EXPECT_TRUE(run.Remove(&a));
    EXPECT_EQ(Listed(run), (std::vector<const Item*>{&d, &b}));
    run.Clear();
    EXPECT_TRUE(run.empty());
    EXPECT_FALSE(run.Contains(&d));
}

// A long run whose members join and leave in a scrambled order, as rows are worked out again and bars come and go:
// every member stays findable and listed once, and one that left is gone, whatever the table holding their places
// went through (growing, entries moving up behind a member that left). A null member is a member like any other.
TEST(OrderedRunTest, ManyMembersJoiningAndLeavingStayFindableInTheirOrder) {
    std::vector<Item> items(3000);
    for (size_t i = 0; i < items.size(); ++i)
        items[i] = {static_cast<int>(i), 0};
    nv::COrderedRun<Item> run;
    std::vector<bool> member(items.size(), false);
    unsigned state = 12345;
    auto next = [&state]() { return (state = state * 1103515245u + 12345u) >> 8; };
    for (int step = 0; step < 20000; ++step) {
        const size_t i = next() % items.size();
        if (member[i]) {
            ASSERT_TRUE(run.Remove(&items[i])) << step;
            ASSERT_FALSE(run.Remove(&items[i])) << step;
        } else {
            ASSERT_TRUE(run.InsertInOrder(&items[i], KeyOf)) << step;
            ASSERT_FALSE(run.Append(&items[i])) << step;
        }
        member[i] = !member[i];
    }
    std::vector<const Item*> expected;
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(run.Contains(&items[i]), member[i]) << i;
        if (member[i])
            expected.push_back(&items[i]);
    }
    EXPECT_EQ(Listed(run), expected);

    EXPECT_FALSE(run.Contains(nullptr));
    EXPECT_TRUE(run.Append(nullptr));
    EXPECT_FALSE(run.Append(nullptr));
    EXPECT_TRUE(run.Contains(nullptr));
    EXPECT_EQ(run.back(), nullptr);
    EXPECT_TRUE(run.Remove(nullptr));
    EXPECT_FALSE(run.Contains(nullptr));
    EXPECT_EQ(Listed(run), expected);
}

// A member that keeps its places in its runs itself, as measures do.
struct LinkedItem {
    int key = 0;
    mutable nv::CRunLinks<LinkedItem> links;
    nv::CRunLinks<LinkedItem>& GetRunLinks() const { return links; }
};

int LinkedKeyOf(const LinkedItem* item) {
    return item->key;
}

using LinkedRun = nv::COrderedRun<LinkedItem, true>;

// Members of more runs than they have links, runs cleared and runs that go while they still have members (a new
// run may then stand at the old one's address): each run finds exactly its own members, in their order.
TEST(OrderedRunTest, MembersKeepingTheirOwnPlacesAreFoundOnlyInTheirRuns) {
    constexpr size_t kRuns = 9;
    std::vector<LinkedItem> items(400);
    for (size_t i = 0; i < items.size(); ++i)
        items[i].key = static_cast<int>(i);
    std::vector<std::unique_ptr<LinkedRun>> runs(kRuns);
    std::vector<std::vector<bool>> member(kRuns, std::vector<bool>(items.size(), false));
    for (auto& run : runs)
        run = std::make_unique<LinkedRun>();
    unsigned state = 777;
    auto next = [&state]() { return (state = state * 1103515245u + 12345u) >> 8; };
    for (int step = 0; step < 30000; ++step) {
        const size_t r = next() % kRuns;
        LinkedRun& run = *runs[r];
        if (next() % 500 == 0) {
            if (next() % 2)
                run.Clear();
            else
                runs[r] = std::make_unique<LinkedRun>();
            std::fill(member[r].begin(), member[r].end(), false);
            continue;
        }
        const size_t i = next() % items.size();
        if (member[r][i]) {
            ASSERT_TRUE(run.Remove(&items[i])) << step;
            ASSERT_FALSE(run.Remove(&items[i])) << step;
        } else {
            ASSERT_FALSE(run.Contains(&items[i])) << step;
            ASSERT_TRUE(run.InsertInOrderAfter(&items[i], i > 0 ? &items[i - 1] : nullptr, LinkedKeyOf)) << step;
            ASSERT_FALSE(run.Prepend(&items[i])) << step;
        }
        member[r][i] = !member[r][i];
    }
    for (size_t r = 0; r < kRuns; ++r) {
        std::vector<const LinkedItem*> expected;
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(runs[r]->Contains(&items[i]), member[r][i]) << r << " " << i;
            if (member[r][i])
                expected.push_back(&items[i]);
        }
        EXPECT_EQ(std::vector<const LinkedItem*>(runs[r]->Items().begin(), runs[r]->Items().end()), expected) << r;
    }
    // A copy of a member is no member.
    LinkedRun run;
    ASSERT_TRUE(run.Append(&items[0]));
    const LinkedItem copy = items[0];
    EXPECT_FALSE(run.Contains(&copy));
    EXPECT_TRUE(run.Contains(&items[0]));
}

} // namespace

} // namespace ordered_run_test
