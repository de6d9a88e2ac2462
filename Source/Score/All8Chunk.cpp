#include "Source/Score/All8Chunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Operations/LongChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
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

namespace nv {

namespace {

int All8Clamp(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

int All8Position(LongChunkSubType subType) {
    return subType == lcsOttavaBasso ? CAll8ChunkData::kBelowPosition : CAll8ChunkData::kAbovePosition;
}

} // namespace

// --- CAll8ChunkData ---

CAll8ChunkData::CAll8ChunkData(unsigned id, LongChunkSubType subType)
    : CLongChunkData(id, kTag), m_nBasePosition(All8Position(subType)), m_eSubType(subType) {}

CAll8ChunkData::~CAll8ChunkData() {
    DeassociateAllStems();
}

CAll8ChunkData* CAll8ChunkData::Create(CScoreOperator* op, CMeasure* m1, int pos1, CMeasure* m2, int pos2,
                                       LongChunkSubType subType) {
    CStaff* staff = m1 ? m1->GetStaff() : nullptr;
    if (!staff || !m2 || !op)
        return nullptr;
    CScoreIdGenerator* generator = staff->GetIDGen();
    const bool recording = CScoreOperator::IsRecording(op);
    auto newID = [&](bool forAnchor) -> unsigned {
        if (!forAnchor || recording || !generator)
            return op->GetNewID();
        return generator->GetNewID();
    };
    const unsigned id = newID(false);
    if (id == 0)
        return nullptr;
    RecordOrApply<COpLongChunkCreate>(op, staff, kTag, id, subType);
    auto* line = dynamic_cast<CAll8ChunkData*>(staff->FindLongChunkByID(id));
    if (!line)
        return nullptr;
    RecordOrApply<COpLongChunkEndCreate>(op, line, m1, kLeftTag, newID(true), pos1);
    RecordOrApply<COpLongChunkEndCreate>(op, line, m2, kRightTag, newID(true), pos2);
    return line;
}

void CAll8ChunkData::Load(CENFLoader& loader) {
    CLongChunkData::Load(loader);
    const uint32_t subType = ReadNumber(loader, 2);
    const int voice = ReadVoice(loader);
    const uint32_t base = ReadNumber(loader, 4);
    if (loader.HasError())
        return;
    m_eSubType = static_cast<LongChunkSubType>(subType);
    m_nVoice = voice;
    m_nBasePosition = static_cast<int>(base);
}

void CAll8ChunkData::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CLongChunkData::SaveContents(saver, selectedOnly);
    WriteNumber(saver, static_cast<uint32_t>(m_eSubType) & 0xFFFF, 2);
    WriteNumber(saver, static_cast<uint32_t>(static_cast<uint8_t>(static_cast<int8_t>(m_nVoice))), 1);
    WriteNumber(saver, static_cast<uint32_t>(m_nBasePosition), 4);
}

void CAll8ChunkData::CheckMeasures() {
    RebuildPieces(GetLeftEnd() ? GetLeftEnd()->GetParentMeasure() : nullptr,
                  GetRightEnd() ? GetRightEnd()->GetParentMeasure() : nullptr);
    ReassociateStems();
    RecalculateSelf();
}

void CAll8ChunkData::RecalculateSelf() {
    if (!GetLeftEnd() || !GetRightEnd())
        return;
    RecalculatePieces(spanwalk::AnchorX(GetLeftEnd()), spanwalk::AnchorX(GetRightEnd()));
}

void CAll8ChunkData::SetEnd(CLongChunkEnd* end) {
    AttachEnd(end);
}

bool CAll8ChunkData::Remove(CScoreOperator* op, CStaffRect*) {
    const bool recording = CScoreOperator::IsRecording(op);
    if (op)
        op->BeginOperation(IsAlto() ? IDS_DELETE_OTTAVA_ALTO : IDS_DELETE_OTTAVA_BASO);
    if (recording) {
        ChangeVoice(op, -1);
        SetHidden(op, false);
        // The height a new line of this subtype gets, so that undoing the deletion gives back the present one.
        SetBasePitchExOp(op, All8Position(m_eSubType));
    }
    for (CLongChunkEnd* end : {GetLeftEnd(), GetRightEnd()}) {
        if (!end)
            continue;
        if (recording && end->GetParentMeasure())
            op->ExecuteAtom(new COpLongChunkEndDel(end));
        else
            COpLongChunkEndDel::DoIt(end);
    }
    RecordOrApply<COpLongChunkDel>(op, this);
    if (op)
        op->FinishOperation();
    return true;
}

void CAll8ChunkData::SetVoiceDirect(int voice) {
    m_nVoice = VoiceFromRecord(voice);
}

int CAll8ChunkData::GetEndOffset(int lineDistance) const {
    return lineDistance * 9 / 8;
}

void CAll8ChunkData::CopyParametersFrom(CScoreOperator* op, CLongChunkData* other) {
    if (other && other != this)
        ChangeVoice(op, other->GetVoice());
}

void CAll8ChunkData::HighlightAssociated(bool on) {
    for (CStemChunk* stem : m_Stems) {
        if (on)
            stem->Highlight();
        else
            stem->Unhighlight();
    }
}

void CAll8ChunkData::AssociateStem(CStemChunk* stem) {
    if (!stem)
        return;
    if (std::find(m_Stems.begin(), m_Stems.end(), stem) == m_Stems.end())
        m_Stems.push_back(stem);
    const std::vector<CAll8ChunkData*>& lines = stem->GetAll8s();
    if (std::find(lines.begin(), lines.end(), this) == lines.end())
        stem->AssociateAll8(this);
}

void CAll8ChunkData::DeassociateStem(CStemChunk* stem) {
    const auto it = std::find(m_Stems.begin(), m_Stems.end(), stem);
    if (it == m_Stems.end())
        return;
    m_Stems.erase(it);
    stem->DeassociateAll8(this);
}

void CAll8ChunkData::DeassociateAllStems() {
    const std::vector<CStemChunk*> stems = m_Stems;
    for (CStemChunk* stem : stems)
        stem->DeassociateAll8(this);
    m_Stems.clear();
}

void CAll8ChunkData::ForgetStem(CStemChunk* stem) {
    m_Stems.erase(std::remove(m_Stems.begin(), m_Stems.end(), stem), m_Stems.end());
}

void CAll8ChunkData::ReassociateStems() {
    DeassociateAllStems();
    spanwalk::ForEachVerticalEvent(GetLeftEnd(), GetRightEnd(), [this](CVerticalEventChunk* ve) {
        spanwalk::ForEachSlot(m_nVoice, [&](int slot) {
            // Plain stems only: rests sound nothing and tablature stems take their pitch from the fret.
            auto* stem = dynamic_cast<CStemChunk*>(ve->GetStem(slot));
            if (stem && stem->GetTag() == CStemChunk::kTag)
                stem->AssociateAll8(this);
        });
    });
}

bool CAll8ChunkData::IsFirst(const CLongChunk* piece) const {
    return piece && GetFirstMeasureAssociation() == piece;
}

bool CAll8ChunkData::IsLast(const CLongChunk* piece) const {
    return piece && GetLastMeasureAssociation() == piece;
}

bool CAll8ChunkData::IsFirst(const CVerticalEventChunk* ve) const {
    return ve && !m_Stems.empty() && m_Stems.front()->GetVerticalEvent() == ve;
}

bool CAll8ChunkData::IsLast(const CVerticalEventChunk* ve) const {
    return ve && !m_Stems.empty() && m_Stems.back()->GetVerticalEvent() == ve;
}

CLongChunk* CAll8ChunkData::CreatePiece(unsigned id) {
    return new CAll8Chunk(id, this);
}

// --- CStemChunk's ottava links ---

void CStemChunk::AssociateAll8(CAll8ChunkData* line) {
    if (!line)
        return;
    if (std::find(m_All8s.begin(), m_All8s.end(), line) == m_All8s.end())
        m_All8s.push_back(line);
    line->AssociateStem(this);
}

void CStemChunk::DeassociateAll8(CAll8ChunkData* line) {
    const auto it = std::find(m_All8s.begin(), m_All8s.end(), line);
    if (it == m_All8s.end())
        return;
    m_All8s.erase(it);
    line->DeassociateStem(this);
}

// --- CAll8Chunk ---

CAll8ChunkData* CAll8Chunk::GetAll8Data() const {
    return static_cast<CAll8ChunkData*>(GetLongChunkData());
}

int CAll8Chunk::GetVoice() const {
    const CAll8ChunkData* line = GetAll8Data();
    return line ? line->GetVoice() : -1;
}

bool CAll8Chunk::IsSelected() const {
    const CAll8ChunkData* line = GetAll8Data();
    return line ? line->IsSelected() : CLongChunk::IsSelected();
}

void CAll8Chunk::Select() {
    if (CAll8ChunkData* line = GetAll8Data())
        line->Select();
}

void CAll8Chunk::Unselect() {
    if (CAll8ChunkData* line = GetAll8Data())
        line->Unselect();
}

bool CAll8Chunk::Remove(CScoreOperator* op, CStaffRect* rect) {
    CAll8ChunkData* line = GetAll8Data();
    return line ? line->Remove(op, rect) : false;
}

bool CAll8Chunk::IsFirst() const {
    const CAll8ChunkData* line = GetAll8Data();
    return line && line->IsFirst(this);
}

bool CAll8Chunk::IsLast() const {
    const CAll8ChunkData* line = GetAll8Data();
    return line && line->IsLast(this);
}

int CAll8Chunk::GetMainCommand(CStaffRect*) {
    const CAll8ChunkData* line = GetAll8Data();
    return line && line->IsAlto() ? CAll8ChunkData::kAltoCommand : CAll8ChunkData::kBassoCommand;
}

bool CAll8Chunk::IsOperationRealizable(CStaffRect*, unsigned flags, int command, int extra) {
    if (extra & 1)
        return true;
    if ((flags & kDeleteMode) &&
        (command == 0 || command == CAll8ChunkData::kAltoCommand || command == CAll8ChunkData::kBassoCommand))
        return true;
    if (flags & (kSelectMode | kStemSelectMode | kArrowMode))
        return true;
    return (flags & kInsertMode) && (flags & kHiddenSymbolsMode) && command == 0;
}

void CAll8Chunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool) {
    const CAll8ChunkData* line = GetAll8Data();
    if (!dc || !rect || !line)
        return;
    if (line->IsSelected())
        flags |= CScoreDC::kDrawSelected;
    const CRect& r = rect->GetRect();
    dc->SetDefaultColor(flags, GetVoice(), 0);
    // The drawing context takes the basso form's flag.
    dc->DrawAll8(IsFirst(), All8Clamp(static_cast<long long>(r.left) - GetPrevLength()), r.left, r.right,
                 All8Clamp(static_cast<long long>(r.right) + GetNextLengthWithOffset(rect->GetLineDistance())),
                 !line->IsAlto(), line->GetBasePitchEx());
    dc->RestoreColor(1);
}

void CAll8Chunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int lineDistance,
                                          std::list<int>& indexes, int) {
    const CAll8ChunkData* line = GetAll8Data();
    if (!pool || !line)
        return;
    const long long begin = static_cast<long long>(xOffset) + GetBeginX();
    const long long end = static_cast<long long>(xOffset) + GetEndX() + GetEndOffset(lineDistance);
    const long long base = line->GetBasePitchEx();
    const int index = pool->Take();
    if (CStaffRect* r = pool->GetAt(index)) {
        r->Set(this, All8Clamp(begin), All8Clamp(base + 256), All8Clamp(end), All8Clamp(base - 256), All8Clamp(begin));
        indexes.push_back(index);
    }
}

} // namespace nv
