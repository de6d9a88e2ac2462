// The docking state of a frame's control bars: one record per bar, a snapshot of all of them, and the per-bar
// drag context. Bars are neither dragged nor docked by the framework on Qt, and a state is never written to or
// read from the settings store; what remains is toggling a bar between floating and docked, the snapshot in
// memory, and scaling positions between screen sizes.
#pragma once

#include "Source/Mac/MacMFC/CObject.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/Geometry.h"

#include <memory>
#include <vector>

namespace nv {

class CControlBar;
class CDockBar;
class CFrameWnd;

class CControlBarInfo {
public:
    CControlBarInfo() = default;
    // A record is never stored or read: FALSE, and the archive is left alone.
    bool Serialize(CArchive&, class CDockState*) { return false; }
    bool LoadState(const char*, int, class CDockState*) { return false; }
    bool SaveState(const char*, int) { return false; }

    unsigned m_nBarID = 0;
    bool m_bVisible = false;
    bool m_bFloating = false;
    bool m_bHorz = false;
    bool m_bDockBar = false;
    CPoint m_pointPos{-1, -1};
    unsigned m_nMRUWidth = 32767;
    bool m_bDocking = false;
    unsigned m_uMRUDockID = 0;
    CRect m_rectMRUDockPos{0, 0, 0, 0};
    unsigned m_dwMRUFloatStyle = 0;
    CPoint m_ptMRUFloatPos{0, 0};
    // For a dock bar: the ids of the bars inside (a placeholder as id + 0x10000, the end of a row as 0).
    std::vector<unsigned> m_arrBarID;
    CControlBar* m_pBar = nullptr;
};

class CDockState : public CObject {
    DECLARE_DYNCREATE(CDockState)
public:
    // The device rectangle is the primary screen; the clip rectangle its available part.
    CDockState();
    ~CDockState() override;

    void Clear() { m_arrBarInfo.clear(); }
    // Nothing is stored or read.
    void LoadState(const char*) {}
    void SaveState(const char*) {}
    void Serialize(CArchive&) override {}
    unsigned GetVersion() const { return m_dwVersion; }
    CSize GetScreenSize() const { return m_rectDevice.Size(); }
    // Scaling is on while the saved screen size differs from the device's.
    void SetScreenSize(const CSize& size);
    // Scales by device size / saved size when scaling, then keeps the point inside the clip rectangle.
    void ScalePoint(CPoint& pt) const;
    // Moves the rectangle to its scaled top-left, then back inside the clip rectangle.
    void ScaleRectPos(CRect& rect) const;

    std::vector<std::unique_ptr<CControlBarInfo>> m_arrBarInfo;
    unsigned m_dwVersion = 2;
    bool m_bScaling = false;
    CRect m_rectDevice{0, 0, 0, 0};
    CRect m_rectClip{0, 0, 0, 0};
    CSize m_sizeSaved{0, 0};
};

class CDockContext {
public:
    explicit CDockContext(CControlBar* pBar);
    // Takes the bar out of its dock bar.
    ~CDockContext();
    CDockContext(const CDockContext&) = delete;
    CDockContext& operator=(const CDockContext&) = delete;

    // A floating bar that may dock only has its frame laid out again; a docked bar floats at its recent float
    // position.
    void ToggleDocking();

    // No drag or resize loop runs: Qt moves the bars' widgets.
    void StartDrag(CPoint) {}
    void StartResize(int, CPoint) {}
    void Move(CPoint) {}
    void Stretch(CPoint) {}
    void OnKey(int, bool) {}
    void InitLoop() {}
    void CancelLoop() {}
    void DrawFocusRect(bool = false) {}
    bool Track() { return false; }

    // Ends a drag: docks the bar where the drag rectangle is over a dock bar that takes it, floats it at the
    // drag rectangle otherwise. The frame takes no dock, so the bar floats, and the float position and style are
    // remembered for the next ToggleDocking.
    void EndDrag();
    // Ends a resize: the bar takes the new width and floats at the resized frame's position.
    void EndResize();
    // The side the drag rectangle could dock to, asked of the frame in the bar's current orientation first; 0
    // for none.
    unsigned CanDock();
    // The dock bar that would take the bar for that docking style, or null.
    CDockBar* GetDockBar(unsigned dwOverDockStyle);
    // Sets the flag; a change recomputes where the drag would dock.
    void UpdateState(bool* pFlag, bool bNewValue);

    CControlBar* m_pBar;
    CFrameWnd* m_pDockSite;
    CPoint m_ptLast{0, 0};
    CRect m_rectLast{0, 0, 0, 0};
    CSize m_sizeLast{0, 0};
    CRect m_rectDragHorz{0, 0, 0, 0};
    CRect m_rectDragVert{0, 0, 0, 0};
    CRect m_rectFrameDragHorz{0, 0, 0, 0};
    CRect m_rectFrameDragVert{0, 0, 0, 0};
    CRect m_rectActualSize{0, 0, 0, 0};
    CRect m_rectActualFrameSize{0, 0, 0, 0};
    unsigned m_uMRUDockID = 0;
    CRect m_rectMRUDockPos{0, 0, 0, 0};
    unsigned m_dwMRUFloatStyle = 0;
    // x 0x80000000 stands for "use the default position".
    CPoint m_ptMRUFloatPos{static_cast<int>(0x80000000u), 0};
    // The drag state: the sides the bar may dock to, the side the drag is over, the bar's style, whether the
    // orientation is flipped or a floating frame forced, and whether a drag is running.
    unsigned m_dwDockStyle = 0;
    unsigned m_dwOverDockStyle = 0;
    unsigned m_dwStyle = 0;
    bool m_bFlip = false;
    bool m_bForceFrame = false;
    bool m_bDragging = false;
    int m_nHitTest = 0;

private:
    bool IsHorizontalDrag() const;
};

class CScrollView;

// The anchor window of middle-button auto-scrolling. It cannot be created, so scroll views have no auto-scroll.
class _AFX_MOUSEANCHORWND : public CWnd {
public:
    explicit _AFX_MOUSEANCHORWND(const CPoint& ptAnchor) : m_ptAnchor(ptAnchor) {}
    bool Create(CScrollView*) { return false; }
    void SetBitmap(unsigned) {}
    void OnPaint() override {}
    bool PreTranslateMessage(tagMSG*) override { return false; }

    CPoint m_ptAnchor;
};

} // namespace nv
