/*
 * Applies performance marks of the score to the MIDI: accents and crescendos change velocities,
 * staccato, tenuto and slurs change lengths, accelerandos and fermatas write tempo events, and
 * velocity as modulation writes one controller event. A group finds its score object, reads the
 * numbers there and, in RecalculateGroup, works them into notes of the given measure or into
 * events it makes itself. Generated notes and events carry the group as automatic owner, which
 * lets a later run reuse or remove them. Fermatas and velocity as modulation hang on a duration
 * chunk instead, and the chunk, the group and the measures must be linked and unlinked together.
 */
#include "Source/MIDI/MidiArticulationGroups.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Score/AccelerandoChunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/DynamicSpanChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/SlurChunk.h"
#include "Source/Score/StemArticulation.h"
#include "Source/Score/StemChunk.h"

#include <algorithm>
#include <utility>

namespace nv {

namespace {

// Null comes back when the chunk, its score measure or the MIDI counterpart is absent, so callers
// test this one result instead of every step.
CMidiMeasure* MidiMeasureOfDurationChunk(const CDurationChunk* chunk) {
    CMeasure* measure = chunk ? chunk->GetParentMeasure() : nullptr;
    return measure ? measure->GetCorrespondingMidiMeasure() : nullptr;
}

// The result can be the very measure passed in, which is why callers compare the two before they
// add or remove a group in both.
CMidiMeasure* TempoMeasureOf(const CMidiMeasure* measure) {
    return measure && measure->GetSystem() ? measure->GetSystem()->GetTempoMeasure() : nullptr;
}

CMidi* MidiOfMeasure(const CMidiMeasure* measure) {
    CMidiTrack* track = measure ? measure->GetTrack() : nullptr;
    return track && track->GetPart() ? track->GetPart()->GetMidi() : nullptr;
}

// An ID of 0 stands for a measure that can't be followed through its track and part to a MIDI
// object.
unsigned NewEventID(const CMidiMeasure* measure) {
    CMidi* midi = MidiOfMeasure(measure);
    return midi ? midi->GenID() : 0;
}

// A percentage byte of the articulation record: its low seven bits, or -1 when the byte says "not played".
int ArticulationPercentage(signed char byte) {
    // The parameter is signed, so a byte with its top bit set arrives negative: 0x32 gives 50,
    // while 0xB2 gives -1.
    return byte < 0 ? -1 : (byte & 0x7F);
}

// The notes tied on from note become generated notes of the group: they belong to its run and go with it.
void AdoptContinuations(CMidiNote* note, CMidiNoteGroup* group, const CMidiNoteAddingGroup::NoteList& added,
                        std::vector<CMidiNote*>& adopted) {
    // Every continuation gets the owner, but one already in the group's added list is not
    // collected again, or the caller would insert it twice.
    for (CMidiNote* next = note->GetNextTiedNote(); next; next = next->GetNextTiedNote()) {
        next->SetAutomaticOwner(group);
        if (std::find(added.begin(), added.end(), next) == added.end())
            adopted.push_back(next);
    }
}

// An event that stands in a measure has to leave it on the way out, or the measure would keep a
// pointer to a deleted event; a loose one is simply deleted.
void DeleteTrackEvent(CMidiTrackEvent* event) {
    if (CMidiMeasure* measure = event->GetMeasure())
        event->RemoveSelfFromMeasure(measure, true);
    else
        delete event;
}

CMidiTempo* AsTempo(CMidiTrackEvent* event) {
    return dynamic_cast<CMidiTempo*>(event);
}

// A duration chunk holds its own link to each group that follows it alone (a fermata, velocity as modulation); the
// chunk's member is named by its getter and setter.
template <class Group> struct ChunkLink {
    // Both pointers of a pair must name the same link of the chunk, because UnlinkChunk tests
    // through the getter and clears through the setter.
    Group* (CDurationChunk::*get)() const;
    void (CDurationChunk::*set)(Group*);
};

// Cuts the chunk's link to the group, where it is still the group's.
template <class Group> void UnlinkChunk(CDurationChunk* chunk, Group* group, ChunkLink<Group> link) {
    // The chunk may have been given another group in the meantime, and that newer link must
    // survive.
    if ((chunk->*link.get)() == group)
        (chunk->*link.set)(nullptr);
}

// Hands a group over from the chunk it follows to another: the old chunk's link goes and the group leaves that
// chunk's measure and its tempo measure; the new chunk links to it and both of its measures hold it.
template <class Group>
void MoveGroupToChunk(Group* group, CDurationChunk*& current, CDurationChunk* chunk, ChunkLink<Group> link) {
    // The reference to the old chunk is cleared before its setter runs, so the group no longer
    // counts as the chunk's while the link is being cut.
    if (CDurationChunk* old = current) {
        current = nullptr;
        UnlinkChunk(old, group, link);
        CMidiMeasure* measure = MidiMeasureOfDurationChunk(old);
        if (measure)
            measure->RemoveGroup(group);
        if (CMidiMeasure* tempo = TempoMeasureOf(measure); tempo && tempo != measure)
            tempo->RemoveGroup(group);
    }
    // A null chunk ends the move here and leaves the group detached, held by neither the old
    // measures nor new ones.
    current = chunk;
    if (!chunk)
        return;
    if ((chunk->*link.get)() != group)
        (chunk->*link.set)(group);
    CMidiMeasure* measure = MidiMeasureOfDurationChunk(chunk);
    if (measure)
        measure->AddGroup(group);
    // The tempo measure holds the group as well, which is how GetEffectiveFermata finds fermatas
    // by searching the tempo track. Where both measures are one, the group is added once.
    if (CMidiMeasure* tempo = TempoMeasureOf(measure); tempo && tempo != measure)
        tempo->AddGroup(group);
}

// The group takes the MIDI notes of the chunk's notes that stand in a measure, and only those.
void TakeNotesOfChunk(CMidiNoteGroup* group, const CDurationChunk* chunk) {
    // The old notes go first, so a null chunk, or one that can't hold notes, leaves the group
    // empty.
    group->RemoveAllNotes();
    if (chunk && chunk->CanHoldNotes())
        for (CNoteBaseChunk* note = chunk->GetFirstNote(); note; note = chunk->GetNextNote(note))
            if (CMidiNote* midi = note->GetCorrespondingMidiNote(); midi && midi->GetMeasure())
                group->InsertNote(midi);
}

constexpr ChunkLink<CMidiFermata> kFermataLink{&CDurationChunk::GetCorrespondingMidiFermata,
                                               &CDurationChunk::SetCorrespondingMidiFermata};
constexpr ChunkLink<CMidiVelocityAsMod> kVelocityAsModLink{&CDurationChunk::GetCorrespondingMidiVelocityAsMod,
                                                           &CDurationChunk::SetCorrespondingMidiVelocityAsMod};

} // namespace

// ---- accent

void CMidiAccent::RecalculateGroup(CMidiMeasure* measure) {
    auto* stem = dynamic_cast<CStemChunk*>(GetCorrespondingScoreStem());
    if (!stem)
        return;
    // Only the two percent types read their strength from the stem; other accent types use the
    // fixed percentage.
    int percentage = kFixedPercentage;
    if (GetGroupType() == mgtAccentPercent || GetGroupType() == mgtAccentPercent2) {
        percentage = ArticulationPercentage(stem->GetArticulation().Get(CStemArticulation::kAccentStrength));
        if (percentage < 0)
            return;
    }
    for (CNoteBaseChunk* chunk = stem->GetFirstNote(); chunk; chunk = stem->GetNextNote(chunk)) {
        CMidiNote* note = chunk->GetCorrespondingMidiNote();
        // A run covers one measure, so notes elsewhere are skipped, as are those for which
        // ApplyGroup declines this group.
        if (!note || note->GetMeasure() != measure || !note->ApplyGroup(this))
            continue;
        // From the score's velocity, not from what a crescendo made of it.
        const int velocity = chunk->GetVelocity();
        // The division drops fractions before the result is clamped: 25 percent on a velocity of
        // 70 adds 17 and gives 87.
        note->SetVelocity(CMidiNote::ClampVelocity(velocity + percentage * velocity / 100), true);
    }
}

// ---- staccato and tenuto

bool CMidiStaccatoTenuto::RemoveNote(CMidiNote* note) {
    // The measure is read before the base class takes the note out, because afterwards it tells
    // which measure's generated notes have to go. They stay when nothing was removed.
    CMidiMeasure* measure = note ? note->GetMeasure() : nullptr;
    const bool removed = CMidiArticulationGroup::RemoveNote(note);
    if (removed && measure)
        RemoveAddedNotes(measure, true);
    return removed;
}

// Lengthens or shortens what sounds while the displayed duration stays as it was. Any tied pieces
// that a longer note needs in following bars become generated notes of this group.
void CMidiStaccatoTenuto::RecalculateGroup(CMidiMeasure* measure) {
    auto* stem = dynamic_cast<CStemChunk*>(GetCorrespondingScoreStem());
    if (!stem || !measure || !measure->GetTrack())
        return;
    const CStemArticulation& articulation = stem->GetArticulation();
    const int percentage = ArticulationPercentage(
        articulation.Get(m_bStaccato ? CStemArticulation::kStaccatoLength : CStemArticulation::kTenutoLength));
    if (percentage < 0)
        return;
    CMidiTrack* track = measure->GetTrack();
    const long bar = measure->GetMeasureDuration();
    std::vector<CMidiNote*> adopted;
    for (CNoteBaseChunk* chunk = stem->GetFirstNote(); chunk; chunk = stem->GetNextNote(chunk)) {
        CMidiNote* note = chunk->GetCorrespondingMidiNote();
        // A note that already has a continuation is passed over, for its own duration covers just
        // the first piece of what sounds.
        if (!note || note->GetMeasure() != measure || note->GetNextTiedNote() || !note->ApplyGroup(this))
            continue;
        const long duration = note->GetDuration();
        // For staccato the percentage is the part that remains, for tenuto the part that is added:
        // 480 ticks at 50 percent staccato become 240, and at 10 percent tenuto 528.
        long length = m_bStaccato ? duration * percentage / 100 : duration + duration * percentage / 100;
        // Truncation can bring a very short note to 0, as with 1 tick at 50 percent, so one tick
        // is kept.
        length = std::max(length, 1L);
        const long display = note->GetDisplayDuration();
        // In a last bar of 1920 ticks, a note at 1440 that should last 528 would end at 1968, so
        // it gets 480 instead. With a following bar it keeps all 528 and is tied over.
        if (measure->GetNextMeasure() || note->GetTime() + length <= bar)
            track->SetNoteLength(note, length);
        else if (note->GetTime() < bar)
            // The last bar has nothing to continue into.
            track->SetNoteLength(note, bar - note->GetTime());
        // Puts back the displayed duration read before SetNoteLength, so that the change of
        // sounding length doesn't show in the notation.
        note->SetDisplayDuration(display);
        AdoptContinuations(note, this, GetAddedNotes(), adopted);
    }
    // Insertion waits until the loop is over, as the loop still checks against the added list; the
    // notes are appended and then sorted into place.
    for (CMidiNote* note : adopted)
        InsertAddedNote(AddedNotesEnd(), note);
    SortAddedNotes();
}

// ---- slur

CSlurChunkData* CMidiSlur::GetCorrespondingScoreSlur() const {
    return dynamic_cast<CSlurChunkData*>(GetCorrespondingScoreObject());
}

void CMidiSlur::SetCorrespondingScoreSlur(CSlurChunkData* slur) {
    LinkScorePartner(this, slur);
}

// The latest end of any note in the group, not the end of the last one, in absolute time; 0 when
// the group has no notes.
long CMidiSlur::GetEndTime() const {
    long end = 0;
    for (const CMidiNote* note : GetNotes())
        end = std::max(end, note->GetAbsTime() + note->GetDuration());
    return end;
}

bool CMidiSlur::RemoveNote(CMidiNote* note) {
    CMidiMeasure* measure = note ? note->GetMeasure() : nullptr;
    const bool removed = CMidiNoteGroup::RemoveNote(note);
    if (removed && measure)
        RemoveAddedNotes(measure, true);
    return removed;
}

void CMidiSlur::RecalculateGroup(CMidiMeasure* measure) {
    CSlurChunkData* slur = GetCorrespondingScoreSlur();
    // Without a score slur nothing justifies the generated notes, so they go whichever measure was
    // asked for.
    if (!slur) {
        RemoveAddedNotes(true);
        return;
    }
    if (!measure || !measure->GetTrack())
        return;
    CMidiTrack* track = measure->GetTrack();
    // Taken before any length changes, because otherwise each extended note would push the limit
    // further out.
    const long end = GetEndTime();
    const int percentage = slur->IsExtendDurationOff() ? 0 : slur->GetExtendDurationValue();
    std::vector<CMidiNote*> adopted;
    // The loop walks a copy, so the group's own list may change while lengths are set and
    // continuations appear.
    const std::list<CMidiNote*> notes = GetNotes();
    for (CMidiNote* note : notes) {
        if (note->GetMeasure() != measure || note->GetNextTiedNote() || !note->ApplyGroup(this))
            continue;
        const long duration = note->GetDuration();
        // With notes of 480 ticks at 0 and 480, the slur ends at 960. An extension of 25 percent
        // makes the first 600 long; the second would reach 1080 and is held to 480.
        long length = duration + duration * percentage / 100;
        const long start = note->GetAbsTime();
        if (start + length > end)
            length = end - start;
        const long display = note->GetDisplayDuration();
        // A note of no duration at the very end of the slur comes out at 0 here and keeps the
        // length it has.
        if (length > 0)
            track->SetNoteLength(note, length);
        note->SetDisplayDuration(display);
        AdoptContinuations(note, this, GetAddedNotes(), adopted);
    }
    for (CMidiNote* note : adopted)
        InsertAddedNote(AddedNotesEnd(), note);
    SortAddedNotes();
}

// ---- crescendo and diminuendo

CDynamicCommonChunkData* CMidiCrescendo::GetCorrespondingScoreCrescendo() const {
    return dynamic_cast<CDynamicCommonChunkData*>(GetCorrespondingScoreObject());
}

void CMidiCrescendo::SetCorrespondingScoreCrescendo(CDynamicCommonChunkData* data) {
    LinkScorePartner(this, data);
}

// Each note gets a velocity on a straight line between the two of the score object, placed by when
// it starts; its former velocity plays no part.
void CMidiCrescendo::RecalculateGroup(CMidiMeasure* measure) {
    CDynamicCommonChunkData* data = GetCorrespondingScoreCrescendo();
    if (!data || GetNotes().empty())
        return;
    const int a = data->GetBeginVelocity();
    const int b = data->GetEndVelocity();
    // Equal ends describe no change, so the notes keep their velocities instead of being levelled
    // to that value.
    if (a == b)
        return;
    // The first and last notes of the list serve as the ends of the line, which relies on the list
    // being in time order.
    const long t0 = GetNotes().front()->GetAbsTime();
    const long t1 = GetNotes().back()->GetAbsTime();
    for (CMidiNote* note : GetNotes()) {
        if (note->GetMeasure() != measure || !note->ApplyGroup(this))
            continue;
        const long span = t1 - t0;
        // From 40 to 100 over 1920 ticks, a note 480 ticks in gets 40 + 480 * 60 / 1920 = 55. When
        // all notes start together the span is 0, and each gets the begin velocity rather than a
        // division by zero.
        const int velocity =
            CMidiNote::ClampVelocity(span >= 1 ? static_cast<int>(a + (note->GetAbsTime() - t0) * (b - a) / span) : a);
        note->SetVelocities(velocity, velocity, false);
        note->SetOffVelocities(velocity, velocity, false);
    }
}

// ---- accelerando and ritardando

CTempoChunkData* CMidiAccelerando::GetCorrespondingScoreAccelerando() const {
    return dynamic_cast<CTempoChunkData*>(GetCorrespondingScoreObject());
}

void CMidiAccelerando::SetCorrespondingScoreAccelerando(CTempoChunkData* data) {
    LinkScorePartner(this, data);
}

void CMidiAccelerando::GetUsedMeasures(std::vector<CMidiMeasure*>& measures) const {
    CMidiNoteGroup::GetUsedMeasures(measures);
    // The count is fixed before the loop because the vector grows inside it; tempo measures just
    // added need no lookup of their own.
    const size_t own = measures.size();
    for (size_t i = 0; i < own; ++i) {
        CMidiMeasure* tempo = TempoMeasureOf(measures[i]);
        if (tempo && tempo != measures[i] && std::find(measures.begin(), measures.end(), tempo) == measures.end())
            measures.push_back(tempo);
    }
}

// Writes the part of the tempo change that falls within the system of the given measure, so a span
// over several systems is built up by one run for each. Events left from an earlier run are reused
// in order and the surplus is removed.
void CMidiAccelerando::RecalculateGroup(CMidiMeasure* measure) {
    CTempoChunkData* data = GetCorrespondingScoreAccelerando();
    if (!data) {
        RemoveAddedEvents();
        return;
    }
    CMidiSystem* system = measure ? measure->GetSystem() : nullptr;
    CMidiMeasure* tempoMeasure = system ? system->GetTempoMeasure() : nullptr;
    CMidiTrack* tempoTrack = tempoMeasure ? tempoMeasure->GetTrack() : nullptr;
    if (!tempoTrack)
        return;
    EventPos pos = GetFirstEventInMeasure(tempoMeasure);
    const EventPos runEnd = GetEndEventInMeasure(tempoMeasure);

    const long t0 = data->GetBeginMidiAbsTime();
    const long t1 = data->GetEndMidiAbsTime();
    // A span under 10 ticks would make the step 0 and the loop below endless. It gets no events,
    // and the removal at the end clears those of an earlier run.
    if (t0 < t1 && t1 - t0 >= 10) {
        // The tempo in force where the span begins, not counting what this group made.
        const CMidiTrackEvent* firstOwn = GetAddedEvents().empty() ? nullptr : GetAddedEvents().front();
        CMidiTrackEvent* inForce =
            tempoTrack->GetLastEventForTime(t0, CMidiTrackEvent::MidiMeta, CMidiMetaEvent::MetaTempo);
        CMidiTrackEvent* next =
            inForce ? tempoTrack->GetNextEvent(inForce, CMidiTrackEvent::MidiMeta, CMidiMetaEvent::MetaTempo)
                    : tempoTrack->GetNextEventForTime(t0, CMidiTrackEvent::MidiMeta, CMidiMetaEvent::MetaTempo);
        // Moves on to the last tempo at or before the beginning of the span, but halts at the
        // group's own first event: starting from that one would scale a tempo that was already
        // scaled.
        while (next && next != firstOwn && next->GetAbsTime() <= t0) {
            inForce = next;
            next = tempoTrack->GetNextEvent(next, CMidiTrackEvent::MidiMeta, CMidiMetaEvent::MetaTempo);
        }
        const CMidiTempo* tempo = AsTempo(inForce);
        CMidi* midi = MidiOfMeasure(tempoMeasure);
        if (!tempo && midi)
            tempo = midi->GetDefaultTempoEvent();
        // The beats per minute serve the calculation, while the raw tempo is kept for restoring,
        // so the old tempo returns without rounding.
        const long bpm = tempo ? tempo->GetBPM() : CMidiTempo::MidiTempoToBPM(CMidiTempo::kDefaultTempo);
        const long raw = tempo ? tempo->GetTempo() : CMidiTempo::kDefaultTempo;
        // Begin and end values are percentages of the tempo in force: at 120 beats, 100 and 150
        // give a change from 120 to 180.
        const long begin = bpm * data->GetBeginValue() / 100;
        const long end = bpm * data->GetEndValue() / 100;
        if (begin != end) {
            const long step = (t1 - t0) / 10;
            const long systemStart = system->GetStartTime();
            const long systemEnd = systemStart + measure->GetMeasureDuration();
            // Keeps the steps in one raster across systems. For a span from 1000 to 3400 the step
            // is 240; a system starting at 1920 gets grid 1920 - 920 % 240 = 1720, so its first
            // event falls at 1960, four steps from 1000. An event right on a system's start was
            // already written as the end of the system before.
            const long grid = t0 >= systemStart ? t0 : systemStart - (systemStart - t0) % step;
            CMidiTempo* last = nullptr;
            for (long o = grid + step; o <= t1 && o <= systemEnd; o += step) {
                CMidiTempo* event = nullptr;
                // Events of an earlier run are used up first; new ones are inserted at the end of
                // the run, so the remainder after the loop is exactly what is no longer needed.
                if (pos != runEnd) {
                    event = AsTempo(*pos);
                    ++pos;
                }
                if (!event) {
                    event = new CMidiTempo(NewEventID(tempoMeasure));
                    InsertAddedEvent(runEnd, event);
                }
                event->SetAutomaticOwner(this);
                // The divisor leaves out the last step, which restores the earlier tempo.
                const long divisor = t1 - t0 - step;
                // For 120 to 180 over 2400 ticks the step is 240 and the divisor 2160: the event
                // at 240 gets 126, and the one at 2160 reaches 180. The value worked out for 2400
                // overshoots, but is replaced when the tempo is restored.
                event->SetBPM(divisor > 0 ? begin + (o - t0) * (end - begin) / divisor : end);
                // An event that found no measure is dropped: the group forgets it and the owner is
                // cleared before the delete, so no list keeps a dangling pointer. One that failed
                // to move but still stands in a measure is kept.
                if (!tempoTrack->MoveEvent(event, o, true) && !event->GetMeasure()) {
                    OnRemoveAutomaticEvent(event);
                    event->SetAutomaticOwner(nullptr);
                    delete event;
                    continue;
                }
                last = event;
            }
            // Only the system that reaches the end of the span restores the tempo; earlier systems
            // leave the change running.
            if (last && systemEnd >= t1)
                last->SetTempo(raw);
        }
    }
    // When the span was too short or the tempo doesn't change, pos hasn't moved, and this clears
    // the whole run in the tempo measure.
    RemoveRange(pos, runEnd);
    RemoveEventsFromUnusedMeasures();
}

// ---- fermata

CMidiFermata::~CMidiFermata() {
    // The tempos go first, while the group is still whole; then the member is emptied before the
    // chunk's link is cut.
    RemoveTempos();
    if (CDurationChunk* chunk = std::exchange(m_pChunk, nullptr))
        UnlinkChunk(chunk, this, kFermataLink);
}

// Tempos made for the old chunk are removed before the move, as they stand at its time. Passing
// the same chunk again only reads its notes afresh.
void CMidiFermata::SetCorrespondingScoreDurationChunk(CDurationChunk* chunk) {
    if (chunk != m_pChunk) {
        RemoveTempos();
        MoveGroupToChunk(this, m_pChunk, chunk, kFermataLink);
    }
    ReassociateNotes();
}

void CMidiFermata::ReassociateNotes() {
    TakeNotesOfChunk(this, m_pChunk);
    // Losing its last note took the group out of that note's measure, which it still needs.
    std::vector<CMidiMeasure*> used;
    // The measures are derived from the chunk rather than from the notes, so they are found even
    // for a group that holds no notes.
    GetUsedMeasures(used);
    for (CMidiMeasure* measure : used)
        measure->AddGroup(this);
}

void CMidiFermata::RemoveTempos() {
    // The flag makes RemoveAutomaticEvent ignore reports of the group's own deletions, and each
    // member is cleared before its event is deleted.
    m_bRemoving = true;
    if (CMidiTempo* start = m_pStartTempo) {
        m_pStartTempo = nullptr;
        DeleteTrackEvent(start);
    }
    if (CMidiTempo* end = m_pEndTempo) {
        m_pEndTempo = nullptr;
        DeleteTrackEvent(end);
    }
    m_bRemoving = false;
}

// Returns the tempo that is to act at the time: the group's own, made or moved there, or one that
// another group generated. The slot is a reference and may come back null.
CMidiTempo* CMidiFermata::PutTempo(CMidiTrack* track, long time, CMidiTempo*& slot, bool atEnd) {
    if (!track)
        return nullptr;
    CMidiTempo* other = nullptr;
    if (CMidiMeasure* measure = track->GetMeasureForTime(time, atEnd))
        for (CMidiTrackEvent* event : measure->GetEvents())
            if (CMidiTempo* tempo = AsTempo(event); tempo && tempo != slot && tempo->GetAbsTime() == time)
                other = tempo;
    // Two generated tempos at one tick would compete, so the group gives up its own and shares the
    // other's. A tempo that is not automatic doesn't count here, and the group's own is placed
    // beside it.
    if (other && other->IsAutomatic() && other->GetAutomaticOwner() != this) {
        if (CMidiTempo* own = slot) {
            slot = nullptr;
            m_bRemoving = true;
            DeleteTrackEvent(own);
            m_bRemoving = false;
        }
        return other;
    }
    if (!slot) {
        CMidi* midi = track->GetPart() ? track->GetPart()->GetMidi() : nullptr;
        slot = new CMidiTempo(midi ? midi->GenID() : 0);
    }
    slot->SetAutomaticOwner(this);
    // An event already at the right time stays where it is, which spares a needless move on each
    // recalculation.
    if (slot->GetMeasure() && slot->GetAbsTime() == time)
        return slot;
    if (!track->MoveEvent(slot, time, atEnd) && !slot->GetMeasure()) {
        CMidiTempo* lost = slot;
        slot = nullptr;
        lost->SetAutomaticOwner(nullptr);
        delete lost;
    }
    return slot;
}

bool CMidiFermata::IsFromFermata(const CMidiTempo* tempo) {
    return tempo && tempo->GetAutomaticOwner() && tempo->GetAutomaticOwner()->GetGroupType() == mgtFermata;
}

// Finds the tempo the music would have at this time without any fermata, so that fermatas never
// slow down from one another's tempos.
CMidiTempo* CMidiFermata::GetLastTempo(CMidiTrack* track, CMidiTempo* own, long time) {
    if (!track)
        return nullptr;
    CMidiTrackEvent* event = nullptr;
    // Starting from the group's own event leaves out tempos that follow it at the same tick.
    // Otherwise time + 1 is asked for, so that a tempo exactly at the time counts.
    if (own && own->GetMeasure() && own->GetAbsTime() == time)
        event = own;
    else
        event = track->GetLastEventForTime(time + 1, CMidiTrackEvent::MidiMeta, CMidiMetaEvent::MetaTempo);
    while (event && (!AsTempo(event) || IsFromFermata(AsTempo(event))))
        event = track->GetPrevEvent(event, CMidiTrackEvent::MidiMeta, CMidiMetaEvent::MetaTempo);
    return AsTempo(event);
}

CMidiFermata* CMidiFermata::GetEffectiveFermata(CMidiTrack* track, CMidiFermata* excluded, long time) {
    CMidiMeasure* measure = track ? track->GetMeasureForTime(time, true) : nullptr;
    if (!measure)
        return nullptr;
    CMidiFermata* best = nullptr;
    long bestEnd = 0;
    for (CMidiNoteGroup* group : measure->GetGroups()) {
        auto* fermata = group->GetGroupType() == mgtFermata ? dynamic_cast<CMidiFermata*>(group) : nullptr;
        if (!fermata || fermata == excluded)
            continue;
        const long end = fermata->GetAbsEndTime();
        // The time must lie strictly inside: at 960, a fermata from 480 to 1920 counts, but one
        // that ends or starts at 960 does not. Of several, the one that ends last wins.
        if (fermata->GetAbsStartTime() < time && time < end && (!best || end > bestEnd)) {
            best = fermata;
            bestEnd = end;
        }
    }
    return best;
}

// A result of 0 means no slowing: GetPlace then refuses, and RecalculateGroup removes the tempos.
int CMidiFermata::GetPercentage() const {
    if (!m_pChunk || m_pChunk->GetFermata() == 0)
        return 0;
    // The top bit of the value says the fermata plays no tempo of its own.
    const int value = m_pChunk->GetFermataValue();
    return (value & 0x80) ? 0 : value & 0x7F;
}

// The start is counted from the measure, not from the beginning of the piece, and start and length
// are to be used only when this returns true.
bool CMidiFermata::GetPlace(CMidiMeasure*& measure, long& start, long& length) const {
    measure = MidiMeasureOfDurationChunk(m_pChunk);
    if (GetPercentage() < 1 || !measure || !measure->GetSystem() || !TempoMeasureOf(measure))
        return false;
    length = CScore2Midi::GetMidiDuration(m_pChunk, measure, start);
    return length > 0;
}

// Asks nothing about the percentage, unlike GetPlace. Without a measure both this and the end are
// 0, so such a fermata encloses no time.
long CMidiFermata::GetAbsStartTime() const {
    CMidiMeasure* measure = MidiMeasureOfDurationChunk(m_pChunk);
    if (!measure || !measure->GetSystem())
        return 0;
    long start = 0;
    CScore2Midi::GetMidiDuration(m_pChunk, measure, start);
    return measure->GetSystem()->GetStartTime() + start;
}

long CMidiFermata::GetAbsEndTime() const {
    CMidiMeasure* measure = MidiMeasureOfDurationChunk(m_pChunk);
    if (!measure || !measure->GetSystem())
        return 0;
    long start = 0;
    const long length = CScore2Midi::GetMidiDuration(m_pChunk, measure, start);
    return measure->GetSystem()->GetStartTime() + start + length;
}

namespace {

// Percent of a tempo to the nearest beat, halves up, and never below one beat a minute.
long SlowedBPM(int percentage, long bpm) {
    // 50 percent of 121 is 60.5 and gives 61; 1 percent of 40 would round to 0 and gives 1.
    return std::max(1L, (percentage * bpm + 50) / 100);
}

long BPMOrDefault(const CMidiTempo* tempo, const CMidi* midi) {
    if (!tempo && midi)
        tempo = midi->GetDefaultTempoEvent();
    return tempo ? tempo->GetBPM() : CMidiTempo::MidiTempoToBPM(CMidiTempo::kDefaultTempo);
}

} // namespace

// Worked out from the tempo before the fermata rather than read from its start event, so an inner
// fermata gets the right value even if the outer one has not been recalculated yet. It is -1 when
// the fermata plays no tempo.
int CMidiFermata::GetEffectiveBPM() const {
    CMidiMeasure* measure = nullptr;
    long start = 0;
    long length = 0;
    if (!GetPlace(measure, start, length))
        return -1;
    CMidiTrack* tempoTrack = TempoMeasureOf(measure)->GetTrack();
    const long t0 = measure->GetSystem()->GetStartTime() + start;
    const CMidiTempo* before = GetLastTempo(tempoTrack, m_pStartTempo, t0);
    return static_cast<int>(SlowedBPM(GetPercentage(), BPMOrDefault(before, MidiOfMeasure(measure))));
}

void CMidiFermata::GetUsedMeasures(std::vector<CMidiMeasure*>& measures) const {
    measures.clear();
    CMidiMeasure* measure = MidiMeasureOfDurationChunk(m_pChunk);
    if (!measure)
        return;
    measures.push_back(measure);
    if (CMidiMeasure* tempo = TempoMeasureOf(measure); tempo && tempo != measure)
        measures.push_back(tempo);
}

void CMidiFermata::Reassociate() {
    CMidiNoteGroup::Reassociate();
    ReassociateNotes();
}

// When something else removes one of the tempos, the group must forget it, or it would later move
// or delete an event that is gone.
void CMidiFermata::RemoveAutomaticEvent(CMidiTrackEvent* event) {
    if (m_bRemoving || !event)
        return;
    if (event == m_pStartTempo)
        m_pStartTempo = nullptr;
    if (event == m_pEndTempo)
        m_pEndTempo = nullptr;
}

// The measure passed in is ignored, since the place of both tempos follows from the chunk alone.
void CMidiFermata::RecalculateGroup(CMidiMeasure*) {
    CMidiMeasure* measure = nullptr;
    long start = 0;
    long length = 0;
    if (!GetPlace(measure, start, length)) {
        RemoveTempos();
        return;
    }
    CMidiTrack* tempoTrack = TempoMeasureOf(measure)->GetTrack();
    CMidi* midi = MidiOfMeasure(measure);
    const long t0 = measure->GetSystem()->GetStartTime() + start;
    const long t1 = t0 + length;
    const CMidiTempo* before = GetLastTempo(tempoTrack, m_pStartTempo, t0);
    // Looked up at the end, so a tempo change under the fermata is respected: with 120 before and
    // 90 marked inside it, the music goes on at 90.
    const CMidiTempo* after = GetLastTempo(tempoTrack, m_pStartTempo, t1);
    if (!after)
        after = before;
    const long beforeBPM = BPMOrDefault(before, midi);
    const long afterBPM = BPMOrDefault(after, midi);
    const long slow = SlowedBPM(GetPercentage(), beforeBPM);
    long restore = after ? after->GetTempo()
                         : (midi && midi->GetDefaultTempoEvent() ? midi->GetDefaultTempoEvent()->GetTempo()
                                                                 : CMidiTempo::kDefaultTempo);
    // A fermata that ends inside a longer one returns to the longer one's slow tempo.
    if (CMidiFermata* outer = GetEffectiveFermata(tempoTrack, this, t1)) {
        // If the longer fermata slows 120 to 60, the shorter one returns to 60 and not to 120. An
        // outer tempo that isn't slower changes nothing.
        const int outerBPM = outer->GetEffectiveBPM();
        if (outerBPM > 0 && outerBPM < afterBPM)
            restore = CMidiTempo::BPMToMidiTempo(outerBPM);
    }
    // The flags differ for the sake of barlines: a start on one goes to the bar that begins there,
    // an end to the bar that closes there.
    if (CMidiTempo* first = PutTempo(tempoTrack, t0, m_pStartTempo, false))
        first->SetBPM(slow);
    if (CMidiTempo* back = PutTempo(tempoTrack, t1, m_pEndTempo, true))
        back->SetTempo(restore);
}

void CMidiFermata::MarkAllForRecalculation() {
    if (CMidiMeasure* measure = MidiMeasureOfDurationChunk(m_pChunk))
        measure->MarkForRecalculation(false);
}

void CMidiFermata::MarkMeasureForRecalculation(CMidiMeasure*) {
    MarkAllForRecalculation();
}

// ---- velocity as modulation

CMidiVelocityAsMod::~CMidiVelocityAsMod() {
    RemoveModWheel();
    if (CDurationChunk* chunk = std::exchange(m_pChunk, nullptr))
        UnlinkChunk(chunk, this, kVelocityAsModLink);
}

// As with the fermata, the old event goes before the group changes chunks, and the notes are read
// again even when the chunk is the same.
void CMidiVelocityAsMod::SetCorrespondingScoreDurationChunk(CDurationChunk* chunk) {
    if (chunk != m_pChunk) {
        RemoveModWheel();
        MoveGroupToChunk(this, m_pChunk, chunk, kVelocityAsModLink);
    }
    ReassociateNotes();
}

void CMidiVelocityAsMod::ReassociateNotes() {
    TakeNotesOfChunk(this, m_pChunk);
    // Emptying the note list can take the group out of its measure, so it is added back, even when
    // the chunk has no MIDI notes.
    if (CMidiMeasure* measure = MidiMeasureOfDurationChunk(m_pChunk))
        measure->AddGroup(this);
}

void CMidiVelocityAsMod::RemoveModWheel() {
    if (CMidiControlEvent* wheel = m_pModWheel) {
        m_bRemoving = true;
        m_pModWheel = nullptr;
        DeleteTrackEvent(wheel);
        m_bRemoving = false;
    }
}

void CMidiVelocityAsMod::Reassociate() {
    CMidiNoteGroup::Reassociate();
    ReassociateNotes();
}

// During RemoveModWheel the member is already cleared, so only a removal from elsewhere has to be
// noted here.
void CMidiVelocityAsMod::RemoveAutomaticEvent(CMidiTrackEvent* event) {
    if (!m_bRemoving && event && event == m_pModWheel)
        m_pModWheel = nullptr;
}

// Turns the average velocity of the chunk's notes into one modulation event at the chunk's start.
// Like the fermata, it takes its measure from the chunk and not from the argument.
void CMidiVelocityAsMod::RecalculateGroup(CMidiMeasure*) {
    CMidiMeasure* measure = MidiMeasureOfDurationChunk(m_pChunk);
    CNoteBaseChunk* first = m_pChunk && m_pChunk->CanHoldNotes() ? m_pChunk->GetFirstNote() : nullptr;
    int sum = 0;
    int count = 0;
    CMidiNote* firstMidi = nullptr;
    if (first)
        for (CNoteBaseChunk* chunk = first; chunk; chunk = m_pChunk->GetNextNote(chunk))
            if (CMidiNote* note = chunk->GetCorrespondingMidiNote()) {
                if (!firstMidi)
                    firstMidi = note;
                sum += note->GetVelocity();
                ++count;
            }
    // With no note to average there is nothing to send; this also keeps the division by count and
    // the use of firstMidi below valid.
    if (!measure || !measure->GetTrack() || !measure->GetSystem() || count == 0) {
        RemoveModWheel();
        return;
    }
    long start = 0;
    CScore2Midi::GetMidiDuration(m_pChunk, measure, start);
    if (!m_pModWheel)
        m_pModWheel = new CMidiControlEvent(NewEventID(measure));
    m_pModWheel->SetAutomaticOwner(this);
    // If the event can't be placed and stands in no measure, nobody else holds it, so the member
    // is emptied and the event deleted here.
    if (!measure->GetTrack()->MoveEvent(m_pModWheel, measure->GetSystem()->GetStartTime() + start, false) &&
        !m_pModWheel->GetMeasure()) {
        CMidiControlEvent* lost = m_pModWheel;
        m_pModWheel = nullptr;
        lost->SetAutomaticOwner(nullptr);
        delete lost;
        return;
    }
    m_pModWheel->SetControllerNumber(kModulationWheel);
    m_pModWheel->SetInstrument(firstMidi->GetInstrument());
    // The average is truncated before scaling: velocities 80 and 101 average to 90, and 90 * 16383
    // / 128 gives 11519. Velocity 127 gives 16255, within the 14-bit range of the controller.
    m_pModWheel->SetValue(sum / count * 16383 / 128);
}

} // namespace nv
