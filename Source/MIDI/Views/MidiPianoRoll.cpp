/*
 * Shows one track as a piano roll with a keyboard at the left, a row for each pitch and a band of
 * program changes above, and lets the mouse and commands edit it. GenerateRects turns the track's
 * events into rectangles, measure by measure; drawing and hit tests work from these, so they have
 * to be rebuilt when the events or the track change. A note drag passes through BeginNoteDrag,
 * TrackNoteDrag and EndNoteDrag, which share the drag fields and leave one undo step. Clipboard
 * and scaling commands are handed to CMidiPerTrackView.
 */
#include "Source/MIDI/Views/MidiPianoRoll.h"

#include "Source/MIDI/Dialogs/MidiPasteDialog.h"
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Midi2Score.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiHints.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiInstrumentManager.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/NoteSnapping.h"
#include "Source/MIDI/Playback/MidiNotePlayer.h"
#include "Source/MIDI/Views/MidiSplitter.h"
#include "Source/MIDI/Views/MidiViewHost.h"
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Staff.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace nv {

IMPLEMENT_DYNCREATE(CMidiPianoRoll, CMidiViewBase)

namespace {

constexpr int kRollTransparent = 1;
constexpr int kRollCursorArrow = 32512;
constexpr int kRollCursorSizeWE = 32644;
constexpr int kRollCursorSizeNS = 32645;
constexpr unsigned long long kRollPaletteNoKeyboard = 8;
constexpr int kRollOk = 1;
constexpr COLORREF kRollBlack = 0x00000000;

// Keeps a pitch taken from the mouse inside the 128 rows, so that dragging above or below the roll
// stops at 127 or 0.
int ClampRollPitch(int pitch) {
    return std::clamp(pitch, 0, 127);
}

} // namespace

CMidiPianoRoll::CMidiPianoRoll() {
    m_dXZoom = 0.25;
    m_dYZoom = 0.1;
    m_dMinYZoom = 0.02;
    SetMargins(100, GetTopMargin());
}

CMidiPianoRoll::~CMidiPianoRoll() {
    // A view that is the recording target is withdrawn from the host first, or the host would keep
    // a pointer to a destroyed view. IsRecordTarget is true only with a host, so Get needs no test
    // here.
    if (IsRecordTarget())
        IMidiViewHost::Get()->SetRecordViews(GetDocument(), nullptr, nullptr);
    m_pHotRect = nullptr;
    m_pPrevHotRect = nullptr;
    m_lstPChMeasureRects.clear();
}

// ---- Geometry

bool CMidiPianoRoll::IsBlackKey(int pitch) {
    // The double remainder makes negative pitches wrap too: -1 gives 11. Skipping one slot after E
    // (4) puts all black keys on odd slots: C sharp is 1, F sharp moves from 6 to 7, A sharp from
    // 10 to 11, while F moves from 5 to 6 and stays white.
    const int c = ((pitch % 12) + 12) % 12;
    const int slot = c > 4 ? c + 1 : c;
    return slot % 2 == 1;
}

int CMidiPianoRoll::NoteHalfHeight(int velocity, int minHalf) {
    // Velocity 127 gives 256, a full row, and so a half height of 128; velocity 64 gives 129 and a
    // half height of 64. Very soft notes are raised to minHalf, so they can still be seen and hit.
    const int t = static_cast<int>(velocity * 256.0 / 127);
    return std::max(t, 2 * minHalf) / 2;
}

int CMidiPianoRoll::GetPitchFromYPos(int y) {
    // Rows run downwards from pitch 127, so a logical y inside row 67 is pitch 60. The result is
    // not limited to the valid pitches; the drag code passes it through ClampRollPitch.
    return 127 - ScreenToLogic(CPoint(0, y)).y / kLineHeight;
}

CMidiMeasure* CMidiPianoRoll::GetMeasureForLine(CMidiSystem* system, int) {
    return system && m_pTrack ? system->GetMeasureByTrack(m_pTrack) : nullptr;
}

CString CMidiPianoRoll::GetToolTipForRect(CMidiRect* rect) {
    return rect && rect->m_pEvent ? rect->m_pEvent->GetEventDescription() : CString();
}

CRect CMidiPianoRoll::GetClientPChRect(CMidiPChRect* rect) {
    if (!rect)
        return CRect(0, 0, 0, 0);
    CRect r = rect->GetZoomedLogicRect(m_dXZoom, ProgramChangeScale());
    // The band follows the horizontal scroll but not the vertical one, and it starts at half the
    // top margin. The same offset is the viewport origin in DrawInternal; if the two differ, the
    // wrong area is repainted.
    r.OffsetRect(GetLeftMargin() - GetScrollPosition().x, static_cast<int>(GetTopMargin() * 0.5));
    return r;
}

// ---- Layout

void CMidiPianoRoll::GenerateRects() {
    // These point into the rectangles that are cleared next, so they are dropped first. Without a
    // track the method ends with empty lists, which the drawing code accepts.
    m_pHotRect = nullptr;
    m_pPrevHotRect = nullptr;
    m_lines.clear();
    m_lstPChMeasureRects.clear();
    if (!m_pPart || !m_pTrack)
        return;
    m_lines.resize(1);
    const int height = GetLineHeight(GetFirstLine()) * GetLineCount();
    long long x0 = 0;
    for (CMidiSystem* system = m_pPart->GetFirstSystem(); system; system = system->GetNextSystem()) {
        // A system standing for several measures of rest gets one cell for each of them, so that x
        // keeps pace with time. A system with a rest count of 4 and a base duration of 1920
        // advances x0 by 7680.
        for (int repeat = 0; repeat < system->GetMultiRest(); ++repeat) {
            const long long d = system->GetMeasureBaseDuration();
            CMidiMeasure* measure = GetMeasureForLine(system, GetFirstLine());
            CMidiMeasureRect& notes = m_lines[0].emplace_back(measure, this);
            notes.SetRect(static_cast<int>(x0), 0, static_cast<int>(x0 + d), height);
            notes.m_nFrameMode = 1;
            CMidiMeasureRect& changes = m_lstPChMeasureRects.emplace_back(measure, this);
            changes.SetRect(static_cast<int>(x0), 0, static_cast<int>(x0 + d), kLineHeight);
            changes.m_nFrameMode = 1;
            // Both cells are added even when the track has no measure in this system; the grid and
            // the later cells would otherwise shift to the left.
            if (measure)
                GenerateMeasureRect(notes, changes, measure);
            x0 += d;
        }
    }
}

void CMidiPianoRoll::GenerateMeasureRect(CMidiMeasureRect& notes, CMidiMeasureRect& changes, CMidiMeasure* measure) {
    notes.Clear();
    changes.Clear();
    if (!measure || !measure->GetSystem())
        return;
    const long limit = measure->GetSystem()->GetMeasureBaseDuration();
    for (CMidiTrackEvent* event : measure->GetEvents()) {
        const unsigned type = event->GetEventType();
        if (type == CMidiTrackEvent::MidiProgramChange) {
            // Event times count from the start of the piece, so the cell's left edge is taken off:
            // 2000 in a cell starting at 1920 becomes 80. When a measure is repeated for a
            // multi-measure rest, events belonging to an earlier cell come out negative and are
            // skipped.
            const long x = event->GetAbsTime(m_timeType) - notes.left;
            if (x < 0)
                continue;
            // Leaving the loop here relies on the measure's events being in time order; an event
            // at the limit belongs to the next cell.
            if (x >= limit)
                break;
            auto* rect = new CMidiPChRect(event);
            // The rectangle has no width because a program change is a moment; CMidiPChRect
            // supplies the triangle that is tested under the mouse in OnSetCursor.
            rect->SetRect(static_cast<int>(x), 0, static_cast<int>(x), kLineHeight);
            if (auto* change = dynamic_cast<CMidiEvent*>(event); change && change->GetInstrument())
                rect->m_crNormal = change->GetInstrument()->GetColor();
            changes.Add(rect);
            continue;
        }
        if (type != CMidiTrackEvent::MidiNote || !ShowEvent(event))
            continue;
        auto* note = dynamic_cast<CMidiNote*>(event);
        if (!note)
            continue;
        const long x = note->GetAbsTime(m_timeType) - notes.left;
        if (x < 0)
            continue;
        if (x >= limit)
            break;
        // A note of no length (struck and released at one tick) still sounds: its rectangle has no width and is
        // drawn as a stub, and the notes after it are shown as any others.
        const long duration = std::max(0L, note->GetDuration(m_timeType));
        const int velocity = m_timeType == MidiTimeDisplay ? note->GetDisplayVelocity() : note->GetVelocity();
        const int h = NoteHalfHeight(velocity, m_nMinNoteHalfHeight);
        // 32640 is 127 rows of 256 plus half a row, the middle of pitch 0's row. Pitch 60 gives
        // 17280, the middle of row 67, which spans 17152 to 17408.
        const int centre = 32640 - note->GetPitch() * kLineHeight;
        auto* rect = new CMidiRect(note);
        rect->SetRect(static_cast<int>(x), centre - h, static_cast<int>(x + duration), centre + h);
        if (CMidiInstrument* instrument = note->GetInstrument())
            rect->m_crNormal = instrument->GetColor();
        // The link lets a hit on one piece reach the whole tied chain, which NoteRectAt needs to
        // find the true start and end of the note.
        LinkTiedRects(rect, note, this);
        notes.Add(rect);
    }
}

// ---- Track

void CMidiPianoRoll::SetDisplayedPart(CMidiPart* part) {
    // Cleared first so that SetDisplayedTrack below does not mistake an unchanged track for
    // nothing to do and skip the title, the synchronisation and the zoom.
    m_pTrack = nullptr;
    CMidiViewBase::SetDisplayedPart(part);
    CMidiTrack* track = nullptr;
    CMidi* midi = GetMidi();
    if (part && part->GetNumTracks(false) > 0) {
        // After a split the view starts with the track at index 1 instead of 0, and shows none if
        // there are fewer than two.
        if (midi && midi->IsSplitDone())
            track = part->GetNumTracks(false) >= 2 ? part->GetTrack(1) : nullptr;
        else
            track = part->GetTrack(0);
    }
    SetDisplayedTrack(track);
}

void CMidiPianoRoll::SetDisplayedTrack(CMidiTrack* track) {
    // Setting the track already shown ends here, so a synchronisation that hands the same track
    // back cannot start another round.
    if (track == m_pTrack)
        return;
    m_pTrack = nullptr;
    if (track)
        CMidiViewBase::SetDisplayedPart(track->GetPart());
    // The track is set after the base class has switched to its part, and before the title and the
    // frame's synchronisation, which already use the new one.
    m_pTrack = track;
    UpdateTitle();
    if (CMidiFrameSync* frame = GetMidiFrame())
        frame->SyncMidiViewsOnPartTrackChange(this);
    AutoViewSetup();
}

void CMidiPianoRoll::UpdateTitle() {
    if (IMidiViewHost* host = IMidiViewHost::Get(); host && GetDocument())
        host->SetViewTitle(this, m_pTrack ? m_pTrack->GetDisplayName(false) : CString());
}

void CMidiPianoRoll::AutoViewSetup() {
    if (!m_pTrack)
        return;
    m_pTrack->UpdateMinMaxPitch();
    int lowest = m_pTrack->GetLowestPitch();
    int highest = m_pTrack->GetHighestPitch();
    // -1 marks a track without notes; two octaves, 48 to 72, are then shown.
    if (lowest == -1 || highest == -1) {
        lowest = 48;
        highest = 72;
    }
    // The divisor below adds two rows, so the limit of 126 fits the full 128 rows at most. For 48
    // to 72 it is 24 * 256 + 512 = 6656 units, and an area of 1664 pixels gives a zoom of 0.25.
    const int rows = std::min(highest - lowest, 126);
    CRect area;
    GetClientRect(&area);
    area.left += GetLeftMargin();
    area.top += GetTopMargin();
    const double zoom = area.Height() / (rows * 256.0 + 512);
    Zoom(m_dXZoom, zoom, area.CenterPoint());
    // Scrolls to half a row above the highest note. This must come after Zoom, as it uses the zoom
    // now in force: for pitch 72 at 0.25 the position is 54.5 * 256 * 0.25 = 3488.
    OnVScroll2(5, static_cast<int>((127 - highest - 0.5) * 256 * m_dYZoom));
    Invalidate();
}

// ---- Drawing

void CMidiPianoRoll::DrawTrHeaders(CDC* dc) {
    if (m_lines.empty())
        return;
    long long top = 0;
    for (int i = GetFirstLine(); i < GetLineCount(); ++i) {
        const long long bottom = top + GetLineHeight(i);
        // Heights are added up unzoomed and each edge is zoomed on its own, so rounding does not
        // pile up. At zoom 0.1 the third edge lies at 76.8 pixels, whereas three rows rounded down
        // to 25 would end at 75.
        DrawTrackHeader(dc, ZoomY(top), ZoomY(bottom), i);
        top = bottom;
    }
}

void CMidiPianoRoll::DrawTrackHeader(CDC* dc, int top, int bottom, int line) {
    const int pitch = 127 - line;
    const int lm = GetLeftMargin();
    CPen keyPen(0, 2, kRollBlack);
    CPen* oldPen = dc->SelectObject(&keyPen);
    if (IsBlackKey(pitch)) {
        const int middle = (top + bottom) / 2;
        dc->MoveTo(0, middle);
        dc->LineTo(lm, middle);
        // Black keys take three quarters of the keyboard's width. PlayKeyPitch and OnSetCursor
        // test against the same fraction, so the three must be changed together.
        dc->FillSolidRect(CRect(0, top, lm * 3 / 4, bottom), kRollBlack);
    } else {
        // A white key's edge toward a white neighbour (or the keyboard's end) is drawn; toward a black key the
        // black key's middle line stands in for it.
        if (pitch == 0 || !IsBlackKey(pitch - 1)) {
            dc->MoveTo(0, bottom);
            dc->LineTo(lm, bottom);
        }
        if (pitch == 127 || !IsBlackKey(pitch + 1)) {
            dc->MoveTo(0, top);
            dc->LineTo(lm, top);
        }
    }
    // The old pen goes back before keyPen leaves scope, and the keyboard's right edge is then
    // drawn with it.
    dc->SelectObject(oldPen);
    dc->MoveTo(lm - 1, top);
    dc->LineTo(lm - 1, bottom);
    int octave = 0;
    int step = 0;
    int sharp = 0;
    CMidiNote::GetMusicPitch(pitch, octave, step, sharp);
    // Only natural Cs are labelled, one for each octave, and only when a font is selected whose
    // metrics can be measured.
    if (step == 0 && !sharp && dc->GetCurrentFont()) {
        // Placed from the font's own metrics: a rectangle guessed from the row would cut a tall font and let it
        // run over the black key above.
        const CString text = CMidiNote::GetReadableNote(pitch);
        QPainter* pPainter = dc->GetPainter();
        QPaintDevice* pDevice = pPainter ? pPainter->device() : nullptr;
        const QFontMetrics metrics(dc->GetCurrentFont()->ToQFont(pDevice), pDevice);
        const CRect label = GetKeyLabelRect(metrics, QString::fromUtf8(text.GetString()), top, bottom, lm);
        if (!label.IsRectEmpty()) {
            dc->SetBkMode(kRollTransparent);
            const unsigned oldAlign = dc->SetTextAlign(TA_LEFT | TA_BASELINE);
            dc->TextOut(label.left, label.bottom, text);
            dc->SetTextAlign(oldAlign);
        }
    }
}

CRect CMidiPianoRoll::GetKeyLabelRect(const QFontMetrics& metrics, const QString& text, int top, int bottom,
                                      int leftMargin) {
    // Clear of the keyboard's right edge line on one side and of the key's outer end on the other.
    constexpr int kGap = 4;
    // Capitals lower than this are a smudge rather than a name: keys that thin go without labels.
    constexpr int kLegibleCapHeight = 8;
    const int width = metrics.horizontalAdvance(text);
    // The label is capitals, digits and a dash: the cap height is all of it that shows.
    const int inkHeight = metrics.capHeight();
    // With a left margin of 100 the label ends at 95; a text 20 wide then starts at 75. A text
    // that would come closer than the gap to the left end is dropped, as is one that does not fit
    // in the row with a pixel to spare on either side.
    const int right = leftMargin - 1 - kGap;
    if (text.isEmpty() || right - width < kGap || inkHeight < kLegibleCapHeight || inkHeight > bottom - top - 2)
        return CRect(0, 0, 0, 0);
    // Centres the capitals in the row: for a row from 100 to 120 and a cap height of 10 the
    // baseline is 115 and the letters reach from 105 to 115. The caller draws with baseline
    // alignment at the rectangle's bottom.
    const int baseline = (top + bottom + inkHeight) / 2;
    return CRect(right - width, baseline - inkHeight, right, baseline);
}

void CMidiPianoRoll::DrawInternal(CDC* dc) {
    CMidiViewBase::DrawInternal(dc);
    const CPoint saved = dc->GetViewportOrg();
    const int lm = GetLeftMargin();
    const int tm = GetTopMargin();
    const CSize total = GetTotalSize();
    // The origin is zeroed and the old clip removed so that the new clip is set in plain window
    // pixels, from the keyboard's edge rightwards and including the top margin. The band then gets
    // its own vertical origin, and the base origin is restored at the end.
    dc->SetViewportOrg(0, 0);
    dc->SelectClipRgn(nullptr);
    dc->IntersectClipRect(lm, 0, lm + total.cx + 1, total.cy + tm + 1);
    dc->SetViewportOrg(saved.x, static_cast<int>(tm * 0.5));
    DrawProgramChanges(dc);
    dc->SetViewportOrg(saved);
}

namespace {

// Walks the measure rectangles that meet the visible span from scroll to right (zoomed pixels); the list is in
// time order, so the walk ends at the first one past the right edge.
template <class Cells, class F> void ForVisibleRollCells(Cells& cells, double zoom, int scroll, int right, F f) {
    for (auto& cell : cells) {
        // Cells left of the view are skipped, but one right of it ends the walk, which depends on
        // the lists being built from left to right.
        if (static_cast<int>(cell.left * zoom) > right)
            break;
        if (static_cast<int>(cell.right * zoom) < scroll)
            continue;
        f(cell);
    }
}

} // namespace

void CMidiPianoRoll::DrawMeasuresInternal(CDC* dc) {
    if (m_lines.empty() || GetFirstLine() < 0 || GetFirstLine() >= GetLineCount())
        return;
    CRect client;
    GetClientRect(&client);
    const int s = GetScrollPosition().x;
    ForVisibleRollCells(m_lines[0], m_dXZoom, s, client.right + s,
                        [&](CMidiMeasureRect& cell) { cell.Draw(dc, m_dXZoom, m_dYZoom); });
    if (!m_bNoteDrag || !m_pDragNote)
        return;
    // The dragged note's target, framed over the bars.
    const long start = m_pDragNote->GetAbsTime(m_timeType);
    const long end = start + m_pDragNote->GetTotalDuration(m_timeType);
    long from = start;
    long to = end;
    // A move shifts both ends by the same amount: a note from 960 to 1440 dragged to 1200 is
    // framed from 1200 to 1680. The two end drags change one side only, and a velocity drag frames
    // the note where it is.
    if (m_nDragMode == kStepMoveNote) {
        from = m_nDragTime;
        to = m_nDragTime + (end - start);
    } else if (m_nDragMode == kStepChangeStart) {
        from = m_nDragTime;
    } else if (m_nDragMode == kStepChangeDuration) {
        to = m_nDragTime;
    }
    const int pitch = m_nDragMode == kStepMoveNote ? m_nDragPitch : m_pDragNote->GetPitch();
    const int y = GetLogicYPosForPitch(pitch);
    const CRect target(ZoomX(from), ZoomY(y), ZoomX(to), ZoomY(y + kLineHeight));
    CPen pen(0, 2, kRollBlack);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->MoveTo(target.left, target.top);
    dc->LineTo(target.right, target.top);
    dc->LineTo(target.right, target.bottom);
    dc->LineTo(target.left, target.bottom);
    dc->LineTo(target.left, target.top);
    dc->SelectObject(oldPen);
}

void CMidiPianoRoll::DrawProgramChanges(CDC* dc) {
    if (m_lstPChMeasureRects.empty() || GetFirstLine() < 0 || GetFirstLine() >= GetLineCount())
        return;
    CRect client;
    GetClientRect(&client);
    const int s = GetScrollPosition().x;
    // The band has its own vertical scale, so zooming the rows does not resize it. Hit testing and
    // GetClientPChRect use the same scale.
    const double scale = ProgramChangeScale();
    ForVisibleRollCells(m_lstPChMeasureRects, m_dXZoom, s, client.right + s,
                        [&](CMidiMeasureRect& cell) { cell.Draw(dc, m_dXZoom, scale); });
}

void CMidiPianoRoll::DrawSelection(CDC* dc) {
    if (m_lines.empty() || GetFirstLine() < 0 || GetFirstLine() >= GetLineCount())
        return;
    CRect client;
    GetClientRect(&client);
    const CPoint s = GetScrollPosition();
    ForVisibleRollCells(m_lines[0], m_dXZoom, s.x, client.right + s.x, [&](CMidiMeasureRect& cell) {
        if (!cell.m_pMeasure || !cell.m_pMeasure->IsSelected())
            return;
        const long start = cell.m_pMeasure->GetRangeStart();
        const long end = cell.m_pMeasure->GetRangeEnd();
        // A negative start or end means that the selection is open on that side, and the cell's
        // own edge is used. Other values are relative to the measure: a start of 480 in a cell at
        // 1920 shades from 1980 + 420 = 2400.
        const int x1 = start >= 0 ? ZoomX(start + cell.left) : ZoomX(cell.left);
        const int x2 = end >= 0 ? ZoomX(end + cell.left) : ZoomX(cell.right);
        dc->FillSolidRect(CRect(x1, s.y, x2, s.y + client.Height()), kSelectionShade);
    });
}

// ---- Updates

void CMidiPianoRoll::OnUpdate(CView* sender, long long hint, CObject* hintObject) {
    // A view without a track has nothing to rebuild, so all hints are ignored, including those for
    // other tracks.
    if (!m_pTrack)
        return;
    switch (hint) {
    case kMidiHintTrackRemoved:
    case kMidiHintTrackInserted:
        UpdateTitle();
        return;
    // This hint comes while the track still exists, so its neighbours can still be asked for. The
    // next track is preferred, then the previous one; a removal that concerns another track needs
    // no work here.
    case kMidiHintTrackRemoving: {
        auto* removing = dynamic_cast<CMidiTrackRemoveHint*>(hintObject);
        if (!removing || removing->m_pTrack != m_pTrack)
            return;
        CMidi* midi = GetMidi();
        CMidiTrack* next = midi ? midi->GetNextTrack(m_pTrack) : nullptr;
        if (!next && midi)
            next = midi->GetPrevTrack(m_pTrack);
        // With no neighbour left the rectangles are emptied and the frame is closed. The view may
        // go with its frame, so nothing of it is touched after DestroyWindow.
        if (!next) {
            m_pTrack = nullptr;
            GenerateRects();
            if (CFrameWnd* frame = GetParentFrame())
                frame->DestroyWindow();
            return;
        }
        SetDisplayedTrack(next);
        // The rectangles still point at the events about to go: they are rebuilt for the new track now.
        GenerateRects();
        CMidiViewBase::OnUpdate(sender, hint, hintObject);
        return;
    }
    default:
        CMidiViewBase::OnUpdate(sender, hint, hintObject);
        return;
    }
}

int CMidiPianoRoll::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMidiViewBase::OnCreate(lpCreateStruct) == -1)
        return -1;
    SetTopMargin(GetTopMargin());
    return 0;
}

