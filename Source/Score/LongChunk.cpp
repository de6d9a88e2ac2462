/*
 * Holds together a notation symbol that spans measures: a data object owned by a staff's list, a
 * left and a right anchor sitting in measures, and one piece in each measure crossed. The record
 * stores ids, which ConnectSelfTo turns into pointers in both directions; RebuildPieces then
 * derives the pieces from the anchors' measures, and RecalculatePieces gives them their extents,
 * so pieces must exist before geometry is computed. Edits go through an atom when the operator
 * records and otherwise change the object directly. Data, anchors and pieces clear each other's
 * pointers when they are destroyed, so the order of those steps matters. The last methods belong
 * to the measure and put a re-created piece back at its old place among the symbols.
 */
#include "Source/Score/LongChunk.h"

#include "Source/MIDI/MidiTrack.h"
#include "Source/Score/SpanMidiLinks.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFRecordTags.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Operations/LongChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/SpanWalk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/TieChunk.h"
#include "Source/Score/TupletChunk.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <cstdint>

namespace nv {

namespace {

constexpr unsigned kDataTags[] = {
    kAccelerandoDataTag, kAll8DataTag,  CBeamChunkData::kTag,   kCrescendoDataTag, kHairpinDataTag,
    kGlissDataTag,       kOssiaDataTag, kLongPedalDataTag,      kSlurDataTag,      CTieChunkData::kTag,
    kLongTremoloDataTag, kTrillDataTag, CTupletChunkData::kTag,
};

// The kinds whose span runs between two anchors.
constexpr unsigned kAnchoredKinds[] = {
    kSlurDataTag,    kAccelerandoDataTag, kAll8DataTag,  kCrescendoDataTag,
    kHairpinDataTag, kOssiaDataTag,       kTrillDataTag, CTupletChunkData::kTag,
};

} // namespace

namespace longchunk {

bool IsDataTag(unsigned tag) {
    return std::find(std::begin(kDataTags), std::end(kDataTags), tag) != std::end(kDataTags);
}

// The low byte of a tag is its mark and the rest its kind. The mark is checked first, then swapped
// for the data mark so that one table serves both sides. Beams, glissandos, long pedals, ties and
// long tremolos are data tags but have no entry among the anchored kinds, so a left or right mark
// on them answers false.
bool IsAnchorTag(unsigned tag) {
    const unsigned char mark = static_cast<unsigned char>(tag);
    if (mark != kLeftMark && mark != kRightMark)
        return false;
    const unsigned data = KindTag(tag, kDataMark);
    return std::find(std::begin(kAnchoredKinds), std::end(kAnchoredKinds), data) != std::end(kAnchoredKinds);
}

} // namespace longchunk

// --- CLongChunkData ---

CLongChunkData::~CLongChunkData() {
    // The MIDI group that plays the symbol belongs to it.
    spanmidi::DeleteGroup(this);
    // The pieces go with their measures' lists; they must not call back into a list that is going away.
    std::list<CLongChunk*> pieces;
    pieces.swap(m_Pieces);
    for (CLongChunk* piece : pieces) {
        // With this pointer cleared the piece's destructor skips RemoveMeasureAssociation, which
        // would otherwise search the piece list and write a trace into an object being destroyed.
        piece->m_pData = nullptr;
        if (CMeasure* measure = piece->GetParentMeasure())
            piece->RemoveSelfFromMeasure(measure, true, nullptr);
        else
            delete piece;
    }
    // The anchors stay in their measures, detached.
    if (m_pLeftEnd)
        CLongChunkData::RemoveEnd(m_pLeftEnd);
    if (m_pRightEnd)
        CLongChunkData::RemoveEnd(m_pRightEnd);
    if (m_pStaff)
        m_pStaff->RemoveLongChunkDirect(this);
}

// Marks travel both ways between data and anchors. The data's own mark is set before the anchors
// are told, because an anchor passes the call back only while the data's mark differs; reversing
// the order would make the two call each other without end.
void CLongChunkData::ToCopy(bool on) {
    CScoreObject::ToCopy(on);
    if (m_pLeftEnd)
        m_pLeftEnd->ToCopy(on);
    if (m_pRightEnd)
        m_pRightEnd->ToCopy(on);
}

// Decides afresh whether the symbol is copied: it is when it is selected itself, when either
// anchor is already marked, or when either anchor's measure is selected. One such reason marks the
// data and both anchors, so a symbol is not copied with half its ends.
bool CLongChunkData::SelectedToCopy() {
    // The base version is named on purpose: the override would clear the anchors' marks too, and
    // the loop below still has to read them.
    CScoreObject::ToCopy(false);
    bool copy = IsSelected();
    for (const CLongChunkEnd* end : {m_pLeftEnd, m_pRightEnd}) {
        if (!end)
            continue;
        if (end->IsToCopy())
            copy = true;
        if (const CMeasure* measure = end->GetParentMeasure(); measure && measure->IsMeasureSelected())
            copy = true;
    }
    if (copy)
        ToCopy(true);
    return IsToCopy();
}

void CLongChunkData::PrepareLoadData() {
    GetLoadIDLists().Prepare(llCount, {{llStaff, 1}, {llEnds, 2}});
}

// The fields come in the order SaveContents writes them: staff, left anchor, right anchor, four
// bytes each, then one byte for hidden. The ids are parked until ConnectSelfTo meets the objects;
// a change to either method needs the same change in the other.
void CLongChunkData::Load(CENFLoader& loader) {
    PrepareLoadData();
    IDLists& lists = GetLoadIDLists();
    lists[llStaff][0] = ReadNumber(loader, 4);
    lists[llEnds][0] = ReadNumber(loader, 4);
    lists[llEnds][1] = ReadNumber(loader, 4);
    m_bHidden = ReadNumber(loader, 1) != 0;
}

// Offered one loaded object at a time and picks out those its parked ids name. Lists that were not
// shaped to llCount mean no record was prepared, and then nothing is connected.
void CLongChunkData::ConnectSelfTo(CScoreObject* object) {
    const IDLists& lists = GetLoadIDLists();
    if (!object || lists.size() != llCount)
        return;
    const unsigned tag = object->GetTag();
    if (tag == CStaff::kTag) {
        // Taken only by the staff that also lists the symbol, so that the two links agree.
        auto* staff = CastByClass<CStaff>(object);
        if (staff && object->GetID() == lists[llStaff][0] && staff->IsOnList(CStaff::llLongSymbols, GetID()))
            m_pStaff = staff;
        return;
    }
    // An id match alone is not enough: the anchor must also be of this symbol's kind, so a slur
    // does not take a trill's anchor whose id happens to stand in its record.
    if (longchunk::IsAnchorTag(tag) && longchunk::KindTag(tag, longchunk::kDataMark) == GetTag() &&
        IsOnList(llEnds, object->GetID())) {
        if (auto* end = CastByClass<CLongChunkEnd>(object))
            SetEnd(end);
    }
}

// Clears the link from both sides. The anchor's back pointer is cleared only while it still names
// this data, so an anchor that has already moved to another symbol keeps its new owner. An anchor
// this data doesn't hold is left alone.
void CLongChunkData::RemoveEnd(CLongChunkEnd* end) {
    if (!end)
        return;
    bool released = false;
    if (m_pLeftEnd == end) {
        m_pLeftEnd = nullptr;
        released = true;
    }
    if (m_pRightEnd == end) {
        m_pRightEnd = nullptr;
        released = true;
    }
    if (released && end->m_pData == this)
        end->m_pData = nullptr;
}

// The mark in the anchor's tag selects the slot, so callers don't say which end they mean. Answers
// false for null, another kind or an unknown mark, and true without any change when the anchor is
// already in place.
bool CLongChunkData::AttachEnd(CLongChunkEnd* end) {
    if (!end || longchunk::KindTag(end->GetTag(), longchunk::kDataMark) != GetTag())
        return false;
    const unsigned char mark = static_cast<unsigned char>(end->GetTag());
    CLongChunkEnd** slot = mark == longchunk::kLeftMark    ? &m_pLeftEnd
                           : mark == longchunk::kRightMark ? &m_pRightEnd
                                                           : nullptr;
    if (!slot)
        return false;
    if (*slot == end)
        return true;
    // One anchor belongs to one data, and one end holds one anchor.
    if (end->m_pData)
        end->m_pData->RemoveEnd(end);
    // The anchor that held this slot is detached but stays in its measure. Both old links are
    // undone before the new ones are written, so at no point do two anchors of one side name this
    // data.
    if (*slot)
        RemoveEnd(*slot);
    *slot = end;
    end->m_pData = this;
    return true;
}

void CLongChunkData::AddAllTemporaryChunks(CScoreObjectList* list) {
    if (!list)
        return;
    for (CLongChunk* piece : m_Pieces)
        list->push_back(piece);
}

CLongChunk* CLongChunkData::GetFirstMeasureAssociation() const {
    return m_Pieces.empty() ? nullptr : m_Pieces.front();
}

CLongChunk* CLongChunkData::GetLastMeasureAssociation() const {
    return m_Pieces.empty() ? nullptr : m_Pieces.back();
}

void CLongChunkData::Save(CENFSaver& saver) {
    saver.StartObject(GetTag(), GetID());
    SaveContents(saver, false);
    saver.FinishObject();
}

// A link that is not there is written as id 0, which keeps the record's length fixed. Derived
// kinds that add fields must append them in the same order they read them.
void CLongChunkData::SaveContents(CENFSaver& saver, bool) {
    WriteNumber(saver, m_pStaff ? m_pStaff->GetID() : 0, 4);
    WriteNumber(saver, m_pLeftEnd ? m_pLeftEnd->GetID() : 0, 4);
    WriteNumber(saver, m_pRightEnd ? m_pRightEnd->GetID() : 0, 4);
    WriteNumber(saver, m_bHidden ? 1 : 0, 1);
}

void CLongChunkData::ValidateEnsPositions(CScoreOperator*) {}

void CLongChunkData::SetBasePitchExDirect(int) {}

// The value setters record an atom when the operator records, and otherwise make the atom's change directly
// (an operator without an undo list has no step to hold the atom).
void CLongChunkData::SetBasePitchExOp(CScoreOperator* op, int pitchEx) {
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpLongChunkBasePitchEx(this, pitchEx));
    else
        SetBasePitchExDirect(pitchEx);
}

