#include "Source/MIDI/Views/MidiSplitter.h"

#include "Source/MIDI/Views/MidiViewBase.h"
#include "Source/Mac/MacMFC/CObject.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/Controls/NVQtSplitter.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Mac/MacMFC/ScrView.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace nv {

// ---- CMidiSplitter

CWnd* CMidiSplitter::GetOtherPane(CWnd* wnd) const {
    CWnd* top = GetPane(0, 0);
    if (top != wnd)
        return top;
    return GetRowCount() >= 2 ? GetPane(1, 0) : nullptr;
}

bool CMidiSplitter::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
    const int slot = row <= 0 ? 0 : 1;
    if (!m_pRowClass[slot] || !m_pRowClass[slot]->IsDerivedFrom(RUNTIME_CLASS(CView)))
        m_pRowClass[slot] = pViewClass;
    CRuntimeClass* viewClass = m_pRowClass[slot];
    auto* top = row > 0 ? dynamic_cast<CMidiViewBase*>(GetPane(0, 0)) : nullptr;
    const CPoint remembered = top ? top->GetScrollPosition() : CPoint(0, 0);
    auto* frame = dynamic_cast<CMidiFrameSync*>(GetParent());
    const bool wasSyncing = frame && frame->m_bSyncing;
    if (frame)
        frame->m_bSyncing = true;
    const bool created = CSplitterWnd::CreateView(row, col, viewClass, sizeInit, pContext);
    if (frame)
        frame->m_bSyncing = wasSyncing;
    if (created && top && frame) {
        frame->SyncMidiViewsOnPartTrackChange(top);
        top->SetScrollPosition(CPoint(remembered.x, top->GetScrollPosition().y));
    }
    return created;
}

void CMidiSplitter::DeleteRow(int rowDelete) {
    if (GetRowCount() <= 1)
        return;
    CSplitterWnd::DeleteRow(rowDelete <= 0 ? 1 : rowDelete);
    // The lower pane carried the horizontal scroll bar of both; the upper one scrolls with its own now.
    if (auto* upper = dynamic_cast<CScrView*>(GetPane(0, 0)); upper && GetRowCount() == 1)
        upper->SetVisibleScrollBar(0, true);
}

bool CMidiSplitter::SplitRow(int cyBefore) {
    if (GetRowCount() == 1 && m_nMaxRows >= 2 && m_pRowClass[1]) {
        m_nRows = 2;
        int width = 0, least = 0;
        GetColumnInfo(0, width, least);
        // The new pane shows the upper pane's document. Without a context the framework would take the document
        // of the active pane, and after the lane went the frame's active view need not be a pane: the lane then
        // came back without a document, so without a model to lay out, scale or scroll.
        auto* upperView = dynamic_cast<CView*>(GetPane(0, 0));
        CCreateContext context;
        context.m_pCurrentDoc = upperView ? upperView->GetDocument() : nullptr;
        if (!context.m_pCurrentDoc || !CreateView(1, 0, m_pRowClass[1], CSize(std::max(width, 0), 0), &context)) {
            m_nRows = 1;
            return false;
        }
        if (auto* lower = dynamic_cast<CView*>(GetPane(1, 0)))
            lower->OnInitialUpdate();
        // The new lower pane's bar scrolls both again, as it does in a new frame.
        if (auto* upper = dynamic_cast<CScrView*>(GetPane(0, 0)))
            upper->SetVisibleScrollBar(0, false);
        RecalcLayout();
    }
    return CSplitterWnd::SplitRow(cyBefore);
}

void CMidiSplitter::OnSplitBarMoved(int index) {
    NVQtSplitter* splitter = Splitter();
    if (index != 1 || GetRowCount() < 2 || !IsDynamic() || !splitter)
        return;
    const QList<int> sizes = splitter->sizes();
    int h0 = 0, m0 = 0, h1 = 0, m1 = 0;
    GetRowInfo(0, h0, m0);
    GetRowInfo(1, h1, m1);
    if (sizes.size() < 2 || (sizes[0] >= m0 && sizes[1] >= m1))
        return;
    const QPointer<QWidget> widget = splitter;
    NVQtPostTask([this, widget] {
        // The frame may have closed meanwhile: its splitter widget no longer names this window then.
        if (widget && CWnd::FromHandle(widget) == this && GetRowCount() > 1)
            DeleteRow(1);
    });
}

int CMidiSplitter::ProportionalLowerHeight(int h, int h0, int h1, int m0, int m1) {
    int lower = h1;
    // The proportion of two rows only exists while both have a height.
    if (h0 > 0 && h1 > 0)
        lower = static_cast<int>(h / (static_cast<double>(h0) / h1 + 1) + 0.5);
    if (lower < m1 && m0 + m1 < h)
        lower = m1;
    if (h - lower < m0)
        lower = h - m0;
    return lower;
}

void CMidiSplitter::OnSize(unsigned nType, int cx, int cy) {
    if (GetRowCount() == 2 && cy > 0) {
        int h0 = 0, m0 = 0, h1 = 0, m1 = 0;
        GetRowInfo(0, h0, m0);
        GetRowInfo(1, h1, m1);
        const int h = cy - m_cySplitterGap;
        const int lower = ProportionalLowerHeight(h, h0, h1, m0, m1);
        SetRowInfo(0, std::max(h - lower, m0), m0);
    }
    CSplitterWnd::OnSize(nType, cx, cy);
}

// ---- CMidiFrameSync

CMidiViewBase* CMidiFrameSync::GetOtherView(CMidiViewBase* view) const {
    return dynamic_cast<CMidiViewBase*>(m_wndSplitter.GetOtherPane(view));
}

template <class Mirror> void CMidiFrameSync::MirrorToOther(CMidiViewBase* view, Mirror mirror) {
    if (m_bSyncing)
        return;
    CMidiViewBase* other = view ? GetOtherView(view) : nullptr;
    if (!other)
        return;
    m_bSyncing = true;
    mirror(other);
    m_bSyncing = false;
}

void CMidiFrameSync::SyncMidiViews(CMidiViewBase* view) {
    MirrorToOther(view, [view](CMidiViewBase* other) {
        other->SetLeftMargin(view->GetLeftMargin());
        other->SetXZoom(view->GetXZoom());
        other->SetScrollPosition(CPoint(view->GetScrollPosition().x, other->GetScrollPosition().y));
        other->Invalidate();
    });
}

void CMidiFrameSync::SyncMidiViewsOnTimeTypeChange(CMidiViewBase* view) {
    MirrorToOther(view, [view](CMidiViewBase* other) {
        other->SetTimeType(view->GetTimeType());
        other->Update(view, kMidiHintRebuild, nullptr);
    });
}

void CMidiFrameSync::SyncMidiViewsOnPartTrackChange(CMidiViewBase* view) {
    MirrorToOther(view, [view](CMidiViewBase* other) {
        other->SetDisplayedPart(view->GetPart());
        auto* source = dynamic_cast<CMidiPerTrackView*>(view);
        auto* target = dynamic_cast<CMidiPerTrackView*>(other);
        if (source && target)
            target->SetDisplayedTrack(source->GetTrack());
    });
    if (view) {
        SyncMidiViewsOnTimeTypeChange(view);
        SyncMidiViews(view);
    }
}

} // namespace nv