void CMidiPianoRoll::OnInitialUpdate() {
    CMidiViewBase::OnInitialUpdate();
    if (CMidiFrameSync* frame = GetMidiFrame(); frame && frame->m_wndSplitter.GetSafeHwnd()) {
        CRect client;
        frame->m_wndSplitter.GetClientRect(&client);
        frame->m_wndSplitter.SplitRow(client.Height() * 6 / 10);
    }
    SetVisibleScrollBar(0, false);
}

bool CMidiPianoRoll::OnMouseWheel(unsigned nFlags, short zDelta, CPoint pt) {
    if (!(nFlags & 0x8000))
        return CMidiViewBase::OnMouseWheel(nFlags, zDelta, pt);
    const CSize line = m_sizeLine;
    // The horizontal line step is enlarged twentyfold for this one call and restored right after
    // it, so other scrolling keeps its normal step.
    m_sizeLine.cx *= 20;
    const bool handled = CMidiViewBase::OnMouseWheel(nFlags, zDelta, pt);
    m_sizeLine = line;
    return handled;
}

// ---- Keyboard

void CMidiPianoRoll::PlayKeyPitch(CPoint point) {
    const int logicY = ScreenToLogic(point).y;
    // Division cuts towards zero, so -255 to -1 still land in row 0 and a press just above the
    // keyboard plays the top key. 32767 is the last unit of row 127.
    if (logicY < -255 || logicY > 32767 || point.x > GetLeftMargin())
        return;
    const int line = logicY / kLineHeight;
    int pitch = 127 - line;
    // Right of the black keys the keyboard shows white keys only: the half of the line that is hit decides which.
    if (IsBlackKey(pitch) && point.x > GetLeftMargin() * 3 / 4)
        pitch = ClampRollPitch(logicY <= line * kLineHeight + 128 ? pitch + 1 : pitch - 1);
    // Mouse moves inside one key arrive here repeatedly; without this test each would strike the
    // note again.
    if (pitch == m_nLastKeyPitch)
        return;
    m_nLastKeyPitch = pitch;
    CMidiNotePlayer::PlayNote(pitch, 2, m_pTrack ? m_pTrack->GetDefaultInstrumentForTrack() : nullptr, true);
}

