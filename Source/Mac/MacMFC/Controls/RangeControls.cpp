/*
 * Puts Qt widgets behind MFC-style scroll bar, slider, spin and progress classes and translates
 * between the two. The CreateMacView methods make the widget, and the accessors look it up again
 * on each call through WidgetOf. User actions travel the other way: Qt's slider signals become
 * Win32 scroll codes in the two action signals, while the handlers such as OnUp and OnIndicator
 * call the parent's scroll handlers or step the spin box. Position and range changes made by code
 * mostly go through the silent helpers.
 */
#include "Source/Mac/MacMFC/Controls/Controls.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/Controls/ControlHelpers.h"
#include "Source/Mac/MacMFC/WidgetUtils.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QDoubleSpinBox>
#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace nv {

IMPLEMENT_DYNCREATE(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNCREATE(CDoubleSpinButtonCtrl, CWnd)
IMPLEMENT_DYNCREATE(CProgressCtrl, CWnd)
IMPLEMENT_DYNCREATE(CSliderCtrl, CWnd)
IMPLEMENT_DYNCREATE(CScrollBar, CWnd)

unsigned ScrollCodeOfSliderAction(int nAction) {
    // The results are the Win32 SB_ codes: 0 and 1 move by a line, 2 and 3 by a page, 5 is thumb
    // tracking, 6 and 7 are the two ends. An action without a case, such as SliderNoAction,
    // becomes 8, the end of scrolling. Code 4 is absent because Qt has no action for letting the
    // thumb go; ReconnectScrollActions sends it from sliderReleased.
    switch (nAction) {
    case QAbstractSlider::SliderSingleStepAdd:
        return 1;
    case QAbstractSlider::SliderSingleStepSub:
        return 0;
    case QAbstractSlider::SliderPageStepAdd:
        return 3;
    case QAbstractSlider::SliderPageStepSub:
        return 2;
    case QAbstractSlider::SliderToMinimum:
        return 6;
    case QAbstractSlider::SliderToMaximum:
        return 7;
    case QAbstractSlider::SliderMove:
        return 5;
    default:
        return 8;
    }
}

namespace {

constexpr auto* SliderOf = &WidgetOf<QAbstractSlider>;

// A scroll area lays its bars out again only when asked: setting a policy to itself does that.
void RefreshScrollArea(QAbstractSlider* pSlider) {
    // QAbstractScrollArea keeps its bars inside container widgets, so the area is the bar's
    // grandparent. A free-standing bar fails the cast and needs no new layout.
    QWidget* pContainer = pSlider->parentWidget();
    auto* pArea = pContainer ? qobject_cast<QAbstractScrollArea*>(pContainer->parentWidget()) : nullptr;
    if (!pArea)
        return;
    pArea->setVerticalScrollBarPolicy(pArea->verticalScrollBarPolicy());
    pArea->setHorizontalScrollBarPolicy(pArea->horizontalScrollBarPolicy());
}

} // namespace

// ---- Scroll bar

namespace {

// One set of builders serves all scroll bars and sliders. It is built at first use, so it is ready
// whenever SetStyleSheetBuilders is called.
CScrollBar::StyleSheetBuilders& Builders() {
    static CScrollBar::StyleSheetBuilders builders;
    return builders;
}

using FourIdSheet = QString (*)(unsigned, unsigned, unsigned, unsigned);

// The sheet for the widget's kind: scroll bars and sliders take their own builders, anything else none.
QString SheetFor(QWidget* pWidget, FourIdSheet scrollBar, FourIdSheet slider, unsigned a, unsigned b, unsigned c,
                 unsigned d) {
    if (qobject_cast<QScrollBar*>(pWidget))
        return scrollBar ? scrollBar(a, b, c, d) : QString();
    if (qobject_cast<QSlider*>(pWidget))
        return slider ? slider(a, b, c, d) : QString();
    return QString();
}

} // namespace

void CScrollBar::SetStyleSheetBuilders(const StyleSheetBuilders& builders) {
    // Replaces the whole set for sheets made from now on; widgets already styled keep theirs until
    // a bitmap setter runs again.
    Builders() = builders;
}

void CScrollBar::SetBitmaps(unsigned a, unsigned b, unsigned c, unsigned d, unsigned e) {
    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget)
        return;
    // The five-id builder is for sliders; a scroll bar or any other widget has its sheet cleared
    // instead.
    const bool slider = qobject_cast<QSlider*>(pWidget) != nullptr;
    pWidget->setStyleSheet(slider && Builders().slider ? Builders().slider(a, b, c, d, e) : QString());
}

