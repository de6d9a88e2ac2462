#include "Source/UI/ScrollZoomView.h"

#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/CScrollView.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/Pagging/Selection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace nv {

IMPLEMENT_DYNCREATE(CScrollZoomView, CScrView)

const int CScrollZoomView::kPercentages[14] = {8, 10, 12, 14, 16, 20, 25, 33, 50, 100, 200, 400, 800, 1600};

namespace {

constexpr unsigned kCalibrationSetting = 49;
constexpr double kDefaultCalibration = 4.3;
constexpr double kCentimetresPerLayoutInch = 3600.0 / 127.0;

int Truncate(double v) {
    return static_cast<int>(v);
}

} // namespace

void CScrollZoomView::RegisterActions() {
    NVQtActionManager* pManager = NVQtActionManager::Get();
    for (unsigned nID = kFirstPercentCommand; nID <= kLargestZoomCommand; ++nID) {
        pManager->RegisterAction<CScrollZoomView>(
            nID, [nID](CObject* pObject) { static_cast<CScrollZoomView*>(pObject)->OnRangeZoom(nID); },
            &CScrollZoomView::OnUpdateRangeZoom);
    }
}

double CScrollZoomView::GetZoomFactor() {
    IPropertiesOwner* pSettings = CGProperties::getInstance();
    const int nUnit = pSettings ? pSettings->GetPropertyValue_int(kUnitSetting) : 0;
    const double calibration =
        pSettings ? pSettings->GetPropertyValue_double(kCalibrationSetting) : kDefaultCalibration;
    // Any unit but centimetres is taken as inches, so that a stray value never gives a factor of 0.
    if (nUnit == 1)
        return calibration * 0.291 * kCentimetresPerLayoutInch;
    return calibration * 0.291 * 72;
}

void CScrollZoomView::Zoom(double zoom, CView*, POINT*) {
    if (std::isnan(zoom))
        zoom = kMaxZoom;
    m_dZoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (!m_bFitting)
        m_nFitCommand = 0;
}

void CScrollZoomView::OnSize(unsigned nType, int cx, int cy) {
    CScrView::OnSize(nType, cx, cy);
    if (m_nFitCommand != 0 && !m_bFitting && cx > 0 && cy > 0)
        OnRangeZoom(m_nFitCommand);
}

CPoint CScrollZoomView::GetVisibleCentre(bool bMargins) const {
    if (m_dZoom <= 0)
        return CPoint(0, 0);
    CRect rect;
    GetClientRect(&rect);
    int w = rect.right;
    int h = rect.bottom;
    if (bMargins) {
        w -= m_nLeftMargin;
        h -= m_nTopMargin;
    }
    const int px = GetScrollPos2(0);
    const int py = GetScrollPos2(1);
    const int x1 = Truncate(px * 100.0 / m_dZoom);
    const int y1 = Truncate(py * 100.0 / m_dZoom);
    const int x2 = Truncate((px + w) * 100.0 / m_dZoom);
    const int y2 = Truncate((py + h) * 100.0 / m_dZoom);
    return CPoint((x1 + x2) / 2, (y1 + y2) / 2);
}

// Both zoom about the middle of what scrolls, which ZoomScroll keeps in the middle.
void CScrollZoomView::ZoomIn() {
    ZoomScroll(m_dZoom * kZoomStep, GetVisibleCentre(true), 0, true);
}

void CScrollZoomView::ZoomOut() {
    ZoomScroll(m_dZoom / kZoomStep, GetVisibleCentre(true), 0, true);
}

void CScrollZoomView::ZoomScroll(double zoom, CPoint ptLogical, int nMode, bool) {
    Zoom(zoom, nullptr, nullptr);
    const CPoint pt(Truncate(ptLogical.x * m_dZoom / 100), Truncate(ptLogical.y * m_dZoom / 100));
    const CSize page = GetCurrentPageDimension();
    const int nPageHeight = Truncate(page.cy * m_dZoom / 100);
    OnUpdate(nullptr, 0, nullptr);
    CRect rect;
    GetClientRect(&rect);
    // The point goes to the middle of what scrolls, the client area less the bands of the margins: taken from the
    // whole client area, a page fitted to the view would stand half a band too far right and down, its far edges
    // cut off.
    const int w = rect.Width() - m_nLeftMargin;
    const int h = nMode == 1 ? nPageHeight : rect.Height() - m_nTopMargin;
    const int x = std::clamp(pt.x - w / 2, 0, std::max(0, GetScrollLimit2(0)));
    const int y = std::clamp(pt.y - h / 2, 0, std::max(0, GetScrollLimit2(1)));
    OnHScroll2(SB_THUMBTRACK, x);
    OnVScroll2(SB_THUMBTRACK, y);
}

void CScrollZoomView::ZoomedScroll(CPoint ptPixels, int nMode, bool) {
    CRect rect;
    GetClientRect(&rect);
    CPoint pt = ptPixels;
    if (nMode != 2) {
        pt.x -= rect.Width() / 2;
        pt.y -= rect.Height() / 2;
    }
    OnHScroll2(SB_THUMBTRACK, std::clamp(static_cast<int>(pt.x), 0, std::max(0, GetScrollLimit2(0))));
    OnVScroll2(SB_THUMBTRACK, std::clamp(static_cast<int>(pt.y), 0, std::max(0, GetScrollLimit2(1))));
}

