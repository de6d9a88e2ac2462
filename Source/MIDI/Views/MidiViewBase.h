// The common base of the graphic MIDI views (piano roll, controllers lanes, overview). It shows one part of the
// document's model on a logic plane: x is time in ticks from the part's start, measures laid end to end; y is a
// stack of lines (pitches, tracks or lanes, as the derived view decides). A header strip at the top numbers the
// measures, a header column at the left names the lines. The base owns the layout (measure rectangles per line),
// the grid of bar and beat lines, the header fonts, both zooms with their limits, the margins, the scroll sizes,
// the answers to the model's update hints, and the mouse: hover, margin and boundary drags, the rubber band that
// selects, clicks that set the edit mark, scrubbing playback with the mouse (shuttle), autoscroll and the
// playback mark.
//
// Screen (client) position = margin + int(logic value x zoom) - scroll position.
#pragma once

#include "Source/MIDI/Views/MidiPerPartView.h"
#include "Source/MIDI/Views/MidiRect.h"
#include "Source/MIDI/Views/MidiView.h"
#include "Source/Mac/MacMFC/GDI/CFont.h"
#include "Source/Mac/MacMFC/GDI/CPen.h"

#include <functional>
#include <initializer_list>
#include <list>
#include <vector>

namespace nv {

class CMidiFrameSync;
class CMidiMeasure;
class CMidiSystem;
class CNoteSnapping;

class CMidiViewBase : public CMidiScrView, public CMidiPerPartView {
    DECLARE_DYNCREATE(CMidiViewBase)
public:
    static constexpr unsigned kCmdFileSettings = 22418;
    static constexpr unsigned kCmdShuttleOn = 32924;
    static constexpr unsigned kCmdUndo = 57643;
    static constexpr unsigned kCmdRedo = 57644;
    static constexpr unsigned kCmdUndoNarrow = 34110;
    static constexpr unsigned kCmdRedoNarrow = 34111;
    static constexpr unsigned kCmdZoom = 375;
    // A click with the zoom tool zooms in by this, a right click out.
    static constexpr double kClickZoom = 1.5;
    // A zoom-tool band this many pixels wide or high, or less, is a click.
    static constexpr int kClickBand = 5;
    static constexpr unsigned kAutoscrollTimer = 2;
    static constexpr COLORREF kSelectionShade = 0x00B4B4B4;

    CMidiViewBase();
    ~CMidiViewBase() override;

    static void RegisterActions();

    // ---- What a derived view supplies
    virtual int GetFirstLine() { return 0; }
    virtual int GetLineCount() { return 0; }
    virtual int GetNominalLineHeight() { return 0; }
    virtual int GetLineHeight(int) { return 0; }
    // The vertical zoom that makes the line y high, as dragging its lower boundary asks.
    virtual void SetLineHeight(int line, int y);
    virtual CMidiMeasure* GetMeasureForLine(CMidiSystem*, int) { return nullptr; }
    virtual CString GetToolTipForRect(CMidiRect*);
    virtual void GenerateMeasureRect(CMidiMeasureRect&, CMidiMeasure*, int) {}
    virtual void GenerateRects();
    virtual void DrawSystemHeader(CDC* dc, CMidiSystem* system, int x1, int x2, int number);
    virtual void DrawTrackHeader(CDC*, int, int, int) {}
    virtual void DrawSysHeaders(CDC* dc);
    virtual void DrawTrHeaders(CDC* dc);
    virtual void DrawNet(CDC* dc);
    virtual void DrawSelection(CDC* dc);
    virtual void DrawInternal(CDC* dc);
    virtual void DrawMeasuresInternal(CDC* dc);
    virtual CMidiPart* GetDisplayedPart() { return m_pPart; }
    void SetDisplayedPart(CMidiPart* part) override;
    virtual void UpdateTitle();
    virtual void SetXZoom(double zoom);
    virtual void SetYZoom(double zoom);
    virtual void Zoom(double x, double y);
    virtual void Zoom(double x, double y, CPoint centre);
    virtual void SetTopMargin(int margin);
    virtual void SetLeftMargin(int margin);
    virtual void SelectRect(const CRect& band);
    void SetTimeType(MidiTimeType type) override;
    virtual bool IsDragging() const { return m_bHandleDrag || m_bRubberBand || m_bShuttleDrag; }
    virtual void SetupScrollSizes();

