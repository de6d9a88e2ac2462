// A vertical event's voices: moving chunks between its four slots, between events and into events of their own,
// joining equal stems, the order in which its chunks are drawn, and moving the event along its measure.
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/VoiceAtoms.h"
#include "Source/Score/ArpeggioChunk.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/SpanWalk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/Score/VoiceTracer.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace nv {

namespace {

// Moves chunks between the four slots of a vertical event and between events, and places the event
// in its measure. A chunk's voice is kept equal to its slot index, so code that writes m_apStems
// here also calls SetVoice. Moves to another event end in ChangeVe, which picks a free slot there;
// MoveSelectedTo and MoveAllTo first adjust draw priorities, and UnconnectSelected first creates
// the target. MoveTo takes long symbols and a possible arpeggio along; it does not consult
// CanBeMovedTo, so a caller who needs the limits has to ask beforehand.
constexpr int kSlots = CVerticalEventChunk::kNumSlots;
// Lifts a chunk in the drawing order: priority 2 becomes 6 and so comes after any chunk still at 0
// to 3.
constexpr int kPriorityStep = 4;

bool IsFull(const CVerticalEventChunk& event) {
    return event.GetVoicesCount(false) >= kSlots;
}

// A beamed chunk stays behind when its beam already reaches the target: one beam never holds two chunks of one
// event.
bool MayMoveInto(const CDurationChunk& chunk, const CVerticalEventChunk& target) {
    const CBeamChunkData* beam = chunk.GetBeam();
    if (!beam)
        return true;
    // Beams are compared by address, so chunks on other beams in the target are no obstacle.
    for (int s = 0; s < kSlots; ++s)
        if (const CDurationChunk* other = target.GetStem(s); other && other->GetBeam() == beam)
            return false;
    return true;
}

void SetDrawPriority(CScoreOperator* op, CDurationChunk* chunk, int priority) {
    chunk->SetProperty(op, STEM_PARAM_DRAW_PRIORITY, static_cast<unsigned char>(priority));
}

} // namespace

// --- slots ---

bool CVerticalEventChunk::ChangeStemVoice(CDurationChunk* chunk, int newSlot, int oldSlot) {
    // The caller's oldSlot must really hold the chunk; a stale slot number is refused before
    // anything changes.
    if (!chunk || !IsSlot(newSlot) || !IsSlot(oldSlot) || m_apStems[oldSlot] != chunk)
        return false;
    if (newSlot != oldSlot) {
        // A taken slot leads to an exchange, so no chunk is lost: moving from slot 0 to an
        // occupied slot 2 puts the former occupant into slot 0. An empty slot 2 leaves null in
        // slot 0.
        CDurationChunk* occupant = m_apStems[newSlot];
        m_apStems[oldSlot] = occupant;
        if (occupant)
            occupant->SetVoice(oldSlot);
        m_apStems[newSlot] = chunk;
    }
    chunk->SetVoice(newSlot);
    RecomputeTimes(GetParentMeasure());
    return true;
}

// perm[k] names the old slot whose chunk goes to slot k, not the slot that k goes to. With {2, 0,
// 1, 3} slot 0 receives the chunk of old slot 2, slot 1 that of 0 and slot 2 that of 1.
void CVerticalEventChunk::ReorderVoices(const int perm[4]) {
    if (!COpVeReorderVoices::IsPermutation(perm))
        return;
    // The loop reads from a copy, because writing slot 0 first would destroy a chunk that a later
    // slot still needs.
    CDurationChunk* old[kSlots];
    std::copy(m_apStems, m_apStems + kSlots, old);
    for (int k = 0; k < kSlots; ++k) {
        m_apStems[k] = old[perm[k]];
        if (m_apStems[k])
            m_apStems[k]->SetVoice(k);
    }
    RecomputeTimes(GetParentMeasure());
}