// The base knows one property, the kind value; any other reads as 0 and is ignored by
// SetPropertyDirect. SetKindValue goes through SetProperty, so a kind value change is recorded by
// the general property atom.
int CLongChunkData::GetProperty(LongChunkProperty property) const {
    return property == lcpKindValue ? GetKindValue() : 0;
}

void CLongChunkData::SetPropertyDirect(LongChunkProperty property, int value) {
    if (property == lcpKindValue)
        SetKindValueDirect(value);
}

void CLongChunkData::SetKindValueDirect(int) {}

void CLongChunkData::SetKindValue(CScoreOperator* op, int value) {
    SetProperty(op, lcpKindValue, value);
}

void CLongChunkData::SetVoiceDirect(int) {}

int CLongChunkData::GetBegOffset(int) const {
    return 0;
}

int CLongChunkData::GetEndOffset(int) const {
    return 0;
}

void CLongChunkData::ChangeVoice(CScoreOperator* op, int voice) {
    if (CScoreOperator::IsRecording(op)) {
        op->ExecuteAtom(new COpLongChunkVoice(this, voice));
    } else {
        // The voice must change before the members are chosen again, since ReassociateMembers runs
        // against the voice the symbol has at that moment.
        SetVoiceDirect(voice);
        ReassociateMembers();
    }
}

