/*
 * Builds the console's channel table with a recording theme and checks its header, row handling,
 * column widths and striped background. The theme's functions turn roles, images and command ids
 * into values that can be told apart, so a colour or a sheet shows which request produced it. Rows
 * are made in two steps, InsertRow and then SetWidget for each column, because a cell outside the
 * existing rows is not placed. Tests that measure or paint first show the table and process
 * events, so that the grid has its final geometry.
 */
#include "Source/MIDI/Console/MidiConsoleChannelsWidget.h"
#include "Source/MIDI/Console/ConsoleTheme.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

namespace nv::channelswidgettest {

// Roles 11 and 12 are the two stripe colours; black for other roles makes a wrong role stand out.
QColor StripeColour(int role) {
    return role == 11 ? QColor(10, 200, 30) : role == 12 ? QColor(220, 20, 90) : QColor(Qt::black);
}
QString HeaderSheet(unsigned n, unsigned p, unsigned h, unsigned d) {
    return QStringLiteral("tool %1 %2 %3 %4").arg(n).arg(p).arg(h).arg(d);
}
// Packs command and state into one number: a command id ending in 970 with state 2 gives 970 * 10
// + 2 = 9702.
unsigned IconOf(int commandId, int state) {
    return static_cast<unsigned>(commandId % 1000) * 10 + static_cast<unsigned>(state);
}

class ChannelsWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::EnsureApplication();
        CConsoleTheme theme;
        theme.paletteColor = &StripeColour;
        theme.toolButtonStyleSheet = &HeaderSheet;
        theme.buttonIconId = &IconOf;
        CConsoleTheme::Install(theme);
    }
    void TearDown() override { CConsoleTheme::Install(CConsoleTheme()); }

    // A row of twelve fixed-size cells.
    static void FillRow(NVQtMidiConsoleChannelsWidget& table, int row) {
        // Widths differ by column and each name carries row and column. The fixed height of 16 is
        // less than a row's, which leaves bare background around the centred widget for the stripe
        // test.
        for (int column = 0; column < NVQtMidiConsoleChannelsWidget::kColumns; ++column) {
            auto* pCell = new QWidget;
            pCell->setFixedSize(30 + column, 16);
            pCell->setObjectName(QStringLiteral("r%1c%2").arg(row).arg(column));
            table.SetWidget(pCell, row, column, Qt::AlignCenter);
        }
    }
};

TEST_F(ChannelsWidgetTest, HeaderHoldsTheTwelveCellsAndTheConsoleIds) {
    NVQtMidiConsoleChannelsWidget table;
    EXPECT_EQ(table.objectName(), "NVQtMidiConsoleChannelsWidget");
    const char* texts[] = {"Track",      "Voice", "Part Name", "Chan.",  "Port",    "Lock",
                           "Instrument", "Mute",  "Solo",      "Volume", "Balance", "Transp."};
    for (int column = 0; column < NVQtMidiConsoleChannelsWidget::kColumns; ++column) {
        QWidget* pCell = table.GetHeaderCell(column);
        ASSERT_NE(pCell, nullptr);
        // A header cell is either the label itself or a widget that contains one, so both forms
        // are accepted.
        auto* pLabel = qobject_cast<QLabel*>(pCell);
        if (!pLabel)
            pLabel = pCell->findChild<QLabel*>();
        ASSERT_NE(pLabel, nullptr) << column;
        EXPECT_EQ(pLabel->text(), QString::fromLatin1(texts[column]));
    }
    EXPECT_EQ(table.GetHeaderCell(12), nullptr);
    EXPECT_EQ(GetDlgCtrlID(table.GetLockBtn()), 21033);
    EXPECT_EQ(GetDlgCtrlID(table.GetLabelMute()), 21031);
    EXPECT_EQ(GetDlgCtrlID(table.GetLabelChannel()), 1129);
    // The last digits are the states: normal takes state 0, pressed 2, hover 1 and disabled 3.
    EXPECT_EQ(table.GetLockBtn()->styleSheet(), "tool 9700 9702 9701 9703");
    EXPECT_EQ(table.GetPortBtn()->styleSheet(), table.GetLockBtn()->styleSheet());
    // The table is never shown here, so isVisible would be false for all its children; isHidden
    // tells which one was hidden on purpose.
    EXPECT_TRUE(table.findChild<QToolButton*>("btnPartName")->isHidden());
    EXPECT_TRUE(table.GetScrollArea()->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn);
}

