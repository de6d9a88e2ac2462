/*
 * Tests a container of id lists that keeps all its lists in one shared buffer. Each case runs the
 * same changes on the container and on a plain vector of vectors, then compares the two through
 * Contents. The result is also copied and moved, to show that a copy shares nothing with its
 * source. Separate tests cover ids asked for out of range and a list read from a stream, whole and
 * cut short.
 */
#include "Source/Score/LoadIDLists.h"

#include "Source/IO/ENFLoader.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace nv {
namespace load_id_lists_test {
namespace {

using Model = std::vector<std::vector<unsigned>>;

// Copies every id out into vectors of its own, so a model taken earlier does not change when the
// lists do.
Model Contents(const CLoadIDLists& lists) {
    Model model;
    for (const CConstLoadIDList list : lists)
        model.emplace_back(list.begin(), list.end());
    return model;
}

// Distinct rising ids, such as 100 to 139 for 40 of them, so an id that lands in the wrong place
// shows up in the comparison.
std::vector<unsigned> Counting(unsigned from, size_t count) {
    std::vector<unsigned> ids(count);
    for (size_t i = 0; i < count; ++i)
        ids[i] = from + static_cast<unsigned>(i);
    return ids;
}

// Every list lives in one shared buffer: changing one list moves the lists behind it, and a buffer that outgrows
// the object's own room moves to the heap. Each step runs on the lists and on a vector of vectors, which must agree.
TEST(LoadIDListsTest, ListsChangeLikeAVectorOfVectorsWhateverTheirNeighboursHold) {
    struct Case {
        const char* what;
        std::function<void(CLoadIDLists&)> onLists;
        std::function<void(Model&)> onModel;
    };
    const std::vector<unsigned> many = Counting(100, 40);
    const std::vector<Case> cases = {
        {"lists never filled are empty", [](CLoadIDLists& l) { l.resize(3); }, [](Model& m) { m.resize(3); }},
        {"a middle list grows between its neighbours",
         [](CLoadIDLists& l) {
             l = {{1}, {}, {2, 3, 4}};
             // Both calls have to shift {2, 3, 4} back by one place, while the empty list starts
             // where its neighbours meet.
             l[1].push_back(7);
             l[1].push_back(8);
         },
         [](Model& m) {
             m = {{1}, {}, {2, 3, 4}};
             m[1].push_back(7);
             m[1].push_back(8);
         }},
        {"a first list shrinks and grows with a value, a last one is assigned",
         [](CLoadIDLists& l) {
             l = {{1, 2, 3}, {4}, {5, 6}};
             l[0].resize(1);
             // Growing fills only the new places, so the list that was cut to {1} becomes {1, 9,
             // 9, 9}.
             l[0].resize(4, 9);
             l[2].assign(3, 11);
             l[1].clear();
         },
         [](Model& m) {
             m = {{1, 2, 3}, {4}, {5, 6}};
             m[0].resize(1);
             m[0].resize(4, 9);
             m[2].assign(3, 11);
             m[1].clear();
         }},
        {"a list grows past the room inside the object and shrinks back",
         [&many](CLoadIDLists& l) {
             l = {{1}, {2}, {3, 4}};
             for (unsigned id : many)
                 l[1].push_back(id);
             l[2] = {5, 6, 7};
             // The list had 41 ids and keeps its first two, {2, 100}; the list behind it must
             // follow the cut.
             l[1].resize(2);
         },
         [&many](Model& m) {
             m = {{1}, {2}, {3, 4}};
             m[1].insert(m[1].end(), many.begin(), many.end());
             m[2] = {5, 6, 7};
             m[1].resize(2);
         }},
        {"a list takes the ids of another list of the same object while the buffer moves",
         [&many](CLoadIDLists& l) {
             l = {{}, many};
             // The source lies in the very buffer that has to grow for the target, so the ids must
             // survive the move. The next line assigns a list to itself, which must change
             // nothing.
             l[0] = l[1];
             l[1] = l[1];
         },
         [&many](Model& m) {
             m = {many, many};
         }},
        {"lists added and cut off keep those before them",
         [&many](CLoadIDLists& l) {
             l = {{1, 2}, {3}};
             l.push_back(many);
             l.resize(5);
             l[4].push_back(9);
             // Cuts off the long list and the ones behind it, so the next list added becomes the
             // third and not the sixth.
             l.resize(2);
             l.push_back({10});
         },
         [](Model& m) {
             m = {{1, 2}, {3}, {10}};
         }},
        {"filled again from scratch",
         [&many](CLoadIDLists& l) {
             l = {many, many};
             l.assign(2, {6});
         },
         [](Model& m) {
             m = {{6}, {6}};
         }},
        {"prepared for reading: lists added or cut off, the named ones sized, the others kept",
         [](CLoadIDLists& l) {
             l = {{1, 2, 3}, {4, 5}, {}, {6}, {7}};
             l.Prepare(4, {{0, 1}, {2, 2}});
             // The second call repeats the first and must change nothing. List 0 is cut to one id,
             // list 2 gets two zeros, the fifth list is dropped, and lists 1 and 3 keep their ids.
             l.Prepare(4, {{0, 1}, {2, 2}});
         },
         [](Model& m) {
             m = {{1}, {4, 5}, {0, 0}, {6}};
         }},
        {"shaped first to last as a record is read, with empty lists behind, within the object's room and past it",
         [](CLoadIDLists& l) {
             l.resize(3);
             l[0].resize(2);
             l[0][1] = 5;
             // The fill value goes only into new places: {7, 7, 7} is cut to {7} and then becomes
             // {7, 4}.
             l[1].resize(3, 7);
             l[1].resize(1);
             l[1].push_back(4);
             l.resize(5);
             l[3].resize(20);
             l[3][19] = 6;
             l[3].resize(2);
         },
         [](Model& m) {
             m = {{0, 5}, {7, 4}, {}, {0, 0}, {}};
         }},
        {"an entry set past the end lengthens its list with zeros, one inside it stays in place",
         [](CLoadIDLists& l) {
             l = {{}, {1, 2}};
             // Entry 2 of an empty list makes it three long, with zeros in the two places before
             // it.
             l[0].SetAt(2, 9);
             l[1].SetAt(0, 8);
         },
         [](Model& m) {
             m = {{0, 0, 9}, {8, 2}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLoadIDLists lists;
        Model model;
        c.onLists(lists);
        c.onModel(model);
        // Stops on a mismatch, since the loop below indexes the lists with the model's size.
        ASSERT_EQ(Contents(lists), model);
        for (size_t i = 0; i < model.size(); ++i)
            EXPECT_TRUE(lists[i] == model[i]);

        // Copies and moves keep the lists and share nothing with the original.
        CLoadIDLists copy = lists;
        EXPECT_EQ(copy, lists);
        if (!copy.empty())
            copy[0].push_back(99);
        // The 99 went into the copy alone; with a shared buffer it would show up here.
        EXPECT_EQ(Contents(lists), model);
        CLoadIDLists moved = std::move(copy);
        CLoadIDLists assigned;
        assigned = std::move(moved);
        // The 99 came along through both moves and is last in the first list. Dropping it must
        // give the original lists again.
        if (!assigned.empty())
            assigned[0].resize(assigned[0].size() - 1);
        EXPECT_EQ(assigned, lists);
    }
}

TEST(LoadIDListsTest, AnIdAskedOfAMissingListOrEntryIsZero) {
    const CLoadIDLists lists{{5, 6}, {}};
    EXPECT_EQ(lists.IdAt(0, 1), 6u);
    // Both indexes are checked: entry 2 is one past the end of {5, 6}, and list 2 further down is
    // one past the last list.
    EXPECT_EQ(lists.IdAt(0, 2), 0u);
    EXPECT_EQ(lists.IdAt(1, 0), 0u);
    EXPECT_EQ(lists.IdAt(2, 0), 0u);
    EXPECT_EQ(CLoadIDLists().IdAt(0, 0), 0u);
}

TEST(LoadIDListsTest, ReadsACountedListAndIsLeftEmptyByOneCutOff) {
    // The middle list is the one that is read, so its neighbours show whether reading disturbs
    // them.
    CLoadIDLists lists{{1}, {2}, {3}};
    // The count takes two bytes and each id four, high byte first: 0, 2 is two ids, then 7, and 0,
    // 0, 1, 0 is 256.
    nvtest::CByteStream whole(nvtest::Bytes{0, 2, 0, 0, 0, 7, 0, 0, 1, 0});
    lists[1].Load(whole.Loader());
    EXPECT_FALSE(whole.Loader().HasError());
    EXPECT_EQ(Contents(lists), (Model{{1}, {7, 256}, {3}}));

    // The count promises two ids but the data ends after the first. The list must end up empty and
    // not hold a lone 7 or its ids from before.
    nvtest::CByteStream cut(nvtest::Bytes{0, 2, 0, 0, 0, 7});
    lists[1].Load(cut.Loader());
    EXPECT_TRUE(cut.Loader().HasError());
    EXPECT_EQ(Contents(lists), (Model{{1}, {}, {3}}));
}

} // namespace
} // namespace load_id_lists_test
} // namespace nv
