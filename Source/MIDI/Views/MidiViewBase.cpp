/*
 * Keeps one part's music laid out as lines of measure cells in ticks and turns them into zoomed,
 * scrolled pixels for painting and mouse work. A rebuild hint makes OnUpdate run SetupScrollSizes
 * and GenerateRects; OnDraw then paints from those cells, and hit tests read the same cells.
 * OnSetCursor picks the hot note or margin handle under the pointer, OnLButtonDown turns that
 * choice into a drag, and OnLButtonUp carries the drag out. Zoom, left margin, time type and part
 * changes are passed through the frame to the other pane. Note edits reach the model through an
 * operator, and a scored track's measures are then reconverted.
 */
#include "Source/MIDI/Views/MidiViewBase.h"
#include "Source/MIDI/MidiDocument.h"

#include "Source/MIDI/Dialogs/MidiSystemDialog.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Midi2Score.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/NoteSnapping.h"
#include "Source/MIDI/Playback/MidiState.h"
#include "Source/MIDI/Playback/PlayHints.h"
#include "Source/MIDI/Views/MidiSplitter.h"
#include "Source/MIDI/Views/MidiViewHost.h"
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/SystemServices.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/System.h"

#include "Source/Mac/MacOthers/System/MacCursor.h"

#include <QCursor>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace nv {

IMPLEMENT_DYNCREATE(CMidiViewBase, CMidiScrView)

bool CMidiViewBase::m_bShuttle = true;

namespace {

constexpr unsigned kCenteredLine = 0x25; // centred, vertically centred, one line
constexpr int kStockGuiFont = 17;

// The outline of a rectangle with the pen in force (right and bottom exclusive).
void FrameRect(CDC* dc, const CRect& r) {
    // Because right and bottom are exclusive, a rectangle (0, 0, 10, 5) is drawn along x = 9 and y
    // = 4. DrawInternal therefore passes its right and bottom edges plus one where the line has to
    // stand on the edge itself.
    dc->MoveTo(r.left, r.top);
    dc->LineTo(r.right - 1, r.top);
    dc->LineTo(r.right - 1, r.bottom - 1);
    dc->LineTo(r.left, r.bottom - 1);
    dc->LineTo(r.left, r.top);
}

void VerticalLine(CDC* dc, int x, int y1, int y2) {
    dc->MoveTo(x, y1);
    dc->LineTo(x, y2);
}

// A font of the description with a new height.
void RecreateFont(CFont& font, int height) {
    // The description is copied before DeleteObject, since the reference belongs to the font being
    // deleted. Width 0 lets the font system pick the width that suits the new height; keeping the
    // old width would stretch or squeeze the letters.
    LOGFONTA description = font.GetLogFontRef();
    description.lfHeight = height;
    description.lfWidth = 0;
    font.DeleteObject();
    font.CreateFontIndirect(&description);
}

// Limits a pixel height to a largest point size at the device's resolution. With 40 px at 96 dpi
// and a limit of 12 points, 40 px come to 30 points, so the answer is 12 * 96 / 72 = 16 px. A
// resolution of 0 or less leaves px as it is.
int SizeForFont(int px, int maxPoints, int dpi) {
    if (dpi > 0 && MulDiv(px, 72, dpi) > maxPoints)
        return MulDiv(maxPoints, dpi, 72);
    return px;
}

} // namespace

// The margins are set directly, because SetLeftMargin would also work out scroll sizes and call on
// the frame, and no window exists yet. Both fonts start as the stock font and are replaced by
// ResizeFonts once a height is worked out for them.
CMidiViewBase::CMidiViewBase() {
    SetMargins(50, 20);
    m_fontLine.CreateStockObject(kStockGuiFont);
    m_fontHeader.CreateStockObject(kStockGuiFont);
}

// The hot pointers point at rectangles found through the cells in m_lines, so they are cleared
// before the cells go.
CMidiViewBase::~CMidiViewBase() {
    m_pHotRect = nullptr;
    m_pPrevHotRect = nullptr;
    m_lines.clear();
}

// ---- Commands

void CMidiViewBase::RegisterActions() {
    NVQtActionManager* manager = NVQtActionManager::Get();
    using V = CMidiViewBase;
    manager->RegisterAction<V>(kCmdShuttleOn, NVQtActionManager::CreateCallback(0, &V::OnShuttleOn),
                               &V::OnUpdateShuttleOn);
    manager->RegisterAction<V>(kCmdUndo, NVQtActionManager::CreateCallback(0, &V::OnEditUndo), &V::OnUpdateEditUndo);
    manager->RegisterAction<V>(kCmdRedo, NVQtActionManager::CreateCallback(0, &V::OnEditRedo), &V::OnUpdateEditRedo);
    manager->RegisterAction<V>(kCmdFileSettings, NVQtActionManager::CreateCallback(0, &V::OnFileSettings), nullptr);
    manager->RegisterAction<V>(kCmdUndoNarrow, NVQtActionManager::CreateCallback(0, &V::OnEditUndoNarrow), nullptr);
    manager->RegisterAction<V>(kCmdRedoNarrow, NVQtActionManager::CreateCallback(0, &V::OnEditRedoNarrow), nullptr);
    manager->RegisterAction<V>(kCmdZoom, NVQtActionManager::CreateCallback(0, &V::OnZoom), &V::OnUpdateZoom);
}

void CMidiViewBase::OnFileSettings() {
    CMidiPart* part = GetDisplayedPart();
    CMidiSystem* first = part ? part->GetFirstSystem() : nullptr;
    if (!first)
        return;
    // The measure answered for line -1 only supplies the track. FileSettings puts a changed key on
    // that track's measure of the first bar; with no measure the track is null and the key goes to
    // the whole first system.
    CMidiMeasure* measure = GetMeasureForLine(first, -1);
    FileSettings(part, measure ? measure->GetTrack() : nullptr);
}

bool CMidiViewBase::IsZoomToolOn() {
    return (CEMFPalettes::GetInstance()->GetMode() & CEMFPalettes::kZoom) != 0;
}

// Switches the zoom tool on or off. Switching on stores the current palette mode first, so that
// switching off can bring back the tool used before.
void CMidiViewBase::OnZoom() {
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    if (IsZoomToolOn()) {
        palettes->RestoreMode();
        // The tool before was the zoom tool too: the arrow then.
        if (IsZoomToolOn())
            palettes->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kArrow);
    } else {
        palettes->StoreMode();
        palettes->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kZoom);
    }
    palettes->RedrawCursor(false, false, false);
    // Runs the hit test again at once with hit code 1, the client area. With the tool now on, this
    // drops the hot note and any margin handle, which would otherwise stay in force until the next
    // mouse move.
    OnSetCursor(this, 1, 0);
    if (GetDocument())
        GetDocument()->UpdateAllViews(nullptr, kMidiHintRebuild, nullptr);
}

void CMidiViewBase::OnUpdateZoom(CCmdUI* pCmdUI) {
    pCmdUI->Enable(true);
    pCmdUI->SetRadio(IsZoomToolOn());
}

void CMidiViewBase::OnEditUndoNarrow() {
    if (IMidiViewHost* host = IMidiViewHost::Get())
        host->ToolbarDropDown(kCmdUndo, this);
}

void CMidiViewBase::OnEditRedoNarrow() {
    if (IMidiViewHost* host = IMidiViewHost::Get())
        host->ToolbarDropDown(kCmdRedo, this);
}

// m_bShuttle is static, so the switch holds for every view of this class. Switching it off also
// takes away this view's playback mark; a mark time of -1 means there is none.
void CMidiViewBase::OnShuttleOn() {
    const bool wasOn = m_bShuttle;
    m_bShuttle = !m_bShuttle;
    if (wasOn && m_nPlaybackMarkTime >= 0) {
        m_nPlaybackMarkTime = -1;
        Invalidate();
    }
}

void CMidiViewBase::OnUpdateShuttleOn(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_bShuttle);
}

void CMidiViewBase::OnEditUndo() {
    StepMidiUndoList(GetDocument(), false);
}

void CMidiViewBase::OnUpdateEditUndo(CCmdUI* pCmdUI) {
    CUndoManager* undo = MidiUndoListOf(GetDocument());
    pCmdUI->Enable(undo && undo->CanUndo());
}

void CMidiViewBase::OnEditRedo() {
    StepMidiUndoList(GetDocument(), true);
}

void CMidiViewBase::OnUpdateEditRedo(CCmdUI* pCmdUI) {
    CUndoManager* undo = MidiUndoListOf(GetDocument());
    pCmdUI->Enable(undo && undo->CanRedo());
}

// ---- Frame

CMidiFrameSync* CMidiViewBase::GetMidiFrame() const {
    // Null when the view has no parent frame or the frame is not a CMidiFrameSync. A view can thus
    // stand alone in a plain frame, and callers must test the result.
    return dynamic_cast<CMidiFrameSync*>(GetParentFrame());
}

void CMidiViewBase::CallFrameSyncronize() {
    if (CMidiFrameSync* frame = GetMidiFrame())
        frame->SyncMidiViews(this);
}

void CMidiViewBase::FollowInOtherPane() {
    CallFrameSyncronize();
}

// ---- Setters

void CMidiViewBase::SetTopMargin(int margin) {
    // A margin below 6 becomes 5, so the strip can't be dragged away. The flag makes ResizeFonts
    // fit the header font at the next paint. Unlike SetLeftMargin this neither repaints, renews
    // the scroll sizes nor tells the other pane; OnLButtonUp follows it with Zoom, which does the
    // rest.
    SetMargins(GetLeftMargin(), margin < 6 ? 5 : margin);
    m_bTopMarginChanged = true;
}

void CMidiViewBase::SetLeftMargin(int margin) {
    SetMargins(margin < 6 ? 5 : margin, GetTopMargin());
    m_bLeftMarginChanged = true;
    SetupScrollSizes();
    FollowInOtherPane();
}