// Marks the symbol when its voice is among those given. A voice of -1 matches whatever voice is
// listed, though an empty list still marks nothing. Marks are added here and not taken away.
void CLongChunkData::ToCopyVoices(const int* voices, int count, bool) {
    if (!voices)
        return;
    const int voice = GetVoice();
    for (int i = 0; i < count; ++i)
        if (voice == -1 || voices[i] == voice)
            ToCopy(true);
}

void CLongChunkData::PasteCopyOfSelf(CStaff*, CScoreOperator*, CPasteAssociationsMap*, int, int) {}

void CLongChunkData::CopyParametersFrom(CScoreOperator*, CLongChunkData*) {}

void CLongChunkData::ReassociateMembers() {}

void CLongChunkData::ReassociateMidi() {}

void CLongChunkData::RecalculateAllMidi() {
    if (CMidiTrack* track = m_pStaff ? m_pStaff->GetCorrespondingMidiTrack() : nullptr)
        track->RecalculateAll(true);
}

void CLongChunkData::HighlightAssociated(bool) {}

void CLongChunkData::SetUncommonNameDirect(const CString&) {}

CString CLongChunkData::GetUncommonName() const {
    return CString();
}

void CLongChunkData::SetUncommonName(CScoreOperator* op, const CString& name) {
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpLongChunkUncommonName(this, name));
    else
        SetUncommonNameDirect(name);
}

