// The music-font manager's sizes and font slots: what Use keeps, and the font record each slot is made from.
#include "Source/Score/Pagging/BrevinFont.h"

#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

using nv::CBrevinFont;
using nv::tagLOGFONTA;

// Exposes the slot bookkeeping so that a test can see what Use drops.
class Manager : public CBrevinFont {
public:
    void MarkCreated(int slot) { m_abCreated[slot] = true; }
    void SetDocument(nv::IScoreDocument* doc) { m_pDocument = doc; }
};

// A document with the text settings of the font slots.
class FontSettingsDocument : public nvtest::CTestScoreDocument {
public:
    FontSettingsDocument() {
        InitializeProperties(false);
        auto group = [this](unsigned g, const char* face, bool bold, bool italic, bool underline, int size) {
            CreateItem_string(g, false, face, false);
            CreateItem_bool(g + 1, false, bold);
            CreateItem_bool(g + 2, false, italic);
            CreateItem_bool(g + 3, false, underline);
            CreateItem_int(g + 4, false, size);
        };
        group(8256, "Times New Roman", true, true, false, 100);
        group(8262, "Times New Roman", true, true, false, 100);
        group(8268, "Times New Roman", true, true, false, 150);
        group(8274, "Times New Roman", true, true, false, 50);
        group(8280, "Times New Roman", true, true, false, 100);
        group(8286, "Times New Roman", false, true, true, 100);
        group(8293, "Arial", false, false, false, 100);
        CreateItem_string(8197, false, "Liberation Serif", false);
        CreateItem_bool(8198, false, true); // chord names italic
        CreateItem_bool(8200, false, false);
        CreateItem_int(8201, false, 200);
        CreateItem_string(8213, false, "Times New Roman", false);
        CreateItem_int(8214, false, 100);
    }
};

TEST(BrevinFontTest, UseKeepsTheSlotsOnlyWhileSizesZoomAndDeviceStayTheSame) {
    Manager font;
    nv::CDC dc, other;
    font.Use(&dc, 20, 24, 100.0);
    EXPECT_EQ(dc.GetBkMode(), 1);       // transparent
    EXPECT_EQ(dc.SetTextAlign(0), 24u); // baseline-left
    EXPECT_EQ(font.GetChordLabelBase(), 533);

    font.MarkCreated(0);
    font.MarkCreated(17);
    font.Use(&dc, 20, 24, 100.0);
    EXPECT_TRUE(font.IsSlotCreated(0));
    EXPECT_TRUE(font.IsSlotCreated(17));

    struct Change {
        nv::CDC* dc;
        int line, typical;
        double zoom;
    };
    const Change changes[] = {
        {&other, 20, 24, 100.0}, {&dc, 21, 24, 100.0}, {&dc, 20, 25, 100.0}, {&dc, 20, 24, 100.000001}};
    for (const Change& c : changes) {
        font.Use(&dc, 20, 24, 100.0);
        font.MarkCreated(3);
        font.Use(c.dc, c.line, c.typical, c.zoom);
        EXPECT_FALSE(font.IsSlotCreated(3)) << c.line << " " << c.typical << " " << c.zoom;
    }
    font.MarkCreated(3);
    font.Reset();
    EXPECT_FALSE(font.IsSlotCreated(3));

    // Without a device context only the sizes are kept.
    font.Use(nullptr, 12, 12, 100.0);
    EXPECT_EQ(font.GetLineDistance(), 12);
    EXPECT_EQ(font.GetFontDC(), nullptr);
}

TEST(BrevinFontTest, SlotsAreSizedFromTheStaffTheScoreAndTheDocumentSettings) {
    FontSettingsDocument doc;
    Manager font;
    font.SetDocument(&doc);
    font.Use(nullptr, 20, 24, 100.0);
    struct Expected {
        int slot;
        int height;
        const char* face;
        int weight;
        int italic, underline, charset;
    };
    const Expected cases[] = {
        {0, 117, "Brevin12", 0, 0, 0, 2},           // 20 x 440 / 75
        {1, 76, "Brevin12", 0, 0, 0, 2},            // 153, at the coda size of 50 %
        {2, 42, "Times New Roman", 700, 1, 0, 1},   //
        {4, 38, "Arial", 0, 0, 0, 1},               // from the typical line distance
        {5, 44, "Arial", 700, 0, 0, 1},             //
        {9, 96, "Times New Roman", 700, 1, 0, 1},   // 64 at 150 %
        {11, 61, "Times New Roman", 0, 1, 1, 1},    // expression: italic and underlined
        {15, 38, "Times New Roman", 700, 1, 0, 1},  // (64 x 60 + 50) / 100
        {16, 2842, "Liberation Serif", 0, 1, 0, 1}, // chord names from zoom x 16 / 3
        {17, 5798, "Brevin12", 0, 1, 0, 2},         //
        {18, 2132, "Liberation Serif", 0, 1, 0, 1}, //
        {20, 42, "Arial", 700, 1, 0, 1},            //
    };
    for (const Expected& e : cases) {
        tagLOGFONTA lf;
        ASSERT_TRUE(font.GetSlotLogFont(e.slot, lf));
        EXPECT_EQ(lf.lfHeight, e.height) << "slot " << e.slot;
        EXPECT_STREQ(lf.lfFaceName, e.face) << "slot " << e.slot;
        EXPECT_EQ(lf.lfWeight, e.weight) << "slot " << e.slot;
        EXPECT_EQ(lf.lfItalic, e.italic) << "slot " << e.slot;
        EXPECT_EQ(lf.lfUnderline, e.underline) << "slot " << e.slot;
        EXPECT_EQ(lf.lfCharSet, e.charset) << "slot " << e.slot;
        EXPECT_EQ(lf.lfWidth, 0);
        EXPECT_EQ(lf.lfOrientation, 0);
        EXPECT_EQ(font.ResolveSlot(e.slot), e.slot);
    }
    tagLOGFONTA lf;
    EXPECT_FALSE(font.GetSlotLogFont(21, lf));
    EXPECT_FALSE(font.GetSlotLogFont(-1, lf));
}

