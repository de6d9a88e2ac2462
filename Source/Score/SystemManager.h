// The musical structure of one part: its bars in playing order and its staff rows from top to bottom. A measure
// is the cell where a row and a bar meet; the bar owns it and the row points at it.
#pragma once

#include "Source/Score/GapList.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace nv {

class CDC;
class CDurString;
class CDynaSymbolChunk;
class CLongChunkEnd;
class CProgressInterface;
class CString;
class CBarlineChunk;
class ClipboardData;
class CENFSaver;
class CLongChunkData;
class CMeasure;
class CScoreContext;
class CPageInfoManager;
class CPart;
class CPasteAssociationsMap;
class PagesStorageType;
class CScoreIdGenerator;
class CScoreObjectList;
class CScoreOperator;
class CSelection;
class CNoteBaseChunk;
class CStaff;
class CSystem;
class IPropertiesOwner;
enum BarlineType : unsigned;
enum ArticulationType : int;
enum NoteHeadType : int;
enum StemParamType : int;
enum AutoTupletsGroup : int;
enum LongChunkSubType : int;
enum STAFF_TYPE : int;

class CSystemManager {
public:
    // What the position lookups answer for an object that is not in the part.
    static constexpr int kNotFound = 0x7FFFFFFF;
    static constexpr int kMaxStaffs = 100;
    // The part record counts its rows and bars in 16 bits.
    static constexpr int kMaxSavedCount = 0xFFFF;

    explicit CSystemManager(CScoreIdGenerator& generator);
    // Deletes the staff rows, then the bars.
    virtual ~CSystemManager();
    // Every bar, then every row, passes the mark on to its content.
    virtual void ToCopy(bool on);
    // Every bar, then every row, marks its selected content; answers whether any of them holds some.
    virtual bool SelectedToCopy();
    // On the clipboard's copy of a part: its bars, one by one, into target from bar `position` on (inserted or
    // written over as data asks); with inserted bars the clefs at both edges of the range are repaired; then the
    // spanning symbols of each row whose pasted row the map knows; last the target's bracketing is completed.
    virtual void PasteCopyOfSelf(CSystemManager* target, unsigned long position, CScoreOperator* op,
                                 CPasteAssociationsMap* map, ClipboardData* data);
    // After bars from first to last (one row) were inserted by a paste: the range's opening clef goes when it
    // repeats the clef in force before it, and when the range changed the clef that governs the measure after
    // it, that measure gets the clef in force before the range back. New clefs take their ids from op.
    void SetupClefsAfterPasteInsert(CScoreOperator* op, CMeasure* first, CMeasure* last);
    // The same for every row of the two bars.
    void SetupClefsAfterPasteInsert(CScoreOperator* op, CSystem* first, CSystem* last);
    // Every bar, then every row, removes the symbols a paste left incomplete.
    void RemoveIncompleteSymbols(CScoreOperator* op);
    // Every bar moves its measures' recognition rectangles by pageOffset pages (a part appended after another's
    // page images).
    void SetupRecogPosInMeasures(int pageOffset);
    // Appends every bar of other to this part (without undo). The rows of both parts are first paired from the top
    // (or, with fromBottom, from the bottom): rows of one kind (staff type, percussion, tablature) pair up, rows
    // of different kinds each get an empty partner, inserted into the part that lacks it. The two parts' seam
    // becomes one barline carrying the data of other's opening one, and each row takes over its partner's
    // measures and spanning symbols. Other keeps its rows, emptied, and no bars.
    void AddDataFromSystemManager(CSystemManager* other, bool fromBottom);
    CSystemManager(const CSystemManager&) = delete;
    CSystemManager& operator=(const CSystemManager&) = delete;

