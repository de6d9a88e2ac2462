#include "Source/MIDI/MidiTrack.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/Score/Staff.h"

#include <string_view>

namespace nv {

CMidiTrack::CMidiTrack(unsigned id, CMidiPart* part, bool tempoTrack)
    : CMidiRangeSelectionObject(id), m_pPart(part), m_bTempoTrack(tempoTrack) {}

CMidiTrack::~CMidiTrack() {
    while (CMidiMeasure* measure = GetFirstMeasure()) {
        measure->Unlink(m_pFirstMeasure, m_pLastMeasure);
        delete measure;
    }
    m_nNumMeasures = 0;
}

int CMidiTrack::GetAbsTrackNo() const {
    return m_nIndex + (m_pPart ? m_pPart->GetFirstTrackNumber() : 0);
}

bool CMidiTrack::IsAutoDrums() const {
    return m_pPart && m_pPart->GetAutoDrumTrack() == this;
}

// ---- measures

CMidiMeasure* CMidiTrack::GetFirstMeasure() const {
    return static_cast<CMidiMeasure*>(m_pFirstMeasure);
}

CMidiMeasure* CMidiTrack::GetLastMeasure() const {
    return static_cast<CMidiMeasure*>(m_pLastMeasure);
}

CMidiMeasure* CMidiTrack::GetPrevMeasure(const CMidiMeasure* measure) const {
    return measure ? measure->GetPrevMeasure() : nullptr;
}

CMidiMeasure* CMidiTrack::GetNextMeasure(const CMidiMeasure* measure) const {
    return measure ? measure->GetNextMeasure() : nullptr;
}

int CMidiTrack::FindMeasure(const CMidiMeasure* measure) const {
    int n = 0;
    for (CMidiMeasure* m = GetFirstMeasure(); m; m = m->GetNextMeasure(), ++n)
        if (m == measure)
            return n;
    return -1;
}

CMidiMeasure* CMidiTrack::GetMeasureAtPos(int n) const {
    CMidiMeasure* m = GetFirstMeasure();
    for (int i = 0; m && i < n; ++i)
        m = m->GetNextMeasure();
    return m;
}

CMidiMeasure* CMidiTrack::GetMeasureByID(unsigned id) const {
    for (CMidiMeasure* m = GetFirstMeasure(); m; m = m->GetNextMeasure())
        if (m->GetID() == id)
            return m;
    return nullptr;
}

int CMidiTrack::FindMeasureByID(unsigned id) const {
    int n = 0;
    for (CMidiMeasure* m = GetFirstMeasure(); m; m = m->GetNextMeasure(), ++n)
        if (m->GetID() == id)
            return n;
    return -1;
}

CMidiMeasure* CMidiTrack::GetMeasureForTime(long t, bool endInclusive) const {
    CMidiSystem* system = m_pPart ? m_pPart->GetSystemForTime(t, endInclusive) : nullptr;
    return system ? system->GetMeasureByTrack(this) : nullptr;
}

CMidiMeasure* CMidiTrack::GetOrCreateMeasureForTime(long t, bool endInclusive) {
    CMidiSystem* system = m_pPart ? m_pPart->GetOrCreateSystemForTime(t, endInclusive) : nullptr;
    return system ? system->GetMeasureByTrack(this) : nullptr;
}

void CMidiTrack::LinkMeasure(CMidiMeasure* measure, CMidiMeasure* next, CMidiSystem* system) {
    measure->SetSystem(system);
    const int slot = m_pPart ? m_pPart->FindTrack(this) : -1;
    if (system && slot >= 0 && slot < system->GetNumMeasures())
        system->SetMeasure(static_cast<unsigned>(slot), measure);
    measure->SetTrack(this);
    ILinkedItem* prev = next ? static_cast<ILinkedItem*>(next->AsItem())->GetPrevItem() : m_pLastMeasure;
    measure->AsItem()->LinkBetween(prev, next ? next->AsItem() : nullptr, m_pFirstMeasure, m_pLastMeasure);
    ++m_nNumMeasures;
}

bool CMidiTrack::AppendMeasure(CMidiMeasure* measure, CMidiSystem* system) {
    StopPlaybackOnMidiChange();
    if (!system && m_pPart) {
        system = m_nNumMeasures < m_pPart->GetNumSystems() ? m_pPart->GetSystem(static_cast<unsigned>(m_nNumMeasures))
                                                           : m_pPart->AppendNewSystem(false);
    }
    LinkMeasure(measure, nullptr, system);
    return true;
}

bool CMidiTrack::InsertMeasure(int index, CMidiMeasure* measure, CMidiSystem* system) {
    StopPlaybackOnMidiChange();
    if (index < 0 || index > m_nNumMeasures)
        return false;
    if (!system && m_pPart)
        system = m_pPart->GetSystem(static_cast<unsigned>(index));
    LinkMeasure(measure, index < m_nNumMeasures ? GetMeasureAtPos(index) : nullptr, system);
    return true;
}

bool CMidiTrack::RemoveMeasure(CMidiMeasure* measure, bool, bool deleteMeasure) {
    StopPlaybackOnMidiChange();
    if (!measure || measure->GetTrack() != this)
        return false;
    if (deleteMeasure)
        measure->RemoveAllEvents(true);
    measure->Unlink(m_pFirstMeasure, m_pLastMeasure);
    --m_nNumMeasures;
    measure->SetTrack(nullptr);
    CMidiSystem* system = measure->GetSystem();
    const int slot = m_pPart ? m_pPart->FindTrack(this) : -1;
    if (system && slot >= 0 && slot < system->GetNumMeasures() &&
        system->GetMeasure(static_cast<unsigned>(slot)) == measure)
        system->SetMeasure(static_cast<unsigned>(slot), nullptr);
    if (deleteMeasure)
        delete measure;
    return true;
}

// ---- names and links

CString CMidiTrack::GetName() const {
    if (const CStaff* staff = GetCorrespondingStaff())
        return staff->GetName();
    return m_strName;
}

void CMidiTrack::SetName(CString name) {
    m_strName = name;
    if (CStaff* staff = GetCorrespondingStaff()) {
        const CString current = staff->GetName();
        if (current.GetLength() != name.GetLength() || std::string_view(current.GetString()) != name.GetString())
            staff->SetNameDirect(name);
    }
}

CString CMidiTrack::GetDisplayName(bool withoutPart) const {
    const unsigned number = static_cast<unsigned>(m_nIndex);
    const CString name = GetName();
    const CMidi* midi = m_pPart ? m_pPart->GetMidi() : nullptr;
    CString text;
    if (withoutPart || !midi || midi->GetNumParts() <= 1) {
        if (name.GetLength() > 0)
            text.Format(CString::LoadString_(kTextNumberName).GetString(), number, name.GetString());
        else
            text.Format(CString::LoadString_(kTextNumber).GetString(), number);
        return text;
    }
    const unsigned part = static_cast<unsigned>(midi->FindPart(m_pPart) + 1);
    if (name.GetLength() > 0)
        text.Format(CString::LoadString_(kTextPartTrackName).GetString(), part, number, name.GetString());
    else
        text.Format(CString::LoadString_(kTextPartTrack).GetString(), part, number);
    return text;
}

CStaff* CMidiTrack::GetCorrespondingStaff() const {
    return dynamic_cast<CStaff*>(GetCorrespondingScoreObject());
}

void CMidiTrack::SetCorrespondingStaff(CStaff* staff) {
    SetCorrespondingScoreObject(staff);
}

// ---- selection

void CMidiTrack::HighlightAll(bool self) {
    if (self)
        Highlight();
    for (CMidiMeasure* m = GetFirstMeasure(); m; m = m->GetNextMeasure())
        m->HighlightAll(self);
}

void CMidiTrack::UnhighlightAll(bool self) {
    for (CMidiMeasure* m = GetFirstMeasure(); m; m = m->GetNextMeasure())
        m->UnhighlightAll(self);
    if (self)
        Unhighlight();
}

void CMidiTrack::SelectRange(long start, long end, unsigned mask) {
    if (m_pPart && start >= m_pPart->GetTotalTicks())
        start = end = -1;
    SetRange(start, end);
    Select();
    for (CMidiMeasure* m = GetFirstMeasure(); m; m = m->GetNextMeasure()) {
        const CMidiSystem* system = m->GetSystem();
        const long s = system ? system->GetStartTime() : 0;
        const long e = system ? system->GetEndTime() : 0;
        if (start >= 0 && e <= start)
            continue;
        if (end >= 0 && end <= s)
            break;
        m->SelectRange(start < 0 ? -1 : start - s, end < 0 ? -1 : end - s, mask);
    }
}

void CMidiTrack::SelectAll(bool self) {
    SetRange(-1, -1);
    if (self)
        Select();
    for (CMidiMeasure* m = GetFirstMeasure(); m; m = m->GetNextMeasure())
        m->SelectAll(self);
}

void CMidiTrack::UnselectAll(bool self) {
    SetRange(-1, -1);
    for (CMidiMeasure* m = GetFirstMeasure(); m; m = m->GetNextMeasure())
        m->UnselectAll(self);
    if (self)
        Unselect();
}

void CMidiTrack::ToCopyAll(bool value, bool self) {
    for (CMidiMeasure* m = GetFirstMeasure(); m; m = m->GetNextMeasure())
        m->ToCopyAll(value, self);
    if (self)
        SetToCopy(value);
}

void CMidiTrack::SelectedToCopyAll(bool self) {
    for (CMidiMeasure* m = GetFirstMeasure(); m; m = m->GetNextMeasure())
        m->SelectedToCopyAll(self);
    if (self)
        SelectedToCopy();
}

bool CMidiTrack::HasSelected() const {
    if (IsSelected())
        return true;
    for (CMidiMeasure* m = GetFirstMeasure(); m; m = m->GetNextMeasure())
        if (m->HasSelected())
            return true;
    return false;
}

// ---- forwarders

void CMidiTrack::StopPlaybackOnMidiChange() {
    if (m_pPart)
        m_pPart->StopPlaybackOnMidiChange();
}

void CMidiTrack::GetMeasureBeatForTime(long t, int& measure, int& beat, int* tick) const {
    measure = 0;
    beat = 0;
    if (m_pPart)
        m_pPart->GetMeasureBeatForTime(t, measure, beat, tick);
}

long CMidiTrack::GetTimeForMeasureBeat(int measure, int beat, int tick) const {
    return m_pPart ? m_pPart->GetTimeForMeasureBeat(measure, beat, tick) : 0;
}

void CMidiTrack::SortByTime(int type) {
    for (CMidiMeasure* m = GetFirstMeasure(); m; m = m->GetNextMeasure())
        m->SortByTime(static_cast<MidiTimeType>(type));
}

} // namespace nv
