// Controls bound to form widgets and made in code: silent programmatic changes, item lookups, ranges.
#include "Source/Mac/MacMFC/Controls/Controls.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/GDI/CFont.h"

#include "Source/Mac/MacMFC/Controls/NVQtRadioButtonG.h"
#include "Source/Mac/MacMFC/WinApi/Messages.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWidget>

#include <memory>
#include <vector>

namespace nv {
namespace {

// A form with one widget of each kind under ids 10 and up, and its window object.
class ControlsTest : public testing::Test {
protected:
    // The id given to each widget here is what SubclassDlgItem, DDX_Control and the other DDX
    // calls use to find it through the dialog, so a test that needs a further widget must take an
    // id not used yet.
    void SetUp() override {
        nvtest::EnsureApplication();
        qputenv("NV_NOT_IMPLEMENTED", "ignore");
        form = std::make_unique<QWidget>();
        combo = Add<QComboBox>(10);
        list = Add<QListWidget>(11);
        // Several rows may be selected at once; the range selection tests rely on it, and the one
        // that needs a single selection switches the mode itself.
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        check = Add<QCheckBox>(12);
        edit = Add<QLineEdit>(13);
        table = Add<QTableWidget>(14);
        table->setColumnCount(2);
        bar = Add<QScrollBar>(15);
        tree = Add<QTreeWidget>(16);
        spin = Add<QSpinBox>(17);
        buddy = Add<QLineEdit>(18);
        dialog = std::make_unique<CWnd>(form.get());
    }
    // The variable belongs to the process, not to the fixture, and would otherwise stay set for
    // the tests that run afterwards.
    void TearDown() override { qunsetenv("NV_NOT_IMPLEMENTED"); }

    // Makes a widget of the asked type and tags it with the id. The form is its Qt parent and
    // deletes it, so the raw pointers kept by the fixture are valid only as long as the form
    // lives.
    template <class W> W* Add(int nID) {
        auto* widget = new W(form.get());
        CWnd::SetControlID(widget, nID, 0);
        return widget;
    }

