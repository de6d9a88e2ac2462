// One staff row's cell of one bar: the symbols of that cell, kept in ascending logical position, and the cell's
// favourite staff geometry, visibility and repeat mark.
#pragma once

#include "Source/Score/OrderedRun.h"
#include "Source/Score/ScoreObject.h"

#include <algorithm>
#include <list>
#include <map>
#include <vector>

namespace nv {

enum ENF_DURATION : int;

class CBarlineChunk;
class ClipboardData;
class CPasteAssociationsMap;
class CClefChunk;
class CDC;
enum ClefType : unsigned;
class CDurationChunk;
class CDynaSymbolChunk;
class CKeySignatureChunk;
class CLongChunkEnd;
class CMeasureChunk;
class CMidiChunk;
class CNoteChunk;
class CTabulatureNoteChunk;
struct MidiPitchesList;
struct NoteMidiPitch;
class CRestChunk;
class CScore;
class CScoreOperator;
class CStaff;
class CSystem;
class CSystemManager;
class CTimeSignatureChunk;
class CVerticalEventChunk;
class IPropertiesOwner;
enum StemParamType : int;
enum ArticulationType : int;
enum NoteHeadType : int;

class CENFStaff;
class CExistanceMap;
class CPageDrawContext;
class CScoreContext;
class CSelection;
class CScoreDC;
class CStaffRect;
struct CENFSystemReferenceData;
template <class T> class CRectManager;

// The measure's symbols. The list owns them: destroying it or RemoveAll deletes every one.
class CMeasureChunksStorageType : public std::list<CMeasureChunk*> {
public:
    CMeasureChunksStorageType() = default;
    ~CMeasureChunksStorageType();
    CMeasureChunksStorageType(const CMeasureChunksStorageType&) = delete;
    CMeasureChunksStorageType& operator=(const CMeasureChunksStorageType&) = delete;

    void RemoveAll();
    // Stable sort by logical position: a chunk appended and then sorted ends after those at its position.
    void SortChunks();
    // The same sort, answering whether two of the chunks that watched picks out changed places.
    bool SortChunks(bool (*watched)(const CMeasureChunk*));
};

// True when a's logical position is smaller than b's.
bool SortMeasureChunksHelper(const CMeasureChunk* a, const CMeasureChunk* b);

class CMidiMeasure;
class CMeasure : public CScoreObject {
public:
    // The link to the MIDI measure it converts into; null when unlinked. Setting another one unlinks the old one.
    CMidiMeasure* GetCorrespondingMidiMeasure() const;
    void SetCorrespondingMidiMeasure(CMidiMeasure* midi);

    static constexpr unsigned kTag = MakeTag("meas");

    // The favourite parameters.
    enum measure_param {
        mpDistanceAbove = 0,
        mpDistanceBelow = 1,
        mpLineDistance = 2,
        mpPedalPosition = 3,
        mpLineCount = 4,
        mpLineOffset = 5,
        mpHiddenLines = 6,
    };

    // The load-time id lists of a measure.
    enum LoadList { llBar = 0, llStaff = 1, llChunks = 2, llKeySignature = 3, llCount = 4 };

    // Record layout changes: pedal position from 518, line offset and count from 576, hidden lines from 580.
    static constexpr unsigned short kPedalPositionVersion = 518;
    static constexpr unsigned short kLineLayoutVersion = 576;
    static constexpr unsigned short kHiddenLinesVersion = 580;

    static constexpr int kDefaultDistance = 2286;                 // layout units (1/3600 cm)
    static constexpr int kDefaultLineDistance = 609;              // layout units
    static constexpr unsigned kDefaultPedalPosition = 0x087FF900; // pitchEx
    static constexpr int kDefaultLineCount = 5;
    static constexpr int kDefaultLineOffset = 32768;

    // An empty measure with that object id and the defaults.
    explicit CMeasure(unsigned id);
    // Deletes every chunk.
    ~CMeasure() override;

    // Sets the bar and the visible flag only.
    void CreateMeasure(CSystem* bar, bool visible);
    // Sets bar and staff, registers the measure in the bar at the staff's row and in the staff at the bar's index,
    // and hides it.
    void CreateMeasure(CSystem* bar, CStaff* staff);
    void SetStaff(CStaff* staff) { m_pStaff = staff; }
    void SetSystem(CSystem* bar) { m_pSystem = bar; }
    CStaff* GetStaff() const { return m_pStaff; }
    CSystem* GetSystem() const { return m_pSystem; }
    // Through the bar; null without one.
    CScore* GetScore() const;
    CSystemManager* GetSystemManager() const;
    IPropertiesOwner* GetDocProperties() const;
    CTimeSignatureChunk* GetTimeSignature() const;
    // The bar's opening barline (begin) or closing barline; null without a bar.
    CBarlineChunk* GetBarline(bool begin) const;

