// The undoable edits of the meta, system-exclusive, tempo, time-signature and text events: their value changes,
// insertions, copies and removals. An event that mirrors a score symbol changes the symbol (the score is the
// master and its conversion brings the MIDI side along); any other executes its class's atom. A removal first
// records the value with that atom, so that undoing it, which re-creates an empty event under the same id, gives
// the value back.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSysExEvent.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTextEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Operations/LyricAtoms.h"
#include "Source/Operations/MidiAtoms.h"
#include "Source/Operations/MidiEventAtoms.h"
#include "Source/Operations/MidiMetaAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/StaffAtoms.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/TempoChunks.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <cstdlib>

namespace nv {

namespace {

// One bracket of the operator for the life of the object; nothing without an operator.
class CMetaEditStep {
public:
    // The constructor opens the bracket and the destructor closes it, so an early return between
    // them cannot leave an operation open. A null operator makes both ends do nothing, which lets
    // callers build the object without testing first.
    CMetaEditStep(CScoreOperator* op, unsigned stringId) : m_pOp(op) {
        if (m_pOp)
            m_pOp->BeginOperation(stringId);
    }
    ~CMetaEditStep() {
        if (m_pOp)
            m_pOp->FinishOperation();
    }
    // A copy would run the destructor a second time and call FinishOperation twice for one
    // BeginOperation.
    CMetaEditStep(const CMetaEditStep&) = delete;
    CMetaEditStep& operator=(const CMetaEditStep&) = delete;

private:
    CScoreOperator* m_pOp;
};

// The offset between the two time scales used here: the OpInsert functions mostly take absolute
// time, while OpInsertCopy and InsertBareEvent count from the system's start. A null measure, or
// one without a system, counts as starting at 0.
long MetaSystemStart(const CMidiMeasure* measure) {
    return measure && measure->GetSystem() ? measure->GetSystem()->GetStartTime() : 0;
}

// A new object id: the operator's, else the model's.
unsigned MetaNewID(CScoreOperator* op, const CMidiMeasure* measure) {
    // The operator comes first whenever there is one; the walk from measure to track, part and
    // model serves edits made without it. If a link of that walk is missing the id is 0, which
    // callers do not check.
    if (op)
        return op->GetNewID();
    const CMidiTrack* track = measure ? measure->GetTrack() : nullptr;
    CMidi* midi = track && track->GetPart() ? track->GetPart()->GetMidi() : nullptr;
    return midi ? midi->GenID() : 0;
}

// The score system of the measure's MIDI system, or null.
CSystem* MetaScoreSystem(const CMidiMeasure* measure) {
    return measure && measure->GetSystem() ? measure->GetSystem()->GetCorrespondingScoreSystem() : nullptr;
}

// The score position of absolute time t in the measure's system.
unsigned MetaScoreTime(const CMidiMeasure* measure, long t) {
    // GetScoreTimePos expects a time within the system, so its start is taken off first: with a
    // system starting at 1920, absolute time 2400 is looked up as 480. Without a system the result
    // is 0.
    const CMidiSystem* system = measure ? measure->GetSystem() : nullptr;
    return system ? static_cast<unsigned>(system->GetScoreTimePos(t - system->GetStartTime())) : 0;
}

} // namespace

// ---- the shared frame

CMidiMetaEvent* CMidiMetaEvent::OpInsert(CScoreOperator* op, int type, CMidiMeasure* measure, long t,
                                         const std::vector<unsigned char>& data) {
    // This test comes before the step is opened, so a measure with no score partner adds no empty
    // step.
    CMeasure* score = measure ? measure->GetCorrespondingScoreMeasure() : nullptr;
    if (!score)
        return nullptr;
    const unsigned id = MetaNewID(op, measure);
    CMetaEditStep step(op, kStepInsertEvent);
    CMetaEvChunk* chunk =
        CMetaEvChunk::Create(op, score, id, static_cast<unsigned>(type), MetaScoreTime(measure, t), data);
    // The MIDI event is not built here: it is whatever the new symbol reports as its partner. A
    // null result can therefore also mean that the symbol exists but has no partner yet.
    return chunk ? chunk->GetCorrespondingMidiMetaEv() : nullptr;
}

// The template's body stands in this source file, so a class in another source file could not
// instantiate it from the header alone. The callers' recordValue lambdas dereference op without a
// test; that holds because they run only after IsRecording(op) has said yes.
template <class F> void CMidiMetaEvent::RemoveMeta(CScoreOperator* op, F recordValue) {
    CMetaEditStep step(op, kStepDeleteEvent);
    if (CMetaEvChunk* symbol = GetCorrespondingScoreMeta()) {
        // The symbol's removal stands for the whole edit. Neither the value atom nor the event's
        // own deletion runs on this path, so nothing here may assume that the event is gone or
        // still present afterwards.
        symbol->Remove(op, nullptr);
        return;
    }
    // The value has to be recorded before the deletion. Undo runs backwards, so the event is
    // re-created first and then receives the value that this atom holds.
    if (CScoreOperator::IsRecording(op))
        recordValue();
    CMidiTrackEvent::OpRemove(op);
}

template <class T, class F>
T* CMidiMetaEvent::InsertMeta(CScoreOperator* op, CMidiMeasure* measure, long t, int type, CMidiMetaEvent& valued,
                              F apply) {
    // The score path returns before the step below is opened because CMidiMetaEvent::OpInsert
    // opens its own. The cast yields null when the score's partner event is of another class than
    // T, even though the symbol has been inserted.
    if (CanInsertScoreChunk(measure))
        return dynamic_cast<T*>(CMidiMetaEvent::OpInsert(op, type, measure, t, valued.GetMetaData()));
    CMetaEditStep step(op, kStepInsertEvent);
    // The bare event starts with its class's default value. The apply call then sets the real one
    // through the ordinary change method, inside the same bracket, so insertion and value form one
    // step.
    T* event = InsertBareEvent<T>(op, measure, t - MetaSystemStart(measure), MidiMeta, type);
    if (event)
        apply(event);
    return event;
}

// ---- raw data

void CMidiMetaData::OpChangeData(CScoreOperator* op, const std::vector<unsigned char>& bytes) {
    if (bytes == m_Data)
        return;
    // The order matters with a linked symbol: the event takes the bytes first, because
    // OpUpdateScoreChunk has no data argument and hands over the event's own body. The number and
    // SMPTE changes follow the same pattern.
    if (GetCorrespondingScoreMeta()) {
        SetData(bytes);
        OpUpdateScoreChunk(op);
        return;
    }
    RecordOrApply<COpMidiMetaDataChg>(op, this, bytes);
}

CMidiMetaData* CMidiMetaData::OpInsert(CScoreOperator* op, int type, CMidiMeasure* measure, long t,
                                       const std::vector<unsigned char>& bytes) {
    // A temporary that never enters a measure, hence the dummy id. It exists so that GetMetaData
    // can turn the value into body bytes for the score path; the bare path uses the lambda and
    // ignores it.
    CMidiMetaData valued(static_cast<unsigned>(-1), static_cast<MidiMetaEventType>(type));
    valued.SetData(bytes);
    return InsertMeta<CMidiMetaData>(op, measure, t, type, valued,
                                     [&](CMidiMetaData* event) { event->OpChangeData(op, bytes); });
}

CMidiTrackEvent* CMidiMetaData::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) {
    // Here t counts from the start of the target measure's system, while OpInsert wants absolute
    // time. With a system starting at 1920, t = 480 becomes 2400, and the bare path later
    // subtracts the 1920 again.
    return OpInsert(op, GetMetaType(), measure, t + MetaSystemStart(measure), m_Data);
}