    // For a part being read or copied: binds the part and sizes both lists (new entries null, longer lists cut);
    // every loaded row and bar is then put in place with SetStaff and SetSystem.
    void CreateEmptySystemManager(CPart* part, int staffCount, int barCount);
    // Stores the row at index, growing the list when needed; the row's own index is not touched.
    void SetStaff(int index, CStaff* staff);
    // Stores the bar at index, growing the list when needed, and gives the bar that index.
    void SetSystem(int index, CSystem* bar);
    // A new part's structure: one ordinary row and one bar with single barlines, numbered, clefs chained. The
    // first form takes every id from the generator; the second uses the ids given (an undone part deletion
    // re-creates its part under the ids it had).
    void CreateSystemManager(CPart* part);
    void CreateSystemManager(CPart* part, unsigned staffId, unsigned barId, unsigned measureId, unsigned beginBarlineId,
                             unsigned endBarlineId);
    // Appends a bar with one measure in the first row and two new single barlines, all under the ids given, and
    // renumbers the bars. Returns the bar.
    CSystem* CreateFirstSystem(unsigned barId, unsigned measureId, unsigned beginBarlineId, unsigned endBarlineId);

    // Raw structure changes; positions past the end append. A new row (id 0 takes one from the generator) has no
    // measure in any bar yet.
    CStaff* InsertNewStaff(unsigned id, STAFF_TYPE type, size_t position);
    // A complete new bar: a measure in every row and barlines of the type given where it needs new ones.
    CSystem* InsertNewSystem(size_t position, int width, BarlineType type);
    // The raw step of the undoable bar insertion: a bar with empty measure slots and one new single barline,
    // which goes on the side keepBarlineWithNext does not keep (the part must have a bar already).
    CSystem* InsertNewSystem(unsigned barId, unsigned barlineId, size_t position, bool keepBarlineWithNext);
    // Undoable forms: new ids from the generator, atoms through the operator (or their direct change when it
    // keeps no undo list), every cell given a measure. Null when the new object is not found afterwards.
    CSystem* InsertNewSystem(CScoreOperator* op, size_t position, bool keepBarlineWithNext);
    CStaff* InsertNewStaff(CScoreOperator* op, STAFF_TYPE type, size_t position);
    // A measure for the row in every bar that lacks one, and for one cell.
    void InsertNewMeasuresToStaff(size_t row, CScoreOperator* op, CScoreIdGenerator* generator);
    CMeasure* InsertNewMeasure(size_t bar, size_t row, CScoreOperator* op, CScoreIdGenerator* generator);
    // A new row (which must exist) gets a measure in every bar; with a model row, each takes the model's
    // measure properties and the first takes the model's opening clef. Returns the row.
    CStaff* CreateMeasuresForNewStaff(CScoreOperator* op, unsigned staffId, CStaff* model);
    // Takes a row whose measures are gone out of the part and deletes it; the rows close up.
    void RemoveEmptyStaff(CStaff* staff);
    // Takes a bar whose measures are gone out of the part (the bar itself is not deleted) with one of its
    // barlines: with keepEndBarline its begin barline leaves and the previous bar ends with its end barline,
    // otherwise its end barline leaves and the next bar begins with its begin barline.
    void RemoveEmptySystem(CSystem* bar, bool keepEndBarline, CScoreObjectList* removed);
    // The atoms of one undo step that take bars out or put them in one after another (the undo and the redo of an
    // insertion of many bars) leave empty places in the part's lists instead of moving every later bar and
    // renumbering it each time, which made such a step cost more per bar the longer the part is. A bar taken out
    // leaves its place empty; bars put in one after another go into a run of empty places kept open where they
    // go, which moves along with them. Until the places are closed the indexes of bars and row slots are their
    // places in the lists, empty places counted: the atoms find bars by id, measures through their bars and
    // neighbours through barlines, which empty places do not disturb, and positions given to an insertion are
    // counted without them. While a CDeferredPlaces exists RemoveEmptySystem and the raw InsertNewSystem leave
    // or use empty places; CloseDeferredPlaces closes them in every part that has some and renumbers its bars.
    // Nothing but those atoms may run before the places are closed.
    class CDeferredPlaces {
    public:
        CDeferredPlaces();
        ~CDeferredPlaces();
        CDeferredPlaces(const CDeferredPlaces&) = delete;
        CDeferredPlaces& operator=(const CDeferredPlaces&) = delete;
    };
    static void CloseDeferredPlaces();
    // The bar's measures go (without undo), then the bar.
    void RemoveSystemAndMeasures(CSystem* bar, bool keepEndBarline, CScoreObjectList* removed);
    // Undoably reduces the part to one empty row and one empty bar.
    void RemoveAllButOne(CScoreOperator* op);
    // The measures of two cells change places, rows and bars alike (a staff-name meta event stays with its
    // cell); the raw step of the swap atom. Each name event that changed measures is added to moved with the id
    // of the symbol that followed it in the measure it left (0: none), which puts it back exactly.
    struct CMovedSymbol {
        unsigned id;
        unsigned nextId;
    };
    void SwapMeasures(CStaff* staffA, size_t barA, CStaff* staffB, size_t barB,
                      std::vector<CMovedSymbol>* moved = nullptr);

