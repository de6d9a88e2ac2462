/*
 * Lays out, draws and edits one MIDI part as a grid of track rows. A rebuild hint enters through
 * OnUpdate. GenerateRects then sizes the table of pitch bands, and for each row PrepareLine
 * refreshes the track's pitch range before GenerateMeasureRect turns its notes into bars.
 * GenerateMeasureRect also stores the row's band, which the two pitch and y conversions read
 * later, so they need a finished layout. A line number is a track index throughout, even while
 * track 0 is hidden. Selection is kept in the model, so commands change it there and notify the
 * views through the document.
 */
#include "Source/MIDI/Views/MidiOverView.h"

#include "Source/MIDI/Dialogs/MidiTrackDialog.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Midi2Score.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/NoteSnapping.h"
#include "Source/MIDI/Views/MidiViewHost.h"
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Operations/ScoreOperator.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

namespace nv {

IMPLEMENT_DYNCREATE(CMidiOverView, CMidiViewBase)

namespace {

constexpr unsigned kTrackNameFormat = 0x8024; // one line, vertically centred, ellipsis at the end
// Below this a name is no longer legible; it is cut with an ellipsis instead of shrunk further (the whole name
// shows in the tool tip over the header cell).
constexpr int kTrackNameMinPixels = 12;

// The note an event is, or null. A layout asks this of every note of the part: the exact class is a pointer
// comparison where a cast walks the class tree.
CMidiNote* AsMidiNote(CMidiTrackEvent* event) {
    // The event must not be null, since typeid of a dereferenced null pointer throws. A class
    // derived from CMidiNote fails this exact comparison and is still found by the cast below.
    if (typeid(*event) == typeid(CMidiNote))
        return static_cast<CMidiNote*>(event);
    return dynamic_cast<CMidiNote*>(event);
}

} // namespace

CMidiOverView::CMidiOverView() {
    m_dXZoom = 0.25;
    m_dYZoom = 0.25;
    m_crBackground = 0x00FFFFFF;
    m_nMaxLineFontPoints = 100;
}

int CMidiOverView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMidiViewBase::OnCreate(lpCreateStruct) == -1)
        return -1;
    IMidiViewHost* host = IMidiViewHost::Get();
    // Without a host the view is still created; only the task window and the conversion step are
    // skipped.
    if (!host)
        return 0;
    host->CloseTaskWindow();
    // Posted: the conversion asks its own dialog once the frame is shown, not while it is being made.
    if (host->TakeConvertAfterOpen())
        PostMessage(WM_COMMAND, kCmdConvertMidiToEnf, 0);
    return 0;
}

bool CMidiOverView::IsFormat0(const CMidi* midi) {
    // Null gives false, so a caller that negates the answer has to test the model itself, as
    // OnUpdateViewTrack0 does.
    return midi && !midi->IsSplitDone();
}

// ---- Commands

void CMidiOverView::RegisterActions() {
    using V = CMidiOverView;
    // The snap commands mark the model's grid, as in the other MIDI views.
    RegisterEditCommands<V>({{kCmdViewTrack0, &V::OnViewTrack0, &V::OnUpdateViewTrack0}}, &V::OnUpdateNoteSnap);
}

void CMidiOverView::OnViewTrack0() {
    m_bDisplay0Track = !m_bDisplay0Track;
    // The switch changes what GetFirstLine returns and so the set of rows, which takes a new
    // layout and not just a repaint.
    OnUpdate(this, kMidiHintRebuild, nullptr);
}

void CMidiOverView::OnUpdateViewTrack0(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_bDisplay0Track);
    CMidi* midi = GetMidi();
    // On an unsplit format-0 model the command is greyed: SetDisplayedPart has switched track 0 on
    // there, and hiding it would leave no row.
    pCmdUI->Enable(midi && !IsFormat0(midi));
}

void CMidiOverView::SetDisplay0Track(bool on) {
    if (m_bDisplay0Track == on)
        return;
    m_bDisplay0Track = on;
    OnUpdate(this, kMidiHintRebuild, nullptr);
}

void CMidiOverView::OnNextPage() {
    CMidi* midi = GetMidi();
    if (!m_pPart || !midi)
        return;
    if (CMidiPart* next = midi->GetNextPart(m_pPart)) {
        // The part is switched before the rebuild, because the layout reads m_pPart. At the last
        // part there is no next one and the view stays as it is.
        SetDisplayedPart(next);
        OnUpdate(this, kMidiHintRebuild, nullptr);
    }
}

