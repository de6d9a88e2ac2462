/*
 * Keeps a chunk consistent with everything that refers to it: the vertical event whose slot it
 * fills, its beam, its tuplets, a tremolo partner and its MIDI groups. A loaded chunk knows its
 * event by id until ConnectSelfTo finds that event, and RemoveSelfIfInvalid destroys one that no
 * event holds. Edits take two routes: with a recording operator they run as atoms, otherwise they
 * are applied at once. The direct setters carry the side effects on the tremolo partner, the
 * event's layout and the MIDI fermata. Voice changes spread through beams, tuplets and ties, and
 * end at chunks that have already changed.
 */
#include "Source/Score/DurationChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/MeasureEditAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/VoiceAtoms.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>

namespace nv {

namespace {

// A voice as a record stores it: a slot index or -1.
int ValidVoiceOrNone(int voice) {
    // The voice later serves as a slot index, so a stored value such as 7 becomes -1 (no slot)
    // instead of being kept.
    return voice >= -1 && voice < CVerticalEventChunk::kNumSlots ? voice : -1;
}

// Read once for each chunk constructed, so a later change of the setting leaves existing chunks as
// they are. A value that does not fit the one-byte field gives the default: 300 becomes 50 and is
// not cut down to 44.
unsigned char InitialFermataValue() {
    IPropertiesOwner* owner = CGProperties::getInstance();
    if (!owner)
        return CDurationChunk::kDefaultFermataValue;
    const int value = owner->GetHiddenPropertyValue_int(CDurationChunk::kFermataValueSetting);
    // A setting that does not exist reads as -1.
    return value >= 0 && value <= 0xFF ? static_cast<unsigned char>(value) : CDurationChunk::kDefaultFermataValue;
}

} // namespace

CDurationChunk::CDurationChunk(unsigned tag, unsigned id, ENF_DURATION duration, int dots)
    : CChunk(tag, id), m_eDuration(IsValidDuration(duration) ? duration : ENF_DURATION_QUARTER),
      m_nDots(std::clamp(dots, 0, kMaxDots)), m_nFermataValue(InitialFermataValue()) {}

// Cuts the links from both ends before the memory goes. The derived part is already destroyed
// here, so a virtual call that comes back to the chunk reaches this class's version, and the pure
// virtual CanHoldNotes must not be called on this path.
CDurationChunk::~CDurationChunk() {
    ReleaseMidiLinks();
    // A beam and its piece keep no pointer to a chunk that goes.
    if (m_pBeamChunk)
        m_pBeamChunk->UnassociateStem(this);
    // The beam and its piece in the measure are separate links that can be set independently, so
    // each is tested by itself.
    if (m_pBeam)
        m_pBeam->ForgetStem(this);
    // Nor does a tuplet.
    std::vector<CTupletChunkData*> tuplets;
    // The list is moved out before the walk, so nothing that ForgetStem does to the chunk's own
    // list can disturb the loop.
    if (std::vector<CTupletChunkData*>* own = m_Tuplets.Find())
        tuplets.swap(*own);
    for (CTupletChunkData* tuplet : tuplets)
        tuplet->ForgetStem(this);
    // Whoever deletes an attached chunk directly leaves no dangling slot behind.
    if (m_pVerticalEvent)
        m_pVerticalEvent->RemoveStem(this);
}

// The order and widths of these reads must match SaveContents field by field: 13 bytes after the
// base record, then the recognition rectangle. A change on one side alone shifts every later
// field.
void CDurationChunk::Load(CENFLoader& loader) {
    CChunk::Load(loader);
    SetVEID(ReadNumber(loader, 4));
    m_nVoice = ValidVoiceOrNone(static_cast<int8_t>(ReadNumber(loader, 1)));
    m_nPermanentVoice = ValidVoiceOrNone(static_cast<int8_t>(ReadNumber(loader, 1)));
    const int duration = static_cast<int>(ReadNumber(loader, 2));
    const int dots = static_cast<int>(ReadNumber(loader, 1));
    m_nDrawPriority = static_cast<unsigned char>(ReadNumber(loader, 1));
    m_nFermata = static_cast<signed char>(ReadNumber(loader, 1));
    m_nFermataValue = static_cast<unsigned char>(ReadNumber(loader, 1));
    m_bHidden = ReadNumber(loader, 1) != 0;
    m_RecogRect.Load(loader);
    // Lengths shift by the note value and the dots: a value outside the code range is a damaged record.
    if (!IsValidDuration(duration) || !IsValidDots(dots)) {
        // The duration and dots stay as the constructor set them, so the chunk remains usable in
        // length arithmetic even after a damaged record; the fields read before this point are
        // already stored.
        loader.SetError();
        return;
    }
    m_eDuration = static_cast<ENF_DURATION>(duration);
    m_nDots = dots;
}

void CDurationChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CChunk::SaveContents(saver, selectedOnly);
    // The id comes from the live link and not from the load-time list, so a chunk moved since
    // loading is saved under its present event; 0 stands for a detached chunk.
    WriteNumber(saver, m_pVerticalEvent ? m_pVerticalEvent->GetID() : 0, 4);
    WriteNumber(saver, static_cast<uint32_t>(m_nVoice), 1);
    WriteNumber(saver, static_cast<uint32_t>(m_nPermanentVoice), 1);
    WriteNumber(saver, static_cast<uint32_t>(m_eDuration), 2);
    WriteNumber(saver, static_cast<uint32_t>(m_nDots), 1);
    WriteNumber(saver, m_nDrawPriority, 1);
    WriteNumber(saver, static_cast<uint32_t>(m_nFermata), 1);
    WriteNumber(saver, m_nFermataValue, 1);
    WriteNumber(saver, m_bHidden ? 1 : 0, 1);
    m_RecogRect.Save(saver);
}