// Lets a fresh CVoiceTracer choose the order, applies it as one atom, then brings spans and beams
// into line with the new voices. The tracer has to be new for each call, since it collects its
// candidates without emptying them.
void CVerticalEventChunk::ReorderVoices(CScoreOperator* op, bool moveSpanVoices) {
    int perm[kSlots] = {0, 1, 2, 3};
    CVoiceTracer tracer;
    if (!tracer.ReorderVoices(this, perm))
        return;
    // An unchanged order makes no atom and moves no spans, but the beam pass at the end still
    // runs, as a beam can differ from its stem's voice without any reordering.
    const bool identity = perm[0] == 0 && perm[1] == 1 && perm[2] == 2 && perm[3] == 3;
    if (!identity) {
        RecordOrApply<COpVeReorderVoices>(op, this, perm);
    }
    // A tuplet, slur or trill that starts here follows the voice of its first chunk.
    if (moveSpanVoices && !identity) {
        for (CDurationChunk* chunk : m_apStems) {
            if (!chunk)
                continue;
            for (int i = 0; i < chunk->GetNumTuplets(); ++i) {
                CTupletChunkData* tuplet = chunk->GetTuplet(i);
                // A tuplet with voice -1 is left as it is, and one that merely continues here
                // keeps the voice of its first chunk.
                if (tuplet && tuplet->IsFirst(chunk) && tuplet->GetVoice() != -1 &&
                    tuplet->GetVoice() != chunk->GetVoice())
                    tuplet->ChangeVoice(op, chunk->GetVoice());
            }
            if (auto* stem = dynamic_cast<CStemChunk*>(chunk); stem && stem->GetTag() == CStemChunk::kTag)
                spanwalk::FollowFirstStemVoice(op, stem);
        }
    }

    // A beam takes the voice of its stem here; the stems of the beam follow it.
    for (int k = 0; k < kSlots; ++k) {
        CDurationChunk* stem = m_apStems[k];
        CBeamChunkData* beam = IsStem(stem) ? stem->GetBeam() : nullptr;
        // A beam that already agrees is skipped, which keeps needless voice atoms out of the
        // operator.
        if (!beam || beam->GetVoice() == stem->GetVoice())
            continue;
        const int voice = stem->GetVoice();
        const std::vector<CDurationChunk*> members = beam->GetStems();
        for (CDurationChunk* member : members) {
            RecordOrApply<COpDurationChunkVoice>(op, member, voice);
        }
    }
}

// Fixes the chunk in slot voice to that voice and lets go of fixed voices that no longer hold. A
// chunk fixed to 0 but now standing in slot 2 goes back to -1, while one fixed to 2 in slot 2
// stays fixed.
void CVerticalEventChunk::SetPermanentVoice(CScoreOperator* op, int voice) {
    for (int slot = 0; slot < kSlots; ++slot) {
        CDurationChunk* chunk = m_apStems[slot];
        if (!chunk)
            continue;
        if (slot == voice)
            chunk->SetPermanentVoice(op, voice);
        else if (chunk->GetPermanentVoice() != -1 && chunk->GetPermanentVoice() != slot)
            chunk->SetPermanentVoice(op, -1); // displaced from the voice it was fixed to
    }
}

// Joins stems of equal length, the lower slot absorbing the higher one. Entries of occupied are
// set to 1 for filled slots and otherwise left alone, so the caller must clear the array first.
int* CVerticalEventChunk::AutoJoinVoices(CScoreOperator* op, int occupied[4]) {
    for (int i = 0; i < kSlots; ++i) {
        for (int j = i + 1; j < kSlots; ++j) {
            // Read again at each step: a join empties a slot.
            auto* first = dynamic_cast<CStemChunk*>(m_apStems[i]);
            auto* second = dynamic_cast<CStemChunk*>(m_apStems[j]);
            if (!IsStem(first) || !IsStem(second))
                continue;
            // Lengths must match exactly, since the joined chord has a single duration for all its
            // notes.
            if (first->GetLogTimeDur(true) != second->GetLogTimeDur(true))
                continue;
            // The notes are copied before the second stem is removed, because afterwards it could
            // no longer supply them.
            first->CloneNotesFrom(op, second);
            second->Remove(op, nullptr);
        }
    }
    for (int k = 0; k < kSlots; ++k)
        if (m_apStems[k])
            occupied[k] = 1;
    return occupied;
}

// Fills order with the occupied slots by rising draw priority and returns their number; entries
// from that number on are not written. Slots of equal priority have no fixed order: priorities 2,
// 2, 1 in slots 0, 1, 2 give 2, 1, 0.
int CVerticalEventChunk::GetVoiceDrawingOrder(int order[4]) const {
    int count = 0;
    for (int s = 0; s < kSlots; ++s)
        if (m_apStems[s])
            order[count++] = s;
    for (int p = 0; p < count; ++p)
        for (int q = p + 1; q < count; ++q)
            if (m_apStems[order[q]]->GetDrawPriority() < m_apStems[order[p]]->GetDrawPriority())
                std::swap(order[p], order[q]);
    return count;
}

// With several matches the lowest slot wins; null means that the priority is free.
CDurationChunk* CVerticalEventChunk::GetStemByDrawPriority(int priority) const {
    for (CDurationChunk* chunk : m_apStems)
        if (chunk && chunk->GetDrawPriority() == priority)
            return chunk;
    return nullptr;
}