    // The clefs in force at the measure's beginning and end, and the key signature in force. Each setter keeps
    // the other side's list of measures in step: the old clef (or key signature) lets go of the measure, the new
    // one lists it; null only lets go.
    CClefChunk* GetBeginingClef() const { return m_pBeginingClef; }
    CClefChunk* GetEndingClef() const { return m_pEndingClef; }
    void SetBeginingClefDirect(CClefChunk* clef);
    void SetEndingClefDirect(CClefChunk* clef);
    CKeySignatureChunk* GetKeySignature() const { return m_pKeySignature; }
    // Called by the key signature as it attaches and detaches measures. A previous key signature is detached
    // first when key is not null, and goes when it is left without measures (nothing else owns it).
    void SetKeySignatureDirect(CKeySignatureChunk* key);
    // Where the measure stands in the lists of those clefs, that key signature and those dynamic marks.
    CRunLinks<CMeasure>& GetRunLinks() const { return m_RunLinks; }
    // The clef chain through this measure: the beginning clef becomes clef (or the last clef at position 0),
    // the ending clef the last clef of the list (clef when there is none); the events then get their clefs and
    // alterations. Answers the ending clef, which the next measure of the row begins with.
    CClefChunk* SetupClefs(CClefChunk* clef);
    // Hands each vertical event the clef in force at it (none while the beginning clef governs) and the
    // alterations in force before it: the key signature's, carried forward through the accidentals written
    // earlier in the measure.
    void SetupClefAndSignaturesinVEs();
    // While a hold is on, SetupClefAndSignaturesinVEs only notes that it was asked for, and the last release runs
    // it once: the walk is a function of the measure's symbols alone, so a run that nothing reads before the next
    // one can be left out. For a change made in several steps that read none of what the walk sets up.
    void HoldClefAndSignatureSetup() { ++m_nHeldClefSetups; }
    void ReleaseClefAndSignatureSetup();
    // The clef in force at pos: the beginning clef, replaced by each clef of the list up to and including the
    // first symbol that lies beyond pos. Null when none.
    CClefChunk* GetClefForPos(int pos) const;
    // The first clef at position 0; null when none.
    CClefChunk* GetZeroClef() const;
    // Without undo: a new clef with the id and the model's type at position 0 becomes the beginning clef (for a
    // measure that takes over the clef of a measure that goes).
    void InsertBeginingClef(CClefChunk* model, unsigned id);
    // Every event governed by clef gets none; true when no event has another clef of its own.
    bool RemoveClefReferences(CClefChunk* clef);
    // Undoable edits; each needs an operator and forms one step unless the caller's bracket is open.
    // The beginning clef gets the type: the clef itself changes where it also governs the measures before (or
    // the measure is the row's first), else a new clef at position 0 carries it. Answers that clef.
    CClefChunk* SetBeginingClef(CScoreOperator* op, ClefType type);
    // Clef type from `from` (-1: 0) up to `to` (-1 or 32768: the end of the measure), with the clef that was in
    // force after the range put back there (at the next measure's start for the end). Answers the clef inserted
    // at `from`, null when the one in force already had the type.
    CClefChunk* SetClefForRange(CScoreOperator* op, ClefType type, int from, int to);
    // Removes the clefs at position 0 that repeat the type in force; the ending clef becomes the last in force.
    void RemoveUselessClefs(CScoreOperator* op);
    // The key signature that starts here and the beginning clef written here at position 0 move to the start of
    // target, each unless target already starts with one of its own.
    void MoveSignaturesTo(CScoreOperator* op, CMeasure* target);
    // Layout width of the beginning clef (0 when it is not drawn here) and of the key signature (with `always`
    // also where it does not start, and then without its naturals).
    int GetClefSize(int size) const;
    int GetKeySize(int size, bool always) const;
    // Sets the key in force here; a flag other than 0 keeps the measures after it in their old key. Answers the
    // key signature changed.
    CKeySignatureChunk* SetKeySignature(CScoreOperator* op, int count, unsigned char kind, int flag);
    // The MIDI pitch of a tablature string and fret: the tuning of a tablature beginning clef, else the
    // standard tuning for the line count.
    int GetMidiPitchForTabulature(int string, int fret) const;

    // The dynamic marks in force at the measure's beginning and end. Each setter keeps the marks' lists of
    // measures in step: the old mark lets go of the measure, the new one lists it; null only lets go.
    CDynaSymbolChunk* GetBeginingDynamics() const { return m_pBeginingDynamics; }
    CDynaSymbolChunk* GetEndingDynamics() const { return m_pEndingDynamics; }
    void SetBeginingDynamics(CDynaSymbolChunk* dyna);
    void SetEndingDynamics(CDynaSymbolChunk* dyna);
    // The dynamics chain through this measure: the beginning mark becomes dyna, the ending mark the last mark of
    // the list (dyna when there is none), and the events get the mark in force at them. Answers the ending
    // mark, which the next measure of the row begins with.
    CDynaSymbolChunk* SetupDyna(CDynaSymbolChunk* dyna);
    // Hands each vertical event the mark in force at it: the beginning mark, replaced by each mark met in list
    // order.
    void SetupDynamicsInVEs();
    // Every event governed by dyna gets none; true when no event has another mark.
    bool RemoveDynamicsReferences(CDynaSymbolChunk* dyna);
    // Every dynamic mark of the kind gets the volume (each an undo step of its own unless the caller's is open).
    void ChangeAllDynamicSymbolsVolumes(CScoreOperator* op, int volume, int kind);

