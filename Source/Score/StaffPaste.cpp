// A staff row's part in copying by voice and in pasting a row of the clipboard's copy into a target row.
#include "Source/MIDI/MidiInstrument.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/StaffAtoms.h"
#include "Source/Operations/SystemAtoms.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/UI/ClipboardData.h"

#include <algorithm>
#include <vector>

namespace nv {

namespace {

// A bar made or laid out again for a pasted row takes the width and the layout values of the source bar.
void TakeBarLayout(CSystem* bar, const CSystem* source, CScoreOperator* op) {
    // Accepting null lets callers pass on the result of an insertion before they have checked it.
    if (!bar || !source)
        return;
    op->ExecuteAtom(new COpSystemResize(bar, source->GetFavouriteWidth()));
    for (CSystem::system_param param :
         {CSystem::spSystemDistance, CSystem::spStaffNamePos, CSystem::spLeftIdent, CSystem::spRightIdent})
        bar->SetFavouriteSystemParam(op, param, source->GetFavouriteSystemParam(param));
}

} // namespace

// Works on measures only; ToCopyVoices also passes the choice on to the spanning symbols. A time
// signature belongs to no voice, so it is marked for copying whichever voice is asked for.
void CStaff::ToCopyVoice(int voice, bool clearOthers) {
    for (CMeasure* m : m_Measures) {
        if (!m)
            continue;
        m->ToCopyVoice(voice, clearOthers);
        if (CTimeSignatureChunk* signature = m->GetTimeSignature())
            signature->ToCopy(true);
    }
}

void CStaff::ToCopyVoices(const int* voices, int count, bool clearOthers) {
    for (CMeasure* m : m_Measures) {
        if (!m)
            continue;
        m->ToCopyVoices(voices, count, clearOthers, false);
        if (CTimeSignatureChunk* signature = m->GetTimeSignature())
            signature->ToCopy(true);
    }
    // Spanning symbols hang on the row, not on a measure, so they are reached separately from the
    // loop above.
    for (CLongChunkData* data : m_LongChunks)
        data->ToCopyVoices(voices, count, clearOthers);
}

void CStaff::PasteCopyOfSelfToStaff(CStaff* target, CScoreOperator* op, CPasteAssociationsMap* map, ClipboardData* data,
                                    CProgressInterface* progress, int firstBar, int second, bool symbolsOnly) {
    // The order is bars, measures, spanning symbols, row settings, and last the entry in the map.
    // A missing manager, operator or first source measure with its bar ends the call before
    // anything is changed.
    CSystemManager* manager = target ? target->GetSystemManager() : nullptr;
    CMeasure* firstSource = m_Measures.empty() ? nullptr : m_Measures.front();
    if (!manager || !op || !firstSource || !firstSource->GetSystem())
        return;
    CSystem* firstSourceBar = firstSource->GetSystem();
    // Each pasted bar would set the dynamics up along the whole target row again: once, when the row is pasted.
    const CDeferredRowSetup dynamics(false);

    // Makes sure there is a bar to start in, which is needed even with symbolsOnly, since that
    // path skips the measure loop that could insert bars.
    if (!target->GetMeasureRef(firstBar)) {
        CSystem* bar = manager->GetNumOfSystems() == 0
                           ? manager->InsertNewSystem(0, 0, btSingle)
                           : manager->InsertNewSystem(op, static_cast<size_t>(std::max(firstBar, 0)), true);
        TakeBarLayout(bar, firstSourceBar, op);
    }

    // With symbolsOnly the measures, barlines and row settings below are left alone, while
    // spanning symbols and instruments are still pasted.
    if (!symbolsOnly) {
        CSystem* firstTargetBar = manager->GetSystemRef(static_cast<size_t>(std::max(firstBar, 0)));
        // Only the first bar has its opening barline pasted; closing barlines are handled bar by
        // bar in PasteMeasureToStaff.
        if (firstSourceBar->GetBeginBarline() && firstTargetBar && firstTargetBar->GetBeginBarline())
            firstSourceBar->GetBeginBarline()->PasteCopyOfSelfToBarlineChunk(firstTargetBar->GetBeginBarline(), op, map,
                                                                             data);
        if (progress)
            progress->BeginSubproces(static_cast<int>(m_Measures.size()));
        for (size_t k = 0; k < m_Measures.size(); ++k) {
            // Source slot k goes to bar firstBar + k, with a negative firstBar taken as 0: three
            // measures pasted at 4 land in 4, 5 and 6. An empty source slot pastes nothing but
            // still uses up its bar and its progress step.
            PasteMeasureToStaff(m_Measures[k], target, static_cast<size_t>(std::max(firstBar, 0)) + k, op, map, data);
            if (progress)
                progress->Step(1);
        }
        if (progress)
            progress->EndSubproces();
    }

    // The spanning symbols find their pasted ends through the map, so they come after the measures.
    const std::vector<CLongChunkData*> spans(m_LongChunks.begin(), m_LongChunks.end());
    // The walk needs the copy because pasting into this same row could change m_LongChunks while
    // it is being read.
    for (CLongChunkData* span : spans)
        span->PasteCopyOfSelf(target, op, map, firstBar, second);

    // The row plays on as the copied row did. Through an atom, so that undoing the paste gives the settings back.
    for (int slot = 0; slot < kInstrumentSlots; ++slot)
        if (const CMidiInstrument* instrument = GetInstrumentSlot(slot))
            RecordOrApply<COpStaffInstrumentInfo>(op, target, slot, *instrument);

    if (!symbolsOnly) {
        target->SetBracketing(op, m_nBracketing);
        target->SetTemplateIndex(op, m_nTemplateIndex);
        target->SetNameAndNameAbbr(op, GetName(), GetNameAbbr());
    }
    // The key is the ID of the source row, so what is pasted later can find the row that took its
    // place.
    if (map)
        map->insert(GetID(), target);
}

void CStaff::PasteMeasureToStaff(CMeasure* source, CStaff* target, size_t index, CScoreOperator* op,
                                 CPasteAssociationsMap* map, ClipboardData* data) {
    // The manager isn't tested here: PasteCopyOfSelfToStaff has already refused a target without
    // one.
    CSystemManager* manager = target->GetSystemManager();
    CSystem* sourceBar = source ? source->GetSystem() : nullptr;
    if (!sourceBar)
        return;
    CSystem* bar = manager->GetSystemRef(index);
    // A bar with a favourite width of 0 is treated like a missing one and a new bar is inserted at
    // the index. Any other existing bar keeps its own layout unless this is the first segment of a
    // full copy.
    if (!bar || bar->GetFavouriteWidth() == 0) {
        bar = manager->InsertNewSystem(op, index, true);
        TakeBarLayout(bar, sourceBar, op);
    } else if (data && data->m_bFullCopy && data->m_bFirstSegment) {
        TakeBarLayout(bar, sourceBar, op);
    }
    if (!bar)
        return;
    // The target measure is looked up only now, because an insertion above changes which measure
    // stands at the index.
    source->PasteCopyOfSelf(target->GetMeasureRef(static_cast<int>(index)), op, map, data, 0);
    // A bar that doesn't start a time signature pastes none, so the target gets signatures only
    // where the source has them begin.
    if (sourceBar->StartsTimeSignature())
        sourceBar->GetTimeSignature()->PasteCopyOfSelfToSystem(bar, op, map, data);
    // The system distance is taken over in each case, also when the bar kept its other layout
    // values.
    bar->SetFavouriteSystemParam(op, CSystem::spSystemDistance,
                                 sourceBar->GetFavouriteSystemParam(CSystem::spSystemDistance));
    if (sourceBar->GetEndBarline() && bar->GetEndBarline())
        sourceBar->GetEndBarline()->PasteCopyOfSelfToBarlineChunk(bar->GetEndBarline(), op, map, data);
}

} // namespace nv
