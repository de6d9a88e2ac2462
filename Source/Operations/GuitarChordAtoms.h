// Score atoms of guitar chord symbols: insertion into a measure, deletion, and the change of the whole chord
// record together with the display mode.
//
// Path: part, bar, staff, measure and the chord at the chunk level; depth 1. The insertion carries the new
// chord's id at the chunk level and resolves to depth 0.
//
// The deletion notes the id of the symbol that followed the chord in its measure, and its inverse puts the chord
// back just before that one, so that undo gives the measure its old order (and the file its old bytes). The
// deletion records only the position: removing a chord first records its data and height through their own
// atoms, whose inverses run after the re-creation.
#pragma once

#include "Source/Operations/Operation.h"
#include "Source/Operations/SymbolDataAtoms.h"
#include "Source/Score/GuitarChordChunk.h"

namespace nv {

// What the change atom replaces as one value.
struct CGuitarChordValue {
    CGuitarChunkData data;
    int displayMode = 0;
    bool operator==(const CGuitarChordValue& other) const = default;
};

struct CGuitarChordValueTraits {
    using Symbol = CGuitarChordChunk;
    using Value = CGuitarChordValue;
    static Value Get(const Symbol& s) { return {s.GetData(), s.GetDisplayMode()}; }
    static void Set(Symbol& s, const Value& v) { s.SetDataDirect(v.data, v.displayMode); }
};

class COpGuitarChordChunkChange : public CSymbolValueAtom<COpGuitarChordChunkChange, CGuitarChordValueTraits> {
public:
    using CSymbolValueAtom::CSymbolValueAtom;
    COpGuitarChordChunkChange(CGuitarChordChunk* chord, const CGuitarChunkData& data, int displayMode)
        : CSymbolValueAtom(chord, CGuitarChordValue{data, displayMode}) {}

    static void DoIt(CGuitarChordChunk* chord, const CGuitarChunkData& data, int displayMode) {
        chord->SetDataDirect(data, displayMode);
    }
};

class COpGuitarChordChunkIns : public CScoreAtomOperation {
public:
    // Into measure at position; id is the new chord's (from the operator's generator).
    COpGuitarChordChunkIns(CMeasure* measure, unsigned id, int position);
    // ids: the measure's path with the chord's id at the chunk level; nextId: the symbol to stand before (0:
    // after every symbol at the position).
    COpGuitarChordChunkIns(const unsigned* ids, int position, unsigned nextId = 0);

    // False, creating nothing, when the path fails or the measure already holds a symbol with the id.
    bool Execute() override;
    COperation* CreateInverted() override;

    // A default chord with the id at position in measure; null without a measure.
    static CGuitarChordChunk* DoIt(CMeasure* measure, unsigned id, int position);

    int GetPosition() const { return m_nPosition; }

private:
    int m_nPosition;
    unsigned m_nNextId;
};

class COpGuitarChordChunkDel : public CScoreAtomOperation {
public:
    explicit COpGuitarChordChunkDel(CGuitarChordChunk* chord);
    // The same atom for the chord with the id in measure.
    COpGuitarChordChunkDel(CMeasure* measure, unsigned id, int position);
    COpGuitarChordChunkDel(const unsigned* ids, int position);

    // False when the path fails or the symbol is no guitar chord.
    bool Execute() override;
    COperation* CreateInverted() override;

    // Leaves its measure and is deleted.
    static void DoIt(CGuitarChordChunk* chord);

    int GetPosition() const { return m_nPosition; }

private:
    int m_nPosition;
    unsigned m_nNextId = 0;
};

} // namespace nv
