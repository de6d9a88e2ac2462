// The editing context of one score view: it stands between the view and the score. It owns the view's drawing
// context, knows the part, page, line and staff row the user works on, lays the score out again whenever the
// score's layout counter has moved since its last pass, paints, highlights the symbol under the pointer, keeps
// the selection and the rubber band, answers hit tests and runs the mouse gestures of the palette tools.
//
// The current position is kept as indexes (page in the score's list of all pages, line on the page, row in the
// line); the layout pass resolves them to objects and clamps each to what exists, so pointers into the derived
// page model never outlive a rebuild. Every reader of the layout first compares the layout counter with the one
// seen at the last pass (CheckLayout).
//
// Points reach the context in view pixels of the whole scrolled area, less the ruler bands; CPointEx adds the
// same point at 100 % zoom. Everything runs on the user-interface thread.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/Score/Pagging/PageDrawContext.h"
#include "Source/Score/Pagging/PointEx.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/ShadowNote.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nv {

enum AutoTupletsGroup : int;
enum ENF_DURATION : int;
enum LongChunkSubType : int;

class CBarlineChunk;
class CBitmap;
class CChunk;
class CChunkListManager;
class CDC;
class CDurString;
class CDurationChunk;
class CDynaSymbolChunk;
class CExpressionChunk;
class CSystem;
class CDynamicCommonChunk;
class CGuitarChordChunk;
class CLongChunkData;
class CNoteChunk;
class CRestChunk;
class CStaff;
class CStemChunk;
class CTabulatureNoteChunk;
class CTabulatureStemChunk;
class CVerticalEventChunk;
class CENFPage;
class CENFStaff;
class CENFSystem;
class CLongPedalChunkData;
class CLongPedalStepChunk;
class CChunk;
class CMeasure;
class CMidiChunk;
class CNVRuler;
class CPart;
class CPageInfoManager;
class CProgressInterface;
struct CFormatScoreValues;
class CScore;
class CScoreOperator;
class CSelection;
class CSelectionRect;
class CStaffPropRect;
class CStaffRect;
class CTabulatureNoteChunk;
class IScoreContextView;

// Application setting: the active staff row is marked.
inline constexpr unsigned kShowActiveStaffSetting = 65;

class CScoreContext : public CPageDrawContext {
public:
    // Mouse drag states.
    enum : unsigned { kIdle = 0, kSelectSymbols = 2, kSelectMeasures = 3, kZoomRect = 6, kZoomOut = 7 };
    // Timers the context runs on its view.
    enum : unsigned { kAutoScrollTimer = 2, kMeasureUpdateTimer = 4, kTabEditTimer = 7 };
    // Application setting: seconds after which typing a tablature note's fret ends (0: never).
    static constexpr unsigned kTabEditSecondsSetting = 70;
    static constexpr int kDefaultTabEditSeconds = 4;
    // Kinds of GoTo.
    enum : int { kGoToPart = 0, kGoToPage = 1, kGoToMeasure = 2 };

    CScoreContext(CScore* score, CScoreOperator* op, IScoreContextView* view);
    ~CScoreContext() override;
    CScoreContext(const CScoreContext&) = delete;
    CScoreContext& operator=(const CScoreContext&) = delete;

    CScore* GetScore() const { return m_pScore; }
    CScoreOperator* GetOperator() const { return m_pOperator; }
    CScoreDC& GetDC() { return m_DC; }

    // ---- Layout and painting

    // The layout pass: resolves and clamps the indexes, lays the score out and forgets the highlighted
    // rectangle. False without pages, or when the current page has no lines (the old layout then stays).
    bool Validate_Correct() override;
    // The layout pass when the score's layout counter moved since the last one.
    bool CheckLayout();
    // Lays the current part out again, then the layout pass.
    void RearrangePages();
    // The same after an edit that changed one bar or one line of the current part only (symbols, widths or
    // vertical distances): only the pages that the change moves are laid out again.
    void RearrangePagesAfterEdit(CSystem* bar);
    void DrawScore(CDC* dc, CRect& clip);
    // Paints the rectangle of the view (in either corner order) as printed into an image on the clipboard;
    // nothing for null or an empty rectangle.
    void CopyBitmapFromSelection(CRect* rect);
    // The page-image pane's paint: every page in view draws its scanned image, zoomed once and kept while the page
    // or a neighbour is in view and until the zoom or the images change. The long view has no pages to put
    // images beside: it draws none.
    void DrawImages(CDC* dc, CRect& clip);
    CDC* GetDrawingContext();
    void ReleaseDC(CDC* dc);
    // The zoom percentage; the next reader lays out again (the row geometry is zoomed).
    void SetZoom(double zoom);
    double GetZoom() const { return m_DC.GetZoom(); }
    // Drops the zoomed page images; the page-image pane gets one empty slot per associated page again.
    void RecreateZoomedImages();
    void RemoveZoomedImages();
    // The memory the zoomed page images hold, in bytes: their pixmaps and any pixel buffers beside them.
    long long GetZoomedImagesBytes() const;
    // The workspace the pages cover, in pixels at the current zoom.
    void GetWorkspaceDimension(int& width, int& height);
    void NextPage();
    void PrevPage();
    bool IsCurrentPageLast() const;
    // The page under the point becomes current; true when it changed.
    bool FindActivePage(CPointEx& point);
    // The page that covers the most of the shown rectangle (zoomed pixels, the coordinates of the pages' zoomed
    // rectangles) becomes current; true when it changed. Nothing when no page shows.
    bool FollowShownPage(const CRect& shown);
    // The pointer's place on the current page in the view's position pane, or nothing when the point lies off
    // that page.
    void ShowPointerPosition(const CPointEx& point);

    // ---- Current position

    CPart* GetCurrentPart() const { return m_pCurrentPart; }
    CENFPage* GetCurrentPage() const { return m_pCurrentPage; }
    CENFSystem* GetCurrentSystem() const { return m_pCurrentLine; }
    CENFStaff* GetCurrentStaff() const { return m_pCurrentStaff; }
    int GetCurrentPageIndex() const { return m_nPageIndex; }
    int GetCurrentLineIndex() const { return m_nLineIndex; }
    // The current page's scanned image: its file and 0-based page in the file; false when the page has none.
    bool HasCurrentPageImage() const;
    bool GetCurrentPageImage(CString& path, int& index) const;
    int GetCurrentStaffIndex() const { return m_nStaffIndex; }
    int GetCurrentVoice() const { return m_nCurrentVoice; }
    unsigned GetSeenLayoutCounter() const { return m_nSeenCounter; }

    // ---- Highlight and hit tests