// The zoom is brought into its range before the comparison, so a request beyond the limit raises
// the changed flag only if the clamped value is new. Scroll sizes and the other pane are brought
// up to date even when the zoom stays the same.
void CMidiViewBase::SetXZoom(double zoom) {
    zoom = std::clamp(zoom, m_dMinXZoom, m_dMaxXZoom);
    if (zoom != m_dXZoom)
        m_bXZoomChanged = true;
    m_dXZoom = zoom;
    SetupScrollSizes();
    FollowInOtherPane();
}

// Unlike SetXZoom this leaves the scroll sizes alone and isn't mirrored, as the panes share only
// the horizontal zoom. A caller has to run SetupScrollSizes afterwards, as both Zoom methods do.
void CMidiViewBase::SetYZoom(double zoom) {
    zoom = std::clamp(zoom, m_dMinYZoom, m_dMaxYZoom);
    if (zoom != m_dYZoom)
        m_bYZoomChanged = true;
    m_dYZoom = zoom;
}

// Leaving early for an unchanged type spares the frame a needless round. The view itself is not
// rebuilt here: OnViewPlaybackDetails calls OnUpdate with the rebuild hint after it.
void CMidiViewBase::SetTimeType(MidiTimeType type) {
    if (type == m_timeType)
        return;
    m_timeType = type;
    if (CMidiFrameSync* frame = GetMidiFrame())
        frame->SyncMidiViewsOnTimeTypeChange(this);
}

// Changes the part, the title and the frame's other pane, but not this view's cells, which still
// belong to the old part until GenerateRects runs. The part-removing case in OnUpdate and
// OnInitialUpdate both follow it with a rebuild.
void CMidiViewBase::SetDisplayedPart(CMidiPart* part) {
    m_pPart = part;
    UpdateTitle();
    if (CMidiFrameSync* frame = GetMidiFrame())
        frame->SyncMidiViewsOnPartTrackChange(this);
}

void CMidiViewBase::UpdateTitle() {
    if (IMidiViewHost* host = IMidiViewHost::Get())
        host->SetViewTitle(this, m_pPart ? m_pPart->GetDisplayName(false) : CString());
}

// Gives the line the height y, in logical units, by changing the zoom of all lines, so that the
// line's lower edge follows the mouse. The change is shared among the k lines down to it: with h =
// 20, k = 3, y = 50 and zoom 1, the new zoom is (30 / 3 + 20) / 20 = 1.5. Three lines then take 90
// instead of 60, the 30 that were dragged. The value is stored unclamped; the Zoom call in
// OnLButtonUp brings it into range.
void CMidiViewBase::SetLineHeight(int line, int y) {
    const int h = GetLineHeight(line);
    const int k = line - GetFirstLine() + 1;
    if (h <= 0 || k <= 0)
        return;
    m_dYZoom = ((static_cast<double>(y) - h) / k + h) * m_dYZoom / h;
}

// An empty text makes PopupToolTip hide the tip, so a view that has nothing to say about its
// rectangles need not override this.
CString CMidiViewBase::GetToolTipForRect(CMidiRect*) {
    return CString();
}

// ---- Conversions

CPoint CMidiViewBase::ScreenToLogic(CPoint p) const {
    // Takes a client point to ticks and logical height: add the scroll, take off the margin,
    // divide by the zoom. With scroll 100, margin 50 and zoom 0.5, x = 250 gives (100 + 250 - 50)
    // / 0.5 = 600. The result is cut toward zero, and a point left of the margin can give a
    // negative time, which callers must expect.
    const CPoint s = GetScrollPosition();
    return CPoint(static_cast<int>((s.x + p.x - GetLeftMargin()) / m_dXZoom),
                  static_cast<int>((s.y + p.y - GetTopMargin()) / m_dYZoom));
}

CRect CMidiViewBase::ScreenToLogic(const CRect& r) const {
    const CPoint a = ScreenToLogic(CPoint(r.left, r.top));
    const CPoint b = ScreenToLogic(CPoint(r.right, r.bottom));
    return CRect(a.x, a.y, b.x, b.y);
}

// The way back from ScreenToLogic: with the same scroll 100, margin 50 and zoom 0.5, tick 600
// lands at 50 + 300 - 100 = 250.
CPoint CMidiViewBase::LogicToScreen(CPoint p) const {
    const CPoint s = GetScrollPosition();
    return CPoint(GetLeftMargin() + ZoomX(p.x) - s.x, GetTopMargin() + ZoomY(p.y) - s.y);
}

CRect CMidiViewBase::LogicToScreen(const CRect& r) const {
    const CPoint a = LogicToScreen(CPoint(r.left, r.top));
    const CPoint b = LogicToScreen(CPoint(r.right, r.bottom));
    return CRect(a.x, a.y, b.x, b.y);
}

int CMidiViewBase::GetLineFromScreenPoint(int y) {
    const int logicY = ScreenToLogic(CPoint(0, y)).y;
    // GetLineCount can differ from what the last GenerateRects laid out. Taking the smaller of the
    // two keeps the index inside m_lines; the painting and selection loops do the same.
    const int count = std::min<int>(GetLineCount(), static_cast<int>(m_lines.size()));
    for (int i = std::max(0, GetFirstLine()); i < count; ++i) {
        if (m_lines[i].empty())
            continue;
        const CMidiMeasureRect& first = m_lines[i].front();
        // Both bounds are inclusive, so a point exactly on the edge shared by two lines goes to
        // the upper one.
        if (logicY >= first.top && logicY <= first.bottom)
            return i;
    }
    return -1;
}

// Expects x in zoomed content pixels, with the scroll added and the margin taken off, as
// OnLButtonDblClk passes it. The right edge is exclusive, so a bar line belongs to the measure
// after it. Null past the last cell and for a cell without a measure.
CMidiSystem* CMidiViewBase::GetSystemForXPos(int x) {
    const int f = GetFirstLine();
    if (f < 0 || f >= static_cast<int>(m_lines.size()))
        return nullptr;
    for (const CMidiMeasureRect& cell : m_lines[f])
        if (ZoomX(cell.left) <= x && x < ZoomX(cell.right))
            return cell.m_pMeasure ? cell.m_pMeasure->GetSystem() : nullptr;
    return nullptr;
}

// The measure area in zoomed content pixels, the units of ZoomX(cell.left). The drawing loops
// compare it with the cells directly to skip what is scrolled out of sight.
CRect CMidiViewBase::VisibleZoomedArea() const {
    CRect client;
    GetClientRect(&client);
    const CPoint s = GetScrollPosition();
    return CRect(s.x, s.y, s.x + client.right - GetLeftMargin(), s.y + client.bottom - GetTopMargin());
}

// ---- Layout

void CMidiViewBase::GenerateRects() {
    // The hot rectangles belong to the old cells and would dangle once those are dropped. A caller
    // that wants the hot note kept has to remember its event and look the rectangle up again
    // afterwards, as the rebuild case of OnUpdate does.
    m_pHotRect = nullptr;
    m_pPrevHotRect = nullptr;
    // Each old cell goes just before the new cell of its place is made: the events it lets go of are the ones
    // the new cell takes next, so each is fetched once, and the blocks it frees are the next ones handed out.
    // The old cells left over (lines or measures that are no more) go at the end; a link an event already has
    // to a new rectangle is never taken away by an old one.
    std::vector<CMidiMeasureLine> old(m_lines.size());
    old.swap(m_lines);
    if (!m_pPart)
        return;
    const int n = GetLineCount();
    const int f = GetFirstLine();
    // Lines before the first one stay empty, and without a part all of them do. This is why every
    // loop over m_lines tests for an empty line before it takes front().
    m_lines.resize(static_cast<size_t>(std::max(0, n)));
    // Line by line: what a line's preparation reads of its events is still at hand when its cells are made.
    double y = 0;
    for (int i = std::max(0, f); i < n; ++i) {
        PrepareLine(i);
        const int h = GetLineHeight(i);
        CMidiMeasureLine* previous = static_cast<size_t>(i) < old.size() ? &old[static_cast<size_t>(i)] : nullptr;
        double x = 0;
        for (CMidiSystem* system = m_pPart->GetFirstSystem(); system; system = system->GetNextSystem()) {
            // A multi-measure rest gets one cell for each bar it stands for, all with the same
            // measure. A rest of 3 bars of 1920 ticks at the start gives cells 0 to 1920, 1920 to
            // 3840 and 3840 to 5760. Cell numbers and column handles therefore count bars, not
            // systems.
            for (int repeat = 0; repeat < system->GetMultiRest(); ++repeat) {
                const double d = static_cast<double>(system->GetMeasureBaseDuration());
                if (previous && !previous->empty())
                    previous->pop_front();
                CMidiMeasure* measure = GetMeasureForLine(system, i);
                CMidiMeasureRect& cell = m_lines[i].emplace_back(measure, this);
                cell.SetRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + d),
                             static_cast<int>(y + h));
                // A cell without a measure still takes its full width, which keeps the columns of
                // all lines under each other. Code that reads a cell must test m_pMeasure.
                if (measure)
                    GenerateMeasureRect(cell, measure, i);
                x += d;
            }
        }
        y += h;
    }
}

void CMidiViewBase::SetupScrollSizes() {
    CMidi* midi = GetMidi();
    // The shown part gives the length; without one the whole model does, and without a model it is
    // 0.
    m_nTotalTicks = m_pPart ? m_pPart->GetTotalTicks() : midi ? midi->GetTotalTicks() : 0;
    long long height = 0;
    for (int i = std::max(0, GetFirstLine()); i < GetLineCount(); ++i)
        height += GetLineHeight(i);
    const CSize total(ZoomX(m_nTotalTicks), ZoomY(height));
    // One scroll step is a tick's width across, rounded up so that it is never 0 at small zooms,
    // and half the first line's height down.
    const CSize line(static_cast<int>(std::ceil(m_dXZoom)),
                     static_cast<int>(std::ceil(GetLineHeight(GetFirstLine()) * m_dYZoom * 0.5)));
    SetScrollSizes(total, line);
}