// ---- Mouse

CMidiRect* CMidiPianoRoll::NoteRectAt(CPoint point, int& mode) {
    mode = 0;
    if (m_lines.empty() || point.x <= GetLeftMargin() || point.y <= GetTopMargin())
        return nullptr;
    const CPoint s = GetScrollPosition();
    // Turns the window position into zoomed roll pixels by adding the scroll and taking off the
    // margins, the same space in which ZoomX places the cells.
    const CPoint q(point.x + s.x - GetLeftMargin(), point.y + s.y - GetTopMargin());
    for (const CMidiMeasureRect& cell : m_lines[0]) {
        if (q.x < ZoomX(cell.left))
            break;
        if (q.x > ZoomX(cell.right))
            continue;
        CMidiRect* rect = cell.FindRect(q.x, q.y, m_dXZoom, m_dYZoom);
        // A miss in this cell does not end the search, because a point exactly on a bar line also
        // lies in the following cell.
        if (!rect || !dynamic_cast<CMidiNote*>(rect->m_pEvent))
            continue;
        // The ends of the whole tied chain are the note's start and end; a bar too short for three grips moves.
        const CRect tied = rect->GetTiedLogicRect();
        const int left = ZoomX(tied.left);
        const int right = ZoomX(tied.right);
        mode = kStepMoveNote;
        if (right - left > 3 * kEndGrip) {
            if (q.x <= left + kEndGrip)
                mode = kStepChangeStart;
            else if (q.x >= right - kEndGrip)
                mode = kStepChangeDuration;
        }
        return rect;
    }
    return nullptr;
}

