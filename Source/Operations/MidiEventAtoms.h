// The atoms that create, delete and move MIDI events. A created event carries only
// its identity (id, time, kind and sub-kind); its values come from the change atoms recorded beside it, so that
// undoing a deletion re-creates the event under its old id and the inverses of those atoms give its values back.
#pragma once

#include "Source/Operations/AtomPath.h"

#include <vector>

namespace nv {

class CMidiEvent;
class CMidiInstrument;
class CInstrumentList;
class CMidiMeasure;
class CMidiNote;
class CMidiTrackEvent;

// A new, empty event in a measure: the measure's path with the new event's id at the event level (resolved to
// the measure only).
class COpMidiEventIns : public CMidiAtomOperation {
public:
    // time: from the start of the measure's system.
    COpMidiEventIns(CMidiMeasure* measure, unsigned id, long time, int kind, int subKind);
    COpMidiEventIns(const unsigned* ids, long time, int kind, int subKind);

    // False, nothing made, when the measure is gone, already holds an event under the id, or the kind makes no
    // event.
    bool Execute() override;
    COperation* CreateInverted() override;

    static bool DoIt(CMidiMeasure* measure, unsigned id, long time, int kind, int subKind);
    // An empty event of the class that the status kind (and for 0xFF the meta type) names; null for a kind that
    // names no event class.
    static CMidiTrackEvent* CreateMidiEvent(unsigned id, int kind, int subKind);

private:
    long m_nTime;
    int m_nKind;
    int m_nSubKind;
};

// Takes an event out of its measure and deletes it. It keeps what re-creating it needs: time, kind and sub-kind.
class COpMidiEventDel : public CMidiAtomOperation {
public:
    explicit COpMidiEventDel(CMidiTrackEvent* event);
    COpMidiEventDel(const unsigned* ids, long time, int kind, int subKind);

    // False when the event is gone or is a note's end event (which goes with its note).
    bool Execute() override;
    COperation* CreateInverted() override;

    // The sub-kind an event is re-created from: its meta or system type, 0 for a channel event.
    static int SubKindOf(const CMidiTrackEvent* event);

private:
    long m_nTime;
    int m_nKind;
    int m_nSubKind;
};

// Gives a channel event the instrument of the list that plays on the new channel. The inverse gives it the
// instrument of the old channel the same way.
class COpMidiEventChanChg
    : public TSetAtom<COpMidiEventChanChg, atompath::CMidiEventOf<CMidiEvent>, unsigned char, CMidiAtomOperation> {
public:
    // The old channel is the instrument's (0 for an event without one).
    COpMidiEventChanChg(CMidiEvent* event, unsigned char channel);
    using TSetAtom::TSetAtom;
    // False, nothing changed, when the list has no instrument on the channel: making one needs the instrument
    // manager's default device and its percussion channels.
    static bool DoIt(CMidiEvent* event, unsigned char channel);
    bool Apply(CMidiEvent* event);
};

// The absolute time and the total length of a note, set together by its track. Like the time change, it keeps
// where the note went so that its inverse finds it there, and like the length change the ids of the pieces.
class COpMidiEventTimeDurationChg : public CMidiAtomOperation {
public:
    COpMidiEventTimeDurationChg(CMidiNote* note, long time, long duration);
    struct Values {
        long time = 0;
        long duration = 0;
        std::vector<unsigned> pieces;
    };
    COpMidiEventTimeDurationChg(const unsigned* ids, Values oldValues, Values newValues, unsigned systemAfter,
                                unsigned measureAfter);

    bool Execute() override;
    COperation* CreateInverted() override;

private:
    Values m_Old;
    Values m_New;
    unsigned m_nSystemAfter = 0;
    unsigned m_nMeasureAfter = 0;
};

} // namespace nv