void CMidiMetaData::OpRemove(CScoreOperator* op) {
    // The atom is executed directly with the present bytes. Going through OpChangeData would
    // record nothing, since it returns at once when the bytes are equal to those held.
    RemoveMeta(op, [&] { op->ExecuteAtom(new COpMidiMetaDataChg(this, m_Data)); });
}

// ---- numbers

void CMidiMetaNumber::OpChangeValue(CScoreOperator* op, unsigned value) {
    if (value == m_nValue)
        return;
    if (GetCorrespondingScoreMeta()) {
        SetValue(value);
        OpUpdateScoreChunk(op);
        return;
    }
    RecordOrApply<COpMidiMetaNumberChg>(op, this, value);
}

CMidiMetaNumber* CMidiMetaNumber::OpInsert(CScoreOperator* op, MidiMetaEventType type, CMidiMeasure* measure, long t,
                                           unsigned value) {
    // Byte length 0 selects the type's own length, so the body handed to the score has 1 byte for
    // a prefix and 2 for a sequence number.
    CMidiMetaNumber valued(static_cast<unsigned>(-1), 0, type);
    valued.SetValue(value);
    return InsertMeta<CMidiMetaNumber>(op, measure, t, type, valued,
                                       [&](CMidiMetaNumber* event) { event->OpChangeValue(op, value); });
}