// ---- Painting

void CMidiViewBase::OnDraw(CDC* dc) {
    // Paints in layers: the music first, then the rubber band or drag line, then a pending frame.
    // The clip that DrawInternal leaves on the measure area is lifted only before the playback
    // mark, which has to run up through the header strip as well.
    dc->SetViewportOrg(GetLeftMargin(), GetTopMargin());
    ResizeFonts(dc);
    DrawInternal(dc);
    dc->SetViewportOrg(0, 0);
    DrawSelectionRect(dc, m_ptMouse);
    dc->SetViewportOrg(0, 0);
    DrawInvertedFrame(dc);
    dc->SelectClipRgn(nullptr);
    if (m_nPlaybackMarkTime >= 0)
        DrawPlaybackMark(static_cast<long>(m_nPlaybackMarkTime), dc);
    // Cleared only at the end, since ResizeFonts reads the zoom and top margin flags during this
    // paint.
    m_bLeftMarginChanged = m_bTopMarginChanged = m_bXZoomChanged = m_bYZoomChanged = false;
}

void CMidiViewBase::DrawInvertedFrame(CRect /*old*/, CRect frame, CRect clip, CSize scroll) {
    // The whole view is painted afresh each time, so the old frame needs no erasing.
    m_rectInvertedFrame = frame;
    m_rectInvertedClip = clip;
    m_sizeInvertedScroll = scroll;
    m_bInvertedFramePending = true;
    Invalidate(false);
}

void CMidiViewBase::DrawInvertedZoomedFrame(CRect /*oldLogic*/, CRect newLogic, CSize scroll) {
    CRect area;
    GetClientRect(&area);
    area.left = GetLeftMargin();
    area.top = GetTopMargin();
    DrawInvertedFrame(CRect(), LogicToScreen(newLogic), area, scroll);
}

void CMidiViewBase::DrawInvertedFrame(CDC* dc) {
    if (!m_bInvertedFramePending)
        return;
    m_bInvertedFramePending = false;
    dc->IntersectClipRect(&m_rectInvertedClip);
    // The scroll asked for with the frame is carried out here, and the frame is moved the other
    // way so that it stays over the same music: scrolling 10 right moves it 10 left. The stored
    // step is then zeroed so that it can't be applied twice.
    if (m_sizeInvertedScroll.cx != 0 || m_sizeInvertedScroll.cy != 0) {
        const CPoint s = GetScrollPosition();
        SetScrollPosition(CPoint(s.x + m_sizeInvertedScroll.cx, s.y + m_sizeInvertedScroll.cy));
        m_rectInvertedFrame.OffsetRect(-m_sizeInvertedScroll.cx, -m_sizeInvertedScroll.cy);
        m_sizeInvertedScroll = CSize(0, 0);
    }
    dc->Mac_DragRect(&m_rectInvertedFrame);
}

// Fonts are made anew only when a changed flag is set and the height really differs, which spares
// most paints the cost. The line font is 2 px lower than the nominal line: 20 * 1.5 - 2 = 28. The
// header font takes two thirds of the top margin, so a margin of 20 gives 13. Both are held to
// their largest point size.
void CMidiViewBase::ResizeFonts(CDC* dc) {
    const int dpi = dc->GetDeviceCaps(LOGPIXELSY);
    if (m_bYZoomChanged) {
        const int px = SizeForFont(static_cast<int>(GetNominalLineHeight() * m_dYZoom) - 2, m_nMaxLineFontPoints, dpi);
        if (px != m_fontLine.GetLogFontRef().lfHeight)
            RecreateFont(m_fontLine, px);
    }
    if (m_bTopMarginChanged) {
        const int px = SizeForFont(GetTopMargin() * 2 / 3, m_nMaxHeaderFontPoints, dpi);
        if (px != m_fontHeader.GetLogFontRef().lfHeight)
            RecreateFont(m_fontHeader, px);
    }
}

void CMidiViewBase::DrawInternal(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    const int H = client.Height();
    const CPoint s = GetScrollPosition();
    const CSize total = GetTotalSize();
    const int lm = GetLeftMargin();
    const int tm = GetTopMargin();
    dc->SetViewportOrg(0, 0);
    // R reaches at least to the window's edge, so the header strip spans the window even when the
    // music is shorter; B stops at the end of the last line.
    const int R = std::max(lm + total.cx, W);
    const int B = std::min(H, tm + total.cy);
    dc->FillSolidRect(CRect(0, 0, W, H), 0x00FFFFFF);
    dc->FillSolidRect(CRect(lm, tm, W, B), m_crBackground);
    dc->FillSolidRect(CRect(0, 0, lm, H), 0x00FFFFFF);
    dc->FillSolidRect(CRect(0, 0, W, tm), 0x00FFFFFF);
    CPen* oldPen = dc->SelectObject(&m_penFrame);
    FrameRect(dc, CRect(0, 0, R + 1, tm));
    FrameRect(dc, CRect(0, 0, lm, tm + total.cy + 1));

    // The bar headers scroll sideways only and the track headers up and down only, so each strip
    // gets an origin shifted in one direction.
    dc->SetViewportOrg(lm - s.x, 0);
    CFont* oldFont = dc->SelectObject(&m_fontHeader);
    DrawSysHeaders(dc);
    dc->SetViewportOrg(0, tm - s.y);
    dc->SelectObject(&m_fontLine);
    DrawTrHeaders(dc);
    dc->SelectObject(oldFont);

    dc->SetViewportOrg(0, 0);
    dc->SelectObject(&m_penFrame);
    // Scrolled headers can run into the corner where the two strips meet, so its outline is drawn
    // again over them.
    FrameRect(dc, CRect(0, 0, lm, tm));
    dc->SelectObject(oldPen);

    // The clip is set while the origin is still at the window's corner, because its rectangle is
    // in client coordinates. From here on the content can't paint over the margins. The selection
    // shade comes first, so that the grid and the notes stay visible on top of it.
    dc->IntersectClipRect(lm, tm, R + 1, tm + total.cy + 1);
    dc->SetViewportOrg(lm - s.x, tm - s.y);
    DrawSelection(dc);
    DrawNet(dc);
    DrawMeasuresInternal(dc);
}

void CMidiViewBase::DrawSysHeaders(CDC* dc) {
    const int f = GetFirstLine();
    if (f < 0 || f >= static_cast<int>(m_lines.size()) || m_lines[f].empty())
        return;
    CRect client;
    GetClientRect(&client);
    const int s = GetScrollPosition().x;
    const int rightEdge = s + client.right;
    CPen* oldPen = dc->SelectObject(&m_penFrame);
    int number = 0;
    for (const CMidiMeasureRect& cell : m_lines[f]) {
        // The number is counted before a cell scrolled out on the left is skipped, so the visible
        // bars keep their true numbers.
        ++number;
        const int x1 = ZoomX(cell.left);
        if (x1 > rightEdge) {
            dc->SelectObject(oldPen);
            return;
        }
        const int x2 = ZoomX(cell.right);
        if (x2 < s)
            continue;
        DrawSystemHeader(dc, cell.m_pMeasure ? cell.m_pMeasure->GetSystem() : nullptr, x1, x2, number);
    }
    // Past the music the strip goes on to the window's edge, numbering on, in cells of the last measure's width;
    // a last cell narrower than a pixel would never get there.
    const CMidiMeasureRect& last = m_lines[f].back();
    const int width = ZoomX(last.right) - ZoomX(last.left);
    CMidiSystem* system = last.m_pMeasure ? last.m_pMeasure->GetSystem() : nullptr;
    for (int x = ZoomX(last.right); width >= 1 && x <= rightEdge; x += width)
        DrawSystemHeader(dc, system, x, x + width, ++number);
    dc->SelectObject(oldPen);
}

// Draws the line on the right edge only; the left one is the right edge of the bar before. The
// cell is shrunk by a pixel on each side to keep the text off the lines, and a bar less than 4 px
// wide gets no number.
void CMidiViewBase::DrawSystemHeader(CDC* dc, CMidiSystem*, int x1, int x2, int number) {
    const int tm = GetTopMargin();
    VerticalLine(dc, x2, 0, tm - 1);
    CRect cell(x1, 0, x2, tm);
    cell.DeflateRect(1, 1);
    if (cell.Width() > 1) {
        CString text;
        text.Format("%d", number);
        dc->DrawText(text, &cell, kCenteredLine);
    }
}

void CMidiViewBase::DrawTrHeaders(CDC* dc) {
    const int count = std::min<int>(GetLineCount(), static_cast<int>(m_lines.size()));
    if (count <= 0)
        return;
    CRect client;
    GetClientRect(&client);
    const int s = GetScrollPosition().y;
    for (int i = std::max(0, GetFirstLine()); i < count; ++i) {
        if (m_lines[i].empty())
            continue;
        const int y1 = ZoomY(m_lines[i].front().top);
        const int y2 = ZoomY(m_lines[i].front().bottom);
        if (y1 > s + client.bottom)
            break;
        if (y2 < s)
            continue;
        DrawTrackHeader(dc, y1, y2, i);
    }
}

namespace {

// Beat lines of one measure cell from x1 (the last may fall on or past x2), then its bar line at x2. A beat
// under one tick would never leave the cell: such a cell gets its bar line only.
void DrawBeatsAndBar(CDC* dc, CPen* beatPen, CPen* barPen, int x1, int x2, long beat, double zoom, int height) {
    if (beat >= 1) {
        dc->SelectObject(beatPen);
        int x = x1;
        for (long k = 1; x < x2; ++k) {
            // Each beat is worked out from the cell's start and not from the beat before, so
            // rounding doesn't add up. With x1 = 100, x2 = 580, a beat of 480 ticks and zoom 0.25,
            // lines fall at 220, 340, 460 and 580, and the bar line then covers the last.
            x = static_cast<int>(k * beat * zoom + x1);
            VerticalLine(dc, x, 0, height);
        }
    }
    dc->SelectObject(barPen);
    VerticalLine(dc, x2, 0, height);
}

} // namespace

