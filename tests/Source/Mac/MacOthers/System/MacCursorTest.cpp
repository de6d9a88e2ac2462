/*
 * Exercises cursor loading by numeric id, the cache behind it, the parsing of cursor files and the
 * bitmaps that share the same path lookup. A load request goes to the standard shapes or, for
 * application ids, through an installed lookup function to a file whose header supplies the hot
 * spot. The fixture installs a lookup over a small map of test files. Cache and lookup are global
 * state, so they are reset around each test.
 */
#include "Source/Mac/MacOthers/System/MacCursor.h"

#include "Source/Mac/MacMFC/GDI/CBitmap.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

#include <QBitmap>
#include <QByteArray>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>

#include <map>
#include <string>

namespace nv {
namespace {

constexpr int kCrossId = 20603;
constexpr int kCornerId = 342;
constexpr int kBadLengthId = 212;
// This id is in the map but its file does not exist, which is a different failure from an id the
// map does not hold, such as 4711 below.
constexpr int kMissingFileId = 165;

// The cursor map of the tests: ids to the fixture files, as the theme layer's map gives them.
std::map<int, const char*>& TestCursorMap() {
    // Built on the first call and kept for the rest of the process, so the lookup does not rebuild
    // it for each cursor.
    static std::map<int, const char*> map = {
        {kCrossId, nvtest::FixturePath("cursors/cross.cur")},
        {kCornerId, nvtest::FixturePath("cursors/corner.cur")},
        {kBadLengthId, nvtest::FixturePath("cursors/cross-bad-length.cur")},
        {kMissingFileId, nvtest::FixturePath("cursors/no-such-file.cur")},
    };
    return map;
}

// Answers for cursors alone. A request for a bitmap gets null even when the id is in the map,
// which the bitmap test at the end relies on.
const char* TestLookup(unsigned nID, CBitmap::Type type) {
    if (type != CBitmap::TypeCursor)
        return nullptr;
    const auto found = TestCursorMap().find(static_cast<int>(nID));
    return found == TestCursorMap().end() ? nullptr : found->second;
}

class CursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::EnsureApplication();
        // Cursors cached by an earlier test would hide whether this one really loads, so the cache
        // is emptied before the lookup is replaced.
        CCursor::FreeCursors();
        previous = SetBitmapPathLookup(&TestLookup);
    }
    void TearDown() override {
        // The previous lookup returns first, then the cursors loaded through the test map are
        // dropped so that none of them outlives the test.
        SetBitmapPathLookup(previous);
        CCursor::FreeCursors();
    }

    // Goes through the free function, which loads on a miss. CCursor::LoadCursorA, used directly
    // in some tests, just asks the cache and gives null for an id not loaded yet.
    static CCursor* Load(int nID) { return static_cast<CCursor*>(LoadCursorA(nullptr, MAKEINTRESOURCEA(nID))); }

    BitmapPathLookup previous = nullptr;
};

TEST_F(CursorTest, StandardCursorsAreCachedUntilDestroyed) {
    CCursor* wait = Load(32514);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(Load(32514), wait);
    EXPECT_EQ(CCursor::LoadCursorA(32514), wait);

    // The pointer is dead after this call; the checks that follow ask by id and do not touch it.
    EXPECT_EQ(DestroyCursor(wait), 1);
    EXPECT_EQ(CCursor::LoadCursorA(32514), nullptr) << "a destroyed cursor leaves the cache";
    CCursor* again = Load(32514);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetQCursor().shape(), Qt::WaitCursor);

    // Not in the cache (any more): nothing to destroy.
    EXPECT_EQ(DestroyCursor(nullptr), 0);
    // This cursor lives on the stack and never entered the cache, so the call must answer 0 and
    // must not delete it.
    CThemeCursor stray(Qt::ArrowCursor);
    EXPECT_EQ(CCursor::DestroyCursor(&stray), 0);
}