void CScrollBar::SetHorizontalBitmaps(unsigned a, unsigned b, unsigned c, unsigned d) {
    if (QWidget* pWidget = GetSafeHwnd())
        pWidget->setStyleSheet(
            SheetFor(pWidget, Builders().scrollBarHorizontal, Builders().sliderHorizontal, a, b, c, d));
}

void CScrollBar::SetVerticalBitmaps(unsigned a, unsigned b, unsigned c, unsigned d) {
    if (QWidget* pWidget = GetSafeHwnd())
        pWidget->setStyleSheet(SheetFor(pWidget, Builders().scrollBarVertical, Builders().sliderVertical, a, b, c, d));
}

CScrollBar::~CScrollBar() {
    // The connections go first, so that tearing down the widget cannot emit scrollActionTriggered
    // from an object that is being destroyed.
    DisconnectScrollActions();
    DestroyWindow();
}

bool CScrollBar::Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID) {
    return CWnd::Create("SCROLLBAR", nullptr, dwStyle, rect, pParentWnd, nID);
}

bool CScrollBar::CreateMacView(QWidget* hOwner, CRect& rect, unsigned dwStyle, const char*, void*) {
    // The bar's thickness is forced to 15 and its length is at least 30, written back through rect
    // for the caller: a vertical request of 40 by 10 becomes 15 by 30.
    const bool bVertical = (dwStyle & SBS_VERT) != 0;
    if (bVertical) {
        rect.right = rect.left + 15;
        rect.bottom = std::max(rect.bottom, rect.top + 30);
    } else {
        rect.bottom = rect.top + 15;
        rect.right = std::max(rect.right, rect.left + 30);
    }
    auto* pBar = new QScrollBar(bVertical ? Qt::Vertical : Qt::Horizontal, hOwner);
    m_hWndControl = pBar;
    ReconnectScrollActions(pBar);
    // SetScrollInfo uses this page until a call with SIF_PAGE brings another; it is not passed to
    // the Qt bar here.
    m_nPage = 100;
    m_nControlKind = kKindScrollBar;
    return true;
}

void CScrollBar::SetControlAction() {
    // CreateMacView has connected the bar already; ReconnectScrollActions drops the old pair
    // first, so an action is still reported once.
    ReconnectScrollActions(SliderOf(this));
    CWnd::SetControlAction();
}

void CScrollBar::ReconnectScrollActions(QAbstractSlider* pSlider) {
    if (!pSlider)
        return;
    DisconnectScrollActions();
    // sliderPosition is read rather than value: when actionTriggered fires, Qt has moved the
    // position but not yet carried it over to the value. The connection ends when either the
    // slider or this object dies, so both captured pointers are valid whenever the lambda runs.
    m_connections.push_back(QObject::connect(pSlider, &QAbstractSlider::actionTriggered, this, [this, pSlider](int a) {
        emit scrollActionTriggered(ScrollCodeOfSliderAction(a), static_cast<unsigned>(pSlider->sliderPosition()), this);
    }));
    m_connections.push_back(QObject::connect(pSlider, &QAbstractSlider::sliderReleased, this, [this, pSlider]() {
        emit scrollActionTriggered(4, static_cast<unsigned>(pSlider->sliderPosition()), this);
    }));
}

void CScrollBar::DisconnectScrollActions() {
    for (const QMetaObject::Connection& connection : m_connections)
        QObject::disconnect(connection);
    m_connections.clear();
}

int CScrollBar::GetScrollPos() const {
    QAbstractSlider* pSlider = SliderOf(this);
    return pSlider ? pSlider->value() : 0;
}

int CScrollBar::SetScrollPos(int nPos, bool) {
    SetValueSilently(SliderOf(this), nPos);
    return 1;
}

void CScrollBar::GetScrollRange(int* lpMinPos, int* lpMaxPos) const {
    QAbstractSlider* pSlider = SliderOf(this);
    if (lpMinPos)
        *lpMinPos = pSlider ? pSlider->minimum() : 0;
    if (lpMaxPos)
        *lpMaxPos = pSlider ? pSlider->maximum() : 0;
}