// Brings the symbol back to the staff its anchors stand on. Anchors on two different staves leave
// no staff it could belong to, so it is removed; anchors that agree on another staff get a copy
// made there, and this symbol is then deleted. A symbol missing an anchor, or one already on the
// right staff, is left as it is.
void CLongChunkData::CorrectStaffAttachment(CScoreOperator* op) {
    if (!m_pLeftEnd || !m_pRightEnd)
        return;
    const CMeasure* leftMeasure = m_pLeftEnd->GetParentMeasure();
    const CMeasure* rightMeasure = m_pRightEnd->GetParentMeasure();
    CStaff* target = leftMeasure ? leftMeasure->GetStaff() : nullptr;
    CStaff* rightStaff = rightMeasure ? rightMeasure->GetStaff() : nullptr;
    // An anchor outside any row tells nothing about where the symbol belongs.
    if (!target || !rightStaff)
        return;
    if (target != rightStaff) {
        Remove(op, nullptr);
        return;
    }
    if (target == m_pStaff || !op)
        return;

    const unsigned id = op->GetNewID();
    RecordOrApply<COpLongChunkCreate>(op, target, GetTag(), id, GetLongChunkSubType());
    // The creation step hands back no pointer, so the copy is looked up under the id reserved for
    // it.
    CLongChunkData* copy = target->FindLongChunkByID(id);
    // A kind that can't be made again stays where it is rather than being lost.
    if (!copy)
        return;
    // The copy gets its own anchors, with new ids but the same tags, measures and logical
    // positions, before the parameters are copied, so that CopyParametersFrom finds a symbol with
    // both ends.
    for (const CLongChunkEnd* end : {m_pLeftEnd, m_pRightEnd}) {
        CMeasure* measure = end->GetParentMeasure();
        const unsigned endId = op->GetNewID();
        RecordOrApply<COpLongChunkEndCreate>(op, copy, measure, end->GetTag(), endId, end->GetLogicalPos());
    }
    copy->CopyParametersFrom(op, this);
    // This has to be the last step: the object may be gone when it returns, and everything above
    // reads its anchors and values.
    Remove(op, nullptr);
}

void CLongChunkData::SetHidden(CScoreOperator* op, bool hidden) {
    if (!CScoreOperator::IsRecording(op)) {
        SetHiddenDirect(hidden);
        return;
    }
    op->BeginOperation(IDS_CHANGE_CHUNK_VISIBILITY);
    op->ExecuteAtom(new COpHideLongChunk(this, hidden));
    op->FinishOperation();
}

void CLongChunkData::SetProperty(CScoreOperator* op, LongChunkProperty property, int value) {
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpLongChunkProperty(this, property, value));
    else
        SetPropertyDirect(property, value);
}

// The old staff drops the symbol while m_pStaff still names it; only then does the pointer change
// and the new staff list it. A null staff leaves the symbol on no list.
bool CLongChunkData::InsertSelf(CStaff* staff) {
    if (staff == m_pStaff)
        return true;
    if (m_pStaff)
        m_pStaff->RemoveLongChunkDirect(this);
    m_pStaff = staff;
    if (staff)
        staff->InsertLongChunkDirect(this);
    return true;
}

void CLongChunkData::Remove(CScoreObjectList* list) {
    if (list)
        AddAllTemporaryChunks(list);
    // What the symbol's group shaped plays as written once the group is gone: its measures are marked first and
    // the staff's track recalculates after the deletion.
    CStaff* staff = m_pStaff;
    const bool hadGroup = spanmidi::MarkGroupMeasures(this);
    if (m_pStaff)
        m_pStaff->RemoveLongChunkDirect(this);
    if (list)
        list->push_back(this);
    // From here on only the locals may be used; that is why the staff and the group flag were
    // copied beforehand. The pointer put in the caller's list likewise serves for comparing
    // addresses, not for reading the object.
    delete this;
    if (hadGroup && staff)
        if (CMidiTrack* track = staff->GetCorrespondingMidiTrack())
            track->RecalculateAll(true);
}

CScore* CLongChunkData::GetScore() const {
    const CPart* part = m_pStaff ? m_pStaff->GetPart() : nullptr;
    return part ? part->GetScore() : nullptr;
}

// Called from a piece's destructor. A piece that is not on the list leaves no trace here, which
// lets RebuildPieces take a piece off first and record its trace itself.
void CLongChunkData::RemoveMeasureAssociation(CLongChunk* piece) {
    const auto it = std::find(m_Pieces.begin(), m_Pieces.end(), piece);
    if (it == m_Pieces.end())
        return;
    m_Pieces.erase(it);
    // A piece that goes with its measure (a bar taken away, an undone bar put back) leaves its trace, so the
    // measure made again under its id gets the piece again under its id. The measure's list is emptied before
    // its symbols go, so no follower is known: the piece comes back after the symbols at its place.
    if (const CMeasure* measure = piece->GetParentMeasure()) {
        const CLongChunkPieceTrace left{measure->GetID(), piece->GetID(), measure->GetFollowerID(piece)};
        // Traces are keyed by measure id and a newer one overwrites the older, so repeated removal
        // from the same measure doesn't make the list grow.
        const auto trace =
            std::find_if(m_PieceTraces.begin(), m_PieceTraces.end(),
                         [&left](const CLongChunkPieceTrace& t) { return t.measureId == left.measureId; });
        if (trace != m_PieceTraces.end())
            *trace = left;
        else
            m_PieceTraces.push_back(left);
    }
}