    CPart* GetPart() const { return m_pPart; }
    // Lays the part's pages out again (through the score, which moves its layout counter on) and answers the new
    // layout counter; 0 (a value the counter never takes) when the manager is in no score.
    int RearrangePages();
    CScoreIdGenerator& GetIDGen() const { return m_IDGen; }

    int GetNumOfSystems() const { return static_cast<int>(m_Systems.size()); }
    int GetNumOfStaffs() const { return static_cast<int>(m_Staffs.size()); }
    // Rows of staff type 0 (not ossia rows).
    int GetNumOfNoOssiaStaffs() const;

    // Null for an index that is not below the count.
    CSystem* GetSystemRef(size_t index);
    const CSystem* GetSystemRef(size_t index) const;
    CStaff* GetStaffRef(int index);
    const CStaff* GetStaffRef(int index) const;
    // The n-th row (from 0) among the rows of staff type 0, or null.
    CStaff* GetNoOssiaStaffRef(int n);
    CSystem* GetFirstSystem();
    CSystem* GetLastSystem();

    // Positions in the lists, kNotFound when absent.
    int FindSystemPosition(const CSystem* bar) const;
    int FindStaffPosition(const CStaff* staff) const;
    // Counted among rows of staff type 0; kNotFound for an absent row or an ossia row.
    int FindNoOssiaStaffPosition(const CStaff* staff) const;

    // The first row; with the flag, the first row (going down) whose measures have one in a laid-out line.
    CStaff* GetFirstStaff(bool withVisibleMeasure);
    // The first measure of the first row; with the flag, that measure or the first measure below it in the
    // first bar whose row is present in the laid-out line. Null when there is none.
    CMeasure* GetFirstMeasure(bool rowInLineOnly);
    // The first measure of the context's current staff row (laid out again first when the score changed);
    // null without a context, a current row or a measure on it.
    CMeasure* GetFirstMeasureOnCurrentStaff(CScoreContext* context);
    // The numbers at the begin barlines of the first and the last bar.
    int GetFirstMeasureNumber();
    int GetLastMeasureNumber();
    // The bar that shows bar number `number`, a multi-bar rest covering it included; null when none does.
    CSystem* GetSystemWithNumber(int number);

    // Some row is an ossia row.
    bool HasOssia() const;
    // Some row is a percussion row.
    bool HasAnyPercussionStaff() const;
    // Every row recomputes its clef information, top to bottom.
    void CheckClefs();
    bool CanAddStaff() const { return GetNumOfStaffs() < kMaxStaffs; }
    bool CanRemoveStaff() const { return GetNumOfStaffs() > 1; }

    // The document settings, through the part; null without part or score.
    IPropertiesOwner* GetDocProperties();

    // Whether the part is complete and consistent, as the rest of the model takes for granted: at least one row
    // and one bar, no empty slot, every row at its own index, every bar with a measure for every row (each
    // registered in its row at the bar's index) and with both barlines, each bar's end barline the next bar's
    // begin barline and no barline used twice otherwise. A loaded part that fails this is a damaged file.
    bool CheckStructure() const;