// The drag mode alone, for choosing the cursor; 0 when no note is under the point.
int CMidiPianoRoll::NoteDragModeAt(CPoint point) {
    int mode = 0;
    NoteRectAt(point, mode);
    return mode;
}

void CMidiPianoRoll::OnLButtonDown(unsigned nFlags, CPoint point) {
    const bool noKeyboard =
        CEMFPalettes::GetInstance() && (CEMFPalettes::GetInstance()->GetMode() & kRollPaletteNoKeyboard);
    const bool handle = m_nLineHandle >= 0 || m_nColumnHandle >= 0;
    // A press on the keyboard plays it, unless the palette mode switches the keyboard off or the
    // mouse is over a row or column boundary, in which case the boundary drag in the base class
    // must get the press.
    if (!noKeyboard && point.x < GetLeftMargin() && !handle) {
        m_bKeyPlaying = true;
        // Reset so that a new press on the key played last sounds again.
        m_nLastKeyPitch = -1;
        PlayKeyPitch(point);
        return;
    }
    int mode = 0;
    // Notes can be dragged only in the display time base. In other cases, and when the model has
    // no operator to record the change, the press goes to the base class.
    CMidiRect* rect = !handle && m_timeType == MidiTimeDisplay ? NoteRectAt(point, mode) : nullptr;
    auto* note = rect ? dynamic_cast<CMidiNote*>(rect->m_pEvent) : nullptr;
    if (!note || !GetMidi() || !GetMidi()->GetOperator()) {
        CMidiViewBase::OnLButtonDown(nFlags, point);
        return;
    }
    BeginNoteDrag(note, mode, point);
}