void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, bool) {
    QAbstractSlider* pSlider = SliderOf(this);
    if (!pSlider)
        return;
    // The range is taken as it stands, with no page deducted, unlike in SetScrollInfo.
    ChangeSilently(pSlider, [nMinPos, nMaxPos](QAbstractSlider& slider) { slider.setRange(nMinPos, nMaxPos); });
    RefreshScrollArea(pSlider);
}

bool CScrollBar::SetScrollInfo(SCROLLINFO* lpScrollInfo, bool) {
    QAbstractSlider* pSlider = SliderOf(this);
    if (!lpScrollInfo || !pSlider)
        return true;
    const unsigned fMask = lpScrollInfo->fMask;
    // The page is stored before the range is worked out, because the range below depends on it,
    // even in a call that carries no SIF_PAGE.
    if (fMask & SIF_PAGE)
        m_nPage = static_cast<int>(lpScrollInfo->nPage);
    const SCROLLINFO& info = *lpScrollInfo;
    const int nPage = m_nPage;
    ChangeSilently(pSlider, [&info, fMask, nPage](QAbstractSlider& slider) {
        if (fMask & SIF_PAGE)
            slider.setPageStep(nPage);
        if (fMask & SIF_LINESTEP)
            slider.setSingleStep(info.nLineStep);
        if (fMask & SIF_RANGE) {
            // Widened so that a page larger than the range cannot overflow.
            const long long top = static_cast<long long>(info.nMax) - nPage + 1;
            // A Win32 range includes the last page, while a Qt maximum is the last top position: 0
            // to 99 with a page of 10 gives 99 - 10 + 1 = 90. A page larger than the range gives
            // less than nMin, and the maximum then becomes nMin, so the bar cannot move. With the
            // page of 100 set at creation, 0 to 99 gives a maximum of 0.
            slider.setRange(info.nMin, static_cast<int>(std::max<long long>(top, info.nMin)));
        }
        // The position comes after the range because QAbstractSlider clamps a value to the range
        // in force: 80 against an old range of 0 to 50 would end as 50.
        if (fMask & SIF_POS)
            slider.setValue(info.nPos);
    });
    if (fMask & SIF_RANGE)
        RefreshScrollArea(pSlider);
    return true;
}

bool CScrollBar::GetScrollInfo(SCROLLINFO* lpScrollInfo, unsigned nMask) {
    if (!lpScrollInfo)
        return false;
    QAbstractSlider* pSlider = SliderOf(this);
    lpScrollInfo->fMask = nMask;
    if (nMask & SIF_PAGE)
        lpScrollInfo->nPage = static_cast<unsigned>(m_nPage);
    if (nMask & SIF_POS)
        lpScrollInfo->nPos = pSlider ? pSlider->value() : 0;
    if (nMask & SIF_RANGE) {
        lpScrollInfo->nMin = pSlider ? pSlider->minimum() : 0;
        lpScrollInfo->nMax = (pSlider ? pSlider->maximum() : 0) + m_nPage;
    }
    if (nMask & SIF_TRACKPOS)
        lpScrollInfo->nTrackPos = pSlider ? pSlider->value() : 0;
    if (nMask & SIF_LINESTEP)
        lpScrollInfo->nLineStep = pSlider ? pSlider->singleStep() : 0;
    return true;
}

int CScrollBar::GetScrollLimit() {
    QAbstractSlider* pSlider = SliderOf(this);
    return pSlider ? pSlider->maximum() : 0;
}

// The free function must be qualified: inside the class the plain name finds this member.
void CScrollBar::ShowScrollBar(bool bShow) {
    ::nv::ShowScrollBar(GetSafeHwnd(), SB_CTL, bShow ? 1 : 0);
}

bool CScrollBar::EnableScrollBar(unsigned nArrowFlags) {
    return ::nv::EnableScrollBar(GetSafeHwnd(), SB_CTL, nArrowFlags) != 0;
}

void CScrollBar::CallNotify(unsigned nCode) {
    // The parent is looked up once and then kept, so a window already in m_pNotifyWnd takes
    // precedence over it. With neither, the notification is dropped.
    if (!m_pNotifyWnd)
        m_pNotifyWnd = GetParent();
    if (!m_pNotifyWnd)
        return;
    const unsigned nPos = static_cast<unsigned>(GetScrollPos());
    if (GetStyle() & SBS_VERT)
        m_pNotifyWnd->OnVScroll(nCode, nPos, this);
    else
        m_pNotifyWnd->OnHScroll(nCode, nPos, this);
}