void CMidiViewBase::DrawNet(CDC* dc) {
    const int f = GetFirstLine();
    if (f < 0 || f >= static_cast<int>(m_lines.size()))
        return;
    CRect client;
    GetClientRect(&client);
    const CPoint s = GetScrollPosition();
    const CSize total = GetTotalSize();
    const int Wt = std::max<int>(total.cx, client.right + s.x);
    const int Ht = total.cy;
    CPen* oldPen = dc->SelectObject(&m_penFrame);
    double y = 0;
    for (int i = f; i < GetLineCount(); ++i) {
        y += GetLineHeight(i) * m_dYZoom;
        if (y > client.bottom + s.y)
            break;
        if (y >= s.y) {
            dc->MoveTo(-1, static_cast<int>(y));
            dc->LineTo(Wt, static_cast<int>(y));
        }
    }
    const int rightEdge = client.right + s.x;
    // The first line's cells stand for every line, since all lines share the same columns; one
    // pass draws the beats and bars over the full height.
    const CMidiMeasureLine& cells = m_lines[f];
    bool walkedAll = true;
    for (const CMidiMeasureRect& cell : cells) {
        const int x1 = ZoomX(cell.left);
        if (x1 > rightEdge) {
            walkedAll = false;
            break;
        }
        const int x2 = ZoomX(cell.right);
        if (x2 < s.x)
            continue;
        const long beat = cell.m_pMeasure ? cell.m_pMeasure->GetSystem()->GetBeatDuration() : 0;
        DrawBeatsAndBar(dc, &m_penBeat, &m_penBar, x1, x2, beat, m_dXZoom, Ht);
    }
    // Only when no cell began beyond the right edge is there room after the music. The grid then
    // goes on to the window's edge in bars of the last measure's width and beat.
    if (walkedAll && !cells.empty()) {
        const CMidiMeasureRect& last = cells.back();
        const int width = ZoomX(last.right) - ZoomX(last.left);
        const long beat = last.m_pMeasure ? last.m_pMeasure->GetSystem()->GetBeatDuration() : 0;
        for (int x = ZoomX(last.right); width > 0 && x < rightEdge; x += width)
            DrawBeatsAndBar(dc, &m_penBeat, &m_penBar, x, x + width, beat, m_dXZoom, Ht);
    }
    CMidi* midi = GetMidi();
    if (midi && midi->GetEditMarkTime() >= 0) {
        dc->SelectObject(&m_penEditMark);
        VerticalLine(dc, ZoomX(midi->GetEditMarkTime()), 0, Ht);
    }
    dc->SelectObject(oldPen);
}

void CMidiViewBase::DrawSelection(CDC* dc) {
    const int count = std::min<int>(GetLineCount(), static_cast<int>(m_lines.size()));
    const CRect visible = VisibleZoomedArea();
    for (int i = std::max(0, GetFirstLine()); i < count; ++i) {
        if (m_lines[i].empty())
            continue;
        const int y1 = ZoomY(m_lines[i].front().top);
        const int y2 = ZoomY(m_lines[i].front().bottom);
        if (y1 > visible.bottom)
            break;
        if (y2 < visible.top)
            continue;
        for (const CMidiMeasureRect& cell : m_lines[i]) {
            if (ZoomX(cell.left) > visible.right)
                break;
            if (ZoomX(cell.right) < visible.left || !cell.m_pMeasure || !cell.m_pMeasure->IsSelected())
                continue;
            // The range is in ticks from the measure's start, and a negative end stands for that
            // whole side of the measure. A cell at 1920 with range 480 to 960 is shaded from 2400
            // to 2880; with both negative the whole cell is shaded.
            const long start = cell.m_pMeasure->GetRangeStart();
            const long end = cell.m_pMeasure->GetRangeEnd();
            const int x1 = start >= 0 ? ZoomX(start + cell.left) : ZoomX(cell.left);
            const int x2 = end >= 0 ? ZoomX(end + cell.left) : ZoomX(cell.right);
            dc->FillSolidRect(CRect(x1, y1, x2, y2), kSelectionShade);
        }
    }
}

void CMidiViewBase::DrawMeasuresInternal(CDC* dc) {
    const int count = std::min<int>(GetLineCount(), static_cast<int>(m_lines.size()));
    const CRect visible = VisibleZoomedArea();
    for (int i = std::max(0, GetFirstLine()); i < count; ++i) {
        if (m_lines[i].empty())
            continue;
        if (ZoomY(m_lines[i].front().top) > visible.bottom)
            break;
        if (ZoomY(m_lines[i].front().bottom) < visible.top)
            continue;
        for (CMidiMeasureRect& cell : m_lines[i]) {
            if (ZoomX(cell.left) > visible.right)
                break;
            if (ZoomX(cell.right) < visible.left)
                continue;
            cell.Draw(dc, m_dXZoom, m_dYZoom);
        }
    }
}

// ---- Zoom

void CMidiViewBase::Zoom(double x, double y) {
    // SetXZoom works out the scroll sizes while the old vertical zoom is still in force, so they
    // are worked out again once SetYZoom has run.
    SetXZoom(x);
    SetYZoom(y);
    SetupScrollSizes();
    Invalidate();
}

void CMidiViewBase::Zoom(double x, double y, CPoint centre) {
    CRect client;
    GetClientRect(&client);
    const CPoint c((client.right - GetLeftMargin()) / 2, (client.bottom - GetTopMargin()) / 2);
    const CPoint s = GetScrollPosition();
    // The logical point under centre is taken with the old zoom, before the setters change it, and
    // is then scrolled to the middle of the measure area. With a client width of 850, margin 50,
    // scroll 0 and zoom 1, centre.x = 250 is tick 200. At zoom 4 that tick is at 800, the scroll
    // becomes 800 - 400 = 400, and the tick shows at x = 450, halfway between 50 and 850.
    const long long lx = static_cast<long long>((s.x + centre.x - GetLeftMargin()) / m_dXZoom);
    const long long ly = static_cast<long long>((s.y + centre.y - GetTopMargin()) / m_dYZoom);
    SetXZoom(x);
    SetYZoom(y);
    SetupScrollSizes();
    SetScrollPosition(CPoint(ZoomX(lx) - c.x, ZoomY(ly) - c.y));
    Invalidate();
}

void CMidiViewBase::ZoomIn() {
    CRect client;
    GetClientRect(&client);
    Zoom(2 * m_dXZoom, 2 * m_dYZoom, CPoint((client.left + client.right) / 2, (client.top + client.bottom) / 2));
}

void CMidiViewBase::ZoomOut() {
    CRect client;
    GetClientRect(&client);
    Zoom(0.5 * m_dXZoom, 0.5 * m_dYZoom, CPoint((client.left + client.right) / 2, (client.top + client.bottom) / 2));
}

// Each direction gets the zoom that makes the rectangle fill the measure area: a band of 200 ticks
// in an area 800 px wide gives zoom 4. The setters clamp the result, but the band's middle is
// still the point centred. A band with no logical width or height is ignored, as it would divide
// by zero.
void CMidiViewBase::ZoomToRect(const CRect& r) {
    const CRect logic = ScreenToLogic(r);
    if (logic.Width() == 0 || logic.Height() == 0)
        return;
    CRect client;
    GetClientRect(&client);
    Zoom(static_cast<double>(client.Width() - GetLeftMargin()) / logic.Width(),
         static_cast<double>(client.Height() - GetTopMargin()) / logic.Height(), r.CenterPoint());
}

// ---- Hints

void CMidiViewBase::InvalidateTiedChain(CMidiRect* rect) {
    // Covers the whole chain of tied notes, not just the piece given, as they light up together.
    // The extra pixel all round takes in the outline. Null is allowed, so the caller need not test
    // the hot rectangles.
    if (!rect)
        return;
    CRect tied = rect->GetTiedLogicRect();
    CRect screen = LogicToScreen(tied);
    screen.InflateRect(1, 1);
    InvalidateRect(&screen, false);
}

