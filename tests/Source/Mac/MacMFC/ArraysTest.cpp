#include "Source/Mac/MacMFC/Arrays.h"

#include "Source/Mac/MacMFC/AfxState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nv {
namespace arrays_test {
namespace {

class CProbePtrArray : public CPtrArray {
public:
    int Capacity() const { return m_nMaxSize; }
    int GrowBy() const { return m_nGrowBy; }
    bool HasStorage() const { return m_pData != nullptr; }
};

class CProbeStringArray : public CStringArray {
public:
    int Capacity() const { return m_nMaxSize; }
    bool HasStorage() const { return m_pData != nullptr; }
};

void* P(std::uintptr_t n) {
    return reinterpret_cast<void*>(n * 16);
}

std::vector<void*> Items(const CPtrArray& array) {
    std::vector<void*> out;
    for (int i = 0; i < array.GetSize(); ++i)
        out.push_back(array[i]);
    return out;
}

std::vector<void*> Ps(std::initializer_list<int> items) {
    std::vector<void*> out;
    for (int n : items)
        out.push_back(n < 0 ? nullptr : P(n));
    return out;
}

std::vector<std::string> Texts(const CStringArray& array) {
    std::vector<std::string> out;
    for (int i = 0; i < array.GetSize(); ++i)
        out.push_back(array[i].ToStdString());
    return out;
}

// Sharers of a string's buffer, read from the block header in front of its characters.
int Refs(const CString& s) {
    return (reinterpret_cast<const CStringData*>(s.GetString()) - 1)->nRefs;
}

TEST(ArraysTest, GrowthSteps) {
    struct Row {
        int size;     // starting size, with the capacity equal to it
        int growBy;   // -1: leave the array's grow-by at 0
        int newSize;  // size asked for
        int capacity; // capacity afterwards
    };
    const Row rows[] = {
        {0, -1, 1, 1}, // no storage yet: exactly the size asked for
        {0, -1, 40, 40},
        {1, -1, 2, 5}, // step 4 below 32
        {31, -1, 32, 35},
        {32, -1, 33, 36}, // size / 8 from 32 on
        {64, -1, 65, 72},
        {8199, -1, 8200, 9223}, // 8199 / 8 = 1024
        {8200, -1, 8201, 9224}, // 1024 from 8200 on
        {10000, -1, 10001, 11024},
        {3, -1, 50, 50}, // never less than the size asked for
        {10, 3, 11, 13}, // an explicit grow-by wins
        {10, 100, 200, 200},
    };
    for (const Row& row : rows) {
        CProbePtrArray pointers;
        CProbeStringArray strings;
        if (row.size > 0) {
            pointers.SetSize(row.size);
            strings.SetSize(row.size);
        }
        if (row.growBy >= 0) {
            pointers.SetSize(row.size, row.growBy);
            strings.SetSize(row.size, row.growBy);
        }
        ASSERT_EQ(pointers.Capacity(), row.size);
        pointers.SetSize(row.newSize);
        strings.SetSize(row.newSize);
        EXPECT_EQ(pointers.GetSize(), row.newSize) << row.size << " -> " << row.newSize;
        EXPECT_EQ(pointers.Capacity(), row.capacity) << row.size << " -> " << row.newSize;
        EXPECT_EQ(strings.Capacity(), row.capacity) << row.size << " -> " << row.newSize;
    }
}

TEST(ArraysTest, SetAtGrowFromEmpty) {
    CProbePtrArray array;
    EXPECT_FALSE(array.HasStorage());
    array.SetAtGrow(0, P(1));
    EXPECT_EQ(array.Capacity(), 1);
    array.SetAtGrow(1, P(2));
    EXPECT_EQ(array.Capacity(), 5);
    EXPECT_EQ(array.Add(P(3)), 2);
    array.SetAtGrow(6, P(7)); // beyond the end: the slots in between are null
    EXPECT_EQ(Items(array), Ps({1, 2, 3, -1, -1, -1, 7}));
    EXPECT_EQ(array.GetUpperBound(), 6);
}

TEST(ArraysTest, SetSizeZeroFreesEverything) {
    CProbePtrArray array;
    array.SetSize(20);
    array.SetSize(0);
    EXPECT_FALSE(array.HasStorage());
    EXPECT_EQ(array.Capacity(), 0);
    array.SetSize(3);
    EXPECT_EQ(array.Capacity(), 3);

    // Shrinking keeps the storage; growing back within it clears the reused slots.
    array.SetAt(2, P(9));
    array.SetSize(1);
    EXPECT_EQ(array.Capacity(), 3);
    array.SetSize(3);
    EXPECT_EQ(Items(array), Ps({-1, -1, -1}));

    array.SetSize(3, 7);
    EXPECT_EQ(array.GrowBy(), 7);
    array.SetSize(3, -5); // negative: the grow-by stays
    EXPECT_EQ(array.GrowBy(), 7);
}

TEST(ArraysTest, PointerInsertAndRemove) {
    struct Row {
        const char* name;
        int index;
        int count;
        std::vector<void*> expected;
    };
    const Row rows[] = {
        {"front", 0, 1, Ps({9, 1, 2, 3})},
        {"middle, twice", 1, 2, Ps({1, 9, 9, 2, 3})},
        {"at the end", 3, 1, Ps({1, 2, 3, 9})},
        {"past the end", 5, 2, Ps({1, 2, 3, -1, -1, 9, 9})},
    };
    for (const Row& row : rows) {
        CPtrArray array;
        array.Add(P(1));
        array.Add(P(2));
        array.Add(P(3));
        array.InsertAt(row.index, P(9), row.count);
        EXPECT_EQ(Items(array), row.expected) << row.name;
    }

    CPtrArray array;
    for (int i = 0; i < 6; ++i)
        array.Add(P(i));
    array.RemoveAt(1, 2);
    EXPECT_EQ(Items(array), Ps({0, 3, 4, 5}));
    array.RemoveAt(3);
    EXPECT_EQ(Items(array), Ps({0, 3, 4}));
    array.RemoveAt(0, 3);
    EXPECT_TRUE(array.IsEmpty());
}

TEST(ArraysTest, PointerArrayOperations) {
    CPtrArray a, b;
    a.Add(P(1));
    a.Add(P(2));
    b.Add(P(3));
    EXPECT_EQ(a.Append(b), 2);
    EXPECT_EQ(Items(a), Ps({1, 2, 3}));
    EXPECT_EQ(a.Append(a), 3); // appending to itself copies what it held
    EXPECT_EQ(Items(a), Ps({1, 2, 3, 1, 2, 3}));

    b.Copy(a);
    EXPECT_EQ(Items(b), Items(a));
    b.Copy(b);
    EXPECT_EQ(Items(b), Items(a));

    CPtrArray c, empty;
    c.Add(P(7));
    c.Add(P(8));
    c.InsertAt(1, &empty);
    EXPECT_EQ(Items(c), Ps({7, 8}));
    CPtrArray d;
    d.Add(P(4));
    d.Add(P(5));
    d.Add(P(6));
    c.InsertAt(1, &d);
    EXPECT_EQ(Items(c), Ps({7, 4, 5, 6, 8}));
    c.InsertAt(7, &d);
    EXPECT_EQ(Items(c), Ps({7, 4, 5, 6, 8, -1, -1, 4, 5, 6}));
    CPtrArray e;
    e.Add(P(1));
    e.Add(P(2));
    e.InsertAt(1, &e);
    EXPECT_EQ(Items(e), Ps({1, 1, 2, 2}));

    CProbePtrArray f;
    f.SetSize(10);
    f.SetSize(4);
    f.FreeExtra();
    EXPECT_EQ(f.Capacity(), 4);
    EXPECT_EQ(f.GetSize(), 4);
    f.SetSize(0, -1);
    f.FreeExtra();
    EXPECT_FALSE(f.HasStorage());
}

TEST(ArraysTest, StringsKeepTheirSharingWhenMoved) {
    const CString a("alpha"), b("beta"), c("gamma"), d("delta");
    {
        CProbeStringArray array;
        for (const CString* s : {&a, &b, &c, &d})
            array.Add(*s);
        for (int i = 0; i < 40; ++i) // several reallocations move the strings byte-wise
            array.Add("x");
        EXPECT_EQ(Refs(a), 2);
        EXPECT_EQ(array[0].GetString(), a.GetString());

        // Removing from the middle releases the removed strings; the rest still share their buffers.
        array.RemoveAt(1, 2);
        EXPECT_EQ(Refs(b), 1);
        EXPECT_EQ(Refs(c), 1);
        EXPECT_EQ(Refs(a), 2);
        EXPECT_EQ(Refs(d), 2);
        EXPECT_EQ(array[1].GetString(), d.GetString());
        EXPECT_EQ(array.GetSize(), 42);

        array.InsertAt(0, b, 2);
        EXPECT_EQ(Refs(b), 3);
        EXPECT_EQ(array[2].GetString(), a.GetString());
        array.FreeExtra();
        EXPECT_EQ(array.Capacity(), 44);
        EXPECT_EQ(Refs(a), 2);

        array.SetSize(2); // dropped strings are released
        EXPECT_EQ(Refs(a), 1);
        EXPECT_EQ(Refs(d), 1);
        EXPECT_EQ(Refs(b), 3);
        array.SetSize(4); // grown back within the capacity: empty strings
        EXPECT_EQ(Texts(array), (std::vector<std::string>{"beta", "beta", "", ""}));
    }
    EXPECT_EQ(Refs(b), 1); // the destructor releases every element
}

TEST(ArraysTest, StringInsertAndRemove) {
    struct Row {
        const char* name;
        int index;
        int count;
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        {"front", 0, 1, {"n", "a", "b", "c"}},
        {"middle, more than the tail", 1, 4, {"a", "n", "n", "n", "n", "b", "c"}},
        {"at the end", 3, 2, {"a", "b", "c", "n", "n"}},
        {"past the end", 5, 1, {"a", "b", "c", "", "", "n"}},
    };
    for (const Row& row : rows) {
        CStringArray byText, byString, byArray;
        for (CStringArray* array : {&byText, &byString, &byArray}) {
            array->Add("a");
            array->Add("b");
            array->Add("c");
        }
        byText.InsertAt(row.index, "n", row.count);
        byString.InsertAt(row.index, CString("n"), row.count);
        CStringArray inserted;
        for (int i = 0; i < row.count; ++i)
            inserted.Add("n");
        byArray.InsertAt(row.index, &inserted);
        EXPECT_EQ(Texts(byText), row.expected) << row.name;
        EXPECT_EQ(Texts(byString), row.expected) << row.name;
        EXPECT_EQ(Texts(byArray), row.expected) << row.name;
    }

    CStringArray array;
    array.InsertEmpty(0, 2);
    EXPECT_EQ(Texts(array), (std::vector<std::string>{"", ""}));
    array.SetAt(0, "x");
    array.SetAt(1, CString("y"));
    array.InsertEmpty(1, 1);
    EXPECT_EQ(Texts(array), (std::vector<std::string>{"x", "", "y"}));
    array.InsertAt(1, &array); // itself: what it held before
    EXPECT_EQ(Texts(array), (std::vector<std::string>{"x", "x", "", "y", "", "y"}));
    array.RemoveAt(0, 6);
    EXPECT_TRUE(array.IsEmpty());
}

TEST(ArraysTest, StringsFromTheSameArray) {
    // Elements passed back into their own array while it grows and moves its strings.
    CStringArray array;
    array.Add("first");
    array.Add("second");
    array.SetAtGrow(10, array[0]);
    array.InsertAt(0, array[1], 3);
    array.Add(array[0]);
    array.InsertAt(1, array[2].GetString(), 2);
    array.SetAtGrow(20, array[5].GetString());
    EXPECT_EQ(array[0], "second");
    EXPECT_EQ(array[1], "second");
    EXPECT_EQ(array[2], "second");
    EXPECT_EQ(array[5], "first");
    EXPECT_EQ(array[15], "first");
    EXPECT_EQ(array[16], "second");
    EXPECT_EQ(array[20], "first");
    EXPECT_EQ(array.GetSize(), 21);

    EXPECT_EQ(array.Append(array), 21);
    EXPECT_EQ(array.GetSize(), 42);
    EXPECT_EQ(array[41], "first");
    CStringArray copy;
    copy.Copy(array);
    EXPECT_EQ(Texts(copy), Texts(array));
    EXPECT_EQ(copy[0].GetString(), array[0].GetString()); // assigned: shared
}

TEST(ArraysTest, LockedStringsAreReleasedWithTheirSlots) {
    // The leak checker catches a locked buffer left behind by removal, shrinking or destruction.
    CStringArray array;
    for (const char* text : {"one", "two", "three", "four"})
        array.Add(text);
    array[1].LockBuffer();
    array[2].LockBuffer();
    array[3].LockBuffer();
    array.RemoveAt(1);
    EXPECT_EQ(Texts(array), (std::vector<std::string>{"one", "three", "four"}));
    array.SetSize(2);
    EXPECT_EQ(Texts(array), (std::vector<std::string>{"one", "three"}));
}

TEST(ArraysTest, StringElementFunctions) {
    alignas(CString) unsigned char storage[3 * sizeof(CString)];
    auto* strings = reinterpret_cast<CString*>(storage);
    ConstructElements(strings, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(strings[i].GetString(), AfxGetEmptyString().GetString());

    const CString src[3] = {CString("a"), CString("b"), CString("c")};
    CopyElements(strings, src, 3);
    EXPECT_EQ(strings[2].GetString(), src[2].GetString());
    EXPECT_EQ(Refs(src[0]), 2);

    DestructElements(strings, 3);
    EXPECT_EQ(Refs(src[0]), 1);
    EXPECT_EQ(Refs(src[2]), 1);
}

TEST(ArraysTest, RunTimeClassRecordsAndArchives) {
    EXPECT_EQ(RUNTIME_CLASS(CStringArray)->m_wSchema, 0u);
    EXPECT_NE(RUNTIME_CLASS(CStringArray)->m_pClassInit, nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CPtrArray)->m_wSchema, 0xFFFFu);
    EXPECT_EQ(RUNTIME_CLASS(CPtrArray)->m_pfnCreateObject, nullptr);
    bool registered = false;
    for (auto* cls = static_cast<CRuntimeClass*>(AfxGetModuleState()->m_classList.m_pHead); cls;
         cls = cls->m_pNextClass)
        registered = registered || cls == RUNTIME_CLASS(CStringArray);
    EXPECT_TRUE(registered);

    std::unique_ptr<CObject> created(RUNTIME_CLASS(CStringArray)->CreateObject());
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->IsSerializable());
    EXPECT_TRUE(static_cast<CStringArray*>(created.get())->IsEmpty());
}

} // namespace
} // namespace arrays_test
} // namespace nv
