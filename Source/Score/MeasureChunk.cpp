/*
 * Loads and saves the symbols of a measure's chunk list, and keeps the parent pointer, the
 * measure's list and the MIDI side in step when a symbol joins or leaves. Each class level runs
 * its base's Load or SaveContents first and then handles its own fields, so both must keep the
 * same order and widths. While loading, the parent is just an id in the load lists, which
 * ConnectSelfTo later turns into a pointer. Symbols with a subtype are also created and deleted
 * here, through the operator's atoms.
 */
#include "Source/Score/MeasureChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFRecordTags.h"
#include "Source/IO/ENFSaver.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiTrackEvent.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/System.h"
#include "Source/UI/Strings/StringIds.h"

#include <cstdint>

namespace nv {

namespace {

int32_t ReadInt32(CENFLoader& loader) {
    int32_t value = 0;
    loader.GetNumber(reinterpret_cast<char*>(&value), 4);
    return value;
}

} // namespace

void CMeasureChunk::Load(CENFLoader& loader) {
    CChunk::Load(loader);
    SetParentID(static_cast<unsigned>(ReadInt32(loader)));
    // Stored as read: symbols that extend SetLogicalPos tie it to objects that are not connected yet.
    m_nLogicalPos = ReadInt32(loader);
}

void CMeasureChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CChunk::SaveContents(saver, selectedOnly);
    // The id comes from the live parent, not from the one parked at load time, so a symbol that
    // has changed measure since then saves its present one.
    WriteNumber(saver, m_pParentMeasure ? m_pParentMeasure->GetID() : 0, 4);
    WriteNumber(saver, static_cast<uint32_t>(m_nLogicalPos), 4);
}

// Objects with another tag or id are ignored. Only the pointer is set here: a later
// InsertSelfToMeasure with the same measure returns false, since the parent already matches.
void CMeasureChunk::ConnectSelfTo(CScoreObject* object) {
    CChunk::ConnectSelfTo(object);
    if (object->GetTag() != CMeasure::kTag || object->GetID() != GetParentID_Load())
        return;
    if (CMeasure* measure = CastByClass<CMeasure>(object))
        m_pParentMeasure = measure;
}

void CMeasureChunk::PrepareLoadData() {
    CChunk::PrepareLoadData();
    GetLoadIDLists()[0].resize(1);
}

bool CMeasureChunk::IsDynaChunk() const {
    static constexpr unsigned kRebuiltSpanPieces[] = {
        kAccelerandoPieceTag, kCrescendoPieceTag, kHairpinPieceTag,     kGlissPieceTag, kOssiaPieceTag,
        kLongPedalPieceTag,   kSlurPieceTag,      kLongTremoloPieceTag, kTrillPieceTag,
    };
    for (unsigned tag : kRebuiltSpanPieces)
        if (GetTag() == tag)
            return true;
    return false;
}

void CMeasureChunk::SetUncommonNameDirect(const CString&) {}

CString CMeasureChunk::GetUncommonName() const {
    return CString();
}

bool CMeasureChunk::CanBeMovedTo(int, int*) {
    return true;
}

void CMeasureChunk::SetPitchEx(CScoreOperator*, int) {}

void CMeasureChunk::PostRecogRecalculation() {}

bool CMeasureChunk::HasSelected(unsigned) {
    return IsSelected();
}

void CMeasureChunk::PasteCopyOfSelf(CMeasure*, CScoreOperator*, CPasteAssociationsMap*, ClipboardData*, int) {}

bool CMeasureChunk::InsertSelfToMeasure(CMeasure* m) {
    if (!m || m == m_pParentMeasure)
        return false;
    // A symbol belongs to one measure's list: one that still has a parent leaves it first (kept, not deleted).
    if (m_pParentMeasure)
        RemoveSelfFromMeasure(m_pParentMeasure, false, nullptr);
    // The parent is set before InsertChunk because the measure calls back into this method; the
    // inner call then finds m already in place and returns false instead of recursing.
    m_pParentMeasure = m;
    m->InsertChunk(this);
    // A measure that sounds takes the symbol's MIDI event along, or converts the symbol when it has none.
    if (CMidiMeasure* midi = m->GetCorrespondingMidiMeasure()) {
        // The cast gives null both without a MIDI object and for one that is not a track event;
        // either way the symbol is converted below.
        if (auto* event = dynamic_cast<CMidiTrackEvent*>(GetCorrespondingMidiObject())) {
            // An event already in the target MIDI measure is left alone, so it is not inserted
            // twice.
            if (event->GetMeasure() != midi) {
                if (CMidiMeasure* old = event->GetMeasure())
                    event->RemoveSelfFromMeasure(old, false);
                midi->InsertEvent(event);
            }
        } else {
            CScore2Midi::ConvertScoreChunk(this, midi, nullptr);
        }
    }
    return true;
}

bool CMeasureChunk::RemoveSelfFromMeasure(CMeasure* m, bool destroy, CScoreObjectList* removed) {
    if (!m || m != m_pParentMeasure)
        return false;
    // Cleared before RemoveChunk for the same reason as in InsertSelfToMeasure: when the measure
    // asks this symbol, the parent test fails and the mutual calls end.
    m_pParentMeasure = nullptr;
    // The symbol's MIDI events leave a measure that sounds with it (they are made again when it comes back).
    if (m->GetCorrespondingMidiMeasure()) {
        if (auto* event = dynamic_cast<CMidiTrackEvent*>(GetCorrespondingMidiObject())) {
            if (CMidiMeasure* midi = event->GetMeasure())
                event->RemoveSelfFromMeasure(midi, true);
        } else {
            CScore2Midi::RemoveScoreChunk(this, true);
        }
    }
    // The measure asks this symbol first, which now declines: the measure then takes it out, and may delete it.
    m->RemoveChunk(this, destroy, removed);
    // With destroy set, the measure may have deleted this symbol by now, so no member may be used
    // after RemoveChunk.
    return true;
}

