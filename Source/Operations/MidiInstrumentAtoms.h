// The atoms on the document's instrument list. They name an instrument by its id (kept at the first level of the
// path) and find it in the model's list at every execution.
#pragma once

#include "Source/Operations/Operation.h"

namespace nv {

class CInstrumentList;
class CMidiInstrument;

class COpMidiInstrumentBase : public CMidiAtomOperation {
public:
    bool IsJoinableWith(COperation*) override { return false; }
    bool JoinWith(COperation*) override { return false; }

    void SetInstrument(unsigned id) { m_IDs[plPart] = id; }
    unsigned GetInstrumentID() const { return m_IDs[plPart]; }

protected:
    COpMidiInstrumentBase() { SetDepth(0); }
    // The model's list; null without model or list.
    CInstrumentList* GetList() const;
    // False without a list, or when the id names no instrument of it; id 0 resolves to none and succeeds.
    bool ResolveInstrument();
    CMidiInstrument* GetResolvedInstrument() const { return m_pResolved; }

private:
    CMidiInstrument* m_pResolved = nullptr; // valid during one execution
};

// The program (basic instrument) of an instrument.
class COpMidiInstrumentChg : public COpMidiInstrumentBase {
public:
    COpMidiInstrumentChg(CMidiInstrument* instrument, unsigned char program);
    COpMidiInstrumentChg(unsigned id, unsigned oldProgram, unsigned newProgram);
    bool Execute() override;
    COperation* CreateInverted() override;

private:
    unsigned m_nOldProgram;
    unsigned m_nNewProgram;
};

// What re-creating an instrument needs.
struct MidiInstrumentValues {
    unsigned char program = 0;
    int device = 0;
    unsigned char channel = 0;
    bool percussion = false;
    bool lock = false;
};

// A new instrument under the given id, appended to the list.
class COpMidiInstrumentIns : public COpMidiInstrumentBase {
public:
    COpMidiInstrumentIns(unsigned id, const MidiInstrumentValues& values);
    // False only without a model or list to take it.
    bool Execute() override;
    COperation* CreateInverted() override;

private:
    MidiInstrumentValues m_Values;
};

// Takes an instrument out of the list and deletes it.
class COpMidiInstrumentDel : public COpMidiInstrumentBase {
public:
    explicit COpMidiInstrumentDel(CMidiInstrument* instrument);
    COpMidiInstrumentDel(unsigned id, const MidiInstrumentValues& values);
    // False while an event still plays on the instrument: the event would keep a deleted instrument.
    bool Execute() override;
    COperation* CreateInverted() override;

    static MidiInstrumentValues ValuesOf(const CMidiInstrument* instrument);

private:
    MidiInstrumentValues m_Values;
};

} // namespace nv
