/*
 * Builds a combo box from separate widgets: a field that is either an edit line or a static label,
 * an optional button beside it, and a frameless popup holding the list, a scroll bar and two
 * repeat buttons. The list in the popup owns the entries and the current selection, so the combo
 * box's list functions forward to it. A press on the button or label arrives as a command and
 * shows the popup, whose show event lays it out and saves the selection. Hovering then moves the
 * selection and a click notifies the popup, which passes the choice to the combo box and on to its
 * parent. Closing the popup restores the saved selection, so a choice must be saved before hiding.
 * Control ids are derived from the combo box's own id and must change with it.
 */
#include "Source/MIDI/Console/MCComboBox.h"

#include "Source/MIDI/Console/MCScrollBar.h"
#include "Source/MIDI/Console/MidiConsole.h"
#include "Source/Mac/MacMFC/Encoding.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace nv {

namespace {

// These carry the values of the Win32 messages, codes and styles they stand for, because the
// handlers compare incoming values with them. The two edit codes are also sent from here:
// CreateParts packs them into the high word and CMCComboBox::OnCommand reads them back.
constexpr unsigned kSetFontMessage = 0x0030;
constexpr unsigned kEditChange = 0x0300;
constexpr unsigned kEditKillFocus = 0x0200;
constexpr unsigned kEscapeKey = 27;
constexpr unsigned kInactive = 0;
constexpr unsigned kStaticCentreImage = 0x200;
constexpr unsigned kStaticCentre = 0x1;

// A command packs the control id into the low 16 bits and the notification code into the next 16.
// For example 0x00010005 is code 1 from control 5.
constexpr unsigned LowWord(WPARAM w) {
    return static_cast<unsigned>(w & 0xFFFF);
}
constexpr unsigned HighWord(WPARAM w) {
    return static_cast<unsigned>((w >> 16) & 0xFFFF);
}

// The right and bottom edges of a CRect lie one past the last pixel, while QRect::right() and
// bottom() name the last pixel itself. Adding the width avoids losing one: x 10 with width 20
// gives right 30, where QRect::right() would give 29.
CRect FromQRect(const QRect& r) {
    return CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
}

QRect ToQRect(const CRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// A window of ours: hands its show, hide, key, right-click and activation events to its object.
class COwnWindow : public QWidget {
public:
    // The object is borrowed, not owned. It has to outlive the widget, or at least the widget's
    // last event, since the handlers call it without a check.
    COwnWindow(CWnd* pWnd, QWidget* pParent, Qt::WindowFlags flags = {}) : QWidget(pParent, flags), m_pWnd(pWnd) {}

protected:
    // Qt delivers these two events from within show() and hide(), so the object's OnShowWindow has
    // finished by the time those calls return. The popup depends on this: Cancel and OnNotify hide
    // first and then use the restored selection.
    void showEvent(QShowEvent*) override { m_pWnd->OnShowWindow(true, 0); }
    void hideEvent(QHideEvent*) override { m_pWnd->OnShowWindow(false, 0); }
    // Only Escape is taken. Other keys go to QWidget, which leaves them unaccepted so that they
    // can travel on to the parent widget.
    void keyPressEvent(QKeyEvent* pEvent) override {
        if (pEvent->key() == Qt::Key_Escape)
            m_pWnd->OnKeyDown(kEscapeKey, 1, 0);
        else
            QWidget::keyPressEvent(pEvent);
    }
    void mousePressEvent(QMouseEvent* pEvent) override {
        if (pEvent->button() == Qt::RightButton)
            m_pWnd->OnRButtonDown(0, CPoint(pEvent->position().toPoint().x(), pEvent->position().toPoint().y()));
        else
            QWidget::mousePressEvent(pEvent);
    }
    // Activation changes are reported on gain as well as on loss, hence the test for a window that
    // is no longer active. The isWindow() test leaves out the combo box's own widget, which is a
    // child of its parent and not a top-level window.
    void changeEvent(QEvent* pEvent) override {
        if (pEvent->type() == QEvent::ActivationChange && isWindow() && !isActiveWindow())
            m_pWnd->OnActivate(kInactive, nullptr, false);
        QWidget::changeEvent(pEvent);
    }

private:
    CWnd* m_pWnd;
};

// Binds the object to a widget of ours under the parent window, with its control id.
void Bind(CWnd& wnd, QWidget* pWidget, CWnd* pParent, int nID) {
    // The id first: it makes the widget a control, whose id the framework then reads from the control record.
    CWnd::SetControlID(pWidget, nID, 0);
    wnd.Attach(pWidget);
    if (pParent)
        pParent->MacSetChild(nID, &wnd);
}

// Lets go of the object's widget and deletes it.
void DeleteWindowOf(CWnd* pWnd) {
    // Accepts null and an object without a widget. The parent forgets the object while the widget
    // is still attached, and Detach comes before the delete so that the object never holds a
    // pointer to a dead widget.
    if (!pWnd)
        return;
    if (CWnd* pParent = pWnd->GetParent())
        pParent->MacRemoveChild(pWnd);
    if (QWidget* pWidget = pWnd->Detach())
        delete pWidget;
}

// Parts that don't exist yet are passed over; they get their id when they are created.
void SetChildId(CWnd* pWnd, int nID) {
    if (pWnd && pWnd->GetSafeHwnd() && pWnd->GetDlgCtrlID() != nID)
        pWnd->SetDlgCtrlID(nID);
}

void Place(CWnd* pWnd, const CRect& r) {
    if (QWidget* pWidget = pWnd ? pWnd->GetSafeHwnd() : nullptr)
        pWidget->setGeometry(ToQRect(r));
}

void ShowPart(CWnd* pWnd, bool bShow) {
    if (QWidget* pWidget = pWnd ? pWnd->GetSafeHwnd() : nullptr)
        pWidget->setVisible(bShow);
}

// The screen is chosen by the centre of the rectangle, so a box lying across two screens opens its
// list on the one holding its middle. If the centre is on no screen the primary one serves, and
// without any screen the result is an empty rectangle.
CRect WorkArea(const CRect& near) {
    const QPoint centre((near.left + near.right) / 2, (near.top + near.bottom) / 2);
    QScreen* pScreen = QGuiApplication::screenAt(centre);
    if (!pScreen)
        pScreen = QGuiApplication::primaryScreen();
    if (!pScreen)
        return CRect(0, 0, 0, 0);
    const QRect area = pScreen->availableGeometry();
    return FromQRect(area.isEmpty() ? pScreen->geometry() : area);
}

// A top-level widget's pos() is already in screen coordinates, whereas a child's is relative to
// its parent and has to be mapped.
CRect ScreenRectOf(const QWidget* pWidget) {
    if (!pWidget)
        return CRect(0, 0, 0, 0);
    const QPoint origin = pWidget->isWindow() ? pWidget->pos() : pWidget->mapToGlobal(QPoint(0, 0));
    return CRect(origin.x(), origin.y(), origin.x() + pWidget->width(), origin.y() + pWidget->height());
}

} // namespace

// ---- CMCListBox

bool CMCListBox::Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID) {
    // The list is a child widget, so creation fails unless the parent already has a window.
    QWidget* pParentWidget = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    if (!pParentWidget)
        return false;
    auto* pList = new QListWidget(pParentWidget);
    // Without a frame the viewport covers the whole widget, which lets mouse points from the
    // viewport be compared with the widget's width in ItemFromPoint. The built-in scroll bars are
    // off because the popup supplies its own bar and buttons.
    pList->setFrameShape(QFrame::NoFrame);
    pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pList->setUniformItemSizes(true);
    // Without tracking, Qt sends move events only while a button is held, and the highlight could
    // not follow the pointer.
    pList->viewport()->setMouseTracking(true);
    pList->setGeometry(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
    Bind(*this, pList, pParentWnd, static_cast<int>(nID));
    ModifyStyle(0, dwStyle, 0);
    // A list widget receives its mouse events on the viewport, so the registration names the
    // viewport and not the list itself.
    RegisterForQtEvents({QEvent::MouseMove, QEvent::MouseButtonPress}, pList->viewport());
    pList->setVisible((dwStyle & WS_VISIBLE) != 0);
    return true;
}

// The height is stored on each item as a size hint, which a newly added item lacks. That is why it
// is applied again after every insertion as well as after a change of height.
void CMCListBox::ApplyItemHeights() {
    auto* pList = qobject_cast<QListWidget*>(GetSafeHwnd());
    if (!pList)
        return;
    for (int i = 0; i < pList->count(); ++i)
        pList->item(i)->setSizeHint(QSize(10, m_nItemHeight));
}

// An index with no item yields null from the list widget and leaves the view where it is.
void CMCListBox::ShowTop() {
    auto* pList = qobject_cast<QListWidget*>(GetSafeHwnd());
    if (QListWidgetItem* pItem = pList ? pList->item(m_nTop) : nullptr)
        pList->scrollToItem(pItem, QAbstractItemView::PositionAtTop);
}

int CMCListBox::AddString(const char* lpszItem) {
    const int index = CListBox::AddString(lpszItem);
    ApplyItemHeights();
    return index;
}

int CMCListBox::InsertString(int nIndex, const char* lpszItem) {
    const int index = CListBox::InsertString(nIndex, lpszItem);
    ApplyItemHeights();
    return index;
}

// The base call empties the list without touching m_nTop, so the top row is put back to the first
// by hand.
void CMCListBox::ResetContent() {
    CListBox::ResetContent();
    m_nTop = 0;
}

// Keeps the top row inside the shortened list. With 5 entries and top 4, deleting one leaves a
// count of 4 and top 3; deleting the last remaining entry gives min(0, -1), which the outer max
// lifts to 0.
int CMCListBox::DeleteString(unsigned nIndex) {
    const int result = CListBox::DeleteString(nIndex);
    m_nTop = std::max(0, std::min(m_nTop, GetCount() - 1));
    return result;
}

// The top row is the remembered m_nTop and not a reading from the widget, so it is available while
// the popup is hidden. An empty list answers -1, which callers must handle before using it as a
// row.
int CMCListBox::GetTopIndex() const {
    const int count = GetCount();
    return count <= 0 ? -1 : std::min(m_nTop, count - 1);
}

int CMCListBox::SetTopIndex(int nIndex) {
    if (nIndex < 0 || nIndex >= GetCount())
        return LB_ERR;
    m_nTop = nIndex;
    ShowTop();
    return 0;
}

// Computed from the top row and the row height, not asked of the widget. With top 2 and height 16,
// row 5 spans 48 to 64; a row above the top gets negative coordinates.
int CMCListBox::GetItemRect(int nIndex, RECT* lpRect) const {
    if (nIndex < 0 || nIndex >= GetCount() || !lpRect)
        return LB_ERR;
    const QWidget* pWidget = GetSafeHwnd();
    const int top = (nIndex - std::max(0, GetTopIndex())) * m_nItemHeight;
    *lpRect = RECT{0, top, pWidget ? pWidget->width() : 0, top + m_nItemHeight};
    return 0;
}

int CMCListBox::GetItemHeight(int) const {
    return m_nItemHeight;
}

// One height serves all rows, so the index is ignored. Refusing 0 also protects the division by
// the height in ItemFromPoint.
int CMCListBox::SetItemHeight(int, unsigned cyItemHeight) {
    if (cyItemHeight == 0 || cyItemHeight > 255)
        return LB_ERR;
    m_nItemHeight = static_cast<int>(cyItemHeight);
    ApplyItemHeights();
    return 0;
}

// Returns the nearest existing row, and bOutside tells whether the point was really on it. With
// top 2 and height 16, y 40 gives 2 + 40 / 16 = row 4. An empty list returns 0xFFFF with bOutside
// set, so callers have to look at the flag first.
unsigned CMCListBox::ItemFromPoint(CPoint pt, bool& bOutside) const {
    const int count = GetCount();
    if (count <= 0) {
        bOutside = true;
        return 0xFFFF;
    }
    const QWidget* pWidget = GetSafeHwnd();
    // A negative y is handled apart because integer division rounds toward zero: -5 / 16 is 0 and
    // would count as the top row.
    const int row = std::max(0, GetTopIndex()) + (pt.y >= 0 ? pt.y / m_nItemHeight : -1);
    bOutside = pt.y < 0 || row >= count || pt.x < 0 || (pWidget && pt.x >= pWidget->width());
    return static_cast<unsigned>(std::max(0, std::min(row, count - 1)));
}

// The highlight under the pointer is the list's real selection. The popup therefore saves the
// selection on opening and restores it when closed without a choice.
void CMCListBox::OnMouseMove(unsigned nFlags, CPoint point) {
    bool bOutside = true;
    const int row = static_cast<int>(ItemFromPoint(point, bOutside));
    if (!bOutside && row != GetCurSel())
        SetCurSel(row);
    CListBox::OnMouseMove(nFlags, point);
}

// The click selects nothing itself; it tells the parent that the row selected by hovering is the
// choice. The header lives on the stack and is valid only during the call, which is direct and not
// queued.
void CMCListBox::OnLButtonDown(unsigned nFlags, CPoint point) {
    bool bOutside = true;
    ItemFromPoint(point, bOutside);
    if (!bOutside) {
        if (CWnd* pParent = GetParent()) {
            NMHDR header{GetSafeHwnd(), static_cast<unsigned>(m_nNotifyId), CMCPopUnrollWnd::kListNotifyCode};
            LRESULT result = 0;
            pParent->OnNotify(static_cast<WPARAM>(m_nNotifyId), reinterpret_cast<LPARAM>(&header), &result);
        }
    }
    CListBox::OnLButtonDown(nFlags, point);
}

// ---- CMCComboButton

void CMCComboButton::OnLButtonDown(unsigned, CPoint) {
    if (CWnd* pParent = GetParent())
        pParent->OnCommand(static_cast<WPARAM>(GetDlgCtrlID() & 0xFFFF), reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

// ---- CMCPopUnrollWnd

CMCPopUnrollWnd::CMCPopUnrollWnd()
    : m_pList(std::make_unique<CMCListBox>()), m_pScroll(std::make_unique<CMCScrollBar>()) {}

// Deleting an open popup doesn't bring it a hide notification: when QWidget's destructor hides the
// window, the COwnWindow overrides are already gone. The mouse locker is therefore put back here,
// or it would keep pointing at this destroyed object.
CMCPopUnrollWnd::~CMCPopUnrollWnd() {
    if (m_bShown)
        CCmdTarget::m_pMac_MouseLocker = m_pSavedMouseLocker;
    m_bShown = false;
    // The parts' widgets go before the popup's own, because deleting a QWidget deletes its
    // children too and would take them from under the objects attached to them.
    OnDestroy();
    m_pBtnUp.reset();
    m_pBtnDown.reset();
    m_pScroll.reset();
    m_pList.reset();
    if (QWidget* pWidget = Detach())
        delete pWidget;
}

// The owner must have its window already. The combo pointer and the attached widget are set before
// OnCreate, which checks for both.
bool CMCPopUnrollWnd::CreatePopup(CMCComboBox* pOwner) {
    QWidget* pOwnerWidget = pOwner ? pOwner->GetSafeHwnd() : nullptr;
    if (!pOwnerWidget)
        return false;
    m_pCombo = pOwner;
    // As a tool window the popup is top-level and can reach beyond the console's edges, yet it
    // still has the combo box as its Qt parent and is deleted with it.
    auto* pWindow = new COwnWindow(this, pOwnerWidget, Qt::Tool | Qt::FramelessWindowHint);
    pWindow->setObjectName(QStringLiteral("MCComboBox-PopUnroll"));
    pWindow->setGeometry(0, 0, 100, 100);
    Attach(pWindow);
    pOwner->MacSetChild(0, this);
    if (OnCreate(nullptr) != 0) {
        DeleteWindowOf(this);
        return false;
    }
    return true;
}

// Makes both buttons anew even if one exists. They start at a dummy size; SetRectangles places
// them and decides whether they show.
bool CMCPopUnrollWnd::CreateButtons() {
    const CRect work(0, 0, 100, 100);
    m_pBtnUp = std::make_unique<CMCRepButton>();
    m_pBtnDown = std::make_unique<CMCRepButton>();
    struct Part {
        CMCRepButton* pButton;
        int id;
        const char* name;
        unsigned normal, pressed, disabled;
    };
    for (const Part& part : {Part{m_pBtnUp.get(), m_nBtnUpId, "MCComboBox-BtnUp", 152, 151, 155},
                             Part{m_pBtnDown.get(), m_nBtnDownId, "MCComboBox-BtnDown", 154, 153, 156}}) {
        auto* pButton = new QToolButton(GetSafeHwnd());
        pButton->setObjectName(QString::fromLatin1(part.name));
        pButton->setGeometry(ToQRect(work));
        Bind(*part.pButton, pButton, this, part.id);
        part.pButton->RegisterForQtEvents({QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseMove},
                                          pButton);
        // The button reports to this window under its command id, which OnCommand compares with
        // the up and down ids. Control id and command id must therefore stay equal, as SetMCIDs
        // also ensures.
        part.pButton->m_pNotifyParent = this;
        part.pButton->m_nCommandId = static_cast<unsigned>(part.id);
        part.pButton->SetBitmaps(part.normal, part.pressed, 0, 0, 0, 0);
        part.pButton->SetDisableBitmaps(part.disabled, 0, 0);
        pButton->show();
    }
    return true;
}

bool CMCPopUnrollWnd::CreateScroll() {
    if (!m_pScroll)
        m_pScroll = std::make_unique<CMCScrollBar>();
    if (!m_pScroll->Create(WS_VISIBLE | SBS_VERT, CRect(0, 0, m_nScrollWidth, 100), this,
                           static_cast<unsigned>(m_nScrollId)))
        return false;
    m_pScroll->SetBitmaps(20817, 20819, 0, 0, 0);
    return true;
}

// Returns 0 on success and -1 on failure, as a WM_CREATE handler does. The bar and buttons are
// made only if they are in use; the SetUse functions can add them later.
int CMCPopUnrollWnd::OnCreate(LPCREATESTRUCT) {
    if (!m_pCombo || !m_pList || !GetSafeHwnd() || (m_bUseScroll && !m_pScroll))
        return -1;
    // Sorting is done by the list because it holds the entries, so the combo box's sort style is
    // translated into the list's.
    unsigned listStyle = WS_VISIBLE | 0x41;
    if (m_pCombo->m_nStyle & CBS_SORT)
        listStyle |= LBS_SORT;
    if (!m_pList->Create(listStyle, CRect(0, 0, 100, 100), this, static_cast<unsigned>(m_nListId)))
        return -1;
    // The list reports clicks under this id, and OnNotify accepts them only if it equals
    // m_nListId.
    m_pList->m_nNotifyId = m_nListId;
    m_nItemHeight = m_pList->GetItemHeight(0);
    if (m_bUseScroll && !CreateScroll())
        return -1;
    if (m_bUseBtnUpDown && !CreateButtons())
        return -1;
    return 0;
}

void CMCPopUnrollWnd::OnDestroy() {
    for (CWnd* pPart :
         {static_cast<CWnd*>(m_pList.get()), static_cast<CWnd*>(m_pBtnUp.get()), static_cast<CWnd*>(m_pBtnDown.get())})
        DeleteWindowOf(pPart);
    // A fresh, windowless bar replaces the old one, so that OnCreate, which demands a bar object
    // when scrolling is in use, can succeed again.
    if (m_pScroll) {
        // The bar deletes its own window and hidden framework bar.
        MacRemoveChild(m_pScroll.get());
        m_pScroll = std::make_unique<CMCScrollBar>();
    }
}

// Can be called before the parts have windows: the ids are stored for their creation, and parts
// that exist are renumbered at once.
void CMCPopUnrollWnd::SetMCIDs(int listId, int scrollId, int upId, int downId) {
    m_nListId = listId;
    m_nScrollId = scrollId;
    m_nBtnUpId = upId;
    m_nBtnDownId = downId;
    if (m_pList) {
        m_pList->m_nNotifyId = listId;
        SetChildId(m_pList.get(), listId);
    }
    SetChildId(m_pScroll.get(), scrollId);
    for (auto [pButton, id] : {std::pair{m_pBtnUp.get(), upId}, std::pair{m_pBtnDown.get(), downId}}) {
        SetChildId(pButton, id);
        if (pButton)
            pButton->m_nCommandId = static_cast<unsigned>(id);
    }
}

// A value of -1 leaves that size as it is. Nothing moves here; the new sizes take effect when
// SetRectangles next runs, at the latest when the popup is shown.
void CMCPopUnrollWnd::ChangeSizes(int btnHeight, int itemHeight, int maxVisible, int scrollWidth) {
    if (btnHeight != -1)
        m_nBtnHeight = btnHeight;
    if (itemHeight != -1) {
        m_nItemHeight = itemHeight;
        if (m_pList && itemHeight > 0)
            m_pList->SetItemHeight(0, static_cast<unsigned>(itemHeight));
    }
    if (maxVisible != -1)
        m_nMaxVisible = maxVisible;
    if (scrollWidth != -1)
        m_nScrollWidth = scrollWidth;
}

// Before the popup has a window, switching on only sets the flag and OnCreate makes the buttons
// later. Switching off deletes the widgets before the objects that hold them.
void CMCPopUnrollWnd::SetUseBtnUpDown(bool bUse) {
    if (bUse && (!m_pBtnUp || !m_pBtnDown) && GetSafeHwnd())
        CreateButtons();
    if (!bUse) {
        DeleteWindowOf(m_pBtnUp.get());
        DeleteWindowOf(m_pBtnDown.get());
        m_pBtnUp.reset();
        m_pBtnDown.reset();
    }
    m_bUseBtnUpDown = bUse ? 1 : 0;
}

void CMCPopUnrollWnd::SetUseScroll(bool bUse) {
    if (bUse && (!m_pScroll || !m_pScroll->GetSafeHwnd()) && GetSafeHwnd())
        CreateScroll();
    if (!bUse && m_pScroll) {
        MacRemoveChild(m_pScroll.get());
        m_pScroll.reset();
    }
    m_bUseScroll = bUse ? 1 : 0;
}

CRect CMCPopUnrollWnd::GetScreenRect() const {
    return ScreenRectOf(GetSafeHwnd());
}

// Takes the combo box's rectangle in screen coordinates. Nothing is moved unless the list and
// every part in use have their windows.
void CMCPopUnrollWnd::SetRectangles(CRect comboRect) {
    QWidget* pWindow = GetSafeHwnd();
    const bool bButtons =
        m_bUseBtnUpDown && m_pBtnUp && m_pBtnUp->GetSafeHwnd() && m_pBtnDown && m_pBtnDown->GetSafeHwnd();
    const bool bScroll = m_bUseScroll && m_pScroll && m_pScroll->GetSafeHwnd();
    if (!pWindow || !m_pList || !m_pList->GetSafeHwnd() || (m_bUseBtnUpDown && !bButtons) ||
        (m_bUseScroll && !bScroll) || !m_pCombo || !m_pCombo->GetSafeHwnd())
        return;

    const int width = m_pCombo->GetPopUnrollWndWidth();
    CRect pop(comboRect.left, comboRect.top, comboRect.left + width, comboRect.bottom);
    const int count = m_pList->GetCount();
    const int visible = std::min(count, m_nMaxVisible);
    // The strips for the buttons take up space only if there are more entries than visible rows.
    const int b = (m_bUseBtnUpDown && count > m_nMaxVisible) ? m_nBtnHeight : 0;
    const CRect work = WorkArea(comboRect);

    // Two pixels are added to the rows and button strips. With 10 rows of 16 and strips of 8 the
    // height is 160 + 16 + 2 = 178; around a box from y 100 to 116 the popup first runs from 19 to
    // 197.
    const int height = m_nItemHeight * visible + 2 * b + 2;
    pop.top = ((comboRect.top + comboRect.bottom) - height) / 2;
    pop.bottom = pop.top + height;

    // Tries to put the selected row in the middle and then fills the page at the end of the list.
    // With 20 entries and 10 visible, selection 7 gives top 2, while selection 17 gives 12, and as
    // 12 + 10 passes 20, top becomes 10. Without a selection top is 0.
    const int sel = m_pList->GetCurSel();
    int top = std::max(0, sel - m_nMaxVisible / 2);
    if (top + visible >= count)
        top = count > visible ? count - visible : 0;
    if (top != m_pList->GetTopIndex())
        m_pList->SetTopIndex(top);

    // Shifts the popup so that the selected row lies over the combo box. Continuing with rows of
    // 16, strips of 8, top 2 and selection 7, the row's middle is at 88 in the list; 108 - (88 +
    // 19 + 8) = -7 moves the popup up to 12. This needs the final top row, so it follows
    // SetTopIndex. Without a selection the popup stays centred.
    RECT item{};
    if (m_pList->GetItemRect(sel, &item) != LB_ERR)
        pop.OffsetRect(0, (comboRect.top + comboRect.bottom) / 2 - ((item.top + item.bottom) / 2 + pop.top + b));

    // Staying inside the screen's work area takes precedence over covering the box. The top edge
    // is checked first, so a popup taller than the area keeps its first rows visible.
    if (pop.top < work.top)
        pop.OffsetRect(0, work.top - pop.top);
    else if (pop.bottom > work.bottom)
        pop.OffsetRect(0, work.bottom - pop.bottom);

    // The bar is added to the right, which leaves the list as wide as the width asked for.
    const int s = (m_bUseScroll && count > m_nMaxVisible) ? m_nScrollWidth : 0;
    pop.right += s;
    pWindow->setGeometry(ToQRect(pop));

    const CRect listRect(0, b, pop.Width() - s, pop.Height() - b);
    Place(m_pList.get(), listRect);
    // The widget may not accept the exact size asked for. The popup then grows or shrinks by the
    // difference; the 1 is there because QRect::bottom() is the last pixel and not the edge after
    // it.
    if (const QWidget* pList = m_pList->GetSafeHwnd(); FromQRect(pList->geometry()) != listRect) {
        pop.bottom += pList->geometry().bottom() + 1 - listRect.bottom;
        pWindow->setGeometry(ToQRect(pop));
    }
    // Reads the height back for the next layout, as the combo box's SetItemHeight changes it on
    // the list without going through this window.
    m_nItemHeight = m_pList->GetItemHeight(0);

    if (bScroll) {
        Place(m_pScroll.get(), CRect(pop.Width() - m_nScrollWidth, 0, pop.Width(), pop.Height()));
        m_pScroll->SetTrack(CRect(0, 0, m_nScrollWidth, pop.Height()));
        ShowPart(m_pScroll.get(), count > m_nMaxVisible);
    }
    if (bButtons) {
        Place(m_pBtnUp.get(), CRect(0, 0, pop.Width(), b));
        Place(m_pBtnDown.get(), CRect(0, pop.Height() - b, pop.Width(), pop.Height()));
        ShowPart(m_pBtnUp.get(), b > 0);
        ShowPart(m_pBtnDown.get(), b > 0);
    }
}

// The position stands for the top row, so its largest value is the count less the visible rows: 20
// entries with 10 visible give 0 to 10, and top 10 shows the last entry. If everything fits, the
// bar is hidden and left alone.
void CMCPopUnrollWnd::SetScroll() {
    if (!m_bUseScroll || !m_pScroll || !m_pScroll->GetSafeHwnd() || !m_pList)
        return;
    const int count = m_pList->GetCount();
    if (count <= m_nMaxVisible)
        return;
    m_pScroll->SetScrollRange(0, count - m_nMaxVisible, false);
    m_pScroll->SetScrollPos(m_pList->GetTopIndex(), false);
}

// Up is disabled at the first row and down once the last entry is in view. An empty list has top
// -1, which disables both.
void CMCPopUnrollWnd::CheckDisableButtons() {
    if (!m_bUseBtnUpDown || !m_pBtnUp || !m_pBtnUp->GetSafeHwnd() || !m_pBtnDown || !m_pBtnDown->GetSafeHwnd() ||
        !m_pList)
        return;
    const int top = m_pList->GetTopIndex();
    m_pBtnUp->EnableWindow(top != -1 && top != 0);
    m_pBtnDown->EnableWindow(top != -1 && top + m_nMaxVisible < m_pList->GetCount());
}

// On opening, the layout comes first because it chooses the top row, from which the buttons and
// the bar are then set. Saving and restoring happen once per opening, guarded by m_bShown.
void CMCPopUnrollWnd::OnShowWindow(bool bShow, unsigned nStatus) {
    const bool bList = m_pList && m_pList->GetSafeHwnd();
    if (bShow && m_pCombo && bList &&
        (!m_bUseBtnUpDown || (m_pBtnUp && m_pBtnUp->GetSafeHwnd() && m_pBtnDown && m_pBtnDown->GetSafeHwnd())))
        SetRectangles(m_pCombo->GetScreenRect());
    CheckDisableButtons();
    SetScroll();
    if (bList && m_bUseScroll && m_pScroll && m_pScroll->GetSafeHwnd())
        m_pList->SetTopIndex(m_pScroll->GetScrollPos());
    CWnd::OnShowWindow(bShow, nStatus);
    if (bShow) {
        // A second show without a hide must not save again: the saved locker would become this
        // window itself, and the saved selection could be a row merely hovered over.
        if (m_bShown)
            return;
        m_bShown = true;
        m_nSavedSel = bList ? m_pList->GetCurSel() : -1;
        m_pSavedMouseLocker = CCmdTarget::m_pMac_MouseLocker;
        CCmdTarget::m_pMac_MouseLocker = this;
        return;
    }
    if (!m_bShown)
        return;
    m_bShown = false;
    // Undoes what hovering changed. OnNotify overwrites the saved value with the choice before it
    // hides, so an accepted choice survives this.
    if (bList)
        m_pList->SetCurSel(m_nSavedSel);
    CCmdTarget::m_pMac_MouseLocker = m_pSavedMouseLocker;
    m_pSavedMouseLocker = nullptr;
}

void CMCPopUnrollWnd::Hide() {
    if (QWidget* pWindow = GetSafeHwnd())
        pWindow->hide();
}

// Hides first, which restores the old selection, so a parent that asks for the selection in its
// CBN_SELENDCANCEL handler gets the one from before the opening.
void CMCPopUnrollWnd::Cancel() {
    Hide();
    if (m_pCombo)
        m_pCombo->NotifyParent(CBN_SELENDCANCEL);
}

void CMCPopUnrollWnd::OnActivate(unsigned nState, CWnd* pWndOther, bool bMinimized) {
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    // Losing the activation closes the list silently; the hiding restores the saved selection.
    if (nState == kInactive)
        Hide();
}

void CMCPopUnrollWnd::OnKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags) {
    if (nChar == kEscapeKey) {
        Cancel();
        return;
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CMCPopUnrollWnd::OnRButtonDown(unsigned, CPoint) {
    Cancel();
}

// Moves the list by one row per command. With 20 entries and 10 visible, down stops at top 10,
// since 10 + 10 is no longer below 20. The button states are refreshed only if the top row
// changed.
bool CMCPopUnrollWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = static_cast<int>(LowWord(wParam));
    const int top = m_pList && m_pList->GetSafeHwnd() ? m_pList->GetTopIndex() : -1;
    if (top != -1 && (id == m_nBtnUpId || id == m_nBtnDownId)) {
        int next = top;
        if (id == m_nBtnUpId)
            next = std::max(0, top - 1);
        else if (top + m_nMaxVisible < m_pList->GetCount())
            next = top + 1;
        if (next != top) {
            m_pList->SetTopIndex(next);
            CheckDisableButtons();
        }
    }
    return CWnd::OnCommand(wParam, lParam);
}

// Carries out a click in the list. The parent first gets CBN_SELCHANGE while the list is still
// open, then the list closes and CBN_SELENDOK or CBN_SELENDCANCEL ends the choice.
bool CMCPopUnrollWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (pHeader && static_cast<int>(LowWord(wParam)) == m_nListId && (pHeader->code & 0xFFFF) == kListNotifyCode &&
        m_pList && m_pList->GetSafeHwnd() && m_pCombo) {
        // Saved before Hide, whose handler puts this value back into the list; otherwise closing
        // would return to the previous selection.
        m_nSavedSel = m_pList->GetCurSel();
        m_pCombo->SetCurSel(m_nSavedSel);
        m_pCombo->NotifyParent(CBN_SELCHANGE);
        // Closing the list changes the activation; the console must not take that for a change of document.
        CMidiConsole* pConsole = nullptr;
        // The console may be several parents up, so the whole chain is searched. Its flag is put
        // back to the former value and not simply to true, because it may have been off before.
        for (CWnd* pWnd = m_pCombo->GetParent(); pWnd && !pConsole; pWnd = pWnd->GetParent())
            pConsole = dynamic_cast<CMidiConsole*>(pWnd);
        const bool bFollow = pConsole && pConsole->m_bFollowActiveDocument;
        if (pConsole)
            pConsole->m_bFollowActiveDocument = false;
        Hide();
        if (pConsole)
            pConsole->m_bFollowActiveDocument = bFollow;
        if (m_nSavedSel >= 0) {
            // Set again in case a CBN_SELCHANGE handler moved the selection, so that field and
            // list agree on the clicked row when CBN_SELENDOK arrives.
            m_pCombo->SetCurSel(m_nSavedSel);
            m_pCombo->NotifyParent(CBN_SELENDOK);
        } else {
            m_pCombo->NotifyParent(CBN_SELENDCANCEL);
        }
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

// Only the inner bar of this popup's own scroll control is handled here; messages from others go
// to the base class. Bar position and top row are the same number, so the target is used for both.
void CMCPopUnrollWnd::OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) {
    if (!m_pScroll || !m_pScroll->GetSafeHwnd() || !pScrollBar || pScrollBar != m_pScroll->GetScrollBar() || !m_pList ||
        !m_pList->GetSafeHwnd()) {
        CWnd::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    const int p = m_pScroll->GetScrollPos();
    int nMin = 0, nMax = 0;
    m_pScroll->GetScrollRange(&nMin, &nMax);
    int next = p;
    CMCScrollBar::ScrollTarget(nSBCode, static_cast<int>(nPos), p, m_nMaxVisible - 1, nMin, nMax, &next);
    if (next == p)
        return;
    // The thumb codes come from a bar whose thumb has moved already.
    if (nSBCode != 4 && nSBCode != 5)
        m_pScroll->SetScrollPos(next, true);
    m_pList->SetTopIndex(next);
}

// ---- CMCComboBox

CMCComboBox::CMCComboBox() : m_pPopUnroll(std::make_unique<CMCPopUnrollWnd>()) {
    // The popup points back to its owner without owning it; the combo box owns the popup and
    // destroys it first.
    m_pPopUnroll->m_pCombo = this;
}

CMCComboBox::~CMCComboBox() {
    OnDestroy();
    m_pPopUnroll.reset();
    m_pEdit.reset();
    m_pStatic.reset();
    m_pBtnUnroll.reset();
    if (CWnd* pParent = GetParent())
        pParent->MacRemoveChild(this);
    if (QWidget* pWidget = Detach())
        delete pWidget;
}

// The low four style bits choose the field: simple and drop-down boxes get an edit line,
// everything else a label. The field of the other kind is removed, so exactly one exists
// afterwards, still without a window if newly made.
void CMCComboBox::ConstructEditOrStatic() {
    const unsigned kind = m_nStyle & 0x0F;
    if (kind == CBS_SIMPLE || kind == CBS_DROPDOWN) {
        if (!m_pEdit)
            m_pEdit = std::make_unique<CEdit>();
        DeleteWindowOf(m_pStatic.get());
        m_pStatic.reset();
    } else {
        if (!m_pStatic)
            m_pStatic = std::make_unique<CMCStatic>();
        DeleteWindowOf(m_pEdit.get());
        m_pEdit.reset();
    }
}

// The widget is made only together with a new button object, and only if the combo box has a
// window. An existing object is left as it is, which is why CreateParts drops it before calling
// here.
void CMCComboBox::SetUseBtnUnroll(bool bUse) {
    if (bUse && !m_pBtnUnroll) {
        m_pBtnUnroll = std::make_unique<CMCComboButton>();
        if (QWidget* pWidget = GetSafeHwnd()) {
            auto* pButton = new QToolButton(pWidget);
            pButton->setObjectName(QStringLiteral("MCComboBox-BtnUnroll"));
            Bind(*m_pBtnUnroll, pButton, this, 2 * m_nID + 3);
            m_pBtnUnroll->RegisterForQtEvents({QEvent::MouseButtonPress}, pButton);
            m_pBtnUnroll->SetBitmaps(148, 150, 0, 0, 0, 0);
            pButton->show();
        }
    } else if (!bUse && m_pBtnUnroll) {
        DeleteWindowOf(m_pBtnUnroll.get());
        m_pBtnUnroll.reset();
    }
    m_bUseBtnUnroll = bUse ? 1 : 0;
}

// The rectangle is in the parent's client coordinates. A box with an edit line gets the button;
// one with a label has none, because a press on the label itself opens the list. If a part fails,
// everything built so far is removed and the result is false.
bool CMCComboBox::Create(unsigned style, const RECT& rect, CWnd* pParent, unsigned nID) {
    m_nID = static_cast<int>(nID);
    m_nStyle = style;
    ConstructEditOrStatic();
    if (m_pEdit) {
        if (!m_pBtnUnroll)
            m_pBtnUnroll = std::make_unique<CMCComboButton>();
        m_bUseBtnUnroll = 1;
    } else {
        DeleteWindowOf(m_pBtnUnroll.get());
        m_pBtnUnroll.reset();
        m_bUseBtnUnroll = 0;
    }
    QWidget* pParentWidget = pParent ? pParent->GetSafeHwnd() : nullptr;
    if (!(m_pEdit || m_pStatic) || (m_bUseBtnUnroll && !m_pBtnUnroll) || !m_pPopUnroll || !pParentWidget)
        return false;

    auto* pWindow = new COwnWindow(this, pParentWidget);
    pWindow->setObjectName(QString::fromLatin1(lpszClassName));
    pWindow->setGeometry(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
    Bind(*this, pWindow, pParent, m_nID);
    if (!CreateParts(rect)) {
        OnDestroy();
        DeleteWindowOf(this);
        return false;
    }
    // SetRectangles expects screen coordinates, since it also places the top-level popup.
    CRect screen(rect);
    pParent->ClientToScreen(&screen);
    SetRectangles(screen);
    pWindow->show();
    return true;
}

// The parts take their ids from the combo box's: for id 10 the edit line is 21, the label 22, the
// button 23, the list 24, the bar 25 and the repeat buttons 26 and 27.
bool CMCComboBox::CreateParts(const RECT& rect) {
    QWidget* pWindow = GetSafeHwnd();
    const int width = rect.right - rect.left;
    const QRect field(0, -3, width, 16);
    if (m_pEdit) {
        auto* pEdit = new QLineEdit(pWindow);
        pEdit->setGeometry(field);
        Bind(*m_pEdit, pEdit, this, 2 * m_nID + 1);
        const WPARAM id = static_cast<WPARAM>((2 * m_nID + 1) & 0xFFFF);
        // textEdited fires for typing but not for text set by code, so choosing an entry doesn't
        // come back as an edit change. editingFinished fires on Return as well as on loss of
        // focus, and both are reported as a loss of focus.
        QObject::connect(pEdit, &QLineEdit::textEdited, pWindow,
                         [this, id, pEdit] { OnCommand((kEditChange << 16) | id, reinterpret_cast<LPARAM>(pEdit)); });
        QObject::connect(pEdit, &QLineEdit::editingFinished, pWindow, [this, id, pEdit] {
            OnCommand((kEditKillFocus << 16) | id, reinterpret_cast<LPARAM>(pEdit));
        });
        pEdit->show();
    } else {
        auto* pLabel = new QLabel(pWindow);
        pLabel->setGeometry(field);
        pLabel->setAlignment(Qt::AlignCenter);
        Bind(*m_pStatic, pLabel, this, 2 * m_nID + 2);
        m_pStatic->ModifyStyle(0, WS_VISIBLE | SS_NOTIFY | kStaticCentreImage | kStaticCentre, 0);
        m_pStatic->RegisterForQtEvents({QEvent::MouseButtonPress}, pLabel);
        pLabel->show();
    }
    if (m_bUseBtnUnroll) {
        // Create made this object without a widget. It has to go, because SetUseBtnUnroll builds
        // the widget only when there is no button yet.
        m_pBtnUnroll.reset();
        SetUseBtnUnroll(true);
    }
    m_pPopUnroll->SetMCIDs(2 * m_nID + 4, 2 * m_nID + 5, 2 * m_nID + 6, 2 * m_nID + 7);
    return m_pPopUnroll->CreatePopup(this);
}

// Takes screen coordinates, converts them to the parent's for the box itself and hands them
// unchanged to the popup. The button width follows the height: at 100 by 16 the field ends at 100
// - 16 - 1 = 83 and the button takes the rest.
void CMCComboBox::SetRectangles(CRect rect) {
    QWidget* pWindow = GetSafeHwnd();
    CWnd* pField = m_pEdit ? static_cast<CWnd*>(m_pEdit.get()) : m_pStatic.get();
    if (!pWindow || !pField || !pField->GetSafeHwnd() || !m_pPopUnroll || !m_pPopUnroll->GetSafeHwnd() ||
        (m_bUseBtnUnroll && (!m_pBtnUnroll || !m_pBtnUnroll->GetSafeHwnd())))
        return;
    m_nBtnWidth = m_nHeight = rect.Height();
    CRect local(rect);
    if (CWnd* pParent = GetParent())
        pParent->ScreenToClient(&local);
    pWindow->setGeometry(ToQRect(local));
    const int width = rect.Width();
    const int fieldRight = m_bUseBtnUnroll ? width - m_nBtnWidth - 1 : width;
    Place(pField, CRect(0, -3, fieldRight, 13));
    if (m_bUseBtnUnroll)
        Place(m_pBtnUnroll.get(), CRect(width - m_nBtnWidth - 1, 0, width, rect.Height()));
    m_pPopUnroll->SetRectangles(rect);
}

// As in the popup, -1 keeps a size, and no widget is moved here.
void CMCComboBox::ChangeSizes(int btnWidth, int height, int popupBtnHeight, int itemHeight, int maxVisible,
                              int scrollWidth) {
    if (btnWidth != -1)
        m_nBtnWidth = btnWidth;
    if (height != -1)
        m_nHeight = height;
    if (m_pPopUnroll)
        m_pPopUnroll->ChangeSizes(popupBtnHeight, itemHeight, maxVisible, scrollWidth);
}

void CMCComboBox::SetPopUnrollWndWidth(int width) {
    m_nPopUnrollWidth = width;
    SetRectangles(GetScreenRect());
}

// A width that was never set, or is 0 or negative, means that the list is as wide as the box.
int CMCComboBox::GetPopUnrollWndWidth() const {
    if (m_nPopUnrollWidth > 0)
        return m_nPopUnrollWidth;
    const QWidget* pWindow = GetSafeHwnd();
    return pWindow ? pWindow->width() : 0;
}

CRect CMCComboBox::GetScreenRect() const {
    return ScreenRectOf(GetSafeHwnd());
}

// OnCommand works out the part ids from m_nID, so the number and the ids of all parts change
// together. The id is kept even without a window, in which case the result is 0.
int CMCComboBox::SetDlgCtrlID(int nID) {
    m_nID = nID;
    if (m_pPopUnroll)
        m_pPopUnroll->SetMCIDs(2 * nID + 4, 2 * nID + 5, 2 * nID + 6, 2 * nID + 7);
    SetChildId(m_pEdit.get(), 2 * nID + 1);
    SetChildId(m_pStatic.get(), 2 * nID + 2);
    SetChildId(m_pBtnUnroll.get(), 2 * nID + 3);
    return GetSafeHwnd() ? CWnd::SetDlgCtrlID(nID) : 0;
}

// The placeholder must exist in the parent. It is renumbered to half its id, for example 1000 to
// 500, so that the original id no longer leads to it. No window is created here; Create does that.
bool CMCComboBox::SubclassDlgItem(unsigned nID, CWnd* pParent) {
    CWnd* pPlaceholder = pParent ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
    if (!pPlaceholder)
        return false;
    pPlaceholder->SetDlgCtrlID(static_cast<int>(nID / 2));
    if (pPlaceholder->IsWindowVisible())
        pPlaceholder->ShowWindow(SW_HIDE);
    if (pPlaceholder->IsWindowVisible() && GetSafeHwnd())
        ShowWindow(SW_SHOW);
    return true;
}

void CMCComboBox::SetTextAlign(unsigned align) {
    CWnd* pField = m_pEdit ? static_cast<CWnd*>(m_pEdit.get()) : m_pStatic.get();
    if (!pField || !pField->GetSafeHwnd())
        return;
    // Bit 1 stands for centred and bit 2 for right. A value of 2 sets both, (2 & 2) | 1 = 3, so
    // right is tested before centred; 4 gives 1, centred, and 0 gives left.
    const unsigned bits = (align & 2) | ((align & 6) ? 1 : 0);
    pField->ModifyStyle(3, bits, 0);
    const Qt::Alignment horizontal = (bits & 2) ? Qt::AlignRight : (bits & 1) ? Qt::AlignHCenter : Qt::AlignLeft;
    if (auto* pEdit = qobject_cast<QLineEdit*>(pField->GetSafeHwnd()))
        pEdit->setAlignment(horizontal | Qt::AlignVCenter);
    else if (auto* pLabel = qobject_cast<QLabel*>(pField->GetSafeHwnd()))
        pLabel->setAlignment(horizontal | Qt::AlignVCenter);
}

CListBox* CMCComboBox::List() const {
    return MCList();
}

// Hands out the list only while it has a window, so the forwarding functions need no more than a
// null check.
CMCListBox* CMCComboBox::MCList() const {
    CMCListBox* pList = m_pPopUnroll ? m_pPopUnroll->m_pList.get() : nullptr;
    return pList && pList->GetSafeHwnd() ? pList : nullptr;
}

// Selects in the list and copies the entry's text to the box and its field. With -1 or an index
// the list refuses, the text stays as it was and CB_ERR is returned. The parent isn't notified;
// callers do that where it is wanted.
int CMCComboBox::SetCurSel(int nSelect) {
    CMCListBox* pList = MCList();
    if (!pList)
        return 0;
    const int result = pList->SetCurSel(nSelect);
    if (nSelect == CB_ERR || result == LB_ERR)
        return CB_ERR;
    CString text;
    pList->GetText(nSelect, text);
    SetWindowText(text);
    if (m_pEdit)
        m_pEdit->SetWindowText(text);
    if (m_pStatic)
        m_pStatic->SetWindowText(text);
    return result;
}

// The source must be another box, since this one's list is emptied before anything is read.
void CMCComboBox::CopyData(CComboBox* pSource) {
    if (!pSource)
        return;
    ResetContent();
    for (int i = 0; i < pSource->GetCount(); ++i) {
        CString text;
        pSource->GetLBText(i, text);
        const int index = AddString(text);
        if (index < 0)
            continue;
        // Uses the index returned by AddString and not i, because a sorted list may have put the
        // entry elsewhere.
        SetItemData(index, pSource->GetItemData(i));
    }
    SetCurSel(pSource->GetCurSel());
}

// Index -1 means the box itself: it keeps its top edge and is laid out again at the new height.
// Other indices set the common height of the list's rows.
int CMCComboBox::SetItemHeight(int nIndex, unsigned cyItemHeight) {
    if (nIndex == -1) {
        CRect rect = GetScreenRect();
        rect.bottom = rect.top + static_cast<int>(cyItemHeight);
        SetRectangles(rect);
        return 0;
    }
    CMCListBox* pList = MCList();
    return pList ? pList->SetItemHeight(nIndex, cyItemHeight) : -1;
}

void CMCComboBox::ResetContent() {
    if (CMCListBox* pList = MCList())
        pList->ResetContent();
}

int CMCComboBox::AddString(const char* lpszString) {
    CMCListBox* pList = MCList();
    return pList ? pList->AddString(lpszString) : 0;
}

int CMCComboBox::InsertString(int nIndex, const char* lpszString) {
    CMCListBox* pList = MCList();
    return pList ? pList->InsertString(nIndex, lpszString) : 0;
}

int CMCComboBox::DeleteString(unsigned nIndex) {
    CMCListBox* pList = MCList();
    return pList ? pList->DeleteString(nIndex) : 0;
}

int CMCComboBox::FindString(int nStartAfter, const char* lpszString) const {
    CListBox* pList = List();
    return pList ? pList->FindString(nStartAfter, lpszString) : 0;
}

// Without a list window the answer is -1, not found, where FindString answers 0.
int CMCComboBox::FindStringExact(int nIndexStart, const char* lpszFind) const {
    CListBox* pList = List();
    return pList ? pList->FindStringExact(nIndexStart, lpszFind) : -1;
}

int CMCComboBox::SelectString(int nStartAfter, const char* lpszString) {
    CListBox* pList = List();
    return pList ? pList->SelectString(nStartAfter, lpszString) : 0;
}

int CMCComboBox::GetCount() const {
    CListBox* pList = List();
    return pList ? pList->GetCount() : 0;
}

int CMCComboBox::GetCurSel() const {
    CListBox* pList = List();
    return pList ? pList->GetCurSel() : 0;
}

DWORD_PTR CMCComboBox::GetItemData(int nIndex) const {
    CListBox* pList = List();
    return pList ? pList->GetItemData(nIndex) : 0;
}

int CMCComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
    CListBox* pList = List();
    return pList ? pList->SetItemData(nIndex, dwItemData) : 0;
}

void* CMCComboBox::GetItemDataPtr(int nIndex) const {
    CListBox* pList = List();
    return pList ? pList->GetItemDataPtr(nIndex) : nullptr;
}

int CMCComboBox::SetItemDataPtr(int nIndex, void* pData) {
    CListBox* pList = List();
    return pList ? pList->SetItemDataPtr(nIndex, pData) : 0;
}

int CMCComboBox::GetTopIndex() const {
    CMCListBox* pList = MCList();
    return pList ? pList->GetTopIndex() : 0;
}

int CMCComboBox::SetTopIndex(int nIndex) {
    CMCListBox* pList = MCList();
    return pList ? pList->SetTopIndex(nIndex) : 0;
}

void CMCComboBox::GetLBText(int nIndex, CString& rString) const {
    if (CListBox* pList = List())
        pList->GetText(nIndex, rString);
}

int CMCComboBox::InitStorage(int nItems, unsigned) {
    // The list widget grows as entries come; nothing is reserved ahead.
    return List() ? nItems : -1;
}

CListBox* CMCComboBox::CheckLstItems() const {
    return List();
}

void CMCComboBox::SelectionChanged() {
    CListBox* pList = List();
    if (!pList)
        return;
    SetCurSel(pList->GetCurSel());
    NotifyParent(CBN_SELCHANGE);
}

void CMCComboBox::OnUnrollWndHide(int sel) {
    if (sel >= 0) {
        SetCurSel(sel);
        NotifyParent(CBN_SELENDOK);
    } else {
        NotifyParent(CBN_SELENDCANCEL);
    }
}

// Changes the box's own text and window title, not the field. SetCurSel updates the field
// separately, and after typing the field already has the text.
void CMCComboBox::SetWindowText(const char* lpszString) {
    m_strText = lpszString ? lpszString : "";
    if (QWidget* pWindow = GetSafeHwnd())
        pWindow->setWindowTitle(FromUtf8(m_strText));
}

// Sends the code in the high word and the box's id in the low one, straight to the parent's
// handler. With CBN_SELCHANGE, which is 1, and id 10 that is 0x0001000A. False means that there
// was no parent to tell.
bool CMCComboBox::NotifyParent(unsigned code) {
    CWnd* pParent = GetParent();
    if (!pParent)
        return false;
    pParent->OnCommand(static_cast<WPARAM>((code << 16) | (static_cast<unsigned>(m_nID) & 0xFFFF)),
                       reinterpret_cast<LPARAM>(GetSafeHwnd()));
    return true;
}

// Receives what the parts send. The button and the label open the list whatever the code, and
// showing it starts the layout in the popup's OnShowWindow.
bool CMCComboBox::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = static_cast<int>(LowWord(wParam));
    if (id == 2 * m_nID + 3 || id == 2 * m_nID + 2) {
        if (QWidget* pPopup = m_pPopUnroll ? m_pPopUnroll->GetSafeHwnd() : nullptr) {
            pPopup->show();
            pPopup->raise();
        }
        return true;
    }
    if (id == 2 * m_nID + 1) {
        const unsigned code = HighWord(wParam);
        if (code == kEditKillFocus)
            return NotifyParent(CBN_KILLFOCUS);
        if (code == kEditChange) {
            CString text;
            if (m_pEdit)
                m_pEdit->GetWindowTextA(text);
            // Copies the typed text before the parent hears of it, so a handler that reads the
            // box's text gets the new one.
            SetWindowText(text);
            return NotifyParent(CBN_EDITCHANGE);
        }
        return true;
    }
    return CWnd::OnCommand(wParam, lParam);
}

// A font set on the box has to be passed on, since the text is drawn by the field and the list.
// The result returned is the box's own; those of the parts are dropped.
bool CMCComboBox::OnWndMsg(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const bool bResult = CWnd::OnWndMsg(message, wParam, lParam, pResult);
    if (message == kSetFontMessage) {
        LRESULT ignored = 0;
        for (CWnd* pPart :
             {static_cast<CWnd*>(m_pEdit.get()), static_cast<CWnd*>(m_pStatic.get()), static_cast<CWnd*>(MCList())})
            if (pPart && pPart->GetSafeHwnd())
                pPart->OnWndMsg(message, wParam, lParam, &ignored);
    }
    return bResult;
}

// Runs after a failed Create and again from the destructor; parts already detached have no widget
// left to delete. The objects themselves stay.
void CMCComboBox::OnDestroy() {
    for (CWnd* pPart : {static_cast<CWnd*>(m_pEdit.get()), static_cast<CWnd*>(m_pStatic.get()),
                        static_cast<CWnd*>(m_pBtnUnroll.get())})
        DeleteWindowOf(pPart);
    if (m_pPopUnroll) {
        // The popup's parts go before its window, which would otherwise delete their widgets along
        // with itself.
        m_pPopUnroll->OnDestroy();
        DeleteWindowOf(m_pPopUnroll.get());
    }
}

} // namespace nv
