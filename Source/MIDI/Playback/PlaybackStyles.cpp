/*
 * Changes how notes sound by walking a score measure's vertical events slot by slot and editing
 * the MIDI notes linked to its stems. Marking comes first: it flags a measure and those neighbours
 * whose edge stems may be affected. RecalculateFirst then does the editing, the swing style on
 * pairs of stems and the random style on single notes and their tied chains. Each edit saves the
 * display values beforehand and writes them back afterwards, so that order must stay.
 */
#include "Source/MIDI/Playback/PlaybackStyles.h"

#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace nv {

// The styles generate no events of their own, so their list of added events is always empty and in order.

namespace {

// The events keep the measure's chunk order, which callers rely on when they take the front and
// back as the measure's edges. A null measure gives an empty list.
std::vector<CVerticalEventChunk*> VerticalEventsOf(const CMeasure* measure) {
    std::vector<CVerticalEventChunk*> events;
    if (measure)
        for (CMeasureChunk* chunk : measure->GetChunks())
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk))
                events.push_back(event);
    return events;
}

CStemChunk* StemOf(const CVerticalEventChunk* event, int slot) {
    return event ? dynamic_cast<CStemChunk*>(event->GetStem(slot)) : nullptr;
}

// A beamed eighth outside any tuplet; its dots are not looked at.
bool IsSwingEligible(const CStemChunk* stem) {
    return stem && stem->GetDuration() == ENF_DURATION_EIGHTH && stem->GetBeam() && stem->GetNumTuplets() == 0;
}

// One tied note in a chord is enough to keep the whole stem from being swung.
bool HasTiedMidiNote(const CStemChunk* stem) {
    for (CNoteChunk* note : stem->GetNotes())
        if (const CMidiNote* midi = note->GetCorrespondingMidiNote())
            if (midi->GetPrevTiedNote() || midi->GetNextTiedNote())
                return true;
    return false;
}

// Marks the measure and, where a stem at the score measure's edge qualifies, the neighbour across that edge.
template <typename Qualifies> void MarkWithNeighbours(CMidiMeasure* measure, Qualifies qualifies) {
    if (!measure)
        return;
    // The measure itself is marked before its score partner is looked at, so it is flagged even
    // when it has no score measure or no events.
    measure->MarkForRecalculation(false);
    const std::vector<CVerticalEventChunk*> events = VerticalEventsOf(measure->GetCorrespondingScoreMeasure());
    if (events.empty())
        return;
    const auto edgeQualifies = [&](const CVerticalEventChunk* event, bool towardsPrevious) {
        for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot)
            if (CStemChunk* stem = StemOf(event, slot); stem && qualifies(stem, towardsPrevious))
                return true;
        return false;
    };
    if (CMidiMeasure* previous = measure->GetPrevMeasure(); previous && edgeQualifies(events.front(), true))
        previous->MarkForRecalculation(false);
    if (CMidiMeasure* next = measure->GetNextMeasure(); next && edgeQualifies(events.back(), false))
        next->MarkForRecalculation(false);
}

// The first stem of a swung pair: it carries over from the previous score measure when it ends exactly where
// this measure's system begins, as notated.
CStemChunk* CarriedCandidate(const CMeasure* score, int slot, long systemStart) {
    // A missing previous measure gives an empty list here, so the first measure of a staff carries
    // nothing over.
    const std::vector<CVerticalEventChunk*> previous = VerticalEventsOf(score->GetPrevMeasure());
    CStemChunk* stem = previous.empty() ? nullptr : StemOf(previous.back(), slot);
    if (!IsSwingEligible(stem) || stem->GetNumNotes() == 0)
        return nullptr;
    const CMidiNote* midi = stem->GetNotes().front()->GetCorrespondingMidiNote();
    // A stem that was already swung fails this test: its real length has grown, say from 60 to 80,
    // while its display length is still 60. The same pair is thus not stretched twice.
    if (!midi || midi->GetDuration() != midi->GetDisplayDuration() ||
        midi->GetAbsTime() + midi->GetDuration() != systemStart)
        return nullptr;
    return stem;
}