void CScrollBar::OnIndicator() {
    CallNotify(5);
}
void CScrollBar::OnUp() {
    CallNotify(0);
}
void CScrollBar::OnDown() {
    CallNotify(1);
}
void CScrollBar::OnPageUp() {
    CallNotify(2);
}
void CScrollBar::OnPageDown() {
    CallNotify(3);
}

// ---- Slider

CSliderCtrl::~CSliderCtrl() {
    QObject::disconnect(m_actionConnection);
    DestroyWindow();
}

bool CSliderCtrl::Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID) {
    return CWnd::Create("msctls_trackbar32", nullptr, dwStyle, rect, pParentWnd, nID);
}

bool CSliderCtrl::CreateEx(unsigned dwExStyle, unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID) {
    return AddExStyleWhenCreated(this, Create(dwStyle, rect, pParentWnd, nID), dwExStyle);
}

bool CSliderCtrl::CreateMacView(QWidget* hOwner, CRect&, unsigned, const char*, void*) {
    // The style argument is ignored: the slider starts vertical, at the middle of 0 to 100.
    auto* pSlider = new QSlider(Qt::Vertical, hOwner);
    pSlider->setRange(0, 100);
    pSlider->setValue(50);
    m_hWndControl = pSlider;
    m_nControlKind = kKindSlider;
    return true;
}

void CSliderCtrl::SetControlAction() {
    // Dropping the old connection first keeps a repeated call from reporting an action twice.
    // Unlike CScrollBar, the slider does not connect sliderReleased, so it sends no code 4.
    QObject::disconnect(m_actionConnection);
    if (auto* pSlider = qobject_cast<QAbstractSlider*>(GetSafeHwnd())) {
        m_actionConnection = QObject::connect(pSlider, &QAbstractSlider::actionTriggered, this, [this, pSlider](int a) {
            emit sliderActionTriggered(ScrollCodeOfSliderAction(a), static_cast<unsigned>(pSlider->sliderPosition()),
                                       this);
        });
    }
    CWnd::SetControlAction();
}

int CSliderCtrl::GetPos() const {
    QAbstractSlider* pSlider = SliderOf(this);
    return pSlider ? pSlider->value() : 0;
}

void CSliderCtrl::SetPos(int nPos) {
    SetValueSilently(SliderOf(this), nPos);
}

void CSliderCtrl::GetRange(int& nMin, int& nMax) const {
    nMin = GetRangeMin();
    nMax = GetRangeMax();
}

int CSliderCtrl::GetRangeMin() const {
    QAbstractSlider* pSlider = SliderOf(this);
    return pSlider ? pSlider->minimum() : 0;
}

int CSliderCtrl::GetRangeMax() const {
    QAbstractSlider* pSlider = SliderOf(this);
    return pSlider ? pSlider->maximum() : 0;
}

void CSliderCtrl::SetRange(int nMin, int nMax, bool bRedraw) {
    if (!SliderOf(this))
        return;
    // Qt moves the other end when the two would cross: from 0 to 100, a request for 200 to 300
    // passes through 200 to 200. A reversed request of 50 to 10 ends as 10 to 10.
    SetRangeMin(nMin, bRedraw);
    SetRangeMax(nMax, bRedraw);
}

void CSliderCtrl::SetRangeMin(int nMin, bool) {
    ChangeSilently(SliderOf(this), [nMin](QAbstractSlider& slider) { slider.setMinimum(nMin); });
}

void CSliderCtrl::SetRangeMax(int nMax, bool) {
    ChangeSilently(SliderOf(this), [nMax](QAbstractSlider& slider) { slider.setMaximum(nMax); });
}

int CSliderCtrl::SetPageSize(int nSize) {
    ChangeSilently(SliderOf(this), [nSize](QAbstractSlider& slider) { slider.setPageStep(nSize); });
    return 1;
}

void CSliderCtrl::OnIndicator() {
    QAbstractSlider* pSlider = SliderOf(this);
    CWnd* pParent = GetParent();
    if (!pSlider || !pParent)
        return;
    if (pSlider->orientation() == Qt::Vertical)
        pParent->OnVScroll(0, static_cast<unsigned>(pSlider->value()), nullptr);
    else
        pParent->OnHScroll(0, static_cast<unsigned>(pSlider->value()), nullptr);
}

