// Collects the MIDI measures of one part whose performance groups and times must be recomputed after score edits,
// and recomputes them together: in bar order, and within a bar from the highest track down, so that the tempo
// track's measure comes last in its bar.
#pragma once

#include <list>

namespace nv {

class CMidiMeasure;

class CMidiRecalculator {
public:
    CMidiRecalculator() = default;
    CMidiRecalculator(const CMidiRecalculator&) = delete;
    CMidiRecalculator& operator=(const CMidiRecalculator&) = delete;

    // Once per measure: into the sorted dirty set and at the front of the new-measure queue.
    void AddDirtyMeasure(CMidiMeasure* measure);
    bool HasDirtyMeasure(const CMidiMeasure* measure) const;
    // A measure that leaves its track leaves both lists.
    void RemoveDirtyMeasure(CMidiMeasure* measure);
    // Nothing for an empty dirty set. Otherwise the new measures mark what they span (with groups) and bring
    // their bar's tempo measure, the default tempo is put back, the first unlocked bar moves the start times, and
    // every dirty measure takes its times and, with groups, recalculates its groups. Both lists end empty.
    void RecalculateDirtyMeasures(bool groups);

    const std::list<CMidiMeasure*>& GetDirtyMeasures() const { return m_Dirty; }
    bool IsEmpty() const { return m_Dirty.empty(); }

private:
    std::list<CMidiMeasure*> m_Dirty; // sorted by MidiMeasureComparer
    std::list<CMidiMeasure*> m_New;   // newest first
};

} // namespace nv
