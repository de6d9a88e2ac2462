// One staff row of a part: pointers to its measures (one per bar, owned by the bars), its name and abbreviation,
// its bracketing flags, its voice-table entry, its kind (normal or ossia row), one MIDI instrument per voice and
// its percussion map.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Score/DrumSet.h"
#include "Source/Score/DurString.h"
#include "Source/Score/GapList.h"
#include "Source/Score/ScoreObject.h"

#include <algorithm>
#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace nv {

class ClipboardData;
class CClefChunk;
class CDocument;
class CDurationChunk;
class CDynaSymbolChunk;
class CLongChunkData;
class CMeasure;
class CMeasureChunk;
class CMetaEvChunk;
class CTupletChunkData;
struct MidiPitchesList;
enum ClefType : unsigned;
enum StemParamType : int;
enum ArticulationType : int;
enum NoteHeadType : int;
enum LongChunkSubType : int;
class CNoteChunk;
class CProgressInterface;
class CScoreObjectList;
class CVerticalEventChunk;
class CInstrumentList;
class CMidiInstrument;
class CPart;
class CPasteAssociationsMap;
class CScoreIdGenerator;
class CScoreOperator;
class CSystemManager;

// Moves the run of `count` empty entries at `at` so that it starts at `to`: only the entries between the two
// places cross it, so the cost follows the distance and not the list's length. Each entry that moves is handed to
// moved with its new index. The run and the place must lie inside the list.
template <class List, class Moved> void MoveEmptyRun(List& list, size_t at, size_t count, size_t to, Moved moved) {
    if (count == 0)
        return;
    for (; to < at; --at) {
        // The entry before the run goes to the run's last place.
        auto& entry = list[at - 1];
        list[at - 1 + count] = entry;
        entry = nullptr;
        moved(list[at - 1 + count], at - 1 + count);
    }
    for (; at < to; ++at) {
        // The entry after the run goes to the run's first place.
        auto& entry = list[at + count];
        list[at] = entry;
        entry = nullptr;
        moved(list[at], at);
    }
}
template <class List> void MoveEmptyRun(List& list, size_t at, size_t count, size_t to) {
    MoveEmptyRun(list, at, count, to, [](auto, size_t) {});
}
class CVoices;

// Application setting: tablature rows print their note values (rests, beams and tuplets included).
inline constexpr unsigned kSettingTabNoteValues = 72;

// The kind of a staff row.
enum STAFF_TYPE : int {
    stNormal = 0,
    stOssiaTop = 1,    // an ossia row directly above its normal row
    stOssiaBottom = 2, // an ossia row directly below its normal row
};

// Bracketing flags: three groups of three bits. In each group the lowest bit says that the row belongs to a
// group, the next that it is the group's first (top) row, the highest that it is its last (bottom) row.
namespace bracketing {
constexpr unsigned kBarlineGroup = 0x1, kBarlineFirst = 0x2, kBarlineLast = 0x4;
constexpr unsigned kBraceGroup = 0x10, kBraceFirst = 0x20, kBraceLast = 0x40;                   // a square bracket
constexpr unsigned kGrandStaffGroup = 0x100, kGrandStaffFirst = 0x200, kGrandStaffLast = 0x400; // a curly brace
// A new row is a barline group of its own.
constexpr unsigned kDefault = kBarlineGroup | kBarlineFirst | kBarlineLast;
} // namespace bracketing

class CMidiTrack;
class CStaff : public CScoreObject {
public:
    // The link to the MIDI track it converts into; null when unlinked. Setting another one unlinks the old one.
    CMidiTrack* GetCorrespondingMidiTrack() const;
    void SetCorrespondingMidiTrack(CMidiTrack* midi);

    static constexpr unsigned kTag = MakeTag("staf");
    static constexpr int kInstrumentSlots = 4; // one per voice
    // Record layout changes: instrument blocks from 521, their mixer part from 527, the mixer flags byte from
    // 530, a drum set per staff from 576.
    static constexpr unsigned short kInstrumentsVersion = 521;
    static constexpr unsigned short kMixerVersion = 527;
    static constexpr unsigned short kMixerFlagsVersion = 530;

    // The load-time id lists of a row.
    enum LoadList { llPart = 0, llMeasures = 1, llLongSymbols = 2, llCount = 3 };

    // An empty row with the defaults.
    explicit CStaff(unsigned id);
    // Removes its spanning symbols, unlinks its measures and instruments and deletes the instruments it owns.
    ~CStaff() override;

