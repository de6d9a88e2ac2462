/*
 * Carries out the changes to clefs, key and time signatures, barlines and jump signs, as atoms
 * that can be run, undone and run again. A constructor that takes a live object notes its ids and,
 * for a change, its old values; Execute finds the target again from those ids and hands it to the
 * class's DoIt, or for jump signs does the work itself. The static DoIt functions also serve
 * callers that keep no record, so the follow-up work on the row or the bar numbers sits in them
 * and not in Execute. CreateInverted builds the opposite atom from the stored ids and values, so
 * what an inverse needs must be in the atom by then.
 */
#include "Source/Operations/SignatureAtoms.h"

#include "Source/Operations/AtomPath.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace nv {

namespace {

using atompath::CopyPath;
using atompath::Names;
// The path of a clef: a symbol of its measure's list.
using ClefPath = atompath::CSymbolInMeasure<CClefChunk>;

// The follow-up of a clef change: the row's beginning and ending clefs, and the events' clefs.
void RecalculateClefInfo(CStaff* staff) {
    // The staff may be null: COpClefDel passes on whatever the clef answered before it was
    // deleted.
    if (staff)
        staff->RecalculateClefInfo();
}

// The follow-up of a key change: the row's key-signature chain and the measures they govern.
void CheckKeySignatures(CStaff* staff) {
    // Null when a deleted key had no first measure; there is then no row to check.
    if (staff)
        staff->CheckKeySignatures();
}

// The key signature that the resolved path names: the measure's, when its id is the one in the chunk level.
CKeySignatureChunk* NamedKeySignature(const CScoreAtomOperation& atom) {
    // Reads the measure that ResolvePath found, so the path must be resolved first. The id test
    // matters because the measure may by now stand under another key than the one recorded.
    const CMeasure* measure = atom.GetMeasure();
    CKeySignatureChunk* key = measure ? measure->GetKeySignature() : nullptr;
    return key && key->GetID() == atom.GetID(CScoreAtomOperation::plChunk) ? key : nullptr;
}

// The barline that a "barline" path names, found through the resolved part.
CBarlineChunk* NamedBarline(const CScoreAtomOperation& atom) {
    // The path stops at the part, so the barline's id in the chunk level is looked up here on each
    // call instead of being resolved with the path.
    const CPart* part = atom.GetPart();
    return part ? part->FindBarlineByID(atom.GetID(CScoreAtomOperation::plChunk)) : nullptr;
}

// The numbers are asked for again rather than worked out at once: a paste sets the endings of every bar it makes.
void RenumberBarlines(CBarlineChunk* barline) {
    CPart* part = barline ? barline->GetPart() : nullptr;
    if (part && part->GetSystemManager())
        part->GetSystemManager()->MarkBarNumbersStale();
}

// Kind 0 and rtCount itself are both refused. The parameter is unsigned, so a negative value would
// turn into a very large one and fail the upper bound.
bool IsJumpKind(unsigned kind) {
    return kind >= 1 && kind < rtCount;
}

} // namespace

// --- signature places ---

namespace atompath {

// Sets the place only; the TSignaturePathAtom constructor that calls this writes the new key's id
// into the chunk level right after.
void CKeySignaturePlace::Fill(CScoreAtomOperation& atom, CMeasure* measure, unsigned* ids, void** pointers) {
    atom.SetMeasure(measure, ids, pointers);
}

// The key must exist, since its first measure is read to find the place.
void CKeySignaturePlace::Fill(CScoreAtomOperation& atom, CKeySignatureChunk* key, unsigned* ids, void** pointers) {
    atom.SetMeasure(key->GetFirstMeasure(), ids, pointers);
    atom.SetChunk(CScoreAtomOperation::plChunk, key);
}

// The two users read the answer in opposite ways: a creation goes ahead only on null, a deletion
// only on a key.
CKeySignatureChunk* CKeySignaturePlace::Named(const CScoreAtomOperation& atom) {
    return NamedKeySignature(atom);
}

// As with keys, the chunk level is left for the constructor to fill with the new signature's id.
void CTimeSignaturePlace::Fill(CScoreAtomOperation& atom, CSystem* bar, unsigned* ids, void** pointers) {
    atom.SetSystem(bar, ids, pointers, true);
}

// The path leads to the bar where the run starts, so undoing a deletion creates the signature at
// that same bar.
void CTimeSignaturePlace::Fill(CScoreAtomOperation& atom, CTimeSignatureChunk* signature, unsigned* ids,
                               void** pointers) {
    atom.SetSystem(signature->GetFirstSystem(), ids, pointers, true);
    atom.SetChunk(CScoreAtomOperation::plChunk, signature);
}

// A bar governed by another signature answers null. If the bar stands under signature 7 and the
// path names 9, a creation of 9 may proceed and split the run of 7, while a deletion of 9 is
// refused.
CTimeSignatureChunk* CTimeSignaturePlace::Named(const CScoreAtomOperation& atom) {
    const CSystem* bar = atom.GetSystem();
    CTimeSignatureChunk* signature = bar ? bar->GetTimeSignature() : nullptr;
    return signature && signature->GetID() == atom.GetID(CScoreAtomOperation::plChunk) ? signature : nullptr;
}

} // namespace atompath

