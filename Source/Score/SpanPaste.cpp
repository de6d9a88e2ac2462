// Spanning symbols of the clipboard's copy pasting themselves onto a target row: each is created anew and joins
// the pasted copies of what it spans, which the paste map knows by the ids of the originals.
#include "Source/Operations/ArcAtoms.h"
#include "Source/Operations/LongChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SlurTrillAtoms.h"
#include "Source/Score/AccelerandoChunk.h"
#include "Source/Score/All8Chunk.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/DynamicSpanChunk.h"
#include "Source/Score/GlissChunk.h"
#include "Source/Score/LongPedalChunk.h"
#include "Source/Score/LongTremoloChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/OssiaChunk.h"
#include "Source/Score/SlurChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TabulatureStemChunk.h"
#include "Source/Score/TieChunk.h"
#include "Source/Score/TrillChunk.h"
#include "Source/Score/TupletChunk.h"
#include "Source/UI/ClipboardData.h"

#include <vector>

namespace nv {

namespace {

// A spanning symbol of the tag created on staff under a new id from the operator; null when it is not there.
CLongChunkData* CreateSpan(CStaff* staff, CScoreOperator* op, unsigned tag, LongChunkSubType subType = lcsNone) {
    const unsigned id = op->GetNewID();
    op->ExecuteAtom(new COpLongChunkCreate(staff, tag, id, subType));
    return staff->FindLongChunkByID(id);
}

// Where a pasted anchor lands: the measure that the map recorded for the part of the source measure holding the
// anchor, at the anchor's position plus shift. A position past the measure's end drops by whole measures as far
// as following measures exist, but the anchor stays in the measure the map gave.
bool MapAnchor(const CLongChunkEnd* end, const CPasteAssociationsMap& map, int shift, CMeasure*& measure, int& pos) {
    const CMeasure* source = end ? end->GetParentMeasure() : nullptr;
    measure = source ? map.findMeasure(source->GetID(), end->GetLogicalPos()) : nullptr;
    if (!measure)
        return false;
    pos = end->GetLogicalPos() + shift;
    if (pos > kFullWidth) {
        pos -= kFullWidth;
        for (const CMeasure* next = measure->GetNextMeasure(); pos > kFullWidth && next; next = next->GetNextMeasure())
            pos -= kFullWidth;
    }
    return true;
}

// The tag of a span's left or right anchor: the span's tag with '[' or ']' in place of its last letter.
unsigned AnchorTag(unsigned spanTag, char side) {
    return (spanTag & ~0xFFu) | static_cast<unsigned char>(side);
}

// The paste that every anchored span shares: a new span of the source's tag and subtype on staff, its anchors
// where the map puts the source's, then the source's parameters. Answers the new span. A span whose anchors
// can't both be placed is not made at all: without anchors it would have no pieces, draw nothing and could not
// be picked, yet it would stay in the row's list and in the file.
CLongChunkData* PasteAnchoredSpan(CLongChunkData& source, CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map,
                                  int shift) {
    if (!staff || !op || !map)
        return nullptr;
    CMeasure* left = nullptr;
    CMeasure* right = nullptr;
    int leftPos = 0;
    int rightPos = 0;
    if (!MapAnchor(source.GetLeftEnd(), *map, shift, left, leftPos) ||
        !MapAnchor(source.GetRightEnd(), *map, shift, right, rightPos))
        return nullptr;
    if (rightPos < leftPos && left == right)
        rightPos = kFullWidth;
    CLongChunkData* copy = CreateSpan(staff, op, source.GetTag(), source.GetLongChunkSubType());
    if (!copy || copy->GetTag() != source.GetTag())
        return nullptr;
    op->ExecuteAtom(new COpLongChunkEndCreate(copy, left, AnchorTag(source.GetTag(), '['), op->GetNewID(), leftPos));
    op->ExecuteAtom(new COpLongChunkEndCreate(copy, right, AnchorTag(source.GetTag(), ']'), op->GetNewID(), rightPos));
    copy->CopyParametersFrom(op, &source);
    return copy;
}

// The pasted copy of a member of a span: the object the map holds for the member's id, when it is of the
// member's own class (a note pasted onto a tablature row becomes a tablature note, which no span of notes takes).
template <class Member> Member* PastedMember(const CPasteAssociationsMap& map, const Member* member) {
    return member ? dynamic_cast<Member*>(map.find(member->GetID())) : nullptr;
}

// The staff pitch of the first note of a plain stem, without the relation bits other than the staff's own.
bool FirstNotePitch(const CDurationChunk* chunk, int& pitch) {
    if (!chunk || chunk->GetTag() != CStemChunk::kTag)
        return false;
    const auto* stem = static_cast<const CStemChunk*>(chunk);
    if (stem->GetNotes().empty())
        return false;
    pitch = stem->GetNotes().front()->GetPitch() & 0xD0FFFF;
    return true;
}

} // namespace

void CBeamChunkData::PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int, int) {
    if (!staff || !op || !map)
        return;
    CLongChunkData* created = CreateSpan(staff, op, kTag);
    if (!created || created->GetTag() != kTag)
        return;
    auto* beam = static_cast<CBeamChunkData*>(created);
    const std::vector<CDurationChunk*> stems(m_Stems);
    for (CDurationChunk* stem : stems)
        if (CScoreObject* pasted = map->find(stem->GetID()))
            op->ExecuteAtom(new COpLongChunkAssociate(beam, pasted));

    // The ends keep their distance to the first note, wherever the copy of that note now stands.
    int sourcePitch = 0;
    int copyPitch = 0;
    const CDurationChunk* sourceFirst = stems.empty() ? nullptr : stems.front();
    const CDurationChunk* copyFirst = beam->GetFirstStem();
    if (FirstNotePitch(sourceFirst, sourcePitch) && FirstNotePitch(copyFirst, copyPitch)) {
        const int shift = (copyPitch - sourcePitch) * 256;
        op->ExecuteAtom(new COpBeamPitchEx(beam, true, m_nLeftPitchEx + shift));
        op->ExecuteAtom(new COpBeamPitchEx(beam, false, m_nRightPitchEx + shift));
    } else if (sourceFirst && sourceFirst->GetTag() == CTabulatureStemChunk::kTag && copyFirst &&
               copyFirst->GetTag() == CStemChunk::kTag) {
        beam->GetPitchesFromStems(op);
    }
}