void CMidiOverView::OnPrevPage() {
    CMidi* midi = GetMidi();
    if (!m_pPart || !midi)
        return;
    if (CMidiPart* prev = midi->GetPrevPart(m_pPart)) {
        SetDisplayedPart(prev);
        OnUpdate(this, kMidiHintRebuild, nullptr);
    }
}

void CMidiOverView::OnUpdateNextPage(CCmdUI* pCmdUI) {
    CMidi* midi = GetMidi();
    pCmdUI->Enable(m_pPart && midi && midi->GetNextPart(m_pPart));
}

void CMidiOverView::OnUpdatePrevPage(CCmdUI* pCmdUI) {
    CMidi* midi = GetMidi();
    pCmdUI->Enable(m_pPart && midi && midi->GetPrevPart(m_pPart));
}

CMidiTrack* CMidiOverView::GetOneSelectedTrack() {
    if (!m_pPart)
        return nullptr;
    CMidiTrack* found = nullptr;
    // The search starts at the first shown line, so a selected but hidden track 0 neither counts
    // as the one track nor makes the choice ambiguous. The second hit ends the search with null.
    for (int i = std::max(0, GetFirstLine()); i < GetLineCount(); ++i) {
        CMidiTrack* track = m_pPart->GetTrack(static_cast<unsigned>(i));
        if (!track->IsSelected())
            continue;
        if (found)
            return nullptr;
        found = track;
    }
    return found;
}

void CMidiOverView::OnDeleteTrack() {
    CMidiTrack* track = GetOneSelectedTrack();
    CMidi* midi = GetMidi();
    // A track found here implies that m_pPart is set, so it can be used without a test of its own.
    // The part has the last word on whether the track may go.
    if (!track || !midi || !m_pPart->CanDeleteTrack(track))
        return;
    track->OpRemove(midi->GetOperator());
    if (GetDocument())
        GetDocument()->UpdateAllViews(nullptr, kMidiHintRebuild, nullptr);
}

void CMidiOverView::OnUpdateDeleteTrack(CCmdUI* pCmdUI) {
    CMidiTrack* track = GetOneSelectedTrack();
    pCmdUI->Enable(track && m_pPart->CanDeleteTrack(track));
}

long CMidiOverView::PasteTime() const {
    CMidi* midi = GetMidi();
    return midi && midi->GetEditMarkTime() >= 0 ? midi->GetEditMarkTime() : 0;
}

int CMidiOverView::PasteSpecialTrack() const {
    CMidiClipboard* clipboard = GetMidiViewsClipboard();
    const int source = clipboard ? clipboard->GetSourceTrackIndex() : -1;
    // The cast is needed because GetFirstLine is not const; it only reads the track 0 switch.
    return source >= 0 ? source : const_cast<CMidiOverView*>(this)->GetFirstLine();
}

void CMidiOverView::OnEditCopy() {
    CopyPartToClipboard();
}

void CMidiOverView::OnEditPaste() {
    // Commands that change notes by time act only in the MIDI time display; in another display
    // they do nothing. Copying changes nothing in the model and has no such condition.
    if (m_timeType == MidiTimeDisplay)
        OnPaste(PasteTime());
}

void CMidiOverView::OnEditPastespecial() {
    if (m_timeType == MidiTimeDisplay)
        OnPasteSpecial(PasteTime(), PasteSpecialTrack(), this);
}

void CMidiOverView::OnEditVelocityDuration() {
    OnVelocityDuration(this);
}

bool CMidiOverView::OnEditPastespecialAccepted(const CMidiPasteSpecialValues& values) {
    // The display is tested again because this is a separate call from the one that opened the
    // dialog. False means that nothing was pasted.
    return m_timeType == MidiTimeDisplay && PasteSpecial(values);
}

void CMidiOverView::OnEditCut() {
    if (m_timeType == MidiTimeDisplay)
        OnCut();
}

void CMidiOverView::OnEditDelete() {
    if (m_timeType == MidiTimeDisplay)
        OnDelete();
}

void CMidiOverView::OnEditSelectAll() {
    CMidi* midi = GetMidi();
    if (!midi)
        return;
    // The whole model is unselected first, so that the selection ends up in the displayed part
    // alone and later commands do not touch notes of a part that is out of sight.
    midi->UnselectAll(true);
    if (m_pPart)
        m_pPart->SelectAll(true);
    if (GetDocument())
        GetDocument()->UpdateAllViews(nullptr, kMidiHintSelection, nullptr);
}