// --- COpClefChg ---

COpClefChg::COpClefChg(CClefChunk* clef, ClefType type)
    : TSetAtom(clef, static_cast<int>(clef->GetClefType()), static_cast<int>(type)) {}

// The type is stored before the row is worked out, because the row's clef information is derived
// from it.
void COpClefChg::DoIt(CClefChunk* clef, ClefType type) {
    if (!clef)
        return;
    clef->SetClefTypeDirect(type);
    RecalculateClefInfo(clef->GetStaff());
}

// --- COpClefIns ---

COpClefIns::COpClefIns(CMeasure* measure, int position, unsigned id) : m_nPosition(position), m_nNextId(0) {
    // The next id stays 0 for a clef made from a live measure, which puts it after the symbols
    // already at its position. Only the inverse of a deletion brings a follower's id.
    atompath::CNewSymbolInMeasure::Fill(*this, measure, id, m_IDs, m_Pointers);
}

// Depth 0 because the chunk level names a clef that does not exist yet; looking it up would make
// the path fail.
COpClefIns::COpClefIns(const unsigned* ids, int position, unsigned nextId)
    : CScoreAtomOperation(ids, 0), m_nPosition(position), m_nNextId(nextId) {}

// The clef is made under the id in the path, so a redo gives back the same id and later atoms that
// name this clef still find it.
bool COpClefIns::Execute() {
    CMeasure* measure = atompath::CNewSymbolInMeasure::Find(*this);
    return measure && DoIt(measure, m_nPosition, GetID(plChunk), m_nNextId) != nullptr;
}

// The position goes along although the deletion finds its clef by id: the deletion needs it to
// build its own inverse.
COperation* COpClefIns::CreateInverted() {
    return MakeInverse<COpClefDel>(m_IDs, m_nPosition);
}

// The caller must see to it that the id is free in the measure; Execute does this through its
// lookup, a direct call does not.
CClefChunk* COpClefIns::DoIt(CMeasure* measure, int position, unsigned id, unsigned nextId) {
    if (!measure)
        return nullptr;
    auto* clef = new CClefChunk(id);
    clef->SetLogicalPos(position);
    clef->InsertSelfToMeasure(measure);
    // Its place among the symbols at its position decides which of them it governs: set before the row's clefs
    // are worked out.
    measure->MoveChunkBefore(clef, nextId);
    RecalculateClefInfo(measure->GetStaff());
    return clef;
}

// --- COpClefDel ---

COpClefDel::COpClefDel(CClefChunk* clef) : m_nPosition(clef->GetLogicalPos()) {
    // Reads the live clef, which must not be null.
    ClefPath::Fill(*this, clef, m_IDs, m_Pointers);
}

// Depth 1, unlike the creation with the same ids: here the clef exists and is looked up as part of
// the path.
COpClefDel::COpClefDel(const unsigned* ids, int position) : CScoreAtomOperation(ids, 1), m_nPosition(position) {}

bool COpClefDel::Execute() {
    auto* clef = ClefPath::Find(*this);
    if (!clef)
        return false;
    // The follower can only be asked for while the clef is still in the measure. It is noted at
    // each execution, so CreateInverted must come after Execute; before that the id is 0 and the
    // clef would come back last at its position.
    if (const CMeasure* measure = clef->GetParentMeasure())
        m_nNextId = measure->GetFollowerID(clef);
    DoIt(clef);
    return true;
}