    std::unique_ptr<QWidget> form;
    QComboBox* combo = nullptr;
    QListWidget* list = nullptr;
    QCheckBox* check = nullptr;
    QLineEdit* edit = nullptr;
    QTableWidget* table = nullptr;
    QScrollBar* bar = nullptr;
    QTreeWidget* tree = nullptr;
    QSpinBox* spin = nullptr;
    QLineEdit* buddy = nullptr;
    // Declared after the form, so it is destroyed first, while the widget it is bound to still
    // exists.
    std::unique_ptr<CWnd> dialog;
};

TEST_F(ControlsTest, ChangesFromCodeEmitNoSignals) {
    CComboBox cb;
    CListBox lb;
    CButton button;
    CEdit ed;
    CScrollBar sb;
    ASSERT_TRUE(cb.SubclassDlgItem(10, dialog.get()));
    ASSERT_TRUE(lb.SubclassDlgItem(11, dialog.get()));
    ASSERT_TRUE(button.SubclassDlgItem(12, dialog.get()));
    ASSERT_TRUE(ed.SubclassDlgItem(13, dialog.get()));
    ASSERT_TRUE(sb.SubclassDlgItem(15, dialog.get()));
    sb.SetControlAction();

    // The spies are attached once the controls are bound, so they count only what the calls below
    // cause.
    QSignalSpy comboSpy(combo, &QComboBox::currentIndexChanged);
    QSignalSpy listSpy(list, &QListWidget::itemSelectionChanged);
    QSignalSpy rowSpy(list, &QListWidget::currentRowChanged);
    QSignalSpy checkSpy(check, &QCheckBox::toggled);
    QSignalSpy editSpy(edit, &QLineEdit::selectionChanged);
    QSignalSpy barSpy(bar, &QScrollBar::valueChanged);
    QSignalSpy actionSpy(&sb, &CScrollBar::scrollActionTriggered);

    cb.AddString("a");
    cb.AddString("b");
    cb.SetCurSel(1);
    cb.SelectString(-1, "a");
    cb.DeleteString(0);
    cb.ResetContent();
    lb.AddString("x");
    lb.AddString("y");
    lb.SetCurSel(1);
    lb.SetSel(0, true);
    lb.SelItemRange(true, 0, 1);
    button.SetCheck(1);
    button.SetCheck(0);
    // Set on the widget itself, just to have text to select; the spy on this widget watches the
    // selection and not the text.
    edit->setText("hello");
    ed.SetSel(0, -1);
    // The end position is exclusive: 1 to 3 takes the characters at 1 and 2 of "hello", which is
    // "el".
    ed.SetSel(1, 3);
    sb.SetScrollRange(0, 50);
    sb.SetScrollPos(20);
    EXPECT_EQ(sb.GetScrollPos(), 20);
    EXPECT_EQ(edit->selectedText(), "el");

    // The calls did change the widgets, as the position and the selected text show, yet no signal
    // may have left them. Handlers connected to these signals would otherwise mistake a change
    // from code for one made by the user.
    EXPECT_EQ(comboSpy.count(), 0);
    EXPECT_EQ(listSpy.count(), 0);
    EXPECT_EQ(rowSpy.count(), 0);
    EXPECT_EQ(checkSpy.count(), 0);
    EXPECT_EQ(editSpy.count(), 0);
    EXPECT_EQ(barSpy.count(), 0);
    EXPECT_EQ(actionSpy.count(), 0);
}

TEST_F(ControlsTest, ComboBoxFindsAndSelectsExactTexts) {
    CComboBox cb;
    ASSERT_TRUE(cb.SubclassDlgItem(10, dialog.get()));
    for (const char* text : {"a", "b", "c", "b"})
        cb.AddString(text);
    // The search begins after the given index: from 1 it passes the "b" at 1 and finds the one at
    // 3.
    EXPECT_EQ(cb.SelectString(1, "b"), 3);
    EXPECT_EQ(cb.GetCurSel(), 3);
    // Case counts, and a failed search leaves the selection where it was.
    EXPECT_EQ(cb.SelectString(1, "B"), CB_ERR);
    EXPECT_EQ(cb.GetCurSel(), 3);
    // With four items, index 4 is the end and appends. That makes five, so index 6 would leave a
    // gap and is refused.
    EXPECT_EQ(cb.InsertString(4, "d"), 4);
    EXPECT_EQ(cb.InsertString(6, "e"), CB_ERR);
    EXPECT_EQ(cb.SetCurSel(5), CB_ERR);
    // Minus one clears the selection. Its result equals CB_ERR, so the return value alone can't
    // tell clearing from failure; the widget's index is checked as well.
    EXPECT_EQ(cb.SetCurSel(-1), -1);
    EXPECT_EQ(combo->currentIndex(), -1);

    cb.ResetContent();
    for (const char* text : {"b", "a", "c"})
        cb.AddString(text);
    // Starting after index 0, the search runs over 1 and 2, wraps round and comes back to the
    // start item itself.
    EXPECT_EQ(cb.SelectString(0, "b"), 0);
    cb.ResetContent();
    cb.AddString("abc");
    cb.AddString("ab");
    // Whole texts are compared: "abc" at 0 begins with "ab" but is passed over.
    EXPECT_EQ(cb.FindString(-1, "ab"), 1);

    cb.ResetContent();
    cb.AddString("\xC3\xA9");
    char buffer[8];
    // Lengths count UTF-8 bytes without the terminator: this single letter takes two bytes, so the
    // buffer needs three.
    EXPECT_EQ(cb.GetLBText(0, buffer), 2);
    EXPECT_STREQ(buffer, "\xC3\xA9");
    EXPECT_EQ(cb.GetLBTextLen(0), 2);
    EXPECT_EQ(cb.GetLBText(1, buffer), CB_ERR);
}

TEST_F(ControlsTest, ComboBoxDataStaysWithItsIndex) {
    CComboBox cb;
    ASSERT_TRUE(cb.SubclassDlgItem(10, dialog.get()));
    cb.AddString("a");
    cb.AddString("b");
    EXPECT_EQ(cb.SetItemData(0, 7), 1);
    // An item without data reads as all bits set, so a stored value of 0xFFFFFFFF can't be told
    // from none.
    EXPECT_EQ(cb.GetItemData(1), 0xFFFFFFFFu);
    cb.DeleteString(0);
    // Data is kept by index and not moved with the text: once "a" is deleted, "b" slides to index
    // 0 and reads the 7 that was set for "a".
    EXPECT_EQ(cb.GetItemData(0), 7u);
    cb.ResetContent();
    cb.AddString("c");
    // Clearing the box does not clear the data either, so a new item inherits what its index held.
    // Code that refills a box has to set the data of each item again.
    EXPECT_EQ(cb.GetItemData(0), 7u);
    EXPECT_EQ(cb.SetItemData(-1, 1), CB_ERR);
    EXPECT_EQ(cb.SetItemHeight(0, 10), CB_ERR);
}

TEST_F(ControlsTest, SortedListBoxPlacesByBytes) {
    CListBox lb;
    ASSERT_TRUE(lb.SubclassDlgItem(11, dialog.get()));
    lb.ModifyStyle(0, LBS_SORT);
    for (const char* text : {"a", "b", "c"})
        lb.AddString(text);
    // An equal text goes behind the one already there: a, b, b, c puts the new one at 2.
    EXPECT_EQ(lb.AddString("b"), 2);
    // Byte order puts capitals first: B is 0x42 and a is 0x61, so the text lands at the front.
    EXPECT_EQ(lb.AddString("B"), 0);
    EXPECT_EQ(lb.GetCount(), 5);
}

TEST_F(ControlsTest, ListBoxIndexesAndSelections) {
    CListBox lb;
    ASSERT_TRUE(lb.SubclassDlgItem(11, dialog.get()));
    EXPECT_EQ(lb.SetCurSel(5), LB_ERR);
    for (const char* text : {"x", "x", "y", "z", "w"})
        lb.AddString(text);
    // One past the last valid index, used to probe the upper bound of each accessor.
    const int n = lb.GetCount();
    char buffer[8];
    EXPECT_EQ(lb.GetSel(n), LB_ERR);
    EXPECT_EQ(lb.SetSel(n, true), LB_ERR);
    EXPECT_EQ(lb.SetItemData(n, 1), LB_ERR);
    EXPECT_EQ(lb.GetText(n, buffer), LB_ERR);
    EXPECT_EQ(lb.GetItemData(n), 0xFFFFFFFFu);
    // Unlike in the combo box, the start index itself is looked at: from 1 the "x" at 1 is found,
    // and not the one at 0.
    EXPECT_EQ(lb.FindString(1, "x"), 1);
    EXPECT_EQ(lb.FindString(-1, "X"), LB_ERR);
    lb.ModifyStyle(0, LBS_HASSTRINGS);
    // With LBS_HASSTRINGS the case no longer matters. From index 2 the search passes y, z and w,
    // then wraps to the "x" at 0.
    EXPECT_EQ(lb.FindStringExact(2, "X"), 0);

    // The result is the length of the range asked for, 10 - 2 + 1 = 9, although only rows 2, 3 and
    // 4 exist and get selected. Use GetSelCount for the true number.
    EXPECT_EQ(lb.SelItemRange(true, 2, 10), 9);
    EXPECT_EQ(lb.GetSelCount(), 3);
    int items[5] = {};
    EXPECT_EQ(lb.GetSelItems(5, items), 3);
    EXPECT_EQ(items[0], 2);
    EXPECT_EQ(items[2], 4);
    // While the list allows several selected rows, there is no single current selection to report.
    EXPECT_EQ(lb.GetCurSel(), LB_ERR);
    // A single-selection list: the current row is the selection.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    EXPECT_EQ(lb.SetCurSel(1), 0);
    EXPECT_EQ(lb.GetCurSel(), 1);

    // List box data travels with its row, unlike combo box data: set at index 2, it is read at 1
    // after row 0 is deleted.
    lb.SetItemData(2, 42);
    lb.DeleteString(0);
    EXPECT_EQ(lb.GetItemData(1), 42u);
}

// The functions are static and work on plain values, so no fixture, application or widget is
// needed.
TEST(CListBoxStaticTest, TabValuesAndColumnIds) {
    EXPECT_EQ(CListBox::GetTabValue("a\tb\tc", 1), "b");
    // Asking for a column beyond the last tab gives empty text, not an error.
    EXPECT_EQ(CListBox::GetTabValue("a\tb", 5), "");
    EXPECT_EQ(CListBox::GetTabValue("a\tb", 0), "a");
    // A column id is the control kind made from a "tab" name with the column number, cast to int;
    // the conversion back is checked with "tab3".
    EXPECT_EQ(CListBox::ColumnIndexToColumnId(0), static_cast<int>(MakeControlKind("tab0")));
    EXPECT_EQ(CListBox::ColumnIndexToColumnId(10), -1);
    EXPECT_EQ(CListBox::ColumnIdToColumnIndex(static_cast<int>(MakeControlKind("tab3"))), 3);
}

TEST_F(ControlsTest, ListControlCellsNumbersAndSelection) {
    CListCtrl lc;
    // False means the exchange loads the controls and does not save from them; DDX_Control is run
    // in that direction to bind the list control to table 14.
    CDataExchange dx(dialog.get(), false);
    DDX_Control(&dx, 14, lc);
    ASSERT_EQ(lc.GetSafeHwnd(), table);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lc.InsertItem(i, "row"), i);
    EXPECT_EQ(lc.InsertItem(-1, "none"), -1);
    EXPECT_TRUE(lc.SetItemText(0, 1, "42"));
    EXPECT_TRUE(lc.SetItemText(1, 1, "42a"));
    // Text that is a whole number is stored in the cell as an int, while GetItemText still hands
    // it out as "42".
    EXPECT_EQ(table->item(0, 1)->data(Qt::DisplayRole).typeId(), QMetaType::Int);
    char buffer[8];
    EXPECT_EQ(lc.GetItemText(0, 1, buffer, sizeof(buffer)), 2);
    EXPECT_STREQ(buffer, "42");
    EXPECT_EQ(lc.GetItemText(1, 1), "42a");

