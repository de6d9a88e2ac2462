/*
 * Keeps the sound settings of one instrument of the model and brings them to the playing device.
 * Program and transposition may hold a marker meaning that the value comes from the voice-table
 * entry of the instrument's staff, so they are read through their getters. Setters for the live
 * values pass a change to the instrument manager if one exists, while InitInstrumentState and the
 * note and pedal methods send messages through the playback hook. The Op methods wrap model
 * changes in an operator's begin and finish, and accept a null operator.
 */
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiInstrumentManagerHook.h"
#include "Source/MIDI/MidiInstruments.h"

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiPlaybackHook.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/MidiInstrumentAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/Voices.h"

namespace nv {

namespace {

// The voice-table entry of the instrument's staff row, or null when none can be reached.
const tagVoice* FindTemplate(const CStaff* staff) {
    if (!staff)
        return nullptr;
    const CVoices* voices = staff->GetInstrumentTemplates();
    const int index = staff->GetTemplateIndex();
    if (!voices || index < 0 || index >= voices->GetCount())
        return nullptr;
    return &voices->GetVoice(index);
}

// The track's last channel event of the kind (and controller) at or before time that plays on the instrument.
const CMidiEvent* LastEventOfInstrument(const CMidiTrack* track, long time, unsigned kind, int subType,
                                        const CMidiInstrument* instrument) {
    if (!track)
        return nullptr;
    // time + 1 lets an event exactly at time count. The walk then goes back past events that play
    // on other instruments.
    for (const CMidiTrackEvent* e = track->GetLastEventForTime(time + 1, kind, subType); e;
         e = track->GetPrevEvent(e, kind, subType)) {
        const auto* event = dynamic_cast<const CMidiEvent*>(e);
        if (event && event->GetInstrument() == instrument)
            return event;
    }
    return nullptr;
}

// Sends a passing event's messages on the instrument. Its use of the instrument is not a use of the score's:
// the instrument's reassign flag stays as it was.
void SendThroughHook(CMidiInstrument* instrument, CMidiEvent& event) {
    IMidiPlaybackHook* hook = GetMidiPlaybackHook();
    if (!hook)
        return;
    const bool reassign = instrument->NeedsReassign();
    event.SetInstrument(instrument);
    hook->ShortMessage(&event, 1, 0, -1);
    // The event is the caller's local, so it lets go of the instrument before it is destroyed. The
    // flag is restored last, after both SetInstrument calls, so that a change made by either is
    // undone.
    event.SetInstrument(nullptr);
    instrument->SetReassign(reassign);
}

void SendController(CMidiInstrument* instrument, int controller, int value) {
    CMidiControlEvent event(0);
    event.SetControllerNumber(controller);
    event.SetValue(value);
    SendThroughHook(instrument, event);
}

} // namespace

CMidiInstrument::CMidiInstrument() : CMidiObject(kNoID) {}

CMidiInstrument::CMidiInstrument(unsigned id, CInstrumentList* list) : CMidiObject(id), m_pList(list) {}

CMidiInstrument::~CMidiInstrument() {
    // The manager must not keep a realized instrument that is gone.
    if (IMidiInstrumentManager* manager = GetExistingMidiInstrumentManager())
        manager->ForgetInstrument(this);
    // The link is cut before the staff is called, so a call back from the staff finds none. The
    // slot is emptied only if it still holds this instrument; a successor placed there stays.
    CStaff* staff = m_pStaff;
    m_pStaff = nullptr;
    if (staff && staff->GetInstrumentSlot(m_nVoice) == this)
        staff->SetInstrument(nullptr, m_nVoice);
}

CStaff* CMidiInstrument::GetCorrespondingScoreStaff(int* voice) const {
    if (voice)
        *voice = m_nVoice;
    return m_pStaff;
}

// Copies the program and transposition as stored, so a value that follows the voice table goes on
// following it, now through this instrument's own staff. Name, pan, volume, mute and staff are
// left alone.
void CMidiInstrument::CopyInfoFrom(const CMidiInstrument* other) {
    if (!other || other == this)
        return;
    m_nProgram = other->m_nProgram;
    m_nChannel = other->m_nChannel;
    m_nDevice = other->m_nDevice;
    m_nTransposition = other->m_nTransposition;
    m_bLock = other->m_bLock;
    m_bPercussion = other->m_bPercussion;
}

void CMidiInstrument::SetCorrespondingScoreStaff(CStaff* staff, int voice) {
    if (staff == m_pStaff && voice == m_nVoice)
        return;
    m_pStaff = staff;
    m_nVoice = voice;
    if (staff)
        staff->SetInstrument(this, voice);
}

unsigned char CMidiInstrument::GetBasicInstrument() const {
    // Any value but the marker is the instrument's own program; with the marker and no reachable
    // entry the result is 0.
    if (m_nProgram != kTemplateProgram)
        return m_nProgram;
    const tagVoice* voice = FindTemplate(m_pStaff);
    return voice ? static_cast<unsigned char>(voice->instrument) : 0;
}

void CMidiInstrument::SetTransposition(int transposition) {
    // The entry's own value is kept as "follow the entry", so that the row keeps following its voice table.
    const tagVoice* voice = FindTemplate(m_pStaff);
    // If the entry says -12 and -12 is set, the marker is stored; when the entry later becomes 0,
    // GetTransposition gives 0 too.
    m_nTransposition = voice && transposition == voice->transposition ? kTemplateTransposition : transposition;
    if (IMidiInstrumentManager* manager = GetExistingMidiInstrumentManager())
        manager->UpdateTransposition(m_nTransposition, this);
}

int CMidiInstrument::GetTransposition() const {
    if (m_nTransposition != kTemplateTransposition)
        return m_nTransposition;
    const tagVoice* voice = FindTemplate(m_pStaff);
    return voice ? voice->transposition : 0;
}

void CMidiInstrument::SetPan(int pan) {
    m_nPan = pan;
    m_bPanSet = true;
    if (IMidiInstrumentManager* manager = GetExistingMidiInstrumentManager())
        manager->UpdatePan(m_nPan, this);
}

void CMidiInstrument::SetVolume(int volume) {
    m_nVolume = volume;
    m_bVolumeSet = true;
    if (IMidiInstrumentManager* manager = GetExistingMidiInstrumentManager())
        manager->UpdateVolume(m_nVolume, this);
}

void CMidiInstrument::SetName(const CString& name) {
    m_strName = name;
    if (m_pStaff && m_pStaff->GetName() != name)
        m_pStaff->SetNameDirect(name);
}

CString CMidiInstrument::GetName() const {
    return m_pStaff ? m_pStaff->GetName() : m_strName;
}

// Mute acts on a device channel, so the instruments of the list that share it get the same value.
// Without a list only this one changes.
void CMidiInstrument::SetMute(bool mute) {
    m_bMute = mute;
    if (!m_pList)
        return;
    for (CMidiInstrument* other : m_pList->GetInstruments())
        if (IsSameDevChan(other))
            other->m_bMute = mute;
}

bool CMidiInstrument::GetMute() const {
    const CMidiInstrument* solo = m_pList ? m_pList->GetSoloInstrument() : nullptr;
    // A solo overrides the mute flags: with the solo on device 0, channel 3, an instrument on
    // channel 4 of that device reads as muted and one on channel 3 does not, whatever its own
    // flag.
    if (solo)
        return !solo->IsSameDevChan(this);
    return m_bMute;
}

void CMidiInstrument::SetSolo(bool solo) {
    if (!m_pList)
        return;
    // Solo can be ended from any instrument on the solo's device channel; from elsewhere the call
    // leaves it in place.
    if (solo)
        m_pList->SetSoloInstrument(this);
    else if (m_pList->GetSoloInstrument() && m_pList->GetSoloInstrument()->IsSameDevChan(this))
        m_pList->SetSoloInstrument(nullptr);
}

bool CMidiInstrument::GetSolo() const {
    const CMidiInstrument* solo = m_pList ? m_pList->GetSoloInstrument() : nullptr;
    return solo && solo->IsSameDevChan(this);
}

bool CMidiInstrument::IsSameDevChan(const CMidiInstrument* other) const {
    // Null counts as the same channel, so GetMute and GetSolo test the solo pointer before they
    // ask.
    return !other || (other->m_nChannel == m_nChannel && other->m_nDevice == m_nDevice);
}

} // namespace nv

