/*
 * Builds bars of command buttons in which a button may hide a second bar whose choice it then
 * adopts. A box lays its controls out and gives each a child widget; Qt mouse events on that
 * widget reach the control's handlers, and its painting comes back through Paint. A release tells
 * the holding box first and then posts the button's id as WM_COMMAND to the main window. In a sub
 * tool box that first step copies the picked button into the owner button. Create has to run
 * before AddButton, since controls get a widget only from a box that already has one.
 */
#include "Source/UI/tools/ToolBox.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/GDI/CBrush.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/CPen.h"
#include "Source/Mac/MacMFC/WinApi/DrawingShims.h"
#include "Source/Mac/MacMFC/WinApi/Input.h"
#include "Source/Mac/MacMFC/WinApi/Messages.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/UI/Notavia4Doc.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace nv {

namespace {

constexpr int kSystemColourButtonFace = 15;
constexpr int kSmallCaptionMetric = 51;
constexpr unsigned kCommandKeyFlag = 8;
// The reflected update and an update of one id, which the box may handle itself.
constexpr unsigned kReflectedUpdateCode = 0xBD1100FF;
constexpr int kUpdateCode = -1;
constexpr unsigned kVerticalDocking = 16;
constexpr unsigned kRButtonUpMessage = 0x0205;
const CSize kOpacityBoxSize(124, 44);

// The widget of one control: its paint is the control's.
class CToolBoxCtrlWidget : public QWidget {
public:
    CToolBoxCtrlWidget(QWidget* parent, CNVToolBoxCtrl* control) : QWidget(parent), m_pControl(control) {
        // Qt sends move events without a held button only to widgets that track the mouse; the
        // under-the-mouse picture and the hover timer depend on them.
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_pControl->Paint(painter);
    }

private:
    CNVToolBoxCtrl* m_pControl;
};

// Packs x into the low and y into the high 16 bits, as mouse messages carry a point: (10, 20)
// becomes 0x0014000A. A negative coordinate keeps its low 16 bits, so -1 travels as 0xFFFF.
LPARAM PackPoint(CPoint point) {
    return static_cast<LPARAM>((point.x & 0xFFFF) | ((point.y & 0xFFFF) << 16));
}

} // namespace

// ---- CNVToolBoxCtrl

CNVToolBoxCtrl::CNVToolBoxCtrl(const CSize& size) : m_size(size) {}

CNVToolBoxCtrl::~CNVToolBoxCtrl() {
    // The widget is the box widget's child; it goes with this control, never after it.
    if (QWidget* widget = Detach())
        delete widget;
}

// The box is recorded even when no widget can be made, so the control still reports to it. A
// second call on a control that has its widget changes only that pointer.
void CNVToolBoxCtrl::CreateControlWidget(CNVToolBox* box) {
    m_pBox = box;
    if (GetSafeHwnd() || !box || !box->GetBoxWidget())
        return;
    auto* widget = new CToolBoxCtrlWidget(box->GetBoxWidget(), this);
    widget->resize(m_size.cx, m_size.cy);
    Attach(widget);
    RegisterForQtEvents({QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseMove, QEvent::Leave});
}

// The rectangle is kept even without a widget, because the right-button handlers use it to
// translate points.
void CNVToolBoxCtrl::Place(const CRect& rect) {
    m_rcPlacement = rect;
    if (GetSafeHwnd())
        MoveWindow(&rect, true);
}

// Rectangle outlines with the pen and fills with the brush, so both get the face colour and no
// border shows. The old objects go back into the context before the local pen and brush are
// destroyed.
void CNVToolBoxCtrl::DrawBackground(CDC* pDC) {
    if (!pDC)
        return;
    const unsigned face = GetSysColor(kSystemColourButtonFace);
    CPen pen(0, 1, face);
    CBrush brush(face);
    CPen* oldPen = pDC->SelectObject(&pen);
    CBrush* oldBrush = pDC->SelectObject(&brush);
    pDC->Rectangle(0, 0, m_size.cx, m_size.cy);
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
}