    void Hilight(CStaffRect* rect, int on, bool asActive);
    void Hilight(CMeasure* measure, int on);
    void HilightCurrent();
    CStaffRect* GetHilightedRect() const { return m_pHilighted; }
    // The hit test: the row under the point becomes current (unless the active staff is locked) and the symbol
    // under it is highlighted. True when the current row changed.
    bool FindActiveOnPage(const CPointEx& point, bool closest, unsigned modifier);
    bool GetAutoUnhilightRect() const;
    // Whether a click of the tool in force would act on the symbol of the rectangle: only such a symbol lights
    // under the pointer.
    bool ClickActsOn(CStaffRect* rect) const;
    // Whether the insert tool's click in hidden-symbols mode hides and shows symbols of the tag.
    static bool IsHideableTag(unsigned tag);
    void GetSymbolFromPoint(CPointEx&) {}
    CENFStaff* FindENFStaffForMeasure(CMeasure* measure);
    // The point of the scanned page image under a view point, and the image's index (-1 for none).
    CPoint GetPosForZoomWnd(const CPoint& point, int& imageIndex);

    // ---- Selections

    void FindSelectedRectsInPart(CSelection* selection, int modeMask, unsigned command, unsigned modifier);
    void FindSelectedRectsOnPage(CSelection* selection, int modeMask, unsigned command, unsigned modifier);
    void FindSelectedRectsOnCurrStaff(CSelection* selection, int modeMask, unsigned command);
    void FindSelectedMeasuresInPart(CSelection* selection);
    void FindSelectedChunksInPart(CSelection* selection);
    void FindAllChunksInPart(CSelection* selection, int first, int last, int row);
    void FindAllMeasuresInPart(CSelection* selection, int first, int last, int row);
    void UpdateSelectionFromRect(bool rects, bool measures);
    // The selection becomes what the part's chunks say is selected. While nothing is selected, a paint looks
    // again only when the layout, the current part or some selection has changed since the last look.
    void UpdateSelectionFromChunks();
    CSelection* SelectAllInCurrPart(int first, int last, int row);
    CSelection* SelectAllMeasuresInCurrPart(int first, int last, int row);
    void SelectAllMeasuresInCurrentStaff(int first, int last);
    void CancelSelectionRect(bool keep);
    void DeleteTemporarySelection();
    void ActivateSelectionRect(bool);
    void DrawSelectionRectangle();
    // Moves the rubber band's end to the pointer (kept inside the client rectangle) and draws it.
    void DrawSelectionRectangle(CPoint client, CPointEx& point, const CRect& clientRect);
    void SetSelectionBitmapRectToWholeCurrentPage();
    CSelection* GetSelection() const { return m_pSelection; }
    CSelection* GetPendingSelection() const { return m_pPending; }
    CSelectionRect* GetSelectionRect() const { return m_pSelectionRect; }
    CSelection* GetSelectionCopy() const;
    CSelection* GetPartSelection(int first, int last, int row);
    CSelection* GetPartSelectionCopy(int first, int last, int row);

    // ---- Mouse (points in view pixels of the scrolled area, less the ruler bands)

    bool LButtonClick(CPoint point, unsigned keys);
    void LButtonUp(const CPoint& point);
    void RButtonClick(CPoint point, unsigned keys);
    void RButtonUp(CPoint point);
    bool MouseMove(CPoint point, unsigned keys);
    void MouseLeave();
    void Timer(unsigned id);
    void ChangeVoiceButtonClick(CPointEx& point);
    // The note preview of the note-entry tools follows the pointer (an editing point; a negative coordinate
    // hides it). Also run by the view after each paint and wheel scroll.
    void EraseAndDrawShadowNote(CPoint point);
    // The tool cursor's stem points down below the middle line of the current staff (mode bit 0x2 from the
    // pointer and the flip bit 0x1); the view redraws its cursor when that changes. Not with the hand or zoom.
    void CheckUpDownCursor(CPointEx point);
    CShadowNote& GetShadowNote() { return m_ShadowNote; }
    // Closes every undo step still open, so that a gesture and the dialogs it opened form one step.
    void FinishAllOperations();
    unsigned GetDragState() const { return m_nDragState; }
    CPointEx GetLastMousePoint() const { return m_LastMouse; }

    // ---- Keyboard (offered before the view handles a key or a character itself)

    // The context takes no key and no character of its own: both answer false and the view goes on.
    bool ProcessKey(unsigned key, unsigned flags);
    bool ProcessChar(unsigned character, unsigned flags);
    // One undo step: the selected notes and rests of the current part move by steps staff steps (and mode rows);
    // the part is laid out again.
    void MassPitchChange(int steps, int mode);

    // ---- Selection commands (one undo step each; the rubber band goes, the selection stays)

    // "Beam notes": the selected notes of the current part are beamed; the part is laid out twice.
    void BeamNotes();
    // "Flip selected stems": true when some stem was flipped (the view otherwise flips the palette's stem bits).
    bool FlipStems();
    // "Delete selection": every selected symbol of the score goes; the pending selection is dropped.
    void DeleteSelected();
    // "Split voices", "Vertical alignment", "Swap stems", "Half-beam direction": the part's command over its
    // selection; the caller lays the part out again.
    void SplitVoices();
    void VerticalAlignment();
    void SwapStems();
    void HalfBeamDirection();
    // "Delete selected articulations"; the rubber band stays.
    void DeleteSelectedArticulations();

    // ---- Structure of the current part (one undo step each; the caller repaints and updates every view)

    // "Insert system": one bar after the current line's last bar (before its first, taking over the line's
    // signatures), with that bar's properties and the page's inside width.
    void InsertSystemBelow();
    void InsertSystemAbove();
    // "Delete system": the bars of the current line go; a part's last bar is emptied instead.
    void RemoveSystem();
    // "Delete staff" on the current row; possible while the line keeps another row that is not an ossia.
    void RemoveStaff();
    bool CanRemoveStaff();
    bool CanStaffInsertAbove() const { return true; }
    bool CanStaffInsertBelow() const { return true; }
    // "Insert staff": a normal row above or below the current one.
    void InsertStaffAbove();
    void InsertStaffBelow();
    bool CanRemoveOssia();
    // "Insert ossia" over the measure under the point (view pixels): the page and row under it become current
    // first. "Delete ossia" takes the ossia under the point away, and its row when nothing else needs it.
    void InsertOssia(CPoint point, bool above);
    void RemoveOssia(CPoint point);
    bool CanDeletePart() const;
    // "Delete part": the part before the current one becomes current (the new first part after the first).
    void DeletePart();

    // ---- Barlines and alternate endings (one undo step each; the caller gives the barline or its rectangle)