namespace nv {

unsigned char CMidiInstrument::GetCurrentInstrument() const {
    return m_nCurrentProgram != kTemplateProgram ? m_nCurrentProgram : GetBasicInstrument();
}

void CMidiInstrument::SetCurrentInstrument(unsigned char program) {
    // Setting the marker drops the override, and the manager is given the resolved program rather
    // than the marker.
    m_nCurrentProgram = program;
    if (IMidiInstrumentManager* manager = GetExistingMidiInstrumentManager())
        manager->UpdateInstrument(GetCurrentInstrument(), this);
}

void CMidiInstrument::UpdateFromDevice() {
    const IMidiInstrumentManager* manager = GetExistingMidiInstrumentManager();
    IMidiInstrumentManager::CChannelState state;
    if (!manager || !manager->GetChannelState(m_nDevice, m_nChannel, state))
        return;
    m_nCurrentProgram = state.program;
    m_nPan = state.pan;
    m_nVolume = state.volume;
    const tagVoice* voice = FindTemplate(m_pStaff);
    // A transposition equal to the entry's is stored as the marker, as in SetTransposition, so
    // that reading the device does not detach the instrument from its entry.
    m_nTransposition =
        voice && state.transposition == voice->transposition ? kTemplateTransposition : state.transposition;
}

unsigned CMidiInstrument::GetColor() const {
    const CVoices* voices = m_pStaff ? m_pStaff->GetInstrumentTemplates() : nullptr;
    if (!voices)
        return IMidiInstrumentManager::GetChannelColor(m_nChannel);
    const IPropertiesOwner* owner = CGProperties::getInstance();
    // Only the low two bits choose the mode: a stored 6 gives 2, the entry's colour. Without an
    // owner the mode is 0, so the use of owner for mode 1 needs no test of its own.
    const unsigned mode = owner ? owner->GetHiddenPropertyValue_dword(kSettingColorMode) & 3u : 0u;
    if (mode == 2) {
        const tagVoice* voice = FindTemplate(m_pStaff);
        return voice ? static_cast<unsigned>(voice->colour) : 0u;
    }
    if (mode == 1 && m_nVoice >= 0 && m_nVoice < 4)
        return owner->GetPropertyValue_dword(kSettingVoiceColors + static_cast<unsigned>(m_nVoice));
    return 0;
}

bool CMidiInstrument::GetPercussion() const {
    if (m_pStaff) {
        // With a staff the entry alone decides, and a missing entry means not percussion;
        // m_bPercussion counts only without a staff.
        const tagVoice* voice = FindTemplate(m_pStaff);
        return voice && voice->flag;
    }
    return m_bPercussion;
}

bool CMidiInstrument::HasSpecialName() const {
    return !m_pStaff || !m_pStaff->GetOwnName().IsEmpty();
}

int CMidiInstrument::GetVoiceOrChannel() const {
    return m_pStaff ? m_nVoice : m_nChannel;
}

CString CMidiInstrument::GetMidiInstrumentName() const {
    if (!m_pList || m_bPercussion)
        return CString();
    return CMidiInstruments::GetInstrName(GetCurrentInstrument(),
                                          static_cast<INSTR_IDENT>(m_pList->GetInstrumentSet()));
}

// The clone is given neither list nor staff, so what the original may take from its staff is
// resolved and stored as the clone's own. It keeps the same ID, and the caller receives the new
// object.
CMidiInstrument* CMidiInstrument::Clone() const {
    auto* clone = new CMidiInstrument(GetID(), nullptr);
    clone->m_nProgram = GetBasicInstrument();
    clone->m_nVoice = m_nVoice;
    clone->m_nDevice = m_nDevice;
    clone->m_nChannel = m_nChannel;
    clone->m_bLock = m_bLock;
    clone->m_bPercussion = GetPercussion();
    clone->m_strName = GetName();
    clone->SetTransposition(GetTransposition());
    return clone;
}

CMidi* CMidiInstrument::GetMidi() const {
    return m_pList ? m_pList->GetMidi() : nullptr;
}

// Takes the pan that the track has set for this instrument by the given time, or the default, and
// clears the mark left by SetPan.
void CMidiInstrument::ResetPan(CMidiTrack* track, long time) {
    m_nPan = kDefaultPan;
    // The shift takes the coarse seven bits of the 14-bit value: 8192 gives 64.
    if (const auto* pan = dynamic_cast<const CMidiControlEvent*>(
            LastEventOfInstrument(track, time, CMidiTrackEvent::MidiControlChange, kControllerPan, this)))
        m_nPan = pan->GetValue() >> 7 & 0x7F;
    m_bPanSet = false;
    if (IMidiInstrumentManager* manager = GetExistingMidiInstrumentManager())
        manager->UpdatePan(m_nPan, this);
}

void CMidiInstrument::ResetVolume(CMidiTrack* track, long time) {
    m_nVolume = kDefaultVolume;
    if (const auto* volume = dynamic_cast<const CMidiControlEvent*>(
            LastEventOfInstrument(track, time, CMidiTrackEvent::MidiControlChange, kControllerVolume, this)))
        m_nVolume = volume->GetValue() >> 7 & 0x7F;
    m_bVolumeSet = false;
    if (IMidiInstrumentManager* manager = GetExistingMidiInstrumentManager())
        manager->UpdateVolume(m_nVolume, this);
}

void CMidiInstrument::ResetCurrentInstrument(CMidiTrack* track, long time) {
    // Starts from the marker, so with no program change, or with one marked as default, the basic
    // program applies. Only the field is changed; InitInstrumentState sends the program.
    m_nCurrentProgram = kTemplateProgram;
    if (const auto* change = dynamic_cast<const CMidiProgramChange*>(
            LastEventOfInstrument(track, time, CMidiTrackEvent::MidiProgramChange, 0, this)))
        if (!change->IsDefault())
            m_nCurrentProgram = change->GetInstrumentType();
}

// Packs the command from bit 24 up, the device in bits 16 to 22, the channel in 12 to 15 and the
// value in the low 12. Command 3, device 1, channel 2 and value 5 give 0x03012005.
unsigned CMidiInstrument::FormatEngineMessage(int command, int device, int channel, long value) {
    const auto c = static_cast<unsigned>(command);
    const auto d = static_cast<unsigned>(device);
    const auto ch = static_cast<unsigned>(channel);
    // A negative value wraps and keeps its low 12 bits: -2 goes out as 0xFFE, so the receiver has
    // to extend the sign.
    const auto v = static_cast<unsigned>(value);
    return c << 24 | ((d << 16) & 0x7FFFFF) | (((ch << 12) | (v & 0xFFF)) & 0xFFFF);
}

unsigned CMidiInstrument::EngineFlags() const {
    // A pan that was set and a muted channel give 0x84. GetMute is used rather than the field so
    // that a solo elsewhere counts as mute.
    return (m_bPanSet ? 4u : 0u) + (m_bVolumeSet ? 2u : 0u) + (GetMute() ? 0x80u : 0u);
}

void CMidiInstrument::AllNotesOff() {
    SendController(this, kControllerAllNotesOff, 0);
}

void CMidiInstrument::AllPedalsOff() {
    SendController(this, kControllerSustain, 0);
}

void CMidiInstrument::InitInstrumentState() {
    IMidiPlaybackHook* hook = GetMidiPlaybackHook();
    if (!hook)
        return;
    // The reset goes first, so that it cannot undo the values sent after it.
    SendController(this, kControllerResetAll, 0);
    CMidiProgramChange program(0);
    program.SetInstrumentType(GetCurrentInstrument());
    SendThroughHook(this, program);
    hook->MidiMessage(FormatEngineMessage(kEngineTransposition, m_nDevice, m_nChannel, GetTransposition()));
    // Pan and volume go as the coarse byte of the controllers' 14-bit values.
    SendController(this, kControllerPan, (m_nPan & 0x7F) << 7);
    SendController(this, kControllerVolume, (m_nVolume & 0x7F) << 7);
    hook->MidiMessage(FormatEngineMessage(kEngineFlags, m_nDevice, m_nChannel, EngineFlags()));
}

// SetMute, SetPan and SetVolume do not send the flags themselves; this call does. A solo alters
// GetMute on other channels too, and each instrument there needs its own message.
void CMidiInstrument::SetTimerFlags() {
    if (IMidiPlaybackHook* hook = GetMidiPlaybackHook())
        hook->MidiMessage(FormatEngineMessage(kEngineFlags, m_nDevice, m_nChannel, EngineFlags()));
}

// ---- undoable changes

void CMidiInstrument::OpChangeInstrument(CScoreOperator* op, int program) {
    // Compared with the resolved program and left before BeginOperation, so that an unchanged
    // program makes no operation.
    if (program == GetBasicInstrument())
        return;
    const auto value = static_cast<unsigned char>(program);
    if (op)
        op->BeginOperation(kTextChangeInstrument);
    // With a staff the program belongs to the voice's row, so the staff is changed; otherwise the
    // instrument's own value is. Each has a recorded and a direct way.
    if (m_pStaff && CScoreOperator::IsRecording(op))
        m_pStaff->SetInstrumentNumber(op, m_nVoice, value);
    else if (m_pStaff)
        m_pStaff->SetInstrumentNumberDirect(m_nVoice, value);
    else if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpMidiInstrumentChg(this, value));
    else
        SetBasicInstrument(value);
    if (op)
        op->FinishOperation();
}

