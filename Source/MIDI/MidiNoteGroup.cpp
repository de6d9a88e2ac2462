#include "Source/MIDI/MidiNoteGroup.h"

#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"

#include <algorithm>

namespace nv {

CMidiNoteGroup::~CMidiNoteGroup() {
    RemoveAllNotes();
    RemoveAllAssociations();
}

int CMidiNoteGroup::GetMetaType() const {
    if (m_nType < mgtCrescendo)
        return 0;
    if (m_nType <= mgtAccentPercent2)
        return 1;
    if (m_nType <= mgtSlur)
        return 2;
    if (m_nType == mgtArpeggio)
        return 3;
    if (m_nType <= mgtStylesGroup)
        return 4;
    return 5;
}

void CMidiNoteGroup::GetUsedMeasures(std::vector<CMidiMeasure*>& measures) const {
    measures.clear();
    CMidiMeasure* previous = nullptr;
    for (const CMidiNote* note : m_Notes) {
        CMidiMeasure* measure = note->GetMeasure();
        if (measure && measure != previous)
            measures.push_back(measure);
        previous = measure;
    }
}

void CMidiNoteGroup::Reassociate() {
    RemoveUnusedAssociations();
    std::vector<CMidiMeasure*> used;
    GetUsedMeasures(used);
    for (CMidiMeasure* measure : used)
        measure->AddGroup(this);
}

void CMidiNoteGroup::InsertNote(CMidiNote* note) {
    if (!note || note->InsertToGroup(this))
        return;
    if (std::find(m_Notes.begin(), m_Notes.end(), note) != m_Notes.end())
        return;
    CMidiMeasure* measure = note->GetMeasure();
    if (!measure) {
        // Refused on both sides.
        note->RemoveFromGroup(this);
        return;
    }
    const bool measureHadNote = HasNotesOnMeasure(measure);
    m_Notes.push_back(note);
    m_Notes.sort([](const CMidiNote* a, const CMidiNote* b) { return MidiTrackEventComparerSamePart(a, b); });
    if (!measureHadNote)
        measure->AddGroup(this);
}

bool CMidiNoteGroup::RemoveNote(CMidiNote* note) {
    if (!note)
        return false;
    if (note->RemoveFromGroup(this))
        return true;
    m_Notes.remove(note);
    if (CMidiMeasure* measure = note->GetMeasure()) {
        if (!HasNotesOnMeasure(measure))
            measure->RemoveGroup(this);
    } else {
        RemoveUnusedAssociations();
    }
    return true;
}

void CMidiNoteGroup::RemoveAllNotes() {
    while (!m_Notes.empty())
        RemoveNote(m_Notes.front());
}

void CMidiNoteGroup::MarkAllForRecalculation() {
    CMidiMeasure* previous = nullptr;
    for (CMidiNote* note : m_Notes) {
        CMidiMeasure* measure = note->GetMeasure();
        if (measure && measure != previous)
            measure->MarkForRecalculation(false);
        previous = measure;
    }
}

void CMidiNoteGroup::MarkMeasureForRecalculation(CMidiMeasure* measure) {
    if (measure)
        measure->MarkForRecalculation(false);
}

long CMidiNoteGroup::GetAbsStartTime() const {
    return m_Notes.empty() ? 0 : m_Notes.front()->GetAbsTime();
}

bool CMidiNoteGroup::HasNotesOnMeasure(const CMidiMeasure* measure) const {
    return std::any_of(m_Notes.begin(), m_Notes.end(),
                       [measure](const CMidiNote* note) { return note->GetMeasure() == measure; });
}

bool CMidiNoteGroup::AddMeasureAssociation(CMidiMeasure* measure) {
    if (!measure || std::find(m_Measures.begin(), m_Measures.end(), measure) != m_Measures.end())
        return false;
    m_Measures.push_back(measure);
    std::stable_sort(m_Measures.begin(), m_Measures.end(), MidiMeasureComparer);
    measure->AddGroup(this);
    return true;
}

bool CMidiNoteGroup::RemoveMeasureAssociation(CMidiMeasure* measure) {
    auto it = std::find(m_Measures.begin(), m_Measures.end(), measure);
    if (it == m_Measures.end())
        return false;
    m_Measures.erase(it);
    measure->RemoveGroup(this);
    return true;
}

void CMidiNoteGroup::RemoveUnusedAssociations() {
    std::vector<CMidiMeasure*> used;
    GetUsedMeasures(used);
    const std::vector<CMidiMeasure*> associated = m_Measures;
    for (CMidiMeasure* measure : associated)
        if (std::find(used.begin(), used.end(), measure) == used.end())
            measure->RemoveGroup(this);
}

void CMidiNoteGroup::RemoveAllAssociations() {
    while (!m_Measures.empty())
        m_Measures.front()->RemoveGroup(this);
}

bool MidiGroupComparer(const CMidiNoteGroup* a, const CMidiNoteGroup* b) {
    if (a->GetGroupType() != b->GetGroupType())
        return a->GetGroupType() < b->GetGroupType();
    return a->GetAbsStartTime() < b->GetAbsStartTime();
}

} // namespace nv
