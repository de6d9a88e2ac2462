// Sounds one note on its own, outside playback: a score note that is entered or clicked plays itself, and an
// editor may hold a sound while the mouse is down. One note and its end event are reused for every preview; the
// note's instrument is given a device channel while it sounds and released when it ends.
#pragma once

#include "Source/Score/DurationChunk.h"

#include <memory>

namespace nv {

class CMidi;
class CMidiDurationEndEvent;
class CMidiInstrument;
class CMidiNote;

class CMidiNotePlayer {
public:
    static constexpr unsigned kPreviewId = 0xFFFFFFFFu;
    static constexpr int kPreviewVelocity = 85;
    // Note values become ticks at this many a quarter note.
    static constexpr long kPreviewDivision = 120;

    // Ends the preview that sounds; a duration of 0 or less without hold stops there. With hold the note sounds
    // until the next preview or StopNote, otherwise for its duration.
    static void PlayNote(int pitch, long duration, CMidiInstrument* instrument, bool hold);
    static void PlayNote(int pitch, ENF_DURATION value, CMidiInstrument* instrument);
    static void PlayNote(const CMidiNote* note);
    // Ends the preview that sounds; false when nothing sounded.
    static bool StopNote();
    // The preview of the note has ended: its instrument is released.
    static void OnStopNote(CMidiNote* note);
    // No preview outlives the model whose instrument it borrowed.
    static void OnCloseMidi(CMidi* midi);

    // The reused note (made on first use); its end event is m_NoteEnd.
    static CMidiNote* GetPlayedNote();
    // Deletes the reused note at shut-down.
    static void Destroy();

private:
    static std::unique_ptr<CMidiNote> m_PlayedNote;
    static CMidiDurationEndEvent* m_NoteEnd; // owned by m_PlayedNote
};

} // namespace nv
