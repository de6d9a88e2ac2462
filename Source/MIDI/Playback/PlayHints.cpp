/*
 * Resolves a played MIDI event to what the views light, and answers a part's play position. The
 * highlight does its work once, in the constructor, going from event to note to score note. The
 * time hint looks its part up on each request. Both reach the views through the model's document.
 */
#include "Source/MIDI/Playback/PlayHints.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiTrackEvent.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"

namespace nv {

namespace {

constexpr unsigned kPlayHintNoteOff = 0x80;
constexpr unsigned kPlayHintNoteOn = 0x90;

} // namespace

CPlayHighlight::CPlayHighlight(const CMidiLocation& location, bool on)
    : CHint(kHint), m_Location(location), m_pEvent(location.m_pEvent), m_bOn(on) {
    if (!m_pEvent)
        return;
    if ((m_pEvent->GetStatus(1) & 0xF0) == kPlayHintNoteOff)
        if (auto* end = dynamic_cast<CMidiDurationEndEvent*>(m_pEvent))
            m_pEvent = end->GetOwner();
    // The owner of the end event has replaced the event by now, so null is tested again before it
    // is used.
    if (!m_pEvent)
        return;
    CMidiTrackEvent* main = m_pEvent->GetMainEvent();
    if (main && (main->GetStatus(1) & 0xF0) == kPlayHintNoteOn)
        if (auto* note = dynamic_cast<CMidiNote*>(main))
            m_pScoreNote = note->GetCorrespondingScoreNote();
}

CPlayTimeHint::CPlayTimeHint(CMidi* midi, const std::vector<long>& partTimes, long playTime, bool playing)
    : CHint(kHint), m_pMidi(midi), m_aPartScoreTimes(partTimes), m_nPlayTime(playTime), m_bPlaying(playing) {}

long CPlayTimeHint::GetScoreTime(const CMidiPart* part) const {
    if (!part || !m_pMidi)
        return -1;
    const int index = m_pMidi->FindPart(part);
    // The times were copied at construction but the part is looked up now, so its index is checked
    // against the copy.
    if (index < 0 || static_cast<size_t>(index) >= m_aPartScoreTimes.size())
        return -1;
    return m_aPartScoreTimes[static_cast<size_t>(index)];
}

void UpdateAllViewsOfModel(const CMidi* midi, long long hint, CObject* hintObject) {
    if (!midi)
        return;
    if (auto* doc = dynamic_cast<CDocument*>(midi->GetDocument()))
        doc->UpdateAllViews(nullptr, hint, hintObject);
}

} // namespace nv
