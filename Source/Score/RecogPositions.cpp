// Where recognition found the symbols of a score: the edges of the recognised rectangles of stems and vertical
// events, the draw order of the chunks of an event by their recognised left-to-right order, and the layout that
// settles a recognised score.
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <climits>
#include <cstdint>

namespace nv {

namespace {

// The note rectangles that recognition assigned (a note added by hand has none).
template <class Edge, class Better>
int OuterNoteEdge(const CNoteChunksStorageType& notes, int none, Edge edge, Better better) {
    int value = none;
    for (const CNoteChunk* note : notes)
        if (note->GetRecogRect().HasPage() && better(edge(note->GetRecogRect().m_rect), value))
            value = edge(note->GetRecogRect().m_rect);
    return value;
}

bool RecogEdgeIsSmaller(int a, int b) {
    return a < b;
}

bool RecogEdgeIsLarger(int a, int b) {
    return a > b;
}

} // namespace

// --- CStemChunk ---

int CStemChunk::GetRecogPosLeft() const {
    return OuterNoteEdge(
        m_Notes, INT_MAX, [](const CRect& r) { return r.left; }, RecogEdgeIsSmaller);
}

int CStemChunk::GetRecogPosTop() const {
    return OuterNoteEdge(
        m_Notes, INT_MAX, [](const CRect& r) { return r.top; }, RecogEdgeIsSmaller);
}

int CStemChunk::GetRecogPosRight() const {
    return OuterNoteEdge(
        m_Notes, 0, [](const CRect& r) { return r.right; }, RecogEdgeIsLarger);
}

int CStemChunk::GetRecogPosBottom() const {
    return OuterNoteEdge(
        m_Notes, 0, [](const CRect& r) { return r.bottom; }, RecogEdgeIsLarger);
}

void CStemChunk::CalcRecogNoteheadWidth(double& sum, int& count) const {
    for (const CNoteChunk* note : m_Notes) {
        const CRect& r = note->GetRecogRect().m_rect;
        // In double: the edges come from a file and their difference may not fit an int.
        sum += static_cast<double>(r.right) - r.left;
        ++count;
    }
}

// --- CVerticalEventChunk ---

void CVerticalEventChunk::CalcRecogNoteheadWidth(double& sum, int& count) const {
    for (const CDurationChunk* chunk : m_apStems)
        if (IsStem(chunk))
            static_cast<const CStemChunk*>(chunk)->CalcRecogNoteheadWidth(sum, count);
}

CRecogRect CVerticalEventChunk::GetRecogRectUnion() const {
    CRecogRect rect;
    for (const CDurationChunk* chunk : m_apStems)
        if (chunk)
            rect.Union(chunk->GetRecogRectUnion());
    return rect;
}

int CVerticalEventChunk::GetRecogPosLeft() const {
    int value = INT_MAX;
    for (const CDurationChunk* chunk : m_apStems)
        if (chunk && chunk->GetRecogPosLeft() < value)
            value = chunk->GetRecogPosLeft();
    return value;
}

int CVerticalEventChunk::GetRecogPosTop() const {
    int value = INT_MAX;
    for (const CDurationChunk* chunk : m_apStems)
        if (chunk && chunk->GetRecogPosTop() < value)
            value = chunk->GetRecogPosTop();
    return value;
}

int CVerticalEventChunk::GetRecogPosRight() const {
    int value = 0;
    for (const CDurationChunk* chunk : m_apStems)
        if (chunk && chunk->GetRecogPosRight() > value)
            value = chunk->GetRecogPosRight();
    return value;
}

int CVerticalEventChunk::GetRecogPosBottom() const {
    int value = 0;
    for (const CDurationChunk* chunk : m_apStems)
        if (chunk && chunk->GetRecogPosBottom() > value)
            value = chunk->GetRecogPosBottom();
    return value;
}

void CVerticalEventChunk::SetupDravingPriorityByRecognition() {
    // v holds a slot's recognised left edge until it is replaced by its rank 1..4 in left-to-right order. In
    // 64 bits: the priority adds 9 to it, and INT_MAX (no position) must come out as 8, not wrap around.
    int64_t v[kNumSlots];
    for (int k = 0; k < kNumSlots; ++k)
        v[k] = m_apStems[k] ? m_apStems[k]->GetRecogPosLeft() : INT_MAX;
    for (int64_t rank = 1; rank <= kNumSlots; ++rank) {
        int best = -1;
        for (int k = 0; k < kNumSlots; ++k)
            if (v[k] > rank && v[k] < INT_MAX && (best < 0 || v[k] < v[best]))
                best = k;
        if (best >= 0)
            v[best] = rank;
    }
    for (int k = 0; k < kNumSlots; ++k) {
        if (!m_apStems[k])
            continue;
        // The mathematical remainder, so that a negative edge also gives a priority in 0..255.
        const int64_t priority = ((v[k] + 9) % 256 + 256) % 256;
        m_apStems[k]->SetDrawPriorityDirect(static_cast<unsigned char>(priority));
    }
}

// --- CScore ---

void CScore::FinishRecognition(CDC* dc) {
    for (int pass = 0; pass < 2; ++pass) {
        RecalculateTextsSizes(dc);
        RearrangePages(nullptr);
    }
}

} // namespace nv