TEST_F(CursorTest, StandardIdsGiveTheirQtShapes) {
    const std::pair<int, Qt::CursorShape> cases[] = {
        {32512, Qt::ArrowCursor},     {32641, Qt::ArrowCursor},    {32513, Qt::IBeamCursor},
        {32514, Qt::WaitCursor},      {32515, Qt::CrossCursor},    {32516, Qt::UpArrowCursor},
        {32640, Qt::SizeAllCursor},   {32646, Qt::SizeAllCursor},  {32642, Qt::SizeFDiagCursor},
        {32643, Qt::SizeBDiagCursor}, {32644, Qt::SizeHorCursor},  {32645, Qt::SizeVerCursor},
        {32648, Qt::BlankCursor},     {32649, Qt::OpenHandCursor}, {32650, Qt::BusyCursor},
        {32651, Qt::WhatsThisCursor},
    };
    for (const auto& [id, shape] : cases) {
        // The dynamic_cast also proves the kind of object: standard ids give a CThemeCursor, while
        // ids from the map give a CNamedPixMapCursor.
        auto* cursor = dynamic_cast<CThemeCursor*>(Load(id));
        ASSERT_NE(cursor, nullptr) << id;
        EXPECT_EQ(cursor->GetShape(), shape) << id;
        EXPECT_EQ(cursor->GetQCursor().shape(), shape) << id;
    }
    // Between and beyond the standard ids, with nothing in the cursor map: no cursor.
    EXPECT_EQ(Load(32647), nullptr);
    EXPECT_EQ(Load(32517), nullptr);
}

TEST_F(CursorTest, ApplicationCursorsLoadFromTheCursorMapWithTheirHotSpot) {
    CCursor* cross = Load(kCrossId);
    ASSERT_NE(cross, nullptr);
    EXPECT_NE(dynamic_cast<CNamedPixMapCursor*>(cross), nullptr);
    EXPECT_EQ(cross->GetQCursor().hotSpot(), QPoint(15, 16));
    EXPECT_EQ(cross->GetQCursor().pixmap().size(), QSize(32, 32));
    EXPECT_EQ(Load(kCrossId), cross) << "loaded once, then taken from the cache";

    CCursor* corner = Load(kCornerId);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->GetQCursor().hotSpot(), QPoint(3, 5));

    // The id is the low 16 bits of the resource name.
    EXPECT_EQ(LoadCursorA(nullptr, reinterpret_cast<const char*>(std::uintptr_t{0x10000} + kCrossId)), cross);

    QWidget widget;
    // The return value is null even though the cursor is applied, so success has to be read from
    // the widget.
    EXPECT_EQ(SetCursor(cross, &widget), nullptr);
    EXPECT_EQ(widget.cursor().hotSpot(), QPoint(15, 16));
    SetCursor(nullptr, &widget); // nothing for a null cursor
    EXPECT_EQ(widget.cursor().hotSpot(), QPoint(15, 16));
    EXPECT_FALSE(cross->SetCursor(nullptr));
}

TEST_F(CursorTest, FilesThatAreNoCursorFileGiveNoCursorAndStayOutOfTheCache) {
    // A length that is not 2 more than a multiple of 4, a file that is not there, an id the map does not know.
    for (int id : {kBadLengthId, kMissingFileId, 4711}) {
        EXPECT_EQ(Load(id), nullptr) << id;
        EXPECT_EQ(CCursor::LoadCursorA(id), nullptr) << id;
    }
    // One header serves all three refusals: a bad length, a null path and an empty path.
    CNamedPixMapCursor::WinCursor header;
    EXPECT_FALSE(CNamedPixMapCursor::LoadWinCursor(nvtest::FixturePath("cursors/cross-bad-length.cur"), header));
    EXPECT_FALSE(CNamedPixMapCursor::LoadWinCursor(nullptr, header));
    EXPECT_FALSE(CNamedPixMapCursor::LoadWinCursor("", header));
}