void CMidiPianoRoll::BeginNoteDrag(CMidiNote* note, int mode, CPoint press) {
    // A press on any piece of a tied note edits the chain from its first note, whose total
    // duration covers all the pieces.
    if (note)
        note = note->GetFirstTiedNote();
    if (!note && mode != kStepAddNote)
        return;
    m_bNoteDrag = true;
    m_pDragNote = note;
    m_nDragMode = mode;
    const long pressed = std::max(0L, static_cast<long>(ScreenToLogic(press).x));
    if (mode == kStepAddNote) {
        m_nDragPitch = ClampRollPitch(GetPitchFromYPos(press.y));
        m_nDragTime = std::max(0L, SnapNote(pressed, 0));
        m_nDragGrab = 0;
    } else {
        m_nDragPitch = note->GetPitch();
        const long start = note->GetAbsTime(m_timeType);
        m_nDragTime = mode == kStepChangeDuration ? start + note->GetTotalDuration(m_timeType) : start;
        // Remembers how far into the note it was grabbed, so that it does not jump to the mouse: a
        // note at 960 pressed at 1000 gives 40, which TrackNoteDrag takes off again.
        m_nDragGrab = pressed - start;
    }
    m_ptPress = m_ptCurrent = press;
    // With the capture, moves and the release still arrive when the mouse leaves the window;
    // EndNoteDrag gives it back.
    SetCapture();
    if (mode == kStepMoveNote)
        CMidiNotePlayer::PlayNote(m_nDragPitch, 2, note->GetInstrument(), true);
}

void CMidiPianoRoll::DragVelocity(CPoint point) {
    // Dragging upwards raises the velocity, scaled by the vertical zoom. At 0.25 a pixel counts as
    // 4, so 3 pixels up from velocity 100 ask for 112. A change of 0 returns without moving the
    // reference, so small movements can add up.
    const int change = m_dYZoom > 0 ? static_cast<int>((m_ptPress.y - point.y) / m_dYZoom) : 0;
    if (change == 0)
        return;
    const int wanted = m_pDragNote->GetVelocity() + change;
    const int velocity = std::clamp(wanted, 0, 127);
    // While the value is inside its range the reference follows the mouse; past an end it stays, so the mouse
    // must come back over the overshoot before the value moves again.
    if (wanted == velocity)
        m_ptPress.y = point.y;
    if (velocity == m_pDragNote->GetVelocity())
        return;
    CMidi* midi = GetMidi();
    CScoreOperator* op = midi ? midi->GetOperator() : nullptr;
    if (!op)
        return;
    // Every change of one drag joins one step; the release closes it.
    if (!m_bVelocityStepOpen) {
        op->BeginOperation(kStepChangeVelocity);
        m_bVelocityStepOpen = true;
    }
    m_pDragNote->OpChangeVelocity(op, velocity);
    // The bar's thickness shows the velocity: the rectangles are laid out again at once.
    GenerateRects();
}

