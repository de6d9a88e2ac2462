/*
 * Tests the pointer and object lists together with the block allocator that supplies their nodes.
 * Nodes are carved from chained blocks, recycled through a free list, and released as whole blocks
 * once a list becomes empty. Most list checks compare the contents with an expected sequence,
 * often in both directions so that a broken back link shows up. The archive tests send an object
 * list through a temporary file and compare exact bytes, or load handwritten ones.
 */
#include "Source/Mac/MacMFC/Lists.h"

#include "Source/Mac/MacMFC/AfxState.h"
#include "Source/Mac/MacMFC/CArchive.h"
#include "Source/Mac/MacMFC/CException.h"
#include "Source/Mac/MacMFC/CFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

namespace nv {
namespace lists_test {
namespace {

// Opens the node pool of a pointer list to the tests.
class CProbeList : public CPtrList {
public:
    using CPtrList::CPtrList;

    // Follows the block chain to its end, so a list that has released its storage counts 0.
    int BlockCount() const {
        int n = 0;
        for (CPlex* p = m_pBlocks; p; p = p->pNext)
            ++n;
        return n;
    }
    bool HasFreeNodes() const { return m_pNodeFree != nullptr; }
};

// Makes distinct fake pointers that are stored and compared but never dereferenced. P(0) is null,
// so a list may well hold a null item.
void* P(std::uintptr_t n) {
    return reinterpret_cast<void*>(n * 16);
}

std::vector<void*> Items(const CPtrList& list) {
    std::vector<void*> out;
    // The loop ends on a null position, not on a null item, since null is a legal element. GetNext
    // returns the current item and moves pos on, leaving it null after the tail.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.push_back(list.GetNext(pos));
    return out;
}

// Walks the backward links, which the forward walk never touches. A node linked in one direction
// only would pass Items and fail here.
std::vector<void*> ItemsBackwards(const CPtrList& list) {
    std::vector<void*> out;
    for (POSITION pos = list.GetTailPosition(); pos;)
        out.push_back(list.GetPrev(pos));
    return out;
}

void Fill(CPtrList& list, std::initializer_list<int> items) {
    for (int n : items)
        list.AddTail(P(n));
}

std::vector<void*> Ps(std::initializer_list<int> items) {
    std::vector<void*> out;
    for (int n : items)
        out.push_back(P(n));
    return out;
}

TEST(PlexTest, BlocksChainAtTheFrontAndFreeTogether) {
    CPlex* head = nullptr;
    // Ten elements of 24 bytes make the 240 bytes of storage filled below. Create also updates
    // head, so the newest block comes first.
    CPlex* first = CPlex::Create(head, 10, 24);
    CPlex* second = CPlex::Create(head, 3, 8);
    EXPECT_EQ(head, second);
    EXPECT_EQ(second->pNext, first);
    EXPECT_EQ(first->pNext, nullptr);
    // The storage follows the one-pointer header and is writable in full.
    EXPECT_EQ(static_cast<char*>(first->data()), reinterpret_cast<char*>(first) + sizeof(void*));
    std::fill_n(static_cast<char*>(first->data()), 240, 'x');
    head->FreeDataChain(); // frees both; the leak checker would notice otherwise
}

TEST(PlexTest, StorageSizeBeyond32BitsIsRefused) {
    CPlex* head = nullptr;
    // 0x10000 * 0x10000 is 2^32, which would wrap to 0 in 32 bits and yield a block with no room.
    // The head stays null, so nothing half-made is linked in.
    EXPECT_THROW(CPlex::Create(head, 0x10000, 0x10000), std::bad_alloc);
    EXPECT_EQ(head, nullptr);
}

TEST(ListsTest, AddingAndRemovingAtBothEnds) {
    CPtrList list;
    EXPECT_TRUE(list.IsEmpty());
    list.AddTail(P(2));
    list.AddHead(P(1));
    list.AddTail(P(3));
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetHead(), P(1));
    EXPECT_EQ(list.GetTail(), P(3));
    EXPECT_EQ(Items(list), Ps({1, 2, 3}));
    EXPECT_EQ(ItemsBackwards(list), Ps({3, 2, 1}));