    lc.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    lc.SetItemState(4, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(lc.GetSelectedCount(), 2u);
    // The position is a cursor: each GetNextSelectedItem returns the row it stands on and moves it
    // to the next selected one. It turns null together with the last row, so a loop should test it
    // before each call.
    void* pos = lc.GetFirstSelectedItemPosition();
    EXPECT_EQ(lc.GetNextSelectedItem(pos), 1);
    EXPECT_EQ(lc.GetNextSelectedItem(pos), 4);
    EXPECT_EQ(pos, nullptr);

    // The partial search matches inside a text, ignores case and looks beyond the first column:
    // "2A" is found in the "42a" of row 1, column 1, whereas the "42" of row 0 does not contain
    // it.
    LVFINDINFO find{LVFI_PARTIAL, "2A", 0};
    EXPECT_EQ(lc.FindItem(&find, -1), 1);
}

TEST_F(ControlsTest, ListControlGetItemFillsTheCallersBufferBounded) {
    CListCtrl lc;
    CDataExchange dx(dialog.get(), false);
    DDX_Control(&dx, 14, lc);
    ASSERT_EQ(lc.GetSafeHwnd(), table);
    lc.InsertItem(0, "a longer text");
    // Filled with x beforehand, so that a missing terminator or a text left uncopied would show.
    char buffer[6] = "xxxxx";
    LVITEM item{};
    item.iItem = 0;
    item.pszText = buffer;
    // The size includes the terminator: six bytes hold the five characters "a lon" and a zero.
    item.cchTextMax = sizeof(buffer);
    ASSERT_TRUE(lc.GetItem(&item));
    EXPECT_EQ(item.pszText, buffer);
    EXPECT_STREQ(buffer, "a lon");
    EXPECT_FALSE(lc.GetItem(nullptr));
}

TEST_F(ControlsTest, TreeControlItemsAndData) {
    CTreeCtrl tc;
    ASSERT_TRUE(tc.SubclassDlgItem(16, dialog.get()));
    // The item's text pointer is not const, so the texts are writable arrays.
    char rootText[] = "root";
    TVINSERTSTRUCT insert{};
    insert.item.pszText = rootText;
    // The parent is still null from the initialisation, which makes this a top-level item; the
    // same struct is then reused with the root as parent.
    HTREEITEM root = tc.InsertItem(&insert);
    char childText[] = "child";
    insert.hParent = root;
    insert.item.pszText = childText;
    HTREEITEM child = tc.InsertItem(&insert);
    EXPECT_EQ(tc.GetRootItem(), root);
    // Two items exist, but only top-level ones are counted.
    EXPECT_EQ(tc.GetCount(), 1u);
    EXPECT_EQ(tc.GetItemText(child), "child");
    EXPECT_TRUE(tc.SetItemData(child, 9));
    EXPECT_EQ(tc.GetItemData(child), 9u);
    // The call reports success although the item stays closed, so the result does not tell whether
    // anything opened.
    EXPECT_TRUE(tc.Expand(root, 4));
    EXPECT_FALSE(root->isExpanded());
    EXPECT_TRUE(tc.SelectItem(child));
    EXPECT_EQ(tc.GetSelectedItem(), child);
    EXPECT_FALSE(tc.Expand(nullptr, TVE_EXPAND));
}

TEST_F(ControlsTest, ScrollInfoKeepsThePageOutsideTheRange) {
    CScrollBar sb;
    ASSERT_TRUE(sb.SubclassDlgItem(15, dialog.get()));
    SCROLLINFO info{};
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = 99;
    info.nPage = 10;
    EXPECT_TRUE(sb.SetScrollInfo(&info));
    EXPECT_EQ(bar->minimum(), 0);
    // The bar ends at the last position where a full page still fits: 99 - 10 + 1 = 90.
    EXPECT_EQ(bar->maximum(), 90);
    EXPECT_EQ(bar->pageStep(), 10);
    SCROLLINFO out{};
    EXPECT_TRUE(sb.GetScrollInfo(&out, SIF_RANGE));
    // Read back, the maximum is the bar's own plus the page, 90 + 10 = 100, so it is one more than
    // the 99 that went in. Writing the result back unchanged would let the range grow.
    EXPECT_EQ(out.nMax, 100);
}

TEST_F(ControlsTest, ScrollActionsBecomeScrollCodes) {
    CScrollBar sb;
    ASSERT_TRUE(sb.SubclassDlgItem(15, dialog.get()));
    sb.SetControlAction();
    sb.SetScrollRange(0, 100);
    QSignalSpy spy(&sb, &CScrollBar::scrollActionTriggered);
    // Triggering an action on the Qt bar sends the signal a click on its arrows would send, so
    // this stands for the user.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    ASSERT_EQ(spy.count(), 2);
    // Each emission carries the scroll code as its first argument: 1 for a step forward, 2 for a
    // page back.
    EXPECT_EQ(spy.at(0).at(0).toUInt(), 1u);
    EXPECT_EQ(spy.at(1).at(0).toUInt(), 2u);
    EXPECT_EQ(ScrollCodeOfSliderAction(QAbstractSlider::SliderMove), 5u);
    EXPECT_EQ(ScrollCodeOfSliderAction(QAbstractSlider::SliderToMaximum), 7u);
    // Action 0 is Qt's SliderNoAction; it maps to 8, the Windows code for the end of a scroll.
    EXPECT_EQ(ScrollCodeOfSliderAction(0), 8u);
}

TEST_F(ControlsTest, CreatedControlsAndControlsThatOnlyBind) {
    CScrollBar sb;
    ASSERT_TRUE(sb.Create(WS_VISIBLE, CRect(0, 0, 100, 100), dialog.get(), 30));
    EXPECT_EQ(sb.m_nPage, 100);
    SCROLLINFO info{};
    info.fMask = SIF_RANGE;
    info.nMax = 199;
    sb.SetScrollInfo(&info);
    int lo = 0;
    int hi = 0;
    sb.GetScrollRange(&lo, &hi);
    // The page of 100 is already set, so a maximum of 199 becomes 199 - 100 + 1 = 100.
    // GetScrollRange gives the bar's own maximum, without adding the page as GetScrollInfo does.
    EXPECT_EQ(hi, 100);

    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(0, CRect(0, 0, 20, 100), dialog.get(), 31));
    auto* qslider = qobject_cast<QSlider*>(slider.GetSafeHwnd());
    ASSERT_NE(qslider, nullptr);
    // The style is 0; the rectangle is 20 wide and 100 high, and the slider comes out upright.
    EXPECT_EQ(qslider->orientation(), Qt::Vertical);
    EXPECT_EQ(slider.GetPos(), 50);
    slider.SetPageSize(20);
    EXPECT_EQ(slider.GetPageSize(), 1);