CMidiTrackEvent* CMidiMetaNumber::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) {
    return OpInsert(op, static_cast<MidiMetaEventType>(GetMetaType()), measure, t + MetaSystemStart(measure), m_nValue);
}

void CMidiMetaNumber::OpRemove(CScoreOperator* op) {
    // As with raw data, OpChangeValue would see an unchanged value and return, so the atom is
    // created here.
    RemoveMeta(op, [&] { op->ExecuteAtom(new COpMidiMetaNumberChg(this, m_nValue)); });
}

// ---- SMPTE offset

void CMidiMetaSMPTE::OpChangeOffset(CScoreOperator* op, const CMidiMetaSMPTEOffset& offset) {
    // The comparison covers all five fields, so a change in the hundredths of a frame alone still
    // counts as a change.
    if (offset == m_Offset)
        return;
    if (GetCorrespondingScoreMeta()) {
        SetOffset(offset);
        OpUpdateScoreChunk(op);
        return;
    }
    RecordOrApply<COpMidiSMPTEChg>(op, this, offset);
}

CMidiMetaSMPTE* CMidiMetaSMPTE::OpInsert(CScoreOperator* op, CMidiMeasure* measure, long t,
                                         const CMidiMetaSMPTEOffset& offset) {
    CMidiMetaSMPTE valued(static_cast<unsigned>(-1));
    valued.SetOffset(offset);
    return InsertMeta<CMidiMetaSMPTE>(op, measure, t, MetaSMPTEOffset, valued,
                                      [&](CMidiMetaSMPTE* event) { event->OpChangeOffset(op, offset); });
}

CMidiTrackEvent* CMidiMetaSMPTE::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) {
    return OpInsert(op, measure, t + MetaSystemStart(measure), m_Offset);
}

void CMidiMetaSMPTE::OpRemove(CScoreOperator* op) {
    // Executes the atom with the unchanged offset, which OpChangeOffset would skip as equal.
    RemoveMeta(op, [&] { op->ExecuteAtom(new COpMidiSMPTEChg(this, m_Offset)); });
}

// ---- key signature

void CMidiMetaKeySignature::OpChangeKey(CScoreOperator* op, int key) {
    CMidiMeasure* measure = GetMeasure();
    if (key == m_nKey || !measure)
        return;
    // The score stores a count and a kind instead of a signed number: key -3 goes over as 3 with
    // kind 32, key 2 as 2 with kind 128, and key 0 as 0 with kind 32. The event's own m_nKey is
    // not touched on this path.
    if (CMeasure* score = measure->GetCorrespondingScoreMeasure()) {
        score->SetKeySignature(op, std::abs(key), ScoreKeyKind(key), 0);
        return;
    }
    RecordOrApply<COpMidiKeySignatureChg>(op, this, MidiKeySignatureValue{key, m_nTonality});
}

void CMidiMetaKeySignature::OpChangeTonality(CScoreOperator* op, int tonality) {
    if (tonality == m_nTonality || !GetMeasure())
        return;
    // The atom carries key and tonality together, so the present key is passed along to keep it.
    // There is no score branch because the tonality has no place in the score measure's key
    // signature.
    RecordOrApply<COpMidiKeySignatureChg>(op, this, MidiKeySignatureValue{m_nKey, tonality});
}

void CMidiMetaKeySignature::OpChangeData(CScoreOperator* op, int key, int tonality) {
    CMidiMeasure* measure = GetMeasure();
    if ((key == m_nKey && tonality == m_nTonality) || !measure)
        return;
    // Unlike OpChangeKey this does not return after the score call. The score takes only the key,
    // so the atom still has to run to bring the tonality into the event.
    if (CMeasure* score = measure->GetCorrespondingScoreMeasure())
        score->SetKeySignature(op, std::abs(key), ScoreKeyKind(key), 0);
    RecordOrApply<COpMidiKeySignatureChg>(op, this, MidiKeySignatureValue{key, tonality});
}

