/*
 * Pins down an image list that holds a handle but cannot create one: the Create forms and
 * DeleteImageList report 0, while Attach and Detach only set and clear the stored value.
 */
#include "Source/Mac/MacMFC/ImageList.h"

#include <gtest/gtest.h>

#include <memory>

namespace nv {
namespace {

// The address of a static gives a handle that is non-null and the same on each call, so results
// can be compared with it.
HIMAGELIST FakeHandle() {
    static int s_token;
    return reinterpret_cast<HIMAGELIST>(&s_token);
}

TEST(ImageListTest, CreationReportsFailure) {
    CImageList list, other;
    EXPECT_EQ(list.m_hImageList, nullptr);
    EXPECT_EQ(list.Create(16, 16, 0, 4, 4), 0);
    EXPECT_EQ(list.Create(100u, 16, 4, 0xFF00FFu), 0);
    EXPECT_EQ(list.Create("IDB_TOOLS", 16, 4, 0xFF00FFu), 0);
    EXPECT_EQ(list.Create(list, 0, other, 0, 1, 1), 0);
    EXPECT_EQ(list.DeleteImageList(), 0);
    EXPECT_EQ(list.m_hImageList, nullptr);
}

TEST(ImageListTest, AttachAndDetach) {
    CImageList list;
    EXPECT_EQ(list.Attach(nullptr), 0);
    EXPECT_EQ(list.m_hImageList, nullptr);
    EXPECT_EQ(list.Attach(FakeHandle()), 1);
    EXPECT_EQ(list.m_hImageList, FakeHandle());
    EXPECT_EQ(list.Detach(), FakeHandle());
    EXPECT_EQ(list.m_hImageList, nullptr);
    // The first Detach already cleared the handle, so a second one has nothing to give back.
    EXPECT_EQ(list.Detach(), nullptr);
}

TEST(ImageListTest, ThereIsNoHandleMap) {
    EXPECT_EQ(afxMapHIMAGELIST(0), nullptr);
    EXPECT_EQ(afxMapHIMAGELIST(1), nullptr);
    CImageList list;
    // With a real handle attached, a null result below means that no lookup takes place, not that
    // the handle is unknown.
    list.Attach(FakeHandle());
    EXPECT_EQ(CImageList::FromHandle(FakeHandle()), nullptr);
    EXPECT_EQ(CImageList::FromHandlePermanent(FakeHandle()), nullptr);
    EXPECT_EQ(CImageList::FromHandle(nullptr), nullptr);
    // Takes the fake handle out again, so the list's destructor never meets it.
    list.Detach();
}

TEST(ImageListTest, RunTimeClassRecord) {
    const CRuntimeClass* cls = RUNTIME_CLASS(CImageList);
    EXPECT_STREQ(cls->m_lpszClassName, "CImageList");
    // 0xFFFF is MFC's schema value for a class without serialization; creating it from its record
    // still works.
    EXPECT_EQ(cls->m_wSchema, 0xFFFFu);
    EXPECT_EQ(cls->m_pClassInit, nullptr);
    std::unique_ptr<CObject> created(RUNTIME_CLASS(CImageList)->CreateObject());
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(CImageList)));
    EXPECT_EQ(static_cast<CImageList*>(created.get())->m_hImageList, nullptr);
}

} // namespace
} // namespace nv
