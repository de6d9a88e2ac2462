/*
 * Undoable steps that set the values of meta, system-exclusive, tempo and text events, and the
 * time signature of a system. The single-value atoms read the old value from the event when they
 * are built and give it to TSetAtom with the new one; their static DoIt does the actual setting.
 * The instrument-name atom stores an id and turns it into a pointer at each run. The time
 * signature atom has its own Execute, since its path may end at an event or at a system.
 */
#include "Source/Operations/MidiMetaAtoms.h"

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiSysExEvent.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTextEvents.h"

#include <algorithm>

namespace nv {

// The old value is read from the event at construction, so an atom must be built before the event
// is changed.
COpMidiKeySignatureChg::COpMidiKeySignatureChg(CMidiMetaKeySignature* event, MidiKeySignatureValue value)
    : TSetAtom(event, {event->GetKey(), event->GetTonality()}, value) {}

void COpMidiKeySignatureChg::DoIt(CMidiMetaKeySignature* event, MidiKeySignatureValue value) {
    event->SetKey(value.key);
    // Any number other than Minor is stored as Major, so the event gets one of the two tonalities
    // whatever the caller passes.
    event->SetTonality(value.tonality == CMidiMetaKeySignature::Minor ? CMidiMetaKeySignature::Minor
                                                                      : CMidiMetaKeySignature::Major);
}

COpMidiMetaNumberChg::COpMidiMetaNumberChg(CMidiMetaNumber* event, unsigned value)
    : TSetAtom(event, event->GetValue(), value) {}

void COpMidiMetaNumberChg::DoIt(CMidiMetaNumber* event, unsigned value) {
    event->SetValue(value);
}

// The atom holds the old and the new bytes in full, so the two may differ in length.
COpMidiMetaDataChg::COpMidiMetaDataChg(CMidiMetaData* event, std::vector<unsigned char> bytes)
    : TSetAtom(event, event->GetData(), std::move(bytes)) {}

void COpMidiMetaDataChg::DoIt(CMidiMetaData* event, const std::vector<unsigned char>& bytes) {
    event->SetData(bytes);
}

COpMidiSysExChg::COpMidiSysExChg(CMidiSysExEvent* event, std::vector<unsigned char> bytes)
    : TSetAtom(event, event->GetData(), std::move(bytes)) {}

void COpMidiSysExChg::DoIt(CMidiSysExEvent* event, const std::vector<unsigned char>& bytes) {
    event->SetData(bytes);
}

COpMidiSMPTEChg::COpMidiSMPTEChg(CMidiMetaSMPTE* event, CMidiMetaSMPTEOffset offset)
    : TSetAtom(event, event->GetOffset(), offset) {}

void COpMidiSMPTEChg::DoIt(CMidiMetaSMPTE* event, const CMidiMetaSMPTEOffset& offset) {
    event->SetOffset(offset);
}

COpMidiTempoChg::COpMidiTempoChg(CMidiTempo* event, long tempo) : TSetAtom(event, event->GetTempo(), tempo) {}

void COpMidiTempoChg::DoIt(CMidiTempo* event, long tempo) {
    event->SetTempo(tempo);
}

COpMidiTextChg::COpMidiTextChg(CMidiMetaText* event, const CString& text) : TSetAtom(event, event->GetText(), text) {}

void COpMidiTextChg::DoIt(CMidiMetaText* event, const CString& text) {
    event->SetText(text);
}

namespace {
// Id 0 records that no instrument is named, which lets undo restore that state too.
unsigned NamedInstrumentId(const CMidiInstrument* instrument) {
    return instrument ? instrument->GetID() : 0;
}
} // namespace

COpMidiTextInstrChg::COpMidiTextInstrChg(CMidiInstrumentNameText* event, CMidiInstrument* instrument)
    : TSetAtom(event, NamedInstrumentId(event->GetInstrument()), NamedInstrumentId(instrument)) {}

void COpMidiTextInstrChg::DoIt(CMidiInstrumentNameText* event, CMidiInstrument* instrument) {
    event->SetInstrument(instrument);
}

// The stored value is an id but DoIt takes a pointer, so the lookup happens here. Id 0 or a
// missing list clears the event's instrument.
void COpMidiTextInstrChg::Apply(CMidiInstrumentNameText* event) {
    CInstrumentList* list = GetMidi() ? GetMidi()->GetInstrumentList() : nullptr;
    DoIt(event, m_NewValue != 0 && list ? list->GetInstrumentByID(m_NewValue) : nullptr);
}

// ---- time signature

COpMidiTimeSignatureChg::COpMidiTimeSignatureChg(CMidiTimeSignature* event, const CMidiTimeSignatureData& data)
    : m_Old(event->GetSignature()), m_New(data) {
    atompath::SetMidiEventPath(*this, event, m_IDs, m_Pointers);
}

COpMidiTimeSignatureChg::COpMidiTimeSignatureChg(CMidiSystem* system, const CMidiTimeSignatureData& data)
    : m_Old(system ? system->GetSignature() : CMidiTimeSignatureData{}), m_New(data) {
    SetSystem(system, m_IDs, m_Pointers, true);
    // Depth 1 ends the path at the system, and Execute tells the two forms apart by this depth.
    SetDepth(1);
}

COpMidiTimeSignatureChg::COpMidiTimeSignatureChg(const unsigned* ids, int depth, const CMidiTimeSignatureData& oldData,
                                                 const CMidiTimeSignatureData& newData)
    : m_Old(oldData), m_New(newData) {
    std::copy(ids, ids + kLevels, m_IDs);
    SetDepth(depth);
}

bool COpMidiTimeSignatureChg::Execute() {
    // The event form resolves down to the event, so that a signature built from an event that is gone fails.
    const bool eventForm = GetDepth() >= 4;
    // In the system form, at depth 1, the event id is not looked at; in the event form a zero
    // there fails at once.
    if (m_IDs[plPart] == 0 || m_IDs[plSystem] == 0 || (eventForm && m_IDs[plEvent] == 0) || !ResolvePath())
        return false;
    // The cast gives null both for no event and for an event of another class, so one test covers
    // the two.
    if (eventForm && dynamic_cast<CMidiTimeSignature*>(GetEvent()) == nullptr)
        return false;
    // Both forms write to the system; the event form uses its event only as a condition.
    GetSystem()->SetSignature(m_New);
    return true;
}

// The depth goes along with the ids, so the inverse keeps the same form and the same checks.
COperation* COpMidiTimeSignatureChg::CreateInverted() {
    return MakeInverse<COpMidiTimeSignatureChg>(m_IDs, GetDepth(), m_New, m_Old);
}

} // namespace nv
