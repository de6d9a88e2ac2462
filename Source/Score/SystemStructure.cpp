// The structural edits of one bar: testing and removing an empty bar, deleting a bar undoably, moving its
// signatures and layout values to another bar, merging two bars onto more staff rows, dividing and joining bars,
// and exchanging or re-linking its measures between staff rows.
#include "Source/IO/ScoreObjectList.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/StaffAtoms.h"
#include "Source/Operations/StructureAtoms.h"
#include "Source/Operations/SystemAtoms.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <map>
#include <vector>

namespace nv {

namespace {

// RelinkStaves applies its targets to every following bar too.
constexpr int kRelinkToEnd = 8;

// The shown measures on non-ossia rows are moved to the target row positions; false (nothing done) when their
// number is not count.
bool RelinkBar(CSystem& bar, const int* targets, int count, CScoreOperator* op) {
    CSystemManager* manager = bar.GetSystemManager();
    if (!manager || count < 0)
        return false;
    // The non-ossia measures by row position.
    std::vector<CMeasure*> rows;
    // A slot without a measure still takes a place in rows, with its staff looked up through the
    // manager, so that positions keep matching the non-ossia staff numbering used by
    // GetNoOssiaStaffRef below.
    for (int i = 0; i < bar.GetNumOfMeasures(); ++i) {
        CMeasure* m = bar.GetMeasureRef(static_cast<unsigned>(i));
        CStaff* staff = m ? m->GetStaff() : manager->GetStaffRef(i);
        if (!staff || !staff->IsOssiaStaff())
            rows.push_back(m);
    }
    // The bounds test lets this be asked about target values as well as source rows, including -1
    // and rows beyond the end.
    const auto shown = [&rows](int position) {
        return position >= 0 && position < static_cast<int>(rows.size()) && rows[position] &&
               rows[position]->IsVisible();
    };
    // targets holds one entry per shown measure, so a different number would misalign it or read
    // past its end. The test comes before any swap, which is why false means an untouched bar.
    if (std::count_if(rows.begin(), rows.end(), [](const CMeasure* m) { return m && m->IsVisible(); }) != count)
        return false;

    std::multimap<int, int> moves;
    int k = 0;
    // i counts all non-ossia rows, k only the shown ones. With rows 0 and 2 shown, row 1 hidden
    // and targets {0, 1}, row 0 stays and row 2 gets the move 2 to 1.
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        if (!shown(i))
            continue;
        if (targets[k] != i)
            moves.emplace(i, targets[k]);
        ++k;
    }
    // A shown measure standing on a target row is carried on from the source row by a second swap. A move
    // inserted here has the current key and lands after the current entry, so the walk visits it in turn.
    for (auto it = moves.begin(); it != moves.end(); ++it) {
        if (it->second == -1 || !shown(it->second))
            continue;
        // Take rows 0 and 1 shown, row 2 hidden and targets {1, 2}. The moves are 0 to 1 and 1 to
        // 2; visiting the first retires 1 to 2 and adds 0 to 2. Swapping 0 with 1 and then 0 with
        // 2 brings the first measure to row 1 and the second, parked on row 0 in between, to row
        // 2.
        const auto range = moves.equal_range(it->second);
        std::vector<int> carried;
        for (auto q = range.first; q != range.second; ++q) {
            if (q->second == -1)
                continue;
            carried.push_back(q->second);
            // Retired entries are marked -1 instead of being erased, and the copy into swaps drops
            // them. A -1 passed in by the caller is dropped the same way, so that measure gets no
            // move of its own.
            q->second = -1;
        }
        for (int target : carried)
            moves.emplace(it->first, target);
    }
    std::multimap<int, int> swaps;
    for (const auto& [source, target] : moves)
        if (target != -1)
            swaps.emplace(source, target);
    // Swaps with the same source run in the order they were added, since a multimap keeps equal
    // keys in insertion order. Carried measures depend on this: the first swap has to park them on
    // the source row before the next one takes them on.
    for (const auto& [source, target] : swaps) {
        CStaff* a = manager->GetNoOssiaStaffRef(source);
        CStaff* b = manager->GetNoOssiaStaffRef(target);
        if (!a || !b)
            continue;
        CSystem::SwapMeasures(op, a, &bar, b, &bar);
        CSystem::SwapMeasureOssias(op, a, &bar, b, &bar);
    }
    return true;
}

} // namespace