CMidiInstrument* CMidiInstrument::OpInsert(CScoreOperator* op, CMidi* model, int program, int device, int channel,
                                           bool percussion, bool lock) {
    CInstrumentList* list = model ? model->GetInstrumentList() : nullptr;
    if (!list)
        return nullptr;
    const MidiInstrumentValues values{static_cast<unsigned char>(program), device, static_cast<unsigned char>(channel),
                                      percussion, lock};
    if (op)
        op->BeginOperation(kTextInsertInstrument);
    // The id is taken before the branch because the atom receives only the id and the values; the
    // lookup at the end finds the instrument by this id either way.
    const unsigned id = op ? op->GetNewID() : model->GenID();
    if (CScoreOperator::IsRecording(op)) {
        op->ExecuteAtom(new COpMidiInstrumentIns(id, values));
    } else {
        auto* instrument = new CMidiInstrument(id, nullptr);
        instrument->SetBasicInstrument(values.program);
        instrument->SetDevice(values.device);
        instrument->SetChannel(values.channel);
        instrument->SetPercussion(values.percussion);
        instrument->SetLock(values.lock);
        list->AddInstrument(instrument);
    }
    if (op)
        op->FinishOperation();
    return list->GetInstrumentByID(id);
}

void CMidiInstrument::OpRemove(CScoreOperator* op) {
    CInstrumentList* list = m_pList;
    if (!list)
        return;
    if (op)
        op->BeginOperation(kTextDeleteInstrument);
    // Without recording, an instrument still in use is left in place. DeleteInstrument ends this
    // object, so the lines after it may touch only op.
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpMidiInstrumentDel(this));
    else if (m_nUseCount == 0)
        list->DeleteInstrument(this); // deletes this
    if (op)
        op->FinishOperation();
}

