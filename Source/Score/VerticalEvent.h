// A vertical event: one time position of one measure, with up to four stem slots (one per voice), each holding
// a stem, a rest or a tablature stem, and the lyric syllables sung at that instant.
#pragma once

#include "Source/Score/AccidentalModifiers.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/KeptApart.h"
#include "Source/Score/LyricSyllabe.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/StemArticulation.h"

#include <list>
#include <vector>

namespace nv {

class CSelection;

class CArcheInfo;
class CArpeggioChunk;
class CClefChunk;
class CDC;
class CDynaSymbolChunk;
class CMidiLyricText;
class CTempoChunkData;
class CVisitingVe;
struct NoteMidiPitch;
struct MidiPitchesList;
class CNoteChunk;
class CTabulatureNoteChunk;
enum NoteHeadType : int;

// The base shared with the events that mirror cross-staff notes into a neighbouring staff: the clef that governs
// the event and the alterations in force there.
class CVeBaseChunk : public CMeasureChunk {
public:
    CVeBaseChunk(unsigned id, unsigned tag) : CMeasureChunk(id, tag) {}
    // Leaves its clef's list of governed events.
    ~CVeBaseChunk() override;

    // The clef in force: the event's own, else its measure's beginning clef, else gVirtualClef. Never null.
    CClefChunk* GetClef() const;
    // The event's own clef; null when it has none.
    CClefChunk* GetOwnClef() const { return m_pClef; }
    // Leaves the previous clef's list of governed events, stores the clef and joins its list (null: none).
    void SetClef(CClefChunk* clef);

    // The alterations in force once the event's own notes count, and those in force when it begins; both
    // cleared until the measure sets up its clefs and signatures.
    CAccidentalModifiers& GetAccidentalsAfter() { return m_AccidentalsAfter; }
    const CAccidentalModifiers& GetAccidentalsAfter() const { return m_AccidentalsAfter; }
    CAccidentalModifiers& GetAccidentalsBefore() { return m_AccidentalsBefore; }
    const CAccidentalModifiers& GetAccidentalsBefore() const { return m_AccidentalsBefore; }
    // Called by the measure on each event in position order with the alterations in force so far: keeps them
    // as the state before the event, lets the event's own accidentals update them, keeps the result as the
    // state after it.
    virtual void SetupAccidentalModifiers(CAccidentalModifiers& running);

private:
    CClefChunk* m_pClef = nullptr; // not owned; the clef lists the event
    CAccidentalModifiers m_AccidentalsAfter;
    CAccidentalModifiers m_AccidentalsBefore;
};

class CVerticalEventChunk : public CVeBaseChunk {
public:
    static constexpr unsigned kTag = MakeTag("vert");
    static constexpr int kNumSlots = 4;
    // Load-time list 2: the four slot ids, then the arpeggio's id.
    static constexpr int kArpeggioIdEntry = 4;
    // The record counts lyric lines in one byte.
    static constexpr int kMaxLyricLines = 255;

    // Detached: four empty slots, grace kind 0, no lyrics.
    explicit CVerticalEventChunk(unsigned id);
    // A new event at the logical position of measure, with an id from the operator: inserted by the insertion
    // atom when the operator records, directly otherwise. Null when nothing was inserted (no operator or
    // measure, or the atom found no target).
    static CVerticalEventChunk* Create(CScoreOperator* op, CMeasure* measure, int logicalPos);
    // Deletes the chunks of the four slots.
    ~CVerticalEventChunk() override;