void CTieChunkData::PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int, int) {
    if (!staff || !op || !map || staff->IsTabulature())
        return;
    CLongChunkData* tie = CreateSpan(staff, op, kTag);
    if (!tie)
        return;
    for (CNoteChunk* note : {m_pStartNote, m_pEndNote})
        if (CScoreObject* pasted = note ? map->find(note->GetID()) : nullptr)
            op->ExecuteAtom(new COpLongChunkAssociate(tie, pasted));
}

void CHairpinChunkData::PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int, int shift) {
    PasteAnchoredSpan(*this, staff, op, map, shift);
}

void CCrescendoChunkData::PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int,
                                          int shift) {
    PasteAnchoredSpan(*this, staff, op, map, shift);
}

void CAccelerandoChunkData::PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int,
                                            int shift) {
    PasteAnchoredSpan(*this, staff, op, map, shift);
}

void CAll8ChunkData::PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int, int shift) {
    PasteAnchoredSpan(*this, staff, op, map, shift);
}

void CSlurChunkData::PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int, int shift) {
    if (!staff || !op || !map || staff->IsTabulature())
        return;
    CMeasure* left = nullptr;
    CMeasure* right = nullptr;
    int leftPos = 0;
    int rightPos = 0;
    if (!MapAnchor(GetLeftEnd(), *map, shift, left, leftPos) || !MapAnchor(GetRightEnd(), *map, shift, right, rightPos))
        return;
    if (staff->FindMeasure(left) > staff->FindMeasure(right))
        return;
    if (rightPos < leftPos && left == right)
        rightPos = kFullWidth;
    CLongChunkData* created = CreateSpan(staff, op, kTag);
    if (!created || created->GetTag() != kTag)
        return;
    auto* copy = static_cast<CSlurChunkData*>(created);
    op->ExecuteAtom(new COpLongChunkEndCreate(copy, left, kLeftTag, op->GetNewID(), leftPos));
    op->ExecuteAtom(new COpLongChunkEndCreate(copy, right, kRightTag, op->GetNewID(), rightPos));
    copy->CopyParametersFrom(op, this);
    copy->ReassociateStems();

    // The curve keeps its distance to the first note, wherever the copy of that note now stands.
    int sourcePitch = 0;
    int copyPitch = 0;
    if (!FirstNotePitch(GetFirstStem(), sourcePitch) || !FirstNotePitch(copy->GetFirstStem(), copyPitch))
        return;
    const int delta = (copyPitch - sourcePitch) * 256;
    for (int point : {0, 3}) {
        const CPoint p = GetPoint(point);
        op->ExecuteAtom(new COpArcChangePoint(copy, point, CPoint(p.x, p.y + delta)));
    }
}

