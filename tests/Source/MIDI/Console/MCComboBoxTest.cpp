/*
 * Drives a combo box and its pop-up list by calling their message handlers directly, then checks
 * geometry, scroll position, selection and what the parent was told. The fixture builds a box
 * inside a recording parent window; opening it shows a pop-up that holds the list, a scroll bar
 * and optional up and down buttons. Choosing or cancelling in the pop-up travels back through the
 * box to the parent as notifications. The parts take their control ids from twice the box's id
 * plus a small offset, so the tests compute ids instead of looking them up.
 */
#include "Source/MIDI/Console/MCComboBox.h"

#include "Source/MIDI/Console/MCScrollBar.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <string>
#include <vector>

namespace nv::mccomboboxtest {

constexpr unsigned kDropDownList = 3;
constexpr int kId = 10;

struct Notification {
    unsigned code;
    unsigned id;
    bool operator==(const Notification&) const = default;
};

// The combo box's parent window, recording the notifications it gets.
class RecordingParent : public CWnd {
public:
    // The notification code sits in the high 16 bits and the control id in the low 16, so
    // 0x0001000A is code 1 from control 10. Returning true marks the command as handled.
    bool OnCommand(WPARAM wParam, LPARAM) override {
        notifications.push_back({static_cast<unsigned>(wParam >> 16), static_cast<unsigned>(wParam & 0xFFFF)});
        return true;
    }
    std::vector<Notification> notifications;
};

class MCComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        parentWidget.setGeometry(100, 100, 300, 200);
        parent.Attach(&parentWidget);
    }
    // The box goes first, while its parent window is still attached. The parent then lets go of
    // the widget, which is a fixture member and is destroyed with the fixture.
    void TearDown() override {
        combo.reset();
        parent.Detach();
    }

    // A drop-down list at (20, top) in the parent, 120 wide and 20 high, with the entries "Item 0" ….
    void Make(int count, int sel, int top = 100, bool buttons = false, unsigned style = kDropDownList) {
        combo = std::make_unique<CMCComboBox>();
        combo->m_pPopUnroll->SetUseBtnUpDown(buttons);
        // A failed ASSERT here leaves this helper only; the calling test carries on.
        ASSERT_TRUE(combo->Create(style, CRect(20, top, 140, top + 20), &parent, kId));
        for (int i = 0; i < count; ++i)
            combo->AddString(("Item " + std::to_string(i)).c_str());
        combo->SetCurSel(sel);
    }
    CMCPopUnrollWnd& Popup() { return *combo->m_pPopUnroll; }
    CMCListBox& List() { return *Popup().m_pList; }
    // Command 22 for a box with id 10, with code 0 in the high word, is what makes the box open
    // its list.
    void Open() { combo->OnCommand(static_cast<WPARAM>(2 * kId + 2), 0); }
    bool IsOpen() { return Popup().GetSafeHwnd()->isVisible(); }
    // The point at the middle of the row in the list's client coordinates.
    CPoint RowPoint(int row) { return CPoint(10, (row - List().GetTopIndex()) * 14 + 7); }

    // Members are initialised in order of declaration, and a QWidget needs an application object,
    // so this must stay above parentWidget.
    bool m_bApp = nvtest::EnsureApplication() != nullptr;
    QWidget parentWidget;
    RecordingParent parent;
    std::unique_ptr<CMCComboBox> combo;
};