    // --- Dividing, joining and clearing. Changes go through the operator's atoms (moves of symbols, the
    // recognition rectangle and the repeat mark are made at once when it does not record). ---
    // Cuts the measure at x (layout units from the bar's start): the symbols from the cut on go to second, and
    // each side spreads its symbols over its whole width (spanning-symbol ends stay with their notes). Nothing
    // changes when the bar has no inside width or the cut falls outside it.
    void DivideMeasure(int x, CMeasure* second, CScoreOperator* op);
    // Takes in every symbol of other; unless keepPositions, this measure's symbols share the width with other's
    // in proportion to the two bars' favourite widths (nothing changes when both are 0 or less).
    void JoinMeasureWith(CMeasure* other, CScoreOperator* op, bool keepPositions);
    // Every symbol except spanning-symbol ends moves from p to from + p x (to - from) / 32768.
    void ScaleChunksPositions(int from, int to, CScoreOperator* op);
    // Without undo: every symbol joins target.
    void MoveAllChunksTo(CMeasure* target);
    // Every pedal mark of the measure checks its copies on the other staves of its grand staff.
    void CheckPedals();
    // Texts measure themselves again (at zoom 100) with dc.
    void RecalculateTextsSizes(CDC* dc);
    // Texts in the style that goes fall back to style 0; the selected texts take the style.
    void RemoveTextStyle(CScoreOperator* op, int style);
    void SetTextStyleToSelectedTexts(CScoreOperator* op, int style);
    // Tempo marks and texts move to target.
    void MoveTextAndTempo(CScoreOperator* op, CMeasure* target);
    // Staff geometry (adapted between normal and ossia rows), then the line layout, then visibility and the
    // repeat mark, stopping where asked.
    void CopyPropertiesTo(CMeasure* target, CScoreOperator* op, bool withShow, bool distancesOnly);
    // The ends of spanning symbols before the first (after the last) vertical event, except those in released,
    // are trimmed.
    void LeftTrimLongSymbols(CScoreOperator* op, CScoreObjectList* released);
    void RightTrimLongSymbols(CScoreOperator* op, CScoreObjectList* released);
    // Moves the end next to the first (last) vertical event when its symbol still spans it, else to the
    // neighbouring measure when the other end lies elsewhere; a symbol left with nothing to span is deleted
    // (with its pieces, data and ends listed in released first, when given).
    void TrimLongChunkEnd(CScoreOperator* op, CLongChunkEnd* end, CScoreObjectList* released);
    // The trims of both sides: the anchors among chunks (the measure's symbols from one end) before the first
    // vertical event, each still in the measure and not yet released.
    void TrimLongSymbolsUpToEvent(CScoreOperator* op, CScoreObjectList* released,
                                  const std::vector<CMeasureChunk*>& chunks);
    // Removes the symbols with the tag (any with 0) from `from` to `to` inclusive (at position 0 only when
    // atZeroOnly); unless all, spanning-symbol ends and the rebuilt pieces of spanning symbols stay.
    void RemoveAllFromRange(CScoreOperator* op, unsigned tag, int from, int to, bool all, bool atZeroOnly);
    void RemoveAll(CScoreOperator* op, unsigned tag, bool all);
    // Without undo: every symbol with the tag (any with 0) removes and destroys itself.
    void RemoveAllDirect(unsigned tag);
    // Every vertical event, with its stems, rests and notes.
    void RemoveDurationChunks(CScoreOperator* op);
    // Every symbol whose tag is not listed; the repeat mark is cleared.
    void RemoveChunksExcept(CScoreOperator* op, const std::list<unsigned>& tags);

    // Navigation. The row index is the staff's, or the bar's FindMeasure without a staff.
    CMeasure* GetNextMeasure();
    const CMeasure* GetNextMeasure() const;
    CMeasure* GetPrevMeasure();
    const CMeasure* GetPrevMeasure() const;
    CMeasure* GetUpMeasure(bool skipHidden);
    CMeasure* GetDownMeasure(bool skipHidden);
    // The bar number from 0 (the index in the staff), or the row index in the bar without a staff.
    int GetInternalNumber() const;
    bool IsOssia() const;
    // The staff's ossia rows above and below (-1 on an ossia row, 0 without a staff), and the measure of the
    // i-th of them at this measure's bar; null when the row or its measure is missing. The GetCreate forms make
    // the row when i equals the count.
    int GetTopOssiasCount() const;
    int GetBottomOssiasCount() const;
    CMeasure* GetTopOssia(int i) const;
    CMeasure* GetBottomOssia(int i) const;
    CMeasure* GetCreateTopOssia(CScoreOperator* op, int i);
    CMeasure* GetCreateBottomOssia(CScoreOperator* op, int i);

    // Chunk list. InsertChunk lets the chunk insert itself (InsertSelfToMeasure); when it declines, the chunk is
    // appended. RemoveChunk lets the chunk remove itself (RemoveSelfFromMeasure); when it declines, the chunk is
    // taken out of the list, put into released when given, and deleted when destroy is set. Both answer true
    // and leave the list sorted.
    bool InsertChunk(CMeasureChunk* chunk);
    bool RemoveChunk(CMeasureChunk* chunk, bool destroy, CScoreObjectList* released);
    // Moves a chunk of the list to place index (0 first) when the list stays sorted by logical position with it
    // there; answers whether it stands there. Puts a spanning symbol's piece back where it stood.
    bool MoveChunkToIndex(CMeasureChunk* chunk, int index);
    // The id of the chunk after chunk in the list; 0 when chunk is the last or not in the list. A symbol taken
    // out keeps it, so that putting it back (MoveChunkBefore) gives the list its old order, not just a sorted one.
    unsigned GetFollowerID(const CMeasureChunk* chunk) const;
    // Moves chunk to just before the chunk with the id, when the list holds that one and stays sorted by logical
    // position with chunk there; answers whether it moved. An id of 0 moves nothing.
    bool MoveChunkBefore(CMeasureChunk* chunk, unsigned nextId);
    void SortChunks() { m_Chunks.SortChunks(); }
    bool SortChunks(bool (*watched)(const CMeasureChunk*)) { return m_Chunks.SortChunks(watched); }
    const CMeasureChunksStorageType& GetChunks() const { return m_Chunks; }
    int GetNumChunks() const { return static_cast<int>(m_Chunks.size()); }
    // First or last chunk, with the tag when it is not 0; null when none.
    CMeasureChunk* GetFirstChunk(unsigned tag = 0) const;
    CMeasureChunk* GetLastChunk(unsigned tag = 0) const;
    // The chunk after or before chunk (with the tag when not 0); a null chunk starts at the end; null when the
    // chunk is not in the list or nothing follows.
    CMeasureChunk* GetNextChunk(const CMeasureChunk* chunk, unsigned tag = 0) const;
    CMeasureChunk* GetPrevChunk(const CMeasureChunk* chunk, unsigned tag = 0) const;
    // The first MIDI event symbol after chunk (from the start for null; with the tag when not 0) whose event type
    // is value (any for -1; for meta events the meta type); null when there is none.
    CMidiChunk* GetNextMidiChunk(const CMeasureChunk* chunk, unsigned tag, int value) const;
    CMidiChunk* GetFirstMidiChunk(unsigned tag, int value) const { return GetNextMidiChunk(nullptr, tag, value); }
    CMeasureChunk* GetFirstSelectedChunk(unsigned tag = 0) const;
    CMeasureChunk* GetLastSelectedChunk(unsigned tag = 0) const;
    // The first chunk (with the tag when not 0) that is not a clef.
    CMeasureChunk* GetFirstNoClefChunk(unsigned tag = 0) const;
    bool HasChunkType(unsigned tag) const;
    CMeasureChunk* FindChunkByID(unsigned id) const;
    int GetNumVEs() const;
    // Appends every vertical event.
    void AddVesToList(std::list<CVerticalEventChunk*>& list) const;
    // No chunk, or only clefs, MIDI meta events and the ends and pieces of spanning symbols.
    bool IsEmpty() const;
    // Appends every chunk's address and then the measure's own.
    void PushSelfToEmptyPointers(CScoreObjectList* released) const;
    // Every chunk's AddToList; the measure does not add itself.
    void AddToList(CScoreObjectList& list) override;
    // The largest lyric line count of the vertical events (0 without them).
    void RecalculateNumLyricLines();
    // An event holding the given number of lyric lines has joined the measure: the count grows to it.
    void TakeNumLyricLines(int lines) { m_nLyricLines = std::max(m_nLyricLines, lines); }
    int GetNumLyricLines() const { return m_nLyricLines; }