    // Completes a new row: manager, row index, barCount empty measure slots and the four instruments.
    void CreateStaff(CSystemManager* manager, unsigned index, int barCount);
    // A new instrument for a slot from the document's instrument list (doc's, else the one this row's score
    // reaches); a staff that can't reach a list makes its own.
    CMidiInstrument* CreateInstrument(CDocument* doc);
    // The slot's instrument, created and linked back on first use. A percussion row plays every voice on the
    // document's percussion instrument; without an instrument list it keeps its slots' own.
    CMidiInstrument* GetInstrument(int slot, CDocument* doc);
    // The slots' instruments join the document's instrument list, in slot order; nothing without a list.
    void AddInstrumentsToList();
    // The instrument list of doc, else of the document this row's score belongs to; null when none is reached.
    CInstrumentList* FindInstrumentList(CDocument* doc) const;
    // The percussion instrument of the document's instrument list (made on first use); null when the row is in
    // no document that has a list.
    CMidiInstrument* GetPercussionInstrument() const;
    // Stores the instrument in the slot when it differs and links it back; the previous one is not deleted.
    void SetInstrument(CMidiInstrument* instrument, int slot);
    // What the slot holds, without creating anything; null for an empty slot or one outside 0 to 3.
    CMidiInstrument* GetInstrumentSlot(int slot) const {
        return slot >= 0 && slot < kInstrumentSlots ? m_pInstruments[slot] : nullptr;
    }

    CSystemManager* GetSystemManager() const { return m_pManager; }
    void SetSystemManager(CSystemManager* manager) { m_pManager = manager; }
    CPart* GetPart() const;
    // The score's voice table, or null when the row can't reach a score.
    const CVoices* GetInstrumentTemplates() const;
    // The score's id generator, or null without a score.
    CScoreIdGenerator* GetIDGen() const;

    // The 'staf' record, followed by the records of its spanning symbols (with selectedOnly only those marked to
    // copy). Answers false (and writes nothing) when a count of the record does not fit its 16 bits or the row
    // has no part; the saver is then in its error state.
    bool Save(CENFSaver& saver, bool selectedOnly);

    // Loading.
    void PrepareLoadData();
    void Load(CENFLoader& loader) override;
    void SetLoadPartID(unsigned id);
    void AddMeasureID(unsigned id);
    void AddLongSymbolID(unsigned id);
    void ConnectSelfTo(CScoreObject* object) override;
    // Repairs the measure slots once every object is connected, then lets the spanning symbols rebuild their
    // pieces.
    void OnFinishLoading() override;
    // The spanning symbols, then the row.
    void AddToList(CScoreObjectList& list) override;
    // The row's mark, every measure's and every spanning symbol's.
    void ToCopy(bool on) override;
    // Marked when a measure is marked or a spanning symbol marks itself.
    bool SelectedToCopy() override;
    // Every measure marks voice for copying (with the time signature of its bar).
    void ToCopyVoice(int voice, bool clearOthers);
    // Every measure marks the listed voices (with the time signature of its bar), then every spanning symbol.
    void ToCopyVoices(const int* voices, int count, bool clearOthers);
    // On a row of the clipboard's copy: pastes it into target from bar `firstBar` on (bars made where target
    // has none); unless symbolsOnly with its measures, bars' signatures and barlines, and afterwards its
    // bracketing, voice and names. The spanning symbols follow (handed `second`), then the instruments' settings,
    // and the map learns that this row went to target. Nothing without a target or without measures here.
    virtual void PasteCopyOfSelfToStaff(CStaff* target, CScoreOperator* op, CPasteAssociationsMap* map,
                                        ClipboardData* data, CProgressInterface* progress, int firstBar, int second,
                                        bool symbolsOnly);

    // Spanning symbols, owned, in insertion order.
    // A symbol of another row moves here (InsertSelf); otherwise it is appended, once. True.
    bool InsertLongChunkDirect(CLongChunkData* data);
    // Removes every occurrence of the pointer.
    void RemoveLongChunkDirect(CLongChunkData* data);
    // Moves a symbol of the list to that index (the end when beyond it); the order is the order of the record.
    void MoveLongChunkDirect(CLongChunkData* data, int position);
    CLongChunkData* FindLongChunkByID(unsigned id) const;
    // With tag 0 the first symbol, otherwise the first of that tag; null when none.
    CLongChunkData* GetFirstLongChunk(unsigned tag) const;
    const std::list<CLongChunkData*>& GetLongChunks() const { return m_LongChunks; }
    // Whether the symbol is (still) in the list: one may leave it while another rebuilds.
    bool HoldsLongChunk(const CLongChunkData* data) const { return m_LongChunkPlaces.count(data) != 0; }
    // Every symbol rebuilds its pieces.
    void CheckLongSymbols();
    // Every symbol recomputes where its pieces lie. While the part's rows are written in turn
    // (CSystemManager::CRowsInTurn) and this row is at rest, only the first call does; the others are counted.
    void RecalculateLongSymbols();
    // Ends the rest of a row while its part's rows are written in turn. A row at rest settles within two reshapes
    // and then alternates between them: a tie reads the sides of its notes before a later beam of the row sets
    // them, and the beams of two voices move each other's stems. So of the reshapes asked after the first (which was
    // taken at once), only the parity counts: one more is taken where they are odd in number, and the row stands as
    // taking every one would have left it.
    void SettleReshapesAtRest();
    // Every symbol rebuilds its link to the MIDI model.
    void RegenerateMidiForLongSymbols();
    // While a CBatchedLongSymbols exists for the row, CheckLongSymbols and RecalculateLongSymbols only note that
    // they are due, and the last scope's end runs each once: a conversion that ties thousands of notes in one row
    // rebuilds and reshapes the row's symbols once instead of after every tie. Inside the scope the symbols'
    // pieces stay as they were when it began.
    class CBatchedLongSymbols {
    public:
        explicit CBatchedLongSymbols(CStaff* staff);
        ~CBatchedLongSymbols();
        CBatchedLongSymbols(const CBatchedLongSymbols&) = delete;
        CBatchedLongSymbols& operator=(const CBatchedLongSymbols&) = delete;