    // Linear searches in list order; null when nothing matches.
    CSystem* FindSystemByID(unsigned id);
    CStaff* FindStaffByID(unsigned id);
    CMeasure* FindMeasureByID(unsigned id);
    // Each bar's begin barline, then its end barline.
    CBarlineChunk* FindBarlineByID(unsigned id);
    // The spanning symbol with that id, asking each row in order.
    CLongChunkData* FindLongChunkByID(unsigned id);
    // Every row rebuilds the pieces of its spanning symbols; then every row places them.
    void CheckLongSymbols();
    void RecalculateLongSymbols();

    // --- Lines and pages ---

    // Rebuilds the pages from the bars: bars fill a line while they fit its usable width (a group of bars
    // kept in one line moves as a whole), a page break request ends the line, and each full line is offered to
    // the current page, a new page from the next template taking a line the page refuses. In the long view
    // every bar stands on one line of one page.
    void ArrangeToPages(PagesStorageType& pages, CPageInfoManager& templates, bool longView);
    // After a change inside one bar (its symbols or its width): rebuilds the pages from the one that holds the
    // line before the bar's line, and keeps the old pages again from the first that starts with the same bar
    // under the same page number, so that the cost follows the pages that change and not the part's length.
    // False, with nothing done, when the pages do not hold the bar: the caller then rebuilds them all.
    bool ArrangeToPagesFrom(PagesStorageType& pages, CPageInfoManager& templates, const CSystem* changed);
    // All favourite widths plus the first bar's indents: the part on one line. 0 without bars.
    int CalculateMaximalWidth() const;
    // Without undo: every bar's width becomes percent x favourite width / 100.
    void ResizeAllSystemsInPercent(int percent);
    // The other bars take the model bar's line distance, and the measures of the rows shown in the model's
    // line take its measures' distances.
    void UnifySpaces_BasedOnSystem(CScoreOperator* op, CSystem* model);
    void SetSystemDistances(CScoreOperator* op, int distance);
    void SetFavouriteMeasureDistancesForStaff(CScoreOperator* op, unsigned staffId, int above, int below,
                                              int lineDistance);
    void SetupDistancesInHiddenMeasures(CScoreOperator* op);
    // Every bar in order spaces its symbols.
    void Punctuate(CScoreOperator* op);
    bool ApplyAutoSpaceInAllMeasures(CScoreOperator* op);
    // Spaces every bar that has a measure selected as a whole; whether there was one.
    bool ApplyAutoSpaceInSelectedMeasures(CScoreOperator* op);
    void FindSelectedChunks(CSelection* selection);
    // Bars first to last (-1: the first and the last bar), staff row `row` only unless it is -1.
    void FindAllChunks(CSelection* selection, int first, int last, int row);
    void FindAllMeasures(CSelection* selection, int first, int last, int row);

    // Numbers the bars from the document's starting number (0 without a score); a multi-bar rest of k bars
    // advances the numbering by k. A bar's number is the number at its begin barline.
    void RenumberBarlines();
    // Inserting and removing bars leave the numbers to be worked out again (their indexes stay exact); the
    // barlines ask for this before they answer a number.
    void RenumberBarlinesIfStale() {
        if (m_bBarNumbersStale)
            RenumberBarlines();
    }
    // A change that may move the numbers but not the bars: they are worked out when next asked for.
    void MarkBarNumbersStale() { m_bBarNumbersStale = true; }
    // Gives every row its position as its index.
    void RenumberStaffs();
    // A bar without a time signature joins the run of the last one before it; bars before the first time
    // signature stay without.
    void CheckTimeSignatures();
    // Every bar places the events of its measures in time again.
    void SetupTimePositions();
    // While a CBatchedBarTimes exists for the part, a measure whose voices change places its own events in time
    // (RecomputeTimes) and leaves the other measures of its bar as they are, and the last scope's end places every
    // bar whole once. For a conversion that writes the rows one after another, each measure once: the bar's other
    // measures are placed already, and walking all of them again after every measure made the cost grow with the
    // square of the rows. What a measure's own walk gives (its events' times, its filled time, the bar's full
    // time) is the same; only the bar's other measures' marks of a wrong length wait for the end.
    class CBatchedBarTimes {
    public:
        explicit CBatchedBarTimes(CSystemManager* manager);
        ~CBatchedBarTimes();
        // Ends the scope without placing the bars, for a caller that spaces every bar next: CSystem::Punctuate
        // places its bar whole first, and until then only the other measures' marks of a wrong length are missing.
        // A whole walk of a large score's bars fewer.
        void EndForSpacing();
        CBatchedBarTimes(const CBatchedBarTimes&) = delete;
        CBatchedBarTimes& operator=(const CBatchedBarTimes&) = delete;