// --- Emptiness and removal ---

bool CSystem::IsEmpty() const {
    // Missing measures count as empty, but a time signature starting here keeps the bar from being
    // empty even when no measure holds anything.
    for (const CMeasure* m : m_Measures)
        if (m && !m->IsEmpty())
            return false;
    return !StartsTimeSignature();
}

bool CSystem::IsEndingEmpty() const {
    for (const CSystem* bar = this; bar; bar = bar->GetNextSystem())
        if (!bar->IsEmpty())
            return false;
    return true;
}

bool CSystem::IsBeginingEmpty() const {
    for (const CSystem* bar = this; bar; bar = bar->GetPrevSystem())
        if (!bar->IsEmpty())
            return false;
    return true;
}

void CSystem::RemoveSelfIfEmpty(CScoreObjectList* removed, bool atEnds) {
    if (!IsEmpty())
        return;
    // With atEnds, an empty bar goes only if every bar from it to the end, or from the start up to
    // it, is empty too. An empty bar between filled ones stays.
    if (atEnds && !IsEndingEmpty() && !IsBeginingEmpty())
        return;
    RemoveSelf(false, removed);
}

// Rescues the clefs at the end of an empty bar by placing them at the beginning of the following
// measures. It must run while the bar is still linked, since it finds both neighbours through its
// measures. A bar that isn't empty, or a missing generator, leaves everything alone.
void CSystem::UpdateNextMeasuresClefsBeforeRemoval(CScoreIdGenerator* generator) {
    for (const CMeasure* m : m_Measures)
        if (m && !m->IsEmpty())
            return;
    if (StartsTimeSignature() || !generator)
        return;
    for (CMeasure* m : m_Measures) {
        CClefChunk* ending = m ? m->GetEndingClef() : nullptr;
        CMeasure* next = m ? m->GetNextMeasure() : nullptr;
        if (!ending || !next)
            continue;
        // The comparison is by pointer: nothing is inserted when the previous measure reports the
        // very same clef chunk as its ending clef.
        const CMeasure* prev = m->GetPrevMeasure();
        if (!prev || prev->GetEndingClef() != ending)
            next->InsertBeginingClef(ending, generator->GetNewID());
    }
}

void CSystem::RemoveContents(CScoreOperator* op) {
    if (op)
        op->ExecuteAtom(new COpSystemResize(this, m_nFavouriteWidth));
    for (CBarlineChunk* barline : {m_pBegBarline, m_pEndBarline}) {
        if (!barline)
            continue;
        // Recorded as they are, so that undoing a removal gives a barline re-created with the defaults its
        // settings back.
        barline->SetProperty(op, bpType, barline->GetType());
        barline->SetProperty(op, bpHidden, barline->GetProperty(bpHidden));
        barline->SetProperty(op, bpBreak, barline->GetProperty(bpBreak));
        barline->SetProperty(op, bpRepeatCount, barline->GetProperty(bpRepeatCount));
    }
    // Only a signature that starts at this bar is removed; m_pTimeSignature alone is not taken as
    // proof of that.
    if (StartsTimeSignature())
        m_pTimeSignature->Remove(op, nullptr);
    for (CMeasure* m : m_Measures)
        if (m)
            m->RemoveChunksAndHide(op, false);
}