// Plays the pair long-short: the first 4/3 of its length, the second delayed by the first's growth and 2/3 long.
void SwingPair(const CStemChunk* first, const CStemChunk* second) {
    // With eighths of 60 ticks the first note becomes 80 long and delta is 20; the second starts
    // 20 later and lasts 40, so the pair still fills 120 ticks. Multiplying before dividing
    // matters, since 4 / 3 alone is 1 in whole numbers.
    long delta = 0;
    for (CNoteChunk* note : first->GetNotes()) {
        CMidiNote* midi = note->GetCorrespondingMidiNote();
        CMidiTrack* track = midi ? midi->GetTrack() : nullptr;
        if (!track)
            continue;
        const long length = midi->GetDuration();
        const long display = midi->GetDisplayDuration();
        track->SetNoteLength(midi, length * 4 / 3);
        midi->SetDisplayDuration(display);
        delta = length * 4 / 3 - length;
    }
    for (CNoteChunk* note : second->GetNotes()) {
        CMidiNote* midi = note->GetCorrespondingMidiNote();
        CMidiTrack* track = midi ? midi->GetTrack() : nullptr;
        if (!track)
            continue;
        const long displayTime = midi->GetDisplayTime();
        const long displayLength = midi->GetDisplayDuration();
        track->MoveNote(midi, midi->GetAbsTime() + delta, midi->GetDuration() * 2 / 3);
        midi->SetDisplayTime(displayTime);
        midi->SetDisplayDuration(displayLength);
    }
}

} // namespace

// ---- swing

void CStyleSwing::MarkMeasureForRecalculation(CMidiMeasure* measure) {
    MarkWithNeighbours(measure, [](const CStemChunk* stem, bool towardsPrevious) {
        if (!IsSwingEligible(stem))
            return false;
        // Only a beam that continues past the edge stem in the given direction can form a pair
        // with the neighbour.
        return towardsPrevious ? stem->GetBeam()->GetPrevStem(stem) != nullptr
                               : stem->GetBeam()->GetNextStem(stem) != nullptr;
    });
}

void CStyleSwing::RecalculateFirst(CMidiMeasure* measure) {
    const CMeasure* score = measure ? measure->GetCorrespondingScoreMeasure() : nullptr;
    if (!score)
        return;
    const long systemStart = measure->GetSystem() ? measure->GetSystem()->GetStartTime() : 0;
    const std::vector<CVerticalEventChunk*> events = VerticalEventsOf(score);
    // Each slot is paired on its own, with candidate holding the eighth that waits for its second
    // half. An eighth still waiting at the end of the measure is left unchanged here; the next
    // measure's pass can fetch it through CarriedCandidate.
    for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot) {
        CStemChunk* candidate = CarriedCandidate(score, slot, systemStart);
        for (const CVerticalEventChunk* event : events) {
            CDurationChunk* chunk = event->GetStem(slot);
            auto* stem = dynamic_cast<CStemChunk*>(chunk);
            if (!stem)
                continue;
            // A stem of another value breaks the pairing, whereas a slot without a stem is passed
            // over and leaves the beam test below to decide.
            if (stem->GetDuration() != ENF_DURATION_EIGHTH) {
                candidate = nullptr;
                continue;
            }
            // The beam must name the candidate as the direct predecessor. An eighth that fails any
            // of these tests is not lost but becomes the new candidate.
            if (!candidate || !stem->GetBeam() || stem->GetBeam()->GetPrevStem(stem) != candidate ||
                stem->GetNumTuplets() > 0 || candidate->GetNumTuplets() > 0) {
                candidate = stem;
                continue;
            }
            // A tied note keeps its notated rhythm: the pair plays as written.
            if (!HasTiedMidiNote(candidate) && !HasTiedMidiNote(stem))
                SwingPair(candidate, stem);
            // The pair is used up whether or not it was swung, so four beamed eighths pair as 1-2
            // and 3-4, never 2-3.
            candidate = nullptr;
        }
    }
}

// ---- random