    // Selection of the measure as a whole.
    virtual bool IsMeasureSelected() const { return m_bSelected; }
    virtual void SelectMeasure() {
        m_bSelected = true;
        NoteSelectionChange();
    }
    virtual void UnselectMeasure() { m_bSelected = false; }
    virtual bool IsMeasureHighlighted() const { return m_bHighlighted; }
    virtual void HighlightMeasure() { m_bHighlighted = true; }
    virtual void UnhighlightMeasure() { m_bHighlighted = false; }
    // A chunk is selected (with the tag when not 0), or a vertical event holds a selected chunk.
    bool HasSelected(unsigned tag) const;
    // Unselects every chunk and the measure.
    void ClearSelection();
    int CalculateNumVEsWithSelection() const;

    // Widths from the bar (layout units).
    int GetCurrentWidth() const;
    int GetFavouriteWidth() const;

    // Favourite parameters; an index outside 0..6 reads 0 and is ignored when written.
    int GetFavouriteMeasureParam(measure_param param) const;
    void SetFavouriteMeasureParamDirect(measure_param param, int value);
    // Undoable forms (made at once when the operator does not record): one parameter; the distances above and
    // below and the line distance, in that order.
    void SetFavouriteMeasureParam(CScoreOperator* op, measure_param param, int value);
    void SetFavouriteDistances(CScoreOperator* op, int above, int below, int lineDistance);
    // Two lines become three with the middle one hidden; the line offset follows the count. Returns it.
    int AutoSetupNumLines(int lines);
    // The line count less the hidden lines among them.
    int GetRealNumStaffLines() const;
    int GetCurrentLineDistance() const { return m_nCurrentLineDistance; }
    void SetCurrentLineDistance(int distance) { m_nCurrentLineDistance = distance; }

    // Visibility and the repeat-previous-measure mark (the bare changes that the atoms apply).
    bool IsVisible() const { return m_bVisible; }
    void SetVisibleDirect(bool visible) { m_bVisible = visible; }
    // Shows or hides the measure as one step "Show / hide measure" (or within the caller's step).
    void Show(CScoreOperator* op, bool visible);
    bool IsRepeatLastMeasure() const { return m_bRepeatLast; }
    void SetRepeatLastMeasureDirect(bool repeat) { m_bRepeatLast = repeat; }
    // Undoable: one atom that sets or clears the repeat-previous-measure flag.
    void SetRepeatLastMeasure(CScoreOperator* op, bool repeat);
    bool AreStaffDetailsShown() const { return m_bStaffDetailsShown; }
    // A value the measure keeps for others and does not interpret (the importer of old files keeps the width
    // of the measure's begin zone in it), and a saved value that the bar's time signature gives back into it
    // when it lets go of the bar; -1 means nothing saved.
    int GetImportValue() const { return m_nImportValue; }
    void SetImportValue(int value) { m_nImportValue = value; }
    int GetSavedImportValue() const { return m_nSavedImportValue; }
    void SetSavedImportValue(int value) { m_nSavedImportValue = value; }
    // The saved value, when there is one, becomes the value again and is no longer saved.
    void RestoreSavedImportValue() {
        if (m_nSavedImportValue != -1) {
            m_nImportValue = m_nSavedImportValue;
            m_nSavedImportValue = -1;
        }
    }
    // The layout's row-in-line flag.
    void SetStaffDetailsShown(bool shown) { m_bStaffDetailsShown = shown; }

    // Without undo: every chunk removes and destroys itself (addresses into released when given), the repeat
    // mark is cleared, and with hide the measure is hidden.
    void RemoveChunksAndHideDirect(CScoreObjectList* released, bool hide);
    // Unregisters the measure from bar and staff, then RemoveSelf.
    void RemoveMeasure(CScoreObjectList* released);
    // The undoable removal of the measure: a key signature or a clef change that starts here is handed on to the
    // row's next measure, the content goes, the settings are recorded so that undo restores them, and the
    // measure leaves its cell.
    void Remove(CScoreOperator* op);
    // One step "Repeat last measure": the content goes and the measure shows the repeat-previous-measure mark.
    void MakeRepeatLast(CScoreOperator* op);
    // The bar's multi-bar rest, when it has one, goes (undoably).
    void RemoveMultiMeasureRest(CScoreOperator* op);
    // The distances above and below and the line distance become percent × value / 100.
    void Scale(CScoreOperator* op, int percent);
    // The staff step of a pitch counted from the measure's bottom line (the line offset).
    int GetFieldForPitch(int pitch) const;
    // Takes the measure out of its bar's row (and its staff's slot, which keeps no pointer to a measure that
    // goes), puts its address into released when given and destroys it.
    void RemoveSelf(CScoreObjectList* released);

    const CRecogRect& GetRecogRect() const { return m_RecogRect; }
    void SetRecogRect(const CRecogRect& rect) { m_RecogRect = rect; }
    unsigned GetFilledTime() const { return m_nFilledTime; }
    void SetFilledTime(unsigned time) { m_nFilledTime = time; }
    bool IsError() const { return m_bError; }
    void SetError(bool error) { m_bError = error; }
    unsigned GetXOrigin() const { return m_nXOrigin; }
    void SetXOrigin(unsigned x) { m_nXOrigin = x; }