    private:
        CSystemManager* m_pManager;
    };
    bool AreBarTimesBatched() const { return m_nBarTimeBatches > 0; }
    // While a CRowsInTurn exists for the part, its rows are written one after another, each inside its own
    // CStaff::CBatchedLongSymbols, and nothing changes a row outside its batch: such a row is at rest. A tie
    // written anew in the row being written reshapes the spanning symbols of every row (RecalculateLongSymbols);
    // a row at rest takes the first of those reshapes at once and only counts the rest, which the end of its
    // rest settles (CStaff::SettleReshapesAtRest). Reshaping every finished row for every tie of the rows after
    // it made the cost grow with the square of the rows.
    class CRowsInTurn {
    public:
        explicit CRowsInTurn(CSystemManager* manager);
        ~CRowsInTurn();
        CRowsInTurn(const CRowsInTurn&) = delete;
        CRowsInTurn& operator=(const CRowsInTurn&) = delete;

    private:
        CSystemManager* m_pManager;
    };
    bool AreRowsWrittenInTurn() const { return m_nRowsInTurn > 0; }
    // Every bar passes its lock to the time signature to its MIDI partner.
    void SetupLockToTimeSignatureInMIDI();
    // After two cells swapped their measures: the MIDI measures of two ordinary rows follow.
    void SwapMidiMeasures(CStaff* staffA, size_t barA, CStaff* staffB, size_t barB);
    // Marks for recalculation the MIDI measures of the notes tied to and from the note, along both chains.
    static void MarkTiePartnersForMidi(CNoteBaseChunk* note);
    // Every measure's events place their chunks and accidentals anew.
    void RecalculateAllVEs();
    // Every row chains its key signatures, then its clefs, and hands its events the clef and alterations in force;
    // then it chains its dynamic marks.
    void SetupClefsAndSignatures();
    // After a load, on a part whose every bar holds the measure of each row at the row's place: the same as
    // SetupClefsAndSignatures followed by SetupTimePositions, in one walk over the bars' measures. With held, the
    // walk also gives each measure it has set up to held, as CSystem::AddMeasureToList does, while the measure's
    // symbols are at hand: the load's check of what the part holds needn't read them all once more.
    void SetupLoadedRows(CScoreObjectList* held = nullptr);
    // Every dynamic mark of the kind in the part gets the volume.
    void ChangeAllDynamicSymbolsVolumes(CScoreOperator* op, int volume, int kind);
    // Every row's pedal marks check their copies on the grand staff.
    void ChceckPedals();
    // The rows' tempo commands; the first two answer whether any row changed.
    bool NormalizeTempo(CScoreOperator* op, double x);
    // Every row's velocity commands; true when any row changed (every row is visited).
    bool NormalizeVelocity(CScoreOperator* op, double x);
    bool ClearVelocity(CScoreOperator* op);
    // Every row drops the clefs that repeat the clef in force; a progress interface sees one step per row.
    void RemoveUselessClefs(CScoreOperator* op, CProgressInterface* progress = nullptr);
    // For each row r (at most the first kMaxVoiceRows, and no more than the part has) and voice v from 0 to 3 in
    // order: when keep[r][v] is 0 the row removes voice v from all its measures. keep holds one entry of four per
    // row read.
    static constexpr int kMaxVoiceRows = 100;
    void RemoveVoice(CScoreOperator* op, const int (*keep)[4]);
    bool ClearTempo(CScoreOperator* op);
    void ChangeAllTempos(CScoreOperator* op, int value, int kind);
    void ChangeAllArpeggioProperties(CScoreOperator* op, unsigned char duration);
    // The rows' slur and trill commands.
    void ChangeAllSlurs(CScoreOperator* op, int value, bool on);
    void ChangeAllTrillsProp(CScoreOperator* op, int value);
    // Every row's hairpins, crescendo lines or accelerando lines of the kind take the two values.
    void ChangeAllHearpins(CScoreOperator* op, int begin, int end, LongChunkSubType kind);
    void ChangeAllCrescendos(CScoreOperator* op, int begin, int end, LongChunkSubType kind);
    void ChangeAllAccelDescelValues(CScoreOperator* op, int begin, int end, LongChunkSubType kind);
    // --- Part-wide editing commands: bars are walked in order, rows from the top ---