    CComboBox cb;
    ASSERT_TRUE(cb.Create(0, CRect(0, 0, 100, 100), dialog.get(), 32));
    EXPECT_EQ(cb.GetStyle() & CBS_HASSTRINGS, CBS_HASSTRINGS);

    CButton group;
    ASSERT_TRUE(group.Create("", BS_RADIOGROUP, CRect(0, 0, 10, 10), dialog.get(), 33));
    EXPECT_NE(qobject_cast<NVQtRadioButtonG*>(group.GetSafeHwnd()), nullptr);
    // No button of the group is checked yet, which reads as -1 and not as index 0.
    EXPECT_EQ(group.Mac_GetValue(), -1);
    CButton ownerDraw;
    EXPECT_FALSE(ownerDraw.Create("x", BS_OWNERDRAW, CRect(0, 0, 10, 10), dialog.get(), 34));

    // These kinds bind only to a widget that is already on the form: building them in code has to
    // fail and leave them without a window.
    for (CWnd* pControl :
         std::initializer_list<CWnd*>{new CListBox, new CListCtrl, new CTreeCtrl, new CProgressCtrl, new CHeaderCtrl}) {
        // Each branch calls the Create of the concrete class. The final cast is unchecked and
        // holds only while CHeaderCtrl is the one type left over, so a class added to the list
        // above needs its own branch here.
        const bool created = [&] {
            if (auto* p = dynamic_cast<CListBox*>(pControl))
                return p->Create(0, CRect(0, 0, 10, 10), dialog.get(), 40);
            if (auto* p = dynamic_cast<CListCtrl*>(pControl))
                return p->Create(0, CRect(0, 0, 10, 10), dialog.get(), 41);
            if (auto* p = dynamic_cast<CTreeCtrl*>(pControl))
                return p->Create(0, CRect(0, 0, 10, 10), dialog.get(), 42);
            if (auto* p = dynamic_cast<CProgressCtrl*>(pControl))
                return p->Create(0, CRect(0, 0, 10, 10), dialog.get(), 43);
            return static_cast<CHeaderCtrl*>(pControl)->Create(0, CRect(0, 0, 10, 10), dialog.get(), 44);
        }();
        // EXPECT and not ASSERT: a failure must not leave the loop body before the control is
        // deleted.
        EXPECT_FALSE(created);
        EXPECT_EQ(pControl->GetSafeHwnd(), nullptr);
        delete pControl;
    }
}

TEST_F(ControlsTest, RadioGroupsAndCheckedRadioButtons) {
    auto* first = new NVQtRadioButtonG(form.get());
    auto* second = new QRadioButton(form.get());
    auto* group = new QButtonGroup(form.get());
    // The order of adding sets the index within the group: the first button is 0, the second 1.
    group->addButton(first);
    group->addButton(second);
    // Only the first button gets an id. The control bound to it then reads, sets and enables the
    // whole group.
    CWnd::SetControlID(first, 50, 0);
    CButton button;
    ASSERT_TRUE(button.SubclassDlgItem(50, dialog.get()));
    EXPECT_EQ(button.Mac_GetValue(), -1);
    // Watches the second button, since that is the one whose state changes when the value is set
    // to 1.
    QSignalSpy spy(second, &QRadioButton::toggled);
    button.Mac_SetValue(1);
    EXPECT_TRUE(second->isChecked());
    EXPECT_EQ(button.Mac_GetValue(), 1);
    EXPECT_EQ(spy.count(), 0);
    first->setEnabled(false);
    EXPECT_FALSE(second->isEnabled());
    // A range whose first id is above its last holds no buttons and answers 0.
    EXPECT_EQ(dialog->GetCheckedRadioButton(5, 3), 0);
    check->setChecked(true);
    // A checked check box counts as well as a radio button; the list at 11 and the line edit at 13
    // are passed over.
    EXPECT_EQ(dialog->GetCheckedRadioButton(11, 13), 12);
}

TEST_F(ControlsTest, SpinButtonWithBuddyAndReversedRange) {
    CSpinButtonCtrl sc;
    ASSERT_TRUE(sc.SubclassDlgItem(17, dialog.get()));
    // The bounds come in the wrong order and are swapped, so GetRange reports 0 to 10.
    sc.SetRange32(10, 0);
    int lower = -1;
    int upper = -1;
    sc.GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 10);
    CEdit buddyEdit;
    ASSERT_TRUE(buddyEdit.SubclassDlgItem(18, dialog.get()));
    sc.SetBuddy(&buddyEdit);
    // The buddy's text decides the position. Leading digits are taken and the rest ignored, so
    // "7abc" gives 7, and the spin box follows.
    buddy->setText("7abc");
    EXPECT_EQ(sc.GetPos(), 7);
    EXPECT_EQ(spin->value(), 7);
    buddy->setText("abc");
    // Without a leading digit the position is 0, not the last good one.
    EXPECT_EQ(sc.GetPos(), 0);
    // SetPos returns the position before the call, here the 0 read from "abc", and writes the new
    // one into the buddy.
    EXPECT_EQ(sc.SetPos(5), 0);
    EXPECT_EQ(buddy->text(), "5");
    QSignalSpy spy(buddy, &QLineEdit::textChanged);
    // Setting the position it already has must not touch the text, or handlers of the buddy's
    // textChanged would run for nothing.
    EXPECT_EQ(sc.SetPos(5), 5);
    EXPECT_EQ(spy.count(), 0);
}

} // namespace
} // namespace nv

