// A ruler of the score view: a band of 20 pixels along the top (horizontal) or the left edge (vertical) with a
// scale in centimetres or inches from the edge of the current page, a white band for the page and coloured
// markers that the editing context puts on it. The user drags a marker along the ruler; on release the ruler
// hands the marker's id and new position to its view, which applies the change to the score.
//
// The ruler is not a window: the view calls its drawing and mouse operations from its own handlers. The view
// lives in the user-interface library above the score; it implements INVRulerView and hands itself over.
// Positions are layout units on the page (1/3600 cm); pixels = layout units x zoom / 100.
#pragma once

#include "Source/Mac/MacMFC/GDI/GdiTypes.h"
#include "Source/Mac/MacMFC/Geometry.h"

#include <vector>

namespace nv {

class CBrush;
class CDC;
class CPen;

// What a ruler asks of the view it belongs to.
class INVRulerView {
public:
    INVRulerView() = default;
    virtual ~INVRulerView() = default;
    INVRulerView(const INVRulerView&) = delete;
    INVRulerView& operator=(const INVRulerView&) = delete;

    virtual void GetRulerClientRect(RECT* rect) const = 0;
    // Scroll position in pixels.
    virtual CPoint GetRulerScrollPosition() const = 0;
    // The current page's origin in pixels (zoomed) and its size in layout units.
    virtual CPoint GetCurrentPageOrigin(bool zoomed) = 0;
    virtual CSize GetCurrentPageDimension() = 0;
    virtual double GetZoom() const = 0;
    // One displayed unit (centimetre or inch) in pixels at the current zoom.
    virtual double GetUnitSizeInNvdiu() const = 0;
    // A dragged marker was released at a new position.
    virtual void OnRulerChange(int id, int position) = 0;
};

class CNVRuler {
public:
    static constexpr int kThickness = 20;

    struct CPosition {
        bool m_bSide = false; // top half (horizontal) or left half (vertical)
        bool m_bTab = false;  // vertical ruler: drawn as a tab mark
        COLORREF m_crLight = 0;
        COLORREF m_crDark = 0;
        COLORREF m_crFill = 0;
        int m_nId = 0;
        int m_nPosition = 0;
    };

    explicit CNVRuler(bool vertical);

    void Initialize(INVRulerView* view) { m_pView = view; }

    // A negative position is stored as 0.
    CPosition& AddPosition(int position, int id, bool side, bool tab);
    CPosition& AddPosition(int position, int id, bool side, bool tab, unsigned fill, unsigned dark, unsigned light);
    void RemoveAll() { m_positions.clear(); }
    const std::vector<CPosition>& GetPositions() const { return m_positions; }

    bool IsVertical() const { return m_bVertical; }
    // The id of the marker being dragged; 0 while none is.
    int GetDraggedId() const { return m_nDraggedId; }
    bool IsDragging() const { return m_nDraggedId != 0; }

    void Draw(CDC* dc);
    // The scale; unit is one displayed unit in pixels. A unit of 0 or less (zoom 0) draws nothing.
    void DrawHMeasure(CDC* dc, int offset, int origin, int extent, double unit);
    void DrawVMeasure(CDC* dc, int offset, int origin, int extent, double unit);
    void DrawPosTop(CDC* dc, CBrush& fill, CPen& outline, CPen& light, CPen& dark, int pixel);
    void DrawPosBottom(CDC* dc, CBrush& fill, CPen& outline, CPen& light, CPen& dark, int pixel);
    void DrawPosLeft(CDC* dc, CBrush& fill, CPen& outline, CPen& light, CPen& dark, int pixel);
    void DrawPosRight(CDC* dc, CBrush& fill, CPen& outline, CPen& light, CPen& dark, int pixel);
    void DrawPosLeftTab(CDC* dc, CBrush& brush, CPen& pen, int pixel);
    void DrawPosRightTab(CDC* dc, CBrush& brush, CPen& pen, int pixel);
    void DrawInsideField(CDC* dc, int origin, int offset, int length);

    // A left press at a client point: drags the last marker on the pressed half within about five pixels.
    void OnLMouseButton(int x, int y);
    // The pointer's coordinate along the ruler during a drag.
    void MouseMove(int coordinate);
    // Ends a drag and reports the dragged marker to the view.
    void OnLButtonUp();

private:
    // The measure along the ruler; vertical swaps x and y.
    void DrawMeasure(CDC* dc, int offset, int origin, int extent, double unit, bool vertical);
    // Layout units of a coordinate along the ruler; false when the view's zoom gives no conversion.
    bool ToLayout(int coordinate, double shift, int& result) const;
    double AlongOrigin() const;
    double AlongScroll() const;

    INVRulerView* m_pView = nullptr;
    std::vector<CPosition> m_positions;
    bool m_bVertical = false;
    int m_nDraggedId = 0;
};

} // namespace nv
