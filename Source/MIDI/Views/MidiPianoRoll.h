// The piano roll: one track of one part, a keyboard down the left edge with one line per pitch (127 at the top),
// every note a bar in its pitch's line from its start to its end, as thick as its velocity, in its instrument's
// colour; the track's program changes stand as small triangles in the header strip above the notes. Time runs
// across all measures of the part as the graphic view base lays them out.
//
// The keyboard sounds the key under the mouse through the preview-note player; a press on a note bar drags it (its
// middle moves it in time and pitch, its ends move its start or its end), snapped to the model's grid, applied as
// one undo step at the release.
#pragma once

#include "Source/MIDI/Views/MidiControllersView.h"
#include "Source/MIDI/Views/MidiPerPartView.h"
#include "Source/MIDI/Views/MidiViewBase.h"

#include <QFontMetrics>
#include <QString>

#include <list>

namespace nv {

class CMidiInstrument;
class CMidiNote;
class CMidiProgramChange;

class CMidiPianoRoll : public CMidiViewBase, public CMidiPerTrackView, public IMidiInstrumentSelection {
    DECLARE_DYNCREATE(CMidiPianoRoll)
public:
    static constexpr unsigned kCmdNextPage = 32808;
    static constexpr unsigned kCmdPrevPage = 32807;
    static constexpr unsigned kCmdPasteSpecial = 22457;
    static constexpr unsigned kCmdCopy = 57634;
    static constexpr unsigned kCmdPaste = 57637;
    static constexpr unsigned kCmdCut = 57635;
    static constexpr unsigned kCmdErase = 57632;
    static constexpr unsigned kCmdSelectAll = 57642;
    static constexpr unsigned kCmdDeleteTrack = 22460;
    static constexpr unsigned kCmdProgramChange = 22464;
    static constexpr unsigned kCmdVelocityDuration = 22465;
    static constexpr unsigned kCmdRecord = 22442;
    static constexpr unsigned kStepSnapNotes = 44198;
    static constexpr unsigned kStepInsertEvent = 44181;
    static constexpr unsigned kStepChangeVelocity = 44143;
    static constexpr unsigned kStepAddNote = 44186;
    static constexpr int kLineHeight = 256;
    static constexpr int kLineCount = 128;
    static constexpr int kNoteAreaHeight = kLineHeight * kLineCount;
    // A note bar's ends: a press this many pixels from either end moves that end, not the whole note.
    static constexpr int kEndGrip = 3;

    CMidiPianoRoll();
    ~CMidiPianoRoll() override;

    static void RegisterActions();

    // ---- Geometry
    // The top of the pitch's line in logic units.
    static int GetLogicYPosForPitch(int pitch) { return (127 - pitch) * kLineHeight; }
    // The pitch of the line under a client y.
    int GetPitchFromYPos(int y);
    // C#, D#, F#, G# and A#.
    static bool IsBlackKey(int pitch);
    // Half the thickness of a note bar of the velocity, never below minHalf.
    static int NoteHalfHeight(int velocity, int minHalf);
    // Where a C key's octave label stands, from the label font's metrics: its capitals and digits centred in the
    // key's row (top to bottom), its right end a few pixels inside the keyboard's right edge. Empty when the text
    // is taller than the row or wider than the keyboard, so that a label is never cut or drawn over another key,
    // and when the font is too small to read.
    static CRect GetKeyLabelRect(const QFontMetrics& metrics, const QString& text, int top, int bottom, int leftMargin);
    // The vertical scale of the program-change strip (logic units to pixels).
    double ProgramChangeScale() const { return GetTopMargin() * 0.55 / 256; }

    // ---- Graphic view base
    int GetLineCount() override { return m_pTrack ? kLineCount : 0; }
    int GetNominalLineHeight() override { return kLineHeight; }
    int GetLineHeight(int) override { return kLineHeight; }
    CMidiMeasure* GetMeasureForLine(CMidiSystem* system, int line) override;
    CString GetToolTipForRect(CMidiRect* rect) override;
    void GenerateRects() override;
    using CMidiViewBase::GenerateMeasureRect;
    void GenerateMeasureRect(CMidiMeasureRect& notes, CMidiMeasureRect& programChanges, CMidiMeasure* measure);
    void DrawTrackHeader(CDC* dc, int top, int bottom, int line) override;
    void DrawTrHeaders(CDC* dc) override;
    void DrawSelection(CDC* dc) override;
    void DrawInternal(CDC* dc) override;
    void DrawMeasuresInternal(CDC* dc) override;
    void SetDisplayedPart(CMidiPart* part) override;
    void UpdateTitle() override;
    void SelectRect(const CRect& band) override;
    bool IsDragging() const override { return CMidiViewBase::IsDragging() || m_bNoteDrag; }

    // ---- Own
    virtual void DrawProgramChanges(CDC* dc);
    virtual CMidiTrack* GetDisplayedTrack() { return m_pTrack; }
    void SetDisplayedTrack(CMidiTrack* track) override;
    int GetSelectedVoiceOrChannel() override { return 0; }
    CMidiTrack* GetTrack() override { return m_pTrack; }
    // Fits the track's pitch range (48 to 72 without notes) into the window.
    void AutoViewSetup();
    // The client rectangle of a program-change mark; empty for null.
    CRect GetClientPChRect(CMidiPChRect* rect);
    const std::list<CMidiMeasureRect>& GetProgramChangeRects() const { return m_lstPChMeasureRects; }

