#include "Source/Score/NoteChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/ArpeggioChunk.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/Score/GlissChunk.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TieChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <set>

namespace nv {

namespace {

// Palette commands (also the string ids of their names).
constexpr int kCommandSharp = 16416;
constexpr int kCommandDoubleSharp = 16417;
constexpr int kCommandFlat = 16418;
constexpr int kCommandDoubleFlat = 16419;
constexpr int kCommandNatural = 16420;
constexpr int kCommandParenthesis = 16421;
constexpr int kCommandFirstNotehead = 16568; // + notehead 0..5
constexpr int kNumNoteheads = 6;
constexpr int kCommandCluster = 16409;
constexpr int kCommandTie = 16414;
constexpr int kCommandGlissando = 16557;

// The order of staff relations from the staff below up to the staff above.
int RelationRank(int pitch) {
    switch (staffpitch::Relation(pitch)) {
    case staffpitch::kStaffBelow:
        return 0;
    case staffpitch::kStaffAbove:
        return 2;
    default:
        return 1;
    }
}

// The dynamic mark in force at the note's event; null when none.
const CDynaSymbolChunk* GoverningDynamics(const CNoteBaseChunk* note) {
    const CDurationChunk* stem = note->GetParent();
    const CVerticalEventChunk* ve = stem ? stem->GetVerticalEvent() : nullptr;
    return ve ? ve->GetDyna() : nullptr;
}

bool IsAccidentalRect(const CStaffRect* rect) {
    return rect && (rect->GetFlags() & CNoteChunk::kAccidentalRect);
}

// The semitones a written sign adds: a natural, and any code that is no plain sign, adds none.
bool AlterationOfSign(unsigned char sign, int& alteration) {
    switch (sign) {
    case ACC_FLAT:
        alteration = -1;
        return true;
    case ACC_DOUBLE_FLAT:
        alteration = -2;
        return true;
    case ACC_SHARP:
        alteration = 1;
        return true;
    case ACC_DOUBLE_SHARP:
        alteration = 2;
        return true;
    default:
        alteration = 0;
        return false;
    }
}

} // namespace

// --- CNoteBaseChunk ---

static_assert(CNoteChunk::leCount == CNoteBaseChunk::kLoadLinkIds, "a note's link slots are its load list's");

void CNoteBaseChunk::PrepareNoteLoadLists() {
    CChunk::PrepareLoadData();
    GetLoadIDLists()[llStem].resize(1);
    GetLoadIDLists()[llLinks].resize(kLoadLinkIds);
}

bool CNoteBaseChunk::DestroyUnclaimed(CScoreObjectList* removed) {
    if (removed)
        removed->push_back(this);
    delete this;
    return true;
}

bool CNoteBaseChunk::IsHighlighted() const {
    if (CChunk::IsHighlighted())
        return true;
    const CDurationChunk* stem = GetParent();
    return stem && stem->IsHighlighted();
}

bool CNoteBaseChunk::IsHidden() const {
    const CDurationChunk* stem = GetParent();
    return stem && stem->IsHidden();
}

int CNoteBaseChunk::GetVoice() const {
    const CDurationChunk* stem = GetParent();
    return stem ? stem->GetVoice() : -1;
}

void CNoteBaseChunk::RemoveSelf() {
    if (CDurationChunk* stem = GetParent())
        stem->RemoveNote(this);
    SetParent(nullptr);
    RemoveMidiNote();
    delete this;
}

int CNoteBaseChunk::GetParam(COpNoteParam::ParamType param) const {
    return param == COpNoteParam::ptBaseVelocity ? GetVelocity() : 0;
}

void CNoteBaseChunk::SetParamDirect(COpNoteParam::ParamType param, int value) {
    if (param == COpNoteParam::ptBaseVelocity)
        SetBaseVelocityDirect(value);
}

bool CNoteBaseChunk::InsertSelf(CDurationChunk* stem) {
    if (!stem || stem == GetParent())
        return false;
    CDurationChunk* old = GetParent();
    SetParent(stem);
    if (!stem->InsertNote(this)) {
        // A chunk that takes no notes of this kind leaves the note where it was.
        SetParent(old);
        return false;
    }
    // A note stands in one stem's list: the one it was in lets it go.
    if (old)
        old->RemoveNote(this);
    return true;
}

void CNoteBaseChunk::ChangeStem(CScoreOperator* op, CDurationChunk* stem) {
    RecordOrApply<COpNoteHeadChgStem>(op, this, stem);
}

int CNoteBaseChunk::GetVelocity() const {
    long long v = m_nBaseVelocity;
    // The base velocity is relative to the neutral volume of a dynamic mark. Wide arithmetic: a volume set by a
    // caller may be any int.
    if (const CDynaSymbolChunk* dyna = GoverningDynamics(this))
        v = v * dyna->GetVolume() / CDynaSymbolChunk::kNeutralVolume;
    if (IsGrace())
        v = v * 5 / 4;
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

void CNoteBaseChunk::SetVelocity(CScoreOperator* op, int v) {
    // The base that plays back as v under the governing mark; see GetVelocity. Under a very soft mark that base
    // can exceed the byte the note's record keeps it in: it is held to that byte, so that the score saves what
    // it plays.
    // GetVelocity truncates, so the base is rounded up: a truncated base would play one below v (64 as 63).
    long long base = v;
    if (const CDynaSymbolChunk* dyna = GoverningDynamics(this)) {
        const long long volume = std::max(dyna->GetVolume(), 1);
        const long long scaled = base * CDynaSymbolChunk::kNeutralVolume;
        base = scaled >= 0 ? (scaled + volume - 1) / volume : scaled / volume;
        base = std::clamp<long long>(base, 0, 0xFF);
    }
    SetBaseVelocity(op, static_cast<int>(base));
}

void CNoteBaseChunk::SetBaseVelocity(CScoreOperator* op, int v) {
    SetParam(op, COpNoteParam::ptBaseVelocity, v);
}

void CNoteBaseChunk::SetParam(CScoreOperator* op, COpNoteParam::ParamType param, int value) {
    RecordOrApply<COpNoteParam>(op, this, param, value);
}

int CNoteBaseChunk::StoreMidiPitch() {
    m_nStoredMidiPitch = GetMidiPitch(false);
    return m_nStoredMidiPitch;
}

int CNoteBaseChunk::GetTimePos() const {
    const CDurationChunk* stem = GetParent();
    return stem ? stem->GetTimePos() : 0;
}

ENF_DURATION CNoteBaseChunk::GetDuration() const {
    const CDurationChunk* stem = GetParent();
    return stem ? stem->GetDuration() : ENF_DURATION_QUARTER;
}

int CNoteBaseChunk::GetDurationDots() const {
    const CDurationChunk* stem = GetParent();
    return stem ? stem->GetDots() : 0;
}

// --- CNoteChunk ---

CNoteChunk::CNoteChunk(unsigned id, int pitch, unsigned char accidental)
    : CNoteBaseChunk(id, kTag), m_nPitch(pitch), m_nAccidental(accidental) {}

CNoteChunk::~CNoteChunk() {
    // Ties and glissandi don't outlive a note's link to them: they let go of it (and stay, incomplete, for the row to
    // remove).
    if (CTieChunkData* tie = GetLinks().tieIn)
        tie->DeassociateDirect(this);
    if (CTieChunkData* tie = GetLinks().tieOut)
        tie->DeassociateDirect(this);
    if (CGlissChunkData* gliss = GetLinks().glissIn)
        gliss->DeassociateDirect(this);
    if (CGlissChunkData* gliss = GetLinks().glissOut)
        gliss->DeassociateDirect(this);
    // Whoever deletes a note directly leaves no dangling entry in its stem.
    if (m_pStem)
        m_pStem->RemoveNote(this);
}

void CNoteChunk::Load(CENFLoader& loader) {
    CNoteBaseChunk::Load(loader);
    SetStemID(ReadNumber(loader, 4));
    m_nPitch = static_cast<int32_t>(ReadNumber(loader, 4));
    m_nAccidental = static_cast<unsigned char>(ReadNumber(loader, 1));
    m_nMusicPitch = static_cast<int8_t>(ReadNumber(loader, 1));
    m_nMusicAccidental = static_cast<int8_t>(ReadNumber(loader, 1));
    if (loader.GetVersion() >= kStoredMidiPitchVersion)
        m_nStoredMidiPitch = static_cast<int8_t>(ReadNumber(loader, 1));
    const CLoadIDList links = GetLoadIDLists()[llLinks];
    CLongChunkData::LoadCountedIDs(loader, links);
    // The four slots are named by place; ids beyond them mean nothing to a note.
    links.resize(leCount, 0);
    m_nBaseVelocity = static_cast<int>(ReadNumber(loader, 1));
    m_nNotehead = static_cast<int>(ReadNumber(loader, 1));
    m_RecogRect.Load(loader);
    if (!staffpitch::IsValid(m_nPitch)) {
        loader.SetError();
        m_nPitch = staffpitch::kMiddleLine;
    }
}

void CNoteChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CNoteBaseChunk::SaveContents(saver, selectedOnly);
    // A copy is pasted under whatever clef and key its target has: it carries its letter and alteration. They
    // are worked out for the copy only; the note copied from keeps what it had, so copying never changes what
    // its own score saves.
    const auto keptMusicPitch = m_nMusicPitch;
    const auto keptMusicAccidental = m_nMusicAccidental;
    if (selectedOnly) {
        CalculateMusicPitch();
        CalculateMusicAccidental();
    }
    StoreMidiPitch();
    WriteNumber(saver, m_pStem ? m_pStem->GetID() : 0, 4);
    WriteNumber(saver, static_cast<uint32_t>(m_nPitch), 4);
    WriteNumber(saver, m_nAccidental, 1);
    WriteNumber(saver, static_cast<uint32_t>(m_nMusicPitch), 1);
    WriteNumber(saver, static_cast<uint32_t>(m_nMusicAccidental), 1);
    m_nMusicPitch = keptMusicPitch;
    m_nMusicAccidental = keptMusicAccidental;
    WriteNumber(saver, static_cast<uint32_t>(m_nStoredMidiPitch), 1);
    // Incoming and outgoing tie, then incoming and outgoing glissando.
    WriteNumber(saver, leCount, 2);
    for (const CScoreObject* link : std::initializer_list<const CScoreObject*>{GetLinks().tieIn, GetLinks().tieOut,
                                                                               GetLinks().glissIn, GetLinks().glissOut})
        WriteNumber(saver, link ? link->GetID() : 0, 4);
    WriteNumber(saver, static_cast<uint32_t>(m_nBaseVelocity), 1);
    WriteNumber(saver, static_cast<uint32_t>(m_nNotehead), 1);
    m_RecogRect.Save(saver);
}

void CNoteChunk::ConnectSelfTo(CScoreObject* object) {
    CNoteBaseChunk::ConnectSelfTo(object);
    // The stem takes the note (and becomes its parent) when it is connected; a tie takes the note when the tie is
    // connected, setting the links on both sides, so that they always agree.
}

void CNoteChunk::PrepareLoadData() {
    PrepareNoteLoadLists();
}

bool CNoteChunk::RemoveSelfIfInvalid(CScoreObjectList* removed) {
    if (m_pStem && m_pStem->GetNotes().GetPosNum(this) >= 0)
        return false;
    m_pStem = nullptr;
    return DestroyUnclaimed(removed);
}

void CNoteChunk::CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes, CStaffRect* rect) {
    if (!pool || !rect || IsAccidentalRect(rect))
        return;
    const int index = pool->Take();
    CEditShapePoint* handle = pool->GetAt(index);
    // Widened: the shift must not overflow for a pitch from a damaged file.
    const int y = static_cast<int>(std::clamp<long long>(static_cast<long long>(m_nPitch) * 256, INT_MIN, INT_MAX));
    handle->Set((rect->GetRect().left + rect->GetRect().right) / 2, y, static_cast<ESMoveType>(kHandleMoveType), this,
                kHandlePoint);
    handle->SetFlags(handle->GetFlags() | 1);
    indexes.push_back(index);
}