IPropertiesOwner* CMeasureChunk::GetDocProperties() const {
    return m_pParentMeasure ? m_pParentMeasure->GetDocProperties() : nullptr;
}

CStaff* CMeasureChunk::GetStaff() const {
    return m_pParentMeasure ? m_pParentMeasure->GetStaff() : nullptr;
}

// Bar index 3 and position 16384 give (3 << 32) | 16384 = 12884918272, so a later bar outranks any
// position inside an earlier one. A measure without a system counts as bar 0.
long long CMeasureChunk::GetFullLogicalPos() const {
    const CSystem* bar = m_pParentMeasure ? m_pParentMeasure->GetSystem() : nullptr;
    const unsigned long long index = bar ? static_cast<unsigned>(bar->GetIndex()) : 0u;
    return static_cast<long long>((index << 32) |
                                  static_cast<unsigned long long>(static_cast<long long>(m_nLogicalPos)));
}

void CMeasureChunk::SetParentID(unsigned id) {
    PreparedLoadIDLists(*this, 3)[0].SetAt(0, id);
}

unsigned CMeasureChunk::GetParentID_Load() const {
    return GetLoadIDLists().IdAt(0, 0);
}

void CMeasureSimplePosChunk::Load(CENFLoader& loader) {
    CMeasureChunk::Load(loader);
    // A stored 0x00800200 has no relation bits and ends up as 0x08800200, while 0x01800200 already
    // names the staff below and stays as it is.
    m_nBasePitchEx = ReadInt32(loader);
    // The byte may only be read when the record has it, or everything after it would be read one
    // byte off. Without it m_bHidden keeps its value.
    if (loader.GetVersion() >= kHiddenFlagVersion) {
        unsigned char hidden = 0;
        loader.GetNumber(reinterpret_cast<char*>(&hidden), 1);
        m_bHidden = hidden != 0;
    }
    // Older files stored a plain staff position: it lies on the symbol's own staff.
    if ((m_nBasePitchEx & pitchex::kRelationMask) == 0)
        m_nBasePitchEx |= pitchex::kThisStaff;
}

void CMeasureSimplePosChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CMeasureChunk::SaveContents(saver, selectedOnly);
    WriteNumber(saver, static_cast<uint32_t>(m_nBasePitchEx), 4);
    // Written without a version test, so the record matches what Load expects from
    // kHiddenFlagVersion on.
    WriteNumber(saver, m_bHidden ? 1 : 0, 1);
}

void CMeasureSimplePosChunk::CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes,
                                                   CStaffRect* rect) {
    if (!pool || !rect)
        return;
    // The pool hands out a slot by index, and the caller finds the handle again through the index
    // added to its list.
    const int index = pool->Take();
    pool->GetAt(index)->Set(rect->GetAnchorX(), m_nBasePitchEx, static_cast<ESMoveType>(kHandleMoveType), this,
                            kHandlePoint);
    indexes.push_back(index);
}

void CSimpleMeasureChunk::Load(CENFLoader& loader) {
    CMeasureSimplePosChunk::Load(loader);
    uint16_t subType = 0;
    loader.GetNumber(reinterpret_cast<char*>(&subType), 2);
    m_nSubType = subType;
}

void CSimpleMeasureChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CMeasureSimplePosChunk::SaveContents(saver, selectedOnly);
    // Just 16 bits are kept, and Load widens them unsigned, so a subtype must lie in 0 to 65535 to
    // survive a round trip.
    WriteNumber(saver, static_cast<uint32_t>(m_nSubType), 2);
}

void CSimpleMeasureChunk::OnFinishLoading() {
    CMeasureSimplePosChunk::OnFinishLoading();
    // CheckLen has to wait until Load has restored the subtype, from which it may derive the
    // width.
    CheckLen();
}

bool CSimpleMeasureChunk::Remove(CScoreOperator* op, CStaffRect*) {
    CMeasure* measure = GetParentMeasure();
    if (!op || !measure)
        return false;
    op->BeginOperation(IDS_DELETE_SYMBOL);
    // This sets the height the symbol already has. It matters for undo, which runs backwards: the
    // symbol is re-created first, then gets this height back.
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpMeasureChunkSimplePosPitch(this, GetBasePitchEx()));
    const bool removed = op->ExecuteAtom(new COpSimpleMeasureChunkDel(this));
    op->FinishOperation();
    return removed;
}

CSimpleMeasureChunk* CSimpleMeasureChunk::Create(CScoreOperator* op, CMeasure* measure, unsigned tag, int subType,
                                                 int pos) {
    if (!op || !measure)
        return nullptr;
    // The id is drawn before the insertion because the atom builds the symbol itself; the id is
    // the means to find it in the measure afterwards.
    const unsigned id = op->GetNewID();
    RecordOrApply<COpSimpleMeasureChunkIns>(op, measure, tag, subType, id, pos);
    CMeasureChunk* chunk = measure->FindChunkByID(id);
    return chunk && chunk->IsSimpleMeasureChunk() ? static_cast<CSimpleMeasureChunk*>(chunk) : nullptr;
}

} // namespace nv