CMidiRandomStyle::CMidiRandomStyle(unsigned timeAmount, unsigned velocityAmount)
    : CMidiStyle(0, mgtRandomStyle), m_nTimeAmount(timeAmount), m_nVelocityAmount(velocityAmount) {
    // The generator's seed is shared by the whole program, so constructing a style also restarts
    // the sequence for other users of rand.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

double CMidiRandomStyle::Draw() {
    // Where RAND_MAX is 2147483647, the divisor is one above the largest draw, which keeps the
    // result below 1.
    return 2.0 * static_cast<double>(std::rand()) / 2147483648.0 - 1.0;
}

void CMidiRandomStyle::MarkMeasureForRecalculation(CMidiMeasure* measure) {
    MarkWithNeighbours(measure, [](const CStemChunk*, bool) { return true; });
}

void CMidiRandomStyle::ModifyNote(CMidiTrack* track, CMidiNote* note) {
    // Both numbers are drawn before the checks, so a call uses up two draws even when it leaves
    // the note alone.
    const double timing = Draw();
    const double velocity = Draw();
    CMidiMeasure* measure = note ? note->GetMeasure() : nullptr;
    CMidiSystem* system = measure ? measure->GetSystem() : nullptr;
    if (!track || !system)
        return;
    // Multiplying the draw by its own size keeps the sign and favours small shifts: with an amount
    // of 20, a draw of -0.5 gives -5 ticks, not -10.
    const long shift = static_cast<long>(std::trunc(m_nTimeAmount * timing * std::fabs(timing)));
    // Positions are measured from the system's start. A note 3 ticks in with a shift of -5 lands
    // at 2 ticks in.
    const long start = system->GetStartTime();
    // A shift before the system's start is reflected into it.
    const long moved = std::labs(note->GetAbsTime() - start + shift);
    if (moved >= system->GetEndTime() - start)
        return;
    // The factor 1.27 turns percent into velocity steps: an amount of 50 and a draw of -0.5 give
    // -15.875, cut to -15.
    const int change = static_cast<int>(std::trunc(m_nVelocityAmount * 1.27 * velocity * std::fabs(velocity)));
    const int newVelocity = std::clamp(note->GetVelocity() + change, 0, 127);
    const long displayTime = note->GetDisplayTime();
    const int displayVelocity = note->GetDisplayVelocity();
    track->MoveNotePreserveTies(note, start + moved);
    note->SetVelocity(newVelocity, false);
    note->SetDisplayTime(displayTime);
    note->SetDisplayVelocity(displayVelocity, false);
}

void CMidiRandomStyle::ModifyTiedNotes(CMidiTrack* track, CMidiNote* note) {
    if (!track || !note)
        return;
    // Starts from the head's real end, so ModifyNote must have run before. Each following note is
    // placed at the end of the one before it, and next is read again after every move.
    long next = note->GetAbsTime() + note->GetDuration();
    for (CMidiNote* tied = note->GetNextTiedNote(); tied; tied = tied->GetNextTiedNote()) {
        // A tied note is moved through its own track, with the head's track as the fallback.
        CMidiTrack* owner = tied->GetTrack() ? tied->GetTrack() : track;
        const long displayTime = tied->GetDisplayTime();
        const int displayVelocity = tied->GetDisplayVelocity();
        owner->MoveNotePreserveTies(tied, next);
        tied->SetVelocity(note->GetVelocity(), false);
        tied->SetDisplayTime(displayTime);
        tied->SetDisplayVelocity(displayVelocity, false);
        next = tied->GetAbsTime() + tied->GetDuration();
    }
}

void CMidiRandomStyle::RecalculateFirst(CMidiMeasure* measure) {
    const CMeasure* score = measure ? measure->GetCorrespondingScoreMeasure() : nullptr;
    if (!score)
        return;
    CMidiTrack* track = measure->GetTrack();
    const std::vector<CVerticalEventChunk*> events = VerticalEventsOf(score);
    for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot)
        for (const CVerticalEventChunk* event : events)
            if (CStemChunk* stem = StemOf(event, slot))
                for (CNoteChunk* chunk : stem->GetNotes()) {
                    CMidiNote* note = chunk->GetCorrespondingMidiNote();
                    // Notes tied to an earlier one are skipped, because the pass over their head
                    // moves them; a draw of their own would tear the chain apart.
                    if (!note || note->GetPrevTiedNote())
                        continue;
                    ModifyNote(track, note);
                    if (note->GetNextTiedNote())
                        ModifyTiedNotes(track, note);
                }
}

} // namespace nv