void CMidiOverView::OnUpdateHasSel(CCmdUI* pCmdUI) {
    UpdateHasSelection(pCmdUI, m_pPart, false);
}

void CMidiOverView::OnUpdateHasSelAndTimeType(CCmdUI* pCmdUI) {
    UpdateHasSelection(pCmdUI, m_pPart, true);
}

void CMidiOverView::OnUpdateHasClipboard(CCmdUI* pCmdUI) {
    UpdateHasClipboardState(pCmdUI, false);
}

void CMidiOverView::OnUpdateHasClipboardAndTimeType(CCmdUI* pCmdUI) {
    UpdateHasClipboardState(pCmdUI, true);
}

void CMidiOverView::OnNoteSnap(unsigned id) {
    CMidiViewBase::OnNoteSnap(id);
    if (!m_pPart)
        return;
    // The first callback moves the notes, using one grid for both start and duration. The second
    // deals with the measures that changed: with a linked score part they are converted again and
    // the pages rearranged, without one only the instruments are corrected.
    SnapSelectedNotes(
        m_pPart->HasSelected(),
        [this](CNoteSnapping& snapper, long grid) { snapper.SnapBeginDuration(m_pPart, grid, grid); },
        [this](CScoreOperator* op, const std::vector<CMidiMeasure*>& moved) {
            if (m_pPart->GetCorrespondingPart()) {
                ReconvertMovedMeasures(moved, op);
                m_pPart->RearrangeScorePages();
                m_pPart->RearrangeScorePages();
            } else {
                m_pPart->CorrectInstruments(op);
            }
        });
}

// ---- Lines

int CMidiOverView::GetLineCount() {
    return m_pPart ? m_pPart->GetNumTracks(false) : 0;
}

CMidiMeasure* CMidiOverView::GetMeasureForLine(CMidiSystem* system, int line) {
    if (!system || line < 0)
        return nullptr;
    return system->GetMeasure(static_cast<unsigned>(line));
}

CString CMidiOverView::GetToolTipForRect(CMidiRect* rect) {
    return rect && rect->m_pEvent ? rect->m_pEvent->GetEventDescription() : CString();
}

void CMidiOverView::SetDisplayedPart(CMidiPart* part) {
    CMidiViewBase::SetDisplayedPart(part);
    // In an unsplit format-0 model the notes are in track 0, which is hidden by default, so the
    // grid would stay empty. The base call comes first because the rebuild needs the new part.
    if (IsFormat0(GetMidi()) && !m_bDisplay0Track) {
        m_bDisplay0Track = true;
        OnUpdate(this, kMidiHintRebuild, nullptr);
    }
}

void CMidiOverView::OnUpdate(CView* sender, long long hint, CObject* hintObject) {
    // Hints that come before a part is set are dropped. A switch changed by then is not lost, as
    // the first layout reads it.
    if (m_pPart)
        CMidiViewBase::OnUpdate(sender, hint, hintObject);
}

void CMidiOverView::SelectRect(const CRect& band) {
    CMidi* midi = GetMidi();
    if (!m_pPart)
        return;
    // The base selects within the band only, so the old selection is cleared across the whole
    // model first, other parts included.
    if (midi)
        midi->UnselectAll(true);
    CMidiViewBase::SelectRect(band);
}

// ---- Layout

CMidiOverView::PitchBand CMidiOverView::MakePitchBand(int minPitch, int maxPitch) {
    PitchBand band;
    // The band runs from two semitones below the octave of the lowest note to two above the octave
    // of the highest. Pitches 60 to 71 give 58 to 74, a span of 16 and a scale of 16 units a
    // semitone. For a track without notes, -1 / 12 truncates to 0 and the band is -2 to 14.
    band.lowPitch = (minPitch / 12) * 12 - 2;
    band.highPitch = (maxPitch / 12) * 12 + 14;
    const int span = band.highPitch - band.lowPitch;
    band.scale = span > 0 ? 256.0 / span : 256.0 / 12;
    return band;
}

void CMidiOverView::GenerateRects() {
    if (!m_pPart)
        return;
    // The table must have its size before the base lays out the cells, since GenerateMeasureRect
    // stores a band only for a line within it.
    m_pitchBands.resize(static_cast<size_t>(std::max(0, GetLineCount())));
    CMidiViewBase::GenerateRects();
}

