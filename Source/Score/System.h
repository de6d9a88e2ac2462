// One bar of a part across all its staff rows: one measure per row, the barlines at both ends (each shared with
// the neighbouring bar) and the time signature in force (shared by the run of bars it governs).
#pragma once

#include "Source/Score/ScoreObject.h"

#include <map>
#include <vector>

namespace nv {

class CBarlineChunk;
class ClipboardData;
class CDC;
class CExistanceMap;
class CMeasure;
class CPasteAssociationsMap;
class CScoreIdGenerator;
class CScoreOperator;
class CSelection;
class CPart;
class CScore;
class CStaff;
class CSystemManager;
class CTimeSignatureChunk;
class IPropertiesOwner;

class CMidiSystem;
class CSystem : public CScoreObject {
public:
    // The link to the MIDI system (bar) it converts into; null when unlinked. Setting another one unlinks the old one.
    CMidiSystem* GetCorrespondingMidiSystem() const;
    void SetCorrespondingMidiSystem(CMidiSystem* midi);

    static constexpr unsigned kTag = MakeTag("syst");
    static constexpr int kDefaultWidth = 10668; // layout units (1/3600 cm)
    static constexpr int kDefaultTempo = 120;

    // The favourite layout values of the line of music that begins with the bar.
    enum system_param {
        spSystemDistance = 0,
        spLeftIdent = 1,
        spRightIdent = 2,
        spStaffNamePos = 3,
        spTopOffset = 4,
        spLockToTimeSignature = 5,
    };

    // The load-time id lists of a bar.
    enum LoadList { llMeasures = 0, llPart = 1, llBarlines = 2, llTimeSignature = 3, llCount = 4 };

    // count null measure entries; the current width is the favourite width until creation or layout sets it.
    CSystem(unsigned id, int count, CSystemManager* manager, int index);
    // For the record factory: no measures, no manager, index 0.
    explicit CSystem(unsigned id) : CSystem(id, 0, nullptr, 0) {}
    // Detaches from the time signature and both barlines (a barline that no bar refers to any more goes) and
    // deletes the measures.
    ~CSystem() override;

    // A new bar at position across the given rows: one new measure per row (ids from the manager's generator),
    // each appended here and inserted into its row at position. Returns the number of rows.
    int CreateSystem(CSystemManager* manager, std::vector<CStaff*>& staves, unsigned long position, int width);
    // The first bar of a new part: one measure with the given id, inserted at position 0 of the first row.
    void CreateBasicSystem(CSystemManager* manager, std::vector<CStaff*>& staves, unsigned measureId, int width);
    // Gives every row of the manager that has no measure in this bar a new, hidden one.
    void CreateAllMeasures();
    // Stores the measure at index (growing the entries when needed) and tells it its bar.
    void SetMeasure(size_t index, CMeasure* measure);
    // Nulls the entry and returns what was there.
    CMeasure* RemoveMeasureAtPos(size_t index);
    // Rebuilds the entries to follow the rows' order: one per row, each measure at the row whose id its own row
    // has. A measure whose row is not among them drops out.
    void ReasignMeasuresToStaffs(const std::vector<CStaff*>& staves);
    // Takes the bar out of its part (with its begin barline when keepEndBarline, else its end barline) and
    // deletes it with its measures; with removed, the bar, its measures and a time signature left to no bar are
    // listed there first.
    void RemoveSelf(bool keepEndBarline, CScoreObjectList* removed);

    // Every measure goes undoably; each is listed in list first when a list is given.
    void RemoveAllMeasures(CScoreOperator* op, CScoreObjectList* list);

    // Emptiness and removal.
    // Every measure is empty and the bar does not start a time signature.
    bool IsEmpty() const;
    // The bar and every bar after (before) it are empty.
    bool IsEndingEmpty() const;
    bool IsBeginingEmpty() const;
    // An empty bar (with atEnds, one that only empty bars follow or precede) leaves its part without undo.
    void RemoveSelfIfEmpty(CScoreObjectList* removed, bool atEnds);
    // Before an empty bar goes: a clef change that the bar carried moves to the start of the next measures.
    void UpdateNextMeasuresClefsBeforeRemoval(CScoreIdGenerator* generator);
    // Undoably: the width and the barlines' types are recorded, a time signature starting here goes, and every
    // measure is emptied and hidden.
    void RemoveContents(CScoreOperator* op);
    // Deletes the bar undoably; its signatures move on to the next bar.
    void Remove(CScoreOperator* op);