CMidiMetaKeySignature* CMidiMetaKeySignature::OpInsert(CScoreOperator* op, CMidiMeasure* measure, long t, int key,
                                                       int tonality) {
    // The test is on the system, not the measure: in a system that mirrors a score system a bare
    // event is never inserted, and t is ignored because the key belongs to the whole measure.
    if (MetaScoreSystem(measure))
        return measure->GetCorrespondingScoreMeasure() ? measure->OpChangeKeySignature(op, key, tonality) : nullptr;
    CMetaEditStep step(op, kStepInsertEvent);
    auto* event =
        InsertBareEvent<CMidiMetaKeySignature>(op, measure, t - MetaSystemStart(measure), MidiMeta, MetaKeySignature);
    if (event)
        event->OpChangeData(op, key, tonality);
    return event;
}

CMidiTrackEvent* CMidiMetaKeySignature::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) {
    return OpInsert(op, measure, t + MetaSystemStart(measure), m_nKey, m_nTonality);
}

void CMidiMetaKeySignature::OpRemove(CScoreOperator* op) {
    CMidiMeasure* measure = GetMeasure();
    // When the measure mirrors a score measure the symbol is the only thing removed, and the
    // method returns even if there is no symbol. The event itself is not deleted here in that
    // case.
    if (CMeasure* score = measure ? measure->GetCorrespondingScoreMeasure() : nullptr) {
        if (CKeySignatureChunk* symbol = score->GetKeySignature())
            symbol->Remove(op, nullptr);
        return;
    }
    CMetaEditStep step(op, kStepDeleteEvent);
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpMidiKeySignatureChg(this, MidiKeySignatureValue{m_nKey, m_nTonality}));
    CMidiTrackEvent::OpRemove(op);
}

// ---- end of track

bool CMidiMetaEOT::InsertSelfToMeasure(CMidiMeasure* measure) {
    // The base class goes first because the track is then reached through GetMeasure(), the link
    // that the insertion is expected to set. The track is told whenever that link exists, whatever
    // the insertion returned.
    const bool inserted = CMidiMetaEvent::InsertSelfToMeasure(measure);
    if (CMidiTrack* track = GetMeasure() ? GetMeasure()->GetTrack() : nullptr)
        track->AdoptEOT(this);
    return inserted;
}

bool CMidiMetaEOT::RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteEvent) {
    // The track is told before the base class acts, while the event still has its measure. A
    // removal with deleteEvent false, where the event lives on, leaves the track's end of track
    // alone, and so does a call for a measure that does not hold the event.
    if (deleteEvent && measure && GetMeasure() == measure && measure->GetTrack())
        measure->GetTrack()->OnEOTDeleted(this);
    return CMidiMetaEvent::RemoveSelfFromMeasure(measure, deleteEvent);
}

void CMidiMetaEOT::OpChangeTime(CScoreOperator* op, long t) {
    if (!GetMeasure() || t == GetAbsTime())
        return;
    // Both branches pass the same time and the same final true; they differ only in whether the
    // move can be undone. Without a recording operator the track moves the event directly.
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpMidiEventTimeChg(this, t, true));
    else if (CMidiTrack* track = GetTrack())
        track->MoveEvent(this, t, true);
}

void CMidiMetaEOT::OpRemove(CScoreOperator* op) {
    CMidiMeasure* measure = GetMeasure();
    if (!measure)
        return;
    // The else branch passes true for deleteEvent, so the track is told through the override
    // above. Callers should not use the event after this method returns.
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpMidiEventDel(this));
    else
        RemoveSelfFromMeasure(measure, true);
}

CMidiMetaEOT* CMidiMetaEOT::OpInsert(CScoreOperator* op, CMidiMeasure* measure, long t) {
    if (!measure)
        return nullptr;
    CMetaEditStep step(op, kStepInsertEvent);
    const unsigned id = MetaNewID(op, measure);
    // Here t already counts from the system start and goes into the atom as it is; subtracting the
    // start, as the other insertions do, would count it twice. RecordOrApply hands back no event,
    // which is why the id is drawn beforehand and used for the lookup.
    RecordOrApply<COpMidiEventIns>(op, measure, id, t, static_cast<int>(MidiMeta), static_cast<int>(MetaEndOfTrack));
    return dynamic_cast<CMidiMetaEOT*>(measure->GetEventByID(id));
}

