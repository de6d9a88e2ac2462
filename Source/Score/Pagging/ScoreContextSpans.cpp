// Spanning symbols the editing context puts over the rubber band: pedal lines and their pedal changes.
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/LongPedalChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/Selection.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace nv {

namespace {

// The pitch-ex numbers of pointer heights are taken on the row itself.
constexpr int kOwnRowPitchEx = 0x8000000;

// The measure of the row under x (100 % zoom, the row's frame) and the logical position of x inside it.
bool SpanMeasureAtX(const CENFStaff* row, int x, CMeasure*& measure, int& pos) {
    int offset = 0;
    measure = nullptr;
    if (!row || !row->FindMeasureForScreenX(x, measure, offset, false) || !measure)
        return false;
    const int inside = measure->GetCurrentInsideWidth();
    // A measure squeezed to no inside width has no positions to map the pointer to.
    if (inside <= 0)
        return false;
    pos = static_cast<int>(static_cast<double>(offset - measure->GetCurrentBeginZoneWidth()) / inside * 32768.0);
    return true;
}

} // namespace

CLongPedalChunkData* CScoreContext::InsertLongPedal(CSelection* selection, int command, bool hidden) {
    CheckLayout();
    // The band the selection was made with, else the one being dragged.
    const CSelectionRect* band =
        selection && selection->GetSelectionRect() ? selection->GetSelectionRect() : m_pSelectionRect;
    if (!m_pCurrentStaff || !m_pCurrentPart || !band || !m_pOperator)
        return nullptr;
    const CPointEx begin = band->GetSelBegin();
    const CPointEx end = band->GetSelEnd();
    CMeasure* first = nullptr;
    CMeasure* last = nullptr;
    int firstPos = 0;
    int lastPos = 0;
    if (!SpanMeasureAtX(m_pCurrentStaff, begin.m_pt100.x, first, firstPos) ||
        !SpanMeasureAtX(m_pCurrentStaff, end.m_pt100.x, last, lastPos))
        return nullptr;
    m_DC.SetCurrentStaff(m_pCurrentStaff);
    const long long a = m_DC.GetStaffPitchExNumber(begin.m_pt.y, false, kOwnRowPitchEx);
    const long long b = m_DC.GetStaffPitchExNumber(end.m_pt.y, false, kOwnRowPitchEx);
    const int base = static_cast<int>(std::min(a, b));
    const int height = static_cast<int>(std::min<long long>(std::llabs(a - b), INT_MAX));

    m_pOperator->BeginOperation(IDS_INSERT_PEDAL);
    const LongChunkSubType kind = command == CLongPedalChunkData::kBracketCommand ? CLongPedalChunkData::kBracketKind
                                                                                  : CLongPedalChunkData::kNotchedKind;
    CLongPedalChunkData* line = CLongPedalChunkData::CreateLongPedal(m_pOperator, kind, first, firstPos, last, lastPos);
    if (line) {
        line->SetHidden(m_pOperator, hidden);
        line->SetBasePitchExOp(m_pOperator, base);
        line->SetKindValue(m_pOperator, height);
    }
    m_pOperator->FinishOperation();
    if (line && line->GetStaff())
        line->GetStaff()->CheckLongSymbols();
    m_pCurrentPart->RearrangePages();
    CheckLayout();
    return line;
}

CLongPedalStepChunk* CScoreContext::InsertLongPedalStep(CStaffRect* rect, int x) {
    CheckLayout();
    auto* piece = rect ? dynamic_cast<CLongPedalChunk*>(rect->GetChunk()) : nullptr;
    CLongPedalChunkData* line = piece ? piece->GetPedalData() : nullptr;
    CMeasure* measure = nullptr;
    int pos = 0;
    if (!line || !m_pCurrentPart || !m_pOperator || !SpanMeasureAtX(m_pCurrentStaff, x, measure, pos))
        return nullptr;
    m_pOperator->BeginOperation(IDS_INSERT_PEDAL);
    CLongPedalStepChunk* step = CLongPedalStepChunk::Create(m_pOperator, measure, pos, line);
    m_pOperator->FinishOperation();
    m_pCurrentPart->RearrangePages();
    CheckLayout();
    return step;
}

} // namespace nv