void CLongChunkData::SetStaffID(unsigned id) {
    PreparedLoadIDLists(*this, llCount)[llStaff].assign(1, id);
}

void CLongChunkData::SetEndsIDs(unsigned left, unsigned right) {
    PreparedLoadIDLists(*this, llCount)[llEnds] = {left, right};
}

void CLongChunkData::AddAssociatedID(unsigned id) {
    PreparedLoadIDLists(*this, llCount)[llMembers].push_back(id);
}

int CLongChunkData::GetNumAssociatedIDs() const {
    const IDLists& lists = GetLoadIDLists();
    return lists.size() == llCount ? static_cast<int>(lists[llMembers].size()) : 0;
}

// The byte is read as signed, so a stored 255 reaches VoiceFromRecord as -1 and not as a large
// voice number.
int CLongChunkData::ReadVoice(CENFLoader& loader) {
    int8_t stored = 0;
    loader.GetNumber(reinterpret_cast<char*>(&stored), 1);
    return VoiceFromRecord(stored);
}

namespace {

// Reads a two-byte count and then that many four-byte ids, into either a vector or a parked list.
// When the count can't be read or doesn't fit the record, the list is emptied and the answer is
// false.
template <typename List> bool LoadCountedIDsInto(CENFLoader& loader, List& ids) {
    const uint32_t count = ReadNumber(loader, 2);
    if (loader.HasError()) {
        ids.clear();
        return false;
    }
    // The count is checked against what is left of the record before anything is allocated. A
    // count of 65535 needs 262140 bytes; with 100 left the loader is set to error and the list is
    // not grown.
    if (static_cast<int64_t>(count) * 4 > loader.GetRecordRemaining()) {
        loader.SetError();
        ids.clear();
        return false;
    }
    // Every entry is read over, so a list that has its size already (a note's links, shaped before its record
    // is read) is not emptied and grown again.
    ids.resize(count);
    for (uint32_t& id : ids)
        id = ReadNumber(loader, 4);
    return !loader.HasError();
}

} // namespace

bool CLongChunkData::LoadCountedIDs(CENFLoader& loader, IDList& ids) {
    return LoadCountedIDsInto(loader, ids);
}

bool CLongChunkData::LoadCountedIDs(CENFLoader& loader, CLoadIDList ids) {
    return LoadCountedIDsInto(loader, ids);
}

// Gives the stored traces followed by one for each piece now standing in a measure, so whoever
// re-creates the symbol can restore present pieces as well as earlier ones. Pieces without a
// measure are left out.
CLongChunkPieceTraces CLongChunkData::GetPieceTraces() const {
    CLongChunkPieceTraces traces = m_PieceTraces;
    for (const CLongChunk* piece : m_Pieces)
        if (const CMeasure* measure = piece->GetParentMeasure())
            traces.push_back({measure->GetID(), piece->GetID(), measure->GetFollowerID(piece)});
    return traces;
}