    private:
        CStaff* m_pStaff;
    };
    // Every symbol rebuilds its pieces, and each that lost what it spans is removed through its undoable removal.
    void RemoveUnusedLongs(CScoreOperator* op);
    // Every stem whose beam holds only that stem leaves the beam.
    void UnBeamSingleNotes(CScoreOperator* op);
    // Every symbol that is incomplete (a beam with fewer than two stems) is removed through its undoable removal.
    void RemoveIncompleteSymbols(CScoreOperator* op);
    // Every symbol moves to the row of its anchors, or goes when its anchors lie on two rows.
    void CorrectLongSymbols(CScoreOperator* op);
    // Every symbol is removed through its undoable removal.
    void RemoveAllLongSymbols(CScoreOperator* op);
    // The spanning symbols change only through their own operations: these two do nothing.
    void InsertLongChunk(CScoreOperator* op, CLongChunkData* data);
    void RemoveLongChunk(CScoreOperator* op, CLongChunkData* data);
    void UnhighlightAll();
    // From the front (back), each measure trims the spanning symbols that reach past its last (first) event,
    // up to the first measure that holds one.
    void TrimLongSymbols(CScoreOperator* op, CScoreObjectList* list);

    // Measure slots.
    int GetNumOfMeasures() const { return static_cast<int>(m_Measures.size()); }
    // Null for an index outside the slots.
    CMeasure* GetMeasureRef(int index) const;
    // Stores the measure in the slot (which must exist) and tells it its row.
    void SetMeasure(unsigned long index, CMeasure* measure);
    // Tells the measure its row and inserts it before slot position (appends past the end).
    void InsertMeasureAtPos(unsigned long position, CMeasure* measure);
    // Takes the measure out of slot index; without keepSlot every empty slot is dropped.
    CMeasure* RemoveMeasureAtPos(unsigned long index, bool keepSlot);
    // While a step inserts many bars the part keeps a run of empty places open where they go (see
    // CSystemManager::CDeferredPlaces), and each row the same run of empty slots: count of them open before
    // position (appended past the end), and the run of count slots at `at` moves to start at `to`.
    void InsertEmptySlots(unsigned long position, size_t count) {
        const auto at = static_cast<std::ptrdiff_t>(std::min<size_t>(position, m_Measures.size()));
        m_Measures.insert(m_Measures.begin() + at, count, nullptr);
        NoteEmptySlots(count);
    }
    void MoveEmptySlots(size_t at, size_t count, size_t to) { MoveEmptyRun(m_Measures, at, count, to); }
    // Fills empty slots from the part's bars (making measures where a bar has none) and drops slots that have no
    // bar.
    void CheckMeasures();
    // The manager makes this row's measure in one bar, or in every bar that lacks one.
    void InsertNewMeasure(unsigned long bar, CScoreOperator* op, CScoreIdGenerator* generator);
    void CreateAllMeasures(CScoreOperator* op, CScoreIdGenerator* generator);
    // One slot per bar of the part, each empty one given a new measure.
    void CreateEmptyMeasures();
    // Always null: a row keeps no index of its measures by id.
    CMeasure* FindMeasureByID(unsigned id) const;
    // Every measure is empty (a row without measures is).
    bool IsEmpty() const;
    // Some measure holds a selected symbol of the kind.
    bool HasSelected(unsigned tag) const;

    // Visibility.
    void HideAllMeasures(CScoreOperator* op);
    void ShowAll(CScoreOperator* op);
    // The hidden measures of the slots first to last are shown (and, with addRest, given a whole-measure rest).
    void ShowMeasures(CScoreOperator* op, int first, int last, bool addRest);

    // Removal.
    // Every measure goes undoably, from the last slot to the first.
    void RemoveAllMeasures(CScoreOperator* op);
    // Deletes the row, with its ossia rows when it is a normal row, as one step "Delete staff".
    void Remove(CScoreOperator* op);
    // Without undo (for the atoms): the measures and spanning symbols go into list, then the row leaves the part.
    void RemoveSelf(CScoreObjectList* list);
    // RemoveSelf when every measure is empty; answers whether the row went.
    bool RemoveSelfIfEmpty(CScoreObjectList* list);
    // A normal row always; an ossia row while it holds an ossia symbol.
    bool IsUsefull() const;
    // Empties and hides the row (a normal row with its ossia rows).
    void RemoveAllChunkAndHideMeasures(CScoreOperator* op);