TEST(BrevinFontTest, WithoutADocumentTheSettingSlotsFallBackToFixedFonts) {
    Manager font;
    font.Use(nullptr, 12, 12, 100.0);
    for (int slot : {6, 9, 10, 11, 15, 16, 18})
        EXPECT_EQ(font.ResolveSlot(slot), 2) << slot;
    for (int slot : {7, 8})
        EXPECT_EQ(font.ResolveSlot(slot), 4) << slot;
    for (int slot : {0, 1, 4, 17, 19, 20})
        EXPECT_EQ(font.ResolveSlot(slot), slot) << slot;
    EXPECT_EQ(font.ResolveSlot(21), -1);

    tagLOGFONTA lf;
    ASSERT_TRUE(font.GetSlotLogFont(4, lf));
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    EXPECT_EQ(lf.lfHeight, 12 * 120 / 75);
    ASSERT_TRUE(font.GetSlotLogFont(1, lf));
    EXPECT_EQ(lf.lfHeight, 12 * 576 / 75);
}

// A layout without staff rows leaves the typical line distance at the largest int: the text slots sized from
// it must not overflow.
TEST(BrevinFontTest, TextSlotsOfALayoutWithoutRowsDoNotOverflow) {
    Manager font;
    font.Use(nullptr, 20, INT_MAX, 100.0);
    tagLOGFONTA lf;
    ASSERT_TRUE(font.GetSlotLogFont(9, lf));
    EXPECT_EQ(lf.lfHeight, INT_MAX);
}

// Fonts are made once per key: a paint pass selects slots thousands of times.
TEST(BrevinFontTest, ASecondUseWithTheSameKeyCreatesNoFont) {
    FontSettingsDocument doc;
    Manager font;
    font.SetDocument(&doc);
    nv::CDC dc;
    font.Use(&dc, 20, 24, 100.0);
    for (int slot = 0; slot < CBrevinFont::kSlotCount; ++slot) {
        font.SelectFont(slot);
        ASSERT_TRUE(font.IsSlotCreated(slot)) << slot;
        ASSERT_NE(dc.GetCurrentFont(), nullptr);
        EXPECT_EQ(dc.GetCurrentFont()->GetLogFontRef().lfHeight, font.GetSlotHeight(slot)) << slot;
    }
    font.SelectFont(9);
    nv::CFont* dynamics = dc.GetCurrentFont();
    EXPECT_EQ(font.GetSlotHeight(9), 96);

    // A changed setting is not read again while the slot lives: the font made first is what is selected.
    doc.SetPropertyValue_int(8272, 100);
    font.Use(&dc, 20, 24, 100.0);
    for (int slot = 0; slot < CBrevinFont::kSlotCount; ++slot)
        EXPECT_TRUE(font.IsSlotCreated(slot)) << slot;
    font.SelectFont(9);
    EXPECT_EQ(dc.GetCurrentFont(), dynamics);
    EXPECT_EQ(dc.GetCurrentFont()->GetLogFontRef().lfHeight, 96);

    // A new key drops them all; the next selection reads the settings again.
    font.Use(&dc, 20, 24, 150.0);
    for (int slot = 0; slot < CBrevinFont::kSlotCount; ++slot)
        EXPECT_FALSE(font.IsSlotCreated(slot)) << slot;
    font.SelectFont(9);
    EXPECT_EQ(dc.GetCurrentFont()->GetLogFontRef().lfHeight, 64);

    // Nothing is selected without a device context or for a slot outside the table.
    nv::CFont* before = dc.GetCurrentFont();
    font.SelectFont(21);
    font.SelectFont(-1);
    EXPECT_EQ(dc.GetCurrentFont(), before);
    Manager detached;
    detached.Use(nullptr, 20, 24, 100.0);
    detached.SelectFont(0);
    EXPECT_FALSE(detached.IsSlotCreated(0));
}

// Without a document a caller of a setting slot gets its fixed fallback font.
TEST(BrevinFontTest, SelectingASettingSlotWithoutADocumentCreatesTheFallback) {
    Manager font;
    nv::CDC dc;
    font.Use(&dc, 12, 12, 100.0);
    font.SelectFont(7);
    EXPECT_TRUE(font.IsSlotCreated(4));
    EXPECT_FALSE(font.IsSlotCreated(7));
    EXPECT_STREQ(dc.GetCurrentFont()->GetLogFontRef().lfFaceName, "Arial");
}

} // namespace
