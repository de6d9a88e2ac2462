// The hit rectangles of the graphic MIDI views. Each layout pass turns the displayed part into measure rectangles
// (absolute logic coordinates: x in ticks, y in line units) holding one event rectangle per visible event
// (coordinates relative to the measure rectangle's top-left corner). They draw themselves, answer hit tests and
// keep each event's back link to its rectangle in that view. Colours are 0x00BBGGRR.
#pragma once

#include "Source/Mac/MacMFC/GDI/ColorRef.h"
#include "Source/Mac/MacMFC/Geometry.h"

#include <list>

namespace nv {

class CDC;
class CMidiMeasure;
class CMidiMeasureRect;
class CMidiNote;
class CMidiTrackEvent;

class CMidiRect : public CRect {
public:
    explicit CMidiRect(CMidiTrackEvent* event);
    // Unlinks the piece from both tied neighbours.
    virtual ~CMidiRect();
    CMidiRect(const CMidiRect&) = delete;
    CMidiRect& operator=(const CMidiRect&) = delete;

    virtual void Draw(CDC* dc, double xZoom, double yZoom, int frameMode);

    // The rectangle moved by its measure rectangle's corner.
    CRect GetLogicRect() const;
    // The union of the logic rectangles of every piece of the tied chain.
    CRect GetTiedLogicRect() const;
    // One selection mark more (on) or less (off) on every piece of the chain, never below 0.
    void SetSelected(bool on);
    // The fill colour now: highlighted while marked or while the event is highlighted.
    COLORREF GetFillColor() const;

    CMidiTrackEvent* m_pEvent;
    CMidiMeasureRect* m_pMeasureRect = nullptr;
    CMidiRect* m_pPrevTied = nullptr;
    CMidiRect* m_pNextTied = nullptr;
    int m_nSelectCount = 0;
    COLORREF m_crNormal = 0x000000FF;
    COLORREF m_crHighlight = 0x0000FF00;
    COLORREF m_crFrame = 0x000000FF;
    bool m_bHitTest = true;
};

// A program-change mark: a triangle pointing down whose tip stands at the change's time (the left edge).
class CMidiPChRect : public CMidiRect {
public:
    explicit CMidiPChRect(CMidiTrackEvent* event) : CMidiRect(event) {}

    void Draw(CDC* dc, double xZoom, double yZoom, int frameMode) override;
    CRect GetZoomedLogicRect(double xZoom, double yZoom) const;
    // Logic coordinates.
    bool PtInTriangle(int x, int y) const;
    // Zoomed coordinates.
    bool PtInTriangle(int x, int y, double xZoom, double yZoom) const;
};

class CMidiMeasureRect : public CRect {
public:
    using Rects = std::list<CMidiRect*>;
    using Position = Rects::iterator;

    CMidiMeasureRect(CMidiMeasure* measure, void* view) : m_pMeasure(measure), m_pView(view) {}
    // Unregisters and deletes every event rectangle.
    virtual ~CMidiMeasureRect();
    CMidiMeasureRect(const CMidiMeasureRect&) = delete;
    CMidiMeasureRect& operator=(const CMidiMeasureRect&) = delete;

    virtual void Draw(CDC* dc, double xZoom, double yZoom);

    Position Add(CMidiRect* rect);
    Position Insert(Position position, CMidiRect* rect);
    void Remove(Position position);
    Position Find(CMidiRect* rect);
    void Clear();
    // Stable, by left edge.
    void Sort();
    // Logic coordinates, all edges inclusive; rectangles without hit testing are skipped.
    CMidiRect* FindRect(int x, int y) const;
    // x within a rectangle's span, y anywhere in the 128 units below the measure rectangle's top.
    CMidiRect* FindRectForVelocityController(int x, int y) const;
    // Zoomed coordinates, every rectangle.
    CMidiRect* FindRect(int x, int y, double xZoom, double yZoom) const;
    CMidiRect* FindRect(CMidiTrackEvent* event) const;

    void DrawRepeatLastMeasure(CDC* dc, double xZoom, double yZoom);
    void DrawMultiMeasureRect(CDC* dc, double xZoom, double yZoom, int count);

    CMidiMeasure* m_pMeasure;
    void* m_pView;
    Rects m_lstRects;
    int m_nFrameMode = 0;

private:
    void Unregister(CMidiRect* rect);
};

bool MidiRectComparer(const CRect* a, const CRect* b);

// Links a new note rectangle with the nearest note before and after it in its tie chain that has a rectangle in the
// view, taking that neighbour's old link away; a chain whose middle piece has no rectangle stays one chain.
void LinkTiedRects(CMidiRect* rect, CMidiNote* note, const void* view);

struct CMidiPoint {
    CMidiPoint(int value, CMidiNote* note) : m_pNote(note), m_nValue(value) {}
    CMidiNote* m_pNote;
    int m_nValue;
};

} // namespace nv