    // Ossia rows: the rows of type 1 standing directly above (counted from the top-most) and of type 2 directly
    // below (counted from the nearest). The counts answer -1 and the getters null on an ossia row.
    int GetTopOssiasCount() const;
    int GetBottomOssiasCount() const;
    CStaff* GetTopOssia(int n) const;
    CStaff* GetBottomOssia(int n) const;
    // The n-th ossia row, created (with measures whose distances follow model's first measure) when n is the
    // count; null when n is beyond it.
    CStaff* GetCreateTopOssia(CScoreOperator* op, int n, CStaff* model);
    CStaff* GetCreateBottomOssia(CScoreOperator* op, int n, CStaff* model);
    // An ossia row shows exactly the measures that hold an ossia piece and empties the others (clefs stay).
    // True on a normal row; on an ossia row whether some measure holds a piece.
    bool ManageOssiaStaff(CScoreOperator* op);
    // The row's place among the part's normal rows; -1 on an ossia row or outside a part.
    int GetNumberNoOssia() const;

    // Distances and staff lines of the measures.
    void SetMeasuresTopDistance(int distance);
    void SetMeasuresBottomDistance(int distance);
    void SetMeasuresLineDistance(int distance);
    void SetFavouriteMeasureDistances(CScoreOperator* op, int above, int below, int lineDistance);
    void SetDistances(CScoreOperator* op, int above, int below, int lineDistance);
    // The slots first to last (clamped to the row).
    void SetLineDistance(CScoreOperator* op, int value, int first, int last);
    void SetNumOfStafflines(CScoreOperator* op, int first, int last, int count, int offset, unsigned hiddenMask);
    // Hidden measures before the first shown one take its distances.
    void SetupDistancesInHiddenMeasures(CScoreOperator* op);

    // Undoable row settings.
    void SetDrumSet(CScoreOperator* op, const CDrumSet& drums);
    void SetTemplateIndex(CScoreOperator* op, int index);
    // Ignores an index outside the voice table (and everything while the row has no manager).
    void SetTemplateIndexDirect(int index);

    // Whole-row moves (no undo).
    // The spanning symbols and every measure's symbols go to target.
    void MergeTo(CStaff* target);
    // The source's measures are appended (or, with InsertDataFromStaff, overwrite the slots from first on) and
    // its spanning symbols come here.
    void AddDataFromStaff(CStaff* source);
    void InsertDataFromStaff(CStaff* source, int first);

    // Walking the row (crossing bar boundaries).
    CMeasure* GetNextMeasure(const CMeasure* measure);
    const CMeasure* GetNextMeasure(const CMeasure* measure) const;
    CMeasure* GetPrevMeasure(const CMeasure* measure);
    const CMeasure* GetPrevMeasure(const CMeasure* measure) const;
    CMeasure* GetFirstVisibleMeasure() const;
    // The next (previous) symbol of the kind (0: any) after (before) chunk, or from the row's first measure.
    CMeasureChunk* GetNextChunk(CMeasureChunk* chunk, unsigned tag) const;
    CMeasureChunk* GetPrevChunk(CMeasureChunk* chunk, unsigned tag) const;
    const CVerticalEventChunk* GetNextVE(const CVerticalEventChunk* ve) const;
    const CVerticalEventChunk* GetPrevVE(const CVerticalEventChunk* ve) const;
    CVerticalEventChunk* GetNextVE(const CVerticalEventChunk* ve);
    CVerticalEventChunk* GetPrevVE(const CVerticalEventChunk* ve);
    const CVerticalEventChunk* GetNextNoGraceVE(const CVerticalEventChunk* ve) const;
    const CVerticalEventChunk* GetPrevNoGraceVE(const CVerticalEventChunk* ve) const;
    CVerticalEventChunk* GetNextNoGraceVE(const CVerticalEventChunk* ve);
    CVerticalEventChunk* GetPrevNoGraceVE(const CVerticalEventChunk* ve);
    CDurationChunk* GetNextStem(CDurationChunk* chunk) const;
    // This row and other are rows of one grand-staff group.
    bool IsGrandStaffConnectedWith(const CStaff* other) const;
    // The slot of the measure, or -1.
    int FindMeasure(const CMeasure* measure) const;
    // Some measure's shown flag is on.
    bool HasShouldBeVisibleMeasure() const;
    // Some measure's row is present in a laid-out line.
    bool HasVisibleMeasure() const;
    CStaff* GetNextStaff() const;
    CStaff* GetPrevStaff() const;
    // The chunk in slot voice of the nearest later (earlier) vertical event after (before) chunk's, crossing into
    // the following (preceding) measures; with a null chunk the search starts in the row's first measure. May
    // be a rest; null when none.
    CDurationChunk* FindNextStemInVoice(const CDurationChunk* chunk, int voice) const;
    CDurationChunk* FindPrevStemInVoice(const CDurationChunk* chunk, int voice) const;
    // The first measure begins with the percussion clef.
    bool IsPercussionStaff() const;
    // The first measure begins with the tablature clef.
    bool IsTabulature() const;

