#include "Source/Score/VerticalEventOrganizer.h"

#include "Source/Score/RestChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <climits>
#include <typeinfo>

namespace nv {

namespace {

// Rows are kept within this many steps of the own staff's bottom line, which bounds the row table.
constexpr int kOwnBottomLine = staffpitch::kThisStaff | 0x8000;
constexpr int kRowReach = 256;
constexpr int kMargin = 5;
constexpr int kHeadWidth = 4;
// A flag reaches this far right of the stem line.
constexpr int kFlagWidth = 6;

// The organiser runs over every event of a score: a plain stem or rest is known by its exact type, which (both
// classes being final) is the whole answer, without the search of a dynamic cast.
CStemChunk* AsStem(CDurationChunk* chunk) {
    return typeid(*chunk) == typeid(CStemChunk) ? static_cast<CStemChunk*>(chunk) : nullptr;
}

const CStemChunk* AsStem(const CDurationChunk* chunk) {
    return typeid(*chunk) == typeid(CStemChunk) ? static_cast<const CStemChunk*>(chunk) : nullptr;
}

const CRestChunk* AsRest(const CDurationChunk* chunk) {
    return typeid(*chunk) == typeid(CRestChunk) ? static_cast<const CRestChunk*>(chunk) : nullptr;
}

// A stable insertion sort: the lists sorted here are a chord's few chunks and accidentals, and std::stable_sort
// would take a buffer from the heap for each of them.
template <class T, class Less> void SortStably(T* first, T* last, Less less) {
    for (T* i = first + (first == last ? 0 : 1); i < last; ++i) {
        T value = *i;
        T* j = i;
        for (; j > first && less(value, *(j - 1)); --j)
            *j = *(j - 1);
        *j = value;
    }
}

// The chunk's vertical reach in staff steps (the pitchEx ends shifted down by 8 bits, rounding down).
int UpRow(const CDurationChunk* chunk) {
    if (const CStemChunk* stem = AsStem(chunk))
        return stem->GetUpEnd(false) >> 8;
    if (const CRestChunk* rest = AsRest(chunk))
        return rest->GetUpEnd() >> 8;
    return 0;
}

int DownRow(const CDurationChunk* chunk) {
    if (const CStemChunk* stem = AsStem(chunk))
        return stem->GetDownEnd(false) >> 8;
    if (const CRestChunk* rest = AsRest(chunk))
        return rest->GetDownEnd() >> 8;
    return INT_MAX;
}

int ChunkWidth(const CDurationChunk* chunk) {
    if (const CRestChunk* rest = AsRest(chunk))
        return rest->GetWidth();
    // A chunk without a rest's own width takes that of a rest of its value.
    CRestChunk stand(0, chunk->GetDuration(), 0);
    return stand.GetWidth();
}

int Clamp(int v, int a, int b) {
    return std::max(a, std::min(v, b));
}

bool ShowsAccidental(const CNoteChunk* note) {
    return note->GetAccidental() != 0;
}

} // namespace

bool CVerticalEventOrganizer::AccidentalSorter::operator()(const VEOAccidentalData& a,
                                                           const VEOAccidentalData& b) const {
    if (a.left != b.left)
        return a.left > b.left;
    if (a.headOnRight != b.headOnRight)
        return a.headOnRight;
    return a.pitch > b.pitch;
}

void CVerticalEventOrganizer::Organize() {
    PrepareChunkList();
    // A chunk alone in its event keeps the shift of 0 that the list gave it: in an empty row table its heads, line
    // and flag find nothing to clear. Only beside another chunk does the table move one aside, so a chunk alone
    // needs the bounds (whether there is anything to arrange) and no rows.
    const bool alone = m_nChunks == 1;
    if (m_nChunks == 0 || !(alone ? CalculateBounds() : CalculateMinMaxPitch()))
        return;
    if (!alone) {
        for (int i = 0; i < m_nChunks; ++i) {
            if (m_Stems[i])
                ManageStem(m_Stems[i]);
            else
                ManageRest(m_Chunks[i]);
        }
    }
    ManageAccidentals();
}

void CVerticalEventOrganizer::PrepareChunkList() {
    m_nChunks = 0;
    if (!m_pEvent)
        return;
    for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot) {
        if (CDurationChunk* chunk = m_pEvent->GetStem(slot)) {
            chunk->SetHorizontalShift(0);
            m_Chunks[m_nChunks++] = chunk;
        }
    }
    SortStably(m_Chunks, m_Chunks + m_nChunks, [](const CDurationChunk* a, const CDurationChunk* b) {
        return a->GetDrawPriority() < b->GetDrawPriority();
    });
    // An up stem lets a down stem it can share heads with go first, so that the shared heads sit on the down
    // stem's right side and the up stem's line stands right of them.
    for (int i = 0; i < m_nChunks; ++i)
        m_Stems[i] = AsStem(m_Chunks[i]);
    for (int i = 0; i < m_nChunks; ++i) {
        CStemChunk* up = m_Stems[i];
        if (!up || up->IsStemDown())
            continue;
        for (int j = i; j < m_nChunks; ++j) {
            CStemChunk* down = m_Stems[j];
            if (down && down != up && down->IsStemDown() && up->CanOverlapWith(down)) {
                std::swap(m_Chunks[i], m_Chunks[j]);
                std::swap(m_Stems[i], m_Stems[j]);
                break;
            }
        }
    }
    for (int i = 0; i < m_nChunks; ++i) {
        m_Up[i] = UpRow(m_Chunks[i]);
        m_Down[i] = DownRow(m_Chunks[i]);
    }
}