// ---- Spin button

namespace {
constexpr auto* SpinOf = &WidgetOf<QSpinBox>;
} // namespace

CSpinButtonCtrl::~CSpinButtonCtrl() {
    m_pBuddy = nullptr;
    DestroyWindow();
}

bool CSpinButtonCtrl::Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID) {
    return CWnd::Create("msctls_updown32", nullptr, dwStyle, rect, pParentWnd, nID);
}

bool CSpinButtonCtrl::CreateEx(unsigned dwExStyle, unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID) {
    return AddExStyleWhenCreated(this, Create(dwStyle, rect, pParentWnd, nID), dwExStyle);
}

bool CSpinButtonCtrl::CreateMacView(QWidget* hOwner, CRect&, unsigned, const char*, void*) {
    auto* pSpin = new QSpinBox(hOwner);
    pSpin->setRange(0, 100);
    pSpin->setSingleStep(1);
    pSpin->setValue(0);
    m_hWndControl = pSpin;
    m_nControlKind = kKindSpin;
    return true;
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy) {
    CWnd* pPrevious = m_pBuddy;
    m_pBuddy = pWndBuddy;
    return pPrevious;
}

int CSpinButtonCtrl::SetPos(int nPos) {
    QSpinBox* pSpin = SpinOf(this);
    if (!pSpin)
        return 0;
    const int previous = pSpin->value();
    if (!m_pBuddy) {
        SetValueSilently(pSpin, nPos);
        return previous;
    }
    char text[16];
    std::snprintf(text, sizeof(text), "%d", nPos);
    CString buddyText;
    m_pBuddy->GetWindowTextA(buddyText);
    // Both the value and the text are compared, so a buddy text such as 007 is put back to 7,
    // while a pair that already agrees is left alone and the buddy's text is not set again.
    if (nPos != previous || buddyText != text) {
        SetValueSilently(pSpin, nPos);
        m_pBuddy->SetWindowText(text);
    }
    return previous;
}

int CSpinButtonCtrl::GetPos() const {
    QSpinBox* pSpin = SpinOf(this);
    if (!pSpin)
        return 0;
    if (!m_pBuddy)
        return pSpin->value();
    // With a buddy, its text decides the position, and the spin box is brought into line with it
    // even though the method is const. atoi reads the leading digits: 12 ms gives 12, and an empty
    // or non-numeric text gives 0.
    CString buddyText;
    m_pBuddy->GetWindowTextA(buddyText);
    const int value = std::atoi(buddyText);
    SetValueSilently(pSpin, value);
    return value;
}

void CSpinButtonCtrl::SetRange32(int nLower, int nUpper) {
    ChangeSilently(SpinOf(this), [nLower, nUpper](QSpinBox& spin) {
        // QSpinBox needs its bounds in ascending order, so 100 to 0 is stored as 0 to 100, and
        // GetRange reports it that way round.
        if (nUpper < nLower) {
            spin.setRange(nUpper, nLower);
            // The framework's spin box steps the other way for a reversed range; a plain one cannot.
            QMetaObject::invokeMethod(&spin, "SetReverse", Qt::DirectConnection, Q_ARG(bool, true));
        } else {
            spin.setRange(nLower, nUpper);
        }
    });
}

void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
    QSpinBox* pSpin = SpinOf(this);
    lower = pSpin ? pSpin->minimum() : 0;
    upper = pSpin ? pSpin->maximum() : 0;
}

unsigned CSpinButtonCtrl::GetRange() const {
    int lower = 0;
    int upper = 0;
    GetRange(lower, upper);
    // The bounds are packed as 16-bit halves, lower in the low word: 0 to 100 gives 0x640000.
    // Larger bounds lose their high bits here; the two-argument GetRange gives them whole.
    return (static_cast<unsigned>(lower) & 0xFFFFu) | (static_cast<unsigned>(upper) & 0xFFFFu) << 16;
}

void CSpinButtonCtrl::OnUp() {
    // Stepping goes through the spin box itself, which stays within its range; without a parent
    // nothing moves.
    if (QSpinBox* pSpin = SpinOf(this); pSpin && GetParent())
        pSpin->stepBy(1);
}

void CSpinButtonCtrl::OnDown() {
    if (QSpinBox* pSpin = SpinOf(this); pSpin && GetParent())
        pSpin->stepBy(-1);
}

