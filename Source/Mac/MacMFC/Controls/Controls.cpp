#include "Source/Mac/MacMFC/Controls/Controls.h"

#include "Source/Mac/MacMFC/WidgetUtils.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>

#include <algorithm>

namespace nv {

IMPLEMENT_DYNCREATE(CEdit, CWnd)
IMPLEMENT_DYNCREATE(CStatic, CWnd)
IMPLEMENT_DYNCREATE(CStaticColor, CStatic)
IMPLEMENT_DYNCREATE(CButton, CWnd)
IMPLEMENT_DYNCREATE(CComboBox, CWnd)
IMPLEMENT_DYNCREATE(CListBox, CWnd)
IMPLEMENT_DYNCREATE(CTreeCtrl, CWnd)
IMPLEMENT_DYNCREATE(CTabCtrl, CWnd)
IMPLEMENT_DYNCREATE(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNCREATE(CDoubleSpinButtonCtrl, CWnd)
IMPLEMENT_DYNCREATE(CSliderCtrl, CWnd)
IMPLEMENT_DYNCREATE(CScrollBar, CWnd)

namespace {

QAbstractSlider* SliderOf(const CWnd* pWnd) {
    return qobject_cast<QAbstractSlider*>(pWnd->GetSafeHwnd());
}

// A scroll area lays its bars out again only when asked: setting a policy to itself does that.
void RefreshScrollArea(QAbstractSlider* pSlider) {
    QWidget* pContainer = pSlider->parentWidget();
    auto* pArea = pContainer ? qobject_cast<QAbstractScrollArea*>(pContainer->parentWidget()) : nullptr;
    if (!pArea)
        return;
    pArea->setVerticalScrollBarPolicy(pArea->verticalScrollBarPolicy());
    pArea->setHorizontalScrollBarPolicy(pArea->horizontalScrollBarPolicy());
}

} // namespace

int CScrollBar::GetScrollPos() const {
    QAbstractSlider* pSlider = SliderOf(this);
    return pSlider ? pSlider->value() : 0;
}

int CScrollBar::SetScrollPos(int nPos, bool) {
    if (QAbstractSlider* pSlider = SliderOf(this)) {
        const NVQtSignalBlock block({pSlider});
        pSlider->setValue(nPos);
    }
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
    {
        const NVQtSignalBlock block({pSlider});
        pSlider->setRange(nMinPos, nMaxPos);
    }
    RefreshScrollArea(pSlider);
}

bool CScrollBar::SetScrollInfo(SCROLLINFO* lpScrollInfo, bool) {
    QAbstractSlider* pSlider = SliderOf(this);
    if (!lpScrollInfo || !pSlider)
        return true;
    const unsigned fMask = lpScrollInfo->fMask;
    if (fMask & SIF_PAGE)
        m_nPage = static_cast<int>(lpScrollInfo->nPage);
    bool bRangeChanged = false;
    {
        const NVQtSignalBlock block({pSlider});
        if (fMask & SIF_PAGE)
            pSlider->setPageStep(m_nPage);
        if (fMask & SIF_LINESTEP)
            pSlider->setSingleStep(lpScrollInfo->nLineStep);
        if (fMask & SIF_RANGE) {
            // Widened so that a page larger than the range cannot overflow.
            const long long top = static_cast<long long>(lpScrollInfo->nMax) - m_nPage + 1;
            pSlider->setRange(lpScrollInfo->nMin, static_cast<int>(std::max<long long>(top, lpScrollInfo->nMin)));
            bRangeChanged = true;
        }
        if (fMask & SIF_POS)
            pSlider->setValue(lpScrollInfo->nPos);
    }
    if (bRangeChanged)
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

} // namespace nv