    // Record after the measure-symbol part: grace kind (u8), the ids of slots 0..3 (u32; 0 for an empty slot,
    // and with selectedOnly for a chunk not marked to copy), the arpeggio's id (u32), the number of lyric lines
    // (u8) and the syllables.
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // The slot chunks' records in slot order (with selectedOnly only those marked to copy).
    void SaveSubChunks(CENFSaver& saver, bool selectedOnly) override;
    // The base lists, with list 2 sized to exactly five entries.
    void PrepareLoadData() override;
    void Load(CENFLoader& loader) override;
    // A stem, rest or tablature stem goes into the slot whose parked id is its id. A chunk already held by a
    // slot is not placed a second time: a damaged record that names one chunk in two slots keeps it in the first.
    void ConnectSelfTo(CScoreObject* object) override;
    // After loading: an event without chunks removes itself from its measure and is destroyed (its empty slots
    // as null entries, then the event, go into removed when one is given); true. An event that no measure holds
    // lets its chunks go (each then removes itself as a detached chunk does) and destroys itself; true. Nothing
    // else of the load is deleted here, so a loader may go on visiting its list with or without removed.
    bool RemoveSelfIfInvalid(CScoreObjectList* removed) override;
    // The slot chunks in slot order, then the event.
    void AddToList(CScoreObjectList& list) override;
    // At least one slot is occupied.
    bool IsComplete() const override { return HasStems(); }
    // The chunk in the first slot with that id, else null.
    CChunk* FindSubChunkByID(unsigned id) override;
    // The chunk of every occupied slot draws itself; flag 2 adds flag 4.
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool draw) override;
    // The event stands for no palette command of its own; its stems and rests do.
    int GetMainCommand(CStaffRect* rect) override;
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int x, int lineDistance, std::list<int>& indexes,
                                  int flags) override;
    // Two handles at the rectangle's x, above and below the staff (0x8012 and 0x7FF6 steps), that drag the event
    // along the measure; the first is connected to the second.
    void CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes, CStaffRect* rect) override;
    // The lyric rectangle: one unit wide at the event's place in its measure (x + 9/16 of the line distance + the
    // event's current x), below the staff, kept in the row's lyric list; its index goes to indexes.
    void CalculateLyricRectangles(CRectManager<CStaffRect>* pool, int x, int lineDistance, std::list<int>& indexes,
                                  unsigned flags = 0);
    // The lyric base-line handle of the rectangle's row (move type 1, point 8, at the row's lyric base
    // position), when the row has lyrics; nothing otherwise.
    void CreateLyricEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes, CStaffRect* rect);
    // Every lyric line's syllable at the event's x on the row's lyric base, with the hyphen after it (half-way to
    // the next syllable, or for the row's last event half-way to the middle of what is left of the row) and the
    // extender lines of melismas. previous and next are the lyric rectangles of the events before and after on
    // the same row (null at its ends). Answers the number of lines drawn.
    int DrawLyric(CScoreDC* dc, CStaffRect* own, CStaffRect* previous, CStaffRect* next);
    // Counts its lyric lines into its measure's.
    void OnFinishLoading() override;
    // Inserts itself through the base and answers the base's result; its lyric lines count into the measure's.
    bool InsertSelfToMeasure(CMeasure* measure) override;
    // When a list is given, each slot's chunk (null for an empty slot) and its notes go into it first; then the
    // base. The measure recounts its lyric lines when the event had some.
    bool RemoveSelfFromMeasure(CMeasure* measure, bool destroy, CScoreObjectList* removed) override;
    // One step "Delete vertical event": every slot chunk removes itself, the grace kind and the lyric lines are
    // recorded (when the operator records) so that undo gives them back, then the event leaves its measure and
    // is destroyed. Without a recording operator the event is deleted with its chunks at once.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;

    // Slots. InsertStem takes the chunk into slot (-1: the first free one, written back) and answers whether it
    // was taken; an occupied slot, a full event or a slot outside -1..3 refuses and changes nothing. A chunk that
    // is not yet this event's joins through InsertSelfToVE, which asks for the slot of the chunk's own voice; the
    // slot it got is written back.
    bool InsertStem(CDurationChunk* chunk, int& slot);
    // The slot that holds the chunk (checked 0..3), -1 when none.
    int FindStem(const CDurationChunk* chunk) const;
    // Empties the first slot that holds the chunk; the chunk itself is neither deleted nor told.
    void RemoveStem(CDurationChunk* chunk);
    int FindFreeVoice() const;
    bool CanAddVoice(int slot) const;
    bool HasStems() const;
    // The clef in force for a staff relation (0x80000 own, 0x200000 above, 0x10000 below): on the staff above or
    // below that of the event's visiting copy there once it has one, otherwise its own. Never null.
    using CVeBaseChunk::GetClef;
    CClefChunk* GetClef(int staffRelation) const;
    // The alterations in force after the event for a staff relation, by the same rule.
    const CAccidentalModifiers& GetAccidentalModifiers(int staffRelation) const;
    // Keeps running as the state before the event, lets the written accidentals of its stems' notes on its own
    // staff update it, keeps the result as the state after it; then the stems work out their notes' letters.
    void SetupAccidentalModifiers(CAccidentalModifiers& running) override;
    // The same for the notes of one staff relation, with the states before and after given.
    void SetupAccidentalModifiers(CAccidentalModifiers& running, int staff, CAccidentalModifiers& after,
                                  CAccidentalModifiers& before);
    // After a note's pitch or accidental changed: the measure works out its events' clefs and alterations again.
    void OnChangeAccidentalPitch();

    // The chunk of a slot, null for an empty slot or an index outside 0..3.
    CDurationChunk* GetStem(int slot) const { return slot >= 0 && slot < kNumSlots ? m_apStems[slot] : nullptr; }
    // The chunk of the next occupied slot after the one holding after (the first occupied slot's chunk when
    // after is null); null at the end.
    CDurationChunk* GetNextStem(const CDurationChunk* after) const;
    int GetNumberNotes() const;
    // The slot chunks (only the selected ones) join the selection, in slot order.
    void FindSelectedChunks(CSelection* selection) const;
    void FindAllChunks(CSelection* selection) const;
    // The largest room of the slots' chunks left and right of the position (quarters of a head width), >= 0.
    int CalculateLeftSize() const;
    int CalculateRightSize() const;
    // Over every note of every slot: the truncated mean of the notes' playback velocities (or of their base
    // velocities), 0 without notes; the setters hand each note the value through its own undoable change.
    int GetVelocity() const;
    int GetBaseVelocity() const;
    void SetVelocity(CScoreOperator* op, int v);
    void SetBaseVelocity(CScoreOperator* op, int v);
    // Some slot's chunk is selected (with the tag when it is not 0); the event's own mark does not count.
    bool HasSelected(unsigned tag) override;
    // The chunk of every occupied slot and the arpeggio are unselected, then the event itself: clearing a
    // measure's selection reaches the stems and rests inside its events.
    void Unselect() override;
    // Whether the active palette tool can act on the event: the tempo-span tools always, lyrics on a non-grace
    // event outside an ossia row, note and rest tools (grace notes only as eighth to 32nd, no grace rests)
    // while a slot is free; anything else as the mode's context bits say. Bit 0 of sub refuses.
    bool IsOperationRealizable(CStaffRect* rect, unsigned modeBits, int command, int sub) override;
    // On an event of the clipboard's copy: a new event at its position plus offset (in the following measures of
    // the row past the measure's end) with its grace kind, chunks, arpeggio and lyrics. An event that lands
    // within a note-head width of one of the same grace kind joins it, unless it carries beams or ties.
    void PasteCopyOfSelf(CMeasure* measure, CScoreOperator* op, CPasteAssociationsMap* map, ClipboardData* data,
                         int offset) override;
    // Every selected stem gets the articulation mark, above or below (one step per stem).
    void InsertArticulationToSelectedStems(CScoreOperator* op, ArticulationType type, bool above);
    // Every selected slot chunk is removed; an event left without chunks removes itself (and is then gone).
    void DeleteSelected(CScoreOperator* op);
    // Every slot chunk that holds nothing (a stem without notes) is removed.
    void RemoveIncompleteSymbols(CScoreOperator* op);
    // Every selected stem gets an empty articulation record.
    void DeleteSelectedArticulations(CScoreOperator* op);
    // Every stem, selected or not, gives the head to its notes like the model (all its notes without one).
    void MassSetNoteheads(CScoreOperator* op, const CNoteChunk* like, NoteHeadType head);
    // Every selected stem gives the head to all its notes.
    void SetNoteheadsInSelected(CScoreOperator* op, NoteHeadType head);
    // Every selected stem or rest moves by steps staff steps and staffDelta staff rows.
    void MassPitchChange(CScoreOperator* op, int steps, int staffDelta);
    // The number of occupied slots; with stemsOnly only stems count (not rests or tablature stems).
    int GetVoicesCount(bool stemsOnly) const;
    // The vertical reach of the slots' chunks in staff pitch x 256: the highest upper end (never below 0) and
    // the lowest lower end (2147483647 with no chunk).
    int GetUpEnd() const;
    int GetDownEnd() const;
    // Records a slot's chunk id for importers and hand-built records.
    void AddStemID(unsigned id, int slot);

    // --- voices, movement and joining ---
    // Moves the chunk from oldSlot to newSlot; the occupant of newSlot goes to oldSlot. The chunks are told
    // their new voices and the bar works out its time positions anew. The chunk must stand in oldSlot.
    bool ChangeStemVoice(CDurationChunk* chunk, int newSlot, int oldSlot);
    // Without undo: new slot k receives the chunk of old slot perm[k] (a permutation of 0..3), told voice k.
    void ReorderVoices(const int perm[4]);
    // The slots reordered so that the voices continue those of the events before (undoable); with
    // moveSpanVoices the tuplets, slurs and trills starting here follow their first chunk's voice. Beams whose
    // voice differs from their stem's are corrected in any case.
    void ReorderVoices(CScoreOperator* op, bool moveSpanVoices);
    // The chunk in the voice's slot is fixed to it; any other chunk fixed to a voice other than its own slot is
    // freed. Undoable.
    void SetPermanentVoice(CScoreOperator* op, int voice);
    // Stems of equal length join: the later stem's notes go into the earlier stem and the later stem is
    // removed. occupied[k] becomes 1 for every slot still occupied; other entries stay. Answers occupied.
    int* AutoJoinVoices(CScoreOperator* op, int occupied[4]);
    // The occupied slots in slot order, then selection-sorted by draw priority; answers their number.
    int GetVoiceDrawingOrder(int order[4]) const;
    // The chunk of the first slot with that draw priority; null when none.
    CDurationChunk* GetStemByDrawPriority(int priority) const;
    // The selected chunks move into target (each unselected, its draw priority raised by 4); a chunk whose
    // beam already reaches the target stays. Stops when the target is full.
    void MoveSelectedTo(CScoreOperator* op, CVerticalEventChunk* target);
    // Every chunk moves into target, priorities kept apart; stops when the target is full.
    void MoveAllTo(CScoreOperator* op, CVerticalEventChunk* target);
    // Each selected chunk goes into a new event of its own, spread between a third of the way towards the
    // previous event and a third of the way towards the next one, in draw-priority order.
    void UnconnectSelected(CScoreOperator* op);
    // Moves the event to a logical position of its measure (undoable); the anchors of the spanning symbols that
    // begin or end here move along, just before and just after it.
    bool MoveTo(CScoreOperator* op, int logicalPos);
    // The spanning symbols that begin (end) at this event move their left (right) anchor to logicalPos of this
    // event's measure: each chunk's own (CDurationChunk::MoveAllLongSymbolBegsTo), then the tempo spans of which
    // this is the first (last) event. An anchor in another measure only with otherMeasuresToo; one in this
    // measure when the event would leave the span, or, unless onlyOutward, while its span holds two events or
    // more.
    void MoveAllLongSymbolBegsTo(CScoreOperator* op, int logicalPos, bool otherMeasuresToo, bool onlyOutward);
    void MoveAllLongSymbolEndsTo(CScoreOperator* op, int logicalPos, bool otherMeasuresToo, bool onlyOutward);
    // The first two selected chunks exchange their draw priorities (or, when equal, one of them moves up by 4).
    void SwapStems(CScoreOperator* op);
    // Every selected stem flips the side of its extra beams.
    void HalfBeamDirection(CScoreOperator* op);
    // The next (previous) vertical event: in the measure, or along the staff row across measures; grace events
    // passed over with skipGrace. Null when none or when the event is in no measure.
    CVerticalEventChunk* GetNextVE(bool inMeasure, bool skipGrace) const;
    CVerticalEventChunk* GetPrevVE(bool inMeasure, bool skipGrace) const;

    // Lengths in score time over the occupied slots; the flag is GetLogTimeDur's.
    int GetVoiceTimeDur(int slot, bool full) const;
    int GetMaxTimeDur(bool full) const;
    // The smallest non-zero length; 0 when none.
    int GetMinTimeDur(bool full) const;
    // The largest and smallest note-value code (a larger code is a shorter value); -1 without chunks.
    int GetMaxDur() const;
    int GetMinDur() const;

    // The dynamic mark that governs the event's notes; null when none.
    CDynaSymbolChunk* GetDyna() const { return m_pDyna; }
    // The arpeggio in front of the chord (owned; null when none). SetArpeggio stores it, or clears it with null;
    // the arpeggio itself calls it when it joins or leaves. The MIDI arpeggio that spreads the notes regroups
    // them once notes have MIDI counterparts; until then storing is all there is.
    CArpeggioChunk* GetArpeggio() const { return m_pArpeggio; }
    void SetArpeggio(CArpeggioChunk* arpeggio);
    // A note joined or left a stem of the event: the arpeggio regroups the notes it covers.
    void RecalculateArpeggio();
    // Leaves the previous mark's list of governed events, stores the mark and joins its list (null: none).
    void SetDyna(CDynaSymbolChunk* dyna);

    GraceType GetGraceType() const { return m_eGraceType; }
    // The bare change that the grace atom applies.
    void SetGraceTypeDirect(GraceType type) { m_eGraceType = type; }
    // The event's grace-time correction and every slot chunk's, to 0.
    void ResetGraceDurationData();
    // Onset in score time from the start of the bar; computed by the measure, not saved.
    int GetTimePos() const { return m_nTimePos; }
    void SetTimePos(int time) { m_nTimePos = time; }
    // Time that grace events before this one take from it.
    int GetGraceTime() const { return m_nGraceTime; }
    void SetGraceTime(int time) { m_nGraceTime = time; }

    // --- chord layout, copy marks and cross-staff notes ---
    // The chord organiser places the chunks side by side and the accidentals in their columns.
    void ManageStemPositions();
    // Undoable change of the grace kind.
    void SetGrace(CScoreOperator* op, GraceType type);
    // The chunks move down into empty lower slots, keeping their order; their voices are not told.
    void CompressStems();
    // Together at most four chunks, and no beam of this event reaches the other.
    bool CanBeJoinedWith(const CVerticalEventChunk* other) const;
    // The spanning symbols that begin or end here move to just before and just after the event's position.
    void SetupLongSymbolsPos(CScoreOperator* op);
    // The event and every slot chunk.
    void ToCopy(bool on) override;
    // Every slot chunk marks itself when selected; the event is marked when any of them is.
    bool SelectedToCopy() override;
    // The chunks of the listed slots are marked to copy (the others unmarked with clearOthers); the event is
    // marked exactly when a listed slot holds a chunk.
    void ToCopyVoice(int slot, bool clearOthers);
    void ToCopyVoices(const int* listed, int n, bool clearOthers);
    // The position; the visiting events stand at it too.
    void SetLogicalPos(int pos) override;
    // Every slot chunk works out again what depends on its notes.
    void PostRecogRecalculation() override;
    // The measure-chunk move (undoable) and the visiting events along, without the spanning symbols.
    bool MoveTo_NoArpeggioMove(CScoreOperator* op, int logicalPos);
    // Whether the event can go to target between its neighbours in the measure (and clefs), with its arpeggio
    // chain; never moves anything. A refused position comes back corrected through corrected (when given).
    bool CanBeMovedTo(int target, int* corrected) override;
    // The same without asking the arpeggio chain.
    bool CanBeMovedTo_NoArpaggioCheck(int target, int* corrected) const;
    // The visiting event on the staff above (0x200000) or below (0x10000), made on first asking in the measure of
    // that staff in the same bar; null for any other relation or when there is no such measure.
    CVisitingVe* GetVisitingVe(int staffRelation, bool);
    CVisitingVe* GetVisitingVeAbove() const { return m_pVisitingUp; }
    CVisitingVe* GetVisitingVeBelow() const { return m_pVisitingDown; }
    // Clears the pointer(s) to the visiting event.
    void RemoveVisitingVE(CVisitingVe* visiting);
    // The stems' ledger lines against a staff (-1 above, 0 own, +1 below).
    void DrawLedgerLines(CScoreDC* dc, int staffOffset);
    // Every stem's notes with their MIDI pitches.
    void CreateNoteMidiPitchList(std::list<NoteMidiPitch>& list) const;
    // Every note of every slot keeps its current MIDI pitch as the stored one.
    void StoreMidiPitches();
    // The notes of every slot by MIDI pitch, sorted.
    MidiPitchesList GenerateMidiPitchesList() const;

    // --- tablature ---
    // The event's measure is a tablature measure.
    bool IsTabulatureVE() const;
    // Some slot holds a tablature stem.
    bool HasTabulatureStems() const;
    // The smallest non-zero fret over the tablature stems; INT_MAX when none.
    int Tabulature_GetBaseFret() const;
    // The notes of every tablature stem, slots in order.
    void Tabulature_GetAllNotes(std::list<CTabulatureNoteChunk*>& notes) const;
    // The tablature notes go on strings and frets anew (the organiser), then the alterations are worked out.
    void ManageTabulaturePositions(CScoreOperator* op);
    // To tablature: the stems of slots 0 and 1 become tablature stems of the same value, dots and beam, with
    // one note per pitch (no more than the measure has lines); the chunks of slots 2 and 3 go; rests stay.
    // Back: every tablature stem becomes a stem with its pitches, slot 1 turned down.
    void Tabulature_Convert(CScoreOperator* op, bool toTablature);

    // After recognition: the note of a stem (slots in order) whose head the arc's end touches nearest, with its
    // squared distance (null and INT_MAX when none); and every stem completes its recognised ties.
    CNoteChunk* Recog_FindNoteHeadForTie(const CArcheInfo& arc, bool atStart, int& distance) const;
    void PostRecog_ManageTies(CScoreOperator* op);
    // The recognised note heads of every stem: their widths added to sum, their number to count.
    void CalcRecogNoteheadWidth(double& sum, int& count) const;
    // The union of the slot chunks' recognition rectangles (no page when none has one).
    CRecogRect GetRecogRectUnion() const;
    // The outermost recognised edges over the slot chunks: left and top INT_MAX without chunks, right and bottom
    // never below 0.
    int GetRecogPosLeft() const;
    int GetRecogPosTop() const;
    int GetRecogPosRight() const;
    int GetRecogPosBottom() const;
    // The chunks are drawn in their recognised left-to-right order: the four leftmost recognised ones get draw
    // priorities 10 to 13, a chunk without a recognised position 8 (no undo).
    void SetupDravingPriorityByRecognition();

    // Lyric lines; a line beyond the last reads as an empty syllable.
    CLyricSyllabe GetLyric(int line) const;
    int GetNumLyricLines() const { return static_cast<int>(Lyrics().size()); }
    // The line's drawn width (0 beyond the last line), as the last RecalculateLyricSize measured it.
    int GetLyricWidth(int line) const;
    // Every line measures its width with dc in the score's text styles.
    void RecalculateLyricSize(CDC* dc);
    int GetNumNonEmptyLyric() const;
    // The lyric event made from the syllables; null when unlinked or linked to something else.
    CMidiLyricText* GetCorrespondingMidiLyric() const;
    void SetCorrespondingMidiLyric(CMidiLyricText* lyric);
    // Stores the syllable on the line; lines grow for a non-empty syllable (never beyond 255 lines, which the
    // record can count) and trailing empty lines are trimmed. Lines outside 0..254 are ignored.
    void SetLyricLineDirect(const CLyricSyllabe& syllable, int line);
    // One step "Set lyric" that stores the syllable on the line (made at once when the operator does not
    // record).
    void SetLyricLine(CScoreOperator* op, int line, const CLyricSyllabe& syllable);
    void SetLyricLine(CScoreOperator* op, int line, const CString& text, char separator);
    // Inserts an empty line at line, the lines from there moving down by one; at or after the end nothing
    // changes. Each moved line is a step of its own.
    void InsertLyricLine(CScoreOperator* op, int line);
    // Drops the line, the lines after it moving up by one; a line that does not exist changes nothing.
    void RemoveLyricLine(CScoreOperator* op, int line);
    // Cuts trailing empty lines.
    void OptimizeLyric();

    // Tempo spans over the event (not owned), linked both ways: AssociateTempoSymbol lists the span once and lets
    // it take the event, DeassociateTempoSymbol drops it on both sides.
    void AssociateTempoSymbol(CTempoChunkData* span);
    void DeassociateTempoSymbol(CTempoChunkData* span);
    const std::vector<CTempoChunkData*>& GetTempoSymbols() const { return GetExtras().tempos; }

