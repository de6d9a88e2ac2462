// The atoms that add and remove the containers of a MIDI part: measures, systems and tracks. They move only the
// container; its contents go and come through atoms of their own, recorded before a deletion in the same step, so
// that undo gives back the container first and then what it held.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Operations/Operation.h"

#include <vector>

namespace nv {

class CMidiMeasure;
class CMidiTrackEvent;
class CMidiPart;
class CMidiSystem;
class CMidiTrack;

// The base of these atoms: no joining, no pointers kept between executions.
class CMidiStructureAtom : public CMidiAtomOperation {
public:
    bool IsJoinableWith(COperation*) override { return false; }
    bool JoinWith(COperation*) override { return false; }
};

// A new, empty measure of a track in a system: part, system and track ids, the new measure's id at the measure
// level (resolved to the track only).
class COpMidiMeasureIns : public CMidiStructureAtom {
public:
    COpMidiMeasureIns(CMidiTrack* track, CMidiSystem* system, unsigned id);
    explicit COpMidiMeasureIns(const unsigned* ids);
    // False when part, system or track is gone, or the system already holds a measure of the track.
    bool Execute() override;
    COperation* CreateInverted() override;
};

// Removes a measure from its track and system and deletes it with its events; the later measures stay where
// they are.
class COpMidiMeasureDel : public CMidiStructureAtom {
public:
    explicit COpMidiMeasureDel(CMidiMeasure* measure);
    explicit COpMidiMeasureDel(const unsigned* ids);
    bool Execute() override;
    COperation* CreateInverted() override;
};

// Makes a measure's MIDI the image of its notation again: its events go (but for those the notation does not make,
// which stay) and the score measure, its time positions worked out first, is converted anew. An edit that rewrites a
// bar's notation from its MIDI records one first and one last in its step, unarmed (doing nothing then): their inverses
// are armed, so undo and redo both end by converting the notation they restored. Without them the restored symbols
// would make their MIDI one by one as they come back, before the bar knows their times. An unarmed atom arms itself by
// its first run, so that a redo running the recorded atom again converts too.
class COpMidiMeasureRenew : public CMidiStructureAtom {
public:
    COpMidiMeasureRenew(CMidiMeasure* measure, bool armed);
    COpMidiMeasureRenew(const unsigned* ids, bool armed);
    // False when the measure or its score measure is gone; true without a change on an unarmed atom's first run.
    bool Execute() override;
    COperation* CreateInverted() override;

private:
    bool m_bArmed;
};

// The events of a measure that its notation does not make: channel, system-exclusive and meta events that the user
// put into the MIDI and that no score symbol stands for. Writing the measure again from its notation, or from
// the MIDI, would drop them, though nobody asked for that: they are taken out of the measure (not deleted) while
// it is written, and put back after. Notes and their ends, events of a symbol or a performance group, the
// track's automatic program changes and what the bar's key, signature and end make are the notation's.
std::vector<CMidiTrackEvent*> TakeOutUnnotatedEvents(CMidiMeasure* measure);
void PutBackUnnotatedEvents(CMidiMeasure* measure, const std::vector<CMidiTrackEvent*>& events);

// A new system without measures at an index of a part, with the signature of the bar before it: the part's id and
// the new system's id at the system level (resolved to the part only).
class COpMidiSystemIns : public CMidiStructureAtom {
public:
    COpMidiSystemIns(CMidiPart* part, unsigned id, int index);
    COpMidiSystemIns(const unsigned* ids, int index);
    // False when the part is gone or already has a system under the id.
    bool Execute() override;
    COperation* CreateInverted() override;

private:
    int m_nIndex;
};

// Removes an empty system from its part and deletes it.
class COpMidiSystemDel : public CMidiStructureAtom {
public:
    explicit COpMidiSystemDel(CMidiSystem* system);
    COpMidiSystemDel(const unsigned* ids, int index);
    // False when the system is gone or still holds a measure (which would be left naming a deleted system).
    bool Execute() override;
    COperation* CreateInverted() override;

private:
    int m_nIndex;
};

// A new track without measures at an index of a part, with its name: the part's id and the new track's id at the
// track level (resolved to the part only).
class COpMidiTrackIns : public CMidiStructureAtom {
public:
    COpMidiTrackIns(CMidiPart* part, unsigned id, int index, const CString& name);
    COpMidiTrackIns(const unsigned* ids, int index, const CString& name);
    // False when the part is gone or already has a track under the id.
    bool Execute() override;
    COperation* CreateInverted() override;

private:
    int m_nIndex;
    CString m_strName;
};

// Removes a track from its part and deletes it.
class COpMidiTrackDel : public CMidiStructureAtom {
public:
    explicit COpMidiTrackDel(CMidiTrack* track);
    COpMidiTrackDel(const unsigned* ids, int index, const CString& name);
    // False when the track is gone or is the part's tempo track. Measures it still has go with it.
    bool Execute() override;
    COperation* CreateInverted() override;

private:
    int m_nIndex;
    CString m_strName;
};

} // namespace nv