    // "Change barline": the barline's type; with keepAlternate, the plain kinds 1, 2, 3 become the ending kinds
    // 4, 7, 8 on a barline that already is one of those.
    void ChangeBarline(CBarlineChunk* barline, int type, bool keepAlternate);
    // "Insert barline" at x (100 % zoom) on the current row: the bar under it is split there and the new barline
    // gets the type; the automatic beams and spacing of the palette then run over both bars. The third argument
    // is not used.
    void InsertBarline(int x, int type, bool hidden);
    // "Delete barline" of the rectangle: its two bars become one. A barline at a line's start or end is taken only
    // after the user confirms. Answers 0.
    int DeleteBarline(CStaffRect* rect);
    // "Insert alt repeat": the barline closes an alternate ending. "Remove alt repeat": the ending that starts at
    // the barline goes (and its closing mark), or only the closing mark.
    void InsertBarlineAltRepeatEnd(CBarlineChunk* barline);
    void DeleteBarlineAltRepeat(CBarlineChunk* barline);
    void DeleteBarlineAltRepeatEnd(CBarlineChunk* barline);
    // For the system manager's dialog: per row, which of the four voices the current part (line) holds; the
    // table has a row of four per staff (as many as CENFSystem::kVoiceUsageStaves for a line).
    void GetVoiceUsageInPart(int (*table)[4]);
    void GetVoiceUsageInSystem(int (*table)[4]);

    // ---- Hidden state, tablature editing and layout over the selected measures

    // The insert tool in hidden-symbols mode: the symbol under the pointer is hidden, or shown again (one undo
    // step "Change chunk visibility"); nothing without a highlighted symbol the tool may act on.
    void HideSelectedSymbol(CPointEx& point);
    // Inline editing of a tablature note's fret ends: the note is no longer edited, timer 7 stops, the view
    // repaints.
    void StopEditingTabulatureNote();
    // The note whose fret is being typed; null when none, or when an undo has taken it away.
    CTabulatureNoteChunk* GetEditedTabulatureNote() const;
    // "Apply auto beams", "Apply auto space" over the selected measures, the pages laid out twice; without a
    // selection to work on the user is told to select first.
    void ApplyAutoBeamsToSelectedMeasures();
    void ApplyAutoSpaceToSelectedMeasures();

    // ---- Score clipboard (through the view's clipboard; nothing without one)

    // What is selected in the current part becomes the clipboard's content; the score does not change.
    void CopySelection();
    // Texts are edited in the view's own edit field, which ends its editing itself: nothing is left to finish.
    void FinishTextEditing(bool) {}
    // The selection is copied, then deleted as one undo step "Delete selection".
    void Cut();
    // The clipboard pasted at a symbol: at a vertical event into its measure (one step "Paste", with symbols
    // left incomplete removed); at a barline as whole bars, before the bar it opens or after the bar it closes.
    // replace writes over what is there. The part is laid out again; false when nothing could be pasted there.
    bool Paste(CChunk* chunk, bool replace);
    // The clipboard pasted into the measure of the current row under the point's x, at that position.
    bool Paste(const CPoint& point, bool replace);
    // What the view's Paste reaches: at the first selected bar of the current part when bars are selected, else
    // at the highlighted vertical event or barline, else under the last pointer position.
    bool PasteAtSelection(bool replace);

    // ---- Spanning symbols over the rubber band

    // One undo step "Insert pedal": a pedal line on the current row from the measure and place under the rubber
    // band's begin (the selection's band, else the one being dragged) to those under its end (the plain bracket for
    // command 16535, else the notched kind), its base at the lower of the band's two heights and its hooks as high as
    // the band. Null, changing nothing, without a row, a band or a measure under either end.
    CLongPedalChunkData* InsertLongPedal(CSelection* selection, int command, bool hidden);
    // One undo step "Insert pedal": a pedal change at x (100 % zoom) on the current row, on the line whose piece
    // the rectangle is. Null without a pedal piece or a measure under x.
    CLongPedalStepChunk* InsertLongPedalStep(CStaffRect* rect, int x);

    // ---- Note entry, measure symbols and spanning symbols over a selection
    //
    // The operations the palettes put music in with. Positions x are layout units along the current row (100 %
    // zoom); a place inside a measure is x past the begin zone in 1/32768 of the inside width (0 where the
    // measure has no inside width). Each change is one undo step, nested inside a caller's open step.

    // Palette commands and settings these operations read.
    enum : unsigned {
        kLeftBeamCommand = 16412,
        kRightBeamCommand = 16410,
        kMiddleBeamCommand = 16411,
        kAcciaccaturaCommand = 16574,
        kAppoggiaturaCommand = 16575,
        kPianoNoticeSetting = 8365,
        kNoGrandStaffDynamicsSetting = 8388,
    };