void CDurationChunk::ConnectSelfTo(CScoreObject* object) {
    CChunk::ConnectSelfTo(object);
    // The event places its chunks (and becomes their parent) when it is connected; a chunk that no slot of the
    // event it names holds stays detached, whatever the order in which the two are offered each other.
    if (object->GetTag() != CVerticalEventChunk::kTag || object->GetID() != GetVEID_Load())
        return;
    if (auto* ve = CastByClass<CVerticalEventChunk>(object); ve && ve->FindStem(this) >= 0)
        m_pVerticalEvent = ve;
}

void CDurationChunk::PrepareLoadData() {
    CChunk::PrepareLoadData();
    GetLoadIDLists()[0].resize(1);
}

// The link has to hold from both sides: the chunk points to an event and that event has it in a
// slot. After an answer of true the chunk no longer exists, and the address in removed may only be
// compared, not followed.
bool CDurationChunk::RemoveSelfIfInvalid(CScoreObjectList* removed) {
    if (m_pVerticalEvent && m_pVerticalEvent->FindStem(this) >= 0)
        return false;
    // Cleared before the delete, because the destructor would otherwise ask an event that does not
    // hold the chunk to remove it.
    m_pVerticalEvent = nullptr;
    if (removed)
        removed->push_back(this);
    delete this;
    return true;
}

bool CDurationChunk::IsHighlighted() const {
    return CChunk::IsHighlighted() || (m_pVerticalEvent && m_pVerticalEvent->IsHighlighted());
}

// A draw priority of 0 means none was chosen yet. The first real voice fixes it and later moves
// keep it: a chunk placed in voice 2 gets 3 and still has 3 after going to voice 0. Voice -1
// leaves it at 0.
void CDurationChunk::SetVoice(int voice) {
    m_nVoice = voice;
    if (m_nDrawPriority == 0)
        m_nDrawPriority = static_cast<unsigned char>(voice + 1);
}

// The parent is checked first, so GetNextNote is not asked about a note of another chunk. The 0
// for the last note is what PlaceNoteBefore takes as "to the end", so the two together restore a
// position.
unsigned CDurationChunk::GetNextNoteID(CNoteBaseChunk* note) const {
    const CNoteBaseChunk* next = note && note->GetParent() == this ? GetNextNote(note) : nullptr;
    return next ? next->GetID() : 0;
}

int CDurationChunk::GetLogicalPos() const {
    return m_pVerticalEvent ? m_pVerticalEvent->GetLogicalPos() : 0;
}

