/*
 * Chooses which chunk of a vertical event takes which of the four voices, by comparing possible
 * orders with the voices of a neighbouring event. ReorderVoices takes a snapshot of the neighbour,
 * builds a default order by pitch, lets GeneratePerms collect the permitted orders in m_Candidates
 * and keeps the one with the lowest score. A snapshot holds up to four chunks with pitch range,
 * times and stem direction. The candidates are not cleared between calls, so a tracer serves one
 * event. The event itself is not changed; the caller applies the resulting permutation.
 */
#include "Source/Score/VoiceTracer.h"

#include "Source/Score/BeamChunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace nv {

namespace {

constexpr int kPositions = CVoicesStruct::kPositions;
// Cap on the squared distance. Weighted it reaches 9990, so within one position a single step of
// stem direction, 10000, outweighs any distance, and a single step of time priority, 100000,
// outweighs both.
constexpr int kMaxDist = 999;
// Far above what a matched position can cost, so the number of matched positions decides before
// anything else.
constexpr int kMissingVoice = 10000000;
constexpr int kTimeWeight = 100000;
constexpr int kDirectionWeight = 10000;
constexpr int kDistWeight = 10;
// The ids of the temporary event of a snapshot and of its stem and note: it belongs to no score.
constexpr unsigned kTempEventId = 0;
constexpr unsigned kTempStemId = 1;
constexpr unsigned kTempNoteId = 2;

bool PointsUp(const CDurationChunk* chunk) {
    return IsStem(chunk) && !chunk->IsStemDown();
}

// Whether chunk may stand in position k: the voices fixed by the user and by the beam it continues.
bool MayStandIn(const CDurationChunk* chunk, int k) {
    // A value of -1 means not fixed; a chunk fixed to 2 passes for k = 2 alone.
    if (chunk->GetPermanentVoice() != -1 && chunk->GetPermanentVoice() != k)
        return false;
    const CBeamChunkData* beam = chunk->GetBeam();
    // The first chunk of a beam stays free, since the beam takes its voice from there; later ones
    // are bound to the beam's voice.
    if (beam && !chunk->IsFirstInBeam() && beam->GetVoice() != k)
        return false;
    // A chord tied from an earlier chord continues that chord's voice.
    if (const auto* stem = dynamic_cast<const CStemChunk*>(chunk)) {
        const CStemChunk* earlier = stem->GetProperlyTiedStem(0);
        // The tie has to be found from both chords before it binds the voice.
        if (earlier && earlier->GetProperlyTiedStem(1) && earlier->GetVoice() != k)
            return false;
    }
    return true;
}

} // namespace

// --- CVoiceStruct ---

CVoiceStruct::CVoiceStruct(CDurationChunk* chunk) : m_pChunk(chunk) {
    if (const auto* stem = dynamic_cast<const CStemChunk*>(chunk)) {
        m_nHighestPitch = stem->GetHiPitch();
        m_nLowestPitch = stem->GetLoPitch();
    } else if (const auto* rest = dynamic_cast<const CRestChunk*>(chunk)) {
        m_nHighestPitch = rest->GetHiPitch();
        m_nLowestPitch = rest->GetLoPitch();
    }
    const CVerticalEventChunk* event = chunk->GetVerticalEvent();
    m_nStartTime = event ? event->GetTimePos() : 0;
    m_nEndTime = m_nStartTime + chunk->GetLogTimeDur(true);
    const bool grace = event && event->GetGraceType() != GRACE_NONE;
    // Grace chunks and values below ENF_DURATION_HALF keep the default direction, so their stems
    // do not speak for a voice.
    if (IsStem(chunk) && chunk->GetDuration() >= ENF_DURATION_HALF && !grace)
        m_nStemDirection = chunk->IsStemDown() ? -1 : 1;
}