    // "Insert note": a vertical event at x (less a notehead, half of one for a grace note) with a stem of the
    // duration and a note at pitch. The new stem; null without a measure there or a free voice.
    CDurationChunk* CreateVEAndStem(int x, ENF_DURATION duration, int pitch, int dots, bool flip, int grace,
                                    bool hidden);
    // "Insert note": a stem in the event's first free voice with a note at pitch, pointing down from the middle
    // line up (flip and the palette's orientation bit turn it round). Null when the event is full.
    CDurationChunk* InsertStem(CVerticalEventChunk* ve, ENF_DURATION duration, int pitch, int dots, bool flip,
                               bool hidden);
    // "Add notehead": one more note on the stem.
    CNoteChunk* InsertNoteHead(CStemChunk* stem, int pitch);
    // "Flip selected stems" when flip is set, "Change note" for a new duration or a pitch the stem has no note
    // at, else "Add notehead".
    void ChangeStem(CStemChunk* stem, ENF_DURATION duration, int pitch, int dots, bool flip, bool hidden);
    void ChangeSelectedStems(ENF_DURATION duration, int dots, bool flip, bool hidden);
    // "Delete notehead": the stem goes with its last note.
    void DeleteNoteHead(CNoteChunk* note);
    // "Delete note": the event goes with its last stem.
    void DeleteStem(CStemChunk* stem);
    // "Insert rest": as CreateVEAndStem, for a rest in the given voice's place.
    CRestChunk* CreateVEAndRest(int x, ENF_DURATION duration, int pitch, int dots, bool hidden, int voice);
    CRestChunk* InsertRest(CVerticalEventChunk* ve, ENF_DURATION duration, int pitch, int dots, bool hidden, int voice);
    // "Change rest".
    void ChangeRest(CRestChunk* rest, ENF_DURATION duration, int dots, bool hidden);
    void ChangeSelectedRest(ENF_DURATION duration, int dots, bool hidden);
    // "Delete rest": the event goes with its last rest.
    void DeleteRest(CRestChunk* rest);
    // "Insert note" on a tablature row: an event at x (less a notehead) with a tablature stem in the voice's slot
    // and a note at pitch; a plain stem in that slot gives way. Null without a measure there.
    CDurationChunk* CreateVEAndTabulatureStem(int x, ENF_DURATION duration, int pitch, int dots, int voice);
    CDurationChunk* InsertTabulatureStem(CVerticalEventChunk* ve, ENF_DURATION duration, int pitch, int dots,
                                         int voice);
    // "Add notehead": a fret on the string of pitch, opened for typing its number.
    CTabulatureNoteChunk* InsertTabulatureNote(CTabulatureStemChunk* stem, int pitch);
    // The note's fret number is typed in place (fresh: a new note); the editing ends by itself after the seconds
    // of application setting 70 (never with 0), or when another note's starts.
    void StartEditingTabulatureNote(CTabulatureNoteChunk* note, bool fresh);
    // "Change note" when the value or the dots differ.
    void ChangeTabulatureStem(CTabulatureStemChunk* stem, ENF_DURATION duration, int dots);
    // "Delete note": the event goes with its last stem.
    void DeleteTabulatureStem(CTabulatureStemChunk* stem);
    // "Change articulation": the palette command's mark on the stem, or on every selected stem when this one
    // is selected.
    void AddStemArticulation(CStemChunk* stem, int command, bool above);
    // "Delete articulation": the command's mark goes (from the whole selection when the stem is selected).
    void DelStemArticulation(CStemChunk* stem, int command);
    // "Add fermata" and "Delete fermata".
    void AddFermata(CDurationChunk* chunk, bool below);
    void DelFermata(CDurationChunk* chunk);
    // "Change number of dots".
    void ChangeNumDots(CDurationChunk* chunk, int dots);
    // "Insert accidental".
    void ChangeAccidental(CNoteChunk* note, unsigned char accidental);
    // "Insert tremolo": a two-stem tremolo from the stem to its partner, or the strokes of the one it starts.
    void InsertLongTremolo(CStemChunk* stem, int value);
    // "Delete tremolo".
    void DeleteLongTremolo(CStemChunk* stem);
    // "Insert tie", "Insert multiple tie", "Delete tie", "Delete multiple tie", "Delete guitar chord".
    void InsertTie(CNoteChunk* note, bool hidden, bool direction);
    void InsertMultiTie(CStemChunk* stem, bool direction);
    void DeleteTie(CNoteChunk* note);
    void DeleteMultiTie(CStemChunk* stem);
    void DeleteGuitarChord(CChunk* chunk);
    // "Align symbols": the selected guitar chords line up with the selected notes.
    void AlignChordsToSelected();

    // A measure symbol of the palette command at x: dynamics, tempo words, pedal and breath marks, rehearsal
    // figures. Through a hit rectangle of such a symbol, that symbol is replaced in its place. The new symbol.
    CChunk* InsertSimpleSymbol(int command, int x, int y, bool hidden, CStaffRect* rect);
    // "Change time signature" at the bar under x.
    void InsertTimeSignature(int x, int command, int numerator, int denominator, bool hidden);
    // "Change key signature" from the measure under x (not on percussion or tablature rows).
    void InsertKeySignature(int x, int command, bool hidden);
    // "Insert clef" at x, or the clef of the rectangle, or the clef the measure starts with when x is at its
    // start.
    void InsertClef(int x, int command, bool hidden, CStaffRect* rect);
    // "Insert jump symbol" on the barline.
    void InsertJumpSymbol(CBarlineChunk* barline, int command, bool hidden);
    // The measure under x repeats the one before (not in the part's first bar); false without a measure.
    bool InsertRepeatLastMeasure(int x);
    // "Delete 'Repeat last measure' symbol" when y is in the measure's band.
    void RemoveRepeatLastMeasure(int x, int y);
    // The bar under x becomes a rest of count bars; false without a measure.
    bool InsertMultiMeasureRest(int x, int count);
    // "Delete multi-measure rest symbol" when y is in the measure's band.
    void RemoveMultiMeasureRest(int x, int y);
    // "Insert rehearsal number", "Insert text" at x, y.
    CChunk* InsertRehearsal(int x, int y, const CString& text);
    CChunk* InsertText(int x, int y, const CString& text);
    // The notice that a piano's dynamics go on both hands' staves, posted to run after the step that placed the
    // dynamic; not shown again once silenced. The box is the user interface's: it answers whether the user
    // ticked "Don't show this message again.". Without a box nothing is shown.
    using PianoNoticeBox = std::function<bool(const char* caption, const char* text, const char* check)>;
    static void SetPianoNoticeBox(PianoNoticeBox box);
    static void ShowPianoDynamicsNotice();
    // The like symbol on the grand staff's other staff; null when none.
    static CDynamicCommonChunk* FindRelatedDynamicChunkInGrandStaff(CDynamicCommonChunk* dynamic);
    static CDynaSymbolChunk* FindRelatedDynaSymbolChunkInGrandStaff(CDynaSymbolChunk* symbol);
    // The measure under x on the current row and the place of x in it; false without one.
    bool FindMeasureAndPos(int x, bool clamp, CMeasure*& measure, int& pos) const;

    // A spanning symbol's data with its two ends, from a new id each; the caller holds the step open.
    CLongChunkData* InsertLongSymbolBegEnd(unsigned dataTag, unsigned beginTag, unsigned endTag, CMeasure* firstMeasure,
                                           int firstPosition, CMeasure* lastMeasure, int lastPosition,
                                           LongChunkSubType subType);
    // The selection's chunks of the manager's kind on the staff, sorted; false with fewer than minimum.
    static bool CreateChunkManager(CSelection* selection, CStaff* staff, CChunkListManager& manager, int minimum);
    CLongChunkData* InsertSlur(CSelection* selection, bool hidden);
    CLongChunkData* InsertDynamicHarpin(CSelection* selection, int command, bool hidden);
    CLongChunkData* InsertDynamic(CSelection* selection, int command, bool hidden);
    CLongChunkData* InsertTempo(CSelection* selection, int command, bool hidden);
    CLongChunkData* InsertRythmicGroup(CSelection* selection, int command, int actual, int normal, bool hidden);
    CLongChunkData* InsertAll8(CSelection* selection, int command, bool hidden);
    CLongChunkData* InsertTrill(CSelection* selection, bool hidden);
    // Offered after the same tuplet went twice in a row over the same rhythm in one voice, while document setting
    // 8253 is on: the tuplet goes on every like group of the score (one more undo step). The box is the user
    // interface's: it answers yes or no and sets ticked when the user asks never to be offered it again (the
    // setting then goes off). Without a box nothing is offered.
    static constexpr unsigned kAutoTupletsSetting = 8253;
    using AutoTupletsBox = std::function<bool(const char* caption, const char* text, const char* check, bool& ticked)>;
    static void SetAutoTupletsBox(AutoTupletsBox box);
    void AutoTuplets(const CDurString& durations, int actual, int normal, int voice, const std::string& text,
                     AutoTupletsGroup group);
    // "Insert arpeggio" over the selected chord, joined across the staves it spans.
    void InsertArpeggio(CSelection* selection, bool);