void CMidiViewBase::OnUpdate(CView*, long long hint, CObject* hintObject) {
    // A view without a part answers no hint at all, so the cases below may use m_pPart freely.
    if (!m_pPart)
        return;
    switch (hint) {
    case kMidiHintRebuild: {
        SetupScrollSizes();
        // GenerateRects clears the hot pointer, so the event is kept and asked for its new
        // rectangle afterwards. The highlight thus stays on the note under the mouse through a
        // rebuild.
        CMidiTrackEvent* hot = m_pHotRect ? m_pHotRect->m_pEvent : nullptr;
        GenerateRects();
        if (hot && (m_pHotRect = hot->GetViewRect(this)) != nullptr)
            m_pHotRect->SetSelected(true);
        Invalidate();
        break;
    }
    case kMidiHintHighlight: {
        auto* highlight = dynamic_cast<CPlayHighlight*>(hintObject);
        CMidiTrackEvent* event = highlight ? highlight->m_pEvent : nullptr;
        if (!event || !event->GetTrack() || event->GetTrack()->GetPart() != m_pPart)
            break;
        // In display time the main event stands for the one that sounds, so the highlight goes to
        // the note actually shown.
        if (m_timeType == MidiTimeDisplay)
            event = event->GetMainEvent();
        if (CMidiRect* rect = event ? event->GetViewRect(this) : nullptr) {
            rect->SetSelected(highlight->m_bOn);
            InvalidateTiedChain(rect);
        }
        break;
    }
    case kMidiHintPlayTime: {
        auto* time = dynamic_cast<CPlayTimeHint*>(hintObject);
        if (time && time->m_bPlaying) {
            RedrawPlaybackMark(time->GetScoreTime(m_pPart), time->m_bForward, time->m_bShuttle ? 2 : 1);
            Invalidate();
        }
        break;
    }
    case kMidiHintTrackRemoving:
    case kMidiHintTrackRemoved:
    case kMidiHintSelection:
    case kMidiHintEditMark:
        Invalidate();
        break;
    case kMidiHintPartRemoving: {
        auto* removed = dynamic_cast<CMidiPartRemoveHint*>(hintObject);
        if (!removed || removed->m_pPart != m_pPart)
            break;
        CMidi* midi = m_pPart->GetMidi();
        CMidiPart* next = midi ? midi->GetNextPart(m_pPart) : nullptr;
        if (!next && midi)
            next = midi->GetPrevPart(m_pPart);
        if (!next) {
            // With no other part to show, the part is let go before the frame closes, so hints
            // arriving meanwhile are ignored, and the cells are emptied while their events still
            // exist. Nothing may touch the view after DestroyWindow, hence the return.
            m_pPart = nullptr;
            GenerateRects();
            if (CFrameWnd* frame = GetParentFrame())
                frame->DestroyWindow();
            return;
        }
        SetDisplayedPart(next);
        OnUpdate(nullptr, kMidiHintRebuild, nullptr);
        break;
    }
    case kMidiHintPartRemoved:
    case kMidiHintPartInserted:
        UpdateTitle();
        break;
    case kMidiHintSynchronize: {
        auto* sync = dynamic_cast<CSynchronizeHint*>(hintObject);
        if (sync && sync->m_time >= 0 && sync->m_nPartIndex == m_pPart->GetIndex()) {
            // Moves only sideways and keeps the vertical position. The scroll is set directly and
            // not through OnHScroll, which would send the hint round again; the other pane is told
            // by the frame.
            SetScrollPosition(CPoint(static_cast<int>(sync->m_time * m_dXZoom), GetScrollPosition().y));
            Invalidate();
            UpdateWindow();
            CallFrameSyncronize();
        }
        break;
    }
    case kMidiHintPlayReset: {
        CMidi* midi = GetMidi();
        // The mark goes only when playback has really ended; during a pause it stays to show where
        // playing resumes.
        if (midi && !midi->IsPaused() && !midi->IsPlaying() && !midi->IsRecording() && m_nPlaybackMarkTime >= 0) {
            m_nPlaybackMarkTime = -1;
            Invalidate();
        }
        break;
    }
    default:
        break;
    }
}

void CMidiViewBase::OnHScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) {
    CMidiScrView::OnHScroll(nSBCode, nPos, pScrollBar);
    if (m_pPart && IsSynchronizeOn() && GetDocument()) {
        // The position is sent in ticks because each view has its own zoom: 300 px at zoom 0.25
        // are 1200 ticks, which a view at zoom 0.5 answers by scrolling to 600 px. The hint lives
        // on the stack, and passing this as the sender keeps it from coming back here.
        const long t = static_cast<long>(GetScrollPosition().x / m_dXZoom);
        if (t >= 0) {
            CSynchronizeHint hint(m_pPart->GetIndex(), t);
            GetDocument()->UpdateAllViews(this, kMidiHintSynchronize, &hint);
        }
    }
    Invalidate();
}

// ---- Creation

int CMidiViewBase::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMidiScrView::OnCreate(lpCreateStruct) == -1)
        return -1;
    IMidiViewHost* host = IMidiViewHost::Get();
    // Two panes can share one frame, so the status bar is prepared only if the frame has none yet.
    if (CFrameWnd* frame = GetParentFrame(); frame && host && !frame->GetStatusBarMac())
        host->PrepareStatusBar(frame);
    return 0;
}