    // --- names and the kind of row ---
    // Empty on an ossia row; else the own abbreviation, else the voice-table entry's short name.
    CString GetNameAbbr() const;
    // Undoable; a name (abbreviation) equal to the voice-table entry's is stored empty, so the row keeps
    // following the entry. The name symbol follows.
    void SetNameAndNameAbbr(CScoreOperator* op, CString name, CString abbr);
    // The first track-name meta symbol of the row (measures in bar order); null when none.
    CMetaEvChunk* GetNameChunk() const;
    // The track-name symbol carries GetName(): made in the first measure when missing, its text replaced when
    // it differs; an ossia row loses it. The operator may be null (no undo).
    void UpdateNameChunk(CScoreOperator* op);
    // The slot's program: its own, else the voice-table entry's (also for an empty slot); 0 when neither can be
    // reached.
    int GetInstrumentNumber(int slot) const;
    // The slot follows its voice-table entry's program (an empty slot does).
    bool IsTemplateInstrument(int slot) const;
    // The name of the slot's program in the voice table's instrument set (the General MIDI names without a voice
    // table).
    CString GetInstrumentName(int slot) const;
    // Through its atom (an operator that records is required); the entry's own program is stored as 255.
    void SetInstrumentNumber(CScoreOperator* op, int slot, unsigned char program);
    // The slot instrument's own program; nothing for an empty slot.
    void SetInstrumentNumberDirect(int slot, unsigned char program);
    // One step "Change controller value" that puts a controller symbol for the voice at time 0 of the first
    // measure; nothing without an operator or a measure.
    void SetControllerValue(CScoreOperator* op, int voice, int controller, int value);
    // One step: a pan controller (10) for each voice 0..3, the 7-bit pan in the upper half of the value.
    void SetPan(CScoreOperator* op, int pan);
    // Every measure's events keep the MIDI pitches their notes sound now.
    void StoreMidiPitches();
    // One undo step each (an operator is required; nothing without a measure). Percussion: a tablature row
    // becomes a normal row first, then clefs and key signatures go and a percussion clef begins the row.
    void MakePercussionStaff(CScoreOperator* op, CProgressInterface* progress);
    // Five lines spanning the old height, a treble clef (a bass clef for a tablature of fewer than six lines),
    // chords converted back to notation and beamed again.
    void MakeMelodyStaff(CScoreOperator* op, CProgressInterface* progress);
    // strings lines (2..10; false and nothing changes otherwise) sharing the old height, a tablature clef with
    // the tuning (entry i for string strings - 1 - i; null keeps the standard tuning), chords converted to frets
    // on strings, the own names cleared and voice-table entry 9 (six strings) or 13.
    bool MakeTabulature(CScoreOperator* op, int strings, const int* tuning, bool retab, CProgressInterface* progress);

    // --- clefs, key signatures and edits over the whole row (each measure in slot order) ---
    // The first measure that is shown; null when none.
    CMeasure* GetFirstShownMeasure() const;
    // Every clef of every measure goes (RemoveAllBegClefs forcing the measures' removal).
    void RemoveAllClefs(CScoreOperator* op);
    void RemoveAllBegClefs(CScoreOperator* op);
    // Every clef goes and the first measure starts with the type of the first shown measure's beginning clef
    // (treble without one).
    void UnifyClefSigns_BasedOnFirstMeasure(CScoreOperator* op, bool all);
    // A key signature that repeats the kind and count of the one before goes; then the chain is rebuilt.
    void RemoveDuplicateSignatures(CScoreOperator* op);
    void RemoveAllKeySignatures(CScoreOperator* op);
    // Every key signature goes and the first measure gets the first shown measure's (none: 0 sharps), with the
    // cancel flag on.
    void UnifyKeySignatures_BasedOnFirstMeasure(CScoreOperator* op);
    // With the first measure hidden: the clef at position 0 and the key signatures that start in the hidden
    // measures after it, up to the first shown one, move into it. One undo step.
    void SetupClefKeyInFirstHiddenMeasure(CScoreOperator* op);
    void SetupTimePositions();
    void RecalculateAllVEs();
    // The smallest pitchEx any measure reports for the symbols of the tag; 0x7FFFFFFF without measures.
    int GetMinPitchexForChunks(unsigned tag, bool selectedOnly) const;
    void SetPitchexForChunks(CScoreOperator* op, unsigned tag, bool selectedOnly, int pitchEx);
    // True when any measure changed.
    bool NormalizeVelocity(CScoreOperator* op, double factor);
    bool ClearVelocity(CScoreOperator* op);
    void ChangeAllStemsProperty(CScoreOperator* op, StemParamType param, int value, bool stems, bool rests);
    void MassSetNoteheads(CScoreOperator* op, const CNoteChunk* like, NoteHeadType head);
    void SetNoteheadsInSelected(CScoreOperator* op, NoteHeadType head);
    void MassPitchChange(CScoreOperator* op, int steps, int staffDelta);
    void SwapStems(CScoreOperator* op);
    void HalfBeamDirection(CScoreOperator* op);
    void DeleteSelectedArticulations(CScoreOperator* op);
    void InsertArticulationToSelectedStems(CScoreOperator* op, ArticulationType type, bool above);
    // Then the first measure puts its voices in order again.
    void VerticalAlignment_split(CScoreOperator* op);
    void VerticalAlignment_join(CScoreOperator* op);
    bool ContainsVoice(int voice) const;
    // From measure from (null: the first slot) to measure to (null: the last), inclusive; nothing for a measure
    // outside the row or a reversed range.
    void RemoveVoice(CScoreOperator* op, CMeasure* from, CMeasure* to, int voice);
    // Every tuplet of the ratio gets the text.
    void ChangeAllTupletsText(CScoreOperator* op, int actual, int normal, const CString& text);
    // A new beam over the selected stems and tablature stems of the voice, eighths or shorter, grace stems
    // exactly when grace is set.
    void BeamNotes(CScoreOperator* op, int voice, bool grace);
    // Every selected beamed stem leaves its beam; true when all selected stems were beamed by one beam.
    bool UnBeamNotes(CScoreOperator* op);
    // Every selected stem flips; then the first measure puts its voices in order. True when any flipped.
    bool FlipStems(CScoreOperator* op);
    void SplitVoices(CScoreOperator* op);