// --- moving chunks to other events ---

void CDurationChunk::ChangeVe(CScoreOperator* op, CVerticalEventChunk* target) {
    if (!target || target == m_pVerticalEvent)
        return;
    // The free voice is sought before the chunk is detached, so a full target leaves the chunk
    // untouched.
    const int voice = target->FindFreeVoice();
    if (voice < 0)
        return;
    // While recording, the move is handed over as an atom together with the voice chosen here, and
    // the direct path below is not taken.
    if (CScoreOperator::IsRecording(op)) {
        op->ExecuteAtom(new COpDurationChunkChangeVe(this, target, voice));
        return;
    }
    CVerticalEventChunk* source = m_pVerticalEvent;
    const int oldVoice = GetVoice();
    // Source and old voice are saved above because the chunk has to leave its event before it can
    // enter another, and both are needed if the target refuses it.
    RemoveSelf(false);
    SetVoice(voice);
    if (InsertSelfToVE(target) || !source)
        return;
    // Refused: back where it was rather than belonging to nothing.
    SetVoice(oldVoice);
    InsertSelfToVE(source);
}

// Moves the selected chunks in slot order until the target is full; those not reached keep their
// selection and priority.
void CVerticalEventChunk::MoveSelectedTo(CScoreOperator* op, CVerticalEventChunk* target) {
    if (!target || target == this)
        return;
    for (int s = 0; s < kSlots; ++s) {
        CDurationChunk* chunk = m_apStems[s];
        if (!chunk || !chunk->IsSelected())
            continue;
        if (IsFull(*target))
            return;
        // A chunk held back by its beam is still unselected and raised in priority; just the
        // change of event is left out.
        const bool mayMove = MayMoveInto(*chunk, *target);
        chunk->Unselect();
        SetDrawPriority(op, chunk, chunk->GetDrawPriority() + kPriorityStep);
        if (mayMove)
            chunk->ChangeVe(op, target);
    }
}

// Like MoveSelectedTo, but for every chunk, and a priority is raised just where it clashes with
// one in the target.
void CVerticalEventChunk::MoveAllTo(CScoreOperator* op, CVerticalEventChunk* target) {
    if (!target || target == this)
        return;
    for (int s = 0; s < kSlots; ++s) {
        CDurationChunk* chunk = m_apStems[s];
        if (!chunk)
            continue;
        if (IsFull(*target))
            return;
        const bool mayMove = MayMoveInto(*chunk, *target);
        // Two chunks of one event never share a draw priority: the one pointing up is drawn later.
        if (CDurationChunk* same = target->GetStemByDrawPriority(chunk->GetDrawPriority())) {
            const int raised = chunk->GetDrawPriority() + kPriorityStep;
            // If both have priority 2 and point up, the moving chunk becomes 6. If the moving one
            // points down and the other up, the other becomes 6 instead.
            if (same->IsStemDown() || !chunk->IsStemDown())
                SetDrawPriority(op, chunk, raised);
            else
                SetDrawPriority(op, same, raised);
        }
        if (mayMove)
            chunk->ChangeVe(op, target);
    }
}

// Gives each selected chunk an event of its own, spread around the present position in drawing
// order.
void CVerticalEventChunk::UnconnectSelected(CScoreOperator* op) {
    CMeasure* measure = GetParentMeasure();
    if (!measure)
        return;
    // Neighbours are read once before the loop, so the events created in it do not shift the
    // limits. Without a neighbour, 0 and 32768 serve as limits.
    const CMeasureChunk* prev = measure->GetPrevChunk(this, kTag);
    const CMeasureChunk* next = measure->GetNextChunk(this, kTag);
    const long long prevPos = prev ? prev->GetLogicalPos() : 0;
    const long long nextPos = next ? next->GetLogicalPos() : 32768;
    int order[kSlots];
    const int count = GetVoiceDrawingOrder(order);
    if (count == 0)
        return;
    const long long pos = GetLogicalPos();
    // The new positions start a third of the way towards the previous event, and step is the
    // distance from there to a third of the way towards the next. At 300 between 0 and 600, base
    // is 200 and step 200; two chunks then get 200 and 300.
    const long long base = (2 * pos + prevPos) / 3;
    const long long step = (2 * pos + nextPos) / 3 - base;
    long long sum = 0;
    // The sum grows for unselected chunks too, so each chunk's place depends on its rank among all
    // chunks and not on the selection.
    for (int i = 0; i < count; ++i, sum += step) {
        CDurationChunk* chunk = m_apStems[order[i]];
        if (!chunk || !chunk->IsSelected())
            continue;
        CVerticalEventChunk* event = Create(op, measure, static_cast<int>(sum / count + base));
        if (!event)
            continue;
        chunk->ChangeVe(op, event);
        // The moves re-place what is anchored to both events.
        MoveTo(op, static_cast<int>(pos));
        event->MoveTo(op, event->GetLogicalPos());
        MoveTo(op, static_cast<int>(pos));
    }
}

