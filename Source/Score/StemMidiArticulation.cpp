// The MIDI groups a stem's articulation marks are played by: one group per mark, rebuilt whenever the marks change.
#include "Source/MIDI/MidiArticulationGroups.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiOrnamentGroups.h"
#include "Source/Score/LongTremoloChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/StemChunk.h"

namespace nv {

void CStemChunk::RecalcMidiArticulation() {
    constexpr unsigned kId = 0xFFFFFFFFu;
    const bool had = !GetArticulationGroups().empty();
    RemoveAllArticulationGroups();
    const CStemArticulation& marks = m_Articulation;
    if (marks.Get(CStemArticulation::kAccent))
        AddArticulationGroup(new CMidiAccent(kId, mgtAccentPercent2));
    if (marks.Get(CStemArticulation::kSoftAccent))
        AddArticulationGroup(new CMidiAccent(kId, mgtAccentPercent));
    if (marks.Get(CStemArticulation::kSforzando) == 1)
        AddArticulationGroup(new CMidiAccent(kId, mgtAccentFixed));
    else if (marks.Get(CStemArticulation::kSforzando) > 1)
        AddArticulationGroup(new CMidiAccent(kId, mgtAccentFixed2));
    if (marks.Get(CStemArticulation::kStaccato))
        AddArticulationGroup(new CMidiStaccatoTenuto(kId, true));
    if (marks.Get(CStemArticulation::kTenuto))
        AddArticulationGroup(new CMidiStaccatoTenuto(kId, false));
    if (marks.Get(CStemArticulation::kMordent))
        AddArticulationGroup(new CMidiMordent(kId, false));
    if (marks.Get(CStemArticulation::kInvertedMordent))
        AddArticulationGroup(new CMidiMordent(kId, true));
    if (marks.Get(CStemArticulation::kTremoloStrokes))
        AddArticulationGroup(new CMidiTremolo(kId));
    if (marks.Get(CStemArticulation::kTurn))
        AddArticulationGroup(new CMidiTurn(kId));
    // A stem that had no marks and has none changes nothing in MIDI: its measure is not recalculated (the whole
    // conversion asks every stem, and a recalculation converts the measure's events again).
    if (!had && GetArticulationGroups().empty())
        return;
    CMeasure* measure = GetParentMeasure();
    if (CMidiMeasure* midi = measure ? measure->GetCorrespondingMidiMeasure() : nullptr) {
        midi->MarkForRecalculation(false);
        midi->RecalculateAll(true);
    }
}

void CStemChunk::MidiFollowsNotes() {
    CMeasure* measure = GetParentMeasure();
    CMidiMeasure* midi = measure ? measure->GetCorrespondingMidiMeasure() : nullptr;
    if (!midi)
        return;
    ReassociateArticulationGroups();
    RecalculateArticulationGroups();
    midi->RecalculateAll(true);
}

void CStemChunk::ReassociateArticulationGroups() {
    CDurationChunk::ReassociateArticulationGroups();
    if (CLongTremoloChunkData* tremolo = GetLongTremolo())
        tremolo->ReassociateMidi();
}

} // namespace nv