// The order matters: signatures move to the next bar while this one still has them, because
// RemoveContents then strips the time signature and hides the measures. The deletion of the bar
// itself comes last. For the last bar there is no heir, so its signatures go with it.
void CSystem::Remove(CScoreOperator* op) {
    const bool recording = CScoreOperator::IsRecording(op);
    if (CSystem* next = GetNextSystem())
        MoveSignaturesTo(op, next);
    if (recording)
        for (system_param param : {spSystemDistance, spLeftIdent, spRightIdent, spStaffNamePos, spTopOffset})
            op->ExecuteAtom(new COpSystemFavSysParam(this, param, 0));
    // The loop walks a copy, so it doesn't depend on m_Measures staying unchanged while the
    // measures remove themselves.
    const std::vector<CMeasure*> measures = m_Measures;
    for (CMeasure* m : measures)
        if (m)
            m->Remove(op);
    RemoveContents(op);
    RecordOrApply<COpSystemDel>(op, this, true);
}

// --- Signatures and properties ---

void CSystem::MoveSignaturesTo(CScoreOperator* op, CSystem* target) {
    if (!target)
        return;
    // The time signature moves only with an operator, which supplies the new chunk's ID, and only
    // if the target doesn't start one of its own. Its values are read first because the chunk is
    // removed before its replacement is inserted.
    if (op && StartsTimeSignature() && !target->StartsTimeSignature()) {
        const int numerator = m_pTimeSignature->GetNumerator();
        const int denominator = m_pTimeSignature->GetDenominator();
        const bool showChange = m_pTimeSignature->GetShowChange();
        m_pTimeSignature->Remove(op, nullptr);
        if (CTimeSignatureChunk* moved = CTimeSignatureChunk::InsertTimeSignature(op, target, op->GetNewID()))
            moved->SetNumDenom(op, numerator, denominator, showChange);
    }
    // Measures are paired by row; rows that only one of the bars has are passed over.
    const size_t n = std::min(m_Measures.size(), target->m_Measures.size());
    for (size_t i = 0; i < n; ++i)
        if (m_Measures[i] && target->m_Measures[i])
            m_Measures[i]->MoveSignaturesTo(op, target->m_Measures[i]);
}

void CSystem::CopyPropertiesTo(CSystem* target, CScoreOperator* op, bool first, bool second) {
    if (!target)
        return;
    const size_t n = std::min(m_Measures.size(), target->m_Measures.size());
    for (size_t i = 0; i < n; ++i)
        if (m_Measures[i] && target->m_Measures[i])
            m_Measures[i]->CopyPropertiesTo(target->m_Measures[i], op, first, second);
    for (system_param param : {spSystemDistance, spLeftIdent, spRightIdent, spStaffNamePos})
        target->SetFavouriteSystemParam(op, param, GetFavouriteSystemParam(param));
    // The top offset is copied only when first is false. DivideSystem passes true, so the new
    // right-hand bar doesn't inherit it.
    if (!first)
        target->SetFavouriteSystemParam(op, spTopOffset, GetFavouriteSystemParam(spTopOffset));
}

// Flags are only ever raised, so calling this for several bars with the same vector gathers the
// rows shown in any of them. The caller has to start from false.
void CSystem::UpdateVisibility(std::vector<bool>& rows) const {
    const size_t n = std::min(rows.size(), m_Measures.size());
    for (size_t i = 0; i < n; ++i)
        if (m_Measures[i] && m_Measures[i]->IsVisible())
            rows[i] = true;
}

// --- Merging, dividing and joining ---

bool CSystem::MergeableMeasure(int i) const {
    if (i < 0 || i >= GetNumOfMeasures())
        return false;
    // A hidden row counts as long as a shown one lies below it, matching MergeWithSystemUp, which
    // moves everything down to the last shown row.
    return std::any_of(m_Measures.begin() + i, m_Measures.end(), [](const CMeasure* m) { return m && m->IsVisible(); });
}