int CDurationChunk::GetParam(StemParamType param) const {
    switch (param) {
    case STEM_PARAM_DOTS:
        return m_nDots;
    case STEM_PARAM_DRAW_PRIORITY:
        return m_nDrawPriority;
    case STEM_PARAM_DURATION:
        return m_eDuration;
    case STEM_PARAM_FERMATA:
        return m_nFermata;
    case STEM_PARAM_FERMATA_VALUE:
        return m_nFermataValue;
    default:
        return 0;
    }
}

// Dots, duration and fermata go through the direct setters so that their side effects follow.
// Parameters this class does not know are ignored, just as GetParam answers 0 for them. The
// one-byte parameters are narrowed without a range check, so a draw priority of 256 is stored as
// 0.
void CDurationChunk::SetParamDirect(StemParamType param, int value) {
    switch (param) {
    case STEM_PARAM_DOTS:
        SetNumDotsDirect(value);
        break;
    case STEM_PARAM_DRAW_PRIORITY:
        m_nDrawPriority = static_cast<unsigned char>(value);
        if (m_pVerticalEvent)
            m_pVerticalEvent->ManageStemPositions();
        break;
    case STEM_PARAM_DURATION:
        SetDurationDirect(static_cast<ENF_DURATION>(value));
        break;
    case STEM_PARAM_FERMATA:
        SetFermataDirect(static_cast<signed char>(value));
        break;
    case STEM_PARAM_FERMATA_VALUE:
        SetFermataValueDirect(static_cast<unsigned char>(value));
        break;
    default:
        break;
    }
}

bool CDurationChunk::SetBeam(CBeamChunkData* beam) {
    // Only chunks that hold notes are beamed.
    if (beam == m_pBeam || (beam && !CanHoldNotes()))
        return false;
    // The link is stored before the new beam takes the chunk, so a call back to SetBeam with the
    // same beam ends at the first test. The former beam is not told here that it lost the chunk.
    m_pBeam = beam;
    if (beam)
        beam->AssociateDirect(this);
    return true;
}

bool CDurationChunk::IsFirstInBeam() const {
    return m_pBeam && m_pBeam->GetFirstStem() == this;
}

bool CDurationChunk::InsertSelfToVE(CVerticalEventChunk* ve) {
    if (!ve)
        return false;
    if (ve == m_pVerticalEvent)
        return true;
    // A chunk occupies one slot of one event: it leaves its event (RemoveSelf) before it joins another.
    if (m_pVerticalEvent)
        return false;
    // The link is set before the event is asked, so the chunk already counts as attached while
    // InsertStem runs; a refusal takes it back.
    m_pVerticalEvent = ve;
    int slot = m_nVoice;
    if (!ve->InsertStem(this, slot)) {
        m_pVerticalEvent = nullptr;
        return false;
    }
    // Stores the slot actually taken, which matters when the chunk came with voice -1, and gives a
    // chunk without a draw priority its first one.
    SetVoice(slot);
    RecalcMidiVelocityAsMod();
    return true;
}

// The voice is lost here, so a chunk inserted again goes to the first free slot; a caller that
// wants the old slot must note the voice beforehand. The permanent voice and the draw priority
// stay. Clearing the link also keeps the destructor from removing the chunk a second time.
void CDurationChunk::RemoveSelf(bool deleteToo) {
    if (m_pVerticalEvent) {
        m_pVerticalEvent->RemoveStem(this);
        m_pVerticalEvent = nullptr;
        m_nVoice = -1;
    }
    if (deleteToo)
        delete this;
}

// Writes the same entry that GetVEID_Load reads and ConnectSelfTo compares, so a chunk built by
// hand is connected just like one read from a file.
void CDurationChunk::SetVEID(unsigned id) {
    PreparedLoadIDLists(*this, 3)[0].SetAt(0, id);
}

unsigned CDurationChunk::GetVEID_Load() const {
    return GetLoadIDLists().IdAt(0, 0);
}

CMeasure* CDurationChunk::GetParentMeasure() const {
    return m_pVerticalEvent ? m_pVerticalEvent->GetParentMeasure() : nullptr;
}

int CDurationChunk::GetTimePos() const {
    return m_pVerticalEvent ? m_pVerticalEvent->GetTimePos() : 0;
}