private:
    CDurationChunk* m_apStems[kNumSlots] = {}; // owned
    CDynaSymbolChunk* m_pDyna = nullptr;       // not owned; the mark lists the event
    CArpeggioChunk* m_pArpeggio = nullptr;     // owned
    int m_nTimePos = 0;
    int m_nGraceTime = 0;
    GraceType m_eGraceType = GRACE_NONE;
    CVisitingVe* m_pVisitingUp = nullptr;   // not owned: the measure above holds it
    CVisitingVe* m_pVisitingDown = nullptr; // not owned: the measure below holds it
    // The lyric lines and the tempo spans over the event (not owned); most events have neither.
    struct Extras {
        std::vector<CLyricSyllabe> lyrics;
        std::vector<CTempoChunkData*> tempos;
    };
    const Extras& GetExtras() const { return m_Extras.Get(); }
    const std::vector<CLyricSyllabe>& Lyrics() const { return GetExtras().lyrics; }
    CKeptApart<Extras> m_Extras;

    void ConvertSlotsToTablature(CScoreOperator* op);
    // Both visiting events leave their measures and are deleted.
    void RemoveVisitingVEs();
    // Both visiting events stand at the position.
    void MoveVisitingVEs(int logicalPos);
};

// Whether v names one of a vertical event's voice slots.
inline bool IsSlot(int v) {
    return v >= 0 && v < CVerticalEventChunk::kNumSlots;
}

} // namespace nv