    // ---- Navigation

    CPoint GetCurrentPagePos();
    CSize GetCurrentPageDimension();
    // The page whose template the status bar names (the current page; null without one).
    CENFPage* GetCurrentPageTemplate() const { return m_pCurrentPage; }
    CString GetCurrentPageTemplateName();
    CString GetCurrentPageTemplateSizeDescription();
    int GetCurrentPartIndexInScore() const { return m_nPartIndex; }
    int GetNumberOfPartsInScore() const;
    int GetCurrentPageIndexInPart();
    int GetNumberOfPagesInPart();
    CPoint GetCurrentPageOrigin(bool zoomed);
    bool HasNextPart();
    bool HasPrevPart();
    bool HasNextPage();
    bool HasPrevPage();
    bool HasNextSystem();
    bool HasPrevSystem();
    bool IsInPrintPreview() const override;
    bool IsInNudgeMode() const;
    bool IsInHiddenSymbolsMode() const;
    bool IsInPropertiesMode() const override;
    bool DrawStaffAsActive(const CENFStaff* row) const override;
    void ChangeToNextSystem();
    void ChangeToPrevSystem();
    void ChangeToNextPage();
    void ChangeToPrevPage();
    void ChangeToNextPart();
    void ChangeToPrevPart();
    void ShowCurrentSystem(int x, CRect* visible);
    void ShowCurrentStaff(int x, CRect* visible);
    void ShowStaffRect(CStaffRect* rect, bool samePartOnly, CRect* visible, bool wholeLine);
    void ShowStaffRect(CStaffRect* rect, bool samePartOnly, bool wholeLine);
    void SetCurrentFromRect(CStaffRect* rect);
    // Moves to the part, page or measure number and scrolls to the line; an unknown kind changes nothing.
    void GoTo(int kind, int number);

    // ---- The Go To command (ScoreContextGoTo.cpp). Its dialog and the second window it may open belong to the
    // user interface above this library, which installs them at start-up.
    struct GoToRequest {
        // By kind (part, page, measure): the lowest and highest valid number and the number shown or chosen.
        int anMin[3] = {1, 1, 1};
        int anMax[3] = {1, 1, 1};
        int anPos[3] = {1, 1, 1};
        // The kind chosen, and whether the target opens in a second window on the document.
        int nKind = kGoToMeasure;
        bool bNewView = false;
    };
    // Asks the user; writes the choice into the request and answers true for OK.
    using GoToDialogFn = bool (*)(GoToRequest& request);
    // Opens a second window on the document of view and answers its editing context, or null.
    using GoToNewViewFn = CScoreContext* (*)(IScoreContextView* view);
    static void SetGoToHandlers(GoToDialogFn dialog, GoToNewViewFn newView);
    // Fills the request from the score and the current position, asks, and on OK moves there (in the second
    // window when one was asked for and could be opened). Without an installed dialog nothing happens.
    void GoTo();
    // The request GoTo() would ask with now.
    GoToRequest MakeGoToRequest();
    // ---- New parts (ScoreContextPages.cpp). Asks for the part in the new-score dialog that the user interface
    // installs (IScoreDialogs) and builds it at index as one undo step; it becomes the current part, on its first
    // page. Without the dialog, or on Cancel, nothing changes; the pages are laid out again in every case.
    void InsertPart(int index);
    // The new part goes before the current one, or after it.
    void InsertPartAbove();
    void InsertPartBelow();
    // ---- Page settings (ScoreContextPages.cpp). The page setup dialog over a copy of the current part's page
    // templates; on OK or Apply one undo step "Page settings" gives them, line breaks kept, to the current part or
    // to every part, on a progress thread while the document is marked busy, and lays the pages out again. With
    // bFit the dialog is not shown: pages laid out from recognition are centred on their paper, and any other
    // templates are left alone. False only after Apply.
    bool PageSettings(bool bFit);
    // The progress work of PageSettings; the progress interface's data is the dialog's choice
    // (CPageSettingsChoice).
    bool PageSettingsProc(CProgressInterface* progress);
    // Clears the score's page-image synchronisation, when set, in the caller's open undo step.
    void BreakTiffSynchro();

    // ---- Whole-score workflow dialogs (ScoreContextWorkflow.cpp), run through the dialogs the user interface
    // installs (IScoreDialogs); without them nothing happens.
    // Title, composer, part name and the fonts and colours of title and composer: one undo step "Change header"
    // on OK; the part's pages are laid out again in every case.
    void EditScoreHeader();
    // Appends empty lines to the current part, one undo step "Add empty pages" unless cancelled.
    void AddEmptyPages();
    // Zivad Erido over the current part on a progress thread, one undo step; the launch-after-recognition
    // preference (setting 530) is stored whichever button closed the dialog.
    void UnifyScore();
    // The progress work of UnifyScore; the progress interface's data is the options block.
    bool UnifyScoreProc(CProgressInterface* progress);
    // Format Score over the current part (bFit: not shown, only the scale fitted to the pages), one undo step
    // "Format score" on a progress thread; the pages are laid out again.
    void FormatScore(bool bFit);
    // Shows the dialog over values (or, with bFit, fits the scale without showing it); true when the formatting
    // is to run. Fit to page hands over to the view's Fit to Page and answers false.
    bool ProcessFormatScore(CFormatScoreValues& values, bool bFit);
    // The progress work of FormatScore; the progress interface's data is the dialog's values.
    bool FormatScoreProc(CProgressInterface* progress);

    // ---- Percussion map (ScoreContextWorkflow.cpp). The percussion map dialog over the map of the current
    // part's first percussion staff; on OK every percussion staff of the part takes the map, one undo step
    // "Staff properties" each, on a progress thread while the document is marked busy. Nothing happens when
    // the part has no percussion staff.
    void MasterPercussionMap();
    // The progress work of MasterPercussionMap; the progress interface's data is the map.
    bool _MasterPercussionMapProc(CProgressInterface* progress);
    // What the Format Score dialog opens with for the current position.
    CFormatScoreValues MakeFormatScoreValues();
    // Layout units per unit of the Format Score lengths: 3600 for centimetres (setting 48 on), else 9144.
    static int FormatScoreUnitFactor();
    // A length of the dialog in layout units; false for a value that is not finite or whose layout units do not
    // fit an int.
    static bool FormatScoreLength(double value, int factor, int& units);