// ---- tempo

void CMidiTempo::OpChangeTempo(CScoreOperator* op, long tempo) {
    if (tempo == m_nTempo)
        return;
    // Three targets are tried in order: the linked tempo symbol, then the score's default tempo if
    // this is the model's default tempo event, and last the event's own atom. The first two return
    // without writing m_nTempo.
    if (ITempoChange* symbol = GetCorrespondingScoreTempo()) {
        symbol->OpSetBPM(op, MidiTempoToBPM(tempo));
        return;
    }
    CMidi* midi = GetMidi();
    CScore* score = midi && midi->GetDefaultTempoEvent() == this ? midi->GetCorrespondingScore() : nullptr;
    if (score) {
        ENF_DURATION noteValue = ENF_DURATION_QUARTER;
        int dots = 0;
        int value = 0;
        // The default tempo's note value and dots are read first so that they can be handed back
        // unchanged; only the number is replaced, converted to that note value. The cast drops any
        // fraction of the beats per minute.
        score->GetDefaultTempo(noteValue, dots, value);
        score->SetDefaultTempo(
            op, noteValue, dots,
            CScore2Midi::GetScoreTempoFromBPM(static_cast<int>(MidiTempoToBPM(tempo)), noteValue, dots));
        return;
    }
    RecordOrApply<COpMidiTempoChg>(op, this, tempo);
}

CMidiTempo* CMidiTempo::OpInsert(CScoreOperator* op, CMidiMeasure* measure, long t, long tempo) {
    if (CSystem* system = MetaScoreSystem(measure)) {
        // The mark is anchored in the system's first measure that is not an ossia, whichever
        // measure was passed in, and its place in time is expressed as a horizontal position
        // there.
        CMeasure* first = system->GetNoOssiaMeasureRef(0);
        if (!first)
            return nullptr;
        const int x = first->GetXPosForTimePos(MetaScoreTime(measure, t));
        CTempoMarkChunk* mark = CTempoMarkChunk::Create(op, first, x, MetaNewID(op, measure));
        if (!mark)
            return nullptr;
        // A quarter without dots makes the mark's number equal to the beats per minute, so no
        // conversion to another note value is needed. The mark is then hidden: it carries the
        // tempo without showing in the score.
        mark->ChangeData(op, ENF_DURATION_QUARTER, 0, static_cast<int>(MidiTempoToBPM(tempo)));
        mark->SetHidden(op, true);
        return mark->GetCorrespondingMidiTempo();
    }
    CMetaEditStep step(op, kStepInsertEvent);
    auto* event = InsertBareEvent<CMidiTempo>(op, measure, t - MetaSystemStart(measure), MidiMeta, MetaTempo);
    if (event)
        event->OpChangeTempo(op, tempo);
    return event;
}

CMidiTrackEvent* CMidiTempo::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) {
    return OpInsert(op, measure, t + MetaSystemStart(measure), m_nTempo);
}

void CMidiTempo::OpChangeTime(CScoreOperator* op, long t) {
    CMidiMeasure* measure = GetMeasure();
    if (!measure || t == GetAbsTime())
        return;
    ITempoChange* symbol = GetCorrespondingScoreTempo();
    if (!symbol) {
        CMidiMetaEvent::OpChangeTime(op, t);
        return;
    }
    CMidiPart* part = measure->GetSystem() ? measure->GetSystem()->GetPart() : nullptr;
    // The new time may lie in another system than the present one, so the target is looked up in
    // the part by t. If that system starts at 3840 and t is 4800, the symbol is placed by the
    // score position of 960. If none is found, nothing moves.
    CMidiSystem* system = part ? part->GetSystemForTime(t, false) : nullptr;
    if (!system)
        return;
    symbol->OpSetMidiTimePos(op, system, static_cast<unsigned>(system->GetScoreTimePos(t - system->GetStartTime())));
}

