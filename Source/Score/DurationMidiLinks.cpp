// The MIDI groups a stem, rest or tablature stem holds: the fermata's tempo change, the loudness sent as the
// modulation wheel, and the groups of its articulation marks. The chunk owns them; each group knows its chunk.
#include "Source/MIDI/MidiArticulationGroups.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"

#include <algorithm>

namespace nv {

namespace {

// Every group created here gets this same id, so the id can't tell two of them apart.
constexpr unsigned kMidiGroupIdFromScore = 0xFFFFFFFFu;

// Null when the chunk is in no measure or its measure has no MIDI counterpart; callers take null
// as nothing to do.
CMidiMeasure* MidiMeasureOfParent(const CDurationChunk* chunk) {
    CMeasure* measure = chunk->GetParentMeasure();
    return measure ? measure->GetCorrespondingMidiMeasure() : nullptr;
}

// Counts as off while there is no properties owner.
bool VelocityAsModSettingOn() {
    IPropertiesOwner* owner = CGProperties::getInstance();
    return owner && owner->GetHiddenPropertyValue_bool(CDurationChunk::kVelocityAsModSetting);
}

} // namespace

CMidiFermata* CDurationChunk::GetCorrespondingMidiFermata() const {
    return m_MidiLinks.Get().fermata;
}

// Changes both ends of the link but deletes nothing: a caller that drops the old fermata must keep
// its own pointer and delete it, as UpdateMidiFermata does.
void CDurationChunk::SetCorrespondingMidiFermata(CMidiFermata* fermata) {
    CMidiFermata* old = m_MidiLinks.Get().fermata;
    if (fermata == old)
        return;
    // The new pointer is stored before either group is told, so a nested call with the same
    // fermata would stop at the equality test above.
    m_MidiLinks.Take().fermata = fermata;
    // The old group's back pointer is cleared only if it still names this chunk; one already given
    // to another chunk keeps its new link.
    if (old && old->GetCorrespondingScoreDurationChunk() == this)
        old->SetCorrespondingScoreDurationChunk(nullptr);
    if (fermata)
        fermata->SetCorrespondingScoreDurationChunk(this);
}

CMidiVelocityAsMod* CDurationChunk::GetCorrespondingMidiVelocityAsMod() const {
    return m_MidiLinks.Get().velocityAsMod;
}

void CDurationChunk::SetCorrespondingMidiVelocityAsMod(CMidiVelocityAsMod* group) {
    CMidiVelocityAsMod* old = m_MidiLinks.Get().velocityAsMod;
    if (group == old)
        return;
    m_MidiLinks.Take().velocityAsMod = group;
    if (old && old->GetCorrespondingScoreDurationChunk() == this)
        old->SetCorrespondingScoreDurationChunk(nullptr);
    if (group)
        group->SetCorrespondingScoreDurationChunk(this);
}

void CDurationChunk::RemoveMidiVelocityAsMod() {
    CMidiVelocityAsMod* group = GetCorrespondingMidiVelocityAsMod();
    if (!group)
        return;
    // Marked while the group is still linked to its chunk, then unlinked, then deleted, so the
    // chunk never holds a pointer to a deleted group.
    group->MarkAllForRecalculation();
    SetCorrespondingMidiVelocityAsMod(nullptr);
    delete group;
}

// Brings the group in line with the setting: off deletes it, on creates it if needed, and a group
// that already exists is reassociated and marked too.
void CDurationChunk::RecalcMidiVelocityAsMod() {
    if (!CanHoldNotes())
        return;
    if (!VelocityAsModSettingOn()) {
        RemoveMidiVelocityAsMod();
        return;
    }
    // A score without a MIDI rendering has nothing to send the wheel into.
    if (!MidiMeasureOfParent(this))
        return;
    CMidiVelocityAsMod* group = GetCorrespondingMidiVelocityAsMod();
    if (!group) {
        group = new CMidiVelocityAsMod(kMidiGroupIdFromScore);
        SetCorrespondingMidiVelocityAsMod(group);
    }
    group->Reassociate();
    group->MarkAllForRecalculation();
}

const std::list<CMidiArticulationGroup*>& CDurationChunk::GetArticulationGroups() const {
    return m_MidiLinks.Get().articulationGroups;
}

// Takes ownership of the group. Null and a group already in the list are ignored.
void CDurationChunk::AddArticulationGroup(CMidiArticulationGroup* group) {
    if (!group)
        return;
    std::list<CMidiArticulationGroup*>& groups = m_MidiLinks.Take().articulationGroups;
    if (std::find(groups.begin(), groups.end(), group) != groups.end())
        return;
    // The list sort is stable, so a new group put in front stays ahead of those that compare equal
    // to it: adding C to A, B, all equal, gives C, A, B.
    groups.push_front(group);
    groups.sort(
        [](const CMidiArticulationGroup* a, const CMidiArticulationGroup* b) { return MidiGroupComparer(a, b); });
    group->SetCorrespondingScoreStem(this);
}

// Unlinks without deleting, so ownership passes to the caller. A group that isn't in this list
// keeps its back pointer.
void CDurationChunk::RemoveArticulationGroup(CMidiArticulationGroup* group) {
    CMidiLinks* links = m_MidiLinks.Find();
    if (!links)
        return;
    auto it = std::find(links->articulationGroups.begin(), links->articulationGroups.end(), group);
    if (it == links->articulationGroups.end())
        return;
    links->articulationGroups.erase(it);
    group->SetCorrespondingScoreStem(nullptr);
}

void CDurationChunk::RemoveAllArticulationGroups() {
    CMidiLinks* links = m_MidiLinks.Find();
    while (links && !links->articulationGroups.empty()) {
        CMidiArticulationGroup* group = links->articulationGroups.front();
        // Taken off the list before its link is cleared, so a nested RemoveArticulationGroup would
        // no longer find it. The loop holds no iterator and reads the front afresh on each pass.
        links->articulationGroups.pop_front();
        group->SetCorrespondingScoreStem(nullptr);
        delete group;
    }
}

void CDurationChunk::ReassociateArticulationGroups() {
    if (CMidiLinks* links = m_MidiLinks.Find()) {
        // Walks a copy, so the loop stays valid even if the list changes while the links are being
        // set.
        const std::list<CMidiArticulationGroup*> groups = links->articulationGroups;
        for (CMidiArticulationGroup* group : groups)
            group->SetCorrespondingScoreStem(this);
    }
    if (CMidiFermata* fermata = GetCorrespondingMidiFermata())
        fermata->Reassociate();
}

// Marks the whole MIDI measure once instead of going through the groups; without a MIDI measure it
// does nothing.
void CDurationChunk::RecalculateArticulationGroups() {
    if (CMidiMeasure* measure = MidiMeasureOfParent(this))
        measure->MarkForRecalculation(false);
}

// Makes the group's existence follow m_nFermata. A group that already exists while the value is
// nonzero is left untouched, neither reassociated nor marked.
void CDurationChunk::UpdateMidiFermata() {
    CMidiFermata* fermata = GetCorrespondingMidiFermata();
    if (m_nFermata != 0) {
        if (!fermata && MidiMeasureOfParent(this)) {
            fermata = new CMidiFermata(kMidiGroupIdFromScore);
            SetCorrespondingMidiFermata(fermata);
            fermata->MarkAllForRecalculation();
        }
        return;
    }
    if (fermata) {
        fermata->MarkAllForRecalculation();
        SetCorrespondingMidiFermata(nullptr);
        delete fermata;
    }
}

void CDurationChunk::RecalcMidiFermata() {
    CMidiFermata* fermata = GetCorrespondingMidiFermata();
    if (m_nFermata == 0) {
        // With the value at zero, UpdateMidiFermata only deletes the group, if there is one; it
        // doesn't come back here.
        UpdateMidiFermata();
        return;
    }
    if (!fermata) {
        fermata = new CMidiFermata(kMidiGroupIdFromScore);
        SetCorrespondingMidiFermata(fermata);
    }
    // Unlike in UpdateMidiFermata, an existing group is also reassociated and marked.
    fermata->Reassociate();
    fermata->MarkAllForRecalculation();
}

void CDurationChunk::RecalculateMidiFermata() {
    if (CMidiFermata* fermata = GetCorrespondingMidiFermata()) {
        fermata->MarkAllForRecalculation();
        if (CMidiMeasure* measure = MidiMeasureOfParent(this))
            measure->RecalculateAll(true);
    }
}

// Deletes all the groups the chunk holds and can be called again, since each step accepts that
// nothing is left.
void CDurationChunk::ReleaseMidiLinks() {
    if (!m_MidiLinks.Find())
        return;
    RemoveAllArticulationGroups();
    // Deleted directly because UpdateMidiFermata would keep the group while m_nFermata is nonzero.
    if (CMidiFermata* fermata = GetCorrespondingMidiFermata()) {
        fermata->MarkAllForRecalculation();
        SetCorrespondingMidiFermata(nullptr);
        delete fermata;
    }
    RemoveMidiVelocityAsMod();
}

} // namespace nv
