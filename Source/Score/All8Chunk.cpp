/*
 * Ties an octave line's data to the stems it covers and to the pieces that show it in each
 * measure. The data object holds subtype, voice and base height; a piece copies none of them but
 * asks the data object each time it is laid out or drawn. Links between line and stem are kept on
 * both sides, so the stem's half goes through the same helpers with the line's own associate and
 * deassociate methods. Loading and saving use one field order, and the two must change together.
 */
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

// Coordinates are summed in 64 bits and narrowed here, so an extreme base height read from a file
// saturates: INT_MAX + 256 gives INT_MAX instead of overflowing.
int All8Clamp(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Any subtype but lcsOttavaBasso, lcsNone included, starts above the staff.
int All8Position(LongChunkSubType subType) {
    return subType == lcsOttavaBasso ? CAll8ChunkData::kBelowPosition : CAll8ChunkData::kAbovePosition;
}

} // namespace

// --- CAll8ChunkData ---

CAll8ChunkData::CAll8ChunkData(unsigned id, LongChunkSubType subType)
    : CStemSpanData(-1, All8Position(subType), id, kTag), m_eSubType(subType) {}

// Stems hold links to this line, so these go first; otherwise a stem would keep a pointer to a
// deleted object.
CAll8ChunkData::~CAll8ChunkData() {
    DeassociateAllStems();
}

CAll8ChunkData* CAll8ChunkData::Create(CScoreOperator* op, CMeasure* m1, int pos1, CMeasure* m2, int pos2,
                                       LongChunkSubType subType) {
    return spanwalk::CreateAnchored<CAll8ChunkData>(op, m1, pos1, m2, pos2, subType);
}

void CAll8ChunkData::Load(CENFLoader& loader) {
    CLongChunkData::Load(loader);
    const uint32_t subType = ReadNumber(loader, 2);
    const int voice = ReadVoice(loader);
    const uint32_t base = ReadNumber(loader, 4);
    // All fields are read before one is stored, so a record that breaks off leaves subtype, voice
    // and height as they were.
    if (loader.HasError())
        return;
    m_eSubType = static_cast<LongChunkSubType>(subType);
    m_nVoice = voice;
    m_nBasePosition = static_cast<int>(base);
}

void CAll8ChunkData::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CLongChunkData::SaveContents(saver, selectedOnly);
    WriteNumber(saver, static_cast<uint32_t>(m_eSubType) & 0xFFFF, 2);
    // The voice takes one byte, with -1 written as 255.
    WriteNumber(saver, static_cast<uint32_t>(static_cast<uint8_t>(static_cast<int8_t>(m_nVoice))), 1);
    WriteNumber(saver, static_cast<uint32_t>(m_nBasePosition), 4);
}

bool CAll8ChunkData::Remove(CScoreOperator* op, CStaffRect*) {
    return RemoveInStep(op, IsAlto() ? IDS_DELETE_OTTAVA_ALTO : IDS_DELETE_OTTAVA_BASO, [&](bool recording) {
        // The resets serve undo alone, so they are skipped when nothing is recorded; the anchors
        // go in both cases.
        if (recording) {
            ChangeVoice(op, -1);
            SetHidden(op, false);
            // The height a new line of this subtype gets, so that undoing the deletion gives back the present one.
            SetBasePitchExOp(op, All8Position(m_eSubType));
        }
        spanwalk::DeleteAnchors(op, recording, this);
    });
}

void CAll8ChunkData::CopyParametersFrom(CScoreOperator* op, CLongChunkData* other) {
    if (other && other != this)
        ChangeVoice(op, other->GetVoice());
}

// Old links are dropped first, so the call can be repeated after an anchor or the voice changes.
void CAll8ChunkData::ReassociateStems() {
    DeassociateAllStems();
    // Plain stems only: rests sound nothing and tablature stems take their pitch from the fret.
    AssociateStemsBetweenAnchors(true);
}

CLongChunk* CAll8ChunkData::CreatePiece(unsigned id) {
    return new CAll8Chunk(id, this);
}

// --- CStemChunk's ottava links ---

void CStemChunk::AssociateAll8(CAll8ChunkData* line) {
    spanwalk::AttachSymbol(m_Spans.Take().all8s, line, this, &CAll8ChunkData::AssociateStem);
}

void CStemChunk::DeassociateAll8(CAll8ChunkData* line) {
    if (Spans* spans = m_Spans.Find())
        spanwalk::Detach(spans->all8s, line, this, &CAll8ChunkData::DeassociateStem);
}

// --- CAll8Chunk ---

CAll8ChunkData* CAll8Chunk::GetAll8Data() const {
    // The cast holds because the constructor of a piece accepts only a CAll8ChunkData.
    return static_cast<CAll8ChunkData*>(GetLongChunkData());
}

int CAll8Chunk::GetMainCommand(CStaffRect*) {
    const CAll8ChunkData* line = GetAll8Data();
    return line && line->IsAlto() ? CAll8ChunkData::kAltoCommand : CAll8ChunkData::kBassoCommand;
}

bool CAll8Chunk::IsOperationRealizable(CStaffRect*, unsigned flags, int command, int extra) {
    if (extra & 1)
        return true;
    // Deleting accepts either ottava command whatever the line's own subtype, so the alto command
    // also removes a basso line.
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
    // Besides the piece's own edges, the context gets the ends of the whole line: with a left edge
    // of 100 and 250 already covered by earlier pieces, the line starts at -150.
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
    // The two heights are the base plus and minus 256, the higher one first: for kAbovePosition,
    // 0x08801100 and 0x08800F00.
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