// Squared gap between the two pitch ranges, 0 if they overlap. Ranges 60 to 64 and 67 to 72 are 3
// apart and give 9; a gap of 32 would give 1024 and is cut to 999.
int CVoiceStruct::Dist(const CVoiceStruct* other) const {
    // Widened: pitches of other staves differ by far more than a square fits into an int.
    long long d = 0;
    if (other->m_nHighestPitch < m_nLowestPitch)
        d = static_cast<long long>(m_nLowestPitch) - other->m_nHighestPitch;
    else if (other->m_nLowestPitch > m_nHighestPitch)
        d = static_cast<long long>(m_nHighestPitch) - other->m_nLowestPitch;
    return static_cast<int>(std::min<long long>(d * d, kMaxDist));
}

// Smaller is better despite the name: 0 for equal directions, 2 for up against down.
int CVoiceStruct::StemDirMatch(const CVoiceStruct* other) const {
    return std::abs(m_nStemDirection - other->m_nStemDirection);
}

// --- CVoicesStruct ---

CVoicesStruct::CVoicesStruct() = default;

CVoicesStruct::CVoicesStruct(CVerticalEventChunk* event, const int* perm) {
    CVoicesStructConstr(event, perm);
}

CVoicesStruct::~CVoicesStruct() = default;

// Position k shows the chunk of slot m_Perm[k]; a null perm keeps the present m_Perm. It may run
// again on a snapshot in use, because Fill leaves taken positions alone.
void CVoicesStruct::CVoicesStructConstr(CVerticalEventChunk* event, const int* perm) {
    m_pEvent = event;
    if (perm)
        std::copy(perm, perm + kPositions, m_Perm);
    for (int k = 0; k < kPositions; ++k)
        if (CDurationChunk* chunk = event ? event->GetStem(m_Perm[k]) : nullptr)
            Fill(k, chunk);
}

void CVoicesStruct::MakeTempVE() {
    KillTempVE();
    m_pTempVE = std::make_unique<CVerticalEventChunk>(kTempEventId);
    InitTempVE();
}

void CVoicesStruct::KillTempVE() {
    if (!m_pTempVE)
        return;
    // Positions that point into the temporary event are released first, while their chunks can
    // still be asked for their event.
    for (auto& position : m_Positions) {
        if (position && position->GetChunk()->GetVerticalEvent() == m_pTempVE.get()) {
            position.reset();
            --m_nCount;
        }
    }
    if (m_pEvent == m_pTempVE.get())
        m_pEvent = nullptr;
    m_pTempVE.reset();
}

void CVoicesStruct::InitTempVE() {
    CVerticalEventChunk* event = m_pTempVE.get();
    if (!event)
        return;
    for (auto& position : m_Positions) {
        if (position && position->GetChunk()->GetVerticalEvent() == event) {
            position.reset();
            --m_nCount;
        }
    }
    for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot)
        if (CDurationChunk* chunk = event->GetStem(slot))
            chunk->RemoveSelf(true);
    event->SetTimePos(0);
    auto* stem = new CStemChunk(kTempStemId, ENF_DURATION_QUARTER, 0);
    stem->SetVoice(0);
    // Once inserted, the stem belongs to the event; a refused one has no owner and is deleted
    // here.
    if (!stem->InsertSelfToVE(event)) {
        delete stem;
        return;
    }
    // The extreme pitch puts this note far above real ones, so its distance to them ends at the
    // cap.
    stem->InsertNote(new CNoteChunk(kTempNoteId, INT_MAX, ACC_NONE));
}

// The first chunk to reach a position keeps it, which lets CreatePreviousVoicesStruct go backwards
// with the nearest event winning.
void CVoicesStruct::Fill(int k, CDurationChunk* chunk) {
    if (m_Positions[k] || !chunk)
        return;
    m_Positions[k] = std::make_unique<CVoiceStruct>(chunk);
    ++m_nCount;
}

// Compares the chunks themselves and not the permutations, so two orders that differ just in empty
// slots are equal.
bool CVoicesStruct::HasEqualOrder(const CVoicesStruct* other) const {
    for (int k = 0; k < kPositions; ++k) {
        const CDurationChunk* a = m_Positions[k] ? m_Positions[k]->GetChunk() : nullptr;
        const CDurationChunk* b = other->m_Positions[k] ? other->m_Positions[k]->GetChunk() : nullptr;
        if (a != b)
            return false;
    }
    return true;
}