    // Signatures and properties.
    // A time signature that starts here moves to target (when target starts none); then each measure hands its
    // key signature and clefs to target's measure of the same entry.
    void MoveSignaturesTo(CScoreOperator* op, CSystem* target);
    // Measure properties and the layout parameters 0 to 3 (and 4 unless first) go to target.
    void CopyPropertiesTo(CSystem* target, CScoreOperator* op, bool first, bool second);
    // Element i becomes true where measure i is shown; the others keep their value. One element per entry.
    void UpdateVisibility(std::vector<bool>& rows) const;

    // Merging, dividing and joining.
    // i is an entry and that measure or one after it is shown.
    bool MergeableMeasure(int i) const;
    // The first row below the last shown measure; when the bottom measure is shown, a new row appended to the
    // part. Answers whether a row was created.
    bool GetCreateFirstBottomEmptyStaff(CScoreOperator* op, CStaff*& staff);
    // Moves this bar's measures under the shown measures of other, then removes this bar. True when merged.
    bool MergeWithSystemUp(CSystem* other, CScoreOperator* op);
    bool MergeWithSystemDown(CSystem* other, CScoreOperator* op);
    // Splits the bar at a horizontal position (layout units from its start); returns the new bar after it.
    CSystem* DivideSystem(int position, CScoreOperator* op);
    // Joins the measures of next into this bar's (the barline between them goes).
    void JoinSystemWith(CSystem* next, CScoreOperator* op, bool flag);

    // Swapping and relinking.
    static void SwapMeasures(CScoreOperator* op, CStaff* a, CSystem* barA, CStaff* b, CSystem* barB);
    // The same for the ossia rows of a and b, ossia by ossia, creating missing ossia rows.
    static void SwapMeasureOssias(CScoreOperator* op, CStaff* a, CSystem* barA, CStaff* b, CSystem* barB);
    // Moves the k-th shown non-ossia measure to row position targets[k] (among non-ossia rows), keeping their
    // order; with range 8 the following bars too. Nothing when count is not the number of shown measures.
    void RelinkStaves(int* targets, int count, CScoreOperator* op, int range);

    // The bar's mark, every measure's and its time signature's.
    void ToCopy(bool on) override;
    // Marked when a measure or the time signature holds something selected (all are asked).
    bool SelectedToCopy() override;
    // On a bar of the clipboard's copy: pastes it into target at bar `position` (a new bar with data's insert
    // option, else the bar there, made when missing) and advances position by one. Each measure goes to the
    // target row found for its row's voice; signatures, layout values and barlines follow as data asks.
    // Answers the bar that received the paste (null when none could be made).
    virtual CSystem* PasteCopyOfSelfToSystemManager(CSystemManager* target, unsigned long& position, CScoreOperator* op,
                                                    CPasteAssociationsMap* map, ClipboardData* data);
    // In this (target) bar: the measure of the (n+1)-th row of the mapped voice of source's voice, where n is
    // that voice's use count so far; a new row of that voice is appended to the part when there are not enough.
    // Both tables hold ClipboardData::kVoiceCount entries. Null, changing nothing, for a voice outside them.
    CMeasure* FindCreateMeasureForInstrument(CStaff* source, CScoreOperator* op, int* voiceMap, int* voiceUse);
    // Every measure removes the symbols a paste left incomplete.
    void RemoveIncompleteSymbols(CScoreOperator* op);
    // A measure holds a selected symbol (of the tag unless 0) or the time signature is selected.
    bool HasSelected(unsigned tag) const;
    // Every measure stops being selected as a whole.
    void MeasureUnselect();

    // Loading.
    void PrepareLoadData();
    void Load(CENFLoader& loader) override;
    void SetLoadPartID(unsigned id);
    void SetBegBarlineID(unsigned id);
    void SetEndBarlineID(unsigned id);
    void SetTimeSignatureID(unsigned id);
    void AddMeasureID(unsigned id);
    bool HasTimeSignatureID() const;
    void ConnectSelfTo(CScoreObject* object) override;