void CMidiTempo::OpRemove(CScoreOperator* op) {
    if (ITempoChange* symbol = GetCorrespondingScoreTempo()) {
        // The tempo symbol is known only through the ITempoChange interface, which is not a chunk
        // type by itself, so a cast reaches Remove. Should the cast fail, the method still returns
        // without deleting the event.
        if (auto* chunk = dynamic_cast<CChunk*>(symbol))
            chunk->Remove(op, nullptr);
        return;
    }
    CMetaEditStep step(op, kStepDeleteEvent);
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpMidiTempoChg(this, m_nTempo));
    CMidiTrackEvent::OpRemove(op);
}

// ---- time signature

void CMidiTimeSignature::OpChangeSignature(CScoreOperator* op, const CMidiTimeSignatureData& data) {
    CMidiSystem* system = GetMeasure() ? GetMeasure()->GetSystem() : nullptr;
    // The value compared is the system's, not one in the event: the signature belongs to the MIDI
    // system, and the direct path below writes it there too.
    if (!system || system->GetSignature() == data)
        return;
    if (CSystem* score = system->GetCorrespondingScoreSystem()) {
        // The score bar keeps numerator and denominator only; clocks and 32nds follow from the conversion.
        score->SetTimeSignature(op, data.m_nNumerator, data.m_nDenominator);
        // A new signature changes the length of the bar, so the score's time positions are set up
        // again straight after it.
        score->SetupTimePositions();
        return;
    }
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpMidiTimeSignatureChg(this, data));
    else
        system->SetSignature(data);
}

CMidiTimeSignature* CMidiTimeSignature::OpInsert(CScoreOperator* op, CMidiMeasure* measure, long t,
                                                 const CMidiTimeSignatureData& data) {
    // On the score path t is not used, because a time signature applies to its whole system. A
    // null measure gives no score system, so the dereference below is reached only with a valid
    // one.
    if (MetaScoreSystem(measure))
        return measure->GetSystem()->OpChangeTimeSignature(op, data);
    CMetaEditStep step(op, kStepInsertEvent);
    auto* event =
        InsertBareEvent<CMidiTimeSignature>(op, measure, t - MetaSystemStart(measure), MidiMeta, MetaTimeSignature);
    if (event)
        event->OpChangeSignature(op, data);
    return event;
}

CMidiTrackEvent* CMidiTimeSignature::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) {
    return OpInsert(op, measure, t + MetaSystemStart(measure), GetSignature());
}

void CMidiTimeSignature::OpRemove(CScoreOperator* op) {
    CMidiSystem* system = GetMeasure() ? GetMeasure()->GetSystem() : nullptr;
    if (CSystem* score = system ? system->GetCorrespondingScoreSystem() : nullptr) {
        if (CTimeSignatureChunk* symbol = score->GetTimeSignature())
            symbol->Remove(op, nullptr);
        return;
    }
    CMetaEditStep step(op, kStepDeleteEvent);
    // GetSignature() is recorded as it stands, since OpChangeSignature would return on an equal
    // value.
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpMidiTimeSignatureChg(this, GetSignature()));
    CMidiTrackEvent::OpRemove(op);
}

// ---- system messages

void CMidiSysExEvent::OpUpdateScoreChunk(CScoreOperator* op) {
    // The symbol receives the event's present bytes, so a caller must store new data in the event
    // before calling this. Without a symbol the call does nothing.
    if (CSysExEvChunk* symbol = GetCorrespondingScoreSysEx())
        symbol->SetSysExData(op, GetSysExData());
}

void CMidiSysExEvent::OpChangeData(CScoreOperator* op, const std::vector<unsigned char>& bytes) {
    if (bytes == m_Data)
        return;
    if (GetCorrespondingScoreSysEx()) {
        SetData(bytes);
        OpUpdateScoreChunk(op);
        return;
    }
    RecordOrApply<COpMidiSysExChg>(op, this, bytes);
}

CMidiSysExEvent* CMidiSysExEvent::InsertSysEx(CScoreOperator* op, CMidiMeasure* measure, long t, int status, int kind,
                                              const std::vector<unsigned char>& bytes) {
    // The step opens before the branch, so the symbol path and the bare path are each bracketed
    // once. On the symbol path only kind is passed to the score; status is needed just for the
    // bare event.
    CMetaEditStep step(op, kStepInsertEvent);
    if (CMeasure* score = measure ? measure->GetCorrespondingScoreMeasure() : nullptr) {
        CSysExEvChunk* chunk = CSysExEvChunk::Create(op, score, MetaNewID(op, measure), static_cast<unsigned>(kind),
                                                     MetaScoreTime(measure, t), bytes);
        return chunk ? chunk->GetCorrespondingMidiSysEx() : nullptr;
    }
    auto* event = InsertBareEvent<CMidiSysExEvent>(op, measure, t - MetaSystemStart(measure), status, kind);
    if (event)
        event->OpChangeData(op, bytes);
    return event;
}

