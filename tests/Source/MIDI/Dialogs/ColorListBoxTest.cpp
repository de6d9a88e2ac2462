// The colour list box: each entry keeps its colour and text in a record the box owns, shown as a swatch before the
// text; removing an entry frees exactly its record.
#include "Source/MIDI/Dialogs/ColorListBox.h"

#include "Source/Mac/MacMFC/Controls/ScrollListBox.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "tests/support/QtApp.h"

#include <QImage>
#include <QListWidget>
#include <QPainter>

#include <gtest/gtest.h>

namespace color_list_box_test {

using namespace nv;
using namespace nvtest;

TEST(ColorListBoxTest, EntriesKeepTheirColourAndText) {
    EnsureApplication();
    QListWidget list;
    CColorListBox box;
    ASSERT_TRUE(box.Attach(&list));
    EXPECT_EQ(box.AddItem(0x0000FF, " 1"), 0);
    EXPECT_EQ(box.AddItem(0x00FF00, " 2"), 1);
    EXPECT_EQ(box.InsertItem(0, 0xFF0000, " 0"), 0);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(0)->text().toStdString(), " 0");
    ASSERT_NE(box.GetItem(2), nullptr);
    EXPECT_EQ(box.GetItem(2)->m_nColor, 0x00FF00u);
    EXPECT_EQ(box.GetItem(3), nullptr);
    // The swatch of 0x0000FF (red in the low byte) is red.
    const QImage swatch = list.item(1)->icon().pixmap(16, 16).toImage();
    EXPECT_EQ(swatch.pixelColor(8, 8), QColor(255, 0, 0));

    box.RemoveItem(1);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(std::string(box.GetItem(1)->m_strText.GetString()), " 2");
    box.OnDestroy();
    EXPECT_EQ(list.count(), 0);
    box.Detach();
}

// Theme roles as distinct greys and blues, so that a pixel tells which role painted it.
unsigned RoleColour(int role) {
    switch (role) {
    case 0:
        return 0x00F0F0F0;
    case 23:
        return 0x00800000;
    default:
        return 0x00000000;
    }
}

TEST(ColorListBoxTest, EntriesDrawOnTheThemesColoursWithTheirOwnSwatch) {
    EnsureApplication();
    CScrollListBox::SetThemeColorSource(&RoleColour);
    QListWidget list;
    CColorListBox box;
    ASSERT_TRUE(box.Attach(&list));
    box.AddItem(0x000000FF, "red");
    const struct {
        unsigned state;
        QRgb background;
    } cases[] = {{0, qRgb(0xF0, 0xF0, 0xF0)}, {ODS_SELECTED, qRgb(0, 0, 0x80)}, {ODS_FOCUS, qRgb(0, 0, 0x80)}};
    for (const auto& c : cases) {
        QImage image(120, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        auto* painter = new QPainter(&image);
        CDC dc;
        dc.Attach(painter);
        DRAWITEMSTRUCT dis{};
        dis.itemID = 0;
        dis.itemState = c.state;
        dis.rcItem = tagRECT{0, 0, 120, 20};
        dis.hDC = painter;
        box.DrawItem(&dis);
        dc.Detach();
        delete painter;
        EXPECT_EQ(image.pixel(1, 10), c.background) << c.state;
        // The swatch square from (2, 2), as high as the entry less 4.
        EXPECT_EQ(image.pixel(9, 10), qRgb(255, 0, 0)) << c.state;
        EXPECT_EQ(image.pixel(116, 10), c.background) << c.state;
    }
    // An entry outside the list draws nothing.
    DRAWITEMSTRUCT none{};
    none.itemID = static_cast<unsigned>(-1);
    box.DrawItem(&none);
    CScrollListBox::SetThemeColorSource(nullptr);
    box.OnDestroy();
    box.Detach();
}

} // namespace color_list_box_test
