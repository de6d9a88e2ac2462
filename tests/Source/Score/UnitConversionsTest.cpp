/*
 * Checks the conversions between numbered units, page sizes and the rectangle and point types of
 * two libraries, and the text a printer makes of a chunk tree. The conversion tests feed plain
 * values through and compare the numbers, including unsupported units and values that do not fit.
 * The printer tests build small events by hand and compare the whole output, so indentation, order
 * and line ends all count.
 */
#include "Source/Score/UnitConversions.h"

#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <gtest/gtest.h>

using namespace nv;

TEST(UnitConversionsTest, ConvertFollowsItsTableOfUnitPairs) {
    // Unit 0 depends on the resolution: 254 at 100 becomes 2.54 of unit 1, and 2 of unit 1 at 300
    // becomes 600. One of unit 2 is 39.37 of unit 1, so 3937 gives 100. Equal units return the
    // value unchanged, and unit 3 gives 0 in either direction.
    const struct {
        double value;
        int from, to, resolution;
        double expected;
    } cases[] = {
        {254, 0, 1, 100, 2.54}, {2, 1, 0, 300, 600},   {1, 2, 1, 0, 39.37},  {5, 0, 3, 72, 0},  {3937, 1, 2, 0, 100},
        {7, 2, 2, 0, 7},        {2, 2, 0, 1000, 2000}, {1000, 0, 2, 500, 2}, {1, 3, 0, 300, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(CUnit::Convert(c.value, c.from, c.to, c.resolution), c.expected, 0.005)
            << c.value << " from " << c.from << " to " << c.to;
}

// With a resolution the size is scaled to whole dots, as in 14 times 100 for the legal height;
// without one it is returned unscaled, as 11.0. A form number of 4 gives 0.
TEST(UnitConversionsTest, PageFormSizes) {
    EXPECT_EQ(CUnit::PageFormWidth(pfA4, 300), 2485);
    EXPECT_EQ(CUnit::PageFormHeight(pfLegal, 100), 1400);
    EXPECT_DOUBLE_EQ(CUnit::PageFormHeight(pfLetterAlt), 11.0);
    EXPECT_EQ(CUnit::PageFormWidth(static_cast<EnumPageForm>(4), 300), 0);
}

// One side stores edges and the other an origin with a size: 110 - 10 gives the width 100 and 70 -
// 20 the height 50. Converting back restores the edges.
TEST(UnitConversionsTest, RectanglesBetweenTheTwoLibraries) {
    const CRect rect(10, 20, 110, 70);
    const quillon::Rect q = QuillonUtil::toQuillonRect(rect);
    EXPECT_EQ(q.x, 10);
    EXPECT_EQ(q.y, 20);
    EXPECT_EQ(q.width, 100);
    EXPECT_EQ(q.height, 50);
    EXPECT_EQ(QuillonUtil::toCRect(q), rect);

    // The target's fields hold 16 bits, so 70000 wraps to 70000 - 65536 = 4464. They are signed,
    // so -3 survives.
    const NVRECT cut = QuillonUtil::toNVRECT(CRect(1, 2, 70000, -3));
    EXPECT_EQ(cut.right, 4464);
    EXPECT_EQ(cut.bottom, -3);
    EXPECT_EQ(QuillonUtil::toCRect(cut), CRect(1, 2, 4464, -3));
    EXPECT_EQ(QuillonUtil::toNVRECT(q).bottom, 70);

    quillon::Point point;
    QuillonUtil::toQuillonPoint(CPoint(-4, 9), point);
    EXPECT_EQ(point.x, -4);
    EXPECT_EQ(point.y, 9);

    EXPECT_EQ(Print(CRect(1, 2, 3, 4)), "CRect( 1, 2, 3, 4 )");
    EXPECT_EQ(Print(quillon::Rect{5, 6, 7, 8}), "Rect( 5, 6, 7, 8 )");
}

TEST(UnitConversionsTest, TheChunkPrinterListsAnEventAndItsDurations) {
    CVerticalEventChunk event(1);
    EXPECT_EQ(ChunkTreePrinter::PrintToString(event), "vevent chunk: vert\n");

    auto* rest = new CRestChunk(2);
    // The printer writes left, top, width, height and then the number passed first: 40 - 10 = 30
    // and 60 - 20 = 40, followed by 3.
    rest->SetRecogRect(CRecogRect(3, CRect(10, 20, 40, 60)));
    int slot = 1;
    ASSERT_TRUE(event.InsertStem(rest, slot));
    EXPECT_EQ(ChunkTreePrinter::PrintToString(event),
              "vevent chunk: vert\n"
              "  unhandled duration chunk: rest recogRect: [10, 20, 30, 40, 3]\n");

    // The same kind of chunk gets another label at the top level: without an event around it, it
    // is no longer listed as a duration chunk.
    CRestChunk alone(3);
    EXPECT_EQ(ChunkTreePrinter::PrintToString(alone), "unhandled chunk: rest\n");
}

TEST(UnitConversionsTest, TheChunkPrinterListsAStemWithItsNotesInPitchOrder) {
    CMeasure measure(1);
    auto* event = new CVerticalEventChunk(2);
    measure.InsertChunk(event);
    // This rest is given no recognition rectangle, so the output shows the default: four zeros and
    // -1.
    auto* rest = new CRestChunk(3);
    int slot = 0;
    ASSERT_TRUE(event->InsertStem(rest, slot));
    auto* stem = new CStemChunk(4, ENF_DURATION_QUARTER, 0);
    stem->SetRecogRect(CRecogRect(1, CRect(5, 6, 8, 10)));
    slot = 2;
    ASSERT_TRUE(event->InsertStem(stem, slot));
    // Inserted high before low: the printer follows the stem's pitch order, not the order of insertion.
    auto* high = new CNoteChunk(5, 0x88004, ACC_NONE);
    high->SetRecogRect(CRecogRect(1, CRect(0, 0, 2, 3)));
    auto* low = new CNoteChunk(6, 0x88000, ACC_NONE);
    low->SetRecogRect(CRecogRect(1, CRect(4, 4, 5, 5)));
    ASSERT_TRUE(high->InsertSelf(stem));
    ASSERT_TRUE(low->InsertSelf(stem));

    // Children are listed by slot, the rest in 0 before the stem in 2, and the empty slot 1 leaves
    // no line. Each level indents by two more spaces.
    EXPECT_EQ(ChunkTreePrinter::PrintToString(*event), "vevent chunk: vert\n"
                                                       "  unhandled duration chunk: rest recogRect: [0, 0, 0, 0, -1]\n"
                                                       "  stem chunk: stem recogRect: [5, 6, 3, 4, 1]\n"
                                                       "    note chunk: note recogRect: [4, 4, 1, 1, 1]\n"
                                                       "    note chunk: note recogRect: [0, 0, 2, 3, 1]\n");
}