TEST_F(MCComboBoxTest, OpensCentredOnTheBoxWithTheSelectionLevelWithIt) {
    struct Case {
        int count, sel, top, height;
        bool scroll;
    };
    // Nine rows of 14 pixels plus 2 make 128. With 20 entries the last possible top row is 20 - 9
    // = 11, so selections 15 and 18 share it, while selection 2 stops at 0. Five entries need 5 *
    // 14 + 2 = 72 and no scroll bar.
    for (const Case& c : {Case{20, 15, 11, 14 * 9 + 2, true}, Case{20, 18, 11, 14 * 9 + 2, true},
                          Case{20, 2, 0, 14 * 9 + 2, true}, Case{5, 2, 0, 72, false}, Case{5, -1, 0, 72, false}}) {
        Make(c.count, c.sel);
        Open();
        ASSERT_TRUE(IsOpen());
        const CRect box = combo->GetScreenRect();
        const CRect pop = Popup().GetScreenRect();
        EXPECT_EQ(List().GetTopIndex(), c.top) << c.count << "/" << c.sel;
        EXPECT_EQ(pop.Height(), c.height) << c.count << "/" << c.sel;
        EXPECT_EQ(pop.Width(), box.Width() + (c.scroll ? 11 : 0));
        EXPECT_EQ(Popup().m_pScroll->GetSafeHwnd()->isVisibleTo(Popup().GetSafeHwnd()), c.scroll);
        // For selection 15 with top row 11, the row's middle lies 4 * 14 + 7 = 63 pixels below the
        // pop-up's top and must meet the middle of the box. Without a selection the pop-up itself
        // is centred.
        if (c.sel >= 0)
            EXPECT_EQ(pop.top + (c.sel - c.top) * 14 + 7, (box.top + box.bottom) / 2) << c.sel;
        else
            EXPECT_EQ(pop.top, (box.top + box.bottom - c.height) / 2);
        // The open pop-up holds the mouse through a static pointer. It must be cleared on closing,
        // or it would still name this pop-up when the next case replaces the box.
        EXPECT_EQ(CCmdTarget::m_pMac_MouseLocker, &Popup());
        Popup().OnKeyDown(27, 1, 0);
        EXPECT_EQ(CCmdTarget::m_pMac_MouseLocker, nullptr);
    }
}

TEST_F(MCComboBoxTest, StaysOnTheWorkArea) {
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // The box 20 pixels above the work area's bottom: the entries after the selection would reach below it.
    parentWidget.move(work.left(), work.top() + work.height() - 140);
    Make(20, 10, 110);
    Open();
    // The bottom is top plus height because QRect::bottom() gives one less, the last row inside.
    EXPECT_EQ(Popup().GetScreenRect().bottom, work.top() + work.height());
    combo.reset();
    parentWidget.move(work.left(), work.top() - 100);
    // The box now reaches from 10 pixels above the work area's top to 10 below it. Levelling row 0
    // with its middle would put the pop-up 7 pixels too high, so it is held at the edge.
    Make(20, 0, 90);
    Open();
    EXPECT_EQ(Popup().GetScreenRect().top, work.top());
}

TEST_F(MCComboBoxTest, UpAndDownButtonsStopAtTheEnds) {
    Make(20, 0, 100, true);
    Open();
    CMCRepButton& up = *Popup().m_pBtnUp;
    CMCRepButton& down = *Popup().m_pBtnDown;
    EXPECT_EQ(up.GetDlgCtrlID(), 2 * kId + 6);
    EXPECT_EQ(down.GetDlgCtrlID(), 2 * kId + 7);
    // Buttons 12 high above and below the nine entries.
    EXPECT_EQ(Popup().GetScreenRect().Height(), 14 * 9 + 2 * 12 + 2);
    EXPECT_FALSE(up.IsWindowEnabled());
    EXPECT_TRUE(down.IsWindowEnabled());
    // Twenty presses are more than the 11 steps available. They go straight to the pop-up, past
    // the button's disabled state, so the pop-up's own limit is tested.
    for (int i = 0; i < 20; ++i)
        Popup().OnCommand(static_cast<WPARAM>(down.GetDlgCtrlID()), 0);
    EXPECT_EQ(List().GetTopIndex(), 11);
    EXPECT_TRUE(up.IsWindowEnabled());
    EXPECT_FALSE(down.IsWindowEnabled());
    for (int i = 0; i < 20; ++i)
        Popup().OnCommand(static_cast<WPARAM>(up.GetDlgCtrlID()), 0);
    EXPECT_EQ(List().GetTopIndex(), 0);
    EXPECT_FALSE(up.IsWindowEnabled());
    // Few entries: no buttons, and no room kept for them.
    combo.reset();
    Make(5, 0, 100, true);
    Open();
    EXPECT_EQ(Popup().GetScreenRect().Height(), 72);
    EXPECT_FALSE(Popup().m_pBtnUp->GetSafeHwnd()->isVisibleTo(Popup().GetSafeHwnd()));
}