// Ranks positions by end time, an earlier end being cheaper to continue. Ends 480, 960, empty, 480
// sort to -1, 480, 480, 960; equal ends share the first index, giving 1, 3 and 1, and with n = 1
// the priorities are 0, 2 and 0.
void CVoicesStruct::SetTimePriorities(int n) {
    int ends[kPositions];
    for (int k = 0; k < kPositions; ++k)
        ends[k] = m_Positions[k] ? m_Positions[k]->GetEndTime() : -1;
    int sorted[kPositions];
    std::copy(ends, ends + kPositions, sorted);
    std::sort(sorted, sorted + kPositions);
    for (int k = 0; k < kPositions; ++k) {
        if (!m_Positions[k])
            continue;
        const int index = static_cast<int>(std::find(sorted, sorted + kPositions, ends[k]) - sorted);
        m_Positions[k]->SetTimePriority(std::max(index - n, 0));
    }
}

// --- CVoiceTracer ---

void CVoiceTracer::GenerateDefaultPerm(CVerticalEventChunk* event, int perm[4]) {
    for (int k = 0; k < kPositions; ++k)
        perm[k] = k;
    std::vector<int> free;
    for (int s = 0; s < kPositions; ++s) {
        const CDurationChunk* chunk = event->GetStem(s);
        if (!chunk || chunk->GetPermanentVoice() == -1)
            free.push_back(s);
    }
    // The chunks of the free slots, by their former slots; bubble-sorted so that the order among equals stays.
    std::vector<int> order = free;
    const auto before = [event](int a, int b) {
        const CDurationChunk* x = event->GetStem(a);
        const CDurationChunk* y = event->GetStem(b);
        // Occupied slots come before empty ones, and two empty ones count as equal.
        if (!x || !y)
            return x && !y;
        const int hx = CVoiceStruct(const_cast<CDurationChunk*>(x)).GetHighestPitch();
        const int hy = CVoiceStruct(const_cast<CDurationChunk*>(y)).GetHighestPitch();
        if (hx != hy)
            return hx > hy;
        return PointsUp(x) && !PointsUp(y);
    };
    // Written as pass + 1 because order is empty when all four chunks are fixed, and size() - 1
    // would wrap round.
    for (size_t pass = 0; pass + 1 < order.size(); ++pass)
        for (size_t i = 0; i + 1 < order.size() - pass; ++i)
            if (before(order[i + 1], order[i]))
                std::swap(order[i], order[i + 1]);
    for (size_t i = 0; i < free.size(); ++i)
        perm[free[i]] = order[i];
}

// Shows the voices still sounding at the previous event: its own chunks, then in empty positions
// longer ones from earlier events of the measure. Grace events are passed over.
std::unique_ptr<CVoicesStruct> CVoiceTracer::CreatePreviousVoicesStruct(CVerticalEventChunk* event) {
    CVerticalEventChunk* prev = event->GetPrevVE(true, true);
    auto snapshot = std::make_unique<CVoicesStruct>(prev, nullptr);
    if (!prev) {
        snapshot->MakeTempVE();
        prev = snapshot->GetTempVE();
        snapshot->CVoicesStructConstr(prev, nullptr);
    }
    const int time = prev->GetTimePos();
    for (CVerticalEventChunk* earlier = prev->GetPrevVE(true, true); earlier && snapshot->GetCount() < kPositions;
         earlier = earlier->GetPrevVE(true, true)) {
        for (int k = 0; k < kPositions; ++k) {
            CDurationChunk* chunk = earlier->GetStem(k);
            if (snapshot->GetPosition(k) || !chunk)
                continue;
            // Widened: a damaged length must not wrap into the past.
            if (static_cast<long long>(earlier->GetTimePos()) + chunk->GetLogTimeDur(false) > time)
                snapshot->Fill(k, chunk);
        }
    }
    // With four filled positions of different ends and an event of two voices, n is 1 and the two
    // that end first cost nothing.
    snapshot->SetTimePriorities(event->GetVoicesCount(false) - 1);
    return snapshot;
}