void CMidiPianoRoll::TrackNoteDrag(CPoint point) {
    if (m_nDragMode == kStepAddNote) {
        // A note being added keeps the snapped time of the press; only its pitch follows the
        // mouse.
        m_nDragPitch = ClampRollPitch(GetPitchFromYPos(point.y));
        m_ptCurrent = point;
        Invalidate();
        return;
    }
    if (!m_pDragNote)
        return;
    const long mouse = ScreenToLogic(point).x;
    const long start = m_pDragNote->GetAbsTime(m_timeType);
    const long end = start + m_pDragNote->GetTotalDuration(m_timeType);
    switch (m_nDragMode) {
    case kStepMoveNote: {
        // The note's start, not the mouse, is snapped and kept from going below 0. With a grab of
        // 40 a mouse at 1500 snaps 1460.
        m_nDragTime = std::max(0L, SnapNote(mouse - m_nDragGrab, 0));
        const int pitch = ClampRollPitch(GetPitchFromYPos(point.y));
        if (pitch != m_nDragPitch) {
            m_nDragPitch = pitch;
            CMidiNotePlayer::PlayNote(pitch, 2, m_pDragNote->GetInstrument(), true);
        }
        break;
    }
    case kStepChangeStart:
        // Here and in the duration case a time that would leave the note without length is ignored
        // and the last valid one stays. For a note ending at 1440, a start snapped to 1440 is
        // refused.
        if (const long t = std::max(0L, SnapNote(mouse, 0)); t < end)
            m_nDragTime = t;
        break;
    case kStepChangeDuration:
        if (const long t = SnapNote(mouse, 0); t > start)
            m_nDragTime = t;
        break;
    case kStepChangeVelocity:
        DragVelocity(point);
        break;
    default:
        break;
    }
    m_ptCurrent = point;
    Invalidate();
}

void CMidiPianoRoll::EndNoteDrag(CPoint point) {
    // The release point counts as a last move, so the values copied below match where the button
    // was let go.
    TrackNoteDrag(point);
    ReleaseCapture();
    CMidiNotePlayer::StopNote();
    // The drag state is copied and cleared before the model is changed, so views updated from here
    // on no longer find a drag with a note that may be replaced.
    CMidiNote* note = m_pDragNote;
    const int mode = m_nDragMode;
    const long time = m_nDragTime;
    const int pitch = m_nDragPitch;
    m_bNoteDrag = false;
    m_pDragNote = nullptr;
    m_nDragMode = 0;
    CMidi* midi = GetMidi();
    CScoreOperator* op = midi ? midi->GetOperator() : nullptr;
    // The velocity step is closed before the early return below, so an open step is finished even
    // when no note is left to show.
    const bool velocityStep = m_bVelocityStepOpen;
    m_bVelocityStepOpen = false;
    if (op && velocityStep)
        op->FinishOperation();
    if (!note || !op)
        return;
    midi->UnselectAll(true);
    note->Select();
    if (mode == kStepChangeVelocity) {
        // The velocity went in while the mouse moved; the release only shows the note as the one edited.
        SetEditMark(note->GetAbsTime(m_timeType));
        if (GetDocument())
            GetDocument()->UpdateAllViews(nullptr, kMidiHintRebuild, nullptr);
        return;
    }
    // For a duration drag the dragged time is the note's end, so the mark goes to its start; the
    // other modes put it at the new start.
    SetEditMark(mode == kStepChangeDuration ? note->GetAbsTime(m_timeType) : time);
    // The time and, for a move, the pitch go in as one undo step named by what was dragged.
    op->BeginOperation(mode);
    if (HandleUserOperation(note, mode, time, mode == kStepMoveNote ? pitch : -1))
        op->FinishOperation();
    else
        op->CancelOperation();
    if (GetDocument())
        GetDocument()->UpdateAllViews(nullptr, kMidiHintRebuild, nullptr);
}

void CMidiPianoRoll::OnMouseMove(unsigned nFlags, CPoint point) {
    if (!m_pTrack) {
        CMidiViewBase::OnMouseMove(nFlags, point);
        return;
    }
    CScrView::Update();
    // Key playing and note dragging are exclusive and take the mouse before the base class does,
    // which would otherwise treat the move as its own hover or selection.
    if (m_bKeyPlaying) {
        PlayKeyPitch(point);
        return;
    }
    if (m_bNoteDrag) {
        TrackNoteDrag(point);
        return;
    }
    if (!m_pHotRect)
        PopupToolTip(CString(), false);
    CMidiViewBase::OnMouseMove(nFlags, point);
}

void CMidiPianoRoll::OnLButtonUp(unsigned nFlags, CPoint point) {
    // Autoscrolling stops whatever the button was held for, before one of the branches returns.
    KillTimer(kAutoscrollTimer);
    if (m_bKeyPlaying) {
        m_bKeyPlaying = false;
        CMidiNotePlayer::StopNote();
        return;
    }
    if (m_bNoteDrag) {
        EndNoteDrag(point);
        return;
    }
    CMidiViewBase::OnLButtonUp(nFlags, point);
}

void CMidiPianoRoll::OnRButtonDown(unsigned nFlags, CPoint point) {
    CMidiViewBase::OnRButtonDown(nFlags, point);
}

void CMidiPianoRoll::OnRButtonUp(unsigned nFlags, CPoint point) {
    KillTimer(kAutoscrollTimer);
    CMidiViewBase::OnRButtonUp(nFlags, point);
}