// --- moving the event ---

bool CVerticalEventChunk::MoveTo(CScoreOperator* op, int logicalPos) {
    // Beginnings go one unit before the event and endings one unit after it, so at position 300
    // they stand at 299 and 301.
    MoveAllLongSymbolBegsTo(op, logicalPos - 1, false, false);
    MoveAllLongSymbolEndsTo(op, logicalPos + 1, false, false);
    // The arpeggio chain moves its events together, this one among them.
    if (m_pArpeggio)
        return m_pArpeggio->MoveTo(op, logicalPos, true, true);
    return MoveTo_NoArpeggioMove(op, logicalPos);
}

// Tells whether the event may stand at target, and writes the nearest acceptable position to
// corrected, which may be null. The limits come from neighbouring events and clefs; an arpeggio is
// left to CanBeMovedTo. Without a measure corrected is not written.
bool CVerticalEventChunk::CanBeMovedTo_NoArpaggioCheck(int target, int* corrected) const {
    const CMeasure* measure = GetParentMeasure();
    if (!measure)
        return target > 0;
    const int nw = measure->GetNoteheadWidthInLogicalUnits_Current();
    // One and a quarter notehead widths, at least 1: a width of 16 gives 20.
    const int gap = std::max(nw + nw / 4, 1);
    const int own = GetLogicalPos();
    int c = std::max(target, 1);
    auto correct = [&corrected](int value) {
        if (corrected)
            *corrected = value;
    };
    correct(c);
    // The event is looked for once in its measure's list; each neighbour is then a walk from there.
    const CMeasureChunksStorageType& chunks = measure->GetChunks();
    const auto self = std::find(chunks.begin(), chunks.end(), this);
    auto nextWith = [&chunks, self](unsigned tag) -> const CMeasureChunk* {
        if (self == chunks.end())
            return nullptr;
        const auto found = std::find_if(std::next(self), chunks.end(),
                                        [tag](const CMeasureChunk* other) { return other->GetTag() == tag; });
        return found == chunks.end() ? nullptr : *found;
    };
    auto prevWith = [&chunks, self](unsigned tag) -> const CMeasureChunk* {
        if (self == chunks.end())
            return nullptr;
        const auto found = std::find_if(std::make_reverse_iterator(self), chunks.rend(),
                                        [tag](const CMeasureChunk* other) { return other->GetTag() == tag; });
        return found == chunks.rend() ? nullptr : *found;
    };
    const auto* prev = static_cast<const CVerticalEventChunk*>(prevWith(kTag));
    const auto* next = static_cast<const CVerticalEventChunk*>(nextWith(kTag));
    // Widened: a wide event on a narrow bar could push the bounds past the int range.
    const int h = static_cast<int>(prev ? gap + static_cast<long long>(CalculateLeftSize()) * nw / 4 : gap);
    const int lo = prev ? prev->GetLogicalPos() + h : 0;
    const int f = static_cast<int>(next ? gap + static_cast<long long>(next->CalculateLeftSize()) * nw / 4 : gap);
    const int hi = next ? next->GetLogicalPos() - f : measure->GetCurrentWidth();
    bool ok = target > 0;
    // Moving right: with the next event at 200 and f 36, hi is 164, so a target of 180 is
    // corrected to 164. If the neighbours leave no room, hi being below lo, the event is not
    // pushed left of where it stands.
    if (own < c) {
        if (next && hi < c) {
            c = hi >= lo ? hi : std::max(hi, own);
            ok = false;
            correct(c);
        }
        const CMeasureChunk* clef = nextWith(CClefChunk::kTag);
        // Clefs at position 0 do not limit the move. Others can tighten the limit already found,
        // but not to less than the present position.
        if (clef && clef->GetLogicalPos() != 0 && clef->GetLogicalPos() - f < c) {
            c = std::max(clef->GetLogicalPos() - f, own);
            ok = false;
            correct(c);
        }
    }
    // A separate test rather than an else: the correction above can put c to the left of the
    // event, and the limits on that side then count as well.
    if (c < own) {
        if (prev && c < lo) {
            c = hi >= lo ? std::min(hi, lo) : std::min(own, lo);
            ok = false;
            correct(c);
        }
        const CMeasureChunk* clef = prevWith(CClefChunk::kTag);
        // With h 36 and a clef at 70 the event must stay at 106 or beyond; if it already stands at
        // 100, it is told to remain there.
        if (clef && clef->GetLogicalPos() != 0 && c < h + clef->GetLogicalPos()) {
            correct(std::min(own, h + clef->GetLogicalPos()));
            ok = false;
        }
    }
    return ok;
}