bool CVerticalEventOrganizer::CalculateMinMaxPitch() {
    if (!CalculateBounds())
        return false;
    PrepareRows();
    return true;
}

bool CVerticalEventOrganizer::CalculateBounds() {
    int upper = 0;
    int lower = INT_MAX;
    for (int i = 0; i < m_nChunks; ++i) {
        if (m_Stems[i] && m_Stems[i]->GetNumNotes() == 0)
            return false;
        upper = std::max(upper, m_Up[i]);
        lower = std::min(lower, m_Down[i]);
    }
    if (upper == 0 || lower == INT_MAX || lower == upper)
        return false;
    // Widened: the ends of a damaged chunk may lie anywhere in the int range.
    const long long lo = static_cast<long long>(lower) - kMargin;
    const long long hi = static_cast<long long>(upper) + kMargin;
    m_nUpper = static_cast<int>(std::clamp<long long>(hi, kOwnBottomLine - kRowReach, kOwnBottomLine + kRowReach));
    m_nLower = static_cast<int>(std::clamp<long long>(lo, kOwnBottomLine - kRowReach, kOwnBottomLine + kRowReach));
    return m_nUpper > m_nLower;
}

void CVerticalEventOrganizer::PrepareRows() {
    const int rows = m_nUpper - m_nLower;
    if (rows <= kInlineRows) {
        m_pRows = m_InlineRows;
        std::fill(m_InlineRows, m_InlineRows + rows, Cell());
    } else {
        m_HeapRows.assign(static_cast<size_t>(rows), Cell());
        m_pRows = m_HeapRows.data();
    }
}

void CVerticalEventOrganizer::Fill(int from, int to, int rightEdge) {
    for (int i = std::max(from, m_nLower); i <= to && i < m_nUpper; ++i) {
        Cell* cell = Row(i);
        cell->rightEdge = rightEdge;
        cell->note = nullptr;
    }
}