std::unique_ptr<CVoicesStruct> CVoiceTracer::CreateNextVoicesStruct(CVerticalEventChunk* event) {
    return std::make_unique<CVoicesStruct>(event ? event->GetNextVE(false, false) : nullptr, nullptr);
}

// Lower is better. A pair with distance 9, time priority 0, opposite stems and a departure from
// the default costs 90 + 0 + 20000 + 1 = 20091.
int CVoiceTracer::EvaluateMatchValue(const CVoicesStruct* reference, const CVoicesStruct* candidate,
                                     const int defaultPerm[4]) {
    long long score = 0;
    for (int k = 0; k < kPositions; ++k) {
        const CVoiceStruct* p = reference->GetPosition(k);
        const CVoiceStruct* q = candidate->GetPosition(k);
        // Worth 1 per position, at most 4 in all and thus below one step of distance, so it just
        // settles ties in favour of the default order.
        const int departs = candidate->GetPerm(k) != defaultPerm[k] ? 1 : 0;
        if (p && q)
            score += static_cast<long long>(p->Dist(q)) * kDistWeight +
                     static_cast<long long>(p->GetTimePriority()) * kTimeWeight +
                     static_cast<long long>(p->StemDirMatch(q)) * kDirectionWeight + departs;
        else if (q)
            score += kMissingVoice + departs;
        else
            score += kMissingVoice;
    }
    return static_cast<int>(std::clamp<long long>(score, INT_MIN, INT_MAX));
}

void CVoiceTracer::GeneratePerm(CVerticalEventChunk* event, const int perm[4]) {
    // The order is judged before a snapshot is taken: with fewer than four voices most of the 24 permutations
    // repeat an order already among the candidates, and a snapshot of each cost more than the whole choice.
    for (const auto& candidate : m_Candidates) {
        bool same = true;
        for (int k = 0; k < kPositions && same; ++k) {
            const CVoiceStruct* position = candidate->GetPosition(k);
            same = (position ? position->GetChunk() : nullptr) == event->GetStem(perm[k]);
        }
        if (same)
            return;
    }
    // One chunk in a forbidden position rejects the whole order.
    for (int k = 0; k < kPositions; ++k)
        if (const CDurationChunk* chunk = event->GetStem(perm[k]); chunk && !MayStandIn(chunk, k))
            return;
    m_Candidates.push_back(std::make_unique<CVoicesStruct>(event, perm));
}

void CVoiceTracer::GeneratePerms(CVerticalEventChunk* event) {
    // next_permutation reaches all 24 orders because it starts from the ascending one.
    int perm[kPositions] = {0, 1, 2, 3};
    do
        GeneratePerm(event, perm);
    while (std::next_permutation(perm, perm + kPositions));
}

// Writes the chosen order to perm, where perm[k] is the present slot of the chunk for voice k, and
// returns 1 on every path. Grace events are compared with the following event, even across the bar
// line, others with the previous non-grace event of their measure.
int CVoiceTracer::ReorderVoices(CVerticalEventChunk* event, int perm[4]) {
    std::unique_ptr<CVoicesStruct> reference;
    if (event->GetGraceType() != GRACE_NONE) {
        if (CVerticalEventChunk* next = event->GetNextVE(false, false))
            reference = std::make_unique<CVoicesStruct>(next, nullptr);
    } else if (event->GetPrevVE(true, true)) {
        reference = CreatePreviousVoicesStruct(event);
    }
    int defaultPerm[kPositions];
    GenerateDefaultPerm(event, defaultPerm);
    // The default is written first, so it stands if there is no reference or if no order passes
    // MayStandIn.
    std::copy(defaultPerm, defaultPerm + kPositions, perm);
    if (!reference)
        return 1;

    GeneratePerms(event);
    int best = INT_MAX;
    for (const auto& candidate : m_Candidates) {
        const int score = EvaluateMatchValue(reference.get(), candidate.get(), defaultPerm);
        // On equal scores the earlier candidate stays, which is the one from the lexicographically
        // smaller permutation.
        if (score < best) {
            best = score;
            for (int k = 0; k < kPositions; ++k)
                perm[k] = candidate->GetPerm(k);
        }
    }
    return 1;
}

} // namespace nv