void CMidiOverView::PrepareLine(int line) {
    // Every shown track's pitch range is brought up to date just before its line is laid out, while its events
    // are still at hand.
    if (m_pPart)
        m_pPart->GetTrack(static_cast<unsigned>(line))->UpdateMinMaxPitch();
}

void CMidiOverView::GenerateMeasureRect(CMidiMeasureRect& cell, CMidiMeasure* measure, int line) {
    cell.Clear();
    if (!measure || line < 0 || !m_pPart)
        return;
    CMidiTrack* track = m_pPart->GetTrack(static_cast<unsigned>(line));
    // The lowest and highest pitch are those PrepareLine has just updated. Every cell of a row
    // computes the same band from them, so the bars of one track line up across measures.
    PitchBand band = MakePitchBand(track->GetLowestPitch(), track->GetHighestPitch());
    if (line < static_cast<int>(m_pitchBands.size()))
        m_pitchBands[static_cast<size_t>(line)] = band;
    const long length = measure->GetSystem()->GetMeasureBaseDuration();
    const std::vector<CMidiTrackEvent*>& events = measure->GetEvents();
    for (size_t k = 0; k < events.size(); ++k) {
        // The events and their score notes lie all over the heap: asking for some ahead lets the loads overlap
        // (an event asked for four steps ago is in by now, so its score note can be asked for too).
        if (k + 8 < events.size())
            __builtin_prefetch(events[k + 8]);
        // The score object may be null, as a prefetch is only a hint and does not fault on a bad
        // address. The event itself is dereferenced, so the list must hold no null entries.
        if (k + 4 < events.size())
            __builtin_prefetch(events[k + 4]->GetCorrespondingScoreObject());
        CMidiTrackEvent* event = events[k];
        if (event->GetEventType() != CMidiTrackEvent::MidiNote || !ShowEvent(event))
            continue;
        CMidiNote* note = AsMidiNote(event);
        if (!note)
            continue;
        // Positions are relative to the cell. With the cell at 1920 and a length of 1920, a note
        // at 2400 starts at 480, while one at 3840 gives 1920 and ends the loop. That break relies
        // on the events being in time order. The right edge is not clipped, so a note held over
        // the barline reaches past its cell.
        const long start = note->GetAbsTime(m_timeType) - cell.left;
        if (start < 0)
            continue;
        if (start >= length)
            break;
        // A note of no length is drawn as a stub (see CMidiRect::Draw); the notes after it as any others.
        const long duration = std::max(0L, note->GetDuration(m_timeType));
        auto* rect = new CMidiRect(note);
        rect->left = static_cast<int>(start);
        rect->right = static_cast<int>(start + duration);
        // A bar is two semitones high and centred on its pitch; y grows downwards from the top of
        // the row. With low pitch 58 and scale 16, pitch 60 gives top 256 - 48 = 208 and bottom
        // 256 - 16 = 240.
        rect->top = kLineHeight - static_cast<int>((note->GetPitch() - band.lowPitch + 1) * band.scale);
        rect->bottom = kLineHeight - static_cast<int>((note->GetPitch() - band.lowPitch - 1) * band.scale);
        // A wide range makes bars too thin to see or hit. For pitches 0 to 127 the scale is about
        // 1.88 and pitch 0 lies at 251 to 255. Three units on each side make it 248 to 258, and
        // the shift back into the row gives 246 to 256 with the height kept.
        if (rect->bottom - rect->top < 2 * m_nMinNoteHalfHeight) {
            rect->top -= m_nMinNoteHalfHeight;
            rect->bottom += m_nMinNoteHalfHeight;
            if (rect->top < 0) {
                rect->bottom -= rect->top;
                rect->top = 0;
            }
            if (rect->bottom > kLineHeight) {
                rect->top -= rect->bottom - kLineHeight;
                rect->bottom = kLineHeight;
            }
        }
        LinkTiedRects(rect, note, this);
        if (CMidiInstrument* instrument = note->GetInstrument())
            rect->m_crNormal = instrument->GetColor();
        cell.Add(rect);
    }
}