TEST_F(MCComboBoxTest, ScrollBarMovesTheListWithinItsRange) {
    Make(20, 0);
    Open();
    CScrollBar* bar = Popup().m_pScroll->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetDlgCtrlID(), 2 * (2 * kId + 5));
    struct Step {
        unsigned code, pos;
        int top;
    };
    // Each step starts from the row the previous one left. A page is 8 rows, one less than is
    // visible: 1 goes to 9, then 17 is cut to 11, and at the end 11 goes back to 3. Codes 5 and 6
    // take the position passed in; the other steps pass 0 and do not use it.
    for (const Step& s : {Step{1, 0, 1}, Step{3, 0, 9}, Step{3, 0, 11}, Step{1, 0, 11}, Step{0, 0, 10}, Step{5, 4, 4},
                          Step{6, 0, 0}, Step{0, 0, 0}, Step{7, 0, 11}, Step{2, 0, 3}}) {
        Popup().OnVScroll(s.code, s.pos, bar);
        EXPECT_EQ(List().GetTopIndex(), s.top) << s.code;
        if (s.code != 5) {
            EXPECT_EQ(Popup().m_pScroll->GetScrollPos(), s.top) << s.code;
        }
    }
    // Another bar's messages are not the pop-up's.
    CScrollBar other;
    Popup().OnVScroll(1, 0, &other);
    EXPECT_EQ(List().GetTopIndex(), 3);
}

TEST_F(MCComboBoxTest, ChoosingAnEntryReportsItAndCancellingKeepsTheOldOne) {
    Make(20, 3);
    Open();
    // Moving the mouse changes the list's selection while the pop-up is open; cancelling has to
    // put back 3.
    List().OnMouseMove(0, RowPoint(7));
    EXPECT_EQ(List().GetCurSel(), 7);
    Popup().OnKeyDown(27, 1, 0);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(combo->GetCurSel(), 3);
    EXPECT_EQ(parent.notifications, (std::vector<Notification>{{CBN_SELENDCANCEL, kId}}));

    parent.notifications.clear();
    Open();
    Popup().OnRButtonDown(0, CPoint(0, 0));
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(combo->GetCurSel(), 3);
    EXPECT_EQ(parent.notifications, (std::vector<Notification>{{CBN_SELENDCANCEL, kId}}));

    parent.notifications.clear();
    Open();
    List().OnMouseMove(0, RowPoint(9));
    List().OnLButtonDown(0, RowPoint(9));
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(combo->GetCurSel(), 9);
    CString text;
    combo->m_pStatic->GetWindowTextA(text);
    EXPECT_EQ(std::string(text), "Item 9");
    // Comparing whole vectors checks the order too: the change is reported before the closing
    // confirmation.
    EXPECT_EQ(parent.notifications, (std::vector<Notification>{{CBN_SELCHANGE, kId}, {CBN_SELENDOK, kId}}));

    // Losing the activation closes silently, back to the selection held when it opened.
    parent.notifications.clear();
    Open();
    List().OnMouseMove(0, RowPoint(12));
    Popup().OnActivate(0, nullptr, false);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(combo->GetCurSel(), 9);
    EXPECT_TRUE(parent.notifications.empty());
}