// Makes the pieces match the measures from start to end, in that order. A piece already in a
// measure is kept, a missing one is made, and what remains is removed. If the span shrinks from
// measures 1-3 to 1-2, the third piece goes and leaves a trace; stretching it again brings that
// piece back under its old id. With start or end null all pieces go. The end must be reachable
// from start by GetNextMeasure, or the walk runs on to the last measure. Without an id generator
// existing pieces are kept but none are made.
void CLongChunkData::RebuildPieces(CMeasure* start, CMeasure* end) {
    CScoreIdGenerator* generator = m_pStaff ? m_pStaff->GetIDGen() : nullptr;
    std::list<CLongChunk*> scratch;
    scratch.swap(m_Pieces);
    if (start && end) {
        for (CMeasure* measure = start; measure; measure = measure->GetNextMeasure()) {
            const auto reused = std::find_if(scratch.begin(), scratch.end(), [measure](const CLongChunk* piece) {
                return piece->GetParentMeasure() == measure;
            });
            if (reused != scratch.end()) {
                m_Pieces.splice(m_Pieces.end(), scratch, reused);
            } else if (generator) {
                // A measure this symbol covered before gets its old piece back: same id, same place.
                const auto trace =
                    std::find_if(m_PieceTraces.begin(), m_PieceTraces.end(),
                                 [measure](const CLongChunkPieceTrace& t) { return t.measureId == measure->GetID(); });
                // The old id is reused only if no symbol in the measure carries it now; otherwise
                // the piece gets a new id, so that two symbols of a measure don't share one.
                const bool traced = trace != m_PieceTraces.end() && !measure->FindChunkByID(trace->pieceId);
                CLongChunk* piece = CreatePiece(traced ? trace->pieceId : generator->GetNewID());
                m_Pieces.push_back(piece);
                piece->InsertSelfToMeasure(measure);
                if (traced) {
                    // Insertion chooses its own place among symbols of equal position, so the move
                    // to the remembered follower has to come after it. The trace is spent once
                    // used.
                    measure->MoveChunkBefore(piece, trace->nextId);
                    m_PieceTraces.erase(trace);
                }
            }
            if (measure == end)
                break;
        }
    }
    // Pieces of measures the span no longer crosses. Each leaves the scratch list before it goes, so that its
    // destructor finds it in no list of ours; where it stood is kept for a piece made there again.
    while (!scratch.empty()) {
        CLongChunk* piece = scratch.front();
        scratch.pop_front();
        if (CMeasure* measure = piece->GetParentMeasure()) {
            const auto trace =
                std::find_if(m_PieceTraces.begin(), m_PieceTraces.end(),
                             [measure](const CLongChunkPieceTrace& t) { return t.measureId == measure->GetID(); });
            // The follower can be asked for only while the piece is still in its measure's list,
            // so the trace is taken before the removal below.
            const CLongChunkPieceTrace left{measure->GetID(), piece->GetID(), measure->GetFollowerID(piece)};
            if (trace != m_PieceTraces.end())
                *trace = left;
            else
                m_PieceTraces.push_back(left);
            piece->RemoveSelfFromMeasure(measure, true, nullptr);
        } else {
            delete piece;
        }
    }
}

// Gives each piece its extent and the length of the span before and after it. Take measure widths
// 100, 80 and 120 with startX 30 and endX 50: the pieces are 70, 80 and 50 long, the total is 200,
// the lengths before them are 0, 70 and 150, and those after are 130, 50 and 0.
void CLongChunkData::RecalculatePieces(int startX, int endX) {
    if (m_Pieces.empty())
        return;
    for (CLongChunk* piece : m_Pieces) {
        const CMeasure* measure = piece->GetParentMeasure();
        piece->SetGeometry(0, measure ? measure->GetCurrentWidth() : 0);
    }
    // Each call keeps the side it doesn't set by reading it back. When the span lies in one
    // measure both calls hit the same piece, which ends up running from startX to endX.
    m_Pieces.front()->SetGeometry(startX, m_Pieces.front()->GetEndX());
    m_Pieces.back()->SetGeometry(m_Pieces.back()->GetBeginX(), endX);

    // Lengths are summed in 64 bits: a damaged layout must not overflow them.
    int64_t before = 0;
    for (CLongChunk* piece : m_Pieces) {
        piece->SetLengths(static_cast<int>(before), piece->GetNextLength());
        before += static_cast<int64_t>(piece->GetEndX()) - piece->GetBeginX();
    }
    // The lower bound of 1 keeps the total positive even when the span has no width, for example
    // when startX equals endX in a single measure.
    const int64_t total = std::clamp<int64_t>(before, 1, INT32_MAX);
    m_nTotalLength = static_cast<int>(total);
    int64_t after = 0;
    for (auto it = m_Pieces.rbegin(); it != m_Pieces.rend(); ++it) {
        (*it)->SetLengths((*it)->GetPrevLength(), static_cast<int>(std::clamp<int64_t>(after, INT32_MIN, INT32_MAX)));
        after += static_cast<int64_t>((*it)->GetEndX()) - (*it)->GetBeginX();
    }
}

// Used when the anchors may have moved to other measures. A missing anchor passes null, which
// clears all pieces. Members and geometry follow in that order, after the pieces they depend on.
void CLongChunkData::RebuildBetweenAnchors() {
    RebuildPieces(m_pLeftEnd ? m_pLeftEnd->GetParentMeasure() : nullptr,
                  m_pRightEnd ? m_pRightEnd->GetParentMeasure() : nullptr);
    ReassociateMembers();
    RecalculateSelf();
}

void CLongChunkData::RecalculateBetweenAnchors() {
    if (!m_pLeftEnd || !m_pRightEnd)
        return;
    RecalculatePieces(spanwalk::AnchorX(m_pLeftEnd), spanwalk::AnchorX(m_pRightEnd));
}