    // --- Hit rectangles, drawing and highlighting: layout units along the line, pitchEx vertically ---
    // Widths of the current layout, from the bar (0 without one): the begin zone (clef, key and time
    // signature), the ending zone (courtesy signatures), and the inside width between them.
    int GetCurrentBeginZoneWidth() const;
    int GetCurrentEndingZoneWidth() const;
    int GetCurrentInsideWidth() const;
    // One note-head width (9/8 of the current or the stored line distance) in 1/32768 of the current inside
    // width or of the bar's favourite width, truncated; 0 when that width is 0 or less.
    int GetNoteheadWidthInLogicalUnits_Current() const;
    int GetNoteheadWidthInLogicalUnits_Favourite() const;
    // The x origin becomes x; then the shown symbols take their rectangles from the pool into rects: the
    // beginning clef and the key signature at the start of a line, the key and time signatures where they
    // start, every chunk, and at the end of a line the courtesy time and key signatures of the next bar; the
    // vertical events' lyric rectangles go to lyricRects. A hidden symbol is shown only in the hidden-symbols
    // mode.
    void CalculateChunksRectangles(CRectManager<CStaffRect>* pool, int x, int lineDistance, std::list<int>& rects,
                                   std::list<int>& lyricRects, bool lineStart, bool lineEnd,
                                   const CENFSystemReferenceData& ref);
    void CalculateLyricRectangles(CRectManager<CStaffRect>* pool, int x, int lineDistance, std::list<int>& lyricRects);
    // The rectangle of the bar's opening (opening) or closing barline, w to each side of its place, into rects;
    // with withJumps its jump signs' rectangles into jumpRects; at the start of a line a repeat-opening barline
    // takes a second rectangle where its repeat sign stands after the time signature.
    void CalculateBarlineRect(CRectManager<CStaffRect>* pool, bool opening, int x, int w, std::list<int>& jumpRects,
                              std::list<int>& rects, bool withJumps, bool lineStart, bool lineEnd,
                              const CENFSystemReferenceData& ref);
    // Staff lines and the multi-bar rest figure; ledger lines of every vertical event (with the drawing context).
    void Draw(CScoreDC* dc, unsigned flags, CENFStaff* staff, bool last);
    // The whole measure's symbols (with the bar's time signature) join the selection, and the measure its
    // measure list; FindSelectedChunks takes only what is selected unless the measure itself is.
    void FindAllChunks(CSelection* selection);
    void FindSelectedChunks(CSelection* selection);
    // Spaces this measure's symbols by the times of the whole bar, without widening the bar.
    void Punctuate(CScoreOperator* op);
    void DrawLedgerLines(CScoreDC* dc);
    // The context highlights or unhighlights the first rectangle of every chunk that has one.
    void HighlightStaffRects(CPageDrawContext* ctx, bool on);
    // Every chunk, the key signature and the measure itself lose their highlight.
    void UnhighlightAll();
    // Counts every chunk by its tag, and the key signature when it starts here.
    void FillExistanceMap(CExistanceMap& map) const;

    // --- Time positions (score time from the start of the bar) and logical positions ---
    // Places every vertical event in time from the lengths of its voices, then (unless skipGraces) the grace
    // events before their main events; sets the filled time, updates the bar's full time and the error flag.
    void SetupTimePositions(bool skipGraces);
    // While a CBatchedMoves exists for the measure, a symbol moved (COpMeasureChunkMove) to a place that leaves
    // the measure's clefs and events in their order sets up neither the clefs and alterations in force nor the
    // times again, once a move inside the batch has set them up: both follow from the order of the clefs and
    // events and what they hold, not from their places, nor from where other symbols stand among them. Spacing a bar
    // moves the symbols of each measure one by one, nearly all of them without passing another, and set up again after
    // each move, the cost grew with the square of the measure's symbols. Inside the batch, only moves may change the
    // measure.
    class CBatchedMoves {
    public:
        explicit CBatchedMoves(CMeasure* measure);
        ~CBatchedMoves();
        CBatchedMoves(const CBatchedMoves&) = delete;
        CBatchedMoves& operator=(const CBatchedMoves&) = delete;

    private:
        CMeasure* m_pMeasure;
        bool m_bOuter;
    };
    // Inside a batch, after a move set the measure up and no measure of the bar has been placed in time since:
    // whether a move that keeps the order may leave the measure so.
    bool IsSetUpForBatchedMoves() const;
    // A move has just set the measure up; counts inside a batch only.
    void NoteSetUpForBatchedMoves();
    // The grace pass of SetupTimePositions alone, and the reset of every event's grace data.
    void SetupGraceNotesTimePositions();
    void ResetGraceNotesTimePositions();
    // Places an appoggiatura (with the rest of its beam) at the start of the main event that follows it, which
    // gives up that time; an acciaccatura goes just before its main event.
    void SetupAppoggiaturaTimePosition(CVerticalEventChunk* grace);
    void SetupAcciaccaturaTimePosition(CVerticalEventChunk* grace);
    // Whether the voices don't fill the bar (by its time signature when the bar is locked to it, else by the
    // bar's full time) or have gaps or overlaps; overflow is set when the mismatch concerns the whole bar.
    bool CheckForErrors(bool* overflow) const;
    // The bar's length: its time signature's, a whole note without one.
    int GetTimeWidth() const;
    // Linear conversions over the bar's length.
    int GetLogPosForTimePosDirect(int time) const;
    int GetTimePosForLogPosDirect(int pos) const;
    // Logical position for a time, interpolated between the vertical events around it.
    int GetLogPosForTimePos(int time) const;
    int GetXPosForTimePos(unsigned time) const;
    // Moves every vertical event (undoably) to the position the reference measure has for its time.
    void SetupLogicalPositions(CScoreOperator* op, CMeasure* reference);
    // Recomputes the bar's times and spreads the vertical events in proportion to them (no undo).
    void ArrangeVerticalEvents();
    // Exact-match searches over the vertical events (from the end when fromEnd).
    CVerticalEventChunk* FindVEforLogical(int pos, bool skipGraces, bool fromEnd) const;
    CVerticalEventChunk* FindVEforTime(int time, bool fromEnd) const;
    // The event at the time ceil(bar length x fraction).
    CVerticalEventChunk* FindVEforPercentTime(double fraction, bool fromEnd) const;
    // The nearest vertical event at or left of pos (direction < 0), at or right of it (> 0), or either (0).
    CVerticalEventChunk* FindClosestVerticalEvent(int pos, int direction) const;
    // The next or previous non-grace event after or before ve (the first or last with null); null when none
    // or ve is not in the measure.
    CVerticalEventChunk* GetNextNoGraceVEInMeasure(const CVerticalEventChunk* ve) const;
    CVerticalEventChunk* GetPrevNoGraceVEInMeasure(const CVerticalEventChunk* ve) const;
    // The divisions per quarter that express every length of the measure exactly.
    int CalculateOptimalDurationDivision() const;

