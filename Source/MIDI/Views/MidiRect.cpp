#include "Source/MIDI/Views/MidiRect.h"

#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiTrackEvent.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/GDI/CBrush.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/CPen.h"
#include "Source/Score/Pagging/BrevinFont.h"

#include <algorithm>
#include <cstdlib>

namespace nv {

namespace {

int Zoomed(int v, double zoom) {
    return static_cast<int>(v * zoom);
}

// A rectangle still naming an event that goes away forgets it, so that it never reads a deleted event.
void ForgetGoneEvent(CMidiRect* rect) {
    if (rect)
        rect->m_pEvent = nullptr;
}

struct CInstallEventGone {
    CInstallEventGone() { CMidiTrackEvent::s_pOnViewRectOrphaned = &ForgetGoneEvent; }
} g_installEventGone;

} // namespace

// ---- Block store

namespace {

constexpr std::size_t kBlockStep = 16;
constexpr std::size_t kBlockClasses = 16; // up to 256 bytes
constexpr std::size_t kSlabBytes = 64 * 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPassThrough = true;
#else
constexpr bool kPassThrough = false;
#endif

struct CFreeBlock {
    CFreeBlock* next;
};

struct CBlockClass {
    CFreeBlock* free = nullptr;
    char* slab = nullptr;
    std::size_t slabLeft = 0;
};

// The slabs stay for the life of the program: views are torn down as late as static destruction.
CBlockClass g_blockClasses[kBlockClasses];

std::size_t BlockClassOf(std::size_t size) {
    return (size + kBlockStep - 1) / kBlockStep - 1;
}

} // namespace

void* MidiRectBlockAllocate(std::size_t size) {
    if (kPassThrough || size == 0 || size > kBlockStep * kBlockClasses)
        return ::operator new(size);
    const std::size_t index = BlockClassOf(size);
    CBlockClass& blocks = g_blockClasses[index];
    if (CFreeBlock* block = blocks.free) {
        blocks.free = block->next;
        return block;
    }
    const std::size_t bytes = (index + 1) * kBlockStep;
    if (blocks.slabLeft < bytes) {
        blocks.slab = static_cast<char*>(::operator new(kSlabBytes));
        blocks.slabLeft = kSlabBytes;
    }
    void* block = blocks.slab;
    blocks.slab += bytes;
    blocks.slabLeft -= bytes;
    return block;
}

void MidiRectBlockFree(void* block, std::size_t size) noexcept {
    if (!block)
        return;
    if (kPassThrough || size == 0 || size > kBlockStep * kBlockClasses) {
        ::operator delete(block);
        return;
    }
    auto* freed = static_cast<CFreeBlock*>(block);
    CBlockClass& blocks = g_blockClasses[BlockClassOf(size)];
    freed->next = blocks.free;
    blocks.free = freed;
}

// ---- CMidiRect

CMidiRect::CMidiRect(CMidiTrackEvent* event) : CRect(0, 0, 0, 0), m_pEvent(event) {}

CMidiRect::~CMidiRect() {
    if (m_pPrevTied)
        m_pPrevTied->m_pNextTied = nullptr;
    if (m_pNextTied)
        m_pNextTied->m_pPrevTied = nullptr;
}

CRect CMidiRect::GetLogicRect() const {
    CRect rect(*this);
    if (m_pMeasureRect)
        rect.OffsetRect(m_pMeasureRect->left, m_pMeasureRect->top);
    return rect;
}

CRect CMidiRect::GetTiedLogicRect() const {
    CRect all = GetLogicRect();
    auto widen = [&all](const CMidiRect* piece) {
        const CRect r = piece->GetLogicRect();
        all.left = std::min(all.left, r.left);
        all.top = std::min(all.top, r.top);
        all.right = std::max(all.right, r.right);
        all.bottom = std::max(all.bottom, r.bottom);
    };
    for (const CMidiRect* piece = m_pPrevTied; piece; piece = piece->m_pPrevTied)
        widen(piece);
    for (const CMidiRect* piece = m_pNextTied; piece; piece = piece->m_pNextTied)
        widen(piece);
    return all;
}

void CMidiRect::SetSelected(bool on) {
    auto mark = [on](CMidiRect* piece) { piece->m_nSelectCount = std::max(0, piece->m_nSelectCount + (on ? 1 : -1)); };
    mark(this);
    for (CMidiRect* piece = m_pPrevTied; piece; piece = piece->m_pPrevTied)
        mark(piece);
    for (CMidiRect* piece = m_pNextTied; piece; piece = piece->m_pNextTied)
        mark(piece);
}

COLORREF CMidiRect::GetFillColor() const {
    const bool highlighted = m_nSelectCount > 0 || (m_pEvent && m_pEvent->IsHighlighted());
    return highlighted ? m_crHighlight : m_crNormal;
}

void CMidiRect::Draw(CDC* dc, double xZoom, double yZoom, int frameMode) {
    CRect z(Zoomed(left, xZoom), Zoomed(top, yZoom), Zoomed(right, xZoom), Zoomed(bottom, yZoom));
    // The last piece of a note keeps a pixel of gap to the next note.
    if (!m_pNextTied)
        z.right -= 1;
    // A note of no length, or one too short for a pixel at this zoom, still sounds: it shows as a stub.
    // One at the start of its bar would stand on the bar line (in the first bar, on the border of the names
    // column too) and merge with it: it is drawn just inside the bar.
    if (z.right <= z.left) {
        z.left = std::max<decltype(z.left)>(z.left, kStubInset);
        z.right = z.left + kStubWidth;
    }
    dc->FillSolidRect(&z, GetFillColor());
    const bool selected = m_pEvent && m_pEvent->IsSelected();
    if (frameMode == 0 && !selected)
        return;
    CPen framePen(0, 2, m_crFrame);
    CPen* oldPen = selected ? dc->SelectObject(&framePen) : nullptr;
    dc->MoveTo(z.left, z.top);
    dc->LineTo(z.right, z.top);
    if (!m_pNextTied)
        dc->LineTo(z.right, z.bottom);
    else
        dc->MoveTo(z.right, z.bottom);
    dc->LineTo(z.left, z.bottom);
    if (!m_pPrevTied)
        dc->LineTo(z.left, z.top);
    if (selected)
        dc->SelectObject(oldPen);
}

// ---- CMidiPChRect

CRect CMidiPChRect::GetZoomedLogicRect(double xZoom, double yZoom) const {
    const int c = Zoomed(left, xZoom);
    const int h = Zoomed(bottom - top, yZoom) / 2;
    CRect rect(c - h, Zoomed(top, yZoom), c + h, Zoomed(bottom, yZoom));
    if (m_pMeasureRect)
        rect.OffsetRect(Zoomed(m_pMeasureRect->left, xZoom), Zoomed(m_pMeasureRect->top, yZoom));
    return rect;
}

bool CMidiPChRect::PtInTriangle(int x, int y) const {
    if (m_pMeasureRect) {
        x -= m_pMeasureRect->left;
        y -= m_pMeasureRect->top;
    }
    const int h = (bottom - top) / 2;
    if (x < left - h || x > left + h || y < top)
        return false;
    return y <= bottom - 2 * std::abs(x - left);
}

bool CMidiPChRect::PtInTriangle(int x, int y, double xZoom, double yZoom) const {
    if (m_pMeasureRect) {
        x -= Zoomed(m_pMeasureRect->left, xZoom);
        y -= Zoomed(m_pMeasureRect->top, yZoom);
    }
    const int c = Zoomed(left, xZoom);
    const int h = Zoomed(bottom - top, yZoom) / 2;
    if (x < c - h || x > c + h || y < Zoomed(top, yZoom))
        return false;
    return y <= Zoomed(bottom, yZoom) - 2 * std::abs(x - c);
}

void CMidiPChRect::Draw(CDC* dc, double xZoom, double yZoom, int) {
    const int x = Zoomed(left, xZoom);
    const int t = Zoomed(top, yZoom);
    const int b = Zoomed(bottom, yZoom);
    const int h = (b - t) / 2;
    const POINT points[3] = {{x - h, t}, {x, b}, {x + h, t}};
    CBrush brush(GetFillColor());
    CBrush* oldBrush = dc->SelectObject(&brush);
    CPen framePen(0, 2, m_crFrame);
    const bool selected = m_pEvent && m_pEvent->IsSelected();
    CPen* oldPen = selected ? dc->SelectObject(&framePen) : nullptr;
    dc->Polygon(points, 3);
    if (selected)
        dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

// ---- CMidiMeasureRect

CMidiMeasureRect::~CMidiMeasureRect() {
    Clear();
}

void CMidiMeasureRect::Unregister(CMidiRect* rect) {
    if (rect->m_pEvent && rect->m_pEvent->GetViewRect(m_pView) == rect)
        rect->m_pEvent->RemoveViewRect(m_pView);
}

CMidiMeasureRect::Position CMidiMeasureRect::Add(CMidiRect* rect) {
    return Insert(m_lstRects.end(), rect);
}

CMidiMeasureRect::Position CMidiMeasureRect::Insert(Position position, CMidiRect* rect) {
    rect->m_pMeasureRect = this;
    if (rect->m_pEvent)
        rect->m_pEvent->SetViewRect(m_pView, rect);
    return m_lstRects.insert(position, rect);
}

void CMidiMeasureRect::Remove(Position position) {
    if (position == m_lstRects.end())
        return;
    Unregister(*position);
    delete *position;
    m_lstRects.erase(position);
}

CMidiMeasureRect::Position CMidiMeasureRect::Find(CMidiRect* rect) {
    return std::find(m_lstRects.begin(), m_lstRects.end(), rect);
}

void CMidiMeasureRect::Clear() {
    // The events lie all over the heap: asking for a few ahead lets their loads overlap.
    constexpr int kAhead = 4;
    auto ahead = m_lstRects.begin();
    for (int i = 0; i < kAhead && ahead != m_lstRects.end(); ++i)
        ++ahead;
    for (CMidiRect* rect : m_lstRects) {
        if (ahead != m_lstRects.end()) {
            __builtin_prefetch((*ahead)->m_pEvent);
            ++ahead;
        }
        Unregister(rect);
        delete rect;
    }
    m_lstRects.clear();
}

namespace {

// The rectangle of the tied neighbour, when it already has one in the view. The pieces of a chain are shown alike
// (one key, one instrument, one in each bar) and a view lays its bars out in order, so a neighbour without a
// rectangle means that none further on has one yet: looking past it would walk the rest of the chain for every
// piece, and a note held over thousands of bars would take their square.
CMidiRect* FindTiedViewRect(CMidiNote* note, bool forward, const void* view) {
    CMidiNote* neighbour = forward ? note->GetNextTiedNote() : note->GetPrevTiedNote();
    return neighbour ? neighbour->GetViewRect(view) : nullptr;
}

} // namespace

void LinkTiedRects(CMidiRect* rect, CMidiNote* note, const void* view) {
    if (!rect || !note)
        return;
    if (CMidiRect* prev = FindTiedViewRect(note, false, view)) {
        if (prev->m_pNextTied)
            prev->m_pNextTied->m_pPrevTied = nullptr;
        prev->m_pNextTied = rect;
        rect->m_pPrevTied = prev;
    }
    if (CMidiRect* next = FindTiedViewRect(note, true, view)) {
        if (next->m_pPrevTied)
            next->m_pPrevTied->m_pNextTied = nullptr;
        rect->m_pNextTied = next;
        next->m_pPrevTied = rect;
    }
}

bool MidiRectComparer(const CRect* a, const CRect* b) {
    return a->left < b->left;
}

void CMidiMeasureRect::Sort() {
    m_lstRects.sort([](const CMidiRect* a, const CMidiRect* b) { return MidiRectComparer(a, b); });
}

CMidiRect* CMidiMeasureRect::FindRect(int x, int y) const {
    for (CMidiRect* rect : m_lstRects) {
        if (!rect->m_bHitTest)
            continue;
        const CRect r = rect->GetLogicRect();
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
            return rect;
    }
    return nullptr;
}

CMidiRect* CMidiMeasureRect::FindRectForVelocityController(int x, int y) const {
    for (CMidiRect* rect : m_lstRects) {
        if (!rect->m_bHitTest)
            continue;
        const CRect r = rect->GetLogicRect();
        if (x >= r.left && x <= r.right && y >= top && y <= top + 128)
            return rect;
    }
    return nullptr;
}

CMidiRect* CMidiMeasureRect::FindRect(int x, int y, double xZoom, double yZoom) const {
    x -= Zoomed(left, xZoom);
    y -= Zoomed(top, yZoom);
    for (CMidiRect* rect : m_lstRects) {
        if (x >= Zoomed(rect->left, xZoom) && x <= Zoomed(rect->right, xZoom) && y >= Zoomed(rect->top, yZoom) &&
            y <= Zoomed(rect->bottom, yZoom))
            return rect;
    }
    return nullptr;
}

CMidiRect* CMidiMeasureRect::FindRect(CMidiTrackEvent* event) const {
    for (CMidiRect* rect : m_lstRects)
        if (rect->m_pEvent == event)
            return rect;
    return nullptr;
}

void CMidiMeasureRect::Draw(CDC* dc, double xZoom, double yZoom) {
    CPen white(0, 0, 0x00FFFFFF);
    CPen* oldPen = dc->SelectObject(&white);
    if (m_pMeasure && m_pMeasure->GetRepeatLastMeasure()) {
        DrawRepeatLastMeasure(dc, xZoom, yZoom);
    } else {
        const CPoint origin = dc->GetViewportOrg();
        dc->SetViewportOrg(origin.x + Zoomed(left, xZoom), origin.y + Zoomed(top, yZoom));
        for (CMidiRect* rect : m_lstRects)
            rect->Draw(dc, xZoom, yZoom, m_nFrameMode);
        dc->SetViewportOrg(origin);
    }
    dc->SelectObject(oldPen);
}

namespace {

// The symbol's size follows the zoomed cell: staff and text size a sixteenth of its height.
CRect ZoomedCell(const CRect& cell, double xZoom, double yZoom) {
    return CRect(Zoomed(cell.left, xZoom), Zoomed(cell.top, yZoom), Zoomed(cell.right, xZoom),
                 Zoomed(cell.bottom, yZoom));
}

} // namespace

void CMidiMeasureRect::DrawRepeatLastMeasure(CDC* dc, double xZoom, double yZoom) {
    const CRect cell = ZoomedCell(*this, xZoom, yZoom);
    CBrevinFont font;
    font.Use(dc, cell.Height() / 16, cell.Height() / 16, 100);
    font.DrawRepeatLastMeasureSymbol(cell.CenterPoint().x, cell.CenterPoint().y);
}

void CMidiMeasureRect::DrawMultiMeasureRect(CDC* dc, double xZoom, double yZoom, int count) {
    const CRect cell = ZoomedCell(*this, xZoom, yZoom);
    CBrevinFont font;
    font.Use(dc, cell.Height() / 16, cell.Height() / 16, 100);
    const CPoint centre = cell.CenterPoint();
    font.DrawMultiMeasureRestSymbol(centre.x, centre.y);
    CString number;
    number.Format("%d", count);
    font.DrawCenteredText(centre.x, centre.y - cell.Height() / 8, 7, number);
}

} // namespace nv
