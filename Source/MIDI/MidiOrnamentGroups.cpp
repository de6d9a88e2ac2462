/*
 * Rewrites ornamented notes into what is played: the main note is cut short, generated notes are
 * laid after it, and a tie taken off beforehand goes to the last note played. A recalculation
 * walks a cursor over the notes the group added earlier; ReuseOrCreate works from that cursor, and
 * what is left up to the end of the range is removed, so repeated runs do not pile up notes.
 * Trills and single-stem ornaments work measure by measure, while the alternating tremolo and the
 * glissando treat their run as a whole. The arpeggio generates nothing and only moves starts, led
 * by the topmost staff. Display values are saved around the changes, so the written notes keep
 * their look.
 */
#include "Source/MIDI/MidiOrnamentGroups.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Score/ArpeggioChunk.h"
#include "Source/Score/GlissChunk.h"
#include "Source/Score/LongTremoloChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/StemArticulation.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TrillChunk.h"

#include <algorithm>
#include <cmath>

namespace nv {

namespace {

// The neighbour a step above (+1) or below (-1) the note's staff position, with the accidental, as a MIDI pitch.
// The step counts on the position without its staff-relation bits; the neighbour stays on the note's staff.
int OrnamentNeighbourPitch(const CNoteChunk* note, int step, unsigned char accidental) {
    const int pitch = note->GetPitch();
    return CMidiNote::ClampPitch(
        note->GetMidiPitch(staffpitch::Relation(pitch) | (staffpitch::WithoutRelation(pitch) + step), accidental));
}

// Climbs from the measure through track and part to the MIDI object; a null at any link, the
// measure included, gives 120 ticks per quarter instead.
long OrnamentDivision(const CMidiMeasure* measure) {
    CMidiTrack* track = measure ? measure->GetTrack() : nullptr;
    CMidi* midi = track && track->GetPart() ? track->GetPart()->GetMidi() : nullptr;
    return midi ? midi->GetDivision() : 120;
}

// The step of a tremolo of that many strokes: a quarter's ticks halved once per stroke.
double TremoloStep(long division, int strokes) {
    // 120 ticks with 3 strokes give 15, with 4 strokes 7.5. The fraction is kept on purpose for
    // callers that add up steps and round only the resulting times.
    return std::ldexp(static_cast<double>(division), -strokes);
}

// The last note of the stem (the one a mordent, turn or tremolo plays) when its MIDI note lies in the measure and
// the group may act on it.
CMidiNote* OrnamentedNote(CDurationChunk* stem, const CMidiMeasure* measure, const CMidiNoteGroup* group,
                          CNoteChunk*& chunk) {
    auto* stemChunk = dynamic_cast<CStemChunk*>(stem);
    // chunk is written even when the function then returns null, so it means something to the
    // caller only together with a returned note.
    chunk = stemChunk ? dynamic_cast<CNoteChunk*>(stemChunk->GetLastNote()) : nullptr;
    CMidiNote* note = chunk ? chunk->GetCorrespondingMidiNote() : nullptr;
    // ApplyGroup comes last, so a note that lies in another measure is never put to it on behalf
    // of this group.
    if (!note || note->GetMeasure() != measure || !note->ApplyGroup(group))
        return nullptr;
    return note;
}

// Gives a shortened main note back the display length it had, so that the notation views keep showing it whole.
void SetNoteLengthKeepingDisplay(CMidiTrack* track, CMidiNote* note, long length) {
    // The display length has to be read before SetNoteLength and written after it; in the other
    // order the shortened length could be what gets saved.
    const long display = note->GetDisplayDuration();
    track->SetNoteLength(note, length);
    note->SetDisplayDuration(display);
}

// Places a generated note at the absolute time with its length and pitch, chained after previous.
void PlaceGenerated(CMidiTrack* track, CMidiNote* note, long time, long length, int pitch, CMidiNote* previous) {
    note->SetPitch(pitch);
    track->MoveNote(note, time, length);
    // The callers here pass the main note first and then the note generated last, which builds one
    // chain in playing order.
    if (previous)
        previous->SetNextAddedNote(note);
}

// After an ornament: the note that the main note was tied to follows the last played note, tied when it goes on
// at the same pitch exactly where that note ends, otherwise only chained.
void JoinRemembered(CMidiNote* last, CMidiNote* remembered) {
    if (!remembered)
        return;
    // A last note at 360 lasting 120 ticks ends at 480, so a remembered note of the same pitch at
    // 480 is tied. With a gap or another pitch the two stay separate notes in the chain.
    if (remembered->GetPitch() == last->GetPitch() &&
        remembered->GetAbsTime() == last->GetAbsTime() + last->GetDuration())
        last->SetNextTiedNote(remembered);
    else
        last->SetNextAddedNote(remembered);
}

} // namespace

// ---- trill

CTrillChunkData* CMidiTrill::GetCorrespondingScoreTrill() const {
    // Null when there is no score partner or when it is of another class; RecalculateGroup takes
    // both as a trill that is gone.
    return dynamic_cast<CTrillChunkData*>(GetCorrespondingScoreObject());
}

void CMidiTrill::SetCorrespondingScoreTrill(CTrillChunkData* trill) {
    LinkScorePartner(this, trill);
}

void CMidiTrill::RecalculateGroup(CMidiMeasure* measure) {
    CTrillChunkData* trill = GetCorrespondingScoreTrill();
    if (!trill) {
        RemoveAddedNotes(true);
        return;
    }
    // Without a measure or track nothing can be placed, and the notes added earlier stay as they
    // are.
    if (!measure || !measure->GetTrack())
        return;
    CMidiTrack* track = measure->GetTrack();
    const long division = OrnamentDivision(measure);
    const int speed = trill->GetValue();
    // From pos to runEnd lie the notes this group added to this measure before. The cursor is
    // shared by all main notes of the loop, so their generated notes are reused in one sequence.
    NotePos pos = GetFirstNoteInMeasure(measure);
    const NotePos runEnd = GetEndNoteInMeasure(measure);
    // A copy, so that the loop stays valid should the group's own list change while notes are
    // generated and moved.
    const std::list<CMidiNote*> notes = GetNotes();
    for (CMidiNote* note : notes) {
        auto* chunk = dynamic_cast<CNoteChunk*>(note->GetCorrespondingScoreNote());
        if (!chunk || note->GetMeasure() != measure || !note->ApplyGroup(this))
            continue;
        // The tie comes off before the note is shortened, as the generated notes go between it and
        // its continuation. Both ways on from here must put it back: the early continue directly,
        // the full run through JoinRemembered.
        CMidiNote* remembered = note->GetNextTiedNote();
        note->SetNextTiedNote(nullptr);
        // At least one tick, so that a note of no length still gives a usable divisor and range
        // below.
        const long d = std::max(note->GetDuration(), 1L);
        // A speed of 0 asks for no alternation at all (and would divide by zero).
        const long pairs =
            speed > 0 ? static_cast<long>(std::ceil(static_cast<double>(d) / division * speed * 0.5)) : 0;
        // The number of main-upper pairs is rounded up, then the note is split evenly: 120 ticks
        // at division 120 and speed 8 give 4 pairs and steps of 15. A note of 3 ticks with 4 pairs
        // gives 0 and is left without a trill.
        const long e = pairs > 0 ? d / (2 * pairs) : 0;
        if (e <= 0 || e >= d) {
            // No trill: the note keeps its tie.
            note->SetNextTiedNote(remembered);
            continue;
        }
        const int main = note->GetPitch();
        const int upper = OrnamentNeighbourPitch(chunk, 1, trill->GetAccidental());
        const long start = note->GetAbsTime();
        const long end = start + d;
        SetNoteLengthKeepingDisplay(track, note, e);
        CMidiNote* previous = note;
        int index = 1;
        // The end time bounds the loop, not the pair count: when the ticks lost in the division
        // add up to a whole step, further notes are fitted in.
        for (long next = start + e; next + e <= end; next += e, ++index) {
            CMidiNote* generated = ReuseOrCreate(pos, runEnd, *note, this);
            // The shortened main note is number 0, so odd numbers take the upper neighbour and
            // even ones return to the main pitch.
            PlaceGenerated(track, generated, next, e, index % 2 ? upper : main, previous);
            previous = generated;
        }
        // The last note takes up the remainder: 130 ticks in steps of 16 put it at 112, and it
        // gets 18 ticks so that it ends where the written note ended.
        track->SetNoteLength(previous, end - previous->GetAbsTime());
        JoinRemembered(previous, remembered);
    }
    // Only notes the loop did not reuse are still in the range. If no main note qualified, that is
    // all the group had added in this measure.
    RemoveRange(pos, runEnd, true);
    RemoveNotesFromUnusedMeasures(true);
}

// ---- ornaments on one stem

void CMidiStemOrnament::SetCorrespondingScoreStem(CDurationChunk* stem) {
    // The comparison must come before the base call, which takes over the new stem. Setting the
    // same stem again keeps the generated notes for reuse.
    if (stem != GetCorrespondingScoreStem())
        RemoveAddedNotes(true);
    CMidiArticulationNoteAddingGroup::SetCorrespondingScoreStem(stem);
}

// Carries the steps common to mordent, turn and tremolo; only PlayOrnament differs.
void CMidiStemOrnament::RecalculateGroup(CMidiMeasure* measure) {
    CDurationChunk* stem = GetCorrespondingScoreStem();
    if (!stem) {
        RemoveAddedNotes(true);
        return;
    }
    if (!measure || !measure->GetTrack())
        return;
    NotePos pos = GetFirstNoteInMeasure(measure);
    const NotePos runEnd = GetEndNoteInMeasure(measure);
    CNoteChunk* chunk = nullptr;
    if (CMidiNote* note = OrnamentedNote(stem, measure, this, chunk)) {
        CMidiNote* remembered = note->GetNextTiedNote();
        // From here the tie exists only in remembered, so a PlayOrnament must hand it on in each
        // of its branches, also when it plays nothing.
        note->SetNextTiedNote(nullptr);
        // pos goes in by reference, so the removal below begins where the ornament stopped
        // reusing. When no note qualifies, pos has not moved and the measure's earlier added notes
        // all go.
        PlayOrnament({measure->GetTrack(), note, chunk, remembered, pos, runEnd});
    }
    RemoveRange(pos, runEnd, true);
    RemoveNotesFromUnusedMeasures(true);
}

// ---- mordent

void CMidiMordent::PlayOrnament(const Ornamented& at) {
    CMidiNote* note = at.note;
    const long a = note->GetDuration();
    // Under 8 ticks an eighth of the note rounds down to 0, so the note is left whole and gets its
    // tie back.
    if (a < 8) {
        note->SetNextTiedNote(at.remembered);
        return;
    }
    // The static cast holds because OrnamentedNote has already found this stem to be a CStemChunk;
    // PlayOrnament must not be called without that check.
    const CStemArticulation& articulation = static_cast<CStemChunk*>(GetCorrespondingScoreStem())->GetArticulation();
    const unsigned char accidental = static_cast<unsigned char>(
        articulation.Get(m_bInverted ? CStemArticulation::kOrnamentBelow : CStemArticulation::kOrnamentAbove));
    const int neighbour = OrnamentNeighbourPitch(at.chunk, m_bInverted ? -1 : 1, accidental);
    // The note and its neighbour take an eighth each and the return takes the rest: 100 ticks are
    // split into 12, 12 and 76.
    const long c = a / 8;
    const long start = note->GetAbsTime();
    SetNoteLengthKeepingDisplay(at.track, note, c);
    CMidiNote* auxiliary = ReuseOrCreate(at.pos, at.end, *note, this);
    PlaceGenerated(at.track, auxiliary, start + c, c, neighbour, note);
    CMidiNote* back = ReuseOrCreate(at.pos, at.end, *note, this);
    PlaceGenerated(at.track, back, start + 2 * c, a - 2 * c, note->GetPitch(), auxiliary);
    // A plain tie is enough here: the returning note has the main pitch and ends exactly where the
    // main note ended before.
    back->SetNextTiedNote(at.remembered);
}

// ---- turn

void CMidiTurn::PlayOrnament(const Ornamented& at) {
    CMidiNote* note = at.note;
    const long a = note->GetDuration();
    // Five notes need at least one tick each.
    if (a < 5) {
        note->SetNextTiedNote(at.remembered);
        return;
    }
    const CStemArticulation& articulation = static_cast<CStemChunk*>(GetCorrespondingScoreStem())->GetArticulation();
    const int main = note->GetPitch();
    // The two neighbours have separate accidentals: the one written below the ornament alters the
    // lower note, the one above it the upper.
    const int lower = OrnamentNeighbourPitch(
        at.chunk, -1, static_cast<unsigned char>(articulation.Get(CStemArticulation::kOrnamentBelow)));
    const int upper = OrnamentNeighbourPitch(
        at.chunk, 1, static_cast<unsigned char>(articulation.Get(CStemArticulation::kOrnamentAbove)));
    // The shortened main note is the first of the five, so the table holds only the four that
    // follow. For 120 ticks they start 24, 48, 72 and 96 ticks after it.
    const int pitches[] = {lower, main, upper, main};
    const long c = a / 5;
    const long start = note->GetAbsTime();
    SetNoteLengthKeepingDisplay(at.track, note, c);
    CMidiNote* previous = note;
    for (int i = 0; i < 4; ++i) {
        CMidiNote* generated = ReuseOrCreate(at.pos, at.end, *note, this);
        PlaceGenerated(at.track, generated, start + (i + 1) * c, c, pitches[i], previous);
        previous = generated;
    }
    previous->SetNextTiedNote(at.remembered);
}

// ---- tremolo on one stem

void CMidiTremolo::PlayOrnament(const Ornamented& at) {
    CMidiNote* note = at.note;
    const int strokes = static_cast<CStemChunk*>(GetCorrespondingScoreStem())
                            ->GetArticulation()
                            .Get(CStemArticulation::kTremoloStrokes);
    const double e = TremoloStep(OrnamentDivision(note->GetMeasure()), strokes);
    // Two thirds of the step, rounded to the nearest tick: a step of 15 sounds for 10, one of 7.5
    // for 5.
    const long f = static_cast<long>(e - e / 3 + 0.5);
    // Read before the note is shortened below, since the limit of the loop needs the full length.
    const long duration = note->GetDuration();
    CMidiNote* previous = note;
    // A step under one tick would make notes of no length, in a run without end.
    if (e >= 1 && f >= 1 && duration > e) {
        const long start = note->GetAbsTime();
        SetNoteLengthKeepingDisplay(at.track, note, f);
        // x adds up the unrounded step, so rounding errors do not build up: steps of 7.5 from 0
        // fall on 8, 15 and 23.
        for (double x = start + e;; x += e) {
            const long time = static_cast<long>(x + 0.5);
            // A repetition starts only if a whole step still fits: 120 ticks in steps of 30 give
            // starts at 30, 60 and 90, four strokes with the main note.
            if (time > start + duration - e)
                break;
            CMidiNote* generated = ReuseOrCreate(at.pos, at.end, *note, this);
            PlaceGenerated(at.track, generated, time, f, note->GetPitch(), previous);
            previous = generated;
        }
    }
    // previous still being note means nothing was generated, so the tie goes back unchanged.
    // Otherwise the last stroke normally stops short of the remembered note, and JoinRemembered
    // then chains instead of tying.
    if (previous != note)
        JoinRemembered(previous, at.remembered);
    else
        note->SetNextTiedNote(at.remembered);
}

// ---- alternating tremolo

CLongTremoloChunkData* CMidiAltTremolo::GetCorrespondingScoreTremolo() const {
    return dynamic_cast<CLongTremoloChunkData*>(GetCorrespondingScoreObject());
}

void CMidiAltTremolo::SetCorrespondingScoreTremolo(CLongTremoloChunkData* tremolo) {
    LinkScorePartner(this, tremolo);
}

// The alternation needs exactly two notes, so what was generated cannot outlive the loss of one.
// The notes are kept when the base class reports that nothing was removed.
bool CMidiAltTremolo::RemoveNote(CMidiNote* note) {
    const bool removed = CMidiNoteGroup::RemoveNote(note);
    if (removed)
        RemoveAddedNotes(true);
    return removed;
}

// The run covers the length of both notes and may reach from one measure into the next, so a
// change in either concerns all of it.
void CMidiAltTremolo::MarkMeasureForRecalculation(CMidiMeasure*) {
    MarkAllForRecalculation();
}

void CMidiAltTremolo::RecalculateGroup(CMidiMeasure* measure) {
    CLongTremoloChunkData* tremolo = GetCorrespondingScoreTremolo();
    const std::list<CMidiNote*>& notes = GetNotes();
    CMidiNote* a = notes.size() == 2 ? notes.front() : nullptr;
    CMidiNote* b = notes.size() == 2 ? notes.back() : nullptr;
    // These tests come before the one on the measure, so a call for any measure can drop the notes
    // of a pair that no longer fits. A tie onward from a or back from b also rules the alternation
    // out.
    if (!tremolo || !a || a->GetNextTiedNote() || b->GetPrevTiedNote() || !CScore2Midi::AreNotesSequential(a, b)) {
        RemoveAddedNotes(true);
        return;
    }
    // Only the measure of the first note builds the run; calls for other measures leave it
    // untouched.
    if (a->GetMeasure() != measure || !measure->GetTrack())
        return;
    CMidiTrack* track = measure->GetTrack();
    const double e = TremoloStep(OrnamentDivision(measure), tremolo->GetStrokes());
    const long f = static_cast<long>(e - e / 3 + 0.5);
    // As on one stem: no alternation in steps under one tick.
    if (e < 1 || f < 1) {
        RemoveAddedNotes(true);
        return;
    }
    // The range spans all notes the group added, not those of one measure, because the run can end
    // in a later measure than it starts.
    NotePos pos = AddedNotesBegin();
    const NotePos end = AddedNotesEnd();
    const long start = a->GetAbsTime();
    // Both lengths must be summed before a is cut to a single stroke on the next line.
    const long total = a->GetDuration() + b->GetDuration();
    SetNoteLengthKeepingDisplay(track, a, f);
    CMidiNote* previous = a;
    bool second = true;
    double l = start + e;
    // Fills all strokes but the first and the last. Two notes of 60 ticks with steps of 30
    // generate b's pitch at 30 and a's at 60; the loop ends with l at 90, the place left for b
    // itself.
    for (; start + total - e > l; l += e, second = !second) {
        const CMidiNote& source = second ? *b : *a;
        CMidiNote* generated = ReuseOrCreate(pos, end, source, this);
        PlaceGenerated(track, generated, static_cast<long>(l + 0.5), f, source.GetPitch(), previous);
        previous = generated;
    }
    CMidiNote* remembered = b->GetNextTiedNote();
    b->SetNextTiedNote(nullptr);
    const long displayTime = b->GetDisplayTime();
    const long displayDuration = b->GetDisplayDuration();
    // The written second note is moved to be the last stroke rather than replaced. Its display
    // time and length are restored afterwards, so it is still shown at its written place.
    track->MoveNote(b, static_cast<long>(l + 0.5), f);
    b->SetDisplayTime(displayTime);
    b->SetDisplayDuration(displayDuration);
    previous->SetNextAddedNote(b);
    // b now sounds for only part of its step, so its former continuation is tied only if it begins
    // exactly at the new end.
    JoinRemembered(b, remembered);
    RemoveRange(pos, end, true);
    RemoveNotesFromUnusedMeasures(true);
}

// ---- glissando

CGlissChunkData* CMidiGlissando::GetCorrespondingScoreGliss() const {
    return dynamic_cast<CGlissChunkData*>(GetCorrespondingScoreObject());
}

void CMidiGlissando::SetCorrespondingScoreGliss(CGlissChunkData* gliss) {
    LinkScorePartner(this, gliss);
}

// Generated pitches and times depend on both end notes, so losing a note of the group invalidates
// them all.
bool CMidiGlissando::RemoveNote(CMidiNote* note) {
    const bool removed = CMidiNoteGroup::RemoveNote(note);
    if (removed)
        RemoveAddedNotes(true);
    return removed;
}

void CMidiGlissando::MarkMeasureForRecalculation(CMidiMeasure*) {
    MarkAllForRecalculation();
}

long CMidiGlissando::GetAbsStartTime() const {
    CGlissChunkData* gliss = GetCorrespondingScoreGliss();
    CNoteChunk* start = gliss ? gliss->GetStartNote() : nullptr;
    CMidiNote* note = start ? start->GetCorrespondingMidiNote() : nullptr;
    return note ? note->GetAbsTime() : 0;
}

void CMidiGlissando::RecalculateGroup(CMidiMeasure* measure) {
    CGlissChunkData* gliss = GetCorrespondingScoreGliss();
    if (!gliss) {
        RemoveAddedNotes(true);
        return;
    }
    CNoteChunk* startChunk = gliss->GetStartNote();
    CNoteChunk* endChunk = gliss->GetEndNote();
    CMidiNote* a = startChunk ? startChunk->GetCorrespondingMidiNote() : nullptr;
    CMidiNote* b = endChunk ? endChunk->GetCorrespondingMidiNote() : nullptr;
    // When the end notes lie in different measures, the call for the start note's measure does the
    // whole work and the others must not disturb it.
    if (a && b && a->GetMeasure() != b->GetMeasure() && measure != a->GetMeasure())
        return;
    NotePos pos = AddedNotesBegin();
    const NotePos end = AddedNotesEnd();
    CMidiTrack* track = a && a->GetMeasure() ? a->GetMeasure()->GetTrack() : nullptr;
    const int n = a && b ? std::abs(b->GetPitch() - a->GetPitch()) : 0;
    // If any condition fails, pos is still at the beginning and the removal at the end clears the
    // whole glissando. At least two semitones are needed, as a single one has no pitch in between.
    if (track && b && !a->GetNextTiedNote() && !b->GetPrevTiedNote() && a->ApplyGroup(this) && b->ApplyGroup(this) &&
        n >= 2 && b->GetAbsTime() > a->GetAbsTime()) {
        long target = b->GetAbsTime();
        // An end note that starts the next glissando gives this one only its first half.
        if (endChunk->GetGlissando(false))
            target -= b->GetDuration() / 2;
        const long start = a->GetAbsTime();
        // The time is divided evenly by semitones: from 0 to 480 over 4 semitones is 120 each, one
        // share for the start note and three for generated notes.
        const double g = static_cast<double>(target - start) / n;
        // Rounded up, so the start note keeps at least one tick even when there are more semitones
        // than ticks.
        const long h = static_cast<long>(std::ceil(g));
        const long displayTime = a->GetDisplayTime();
        SetNoteLengthKeepingDisplay(track, a, h);
        a->SetDisplayTime(displayTime);
        const int direction = b->GetPitch() > a->GetPitch() ? 1 : -1;
        const int velocityA = a->GetVelocity();
        const int velocityB = b->GetVelocity();
        long boundary = start + h;
        double u = static_cast<double>(boundary);
        CMidiNote* previous = a;
        for (int k = 0; k + 1 < n; ++k) {
            u += g;
            const long v = static_cast<long>(u + 0.5);
            // With less than a tick per semitone, some shares round to nothing. Their pitches are
            // left out while k goes on counting, so pitch and time stay in step.
            if (v == boundary)
                continue;
            CMidiNote* generated = ReuseOrCreate(pos, end, *a, this);
            PlaceGenerated(track, generated, boundary, v - boundary, a->GetPitch() + direction * (k + 1), previous);
            // Runs linearly from the start note's velocity, which the first generated note
            // repeats: 60 to 100 over 4 semitones gives 60, 70 and 80.
            const int velocity =
                static_cast<int>(velocityA + static_cast<double>(k) * (velocityB - velocityA) / n + 0.5);
            generated->SetVelocity(CMidiNote::ClampVelocity(velocity), true);
            // Where a generated note continues in tied notes, those are marked as belonging to
            // this group too.
            for (CMidiNote* tied = generated->GetNextTiedNote(); tied; tied = tied->GetNextTiedNote())
                tied->SetAutomaticOwner(this);
            previous = generated;
            boundary = v;
        }
    }
    RemoveRange(pos, end, true);
    RemoveNotesFromUnusedMeasures(true);
}

// ---- arpeggio

CArpeggioChunk* CMidiArpeggio::GetCorrespondingScoreArpeggio() const {
    return dynamic_cast<CArpeggioChunk*>(GetCorrespondingScoreObject());
}

void CMidiArpeggio::SetCorrespondingScoreArpeggio(CArpeggioChunk* arpeggio) {
    LinkScorePartner(this, arpeggio);
}

CMidiArpeggio* CMidiArpeggio::GetUpArpeggio() const {
    CArpeggioChunk* arpeggio = GetCorrespondingScoreArpeggio();
    CArpeggioChunk* upper = arpeggio ? arpeggio->GetUpper() : nullptr;
    return upper ? upper->GetCorrespondingMidiArpeggio() : nullptr;
}

CMidiArpeggio* CMidiArpeggio::GetDownArpeggio() const {
    CArpeggioChunk* arpeggio = GetCorrespondingScoreArpeggio();
    CArpeggioChunk* lower = arpeggio ? arpeggio->GetLower() : nullptr;
    return lower ? lower->GetCorrespondingMidiArpeggio() : nullptr;
}

const CMidiArpeggio* CMidiArpeggio::GetTopArpeggio() const {
    const CMidiArpeggio* top = this;
    // A chain of staves is short; the bound only guards against a ring of links.
    for (int guard = 0; guard < 1024; ++guard) {
        const CMidiArpeggio* up = top->GetUpArpeggio();
        // Coming back to this arpeggio means the links form a ring, and the climb stops at the
        // last one reached.
        if (!up || up == this)
            break;
        top = up;
    }
    return top;
}

void CMidiArpeggio::GetAllNotes(std::list<CMidiNote*>& notes) const {
    notes.clear();
    const CMidiArpeggio* arpeggio = GetTopArpeggio();
    for (int guard = 0; arpeggio && guard < 1024; ++guard) {
        notes.insert(notes.end(), arpeggio->GetNotes().begin(), arpeggio->GetNotes().end());
        const CMidiArpeggio* down = arpeggio->GetDownArpeggio();
        // A ring ends when it leads back to the top, so that the notes of the stack are not listed
        // twice.
        arpeggio = down == GetTopArpeggio() ? nullptr : down;
    }
}

// Looks only at this arpeggio's own notes, not at those of the joined staves.
bool CMidiArpeggio::HasNote(const CMidiNote* note) const {
    return std::find(GetNotes().begin(), GetNotes().end(), note) != GetNotes().end();
}

bool CMidiArpeggio::GetTimes(const std::list<CMidiNote*>& notes, long& start, long& end) {
    if (notes.empty())
        return false;
    start = notes.front()->GetAbsTime();
    bool together = true;
    bool first = true;
    for (const CMidiNote* note : notes) {
        if (note->GetAbsTime() != start) {
            together = false;
            continue;
        }
        // end comes in without a usable value, so the first note sets it and later ones can only
        // lower it. Notes of 480 and 240 ticks starting together at 0 give 240.
        const long noteEnd = note->GetAbsTime() + note->GetDuration();
        if (first || noteEnd < end)
            end = noteEnd;
        first = false;
    }
    return together && start < end;
}

// The results are the extremes only for a sorted list, in either direction. 60, 64, 64, 67 counts
// 3, as equal neighbours are one run; 60, 64, 60 also counts 3 but returns false.
bool CMidiArpeggio::GetMinMaxPitch(const std::list<CMidiNote*>& notes, int& first, int& last, int& count) {
    if (notes.empty())
        return false;
    first = notes.front()->GetPitch();
    last = notes.back()->GetPitch();
    count = 1;
    int previous = first;
    for (const CMidiNote* note : notes) {
        if (note->GetPitch() != previous)
            ++count;
        previous = note->GetPitch();
    }
    return first != last;
}

// Covers the whole joined stack, listing a measure once and passing over notes that lie in none.
void CMidiArpeggio::GetUsedMeasures(std::vector<CMidiMeasure*>& measures) const {
    measures.clear();
    std::list<CMidiNote*> notes;
    GetAllNotes(notes);
    for (const CMidiNote* note : notes)
        if (CMidiMeasure* measure = note->GetMeasure();
            measure && std::find(measures.begin(), measures.end(), measure) == measures.end())
            measures.push_back(measure);
}

// Goes through the measures of all joined staves, since the topmost arpeggio moves their notes
// together.
void CMidiArpeggio::MarkAllForRecalculation() {
    std::vector<CMidiMeasure*> measures;
    GetUsedMeasures(measures);
    for (CMidiMeasure* measure : measures)
        measure->MarkForRecalculation(false);
}

void CMidiArpeggio::MarkMeasureForRecalculation(CMidiMeasure*) {
    MarkAllForRecalculation();
}

void CMidiArpeggio::RecalculateGroup(CMidiMeasure*) {
    CArpeggioChunk* arpeggio = GetCorrespondingScoreArpeggio();
    // Only the topmost arpeggio of a joined stack spreads the stack.
    if (!arpeggio || GetUpArpeggio())
        return;
    std::list<CMidiNote*> notes;
    GetAllNotes(notes);
    long t0 = 0;
    long shortest = 0;
    // Once the starts are staggered this test fails, so a second call does not spread the chord
    // again on top of the first.
    if (!GetTimes(notes, t0, shortest))
        return;
    // GetMinMaxPitch and the loop below both compare neighbours, so equal pitches from different
    // staves must stand side by side. Reversing for a downward arpeggio keeps them so.
    notes.sort([](const CMidiNote* a, const CMidiNote* b) { return MidiNoteByPitchSorter(a, b); });
    if (arpeggio->GetType() == atDownward && notes.size() >= 2)
        notes.reverse();
    int first = 0;
    int last = 0;
    int count = 0;
    // The duration property counts 128ths of the shortest note. 480 ticks with a property of 64
    // spread over 240 ticks, so four different pitches start 60 apart; a spread under one tick is
    // not played.
    const long span = (shortest - t0) * arpeggio->GetDurationProperty();
    if (!GetMinMaxPitch(notes, first, last, count) || span < 128)
        return;
    const double step = static_cast<double>(span / 128) / count;
    double position = static_cast<double>(t0);
    int previousPitch = notes.front()->GetPitch();
    for (CMidiNote* note : notes) {
        // Equal pitches share one start. The position also advances for notes skipped below, so
        // the others keep their places in the spread.
        if (note->GetPitch() != previousPitch)
            position += step;
        previousPitch = note->GetPitch();
        // A note tied from an earlier one is a continuation and not struck anew, so its start
        // stays.
        if (note->GetPrevTiedNote() || !note->ApplyGroup(this) || !note->GetMeasure() ||
            !note->GetMeasure()->GetSystem())
            continue;
        const long oldStart = note->GetAbsTime();
        const long newStart = static_cast<long>(position + 0.5);
        // The end of the note stays fixed: one of 480 ticks moved 60 later keeps 420. A note that
        // would have no length left is not moved.
        const long length = oldStart + note->GetDuration() - newStart;
        if (length <= 0 || newStart == oldStart)
            continue;
        const long displayTime = note->GetDisplayTime();
        const long displayDuration = note->GetDisplayDuration();
        // SetTime is given the time counted from the start of the measure's system, while the
        // spread is worked out in absolute time.
        const long relative = newStart - note->GetMeasure()->GetSystem()->GetStartTime();
        note->SetTime(relative);
        note->SetDuration(length);
        // The later start can put the note behind others in its measure, so it is sorted in again
        // once its time is set.
        note->GetMeasure()->SortEvent(note, nullptr);
        note->SetDisplayTime(displayTime);
        note->SetDisplayDuration(displayDuration);
    }
}

} // namespace nv
