// The colour list box: each entry keeps its colour and text in a record the box owns, shown as a swatch before the
// text; removing an entry frees exactly its record.
#include "Source/MIDI/Dialogs/ColorListBox.h"

#include "tests/support/QtApp.h"

#include <QImage>
#include <QListWidget>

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

} // namespace color_list_box_test
