// Score atoms that change which voice slot a stem or rest occupies: the voice of one chunk inside its vertical
// event, the order of all four slots of an event, and the move of a chunk into another vertical event.
//
// Paths as in StemNoteAtoms.h: "event" is part, bar, staff, measure and the vertical event's id with depth 1;
// "stem" adds the stem or rest at the sub-chunk level with depth 2.
#pragma once

#include "Source/Operations/AtomPath.h"
#include "Source/Operations/Operation.h"

namespace nv {

class CDurationChunk;
class CVerticalEventChunk;

// Moves a stem or rest to another slot of its vertical event; the occupant of that slot takes the old one.
class COpDurationChunkVoice : public TSetAtom<COpDurationChunkVoice, atompath::CDurationInEvent<CDurationChunk>, int> {
public:
    // The old voice is the chunk's present one.
    COpDurationChunkVoice(CDurationChunk* chunk, int voice);
    using TSetAtom::TSetAtom;

    // The event's ChangeStemVoice from the slot that holds the chunk; false (nothing changed, and Execute false)
    // for a voice outside 0..3 or a chunk that no slot holds.
    static bool DoIt(CDurationChunk* chunk, int voice);
};

// Fixes a stem or rest to a voice (the voice tracer keeps it there), or frees it again with -1.
class COpDurationChunkPermanentVoice
    : public TSetAtom<COpDurationChunkPermanentVoice, atompath::CDurationInEvent<CDurationChunk>, int> {
public:
    // The old permanent voice is the chunk's present one.
    COpDurationChunkPermanentVoice(CDurationChunk* chunk, int voice);
    using TSetAtom::TSetAtom;

    // The chunk's bare SetPermanentVoice; false for a voice outside -1..3, which a record could not hold.
    static bool DoIt(CDurationChunk* chunk, int voice);
};

// Rearranges the four slots of a vertical event: new slot k receives the chunk of old slot permutation[k].
class COpVeReorderVoices : public CScoreAtomOperation {
public:
    COpVeReorderVoices(CVerticalEventChunk* event, const int* permutation);
    COpVeReorderVoices(const unsigned* ids, const int* permutation);

    // False, changing nothing, when the path fails or the four numbers are not 0..3 each once.
    bool Execute() override;
    // The inverse permutation.
    COperation* CreateInverted() override;

    // The event's ReorderVoices(permutation); false (nothing changed) for anything but a permutation of 0..3,
    // which would put one chunk into two slots.
    static bool DoIt(CVerticalEventChunk* event, const int* permutation);
    static bool IsPermutation(const int* permutation);

private:
    int m_Permutation[4];
};

// Takes a stem or rest out of its vertical event and puts it into another one in a given slot.
class COpDurationChunkChangeVe : public CScoreAtomOperation {
public:
    // The old voice is the chunk's present one.
    COpDurationChunkChangeVe(CDurationChunk* chunk, CVerticalEventChunk* destination, int voice);
    // ids: the chunk's path; destinationIds: the destination event's path (its lower levels are ignored).
    COpDurationChunkChangeVe(const unsigned* ids, const unsigned* destinationIds, int newVoice, int oldVoice);

    // False when either path fails or the destination refuses the chunk; a refused chunk goes back into its
    // own event in its old slot, so that it is never left belonging to nothing.
    bool Execute() override;
    // The move back: the paths exchanged (the chunk's id kept), the voices exchanged.
    COperation* CreateInverted() override;

private:
    unsigned m_DestinationIDs[kLevels] = {};
    void* m_DestinationPointers[kLevels] = {};
    int m_nNewVoice;
    int m_nOldVoice;
};

} // namespace nv