bool CMidiPianoRoll::OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message) {
    if (m_bHandleDrag)
        return true;
    const bool result = CMidiViewBase::OnSetCursor(pWnd, nHitTest, message);
    if (nHitTest != 1)
        return result;
    const CPoint p = CursorClientPoint();
    const CPoint s = GetScrollPosition();
    const int lm = GetLeftMargin();
    const int tm = GetTopMargin();
    const int x = p.x + s.x - lm;
    // The triangle that was highlighted last is repainted. Its area is cut at the left margin so
    // that the keyboard is not redrawn with it.
    if (auto* previous = dynamic_cast<CMidiPChRect*>(m_pPrevHotRect)) {
        CRect r = GetClientPChRect(previous);
        r.left = std::max<int>(r.left, lm);
        InvalidateRect(&r, false);
    }
    if (p.x < lm && p.y > tm) {
        if (p.x > lm * 3 / 4) {
            const int n = m_nLineHandle;
            if (n > 0) {
                // The key edges next to a black key are not drawn there: no boundary to drag.
                if (IsBlackKey(128 - n) || (n <= 127 && IsBlackKey(127 - n))) {
                    m_nLineHandle = -1;
                    SetStandardCursor(kRollCursorArrow);
                }
            } else {
                const int y = p.y + s.y - tm;
                for (int pitch = 127; pitch >= 0; --pitch) {
                    if (!IsBlackKey(pitch))
                        continue;
                    const int line = 127 - pitch;
                    const int middle = static_cast<int>(256 * m_dYZoom * (line + 1)) - static_cast<int>(128 * m_dYZoom);
                    if (std::abs(middle - y) < 2) {
                        m_nLineHandle = line + 1;
                        SetStandardCursor(kRollCursorSizeNS);
                        break;
                    }
                }
            }
        }
    } else if (!m_pHotRect && p.x > lm && p.y < tm && m_timeType == MidiTimeDisplay) {
        const double scale = ProgramChangeScale();
        const int y = p.y - static_cast<int>(tm * 0.5);
        CMidiRect* hit = nullptr;
        for (const CMidiMeasureRect& cell : m_lstPChMeasureRects) {
            if (x < ZoomX(cell.left) || x > ZoomX(cell.right) || y < static_cast<int>(cell.top * scale) ||
                y > static_cast<int>(cell.bottom * scale))
                continue;
            // The search does not stop at a hit, so where triangles overlap the last one in the
            // list is taken.
            for (CMidiRect* rect : cell.m_lstRects)
                if (auto* change = dynamic_cast<CMidiPChRect*>(rect);
                    change && change->PtInTriangle(x, y, m_dXZoom, scale))
                    hit = rect;
        }
        if (hit) {
            m_pHotRect = hit;
            m_pHotRect->SetSelected(true);
            PopupToolTip(GetToolTipForRect(hit), false);
            CRect r = GetClientPChRect(static_cast<CMidiPChRect*>(hit));
            r.left = std::max<int>(r.left, lm);
            InvalidateRect(&r, false);
        }
    } else if (m_pHotRect && m_timeType == MidiTimeDisplay) {
        // Over a note's end the cursor announces the same mode that a press there would start,
        // since both ask NoteRectAt.
        const int mode = NoteDragModeAt(p);
        if (mode == kStepChangeStart || mode == kStepChangeDuration)
            SetStandardCursor(kRollCursorSizeWE);
    }
    return result;
}

void CMidiPianoRoll::SelectRect(const CRect& band) {
    if (!m_pTrack)
        return;
    CMidi* midi = GetMidi();
    // The old selection goes even if the roll has no cells, so an empty band clears it.
    if (midi)
        midi->UnselectAll(true);
    if (m_lines.empty() || m_lines[0].empty())
        return;
    // Each piece is tested with its whole tied chain, so that touching any piece selects the tied note.
    CMidiViewBase::SelectRect(band);
}

// ---- Program changes

CMidiInstrument* CMidiPianoRoll::GetSelectedInstrument() {
    CMidi* midi = GetMidi();
    if (!m_pTrack || !midi || !midi->GetInstrumentList())
        return nullptr;
    return midi->GetInstrumentList()->OpGetInstrument(midi->GetOperator(), m_pTrack, 0, 0, false);
}

CMidiProgramChange* CMidiPianoRoll::GetProgramChangeForTime(CMidi* midi, CMidiTrack* track, int voice,
                                                            CScoreOperator*& op, long time, bool* created) {
    // On return, op tells the caller whether a step is open. It stays null when a change already
    // exists at that time or nothing was begun; otherwise the caller has to finish or cancel it,
    // also when the result is null.
    op = nullptr;
    if (!midi || !track)
        return nullptr;
    if (auto* existing =
            dynamic_cast<CMidiProgramChange*>(track->GetEventForTime(time, CMidiTrackEvent::MidiProgramChange, 0))) {
        if (created)
            *created = false;
        return existing;
    }
    CScoreOperator* modelOperator = midi->GetOperator();
    if (!modelOperator)
        return nullptr;
    modelOperator->BeginOperation(kStepInsertEvent);
    op = modelOperator;
    // From here on the step is open, so a failure returns null with op set.
    CMidiMeasure* measure = track->OpCreateMeasureForTime(op, time, false);
    if (!measure || !measure->GetSystem())
        return nullptr;
    CMidiInstrument* instrument = nullptr;
    CStaff* staff = track->GetCorrespondingStaff();
    if (staff) {
        // A starting choice only: the staff's instrument for the voice, reduced to 0 to 3, or
        // without a staff a newly inserted one. The walk below replaces it if an earlier program
        // change names an instrument.
        instrument = staff->GetInstrument(voice % 4, dynamic_cast<CDocument*>(midi->GetDocument()));
    } else {
        CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance();
        instrument =
            CMidiInstrument::OpInsert(op, midi, 0, manager ? manager->GetDefaultDevice() : 0, voice, false, true);
    }
    CMidiProgramChange* last = nullptr;
    // Walks from the track's first event up to and including time, keeping the latest program
    // change, so the new event continues what was already sounding. Stopping at the first later
    // event needs the events in time order.
    for (CMidiTrackEvent* event = track->GetNextEvent(nullptr); event && event->GetAbsDisplayTime() <= time;
         event = track->GetNextEvent(event)) {
        if (event->GetEventType() != CMidiTrackEvent::MidiProgramChange)
            continue;
        last = dynamic_cast<CMidiProgramChange*>(event);
        if (last && last->GetInstrument())
            instrument = last->GetInstrument();
    }
    CMidiProgramChange* change =
        CMidiProgramChange::OpInsert(op, measure, instrument, time - measure->GetSystem()->GetStartTime(), !staff,
                                     last ? last->GetInstrumentType() : 0);
    if (change && created)
        *created = true;
    return change;
}

CMidiProgramChange* CMidiPianoRoll::GetProgramChangeForTime(CScoreOperator*& op, long time) {
    return GetProgramChangeForTime(GetMidi(), m_pTrack, GetSelectedVoiceOrChannel(), op, time, nullptr);
}

long CMidiPianoRoll::EditMarkTime() const {
    CMidi* midi = GetMidi();
    // A negative mark means that none is set; editing then happens at the start of the piece.
    return midi && midi->GetEditMarkTime() >= 0 ? midi->GetEditMarkTime() : 0;
}

void CMidiPianoRoll::OnEditProgramChange() {
    if (!m_pTrack || m_timeType != MidiTimeDisplay)
        return;
    CScoreOperator* op = nullptr;
    CMidiProgramChange* change = GetProgramChangeForTime(op, EditMarkTime());
    if (change)
        EditEvent(change, this, op, true);
    else if (op)
        op->CancelOperation();
}

void CMidiPianoRoll::OnUpdateEditProgramChange(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(0);
}

// ---- Commands

void CMidiPianoRoll::RegisterActions() {
    using V = CMidiPianoRoll;
    RegisterEditCommands<V>({{kCmdProgramChange, &V::OnEditProgramChange, &V::OnUpdateEditProgramChange},
                             {kCmdRecord, &V::OnRecord, &V::OnUpdateRecord}},
                            &V::OnUpdateNoteSnap);
}