bool CNoteChunk::RealizeMoveTo(CEditShapePoint* handle, int, int y, CScoreOperator* op) {
    if (!handle || handle->GetPointNumber() != kHandlePoint)
        return false;
    const int pitch = y >> 8;
    if (!staffpitch::IsValid(pitch))
        return false;
    const int old = m_nPitch;
    if (IsSelected()) {
        CENFStaff* row = handle->GetStaff();
        if (!row)
            return false;
        const int steps = staffpitch::WithoutRelation(pitch) - staffpitch::WithoutRelation(old);
        const int rankDelta = RelationRank(pitch) - RelationRank(old);
        // A lower staff is the next staff down the part.
        const int staffDelta = rankDelta < 0 ? 1 : (rankDelta > 0 ? -1 : 0);
        if (steps != 0 || staffDelta != 0)
            row->MassPitchChange(op, steps, staffDelta);
        return true;
    }
    SetPitch(op, pitch, false);
    if (CStemChunk* stem = GetStem()) {
        stem->Flip(op, old, pitch, false);
        stem->UpdateSlursPosition(op);
        stem->GetVisitingVe(staffpitch::Relation(pitch), true);
    }
    return true;
}

bool CNoteChunk::IsOperationRealizable(CStaffRect* rect, unsigned modeBits, int command, int extra) {
    if (extra & 2)
        return IsAccidentalRect(rect);
    const bool accidentalCommand = command >= kCommandSharp && command <= kCommandNatural;
    if (modeBits & 0x10) {
        if (accidentalCommand)
            return true;
        if (command == kCommandGlissando)
            return CanInsertGlissando();
        if (command == CArpeggioChunk::kCommand) {
            const CVerticalEventChunk* event = m_pStem ? m_pStem->GetVerticalEvent() : nullptr;
            return !event || !event->GetArpeggio();
        }
        if (command == kCommandTie)
            return !GetTie(1) && FindTiePairCandidate() != nullptr;
    }
    if (modeBits & 0x40) {
        if (command == 0)
            return IsAccidentalRect(rect);
        if (command == kCommandCluster || accidentalCommand)
            return true;
        if (command == kCommandTie)
            return GetTie(1) != nullptr;
        if (command == kCommandGlissando)
            return GetGlissando(false) != nullptr;
    }
    return (modeBits & 0x100000) || ((modeBits & 0x10) && (modeBits & 0x10000) && command == 0);
}