TEST_F(CursorTest, TheHeaderIsReadLittleEndianWithSignedHotSpots) {
    CNamedPixMapCursor::WinCursor header;
    ASSERT_TRUE(CNamedPixMapCursor::LoadWinCursor(nvtest::FixturePath("cursors/cross.cur"), header));
    EXPECT_EQ(header.reserved, 0);
    // Type 2 marks a cursor in the Windows icon and cursor format; an icon has 1.
    EXPECT_EQ(header.type, 2);
    EXPECT_EQ(header.count, 1);
    EXPECT_EQ(header.width, 32);
    EXPECT_EQ(header.height, 32);
    EXPECT_EQ(header.xHotSpot, 15);
    EXPECT_EQ(header.yHotSpot, 16);
    // The bytes are 0x30 then 0x01, low byte first: 0x30 + 0x01 * 256 = 48 + 256 = 304.
    EXPECT_EQ(header.rest[0], 0x30) << "the image size (304) follows the hot spot";
    EXPECT_EQ(header.rest[1], 0x01);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The QFile is closed when the lambda returns, so the bytes are on disk before LoadWinCursor
    // opens the path.
    const auto write = [&](const char* name, QByteArray bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path.toStdString();
    };
    // Hot spot -1, -2 in a file of 74 bytes.
    QByteArray negative(74, '\0');
    // Bytes 10 and 11 hold the x hot spot, 12 and 13 the y. FF FF reads as 0xFFFF, which is -1 as
    // a signed 16-bit value, and FE FF reads as 0xFFFE, which is -2. The file length passes the
    // length rule, as 74 = 4 * 18 + 2.
    negative[10] = '\xFF';
    negative[11] = '\xFF';
    negative[12] = '\xFE';
    negative[13] = '\xFF';
    const std::string negativePath = write("negative.cur", negative);
    ASSERT_TRUE(CNamedPixMapCursor::LoadWinCursor(negativePath.c_str(), header));
    EXPECT_EQ(header.xHotSpot, -1);
    EXPECT_EQ(header.yHotSpot, -2);

    // The right length modulo 4 but shorter than the header: refused.
    const std::string shortPath = write("short.cur", QByteArray(66, '\0'));
    // 66 = 4 * 16 + 2 passes the length rule, so it takes a separate check of the minimum size to
    // refuse this file.
    EXPECT_FALSE(CNamedPixMapCursor::LoadWinCursor(shortPath.c_str(), header));
}

TEST_F(CursorTest, WithoutAMapNoApplicationCursorLoads) {
    // TearDown still puts the previous lookup back, so clearing it here does not leak into other
    // tests.
    SetBitmapPathLookup(nullptr);
    EXPECT_EQ(Load(kCrossId), nullptr);
    EXPECT_EQ(LookupBitmapPath(kCrossId, CBitmap::TypeCursor), nullptr);
    EXPECT_EQ(LoadCursorW(nullptr, L"x"), nullptr);
}

TEST_F(CursorTest, BitmapsLoadByIdFromTheirMap) {
    // The same cursor file is read as a picture here; no cursor object is involved.
    CBitmap cursorPicture(kCrossId, CBitmap::TypeCursor);
    ASSERT_TRUE(cursorPicture.IsValid());
    EXPECT_EQ(cursorPicture.GetSize().cx, 32);
    EXPECT_EQ(cursorPicture.GetSafeHandle(), &cursorPicture);

    // The cursor id names nothing in the bitmap map; a path that names no file leaves a null pixmap.
    CBitmap bitmap;
    EXPECT_FALSE(bitmap.LoadBitmapA(kCrossId, CBitmap::TypeBitmap));
    EXPECT_FALSE(bitmap.IsValid());
    // Here the lookup succeeds and the file is missing. The load reports failure but leaves a
    // pixmap object behind, so IsValid is true while the pixmap is null and the safe handle is
    // null. IsValid alone therefore does not tell that there is a picture.
    EXPECT_FALSE(bitmap.LoadBitmapA(kMissingFileId, CBitmap::TypeCursor));
    ASSERT_TRUE(bitmap.IsValid());
    EXPECT_TRUE(bitmap.GetPixmap()->isNull());
    EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);
    EXPECT_FALSE(bitmap.LoadBitmapA(kCrossId, static_cast<CBitmap::Type>(2)));
}

} // namespace
} // namespace nv