    // Sounds the key under a client point (the right quarter of a black key's line sounds the white key beside
    // it); the same key again sounds nothing new.
    void PlayKeyPitch(CPoint point);
    bool IsKeyPlaying() const { return m_bKeyPlaying; }
    int GetLastKeyPitch() const { return m_nLastKeyPitch; }

    // The displayed track's instrument for voice 0, found or made in the model's instrument list; the lane below
    // gives new controller events this instrument.
    CMidiInstrument* GetSelectedInstrument() override;
    // The track's program change exactly at time, or a new one inserted there with the instrument in force then.
    // A new one is made inside an operation "Insert midi event" left open for the caller; op receives that
    // operator (null when none was opened), created whether the change is new.
    static CMidiProgramChange* GetProgramChangeForTime(CMidi* midi, CMidiTrack* track, int voice, CScoreOperator*& op,
                                                       long time, bool* created);
    CMidiProgramChange* GetProgramChangeForTime(CScoreOperator*& op, long time);

    // ---- Note drag
    // What a press at a client point over a note bar would do: 44154 move, 44152 start, 44153 end; 0 for none.
    int NoteDragModeAt(CPoint point);
    // Starts a drag of note pressed at a client point in one of the drag modes: 44154 move, 44152 start, 44153 end,
    // 44143 velocity (the note's velocity follows the vertical movement, applied at once, one step until the
    // release), 44186 add (the line's pitch under the mouse at the time snapped from the press; note may be null).
    // A press on a bar starts the first three; nothing in the program starts the last two.
    void BeginNoteDrag(CMidiNote* note, int mode, CPoint press);
    bool IsNoteDragging() const { return m_bNoteDrag; }
    int GetNoteDragMode() const { return m_nDragMode; }
    long GetNoteDragTime() const { return m_nDragTime; }
    int GetNoteDragPitch() const { return m_nDragPitch; }

    // ---- Commands
    virtual void OnNextPage();
    virtual void OnPrevPage();
    virtual void OnUpdateNextPage(CCmdUI* pCmdUI);
    virtual void OnUpdatePrevPage(CCmdUI* pCmdUI);
    virtual void OnRecord();
    virtual void OnUpdateRecord(CCmdUI* pCmdUI);
    virtual void OnDeleteTrack();
    virtual void OnUpdateDeleteTrack(CCmdUI* pCmdUI);
    virtual void OnEditPastespecial();
    virtual void OnEditCopy();
    virtual void OnEditPaste();
    virtual void OnEditCut();
    virtual void OnEditDelete();
    virtual void OnEditSelectAll();
    virtual void OnEditProgramChange();
    virtual void OnUpdateEditProgramChange(CCmdUI* pCmdUI);
    virtual void OnEditVelocityDuration();
    virtual void OnUpdateHasSel(CCmdUI* pCmdUI);
    virtual void OnUpdateHasSelAndTimeType(CCmdUI* pCmdUI);
    virtual void OnUpdateHasClipboard(CCmdUI* pCmdUI);
    virtual void OnUpdateHasClipboardAndTimeType(CCmdUI* pCmdUI);
    void OnNoteSnap(unsigned id) override;
    // The paste an accepted "Paste Special" dialog asks for, in display time only, into this track.
    bool OnEditPastespecialAccepted(const CMidiPasteSpecialValues& values);
    // Where pastes and program changes go: the edit mark, 0 when negative.
    long EditMarkTime() const;
    // This view stands in one of the document's record-target slots.
    bool IsRecordTarget() const;

    // ---- Framework
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, long long hint, CObject* hintObject) override;
    void OnLButtonDown(unsigned nFlags, CPoint point) override;
    void OnLButtonUp(unsigned nFlags, CPoint point) override;
    void OnMouseMove(unsigned nFlags, CPoint point) override;
    bool OnMouseWheel(unsigned nFlags, short zDelta, CPoint pt) override;
    void OnRButtonDown(unsigned nFlags, CPoint point) override;
    void OnRButtonUp(unsigned nFlags, CPoint point) override;
    bool OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message) override;

protected:
    // The note rectangle under a client point and the mode a press there starts.
    CMidiRect* NoteRectAt(CPoint point, int& mode);
    // The snapped time and the line's pitch the drag has reached at a client point.
    void TrackNoteDrag(CPoint point);
    // The velocity drag's step at a client point: the vertical movement since the reference, in velocity units.
    void DragVelocity(CPoint point);
    void EndNoteDrag(CPoint point);
    void ClearKeyboardCursor();

    int m_nMinNoteHalfHeight = 3;
    CMidiTrack* m_pTrack = nullptr;
    bool m_bKeyPlaying = false;
    int m_nLastKeyPitch = -1;
    std::list<CMidiMeasureRect> m_lstPChMeasureRects;

    bool m_bNoteDrag = false;
    CMidiNote* m_pDragNote = nullptr;
    int m_nDragMode = 0;
    long m_nDragTime = 0;
    long m_nDragGrab = 0;
    int m_nDragPitch = -1;
    bool m_bVelocityStepOpen = false;
};

} // namespace nv
