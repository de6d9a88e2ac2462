/*
 * Undoable steps that change the program of an instrument and add or remove instruments in the
 * model's list. They carry an id and plain values instead of relying on a pointer, so a program
 * change or deletion looks its instrument up at each run. Insertion and deletion invert each other
 * by passing on the same id and values. With id 0, a program change or deletion succeeds and does
 * nothing.
 */
#include "Source/Operations/MidiInstrumentAtoms.h"

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiInstrument.h"

namespace nv {

CInstrumentList* COpMidiInstrumentBase::GetList() const {
    return GetMidi() ? GetMidi()->GetInstrumentList() : nullptr;
}

// The result is cleared first, so a pointer from an earlier run can't outlive a failed lookup.
// True does not promise an instrument: for id 0 it comes with a null result, which callers must
// test for.
bool COpMidiInstrumentBase::ResolveInstrument() {
    m_pResolved = nullptr;
    CInstrumentList* list = GetList();
    if (list == nullptr)
        return false;
    if (GetInstrumentID() == 0)
        return true;
    m_pResolved = list->GetInstrumentByID(GetInstrumentID());
    return m_pResolved != nullptr;
}

// ---- program

COpMidiInstrumentChg::COpMidiInstrumentChg(CMidiInstrument* instrument, unsigned char program)
    : m_nOldProgram(instrument && instrument->HasSpecialInstrument() ? instrument->GetBasicInstrument()
                                                                     : CMidiInstrument::kTemplateProgram),
      m_nNewProgram(program) {
    // A null instrument is recorded as id 0, which turns Execute into a successful step without
    // effect.
    SetInstrument(instrument ? instrument->GetID() : 0);
}

COpMidiInstrumentChg::COpMidiInstrumentChg(unsigned id, unsigned oldProgram, unsigned newProgram)
    : m_nOldProgram(oldProgram), m_nNewProgram(newProgram) {
    SetInstrument(id);
}

bool COpMidiInstrumentChg::Execute() {
    if (!ResolveInstrument())
        return false;
    if (CMidiInstrument* instrument = GetResolvedInstrument())
        instrument->SetBasicInstrument(static_cast<unsigned char>(m_nNewProgram));
    return true;
}

COperation* COpMidiInstrumentChg::CreateInverted() {
    // The programs trade places: a change from 5 to 40 is undone by one from 40 to 5 on the same
    // id.
    return MakeInverse<COpMidiInstrumentChg>(GetInstrumentID(), m_nNewProgram, m_nOldProgram);
}

// ---- insertion and deletion

COpMidiInstrumentIns::COpMidiInstrumentIns(unsigned id, const MidiInstrumentValues& values) : m_Values(values) {
    SetInstrument(id);
}

bool COpMidiInstrumentIns::Execute() {
    CInstrumentList* list = GetList();
    if (list == nullptr)
        return false;
    // The instrument is made under the recorded id, so other atoms that name this id find it again
    // after a deletion is undone.
    auto* instrument = new CMidiInstrument(GetInstrumentID(), nullptr);
    instrument->SetBasicInstrument(m_Values.program);
    instrument->SetDevice(m_Values.device);
    instrument->SetChannel(m_Values.channel);
    instrument->SetPercussion(m_Values.percussion);
    instrument->SetLock(m_Values.lock);
    // The instrument joins the list only once all its values are set.
    list->AddInstrument(instrument);
    return true;
}

COperation* COpMidiInstrumentIns::CreateInverted() {
    return MakeInverse<COpMidiInstrumentDel>(GetInstrumentID(), m_Values);
}

MidiInstrumentValues COpMidiInstrumentDel::ValuesOf(const CMidiInstrument* instrument) {
    if (instrument == nullptr)
        return {};
    // The braces fill the struct by position (program, device, channel, percussion, lock), so a
    // change to its field order must be repeated here.
    return {instrument->HasSpecialInstrument() ? instrument->GetBasicInstrument() : CMidiInstrument::kTemplateProgram,
            instrument->GetDevice(), instrument->GetChannel(), instrument->GetOwnPercussion(), instrument->GetLock()};
}

COpMidiInstrumentDel::COpMidiInstrumentDel(CMidiInstrument* instrument) : m_Values(ValuesOf(instrument)) {
    SetInstrument(instrument ? instrument->GetID() : 0);
}

COpMidiInstrumentDel::COpMidiInstrumentDel(unsigned id, const MidiInstrumentValues& values) : m_Values(values) {
    SetInstrument(id);
}

bool COpMidiInstrumentDel::Execute() {
    if (!ResolveInstrument())
        return false;
    CMidiInstrument* instrument = GetResolvedInstrument();
    if (instrument == nullptr)
        return true;
    // Events have to be moved to another instrument before this step runs.
    if (instrument->GetUseCount() != 0)
        return false;
    // The list can't be null here, since ResolveInstrument has already succeeded with it.
    GetList()->DeleteInstrument(instrument);
    return true;
}

COperation* COpMidiInstrumentDel::CreateInverted() {
    return MakeInverse<COpMidiInstrumentIns>(GetInstrumentID(), m_Values);
}

} // namespace nv