    // --- automatic tuplets ---
    // Every run of the voice's chunks (0..3) in one measure whose rhythm is pattern and whose beaming passes
    // the group test gets a tuplet of actual:normal with the text, in that voice; runs never cross a bar line
    // and never overlap, and a run whose first chunk already has a tuplet of the voice is left alone. An empty
    // pattern makes nothing. The row's spanning symbols are rebuilt afterwards.
    void AutoTuplets(CScoreOperator* op, const CDurString& pattern, int actual, int normal, int voice,
                     const std::string& text, AutoTupletsGroup group);
    // The least common multiple of the measures' divisions per quarter; 1 without measures.
    int CalculateOptimalDurationDivision() const;

    // Plain data.
    int GetIndex() const { return m_nIndex; }
    void SetIndex(int index) { m_nIndex = index; }
    STAFF_TYPE GetStaffType() const { return m_eStaffType; }
    void SetStaffType(STAFF_TYPE type) { m_eStaffType = type; }
    bool IsOssiaStaff() const { return m_eStaffType != stNormal; }
    int GetTemplateIndex() const { return m_nTemplateIndex; }
    // The row's own name and abbreviation (empty: the voice table's are shown).
    const CString& GetOwnName() const { return m_strName; }
    const CString& GetOwnNameAbbr() const { return m_strNameAbbr; }
    void SetNameDirect(const CString& name) { m_strName = name; }
    // The name the row shows: "Ossia (top)" or "Ossia (bottom)" on an ossia row, else its own name, else the
    // name of its voice-table entry (empty when the row reaches no voice table or its entry is not in it).
    CString GetName() const;
    void SetNameAbbrDirect(const CString& abbr) { m_strNameAbbr = abbr; }
    unsigned GetBracketing() const { return m_nBracketing; }
    void SetBracketingDirect(unsigned flags) { m_nBracketing = flags; }
    // Undoable: the bracketing atom when the operator records, the bare change otherwise.
    void SetBracketing(CScoreOperator* op, unsigned flags);
    const CDrumSet& GetDrumSet() const { return m_DrumSet; }
    void SetDrumSetDirect(const CDrumSet& drums) { m_DrumSet = drums; }
    // While off, the clef bookkeeping of the row does nothing.
    bool IsClefRecalculationEnabled() const { return m_bClefRecalculation; }
    void EnableClefRecalculation(bool on) { m_bClefRecalculation = on; }
    // Around bulk edits: the clef chain is rebuilt once, when the switch comes back on.
    void TurnOffClefRecalculationAndSignatures() { m_bClefRecalculation = false; }
    void TurnOnClefRecalculationAndSignatures();
    // Clears every measure's beginning and ending clef, then chains the clefs in force from the first measure
    // on (empty slots skipped). Nothing while the switch is off.
    void RecalculateClefInfo();
    // Only the clearing step (whatever the switch), and only the chaining step (nothing while it is off).
    void RemoveClefsInfo();
    void SetupClefsInfo();
    // Re-chains the row's key signatures in measure order, attaches every measure after the first key
    // signature to the one in force, and refreshes the events' clefs and alterations.
    void CheckKeySignatures();
    void SetupClefAndSignaturesInVEs();
    // After a load, a row's set-up in two steps. First its key signatures chained as CheckKeySignatures does;
    // then, measure by measure in the row's order, the clefs (or, with clef recalculation off, the events' clefs
    // and alterations), the dynamics and the time positions of the measure. clef and dyna carry the ending clef
    // and dynamic mark of the row's measure before (null before the first) and are left at this one's.
    void BeginLoadedSetup();
    void SetupLoadedMeasure(CMeasure* measure, CClefChunk*& clef, CDynaSymbolChunk*& dyna);
    // Every measure drops the clefs at its start that repeat the clef in force; the chain is rebuilt once at the
    // end (while it runs, each measure hands the next its ending clef).
    void RemoveUselessClefs(CScoreOperator* op);
    // Clears every measure's beginning and ending dynamic mark, then chains the marks in force from the first
    // measure on (empty slots skipped); each measure's events get the mark in force at them.
    void RecalculateDynamicsInfo();
    // While a CDeferredRowSetup exists, RecalculateDynamicsInfo (and, with clefs, RecalculateClefInfo) only notes
    // the row; the last scope to end sets each noted row up once. A bulk edit whose every dynamic mark or clef
    // would walk the whole row again (a paste, the atoms of one undo or redo step) so walks it once. Code that
    // reads the chains inside such a scope reads them as they were before it; a clef scope is therefore only
    // opened where nothing reads the clefs in force until it ends.
    class CDeferredRowSetup {
    public:
        explicit CDeferredRowSetup(bool clefs);
        ~CDeferredRowSetup();
        CDeferredRowSetup(const CDeferredRowSetup&) = delete;
        CDeferredRowSetup& operator=(const CDeferredRowSetup&) = delete;

