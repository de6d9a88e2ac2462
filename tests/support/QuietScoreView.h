// A score pane without a window, for tests and benchmarks that drive an editing context without a view.
#pragma once

#include "Source/Score/Pagging/ScoreContextView.h"

namespace nvtest {

class CQuietScoreView : public nv::IScoreContextView {
public:
    nv::CScrView* GetScrollWnd() override { return nullptr; }
    nv::CScrView* GetOtherScrollWnd() override { return nullptr; }
    bool IsImagePane() const override { return false; }
    bool IsInPrintPreview() const override { return false; }
    nv::CDC* GetDrawingContext() override { return nullptr; }
    void ReleaseDrawingContext(nv::CDC*) override {}
    void StatusBarPosition(const nv::CPointEx&) override {}
    void UpdateAllViews() override {}
    void ZoomToRect(nv::CSelectionRect*, int) override {}
    void ZoomToPoint(nv::CPoint, double) override {}
    void ZoomedScroll(nv::CPoint, int, bool) override {}
    void SetSkipNextOverlay() override {}
    void RedrawCursor(bool) override {}
    void InvalidateView() override {}
};

} // namespace nvtest