COperation* COpClefDel::CreateInverted() {
    return MakeInverse<COpClefIns>(m_IDs, m_nPosition, m_nNextId);
}

void COpClefDel::DoIt(CClefChunk* clef) {
    if (!clef)
        return;
    // Fetched first, because the clef is gone by the time the row is recalculated.
    CStaff* staff = clef->GetStaff();
    // In a measure, the removal call also deletes the clef; a clef in no measure is deleted
    // directly. Either way the pointer is dead afterwards.
    if (CMeasure* measure = clef->GetParentMeasure())
        clef->RemoveSelfFromMeasure(measure, true, nullptr);
    else
        delete clef;
    RecalculateClefInfo(staff);
}

// --- COpClefTabStringPitch ---

COpClefTabStringPitch::COpClefTabStringPitch(CClefChunk* clef, int string, int pitch)
    : m_nString(string), m_nNewPitch(pitch), m_nOldPitch(clef->GetMidiPitchForTabulatureString(string)),
      m_nOldCount(static_cast<int>(clef->GetStringPitches().size())) {
    // Setting string s needs at least s + 1 stored strings. With nothing stored, string 2 gives a
    // new count of 3, and the undo returns to 0; with 6 stored the count stays 6. A string number
    // out of range leaves the count as it was.
    m_nNewCount = string >= 0 && string < CClefChunk::kMaxStrings ? std::max(m_nOldCount, string + 1) : m_nOldCount;
    ClefPath::Fill(*this, clef, m_IDs, m_Pointers);
}

COpClefTabStringPitch::COpClefTabStringPitch(const unsigned* ids, int string, int newPitch, int oldPitch, int newCount,
                                             int oldCount)
    : CScoreAtomOperation(ids, 1), m_nString(string), m_nNewPitch(newPitch), m_nOldPitch(oldPitch),
      m_nNewCount(newCount), m_nOldCount(oldCount) {}

bool COpClefTabStringPitch::Execute() {
    auto* clef = ClefPath::Find(*this);
    if (!clef)
        return false;
    DoIt(clef, m_nString, m_nNewPitch);
    // The count must be set after the pitch, since writing a pitch can lengthen the stored tuning.
    // Undoing string 2 on a clef that had no stored tuning first writes the old pitch, then cuts
    // the list back to 0; the other way round the strings would be stored again.
    clef->SetStringCountDirect(m_nNewCount);
    return true;
}

// Pitches and counts are both exchanged, so the undo restores the length of the tuning as well as
// the pitch.
COperation* COpClefTabStringPitch::CreateInverted() {
    return MakeInverse<COpClefTabStringPitch>(m_IDs, m_nString, m_nOldPitch, m_nNewPitch, m_nOldCount, m_nNewCount);
}

// Sets the pitch alone; the stored length is then what the clef's setter makes it, as only Execute
// fixes the count.
void COpClefTabStringPitch::DoIt(CClefChunk* clef, int string, int pitch) {
    if (clef)
        clef->SetMidiPitchForTabulatureStringDirect(string, pitch);
}

// --- COpKeySignatureChg ---

COpKeySignatureChg::COpKeySignatureChg(CKeySignatureChunk* key, int accidentals, unsigned char kind, bool cancel)
    : m_nNewCount(accidentals), m_nNewKind(kind), m_nOldCount(key->GetCount()), m_nOldKind(key->GetKind()),
      m_bNewCancel(cancel), m_bOldCancel(key->GetShowChange()) {
    // The old values were read in the initializers above, before any change. The cancel flag is
    // the one the key answers as GetShowChange.
    SetMeasure(key->GetFirstMeasure(), m_IDs, m_Pointers);
    SetChunk(plChunk, key);
    SetDepth(0);
}

// The two flags stand at the end, new before old, apart from the count and kind pairs;
// CreateInverted has to follow this order.
COpKeySignatureChg::COpKeySignatureChg(const unsigned* ids, int newCount, unsigned char newKind, int oldCount,
                                       unsigned char oldKind, bool newCancel, bool oldCancel)
    : CScoreAtomOperation(ids, 0), m_nNewCount(newCount), m_nNewKind(newKind), m_nOldCount(oldCount),
      m_nOldKind(oldKind), m_bNewCancel(newCancel), m_bOldCancel(oldCancel) {}