int CNoteChunk::GetMainCommand(CStaffRect* rect) {
    if (IsAccidentalRect(rect)) {
        switch (m_nAccidental & ~ACC_PARENTHESES) {
        case ACC_SHARP:
            return kCommandSharp;
        case ACC_DOUBLE_SHARP:
            return kCommandDoubleSharp;
        case ACC_FLAT:
            return kCommandFlat;
        case ACC_DOUBLE_FLAT:
            return kCommandDoubleFlat;
        case ACC_NATURAL:
            return kCommandNatural;
        default:
            break;
        }
    }
    return m_pStem ? m_pStem->GetMainCommand(rect) : 0;
}

int CNoteChunk::GetSubCommand1(CStaffRect* rect) {
    if (IsAccidentalRect(rect) && (m_nAccidental & ACC_PARENTHESES))
        return kCommandParenthesis;
    return m_pStem ? m_pStem->GetSubCommand1(rect) : 0;
}

int CNoteChunk::GetSubCommand2(CStaffRect* rect) {
    if (IsAccidentalRect(rect))
        return 0;
    return m_pStem ? m_pStem->GetSubCommand2(rect) : 0;
}

int CNoteChunk::GetSubCommand3(CStaffRect* rect) {
    if (IsAccidentalRect(rect))
        return 0;
    return m_pStem ? m_pStem->GetSubCommand3(rect) : 0;
}