void CTupletChunkData::PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int, int shift) {
    auto* copy = static_cast<CTupletChunkData*>(PasteAnchoredSpan(*this, staff, op, map, shift));
    if (!copy)
        return;
    // The bracket stays where it was drawn over the same notes.
    for (int param : {tpLeftPosition, tpRightPosition})
        if (copy->GetParam(param) != GetParam(param))
            copy->SetParam(op, param, GetParam(param));
}

void CTrillChunkData::PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int, int shift) {
    auto* copy = static_cast<CTrillChunkData*>(PasteAnchoredSpan(*this, staff, op, map, shift));
    if (!copy)
        return;
    // The sign keeps its accidental and its height: a copy reads as the trill that was copied.
    if (copy->GetAccidental() != m_nAccidental)
        op->ExecuteAtom(new COpTrillChangeAccdt(copy, m_nAccidental));
    if (copy->GetBasePitchEx() != m_nBasePosition)
        copy->SetBasePitchExOp(op, m_nBasePosition);
}

void COssiaChunkData::PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int, int shift) {
    PasteAnchoredSpan(*this, staff, op, map, shift);
}

bool CLongTremoloChunkData::IsToCopy() const {
    return m_pFirst && m_pSecond && m_pFirst->IsToCopy() && m_pSecond->IsToCopy();
}

void CLongTremoloChunkData::PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int, int) {
    if (!staff || !op || !map)
        return;
    CStemChunk* first = PastedMember(*map, m_pFirst);
    CStemChunk* second = PastedMember(*map, m_pSecond);
    if (!first || !second)
        return;
    CLongChunkData* created = CreateSpan(staff, op, kTag);
    if (!created || created->GetTag() != kTag)
        return;
    auto* copy = static_cast<CLongTremoloChunkData*>(created);
    copy->SetProperty(op, lcpTremoloStrokes, m_nStrokes);
    copy->AssociateStem(op, first);
    copy->AssociateStem(op, second);
}

void CGlissChunkData::PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int, int) {
    if (!staff || !op || !map)
        return;
    CNoteChunk* start = PastedMember(*map, m_pStartNote);
    CNoteChunk* end = PastedMember(*map, m_pEndNote);
    if (!start || !end)
        return;
    CLongChunkData* copy = CreateSpan(staff, op, kTag);
    if (!copy || copy->GetTag() != kTag)
        return;
    op->ExecuteAtom(new COpLongChunkAssociate(copy, start));
    op->ExecuteAtom(new COpLongChunkAssociate(copy, end));
}

void CLongPedalChunkData::PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int,
                                          int shift) {
    if (!staff || !op || !map)
        return;
    struct Place {
        CMeasure* measure;
        int pos;
    };
    std::vector<Place> places;
    for (const CLongPedalStepChunk* step : m_Steps) {
        Place place{nullptr, 0};
        if (MapAnchor(step, *map, shift, place.measure, place.pos))
            places.push_back(place);
    }
    // A line needs two steps; one with fewer would be removed as useless by the next clean-up anyway.
    if (places.size() < 2)
        return;
    // The copy keeps the kind of line: a plain bracket pasted must not come out notched.
    CLongChunkData* created = CreateSpan(staff, op, kTag, m_eSubType);
    if (!created || created->GetTag() != kTag)
        return;
    auto* copy = static_cast<CLongPedalChunkData*>(created);
    copy->CopyParametersFrom(op, this);
    for (const Place& place : places)
        CLongPedalStepChunk::Create(op, place.measure, place.pos, copy);
}

} // namespace nv