    // ---- Commands
    // The file settings of the displayed part, the key going to the view's own measure of the first bar.
    virtual void OnFileSettings();
    virtual void OnShuttleOn();
    virtual void OnUpdateShuttleOn(CCmdUI* pCmdUI);
    virtual void OnEditUndo();
    virtual void OnUpdateEditUndo(CCmdUI* pCmdUI);
    virtual void OnEditRedo();
    virtual void OnUpdateEditRedo(CCmdUI* pCmdUI);
    // The main window's drop-down list of the undo or redo button, for this view.
    virtual void OnEditUndoNarrow();
    virtual void OnEditRedoNarrow();
    // Turns the palette's zoom tool on (remembering the tool before) or back off.
    virtual void OnZoom();
    virtual void OnUpdateZoom(CCmdUI* pCmdUI);
    // The palette's zoom tool, shared with the score view.
    static bool IsZoomToolOn();

    // ---- The editing commands the piano roll and the overview share, over what each shows (a track, a part)
    // A row of a view's command table; a null update leaves the manager's default update.
    template <class V> struct CCommandRow {
        unsigned id;
        void (V::*command)();
        void (V::*update)(CCmdUI*);
    };
    // Registers the shared rows (the clipboard family, select all, velocity and duration, delete track, paging),
    // then the view's own rows, then the note-snap family with snapUpdate.
    template <class V>
    static void RegisterEditCommands(std::initializer_list<CCommandRow<V>> own, void (V::*snapUpdate)(CCmdUI*)) {
        NVQtActionManager* manager = NVQtActionManager::Get();
        const CCommandRow<V> shared[] = {
            {V::kCmdPasteSpecial, &V::OnEditPastespecial, &V::OnUpdateHasClipboardAndTimeType},
            {V::kCmdCopy, &V::OnEditCopy, &V::OnUpdateHasSel},
            {V::kCmdPaste, &V::OnEditPaste, &V::OnUpdateHasClipboardAndTimeType},
            {V::kCmdCut, &V::OnEditCut, &V::OnUpdateHasSelAndTimeType},
            {V::kCmdErase, &V::OnEditDelete, &V::OnUpdateHasSelAndTimeType},
            {V::kCmdSelectAll, &V::OnEditSelectAll, nullptr},
            {V::kCmdVelocityDuration, &V::OnEditVelocityDuration, &V::OnUpdateHasSelAndTimeType},
            {V::kCmdDeleteTrack, &V::OnDeleteTrack, &V::OnUpdateDeleteTrack},
            {V::kCmdNextPage, &V::OnNextPage, &V::OnUpdateNextPage},
            {V::kCmdPrevPage, &V::OnPrevPage, &V::OnUpdatePrevPage},
        };
        const auto add = [manager](const CCommandRow<V>& row) {
            manager->RegisterAction<V>(row.id, NVQtActionManager::CreateCallback(row.id, row.command), row.update);
        };
        for (const CCommandRow<V>& row : shared)
            add(row);
        for (const CCommandRow<V>& row : own)
            add(row);
        for (unsigned id = kCmdSnapFirst; id <= kCmdSnapLast; ++id)
            manager->RegisterAction<V>(id, NVQtActionManager::CreateCallback(id, &V::OnNoteSnap), snapUpdate);
    }
    // Copy wants a selection in what the view shows; cut, erase and velocity/duration want display time too.
    template <class Shown> void UpdateHasSelection(CCmdUI* pCmdUI, const Shown* shown, bool needsDisplayTime) const {
        pCmdUI->Enable(shown && shown->HasSelected() && (!needsDisplayTime || m_timeType == MidiTimeDisplay));
    }
    // Paste wants a clipboard, and the pastes display time.
    void UpdateHasClipboardState(CCmdUI* pCmdUI, bool needsDisplayTime) const {
        UpdateHasClipboard(pCmdUI, !needsDisplayTime || m_timeType == MidiTimeDisplay);
    }

    // CMidiPerPartView
    CMidiPart* GetPart() override { return GetDisplayedPart(); }

