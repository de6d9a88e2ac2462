/*
 * Checks the run-time class records behind CObject: their contents, the walk along base links,
 * creation through a record and the list of registered classes. A small hierarchy supplies one
 * class for each declaration kind, and its records are filled by the macros at namespace scope,
 * before any test runs. Serial classes also enter the class list in the module state, which the
 * tests share, so a test that adds a record must take it out again. Creation failures are tried on
 * a copied record whose creation function is swapped. The last test runs the intrusive list on its
 * own with local nodes.
 */
#include "Source/Mac/MacMFC/CObject.h"

#include "Source/Mac/MacMFC/AfxState.h"
#include "Source/Mac/MacMFC/CException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace nv {
namespace {

// A small hierarchy covering each declaration kind:
// CObject <- CShape (dynamic) <- CCircle (dyncreate) <- CDisc (serial), CShape <- CBox (serial, schema 3).
class CShape : public CObject {
    // Gives the class a record without a creation function, so CreateObject on it returns null.
    DECLARE_DYNAMIC(CShape)
public:
    int m_nSides = 0;
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CCircle : public CShape {
    DECLARE_DYNCREATE(CCircle)
public:
    // Constructor and destructor keep a count of live objects, CDisc objects included, so a test
    // can see that what a record created was also destroyed.
    CCircle() { ++s_nLive; }
    ~CCircle() override { --s_nLive; }
    static int s_nLive;
};
int CCircle::s_nLive = 0;
IMPLEMENT_DYNCREATE(CCircle, CShape)

// Registered first, then CBox: the class list must read CBox, CDisc.
class CDisc : public CCircle {
    DECLARE_SERIAL(CDisc)
};
// Schema 0 is a real schema number: the class is registered and counts as serialisable, unlike
// classes whose record holds 0xFFFF.
IMPLEMENT_SERIAL(CDisc, CCircle, 0)

class CBox : public CShape {
    DECLARE_SERIAL(CBox)
};
IMPLEMENT_SERIAL(CBox, CShape, 3)

// Creation functions that fail; installed in records of their own.
CObject* CreateThrowingException() {
    throw new CException;
}
CObject* CreateThrowingOther() {
    throw std::runtime_error("not a framework exception");
}
CObject* CreateThrowingKeptException() {
    // Static, because the object must still exist while the exception is handled and after it. The
    // flag 0 makes Delete leave it alone.
    static CException kept(0);
    throw &kept;
}

// Copies the registered records, head first, into a vector. It is a snapshot: later registrations
// do not appear in it.
std::vector<const CRuntimeClass*> ClassList() {
    std::vector<const CRuntimeClass*> out;
    for (auto* cls = static_cast<CRuntimeClass*>(AfxGetModuleState()->m_classList.m_pHead); cls;
         cls = cls->m_pNextClass)
        out.push_back(cls);
    return out;
}

TEST(CObjectTest, RecordsDescribeTheirClasses) {
    struct Row {
        const CRuntimeClass* cls;
        const char* name;
        int size;
        unsigned schema;
        bool creatable;
        const CRuntimeClass* base;
        bool registered;
    };
    // The expected size of CObject is one pointer, the one to its virtual table, so a data member
    // added there fails the first row. Classes without serial support carry 0xFFFF as schema.
    // CCircle shows that being creatable does not imply being registered.
    const Row rows[] = {
        {RUNTIME_CLASS(CObject), "CObject", sizeof(void*), 0xFFFF, false, nullptr, false},
        {RUNTIME_CLASS(CException), "CException", sizeof(CException), 0xFFFF, false, RUNTIME_CLASS(CObject), false},
        {RUNTIME_CLASS(CShape), "CShape", sizeof(CShape), 0xFFFF, false, RUNTIME_CLASS(CObject), false},
        {RUNTIME_CLASS(CCircle), "CCircle", sizeof(CCircle), 0xFFFF, true, RUNTIME_CLASS(CShape), false},
        {RUNTIME_CLASS(CDisc), "CDisc", sizeof(CDisc), 0, true, RUNTIME_CLASS(CCircle), true},
        {RUNTIME_CLASS(CBox), "CBox", sizeof(CBox), 3, true, RUNTIME_CLASS(CShape), true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_STREQ(r.cls->m_lpszClassName, r.name);
        EXPECT_EQ(r.cls->m_nObjectSize, r.size);
        EXPECT_EQ(r.cls->m_wSchema, r.schema);
        EXPECT_EQ(r.cls->m_pfnCreateObject != nullptr, r.creatable);
        EXPECT_EQ(r.cls->m_pBaseClass, r.base);
        EXPECT_EQ(r.cls->m_pClassInit != nullptr, r.registered);
    }
}

TEST(CObjectTest, IsKindOfFollowsBaseLinks) {
    CDisc disc;
    CBox box;
    const CObject& d = disc;
    EXPECT_EQ(d.GetRuntimeClass(), RUNTIME_CLASS(CDisc));
    // The base chain ends in a null link, yet asking for a null class must give 0 and not match
    // that end.
    EXPECT_EQ(d.IsKindOf(nullptr), 0);
    EXPECT_EQ(d.IsKindOf(RUNTIME_CLASS(CObject)), 1);
    EXPECT_EQ(d.IsKindOf(RUNTIME_CLASS(CShape)), 1);
    EXPECT_EQ(d.IsKindOf(RUNTIME_CLASS(CCircle)), 1);
    EXPECT_EQ(d.IsKindOf(RUNTIME_CLASS(CDisc)), 1);
    // The walk from CDisc passes CCircle, CShape and CObject and never meets CBox, although both
    // derive from CShape.
    EXPECT_EQ(d.IsKindOf(RUNTIME_CLASS(CBox)), 0);
    EXPECT_EQ(box.IsKindOf(RUNTIME_CLASS(CCircle)), 0);

    EXPECT_EQ(RUNTIME_CLASS(CBox)->IsDerivedFrom(RUNTIME_CLASS(CObject)), 1);
    EXPECT_EQ(RUNTIME_CLASS(CObject)->IsDerivedFrom(RUNTIME_CLASS(CBox)), 0);
    EXPECT_EQ(RUNTIME_CLASS(CBox)->IsDerivedFrom(nullptr), 0);

    // CDisc has schema 0 and is serialisable, CShape has 0xFFFF and is not; a test of the schema
    // for zero would get both wrong.
    EXPECT_EQ(disc.IsSerializable(), 1);
    CShape shape;
    EXPECT_EQ(shape.IsSerializable(), 0);
    EXPECT_EQ(shape.IsView(), 0);
}

TEST(CObjectTest, DownCasts) {
    CDisc disc;
    CBox box;
    CObject* pDisc = &disc;
    CObject* pBox = &box;
    EXPECT_EQ(DYNAMIC_DOWNCAST(CCircle, pDisc), &disc);
    // A wrong class and a null pointer both give null, so a caller cannot tell the two apart by
    // the result.
    EXPECT_EQ(DYNAMIC_DOWNCAST(CCircle, pBox), nullptr);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CCircle, static_cast<CObject*>(nullptr)), nullptr);
    EXPECT_EQ(STATIC_DOWNCAST(CBox, pBox), &box);
}

TEST(CObjectTest, CreateObjectMakesTheRecordsClass) {
    EXPECT_EQ(RUNTIME_CLASS(CShape)->CreateObject(), nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CException)->CreateObject(), nullptr);

