/*
 * Keeps a trill as one data object anchored at two ends, with drawn pieces that read their
 * settings from it. The data object holds value, voice, accidental and base position, loads and
 * saves them, and has a MIDI trill as its counterpart; edits go through operator atoms so that
 * they can be recorded. Stems lying between the anchors are linked to the trill and hold a link
 * back, so both sides must be changed together. The pieces handle drawing, hit rectangles and the
 * question of which commands they accept.
 */
#include "Source/Score/TrillChunk.h"

#include "Source/MIDI/MidiOrnamentGroups.h"
#include "Source/Score/SpanMidiLinks.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/LongChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SlurTrillAtoms.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/PaletteModes.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/SpanWalk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace nv {

namespace {

// The trill palette's commands (sign alone, with a flat, with a sharp) that a trill piece also answers.
constexpr int kTrillCommands[] = {16416, 16418, 16420};

// Starting value for a new trill, taken from the hidden setting. Without a properties owner it
// acts as if the setting were missing and uses the default.
int InitialValue() {
    IPropertiesOwner* owner = CGProperties::getInstance();
    const int value = owner ? owner->GetHiddenPropertyValue_int(CTrillChunkData::kValueSetting) : -1;
    // A setting that does not exist reads as -1.
    return value >= 0 ? value : CTrillChunkData::kDefaultValue;
}

bool IsTrillCommand(int command) {
    return std::find(std::begin(kTrillCommands), std::end(kTrillCommands), command) != std::end(kTrillCommands);
}

} // namespace

// --- CTrillChunkData ---

CTrillChunkData::CTrillChunkData(unsigned id)
    : CStemSpanData(0, kDefaultBasePosition, id, kTag), m_nValue(InitialValue()) {
    // The MIDI counterpart exists from construction on, before any stem is linked.
    SetCorrespondingMidiObject(new CMidiTrill(spanmidi::kGroupIdFromScore));
}

// Null when there is no MIDI object or when it is of another type.
CMidiTrill* CTrillChunkData::GetCorrespondingMidiTrill() const {
    return dynamic_cast<CMidiTrill*>(GetCorrespondingMidiObject());
}

void CTrillChunkData::SetCorrespondingMidiTrill(CMidiTrill* trill) {
    SetCorrespondingMidiObject(trill);
}

void CTrillChunkData::SetValue(int value) {
    m_nValue = value;
    // The MIDI side is refreshed after the new value is stored, so that it sees that value.
    spanmidi::Refresh(this);
}

CTrillChunkData::~CTrillChunkData() {
    // Linked stems hold pointers to this trill, which must not outlive it.
    DeassociateAllStems();
}

CTrillChunkData* CTrillChunkData::Create(CScoreOperator* op, CMeasure* leftMeasure, int leftPos, CMeasure* rightMeasure,
                                         int rightPos) {
    return spanwalk::CreateAnchored<CTrillChunkData>(op, leftMeasure, leftPos, rightMeasure, rightPos, lcsNone);
}

// Fields are read in the order SaveContents writes them, and those that an older version lacks
// keep the defaults set here: voice 0, accidental 0 and the default base position. Reading goes
// into locals first, so a read error leaves these members as they were.
void CTrillChunkData::Load(CENFLoader& loader) {
    CLongChunkData::Load(loader);
    const unsigned short version = loader.GetVersion();
    int voice = 0;
    if (version >= kVoiceVersion)
        voice = ReadVoice(loader);
    const int value = static_cast<int>(ReadNumber(loader, 2));
    int accidental = 0;
    if (version >= kAccidentalVersion)
        accidental = static_cast<int>(ReadNumber(loader, 1));
    int position = kDefaultBasePosition;
    if (version >= kVoiceVersion)
        position = static_cast<int>(ReadNumber(loader, 4));
    if (loader.HasError())
        return;
    m_nVoice = voice;
    m_nValue = value;
    m_nAccidental = static_cast<unsigned char>(accidental);
    m_nBasePosition = position;
}

