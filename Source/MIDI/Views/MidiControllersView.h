// The controllers lane under the piano roll: one lane as wide as the part's measures above it that shows one kind
// of value of the displayed track over time: the velocity of each note as a stick, or the tempo or one MIDI
// controller as a stepped line. A combo box in the header corner chooses the lane; a scale in the header column
// labels the values. Time runs exactly as in the pane above, so the two panes scroll and zoom together through
// the frame.
//
// The lane also carries a value drag (nothing starts one yet): each mouse movement redraws the values between its
// last and its current point, and the release makes the whole drag one undo step.
//
// Lane geometry: one line 128 logic units high; a value v stands at y = 127 - v, a tempo of b beats per minute at
// 127 + (127 b - 2540) / -280 (20 BPM at the bottom, 300 at the top).
#pragma once

#include "Source/MIDI/Views/MidiViewBase.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace nv {

class CMidiControllersView;
class CMidiInstrument;
class CScoreOperator;
class CMidiTrack;

// What the pane beside the lane offers as the instrument of new controller events of a staff's track: the piano
// roll's selected instrument. Null when it has none; a pane without this interface offers none either.
class IMidiInstrumentSelection {
public:
    virtual ~IMidiInstrumentSelection() = default;
    virtual CMidiInstrument* GetSelectedInstrument() = 0;
};

// A velocity stick or a segment of the tempo or controller line; the view draws the lane itself.
class CMidiControllerRect : public CMidiRect {
public:
    explicit CMidiControllerRect(CMidiTrackEvent* event) : CMidiRect(event) {}
    void Draw(CDC*, double, double, int) override {}
};

// The lane chooser: "VELOCITY", "TEMPO", then the controllers 1 to 127 (item data 255, 254, then the number).
class CGrCtControllerCmb : public CComboBox {
public:
    static constexpr unsigned kControlId = 32972;
    static constexpr unsigned kTextVelocity = 33128;
    static constexpr unsigned kTextTempo = 33129;
    static constexpr unsigned kTextFirstController = 33000;
    static constexpr DWORD_PTR kDataVelocity = 255;
    static constexpr DWORD_PTR kDataTempo = 254;

    CGrCtControllerCmb();
    ~CGrCtControllerCmb() override = default;

    bool CreateControllerCmb(CMidiControllersView* view, int width, int height);
    // Puts the selection field at the bottom of the header corner width wide and height high.
    void AdjustControllerCmb(int width, int height);
    // The selection field's height in a header corner height pixels high.
    static int FieldHeightFor(int height);
    // The text of an item by its data.
    static CString ItemText(DWORD_PTR data);

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void MeasureItem(MEASUREITEMSTRUCT* lpMeasureItemStruct) override;
    void DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct) override;
    bool OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message) override;

private:
    CMidiControllersView* m_pView = nullptr; // not owned
    int m_nCursor;
};

class CMidiControllersView : public CMidiViewBase, public CMidiPerTrackView {
    DECLARE_DYNCREATE(CMidiControllersView)
public:
    static constexpr unsigned kCmdNextPage = 32808;
    static constexpr unsigned kCmdPrevPage = 32807;
    static constexpr int kLaneHeight = 128;
    static constexpr int kLaneVelocity = 0;
    static constexpr int kLaneTempo = 1;
    static constexpr int kInitialTempo = 120;
    static constexpr int kInitialValue = 85;
    static constexpr COLORREF kVelocityColor = 0x0000AA00;
    static constexpr COLORREF kLineColor = 0x000080FF;
    static constexpr unsigned kStepChangeVelocity = 44143;   // "Change note velocity"
    static constexpr unsigned kStepChangeController = 44147; // "Change controller value"

    CMidiControllersView();
    ~CMidiControllersView() override;

    static void RegisterActions();
    // Where a tempo stands in the lane (logic y).
    static int TempoHeight(long bpm);
    // The value units between two labels of a scale that needs density units per 15 pixels: 1, 2, 5, 10 ... 100,
    // and on in the same steps (200, 500, 1000 ...) for a lane too low for those.
    static int ScaleStep(int density);
    // The labelled values of a scale from min to max between top and bottom, each with its y; none for a lane
    // without height.
    static std::vector<std::pair<int, int>> ScaleTicks(int top, int bottom, int min, int max);
    // The tempo a value drag sets at lane height y: 20 beats per minute at the bottom (127), 300 at the top.
    static long DragTempo(int y);
    // The stored value a value drag gives a controller at lane height y: 127 - y, in the upper seven of the
    // fourteen bits that the controllers below 32 keep.
    static int DragControllerValue(int controller, int y);

