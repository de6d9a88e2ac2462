// The docking state of a frame's control bars: one record per bar, a snapshot of all of them, and the per-bar
// drag context. Bars are neither dragged nor docked by the framework on Qt, and a state is never written to or
// read from the settings store; what remains is toggling a bar between floating and docked, the snapshot in
// memory, and scaling positions between screen sizes.
#pragma once

#include "Source/Mac/MacMFC/CObject.h"
#include "Source/Mac/MacMFC/Geometry.h"

#include <memory>
#include <vector>

namespace nv {

class CControlBar;
class CFrameWnd;

class CControlBarInfo {
public:
    CControlBarInfo() = default;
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
    void StartDrag(CPoint) {}
    void StartResize(int, CPoint) {}
    bool Track() { return false; }

    CControlBar* m_pBar;
    CFrameWnd* m_pDockSite;
    unsigned m_uMRUDockID = 0;
    CRect m_rectMRUDockPos{0, 0, 0, 0};
    unsigned m_dwMRUFloatStyle = 0;
    // x 0x80000000 stands for "use the default position".
    CPoint m_ptMRUFloatPos{static_cast<int>(0x80000000u), 0};
};

} // namespace nv