    // The 'syst' record, each measure with its content, then the time signature when it starts in this bar.
    // Answers false (and writes nothing) when the bar can't be written as a record that reads back: a barline
    // or the part missing, or more measures than a 16-bit count holds; the saver is then in its error state.
    bool Save(CENFSaver& saver, bool onlyToCopy);
    // Each measure with its content, the time signature when it starts here, then the bar itself.
    void AddToList(CScoreObjectList& list) override;
    // What AddToList gives of one of the bar's measures: its content, then the measure.
    static void AddMeasureToList(CMeasure* measure, CScoreObjectList& list);
    // What AddToList gives besides the measures: the time signature when it starts here, then the bar.
    void AddBesideMeasuresToList(CScoreObjectList& list);

    // Links.
    CSystemManager* GetSystemManager() const { return m_pManager; }
    void SetSystemManager(CSystemManager* manager) { m_pManager = manager; }
    CPart* GetPart() const;
    CScore* GetScore() const;
    IPropertiesOwner* GetDocProperties() const;

    // Position and numbering.
    // The bar's place in its part; a bar that left the part answers the place it had. Places are worked out
    // when read after the list changed (see CSystemManager::IndexSystemsFrom), so reading one may renumber the
    // bars before it: the model is used from one thread at a time.
    int GetIndex() const;
    void SetIndex(int index) { m_nIndex = index; }
    // The position found in the manager's list (kNotFound of the manager when absent).
    int GetPosition() const;
    bool IsFirst() const;
    // The number at the begin barline, which must exist.
    int GetNumber() const;
    // The same, or 0 without a begin barline.
    int GetBeginingBarlineNumber() const;
    // Through the shared barlines; without the barline, the neighbour in the manager's order.
    CSystem* GetNextSystem();
    const CSystem* GetNextSystem() const;
    CSystem* GetPrevSystem();
    const CSystem* GetPrevSystem() const;

    // Measures.
    int GetNumOfMeasures() const { return static_cast<int>(m_Measures.size()); }
    // Null for an index that is not below the count.
    CMeasure* GetMeasureRef(unsigned index) const;
    // The row of the measure at index, which must hold a measure.
    CStaff* GetStaffRef(unsigned index) const;
    // The entry index, or unsigned -1.
    unsigned FindMeasure(const CMeasure* measure) const;
    CMeasure* FindMeasureByID(unsigned id) const;
    // The measure k entries above or below m (k = 1, or with the flag the nearest whose row is in the line).
    CMeasure* GetUpMeasure(CMeasure* m, bool skipRowsNotInLine) const;
    CMeasure* GetDownMeasure(CMeasure* m, bool skipRowsNotInLine) const;
    // The n-th measure among those not on an ossia row, or null.
    CMeasure* GetNoOssiaMeasureRef(unsigned n) const;
    int GetUnhiddenMeasuresNum() const;
    int GetUnhiddenNoOssiaMeasuresNum() const;
    CMeasure* GetFirstVisibleMeasure() const;
    CMeasure* GetLastVisibleMeasure() const;
    // No measure is shown (true without measures).
    bool IsHidden() const;
    int GetNumVEs() const;

    // Barlines.
    CBarlineChunk* GetBeginBarline() const { return m_pBegBarline; }
    CBarlineChunk* GetEndBarline() const { return m_pEndBarline; }
    // Detaches the begin (or end) barline when there is one and puts barline (null allowed) in its place.
    void ChangeBarline(bool begin, CBarlineChunk* barline, CScoreObjectList* removed);
    // Detaches the begin or end barline and leaves the place empty.
    void ClearBarline(bool begin, CScoreObjectList* removed);
    // Stores the bar number in the begin or end barline when it exists.
    void SetBarlineNumber(bool begin, int number);
    // The break requests of the barlines, which must exist: the end (begin) barline keeps the bars on both its
    // sides in one line, or a new page starts after (before) the bar.
    bool KeepInLineWithNext() const;
    bool KeepInLineWithPrev() const;
    bool BreakPageAfter() const;
    bool BreakPageBefore() const;
    // While loading: links a barline named by this bar's record as its begin (or end) barline, on both sides,
    // when the barline's record names this bar on the matching side and neither side is taken yet. A barline
    // that two bars claim for one side is given to the first; the other bar stays without it.
    void ConnectLoadedBarline(CBarlineChunk* barline, bool begin);
    // For the barline and the time signature when they go: drop the pointer without detaching anything.
    void ForgetBarline(bool begin) { (begin ? m_pBegBarline : m_pEndBarline) = nullptr; }
    void ForgetTimeSignature() { m_pTimeSignature = nullptr; }