void CMidiViewBase::OnActivateView(bool bActivate, CView* pActivateView, CView* pDeactiveView) {
    if (bActivate)
        if (IMidiViewHost* host = IMidiViewHost::Get())
            host->GraphicViewActivated();
    CMidiScrView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CMidiViewBase::OnInitialUpdate() {
    if (CMidi* midi = GetMidi()) {
        // The grid in force, and no more: a view's own snap command would move the notes selected elsewhere.
        CMidiScrView::OnNoteSnap(midi->GetNoteSnapCommand());
        // The zoom is fitted before the part is set, as SetDisplayedPart already has the frame
        // mirror this view's state to the other pane. A part chosen before this call is kept.
        FitXZoomToDivision(midi);
        if (!m_pPart)
            SetDisplayedPart(midi->GetNextPart(nullptr));
        if (!midi->GetCorrespondingScore())
            m_timeType = MidiTimeDisplay;
    }
    OnUpdate(nullptr, kMidiHintRebuild, nullptr);
}

void CMidiViewBase::FitXZoomToDivision(const CMidi* midi) {
    if (m_bXZoomFitted || !midi)
        return;
    // Fits only once, so that a later initial update can't undo the user's zoom.
    m_bXZoomFitted = true;
    CMidiFrameSync* frame = GetMidiFrame();
    if (CMidiViewBase* other = frame ? frame->GetOtherView(this) : nullptr; other && other->m_bXZoomFitted) {
        // A second pane takes over the zoom of the one already fitted. The lower limit has to come
        // down first, or SetXZoom would clamp the value up again and the panes would differ.
        m_dMinXZoom = std::min(m_dMinXZoom, other->m_dMinXZoom);
        SetXZoom(other->GetXZoom());
        return;
    }
    const long division = midi->GetDivision();
    if (division <= kWidestDivision)
        return;
    // Finer divisions put more ticks in the same music, so the zoom shrinks in proportion: a
    // division of twice kWidestDivision halves both the zoom and its lower limit, and a beat keeps
    // its width on the screen.
    const double factor = static_cast<double>(kWidestDivision) / static_cast<double>(division);
    m_dMinXZoom *= factor;
    SetXZoom(m_dXZoom * factor);
}

// ---- Mouse

CSize CMidiViewBase::GetScrollOutside(CPoint point) const {
    // How far to scroll for a pointer outside the measure area: half its distance from the edge,
    // cut so that the scroll stays between 0 and its limit. A pointer 20 px left of the margin
    // asks for -10, but with only 6 px scrolled it gets -6. Sideways is tested first and returns,
    // so a pointer beyond a corner doesn't scroll vertically.
    CRect client;
    GetClientRect(&client);
    const CPoint s = GetScrollPosition();
    const int lm = GetLeftMargin();
    const int tm = GetTopMargin();
    if (point.x <= lm) {
        if (s.x > 0)
            return CSize(std::max((point.x - lm) / 2, -s.x), 0);
        return CSize(0, 0);
    }
    if (point.x >= client.right) {
        const int limit = GetScrollLimit2(0);
        if (s.x < limit)
            return CSize(std::min((point.x - client.right) / 2, limit - s.x), 0);
        return CSize(0, 0);
    }
    if (point.y <= tm) {
        if (s.y > 0)
            return CSize(0, std::max((point.y - tm) / 2, -s.y));
        return CSize(0, 0);
    }
    if (point.y >= client.bottom) {
        const int limit = GetScrollLimit2(1);
        if (s.y < limit)
            return CSize(0, std::min((point.y - client.bottom) / 2, limit - s.y));
    }
    return CSize(0, 0);
}

// Stops ordinary playback and starts the shuttle kind, unless a shuttle is already running, then
// jumps to the time. False only without a model, and then OnLButtonDown starts no drag.
bool CMidiViewBase::BeginShuttle(long time) {
    CMidi* midi = GetMidi();
    if (!midi)
        return false;
    if (!midi->IsShuttle()) {
        midi->StopPlayback();
        midi->StartShuttlePlayback();
    }
    if (CMidiState* state = midi->GetState())
        state->JumpToScoreTime(time);
    return true;
}

void CMidiViewBase::ShuttleTo(long time) {
    CMidi* midi = GetMidi();
    if (midi && midi->IsShuttle() && midi->GetState())
        midi->GetState()->ShuttleTo(time);
}

void CMidiViewBase::EndShuttle() {
    CMidi* midi = GetMidi();
    if (!midi || !midi->IsShuttle() || !midi->GetState())
        return;
    // The time has to be read before StopPlayback ends the shuttle. The state is asked for again
    // afterwards instead of relying on the old pointer, and is set to that time so that playing
    // goes on from where the shuttle was let go.
    const long t = midi->GetState()->GetCurrentPlayTime();
    midi->StopPlayback();
    if (CMidiState* state = midi->GetState())
        state->JumpToScoreTime(t);
}

void CMidiViewBase::SetEditMark(long time) {
    CMidi* midi = GetMidi();
    if (!midi)
        return;
    // Zero is itself on the grid, so as the alternative it doesn't pull the mark off it: on a grid
    // of 480, time 300 goes to 480 and time 240, exactly half way, to 0. The update leaves this
    // view out; the mouse code follows with a hint to all views.
    midi->SetEditMarkTime(SnapNote(time, 0));
    UpdateMidiViews(this, kMidiHintEditMark, nullptr);
}

void CMidiViewBase::OnLButtonDown(unsigned nFlags, CPoint point) {
    m_ptPress = m_ptCurrent = point;
    const bool inMeasureArea = point.x > GetLeftMargin() && point.y > GetTopMargin();
    // The order decides which drag begins. The zoom tool comes before everything, then a handle
    // found by the last OnSetCursor, then the shuttle, which may also start in the bar strip, and
    // last the selecting band, which needs the measure area and display time.
    if (IsZoomToolOn()) {
        if (inMeasureArea) {
            m_bRubberBand = m_bFirstMove = true;
            SetCapture();
        }
    } else if (m_nLineHandle >= 0 || m_nColumnHandle >= 0) {
        m_bHandleDrag = m_bFirstMove = true;
        SetCapture();
    } else if (m_bShuttle && point.x > GetLeftMargin()) {
        if (BeginShuttle(ScreenToLogic(point).x)) {
            m_bShuttleDrag = true;
            SetCapture();
        }
    } else if (inMeasureArea && m_timeType == MidiTimeDisplay) {
        m_bRubberBand = m_bFirstMove = true;
        SetCapture();
    }
    CMidiScrView::OnLButtonDown(nFlags, point);
    // The timer keeps a band or shuttle drag scrolling while the mouse rests outside the area. A
    // margin or grid handle doesn't scroll, so it needs none.
    if (IsDragging() && m_nLineHandle < 0 && m_nColumnHandle < 0)
        SetTimer(kAutoscrollTimer, 0);
}

void CMidiViewBase::OnMouseMove(unsigned nFlags, CPoint point) {
    CScrView::Update();
    m_ptMouse = point;
    IMidiViewHost* host = IMidiViewHost::Get();
    if (m_pPart && host)
        host->SetStatusText(GetParentFrame(), 3, m_pPart->GetStringForTime(std::max(0, ScreenToLogic(point).x)));
    const CSize d = GetScrollOutside(point);
    if (!m_bHandleDrag && !m_bRubberBand) {
        if (m_bShuttleDrag) {
            // The view is scrolled and painted before the time is worked out, because
            // ScreenToLogic reads the scroll position in force.
            if (d.cx || d.cy) {
                OnScrollBy(d, true);
                UpdateWindow();
            }
            point.Offset(d.cx, d.cy);
            ShuttleTo(ScreenToLogic(point).x);
        }
        CMidiScrView::OnMouseMove(nFlags, point);
        return;
    }
    if (m_bRubberBand) {
        if (d.cx || d.cy) {
            OnScrollBy(d, true);
            UpdateWindow();
        }
    } else if (m_nLineHandle >= 1 || m_nColumnHandle >= 1) {
        point.Offset(d.cx, d.cy);
    }
    // From the first move on, DrawSelectionRect shows the drag line; a mere press on a handle
    // draws nothing.
    m_bFirstMove = false;
    m_ptCurrent = point;
    Invalidate();
    CMidiScrView::OnMouseMove(nFlags, point);
}

// Repeats the last mouse move for a pointer resting outside the area, since no move events come
// then and scrolling would stop. Inside the area it does nothing.
void CMidiViewBase::OnTimer(std::uintptr_t nIDEvent) {
    if (nIDEvent != kAutoscrollTimer) {
        CMidiScrView::OnTimer(nIDEvent);
        return;
    }
    const CPoint point = CursorClientPoint();
    const CSize d = GetScrollOutside(point);
    if (d.cx || d.cy)
        OnMouseMove(0, point);
}

namespace {

constexpr int kCursorArrow = 32512;
constexpr int kCursorSizeWE = 32644;
constexpr int kCursorSizeNS = 32645;
constexpr int kCursorSizeNWSE = 32642;
constexpr int kCursorSizeNESW = 32643;
constexpr int kCursorSizeAll = 32646;

// A position v is near a boundary at b.
bool NearBoundary(int v, int b) {
    // The reach is uneven: a boundary at 20 is met by positions 18 to 21.
    return v - 2 < b && b < v + 3;
}

} // namespace

void CMidiViewBase::SetStandardCursor(int id) {
    // The framework's loader makes the standard cursor on first use; the cache alone would answer nothing for an
    // id nobody loaded yet.
    if (void* cursor = ::nv::LoadCursorA(nullptr, MAKEINTRESOURCEA(id)))
        SetCursor(cursor);
}

int CMidiViewBase::GetCursorForFrame(RectFrameState state) {
    // A corner is two edge bits together, and the switch works on the integer so that such sums
    // can be cases. Opposite corners share a diagonal cursor.
    switch (static_cast<int>(state)) {
    case FrameLeft:
    case FrameRight:
        return kCursorSizeWE;
    case FrameTop:
    case FrameBottom:
        return kCursorSizeNS;
    case FrameLeft | FrameTop:
    case FrameRight | FrameBottom:
        return kCursorSizeNWSE;
    case FrameRight | FrameTop:
    case FrameLeft | FrameBottom:
        return kCursorSizeNESW;
    case FrameMove:
        return kCursorSizeAll;
    default:
        return kCursorArrow;
    }
}

// Tells which edge or corner of a note the pointer, in zoomed content pixels, would drag. It
// measures the whole tied chain, so the joins between tied pieces don't count as edges. The two
// directions are found apart and joined as bits; with neither in reach the note is moved as a
// whole.
CMidiViewBase::RectFrameState CMidiViewBase::GetRectFrameState(const CMidiRect* rect, CPoint zoomed) const {
    if (!rect)
        return FrameNone;
    const CRect tied = rect->GetTiedLogicRect();
    const CRect z(ZoomX(tied.left), ZoomY(tied.top), ZoomX(tied.right), ZoomY(tied.bottom));
    // The edge nearer the start wins where both are in reach; a span without room for a middle has no edges.
    const auto edge = [](int v, int low, int high, int lowBit, int highBit) {
        if (high - low <= 2 * kFrameGrip)
            return 0;
        if (v <= low + kFrameGrip)
            return lowBit;
        if (v >= high - kFrameGrip)
            return highBit;
        return 0;
    };
    const int state =
        edge(zoomed.x, z.left, z.right, FrameLeft, FrameRight) | edge(zoomed.y, z.top, z.bottom, FrameTop, FrameBottom);
    return state ? static_cast<RectFrameState>(state) : FrameMove;
}

void CMidiViewBase::PopupToolTip(const CString& text, bool) {
    QWidget* widget = GetSafeHwnd();
    if (!widget)
        return;
    if (text.IsEmpty()) {
        QToolTip::hideText();
        return;
    }
    const CPoint last = GetLastMousePoint();
    QToolTip::showText(widget->mapToGlobal(QPoint(last.x, last.y)), QString::fromUtf8(text.GetString()), widget);
}

// This is the view's hit test, not just a choice of cursor: it sets the hot note and the line and
// column handles that OnLButtonDown acts on. During a handle drag it leaves at once, so the handle
// taken at the press can't change under the mouse.
bool CMidiViewBase::OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message) {
    if (m_bHandleDrag)
        return true;
    if (nHitTest != 1)
        return CMidiScrView::OnSetCursor(pWnd, nHitTest, message);
    if (IsZoomToolOn()) {
        if (m_pHotRect) {
            m_pHotRect->SetSelected(false);
            InvalidateTiedChain(m_pHotRect);
        }
        m_pHotRect = m_pPrevHotRect = nullptr;
        m_nLineHandle = m_nColumnHandle = -1;
        SetCursor(CEMFPalettes::GetInstance()->GetCurrentCursor());
        return true;
    }
    const CPoint p = CursorClientPoint();
    const CPoint s = GetScrollPosition();
    const int lm = GetLeftMargin();
    const int tm = GetTopMargin();
    // The pointer in zoomed content pixels, for comparing with cells; p stays in client pixels for
    // the margins.
    const CPoint q(p.x + s.x - lm, p.y + s.y - tm);
    if (m_pHotRect)
        m_pHotRect->SetSelected(false);
    m_pPrevHotRect = m_pHotRect;
    m_pHotRect = nullptr;
    m_nLineHandle = m_nColumnHandle = -1;
    const int f = GetFirstLine();
    if (f < 0 || f >= static_cast<int>(m_lines.size()))
        return CMidiScrView::OnSetCursor(pWnd, nHitTest, message);
    int cursor = kCursorArrow;
    if (p.x > lm && p.y > tm) {
        const int count = std::min<int>(GetLineCount(), static_cast<int>(m_lines.size()));
        for (int i = f; i < count && !m_pHotRect; ++i)
            for (const CMidiMeasureRect& cell : m_lines[i]) {
                if (q.x < ZoomX(cell.left) || q.x > ZoomX(cell.right) || q.y < ZoomY(cell.top) ||
                    q.y > ZoomY(cell.bottom))
                    continue;
                m_pHotRect = cell.FindRect(q.x, q.y, m_dXZoom, m_dYZoom);
                break;
            }
        if (m_pHotRect)
            m_pHotRect->SetSelected(true);
    } else {
        if (NearBoundary(p.y, tm)) {
            m_nLineHandle = 0;
            cursor = kCursorSizeNS;
        }
        if (p.x < lm && p.y > tm) {
            long long height = 0;
            // Handle k is the lower edge of the k-th shown line, while handle 0 is the margin
            // itself. OnLButtonUp turns k back into a line index with f + k - 1, and column
            // handles count the same way from the first cell.
            for (int k = 1; f + k - 1 < GetLineCount(); ++k) {
                height += GetLineHeight(f + k - 1);
                if (NearBoundary(q.y, ZoomY(height))) {
                    m_nLineHandle = k;
                    cursor = kCursorSizeNS;
                    break;
                }
            }
        }
        if (NearBoundary(p.x, lm)) {
            m_nColumnHandle = 0;
            cursor = kCursorSizeWE;
        }
        if (p.y < tm && p.x > lm) {
            int k = 0;
            for (const CMidiMeasureRect& cell : m_lines[f]) {
                ++k;
                if (NearBoundary(q.x, ZoomX(cell.right))) {
                    m_nColumnHandle = k;
                    cursor = kCursorSizeWE;
                    break;
                }
            }
        }
    }
    // Only a change of hot note touches the tool tip and repaints, and then both the old and the
    // new chain. Otherwise each mouse move would redraw them.
    if (m_pHotRect != m_pPrevHotRect) {
        if (m_pHotRect)
            PopupToolTip(GetToolTipForRect(m_pHotRect), false);
        InvalidateTiedChain(m_pPrevHotRect);
        InvalidateTiedChain(m_pHotRect);
    }
    SetStandardCursor(cursor);
    return true;
}

// Asks Qt for the real pointer position, since OnSetCursor and OnTimer are given no point.
CPoint CMidiViewBase::CursorClientPoint() const {
    POINT p{QCursor::pos().x(), QCursor::pos().y()};
    ScreenToClient(&p);
    return CPoint(p.x, p.y);
}