TEST_F(MCComboBoxTest, EditableBoxReportsTextChangesAndRenumbersItsParts) {
    Make(3, 0, 100, false, CBS_DROPDOWN);
    ASSERT_NE(combo->m_pEdit, nullptr);
    EXPECT_EQ(combo->m_pStatic, nullptr);
    ASSERT_NE(combo->m_pBtnUnroll, nullptr);
    EXPECT_EQ(combo->m_pEdit->GetDlgCtrlID(), 2 * kId + 1);
    EXPECT_EQ(combo->m_pBtnUnroll->GetDlgCtrlID(), 2 * kId + 3);
    // The button is as wide as the box is high, the field ends a pixel before it.
    EXPECT_EQ(combo->m_nBtnWidth, 20);
    EXPECT_EQ(combo->m_pBtnUnroll->GetSafeHwnd()->geometry(), QRect(120 - 21, 0, 21, 20));
    EXPECT_EQ(combo->m_pEdit->GetSafeHwnd()->geometry(), QRect(0, -3, 120 - 21, 16));

    combo->m_pEdit->SetWindowText("Oboe");
    // The field's id 21 goes in the low word and the edit code in the high word. 0x300 becomes an
    // edit change and 0x200 a loss of focus, while 0x100 is not passed on to the parent.
    combo->OnCommand(static_cast<WPARAM>((0x300u << 16) | (2 * kId + 1)), 0);
    combo->OnCommand(static_cast<WPARAM>((0x200u << 16) | (2 * kId + 1)), 0);
    combo->OnCommand(static_cast<WPARAM>((0x100u << 16) | (2 * kId + 1)), 0);
    EXPECT_EQ(parent.notifications, (std::vector<Notification>{{CBN_EDITCHANGE, kId}, {CBN_KILLFOCUS, kId}}));
    CString text;
    combo->GetWindowTextA(text);
    EXPECT_EQ(std::string(text), "Oboe");

    // The unroll button opens the list.
    combo->m_pBtnUnroll->OnLButtonDown(0, CPoint(1, 1));
    EXPECT_TRUE(IsOpen());
    Popup().OnKeyDown(27, 1, 0);

    // A new id has to reach the parts as well: 2 * 40 gives 81 for the field, 83 for the button
    // and 84 for the list. The list's notify id is a separate field and must change with it.
    combo->SetDlgCtrlID(40);
    EXPECT_EQ(combo->m_pEdit->GetDlgCtrlID(), 81);
    EXPECT_EQ(combo->m_pBtnUnroll->GetDlgCtrlID(), 83);
    EXPECT_EQ(List().GetDlgCtrlID(), 84);
    EXPECT_EQ(List().m_nNotifyId, 84);
    EXPECT_EQ(combo->GetDlgCtrlID(), 40);
}

// Before Create there is no list, and the calls answer with fixed values. The 0 from AddString is
// therefore no index of a new entry, as the count staying 0 shows; searching, reserving storage
// and setting the height answer -1.
TEST(MCComboBoxNoWindowTest, AnswersWithoutAList) {
    nvtest::EnsureApplication();
    CMCComboBox combo;
    EXPECT_EQ(combo.AddString("x"), 0);
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_EQ(combo.SetCurSel(0), 0);
    EXPECT_EQ(combo.FindStringExact(-1, "x"), -1);
    EXPECT_EQ(combo.InitStorage(4, 10), -1);
    EXPECT_EQ(combo.SetItemHeight(0, 14), -1);
    EXPECT_EQ(combo.CheckLstItems(), nullptr);
    EXPECT_FALSE(combo.NotifyParent(CBN_SELCHANGE));
    // No parent window: nothing is made.
    EXPECT_FALSE(combo.Create(kDropDownList, CRect(0, 0, 10, 10), nullptr, 1));
    EXPECT_EQ(combo.GetSafeHwnd(), nullptr);
}

} // namespace nv::mccomboboxtest