int CMidiOverView::GetPitchFromYPos(int y, int line) {
    if (line < 0 || line >= static_cast<int>(m_lines.size()) || m_lines[line].empty() ||
        line >= static_cast<int>(m_pitchBands.size()))
        return 0;
    const PitchBand& band = m_pitchBands[static_cast<size_t>(line)];
    const int logicY = ScreenToLogic(CPoint(0, y)).y;
    // The inverse of GetYPosFromPitch, cut to a whole semitone: with low pitch 58 and scale 16, 32
    // to 47 units above the row's bottom are all pitch 60.
    return static_cast<int>((m_lines[line].front().bottom - logicY) / band.scale) + band.lowPitch;
}

int CMidiOverView::GetYPosFromPitch(int pitch, int line) {
    if (line < 0 || line >= static_cast<int>(m_lines.size()) || m_lines[line].empty() ||
        line >= static_cast<int>(m_pitchBands.size()))
        return 0;
    const PitchBand& band = m_pitchBands[static_cast<size_t>(line)];
    const double offset = (pitch - band.lowPitch) * band.scale;
    const double logicY = m_lines[line].front().bottom - std::trunc(offset);
    // The range is tested while the value is still a double, because converting one that does not
    // fit an int is undefined.
    const int y = logicY < INT_MIN || logicY > INT_MAX ? INT_MIN : static_cast<int>(logicY);
    return LogicToScreen(CPoint(0, y)).y;
}

void CMidiOverView::DrawTrackHeader(CDC* dc, int top, int bottom, int line) {
    if (!m_pPart || line < 0 || line >= GetLineCount())
        return;
    CPen* oldPen = dc->SelectObject(&m_penFrame);
    dc->MoveTo(0, bottom);
    dc->LineTo(GetLeftMargin() - 1, bottom);
    dc->SelectObject(oldPen);
    CRect cell(0, top, GetLeftMargin(), bottom);
    cell.DeflateRect(3, 3);
    const CString name = m_pPart->GetTrack(static_cast<unsigned>(line))->GetDisplayName(true);
    CFont* pRowFont = dc->GetCurrentFont();
    if (!pRowFont) {
        dc->DrawText(name, &cell, kTrackNameFormat);
        return;
    }
    // The row's font follows the row's height, which leaves a tall row's name far too wide for the header
    // column: the name gets the largest size in which it fits.
    QPainter* pPainter = dc->GetPainter();
    // The height of a LOGFONT can be negative, so its size is compared without the sign.
    const int rowPixels = std::abs(pRowFont->GetLogFontRef().lfHeight);
    int pixels = GetTrackNameFontPixels(pRowFont->ToQFont(pPainter ? pPainter->device() : nullptr), rowPixels,
                                        QString::fromUtf8(name.GetString()), cell.Width(), kTrackNameMinPixels);
    // A row whose own font is below the legible size still gets a legible name, when the row can hold one; a
    // lower row goes without (the tool tip still names the track).
    pixels = std::max(pixels, kTrackNameMinPixels);
    // The cell was shrunk by 3 on each side, so a row less than 18 high shows no name.
    if (pixels > cell.Height())
        return;
    if (pixels == rowPixels) {
        dc->DrawText(name, &cell, kTrackNameFormat);
        return;
    }
    LOGFONTA description = pRowFont->GetLogFontRef();
    // The sign is kept because it tells whether the height means the characters or the whole cell.
    // Width 0 lets the font choose the width that goes with the new height.
    description.lfHeight = description.lfHeight < 0 ? -pixels : pixels;
    description.lfWidth = 0;
    CFont nameFont;
    nameFont.CreateFontIndirect(&description);
    CFont* oldFont = dc->SelectObject(&nameFont);
    dc->DrawText(name, &cell, kTrackNameFormat);
    // The local font has to be out of the device context before it is destroyed at the end of the
    // function.
    dc->SelectObject(oldFont);
}