namespace nv {
namespace {

// A window with its own pair of scroll-bar controls that records the scroll actions it is sent.
class CScrollingWnd : public CWnd {
public:
    CScrollBar* GetScrollBarCtrl(int nBar) const override {
        // The method is const but has to hand out bars the caller may change, hence the cast. Any
        // value other than SB_HORZ yields the vertical bar.
        return const_cast<CScrollBar*>(nBar == SB_HORZ ? &horizontal : &vertical);
    }
    void OnHScroll(unsigned nCode, unsigned, CScrollBar*) override { horizontalCodes.push_back(nCode); }
    void OnVScroll(unsigned nCode, unsigned, CScrollBar* pBar) override {
        verticalCodes.push_back(nCode);
        lastBar = pBar;
    }
    CScrollBar horizontal;
    CScrollBar vertical;
    std::vector<unsigned> horizontalCodes;
    std::vector<unsigned> verticalCodes;
    CScrollBar* lastBar = nullptr;
};

TEST_F(ControlsTest, ScrollAreaTakesTheWindowsBarsAndRoutesTheirActions) {
    CScrollingWnd wnd;
    ASSERT_TRUE(wnd.horizontal.Create(0, CRect(0, 0, 100, 15), dialog.get(), 60));
    ASSERT_TRUE(wnd.vertical.Create(SBS_VERT, CRect(0, 0, 15, 100), dialog.get(), 61));
    NVQtScrollArea area(form.get(), &wnd);
    // The area asks the window for its bar controls and uses their widgets in place of its own, so
    // a scroll through either one moves the same bar.
    area.SetupScrollBars(nullptr);
    EXPECT_EQ(area.verticalScrollBar(), wnd.vertical.GetSafeHwnd());
    EXPECT_EQ(area.horizontalScrollBar(), wnd.horizontal.GetSafeHwnd());
    wnd.vertical.SetScrollRange(0, 100);
    area.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    area.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    // One action must arrive exactly once, although both the bar control and the area are
    // connected with the same widget.
    ASSERT_EQ(wnd.verticalCodes.size(), 1u);
    EXPECT_EQ(wnd.verticalCodes[0], 1u);
    EXPECT_EQ(wnd.lastBar, &wnd.vertical);
    ASSERT_EQ(wnd.horizontalCodes.size(), 1u);
    // Moving to the minimum is scroll code 6, and it reaches only the horizontal handler.
    EXPECT_EQ(wnd.horizontalCodes[0], 6u);
    // After the clean-up the area still has a vertical bar that can be triggered, but its actions
    // no longer reach the window, so the count stays at one.
    area.Cleanup();
    area.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(wnd.verticalCodes.size(), 1u);
}

TEST_F(ControlsTest, RangeTableAndTreeChangesFromCodeEmitNoSignals) {
    auto* qslider = Add<QSlider>(19);
    CSliderCtrl slider;
    CSpinButtonCtrl sc;
    CListCtrl lc;
    CTreeCtrl tc;
    ASSERT_TRUE(slider.SubclassDlgItem(19, dialog.get()));
    ASSERT_TRUE(sc.SubclassDlgItem(17, dialog.get()));
    CDataExchange bind(dialog.get(), false);
    DDX_Control(&bind, 14, lc);
    ASSERT_EQ(lc.GetSafeHwnd(), table);
    ASSERT_TRUE(tc.SubclassDlgItem(16, dialog.get()));

    QSignalSpy sliderValueSpy(qslider, &QSlider::valueChanged);
    QSignalSpy sliderRangeSpy(qslider, &QSlider::rangeChanged);
    QSignalSpy spinSpy(spin, &QSpinBox::valueChanged);
    QSignalSpy tableSpy(table, &QTableWidget::itemSelectionChanged);
    QSignalSpy cellSpy(table, &QTableWidget::itemChanged);
    QSignalSpy treeSpy(tree, &QTreeWidget::itemSelectionChanged);

    slider.SetRange(0, 40);
    slider.SetPos(30);
    slider.SetPageSize(5);
    sc.SetRange32(0, 20);
    sc.SetPos(12);
    EXPECT_EQ(lc.InsertItem(0, "first"), 0);
    EXPECT_EQ(lc.InsertItem(1, "second"), 1);
    lc.SetItemText(1, 1, "42");
    lc.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(lc.GetSelectedCount(), 1u);
    lc.DeleteItem(0);
    TVINSERTSTRUCT insert{};
    // The struct wants a non-const pointer. The cast holds only because the text is merely read:
    // writing to a literal is undefined behaviour.
    insert.item.pszText = const_cast<char*>("root");
    HTREEITEM root = tc.InsertItem(&insert);
    EXPECT_TRUE(tc.SelectItem(root));
    EXPECT_EQ(tc.GetSelectedItem(), root);
    tc.DeleteAllItems();
    lc.DeleteAllItems();

    // The data exchange loads sliders and scroll bars just as silently, and reads them back alike.
    CDataExchange load(dialog.get(), false);
    int sliderValue = 7;
    DDX_Slider(&load, 19, sliderValue);
    CScrollBar sb;
    ASSERT_TRUE(sb.SubclassDlgItem(15, dialog.get()));
    // The range is set before the spy is attached and before loading, so that neither 33 nor 44 is
    // clamped.
    bar->setRange(0, 100);
    QSignalSpy barSpy(bar, &QScrollBar::valueChanged);
    int barValue = 33;
    DDX_Scroll(&load, 15, barValue);
    EXPECT_EQ(qslider->value(), 7);
    EXPECT_EQ(bar->value(), 33);
    // Changes made on the Qt widgets themselves stand for the user. Each sends its signal once,
    // which is why the slider and bar spies end at one while the others stay at zero.
    qslider->setValue(9);
    bar->setValue(44);
    // With true the exchange runs the other way, copying the widgets' values into the variables: 7
    // becomes 9 and 33 becomes 44.
    CDataExchange save(dialog.get(), true);
    DDX_Slider(&save, 19, sliderValue);
    DDX_Scroll(&save, 15, barValue);
    EXPECT_EQ(sliderValue, 9);
    EXPECT_EQ(barValue, 44);

    EXPECT_EQ(spin->value(), 12);
    EXPECT_EQ(qslider->pageStep(), 5);
    EXPECT_EQ(sliderValueSpy.count(), 1); // the user's own change above
    EXPECT_EQ(sliderRangeSpy.count(), 0);
    EXPECT_EQ(spinSpy.count(), 0);
    EXPECT_EQ(tableSpy.count(), 0);
    EXPECT_EQ(cellSpy.count(), 0);
    EXPECT_EQ(treeSpy.count(), 0);
    EXPECT_EQ(barSpy.count(), 1);
}

// Records what reaches the owner-draw hooks of a list box and a header.
class CRecordingListBox : public CListBox {
public:
    void DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct) override { drawn = lpDrawItemStruct; }
    // A fixed, recognisable answer, so that the test can tell that this override produced the
    // result.
    int CompareItem(COMPAREITEMSTRUCT*) override { return 7; }
    // Packs both arguments into one number, so that swapped or lost halves of the message show in
    // the result.
    int VKeyToItem(unsigned nKey, unsigned nIndex) override { return static_cast<int>(nKey * 100 + nIndex); }
    DRAWITEMSTRUCT* drawn = nullptr;
};

class CRecordingHeader : public CHeaderCtrl {
public:
    void DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct) override { drawn = lpDrawItemStruct; }
    DRAWITEMSTRUCT* drawn = nullptr;
};