    void ClearSelection();
    // The bars, then the rows.
    void UnhighlightAll();
    // The vertical events holding a selection, over all bars.
    int CalculateNumVEsWithSelection() const;
    // Selected stems flip; true when any row flipped one (every row is asked).
    bool FlipStems(CScoreOperator* op);
    void SplitVoices(CScoreOperator* op);
    void SwapStems(CScoreOperator* op);
    void HalfBeamDirection(CScoreOperator* op);
    void DeleteSelectedArticulations(CScoreOperator* op);
    void DefaultVoices(CScoreOperator* op);
    void VerticalAlignment_join(CScoreOperator* op);
    void VerticalAlignment_split(CScoreOperator* op);
    void InsertArticulationToSelectedStems(CScoreOperator* op, ArticulationType type, bool above);
    void SetNoteheadsInSelected(CScoreOperator* op, NoteHeadType head);
    void ChangeAllStemsProperty(CScoreOperator* op, StemParamType param, int value, bool stems, bool rests);
    void ChangeAllTupletsText(CScoreOperator* op, int actual, int normal, const CString& text);
    void AutoTuplets(CScoreOperator* op, const CDurString& pattern, int actual, int normal, int voice,
                     const std::string& text, AutoTupletsGroup group);
    void UnifyKeySignatures_BasedOnFirstStaff(CScoreOperator* op);
    void UnifyKeySignatures_BasedOnFirstMeasure(CScoreOperator* op);
    void UnifyClefSigns_BasedOnFirstMeasure(CScoreOperator* op, bool all);
    // Every row drops key signatures that repeat the one before; a progress interface sees one step per row.
    void RemoveDuplicateSignatures(CScoreOperator* op, CProgressInterface* progress = nullptr);
    void CorrectLongSymbols(CScoreOperator* op);
    void SetupClefsKeysInFirstHiddenMeasures(CScoreOperator* op);
    // Every bar with a measure selected as a whole beams it again; whether there was one.
    bool ApplyAutoBeamsInSelectedMeasures(CScoreOperator* op);

    // Every bar deletes its selected content; a bar left without a shown measure goes (the last one left
    // reduces the part to one empty row and bar instead). Then the first bar puts its voices in order.
    void DeleteSelected(CScoreOperator* op);
    // A toggle per row with selected stems: beamed ones lose their beams, otherwise the selection is beamed
    // voice by voice (plain stems, then grace stems); then single-stem beams and empty spans go.
    void BeamNotes(CScoreOperator* op);
    // One selected vertical event splits, several join; none does nothing.
    void VerticalAlignment(CScoreOperator* op);
    // The first bar's measures from the first row shown in its line down put their voices in order.
    void ReorderVoices(CScoreOperator* op);
    // Each row's voice-table index i becomes map[i] when they differ; an index outside the count entries of the
    // map is left as it is.
    void RenumberStaffTemplateIndexes(CScoreOperator* op, const int* map, size_t count);
    // One entry per ordinary row (ossia rows take none): bits 0 to 3 say which voices the row holds; the other
    // bits keep what the caller had there.
    void GetVoiceUsage(unsigned short* usage) const;
    // The table of kMaxVoiceRows rows is cleared; then row r (ossia rows included) gets 1 for each voice it
    // holds.
    void GetVoiceUsage(int (*usage)[4]) const;
    // Each bar passes the tempo of its latest tempo symbol (by MIDI time; its own beginning tempo without one)
    // on to the next bar as that bar's beginning tempo. The first bar keeps its own.
    void UpdateBeginningTempo();
    // From the second bar on every time signature goes, so that the first governs; a bar without one makes the
    // first bar start a time signature of a whole note.
    void UnifyTimeSignatures_BasedOnFirstSystem(CScoreOperator* op);
    // A multi-bar rest of k bars becomes k bars of whole-measure rests, the end barline after the last.
    void ConvertMultiRestsToMeasures(CScoreOperator* op);
    // Ossia rows that hold no ossia piece any more are removed.
    void RemoveEmptyOssias(CScoreOperator* op);
    // The smallest pitchEx of the rows' symbols of the tag; 0x7FFFFFFF without one.
    int GetMinPitchexForChunks(unsigned tag, bool selectedOnly) const;
    // The symbols of the tag (only selected ones, or all) move to the lowest position among them; false, with
    // nothing changed, when there is none.
    bool ChunksAlignBottom(CScoreOperator* op, unsigned tag, bool selectedOnly);
    // Every symbol of the tag moves to the lowest position among the selected ones; false without a selected one.
    bool ChunksAlignToSelected(CScoreOperator* op, unsigned tag);
    // Joins the nearly empty bars that a doubled barline left (a clef-only bar before a repeat start, or a bar
    // holding only a key or time signature) to a neighbour, moving the barline type over.
    void ManageDoubledBarlines(CScoreOperator* op);