// Removes the symbol as one named operation. detach is told whether changes are being recorded and
// runs first, while the symbol and its links still exist; after the deletion step only op is used,
// as the symbol may be gone. A null op skips the operation's frame but still detaches and deletes.
bool CLongChunkData::RemoveInStep(CScoreOperator* op, unsigned name, const std::function<void(bool)>& detach) {
    if (op)
        op->BeginOperation(name);
    detach(CScoreOperator::IsRecording(op));
    RecordOrApply<COpLongChunkDel>(op, this);
    if (op)
        op->FinishOperation();
    return true;
}

// --- CLongChunkEnd ---

CLongChunkEnd::~CLongChunkEnd() {
    if (m_pData)
        m_pData->RemoveEnd(this);
    m_pData = nullptr;
}

void CLongChunkEnd::ToCopy(bool on) {
    CMeasureChunk::ToCopy(on);
    // The comparison ends the exchange of marks: by the time the data calls back, its mark already
    // equals the requested one.
    if (m_pData && m_pData->IsToCopy() != on)
        m_pData->ToCopy(on);
}

void CLongChunkEnd::PrepareLoadData() {
    CMeasureChunk::PrepareLoadData();
    GetLoadIDLists()[kDataList].resize(1);
}

void CLongChunkEnd::Load(CENFLoader& loader) {
    // The base prepares the lists (through PrepareLoadData) and reads the measure-symbol part.
    CMeasureChunk::Load(loader);
    GetLoadIDLists()[kDataList][0] = ReadNumber(loader, 4);
}

void CLongChunkEnd::ConnectSelfTo(CScoreObject* object) {
    if (!object)
        return;
    const IDLists& lists = GetLoadIDLists();
    // The parked id is compared before the cast, and a matching data object is not passed to the
    // base even when it doesn't list this anchor. An object with that id which is no data goes on
    // to the base like any other.
    if (lists.size() > kDataList && !lists[kDataList].empty() && object->GetID() == lists[kDataList][0]) {
        // Attached only by a data that names this anchor as one of its ends: the data decides which end.
        if (auto* data = CastByClass<CLongChunkData>(object)) {
            if (data->IsOnList(CLongChunkData::llEnds, GetID()))
                data->SetEnd(this);
            return;
        }
    }
    CMeasureChunk::ConnectSelfTo(object);
}

void CLongChunkEnd::Draw(CScoreDC*, CStaffRect*, unsigned, bool) {}

// Removing one anchor removes the whole symbol, since a span can't stand on one end. A detached
// anchor answers false and stays.
bool CLongChunkEnd::Remove(CScoreOperator* op, CStaffRect*) {
    return m_pData ? m_pData->Remove(op, nullptr) : false;
}

int CLongChunkEnd::GetVoice() const {
    return m_pData ? m_pData->GetVoice() : -1;
}

void CLongChunkEnd::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CMeasureChunk::SaveContents(saver, selectedOnly);
    WriteNumber(saver, m_pData ? m_pData->GetID() : 0, 4);
}

void CLongChunkEnd::CalculateChunkRectangles(CRectManager<CStaffRect>*, int, int, std::list<int>&, int) {}

int CLongChunkEnd::GetMainCommand(CStaffRect*) {
    return 0;
}

// Unlike the data's version, a voice of -1 matches nothing here, and neither does a detached
// anchor.
void CLongChunkEnd::ToCopyVoices(const int* voices, int count, bool) {
    if (!voices || !m_pData)
        return;
    const int voice = m_pData->GetVoice();
    for (int i = 0; i < count; ++i)
        if (voice != -1 && voices[i] == voice)
            ToCopy(true);
}

bool CLongChunkEnd::IsLeftEnd() const {
    return m_pData && m_pData->GetLeftEnd() == this;
}

bool CLongChunkEnd::IsRightEnd() const {
    return m_pData && m_pData->GetRightEnd() == this;
}

void CLongChunkEnd::SetLongChunkDataID(unsigned id) {
    IDLists& lists = GetLoadIDLists();
    // The lists are shaped only when they don't have the expected form yet, which makes the write
    // below valid for an anchor that was created rather than loaded.
    if (lists.size() != 3 || lists[0].size() != 1 || lists[kDataList].size() != 1)
        PrepareLoadData();
    GetLoadIDLists()[kDataList][0] = id;
}

// --- CLongChunk ---

CLongChunk::CLongChunk(unsigned id, unsigned tag, CLongChunkData* data) : CMeasureChunk(id, tag), m_pData(data) {
    SetLogicalPos(kPiecePosition);
}

CLongChunk::~CLongChunk() {
    if (m_pData)
        m_pData->RemoveMeasureAssociation(this);
}