// Adding the placement turns the control's coordinates into the box's: a click at (5, 6) in a
// control placed at (42, 2) arrives as (47, 8).
void CNVToolBoxCtrl::OnRButtonDown(unsigned nFlags, CPoint point) {
    if (m_pBox)
        m_pBox->SendMessage(WM_RBUTTONDOWN, nFlags,
                            PackPoint(CPoint(point.x + m_rcPlacement.left, point.y + m_rcPlacement.top)));
    CWnd::OnRButtonDown(nFlags, point);
}

void CNVToolBoxCtrl::OnRButtonUp(unsigned nFlags, CPoint point) {
    if (m_pBox)
        m_pBox->SendMessage(kRButtonUpMessage, nFlags,
                            PackPoint(CPoint(point.x + m_rcPlacement.left, point.y + m_rcPlacement.top)));
    CWnd::OnRButtonUp(nFlags, point);
}

// ---- CNVToolBoxBtn

CNVToolBoxBtn::CNVToolBoxBtn(const CSize& size, int bitmap1, int bitmap2, int bitmap3, int bitmap4)
    : CNVToolBoxCtrl(size), m_aBitmapIds{bitmap1, bitmap2, bitmap3, bitmap4} {
    LoadBitmaps();
}

CNVToolBoxBtn::~CNVToolBoxBtn() = default;

bool CNVToolBoxBtn::Create(CNVToolBox* box, int id) {
    m_pBox = box;
    m_nID = id;
    return true;
}

// An id of 0 or below leaves its slot as it is, so callers that change ids free the old pictures
// first; otherwise a dropped picture would stay visible. Paint uses the first picture for an empty
// slot.
void CNVToolBoxBtn::LoadBitmaps() {
    for (std::size_t i = 0; i < m_aBitmaps.size(); ++i) {
        if (m_aBitmapIds[i] > 0)
            m_aBitmaps[i].LoadBitmap(static_cast<unsigned>(m_aBitmapIds[i]), CBitmap::TypeBitmap);
    }
}

void CNVToolBoxBtn::FreeBitmaps() {
    for (CBitmap& bitmap : m_aBitmaps)
        bitmap.DeleteObject();
}

void CNVToolBoxBtn::ChangeBitmaps(int bitmap1, int bitmap2, int bitmap3, int bitmap4) {
    FreeBitmaps();
    m_aBitmapIds = {bitmap1, bitmap2, bitmap3, bitmap4};
    LoadBitmaps();
    Invalidate(false);
}

// Takes over the pictures, id and check state, but not the size or the sub tool box. The owner
// button of a sub tool box thus becomes the picked command and still opens the same box.
void CNVToolBoxBtn::CopyButtonProperties(CNVToolBoxBtn* other) {
    if (!other)
        return;
    FreeBitmaps();
    m_aBitmapIds = other->m_aBitmapIds;
    m_nID = other->m_nID;
    m_bChecked = other->m_bChecked;
    SetDlgCtrlID(m_nID);
    LoadBitmaps();
    Invalidate(false);
}

// Replaces, and so destroys, any sub tool box the button had. The result of Create is not tested
// because it is false on success too. The button size is set before the caller adds buttons, so
// those added without a size match this one.
CNVToolBox* CNVToolBoxBtn::AddToolBox(CFrameWnd* frame, int id) {
    m_pSubToolBox = std::make_unique<CNVToolBox>();
    CNVToolBox* box = m_pSubToolBox.get();
    box->Create(frame, CNVToolBox::kSubToolBoxStyle, static_cast<unsigned>(id));
    box->SetButtonSize(m_size);
    box->EnableDocking(0);
    box->HideSelf();
    box->SetOwnerButton(this);
    m_marker.LoadBitmap(kMarkerBitmap, CBitmap::TypeBitmap);
    return box;
}

// Covers the placeholder id -1 and disabled buttons; a button without a widget counts as enabled.
bool CNVToolBoxBtn::IgnoresPresses() const {
    return m_nID == detail::kDefaultBtnId || (GetSafeHwnd() && !IsWindowEnabled());
}

