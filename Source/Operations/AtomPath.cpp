/*
 * Turns live score objects into id paths and finds the objects again from those paths. Each shape
 * pairs a Fill, used when an atom is built, with a Find, used when it runs. Find first refuses a
 * path with a needed id of 0, then resolves it, then fetches the target from the part, measure or
 * bar reached.
 */
#include "Source/Operations/AtomPath.h"

#include "Source/MIDI/MidiTrackEvent.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/JumpChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/System.h"
#include "Source/Score/TimeSignatureChunk.h"

namespace nv::atompath {

namespace {
using Atom = CScoreAtomOperation;
} // namespace

void CNewSymbolInMeasure::Fill(Atom& atom, CMeasure* measure, unsigned id, unsigned* ids, void** pointers) {
    atom.SetMeasure(measure, ids, pointers);
    ids[Atom::plChunk] = id;
    atom.SetDepth(kDepth);
}

CMeasure* CNewSymbolInMeasure::Find(Atom& atom) {
    if (!Names(atom, {Atom::plPart, Atom::plMeasure, Atom::plChunk}) || !atom.ResolvePath())
        return nullptr;
    CMeasure* measure = atom.GetMeasure();
    return measure->FindChunkByID(atom.GetID(Atom::plChunk)) ? nullptr : measure;
}

void CBarlineOfPart::Fill(Atom& atom, CBarlineChunk* barline, unsigned* ids, void** pointers) {
    // A null barline gives a path without a part, which Find refuses.
    atom.SetPart(barline ? barline->GetPart() : nullptr, ids, pointers);
    atom.SetChunk(Atom::plChunk, barline);
    atom.SetDepth(kDepth);
}

CBarlineChunk* CBarlineOfPart::Find(Atom& atom) {
    if (!Names(atom, {Atom::plPart, Atom::plChunk}) || !atom.ResolvePath())
        return nullptr;
    const CPart* part = atom.GetPart();
    return part ? part->FindBarlineByID(atom.GetID(Atom::plChunk)) : nullptr;
}

// Levels not set stay 0: Ids(3, 17) holds 3 at the part level, 17 at the chunk level and 0
// elsewhere, the sub-chunk included, so it names a barline and no jump sign.
std::array<unsigned, Atom::kLevels> CBarlineOfPart::Ids(unsigned partId, unsigned barlineId, unsigned jumpId) {
    std::array<unsigned, Atom::kLevels> ids{};
    ids[Atom::plPart] = partId;
    ids[Atom::plChunk] = barlineId;
    ids[Atom::plSubChunk] = jumpId;
    return ids;
}

void CJumpOfBarline::Fill(Atom& atom, CJumpChunk* jump, unsigned* ids, void** pointers) {
    CBarlineOfPart::Fill(atom, jump->GetBarline(), ids, pointers);
    atom.SetID(Atom::plSubChunk, jump->GetID());
}

CJumpChunk* CJumpOfBarline::Find(Atom& atom) {
    if (atom.GetID(Atom::plSubChunk) == 0)
        return nullptr;
    CBarlineChunk* barline = CBarlineOfPart::Find(atom);
    return barline ? barline->GetJumpById(atom.GetID(Atom::plSubChunk)) : nullptr;
}

void CKeySignatureOfMeasure::Fill(Atom& atom, CKeySignatureChunk* key, unsigned* ids, void** pointers) {
    const std::list<CMeasure*>& measures = key->GetMeasures();
    // A signature without measures gets a null measure, so its path does not resolve to a target.
    atom.SetMeasure(measures.empty() ? nullptr : measures.front(), ids, pointers);
    atom.SetID(Atom::plChunk, key->GetID());
    atom.SetDepth(kDepth);
}

CKeySignatureChunk* CKeySignatureOfMeasure::Find(Atom& atom) {
    if (!Names(atom, {Atom::plPart, Atom::plMeasure, Atom::plChunk}) || !atom.ResolvePath())
        return nullptr;
    CKeySignatureChunk* key = atom.GetMeasure()->GetKeySignature();
    // The measure may have been given another key signature since the path was filled; comparing
    // the ids keeps the atom from changing that one.
    return key && key->GetID() == atom.GetID(Atom::plChunk) ? key : nullptr;
}

void CTimeSignatureOfBar::Fill(Atom& atom, CTimeSignatureChunk* signature, unsigned* ids, void** pointers) {
    atom.SetSystem(signature->GetFirstSystem(), ids, pointers, true);
    atom.SetDepth(kDepth);
}

CTimeSignatureChunk* CTimeSignatureOfBar::Find(Atom& atom) {
    if (!Names(atom, {Atom::plPart, Atom::plSystem}) || !atom.ResolvePath())
        return nullptr;
    // The path holds no id of the signature itself, so this answers whichever one the bar has now,
    // or null.
    return atom.GetSystem()->GetTimeSignature();
}

std::array<unsigned, Atom::kLevels> CTimeSignatureOfBar::Ids(unsigned partId, unsigned barId) {
    std::array<unsigned, Atom::kLevels> ids{};
    ids[Atom::plPart] = partId;
    ids[Atom::plSystem] = barId;
    return ids;
}

// A null event is stored as id 0, which CMidiEventOf::Find rejects before resolving.
void SetMidiEventPath(CMidiAtomOperation& atom, CMidiTrackEvent* event, unsigned* ids, void** pointers) {
    atom.SetMeasure(event ? event->GetMeasure() : nullptr, ids, pointers);
    ids[CMidiAtomOperation::plEvent] = event ? event->GetID() : 0;
    atom.SetDepth(CMidiAtomOperation::plEvent);
}

} // namespace nv::atompath