TEST_F(ControlsTest, OwnerDrawMessagesReachTheControlsHooks) {
    CRecordingListBox lb;
    DRAWITEMSTRUCT item{};
    LRESULT result = -1;
    // The hooks are reached by calling OnChildNotify directly, so no widget has to be attached.
    // The item travels as a pointer inside the LPARAM and must arrive unchanged.
    EXPECT_TRUE(lb.OnChildNotify(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item), &result));
    EXPECT_EQ(lb.drawn, &item);
    EXPECT_TRUE(lb.OnChildNotify(WM_COMPAREITEM, 0, 0, &result));
    EXPECT_EQ(result, 7);
    // The low word is the key and the high word the index: key 2 and index 3 give 2 * 100 + 3 =
    // 203.
    EXPECT_TRUE(lb.OnChildNotify(WM_VKEYTOITEM, (3u << 16) | 2u, 0, &result));
    EXPECT_EQ(result, 203);
    // False means the control did not handle the message, leaving it to the caller.
    EXPECT_FALSE(lb.OnChildNotify(WM_SETFOCUS, 0, 0, &result));

    CComboBox cb;
    result = -1;
    EXPECT_TRUE(cb.OnChildNotify(WM_COMPAREITEM, 0, 0, &result));
    // The combo box's own comparison answers 0. As the result was reset to -1, this also shows
    // that it was written.
    EXPECT_EQ(result, 0);

    CRecordingHeader header;
    EXPECT_TRUE(header.OnChildNotify(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item), &result));
    EXPECT_EQ(header.drawn, &item);
}