void CNVToolBoxBtn::OnLButtonDown(unsigned nFlags, CPoint point) {
    if (IgnoresPresses())
        return;
    m_nMouseState = 3;
    Invalidate(false);
    // With the flag set the interval is 0, so the sub tool box opens as soon as the timer is
    // served instead of after 500 ms.
    if (m_pSubToolBox)
        SetTimer(kLongPressTimer, (nFlags & kCommandKeyFlag) ? 0 : kLongPressMs);
    m_bPressed = true;
    // Capture keeps the release coming to this button when the pointer has moved off it;
    // OnLButtonUp gives it back.
    if (GetSafeHwnd())
        SetCapture();
    CWnd::OnLButtonDown(nFlags, point);
}

void CNVToolBoxBtn::OnLButtonUp(unsigned nFlags, CPoint point) {
    if (IgnoresPresses())
        return;
    m_nMouseState = 0;
    Invalidate(false);
    // In a sub tool box this copies the button into its owner and may hide the box. It comes
    // before the command is posted, so the owner already shows the choice when the command is
    // handled.
    if (m_pBox)
        m_pBox->OnSelectBtn(this, true);
    KillTimer(kLongPressTimer);
    m_bPressed = false;
    if (GetSafeHwnd())
        ReleaseCapture();
    // Posted, not sent, so the command runs after this handler has returned. ShowSubToolbox also
    // passes through here, so opening the sub tool box posts the button's current command as well.
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, static_cast<WPARAM>(m_nID), 0);
    CWnd::OnLButtonUp(nFlags, point);
}

void CNVToolBoxBtn::OnMButtonDown(unsigned nFlags, CPoint point) {
    Invalidate(false);
    if (m_pSubToolBox)
        SetTimer(kLongPressTimer, 0);
    CWnd::OnMButtonDown(nFlags, point);
}

void CNVToolBoxBtn::OnMouseMove(unsigned nFlags, CPoint point) {
    // Bit 1 is the held left button. Otherwise the hover timer restarts with each move, so its 250
    // ms count from the last one.
    if (nFlags & 1) {
        m_nMouseState = 3;
    } else {
        m_nMouseState = 1;
        KillTimer(kHoverTimer);
        SetTimer(kHoverTimer, kHoverMs);
    }
    Invalidate(false);
    CWnd::OnMouseMove(nFlags, point);
}

// Dragging off a pressed button opens its sub tool box at once, without waiting for the long
// press. The release inside ShowSubToolbox clears m_bPressed and stops that timer.
void CNVToolBoxBtn::OnMouseLeave() {
    KillTimer(kHoverTimer);
    if (m_pSubToolBox && m_bPressed)
        ShowSubToolbox();
    m_nMouseState = 0;
    Invalidate(false);
}