void CVerticalEventOrganizer::ManageStem(CStemChunk* stem) {
    const int a = Clamp(stem->GetDownEnd(false) >> 8, m_nLower + 2, m_nUpper - 2);
    const int b = Clamp((stem->GetUpEnd(false) >> 8) + 1, m_nLower + 2, m_nUpper - 2);

    // The left heads go right of everything in their rows, unless the first of them can share the head that a
    // down stem already put there.
    int x = 0;
    bool overlap = false;
    bool first = true;
    for (CNoteChunk* note : stem->GetNotes()) {
        if (!note->GetSide())
            continue;
        const Cell* cell = Row(note->GetPitch());
        if (!cell)
            continue;
        if (first && cell->note && cell->note->CanOverlapWith(note)) {
            overlap = true;
        } else {
            x = std::max(x, cell->rightEdge);
            first = false;
            overlap = false;
        }
    }
    const int h = stem->HasNotesOnSide(true) ? kHeadWidth : 0;

    // The stem line must clear its rows, except where its own right head shares the row.
    if (b >= a) {
        for (int i = a; i <= b; ++i) {
            const int c = Row(i)->rightEdge;
            if (c == 0 || c <= x + h)
                continue;
            const CNoteChunk* own = stem->FindNote(i);
            if (own && !own->GetSide())
                continue;
            x = std::max(x, c - h);
            if (overlap) {
                ++x;
                overlap = false;
            }
        }
    }
    stem->SetHorizontalShift(x);
    const int f = x + h;
    if (b >= a)
        Fill(a, b, f + 1);

    for (CNoteChunk* note : stem->GetNotes()) {
        if (note->GetSide())
            continue;
        const int p = note->GetPitch();
        if (!Row(p))
            continue;
        Fill(p - 1, p + 1, f + kHeadWidth);
        Row(p)->note = note;
    }

    if (stem->GetDuration() >= ENF_DURATION_EIGHTH && !stem->GetBeam()) {
        int fa = (stem->GetDownFlagEnd() >> 8) + 1;
        int fb = stem->GetUpFlagEnd() >> 8;
        if (stem->IsStemDown() && fb >= stem->GetLoPitch())
            fb = stem->GetLoPitch();
        fb -= 1;
        fa = Clamp(fa, m_nLower + 1, m_nUpper - 1);
        fb = Clamp(fb, m_nLower + 1, m_nUpper - 1);
        if (fb >= fa)
            Fill(fa, fb, f + kFlagWidth);
    }
}

void CVerticalEventOrganizer::ManageRest(CDurationChunk* chunk) {
    const int d = DownRow(chunk);
    const int u = UpRow(chunk) + 1;
    int a = d > m_nUpper - 2 ? m_nUpper - 2 : d - 1;
    a = std::max(a, m_nLower + 2);
    const int b = Clamp(u, m_nLower + 2, m_nUpper - 2);
    if (b < a) {
        chunk->SetHorizontalShift(0);
        return;
    }
    int x = 0;
    for (int i = a; i <= b; ++i)
        x = std::max(x, Row(i)->rightEdge);
    chunk->SetHorizontalShift(x);
    Fill(a, b, x + ChunkWidth(chunk));
}

void CVerticalEventOrganizer::ManageAccidentals() {
    CreateAccidentalsList();
    if (m_Accidentals.empty())
        return;
    SetupAccidentalsPriority();
    SetupAccidentalsPositions();
    ApplyAccidentalsData();
}

void CVerticalEventOrganizer::CreateAccidentalsList() {
    m_Accidentals.clear();
    for (CDurationChunk* chunk : Chunks()) {
        const CStemChunk* stem = AsStem(chunk);
        if (!stem)
            continue;
        for (const CNoteChunk* note : stem->GetNotes()) {
            if (!ShowsAccidental(note))
                continue;
            VEOAccidentalData data;
            data.pitch = note->GetPitch();
            data.left = note->GetDrawingOffsetLeft();
            note->GetAccidentalSizes(data.above, data.below, data.width);
            data.headOnRight = !note->GetSide();
            data.accidental = note->GetAccidental();
            data.stem = stem;
            AddAccidental(data);
        }
    }
}

void CVerticalEventOrganizer::AddAccidental(const VEOAccidentalData& data) {
    for (VEOAccidentalData& entry : m_Accidentals) {
        if (entry.pitch != data.pitch || (entry.accidental != data.accidental && entry.stem == data.stem))
            continue;
        entry.left = std::min(entry.left, data.left);
        entry.above = std::max(entry.above, data.above);
        entry.below = std::max(entry.below, data.below);
        entry.width = std::max(entry.width, data.width);
        return;
    }
    m_Accidentals.push_back(data);
}