    for (CRuntimeClass* cls : {RUNTIME_CLASS(CCircle), RUNTIME_CLASS(CDisc), RUNTIME_CLASS(CBox)}) {
        SCOPED_TRACE(cls->m_lpszClassName);
        CObject* obj = cls->CreateObject();
        ASSERT_NE(obj, nullptr);
        // Inherited creation would show here: a CDisc record that used the function of CCircle
        // would return an object with the wrong record.
        EXPECT_EQ(obj->GetRuntimeClass(), cls);
        delete obj;
    }
    // Of the three classes, CCircle and CDisc count their objects. Zero shows that deleting
    // through a CObject pointer reached the derived destructors.
    EXPECT_EQ(CCircle::s_nLive, 0);

    // Classes are never found by name, not even registered ones.
    EXPECT_EQ(CRuntimeClass::FromName("CDisc"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(L"CDisc"), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject("CDisc"), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject(L"CDisc"), nullptr);
}

TEST(CObjectTest, CreateObjectSwallowsFrameworkExceptionsOnly) {
    // The thrown exception is released (the leak checker would report it otherwise).
    CRuntimeClass throwing = *RUNTIME_CLASS(CShape);
    // Only the local copy is changed; the record of CShape is shared by the whole program and must
    // keep its null creation function.
    throwing.m_pfnCreateObject = &CreateThrowingException;
    EXPECT_EQ(throwing.CreateObject(), nullptr);

    // An exception its thrower keeps (auto-delete 0) survives the release.
    throwing.m_pfnCreateObject = &CreateThrowingKeptException;
    EXPECT_EQ(throwing.CreateObject(), nullptr);

    throwing.m_pfnCreateObject = &CreateThrowingOther;
    EXPECT_THROW(throwing.CreateObject(), std::runtime_error);
}

TEST(CObjectTest, ExceptionDeleteHonoursAutoDeleteFlag) {
    // The value -1 is in the loop because it is non-zero and must still not free the object, so
    // Delete cannot simply test the flag for truth.
    for (int flag : {0, -1}) {
        CException kept(flag);
        kept.Delete(); // must not free a stack object
        EXPECT_EQ(kept.m_bAutoDelete, flag);
    }
    CException* owned = new CException;
    EXPECT_EQ(owned->m_bAutoDelete, 1);
    owned->Delete(); // freed; the leak checker would report it otherwise
}

TEST(CObjectTest, SerialClassesRegisterAtTheHead) {
    std::vector<const CRuntimeClass*> list = ClassList();
    auto find = [&](const CRuntimeClass* cls) { return std::find(list.begin(), list.end(), cls); };
    ASSERT_NE(find(RUNTIME_CLASS(CBox)), list.end());
    // Registered in definition order, each at the head: CBox comes directly before CDisc.
    ASSERT_NE(find(RUNTIME_CLASS(CDisc)), list.end());
    // Both classes are known to be in the list by now. Otherwise a missing CDisc, found as end(),
    // would compare equal when CBox is the last entry.
    EXPECT_EQ(find(RUNTIME_CLASS(CBox)) + 1, find(RUNTIME_CLASS(CDisc)));
    // Only serialisable classes register.
    EXPECT_EQ(find(RUNTIME_CLASS(CCircle)), list.end());
    EXPECT_EQ(find(RUNTIME_CLASS(CShape)), list.end());

    // This record lives on the stack, so it must be removed before the test returns, or the shared
    // list would keep a dangling pointer.
    CRuntimeClass extra = {"CExtra", 0, 0, nullptr, RUNTIME_CLASS(CObject), nullptr, nullptr};
    const void* oldHead = AfxGetModuleState()->m_classList.m_pHead;
    AfxClassInit(&extra);
    EXPECT_EQ(AfxGetModuleState()->m_classList.m_pHead, &extra);
    EXPECT_EQ(extra.m_pNextClass, oldHead);
    EXPECT_EQ(AfxGetModuleState()->m_classList.Remove(&extra), 1);
    EXPECT_EQ(AfxGetModuleState()->m_classList.m_pHead, oldHead);
    // Removing a record that is no longer listed returns 0, and the list stays usable.
    EXPECT_EQ(AfxGetModuleState()->m_classList.Remove(&extra), 0);
}

TEST(CObjectTest, SimpleListRemovesFromAnyPosition) {
    struct CNode {
        int m_value;
        CNode* m_pNext;
    };
    CNode a{1, nullptr}, b{2, nullptr}, c{3, nullptr}, stranger{4, nullptr};
    // The list stores no nodes of its own. It links the caller's objects through the pointer found
    // at this byte offset, so the nodes must outlive their membership.
    CSimpleList list(static_cast<int>(offsetof(CNode, m_pNext)));
    list.AddHead(&a);
    list.AddHead(&b);
    list.AddHead(&c); // c, b, a
    EXPECT_EQ(list.Remove(&stranger), 0);
    EXPECT_EQ(list.Remove(nullptr), 0);
    EXPECT_EQ(list.Remove(&b), 1); // middle
    // Taking out the middle node must join its neighbours: c, b, a becomes c, a.
    EXPECT_EQ(c.m_pNext, &a);
    EXPECT_EQ(list.Remove(&a), 1); // tail
    EXPECT_EQ(c.m_pNext, nullptr);
    EXPECT_EQ(list.Remove(&c), 1); // head
    EXPECT_EQ(list.m_pHead, nullptr);
}

} // namespace
} // namespace nv