    // --- Grand staff ---

    // Groups the two ordinary rows of a two-row part (and an ossia row between them) as a grand staff; nothing
    // for any other number of ordinary rows.
    void SetPianoGrandStaff(CScoreOperator* op);
    // Pan 114 for first, 14 for second.
    void SetPianoPan(CScoreOperator* op, CStaff* first, CStaff* second);
    // Every shown dynamic mark, hairpin and crescendo line between the two rows of a grand staff gets a hidden
    // copy on the partner row (playback reads dynamics per row); then every row chains its dynamics again.
    // Meant to run once: marks copied before are copied again.
    void SetupDynamics(CScoreOperator* op);
    // The hidden partner copy of one dynamic mark, when it stands on the side of its row facing the partner.
    void CreateDynaSymbolChunkForGrandStaff(CScoreOperator* op, CDynaSymbolChunk* mark);
    // The hidden partner copy of one hairpin or crescendo line, given its left end.
    void CreateDynaLongChunkForGrandStaff(CScoreOperator* op, CLongChunkEnd* leftEnd);
    // The other row of the grand staff for a symbol in the row's measure of bar `bar`: the row above for a
    // measure that begins with an F clef, else the row below when its measure does; null when there is none.
    CStaff* FindGrandStaffPartner(CStaff* staff, int bar) const;

    // The bars' text commands.
    void RemoveTextStyle(CScoreOperator* op, int style);
    void SetTextStyleToSelectedTexts(CScoreOperator* op, int style);
    void RenumberTextStylesInChunks(CScoreOperator* op, std::multimap<int, int>* styles);
    // Every bar in order measures its texts again.
    void RecalculateTextSizes(CDC* dc);

    // The part record's lists: a 16-bit count and the ids, always of every row and every bar. A part that has
    // more rows or bars than 16 bits count can't be read back: nothing is written and the saver is put in its
    // error state, so that the save fails instead of writing a damaged file. Answer whether the list was written.
    bool SaveStaffIDs(CENFSaver& saver, bool selectedOnly);
    bool SaveSystemIDs(CENFSaver& saver, bool selectedOnly);
    // Every row's record (with its spanning symbols), top to bottom.
    void SaveStaffs(CENFSaver& saver, bool selectedOnly);
    // The first bar's begin barline, then per bar its record, measures and starting time signature followed by
    // its end barline, so that every barline is written once and both its bars find it by id.
    void SaveSystemsAndMeasures(CENFSaver& saver, bool selectedOnly);

    // Per bar the bar with its content and then its end barline; then each row with its spanning symbols; last
    // the first bar's begin barline.
    virtual void AddToList(CScoreObjectList& list);
    // The same without the bars' measures and their content (CSystem::AddBesideMeasuresToList).
    void AddBesideMeasuresToList(CScoreObjectList& list);