    EXPECT_EQ(list.RemoveHead(), P(1));
    EXPECT_EQ(list.RemoveTail(), P(3));
    EXPECT_EQ(Items(list), Ps({2}));
    // A single remaining node is head and tail at once, so removing it has to clear both ends.
    EXPECT_EQ(list.GetHeadPosition(), list.GetTailPosition());
    EXPECT_EQ(list.RemoveTail(), P(2));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
}

TEST(ListsTest, AddingAnotherListKeepsItsOrder) {
    struct Row {
        bool atHead;
        std::vector<void*> expected;
    };
    const Row rows[] = {
        {true, Ps({1, 2, 3})},  // A, B in front of C
        {false, Ps({3, 1, 2})}, // A, B after C
    };
    for (const Row& row : rows) {
        CPtrList other, list;
        Fill(other, {1, 2});
        Fill(list, {3});
        if (row.atHead)
            list.AddHead(&other);
        else
            list.AddTail(&other);
        EXPECT_EQ(Items(list), row.expected) << (row.atHead ? "AddHead" : "AddTail");
        EXPECT_EQ(ItemsBackwards(list), std::vector<void*>(row.expected.rbegin(), row.expected.rend()));
        // The source list is copied from, not emptied or relinked.
        EXPECT_EQ(Items(other), Ps({1, 2}));

        CPtrList empty;
        list.AddHead(&empty);
        list.AddTail(&empty);
        EXPECT_EQ(Items(list), row.expected);
    }
}

// The source grows while it is being read, so a walk that ran until its end would chase its own
// additions forever. Both directions must stop after the original two items and keep their order.
TEST(ListsTest, AddingAListToItselfDoublesIt) {
    CPtrList tail, head;
    Fill(tail, {1, 2});
    Fill(head, {1, 2});
    tail.AddTail(&tail);
    head.AddHead(&head);
    EXPECT_EQ(Items(tail), Ps({1, 2, 1, 2}));
    EXPECT_EQ(Items(head), Ps({1, 2, 1, 2}));
}

TEST(ListsTest, InsertBeforeAndAfter) {
    CPtrList list;
    // This position is used again after nodes have been inserted around it; insertion does not
    // invalidate existing positions.
    POSITION two = list.AddTail(P(2));
    list.InsertBefore(two, P(1));                    // new head
    list.InsertAfter(two, P(3));                     // new tail
    list.InsertBefore(nullptr, P(0));                // null: the front
    POSITION last = list.InsertAfter(nullptr, P(5)); // null: the end
    list.InsertBefore(last, P(4));                   // in the middle
    EXPECT_EQ(Items(list), Ps({0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(ItemsBackwards(list), Ps({5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(list.GetAt(last), P(5));
    list.SetAt(last, P(6));
    EXPECT_EQ(list.GetTail(), P(6));
}

TEST(ListsTest, FindIndexAndFind) {
    CPtrList list;
    Fill(list, {7, 8, 7, 9});
    struct IndexRow {
        int index;
        void* expected; // null: no position
    };
    // Four items give valid indexes 0 to 3. A negative index and one equal to the count both yield
    // a null position.
    const IndexRow indexRows[] = {{-1, nullptr}, {0, P(7)}, {1, P(8)}, {3, P(9)}, {4, nullptr}, {1000, nullptr}};
    for (const IndexRow& row : indexRows) {
        POSITION pos = list.FindIndex(row.index);
        if (!row.expected) {
            EXPECT_EQ(pos, nullptr) << row.index;
        } else {
            EXPECT_EQ(pos ? list.GetAt(pos) : nullptr, row.expected) << row.index;
        }
    }

    POSITION first = list.Find(P(7));
    EXPECT_EQ(first, list.FindIndex(0));
    POSITION second = list.Find(P(7), first); // searches after the given position
    EXPECT_EQ(second, list.FindIndex(2));
    EXPECT_EQ(list.Find(P(7), second), nullptr);
    // The tail itself holds P(9), but the search begins after it and finds nothing. It does not
    // start over from the head.
    EXPECT_EQ(list.Find(P(9), list.FindIndex(3)), nullptr);
    EXPECT_EQ(list.Find(P(42)), nullptr);
}

TEST(ListsTest, RemovingTheVisitedNodeDuringIteration) {
    struct Row {
        const char* name;
        std::vector<int> removeIndexes; // positions in the original order
        std::vector<void*> expected;
    };
    const Row rows[] = {
        {"every other", {0, 2, 4}, Ps({1, 3})},
        {"first", {0}, Ps({1, 2, 3, 4})},
        {"last", {4}, Ps({0, 1, 2, 3})},
        {"all", {0, 1, 2, 3, 4}, {}},
    };
    for (const Row& row : rows) {
        CProbeList list;
        Fill(list, {0, 1, 2, 3, 4});
        int index = 0;
        int visited = 0;
        for (POSITION pos = list.GetHeadPosition(); pos; ++index) {
            // The order matters: GetNext moves pos to the following node before RemoveAt frees the
            // current one. Removing first would leave pos on a freed node.
            POSITION cur = pos;
            EXPECT_EQ(list.GetNext(pos), P(index));
            // Removing nodes must not make the walk skip or repeat any, so each row visits all
            // five.
            ++visited;
            if (std::find(row.removeIndexes.begin(), row.removeIndexes.end(), index) != row.removeIndexes.end())
                list.RemoveAt(cur);
        }
        EXPECT_EQ(visited, 5) << row.name;
        EXPECT_EQ(Items(list), row.expected) << row.name;
        EXPECT_EQ(list.GetCount(), static_cast<int>(row.expected.size())) << row.name;
        // Removing the last element one at a time through RemoveAt gives the blocks back, just as
        // RemoveAll does.
        if (row.expected.empty()) {
            EXPECT_EQ(list.BlockCount(), 0) << row.name;
        }
    }
}

TEST(ListsTest, NodesComeFromBlocksAndAreReused) {
    // The argument is the number of nodes per block, so the fourth addition below is the first to
    // need a second block.
    CProbeList list(3);
    EXPECT_EQ(list.BlockCount(), 0);
    POSITION a = list.AddTail(P(1));
    POSITION b = list.AddTail(P(2));
    POSITION c = list.AddTail(P(3));
    EXPECT_EQ(list.BlockCount(), 1);
    // The block's first node is handed out first.
    const auto nodeSize = static_cast<std::ptrdiff_t>(sizeof(CPtrList::CNode));
    // A position is the address of its node, so the distance between two positions shows how the
    // nodes lie in the block.
    EXPECT_EQ(reinterpret_cast<char*>(b) - reinterpret_cast<char*>(a), nodeSize);
    EXPECT_EQ(reinterpret_cast<char*>(c) - reinterpret_cast<char*>(b), nodeSize);
    list.AddTail(P(4));
    EXPECT_EQ(list.BlockCount(), 2);

    // A freed node is the next one taken, and removal frees no block.
    list.RemoveAt(b);
    EXPECT_EQ(list.BlockCount(), 2);
    // AddHead returns the new node's position, and its equality with b proves that the freed node
    // was reused although the second block still had unused ones.
    EXPECT_EQ(list.AddHead(P(9)), b);
    EXPECT_EQ(Items(list), Ps({9, 1, 3, 4}));
}

TEST(ListsTest, EmptyingAListReleasesEveryBlock) {
    CProbeList list;
    // At ten nodes per block, 25 items need three blocks, the last one half full.
    for (int i = 0; i < 25; ++i)
        list.AddTail(P(i));
    EXPECT_EQ(list.BlockCount(), 3);
    while (!list.IsEmpty())
        list.RemoveHead();
    EXPECT_EQ(list.BlockCount(), 0);
    // The free nodes lived inside the released blocks, so the free list must be cleared with them
    // or the next addition would take a node from freed memory.
    EXPECT_FALSE(list.HasFreeNodes());
    // The next addition starts a fresh block.
    list.AddTail(P(1));
    EXPECT_EQ(list.BlockCount(), 1);

    list.AddTail(P(2));
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.BlockCount(), 0);
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
}

class CItem : public CObject {
public:
    explicit CItem(int n) : m_n(n) {}
    int m_n;
};

TEST(ListsTest, ObjectListHoldsObjectPointers) {
    CItem a(1), b(2);
    CObList list;
    list.AddTail(&a);
    list.AddHead(&b);
    CObList other;
    other.AddTail(&a);
    list.AddTail(&other); // the list overload, not the list as an element
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetHead(), &b);
    EXPECT_EQ(list.GetTail(), &a);
    // The same object is in the list twice, at indexes 1 and 2. Find compares pointers and stops
    // at the first match.
    EXPECT_EQ(list.Find(&a), list.FindIndex(1));
    EXPECT_EQ(static_cast<CItem*>(list.RemoveHead())->m_n, 2);
}

// An object that stores one 32-bit value.
class CStored : public CObject {
public:
    explicit CStored(std::int32_t value) : m_value(value) {}
    // Writes the bare value and does nothing when loading, so this class serves only the storing
    // tests.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << m_value;
    }
    std::int32_t m_value;
};

// Each test gets its own temporary directory. Store and Load use the same path inside it, and each
// call replaces the previous contents.
class ObListArchiveTest : public ::testing::Test {
protected:
    std::string Path() const { return m_dir.filePath("list.bin").toStdString(); }

    std::vector<unsigned char> Store(CObList& list) {
        CFile file(Path().c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        list.Serialize(ar);
        // The archive buffers its output, so it has to be closed before the file, and both before
        // the bytes are read back.
        ar.Close();
        file.Close();
        std::ifstream in(Path(), std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }

    void Load(CObList& list, const std::vector<unsigned char>& bytes) {
        {
            // The inner scope closes the stream, and so flushes it, before the file is opened
            // again for reading.
            std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        CFile file(Path().c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        list.Serialize(ar);
        ar.Close();
    }

    QTemporaryDir m_dir;
};

TEST_F(ObListArchiveTest, StoringWritesTheCountAndEachObject) {
    using Bytes = std::vector<unsigned char>;
    CObList empty;
    EXPECT_EQ(Store(empty), Bytes({0x00, 0x00}));

    CObList nulls;
    // The cast picks the overload that adds one object. A bare nullptr would fit the overload
    // taking a list just as well.
    nulls.AddTail(static_cast<CObject*>(nullptr));
    nulls.AddTail(static_cast<CObject*>(nullptr));
    // A count of 2 as a little-endian 16-bit value, followed by a 16-bit zero for each null
    // object.
    EXPECT_EQ(Store(nulls), Bytes({0x02, 0x00, 0x00, 0x00, 0x00, 0x00}));

    // Head to tail; an object met again is written as its index (1, the first object stored).
    CStored a(0x11), b(0x22);
    CObList objects;
    objects.AddTail(&a);
    objects.AddTail(&b);
    objects.AddTail(&a);
    // The count takes two bytes, each new object its four-byte value, and the repeated one a
    // two-byte index: 2 + 4 + 4 + 2 = 12 bytes. No class information precedes the values.
    EXPECT_EQ(Store(objects), Bytes({0x03, 0x00, 0x11, 0x00, 0x00, 0x00, 0x22, 0x00, 0x00, 0x00, 0x01, 0x00}));
}

TEST_F(ObListArchiveTest, LoadingAppendsWithoutClearing) {
    CStored kept(1);
    CObList list;
    list.AddTail(&kept);
    Load(list, {0x00, 0x00}); // a count of 0 leaves the list as it was
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetHead(), &kept);

    Load(list, {0x02, 0x00, 0x00, 0x00, 0x00, 0x00}); // two null objects, appended at the tail
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetHead(), &kept);
    EXPECT_EQ(list.GetAt(list.FindIndex(1)), nullptr);
    EXPECT_EQ(list.GetTail(), nullptr);
}

TEST_F(ObListArchiveTest, ACountBeyondTheDataFails) {
    // 0xFFFF announces a 32-bit count: a huge count with two objects behind it ends at the end of the data.
    CObList list;
    try {
        // After the 0xFFFF marker comes the little-endian count 0x40000000, then four zero bytes,
        // which are two null objects. The third read finds no data.
        Load(list, {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00});
        FAIL() << "no exception";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        // MFC exceptions are thrown by pointer, and the handler that keeps one must dispose of it
        // with Delete.
        e->Delete();
    }
    // A failed load is not rolled back: the objects read before the error stay in the list.
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(ListsTest, RunTimeClassRecords) {
    EXPECT_STREQ(RUNTIME_CLASS(CObList)->m_lpszClassName, "CObList");
    EXPECT_EQ(RUNTIME_CLASS(CObList)->m_wSchema, 0u);
    EXPECT_EQ(RUNTIME_CLASS(CObList)->m_pBaseClass, RUNTIME_CLASS(CObject));
    EXPECT_NE(RUNTIME_CLASS(CObList)->m_pClassInit, nullptr);
    EXPECT_STREQ(RUNTIME_CLASS(CPtrList)->m_lpszClassName, "CPtrList");
    EXPECT_EQ(RUNTIME_CLASS(CPtrList)->m_wSchema, 0xFFFFu);
    // Without a creation function in its record, this class cannot be made through CreateObject,
    // unlike the object list below.
    EXPECT_EQ(RUNTIME_CLASS(CPtrList)->m_pfnCreateObject, nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CPtrList)->m_pClassInit, nullptr);

    // The module keeps its classes in a linked list, and being on it is what lets a class be
    // looked up by name while loading. The walk checks that the object list's record is there.
    bool registered = false;
    for (auto* cls = static_cast<CRuntimeClass*>(AfxGetModuleState()->m_classList.m_pHead); cls;
         cls = cls->m_pNextClass)
        registered = registered || cls == RUNTIME_CLASS(CObList);
    EXPECT_TRUE(registered);

    // Created from its record: an empty list that pools ten nodes per block.
    std::unique_ptr<CObject> created(RUNTIME_CLASS(CObList)->CreateObject());
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(CObList)));
    EXPECT_TRUE(created->IsSerializable());
    auto* list = static_cast<CObList*>(created.get());
    EXPECT_TRUE(list->IsEmpty());
    // One object is enough for all eleven additions, because the list stores pointers and accepts
    // duplicates.
    CItem item(0);
    std::vector<POSITION> positions;
    for (int i = 0; i < 11; ++i)
        positions.push_back(list->AddTail(&item));
    // Ten consecutive nodes, then a new block.
    EXPECT_EQ(reinterpret_cast<char*>(positions[9]) - reinterpret_cast<char*>(positions[0]),
              static_cast<std::ptrdiff_t>(9 * sizeof(CObList::CNode)));

    CPtrList ptrList;
    // The answer follows the schema in the class record: 0xFFFF here means no, while the object
    // list's schema of 0 means yes.
    EXPECT_FALSE(ptrList.IsSerializable());
    EXPECT_TRUE(ptrList.IsKindOf(RUNTIME_CLASS(CPtrList)));
}

} // namespace
} // namespace lists_test
} // namespace nv