int CDurationChunk::GetTimePosNoGrace() const {
    return m_pVerticalEvent ? m_pVerticalEvent->GetTimePos() - m_pVerticalEvent->GetGraceTime() : 0;
}

void CDurationChunk::SetDurationDirect(ENF_DURATION duration) {
    if (!IsValidDuration(duration))
        return;
    m_eDuration = duration;
    if (m_pVerticalEvent)
        m_pVerticalEvent->ManageStemPositions();
    // The partner is asked only after this chunk holds the new value. When it turns back to this
    // chunk it finds equal durations, and the exchange stops.
    if (CDurationChunk* pair = GetTremoloPair(); pair && pair != this && pair->GetDuration() != duration)
        pair->SetDurationDirect(duration);
}

void CDurationChunk::SetNumDotsDirect(int dots) {
    m_nDots = std::clamp(dots, 0, kMaxDots);
    // Compared with the clamped count and not with the argument: for a request of 9 both chunks
    // hold 6, and a test against 9 would never be satisfied, so the two would call each other
    // without end.
    if (CDurationChunk* pair = GetTremoloPair(); pair && pair != this && pair->GetDots() != m_nDots)
        pair->SetNumDotsDirect(m_nDots);
}

void CDurationChunk::SetFermataDirect(signed char fermata) {
    m_nFermata = fermata;
    UpdateMidiFermata();
}

void CDurationChunk::SetFermataValueDirect(unsigned char value) {
    m_nFermataValue = value;
    RecalculateMidiFermata();
}

// The table runs in the order of the note values, so index i is the value ENF_DURATION_BREVE + i.
// Flags 0xC0 match 0x80 at i = 3, a quarter, and the adjoining 0x40 adds one dot. Flags 0x50 give
// an eighth without dots, because the gap at 0x20 ends the count.
void CDurationChunk::NoteValueFromToolFlags(int flags, ENF_DURATION& duration, int& dots) {
    static constexpr int kValueBits[] = {0x400, 0x200, 0x100, 0x80, 0x40, 0x20, 0x10, 0x08, 0x04};
    constexpr int kCount = static_cast<int>(std::size(kValueBits));
    duration = ENF_DURATION_QUARTER;
    dots = 0;
    for (int i = 0; i < kCount; ++i) {
        if (!(flags & kValueBits[i]))
            continue;
        duration = static_cast<ENF_DURATION>(ENF_DURATION_BREVE + i);
        for (int j = i + 1; j < kCount && (flags & kValueBits[j]); ++j)
            ++dots;
        dots = std::min(dots, kMaxDots);
        return;
    }
}

// Each dot adds half of the previous addition: a quarter with two dots is 43008 + 21504 + 10752 =
// 75264. The halving stays exact up to the dot limit even for the shortest value, since a 128th is
// 1344 and its sixth dot adds 21.
int CDurationChunk::GetLogTimeDur(ENF_DURATION duration, int dots) {
    if (!IsValidDuration(duration))
        return 0;
    const int base = scoretime::kBreve >> (duration - 1);
    int length = base;
    int addition = base;
    for (int i = 0; i < std::clamp(dots, 0, kMaxDots); ++i) {
        addition >>= 1;
        length += addition;
    }
    return length;
}

int CDurationChunk::GetLogTimeDur(bool full) const {
    // Tuplets are applied one after another, each division rounding down: an eighth of 21504 in a
    // 3:2 triplet becomes 21504 * 2 / 3 = 14336.
    int length = GetLogTimeDur(m_eDuration, m_nDots);
    // Widened and held to the int range: nested tuplets of large numbers could overflow the product.
    for (const CTupletChunkData* tuplet : GetTuplets())
        if (tuplet->GetActual() > 0)
            length = static_cast<int>(std::min<long long>(
                static_cast<long long>(length) * tuplet->GetNormal() / tuplet->GetActual(), INT_MAX));
    if (IsInLongTremolo())
        length /= 2;
    // Grace chunks return here, so full makes no difference to them. An undotted eighth of 21504
    // lasts 8601 as an acciaccatura and 7168 as an appoggiatura.
    switch (GetGraceType()) {
    case GRACE_ACCIACCATURA:
        return static_cast<int>(static_cast<long long>(length) * 6 / 15);
    case GRACE_APPOGGIATURA:
        return length / 3;
    default:
        break;
    }
    if (!full) {
        if (m_pVerticalEvent)
            length -= m_pVerticalEvent->GetGraceTime();
        length -= m_nGraceTimeCorrection;
    }
    return length;
}

