// Ties after recognition: a recognised arc is matched with the note head it starts or ends at, and the ties
// that recognition left with one note are completed from the chords around them (or removed).
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/ArcheInfo.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TieChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace nv {

bool CNoteChunk::Recog_IsNoteHeadForTie(const CArcheInfo& arc, bool atStart, int& dist) const {
    // Rectangles come from files: the windows are taken in 64 bits so that no sum can overflow.
    const CRect& r = GetRecogRect().m_rect;
    const int64_t left = r.left, top = r.top, right = r.right, bottom = r.bottom;
    const int64_t h = bottom - top;
    const int64_t w = right - left;
    const CPoint& p = arc.GetEnd(atStart ? 0 : 1);
    const bool curvesBelow = arc.GetKind() == CArcheInfo::kCurvesBelow;
    // The arc's end must lie near the head on the side the arc leaves it from, and no further away vertically
    // than a little more than a head on the side the arc curves to.
    if (atStart ? p.x < left - 3 * w : p.x > right + 3 * w)
        return false;
    const int64_t c = 6 * h / 5;
    const int64_t low = curvesBelow ? top - h / 2 : top - c;
    const int64_t high = curvesBelow ? bottom + c : bottom + h / 2;
    if (p.y < low || p.y > high)
        return false;
    // The distance is compared in double: squares of 33-bit values would overflow 64 bits, and below 2^53 it is
    // exact (any real page image).
    const double dx = static_cast<double>(p.x - (left + right) / 2);
    double dy = static_cast<double>(p.y - (top + bottom) / 2);
    // An end on the far side of the head from where the arc curves counts double.
    if ((dy < 0 && !curvesBelow) || (dy > 0 && curvesBelow))
        dy *= 2;
    const double d = dx * dx + dy * dy;
    const double hd = static_cast<double>(h), wd = static_cast<double>(w);
    if (d >= 25 * (hd * hd + wd * wd))
        return false;
    dist = d < INT_MAX ? static_cast<int>(d) : INT_MAX;
    return true;
}

CNoteChunk* CStemChunk::Recog_FindNoteHeadForTie(const CArcheInfo& arc, bool atStart, int& distance) const {
    distance = INT_MAX;
    CNoteChunk* best = nullptr;
    for (CNoteChunk* note : m_Notes) {
        int d = INT_MAX;
        if (note->Recog_IsNoteHeadForTie(arc, atStart, d) && d < distance) {
            distance = d;
            best = note;
        }
    }
    return best;
}

void CStemChunk::PostRecog_ManageTies(CScoreOperator* op) {
    std::vector<CStemChunk*> revisit{this};
    // Over a copy: completing and removing ties changes the notes' links while the list is walked.
    const std::vector<CNoteChunk*> notes(m_Notes.begin(), m_Notes.end());
    for (CNoteChunk* note : notes) {
        if (CTieChunkData* in = note->GetTie(0); in && !in->IsUsefull()) {
            if (CNoteChunk* from = note->FindTiePairCandidateBack()) {
                in->AssociateDirect(CTieChunkData::neStart, from);
                in->CheckMeasures();
                if (from->GetStem() && std::find(revisit.begin(), revisit.end(), from->GetStem()) == revisit.end())
                    revisit.push_back(from->GetStem());
            } else {
                in->Remove(op, nullptr);
            }
        }
        if (CTieChunkData* out = note->GetTie(1); out && !out->IsUsefull()) {
            if (CNoteChunk* to = note->FindTiePairCandidate()) {
                // The partner keeps one incoming tie: the one recognised from here.
                if (CTieChunkData* old = to->GetTie(0); old && old != out)
                    old->Remove(op, nullptr);
                out->AssociateDirect(CTieChunkData::neEnd, to);
                out->CheckMeasures();
            } else {
                out->Remove(op, nullptr);
            }
        }
    }
    // A chord with one tied note is most likely tied as a whole: the notes that can take a tie get one.
    for (CStemChunk* stem : revisit) {
        const bool tied = std::any_of(stem->m_Notes.begin(), stem->m_Notes.end(),
                                      [](const CNoteChunk* n) { return n->GetTie(1) != nullptr; });
        if (!tied || !op)
            continue;
        op->BeginOperation(IDS_INSERT_MULTIPLE_TIE);
        const std::vector<CNoteChunk*> chord(stem->m_Notes.begin(), stem->m_Notes.end());
        for (CNoteChunk* n : chord)
            if (n->CanInsertTie())
                n->InsertTie(op, false);
        op->FinishOperation();
    }
}

CNoteChunk* CVerticalEventChunk::Recog_FindNoteHeadForTie(const CArcheInfo& arc, bool atStart, int& distance) const {
    distance = INT_MAX;
    CNoteChunk* best = nullptr;
    for (const CDurationChunk* chunk : m_apStems) {
        if (!chunk || chunk->GetTag() != CStemChunk::kTag)
            continue;
        int d = INT_MAX;
        CNoteChunk* note = static_cast<const CStemChunk*>(chunk)->Recog_FindNoteHeadForTie(arc, atStart, d);
        if (note && d < distance) {
            distance = d;
            best = note;
        }
    }
    return best;
}

void CVerticalEventChunk::PostRecog_ManageTies(CScoreOperator* op) {
    for (CDurationChunk* chunk : m_apStems)
        if (chunk && chunk->GetTag() == CStemChunk::kTag)
            static_cast<CStemChunk*>(chunk)->PostRecog_ManageTies(op);
}

} // namespace nv