int CNoteChunk::GetSubCommand4(CStaffRect* rect) {
    if (IsAccidentalRect(rect))
        return 0;
    return m_nNotehead >= 0 && m_nNotehead < kNumNoteheads ? kCommandFirstNotehead + m_nNotehead : 0;
}

CDurationChunk* CNoteChunk::GetParent() const {
    return m_pStem;
}

void CNoteChunk::SetParent(CDurationChunk* stem) {
    // Only stems hold notes of this kind.
    m_pStem = CastByClass<CStemChunk>(stem);
}

int CNoteChunk::GetParam(COpNoteParam::ParamType param) const {
    switch (param) {
    case COpNoteParam::ptAccidental:
        return m_nAccidental;
    case COpNoteParam::ptPitch:
    case COpNoteParam::ptPitchRaw:
        return m_nPitch;
    case COpNoteParam::ptBaseVelocity:
        return GetVelocity();
    case COpNoteParam::ptNotehead:
        return m_nNotehead;
    default:
        return 0;
    }
}

void CNoteChunk::SetParamDirect(COpNoteParam::ParamType param, int value) {
    switch (param) {
    case COpNoteParam::ptAccidental:
        SetAccidentalDirect(static_cast<unsigned char>(value));
        RecalculateMidi();
        break;
    case COpNoteParam::ptPitch:
        ChangePitchDirect(value, false);
        break;
    case COpNoteParam::ptPitchRaw:
        m_nPitch = value;
        if (m_pStem)
            m_pStem->OnNotePitchAccidentalChange();
        FollowTies();
        RecalculateMidi();
        break;
    case COpNoteParam::ptBaseVelocity:
        SetBaseVelocityDirect(value);
        RecalculateMidi();
        break;
    case COpNoteParam::ptNotehead:
        m_nNotehead = value;
        break;
    default:
        break;
    }
}