bool COpKeySignatureChg::Execute() {
    if (!Names(*this, {plPart, plMeasure, plChunk}) || !ResolvePath())
        return false;
    CKeySignatureChunk* key = NamedKeySignature(*this);
    if (!key)
        return false;
    DoIt(key, m_nNewCount, m_nNewKind, m_bNewCancel);
    return true;
}

COperation* COpKeySignatureChg::CreateInverted() {
    return MakeInverse<COpKeySignatureChg>(m_IDs, m_nOldCount, m_nOldKind, m_nNewCount, m_nNewKind, m_bOldCancel,
                                           m_bNewCancel);
}

void COpKeySignatureChg::DoIt(CKeySignatureChunk* key, int accidentals, unsigned char kind, bool cancel) {
    if (!key)
        return;
    key->Set(accidentals, kind, cancel);
    // A new value changes neither the row's chain of keys nor its clefs: only the events of the measures the key
    // governs, and those of the measure after them (whose notes may be tied from them), take their alterations
    // again. Working out the whole row for every key changed would make a change of many keys grow with the
    // square of the row's length.
    const std::list<CMeasure*>& measures = key->GetMeasures();
    // With a key over measures 5 to 8, this loop refreshes 5 to 8 and the step after it refreshes
    // 9.
    for (CMeasure* measure : measures)
        if (measure)
            measure->SetupClefAndSignaturesinVEs();
    if (!measures.empty() && measures.back())
        if (CMeasure* after = measures.back()->GetNextMeasure())
            after->SetupClefAndSignaturesinVEs();
}

// --- COpKeySignatureIns ---

CKeySignatureChunk* COpKeySignatureIns::DoIt(CMeasure* measure, unsigned id) {
    // Only the starting measure is attached here; the check of the row then works out which
    // further measures the key governs.
    if (!measure)
        return nullptr;
    auto* key = new CKeySignatureChunk(id);
    key->AssociateToMeasure(measure);
    CheckKeySignatures(measure->GetStaff());
    return key;
}

// --- COpKeySignatureDel ---

void COpKeySignatureDel::DoIt(CKeySignatureChunk* key) {
    if (!key)
        return;
    // The staff is reached through the key's first measure, so it has to be read before the key is
    // deleted.
    CMeasure* first = key->GetFirstMeasure();
    CStaff* staff = first ? first->GetStaff() : nullptr;
    // The destructor unlinks it from its neighbours and lets go of every measure.
    delete key;
    CheckKeySignatures(staff);
}

// --- COpTimeSignatureChg ---

COpTimeSignatureChg::COpTimeSignatureChg(CTimeSignatureChunk* signature, int numerator, int denominator, bool kind)
    : m_nNewNumerator(numerator), m_nNewDenominator(denominator), m_bNewKind(kind),
      m_nOldNumerator(signature->GetNumerator()), m_nOldDenominator(signature->GetDenominator()),
      m_bOldKind(signature->GetShowChange()) {
    // Unlike a key change, no signature id is stored: the atom acts on whatever signature the bar
    // has when it runs.
    SetSystem(signature->GetFirstSystem(), m_IDs, m_Pointers, true);
    SetDepth(0);
}

COpTimeSignatureChg::COpTimeSignatureChg(const unsigned* ids, int newNumerator, int newDenominator, bool newKind,
                                         int oldNumerator, int oldDenominator, bool oldKind)
    : CScoreAtomOperation(ids, 0), m_nNewNumerator(newNumerator), m_nNewDenominator(newDenominator),
      m_bNewKind(newKind), m_nOldNumerator(oldNumerator), m_nOldDenominator(oldDenominator), m_bOldKind(oldKind) {}

bool COpTimeSignatureChg::Execute() {
    if (!Names(*this, {plPart, plSystem}) || !ResolvePath())
        return false;
    // Relies on the check above: the path names a bar and has resolved.
    CTimeSignatureChunk* signature = GetSystem()->GetTimeSignature();
    if (!signature)
        return false;
    // Refused values make the atom fail, so CScoreOperator::ExecuteAtom deletes it and nothing
    // enters the undo step.
    return DoIt(signature, m_nNewNumerator, m_nNewDenominator, m_bNewKind);
}

COperation* COpTimeSignatureChg::CreateInverted() {
    return MakeInverse<COpTimeSignatureChg>(m_IDs, m_nOldNumerator, m_nOldDenominator, m_bOldKind, m_nNewNumerator,
                                            m_nNewDenominator, m_bNewKind);
}