int CDurationChunk::CalculateOptimalDurationDivision() const {
    // Values of a quarter or longer need one division per quarter, and each shorter value doubles
    // it. A dotted eighth gives 2 << 1 = 4 and lasts 3 of them; a triplet eighth gives 2 * 3 = 6
    // and lasts 2. The result is sufficient but not always the smallest possible.
    const int perQuarter = m_eDuration <= ENF_DURATION_QUARTER ? 1 : 1 << (m_eDuration - ENF_DURATION_QUARTER);
    long long division = static_cast<long long>(perQuarter) << m_nDots;
    for (const CTupletChunkData* tuplet : GetTuplets())
        division = std::min<long long>(division * std::max(tuplet->GetActual(), 1), INT_MAX);
    return static_cast<int>(division);
}

void CDurationChunk::SetProperty(CScoreOperator* op, StemParamType param, int value) {
    RecordOrApply<COpStemParamChg>(op, this, param, value);
}

void CDurationChunk::SetDuration(CScoreOperator* op, ENF_DURATION duration) {
    SetProperty(op, STEM_PARAM_DURATION, duration);
}

void CDurationChunk::SetFermata(CScoreOperator* op, signed char fermata) {
    SetProperty(op, STEM_PARAM_FERMATA, fermata);
}

void CDurationChunk::SetDrawPriority(CScoreOperator* op, unsigned char priority) {
    SetProperty(op, STEM_PARAM_DRAW_PRIORITY, priority);
}

void CDurationChunk::SetHidden(CScoreOperator* op, bool hidden) {
    if (!CScoreOperator::IsRecording(op)) {
        COpHideDurationChunk::DoIt(this, hidden);
        return;
    }
    op->BeginOperation(IDS_CHANGE_CHUNK_VISIBILITY);
    op->ExecuteAtom(new COpHideDurationChunk(this, hidden));
    op->FinishOperation();
}

void CDurationChunk::GetLeftRightBeams(int& left, int& right, bool noExtra) const {
    const CBeamChunkData* beam = GetBeam();
    if (!beam) {
        left = right = 0;
        return;
    }
    const CDurationChunk* prev = beam->GetPrevStem(this);
    const CDurationChunk* next = beam->GetNextStem(this);
    // The distance from the quarter is the number of beams: 1 for an eighth, 2 for a 16th. A
    // missing neighbour counts as 0, so a stem at the end of its beam can still exceed both sides.
    auto beams = [](const CDurationChunk* chunk) { return chunk ? chunk->GetDuration() - ENF_DURATION_QUARTER : 0; };
    const int own = beams(this);
    const int p = beams(prev);
    const int n = beams(next);
    // A 16th between two eighths has 2 beams against 1 and 1. With half-beam direction 1 it
    // answers left 1 and right 2, so the short extra beam points right; with noExtra it answers 1
    // on both sides.
    if (own > p && own > n) {
        if (prev)
            left = GetHalfBeamDirection() == 0 && !noExtra ? own : p;
        if (next)
            right = GetHalfBeamDirection() == 1 && !noExtra ? own : n;
        return;
    }
    // Neighbouring stems share only the beams both have: a 16th beside a 32nd answers 2 towards
    // it.
    if (prev)
        left = std::min(own, p);
    if (next)
        right = std::min(own, n);
}

IPropertiesOwner* CDurationChunk::GetDocProperties() const {
    const CMeasure* measure = GetParentMeasure();
    return measure ? measure->GetDocProperties() : nullptr;
}

void CDurationChunk::UnhighlightAll() {
    // The event's own highlight is not touched, so IsHighlighted can still answer true afterwards.
    Unhighlight();
    for (CNoteBaseChunk* note = GetFirstNote(); note; note = GetNextNote(note))
        note->Unhighlight();
}