    // ---- Key signature, time signature and metronome mark dialogs (ScoreContextSignatureDialogs.cpp), run
    // through the dialogs the user interface installs (IScoreDialogs); without them nothing happens.
    // The selected key signature (the selection's first symbol, else the highlighted one): its kind, count and
    // line-end announcement, one undo step "Properties" unless cancelled.
    void KeySignatureProperties();
    // The highlighted (else the first selected) time signature, one undo step "Properties" unless cancelled.
    void TimeSignatureProperties();
    // The highlighted (else the first selected) metronome mark that is shown on the page: its beat and tempo, one
    // undo step "Tempo mark properties" unless cancelled.
    void TempoMarkProperties();
    // Asks for a tempo and, unless cancelled, puts a metronome mark at x of the current row in one undo step
    // "Insert tempo mark".
    void InsertTempoMark(int x, bool hidden);
    // The key list's index of a key signature (0 seven flats, 7 none, 14 seven sharps), and back to a count and
    // kind: below 7 flats, from 7 on sharps ("none" is 0 sharps).
    static int KeyIndexOf(int count, unsigned char kind);
    static void KeyOfIndex(int index, int& count, unsigned char& kind);

    // ---- Automatic drum track (ScoreContextDrumTrack.cpp), through the installed dialogs: the pattern chooser
    // on a copy of the score's pattern list; OK replaces the list and the drum-track part in one undo step
    // "Change automatic drum track pattern", Modify hands the chosen pattern to a new document, New Pattern makes
    // a new document.
    void EditAutomaticDrumTrack();
    // The program change of the current row's track at x in the MIDI event editor (through the installed
    // dialogs), then the pages laid out again; nothing without a row, a view or a MIDI model.
    void ProgramChange(int x);
    // The MIDI event of a MIDI symbol deleted as one undo step (through the installed dialogs, which reach the
    // MIDI views); nothing without the symbol, its event, a view or a MIDI model.
    void DeleteMidiChunk(CMidiChunk* chunk);

    // ---- Symbol properties from the arrow tool (ScoreContextProperties.cpp), through the dialogs the user
    // interface installs (IScoreDialogs); without them nothing is asked and nothing changes.
    // The opener of a symbol's type tag, and what the click's dispatch answers after it (true: the click ends).
    struct CPropertiesRoute {
        unsigned tag;
        void (CScoreContext::*open)();
        bool answer;
    };
    // The route of a type tag, or null for a symbol without properties.
    static const CPropertiesRoute* FindPropertiesRoute(unsigned tag);
    // The arrow tool's click: the highlighted symbol's properties, else the count of a multi-measure rest whose
    // staff lines (one step beyond either end) lie under the point. True when the click is to end there.
    bool PropertiesButtonClick(CPointEx& point);
    // ---- Staff properties (ScoreContextStaffProperties.cpp)
    // The staff properties dialog's answer that asks for the spacing dialog, and the view's command that opens it.
    static constexpr int kStaffPropOpenSpacing = 2014;
    static constexpr unsigned kSpacingDialogCommand = 35025;
    // The dialog over the staff of the handle; after OK its choices are made as one undo step "Staff properties"
    // under a progress window. With tablature the dialog opens on the six-string tablature.
    void StaffProperties(CStaffPropRect* rect, bool tablature);
    // The same over the current line's handle of the staff under the point, found as a click finds it.
    void StaffProperties(const tagPOINT& point, bool tablature);
    // The worker of StaffProperties: the choices of the run in the progress's user data.
    bool _StaffPropertiesProc(CProgressInterface* progress);
    // The bracketing dialog over the current part's staves; after OK the changed flags are one undo step. The
    // part's pages are laid out again in every case.
    void EditBracketing();
    // The highlighted note or rest: value, dots, note head, half beam, ornament accidentals and the playback of
    // its marks, one undo step "Properties" unless cancelled.
    void NoteProperties();
    // The multi-measure rest count of a bar, one undo step "Properties" on OK.
    void MultiMeasureRestProperties(CSystem* bar);
    // Asks for an expression's text (the given one's, else empty); on OK with a text, the given expression takes
    // it ("Change expression"), or a new one is put at x of the current row ("Insert expression").
    void InsertExpression(int x, int, CExpressionChunk* expression);
    // InsertExpression over the highlighted expression (the arrow tool's route of "expr").
    void ExpressionProperties();
    // The two-value dialog over the highlighted slur, crescendo word, hairpin, dynamic mark, tempo line or tempo
    // symbol: its values, uncommon name and stored defaults; apply to all of its kind or to this one.
    struct CrescendoPropertiesData {
        unsigned startSetting;
        unsigned endSetting;
        int factoryStart;
        int factoryEnd;
        unsigned applyCaption;
        unsigned title;
    };
    void SlurProperties();
    void CrescendoProperties();
    void HairpinProperties();
    void CommonCrescendoProperties(CDynamicCommonChunk* chunk, const CrescendoPropertiesData& data);
    void DynaSymbolProperties();
    void AccelerandoProperties();
    void TempoSymbolProperties();
    // The highlighted barline's measure properties, one undo step "Properties" unless cancelled.
    void BarlineProperties();
    // The endings an alternative-ending bracket at the barline stands for, one step "Insert alt repeat" on OK.
    void InsertBarlineAltRepeat(CBarlineChunk* barline);
    // The highlighted arpeggio's played duration, one step "Arpeggio properties" unless cancelled.
    void ArpeggioProperties();
    // The highlighted trill's permutation level (its own step "Trill properties" on OK).
    void TrillProperties();
    // The highlighted tuplet's numbers, number text and visibility, one step "Properties" on OK.
    void TupletProperties();
    // The highlighted MIDI event symbol's event in the MIDI event editor, in one step "Properties" that the
    // editor's Cancel undoes; without an event the step is cancelled.
    void MidiProperties();
    // The stored defaults of dynamic marks (kinds 0 to 15, else 85) and tempo marks (kinds 1 to 9, else 120);
    // a kind without a setting of its own is never written, so it cannot reach a neighbour's setting.
    static int GetProfileDynaVal(int kind);
    static void SetProfileDynaVal(int kind, int value);
    static int GetProfileTempoVal(int kind);
    static void SetProfileTempoVal(int kind, int value);
    static int GetDefaultTempoVal(int kind);
    // Every symbol of a kind in the score takes one value, each call its own undo step (the score's operation
    // names it). Crescendo words and hairpins of subtypes 1 and 2 only, tempo lines of 3, 4 and 9 only: another
    // subtype changes nothing and makes no step.
    void ChangeAllSlursProp(int value, bool on);
    void ChangeAllCrescendosProp(int begin, int end, LongChunkSubType subType);
    void ChangeAllHarpinsProp(int begin, int end, LongChunkSubType subType);
    void ChangeAllDynamicSymbolsVolumes(int volume, int kind);
    void ChangeAllTrillsProp(int value);
    void ChangeAllAccelDescelValues(int begin, int end, LongChunkSubType subType);
    void ChangeAllTempos(int tempo, int kind);