void CTrillChunkData::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CLongChunkData::SaveContents(saver, selectedOnly);
    // The voice is stored as one signed byte, so -1 is written as 0xFF.
    WriteNumber(saver, static_cast<uint32_t>(static_cast<uint8_t>(static_cast<int8_t>(m_nVoice))), 1);
    // The file has two bytes for the value; only its low 16 bits are written.
    WriteNumber(saver, static_cast<uint32_t>(m_nValue & 0xFFFF), 2);
    WriteNumber(saver, m_nAccidental, 1);
    WriteNumber(saver, static_cast<uint32_t>(m_nBasePosition), 4);
}

// The resets in the lambda run only when the step is recorded, since they serve undoing. They must
// come before the anchors are deleted.
bool CTrillChunkData::Remove(CScoreOperator* op, CStaffRect*) {
    return RemoveInStep(op, IDS_DELETE_TRILL, [&](bool recording) {
        if (recording) {
            // The settings a new trill does not have go back to its defaults first, so that undoing the deletion
            // (which makes a new trill) gives them back.
            ChangeAccidental(op, 0);
            ChangeVoice(op, -1);
            SetHidden(op, false);
            SetBasePitchExOp(op, kDefaultBasePosition);
        }
        spanwalk::DeleteAnchors(op, recording, this);
        RecordOrApply<COpTrillChangeValue>(op, this, m_nValue);
    });
}

// Takes over voice and value only. A source that is null or not a trill changes nothing.
void CTrillChunkData::CopyParametersFrom(CScoreOperator* op, CLongChunkData* other) {
    const auto* source = dynamic_cast<const CTrillChunkData*>(other);
    if (!source)
        return;
    ChangeVoice(op, source->GetVoice());
    RecordOrApply<COpTrillChangeValue>(op, this, source->GetValue());
}

void CTrillChunkData::ChangeValue(CScoreOperator* op, int value) {
    // Without an operator no undo step is opened, and RecordOrApply gets the null operator.
    if (op)
        op->BeginOperation(IDS_TRILL_PROPERTIES);
    RecordOrApply<COpTrillChangeValue>(op, this, value);
    if (op)
        op->FinishOperation();
}

void CTrillChunkData::ChangeAccidental(CScoreOperator* op, unsigned char accidental) {
    if (op)
        op->BeginOperation(IDS_CHANGE_TRILL_ACCIDENTAL);
    RecordOrApply<COpTrillChangeAccdt>(op, this, accidental);
    if (op)
        op->FinishOperation();
}

void CTrillChunkData::ReassociateStems() {
    // Old links go first; otherwise stems that no longer lie between the anchors would stay
    // attached.
    DeassociateAllStems();
    // Plain stems only: rests and tablature stems never belong to it.
    AssociateStemsBetweenAnchors(true);
}

// Relies on the order of the stem list. With a single stem, IsFirst and IsLast are both true for
// it; with an empty list neither is.
bool CTrillChunkData::IsFirst(const CStemChunk* stem) const {
    return stem && !m_Stems.empty() && m_Stems.front() == stem;
}

bool CTrillChunkData::IsLast(const CStemChunk* stem) const {
    return stem && !m_Stems.empty() && m_Stems.back() == stem;
}

// Snaps the ends around the vertical event nearest to the left end, so that the event lies between
// the anchors. An event at 480 puts the left end at 479 and the right end at 481. A right end in
// another measure stays where it is.
void CTrillChunkData::PostRecog_SetupPosition() {
    CLongChunkEnd* left = GetLeftEnd();
    CMeasure* measure = left ? left->GetParentMeasure() : nullptr;
    if (!measure)
        return;
    const CVerticalEventChunk* ve = measure->FindClosestVerticalEvent(left->GetLogicalPos(), 0);
    if (!ve)
        return;
    // The subtraction is done in 64 bits so that positions far apart cannot overflow.
    const long long distance = std::llabs(static_cast<long long>(ve->GetLogicalPos()) - left->GetLogicalPos());
    // Beyond one notehead width the event is not taken to be the trill's; a distance of exactly
    // that width still snaps.
    if (distance > measure->GetNoteheadWidthInLogicalUnits_Current())
        return;
    left->SetLogicalPos(ve->GetLogicalPos() - 1);
    CLongChunkEnd* right = GetRightEnd();
    if (right && right->GetParentMeasure() == measure)
        right->SetLogicalPos(ve->GetLogicalPos() + 1);
    // The ends have moved, so the measure's chunks must be put back in order.
    measure->SortChunks();
}