void CMidiViewBase::OnLButtonUp(unsigned nFlags, CPoint point) {
    KillTimer(kAutoscrollTimer);
    const int f = GetFirstLine();
    // The press point may have been shifted by DrawSelectionRect while scrolling. Normalizing lets
    // the band be drawn in any direction.
    CRect band(m_ptPress.x, m_ptPress.y, m_ptCurrent.x, m_ptCurrent.y);
    band.NormalizeRect();
    const CSize d(point.x - m_ptPress.x, point.y - m_ptPress.y);
    CMidi* midi = GetMidi();
    const bool zoomTool = IsZoomToolOn();
    // With the zoom tool a band has to exceed kClickBand both ways; a smaller one is taken for a
    // click with a shaky hand and ends in ClickZoom. A selecting band counts at any size.
    const bool bandCounts = m_bRubberBand && (!zoomTool || (band.Width() > kClickBand && band.Height() > kClickBand));
    if ((m_bHandleDrag && f >= 0 && f < static_cast<int>(m_lines.size())) || bandCounts) {
        if (m_bRubberBand && zoomTool) {
            ZoomToRect(band);
        } else if (m_bRubberBand) {
            if (m_timeType == MidiTimeDisplay) {
                SelectRect(band);
                if (GetDocument())
                    GetDocument()->UpdateAllViews(nullptr, kMidiHintSelection, nullptr);
            }
        } else {
            if (m_nLineHandle == 0) {
                SetTopMargin(GetTopMargin() + d.cy);
                Invalidate();
            } else if (m_nLineHandle >= 1) {
                const int i = f + m_nLineHandle - 1;
                // The drag is in pixels while line heights are logical, so it is divided by the
                // zoom before SetLineHeight shares it out.
                SetLineHeight(i, GetLineHeight(i) + static_cast<int>(d.cy / m_dYZoom));
            } else if (m_nColumnHandle == 0) {
                SetLeftMargin(GetLeftMargin() + d.cx);
                Invalidate();
            } else if (m_nColumnHandle >= 1 && m_nColumnHandle <= static_cast<int>(m_lines[f].size())) {
                auto cell = std::next(m_lines[f].begin(), m_nColumnHandle - 1);
                // The new zoom puts the dragged bar line under the mouse: a measure ending at tick
                // 1920 stands at 480 px with zoom 0.25, and dragged 96 px to the right gives 576 /
                // 1920 = 0.3. An end of 0 is left out, as it would divide by zero.
                const long end = cell->m_pMeasure ? cell->m_pMeasure->GetSystem()->GetEndTime() : 0;
                if (end > 0)
                    m_dXZoom = static_cast<double>(ZoomX(cell->right) + d.cx) / end;
            }
            // The handle cases above may have stored zooms directly. Passing them through Zoom
            // clamps them, renews the scroll sizes, tells the other pane and repaints.
            Zoom(m_dXZoom, m_dYZoom);
        }
    } else if (zoomTool) {
        ClickZoom(point, kClickZoom);
    } else if (m_bShuttleDrag) {
        EndShuttle();
        m_bShuttleDrag = false;
    } else if (midi) {
        // A plain click without any drag sets the edit mark and clears the selection, then has all
        // views repaint, this one included.
        SetEditMark(ScreenToLogic(point).x);
        midi->UnselectAll(true);
        if (GetDocument())
            GetDocument()->UpdateAllViews(nullptr, kMidiHintSelection, nullptr);
    }
    m_bRubberBand = m_bHandleDrag = false;
    ReleaseCapture();
    CMidiScrView::OnLButtonUp(nFlags, point);
}

void CMidiViewBase::ClickZoom(CPoint point, double factor) {
    CRect client;
    GetClientRect(&client);
    const int lm = GetLeftMargin();
    const int tm = GetTopMargin();
    // For a click in one of the strips, the other direction is given the middle of the measure
    // area. Zoom centres that same point again, so the direction that isn't zoomed keeps its
    // scroll position but for rounding. A click in the corner does nothing.
    const CPoint centre((lm + client.right) / 2, (tm + client.bottom) / 2);
    if (point.x > lm && point.y > tm)
        Zoom(m_dXZoom * factor, m_dYZoom * factor, point);
    else if (point.x > lm)
        Zoom(m_dXZoom * factor, m_dYZoom, CPoint(point.x, centre.y));
    else if (point.y > tm)
        Zoom(m_dXZoom, m_dYZoom * factor, CPoint(centre.x, point.y));
}

void CMidiViewBase::OnRButtonUp(unsigned nFlags, CPoint point) {
    if (IsZoomToolOn())
        ClickZoom(point, 1 / kClickZoom);
    else
        CMidiScrView::OnRButtonUp(nFlags, point);
}

void CMidiViewBase::OnLButtonDblClk(unsigned nFlags, CPoint point) {
    if (IsZoomToolOn() || IsDragging())
        return;
    const int lm = GetLeftMargin();
    if (point.y < GetTopMargin() && point.x < lm) {
        OnFileSettings();
    } else if (point.y < GetTopMargin() && point.x > lm) {
        // The click is turned into content pixels, as GetSystemForXPos expects. In the empty bars
        // after the music no system is found and no dialog opens.
        if (CMidiSystem* system = GetSystemForXPos(point.x + GetScrollPosition().x - lm))
            MeasureProperties(system);
    } else {
        CMidiScrView::OnLButtonDblClk(nFlags, point);
    }
}

void CMidiViewBase::MeasureProperties(CMidiSystem* system) {
    CMidiSystemDialog dialog(system, this);
    if (dialog.DoModal() != IDOK)
        return;
    CMidi* midi = GetMidi();
    CScoreOperator* op = midi ? midi->GetOperator() : nullptr;
    if (!op)
        return;
    dialog.ApplyTo(op, system, GetMeasureForLine(system, -1));
    if (GetDocument())
        GetDocument()->UpdateAllViews(nullptr, kMidiHintRebuild, nullptr);
}

void CMidiViewBase::SelectRect(const CRect& band) {
    const CPoint s = GetScrollPosition();
    CRect zoomed(band);
    // The band comes in client pixels and is moved to zoomed content pixels once, so that it can
    // be compared with every note directly.
    zoomed.OffsetRect(s.x - GetLeftMargin(), s.y - GetTopMargin());
    bool any = false;
    long earliest = 0;
    const int count = std::min<int>(GetLineCount(), static_cast<int>(m_lines.size()));
    for (int i = std::max(0, GetFirstLine()); i < count; ++i) {
        if (m_lines[i].empty())
            continue;
        if (ZoomY(m_lines[i].front().top) > zoomed.bottom)
            break;
        if (ZoomY(m_lines[i].front().bottom) < zoomed.top)
            continue;
        for (const CMidiMeasureRect& cell : m_lines[i])
            for (CMidiRect* rect : cell.m_lstRects) {
                const CRect tied = rect->GetTiedLogicRect();
                CRect z(ZoomX(tied.left), ZoomY(tied.top), ZoomX(tied.right), ZoomY(tied.bottom));
                // A band over the stub of a note of no length takes it, as one over its drawing.
                if (z.right <= z.left)
                    z.right = z.left + CMidiRect::kStubWidth;
                CRect common;
                if (!rect->m_pEvent || !common.IntersectRect(&z, &zoomed))
                    continue;
                // Adds to the selection; nothing selected before is dropped here. The flag beside
                // earliest is needed because time 0 is a valid earliest time.
                rect->m_pEvent->Select();
                const long t = rect->m_pEvent->GetAbsTime(m_timeType);
                if (!any || t < earliest)
                    earliest = t;
                any = true;
            }
    }
    // With no note hit, the edit mark goes to the band's left edge instead of the earliest note.
    if (!any)
        earliest = ScreenToLogic(CPoint(band.left, band.top)).x;
    SetEditMark(earliest);
}

void CMidiViewBase::DrawSelectionRect(CDC* dc, CPoint point) {
    if (!m_bHandleDrag && !m_bRubberBand)
        return;
    CRect client;
    GetClientRect(&client);
    const CSize d = GetScrollOutside(point);
    CPen grey(0, 0, 0x00808080);
    CPen* oldPen = dc->SelectObject(&grey);
    if (m_bRubberBand) {
        dc->IntersectClipRect(GetLeftMargin(), GetTopMargin(), client.right, client.bottom);
        // With the pointer outside, the press point moves against the scroll step and the loose
        // corner with it: a step of 8 to the right moves the fixed corner 8 px left and the loose
        // one 8 px right. The shift is kept in the member, so OnLButtonUp works with it too.
        m_ptPress.Offset(-d.cx, -d.cy);
        CRect band(m_ptPress.x, m_ptPress.y, point.x + d.cx, point.y + d.cy);
        band.NormalizeRect();
        dc->Mac_DragRect(&band);
    } else if (m_nColumnHandle >= 0 && !m_bFirstMove) {
        VerticalLine(dc, m_ptCurrent.x, 0, client.bottom);
        VerticalLine(dc, point.x + (m_nColumnHandle >= 1 ? d.cx : 0), 0, client.bottom);
    } else if (m_nLineHandle >= 0 && !m_bFirstMove) {
        dc->MoveTo(0, m_ptCurrent.y);
        dc->LineTo(client.right, m_ptCurrent.y);
        const int y = point.y + (m_nLineHandle >= 1 ? d.cy : 0);
        dc->MoveTo(0, y);
        dc->LineTo(client.right, y);
    }
    dc->SelectObject(oldPen);
}

// ---- Playback mark

void CMidiViewBase::DrawPlaybackMark(long time, CDC* dc) {
    // With a device context given, as from OnDraw, it is used and left to the caller; with null
    // the view gets one of its own and releases it. The mark is left out when it would fall on the
    // left margin or beyond the music.
    CDC* own = dc ? nullptr : GetDC();
    CDC* target = dc ? dc : own;
    if (!target)
        return;
    CRect client;
    GetClientRect(&client);
    const int x = LogicToScreen(CPoint(time, 0)).x;
    const CSize total = GetTotalSize();
    if (x >= client.left && x < client.right && x > GetLeftMargin() && x <= GetLeftMargin() + total.cx) {
        CPen* oldPen = target->SelectObject(&m_penPlaybackMark);
        VerticalLine(target, x, 0, GetTopMargin() + std::min(total.cy, GetVisibleSize().cy) - 1);
        target->SelectObject(oldPen);
    }
    if (own)
        ReleaseDC(own);
}

