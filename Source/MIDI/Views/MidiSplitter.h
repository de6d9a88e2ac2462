// The two-row splitter of the piano-roll frame and what keeps its two views in step. The splitter creates the
// template's view in row 0 and the row-1 class below it; CMidiFrameSync is the part of a MIDI frame that mirrors
// a change of one pane (part, track, time type, left margin, horizontal zoom and scroll) to the other, setting its
// syncing flag for the duration so that the mirrored change is not mirrored back.
#pragma once

#include "Source/Mac/MacMFC/Controls/SplitterWnd.h"

namespace nv {

class CMidiViewBase;
struct CRuntimeClass;

class CMidiSplitter : public CSplitterWnd {
public:
    CMidiSplitter() = default;
    ~CMidiSplitter() override = default;

    // The pane that is not wnd: (0, 0), or (1, 0) when (0, 0) is wnd and there are two rows; null when missing.
    CWnd* GetOtherPane(CWnd* wnd) const;
    bool CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) override;
    // Row 0 (or below) asks for row 1: the upper view always stays. Nothing with one row.
    void DeleteRow(int rowDelete) override;
    // Opens the upper row cyBefore high; a lower row deleted before is made anew from the row-1 class first, and
    // comes aligned with the upper view. False when that view cannot be made.
    bool SplitRow(int cyBefore) override;
    void OnSize(unsigned nType, int cx, int cy) override;
    // A bar dragged so far that either row is below its least height joins the panes: the lower row goes, from
    // the event loop, once the drag's own event is over (the bar under the mouse goes with the row).
    void OnSplitBarMoved(int index) override;
    // The heights the panes keep their proportion by: the lower row's new height for an inner height h of two
    // rows now h0 and h1 high with least heights m0 and m1. Two positive heights keep their proportion; otherwise
    // the lower row keeps its height within what fits.
    static int ProportionalLowerHeight(int h, int h0, int h1, int m0, int m1);

    CRuntimeClass* m_pRowClass[2] = {nullptr, nullptr};
};

class CMidiFrameSync {
public:
    CMidiFrameSync() = default;
    virtual ~CMidiFrameSync() = default;
    CMidiFrameSync(const CMidiFrameSync&) = delete;
    CMidiFrameSync& operator=(const CMidiFrameSync&) = delete;

    CMidiViewBase* GetOtherView(CMidiViewBase* view) const;
    void SyncMidiViews(CMidiViewBase* view);
    void SyncMidiViewsOnTimeTypeChange(CMidiViewBase* view);
    void SyncMidiViewsOnPartTrackChange(CMidiViewBase* view);
    bool IsSyncing() const { return m_bSyncing; }

    CMidiSplitter m_wndSplitter;
    bool m_bSyncing = false;

private:
    // Runs mirror(other) on the pane beside view, once: a pane changed by mirror reports back here, and that
    // report must not bounce the change to the first pane again.
    template <class Mirror> void MirrorToOther(CMidiViewBase* view, Mirror mirror);
};

} // namespace nv