void CMidiPianoRoll::OnNextPage() {
    ShowNeighbourTrack(*this, m_pTrack, true);
}

void CMidiPianoRoll::OnPrevPage() {
    ShowNeighbourTrack(*this, m_pTrack, false);
}

void CMidiPianoRoll::OnUpdateNextPage(CCmdUI* pCmdUI) {
    pCmdUI->Enable(NeighbourTrackOf(GetMidi(), m_pTrack, true) != nullptr);
}

void CMidiPianoRoll::OnUpdatePrevPage(CCmdUI* pCmdUI) {
    pCmdUI->Enable(NeighbourTrackOf(GetMidi(), m_pTrack, false) != nullptr);
}

bool CMidiPianoRoll::IsRecordTarget() const {
    IMidiViewHost* host = IMidiViewHost::Get();
    CDocument* document = GetDocument();
    // The view may hold either of the document's two recording places, so both are compared.
    return host && document && (host->GetRecordView(document, 0) == this || host->GetRecordView(document, 1) == this);
}

void CMidiPianoRoll::OnRecord() {
    IMidiViewHost* host = IMidiViewHost::Get();
    CDocument* document = GetDocument();
    if (!host || !document)
        return;
    // Works as a toggle: a view that is the target clears both places, any other takes the first
    // and empties the second.
    if (IsRecordTarget())
        host->SetRecordViews(document, nullptr, nullptr);
    else
        host->SetRecordViews(document, this, nullptr);
}

void CMidiPianoRoll::OnUpdateRecord(CCmdUI* pCmdUI) {
    IMidiViewHost* host = IMidiViewHost::Get();
    CDocument* document = GetDocument();
    pCmdUI->Enable(GetMidi() && host && document && host->CanRecord(document));
    pCmdUI->SetCheck(m_pTrack && host && document && host->GetRecordView(document, 0) == this);
}

void CMidiPianoRoll::OnDeleteTrack() {
    CMidi* midi = GetMidi();
    if (!m_pTrack || !midi)
        return;
    m_pTrack->OpRemove(midi->GetOperator());
    if (GetDocument())
        GetDocument()->UpdateAllViews(nullptr, kMidiHintRebuild, nullptr);
    if (CFrameWnd* frame = GetParentFrame())
        frame->DestroyWindow();
}

void CMidiPianoRoll::OnUpdateDeleteTrack(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pTrack && m_pTrack->GetPart() && m_pTrack->GetPart()->CanDeleteTrack(m_pTrack));
}

void CMidiPianoRoll::OnEditCopy() {
    CopyTrackToClipboard();
}

void CMidiPianoRoll::OnEditPaste() {
    // The edit commands check the time base themselves as well as through their menu state,
    // because edit times are given in display time.
    if (m_timeType == MidiTimeDisplay)
        CMidiPerTrackView::OnPaste(EditMarkTime());
}

void CMidiPianoRoll::OnEditPastespecial() {
    if (m_timeType != MidiTimeDisplay || !m_pTrack || !m_pTrack->GetPart())
        return;
    CMidiPasteDialog dialog(m_pTrack->GetPart(), this);
    dialog.m_nInitialTime = EditMarkTime();
    dialog.m_nTarget = 1;
    dialog.m_bTrackChoice = false;
    dialog.m_pTargetTrack = m_pTrack;
    if (dialog.DoModal() != kRollOk)
        return;
    // trackIndex is left at -1, since the track's PasteSpecial finds the view's track itself.
    CMidiPasteSpecialValues values;
    values.choice = dialog.m_nPasteMode;
    values.repetitions = static_cast<int>(dialog.m_nRepetitions);
    values.startTime = dialog.m_nStartTime;
    values.allToOneTrack = true;
    OnEditPastespecialAccepted(values);
}

bool CMidiPianoRoll::OnEditPastespecialAccepted(const CMidiPasteSpecialValues& values) {
    return m_timeType == MidiTimeDisplay && CMidiPerTrackView::PasteSpecial(values);
}

void CMidiPianoRoll::OnEditCut() {
    if (m_timeType == MidiTimeDisplay)
        CMidiPerTrackView::OnCut();
}

void CMidiPianoRoll::OnEditDelete() {
    if (m_timeType == MidiTimeDisplay)
        CMidiPerTrackView::OnDelete();
}

void CMidiPianoRoll::OnEditSelectAll() {
    CMidi* midi = GetMidi();
    if (!midi)
        return;
    // Everything in the model is unselected first, so that afterwards the selection holds this
    // track's events and none of another track.
    midi->UnselectAll(true);
    if (m_pTrack)
        m_pTrack->SelectAll(true);
    if (GetDocument())
        GetDocument()->UpdateAllViews(nullptr, kMidiHintSelection, nullptr);
}

void CMidiPianoRoll::OnEditVelocityDuration() {
    CMidiPerTrackView::OnVelocityDuration(this);
}

void CMidiPianoRoll::OnUpdateHasSel(CCmdUI* pCmdUI) {
    UpdateHasSelection(pCmdUI, m_pTrack, false);
}

void CMidiPianoRoll::OnUpdateHasSelAndTimeType(CCmdUI* pCmdUI) {
    UpdateHasSelection(pCmdUI, m_pTrack, true);
}

void CMidiPianoRoll::OnUpdateHasClipboard(CCmdUI* pCmdUI) {
    UpdateHasClipboardState(pCmdUI, false);
}

void CMidiPianoRoll::OnUpdateHasClipboardAndTimeType(CCmdUI* pCmdUI) {
    UpdateHasClipboardState(pCmdUI, true);
}

void CMidiPianoRoll::OnNoteSnap(unsigned id) {
    // The base class handles the chosen snap value first, and the selected notes are snapped after
    // that. The first lambda moves the starts and durations on the same grid, the second brings
    // the notation or the instruments into line with the moved measures.
    CMidiViewBase::OnNoteSnap(id);
    if (!m_pTrack)
        return;
    SnapSelectedNotes(
        m_pTrack->HasSelected(),
        [this](CNoteSnapping& snapper, long grid) { snapper.SnapBeginDuration(m_pTrack, grid, grid); },
        [this](CScoreOperator* op, const std::vector<CMidiMeasure*>& moved) {
            CMidiPart* part = m_pTrack->GetPart();
            if (m_pTrack->GetCorrespondingStaff() && part) {
                ReconvertMovedMeasures(moved, op);
                part->RearrangeScorePages();
                part->RearrangeScorePages();
            } else if (part) {
                part->CorrectInstruments(op);
            }
        });
}

} // namespace nv