    // --- Voices (slots 0..3 of the vertical events) ---
    // Slot v is occupied in some vertical event; false for a v outside 0..3.
    bool ContainsVoice(int v) const;
    // out[s] = 1 when some vertical event occupies slot s, else 0.
    void GetVoices(int out[4]) const;
    // The number of slots occupied in at least one vertical event.
    int GetVoicesCount() const;
    // The next chunk of c's event after c, else the first chunk of the event after it; from the first event
    // when c is null.
    CDurationChunk* GetNextStem(CDurationChunk* c) const;
    // The chunk in slot v of the nearest later (earlier) event that occupies it, searching from c's event (from
    // the first or last event, which counts, when c is null). The result may be a rest. Null for a v outside
    // 0..3.
    CDurationChunk* FindNextStemInVoice(CDurationChunk* c, int v) const;
    CDurationChunk* FindPrevStemInVoice(CDurationChunk* c, int v) const;
    // Both searches at once around c's event; either result may stay null.
    void FindNeighbours(CDurationChunk* c, int v, CDurationChunk*& prev, CDurationChunk*& next) const;
    // Every stem in slots 1 and 3 flips its direction.
    void AutoStemDirs(CScoreOperator* op);
    // Every vertical event places its chunks and accidentals anew (the chord organiser).
    void RecalculateAllVEs();
    // The staff pitch (own-staff relation) of a letter in an octave under the clef in force at the position.
    int GetPitchForMusicNote(int logicalPos, int letter, int octave) const;
    // Renumbers the voices of every event (grace events last, from the end); unless graceOnly or thisOnly the
    // renumbering goes on through the following measures of the row and the grace events of the previous one.
    void ReorderVoices(CScoreOperator* op, bool graceOnly, bool thisOnly);
    // This measure's renumbering alone.
    void AutoVoices(CScoreOperator* op);
    void AutoJoinVoices(CScoreOperator* op, int* out);
    // Edits of the events that hold a selected chunk.
    void SwapStems(CScoreOperator* op);
    void HalfBeamDirection(CScoreOperator* op);
    // Joins each run of events with selected chunks into its first event (while that uses at most three voices).
    void VerticalAlignment_join(CScoreOperator* op);
    // Each event with selected chunks and more than one voice gives its selected chunks events of their own.
    void VerticalAlignment_split(CScoreOperator* op);
    // Removes the chunk of slot v from every event, and every event left without chunks.
    void RemoveVoice(CScoreOperator* op, int v);

    // --- Automatic beaming ---
    // Beams the stems of each slot (slot 0 first) in beat groups of the time signature.
    void AutoBeamStems(CScoreOperator* op);
    // The grouping pass over one slot's stems in time order: a new group at each beat group and where grace and
    // main notes meet; each group's runs of unbeamed short stems get beams.
    void AutoBeamStems(CScoreOperator* op, std::list<CDurationChunk*>& stems);
    // Beams each run of at least two unbeamed stems shorter than a quarter; a quarter or longer ends a run,
    // a stem already beamed is passed over.
    void AutoBeamGroupOfStemsPhase1(CScoreOperator* op, std::list<CDurationChunk*>& group);
    // One beam over the whole group of at least two stems.
    void AutoBeamGroupOfStemsPhase2(CScoreOperator* op, std::list<CDurationChunk*>& group);
    // Removes the beams that lie in this measure alone, except grace beams.
    void RemoveBeams(CScoreOperator* op);
    // The beams of RemoveBeams, then AutoBeamStems; a beam that would only be made again over the same stems
    // stays.
    void RegenerateAutoBeams(CScoreOperator* op);
    // Beams this measure's stems as the reference measure's stems are beamed: per slot, the stems within the
    // time span of each of the reference's beams.
    void SetupBeams(CScoreOperator* op, CMeasure* reference);

