// A key signature: the sharps or flats in force on one staff row from a given measure on. One object is shared by
// the run of consecutive measures of its row that it governs: every measure points at the key signature in force
// and the key signature keeps those measures in bar order, the first being where it starts. The row chains its
// key signatures (previous and next); where a key starts, the accidentals of the previous key that it drops are
// cancelled with naturals.
#pragma once

#include "Source/Score/Chunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/OrderedRun.h"

#include <list>

namespace nv {

class ClipboardData;
class CPasteAssociationsMap;
class CAccidentalModifiers;
class CMeasure;

class CKeySignatureChunk : public CChunk {
public:
    static constexpr unsigned kTag = MakeTag("kysg");
    // The kinds: the accidental codes of the drawing context (whose natural is 8). Any other kind means
    // neither; it counts as sharps for the palette command.
    static constexpr unsigned char kFlats = 32;
    static constexpr unsigned char kSharps = 128;
    static constexpr int kMaxCount = 7;
    // Letter indexes (C = 0 ... B = 6) of the accidentals in the order they are added.
    static const int kSharpLetters[kMaxCount]; // F C G D A E B
    static const int kFlatLetters[kMaxCount];  // B E A D G C F

    // No accidentals, not shown at line ends, no measures, no neighbours.
    explicit CKeySignatureChunk(unsigned id);
    // Unlinks itself from its neighbours and lets go of every measure that still names it, first to last.
    ~CKeySignatureChunk() override;

    // Inserts a key signature with the given id starting at measure (recorded when the operator records) and
    // answers the key signature now in force in the measure.
    static CKeySignatureChunk* InsertKeySignature(CScoreOperator* op, unsigned id, CMeasure* measure);

    int GetCount() const { return m_nCount; }
    unsigned char GetKind() const { return m_nKind; }
    bool IsFlats() const { return m_nKind == kFlats; }
    bool GetShowChange() const { return m_bShowChange; }
    // Through the change atom.
    void Set(CScoreOperator* op, int count, unsigned char kind, bool showChange);
    // The bare change the atom applies; the count is held to 0 to 7, the size of the tables it indexes.
    void Set(int count, unsigned char kind, bool showChange);
    // One undo step that shows or hides the key signature.
    void SetHidden(CScoreOperator* op, bool hidden);

    // The measures governed, in bar order.
    // Makes it the measure's key signature and adds the measure in its bar's place (the measures are put in
    // order first when loading left them out of it).
    void AssociateToMeasure(CMeasure* measure);
    // Appends without sorting (loading).
    void AddMeasure(CMeasure* measure);
    // Clears the measure's key signature when it is this one and drops the measure (the others are put in order
    // when loading left them out of it); with deleteWhenEmpty a key signature left without measures goes (into
    // removed first, when given).
    void DeassociateFromMeasure(CMeasure* measure, bool deleteWhenEmpty, CScoreObjectList* removed);
    bool IsFirst(const CMeasure* measure) const;
    CMeasure* GetFirstMeasure() const;
    CMeasure* GetLastMeasure() const;
    // Orders the measures by their bar index.
    void SortMeasures();
    const std::list<CMeasure*>& GetMeasures() const { return m_Measures.Items(); }

    // The neighbours on the row, set by the row's key-signature check.
    CKeySignatureChunk* GetNextKeySignature() const { return m_pNext; }
    CKeySignatureChunk* GetPrevKeySignature() const { return m_pPrev; }
    void SetNextKeySignature(CKeySignatureChunk* next) { m_pNext = next; }
    void SetPrevKeySignature(CKeySignatureChunk* prev) { m_pPrev = prev; }

    // The naturals drawn where the key starts: none without a previous key; all of the previous key's
    // accidentals when it has the other kind; otherwise those the new key drops. first receives the index, in
    // the previous key's order, of the first cancelled accidental.
    int GetNumNaturals() const;
    int GetNumNaturals(int& first) const;
    // (count + naturals) x lineDistance + lineDistance / 2, naturals counted only when asked; when asked and the
    // previous key has the same kind and count, 0 (nothing to show).
    int GetWidth(int lineDistance, bool withNaturals) const;
    // Writes +1 (sharps) or -1 (any other kind) for each of the first count letters into every octave row of the
    // accidental table; other entries are left as they are.
    void SetupAccidentalModifiers(CAccidentalModifiers& modifiers) const;

    // Record: kind, count, show-change and hidden bytes. A count outside 0 to 7 reads as the nearest bound.
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // Its measures in bar order.
    void OnFinishLoading() override;
    // A key signature that no measure took while loading belongs to nothing: it goes (into removed first, when
    // given) and answers true.
    bool RemoveSelfIfInvalid(CScoreObjectList* removed) override;
    virtual bool HasSelected(unsigned tag);

    // The rectangle where the key starts or at the start of a line (flag 1); it keeps the flags and the clef in
    // force at the measure's beginning.
    virtual void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int x, int lineDistance,
                                          std::list<int>& indexes, int flags, CClefChunk* clef);
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    // One undo step: when the operator records, the values and the visibility are recorded before the deletion,
    // so that undo (which re-creates a key without accidentals) gives them back. Without recording the key
    // signature is deleted at once.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned modeBits, int command, int extra) override;
    // Target starts a key signature with this one's values (a new one when it starts none); not its hidden flag.
    virtual void PasteCopyOfSelf(CMeasure* target, CScoreOperator* op, CPasteAssociationsMap* map, ClipboardData* data,
                                 int offset);
    // 16482 for no accidentals, 16483 to 16489 for one to seven sharps, 16490 to 16496 for flats.
    int GetMainCommand(CStaffRect* rect) override;

private:
    // Puts the measures in order when an append while loading left them out of it.
    void KeepInOrder();

    COrderedRun<CMeasure, true> m_Measures; // not owned
    bool m_bInOrder = true;                 // false after an append out of bar order
    unsigned char m_nKind = 0;
    unsigned char m_nCount = 0;
    bool m_bShowChange = false;
    CKeySignatureChunk* m_pNext = nullptr; // not owned
    CKeySignatureChunk* m_pPrev = nullptr; // not owned
};

} // namespace nv