bool CNVToolBoxBtn::OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message) {
    if (QWidget* widget = GetSafeHwnd())
        widget->setCursor(Qt::ArrowCursor);
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CNVToolBoxBtn::OpenSubToolBox() {
    if (!m_pSubToolBox)
        return;
    // Starts one small caption height above the button's top, so that the title bar lies above and
    // the box's content begins level with the button.
    CPoint corner(m_size.cx, -GetSystemMetrics(kSmallCaptionMetric));
    if (GetSafeHwnd())
        ClientToScreen(&corner);
    m_pSubToolBox->ShowSelf(corner);
    // Recorded only after ShowSelf, which lays out, resizes and moves the box; OnSelectBtn
    // compares against this rectangle.
    m_pSubToolBox->RecordShownRect();
}

void CNVToolBoxBtn::ShowSubToolbox() {
    OnLButtonUp(0, CPoint(0, 0));
    OpenSubToolBox();
}

void CNVToolBoxBtn::OnTimer(std::uintptr_t nIDEvent) {
    // Both timers are one-shot. The long press of a button with a sub tool box releases the button and opens the
    // box; the pointer resting on a button (timer 11) is no choice and neither posts nor opens anything.
    KillTimer(nIDEvent);
    if (m_pSubToolBox && nIDEvent == kLongPressTimer)
        ShowSubToolbox();
    CWnd::OnTimer(nIDEvent);
}

// The sub tool box goes first: if it holds the id, this button takes that id over, and the test
// below then succeeds and passes the change on to the owner of this button's own box. With button
// 100 owning a box that contains 101, ShowCommand(101) turns 100 into 101.
void CNVToolBoxBtn::ShowCommand(unsigned id) {
    if (m_pSubToolBox)
        m_pSubToolBox->ShowCommand(id);
    if (static_cast<int>(id) == m_nID && m_pBox)
        m_pBox->OnSelectBtn(this, false);
}

void CNVToolBoxBtn::HideTemporary() {
    if (m_pSubToolBox)
        m_pSubToolBox->HideTemporary();
}

void CNVToolBoxBtn::Paint(QPainter& painter) {
    // The state pictures: normal, under the mouse, pressed (or checked), disabled; the marker of a button with a
    // sub tool box at the bottom right.
    std::size_t state = 0;
    // Disabled wins over pressed or checked, which wins over the mouse being above.
    if (GetSafeHwnd() && !IsWindowEnabled())
        state = 3;
    else if (m_nMouseState == 3 || m_bChecked)
        state = 2;
    else if (m_nMouseState == 1)
        state = 1;
    const CBitmap& bitmap = m_aBitmaps[state].IsValid() ? m_aBitmaps[state] : m_aBitmaps[0];
    if (bitmap.IsValid() && !bitmap.GetPixmap()->isNull()) {
        const QPixmap& pixmap = *bitmap.GetPixmap();
        painter.drawPixmap((m_size.cx - pixmap.width()) / 2, (m_size.cy - pixmap.height()) / 2, pixmap);
    }
    if (m_pSubToolBox && m_marker.IsValid() && !m_marker.GetPixmap()->isNull()) {
        const QPixmap& marker = *m_marker.GetPixmap();
        painter.drawPixmap(m_size.cx - marker.width(), m_size.cy - marker.height(), marker);
    }
}

// ---- CNVToolCmdUI

void CNVToolCmdUI::Enable(bool bOn) {
    // Set even when there is no widget: in MFC this flag tells DoUpdate that a handler has
    // answered, so it does not disable the command by default.
    m_bEnableChanged = true;
    if (!m_pControl || !m_pControl->GetSafeHwnd())
        return;
    // Updates come again and again at idle time, so the widget is touched and repainted only when
    // the state really changes.
    if (m_pControl->IsWindowEnabled() != bOn) {
        m_pControl->EnableWindow(bOn);
        m_pControl->Invalidate(false);
    }
}

void CNVToolCmdUI::SetCheck(int nCheck) {
    if (!m_pControl)
        return;
    if (m_pControl->GetCheck() != (nCheck != 0)) {
        m_pControl->SetCheck(nCheck != 0);
        m_pControl->Invalidate(false);
    }
}

// ---- CNVToolBox

CNVToolBox::CNVToolBox() = default;

// Qt deletes child widgets with their parent, and m_controls would otherwise be destroyed only
// after this body. Clearing it here lets the controls delete their widgets while the parent still
// exists.
CNVToolBox::~CNVToolBox() {
    // The controls' widgets are children of the box's widget: they go first, then the widget.
    m_controls.clear();
    if (QWidget* widget = Detach())
        delete widget;
}

void CNVToolBox::MakeWidget(QWidget* parent) {
    if (GetSafeHwnd())
        return;
    // With a parent this is a floating tool window, which is why ShowSelf can move it in screen
    // coordinates.
    m_pWidget = new QWidget(parent, parent ? Qt::Tool : Qt::Widget);
    Attach(m_pWidget);
}

bool CNVToolBox::Create(CFrameWnd* frame, unsigned style, unsigned id) {
    if (!frame)
        return false;
    SetBarStyle(style);
    m_pFrame = frame;
    MakeWidget(frame->GetSafeHwnd());
    frame->MacSetChild(static_cast<int>(id), this);
    return false;
}

CNVToolBoxBtn* CNVToolBox::AddButton(int id, int bitmap1, int bitmap2, int bitmap3, int bitmap4) {
    return AddButton(id, bitmap1, bitmap2, bitmap3, bitmap4, m_buttonSize);
}

// The box owns the button; the returned pointer is valid as long as the box lives.
CNVToolBoxBtn* CNVToolBox::AddButton(int id, int bitmap1, int bitmap2, int bitmap3, int bitmap4, const CSize& size) {
    auto button = std::make_unique<CNVToolBoxBtn>(size, bitmap1, bitmap2, bitmap3, bitmap4);
    CNVToolBoxBtn* raw = button.get();
    raw->Create(this, id);
    raw->CreateControlWidget(this);
    m_controls.push_back(std::move(button));
    return raw;
}

// A control is tested before its sub tool box, so once an owner button has taken over a picked id,
// the owner is found and not the button inside its box.
CNVToolBoxCtrl* CNVToolBox::GetControll(int id) const {
    for (const auto& control : m_controls) {
        if (control->GetID() == id)
            return control.get();
        if (CNVToolBox* sub = control->GetSubToolBox()) {
            if (CNVToolBoxCtrl* found = sub->GetControll(id))
                return found;
        }
    }
    return nullptr;
}

// Fills rows of m_nPerRow controls inside a margin of 2, centring each on the button height: a
// 24-high control among 40-high buttons starts at y 10. Three 40x40 controls give 124x44 in one
// row, or 84x84 with two per row. A new row moves down by the height of the last control in the
// row before it.
CSize CNVToolBox::CreateLayoutH() {
    CPoint pos(2, 2);
    CSize extent(0, 0);
    int inRow = 0;
    for (const auto& control : m_controls) {
        control->BeforeLayoutH();
        const CSize& size = control->GetSize();
        const int y = pos.y + (m_buttonSize.cy - size.cy) / 2;
        control->Place(CRect(pos.x, y, pos.x + size.cx, y + size.cy));
        extent.cx = std::max<long>(extent.cx, pos.x + size.cx);
        extent.cy = std::max<long>(extent.cy, y + size.cy);
        ++inRow;
        if (inRow < m_nPerRow) {
            pos.x += size.cx;
        } else {
            pos.x = 2;
            pos.y += size.cy;
            inRow = 0;
        }
    }
    m_layoutSize = CSize(extent.cx + 2, extent.cy + 2);
    if (m_pWidget)
        m_pWidget->resize(m_layoutSize.cx, m_layoutSize.cy);
    return m_layoutSize;
}

CSize CNVToolBox::CreateLayoutV() {
    CPoint pos(2, 2);
    CSize extent(0, 0);
    for (const auto& control : m_controls) {
        control->BeforeLayoutV();
        const CSize& size = control->GetSize();
        control->Place(CRect(pos.x, pos.y, pos.x + size.cx, pos.y + size.cy));
        extent.cx = std::max<long>(extent.cx, pos.x + size.cx);
        extent.cy = std::max<long>(extent.cy, pos.y + size.cy);
        pos.x += size.cx;
        // Narrow controls share a row until the button width is reached: at width 40, two 20-wide
        // controls sit at x 2 and 22, and then x is 42 and the row ends.
        if (pos.x >= m_buttonSize.cx) {
            pos.x = 2;
            pos.y += size.cy;
        }
    }
    m_layoutSize = CSize(extent.cx + 2, extent.cy + 2);
    if (m_pWidget)
        m_pWidget->resize(m_layoutSize.cx, m_layoutSize.cy);
    return m_layoutSize;
}

CSize CNVToolBox::CalcFixedLayout(bool, bool bHorz) {
    return bHorz ? CreateLayoutH() : CreateLayoutV();
}

CSize CNVToolBox::CalcDynamicLayout(int, unsigned nMode) {
    return nMode == kVerticalDocking ? CreateLayoutV() : CreateLayoutH();
}

void CNVToolBox::OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) {
    CNVToolCmdUI state;
    state.m_nIndexMax = static_cast<unsigned>(m_controls.size());
    for (const auto& control : m_controls) {
        state.m_nID = static_cast<unsigned>(control->GetID());
        state.m_pControl = control.get();
        state.m_pOther = control.get();
        // The box gets the first chance, by the reflected code and then by the control's id; when
        // it handles either, the target frame is not asked.
        if (OnCmdMsg(0, static_cast<int>(kReflectedUpdateCode), &state, nullptr) ||
            OnCmdMsg(state.m_nID, kUpdateCode, &state, nullptr))
            continue;
        state.DoUpdate(target, disableIfNoHandler);
        ++state.m_nIndex;
    }
    UpdateDialogControls(target, disableIfNoHandler);
}