    // ---- Guitar chords (ScoreContextGuitarChords.cpp), through the guitar chord dialog the user interface installs
    // (IScoreDialogs); without it nothing happens.
    // The given chord symbol (else the highlighted one) changed in the dialog: over a copy of itself reading its own
    // document's settings (editExisting), or over a copy of the dialog's last chord reading this score's. On OK one
    // undo step "Insert guitar chord" gives it the dialog's record and display mode and the hidden state.
    void ChangeGuitarChord(CGuitarChordChunk* chunk, int, bool hidden, bool editExisting);
    // ChangeGuitarChord over the highlighted chord symbol (the arrow tool's route of "guch"): its own record, and
    // hidden exactly when hidden symbols are being edited.
    void GuitarChordProperties();
    // Asks for a chord, starting from the dialog's last one, and on OK puts it in the measure at x of the current
    // row, one undo step "Insert guitar chord".
    void InsertGuitarChord(int x, int y, bool hidden);

    void InvalidateView();
    void UpdateView();

    // ---- What the pages ask while they paint

    bool IsRenderingToBitmap() const override { return m_bOutputDrawing; }
    CENFPage* GetActivePage() const override { return m_pCurrentPage; }
    CENFSystem* GetActiveSystem() const override { return m_pCurrentLine; }
    CENFStaff* GetActiveStaff() const override { return m_pCurrentStaff; }
    bool IsSystemHighlightOn() const override { return m_bLineHighlight; }
    // The system dialogs: the page draws the current line highlighted while they run; the view behind them.
    void SetSystemHighlight(bool on) { m_bLineHighlight = on; }
    IScoreContextView* GetView() const { return m_pView; }
    // The spacing dialog: the current line is drawn with its spacing guides while it runs.
    bool IsSpacingShown() const override { return m_bSpacingShown; }
    void SetSpacingShown(bool on) { m_bSpacingShown = on; }
    bool IsVelocityLaneShown() const override { return m_bVelocityLaneVisible; }
    bool IsTempoLaneShown() const override { return m_bTempoLaneVisible; }
    bool IsNudgeMode() const override { return IsInNudgeMode(); }
    // A symbol highlighted by the painting measure: redraw draws it at once, otherwise only its state changes.
    void Hilight(CStaffRect* rect, bool on, bool redraw) override;

    // ---- Rulers (ScoreContextRulers.cpp)

    // Refills both rulers with the markers of the current page, line and rows (score pane only).
    void UpdateRulers(CNVRuler& vertical, CNVRuler& horizontal);
    // A dragged marker's change, in one undo step; ids of no kind open and close an empty step.
    void OnRulerChange(int id, int position);
    // The current line's indent at the marker's position, on a progress thread while the document is marked
    // busy; the progress interface's data is the position.
    void ChangeLeftIdent(int position);
    void ChangeRightIdent(int position);
    bool ChangeLeftIdentProc(CProgressInterface* progress);
    bool ChangeRightIdentProc(CProgressInterface* progress);
    // The current page's fit-to-page margin at the marker's position, through a changed copy of the part's page
    // templates.
    void ChangeFitToPage_TopMargin(int position);
    void ChangeFitToPage_BottomMargin(int position);
    void ChangeFitToPage_LeftMargin(int position);
    void ChangeFitToPage_RightMargin(int position);
    // Row i of the current line; a row the line lacks changes nothing.
    void ChangeStaffTopPos(int i, int position);
    void ChangeStaffSize(int i, int position);
    void ChangeStaffBottomSpace(int i, int position);
    void ChangeStaffLinePos(int position);
    void ChangeSystemTopOffset(int position);
    void ChangeTitlePos(int position);
    void ChangeComposerPos(int position);

    // ---- Velocity and tempo lanes (ScoreContextLanes.cpp)

    // The lanes' mode byte: how they show in the low four bits, which lane in the high four.
    enum : int { kGrCtInvisible = 0, kGrCtBackground = 1, kGrCtForeground = 2, kGrCtForegroundTransparent = 3 };
    enum : int { kGrCtVelocity = 0x10, kGrCtTempo = 0x20 };
    bool GrCtIsInvisible() const;
    bool GrCtIsBackground() const;
    bool GrCtIsForeground() const;
    bool GrCtIsForegroundTransparent() const;
    bool GrCtIsForegroundAny() const;
    int GrCtGetMode() const;
    int GrCtGetData() const;
    bool GrCtIsVelocity() const;
    bool GrCtIsTempo() const;
    // Whether the lane could be chosen: it is not the one chosen now.
    bool GrCtCanVelocity() const;
    bool GrCtCanTempo() const;
    // The lane chosen (or none); the mode stays.
    void GrCtSetVelocity();
    void GrCtSetTempo();
    void GrCtUnsetVelocity();
    void GrCtUnsetTempo();
    // The lanes' extra heights.
    int GrCtGetAddHeightVelocity() const;
    int GrCtGetAddHeightTempo() const;
    // A lane in front keeps the palette's tool state aside and leaves no tool on; invisible or background puts
    // the kept state back. The view then shows its cursor again.
    void GrCtSetMode(int mode);
    // "Default voices": the current part's voices back to their defaults, the first bar's measures reordered.
    void DefaultVoices();
    // Velocities and tempi of the whole score reset or normalised (the score opens its own undo step); every
    // view is updated when something changed. After a tempo change the current page's lines rebuild their
    // rectangles, and a normalised tempo makes the next reader lay the score out again.
    void ClearVelocity();
    void ClearTempo();
    void NormalizeVelocity(double percent);
    void NormalizeTempo(double percent);
    void RecreateSystemRectanglesForTempoController();
    // A hidden tempo-rubato point at x on the current row with the tempo-lane value (a lane pitch): one undo step
    // "Edit tempo", nested in a caller's step. Nothing is placed outside the lane, outside a measure, or at the
    // measure's very start.
    void InsertTempoRubatoForTempoController(int x, int lanePitch);
    // A drag in the tempo lane from x1 to x2 (row x): the rubato points in the span go, and every vertical event
    // there gets a hidden point with the lane value; one undo step "Edit tempo". Whether anything changed.
    bool UpdateTempoRubatoForTempoController(int x1, int lanePitch, int x2);

