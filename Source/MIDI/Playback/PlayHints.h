// The two notices that carry playback to the views: a note that starts or stops sounding (the views light it or
// put it out) and the play position (the MIDI views move their play mark). A hint lives on its sender's stack for
// one round of view updates.
#pragma once

#include "Source/MIDI/MidiHints.h"
#include "Source/MIDI/MidiIterator.h"

#include <vector>

namespace nv {

class CMidi;
class CMidiPart;
class CMidiTrackEvent;
class CNoteBaseChunk;
class CView;

class CPlayHighlight : public CHint {
public:
    static constexpr int kHint = 1;

    // For a note-off the hint names the note it ends, so that the view puts out what it lit.
    CPlayHighlight(const CMidiLocation& location, bool on);
    ~CPlayHighlight() override = default;

    CMidiLocation m_Location;
    CMidiTrackEvent* m_pEvent = nullptr;
    CNoteBaseChunk* m_pScoreNote = nullptr;
    bool m_bOn = false;
};

class CPlayTimeHint : public CHint {
public:
    static constexpr int kHint = 2;

    CPlayTimeHint(CMidi* midi, const std::vector<long>& partTimes, long playTime, bool playing);
    ~CPlayTimeHint() override = default;

    // The model time of the part: -1 unknown (or no such part), -2 finished.
    long GetScoreTime(const CMidiPart* part) const;

    CMidi* m_pMidi;
    std::vector<long> m_aPartScoreTimes;
    long m_nPlayTime;
    bool m_bPlaying;
    bool m_bShuttle = false;
    bool m_bForward = true;
};

// Sends the hint to every view of the model's document (the score views as well as the MIDI views); nothing when
// the model has no document or its document shows no views.
void UpdateAllViewsOfModel(const CMidi* midi, long long hint, CObject* hintObject);

} // namespace nv