void CVerticalEventOrganizer::ClearAccidentalSet() {
    for (VEOAccidentalData& entry : m_Accidentals)
        entry.placed = false;
}

void CVerticalEventOrganizer::SetupAccidentalsPriority() {
    SortStably(m_Accidentals.data(), m_Accidentals.data() + m_Accidentals.size(), AccidentalSorter());
    int n = 0;
    bool waiting = true;
    while (waiting) {
        waiting = false;
        bool any = false;
        long long top = 0;
        long long prevBelow = 0;
        for (VEOAccidentalData& entry : m_Accidentals) {
            if (entry.placed)
                continue;
            // Widened: sizes and pitches from a damaged chord must not wrap.
            const bool fits = !any || static_cast<long long>(entry.pitch) + entry.above + prevBelow <= top + 1;
            if (!fits) {
                waiting = true;
                continue;
            }
            entry.order = n++;
            entry.placed = true;
            any = true;
            top = entry.pitch;
            prevBelow = entry.below;
        }
    }
    SortStably(m_Accidentals.data(), m_Accidentals.data() + m_Accidentals.size(), AccidentalPrioritySorter());
}

void CVerticalEventOrganizer::SetupAccidentalsPositions() {
    ClearAccidentalSet();
    for (VEOAccidentalData& entry : m_Accidentals) {
        entry.position = FindPositionForAccidental(entry);
        entry.placed = true;
    }
}

int CVerticalEventOrganizer::FindPositionForAccidental(const VEOAccidentalData& data) const {
    int best = INT_MAX;
    const long long from = static_cast<long long>(data.pitch) - data.below;
    const long long to = static_cast<long long>(data.pitch) + data.above - 1;
    for (long long q = from; q <= to; ++q)
        best = std::min(best, FindPositionForPitch(static_cast<int>(q)));
    return best;
}

int CVerticalEventOrganizer::FindPositionForPitch(int pitch) const {
    int b = INT_MAX;
    for (int i = 0; i < m_nChunks; ++i) {
        if (m_Down[i] > pitch || pitch > m_Up[i])
            continue;
        const int shift = m_Chunks[i]->GetHorizontalShift();
        const CStemChunk* stem = m_Stems[i];
        if (stem && stem->HasNotesOnSide(true)) {
            b = std::min(b, shift + kHeadWidth);
            for (const CNoteChunk* note : stem->GetNotes())
                if (note->GetPitch() == pitch)
                    b = std::min(b, note->GetDrawingOffsetLeft());
        } else {
            b = std::min(b, shift);
        }
    }
    for (const VEOAccidentalData& entry : m_Accidentals) {
        if (!entry.placed)
            continue;
        const long long q = pitch;
        if (static_cast<long long>(entry.pitch) - entry.below < q &&
            q < static_cast<long long>(entry.pitch) + entry.above)
            b = static_cast<int>(std::min<long long>(b, static_cast<long long>(entry.position) - entry.width));
    }
    return b;
}

void CVerticalEventOrganizer::ApplyAccidentalsData() {
    for (CDurationChunk* chunk : Chunks()) {
        CStemChunk* stem = AsStem(chunk);
        if (!stem)
            continue;
        for (CNoteChunk* note : stem->GetNotes()) {
            if (!ShowsAccidental(note))
                continue;
            // The entry of the note's own sign in its stem, else the one its place shares.
            const VEOAccidentalData* found = nullptr;
            for (const VEOAccidentalData& entry : m_Accidentals) {
                if (entry.pitch != note->GetPitch())
                    continue;
                if (entry.stem == stem && entry.accidental == note->GetAccidental()) {
                    found = &entry;
                    break;
                }
                if (!found)
                    found = &entry;
            }
            // Widened: a sign with no rows keeps INT_MAX, whose column is one less.
            if (found)
                note->SetAccidentalColumn(static_cast<int>(static_cast<long long>(found->position) - 1));
        }
    }
}

} // namespace nv