TEST_F(ControlsTest, StubsAnswerNothingAndLeaveTheirOutputsAlone) {
    CListCtrl lc;
    CTreeCtrl tc;
    CSliderCtrl slider;
    CDataExchange bind(dialog.get(), false);
    DDX_Control(&bind, 14, lc);
    ASSERT_EQ(lc.GetSafeHwnd(), table);
    ASSERT_TRUE(tc.SubclassDlgItem(16, dialog.get()));

    // Four different non-zero values, so that a stub that clears or partly fills the rectangle is
    // noticed.
    const CRect untouched(1, 2, 3, 4);
    CRect rect = untouched;
    EXPECT_FALSE(lc.GetSubItemRect(0, 0, 0, rect));
    EXPECT_EQ(rect, untouched);
    EXPECT_FALSE(lc.GetItemRect(0, &rect, 0));
    EXPECT_EQ(rect, untouched);
    unsigned flags = 99;
    EXPECT_EQ(lc.HitTest(CPoint(1, 1), &flags), -1);
    // The flags are an exception among the outputs: 99 is overwritten with 0, along with the -1
    // for no item.
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(lc.InsertColumn(0, "c"), -1);
    EXPECT_EQ(lc.GetImageList(0), nullptr);
    EXPECT_EQ(lc.EditLabel(0), nullptr);
    // The long insertion form uses the index and the text alone.
    EXPECT_EQ(lc.InsertItem(0, 0, "row", 0, 0, 0, 0), 0);
    EXPECT_EQ(lc.GetItemText(0, 0), CString("row"));

    int image = 5;
    int selectedImage = 6;
    EXPECT_FALSE(tc.GetItemImage(nullptr, image, selectedImage));
    EXPECT_EQ(image, 5);
    EXPECT_EQ(selectedImage, 6);
    EXPECT_EQ(tc.GetCheck(nullptr), -1);
    EXPECT_FALSE(tc.SetCheck(nullptr));
    // Unlike the list's long form above, the tree's long form inserts nothing and returns null.
    EXPECT_EQ(tc.InsertItem(0, "x", 0, 0, 0, 0, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(tc.GetCount(), 0u);

    int low = 3;
    int high = 4;
    slider.GetSelection(low, high);
    // The selection limits are written too: 3 and 4 both become 0, so callers don't keep their old
    // values.
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 0);
    EXPECT_EQ(slider.GetBuddy(), nullptr);
    EXPECT_EQ(slider.GetTicArray(), nullptr);

    // CreateEx goes through Create: a slider is built in code, a list control only binds to a form widget.
    EXPECT_TRUE(slider.CreateEx(0x200, 0, CRect(0, 0, 20, 100), dialog.get(), 70));
    EXPECT_NE(slider.GetSafeHwnd(), nullptr);
    CListCtrl unbound;
    EXPECT_FALSE(unbound.CreateEx(0x200, 0, CRect(0, 0, 20, 100), dialog.get(), 71));
    EXPECT_EQ(unbound.GetSafeHwnd(), nullptr);
}

TEST_F(ControlsTest, SetFontGivesTheWidgetTheQtFont) {
    CEdit ed;
    ASSERT_TRUE(ed.SubclassDlgItem(13, dialog.get()));
    CFont font;
    // Of the numbers, 20 is the height, 700 the weight and 1 the italic flag. Weight 700 is
    // QFont::Bold.
    font.CreateFont(20, 0, 0, 0, 700, 1, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    ed.SetFont(&font);
    // The control gives back the very CFont object it was handed, so that object has to outlive
    // its use by the control.
    EXPECT_EQ(ed.GetFont(), &font);
    EXPECT_EQ(edit->font().weight(), QFont::Bold);
    EXPECT_TRUE(edit->font().italic());
    // QFont reports the family that was asked for, not the one finally drawn, so this holds even
    // where the font is not installed.
    EXPECT_EQ(edit->font().family(), "DejaVu Sans");
}

} // namespace
} // namespace nv