void CNVToolBox::OnIdleUpdateCmdUI() {
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        OnUpdateCmdUI(frame, true);
}

CRect CNVToolBox::GetBoxRect() const {
    if (!m_pWidget)
        return CRect(0, 0, 0, 0);
    const QRect g = m_pWidget->geometry();
    // The right and bottom edges are exclusive, so they come from width and height; QRect's own
    // right() and bottom() are one less.
    return CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
}

void CNVToolBox::RecordShownRect() {
    m_rcShown = GetBoxRect();
}

void CNVToolBox::OnSelectBtn(CNVToolBoxBtn* button, bool hide) {
    if (!m_pOwnerButton || !button)
        return;
    m_pOwnerButton->CopyButtonProperties(button);
    // The box closes after a pick only if it still has the rectangle it opened with. One that the
    // user has moved or resized stays open for further picks.
    if (GetBoxRect() == m_rcShown && hide)
        HideSelf();
}

void CNVToolBox::ShowCommand(unsigned id) {
    for (const auto& control : m_controls)
        control->ShowCommand(id);
}

void CNVToolBox::HideTemporary() {
    for (const auto& control : m_controls)
        control->HideTemporary();
}

void CNVToolBox::ShowSelf(CPoint& point) {
    if (!m_pWidget)
        return;
    CreateLayoutH();
    m_pWidget->move(point.x, point.y);
    m_pWidget->show();
}