    // ---- Printing (ScoreContextPrint.cpp)

    // Page n of the score's list of pages, as printed, at the context's zoom, its top-left corner at the device's
    // origin; false for a page that does not exist.
    bool DrawPageForPrinting(CDC* dc, int page);

    // ---- Flags set by the view

    bool m_bLineHighlight = false;
    bool m_bSpacingShown = false;
    bool m_bOutputDrawing = false;
    bool m_bVelocityLaneVisible = false;
    bool m_bTempoLaneVisible = false;
    bool IsGrCtVisible() const { return m_bVelocityLaneVisible || m_bTempoLaneVisible; }
    bool ShouldShowGrCtCursor() const { return IsGrCtVisible(); }

private:
    // ---- Structure helpers
    // Each measure of the part's first bar, top to bottom, puts its voices in order again.
    void ReorderFirstBarVoices();
    void InsertSystem(bool below);
    void InsertStaff(bool below);
    // The page and row under a point in view pixels become current; answers the point in layout units.
    CPoint FindStaffForStructurePoint(const CPoint& point);
    // One undo step named `name` around the score's command over the selected measures.
    void ApplyToSelectedMeasures(unsigned name, bool (CScore::*apply)(CScoreOperator*));
    // One undo step `name` that removes the stem or rest, its event when it was the last, and reorders the bar.
    void DeleteDurationChunk(CDurationChunk* chunk, unsigned name);
    // Regenerates the measure's automatic beams and respaces its bar as the palette's flags say.
    void AutoBeamAndSpace(CMeasure* measure, bool beams, bool space);
    // The palette command's state byte has both on bits.
    static bool IsPaletteCommandOn(unsigned command);
    // The staff of the current row; null without one.
    CStaff* GetCurrentStaffModel() const;
    // Whether the rubber band of the selection (else the one being dragged) was drawn upwards.
    bool IsSelectionInverted(const CSelection* selection) const;
    // One undo step: a spanning symbol of the tags (data, begin, end) from just before the first event to just
    // after the last, its voice (kKeepVoice: left), hidden state and base height (kNoBase: left) set.
    static constexpr int kKeepVoice = -2;
    static constexpr int kNoBase = -1;
    CLongChunkData* PlaceSpan(unsigned name, const char* tags, LongChunkSubType subType, CVerticalEventChunk* first,
                              CVerticalEventChunk* last, int voice, bool hidden, int base);
    // The layout pass and the rebuilt pages after a spanning symbol (its staff's spans checked when asked).
    void FinishSpan(CLongChunkData* data, bool checkLongSymbols);
    // A hairpin (else a crescendo text) over the selected stems of the current row, with its grand-staff partner
    // inside the step and the piano notice after it.
    CLongChunkData* InsertDynamicSpan(CSelection* selection, bool hairpin, bool crescendo, bool hidden);

    // Rulers: the layout no longer follows the page images; one indent through the line-break keeper.
    void ClearPageImageSync();
    void ChangeIndent(int position, bool left, CProgressInterface* progress);
    void RunIndentChange(int (*work)(CProgressInterface*, void*), int position);
    // The copied page templates with one fit-to-page margin of the current page moved by delta (through the
    // manager's setter for that margin), installed in one change.
    void ChangeFitToPageMargin(void (CPageInfoManager::*setDelta)(int, int), int delta, bool keepBreaks);
    // Index changes that need a new layout pass: the seen counter is dropped and the pass runs unless the
    // score's counter is 0.
    void ForceLayout();
    // One undo step named `name` around the current part's command; the rubber band goes when cancel is set.
    void RunPartCommand(unsigned name, void (CPart::*command)(CScoreOperator*), bool cancel);
    // Scrolls the current line into view with `anchor` (a row's position) at the top; x is the place along it.
    void ScrollLineTo(int x, CRect* visible, CPoint anchor);
    CPointEx MakePoint(CPoint pt) const;
    // The score's texts measured again with the view's drawing context, after a paste.
    void RecalculatePastedTexts();
    unsigned long long Mode() const;
    unsigned ActiveCommand() const;
    // The current selection goes, the pending one takes its place (an empty one is dropped).
    void SwapInPending();
    void ClearPartSelection();
    void UnhighlightPart();
    // The end of a drag of a rectangle: the selection (when there is one) is made and lets the rectangle go, the
    // layout is checked, the rectangle is deleted and the drag ends.
    void FinishRectDrag();
    // The start of a drag that selects: the selection goes unless Ctrl (keys) adds to it, the layout is checked and
    // the part's selection cleared.
    void StartSelectionDrag(unsigned keys);
    void AutoScroll();
    bool CurrentPageHasLines() const;
    void EnsurePageRectangles();

    CScore* m_pScore;
    CScoreOperator* m_pOperator;
    IScoreContextView* m_pView;
    CPart* m_pCurrentPart = nullptr;
    CENFPage* m_pCurrentPage = nullptr;
    CENFSystem* m_pCurrentLine = nullptr;
    CENFStaff* m_pCurrentStaff = nullptr;
    CStaffRect* m_pHilighted = nullptr;
    std::vector<std::vector<CBitmap*>> m_ZoomedImages;
    CScoreDC m_DC;
    int m_nPartIndex = 0;
    int m_nPageIndex = 0;
    int m_nLineIndex = 0;
    int m_nStaffIndex = 0;
    int m_nCurrentVoice = 2;
    unsigned m_nSeenCounter = 0;
    unsigned char m_nGrCtMode = 0;
    unsigned char m_nGrCtHeights = 0;
    unsigned m_nDragState = kIdle;
    CSelection* m_pSelection = nullptr;
    CSelection* m_pPending = nullptr;
    CSelectionRect* m_pSelectionRect = nullptr;
    CPointEx m_LastMouse;
    CShadowNote m_ShadowNote{&m_DC};
    // The last tuplet put in by hand in each voice: its rhythm, command and numbers.
    struct CLastTuplet {
        CString durations;
        int command = 0;
        int normal = 0;
        int actual = 0;
    };
    CLastTuplet m_LastTuplets[4];
    // The tablature note being typed into, kept by id with its part: an undo may take the note away, and a note
    // that is gone is never touched.
    unsigned m_nEditedTabNoteId = 0;
    CPart* m_pEditedTabNotePart = nullptr;
    // What UpdateSelectionFromChunks last found nothing selected under.
    bool m_bFoundNothingSelected = false;
    unsigned m_nNothingEpoch = 0;
    CPart* m_pNothingPart = nullptr;
};

} // namespace nv
