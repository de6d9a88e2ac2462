#include "Source/Operations/MidiStructureAtoms.h"

#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Staff.h"

#include <algorithm>
#include <vector>

namespace nv {

namespace {

// Resolves the atom's path at the given depth; false when a level it names is gone.
bool ResolveAt(CMidiAtomOperation& atom, int depth) {
    atom.SetDepth(depth);
    return atom.GetID(CMidiAtomOperation::plPart) != 0 && atom.ResolvePath();
}

// Where in the track's chain a measure of the system goes: behind every measure of the track in an earlier system.
// (A chain with a hole, left by a removed measure, has fewer measures than the system has predecessors.)
int ChainIndexForSystem(const CMidiTrack* track, const CMidiSystem* system) {
    int index = 0;
    for (const CMidiMeasure* m = track->GetFirstMeasure(); m; m = m->GetNextMeasure()) {
        if (m->GetSystem() && m->GetSystem()->GetPosition() >= system->GetPosition())
            break;
        ++index;
    }
    return index;
}

// Whether the score-to-MIDI conversion makes the event from the notation (so it goes when the measure is made
// again): the notes, what a symbol or a group made, and what the measure's notation states by itself.
bool IsMadeByTheNotation(const CMidiTrackEvent* event) {
    if (event->GetCorrespondingScoreObject() || event->IsAutomatic())
        return true;
    switch (event->GetEventType()) {
    case CMidiTrackEvent::MidiNote:
    case CMidiTrackEvent::MidiNoteOff:
        return true;
    case CMidiTrackEvent::MidiProgramChange: {
        const auto* change = dynamic_cast<const CMidiProgramChange*>(event);
        return !change || change->IsDefault();
    }
    case CMidiTrackEvent::MidiControlChange: {
        const auto* control = dynamic_cast<const CMidiControlEvent*>(event);
        return !control || control->GetCorrespondingScoreControl() != nullptr;
    }
    case CMidiTrackEvent::MidiMeta:
        // Lyrics are written into the notation by the conversion and come back from there.
        switch (event->GetEventSubType()) {
        case CMidiMetaEvent::MetaEndOfTrack:
        case CMidiMetaEvent::MetaKeySignature:
        case CMidiMetaEvent::MetaTimeSignature:
        case CMidiMetaEvent::MetaLyric:
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

} // namespace

std::vector<CMidiTrackEvent*> TakeOutUnnotatedEvents(CMidiMeasure* measure) {
    std::vector<CMidiTrackEvent*> taken;
    if (!measure)
        return taken;
    for (CMidiTrackEvent* event : std::vector<CMidiTrackEvent*>(measure->GetEvents()))
        if (event && !IsMadeByTheNotation(event) && event->RemoveSelfFromMeasure(measure, false))
            taken.push_back(event);
    return taken;
}

void PutBackUnnotatedEvents(CMidiMeasure* measure, const std::vector<CMidiTrackEvent*>& events) {
    if (!measure)
        return;
    // Each left the measure when it was taken out, so each comes back in its time order.
    for (CMidiTrackEvent* event : events)
        event->InsertSelfToMeasure(measure);
}

// ---- measures

COpMidiMeasureIns::COpMidiMeasureIns(CMidiTrack* track, CMidiSystem* system, unsigned id) {
    SetTrack(track, m_IDs, m_Pointers);
    SetSystem(system, m_IDs, m_Pointers, false);
    m_IDs[plMeasure] = id;
    SetDepth(2);
}

COpMidiMeasureIns::COpMidiMeasureIns(const unsigned* ids) {
    std::copy(ids, ids + kLevels, m_IDs);
    SetDepth(2);
}

bool COpMidiMeasureIns::Execute() {
    if (m_IDs[plSystem] == 0 || m_IDs[plTrack] == 0 || !ResolveAt(*this, 2))
        return false;
    CMidiTrack* track = GetTrack();
    CMidiSystem* system = GetSystem();
    if (system->GetMeasureByTrack(track) != nullptr)
        return false;
    auto* measure = new CMidiMeasure(m_IDs[plMeasure]);
    if (!track->InsertMeasure(ChainIndexForSystem(track, system), measure, system)) {
        delete measure;
        return false;
    }
    return true;
}

COperation* COpMidiMeasureIns::CreateInverted() {
    return MakeInverse<COpMidiMeasureDel>(m_IDs);
}

COpMidiMeasureRenew::COpMidiMeasureRenew(CMidiMeasure* measure, bool armed) : m_bArmed(armed) {
    SetMeasure(measure, m_IDs, m_Pointers);
    SetDepth(3);
}

COpMidiMeasureRenew::COpMidiMeasureRenew(const unsigned* ids, bool armed) : m_bArmed(armed) {
    std::copy(ids, ids + kLevels, m_IDs);
    SetDepth(3);
}

bool COpMidiMeasureRenew::Execute() {
    // The edit that records it converts its bars itself: only a later run (a redo) converts.
    if (!m_bArmed) {
        m_bArmed = true;
        return true;
    }
    if (m_IDs[plMeasure] == 0 || !ResolveAt(*this, 3))
        return false;
    CMidiMeasure* midi = GetMeasure();
    CMeasure* measure = midi->GetCorrespondingScoreMeasure();
    if (!measure)
        return false;
    // The restored symbols know neither their times nor the dynamic in force over them yet, and the row's
    // spanning symbols (a tuplet, a trill, an ottava line) have not taken the restored events under them: made
    // before that, the MIDI would play a triplet as plain values and a trill as its one written note.
    if (CStaff* staff = measure->GetStaff())
        staff->CheckLongSymbols();
    measure->SetupTimePositions(false);
    measure->SetupDynamicsInVEs();
    // The track's automatic program changes stand in its first measure and are made when an instrument's first
    // use comes; renewing that one measure alone, the other measures keep the instruments in use, so none comes
    // back by itself. They are put back for the instruments that had one.
    std::vector<CMidiInstrument*> automatic;
    for (CMidiTrackEvent* event : midi->GetEvents())
        if (auto* change = dynamic_cast<CMidiProgramChange*>(event); change && change->IsDefault())
            automatic.push_back(change->GetInstrument());
    const std::vector<CMidiTrackEvent*> unnotated = TakeOutUnnotatedEvents(midi);
    midi->RemoveAllEvents(true);
    CScore2Midi::InternalConvertMeasure(measure, midi);
    PutBackUnnotatedEvents(midi, unnotated);
    if (CMidiTrack* track = midi->GetTrack()) {
        for (CMidiInstrument* instrument : automatic)
            if (instrument)
                track->InsertAutoProgramChangeFromScore(instrument);
        track->UpdateEOTFromScore();
    }
    return true;
}

COperation* COpMidiMeasureRenew::CreateInverted() {
    return MakeInverse<COpMidiMeasureRenew>(m_IDs, true);
}

COpMidiMeasureDel::COpMidiMeasureDel(CMidiMeasure* measure) {
    SetMeasure(measure, m_IDs, m_Pointers);
    SetDepth(3);
}

COpMidiMeasureDel::COpMidiMeasureDel(const unsigned* ids) {
    std::copy(ids, ids + kLevels, m_IDs);
    SetDepth(3);
}

bool COpMidiMeasureDel::Execute() {
    if (m_IDs[plMeasure] == 0 || !ResolveAt(*this, 3))
        return false;
    CMidiMeasure* measure = GetMeasure();
    CMidiTrack* track = measure->GetTrack();
    return track != nullptr && track->RemoveMeasure(measure, false, true);
}

COperation* COpMidiMeasureDel::CreateInverted() {
    return MakeInverse<COpMidiMeasureIns>(m_IDs);
}

// ---- systems

COpMidiSystemIns::COpMidiSystemIns(CMidiPart* part, unsigned id, int index) : m_nIndex(index) {
    SetPart(part, m_IDs, m_Pointers);
    m_IDs[plSystem] = id;
    SetDepth(0);
}

COpMidiSystemIns::COpMidiSystemIns(const unsigned* ids, int index) : m_nIndex(index) {
    std::copy(ids, ids + kLevels, m_IDs);
    SetDepth(0);
}

bool COpMidiSystemIns::Execute() {
    if (!ResolveAt(*this, 0))
        return false;
    CMidiPart* part = GetPart();
    if (part->GetSystemByID(m_IDs[plSystem]) != nullptr)
        return false;
    CMidiSystem* system = part->InsertNewSystem(m_IDs[plSystem], m_nIndex, false);
    if (system == nullptr)
        return false;
    // A bar put between others takes the signature in force there. Made with the default one, the signature
    // atom recorded after it would carry that default as its old value, and its undo would give it to every bar
    // after the new one.
    if (const CMidiSystem* prev = system->GetPrevSystem())
        system->SetSignature(prev->GetSignature());
    return true;
}

COperation* COpMidiSystemIns::CreateInverted() {
    return MakeInverse<COpMidiSystemDel>(m_IDs, m_nIndex);
}

COpMidiSystemDel::COpMidiSystemDel(CMidiSystem* system)
    : m_nIndex(system && system->GetPart() ? system->GetPart()->FindSystem(system) : -1) {
    SetSystem(system, m_IDs, m_Pointers, true);
    SetDepth(1);
}

COpMidiSystemDel::COpMidiSystemDel(const unsigned* ids, int index) : m_nIndex(index) {
    std::copy(ids, ids + kLevels, m_IDs);
    SetDepth(1);
}

bool COpMidiSystemDel::Execute() {
    if (m_IDs[plSystem] == 0 || !ResolveAt(*this, 1))
        return false;
    CMidiSystem* system = GetSystem();
    for (int slot = 0; slot < system->GetNumMeasures(); ++slot)
        if (system->GetMeasure(static_cast<unsigned>(slot)) != nullptr)
            return false;
    GetPart()->RemoveSystem(system, false);
    delete system;
    return true;
}

COperation* COpMidiSystemDel::CreateInverted() {
    unsigned ids[kLevels] = {};
    ids[plPart] = m_IDs[plPart];
    ids[plSystem] = m_IDs[plSystem];
    return MakeInverse<COpMidiSystemIns>(ids, m_nIndex);
}

// ---- tracks

COpMidiTrackIns::COpMidiTrackIns(CMidiPart* part, unsigned id, int index, const CString& name)
    : m_nIndex(index), m_strName(name) {
    SetPart(part, m_IDs, m_Pointers);
    m_IDs[plTrack] = id;
    SetDepth(0);
}

COpMidiTrackIns::COpMidiTrackIns(const unsigned* ids, int index, const CString& name)
    : m_nIndex(index), m_strName(name) {
    std::copy(ids, ids + kLevels, m_IDs);
    SetDepth(0);
}

bool COpMidiTrackIns::Execute() {
    if (!ResolveAt(*this, 0))
        return false;
    CMidiPart* part = GetPart();
    if (part->GetTrackByID(m_IDs[plTrack]) != nullptr)
        return false;
    auto* track = new CMidiTrack(m_IDs[plTrack], part, false);
    track->SetName(m_strName);
    part->InsertTrack(m_nIndex, track);
    return true;
}

COperation* COpMidiTrackIns::CreateInverted() {
    return MakeInverse<COpMidiTrackDel>(m_IDs, m_nIndex, m_strName);
}

COpMidiTrackDel::COpMidiTrackDel(CMidiTrack* track)
    : m_nIndex(track && track->GetPart() ? track->GetPart()->FindTrack(track) : -1),
      m_strName(track ? track->GetOrgName() : CString()) {
    SetTrack(track, m_IDs, m_Pointers);
    SetDepth(2);
}

COpMidiTrackDel::COpMidiTrackDel(const unsigned* ids, int index, const CString& name)
    : m_nIndex(index), m_strName(name) {
    std::copy(ids, ids + kLevels, m_IDs);
    SetDepth(2);
}

bool COpMidiTrackDel::Execute() {
    if (m_IDs[plTrack] == 0 || !ResolveAt(*this, 2))
        return false;
    CMidiTrack* track = GetTrack();
    // The tempo track holds every bar's signature and tempo: a part never goes without it.
    if (track->IsTempoTrack())
        return false;
    GetPart()->RemoveTrack(track, true);
    return true;
}

COperation* COpMidiTrackDel::CreateInverted() {
    unsigned ids[kLevels] = {};
    ids[plPart] = m_IDs[plPart];
    ids[plTrack] = m_IDs[plTrack];
    return MakeInverse<COpMidiTrackIns>(ids, m_nIndex, m_strName);
}

} // namespace nv