    // Time signature.
    CTimeSignatureChunk* GetTimeSignature() const { return m_pTimeSignature; }
    // The signature exists and this bar is the first of its run.
    bool StartsTimeSignature() const;
    // Replaces the time signature (ts must not be the bar's own): a previous one is detached first when ts is
    // not null (and goes when no bar is left to it); every measure is then checked against the new one.
    void SetTimeSignatureDirect(CTimeSignatureChunk* ts);
    // Undoably: the bar's time signature when it already reads numerator/denominator, otherwise one that starts
    // here (a new one when the bar does not start its own) set to them. Returns the bar's time signature.
    CTimeSignatureChunk* SetTimeSignature(CScoreOperator* op, int numerator, int denominator);
    // The room kept for the time signature: 2 × unit when the bar starts one, else 0.
    int GetTimeSignatureSize(int unit) const;
    // The time signature starting here, and every key signature starting in a measure of the bar, are set again
    // with their show-change-at-line-end flag on.
    void ShowTimeSignatureChanges(CScoreOperator* op);
    void ShowKeySignatureChanges(CScoreOperator* op);
    // Every measure takes the key signature of the first shown measure (none when none starts there).
    void UnifyKeySignatures_BasedOnFirstStaff(CScoreOperator* op);

    // Widths and favourite values.
    int GetFavouriteWidth() const { return m_nFavouriteWidth; }
    // A width of 0 or less becomes 1; favourite and current width both take it. Returns the width set.
    int SetFavouriteWidth(int width);
    // Undoably (directly without an operator that records).
    void Resize(CScoreOperator* op, int width);
    // Current width = favourite width × factor, truncated toward zero.
    void SetCurrentWidthByFactor(double factor);
    // This bar's favourite width plus those of the following bars its end barlines keep in its line.
    int GetFavouriteWidthWithNextConnected() const;
    int GetCurrentWidth() const { return m_nCurrentWidth; }
    void SetCurrentWidth(int width) { m_nCurrentWidth = width; }
    // The room the current layout keeps at the bar's start for clef, key and time signature, and at its end for
    // courtesy signatures (layout units; set by the line's layout, not saved).
    int GetCurrentBeginZoneWidth() const { return m_nBeginZoneWidth; }
    void SetCurrentBeginZoneWidth(int width) { m_nBeginZoneWidth = width; }
    int GetCurrentEndingZoneWidth() const { return m_nEndingZoneWidth; }
    void SetCurrentEndingZoneWidth(int width) { m_nEndingZoneWidth = width; }
    // Parameters 0 to 5 (5 answers 0 or 1); other indexes answer 0.
    int GetFavouriteSystemParam(system_param param) const;
    // Parameters 0 to 4 are stored unchanged, 5 as value != 0; other indexes are ignored.
    void SetFavouriteSystemParamDirect(system_param param, int value);
    void SetFavouriteSystemParam(CScoreOperator* op, system_param param, int value);
    // Parameters 0 to 4 and the favourite width become percent × value / 100, then every measure is scaled.
    void Scale(CScoreOperator* op, int percent);
    // False when the document's playback setting unlocks every bar; otherwise the bar's flag.
    bool LockToTimeSignature() const;
    // The bar's MIDI partner, when it has one, takes that answer.
    void SetupLockToTimeSignatureInMIDI();

    // Multi-bar rest: 0 an ordinary bar, n > 0 a rest of n bars.
    int GetMultiRest() const { return m_nMultiRest; }
    // Stores the count and renumbers the part's bars.
    void SetMultiRest(int count);
    // One step "Multi-measure rest": a rest of count bars keeps no notes or rests in its measures.
    void SetMultiRest(CScoreOperator* op, int count);