void CNVToolBox::HideSelf() {
    if (m_pWidget)
        m_pWidget->hide();
}

bool CNVToolBox::OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message) {
    if (m_pWidget)
        m_pWidget->setCursor(Qt::ArrowCursor);
    return CControlBar::OnSetCursor(pWnd, nHitTest, message);
}

// Closing only hides the box: its owner button keeps it and can show it again with the same
// controls.
void CNVToolBox::OnClose() {
    HideSelf();
}

// ---- CNVOpacityToolBox

CNVOpacityToolBox::CNVOpacityToolBox() = default;
CNVOpacityToolBox::~CNVOpacityToolBox() = default;

// Only the first control is placed, and the size is 124x44 whatever the box holds.
CSize CNVOpacityToolBox::CreateLayout() {
    if (!m_controls.empty())
        m_controls.front()->Place(CRect(0, 0, 15, 15));
    return kOpacityBoxSize;
}

CSize CNVOpacityToolBox::CalcDynamicLayout(int, unsigned) {
    return CreateLayout();
}

CSize CNVOpacityToolBox::CalcFixedLayout(bool, bool) {
    return CreateLayout();
}

// A link missing on the way from main window to document leaves score false, so the command is
// then disabled.
void CNVOpacityToolBox::OnUpdateCmd(CCmdUI* pCmdUI) {
    if (!pCmdUI)
        return;
    bool score = false;
    if (auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) {
        CFrameWnd* frame = main->GetActiveFrame();
        CView* view = frame ? frame->GetActiveView() : nullptr;
        score = view && dynamic_cast<CNotavia4Doc*>(view->GetDocument()) != nullptr;
    }
    pCmdUI->Enable(score);
}

} // namespace nv
