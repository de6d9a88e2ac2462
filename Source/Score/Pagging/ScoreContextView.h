// What the editing context of a score view asks of its view. The view lives in the user-interface library above
// the score; it implements this and hands itself to the context, which never sees the view's class.
#pragma once

#include "Source/Mac/MacMFC/Geometry.h"

namespace nv {

class CDC;
class CScrView;
class CSelectionRect;
class IScoreClipboard;
struct CPointEx;

class IScoreContextView {
public:
    IScoreContextView() = default;
    virtual ~IScoreContextView() = default;
    IScoreContextView(const IScoreContextView&) = delete;
    IScoreContextView& operator=(const IScoreContextView&) = delete;

    // The view's window (scroll position, client rectangle, timers) and the window of its splitter's other
    // pane (this window when there is no other).
    virtual CScrView* GetScrollWnd() = 0;
    virtual CScrView* GetOtherScrollWnd() = 0;
    // The pane that shows the scanned page images rather than the score.
    virtual bool IsImagePane() const = 0;
    virtual bool IsInPrintPreview() const = 0;
    // A device context over the view for drawing outside a paint (origin at the scroll position, the ruler
    // bands clipped away); given back with ReleaseDrawingContext.
    virtual CDC* GetDrawingContext() = 0;
    virtual void ReleaseDrawingContext(CDC* dc) = 0;
    virtual void StatusBarPosition(const CPointEx& point) = 0;
    // The position pane shows nothing.
    virtual void ClearStatusBarPosition() {}
    // The document repaints every view.
    virtual void UpdateAllViews() = 0;
    virtual void ZoomToRect(CSelectionRect* selection, int mode) = 0;
    virtual void ZoomToPoint(CPoint point, double factor) = 0;
    virtual void ZoomedScroll(CPoint pixels, int mode, bool both) = 0;
    // The next paint skips its overlays once (set by the automatic scrolling, which draws the band itself).
    virtual void SetSkipNextOverlay() = 0;
    virtual void RedrawCursor(bool flag) = 0;
    // The rulers are brought up to date and both panes repainted.
    virtual void InvalidateView() = 0;
    // Fit to Page: the pages centred on their paper without the page setup dialog, then the scale fitted to the
    // pages without the Format Score dialog. A view that lays out no pages of its own has nothing to fit.
    virtual void FitToPage() {}
    // The application's score clipboard, which copy, cut and paste go through; null when there is none.
    virtual IScoreClipboard* GetScoreClipboard() { return nullptr; }
    // The view runs the command later, once the current one has returned; a view without commands ignores it.
    virtual void PostViewCommand(unsigned /*id*/) {}
};

} // namespace nv