int CNoteChunk::GetMidiPitch(bool ignoreTie) const {
    if (const CNoteBaseChunk* prev = ignoreTie ? nullptr : GetPrevTiedNote()) {
        // A tied note sounds the pitch of the note its tie chain starts from. The walk stops at a note met a
        // second time, so that ties that run in a circle can't hold it.
        // The first notes met are kept in place (a chain is mostly a note or two long, and this is asked for
        // every note whose pitch is written), the rest in a set.
        constexpr size_t kNear = 8;
        std::array<const CNoteBaseChunk*, kNear> nearest{this};
        size_t nearCount = 1;
        std::set<const CNoteBaseChunk*> further;
        auto meetsFirstTime = [&](const CNoteBaseChunk* note) {
            if (std::find(nearest.begin(), nearest.begin() + static_cast<std::ptrdiff_t>(nearCount), note) !=
                nearest.begin() + static_cast<std::ptrdiff_t>(nearCount))
                return false;
            if (nearCount < kNear) {
                nearest[nearCount++] = note;
                return true;
            }
            return further.insert(note).second;
        };
        const CNoteBaseChunk* first = this;
        for (; prev && meetsFirstTime(prev); prev = prev->GetPrevTiedNote())
            first = prev;
        if (first != this)
            return first->GetMidiPitch(true);
    }
    // A bracketed accidental is a reminder: it does not alter the note.
    const unsigned char accidental = (m_nAccidental & ACC_PARENTHESES) ? ACC_NONE : (m_nAccidental & ~0x03);
    return GetMidiPitch(m_nPitch, accidental);
}

bool CNoteChunk::IsGrace() const {
    return m_pStem && m_pStem->GetGraceType() != GRACE_NONE;
}

CNoteChunk* CNoteChunk::Create(CScoreOperator* op, CStemChunk* stem, int pitch) {
    auto* note = dynamic_cast<CNoteChunk*>(InsertNewNote(op, stem));
    if (note)
        note->SetPitch(op, pitch, false);
    return note;
}

void CNoteChunk::SetPitch(CScoreOperator* op, int pitch, bool raw) {
    const COpNoteParam::ParamType param = raw ? COpNoteParam::ptPitchRaw : COpNoteParam::ptPitch;
    CStemChunk* stem = m_pStem;
    auto endNotePitch = [stem] { return stem->IsStemDown() ? stem->GetLoPitch() : stem->GetHiPitch(); };
    const int before = stem ? endNotePitch() : 0;
    RecordOrApply<COpNoteParam>(op, this, param, pitch);
    // A beam keeps its distance from the end note of its first and last stem: when that note moves, the end of
    // the beam over it moves with it (not across staves, where the step counts of the two differ).
    CBeamChunkData* beam = stem ? stem->GetBeam() : nullptr;
    if (!beam)
        return;
    const int after = endNotePitch();
    if (before == after || staffpitch::Relation(before) != staffpitch::Relation(after))
        return;
    const int shift = (after - before) * 256;
    if (beam->IsFirstStem(stem))
        beam->SetLeftPitchEx(op, beam->GetLeftPitchEx() + shift);
    if (beam->IsLastStem(stem))
        beam->SetRightPitchEx(op, beam->GetRightPitchEx() + shift);
}

