// The atoms that change the values of MIDI events: each finds its event again by the ids of part, system, track,
// measure and event at every execution, so it outlives the deletion and re-creation of the objects it names. The
// atoms of one value take their raw constructor (ids, old value, new value) from TSetAtom.
#pragma once

#include "Source/Operations/AtomPath.h"

#include <vector>

namespace nv {

class CMidiChannelPressure;
class CMidiControlEvent;
class CMidiEvent;
class CMidiInstrument;
class CMidiKeyPressure;
class CMidiNote;
class CMidiPitchBend;
class CMidiProgramChange;
class CMidiTrackEvent;

class COpMidiChannelPressureChg
    : public TSetAtom<COpMidiChannelPressureChg, atompath::CMidiEventOf<CMidiChannelPressure>, int,
                      CMidiAtomOperation> {
public:
    COpMidiChannelPressureChg(CMidiChannelPressure* event, int pressure);
    using TSetAtom::TSetAtom;
    static void DoIt(CMidiChannelPressure* event, int pressure);
};

struct MidiKeyPressureValue {
    int pressure = 0;
    int pitch = 0;
};

// The key pressure and the key it applies to, set together.
class COpMidiKeyPressureChg : public TSetAtom<COpMidiKeyPressureChg, atompath::CMidiEventOf<CMidiKeyPressure>,
                                              MidiKeyPressureValue, CMidiAtomOperation> {
public:
    COpMidiKeyPressureChg(CMidiKeyPressure* event, MidiKeyPressureValue value);
    using TSetAtom::TSetAtom;
    static void DoIt(CMidiKeyPressure* event, MidiKeyPressureValue value);
};

struct MidiControlValue {
    int controller = 0;
    int value = 0;
};

// The controller number first, then its value (whose range depends on the number).
class COpMidiControlChg : public TSetAtom<COpMidiControlChg, atompath::CMidiEventOf<CMidiControlEvent>,
                                          MidiControlValue, CMidiAtomOperation> {
public:
    COpMidiControlChg(CMidiControlEvent* event, MidiControlValue value);
    using TSetAtom::TSetAtom;
    static void DoIt(CMidiControlEvent* event, MidiControlValue value);
};

class COpMidiPitchBendChg
    : public TSetAtom<COpMidiPitchBendChg, atompath::CMidiEventOf<CMidiPitchBend>, int, CMidiAtomOperation> {
public:
    COpMidiPitchBendChg(CMidiPitchBend* event, int bend);
    using TSetAtom::TSetAtom;
    static void DoIt(CMidiPitchBend* event, int bend);
};

struct MidiNoteValue {
    int pitch = 0;
    int velocity = 0;
};

// Pitch and velocity of a note. The velocity goes to the whole tie chain; the pitch too when the note has no score
// note (a score note's tied partners follow their own score notes).
class COpMidiNoteChg
    : public TSetAtom<COpMidiNoteChg, atompath::CMidiEventOf<CMidiNote>, MidiNoteValue, CMidiAtomOperation> {
public:
    COpMidiNoteChg(CMidiNote* note, MidiNoteValue value);
    using TSetAtom::TSetAtom;
    static void DoIt(CMidiNote* note, MidiNoteValue value);
};

struct MidiProgramValue {
    unsigned char program = 0;
    // The program is taken from the event's instrument.
    bool isDefault = false;
};

// The default flag first, so that a program set on a default change reaches its instrument; a default change
// given the program its instrument plays leaves the instrument as it is.
class COpMidiPChChg
    : public TSetAtom<COpMidiPChChg, atompath::CMidiEventOf<CMidiProgramChange>, MidiProgramValue, CMidiAtomOperation> {
public:
    COpMidiPChChg(CMidiProgramChange* event, MidiProgramValue value);
    using TSetAtom::TSetAtom;
    static void DoIt(CMidiProgramChange* event, MidiProgramValue value);
};

// The instrument a channel event plays on, carried by its id (0: none) and found in the model's instrument list at
// every execution; an id the list no longer holds leaves the event without instrument.
class COpMidiEventInstrChg
    : public TSetAtom<COpMidiEventInstrChg, atompath::CMidiEventOf<CMidiEvent>, unsigned, CMidiAtomOperation> {
public:
    COpMidiEventInstrChg(CMidiEvent* event, CMidiInstrument* instrument);
    using TSetAtom::TSetAtom;
    static void DoIt(CMidiEvent* event, CMidiInstrument* instrument);
    void Apply(CMidiEvent* event);
};

// The division of the whole model: no path, only the model the atom was given.
class COpMidiDivisionChg : public CMidiAtomOperation {
public:
    COpMidiDivisionChg(CMidi* midi, long division);
    COpMidiDivisionChg(long oldDivision, long newDivision);
    // False without a model.
    bool Execute() override;
    COperation* CreateInverted() override;

private:
    long m_nOldDivision;
    long m_nNewDivision;
};

struct MidiNoteLengthValue {
    long duration = 0;
    // The ids of the tied pieces after the note, in chain order: a piece that the length makes anew takes its id
    // from here, so that redo and undo rebuild the chain under the ids that later atoms name.
    std::vector<unsigned> pieces;
};

// The total length of a note, given through its track, which splits a note longer than its measure into tied
// pieces in the following measures.
class COpMidiEventDurationChg : public TSetAtom<COpMidiEventDurationChg, atompath::CMidiEventOf<CMidiNote>,
                                                MidiNoteLengthValue, CMidiAtomOperation> {
public:
    COpMidiEventDurationChg(CMidiNote* note, long duration);
    using TSetAtom::TSetAtom;
    static bool DoIt(CMidiNote* note, long duration);
    bool Apply(CMidiNote* note);
    // The ids of the pieces after the note, in chain order.
    static std::vector<unsigned> PieceIds(const CMidiNote* note);
};

// The absolute time of an event, moved by its track, possibly into another measure and system. The atom keeps
// where the event went, so that its inverse finds it there.
class COpMidiEventTimeChg : public CMidiAtomOperation {
public:
    // allowEnd: the event may stand exactly at the end of a measure (the end of track does).
    COpMidiEventTimeChg(CMidiTrackEvent* event, long time, bool allowEnd);
    COpMidiEventTimeChg(const unsigned* ids, long oldTime, long newTime, bool allowEnd, unsigned systemAfter,
                        unsigned measureAfter);
    bool Execute() override;
    COperation* CreateInverted() override;

private:
    long m_nOldTime;
    long m_nNewTime;
    bool m_bAllowEnd;
    unsigned m_nSystemAfter = 0;
    unsigned m_nMeasureAfter = 0;
};

} // namespace nv
