/*
 * Sounds a single preview note through the playback singleton. PlayNote ends the current preview,
 * builds a new note with its end event, realizes the instrument and hands the note to
 * CMidiPlayback; OnStopNote later gives the instrument back. The note and its end event are
 * static, so there is one preview at a time.
 */
#include "Source/MIDI/Playback/MidiNotePlayer.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiInstrumentManager.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/Playback/MidiPlayback.h"

namespace nv {

namespace {

constexpr CMidiTrackEvent::MidiEventType kPreviewNoteKind = CMidiTrackEvent::MidiNote;

// Ends what the playback singleton sounds as a preview; false when nothing sounded. Before the playback exists
// nothing can sound: a stop must not bring the engine and its port manager up for the rest of the process.
bool EndSoundingPreview() {
    CMidiPlayback* playback = CMidiPlayback::m_pInstance;
    if (!playback)
        return false;
    CMidiDurationEvent* sounding = playback->GetPlayedEvent();
    // Cleared before the event is ended, so code that runs during the ending finds no played
    // event.
    playback->SetPlayedEvent(nullptr);
    if (!sounding)
        return false;
    playback->EndDurationEvent(sounding);
    return true;
}

} // namespace

std::unique_ptr<CMidiNote> CMidiNotePlayer::m_PlayedNote;
CMidiDurationEndEvent* CMidiNotePlayer::m_NoteEnd = nullptr;

CMidiNote* CMidiNotePlayer::GetPlayedNote() {
    if (!m_PlayedNote)
        m_PlayedNote = std::make_unique<CMidiNote>(kPreviewId, kPreviewNoteKind);
    return m_PlayedNote.get();
}

void CMidiNotePlayer::Destroy() {
    // The playback holds a plain pointer to the note, so a sounding preview must end before the
    // note is deleted.
    if (CMidiPlayback* playback = CMidiPlayback::m_pInstance)
        if (m_PlayedNote && playback->GetPlayedEvent() == m_PlayedNote.get())
            EndSoundingPreview();
    m_NoteEnd = nullptr;
    m_PlayedNote.reset();
}

void CMidiNotePlayer::PlayNote(int pitch, long duration, CMidiInstrument* instrument, bool hold) {
    EndSoundingPreview();
    if (duration <= 0 && !hold)
        return;
    // The old note lets go of its instrument before it is replaced; GetPlayedNote makes one on the
    // first call.
    GetPlayedNote()->SetInstrument(nullptr);
    // The old note takes its end event with it.
    m_NoteEnd = nullptr;
    m_PlayedNote = std::make_unique<CMidiNote>(kPreviewId, pitch, kPreviewVelocity, 0, duration);
    CMidiNote* note = m_PlayedNote.get();
    if (instrument) {
        note->SetInstrument(instrument);
        CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance();
        // An instrument that belongs to a model is realized with all of that model's instruments,
        // a loose one alone. OnStopNote has to make the same choice.
        if (CMidi* midi = instrument->GetMidi())
            manager->RealizeMidiInstruments(midi);
        else
            manager->RealizeInstrument(instrument);
    }
    m_NoteEnd = new CMidiDurationEndEvent(kPreviewId, note, kPreviewNoteKind);
    note->SetEnd(m_NoteEnd);
    CMidiPlayback::GetInstance()->PlayDurationEvent(note, hold);
}

void CMidiNotePlayer::PlayNote(int pitch, ENF_DURATION value, CMidiInstrument* instrument) {
    // A quarter note gives 120 ticks.
    PlayNote(pitch, CMidi::GetMidiTime(kPreviewDivision, value), instrument, false);
}

void CMidiNotePlayer::PlayNote(const CMidiNote* note) {
    // A null note or one without duration still silences the current preview. Velocity is not
    // taken over from the note.
    EndSoundingPreview();
    if (note && note->GetDuration() > 0)
        PlayNote(note->GetPitch(), note->GetDuration(), note->GetInstrument(), false);
}

bool CMidiNotePlayer::StopNote() {
    return EndSoundingPreview();
}

void CMidiNotePlayer::OnStopNote(CMidiNote* note) {
    // Other notes that end are ignored.
    if (!note || note != m_PlayedNote.get())
        return;
    CMidiInstrument* instrument = note->GetInstrument();
    if (!instrument)
        return;
    CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance();
    if (CMidi* midi = instrument->GetMidi())
        manager->UnrealizeMidiInstruments(midi);
    else
        manager->UnrealizeInstrument(instrument);
    // Makes the release happen once: a second call finds no instrument and returns.
    note->SetInstrument(nullptr);
}

void CMidiNotePlayer::OnCloseMidi(CMidi* midi) {
    if (!m_PlayedNote || !midi)
        return;
    CMidiInstrument* instrument = m_PlayedNote->GetInstrument();
    // A preview that was released has no instrument left, so it no longer matches a closing model.
    if (instrument && instrument->GetMidi() == midi)
        EndSoundingPreview();
}

} // namespace nv
