/*
 * Exercises a map that turns raw handles into wrapper objects, building them on demand through a
 * pair of callbacks. A lookup prefers a permanent wrapper, then an existing temporary one, and
 * only then constructs a new one. Temporary wrappers end together, in DeleteTemp or in the map's
 * destructor. The callbacks record their calls in static members of the wrapper class, which
 * outlive each map, so the fixture resets them before every test.
 */
#include "Source/Mac/MacMFC/HandleMap.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

namespace nv {
namespace {

// A wrapper with two handle fields, made in place by the map for handles nobody registered. The counters
// count the map's construct and destruct calls.
class CWrapper : public CObject {
    DECLARE_DYNAMIC(CWrapper)
public:
    void* m_hHandle = nullptr;
    void* m_hAttrib = nullptr;
    int m_nMark = 1234;

    // These are static because the callbacks are plain functions that receive nothing but the
    // object pointer.
    static int s_nConstructed;
    static int s_nDestructed;
    // Makes the next construct call throw. The callback clears it before throwing, so just one
    // call fails.
    static bool s_bFailNext;
    // Handle fields as the destruct function found them.
    static std::vector<std::pair<void*, void*>> s_seenAtDestruct;
};
IMPLEMENT_DYNAMIC(CWrapper, CObject)
int CWrapper::s_nConstructed = 0;
int CWrapper::s_nDestructed = 0;
bool CWrapper::s_bFailNext = false;
std::vector<std::pair<void*, void*>> CWrapper::s_seenAtDestruct;

// Receives storage that holds no wrapper yet and builds one there with placement new. The count
// goes up last, so a failed construction is not counted.
void ConstructWrapper(CObject* pObject) {
    if (CWrapper::s_bFailNext) {
        CWrapper::s_bFailNext = false;
        throw std::runtime_error("construction failed");
    }
    new (pObject) CWrapper;
    ++CWrapper::s_nConstructed;
}

// The handle fields must be read before the destructor runs. The destructor is called directly,
// without delete, because the object was built by placement new in storage this function does not
// own.
void DestructWrapper(CObject* pObject) {
    auto* pWrapper = static_cast<CWrapper*>(pObject);
    CWrapper::s_seenAtDestruct.emplace_back(pWrapper->m_hHandle, pWrapper->m_hAttrib);
    pWrapper->~CWrapper();
    ++CWrapper::s_nDestructed;
}

// Byte position of the first handle field inside a wrapper.
std::size_t HandleOffset() {
    // The offset is measured on a real object, from its CObject part, because offsetof is not
    // guaranteed to work for a class with virtual functions.
    CWrapper probe;
    return static_cast<std::size_t>(reinterpret_cast<char*>(&probe.m_hHandle) -
                                    reinterpret_cast<char*>(static_cast<CObject*>(&probe)));
}

// Makes distinct fake handles, such as H(3) = 0x300. They serve only as keys and must never be
// dereferenced.
void* H(std::uintptr_t n) {
    return reinterpret_cast<void*>(n * 0x100);
}

class HandleMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        CWrapper::s_nConstructed = 0;
        CWrapper::s_nDestructed = 0;
        CWrapper::s_bFailNext = false;
        CWrapper::s_seenAtDestruct.clear();
    }

    // nHandles is the number of adjacent handle fields the map fills, starting at the given
    // offset. The caller owns the returned map.
    static CHandleMap* NewMap(int nHandles) {
        return new CHandleMap(RUNTIME_CLASS(CWrapper), ConstructWrapper, DestructWrapper, HandleOffset(), nHandles);
    }
};

TEST_F(HandleMapTest, TemporaryWrappersAreMadeOncePerHandle) {
    std::unique_ptr<CHandleMap> map(NewMap(1));
    EXPECT_EQ(map->FromHandle(nullptr), nullptr);
    EXPECT_EQ(CWrapper::s_nConstructed, 0);

    auto* first = static_cast<CWrapper*>(map->FromHandle(H(1)));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsKindOf(RUNTIME_CLASS(CWrapper)));
    EXPECT_EQ(first->m_hHandle, H(1));
    EXPECT_EQ(first->m_hAttrib, nullptr); // one handle field
    // The mark shows that the constructor ran and that the map wrote nothing over the field after
    // the handles.
    EXPECT_EQ(first->m_nMark, 1234);
    EXPECT_EQ(map->FromHandle(H(1)), first);
    auto* second = static_cast<CWrapper*>(map->FromHandle(H(2)));
    EXPECT_NE(second, first);
    EXPECT_EQ(second->m_hHandle, H(2));
    EXPECT_EQ(CWrapper::s_nConstructed, 2);
    EXPECT_EQ(map->m_temporaryMap.GetCount(), 2);
    EXPECT_EQ(map->m_temporaryMap.GetHashTableSize(), 7u);
    EXPECT_EQ(map->m_alloc.GetAllocSize(), sizeof(CWrapper));
}