void CDurationChunk::ChangeDots(CScoreOperator* op, int count, bool relative) {
    // Widened so that a relative change can't overflow before it is held to the range.
    const long long wanted = relative ? static_cast<long long>(m_nDots) + count : count;
    // Two dots with a relative count of -3 give 0, and an absolute 9 gives 6. The atom receives
    // this final count and not the relative change.
    const int dots = static_cast<int>(std::clamp<long long>(wanted, 0, kMaxDots));
    if (!CScoreOperator::IsRecording(op)) {
        COpStemParamChg::DoIt(this, STEM_PARAM_DOTS, dots);
        return;
    }
    op->BeginOperation(IDS_CHANGE_NUMBER_OF_DOTS);
    op->ExecuteAtom(new COpStemParamChg(this, STEM_PARAM_DOTS, dots));
    op->FinishOperation();
}

// Opens no operation of its own, unlike ChangeDots, so grouping the atoms of the whole spread into
// one undo step is left to the caller.
void CDurationChunk::ChangeVoice(CScoreOperator* op, int voice) {
    // Both values must match before the call ends early: a chunk that merely stands in the voice
    // still has to be fixed to it and to take its beam, tuplets and ties along.
    if (voice == GetVoice() && voice == GetPermanentVoice())
        return;
    if (voice != GetVoice()) {
        if (CScoreOperator::IsRecording(op))
            op->ExecuteAtom(new COpDurationChunkVoice(this, voice));
        else
            COpDurationChunkVoice::DoIt(this, voice);
    }
    // Neither way of moving the chunk reports a result, so success is read back from the voice.
    // Stopping here keeps a refused move from spreading to the other chunks.
    if (GetVoice() != voice)
        return; // refused: a voice outside 0..3 or a chunk in no event
    // The user chose the voice: the chunk keeps it, and a chunk it displaced is no longer held to its old slot.
    if (CVerticalEventChunk* event = GetVerticalEvent())
        event->SetPermanentVoice(op, voice);
    // The stems of one beam stand in one voice.
    if (CBeamChunkData* beam = GetBeam())
        beam->ChangeStemVoices(op, voice);
    // A tuplet that this chunk opens takes its voice; the list may change while they do.
    std::vector<CTupletChunkData*> tuplets;
    // Only tuplets whose first stem is this chunk follow; one it merely belongs to keeps its
    // voice. The voice test below skips a tuplet that has already moved.
    for (int i = 0; i < GetNumTuplets(); ++i)
        tuplets.push_back(GetTuplet(i));
    for (CTupletChunkData* tuplet : tuplets)
        if (tuplet && !tuplet->GetStems().empty() && tuplet->GetStems().front() == this && tuplet->GetVoice() != voice)
            tuplet->ChangeVoice(op, voice);
    // A chord tied on to (or from) another one sounds as one note with it: both go to the voice.
    if (GetTag() == CStemChunk::kTag) {
        // The tag test above is what makes this cast valid. Side 0 is the stem tied into this one
        // and side 1 the stem it ties into, so a chain of ties is followed in both directions.
        const auto* stem = static_cast<const CStemChunk*>(this);
        for (int side = 0; side < 2; ++side)
            if (CStemChunk* tied = stem->GetProperlyTiedStem(side))
                tied->ChangeVoice(op, voice);
    }
    CChunk::ChangeVoice(op, voice);
}

// Changes only which voice the chunk is held to; unlike ChangeVoice it leaves the chunk in its
// slot.
void CDurationChunk::SetPermanentVoice(CScoreOperator* op, int voice) {
    if (voice == GetPermanentVoice())
        return;
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpDurationChunkPermanentVoice(this, voice));
    else
        COpDurationChunkPermanentVoice::DoIt(this, voice);
    // Every stem of a beam is fixed along; each one passes it on only while it changed, so the walk ends.
    if (GetPermanentVoice() == voice)
        if (CBeamChunkData* beam = GetBeam())
            beam->ChangeStemPermanentVoices(op, voice);
}

// Frees this chunk alone. SetPermanentVoice with -1 would pass the change on to the other stems of
// the beam, which keep their permanent voices here.
void CDurationChunk::DefaultVoice(CScoreOperator* op) {
    if (GetPermanentVoice() == -1)
        return;
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpDurationChunkPermanentVoice(this, -1));
    else
        COpDurationChunkPermanentVoice::DoIt(this, -1);
}

} // namespace nv