int CMidiOverView::GetTrackNameFontPixels(const QFont& font, int fontPixels, const QString& name, int cellWidth,
                                          int minPixels) {
    const auto widthAt = [&](int pixels) {
        QFont sized(font);
        sized.setPixelSize(pixels);
        return QFontMetrics(sized).horizontalAdvance(name);
    };
    // Returning here for sizes of 0 or less also keeps the clamp below valid, whose upper bound
    // must not be less than 1.
    if (fontPixels <= 0 || name.isEmpty() || widthAt(fontPixels) <= cellWidth)
        return fontPixels;
    // The widest size that fits, searched between the floor and the row's size (widths grow with the size).
    int low = std::clamp(minPixels, 1, fontPixels);
    int high = fontPixels - 1;
    int best = low;
    // A binary search that keeps the last size that fitted. From 12 to 39 with 20 as the widest
    // fit it tries 25, 18, 21, 19 and 20. If nothing fits, best is still the floor; if the row's
    // size is not above the floor, the loop does not run and the row's size is returned.
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        if (widthAt(middle) <= cellWidth) {
            best = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return best;
}

int CMidiOverView::TrackHeaderAt(CPoint point) {
    // A result of 0 or more guarantees that m_pPart is set and that the line is a valid track
    // index; the mouse handlers rely on both.
    if (IsZoomToolOn() || !m_pPart || point.x >= GetLeftMargin() || point.y <= GetTopMargin())
        return -1;
    const int line = GetLineFromScreenPoint(point.y);
    return line >= 0 && line < GetLineCount() ? line : -1;
}

void CMidiOverView::OnLButtonUp(unsigned nFlags, CPoint point) {
    // The end of a drag belongs to the base even when the button is released over a name, so the
    // header is not looked up then.
    const int line = IsDragging() ? -1 : TrackHeaderAt(point);
    if (CMidi* midi = GetMidi(); line >= 0 && midi) {
        midi->UnselectAll(true);
        m_pPart->GetTrack(static_cast<unsigned>(line))->SelectAll(true);
        if (GetDocument())
            GetDocument()->UpdateAllViews(nullptr, kMidiHintSelection, nullptr);
        return;
    }
    CMidiViewBase::OnLButtonUp(nFlags, point);
}

void CMidiOverView::OnRButtonUp(unsigned nFlags, CPoint point) {
    const int line = IsDragging() ? -1 : TrackHeaderAt(point);
    if (line >= 0 && GetDocument()) {
        CMidiTrackDialog dialog(this);
        dialog.m_pTrack = m_pPart->GetTrack(static_cast<unsigned>(line));
        dialog.DoModal();
        return;
    }
    CMidiViewBase::OnRButtonUp(nFlags, point);
}

bool CMidiOverView::OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message) {
    if (m_bHandleDrag)
        return true;
    const bool result = CMidiViewBase::OnSetCursor(pWnd, nHitTest, message);
    // The base found the hovered bar only over the measure area and outside the zoom tool.
    const CMidiTrackEvent* event = m_pHotRect ? m_pHotRect->m_pEvent : nullptr;
    if (nHitTest != 1 || !event || event->GetEventType() != CMidiTrackEvent::MidiNote)
        return result;
    const CPoint p = CursorClientPoint();
    const CPoint s = GetScrollPosition();
    // Bars are stored in content coordinates, so the scroll position is added to the client point
    // and the margins are taken off: x 150 with a scroll of 400 and a margin of 100 is 450.
    RectFrameState state =
        GetRectFrameState(m_pHotRect, CPoint(p.x + s.x - GetLeftMargin(), p.y + s.y - GetTopMargin()));
    if (state == FrameTop || state == FrameBottom)
        state = FrameMove;
    SetStandardCursor(GetCursorForFrame(state));
    return result;
}

void CMidiOverView::OnMouseMove(unsigned nFlags, CPoint point) {
    const int header = IsDragging() ? -1 : TrackHeaderAt(point);
    if (header < 0 && !IsDragging() && !m_pHotRect)
        PopupToolTip(CString(), false);
    CMidiViewBase::OnMouseMove(nFlags, point);
    // The header column holds what of a track's name fits it; the whole name shows beside the pointer, once per
    // row entered (the base has recorded the pointer's place by now).
    if (header >= 0 && header != m_nNameTipLine)
        PopupToolTip(m_pPart->GetTrack(static_cast<unsigned>(header))->GetDisplayName(true), false);
    // Off the header this becomes -1, so coming back to the same row shows its name again, while
    // moving about within the row does not.
    m_nNameTipLine = header;
}

bool CMidiOverView::OnMouseWheel(unsigned nFlags, short zDelta, CPoint pt) {
    if (!(nFlags & 0x8000))
        return CMidiViewBase::OnMouseWheel(nFlags, zDelta, pt);
    const CSize line = m_sizeLine;
    // The base reads its step from m_sizeLine, so the width is enlarged for this one call and then
    // put back; otherwise each turn of the wheel would multiply it again.
    m_sizeLine.cx *= 20;
    const bool handled = CMidiViewBase::OnMouseWheel(nFlags, zDelta, pt);
    m_sizeLine = line;
    return handled;
}

} // namespace nv