    // --- Measure-wide edits. Each change goes through the symbol's own undoable operation; the caller brackets
    // the step. Vertical events without notes have no velocity and take no part in the velocity edits. ---
    // For 0 < x < 1, moves every event's velocity towards the middle of the measure's range by the fraction x;
    // answers whether any velocity changed.
    bool NormalizeVelocity(CScoreOperator* op, double x);
    // Every event whose base velocity is not the default gets the default; answers whether any changed.
    bool ClearVelocity(CScoreOperator* op);
    // The metronome marks' tempos drawn towards their mean by x (0 < x < 1), held to 30..200; every rubato
    // mark goes; every tempo word of the kind takes the value. The first two answer whether anything changed.
    bool NormalizeTempo(CScoreOperator* op, double x);
    bool ClearTempo(CScoreOperator* op);
    void ChangeAllTempos(CScoreOperator* op, int value, int kind);
    // Every event's arpeggio takes the duration property.
    void ChangeAllArpeggioProperties(CScoreOperator* op, unsigned char duration);
    // Texts whose style is a key of styles take the mapped style.
    void RenumberTextStylesInChunks(CScoreOperator* op, std::multimap<int, int>* styles);
    // In every slot of every vertical event: stems (when stems) and rests (when rests) get the parameter.
    void ChangeAllStemsProperty(CScoreOperator* op, StemParamType param, int value, bool stems, bool rests);
    // Every vertical event that holds a selected chunk puts the articulation mark on its selected stems.
    void InsertArticulationToSelectedStems(CScoreOperator* op, ArticulationType type, bool above);
    // Every vertical event that holds a selected chunk clears the articulation marks of its selected stems.
    void DeleteSelectedArticulations(CScoreOperator* op);
    // Forwarded to every vertical event: notes like the model (every note without one) get the head; the
    // selected stems' notes get the head; the selected stems and rests move by staff steps and rows.
    void MassSetNoteheads(CScoreOperator* op, const CNoteChunk* like, NoteHeadType head);
    void SetNoteheadsInSelected(CScoreOperator* op, NoteHeadType head);
    void MassPitchChange(CScoreOperator* op, int steps, int staffDelta);
    // A selected measure loses every symbol and is hidden. Otherwise the bar's selected time signature goes,
    // then every vertical event deletes its selected chunks and every other selected symbol is removed.
    void DeleteSelected(CScoreOperator* op);
    // Removes every symbol one by one (a symbol that refuses its removal stays), clears the repeat mark, and
    // with hide hides the measure.
    void RemoveChunksAndHide(CScoreOperator* op, bool hide);
    // Vertical events drop their empty stems; then every symbol that reports itself incomplete is removed.
    void RemoveIncompleteSymbols(CScoreOperator* op);
    // Forwarded to every vertical event.
    void InsertLyricLine(CScoreOperator* op, int line);
    void RemoveLyricLine(CScoreOperator* op, int line);
    // Every chunk with the tag (only the selected ones when asked) gets the height.
    void SetPitchexForChunks(CScoreOperator* op, unsigned tag, bool selectedOnly, int pitchEx);
    // The smallest height among those chunks; 0x7FFFFFFF when there is none.
    int GetMinPitchexForChunks(unsigned tag, bool selectedOnly) const;
    // Insertion at the fraction x (0 <= x < 1) of the bar, at the time ceil(bar length x x). The value comes from
    // the flag bits: the highest of 0x400 (breve) ... 0x04 (1/128), a dot for each value bit set right below it;
    // a quarter without one. The rest goes into the first event at that time, or a new event at the logical
    // position x x 32768; slot 0..3 asks for that slot (null when it is taken), anything else takes the first
    // free one. Null when nothing was inserted.
    CRestChunk* InsertRestAtPercentPos(CScoreOperator* op, double x, int flags, int slot);
    // A whole rest in slot 0 in the middle of the measure.
    CRestChunk* InsertWholeMeasureRest(CScoreOperator* op);
    // The recognition rectangle through its undoable change.
    void SetRecogRect(CScoreOperator* op, const CRecogRect& rect);
    // Every event's syllable on the line is empty (an event without the line counts as empty).
    bool IsLyricLineEmpty(int line) const;
    // The whole rest of a measure that holds one event with one voice, a whole rest; null otherwise.
    CRestChunk* GetFullRest() const;
    // present[p] = 1 for the MIDI pitch p of every note (present holds 128 entries; pitches outside 0..127 are
    // left out).
    void GetAllMIDIPitches(char* present) const;
    // The first note after note's stem in this measure (later slots of its event, then the following events;
    // rests and tablature stems passed over) at that staff pitch, or letter pitch; null at the end of the measure
    // or for a note outside it.
    CNoteChunk* GetNextNoteChunkOnPitch(const CNoteChunk* note, int pitch) const;
    CNoteChunk* GetNextNoteChunkOnMusicPitch(const CNoteChunk* note, int musicPitch) const;
    // Appends every note of every stem of every vertical event with the MIDI pitch it sounds (GetMidiPitch(false)),
    // in event and slot order, lowest note first.
    void CreateNoteMidiPitchList(std::list<NoteMidiPitch>& list) const;
    // Every note keeps the MIDI pitch it sounds now as its stored pitch.
    void StoreMidiPitches();
    // Appends one sorted list per vertical event: the notes of its slots grouped by the pitch they sound.
    void GeneratePitchesList(std::list<MidiPitchesList>& lists) const;
    // A note of the value the flag bits give (as InsertRestAtPercentPos) at the fraction x of the bar, placed by
    // its MIDI pitch: into the stem of slot 0..3 of the latest event at that time when that stem has the same
    // value and dots, into a new stem of that event (the first free slot for a slot outside 0..3), or into a new
    // event at x x 32768. Null when the slot holds anything else or nothing could be inserted.
    CNoteChunk* InsertNoteAtPercentPos(CScoreOperator* op, int midiPitch, double x, int flags, int slot);
    // The same with tablature stems and a tablature note, which goes on a string for the pitch.
    CTabulatureNoteChunk* InsertTabulatureNoteAtPercentPos(CScoreOperator* op, int midiPitch, double x, int flags,
                                                           int slot);
    // The row is a tablature row.
    bool IsTabulatureMeasure() const;
    // The row is a percussion row.
    bool IsPercussionMeasure() const;
    // Every vertical event converts its chords to the row's kind (tablature or notation).
    void Tabulature_ConvertChunks(CScoreOperator* op);
    // Every vertical event left without chunks is removed.
    void Tabulature_RemoveIncorrectChunks(CScoreOperator* op);
    // Ties through this measure: the staff's measure where the earliest of them begins (where the latest of them
    // ends); null when none begins before (ends after) this measure's bar.
    CMeasure* GetPrevTiedMeasure() const;
    CMeasure* GetNextTiedMeasure() const;
    // The run of measures joined by ties around this one: first and last start here and move outwards as long as
    // a tie leads further.
    void GetTiedRegion(CMeasure*& first, CMeasure*& last);