CMidiSysExEvent* CMidiSysExEvent::OpInsert(CScoreOperator* op, CMidiMeasure* measure, long t,
                                           const std::vector<unsigned char>& bytes) {
    return InsertSysEx(op, measure, t, MidiSysEx, SysExclusive, bytes);
}

CMidiTrackEvent* CMidiSysExEvent::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) {
    return OpInsert(op, measure, t + MetaSystemStart(measure), m_Data);
}

void CMidiSysExEvent::OpRemove(CScoreOperator* op) {
    CMetaEditStep step(op, kStepDeleteEvent);
    if (CSysExEvChunk* symbol = GetCorrespondingScoreSysEx()) {
        symbol->Remove(op, nullptr);
        return;
    }
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpMidiSysExChg(this, m_Data));
    CMidiTrackEvent::OpRemove(op);
}

CMidiSysCommon* CMidiSysCommon::OpInsert(CScoreOperator* op, MidiSysExType kind, CMidiMeasure* measure, long t,
                                         const std::vector<unsigned char>& bytes) {
    // The shared insertion returns the base type; the cast gives null if the created event is not
    // a system common one, although it has been inserted.
    return dynamic_cast<CMidiSysCommon*>(InsertSysEx(op, measure, t, MidiSysCommon, kind, bytes));
}

CMidiTrackEvent* CMidiSysCommon::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) {
    return OpInsert(op, GetSysExType(), measure, t + MetaSystemStart(measure), GetData());
}

// ---- texts

void CMidiMetaText::OpChangeText(CScoreOperator* op, const CString& text) {
    // There is deliberately no test for equal text here, unlike in the other change methods:
    // OpRemove calls this with the text already held so that it is recorded. An early return would
    // lose the text on undo.
    if (GetCorrespondingScoreMeta()) {
        SetText(text);
        OpUpdateScoreChunk(op);
        return;
    }
    RecordOrApply<COpMidiTextChg>(op, this, text);
}

CMidiMetaText* CMidiMetaText::OpInsert(CScoreOperator* op, int type, CMidiMeasure* measure, long t,
                                       const CString& text) {
    CMidiMetaText valued(static_cast<unsigned>(-1), static_cast<MidiMetaEventType>(type));
    valued.SetText(text);
    return InsertMeta<CMidiMetaText>(op, measure, t, type, valued,
                                     [&](CMidiMetaText* event) { event->OpChangeText(op, text); });
}

CMidiTrackEvent* CMidiMetaText::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) {
    return OpInsert(op, GetMetaType(), measure, t + MetaSystemStart(measure), GetText());
}

void CMidiMetaText::OpRemove(CScoreOperator* op) {
    RemoveMeta(op, [&] { OpChangeText(op, GetText()); });
}

CMidiTrackEvent* CMidiCopyrightText::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) {
    // The base copy already inserts an event of this event's meta type; the cast only checks the
    // class of the result and gives null for another class.
    return dynamic_cast<CMidiCopyrightText*>(CMidiMetaText::OpInsertCopy(op, measure, t));
}

void CMidiTrackNameText::OpChangeText(CScoreOperator* op, const CString& text) {
    CMidiTrack* track = GetTrack();
    // When the track has a staff, the same text is given to both text arguments of the staff's
    // name atom. The event's own text is changed afterwards in either case, so event and staff
    // agree.
    if (CStaff* staff = track ? track->GetCorrespondingStaff() : nullptr)
        RecordOrApply<COpStaffNameAbbr>(op, staff, text, text);
    CMidiMetaText::OpChangeText(op, text);
}

CMidiTrackEvent* CMidiTrackNameText::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) {
    return dynamic_cast<CMidiTrackNameText*>(CMidiMetaText::OpInsertCopy(op, measure, t));
}