    int GetLineCount() override { return 1; }
    int GetNominalLineHeight() override { return kLaneHeight; }
    int GetLineHeight(int) override { return kLaneHeight; }
    CMidiMeasure* GetMeasureForLine(CMidiSystem* system, int line) override;
    void GenerateMeasureRect(CMidiMeasureRect& cell, CMidiMeasure* measure, int line) override;
    void GenerateRects() override;
    void DrawTrackHeader(CDC* dc, int top, int bottom, int line) override;
    void DrawSelection(CDC*) override {}
    void DrawInternal(CDC* dc) override;
    void SetDisplayedPart(CMidiPart* part) override;
    void UpdateTitle() override;
    void SetTopMargin(int margin) override;
    void SetLeftMargin(int margin) override;
    void SetupScrollSizes() override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(unsigned nType, int cx, int cy) override;
    void OnLButtonDown(unsigned nFlags, CPoint point) override;
    void OnLButtonUp(unsigned nFlags, CPoint point) override;
    void OnMouseMove(unsigned nFlags, CPoint point) override;
    bool OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message) override;
    void OnUpdate(CView* sender, long long hint, CObject* hintObject) override;
    void OnNoteSnap(unsigned id) override;

    virtual CMidiTrack* GetDisplayedTrack() { return m_pTrack; }
    void SetDisplayedTrack(CMidiTrack* track) override;
    virtual void OnControllerCmbChange();
    virtual void OnNextPage();
    virtual void OnPrevPage();
    virtual void OnUpdateNextPage(CCmdUI* pCmdUI);
    virtual void OnUpdatePrevPage(CCmdUI* pCmdUI);

    // CMidiPerTrackView
    CMidiTrack* GetTrack() override { return m_pTrack; }

    // ---- The value drag, between two logic points of the lane (y within 0 to 127). The change of each mouse
    // movement joins the operator's open step, which the release closes: one undo step per drag.
    // The sticks between the two x take the velocity 127 - y of the line between the points at their x.
    void OnVelocityChange(CPoint from, CPoint to);
    // The tempo line between the two x, then every MIDI view is told of the new tempo.
    void OnTempoChange(CPoint from, CPoint to);
    // The tempo changes strictly between the two x go; the right-hand point takes the tempo of the current
    // point's height. Multi-measure systems keep theirs.
    void UpdateTempoController(CPoint from, CPoint to);
    // The tempo at t (real ticks from the system's start): set on the change standing exactly there, else a new
    // change.
    void InsertTempoSymbol(CMidiSystem* system, long t, long bpm);
    // As the tempo line, for the lane's controller in the displayed track; the instruments are then handed out
    // anew and every MIDI view is updated.
    void UpdateOtherController(CPoint from, CPoint to);
    // The lane's controller at t (real ticks from the measure's system start) takes value (seven bits): every
    // event of it standing exactly there changes, else new ones are made (one per instrument the track's new
    // events play on).
    void InsertOtherSymbol(CMidiMeasure* measure, long t, int value);

    int GetController() const { return m_nController; }
    CGrCtControllerCmb* GetControllerCmb() const { return m_pControllerCmb.get(); }
    const std::vector<std::int32_t>& GetLastValues() const { return m_pnLastValues; }

protected:
    void DrawScale(CDC* dc, int top, int bottom, int min, int max);
    // The value array made anew for the part on show: one entry per measure rectangle, never fewer than the
    // part's systems, each at the lane's starting value.
    void MakeLastValues();

    CMidiTrack* m_pTrack = nullptr;
    std::unique_ptr<CGrCtControllerCmb> m_pControllerCmb;
    bool m_bDragging = false;
    CPoint m_ptLastDrag{0, 0};
    std::vector<std::int32_t> m_pnLastValues;
    int m_nController = kLaneVelocity;

private:
    // The press went on to the base, so its release does too; a release after an ignored press would set the
    // edit mark and drop the selection of a press that did nothing.
    bool m_bBaseHasPress = false;

    void GenerateVelocityRects(CMidiMeasureRect& cell, CMidiMeasure* measure);
    // The tempo lane (tempo true) and the controller lanes share one walk over value events.
    void GenerateValueRects(CMidiMeasureRect& cell, CMidiMeasure* measure, bool tempo);
    // The logic height of a value of the lane on show.
    int ValueHeight(int value) const;
    // The last value of system s, or the lane's starting value outside the array.
    int LastValue(int s) const;
    void DrawValueLine(CDC* dc, const CMidiMeasureRect& cell, const CRect& zoomed);
    void AdjustCombo();
    // Whether event is one the tempo lane (tempo true) or the lane's controller shows; its value in value.
    bool IsLaneEvent(CMidiTrackEvent* event, bool tempo, int* value) const;
    // A client point of the drag in logic coordinates, its height held within the lane.
    CPoint DragPoint(CPoint client) const;
    // The document's operator with a step open (opened under step when none is).
    CScoreOperator* DragOperator(unsigned step);
    // The cell of the lane that holds logic x, or null.
    const CMidiMeasureRect* CellAt(long x) const;
    // The lane's events (tempo or the lane's controller) whose logic x lies strictly between lo and hi, outside
    // multi-measure systems.
    std::vector<CMidiTrackEvent*> LaneEventsBetween(long lo, long hi, bool tempo) const;
    // The cell of logic x and the real time there from its system's start; null outside a plain (single-measure)
    // system.
    const CMidiMeasureRect* InsertionCell(long x, long* t) const;
    // The lane's events in measure at real time t from its system's start.
    std::vector<CMidiTrackEvent*> LaneEventsAt(CMidiMeasure* measure, long t, bool tempo) const;
    // Removes the lane's events strictly between the two x; answers the cell of the right-hand point with the
    // time there in t, or null where nothing is to be set (outside the lane, in a multi-measure system).
    const CMidiMeasureRect* ReplaceBetween(CScoreOperator* op, CPoint from, CPoint to, bool tempo, long* t);
    // The instruments a new controller event of the displayed track plays on.
    std::vector<CMidiInstrument*> NewControlInstruments();
};

} // namespace nv
