/*
 * Gathers edited measures and recomputes their times and groups in one batch. AddDirtyMeasure
 * files a measure in a sorted set and in a queue of new ones; RecalculateDirtyMeasures empties the
 * queue, which can widen the set, then works through a copy of it.
 */
#include "Source/MIDI/MidiRecalculator.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"

#include <algorithm>

namespace nv {

void CMidiRecalculator::AddDirtyMeasure(CMidiMeasure* measure) {
    if (!measure || HasDirtyMeasure(measure))
        return;
    m_New.push_front(measure);
    // Past every measure that sorts before it, before the first that does not.
    auto at = std::find_if_not(m_Dirty.begin(), m_Dirty.end(), [measure](const CMidiMeasure* existing) {
        return MidiMeasureComparer(existing, measure);
    });
    m_Dirty.insert(at, measure);
}

bool CMidiRecalculator::HasDirtyMeasure(const CMidiMeasure* measure) const {
    return std::find(m_Dirty.begin(), m_Dirty.end(), measure) != m_Dirty.end();
}

void CMidiRecalculator::RemoveDirtyMeasure(CMidiMeasure* measure) {
    m_Dirty.remove(measure);
    m_New.remove(measure);
}

void CMidiRecalculator::RecalculateDirtyMeasures(bool groups) {
    if (m_Dirty.empty())
        return;
    // Marking can add more measures, so the queue is swapped out before it is walked. The loop
    // ends because AddDirtyMeasure refuses a measure that is already dirty.
    while (!m_New.empty()) {
        std::list<CMidiMeasure*> taken;
        taken.swap(m_New);
        for (CMidiMeasure* measure : taken) {
            if (groups)
                measure->MarkForRecalculation(true);
            if (CMidiSystem* system = measure->GetSystem())
                AddDirtyMeasure(system->GetTempoMeasure());
        }
    }
    CMidiTrack* track = m_Dirty.front()->GetTrack();
    CMidiPart* part = track ? track->GetPart() : nullptr;
    if (CMidi* midi = part ? part->GetMidi() : nullptr)
        midi->UpdateDefaultTempoEvent();
    // Work on a copy: recalculating a measure may mark measures again, which then wait for the next call.
    const std::list<CMidiMeasure*> dirty = m_Dirty;
    m_Dirty.clear();
    m_New.clear();
    bool startsMoved = false;
    for (CMidiMeasure* measure : dirty) {
        CMidiSystem* system = measure->GetSystem();
        // UpdateStartTime runs on to the last bar, so one call from the earliest unlocked dirty
        // bar covers the later ones.
        if (!startsMoved && system && !system->IsLockedToTimeSignature()) {
            system->UpdateStartTime();
            startsMoved = true;
        }
        measure->SetupTimePosFromScore(false);
    }
    // A second pass, so that groups act once all the dirty measures have their times.
    if (groups)
        for (CMidiMeasure* measure : dirty)
            measure->RecalculateGroups();
}

} // namespace nv