void CMidiInstrument::OpSetControlAtTime(CScoreOperator* op, long t, int controller, int value) {
    CMidi* midi = GetMidi();
    if (!midi)
        return;
    if (op)
        op->BeginOperation(kTextChangeControllerValue);
    for (int p = 0; p < midi->GetNumParts(); ++p) {
        CMidiPart* part = midi->GetPart(p);
        for (int i = 0; i < part->GetNumTracks(false); ++i) {
            CMidiTrack* track = part->GetTrack(static_cast<unsigned>(i));
            if (track->GetInstrumentUsage(this) <= 0)
                continue;
            CMidiControlEvent* found = nullptr;
            // Passes over events of other instruments. e moves on once more before the loop stops,
            // so the result is held in found.
            for (CMidiTrackEvent* e = track->GetNextEventForTime(t, CMidiTrackEvent::MidiControlChange, controller);
                 e && !found; e = track->GetNextEvent(e, CMidiTrackEvent::MidiControlChange, controller)) {
                auto* control = dynamic_cast<CMidiControlEvent*>(e);
                if (control && control->GetInstrument() == this)
                    found = control;
            }
            // A found event is changed; otherwise one is inserted, but only if t lies within the
            // measure's system, end excluded. A track with no such measure stays as it is.
            if (found) {
                found->OpChangeControl(op, controller, value);
            } else if (CMidiMeasure* measure = track->GetMeasureForTime(t, false);
                       measure && t >= measure->GetSystem()->GetStartTime() && t < measure->GetSystem()->GetEndTime()) {
                // The insert takes a time relative to the system: t of 2000 in a system that
                // starts at 1920 is passed as 80.
                CMidiControlEvent::OpInsert(op, measure, this, t - measure->GetSystem()->GetStartTime(), controller,
                                            value);
            }
        }
    }
    if (op)
        op->FinishOperation();
}

} // namespace nv