void CScrollZoomView::ZoomToRect(CSelectionRect* pSelection, int nMode) {
    if (!pSelection)
        return;
    CRect rect;
    GetClientRect(&rect);
    const double cw = rect.Width() - m_nLeftMargin;
    const double ch = rect.Height() - m_nTopMargin;
    const CPoint begin = pSelection->GetSelBegin().m_pt100;
    const CPoint end = pSelection->GetSelEnd().m_pt100;
    if (!pSelection->IsBigEnoughToZoom()) {
        ZoomToPoint(CPoint((begin.x + end.x) / 2, (begin.y + end.y) / 2), std::sqrt(2.0));
        return;
    }
    const int rw = std::abs(end.x - begin.x);
    const int rh = std::abs(end.y - begin.y);
    // A side of 0 gives no bound in its direction; the other side decides.
    double ratio = rw > 0 ? cw / rw : HUGE_VAL;
    if (rh > 0)
        ratio = std::min(ratio, ch / rh);
    CPoint centre;
    if (nMode == 1)
        centre = CPoint(Truncate((begin.x + end.x) * 0.5), begin.y);
    else
        centre = CPoint(Truncate((begin.x + end.x) * 0.5), Truncate((begin.y + end.y) * 0.5));
    ZoomScroll(ratio * 100, centre, nMode, true);
}

void CScrollZoomView::ZoomToPoint(CPoint ptLogical, double factor) {
    if (!(factor > 0))
        return;
    const CPoint c = GetVisibleCentre(true);
    const double v = 1 / factor;
    const CPoint centre(Truncate(c.x * v + ptLogical.x * (1 - v)), Truncate(c.y * v + ptLogical.y * (1 - v)));
    ZoomScroll(factor * m_dZoom, centre, 0, true);
}

void CScrollZoomView::OnRangeZoom(unsigned nID) {
    const CPoint centre = GetVisibleCentre(true);
    const CPoint origin = GetCurrentPageOrigin(false);
    const CSize size = GetCurrentPageDimension();
    auto pointAt = [this](int x, int y) {
        CPointEx pt;
        pt.m_pt = CPoint(Truncate(x * m_dZoom / 100), Truncate(y * m_dZoom / 100));
        pt.m_pt100 = CPoint(x, y);
        return pt;
    };
    if (nID >= kFirstPercentCommand && nID <= kLastPercentCommand) {
        const double factor = GetZoomFactor();
        const int nPercent = kPercentages[nID - kFirstPercentCommand];
        ZoomScroll(factor > 0 ? nPercent / factor : kMaxZoom, centre, 0, true);
    } else if (nID == kFitWidthCommand || nID == kFitHeightCommand) {
        // The fit holds until the zoom changes otherwise; the zoom it sets does not end it.
        m_bFitting = true;
        // The new zoom can bring or take away a scroll bar, which changes the room the page was fitted to: the
        // fit is made again for the room then left. A few rounds at most, should a bar come and go in turn.
        for (int nRound = 0; nRound < 3; ++nRound) {
            CRect before;
            GetClientRect(&before);
            CSelectionRect selection;
            if (nID == kFitWidthCommand) {
                selection.SetSelBegin(pointAt(origin.x, origin.y + size.cy / 2));
                selection.SetSelEnd(pointAt(origin.x + size.cx, origin.y + size.cy / 2));
            } else {
                selection.SetSelBegin(pointAt(origin.x + size.cx / 2, origin.y));
                selection.SetSelEnd(pointAt(origin.x + size.cx / 2, origin.y + size.cy));
            }
            ZoomToRect(&selection, nID == kFitWidthCommand ? 1 : 0);
            CRect after;
            GetClientRect(&after);
            if (after.Size() == before.Size())
                break;
        }
        m_bFitting = false;
        m_nFitCommand = nID;
    } else if (nID == kLargestZoomCommand) {
        ZoomScroll(100, centre, 0, true);
    }
}

void CScrollZoomView::OnUpdateRangeZoom(CCmdUI* pCmdUI) {
    if (!pCmdUI)
        return;
    const double factor = GetZoomFactor();
    // Rounded up, less the last bits of a percentage that went through the factor and back.
    const int nShown = static_cast<int>(std::ceil(m_dZoom * factor - 1e-9));
    // Every item of the group is set each time, so that no mark of an earlier zoom stays beside the new one.
    if (pCmdUI->m_nID == kFitWidthCommand || pCmdUI->m_nID == kFitHeightCommand)
        pCmdUI->SetRadio(pCmdUI->m_nID == m_nFitCommand);
    else if (pCmdUI->m_nID >= kFirstPercentCommand && pCmdUI->m_nID <= kLastPercentCommand)
        pCmdUI->SetRadio(m_nFitCommand == 0 && kPercentages[pCmdUI->m_nID - kFirstPercentCommand] == nShown);
    if (pCmdUI->m_nID > kLastPercentCommand) {
        pCmdUI->Enable(true);
        return;
    }
    unsigned nLowest = kFirstPercentCommand;
    for (int i = 0; i < 9; ++i)
        nLowest += kMinZoom * factor > kPercentages[i] ? 1 : 0;
    unsigned nHighest = kLastPercentCommand;
    for (int i = 10; i < 14; ++i)
        nHighest -= kMaxZoom * factor < kPercentages[i] ? 1 : 0;
    pCmdUI->Enable(pCmdUI->m_nID >= nLowest && pCmdUI->m_nID <= nHighest);
}

} // namespace nv