CLongChunk* CTrillChunkData::CreatePiece(unsigned id) {
    return new CTrillChunk(id, this);
}

// --- CStemChunk's trill links ---

void CStemChunk::AssociateTrill(CTrillChunkData* trill) {
    // Passes the stem's list together with the trill's own linking method, so that one call can
    // serve both sides of the link.
    spanwalk::AttachSymbol(m_Spans.Take().trills, trill, this, &CTrillChunkData::AssociateStem);
}

void CStemChunk::DeassociateTrill(CTrillChunkData* trill) {
    // A stem without span storage has no trills to detach.
    if (Spans* spans = m_Spans.Find())
        spanwalk::Detach(spans->trills, trill, this, &CTrillChunkData::DeassociateStem);
}

CTrillChunkData* CStemChunk::GetTrill(int n) const {
    // An index out of range answers null; the test for negative numbers must come before the cast
    // to an unsigned size.
    return n >= 0 && n < static_cast<int>(GetTrills().size()) ? GetTrills()[static_cast<size_t>(n)] : nullptr;
}

// --- CTrillChunk ---

CTrillChunkData* CTrillChunk::GetTrillData() const {
    // The cast is unchecked: it relies on the piece having been made for a trill, as CreatePiece
    // does. Null passes through, and the callers test for it.
    return static_cast<CTrillChunkData*>(GetLongChunkData());
}

void CTrillChunk::ChangeAccidental(CScoreOperator* op, unsigned char accidental) {
    if (CTrillChunkData* trill = GetTrillData())
        trill->ChangeAccidental(op, accidental);
}

// Tells whether a command applies to this piece. Bit 0 of extra accepts at once. Inserting needs a
// trill command such as 16418, deleting also takes command 0 and the trill's own command, and the
// selecting and arrow modes accept any command.
bool CTrillChunk::IsOperationRealizable(CStaffRect*, unsigned flags, int command, int extra) {
    if (extra & 1)
        return true;
    if ((flags & kInsertMode) && IsTrillCommand(command))
        return true;
    if ((flags & kDeleteMode) && (command == 0 || IsTrillCommand(command) || command == CTrillChunkData::kCommand))
        return true;
    if (flags & (kSelectMode | kStemSelectMode | kArrowMode))
        return true;
    return (flags & kInsertMode) && (flags & kHiddenSymbolsMode) && command == 0;
}

void CTrillChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool) {
    const CTrillChunkData* trill = GetTrillData();
    if (!dc || !rect || !trill)
        return;
    if (trill->IsSelected())
        flags |= CScoreDC::kDrawSelected;
    const CRect& r = rect->GetRect();
    const int lineDistance = rect->GetLineDistance();
    dc->SetDefaultColor(flags, GetVoice(), 0);
    // Gets the piece's own edges and also the edges widened by the neighbouring lengths. The sums
    // are made in 64 bits and then saturated to the coordinate range.
    dc->DrawTrill(IsFirst(), Saturate(static_cast<long long>(r.left) - GetPrevLength()), r.left, r.right,
                  Saturate(static_cast<long long>(r.right) + GetNextLengthWithOffset(lineDistance)),
                  trill->GetBasePitchEx(), trill->GetAccidental());
    // Pairs with SetDefaultColor above; an early return between the two would leave the colour
    // changed.
    dc->RestoreColor(1);
}

void CTrillChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int lineDistance,
                                           std::list<int>& indexes, int) {
    const CTrillChunkData* trill = GetTrillData();
    if (!pool || !trill)
        return;
    const long long begin = static_cast<long long>(xOffset) + GetBeginX();
    const long long end = static_cast<long long>(xOffset) + GetEndX() + GetEndOffset(lineDistance);
    const long long base = trill->GetBasePitchEx();
    const int index = pool->Take();
    if (CStaffRect* r = pool->GetAt(index)) {
        // The hit area reaches 256 units to either side of the base pitch: a base of 0x800500
        // spans 0x800400 to 0x800600.
        r->Set(this, Saturate(begin), Saturate(base - 256), Saturate(end), Saturate(base + 256), Saturate(begin));
        // The index is passed on only when the pool really gave a rectangle for it.
        indexes.push_back(index);
    }
}

} // namespace nv