    // The 'meas' record followed by its chunks' records. With selectedOnly only the chunks marked to copy are
    // named and written (never MIDI meta events). A measure with more chunks than its record can name (16,370, or
    // 16,366 with a recognition rectangle on a page) writes nothing and puts the saver in its error state.
    void Save(CENFSaver& saver, bool selectedOnly);
    // Exactly four load-time lists; lists 0, 1 and 3 exactly one entry long.
    void PrepareLoadData();
    void Load(CENFLoader& loader) override;
    // For importers that build measures without a record: b the bar's id, a the staff's.
    void SetParentsID(unsigned a, unsigned b);
    void AddChunkID(unsigned id);
    void AddKeySignatureID(unsigned id);
    int GetNumChunkIDs() const;
    // The bar, the staff, and every chunk named in list 2 whose parent is this measure (appended unsorted; a
    // chunk is taken once).
    void ConnectSelfTo(CScoreObject* object) override;
    // Sorts the chunk list.
    void OnFinishLoading() override;
    // For a file that lists each measure's chunks in the order of their positions, as every file of ours does,
    // once the chunks are connected and before anything walks the list: a chunk whose position contradicts that
    // order takes the nearest position between its neighbours. Positions outside the measure that agree with the
    // order stay as they are.
    void FitLoadedPositionsToOrder();
    // The measure's mark and every chunk's (MIDI meta events are never copied).
    void ToCopy(bool on) override;
    // Marked when the measure is selected or a chunk marks itself.
    bool SelectedToCopy() override;
    // Marks for copying the clefs, the key signature and the chunks of the vertical events in slot voice.
    void ToCopyVoice(int voice, bool clearOthers);
    // Marks for copying the slots listed in voices of the vertical events (kinds bit 0), the listed voices of the
    // ends of octave lines, crescendo texts, hairpins and slurs (bit 1 or 2) and of tuplets (bit 1), and every
    // other symbol and the key signature.
    void ToCopyVoices(const int* voices, int count, bool clearOthers, unsigned char kinds);
    // Kinds 1 with vertical events only, else 7.
    void ToCopyVoices(const int* voices, int count, bool clearOthers, bool eventsOnly);
    // On a measure of the clipboard's copy: pastes its symbols into target at the logical offset (an offset of
    // a measure or more lands in the following measures of target's row), with the measure's visibility, repeat
    // mark and, for a full copy or inserted whole bars, its key signature, opening clef and distances. The map
    // learns where this measure's row and its positions landed.
    virtual void PasteCopyOfSelf(CMeasure* target, CScoreOperator* op, CPasteAssociationsMap* map, ClipboardData* data,
                                 int offset);

private:
    // The paste's key signature: this measure's when it starts here, else, for a row that starts in no key, the
    // first one after target.
    void PasteKeySignature(CMeasure* target, CScoreOperator* op, CPasteAssociationsMap* map, ClipboardData* data,
                           int offset);
    // The first measure of a row without a clef of its own takes the row's first clef from further on.
    static void MoveFirstClefToStart(CMeasure* target, CScoreOperator* op);
    // The chord of the kind (stem tag and its Create) that InsertNoteAtPercentPos and its tablature form put their
    // note into, found or made as they describe; null where they answer null.
    using StemFactory = CDurationChunk* (*)(CScoreOperator*, CVerticalEventChunk*, int, ENF_DURATION);
    CDurationChunk* StemAtPercentPos(CScoreOperator* op, double x, int flags, int slot, unsigned stemTag,
                                     StemFactory create);
    CSystem* m_pSystem = nullptr;                    // not owned
    CStaff* m_pStaff = nullptr;                      // not owned
    CClefChunk* m_pBeginingClef = nullptr;           // not owned; the clef lists the measure
    CClefChunk* m_pEndingClef = nullptr;             // not owned; the clef lists the measure
    CDynaSymbolChunk* m_pBeginingDynamics = nullptr; // not owned; the mark lists the measure
    CDynaSymbolChunk* m_pEndingDynamics = nullptr;   // not owned; the mark lists the measure
    CKeySignatureChunk* m_pKeySignature = nullptr;   // shared by its run of measures, which keep it alive
    mutable CRunLinks<CMeasure> m_RunLinks;
    int m_nDistanceAbove = kDefaultDistance;
    int m_nDistanceBelow = kDefaultDistance;
    int m_nLineDistance = kDefaultLineDistance; // 16 bits in the record
    int m_nCurrentLineDistance = kDefaultLineDistance;
    unsigned m_nPedalPosition = kDefaultPedalPosition;
    int m_nLyricLines = 0;
    int m_nHeldClefSetups = 0;        // not saved
    bool m_bClefSetupPending = false; // not saved
    int m_nImportValue = 0;           // not saved
    int m_nSavedImportValue = -1;     // not saved
    int m_nLineCount = kDefaultLineCount;
    int m_nLineOffset = kDefaultLineOffset;
    unsigned m_nHiddenLines = 0; // bit i: line i is not drawn
    bool m_bVisible = true;
    bool m_bStaffDetailsShown = true;
    bool m_bRepeatLast = false;
    bool m_bSelected = false;
    bool m_bHighlighted = false;
    // The vertical events, copied out of the chunk list that conversions change.
    std::vector<CVerticalEventChunk*> VerticalEventsForTabulature() const;
    CMeasureChunksStorageType m_Chunks;
    unsigned m_nXOrigin = 0;
    unsigned m_nFilledTime = 0;
    bool m_bError = false;
    bool m_bMovesBatched = false;
    bool m_bSetUpInBatch = false;
    unsigned m_nSetUpInBatchAt = 0; // the bar's count of time setups just after that setup
    CRecogRect m_RecogRect;
};

// Logical positions inside a measure run from 0 to kFullWidth, its whole inside width.
inline constexpr int kFullWidth = 32768;

// The measure's vertical events in list order.
std::vector<CVerticalEventChunk*> VerticalEvents(const CMeasure& measure);

// The index of the measure's bar; -1 without a measure or a bar.
int BarIndex(const CMeasure* measure);

// Sets up the time positions of the measure's whole bar, or of the measure alone when it has no bar; nothing
// without a measure.
void RecomputeTimes(CMeasure* measure);

} // namespace nv