TEST_F(HandleMapTest, TwoHandleFields) {
    std::unique_ptr<CHandleMap> map(NewMap(2));
    auto* wrapper = static_cast<CWrapper*>(map->FromHandle(H(5)));
    EXPECT_EQ(wrapper->m_hHandle, H(5));
    EXPECT_EQ(wrapper->m_hAttrib, H(5));
    // The map nulls both fields before it calls the destruct function, so a wrapper's destructor
    // sees no handle that it could release by mistake.
    map->DeleteTemp();
    ASSERT_EQ(CWrapper::s_seenAtDestruct.size(), 1u);
    EXPECT_EQ(CWrapper::s_seenAtDestruct[0].first, nullptr);
    EXPECT_EQ(CWrapper::s_seenAtDestruct[0].second, nullptr);
}

TEST_F(HandleMapTest, PermanentWrappersWin) {
    std::unique_ptr<CHandleMap> map(NewMap(1));
    // The wrapper is registered under H(3) but carries H(9), which shows that the lookup goes by
    // the map's key and neither checks nor rewrites the field.
    CWrapper owned;
    owned.m_hHandle = H(9);
    map->m_permanentMap.SetAt(H(3), &owned);
    EXPECT_EQ(map->FromHandle(H(3)), &owned);
    EXPECT_EQ(owned.m_hHandle, H(9)); // returned unchanged
    EXPECT_EQ(CWrapper::s_nConstructed, 0);
    map->DeleteTemp();
    EXPECT_EQ(CWrapper::s_nDestructed, 0);
}

TEST_F(HandleMapTest, DeleteTempClearsHandlesAndStartsOver) {
    std::unique_ptr<CHandleMap> map(NewMap(1));
    map->FromHandle(H(1));
    map->FromHandle(H(2));
    map->DeleteTemp();
    EXPECT_EQ(CWrapper::s_nDestructed, 2);
    ASSERT_EQ(CWrapper::s_seenAtDestruct.size(), 2u);
    for (const auto& [handle, attrib] : CWrapper::s_seenAtDestruct) {
        EXPECT_EQ(handle, nullptr);
        EXPECT_EQ(attrib, nullptr);
    }
    EXPECT_TRUE(map->m_temporaryMap.IsEmpty());

    // The handle was known before, but its wrapper is gone, so a third one is built. Pointers
    // obtained before DeleteTemp must not be used after it.
    auto* again = static_cast<CWrapper*>(map->FromHandle(H(1)));
    EXPECT_EQ(CWrapper::s_nConstructed, 3);
    EXPECT_EQ(again->m_hHandle, H(1));

    map.reset(); // the destructor finalises what is left
    EXPECT_EQ(CWrapper::s_nDestructed, 3);
}

TEST_F(HandleMapTest, FailedConstructionLeavesNoWrapper) {
    std::unique_ptr<CHandleMap> map(NewMap(1));
    CWrapper::s_bFailNext = true;
    EXPECT_THROW(map->FromHandle(H(4)), std::runtime_error);
    // An entry left behind here would make the next lookup return a wrapper that was never
    // constructed.
    EXPECT_TRUE(map->m_temporaryMap.IsEmpty());
    auto* wrapper = static_cast<CWrapper*>(map->FromHandle(H(4)));
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->m_hHandle, H(4));
    EXPECT_EQ(CWrapper::s_nConstructed, 1);
}

TEST_F(HandleMapTest, ManyTemporaryWrappers) {
    // More than one allocator chunk (64 wrappers) and many map blocks.
    std::unique_ptr<CHandleMap> map(NewMap(1));
    std::vector<CObject*> wrappers;
    for (std::uintptr_t n = 1; n <= 200; ++n)
        wrappers.push_back(map->FromHandle(H(n)));
    // The second pass runs after all the growth, so it proves that neither new chunks nor new map
    // blocks move or replace an existing wrapper.
    for (std::uintptr_t n = 1; n <= 200; ++n) {
        ASSERT_EQ(map->FromHandle(H(n)), wrappers[n - 1]);
        EXPECT_EQ(static_cast<CWrapper*>(wrappers[n - 1])->m_hHandle, H(n));
    }
    map->DeleteTemp();
    EXPECT_EQ(CWrapper::s_nDestructed, 200);
}

} // namespace
} // namespace nv
