// Multi-column list boxes: cells painted into an image, the colour rule, shortening with dots, row records and
// check boxes.
#include "Source/Mac/MacMFC/Controls/ScrollListBox.h"

#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/CFont.h"
#include "Source/Mac/MacMFC/GDI/ColorRef.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

namespace nv {
namespace ScrollListBoxTest {

// Theme colours the tests can tell apart in an image.
constexpr COLORREF kBase = 0x00FFFFFF;            // white
constexpr COLORREF kText = 0x00000000;            // black
constexpr COLORREF kDisabledText = 0x00808080;    // grey
// A COLORREF holds red in its lowest byte and blue in its third, so 0x00FF0000 is blue, and
// 0x0000FFFF, red plus green, is yellow.
constexpr COLORREF kHighlight = 0x00FF0000;       // blue
constexpr COLORREF kHighlightedText = 0x0000FFFF; // yellow

// Stands in for the theme so that expected colours don't depend on the desktop's settings. Roles
// without a case of their own get the black text colour.
unsigned TestThemeColor(int role) {
    switch (role) {
    case CScrollListBox::kBase:
        return kBase;
    case CScrollListBox::kDisabledText:
        return kDisabledText;
    case CScrollListBox::kHighlight:
        return kHighlight;
    case CScrollListBox::kHighlightedText:
        return kHighlightedText;
    default:
        return kText;
    }
}

// Opens the colour rule to the tests.
template <class Base> class CExposed : public Base {
public:
    using Base::GetDrawCellColor;
};

// Must differ from each theme colour above, or a painted pixel could pass for an untouched one.
constexpr COLORREF kUnpainted = 0x00FF00FF; // magenta, where nothing was drawn
constexpr int kRowWidth = 180;
constexpr int kRowHeight = 20;
// Two stops make three columns: [0, 60), [60, 120) and [120, 180), the last one running to the end
// of the row.
const std::vector<int> kStops = {60, 120};

class ScrollListBoxFixture : public testing::Test {
protected:
    // The order matters: Qt needs its application object before a widget is made, the theme source
    // is set before the boxes are attached, and the control ids are given before SubclassDlgItem
    // looks the lists up by them.
    void SetUp() override {
        nvtest::EnsureApplication();
        CScrollListBox::SetThemeColorSource(&TestThemeColor);
        form = std::make_unique<QWidget>();
        list = new QListWidget(form.get());
        // One fixed font and size for both lists, because the pixel checks depend on how wide the
        // text comes out.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(9);
        list->setFont(font);
        CWnd::SetControlID(list, 11, 0);
        checkList = new QListWidget(form.get());
        checkList->setFont(font);
        CWnd::SetControlID(checkList, 12, 0);
        dialog = std::make_unique<CWnd>(form.get());
        ASSERT_TRUE(lb.SubclassDlgItem(11, dialog.get()));
        ASSERT_TRUE(clb.SubclassDlgItem(12, dialog.get()));
        lb.SetTabStops(static_cast<int>(kStops.size()), kStops.data());
    }
    // The source is set on the class rather than on one box, so it would outlast this fixture if
    // it were not taken back here.
    void TearDown() override { CScrollListBox::SetThemeColorSource(nullptr); }

    // One row drawn as the framework's delegate draws it, into an image of the row's size.
    QImage Draw(CScrollListBox& box, int row, bool selected = false) {
        QImage image(kRowWidth, kRowHeight, QImage::Format_RGB32);
        // DrawItem has to paint over this colour; whatever remains of it shows where nothing was
        // drawn.
        image.fill(ToQColor(kUnpainted));
        QPainter painter(&image);
        CDC dc;
        dc.Attach(&painter);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = 2;
        dis.itemID = static_cast<unsigned>(row);
        dis.itemAction = 1;
        dis.itemState = selected ? ODS_SELECTED : 0;
        dis.rcItem = tagRECT{0, 0, kRowWidth, kRowHeight};
        dis.hDC = &painter;
        box.DrawItem(&dis);
        // The CDC lets go of the painter before the painter ends, and the painter ends before the
        // image is returned, so nothing is still drawing on the result.
        dc.Detach();
        painter.end();
        return image;
    }