// The result says whether a staff was created, not whether one was found: false goes with an
// existing row as well as with failure, so callers must test staff for null.
bool CSystem::GetCreateFirstBottomEmptyStaff(CScoreOperator* op, CStaff*& staff) {
    staff = nullptr;
    int b = 0;
    // b becomes the row just below the lowest shown measure, or 0 if none is shown. With four
    // rows, showing 0 and 2 gives the existing row 3; showing 0 and 3 gives 4, past the end, so a
    // staff must be added.
    for (int i = GetNumOfMeasures(); i-- > 0;) {
        if (m_Measures[static_cast<size_t>(i)] && m_Measures[static_cast<size_t>(i)]->IsVisible()) {
            b = i + 1;
            break;
        }
    }
    if (b < GetNumOfMeasures()) {
        CMeasure* m = m_Measures[static_cast<size_t>(b)];
        staff = m ? m->GetStaff() : (m_pManager ? m_pManager->GetStaffRef(b) : nullptr);
        return false;
    }
    if (!op || !m_pManager || !m_pManager->GetPart())
        return false;
    const unsigned id = m_pManager->GetIDGen().GetNewID();
    op->ExecuteAtom(new COpStaffIns(m_pManager->GetPart(), b, id, stNormal));
    // The staff is looked up by its ID to confirm the insertion before measures are made for it in
    // the bars.
    if (!m_pManager->FindStaffByID(id))
        return false;
    m_pManager->CreateMeasuresForNewStaff(op, id, nullptr);
    staff = m_pManager->GetStaffRef(b);
    return staff != nullptr;
}

bool CSystem::MergeWithSystemUp(CSystem* other, CScoreOperator* op) {
    if (!other || other == this || !op || !m_pManager)
        return false;
    // Trailing hidden measures stay; the last shown one and everything before it moves.
    int last = -1;
    for (int j = 0; j < GetNumOfMeasures(); ++j)
        if (m_Measures[static_cast<size_t>(j)] && m_Measures[static_cast<size_t>(j)]->IsVisible())
            last = j;
    // The free row is searched anew for each measure, since the previous swap may have filled the
    // last one. A staff created on the way is added at the bottom, so the row numbers up to last
    // keep their meaning.
    for (int j = 0; j <= last; ++j) {
        CStaff* row = nullptr;
        const bool created = other->GetCreateFirstBottomEmptyStaff(op, row);
        if (!row)
            return false;
        CMeasure* m = m_Measures[static_cast<size_t>(j)];
        CStaff* source = m ? m->GetStaff() : m_pManager->GetStaffRef(j);
        if (!source)
            return false;
        auto* swap = new COpSwapMeasures(row, other, source, this);
        // A new staff takes its bracketing and template from the row it receives; a row that
        // already existed keeps its own.
        if (created) {
            row->SetBracketing(op, source->GetBracketing());
            row->SetTemplateIndex(op, source->GetTemplateIndex());
        }
        op->ExecuteAtom(swap);
    }
    // What the bar's tempo track holds besides its metre plays on in the bar it merged into.
    if (CMidiSystem* midi = GetCorrespondingMidiSystem())
        if (CMidiSystem* target = other->GetCorrespondingMidiSystem())
            midi->MergeTempoTrack(target);
    // By now the swaps have left this bar with the other bar's unused measures, so removing it
    // doesn't take the merged music along.
    Remove(op);
    return true;
}

// The same merge seen from above: the other bar's rows go below this one's, and the other bar is
// the one removed.
bool CSystem::MergeWithSystemDown(CSystem* other, CScoreOperator* op) {
    return other && other->MergeWithSystemUp(this, op);
}