void CMidiViewBase::RedrawPlaybackMark(long time, bool forward, int kind) {
    // Kind 0 moves the mark without scrolling, and a negative time removes it. Otherwise the view
    // scrolls only once the mark has left the measure area, which leaves it still for most steps.
    if (time >= 0 && kind != 0) {
        CRect client;
        GetClientRect(&client);
        const int x = LogicToScreen(CPoint(time, 0)).x;
        if (x >= client.right || x < GetLeftMargin())
            ScrollToTime(time, forward, kind, client.Width() / 10);
    }
    // The mark is drawn by OnDraw at the stored time; moving it repaints the view.
    m_nPlaybackMarkTime = time;
    Invalidate();
}

void CMidiViewBase::ScrollToTime(long time, bool forward, int kind, int offset) {
    if (kind == 0)
        return;
    CRect client;
    GetClientRect(&client);
    // Kind 1 turns a page: forward puts the time at the left edge, backward at the right. Kind 2
    // keeps it just inside the edge it is moving toward. With a client width of 850, margin 50,
    // offset 85 and the time at 2000 px, the scrolls are 2000 and 1200 for kind 1, which show it
    // at x = 50 and 850, and 1285 and 1915 for kind 2, which show it at 765 and 135.
    const int X = ZoomX(time);
    const int R = client.right;
    const int lm = GetLeftMargin();
    if (kind == 1)
        SetScrollPosition(CPoint(forward ? X : X - R + lm, GetScrollPosition().y));
    else if (kind == 2)
        SetScrollPosition(CPoint(forward ? X - R + lm + offset : X - offset, GetScrollPosition().y));
    Invalidate();
    UpdateWindow();
    CallFrameSyncronize();
}

void CMidiViewBase::SnapSelectedNotes(
    bool hasSelection, const std::function<void(CNoteSnapping&, long)>& snap,
    const std::function<void(CScoreOperator*, const std::vector<CMidiMeasure*>&)>& writeBack) {
    // Runs the caller's snap and then its write-back as one undo step. It needs a selection and
    // display time, since the snapping works on shown times. Every test that can leave early comes
    // before BeginOperation, so an opened step is always finished.
    CMidi* midi = GetMidi();
    if (!hasSelection || !midi || m_timeType != MidiTimeDisplay)
        return;
    CScoreOperator* op = midi->GetOperator();
    if (!op)
        return;
    op->BeginOperation(kStepSnapSelection);
    const long grid = GetSnapGrid();
    CNoteSnapping snapper;
    PrepareSelectionSnap(snapper, op, grid);
    std::vector<CMidiMeasure*> moved;
    // The snapper fills the local list through this pointer, so neither may outlive the call. An
    // empty list means no note moved, and the write-back is skipped.
    snapper.m_pMovedMeasures = &moved;
    snap(snapper, grid);
    if (!moved.empty())
        writeBack(op, moved);
    op->FinishOperation();
    if (GetDocument())
        GetDocument()->UpdateAllViews(nullptr, kMidiHintRebuild, nullptr);
}

void CMidiViewBase::PrepareSelectionSnap(CNoteSnapping& snapper, CScoreOperator* op, long grid) {
    snapper.m_nRoundMode = 1;
    snapper.m_bSelectedOnly = true;
    snapper.m_bDetectArythmic = false;
    snapper.m_pOperator = op;
    // A third of the grid, but at least 1: a grid of 480 gives 160, a grid of 2 gives 1.
    snapper.m_nTolerance = grid < 3 ? 1 : grid / 3;
    snapper.m_bShownTimes = true;
}

// Sorts the measures by track and reconverts each track's in one call. Tracks without a staff have
// no notation and are passed over. The list must hold no null measure.
void CMidiViewBase::ReconvertMovedMeasures(const std::vector<CMidiMeasure*>& moved, CScoreOperator* op) {
    std::vector<CMidiTrack*> tracks;
    for (CMidiMeasure* measure : moved)
        if (CMidiTrack* track = measure->GetTrack();
            track && std::find(tracks.begin(), tracks.end(), track) == tracks.end())
            tracks.push_back(track);
    for (CMidiTrack* track : tracks) {
        if (!track->GetCorrespondingStaff())
            continue;
        std::vector<CMidiMeasure*> measures;
        for (CMidiMeasure* measure : moved)
            if (measure->GetTrack() == track)
                measures.push_back(measure);
        CMidi2Score::ReconvertMeasures(measures, op);
    }
}

// ---- Dragged notes

namespace {

// A drag changes one or two bars of one part: that part's pages are laid out again from the earliest of them on.
// Without a bar to start from the whole score is laid out.
void RearrangePagesFrom(CMidiTrack* track, const std::vector<CMidiMeasure*>& measures, CScore* score) {
    CPart* part = track->GetPart() ? track->GetPart()->GetCorrespondingPart() : nullptr;
    CSystem* earliest = nullptr;
    for (CMidiMeasure* measure : measures) {
        // A measure with no counterpart in the score gives up the search for a first system, and
        // all pages are laid out.
        CMeasure* bar = measure ? measure->GetCorrespondingScoreMeasure() : nullptr;
        CSystem* system = bar ? bar->GetSystem() : nullptr;
        if (!system) {
            earliest = nullptr;
            break;
        }
        if (!earliest || system->GetIndex() < earliest->GetIndex())
            earliest = system;
    }
    if (part && earliest)
        part->RearrangePagesAfterEdit(earliest);
    else if (score)
        score->RearrangePages(nullptr);
}

} // namespace

// Carries out a finished drag: a new start, a new end or a move in time and pitch. The time is the
// new start, except for a duration change, where it is the new end. True only if something
// changed, so a note dropped where it was costs no reconversion.
bool CMidiViewBase::HandleUserOperation(CMidiTrackEvent* event, int operation, long time, int pitch) {
    if (!event || !event->GetTrack())
        return false;
    auto* document = dynamic_cast<IOperationDocument*>(GetDocument());
    CMidi* midi = GetMidi();
    if (!document || !midi)
        return false;
    auto* note = dynamic_cast<CMidiNote*>(event);
    if (note && event->GetEventType() == CMidiTrackEvent::MidiNote) {
        // The edit works on the whole tied chain from its first piece, whichever piece was
        // dragged. An event that isn't a plain note is handled by its time alone.
        note = note->GetFirstTiedNote();
        event = note;
    } else {
        note = nullptr;
    }
    const long d = note ? note->GetTotalDuration(m_timeType) : 0;
    const long start = event->GetAbsTime(m_timeType);
    // A change that leaves a note no duration is refused: the end must stay after the start.
    if (note && operation == kStepChangeStart && time >= start + d)
        return false;
    if (operation == kStepChangeDuration && (!note || time <= start))
        return false;

    CMidiTrack* track = event->GetTrack();
    const bool inScore = track->GetCorrespondingStaff() != nullptr;
    CScoreOperator* docOperator = midi->GetOperator();
    if (!docOperator)
        return false;
    std::unique_ptr<CScoreOperator> scratch;
    auto* midiDocument = midi->GetDocument();
    // For a track in the score, the direct MIDI changes run on a scratch operator, and only the
    // reconversion below is given the document's. A track without a staff is edited on the
    // document's operator itself.
    if (inScore && midiDocument)
        scratch = std::make_unique<CScoreOperator>(document, nullptr, &midiDocument->GetIDGenerator());
    CScoreOperator* op = scratch ? scratch.get() : docOperator;

    // The measures are gathered before the change and again after it, because a note moved over a
    // bar line leaves one bar and enters another, and both have to be reconverted.
    std::vector<CMidiMeasure*> measures;
    if (note)
        CMidi2Score::AddNotesMeasures(note, measures);
    else if (event->GetMeasure())
        measures.push_back(event->GetMeasure());

    bool changed = false;
    op->BeginOperation(0);
    switch (operation) {
    case kStepChangeStart:
        if (time != start) {
            if (note)
                note->OpChangeTimeAndDuration(op, time, start + d - time);
            else
                event->OpChangeTime(op, time);
            changed = true;
        }
        break;
    case kStepChangeDuration:
        if (start + d != time) {
            note->OpChangeDuration(op, time - start);
            changed = true;
        }
        break;
    case kStepMoveNote:
        if (time != start) {
            if (note)
                note->OpChangeTimeAndDuration(op, time, d);
            else
                event->OpChangeTime(op, time);
            changed = true;
        }
        // A pitch outside 0 to 127, the MIDI range, is ignored while the move in time still
        // counts, so a note dragged beyond the keyboard keeps its pitch.
        if (note && pitch >= 0 && pitch <= 127 && pitch != note->GetPitch()) {
            // Every piece of the tie chain sounds the new pitch. A note of the score changes on the MIDI side
            // only: the reconversion below brings the notation along in the document's step.
            for (CMidiNote* piece = note; piece; piece = piece->GetNextTiedNote()) {
                if (inScore)
                    piece->SetPitch(pitch);
                else
                    piece->OpChangePitch(op, pitch);
            }
            changed = true;
        }
        break;
    default:
        break;
    }
    // The step is closed before the test for a change, so the begin above always has its finish.
    op->FinishOperation();
    if (!changed)
        return false;
    if (inScore) {
        if (note)
            CMidi2Score::AddNotesMeasures(note, measures);
        else if (event->GetMeasure())
            measures.push_back(event->GetMeasure());
        CMidi2Score::ReconvertMeasures(measures, docOperator);
        RearrangePagesFrom(track, measures, document->GetScore());
    } else {
        event->RepairInstrumentsAfterMove(docOperator);
    }
    return true;
}

} // namespace nv