    private:
        bool m_bClefs;
    };
    // While bars are pasted into a part, a row's clef follow-up walks the whole row the first time only; after
    // that it walks the bars pasted so far (from the bar before them on), as nothing else of the row changes
    // meanwhile and the paste reads the clefs in force only there (the range may take in the bar after them).
    // Finish walks every such row whole once, so the bars after the pasted ones are set up again before anything
    // else reads them; the scope's end finishes too.
    class CPastedBarsSetup {
    public:
        explicit CPastedBarsSetup(CSystemManager* target);
        ~CPastedBarsSetup();
        CPastedBarsSetup(const CPastedBarsSetup&) = delete;
        CPastedBarsSetup& operator=(const CPastedBarsSetup&) = delete;
        // The bars pasted so far and the one going in now, by their indexes in the part, first to last.
        void Extend(int first, int last);
        // Every row of the part set up over that range (a row not walked yet: whole), for code that reads the
        // clefs in force there before the paste finishes.
        void Settle();
        void Finish();

    private:
        friend class CStaff;
        CSystemManager* m_pTarget;
        int m_nFirst = -1;
        int m_nLast = -1;
        std::vector<CStaff*> m_Walked;
        bool m_bActive;
    };
    // Only the clearing step, and only the chaining step.
    void RemoveDynamicsInfo();
    void SetupDynamicsInfo();
    // Every dynamic mark of the kind on the row gets the volume.
    void ChangeAllDynamicSymbolsVolumes(CScoreOperator* op, int volume, int kind);
    // Every measure's pedal marks check their copies on the grand staff.
    void CheckPedals();
    // The measures' tempo commands; the first two answer whether any measure changed.
    bool NormalizeTempo(CScoreOperator* op, double x);
    bool ClearTempo(CScoreOperator* op);
    void ChangeAllTempos(CScoreOperator* op, int value, int kind);
    void ChangeAllArpeggioProperties(CScoreOperator* op, unsigned char duration);
    // Every slur of the row takes the extend duration (ChangeExtendDurationValue); every trill the value
    // (ChangeValue).
    void ChangeAllSlurs(CScoreOperator* op, int value, bool on);
    void ChangeAllTrillsProp(CScoreOperator* op, int value);

