// What the convert command does with the choices of the MIDI-to-notation dialog once the user confirms them: a
// one-track model (and a track on several channels) is split into tracks, the model is quantised (starts and ends,
// or starts and durations), overlapping notes are cut for a single voice, and the converter fills the new score. The
// command-line converter, the benchmarks and the tests take the same road.
#pragma once

#include "Source/MIDI/Midi2ScoreDialog.h"
#include "Source/MIDI/NoteSnapping.h"

namespace nv {

class CMidi;
class CString;
class CScore;

struct CMidi2ScoreOptions {
    int m_nNoteOnRes = CMidi2ScoreDialog::kResolution16th;
    int m_nNoteOffRes = CMidi2ScoreDialog::kResolution16th;
    int m_nNoteOffMode = 0; // 0 starts and ends, 1 starts and durations
    int m_nRounding = CNoteSnapping::kJustify;
    bool m_bInterpretTuplets = false;
    int m_nVoiceLimit = 0; // the highest voice: 0 for one voice
    bool m_bByChannel = true;
    int m_nDensity = 3;

    // The choices of a dialog closed with OK.
    static CMidi2ScoreOptions FromDialog(const CMidi2ScoreDialog& dialog);

    // The model quantised and prepared for the conversion.
    void Prepare(CMidi* midi) const;
    // Prepare, then the conversion into the (empty) score: 1 on success, 0 on failure, with the bound that refused
    // it in why when one did (a score that could not be saved); notice gets what a success tells (texts it cut).
    int Convert(CMidi* midi, CScore* score, CString* why = nullptr, CString* notice = nullptr) const;
};

} // namespace nv