    const CGapList<CSystem*>& GetSystems() const { return m_Systems; }
    const std::vector<CStaff*>& GetStaffs() const { return m_Staffs; }

    // For CSystem::GetIndex: whether bar stands at index in the list, and the renumbering of the bars from the
    // first one that may have moved up to bar (to the end for null or a bar the part does not hold).
    bool HoldsSystemAt(const CSystem* bar, int index) const {
        return index >= 0 && static_cast<size_t>(index) < m_Systems.size() &&
               m_Systems[static_cast<size_t>(index)] == bar;
    }
    void IndexSystemsUpTo(const CSystem* bar);

private:
    // AddToList, with or without the bars' measures.
    void AddHeldToList(CScoreObjectList& list, bool withMeasures);

    CPart* m_pPart = nullptr; // not owned
    // Bars go in and out in one place again and again (see CGapList).
    CGapList<CSystem*> m_Systems;
    // At least as many as m_Systems has empty places (each write of one counts; the removal that drops them all
    // sets it to 0): a part without any removes a bar without reading the whole list.
    size_t m_nEmptySystems = 0;
    std::vector<CStaff*> m_Staffs;
    // The bars from position on may have moved: their indexes are worked out again when they are read (a part
    // that takes many bars in one place renumbers the bars after it once, not once per bar).
    void IndexSystemsFrom(size_t position) { m_nIndexedBelow = std::min(m_nIndexedBelow, position); }
    // Every bar below this place has its place as its index.
    size_t m_nIndexedBelow = 0;
    // Whether this part is on the list of parts whose empty places CloseDeferredPlaces closes.
    bool m_bPlacesDeferred = false;
    // Places left empty by bars taken out while places are deferred, and the run of empty places kept open for
    // insertions (m_nOpenPlaces of them from m_nOpenAt; all in m_nEmptySystems as well).
    size_t m_nLeftPlaces = 0;
    size_t m_nOpenAt = 0;
    size_t m_nOpenPlaces = 0;
    // A bar went in while places are deferred: the next one to go in opens a run of empty places.
    bool m_bInsertedDeferred = false;
    void DeferPlaces();
    // RemoveEmptySystem's end while places are deferred: the bar's place in the list and the rows' slots stay,
    // empty.
    void LeavePlaceEmpty(size_t position);
    // The raw InsertNewSystem's placing of the bar at a position counted without empty places, while places are
    // deferred: through the run of open places when it can. Answers the bar's index.
    size_t PlaceNewSystem(CSystem* bar, size_t position);
    // The immediate placing: the bar and an empty slot in every row go in before position (appended past the end),
    // and the bars after it are renumbered.
    size_t InsertSystemNow(CSystem* bar, size_t position);
    // Takes a part that is going out of the list.
    void ForgetDeferredPlaces();
    // After a swap of two measures: the first staff-name meta event of each goes into the other.
    static void KeepStaffNameInCell(CMeasure* a, CMeasure* b, std::vector<CMovedSymbol>* moved);
    // Drops every empty place of the bar list and of each row (the bar list's first one tells where the bars'
    // indexes change) and renumbers the bars from there.
    void CloseEmptyPlaces();
    // The id index of the bars: kept up to date by the insertions and removals of single bars, which edits repeat
    // many times in one step, and built again on the next search after any other change of the list or of ids.
    void IndexSystemID(CSystem* bar);
    void ForgetSystemIDs() { m_bSystemIDsValid = false; }

    // Where FindSystemByID found a bar last: the atoms of one edit look one bar up again and again. Only a place,
    // checked against the list at every use.
    mutable size_t m_nLastFoundSystem = 0;
    std::unordered_map<unsigned, CSystem*> m_SystemIDs;
    bool m_bSystemIDsValid = false;
    unsigned m_nIndexedIdChanges = 0;
    bool m_bBarNumbersStale = false;
    int m_nBarTimeBatches = 0;
    int m_nRowsInTurn = 0;
    CScoreIdGenerator& m_IDGen;
};

} // namespace nv