void CMidiInstrumentNameText::OpChangeInstrument(CScoreOperator* op, CMidiInstrument* instrument) {
    RecordOrApply<COpMidiTextInstrChg>(op, this, instrument);
}

CMidiInstrumentNameText* CMidiInstrumentNameText::OpInsert(CScoreOperator* op, CMidiMeasure* measure, long t,
                                                           CMidiInstrument* instrument) {
    CMetaEditStep step(op, kStepInsertEvent);
    // This insertion does not go through InsertMeta, so it makes a bare event even in a measure
    // that mirrors the score.
    auto* event = InsertBareEvent<CMidiInstrumentNameText>(op, measure, t - MetaSystemStart(measure), MidiMeta,
                                                           MetaInstrumentName);
    if (event)
        event->OpChangeInstrument(op, instrument);
    return event;
}

CMidiTrackEvent* CMidiInstrumentNameText::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) {
    return OpInsert(op, measure, t + MetaSystemStart(measure), GetInstrument());
}

void CMidiInstrumentNameText::OpRemove(CScoreOperator* op) {
    CMetaEditStep step(op, kStepDeleteEvent);
    // Clearing the instrument first records the one held. Undo then restores the event, its text
    // and finally the instrument, the reverse of the order here. The base removal opens a further
    // bracket inside this one.
    OpChangeInstrument(op, nullptr);
    CMidiMetaText::OpRemove(op);
}

void CMidiLyricText::OpChangeText(CScoreOperator* op, const CString& text) {
    CVerticalEventChunk* event = GetCorrespondingVE();
    if (!event) {
        CMidiMetaText::OpChangeText(op, text);
        return;
    }
    const int length = text.GetLength();
    // A trailing blank marks the end of a word and gives the blank connector; anything else is
    // taken to continue with a hyphen. So "Glo" gets '-' and "men " gets ' '. Empty text becomes
    // "_" with '-', so the syllable is never empty.
    const char connector = length > 0 && text.GetString()[length - 1] == ' ' ? ' ' : '-';
    const CLyricSyllabe syllable(length > 0 ? text : CString("_"), connector, 0);
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpVeLyric(event, 0, syllable));
    else
        event->SetLyricLineDirect(syllable, 0);
}

CMidiLyricText* CMidiLyricText::OpInsert(CScoreOperator* op, CMidiMeasure* measure, long t, const CString& text) {
    CMetaEditStep step(op, kStepInsertEvent);
    auto* event = InsertBareEvent<CMidiLyricText>(op, measure, t - MetaSystemStart(measure), MidiMeta, MetaLyric);
    if (event)
        event->OpChangeText(op, text);
    return event;
}

CMidiLyricText* CMidiLyricText::OpInsertToNearestVE(CScoreOperator* op, CMidiMeasure* measure, long t,
                                                    const CString& text) {
    CMeasure* score = measure ? measure->GetCorrespondingScoreMeasure() : nullptr;
    if (!score)
        return OpInsert(op, measure, t, text);
    CMetaEditStep step(op, kStepInsertEvent);
    const auto position = static_cast<int>(MetaScoreTime(measure, t));
    CVerticalEventChunk* event = score->FindClosestVerticalEvent(position, 0);
    // The syllable needs a vertical event to hang on. If the score measure has none to offer, one
    // is created at the wanted position and given a rest; if that creation fails, the step still
    // closes on return.
    if (!event) {
        event = CVerticalEventChunk::Create(op, score, position);
        if (!event)
            return nullptr;
        CRestChunk::Create(op, event, 0, static_cast<ENF_DURATION>(2));
    }
    // This temporary event is used only to turn the text into a syllable by GetSyllabe; it never
    // enters a measure. The result comes from the vertical event's MIDI partner, which may be
    // null.
    CMidiLyricText unlinked(static_cast<unsigned>(-1));
    unlinked.SetText(text);
    event->SetLyricLine(op, 0, unlinked.GetSyllabe());
    return event->GetCorrespondingMidiLyric();
}

CMidiTrackEvent* CMidiLyricText::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) {
    // The copy is made with OpInsert, so it is a bare lyric at the given time and is not attached
    // to a neighbouring vertical event.
    return OpInsert(op, measure, t + MetaSystemStart(measure), GetText());
}

} // namespace nv