// ---- Double spin control

namespace {
constexpr auto* DoubleSpinOf = &WidgetOf<QDoubleSpinBox>;
} // namespace

CDoubleSpinButtonCtrl::~CDoubleSpinButtonCtrl() {
    DestroyWindow();
}

bool CDoubleSpinButtonCtrl::Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID) {
    AfxEndDeferRegisterClass(64); // the up-down class group
    return CWnd::Create("msctls_updown32", nullptr, dwStyle, rect, pParentWnd, nID);
}

bool CDoubleSpinButtonCtrl::CreateEx(unsigned dwExStyle, unsigned dwStyle, const RECT& rect, CWnd* pParentWnd,
                                     unsigned nID) {
    // dwExStyle is applied once the window exists, and not after a failed Create.
    const bool bCreated = Create(dwStyle, rect, pParentWnd, nID);
    if (bCreated)
        ModifyStyleEx(0, dwExStyle, 0);
    return bCreated;
}

bool CDoubleSpinButtonCtrl::CreateMacView(QWidget* hOwner, CRect&, unsigned, const char*, void*) {
    m_nControlKind = kKindDoubleSpin;
    auto* pSpin = new QDoubleSpinBox(hOwner);
    pSpin->setRange(0, 100);
    pSpin->setSingleStep(1);
    pSpin->setValue(0);
    m_hWndControl = pSpin;
    return true;
}

void CDoubleSpinButtonCtrl::GetRange(double& lower, double& upper) const {
    QDoubleSpinBox* pSpin = DoubleSpinOf(this);
    lower = pSpin ? pSpin->minimum() : 0.0;
    upper = pSpin ? pSpin->maximum() : 0.0;
}

void CDoubleSpinButtonCtrl::SetRange(double lower, double upper) {
    if (QDoubleSpinBox* pSpin = DoubleSpinOf(this))
        pSpin->setRange(lower, upper);
}

double CDoubleSpinButtonCtrl::GetPos() const {
    QDoubleSpinBox* pSpin = DoubleSpinOf(this);
    return pSpin ? pSpin->value() : 0.0;
}

double CDoubleSpinButtonCtrl::SetPos(double dPos) {
    QDoubleSpinBox* pSpin = DoubleSpinOf(this);
    if (!pSpin)
        return 0.0;
    // The returned previous position loses its fraction: 7.8 comes back as 7.
    const double previous = std::trunc(pSpin->value());
    // The block lasts to the end of the function, so a position set by code does not look like a
    // user's edit.
    NVQtSignalBlock block({pSpin});
    pSpin->setValue(dPos);
    return previous;
}

void CDoubleSpinButtonCtrl::OnUp() {
    if (QDoubleSpinBox* pSpin = DoubleSpinOf(this); pSpin && GetParent())
        pSpin->stepBy(1);
}

void CDoubleSpinButtonCtrl::OnDown() {
    if (QDoubleSpinBox* pSpin = DoubleSpinOf(this); pSpin && GetParent())
        pSpin->stepBy(-1);
}

// ---- Progress bar

namespace {
constexpr auto* ProgressOf = &WidgetOf<QProgressBar>;
} // namespace

CProgressCtrl::~CProgressCtrl() {
    DestroyWindow();
}

bool CProgressCtrl::Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID) {
    return CWnd::Create("msctls_progress", nullptr, dwStyle, rect, pParentWnd, nID);
}

bool CProgressCtrl::CreateEx(unsigned dwExStyle, unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID) {
    return AddExStyleWhenCreated(this, Create(dwStyle, rect, pParentWnd, nID), dwExStyle);
}

int CProgressCtrl::SetPos(int nPos) {
    // QProgressBar ignores a value outside its range, so the range must be set first: 150 against
    // 0 to 100 leaves the bar where it was.
    if (QProgressBar* pBar = ProgressOf(this))
        pBar->setValue(nPos);
    return 1;
}

int CProgressCtrl::GetPos() const {
    QProgressBar* pBar = ProgressOf(this);
    return pBar ? pBar->value() : 0;
}

void CProgressCtrl::SetRange32(int nLower, int nUpper) {
    if (QProgressBar* pBar = ProgressOf(this)) {
        pBar->setMinimum(nLower);
        pBar->setMaximum(nUpper);
    }
}

} // namespace nv