    // ---- Framework
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    bool OnEraseBkgnd(CDC*) override { return true; }
    void OnHScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) override;
    void OnLButtonDown(unsigned nFlags, CPoint point) override;
    void OnLButtonUp(unsigned nFlags, CPoint point) override;
    // In the corner above the header column the file settings; on a measure number the bar's properties.
    void OnLButtonDblClk(unsigned nFlags, CPoint point) override;
    // With the zoom tool, zooms out about the point.
    void OnRButtonUp(unsigned nFlags, CPoint point) override;
    void OnMouseMove(unsigned nFlags, CPoint point) override;
    void OnTimer(std::uintptr_t nIDEvent) override;
    // The hovered event rectangle (marked, its tool tip shown) and the boundary under the mouse (the margins'
    // edges, the line boundaries in the header column, the bar lines in the header strip), and their cursor.
    bool OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message) override;
    void OnDraw(CDC* dc) override;
    void OnInitialUpdate() override;
    void OnActivateView(bool bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnUpdate(CView* sender, long long hint, CObject* hintObject) override;
    void ZoomIn() override;
    void ZoomOut() override;

    // ---- Conversions and queries
    CPoint ScreenToLogic(CPoint p) const;
    CRect ScreenToLogic(const CRect& r) const;
    CPoint LogicToScreen(CPoint p) const;
    CRect LogicToScreen(const CRect& r) const;
    int GetLineFromScreenPoint(int y);
    CMidiSystem* GetSystemForXPos(int x);
    void ZoomToRect(const CRect& r);
    // The autoscroll amount for a mouse point outside the measure area; (0, 0) inside it.
    CSize GetScrollOutside(CPoint point) const;
    // The model's edit mark moves to the snapped time; the other MIDI views are told.
    void SetEditMark(long time);
    // A note's start, end or position dragged to time (44152 start, 44153 end, 44154 move; a move may give the
    // note's new pitch as well, -1 keeps it). False when nothing changed, and for a change that would leave the
    // note no duration.
    bool HandleUserOperation(CMidiTrackEvent* event, int operation, long time, int pitch = -1);
    // Shows text as a tool tip at the last mouse position; an empty text hides it.
    void PopupToolTip(const CString& text, bool);
    // Sets a standard cursor (32512 arrow, 32644 W-E, 32645 N-S ...) on the view.
    void SetStandardCursor(int id);
    // Which edges of a rectangle under the mouse a drag would take (bits), or the whole rectangle.
    enum RectFrameState : int {
        FrameNone = 0,
        FrameLeft = 1,
        FrameTop = 2,
        FrameRight = 4,
        FrameBottom = 8,
        FrameMove = 15,
    };
    // The sizing cursor of a frame state: W-E for a side, N-S for top or bottom, the diagonals for corners, size
    // all for a move, the arrow for anything else.
    static int GetCursorForFrame(RectFrameState state);
    // How many zoomed pixels from an edge of a rectangle still grip that edge.
    static constexpr int kFrameGrip = 3;
    // The frame state of a point in zoomed logic pixels over a rectangle's whole tied chain: the edges within
    // the grip; a chain too short (or too low) for two grips and a middle offers no edge on that axis.
    RectFrameState GetRectFrameState(const CMidiRect* rect, CPoint zoomed) const;
    int GetLineHandle() const { return m_nLineHandle; }
    int GetColumnHandle() const { return m_nColumnHandle; }
    CMidiRect* GetHotRect() const { return m_pHotRect; }
    void DrawPlaybackMark(long time, CDC* dc);
    void RedrawPlaybackMark(long time, bool forward, int kind);
    void ScrollToTime(long time, bool forward, int kind, int offset);
    // The MIDI frame that hosts the view, or null.
    CMidiFrameSync* GetMidiFrame() const;
    void CallFrameSyncronize();

    double GetXZoom() const { return m_dXZoom; }
    double GetYZoom() const { return m_dYZoom; }
    long long GetTotalTicks() const { return m_nTotalTicks; }
    const std::vector<CMidiMeasureLine>& GetLines() const { return m_lines; }
    long long GetPlaybackMarkTime() const { return m_nPlaybackMarkTime; }
    static bool IsShuttleOn() { return m_bShuttle; }
    static void SetShuttleOn(bool on) { m_bShuttle = on; }

    static constexpr unsigned kStepChangeStart = 44152;
    static constexpr unsigned kStepChangeDuration = 44153;
    static constexpr unsigned kStepMoveNote = 44154;

    // A snapper for the "Snap notes" step of the views: the selected events' starts to the nearest grid point and
    // their durations up to whole grid steps, within a third of the grid (a tick below 3), through op, by
    // the times the views show (the event list's snap too).
    static void PrepareSelectionSnap(CNoteSnapping& snapper, CScoreOperator* op, long grid);
    // The moved measures of a snap (in MidiMeasureComparer order, of one track or several) written again into
    // the score, track by track: a bar in which nothing moved keeps its notation as it stands.
    static void ReconvertMovedMeasures(const std::vector<CMidiMeasure*>& moved, CScoreOperator* op);

protected:
    // Scrubbing playback with the mouse: the model switches to shuttle playback and jumps to time (false, nothing
    // started, without a model); the position follows the mouse; at the release playback stops where it is.
    virtual bool BeginShuttle(long time);
    virtual void ShuttleTo(long time);
    virtual void EndShuttle();
    // Where the mouse is, in client coordinates (the autoscroll timer asks).
    virtual CPoint CursorClientPoint() const;
    static constexpr unsigned kStepSnapSelection = 44198; // "Snap notes"
    // The "Snap notes" step of a view's selection (44198), in display time only and with something selected:
    // snap runs the prepared snapper over the shown part or track at the grid, writeBack hands the measures whose
    // notes moved to the notation (or corrects the instruments) in the same step; then every view is rebuilt. A
    // snap that moves nothing writes nothing back and leaves the document as it was.
    void SnapSelectedNotes(bool hasSelection, const std::function<void(CNoteSnapping&, long)>& snap,
                           const std::function<void(CScoreOperator*, const std::vector<CMidiMeasure*>&)>& writeBack);
    // The zoom counts pixels a tick, so a file of a fine division (10,080 ticks a quarter) drew bars ten and twenty
    // times as wide as one of 480, its first screen a stretch of its first beat without a bar number: above
    // kWidestDivision ticks a quarter a view starts with a quarter as wide as at that division. A pane below another
    // takes the other's zoom. Once a view.
    static constexpr long kWidestDivision = 960;
    void FitXZoomToDivision(const CMidi* midi);
    // Called before the cells of each shown line are made, line after line.
    virtual void PrepareLine(int) {}
    void ResizeFonts(CDC* dc);
    // The zoom tool's click at a client point, by factor on the axes of where it fell: both in the measure area,
    // the horizontal one in the header strip, the vertical one in the header column.
    void ClickZoom(CPoint point, double factor);
    // The "Measure Properties" dialog for the bar of a measure number; after OK its values as one undo step.
    void MeasureProperties(CMidiSystem* system);
    void DrawSelectionRect(CDC* dc, CPoint point);
    // The frame a derived view's drag shows: stored with its clip rectangle and the scrolling it asks for, and
    // drawn as a drag rectangle at the next paint (DrawInvertedFrame(dc)). The zoomed form takes logic
    // rectangles and clips to the measure area.
    void DrawInvertedFrame(CRect old, CRect frame, CRect clip, CSize scroll);
    void DrawInvertedZoomedFrame(CRect oldLogic, CRect newLogic, CSize scroll);
    void DrawInvertedFrame(CDC* dc);
    // The visible part of the measure area in zoomed logic pixels: scroll position to scroll position + client
    // size less the margins.
    CRect VisibleZoomedArea() const;
    void InvalidateTiedChain(CMidiRect* rect);
    // The other pane of the hosting frame takes this view's left margin, horizontal zoom and scroll position.
    void FollowInOtherPane();
    int ZoomX(long long v) const { return static_cast<int>(v * m_dXZoom); }
    int ZoomY(long long v) const { return static_cast<int>(v * m_dYZoom); }

    double m_dXZoom = 0.175;
    double m_dYZoom = 0.25;
    double m_dMinXZoom = 0.01;
    // The view's zoom has been fitted to its model's division (FitXZoomToDivision), once.
    bool m_bXZoomFitted = false;
    double m_dMaxXZoom = 400;
    double m_dMinYZoom = 0.1;
    double m_dMaxYZoom = 100;
    long long m_nTotalTicks = 0;
    CMidiPart* m_pPart = nullptr;
    std::vector<CMidiMeasureLine> m_lines;
    CMidiRect* m_pHotRect = nullptr;
    CMidiRect* m_pPrevHotRect = nullptr;
    int m_nLineHandle = -1;
    int m_nColumnHandle = -1;
    bool m_bHandleDrag = false;
    bool m_bFirstMove = false;
    bool m_bRubberBand = false;
    CPoint m_ptPress{0, 0};
    CPoint m_ptCurrent{0, 0};
    COLORREF m_crBackground = 0x00D0E0E0;
    bool m_bShuttleDrag = false;
    bool m_bLeftMarginChanged = true;
    bool m_bTopMarginChanged = true;
    bool m_bXZoomChanged = true;
    bool m_bYZoomChanged = true;
    int m_nMaxLineFontPoints = 20;
    int m_nMaxHeaderFontPoints = 20;
    CFont m_fontLine;
    CFont m_fontHeader;
    CPen m_penPlaybackMark{0, 1, 0x0080A000};
    CPen m_penBeat{0, 1, 0x00E08080};
    CPen m_penBar{0, 1, 0x000000A0};
    CPen m_penFrame{0, 2, 0x00000000};
    CPen m_penEditMark{0, 1, 0x000000FF};
    long long m_nPlaybackMarkTime = -1;
    CPoint m_ptMouse{0, 0};
    // A drag frame waiting for the next paint, in client coordinates.
    bool m_bInvertedFramePending = false;
    CRect m_rectInvertedFrame{0, 0, 0, 0};
    CRect m_rectInvertedClip{0, 0, 0, 0};
    CSize m_sizeInvertedScroll{0, 0};
    static bool m_bShuttle;
};

} // namespace nv
