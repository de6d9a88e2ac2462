// A scrolling view with a zoom: pixels = logical units x zoom / 100 (truncated), the zoom kept between
// 6223/28800 and 127/9. The percentage the user sees is zoom x the zoom factor, which follows the display unit
// (application setting 48: 0 inches, 1 centimetres; any other value is taken as inches) and the calibration the
// user measured on screen (setting 49, 4.3 by default). Commands 40270 to 40283 pick a percentage, 40284 and
// 40285 fit the current page's width or height, 40286 zooms in as far as the view goes.
//
// The view sits above the score library because it zooms to a score selection's rubber band.
#pragma once

#include "Source/Mac/MacMFC/ScrView.h"

namespace nv {

// The application setting that holds the unit of measure of status texts and rulers.
constexpr unsigned kUnitSetting = 48;

class CCmdUI;
class CSelectionRect;

class CScrollZoomView : public CScrView {
    DECLARE_DYNCREATE(CScrollZoomView)
public:
    static constexpr double kMinZoom = 6223.0 / 28800.0;
    static constexpr double kMaxZoom = 127.0 / 9.0;
    static constexpr double kZoomStep = 1.189207115002721; // 2^(1/4)
    static constexpr unsigned kFirstPercentCommand = 40270;
    static constexpr unsigned kLastPercentCommand = 40283;
    static constexpr unsigned kFitWidthCommand = 40284;
    static constexpr unsigned kFitHeightCommand = 40285;
    static constexpr unsigned kLargestZoomCommand = 40286;
    // The percentages of the commands 40270 to 40283, in order.
    static const int kPercentages[14];

    CScrollZoomView() = default;

    // The zoom commands of the table above, for the view target.
    static void RegisterActions();

    double GetZoom() const { return m_dZoom; }
    static double GetZoomFactor();
    double GetEffectiveZoom() const { return m_dZoom * GetZoomFactor(); }

    // Stores the zoom clamped to [kMinZoom, kMaxZoom]; the other arguments are for the derived views.
    virtual void Zoom(double zoom, CView* pView, POINT* pPoint);
    void ZoomIn() override;
    void ZoomOut() override;
    // Zooms, recomputes the scroll sizes (OnUpdate) and centres the logical point (mode 1: the page height
    // decides the vertical centring).
    virtual void ZoomScroll(double zoom, CPoint ptLogical, int nMode, bool bBoth);
    // Scrolls the pixel point to the top-left (mode 2) or the centre of the visible area.
    virtual void ZoomedScroll(CPoint ptPixels, int nMode, bool bBoth);
    // Zooms so that the rubber band fills the view; a click-sized band zooms in by the square root of 2 about
    // the clicked point.
    void ZoomToRect(CSelectionRect* pSelection, int nMode);
    // Zooms by the factor, keeping the point where it is on the screen.
    void ZoomToPoint(CPoint ptLogical, double factor);
    virtual CSize GetCurrentPageDimension() { return CSize(0, 0); }
    virtual CPoint GetCurrentPageOrigin(bool) { return CPoint(0, 0); }

    virtual void OnRangeZoom(unsigned nID);
    // Marks exactly the zoom in force: the fit command while its fit holds, else the percentage the zoom shows as,
    // else none.
    virtual void OnUpdateRangeZoom(CCmdUI* pCmdUI);
    // The fit command (kFitWidthCommand or kFitHeightCommand) whose fit holds, or 0: any other change of the zoom
    // ends it.
    unsigned GetFitCommand() const { return m_nFitCommand; }
    // A fitted page is fitted again to the new size.
    void OnSize(unsigned nType, int cx, int cy) override;

    // The centre of the visible area in logical units; with bMargins the margins are taken off the client size.
    CPoint GetVisibleCentre(bool bMargins) const;

protected:
    double m_dZoom = 0;

private:
    unsigned m_nFitCommand = 0;
    bool m_bFitting = false;
};

} // namespace nv