CSystem* CSystem::DivideSystem(int position, CScoreOperator* op) {
    if (!m_pManager)
        return nullptr;
    // The width is kept before the bar is resized, as the new bar gets the remainder. Dividing a
    // bar of width 1000 at 400 leaves 400 here and gives 600 to the new one.
    const int width = m_nCurrentWidth;
    const int index = m_pManager->FindSystemPosition(this);
    if (index == CSystemManager::kNotFound)
        return nullptr;
    CSystem* added = m_pManager->InsertNewSystem(op, static_cast<size_t>(index) + 1, true);
    if (!added)
        return nullptr;
    const size_t n = std::min(m_Measures.size(), added->m_Measures.size());
    for (size_t i = 0; i < n; ++i)
        if (m_Measures[i] && added->m_Measures[i])
            m_Measures[i]->DivideMeasure(position, added->m_Measures[i], op);
    Resize(op, position);
    added->Resize(op, width - position);
    // A multi-measure rest goes with the wider part. At 400 of 1000, 400 is below 500, so the new
    // bar takes the count and this one drops to 0; at 600 it stays here.
    if (m_nMultiRest != 0 && position < width / 2) {
        const int count = m_nMultiRest;
        if (op) {
            added->SetMultiRest(op, count);
            op->BeginOperation(IDS_INSERT_MULTI_MEASURE_REST);
            op->ExecuteAtom(new COpSystemSetMultiRest(this, 0));
            op->FinishOperation();
        } else {
            added->SetMultiRest(count);
            SetMultiRest(0);
        }
    }
    CopyPropertiesTo(added, op, true, false);
    return added;
}

// Pulls the content of the next bar into this one, row by row. The next bar itself is not removed
// here.
void CSystem::JoinSystemWith(CSystem* next, CScoreOperator* op, bool flag) {
    if (!next)
        return;
    const size_t n = std::min(m_Measures.size(), next->m_Measures.size());
    for (size_t i = 0; i < n; ++i)
        if (m_Measures[i] && next->m_Measures[i])
            m_Measures[i]->JoinMeasureWith(next->m_Measures[i], op, flag);
    // Of two multi-measure rests the longer count is kept: 4 and 2 give 4, not 6. The check comes
    // after the joining, so events brought in from the next bar also prevent the rest.
    const int count = std::max(m_nMultiRest, next->m_nMultiRest);
    if (count != 0 && GetNumVEs() == 0)
        SetMultiRest(op, count);
}

// --- Swapping and relinking ---

void CSystem::SwapMeasures(CScoreOperator* op, CStaff* a, CSystem* barA, CStaff* b, CSystem* barB) {
    // Without an operator or with any of the four pointers null nothing happens, so
    // SwapMeasureOssias can hand over an ossia it failed to get.
    if (op && a && b && barA && barB)
        op->ExecuteAtom(new COpSwapMeasures(a, barA, b, barB));
}

void CSystem::SwapMeasureOssias(CScoreOperator* op, CStaff* a, CSystem* barA, CStaff* b, CSystem* barB) {
    if (!a || !b)
        return;
    // Running to the larger count gives both staves equally many ossias. If a has two and b none,
    // b gets two created after a's, and both pairs are swapped. At each index at least one side
    // has an ossia to serve as the model for the other.
    const int top = std::max(a->GetTopOssiasCount(), b->GetTopOssiasCount());
    for (int i = 0; i < top; ++i) {
        CStaff* ossiaA = a->GetCreateTopOssia(op, i, b->GetTopOssia(i));
        CStaff* ossiaB = b->GetCreateTopOssia(op, i, a->GetTopOssia(i));
        SwapMeasures(op, ossiaA, barA, ossiaB, barB);
    }
    const int bottom = std::max(a->GetBottomOssiasCount(), b->GetBottomOssiasCount());
    for (int i = 0; i < bottom; ++i) {
        CStaff* ossiaA = a->GetCreateBottomOssia(op, i, b->GetBottomOssia(i));
        CStaff* ossiaB = b->GetCreateBottomOssia(op, i, a->GetBottomOssia(i));
        SwapMeasures(op, ossiaA, barA, ossiaB, barB);
    }
}

// Only the range value kRelinkToEnd goes on to later bars; any other handles this bar alone. The
// same targets serve each bar, and the walk stops at the first one whose number of shown measures
// differs from count, leaving the bars before it relinked.
void CSystem::RelinkStaves(int* targets, int count, CScoreOperator* op, int range) {
    if (!targets)
        return;
    // A loop rather than the bar asking the next one: a long part would otherwise nest a call per bar.
    for (CSystem* bar = this; bar; bar = range == kRelinkToEnd ? bar->GetNextSystem() : nullptr)
        if (!RelinkBar(*bar, targets, count, op))
            break;
}

} // namespace nv