// Adds the arpeggio's consent to the check above. The result concerns target itself, so it is
// false even where corrected offers a usable position.
bool CVerticalEventChunk::CanBeMovedTo(int target, int* corrected) {
    const bool ok = CanBeMovedTo_NoArpaggioCheck(target, corrected);
    if (!m_pArpeggio)
        return ok;
    if (ok) {
        if (m_pArpeggio->CanBeMovedTo(target, true, true))
            return true;
        if (corrected)
            *corrected = GetLogicalPos();
        return false;
    }
    // The corrected position must suit the whole chain as well; otherwise the present position is
    // offered, which means no move.
    if (corrected && !m_pArpeggio->CanBeMovedTo(*corrected, true, true))
        *corrected = GetLogicalPos();
    return false;
}

bool CVerticalEventChunk::MoveTo_NoArpeggioMove(CScoreOperator* op, int logicalPos) {
    // The visiting events follow through SetLogicalPos, also when the move is undone.
    return RecordOrApply<COpMeasureChunkMove>(op, this, logicalPos);
}

// --- edits of the selected chunks ---

void CVerticalEventChunk::SwapStems(CScoreOperator* op) {
    CDurationChunk* first = nullptr;
    CDurationChunk* second = nullptr;
    for (CDurationChunk* chunk : m_apStems) {
        if (!chunk || !chunk->IsSelected())
            continue;
        if (!first) {
            first = chunk;
        } else {
            second = chunk;
            break;
        }
    }
    if (!second)
        return;
    const int a = first->GetDrawPriority();
    const int b = second->GetDrawPriority();
    if (a != b) {
        SetDrawPriority(op, first, b);
        // Equal priorities cannot be exchanged, so one is raised: the chunk with the smaller
        // horizontal shift, or the first if the shifts are equal.
        SetDrawPriority(op, second, a);
    } else if (second->GetHorizontalShift() >= first->GetHorizontalShift()) {
        SetDrawPriority(op, first, a + kPriorityStep);
    } else {
        SetDrawPriority(op, second, b + kPriorityStep);
    }
    // Comes last, when both priorities have their new values.
    ManageStemPositions();
}

void CVerticalEventChunk::HalfBeamDirection(CScoreOperator* op) {
    for (CDurationChunk* chunk : m_apStems)
        if (IsStem(chunk) && chunk->IsSelected())
            static_cast<CStemChunk*>(chunk)->ChangeHalfBeamDirection(op);
}

// --- neighbours ---

CVerticalEventChunk* CVerticalEventChunk::GetNextVE(bool inMeasure, bool skipGrace) const {
    const CMeasure* measure = GetParentMeasure();
    if (!measure)
        return nullptr;
    CVerticalEventChunk* next = skipGrace ? measure->GetNextNoGraceVEInMeasure(this)
                                          : static_cast<CVerticalEventChunk*>(measure->GetNextChunk(this, kTag));
    for (const CMeasure* m = measure->GetNextMeasure(); !next && !inMeasure && m; m = m->GetNextMeasure())
        next = skipGrace ? m->GetNextNoGraceVEInMeasure(nullptr)
                         : static_cast<CVerticalEventChunk*>(m->GetNextChunk(nullptr, kTag));
    return next;
}

// Mirror of GetNextVE, going backwards through the measures.
CVerticalEventChunk* CVerticalEventChunk::GetPrevVE(bool inMeasure, bool skipGrace) const {
    const CMeasure* measure = GetParentMeasure();
    if (!measure)
        return nullptr;
    CVerticalEventChunk* prev = skipGrace ? measure->GetPrevNoGraceVEInMeasure(this)
                                          : static_cast<CVerticalEventChunk*>(measure->GetPrevChunk(this, kTag));
    for (const CMeasure* m = measure->GetPrevMeasure(); !prev && !inMeasure && m; m = m->GetPrevMeasure())
        prev = skipGrace ? m->GetPrevNoGraceVEInMeasure(nullptr)
                         : static_cast<CVerticalEventChunk*>(m->GetPrevChunk(nullptr, kTag));
    return prev;
}

} // namespace nv