// Visibility belongs to the whole symbol: while attached, a piece reads and changes the data's
// flag, so hiding one piece hides them all. Its own flag counts only once it is detached.
bool CLongChunk::IsHidden() const {
    return m_pData ? m_pData->IsHidden() : m_bHidden;
}

void CLongChunk::SetHiddenDirect(bool hidden) {
    if (m_pData)
        m_pData->SetHiddenDirect(hidden);
    else
        m_bHidden = hidden;
}

void CLongChunk::ChangeVoice(CScoreOperator* op, int voice) {
    if (m_pData)
        m_pData->ChangeVoice(op, voice);
}

// Pieces write no record and read none; they are derived again from the anchors.
void CLongChunk::Load(CENFLoader&) {}

void CLongChunk::Save(CENFSaver&, bool) {}

void CLongChunk::SaveSubChunks(CENFSaver&, bool) {}

unsigned CLongChunk::GetImportantID() const {
    return m_pData ? m_pData->GetID() : GetID();
}

bool CLongChunk::IsFirst() const {
    return m_pData && m_pData->GetFirstMeasureAssociation() == this;
}

bool CLongChunk::IsLast() const {
    return m_pData && m_pData->GetLastMeasureAssociation() == this;
}

int CLongChunk::GetBasePitchEx() const {
    return m_pData ? m_pData->GetBasePitchEx() : 0;
}

// The symbol's end offset shifts its far end, so pieces before the last see that much more length
// ahead: 130 with an offset of 5 gives 135. The last piece gets the offset from GetEndOffset
// instead. GetPrevLengthWithOffset mirrors this with a minus sign, so 70 with a begin offset of 4
// gives 66.
int CLongChunk::GetNextLengthWithOffset(int lineDistance) const {
    return m_nNextLength + (IsLast() || !m_pData ? 0 : m_pData->GetEndOffset(lineDistance));
}

int CLongChunk::GetPrevLengthWithOffset(int lineDistance) const {
    return m_nPrevLength - (IsFirst() || !m_pData ? 0 : m_pData->GetBegOffset(lineDistance));
}

int CLongChunk::GetBegOffset(int lineDistance) const {
    return IsFirst() ? m_pData->GetBegOffset(lineDistance) : 0;
}

int CLongChunk::GetEndOffset(int lineDistance) const {
    return IsLast() ? m_pData->GetEndOffset(lineDistance) : 0;
}

CScore* CLongChunk::GetScore() const {
    const CMeasure* measure = GetParentMeasure();
    return measure ? measure->GetScore() : nullptr;
}

void CLongChunk::HighlightAssociated(bool on) {
    if (m_pData)
        m_pData->HighlightAssociated(on);
}

// --- CMeasure: a piece put back where it stood ---

bool CMeasure::MoveChunkToIndex(CMeasureChunk* chunk, int index) {
    const auto from = std::find(m_Chunks.begin(), m_Chunks.end(), chunk);
    if (from == m_Chunks.end() || index < 0 || static_cast<size_t>(index) >= m_Chunks.size())
        return false;
    const auto home = m_Chunks.erase(from);
    const auto to = std::next(m_Chunks.begin(), index);
    const int pos = chunk->GetLogicalPos();
    const bool sorted = (to == m_Chunks.begin() || (*std::prev(to))->GetLogicalPos() <= pos) &&
                        (to == m_Chunks.end() || (*to)->GetLogicalPos() >= pos);
    m_Chunks.insert(sorted ? to : home, chunk);
    return sorted;
}

// 0 stands both for a symbol that is last and for one not in the list; MoveChunkBefore takes 0 as
// a request to leave the order alone.
unsigned CMeasure::GetFollowerID(const CMeasureChunk* chunk) const {
    const auto it = std::find(m_Chunks.begin(), m_Chunks.end(), chunk);
    if (it == m_Chunks.end() || std::next(it) == m_Chunks.end())
        return 0;
    return (*std::next(it))->GetID();
}

bool CMeasure::MoveChunkBefore(CMeasureChunk* chunk, unsigned nextId) {
    if (nextId == 0)
        return false;
    int index = 0;
    // The moved symbol itself is not counted, which matches the index MoveChunkToIndex expects. In
    // the order X, Y, P with Y as follower, the index is 1 and the result is X, P, Y. A follower
    // no longer in the measure leaves the order unchanged.
    for (const CMeasureChunk* other : m_Chunks) {
        if (other->GetID() == nextId && other != chunk)
            return MoveChunkToIndex(chunk, index);
        if (other != chunk)
            ++index;
    }
    return false;
}

} // namespace nv