    unsigned GetBeginningTempo() const { return m_nBeginningTempo; }
    void SetBeginningTempo(int tempo) { m_nBeginningTempo = static_cast<unsigned>(tempo); }
    // The largest full time among the measures (0 without measures); each measure calls it after it has placed
    // its events in time.
    void UpdateFullTime();
    unsigned GetFullTime() const { return m_nFullTime; }
    // How often a measure of the bar has been placed in time: a measure that relies on its last placement
    // (CMeasure::CBatchedMoves) sees whether another has changed the bar's full time or marks since.
    void CountTimeSetup() { ++m_nTimeSetups; }
    unsigned GetTimeSetups() const { return m_nTimeSetups; }
    // Every measure places its events in time again.
    void SetupTimePositions();
    // Every measure's text commands.
    void RemoveTextStyle(CScoreOperator* op, int style);
    void SetTextStyleToSelectedTexts(CScoreOperator* op, int style);
    void RenumberTextStylesInChunks(CScoreOperator* op, std::multimap<int, int>* styles);
    void RecalculateTextsSizes(CDC* dc);
    // Selection: some measure is selected as a whole; every measure's symbols (or only those selected, or the
    // measures themselves) join the selection, only those of staff row `row` unless it is -1.
    bool HasSelectedMeasures() const;
    // Every measure clears its selection, then the time signature is unselected.
    void ClearSelection();
    // Every measure deletes its selected symbols.
    void DeleteSelected(CScoreOperator* op);
    // The vertical events holding a selection, summed over the measures.
    int CalculateNumVEsWithSelection() const;
    // Every measure, the begin barline only on the first bar (the others are the previous bars' end barlines),
    // the end barline and the time signature lose their highlight.
    void UnhighlightAll();
    // The symbols of the shown measures by tag, and 'tmsg' once more when the bar starts its time signature.
    void FillExistance(CExistanceMap& map) const;
    void FindSelectedChunks(CSelection* selection);
    void FindAllChunks(CSelection* selection, int row);
    void FindAllMeasures(CSelection* selection, int row);
    // Spaces the bar's symbols on every staff; the bar may be widened unless the document constrains widths.
    void Punctuate(CScoreOperator* op);
    // Some measure among the first count entries has its error flag set (false for a count of 0 or less).
    bool HasErrorsOver(int count) const;
    // Sets the error flag of every measure.
    void MakeAllMeasuresError();
    // Adds offset to the page of every measure's recognition rectangle that has one.
    void SetupRecogPosInMeasures(int offset);

    // Measure operations over the whole bar.
    void RegenerateAutoBeams(CScoreOperator* op);
    // Only the measures selected as a whole; answers whether there was one.
    bool ApplyAutoBeamsInSelectedMeasures(CScoreOperator* op);
    void InsertWholeMeasureRest(CScoreOperator* op);
    void ReorderVoices(CScoreOperator* op, bool graceOnly);
    // Every measure not on an ossia row is shown.
    void ShowAllMeasures(CScoreOperator* op);
    // Without undo: every measure's shown flag, or its row-in-line flag, is set.
    void UnhideAllMeasures();
    void SetAllMeasuresUnhidden();
    bool HasRepeatLastMeasure() const;

private:
    // The measure step rows above (-1) or below (1) m in the bar, or, with skipRowsNotInLine, the nearest one that
    // way whose row the line shows; null at the end or for a measure not in the bar.
    CMeasure* GetNeighbourMeasure(CMeasure* m, bool skipRowsNotInLine, int step) const;
    int m_nMultiRest = 0;
    int m_nIndex;
    unsigned m_nBeginningTempo = kDefaultTempo;
    CSystemManager* m_pManager;        // not owned
    std::vector<CMeasure*> m_Measures; // owned; one per row
    int m_nFavouriteWidth = kDefaultWidth;
    int m_nCurrentWidth = kDefaultWidth;
    int m_nBeginZoneWidth = 0;
    int m_nEndingZoneWidth = 0;
    int m_nSystemDistance = 0; // saved in 16 bits
    int m_nTopOffset = 0;
    bool m_bLockToTimeSignature = true;
    unsigned m_nFullTime = 0;
    unsigned m_nTimeSetups = 0;
    int m_nLeftIdent = 0;
    int m_nRightIdent = 0;
    int m_nStaffNamePos = 0;
    CBarlineChunk* m_pBegBarline = nullptr;          // shared with the previous bar
    CBarlineChunk* m_pEndBarline = nullptr;          // shared with the next bar
    CTimeSignatureChunk* m_pTimeSignature = nullptr; // shared by its run of bars
};

} // namespace nv