    // --- row queries, the row's spanning-symbol values and selected-stem edits ---
    // The row's index in its part; -1 without a manager.
    int GetPosition() const;
    // Every measure marks the MIDI pitches its notes sound in the caller's table of 128 entries.
    void GetAllMIDIPitches(char* present) const;
    // One list per measure slot (surplus lists dropped); list i is rebuilt from measure i's events, an empty
    // slot leaves its list as it was.
    void GeneratePitchesList(std::vector<std::list<MidiPitchesList>>& lists) const;
    // The edits below are one undo step each ("Dynamics properties", "Accelerando/descelerando properties",
    // "Default voices", "Change chunk visibility").
    // Every hairpin (crescendo text) of the kind, 1 or 2, gets the begin and end levels in permill.
    void ChangeAllHearpins(CScoreOperator* op, int begin, int end, LongChunkSubType kind);
    void ChangeAllCrescendos(CScoreOperator* op, int begin, int end, LongChunkSubType kind);
    // Every accelerando-family span of the kind gets the begin and end values.
    void ChangeAllAccelDescelValues(CScoreOperator* op, int begin, int end, LongChunkSubType kind);
    // Every selected duration chunk leaves its permanent voice.
    void DefaultVoices(CScoreOperator* op);
    // The tuplets of the ratio actual:normal that follow tuplet along the row, each in the measure of the one
    // before or the next measure, are hidden (shown); the walk stops at the first left end further away.
    void SetupSubsequentTupletsVisibility(CScoreOperator* op, int actual, int normal, CTupletChunkData* tuplet,
                                          bool hidden);

private:
    // Links each key signature to the one before and after it along the row and hands every measure the key in
    // force.
    void ChainKeySignatures();
    // One measure of a pasted row into bar `index` of target (a bar made there when missing), with the bar's
    // time signature when it starts there, its distance and its end barline.
    static void PasteMeasureToStaff(CMeasure* source, CStaff* target, size_t index, CScoreOperator* op,
                                    CPasteAssociationsMap* map, ClipboardData* data);
    bool m_bClefRecalculation = true;
    // Open CBatchedLongSymbols scopes of the row, and what they hold back.
    int m_nLongSymbolBatches = 0;
    bool m_bLongSymbolsCheckDue = false;
    bool m_bLongSymbolsRecalculationDue = false;
    // Reshapes asked of the row at rest since its last settling, the one taken at once among them.
    int m_nReshapesAtRest = 0;
    // RecalculateLongSymbols without the scopes: every symbol, now.
    void ReshapeLongSymbols();
    // Set-ups noted while a CDeferredRowSetup exists.
    bool m_bDynamicsSetupDue = false;
    bool m_bClefSetupDue = false;
    // Notes this row for the set-up the scopes hold back; answers whether one is held back.
    bool DeferDynamicsSetup();
    bool DeferClefSetup();
    void ForgetDeferredSetup();
    static void RunDeferredSetups();
    // The clef follow-up while bars are pasted: false when the row must be walked whole.
    bool SetupPastedClefs();
    CSystemManager* m_pManager = nullptr; // not owned
    int m_nIndex = 0;
    CGapList<CMeasure*> m_Measures; // not owned: the bars own them; slots go in and out where bars do
    // At least as many as m_Measures has empty slots: every write of an empty slot counts one, and only a
    // removal that sweeps them all sets it exactly. A row without empty slots then drops a slot without reading
    // every other one, so that removing a bar costs the same in a long part as in a short one.
    size_t m_nEmptySlots = 0;
    void NoteEmptySlots(size_t count) { m_nEmptySlots += count; }
    // Grows the row with empty slots (or cuts it) to the count.
    void ResizeSlots(size_t count) {
        if (count > m_Measures.size())
            NoteEmptySlots(count - m_Measures.size());
        m_Measures.resize(count, nullptr);
    }
    // A measure in a slot that held none: one empty slot fewer.
    void NoteSlotFilled(const CMeasure* old, const CMeasure* measure) {
        if (!old && measure && m_nEmptySlots > 0)
            --m_nEmptySlots;
    }
    // While connecting: the place in the measure id list after the measure connected last. The measures are
    // offered in the list's order, so each is found there without searching a list as long as the score.
    size_t m_nNextMeasurePlace_Load = 0;
    // The list keeps the record's order; the two maps find a symbol's place and a symbol by id without walking
    // it, which rows with thousands of beams need. Every change of the list goes through the three helpers.
    void AppendLongChunk(CLongChunkData* data);
    void EraseLongChunk(CLongChunkData* data);
    // The measures of the slots, empty slots skipped.
    std::vector<CMeasure*> MeasuresInSlots() const;
    // The program of the voice-table entry; -1 when the entry can't be reached.
    int VoiceTableProgram() const;
    void RemoveClefsAndKeys(CScoreOperator* op, bool keys);
    void InsertFirstClef(CScoreOperator* op, ClefType type);

    std::list<CLongChunkData*> m_LongChunks; // owned
    std::unordered_map<const CLongChunkData*, std::list<CLongChunkData*>::iterator> m_LongChunkPlaces;
    // By id; rebuilt when some score object's id changed since it was built (fresh ids for a copy).
    void RebuildLongChunkIDs() const;
    mutable std::unordered_map<unsigned, CLongChunkData*> m_LongChunkIDs;
    mutable unsigned m_nIndexedIdChanges = 0;
    // The list in its order, side by side: the walks over every symbol (CheckLongSymbols, RecalculateLongSymbols)
    // take their copy from it instead of from the list's nodes strewn over the heap, and a walk asks whether a
    // symbol is still in the list only once one has left it (m_nLongChunkErasures moved on). Rebuilt when asked
    // for after a symbol left or moved; one appended is appended here as well.
    const std::vector<CLongChunkData*>& LongChunksInOrder() const;
    mutable std::vector<CLongChunkData*> m_LongChunkOrder;
    mutable bool m_bLongChunkOrderValid = true;
    unsigned m_nLongChunkErasures = 0;
    STAFF_TYPE m_eStaffType = stNormal;
    int m_nTemplateIndex = 0;
    CString m_strName;
    CString m_strNameAbbr;
    unsigned m_nBracketing = bracketing::kDefault;
    // Owned unless they sit in a document's instrument list.
    CMidiInstrument* m_pInstruments[kInstrumentSlots] = {};
    CDrumSet m_DrumSet;
};

} // namespace nv
