#include "Source/UI/Themes/BitmapList.h"

#include "Source/Mac/MacMFC/GDI/CBitmap.h"
#include "Source/Mac/MacOthers/System/MacCursor.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

constexpr int kTestCursorId = 20602;

// The map installs the framework's lookup when the program starts: the framework's cursor loader reads the
// cursor files through it.
TEST(BitmapList, TheFrameworkFindsCursorsThroughTheMap) {
    nvtest::EnsureApplication();
    CCursor::FreeCursors();
    ASSERT_EQ(g_BitmapList.m_mapCursors.count(kTestCursorId), 0u);

    // An unknown id gains an empty entry and gives no cursor, without a message.
    EXPECT_EQ(LookupBitmapPath(kTestCursorId, CBitmap::TypeCursor), nullptr);
    EXPECT_EQ(g_BitmapList.m_mapCursors.count(kTestCursorId), 1u);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(kTestCursorId)), nullptr);

    g_BitmapList.m_mapCursors[kTestCursorId] = nvtest::FixturePath("cursors/corner.cur");
    auto* cursor = static_cast<CCursor*>(LoadCursorA(nullptr, MAKEINTRESOURCEA(kTestCursorId)));
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->GetQCursor().hotSpot(), QPoint(3, 5));
    EXPECT_EQ(LookupBitmapPath(kTestCursorId, CBitmap::TypeBitmap), nullptr) << "the maps are separate";

    g_BitmapList.m_mapCursors.erase(kTestCursorId);
    CCursor::FreeCursors();
}

} // namespace
} // namespace nv
