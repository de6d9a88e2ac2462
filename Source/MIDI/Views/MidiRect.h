// The hit rectangles of the graphic MIDI views. Each layout pass turns the displayed part into measure rectangles
// (absolute logic coordinates: x in ticks, y in line units) holding one event rectangle per visible event
// (coordinates relative to the measure rectangle's top-left corner). They draw themselves, answer hit tests and
// keep each event's back link to its rectangle in that view. Colours are 0x00BBGGRR.
#pragma once

#include "Source/Mac/MacMFC/GDI/ColorRef.h"
#include "Source/Mac/MacMFC/Geometry.h"

#include <cstddef>
#include <list>
#include <memory>

namespace nv {

// Blocks for the rectangles and their list nodes. A view rebuilds tens of thousands of them at once on every
// layout pass; the general heap spends more on that than the layout itself. Freed blocks go on a free list per
// size (16-byte steps up to 256 bytes) and serve the next pass; bigger blocks go to the heap. The user-interface
// thread alone uses it. Sanitizer builds pass everything through to the heap, so that a rectangle used after it
// died is still caught there.
void* MidiRectBlockAllocate(std::size_t size);
void MidiRectBlockFree(void* block, std::size_t size) noexcept;

template <class T> struct CMidiRectAllocator {
    using value_type = T;
    CMidiRectAllocator() = default;
    template <class U> CMidiRectAllocator(const CMidiRectAllocator<U>&) {}
    T* allocate(std::size_t n) {
        return n == 1 ? static_cast<T*>(MidiRectBlockAllocate(sizeof(T))) : std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n == 1)
            MidiRectBlockFree(p, sizeof(T));
        else
            std::allocator<T>().deallocate(p, n);
    }
    template <class U> bool operator==(const CMidiRectAllocator<U>&) const { return true; }
};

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

    // Pixels of the stub that stands for a piece narrower than one (a note of no length).
    static constexpr int kStubWidth = 3;
    // How far from its cell's start a stub is drawn at the least: past the bar line and a pixel of gap.
    static constexpr int kStubInset = 2;

    virtual void Draw(CDC* dc, double xZoom, double yZoom, int frameMode);

    // Every rectangle class of the views comes from the block store.
    static void* operator new(std::size_t size) { return MidiRectBlockAllocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { MidiRectBlockFree(block, size); }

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
    using Rects = std::list<CMidiRect*, CMidiRectAllocator<CMidiRect*>>;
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

// A line of measure rectangles of a view, kept by value.
using CMidiMeasureLine = std::list<CMidiMeasureRect, CMidiRectAllocator<CMidiMeasureRect>>;

// Links a new note rectangle with the nearest note before and after it in its tie chain that has a rectangle in the
// view, taking that neighbour's old link away; a chain whose middle piece has no rectangle stays one chain.
void LinkTiedRects(CMidiRect* rect, CMidiNote* note, const void* view);

struct CMidiPoint {
    CMidiPoint(int value, CMidiNote* note) : m_pNote(note), m_nValue(value) {}
    CMidiNote* m_pNote;
    int m_nValue;
};

} // namespace nv