// A missing signature and refused values both answer false. RecordOrApply passes this on only when
// recording; a direct change answers true whatever happens here.
bool COpTimeSignatureChg::DoIt(CTimeSignatureChunk* signature, int numerator, int denominator, bool kind) {
    return signature && signature->Set(numerator, denominator, kind);
}

// --- COpTimeSignatureIns ---

CTimeSignatureChunk* COpTimeSignatureIns::DoIt(CSystem* bar, unsigned id) {
    if (!bar)
        return nullptr;
    auto* signature = new CTimeSignatureChunk(id);
    // May be null; the new signature then takes the following bars that have none either, up to
    // the first bar that has one. With bars 1 to 8 under one signature, inserting at 5 takes 5 to
    // 8 and leaves 1 to 4; inserting at 1 takes them all, and the old signature is deleted below.
    CTimeSignatureChunk* previous = bar->GetTimeSignature();
    // The new signature takes the bar and the rest of the run that governed it.
    do {
        // False here, unlike in the deletion: the old signature must outlive its last bar, because
        // the loop condition still compares against it and its bar list is read afterwards.
        if (previous)
            previous->DeassociateFromSystem(bar, false);
        signature->AssociateToSystem(bar, true);
        bar = bar->GetNextSystem();
    } while (bar && bar->GetTimeSignature() == previous);
    // A signature that gave up every bar belongs to nothing any more.
    if (previous && previous->GetSystems().empty())
        delete previous;
    return signature;
}

// --- COpTimeSignatureDel ---

void COpTimeSignatureDel::DoIt(CTimeSignatureChunk* signature) {
    // A signature without bars, like a null one, is left alone.
    CSystem* first = signature ? signature->GetFirstSystem() : nullptr;
    if (!first)
        return;
    // Without a bar before the first one, or when that bar has no signature, the fallback is null
    // and the bars end up with none.
    CSystem* before = first->GetPrevSystem();
    CTimeSignatureChunk* fallback = before ? before->GetTimeSignature() : nullptr;
    // The run is taken before anything changes: the signature goes with its last bar.
    std::vector<CSystem*> run;
    // Stops at the first bar under another signature. Collecting the bars first means the loop
    // below never has to compare with a signature that may already be gone.
    for (CSystem* bar = first; bar && bar->GetTimeSignature() == signature; bar = bar->GetNextSystem())
        run.push_back(bar);
    for (CSystem* bar : run) {
        // Each bar leaves the old signature before it joins the fallback. If bars 5 to 8 are
        // released and bar 4 stands under another signature, that one governs 5 to 8 afterwards.
        // After the last pass the signature must not be used.
        signature->DeassociateFromSystem(bar, true);
        if (fallback)
            fallback->AssociateToSystem(bar, true);
    }
}

// --- COpBarlineParam ---

COpBarlineParam::COpBarlineParam(CBarlineChunk* barline, BarlineParamType param, int value)
    : TSetAtom(barline, barline->GetProperty(param), value), m_eParam(param) {}

// No renumbering is asked for here, unlike in the two alternate-ending atoms.
void COpBarlineParam::DoIt(CBarlineChunk* barline, BarlineParamType param, int value) {
    if (barline)
        barline->SetPropertyDirect(param, value);
}

// --- COpBarlineAltRepeatNum, COpBarlineAltRepeatEnd ---

COpBarlineAltRepeatNum::COpBarlineAltRepeatNum(CBarlineChunk* barline, unsigned mask)
    : TSetAtom(barline, barline->GetAltRepeatMask(), mask) {}

// The barline must exist. The mask is stored before the numbers are marked stale, so that the
// later count sees the new endings.
void COpBarlineAltRepeatNum::DoIt(CBarlineChunk* barline, unsigned mask) {
    barline->SetAltRepeatNumDirect(mask);
    RenumberBarlines(barline);
}

COpBarlineAltRepeatEnd::COpBarlineAltRepeatEnd(CBarlineChunk* barline, bool end)
    : TSetAtom(barline, barline->IsAltRepeatEnd(), end) {}

// Where an ending closes also affects the count, so this needs the same follow-up as the mask.
void COpBarlineAltRepeatEnd::DoIt(CBarlineChunk* barline, bool end) {
    barline->SetAltRepeatEndDirect(end);
    RenumberBarlines(barline);
}