TEST_F(ChannelsWidgetTest, RowsInsertWithinBoundsAndMoveTheRowsBelow) {
    NVQtMidiConsoleChannelsWidget table;
    EXPECT_EQ(table.GetContent()->sizeHint().height(), 0);
    // In an empty table 0 is the one valid place: 1 lies past the end and -1 before the start, and
    // both are ignored.
    table.InsertRow(1);
    table.InsertRow(-1);
    EXPECT_EQ(table.GetRowCount(), 0);
    table.InsertRow(0);
    FillRow(table, 0);
    table.InsertRow(0);
    FillRow(table, 0);
    ASSERT_EQ(table.GetRowCount(), 2);
    // The first row went down one, keeping its alignment.
    QLayoutItem* pMoved = table.GetGrid()->itemAtPosition(1, 3);
    ASSERT_NE(pMoved, nullptr);
    // Both fills were given row 0, so both rows hold a cell named r0c3. The move shows in row 1
    // having cells at all, since nothing was placed there directly.
    EXPECT_EQ(pMoved->widget()->objectName(), "r0c3");
    EXPECT_EQ(pMoved->alignment(), Qt::AlignCenter);
    EXPECT_EQ(table.GetGrid()->rowMinimumHeight(0), 37);
    EXPECT_EQ(table.GetGrid()->rowMinimumHeight(1), 37);
    EXPECT_GT(table.GetContent()->sizeHint().height(), 0);

    // Outside the rows or the columns nothing is placed.
    QPointer<QWidget> pStray = new QWidget;
    // With two rows and twelve columns, row 2 and column 12 are each the first index past the end.
    // The refused widget gets no owner from the table, so the test deletes it.
    table.SetWidget(pStray, 2, 0, Qt::AlignLeft);
    table.SetWidget(pStray, 0, 12, Qt::AlignLeft);
    EXPECT_EQ(table.GetGrid()->indexOf(pStray.data()), -1);
    delete pStray.data();

    QPointer<QWidget> pCell = table.GetGrid()->itemAtPosition(1, 0)->widget();
    table.Clear();
    EXPECT_EQ(table.GetRowCount(), 0);
    // The QPointer turns null when its widget is destroyed. No events run in between, so Clear
    // must delete the cells at once, not with deleteLater.
    EXPECT_TRUE(pCell.isNull());
    EXPECT_EQ(table.GetContent()->sizeHint().height(), 0);
}

TEST_F(ChannelsWidgetTest, ColumnMinimaFollowTheHeaderAndTheHeaderTheColumns) {
    NVQtMidiConsoleChannelsWidget table;
    const int lockWidth = table.GetHeaderCell(5)->minimumSizeHint().width();
    EXPECT_EQ(table.GetGrid()->columnMinimumWidth(5), lockWidth);
    // Passing false drops the minimum of the lock column, 5, to 0, while column 6 keeps the one
    // from its header.
    table.SetMinimumColumnWidths(false);
    EXPECT_EQ(table.GetGrid()->columnMinimumWidth(5), 0);
    EXPECT_EQ(table.GetGrid()->columnMinimumWidth(6), table.GetHeaderCell(6)->minimumSizeHint().width());

    table.InsertRow(0);
    FillRow(table, 0);
    table.resize(1200, 300);
    table.show();
    QApplication::processEvents();
    // Widths now go the other way, from the laid-out columns to the header. This needs a row,
    // since cellRect is invalid for a cell outside the grid, and a finished layout.
    table.AdjustHeaderWidths();
    for (int column : {0, 6, 11})
        EXPECT_EQ(table.GetHeaderCell(column)->width(), table.GetGrid()->cellRect(0, column).width()) << column;
}

TEST_F(ChannelsWidgetTest, StripesAlternateAcrossCellsAndGaps) {
    NVQtMidiConsoleChannelsWidget table;
    for (int row = 0; row < 4; ++row) {
        table.InsertRow(row);
        FillRow(table, row);
    }
    table.resize(900, 400);
    table.show();
    QApplication::processEvents();
    NVQtMidiConsoleChannelsScrollAreaWidget* pContent = table.GetContent();
    QImage image(pContent->size(), QImage::Format_RGB32);
    // White is neither stripe colour, so a spot the content leaves unpainted fails the comparison.
    image.fill(Qt::white);
    pContent->render(&image);
    QGridLayout* pGrid = table.GetGrid();
    for (int row = 0; row < 4; ++row) {
        const QColor expected = StripeColour(row % 2 == 0 ? 11 : 12);
        const QRect first = pGrid->cellRect(row, 0);
        const QRect second = pGrid->cellRect(row, 1);
        // Inside a cell beside its widget, and in the gap between two cells.
        const QPoint inside(first.left() + 1, first.top() + 1);
        // The midpoint between the two cells, moved one pixel right: edges at 39 and 44 give 41 +
        // 1 = 42.
        const QPoint gap((first.right() + second.left()) / 2 + 1, first.center().y());
        EXPECT_EQ(image.pixelColor(inside), expected) << row;
        EXPECT_EQ(image.pixelColor(gap), expected) << row;
        if (row > 0) {
            // The gap between two rows belongs to one of them.
            const int between = pGrid->cellRect(row - 1, 0).bottom() + 2;
            const QColor c = image.pixelColor(first.center().x(), between);
            // Either colour passes, because the test does not fix which of the two rows paints the
            // gap; white would fail.
            EXPECT_TRUE(c == StripeColour(11) || c == StripeColour(12)) << row;
        }
    }
}

} // namespace nv::channelswidgettest