void CNoteChunk::ChangePitchDirect(int pitch, bool alone) {
    m_nPitch = pitch;
    if (m_pStem)
        m_pStem->OnNotePitchAccidentalChange();
    FollowTies();
    // The notes of the tie chain follow, each passing the change on beyond itself; a note that already has the
    // pitch ends the chain, which also ends ties that run in a circle.
    if (!alone)
        for (CNoteBaseChunk* tied : {GetPrevTiedNote(), GetNextTiedNote()}) {
            auto* note = dynamic_cast<CNoteChunk*>(tied);
            if (note && note->GetPitch() != pitch)
                note->ChangePitchDirect(pitch, false);
        }
    // Last, once its tie partners sound their new pitch: the MIDI notes of the chain then tie again.
    RecalculateMidi();
}

void CNoteChunk::FollowTies() {
    // The ends of a tie sit at its notes' heights; undoing a pitch change puts them back with the pitch. Only the
    // ends move: the rest of the shape comes from the layout, which an undo may not have caught up with yet.
    for (CTieChunkData* tie : {GetLinks().tieIn, GetLinks().tieOut})
        if (tie)
            tie->FollowNoteHeights();
}

void CNoteChunk::SetAccidentalDirect(unsigned char accidental) {
    m_nAccidental = accidental;
    if (m_pStem)
        m_pStem->OnNotePitchAccidentalChange();
}

void CNoteChunk::ChangeAccidental(CScoreOperator* op, unsigned char accidental) {
    if (op)
        op->BeginOperation(IDS_INSERT_ACCIDENTAL);
    RecordOrApply<COpNoteParam>(op, this, COpNoteParam::ptAccidental, accidental);
    // The notes tied on from this one record their own accidental again, so that their stems lay out anew. (The
    // set that ends ties in a circle is made only for a note that has a tie on.)
    if (CNoteBaseChunk* first = GetNextTiedNote()) {
        std::set<const CNoteBaseChunk*> seen{this};
        for (CNoteBaseChunk* next = first; next && seen.insert(next).second; next = next->GetNextTiedNote()) {
            auto* note = dynamic_cast<CNoteChunk*>(next);
            if (!note)
                break;
            RecordOrApply<COpNoteParam>(op, note, COpNoteParam::ptAccidental, note->GetAccidental());
        }
    }
    if (op)
        op->FinishOperation();
}

void CNoteChunk::SetNotehead(CScoreOperator* op, int notehead) {
    SetParam(op, COpNoteParam::ptNotehead, notehead);
}

CVerticalEventChunk* CNoteChunk::GetVerticalEvent() const {
    return m_pStem ? m_pStem->GetVerticalEvent() : nullptr;
}

CClefChunk* CNoteChunk::GetClef() const {
    CVerticalEventChunk* event = GetVerticalEvent();
    return event ? event->GetClef(staffpitch::Relation(m_nPitch)) : nullptr;
}

int CNoteChunk::GetAlterationInForce(int relation, int letter) const {
    const CVerticalEventChunk* event = GetVerticalEvent();
    return event ? event->GetAccidentalModifiers(relation).GetForLetter(letter) : 0;
}

int CNoteChunk::GetMidiPitch(int pitch, unsigned char accidental) const {
    CVerticalEventChunk* event = GetVerticalEvent();
    if (!event)
        return 0;
    const int relation = staffpitch::Relation(pitch);
    const CClefChunk* clef = event->GetClef(relation);
    if (!clef)
        return 0;
    if (clef->GetClefType() == ctTabulature)
        return 0;
    if (clef->GetClefType() == ctPercussion) {
        // The drum map of the staff tells the sound of the note's own position.
        const CMeasure* measure = event->GetParentMeasure();
        const CStaff* staff = measure ? measure->GetStaff() : nullptr;
        return staff ? staff->GetDrumSet().GetMidiPitch(measure->GetRealNumStaffLines(), m_nPitch) : 0;
    }
    const int letter = clef->GetLetterPitchForStaffPitch(staffpitch::WithoutRelation(pitch));
    if (letter < 0)
        return 0;
    const int octave = letter / 7;
    const int step = letter % 7;
    int alteration = 0;
    if (accidental == ACC_NONE)
        alteration = GetAlterationInForce(relation, letter);
    else
        AlterationOfSign(accidental, alteration);
    const int ottava = m_pStem ? m_pStem->GetOctavaModifier() : 0;
    return alteration + kStepSemitones[step] + 12 * (octave + ottava);
}

