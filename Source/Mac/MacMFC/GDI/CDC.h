// The device context: the framework's drawing surface over a QPainter. Windows paint in OnDraw(CDC*); the paint
// bridges (NVQtPaintFrame, NVQtScrollArea) build a CDC over a new painter for each paint event, and the context
// owns that painter from then on.
//
// This holds the context's lifetime, its painter and the state every drawing call reads; the drawing operations
// themselves are added with the drawing surface.
#pragma once

#include "Source/Mac/MacMFC/CObject.h"
#include "Source/Mac/MacMFC/GDI/ColorRef.h"
#include "Source/Mac/MacMFC/Geometry.h"

#include <list>

class QPainter;
class QPaintEvent;

namespace nv {

class CWnd;

class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)
public:
    // No painter, window or event.
    CDC();
    // Draws through pPainter (not null), which the context owns from now on, for the window within the paint
    // event. The painter's brush becomes fully transparent; with a window nothing is clipped.
    CDC(CWnd* pWnd, void* pPainter, QPaintEvent* pEvent);
    // Ends and deletes an owned painter.
    ~CDC() override;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // The first live context (in order of construction) drawing through the painter; null when none.
    static CDC* FromHandle(void* hDC);

    // Takes a painter (owned from now on); false for null.
    bool Attach(void* hDC);
    // Gives the painter back without ending or deleting it.
    void* Detach();
    // Ends and deletes the painter; false when there is none.
    bool DeleteDC();

    virtual void SetAttribDC(void* hDC) { m_hAttribDC = hDC; }
    virtual void SetOutputDC(void* hDC);
    virtual void ReleaseAttribDC() { m_hAttribDC = nullptr; }
    // Lets go of the painter without deleting it.
    virtual void ReleaseOutputDC();

    void* GetSafeHdc() const;
    QPainter* GetPainter() const { return m_pPainter; }
    CWnd* GetWindow() const { return m_pWnd; }
    // True for the context of a widget's paint event.
    bool NVQt_IsWidgetDC() const { return m_pPaintEvent != nullptr; }
    QPaintEvent* GetPaintEvent() const { return m_pPaintEvent; }
    bool IsPrinting() const { return m_bPrinting != 0; }

    // The painter's brush becomes a solid brush of its colour, fully transparent or opaque.
    void Mac_SetupTransparency();
    void Mac_MakeOpaque();

    // ---- State read by the drawing calls

    // The origin is added to every drawing coordinate (not to clip regions). Each returns the previous origin.
    virtual CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    CPoint OffsetViewportOrg(int nWidth, int nHeight);
    CPoint GetViewportOrg() const { return m_ptViewportOrg; }

    // Each returns the previous value.
    virtual COLORREF SetTextColor(COLORREF crColor);
    virtual COLORREF SetBkColor(COLORREF crColor);
    int SetBkMode(int nBkMode);
    unsigned SetTextAlign(unsigned nFlags);
    COLORREF GetTextColor() const { return m_crTextColor; }
    COLORREF GetBkColor() const { return m_crBkColor; }
    int GetBkMode() const { return m_nBkMode; }

protected:
    QPainter* m_pPainter = nullptr;
    void* m_hAttribDC = nullptr;
    QPaintEvent* m_pPaintEvent = nullptr;
    CWnd* m_pWnd = nullptr;
    int m_nBkMode = 0;
    COLORREF m_crTextColor = 0;
    COLORREF m_crBkColor = 0x00FFFFFF;
    unsigned m_nTextAlign = 0;
    CPoint m_ptCurrent{0, 0};
    CPoint m_ptViewportOrg{0, 0};
    int m_bPrinting = 0;

private:
    // Every live context in order of construction; made by the first, freed when the last goes.
    static std::list<CDC*>* sm_contextsList;
};

} // namespace nv