    // Pixels in columns [x0, x1) that are not the fill colour.
    static int Ink(const QImage& image, int x0, int x1, COLORREF fill) {
        // Any difference from the fill counts, including the blended edge pixels of smoothed
        // letters. With kUnpainted as the fill, the result is the number of pixels that were
        // painted at all.
        int ink = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = 0; y < image.height(); ++y)
                ink += FromQColor(image.pixelColor(x, y)) != fill ? 1 : 0;
        return ink;
    }

    // Members are destroyed in reverse order: the boxes go first, then the dialog, and last the
    // form, which as their Qt parent deletes both list widgets. Keep the form at the top so the
    // boxes never outlive their widgets.
    std::unique_ptr<QWidget> form;
    QListWidget* list = nullptr;
    QListWidget* checkList = nullptr;
    std::unique_ptr<CWnd> dialog;
    CExposed<CScrollListBox> lb;
    CExposed<CCheckScrollListBox> clb;
};

TEST_F(ScrollListBoxFixture, TheListWidgetPaintsItsRowsThroughDrawItem) {
    // setStyle does not take ownership, and the list belongs to the fixture and outlives this
    // local style. That is why the style is taken off the list again at the end of the test.
    std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Fusion")));
    list->setStyle(style.get());
    list->resize(kRowWidth, 120);
    lb.SetupCustomDrawing();
    lb.SetFlags(0x0004);
    lb.AddString("one\ttwo\tthree");
    lb.AddString("four\tfive\tsix");
    lb.AddString("seven\teight\tnine");
    lb.SetCurSel(1);
    form->show();
    QCoreApplication::processEvents();
    const auto fillOf = [&](int row) {
        const QImage image = list->viewport()->grab().toImage();
        const QRect rect = list->visualItemRect(list->item(row));
        // The sample at x = 110, one pixel below the row's top, lies in the second column well to
        // the right of its short word, so it shows the row's fill and not a letter.
        return FromQColor(image.pixelColor(110, rect.top() + 1));
    };
    EXPECT_EQ(fillOf(0), kBase);
    EXPECT_EQ(fillOf(1), kHighlight);
    // A disabled row is not highlighted under flag 0x0004, even when selected.
    lb.EnableItem(1, false);
    // No event processing is needed in between, because grab() renders the widget afresh on each
    // call.
    EXPECT_EQ(fillOf(1), kBase);
    EXPECT_EQ(lb.GetCurSel(), 1);
    form->hide();
    list->setStyle(nullptr);
}

TEST_F(ScrollListBoxFixture, TabbedTextFillsOneCellPerStopAndDropsPiecesBeyondTheLast) {
    lb.AddString("a\tb");
    lb.AddString("a\tb\t");
    lb.AddString("a\tb\tc");
    lb.AddString("a\tb\tc\td");
    const QImage two = Draw(lb, 0);
    EXPECT_GT(Ink(two, 0, 60, kBase), 0);
    EXPECT_GT(Ink(two, 60, 120, kBase), 0);
    EXPECT_EQ(Ink(two, 120, kRowWidth, kBase), 0);
    // Counted against kUnpainted, a fully painted row gives 180 * 20 = 3600 pixels, background
    // included.
    EXPECT_EQ(Ink(two, 0, kRowWidth, kUnpainted), kRowWidth * kRowHeight) << "every pixel of the row is painted";
    // A trailing tab only opens an empty third cell, so the row must look the same as the one
    // without it.
    EXPECT_EQ(two, Draw(lb, 1));

    const QImage three = Draw(lb, 2);
    EXPECT_GT(Ink(three, 120, kRowWidth, kBase), 0);
    EXPECT_EQ(three, Draw(lb, 3));

    // Without stops the whole text is one cell.
    lb.SetTabStops(0, nullptr);
    EXPECT_EQ(lb.GetTabStopCount(), 0);
    EXPECT_GT(Ink(Draw(lb, 0), 0, kRowWidth, kBase), 0);
}

TEST_F(ScrollListBoxFixture, RightMarginBlanksTheEndOfEveryCellButTheLast) {
    // Each piece is far wider than its 60-pixel column, so without a margin the text reaches the
    // column's last pixels. The checks before the margin is set confirm this; otherwise blank
    // pixels later would prove nothing.
    const char* wide = "WWWWWWWWWWWWWWWWWWWW\tWWWWWWWWWWWWWWWWWWWW\tWWWWWWWWWWWWWWWWWWWW";
    lb.AddString(wide);
    const QImage unmargined = Draw(lb, 0);
    EXPECT_GT(Ink(unmargined, 56, 60, kBase), 0);
    EXPECT_GT(Ink(unmargined, 116, 120, kBase), 0);

    EXPECT_EQ(lb.SetRightMargin(4), 0);
    const QImage margined = Draw(lb, 0);
    // With a margin of 4 the first cell's text must end at 60 - 4 = 56 and the second's at 120 - 4
    // = 116. The check of columns 52 to 55 further down shows that the text still runs right up to
    // the margin.
    EXPECT_EQ(Ink(margined, 56, 60, kBase), 0);
    EXPECT_EQ(Ink(margined, 116, 120, kBase), 0);
    EXPECT_GT(Ink(margined, 176, 180, kBase), 0) << "the last cell keeps its own last pixels";
    EXPECT_GT(Ink(margined, 52, 56, kBase), 0);
}

TEST_F(ScrollListBoxFixture, SelectedRowsFillWithTheHighlightUnlessDisabledUnderFlag4) {
    struct Case {
        unsigned flags;
        bool rowEnabled;
        bool selected;
        COLORREF fill;
    };
    const Case cases[] = {
        {0, true, false, kBase},          {0, true, true, kHighlight},  {0, false, true, kHighlight},
        {0x0004, true, true, kHighlight}, {0x0004, false, true, kBase}, {0x0004, false, false, kBase},
    };
    lb.AddString("x\ty\tz");
    for (const Case& c : cases) {
        lb.SetFlags(c.flags);
        lb.EnableItem(0, c.rowEnabled);
        const QImage image = Draw(lb, 0, c.selected);
        // The sample at x = 178, y = 1 is near the top right corner, clear of the single letter
        // that starts at column 120, so it gives the fill colour.
        EXPECT_EQ(FromQColor(image.pixelColor(kRowWidth - 2, 1)), c.fill)
            << "flags " << c.flags << " enabled " << c.rowEnabled << " selected " << c.selected;
    }
}

TEST_F(ScrollListBoxFixture, CellColourFollowsRowColumnHighlightAndEnabledRules) {
    constexpr COLORREF kRed = 0x000000FF;
    struct Case {
        unsigned flags;
        COLORREF rowColor;
        bool rowEnabled;
        bool columnEnabled;
        bool highlighted;
        COLORREF expected;
    };
    const Case cases[] = {
        // A row colour of its own wins even over the highlight.
        {0x0001, kRed, true, true, true, kRed},
        // A row colour equal to the column's gives way to the highlighted text colour ...
        {0x0001, kText, true, true, true, kHighlightedText},
        // ... unless highlighted rows keep their colours.
        {0x0001 | 0x0008, kText, true, true, true, kText},
        // Without row colours the column's colour is used.
        {0, kRed, true, true, false, kText},
        {0, kRed, true, true, true, kHighlightedText},
        // Enabled when the row or the column is (flag 2), else when both are.
        {0x0002, kText, false, true, false, kText},
        {0, kText, false, true, false, kDisabledText},
        {0, kText, true, false, false, kDisabledText},
        {0x0002, kText, false, false, false, kDisabledText},
    };
    lb.AddString("row");
    // The same row and column serve each case, so flags, row colour and both enabled states are
    // all set anew on every pass and nothing carries over from the case before.
    for (const Case& c : cases) {
        lb.SetFlags(c.flags);
        lb.SetItemColor(0, c.rowColor);
        lb.EnableItem(0, c.rowEnabled);
        lb.EnableTab(1, c.columnEnabled);
        EXPECT_EQ(lb.GetDrawCellColor(lb.GetSlbItemDataPtr(0), 1, c.highlighted), c.expected)
            << "flags " << c.flags << " row colour " << c.rowColor;
    }
    // A disabled window draws everything in the disabled colour.
    lb.SetFlags(0x0001);
    lb.SetItemColor(0, kRed);
    // The last case left both the row and the column disabled, which alone would give grey. They
    // are enabled again so that the grey can come only from the window, and it must win even over
    // the red row colour.
    lb.EnableTab(1, true);
    lb.EnableItem(0, true);
    list->setEnabled(false);
    EXPECT_EQ(lb.GetDrawCellColor(lb.GetSlbItemDataPtr(0), 1, false), kDisabledText);
}

TEST_F(ScrollListBoxFixture, TruncTextWithDotsCutsWholeCharactersToFitLessTheMargin) {
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    CDC dc;
    dc.Attach(&painter);
    CFont font;
    font.CreateFontIndirect(list->font(), &image);
    // Text is measured with the font selected into the device context, so the font has to be
    // selected before anything is shortened.
    dc.SelectObject(&font);
    const CString longText("abcdefghijklmnopqrstuvwxyz");

    EXPECT_EQ(lb.TruncTextWithDots(&dc, CRect(0, 0, 400, 20), longText), longText);
    const CString cut = lb.TruncTextWithDots(&dc, CRect(0, 0, 10, 20), longText);
    EXPECT_TRUE(cut.Right(3) == "...") << static_cast<const char*>(cut);
    // Taking off the three dots must leave an unchanged beginning of the original text. This also
    // holds when no letter fits and only the dots remain.
    EXPECT_TRUE(longText.Left(cut.GetLength() - 3) == cut.Left(cut.GetLength() - 3));
    const CString medium = lb.TruncTextWithDots(&dc, CRect(0, 0, 60, 20), longText);
    EXPECT_GT(medium.GetLength(), cut.GetLength());
    EXPECT_LE(dc.GetTextExtent(medium).cx, 60);
    // A multi-byte letter is kept whole or dropped whole.
    const CString accented("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
    // Each letter here is two bytes in UTF-8 and GetLength counts bytes. Half a letter would
    // decode to a replacement character and encode back to different bytes, and it would also
    // leave an odd count once the dots are taken off.
    const CString accentedCut = lb.TruncTextWithDots(&dc, CRect(0, 0, 30, 20), accented);
    EXPECT_TRUE(QString::fromUtf8(static_cast<const char*>(accentedCut)).toUtf8() ==
                QByteArray(static_cast<const char*>(accentedCut)));
    EXPECT_EQ((accentedCut.GetLength() - 3) % 2, 0);

    // The margin narrows the room; nothing is left of a rectangle the margin covers exactly.
    lb.SetRightMargin(10);
    // 10 pixels less a margin of 10 leave no room, and the result is then an empty string without
    // even the dots.
    EXPECT_EQ(lb.TruncTextWithDots(&dc, CRect(0, 0, 10, 20), longText), CString());
    dc.Detach();
}

// Two stops give columns 0 to 2. Setters answer with the column they changed, or -1 for one out of
// range. IsTabEnabled answers 0 for an invalid column, the same as for a disabled one.
TEST_F(ScrollListBoxFixture, ColumnsAndMarginAcceptOnlyTheirRange) {
    EXPECT_EQ(lb.EnableTab(2, false), 2) << "the last column, N, is valid";
    EXPECT_EQ(lb.IsTabEnabled(2), 0);
    EXPECT_EQ(lb.EnableTab(3, false), -1);
    EXPECT_EQ(lb.IsTabEnabled(3), 0);
    EXPECT_EQ(lb.SetTabColor(-1, 5), -1);
    EXPECT_EQ(lb.GetTabColor(3), static_cast<COLORREF>(-1));
    EXPECT_EQ(lb.SetTabColor(1, 0x123456), 1);
    // New stops reset every column.
    lb.SetTabStops(static_cast<int>(kStops.size()), kStops.data());
    EXPECT_EQ(lb.GetTabColor(1), kText);
    EXPECT_EQ(lb.IsTabEnabled(2), 1);

    EXPECT_EQ(lb.SetRightMargin(7), 0);
    // A setter call that succeeds returns the margin it replaced. The refused -1 must leave 7 in
    // place, which the next successful call then hands back.
    EXPECT_EQ(lb.SetRightMargin(-1), -1);
    EXPECT_EQ(lb.GetRightMargin(), 7);
    EXPECT_EQ(lb.SetRightMargin(3), 7);

    // The bit 0x10000 is dropped while the low bits stay, so 0x10013 reads back as 0x13.
    lb.SetFlags(0x10013);
    EXPECT_EQ(lb.GetFlags(), 0x13u);
    EXPECT_EQ(lb.GetListSysBkColor(), 5);
}

TEST_F(ScrollListBoxFixture, RowRecordsFollowTheirRowsAndRowsWithoutOneAnswerMinusOne) {
    lb.AddString("zero");
    lb.AddString("two");
    EXPECT_EQ(lb.InsertString(1, "one"), 1);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(lb.GetItemColor(row), kText);
        EXPECT_EQ(lb.IsItemEnabled(row), 1);
        EXPECT_EQ(lb.SetItemData(row, 100u + static_cast<unsigned>(row)), 0);
    }
    lb.SetItemColor(2, 0x0000FF);
    // Row 1 held the value 101. Once it is gone, the old row 2 moves up and must bring its value
    // 102 and its red colour along.
    lb.DeleteString(1);
    EXPECT_EQ(lb.GetItemData(0), 100u);
    EXPECT_EQ(lb.GetItemData(1), 102u);
    EXPECT_EQ(lb.GetItemColor(1), 0x0000FFu);

    // SetText keeps the selection and the row's record; one past the last row is refused.
    lb.SetCurSel(1);
    EXPECT_EQ(lb.SetText(1, "renamed\tcell"), 1);
    CString text;
    lb.GetText(1, text);
    EXPECT_EQ(text, CString("renamed\tcell"));
    EXPECT_EQ(lb.GetCurSel(), 1);
    EXPECT_EQ(lb.GetItemData(1), 102u);
    EXPECT_EQ(lb.GetItemColor(1), 0x0000FFu);
    EXPECT_EQ(lb.SetText(2, "x"), -1);
    EXPECT_EQ(lb.SetText(-1, "x"), -1);

    // A row whose record was taken away answers -1 and draws nothing.
    lb.SetSlbItemDataPtr(0, nullptr);
    EXPECT_EQ(lb.GetItemColor(0), static_cast<COLORREF>(-1));
    EXPECT_EQ(lb.IsItemEnabled(0), -1);
    EXPECT_EQ(lb.SetItemData(0, 1), -1);
    // Here -1 stands for "no record", so a caller that stores this same value as item data cannot
    // tell the two apart.
    EXPECT_EQ(lb.GetItemData(0), static_cast<DWORD_PTR>(-1));
    EXPECT_EQ(lb.EnableItem(0, false), -1);
    // Not even the background is painted for such a row: no pixel differs from the magenta the
    // image started with.
    EXPECT_EQ(Ink(Draw(lb, 0), 0, kRowWidth, kUnpainted), 0);
    EXPECT_EQ(lb.OnDeleteString(0, 0), -1);
    EXPECT_EQ(lb.GetItemColor(7), static_cast<COLORREF>(-1));

    lb.ResetContent();
    EXPECT_EQ(lb.GetCount(), 0);
    EXPECT_EQ(lb.SetText(0, "x"), -1);
}

TEST_F(ScrollListBoxFixture, CheckListRowsStartUncheckedAndChangeWithoutSignals) {
    clb.SetTabStops(0, nullptr);
    clb.AddString("a");
    clb.AddString("b");
    clb.InsertString(1, "between");
    ASSERT_EQ(clb.GetCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(checkList->item(row)->data(Qt::CheckStateRole).isValid()) << "row " << row << " has a box";
        EXPECT_FALSE(clb.GetChecked(row));
        EXPECT_EQ(clb.GetItemColor(row), kText) << "the row keeps its record";
    }
    // The spy is attached after the rows are added, so it counts just the changes made from here
    // on.
    QSignalSpy changes(checkList->model(), &QAbstractItemModel::dataChanged);
    clb.SetChecked(0, true);
    clb.SetChecked(2, true);
    EXPECT_EQ(clb.GetCheckedCount(), 2);
    clb.SetChecked(2, false);
    EXPECT_EQ(clb.GetCheckedCount(), 1);
    // This goes round the box and straight to the Qt item, and is the one change the spy is
    // expected to count.
    checkList->item(1)->setCheckState(Qt::PartiallyChecked);
    EXPECT_FALSE(clb.GetChecked(1)) << "partly checked is not checked";
    EXPECT_FALSE(clb.GetChecked(-1));
    EXPECT_FALSE(clb.GetChecked(3));
    // Row 3 is past the end; the call must change nothing and add no signal to the count.
    clb.SetChecked(3, true);

    clb.SetEnabled(0, false);
    EXPECT_FALSE(clb.GetEnabled(0));
    EXPECT_FALSE(checkList->item(0)->flags() & Qt::ItemIsEnabled);
    clb.SetCheckEnabled(0, false);
    EXPECT_FALSE(clb.GetCheckEnabled(0));
    EXPECT_TRUE(clb.GetItemFlag(Qt::ItemIsSelectable, 0));
    EXPECT_FALSE(clb.GetItemFlag(32, 9));
    // The setters for the check, enabled and check-enabled states stay silent too, so code that
    // listens to dataChanged won't learn of changes made through the box.
    EXPECT_EQ(changes.count(), 1) << "only the direct change to the Qt item above signals";
}

// A selection change comes to the parent as a command from the list and is reflected back to the list's
// OnSelChange (which tells the parent in turn); other notifications are not.
class CSelChangeRecorder : public CScrollListBox {
public:
    // Counts without calling the base method, so the parent is not told in turn and one command
    // gives exactly one count.
    void OnSelChange() override { ++changes; }
    int changes = 0;
};

TEST_F(ScrollListBoxFixture, ASelectionChangeIsReflectedBackToTheList) {
    QWidget parentForm;
    auto* own = new QListWidget(&parentForm);
    CWnd::SetControlID(own, 13, 0);
    CWnd parent(&parentForm);
    CSelChangeRecorder box;
    ASSERT_TRUE(box.SubclassDlgItem(13, &parent));
    // Packs the command the Windows way: the notification code in the high word, the control id in
    // the low word and the list's handle in the second parameter. Code 1 from control 13 gives
    // 0x1000D. Both the id and the handle must belong to the box for the parent to reach it.
    const auto command = [&](unsigned code) {
        return parent.OnCommand((static_cast<WPARAM>(code) << 16) | 13u,
                                static_cast<LPARAM>(reinterpret_cast<std::uintptr_t>(box.GetSafeHwnd())));
    };
    EXPECT_TRUE(command(LBN_SELCHANGE));
    EXPECT_EQ(box.changes, 1);
    EXPECT_FALSE(command(LBN_SELCHANGE + 1)) << "no handler for other notifications";
    EXPECT_EQ(box.changes, 1);
}

} // namespace ScrollListBoxTest
} // namespace nv