int CNoteChunk::CalculateMusicPitch() {
    if (const CClefChunk* clef = GetClef())
        m_nMusicPitch = clef->GetLetterPitchForStaffPitch(staffpitch::WithoutRelation(m_nPitch));
    return m_nMusicPitch;
}

void CNoteChunk::CalculateMusicAccidental() {
    const CClefChunk* clef = GetClef();
    if (!clef)
        return;
    // A letter below 0 (a note far below its clef) splits into octave and step by floor division in the table.
    const int letter = clef->GetLetterPitchForStaffPitch(staffpitch::WithoutRelation(m_nPitch));
    m_nMusicAccidental = GetAlterationInForce(staffpitch::Relation(m_nPitch), letter);
    if (m_nMusicAccidental != 0 || (m_nAccidental & ACC_NATURAL))
        return;
    if (auto* from = dynamic_cast<CNoteChunk*>(GetPrevTiedNote()))
        m_nMusicAccidental = from->GetMusicAccidental();
}

unsigned char CNoteChunk::GetModifiedAccidental() const {
    if (m_nAccidental != ACC_NONE)
        return m_nAccidental;
    const CClefChunk* clef = GetClef();
    if (!clef)
        return 0;
    const int letter = clef->GetLetterPitchForStaffPitch(staffpitch::WithoutRelation(m_nPitch));
    return static_cast<unsigned char>(GetAlterationInForce(staffpitch::Relation(m_nPitch), letter) & 0xFF);
}

CStaff* CNoteChunk::GetStaff() const {
    const CMeasure* measure = m_pStem ? m_pStem->GetParentMeasure() : nullptr;
    return measure ? measure->GetStaff() : nullptr;
}

void CNoteChunk::GetAccidentalSizes(int& a, int& b, int& c) const {
    struct Sizes {
        unsigned char accidental;
        int a, b, c;
    };
    static constexpr Sizes kSizes[] = {
        {0x08, 3, 3, 3}, {0x0C, 3, 3, 6}, {0x84, 3, 3, 6}, {0x20, 4, 2, 3}, {0x24, 4, 3, 6},
        {0x30, 4, 2, 6}, {0x34, 4, 3, 8}, {0x80, 3, 3, 4}, {0xC0, 1, 1, 4}, {0xC4, 1, 1, 6},
    };
    a = b = c = 0;
    for (const Sizes& sizes : kSizes) {
        if (sizes.accidental == m_nAccidental) {
            a = sizes.a;
            b = sizes.b;
            c = sizes.c;
            return;
        }
    }
}

int CNoteChunk::GetLedgerWidth(int d, NoteHeadWidthType kind) {
    switch (kind) {
    case nhwGrace:
        return d * 3 / 4;
    case nhwWide:
        return d * 7 / 4;
    default:
        return d * 6 / 4;
    }
}

int CNoteChunk::GetDrawingOffsetLeft() const {
    if (!m_pStem)
        return 0;
    int offset = m_pStem->GetHorizontalShift();
    if (!m_bSide && m_pStem->HasNotesOnSide(true))
        offset += 4;
    return offset;
}

void CNoteChunk::SetStemID(unsigned id) {
    IDLists& lists = PreparedLoadIDLists(*this, 3);
    lists[llStem].resize(1);
    lists[llStem][0] = id;
}

void CNoteChunk::SetTieID(bool incoming, unsigned id) {
    IDLists& lists = PreparedLoadIDLists(*this, 3);
    lists[llLinks].resize(leCount, 0);
    lists[llLinks][incoming ? leTieIn : leTieOut] = id;
}

unsigned CNoteChunk::GetStemID_Load() const {
    const IDLists& lists = GetLoadIDLists();
    return lists.size() > llStem && !lists[llStem].empty() ? lists[llStem][0] : 0;
}

} // namespace nv
