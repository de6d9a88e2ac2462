// The atoms that change the values of meta, system-exclusive, tempo and text events and the time signature of a
// MIDI system. Each finds its event again by ids at every execution and carries copies of its values. The event
// classes are included: Execute casts to them wherever an atom is made. The atoms of one value take their raw
// constructor (ids, old value, new value) from TSetAtom.
#pragma once

#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiSysExEvent.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTextEvents.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Operations/AtomPath.h"

#include <vector>

namespace nv {

class CMidiInstrument;

struct MidiKeySignatureValue {
    int key = 0;
    int tonality = 0;
};

// The key first, then the tonality.
class COpMidiKeySignatureChg : public TSetAtom<COpMidiKeySignatureChg, atompath::CMidiEventOf<CMidiMetaKeySignature>,
                                               MidiKeySignatureValue, CMidiAtomOperation> {
public:
    COpMidiKeySignatureChg(CMidiMetaKeySignature* event, MidiKeySignatureValue value);
    using TSetAtom::TSetAtom;
    static void DoIt(CMidiMetaKeySignature* event, MidiKeySignatureValue value);
};

class COpMidiMetaNumberChg
    : public TSetAtom<COpMidiMetaNumberChg, atompath::CMidiEventOf<CMidiMetaNumber>, unsigned, CMidiAtomOperation> {
public:
    COpMidiMetaNumberChg(CMidiMetaNumber* event, unsigned value);
    using TSetAtom::TSetAtom;
    static void DoIt(CMidiMetaNumber* event, unsigned value);
};

class COpMidiMetaDataChg : public TSetAtom<COpMidiMetaDataChg, atompath::CMidiEventOf<CMidiMetaData>,
                                           std::vector<unsigned char>, CMidiAtomOperation> {
public:
    COpMidiMetaDataChg(CMidiMetaData* event, std::vector<unsigned char> bytes);
    using TSetAtom::TSetAtom;
    static void DoIt(CMidiMetaData* event, const std::vector<unsigned char>& bytes);
};

class COpMidiSysExChg : public TSetAtom<COpMidiSysExChg, atompath::CMidiEventOf<CMidiSysExEvent>,
                                        std::vector<unsigned char>, CMidiAtomOperation> {
public:
    COpMidiSysExChg(CMidiSysExEvent* event, std::vector<unsigned char> bytes);
    using TSetAtom::TSetAtom;
    static void DoIt(CMidiSysExEvent* event, const std::vector<unsigned char>& bytes);
};

class COpMidiSMPTEChg : public TSetAtom<COpMidiSMPTEChg, atompath::CMidiEventOf<CMidiMetaSMPTE>, CMidiMetaSMPTEOffset,
                                        CMidiAtomOperation> {
public:
    COpMidiSMPTEChg(CMidiMetaSMPTE* event, CMidiMetaSMPTEOffset offset);
    using TSetAtom::TSetAtom;
    static void DoIt(CMidiMetaSMPTE* event, const CMidiMetaSMPTEOffset& offset);
};

// The tempo in microseconds per quarter note, as the model keeps it.
class COpMidiTempoChg : public TSetAtom<COpMidiTempoChg, atompath::CMidiEventOf<CMidiTempo>, long, CMidiAtomOperation> {
public:
    COpMidiTempoChg(CMidiTempo* event, long tempo);
    using TSetAtom::TSetAtom;
    static void DoIt(CMidiTempo* event, long tempo);
};

// The text of a text event of any of its kinds.
class COpMidiTextChg
    : public TSetAtom<COpMidiTextChg, atompath::CMidiEventOf<CMidiMetaText>, CString, CMidiAtomOperation> {
public:
    COpMidiTextChg(CMidiMetaText* event, const CString& text);
    COpMidiTextChg(const unsigned* ids, const CString& oldText, const CString& newText)
        : TSetAtom(ids, oldText, newText) {}
    static void DoIt(CMidiMetaText* event, const CString& text);
};

// The instrument an instrument-name event names, by id (0: none), found in the model's list at every execution.
class COpMidiTextInstrChg : public TSetAtom<COpMidiTextInstrChg, atompath::CMidiEventOf<CMidiInstrumentNameText>,
                                            unsigned, CMidiAtomOperation> {
public:
    COpMidiTextInstrChg(CMidiInstrumentNameText* event, CMidiInstrument* instrument);
    using TSetAtom::TSetAtom;
    static void DoIt(CMidiInstrumentNameText* event, CMidiInstrument* instrument);
    void Apply(CMidiInstrumentNameText* event);
};

// The time signature of a system. Built from a signature event it names that event, and fails once the event is
// gone; built from the system it names the part and the system only.
class COpMidiTimeSignatureChg : public CMidiAtomOperation {
public:
    COpMidiTimeSignatureChg(CMidiTimeSignature* event, const CMidiTimeSignatureData& data);
    COpMidiTimeSignatureChg(CMidiSystem* system, const CMidiTimeSignatureData& data);
    COpMidiTimeSignatureChg(const unsigned* ids, int depth, const CMidiTimeSignatureData& oldData,
                            const CMidiTimeSignatureData& newData);

    bool Execute() override;
    COperation* CreateInverted() override;

private:
    CMidiTimeSignatureData m_Old;
    CMidiTimeSignatureData m_New;
};

} // namespace nv