// --- COpJumpSymbolIns ---

COpJumpSymbolIns::COpJumpSymbolIns(CBarlineChunk* barline, unsigned id, RepeatType kind) : m_eKind(kind) {
    SetPart(barline->GetPart(), m_IDs, m_Pointers);
    SetChunk(plChunk, barline);
    SetID(plSubChunk, id);
    SetDepth(0);
}

// Takes ids alone and touches no live object, so an inverse can be built while the sign or its
// barline is absent.
COpJumpSymbolIns::COpJumpSymbolIns(unsigned partId, unsigned barlineId, unsigned jumpId, RepeatType kind)
    : m_eKind(kind) {
    SetID(plPart, partId);
    SetID(plChunk, barlineId);
    SetID(plSubChunk, jumpId);
    SetDepth(0);
}

bool COpJumpSymbolIns::Execute() {
    if (!Names(*this, {plPart, plChunk, plSubChunk}) || !IsJumpKind(m_eKind) || !ResolvePath())
        return false;
    CBarlineChunk* barline = NamedBarline(*this);
    // A second sign with the same id is refused, since GetJumpById could not tell the two apart
    // for a later deletion.
    if (!barline || barline->GetJumpById(GetID(plSubChunk)))
        return false;
    // The sign is created only after every check has passed, so a failed execution leaves nothing
    // to free.
    auto* jump = new CJumpChunk(GetID(plSubChunk), m_eKind);
    jump->InsertSelfToBarline(barline);
    return true;
}

COperation* COpJumpSymbolIns::CreateInverted() {
    return MakeInverse<COpJumpSymbolDel>(GetID(plPart), GetID(plChunk), GetID(plSubChunk), m_eKind);
}

// --- COpJumpSymbolDel ---

COpJumpSymbolDel::COpJumpSymbolDel(CJumpChunk* jump) : m_eKind(jump->GetType()) {
    // A sign may hang on no barline, so the part is asked for only when there is one.
    CBarlineChunk* barline = jump->GetBarline();
    SetPart(barline ? barline->GetPart() : nullptr, m_IDs, m_Pointers);
    SetChunk(plChunk, barline);
    SetID(plSubChunk, jump->GetID());
    SetDepth(0);
}

// The kind plays no part in finding or deleting the sign; it is kept so that the inverse can
// create the same kind again.
COpJumpSymbolDel::COpJumpSymbolDel(unsigned partId, unsigned barlineId, unsigned jumpId, RepeatType kind)
    : m_eKind(kind) {
    SetID(plPart, partId);
    SetID(plChunk, barlineId);
    SetID(plSubChunk, jumpId);
    SetDepth(0);
}

bool COpJumpSymbolDel::Execute() {
    if (!Names(*this, {plPart, plChunk, plSubChunk}) || !ResolvePath())
        return false;
    CBarlineChunk* barline = NamedBarline(*this);
    CJumpChunk* jump = barline ? barline->GetJumpById(GetID(plSubChunk)) : nullptr;
    if (!jump)
        return false;
    // The sign is deleted by this call; the inverse works from the ids and the kind held in the
    // atom.
    jump->RemoveSelf(true);
    return true;
}

COperation* COpJumpSymbolDel::CreateInverted() {
    return MakeInverse<COpJumpSymbolIns>(GetID(plPart), GetID(plChunk), GetID(plSubChunk), m_eKind);
}

// --- COpJumpSymbolPos ---

COpJumpSymbolPos::COpJumpSymbolPos(CJumpChunk* jump, int x, int y)
    : TSetAtom(jump, {jump->GetOffset(), jump->GetVerticalPos()}, {x, y}, okDragPoint) {}

void COpJumpSymbolPos::DoIt(CJumpChunk* jump, const std::pair<int, int>& position) {
    jump->SetPosDirect(position.first, position.second);
}

// The constructor takes old x, new x, old y, new y, and this atom's new point is the inverse's old
// one. A drag from (10, 0) to (25, -5) passes 25, 10, -5, 0, which moves the sign from (25, -5)
// back to (10, 0).
COperation* COpJumpSymbolPos::InvertedAtom() const {
    return MakeInverse<COpJumpSymbolPos>(GetID(plPart), GetID(plChunk), GetID(plSubChunk), m_NewValue.first,
                                         m_OldValue.first, m_NewValue.second, m_OldValue.second);
}

} // namespace nv
