/*
 * Builds a private model from marked events, and later replays it into a destination or removes
 * marked events, editing the destination through score operators. A copy fills a new model bar by
 * bar and swaps it in only on success. A paste opens its operators, maps tracks, prepares bars,
 * maps instruments and then inserts events; that order matters because the later steps read the
 * track map. The maps are shared scratch state: tracks lead from clipboard to source while copying
 * and to destination while pasting, instruments from source to clipboard and then from clipboard
 * to destination.
 */
#include "Source/MIDI/MidiClipboard.h"

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTextEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Staff.h"

#include <algorithm>
#include <optional>
#include <set>

namespace nv {

namespace {

// Note-offs and end events go with their notes; the end of a track belongs to the track.
bool IsClipboardSkipped(const CMidiTrackEvent* event) {
    if (dynamic_cast<const CMidiDurationEndEvent*>(event) || event->GetEventType() == CMidiTrackEvent::MidiNoteOff)
        return true;
    return event->GetEventType() == CMidiTrackEvent::MidiMeta &&
           event->GetEventSubType() == CMidiMetaEvent::MetaEndOfTrack;
}

// A note that continues a tie from an earlier note.
bool IsClipboardTieContinuation(const CMidiTrackEvent* event) {
    // The cast gives null for anything but a note, so other events are never continuations.
    const auto* note = dynamic_cast<const CMidiNote*>(event);
    return note && note->GetPrevTiedNote();
}

bool IsClipboardEndOfTrack(const CMidiTrackEvent* event) {
    return event->GetEventType() == CMidiTrackEvent::MidiMeta &&
           event->GetEventSubType() == CMidiMetaEvent::MetaEndOfTrack;
}

// Where a cut or a move finds an event: a note as its whole tie chain (first is the chain's first note) from its
// start to the chain's end, any other event at its instant (first null). False for the events neither ever moves:
// program changes and the end of track (none).
struct CClipboardSpan {
    // Points into the measure's events and is not owned; an edit of the chain can make it stale.
    CMidiNote* first = nullptr;
    long start = 0;
    long end = 0;
};
// Any note of a chain yields the same span: with a note at 0 to 480 tied to one at 480 to 960,
// both give the first note, start 0 and end 960. Callers can therefore enter a chain at whichever
// note their walk meets.
std::optional<CClipboardSpan> ClipboardSpanOf(CMidiTrackEvent* event) {
    if (event->GetEventType() == CMidiTrackEvent::MidiProgramChange || IsClipboardEndOfTrack(event))
        return std::nullopt;
    auto* note = dynamic_cast<CMidiNote*>(event);
    CClipboardSpan span;
    span.first = note ? note->GetFirstTiedNote() : nullptr;
    // Start and end are absolute ticks as notated, so they compare directly with a paste's time
    // and length. An event that is no note gets end equal to start.
    span.start = span.first ? span.first->GetAbsDisplayTime() : event->GetAbsDisplayTime();
    span.end = span.first ? span.start + span.first->GetTotalDuration(MidiTimeDisplay) : span.start;
    return span;
}

// The instrument a channel event or an instrument-name text refers to, and the same event given another one.
CMidiInstrument* ClipboardInstrumentOf(const CMidiTrackEvent* event) {
    if (const auto* channel = dynamic_cast<const CMidiEvent*>(event))
        return channel->GetInstrument();
    if (const auto* name = dynamic_cast<const CMidiInstrumentNameText*>(event))
        return name->GetInstrument();
    return nullptr;
}

// Does nothing for events that carry no instrument, and accepts null for an event whose instrument
// has no counterpart.
void SetClipboardInstrument(CMidiTrackEvent* event, CMidiInstrument* instrument) {
    if (auto* channel = dynamic_cast<CMidiEvent*>(event))
        channel->SetInstrument(instrument);
    else if (auto* name = dynamic_cast<CMidiInstrumentNameText*>(event))
        name->SetInstrument(instrument);
}

// Asks about the kind of event, which ClipboardInstrumentOf cannot answer alone: its null may also
// mean a channel event without an instrument.
bool RefersToInstrument(const CMidiTrackEvent* event) {
    return dynamic_cast<const CMidiEvent*>(event) || dynamic_cast<const CMidiInstrumentNameText*>(event);
}

// The events of a measure as they stand now: the edits below change the list while it is walked.
std::vector<CMidiTrackEvent*> ClipboardEventsNow(const CMidiMeasure* measure) {
    // Returning by value makes the snapshot. The pointers in it are not protected, so a walk that
    // edits must ask IsStillInMeasure before it uses one.
    return measure->GetEvents();
}

// By address alone: the event may have been deleted by an edit of its chain.
bool IsStillInMeasure(const CMidiMeasure* measure, const CMidiTrackEvent* event) {
    // Only pointer values are compared; the event is never dereferenced here, which is what allows
    // a stale pointer to be passed.
    const std::vector<CMidiTrackEvent*>& events = measure->GetEvents();
    return std::find(events.begin(), events.end(), event) != events.end();
}

} // namespace

// The instrument list exists from the start, while the model stays null until a copy succeeds.
CMidiClipboard::CMidiClipboard() : m_pInstruments(new CInstrumentList(nullptr)) {}

CMidiClipboard::~CMidiClipboard() {
    // The events release their instruments, so the model goes first.
    delete m_pMidi;
    delete m_pInstruments;
    // Null except between BeginOperators and EndOperators.
    delete m_pOwnNoteOperator;
}

bool CMidiClipboard::IsEmpty() const {
    // The tests run from the outside in, so part 0 is asked for its systems only when a model with
    // a part exists.
    return !m_pMidi || m_pMidi->GetNumParts() == 0 || m_pMidi->GetPart(0)->GetNumSystems() == 0;
}

void CMidiClipboard::Clear() {
    // Back to the state after construction as far as the content goes: no model, an empty
    // instrument list, zero times. The model is deleted before the list it refers to, as in the
    // destructor. The touched measures of the last paste or delete stay available.
    m_nSourceTrackIndex = 0;
    delete m_pMidi;
    m_pMidi = nullptr;
    delete m_pInstruments;
    m_pInstruments = new CInstrumentList(nullptr);
    m_nStartTime = m_nLength = 0;
}

// ---- copying

CInstrumentList* CMidiClipboard::CreateInstrumentList(CInstrumentList* source) {
    // Clones the instruments in use and records each pair in m_InstrumentMap, which CopyEvent
    // reads to redirect cloned events. It therefore has to run before any event is copied.
    auto* list = new CInstrumentList(nullptr);
    // Cleared even when there is no source list, so that no pair from an earlier operation can be
    // found.
    m_InstrumentMap.clear();
    if (!source)
        return list;
    for (CMidiInstrument* instrument : source->GetInstruments()) {
        // Unused instruments are left out of both the list and the map.
        if (instrument->GetUseCount() == 0)
            continue;
        CMidiInstrument* copy = instrument->Clone();
        list->AddInstrument(copy);
        m_InstrumentMap[instrument] = copy;
    }
    return list;
}

// The caller owns the returned model and the list until TakeCopy accepts or deletes them.
CMidi* CMidiClipboard::CreateModel(CMidiPart* source, CInstrumentList* list) {
    auto* midi = new CMidi;
    midi->ClearMidi();
    // Event times are in ticks, which mean something only relative to the division, so the
    // clipboard takes over the source's.
    midi->SetDivision(source->GetMidi() ? source->GetMidi()->GetDivision() : CMidi::kDefaultDivision);
    // Model and list are linked both ways.
    midi->SetOtherInstrumentList(list);
    list->SetOtherMidi(midi);
    CMidiPart* part = midi->InsertNewPart(0);
    part->SetID(source->GetID());
    if (CMidiTrack* tempo = part->GetTempoTrack(); tempo && source->GetTempoTrack())
        tempo->SetID(source->GetTempoTrack()->GetID());
    return midi;
}

bool CMidiClipboard::TakeCopy(bool copied, CMidi* midi, CInstrumentList* list) {
    // The old model is still in place here. Both maps are emptied because they hold pointers to
    // the tracks and instruments just deleted.
    if (!copied) {
        delete midi;
        delete list;
        m_InstrumentMap.clear();
        m_TrackMap.clear();
        return false;
    }
    // The old content goes only now that its replacement is complete, again with the model before
    // its list.
    delete m_pMidi;
    delete m_pInstruments;
    m_pMidi = midi;
    m_pInstruments = list;
    // Reads m_pMidi, so it must follow the assignment.
    UpdateClipboardTimes();
    return true;
}

bool CMidiClipboard::CopyPart(CMidiPart* part) {
    if (!part || !part->GetMidi())
        return false;
    // Kept so that a failed copy leaves the index belonging to the content that stays in the
    // clipboard.
    const int oldSourceIndex = m_nSourceTrackIndex;
    CInstrumentList* list = CreateInstrumentList(part->GetMidi()->GetInstrumentList());
    CMidi* midi = CreateModel(part, list);
    const bool copied = CopyPartInternal(part, midi->GetPart(0));
    if (!copied)
        m_nSourceTrackIndex = oldSourceIndex;
    return TakeCopy(copied, midi, list);
}

// Finds the outermost systems and tracks with something to copy, creates the empty tracks and bars
// for that block, then fills them. Bars and tracks without marks inside the block are kept, which
// preserves the spacing of the copied events.
bool CMidiClipboard::CopyPartInternal(CMidiPart* source, CMidiPart* clipboardPart) {
    CMidiSystem* first = nullptr;
    for (CMidiSystem* s = source->GetFirstSystem(); s && !first; s = s->GetNextSystem())
        if (s->HasToCopy(nullptr, nullptr))
            first = s;
    CMidiSystem* last = nullptr;
    for (CMidiSystem* s = source->GetLastSystem(); s && !last; s = s->GetPrevSystem())
        if (s->HasToCopy(nullptr, nullptr))
            last = s;
    if (!first || !last)
        return false;

    // The range starts out inverted, from the track count down to 0, so the first system that
    // reports tracks sets both ends. If one system reports 2 to 3 and another 3 to 5, the result
    // is 2 to 5. If none reports a highest track above 0, the range stays inverted and only the
    // tempo track is copied.
    int lowest = source->GetNumTracks(false);
    int highest = 0;
    for (CMidiSystem* s = first;; s = s->GetNextSystem()) {
        int low = 0;
        int high = 0;
        if (s->HasToCopy(&low, &high) && high > 0) {
            lowest = std::min(lowest, low);
            highest = std::max(highest, high);
        }
        if (s == last)
            break;
    }
    m_nSourceTrackIndex = lowest;

    m_TrackMap.clear();
    // The tempo track came with the new part, so it is only mapped, and the loop below leaves it
    // out.
    m_TrackMap[clipboardPart->GetTempoTrack()] = source->GetTempoTrack();
    for (int i = lowest; i <= highest && i < source->GetNumTracks(false); ++i) {
        CMidiTrack* track = source->GetTrack(static_cast<unsigned>(i));
        if (!track || track->IsTempoTrack())
            continue;
        // Appending in source order keeps the tracks adjacent: source tracks 2 to 4 become
        // clipboard tracks 1 to 3 after the tempo track. PrepareTracks relies on that when it
        // counts destinations upwards.
        auto* copy = new CMidiTrack(track->GetID(), clipboardPart, false);
        clipboardPart->AppendTrack(copy);
        m_TrackMap[copy] = track;
    }
    // Needs all tracks in place, since it gives each of them a measure per system; the filling
    // below in turn needs those measures.
    CreateMeasures(source, clipboardPart, first, last);
    for (int i = 0; i < clipboardPart->GetNumTracks(false); ++i) {
        CMidiTrack* target = clipboardPart->GetTrack(static_cast<unsigned>(i));
        auto mapped = m_TrackMap.find(target);
        if (mapped != m_TrackMap.end() && mapped->second)
            CopyTrackInternal(mapped->second, target, first, last);
    }
    return true;
}

// Rebuilds the systems from first to last, both included, with their signatures. Each clipboard
// track gets exactly one measure in each system, which is what lets the copy loops advance source
// and clipboard in step.
void CMidiClipboard::CreateMeasures(CMidiPart*, CMidiPart* clipboardPart, CMidiSystem* first, CMidiSystem* last) {
    int index = 0;
    for (CMidiSystem* s = first; s; s = s->GetNextSystem(), ++index) {
        CMidiSystem* system = clipboardPart->InsertNewSystem(s->GetID(), index, false);
        system->SetSignature(s->GetSignature());
        for (int i = 0; i < clipboardPart->GetNumTracks(false); ++i) {
            CMidiTrack* track = clipboardPart->GetTrack(static_cast<unsigned>(i));
            auto mapped = m_TrackMap.find(track);
            // A track without a source measure in this system still gets a measure, with ID 0, so
            // the tracks do not drift apart.
            const CMidiMeasure* sourceMeasure =
                mapped != m_TrackMap.end() && mapped->second ? s->GetMeasureByTrack(mapped->second) : nullptr;
            track->AppendMeasure(new CMidiMeasure(sourceMeasure ? sourceMeasure->GetID() : 0), system);
        }
        if (s == last)
            break;
    }
}

void CMidiClipboard::CopyTrackInternal(CMidiTrack* source, CMidiTrack* target, CMidiSystem* first, CMidiSystem* last) {
    CMidiMeasure* into = target->GetFirstMeasure();
    // System and clipboard measure advance together. Where the source has no measure, the
    // clipboard bar stays empty but is still counted.
    for (CMidiSystem* s = first; s && into; s = s->GetNextSystem(), into = into->GetNextMeasure()) {
        if (CMidiMeasure* from = s->GetMeasureByTrack(source))
            CopyMeasureInternal(from, into);
        if (s == last)
            break;
    }
}

// True if at least one event arrived in the target; a measure whose marked events are all filtered
// out by CopyEvent gives false.
bool CMidiClipboard::CopyMeasureInternal(CMidiMeasure* source, CMidiMeasure* target) {
    bool copied = false;
    for (CMidiTrackEvent* event : ClipboardEventsNow(source))
        if (event->IsToCopy() && CopyEvent(event, target))
            copied = true;
    return copied;
}

CMidiTrackEvent* CMidiClipboard::CopyEvent(CMidiTrackEvent* event, CMidiMeasure* target) {
    // A chain is copied through its first note with its total duration, so its continuations are
    // passed over. Whether a chain is copied thus depends on the mark of its first note alone.
    if (event->IsAutomatic() || IsClipboardTieContinuation(event) || IsClipboardSkipped(event))
        return nullptr;
    CMidiTrackEvent* clone = event->Clone();
    if (!clone)
        return nullptr;
    // The clipboard holds events as notated.
    clone->SetTimes(event->GetDisplayTime(), event->GetDisplayTime());
    if (RefersToInstrument(clone)) {
        // The lookup uses the source event, whose instrument is the map's key. Without a
        // counterpart the clone gets null rather than keeping a pointer into the source model.
        auto mapped = m_InstrumentMap.find(ClipboardInstrumentOf(event));
        SetClipboardInstrument(clone, mapped != m_InstrumentMap.end() ? mapped->second : nullptr);
    }
    if (auto* note = dynamic_cast<CMidiNote*>(clone)) {
        const auto* original = static_cast<const CMidiNote*>(event);
        // The note's time within its bar is added to the start of the clipboard bar: 480 in a bar
        // that starts at 1920 gives 2400. The source's own absolute time would be wrong, as the
        // clipboard's first bar is the first one copied.
        const long start = event->GetDisplayTime() + target->GetSystem()->GetStartTime();
        if (!target->GetTrack()->MoveNote(note, start, original->GetTotalDuration(MidiTimeDisplay))) {
            // A note that ended up in no measure has no owner but this method, so it is deleted.
            // If it does sit in a measure, it belongs to the model and counts as copied.
            if (!note->GetMeasure()) {
                delete note;
                return nullptr;
            }
        }
        return note;
    }
    // A refused clone was not taken over by the measure and is deleted here.
    if (!target->InsertEvent(clone)) {
        delete clone;
        return nullptr;
    }
    return clone;
}

// Like CopyPart, but the block of bars is found from this track's measures alone, and at most one
// track is added beside the tempo track.
bool CMidiClipboard::CopyTrack(CMidiTrack* track) {
    CMidiPart* part = track ? track->GetPart() : nullptr;
    if (!part || !part->GetMidi())
        return false;
    CMidiMeasure* firstMeasure = nullptr;
    for (CMidiMeasure* m = track->GetFirstMeasure(); m && !firstMeasure; m = m->GetNextMeasure())
        if (m->HasToCopy())
            firstMeasure = m;
    CMidiMeasure* lastMeasure = nullptr;
    for (CMidiMeasure* m = track->GetLastMeasure(); m && !lastMeasure; m = m->GetPrevMeasure())
        if (m->HasToCopy())
            lastMeasure = m;
    if (!firstMeasure || !lastMeasure || !firstMeasure->GetSystem() || !lastMeasure->GetSystem())
        return false;

    CInstrumentList* list = CreateInstrumentList(part->GetMidi()->GetInstrumentList());
    CMidi* midi = CreateModel(part, list);
    CMidiPart* clipboardPart = midi->GetPart(0);
    m_TrackMap.clear();
    m_TrackMap[clipboardPart->GetTempoTrack()] = part->GetTempoTrack();
    // The tempo track is copied into the clipboard's own tempo track. For any other track, that
    // one stays without copied events and the copy goes into an appended track.
    CMidiTrack* target = clipboardPart->GetTempoTrack();
    if (!track->IsTempoTrack()) {
        target = new CMidiTrack(track->GetID(), clipboardPart, false);
        clipboardPart->AppendTrack(target);
        m_TrackMap[target] = track;
    }
    CreateMeasures(part, clipboardPart, firstMeasure->GetSystem(), lastMeasure->GetSystem());
    const bool copied = CopyOneTrackInternal(track, target);
    // Set only on success, so a failed copy keeps the index of the old content.
    if (copied)
        m_nSourceTrackIndex = track->GetIndex();
    return TakeCopy(copied, midi, list);
}

bool CMidiClipboard::CopyOneTrackInternal(CMidiTrack* source, CMidiTrack* target) {
    // Bar by bar from the first measure with something to copy, into the clipboard track's measures.
    CMidiMeasure* from = source->GetFirstMeasure();
    while (from && !from->HasToCopy())
        from = from->GetNextMeasure();
    // The clipboard track has just as many measures as CreateMeasures made, so the walk ends at
    // the last bar with something to copy.
    bool copied = false;
    for (CMidiMeasure* into = target->GetFirstMeasure(); from && into;
         from = from->GetNextMeasure(), into = into->GetNextMeasure())
        if (CopyMeasureInternal(from, into))
            copied = true;
    return copied;
}

// Sets the start and length that later pastes calculate with. Tracks running from 480 to 1900 and
// from 960 to 2880 give start 480 and length 2400. Without events both stay 0.
void CMidiClipboard::UpdateClipboardTimes() {
    m_nStartTime = m_nLength = 0;
    CMidiPart* part = m_pMidi && m_pMidi->GetNumParts() > 0 ? m_pMidi->GetPart(0) : nullptr;
    if (!part)
        return;
    bool any = false;
    long earliest = 0;
    long latest = 0;
    for (int i = 0; i < part->GetNumTracks(false); ++i) {
        const CMidiTrack* track = part->GetTrack(static_cast<unsigned>(i));
        const CMidiTrackEvent* first = track->GetNextEvent(nullptr);
        const CMidiTrackEvent* last = track->GetPrevEvent(nullptr);
        if (!first || !last)
            continue;
        const long a = first->GetAbsTime();
        const long b = last->GetAbsTime();
        // The first track with events sets both values; a plain minimum against the initial 0
        // would always give 0.
        earliest = any ? std::min(earliest, a) : a;
        latest = any ? std::max(latest, b) : b;
        any = true;
    }
    if (any) {
        m_nStartTime = earliest;
        m_nLength = latest - earliest;
    }
}

// ---- operators

void CMidiClipboard::BeginOperators(CMidiPart* part, CScoreOperator* main, bool noteOperatorOwnStep,
                                    unsigned stepName) {
    // Opens the main step first and, if asked, a second step for notes inside it. Each call must
    // be matched by EndOperators, which closes the steps and frees the extra operator.
    CMidi* midi = part->GetMidi();
    m_pMainOperator = main;
    m_pMainOperator->BeginOperation(stepName);
    m_pNoteOperator = main;
    m_bNoteStepOpen = false;
    if (noteOperatorOwnStep) {
        // It shares the document and the ID generator of the destination, so what it creates gets
        // IDs from the same source as everything else in the model.
        m_pOwnNoteOperator = new CScoreOperator(main->GetDocument(), nullptr, midi ? midi->GetIDGen() : nullptr);
        m_pOwnNoteOperator->BeginOperation(0);
        m_pNoteOperator = m_pOwnNoteOperator;
        m_bNoteStepOpen = true;
    }
}

void CMidiClipboard::EndOperators(bool success) {
    // The inner note step is closed before the main one, the reverse of the order of opening. Both
    // get the same outcome, so notes and other events are kept or taken back together.
    if (m_bNoteStepOpen) {
        if (success)
            m_pNoteOperator->FinishOperation();
        else
            m_pNoteOperator->CancelOperation();
    }
    if (success)
        m_pMainOperator->FinishOperation();
    else
        m_pMainOperator->CancelOperation();
    // Must come after the note step is closed, as m_pNoteOperator may point to this object. The
    // pointers are then reset; PasteInternal takes a null main operator as a sign that no step is
    // open.
    delete m_pOwnNoteOperator;
    m_pOwnNoteOperator = nullptr;
    m_pMainOperator = m_pNoteOperator = nullptr;
    m_bNoteStepOpen = false;
}

// Null is ignored, so callers can pass the result of a measure lookup directly. The set decides
// whether the measure is new; the vector keeps the order.
void CMidiClipboard::Touch(CMidiMeasure* measure) {
    if (measure && m_TouchedSet.insert(measure).second)
        m_TouchedMeasures.push_back(measure);
}

void CMidiClipboard::ClearTouched() {
    m_TouchedMeasures.clear();
    m_TouchedSet.clear();
}

void CMidiClipboard::SortTouched() {
    // The edits add measures track by track, and a cut may add one before the pasted range. The
    // stable sort leaves measures that compare equal in the order they were added.
    std::stable_sort(m_TouchedMeasures.begin(), m_TouchedMeasures.end(), MidiMeasureComparer);
}

// ---- pasting

bool CMidiClipboard::Paste(CMidiPart* part, int repetitions, long time, int trackIndex, MidiPasteMode mode,
                           bool allToOneTrack, bool newTracks) {
    // Every change goes through the destination's operator; a model without one is not edited.
    CMidi* midi = part ? part->GetMidi() : nullptr;
    // Tested before any step is opened, so a refused paste has nothing to cancel.
    if (IsEmpty() || !midi || !midi->GetOperator())
        return false;
    BeginOperators(part, midi->GetOperator(), part->GetCorrespondingPart() != nullptr, kStepPaste);
    const bool pasted = PasteInternal(part, repetitions, time, trackIndex, mode, allToOneTrack, newTracks);
    // On failure this cancels the step, including tracks and bars that the preparation had already
    // inserted.
    EndOperators(pasted);
    return pasted;
}

bool CMidiClipboard::PasteInternal(CMidiPart* part, int repetitions, long time, int trackIndex, MidiPasteMode mode,
                                   bool allToOneTrack, bool newTracks) {
    // Checked here as well because callers with steps of their own enter at this point.
    if (IsEmpty() || !m_pMainOperator)
        return false;
    if (!PrepareTracks(part, trackIndex, allToOneTrack, newTracks))
        return false;
    if (!PrepareMeasures(part, repetitions, time, mode))
        return false;
    GenerateInstrumentMapping(m_pInstruments, part);
    for (int r = 0; r < repetitions; ++r)
        PasteAll(time + r * m_nLength);
    return true;
}

// Fills m_TrackMap with a destination for each clipboard track that has one. Clipboard tracks
// without an entry are skipped by all later steps.
bool CMidiClipboard::PrepareTracks(CMidiPart* part, int trackIndex, bool allToOneTrack, bool newTracks) {
    m_TrackMap.clear();
    CMidiPart* clipboardPart = m_pMidi->GetPart(0);
    const int n = part->GetNumTracks(false);
    // d is the next destination index and n the track count before any insertion. With 4 tracks,
    // new tracks start at index 4.
    int d = newTracks ? n : trackIndex;
    for (int i = 1; i < clipboardPart->GetNumTracks(false); ++i) {
        // Without new tracks, clipboard tracks that would fall past the last destination are
        // dropped: with 4 tracks and trackIndex 3, only the first one finds a place.
        if (d >= n && !newTracks)
            break;
        CMidiTrack* destination = nullptr;
        if (d >= n) {
            // New tracks go in at the old end of the list, so with all-to-one each one lands in front of the last.
            destination = CMidiTrack::OpInsert(m_pMainOperator, part, newTracks && allToOneTrack ? n : d, CString());
            if (!destination)
                return false;
        } else if (d >= 0) {
            // A negative index maps nothing.
            destination = part->GetTrack(static_cast<unsigned>(d));
        }
        if (destination)
            m_TrackMap[clipboardPart->GetTrack(static_cast<unsigned>(i))] = destination;
        // With all-to-one the index stays put, so several clipboard tracks can share one
        // destination. CutAllTracks and Touch allow for such repeats.
        if (!allToOneTrack)
            ++d;
    }
    // Tempo events go to the tempo track whatever trackIndex is.
    m_TrackMap[clipboardPart->GetTempoTrack()] = part->GetTempoTrack();
    return true;
}

bool CMidiClipboard::PrepareMeasures(CMidiPart* part, int repetitions, long time, MidiPasteMode mode) {
    // With a clipboard length of 1920, two repetitions at 3840 give a length of 3840. Adding or
    // replacing then needs bars up to 7680; moving in a part of 9600 ticks needs them up to 13440,
    // since its last events shift too.
    const long length = static_cast<long>(repetitions) * m_nLength;
    long upTo = time;
    if (mode == MidiPasteAdd || mode == MidiPasteReplace)
        upTo = time + length;
    else if (mode == MidiPasteMove)
        upTo = part->GetTotalTicks() + length;
    // The bars have to exist before events are cut or moved, because those edits look up the
    // measures they write to.
    if (!part->OpCreateSystemForTime(m_pMainOperator, upTo, true))
        return false;
    if (!part->OpRemoveMultiRestFromRange(m_pMainOperator, time, length))
        return false;
    ClearTouched();
    if (mode == MidiPasteReplace) {
        // Cutting comes first and may itself touch a bar before the range, where a shortened note
        // begins; TouchRange adds the range's own bars.
        CutAllTracks(time, length);
        TouchRange(part, time, length);
    } else if (mode == MidiPasteMove) {
        MovePart(time, length, part);
    } else {
        TouchRange(part, time, length);
    }
    SortTouched();
    return true;
}

void CMidiClipboard::TouchRange(CMidiPart* part, long time, long length) {
    // Both ends are included, so the system that holds time + length is listed even if it only
    // begins there.
    CMidiSystem* first = part->GetSystemForTime(time, false);
    CMidiSystem* last = part->GetSystemForTime(time + length, false);
    if (!first || !last)
        return;
    for (const auto& [clipboardTrack, destination] : m_TrackMap) {
        if (!destination)
            continue;
        for (CMidiSystem* s = first; s; s = s->GetNextSystem()) {
            Touch(s->GetMeasureByTrack(destination));
            if (s == last)
                break;
        }
    }
}

CMidiTrack* CMidiClipboard::GetTrackForInstrument(CMidiInstrument* instrument) const {
    CMidiPart* part = m_pMidi && m_pMidi->GetNumParts() > 0 ? m_pMidi->GetPart(0) : nullptr;
    for (int i = 0; part && i < part->GetNumTracks(false); ++i) {
        CMidiTrack* track = part->GetTrack(static_cast<unsigned>(i));
        if (track->GetInstrumentUsage(instrument) != 0)
            return track;
    }
    return nullptr;
}

// In a model with a score, an instrument is taken from the staff of the destination track its
// clipboard track is mapped to. Otherwise the destination's instrument on the same channel is
// used, or a new one inserted. It must run after PrepareTracks because of the first case.
void CMidiClipboard::GenerateInstrumentMapping(CInstrumentList* clipboardList, CMidiPart* destination) {
    m_InstrumentMap.clear();
    CMidi* midi = destination->GetMidi();
    CInstrumentList* destinationList = midi->GetInstrumentList();
    const bool hasScore = midi->GetCorrespondingScore() != nullptr;
    for (CMidiInstrument* instrument : clipboardList->GetInstruments()) {
        if (instrument->GetUseCount() == 0)
            continue;
        if (hasScore) {
            CMidiTrack* track = GetTrackForInstrument(instrument);
            auto mapped = track ? m_TrackMap.find(track) : m_TrackMap.end();
            CStaff* staff =
                mapped != m_TrackMap.end() && mapped->second ? mapped->second->GetCorrespondingStaff() : nullptr;
            // No entry is made then, and PasteEvent gives the events of this instrument a null
            // one.
            if (!staff)
                continue;
            int voice = 0;
            instrument->GetCorrespondingScoreStaff(&voice);
            // A negative voice counts as voice 0.
            m_InstrumentMap[instrument] = staff->GetInstrument(voice < 0 ? 0 : voice, nullptr);
            continue;
        }
        CMidiInstrument* target =
            destinationList ? destinationList->GetInstrumentForChannel(instrument->GetChannel()) : nullptr;
        // Inserted through the main operator, so the new instrument is part of the same step as
        // the paste.
        if (!target)
            target = CMidiInstrument::OpInsert(m_pMainOperator, midi, instrument->GetBasicInstrument(),
                                               instrument->GetDevice(), instrument->GetChannel(),
                                               instrument->GetOwnPercussion(), instrument->GetLock());
        m_InstrumentMap[instrument] = target;
    }
}

// One repetition, with the earliest clipboard event landing at t.
void CMidiClipboard::PasteAll(long t) {
    CMidiPart* clipboardPart = m_pMidi->GetPart(0);
    for (int i = 0; i < clipboardPart->GetNumTracks(false); ++i) {
        CMidiTrack* track = clipboardPart->GetTrack(static_cast<unsigned>(i));
        auto mapped = m_TrackMap.find(track);
        if (mapped != m_TrackMap.end() && mapped->second)
            PasteTrack(t, track, mapped->second);
    }
}

void CMidiClipboard::PasteTrack(long t, CMidiTrack* clipboardTrack, CMidiTrack* destinationTrack) {
    CMidiMeasure* destination = destinationTrack->GetMeasureForTime(t, false);
    if (!destination)
        return;
    // The setting is switched off in every bar the walk enters, here and below, before events are
    // put into it.
    destination->OpChangeRepeatLastMeasure(m_pMainOperator, false);
    for (CMidiMeasure* from = clipboardTrack->GetFirstMeasure(); from; from = from->GetNextMeasure()) {
        for (CMidiTrackEvent* event : ClipboardEventsNow(from)) {
            // Shifts the clipboard's start to t: with start 480, an event at 720 pasted at 1920
            // lands at 2160.
            const long tick = event->GetAbsTime() + t - m_nStartTime;
            if (tick < 0)
                continue;
            // The destination only moves forward, so this depends on the clipboard's events coming
            // in ascending time. A bar's end is exclusive: tick 3840 belongs to the bar after one
            // that ends at 3840. When the bars run out, the rest of the track is not pasted.
            while (destination->GetSystem()->GetEndTime() <= tick) {
                destination = destination->GetNextMeasure();
                if (!destination)
                    return;
                destination->OpChangeRepeatLastMeasure(m_pMainOperator, false);
            }
            PasteEvent(tick - destination->GetSystem()->GetStartTime(), event, destination);
        }
    }
}

void CMidiClipboard::PasteEvent(long t, CMidiTrackEvent* event, CMidiMeasure* measure) {
    if (IsClipboardTieContinuation(event) || IsClipboardSkipped(event))
        return;
    // The destination's bars keep their own time signatures.
    if (event->GetEventType() == CMidiTrackEvent::MidiMeta &&
        event->GetEventSubType() == CMidiMetaEvent::MetaTimeSignature)
        return;
    if (event->GetEventType() == CMidiTrackEvent::MidiProgramChange && measure->GetCorrespondingScoreMeasure())
        return;
    // The inserted copy refers to the destination's instrument; the clipboard event gets its own back after.
    CMidiInstrument* own = ClipboardInstrumentOf(event);
    // Kept apart from the pointer, since an event may refer to no instrument and must still be
    // handled.
    const bool swap = RefersToInstrument(event);
    if (swap) {
        auto mapped = m_InstrumentMap.find(own);
        SetClipboardInstrument(event, mapped != m_InstrumentMap.end() ? mapped->second : nullptr);
    }
    if (auto* note = dynamic_cast<CMidiNote*>(event))
        note->OpInsertCopy(m_pNoteOperator, measure, t, note->GetTotalDuration(MidiTimeReal));
    else
        event->OpInsertCopy(m_pMainOperator, measure, t);
    // The map is keyed by clipboard instruments, so without this the next repetition would look up
    // a destination instrument, find nothing and insert the event with null.
    if (swap)
        SetClipboardInstrument(event, own);
}

// ---- replace mode

void CMidiClipboard::CutAllTracks(long time, long length) {
    // Several clipboard tracks may share a destination, which needs cutting only once.
    std::set<CMidiTrack*> done;
    for (const auto& [clipboardTrack, destination] : m_TrackMap)
        if (destination && done.insert(destination).second)
            CutTrack(time, length, destination);
}

void CMidiClipboard::CutTrack(long time, long length, CMidiTrack* track) {
    for (CMidiMeasure* m = track->GetMeasureForTime(time, false); m; m = m->GetNextMeasure()) {
        CutMeasure(time, length, m);
        // Stops at the bar that reaches the end of the range; a range that ends exactly on a
        // barline does not enter the next bar.
        if (time + length <= m->GetSystem()->GetEndTime())
            break;
    }
}

void CMidiClipboard::CutMeasure(long time, long length, CMidiMeasure* measure) {
    for (CMidiTrackEvent* event : ClipboardEventsNow(measure)) {
        if (!IsStillInMeasure(measure, event) || IsClipboardSkipped(event))
            continue;
        const auto* note = dynamic_cast<const CMidiNote*>(event);
        // Within a bar, the first note met stands for its chain. One tied over from an earlier bar
        // is still processed, because the walk starts at the bar holding time and would otherwise
        // miss a chain that began before it.
        if (note && note->GetPrevTiedNote() && note->GetPrevTiedNote()->GetMeasure() == measure)
            continue;
        CutEvent(time, length, event);
    }
}

void CMidiClipboard::CutEvent(long time, long length, CMidiTrackEvent* event) {
    const std::optional<CClipboardSpan> span = ClipboardSpanOf(event);
    if (!span)
        return;
    const auto [first, s, e] = *span;
    const long end = time + length;
    if (e < time || s > end)
        return;
    if (event->IsAutomatic()) {
        // Automatic events are taken out directly, not through an operator.
        event->RemoveSelfFromMeasure(event->GetMeasure(), true);
        return;
    }
    if (!first) {
        event->OpRemove(m_pMainOperator);
        return;
    }
    // The chain may begin in a bar before the range, which TouchRange would not list.
    Touch(first->GetMeasure());
    // Four cases, here for a range of 1920 to 3840. A note from 960 to 4800 is split into 960 to
    // 1920 and 3840 to 4800; one from 2400 to 4800 keeps only 3840 to 4800; one from 960 to 2400
    // ends at 1920; one from 2400 to 2880 is removed.
    if (s < time && e > end) {
        // The part after the range becomes a note of its own.
        if (CMidiMeasure* after = first->GetTrack()->GetMeasureForTime(end, false))
            first->OpInsertCopy(m_pNoteOperator, after, end - after->GetSystem()->GetStartTime(), e - end);
        first->OpChangeDuration(m_pNoteOperator, time - s);
    } else if (s >= time && e > end) {
        first->OpChangeTimeAndDuration(m_pNoteOperator, end, e - end);
    } else if (s < time) {
        first->OpChangeDuration(m_pNoteOperator, time - s);
    } else {
        first->OpRemove(m_pNoteOperator);
    }
}

// ---- move mode

void CMidiClipboard::MovePart(long time, long length, CMidiPart* part) {
    // The set holds bare pointers that are meaningful only during this one walk, so it is emptied
    // before and after.
    m_MovedNotes.clear();
    // All tracks of the part move, not just those pasted into, so that they stay aligned.
    for (int i = 0; i < part->GetNumTracks(false); ++i)
        MoveTrack(time, length, part->GetTrack(static_cast<unsigned>(i)));
    // Everything from the bar of the insertion on has moved.
    CMidiSystem* first = part->GetSystemForTime(time, false);
    for (int i = 0; first && i < part->GetNumTracks(false); ++i)
        for (CMidiSystem* s = first; s; s = s->GetNextSystem())
            Touch(s->GetMeasureByTrack(part->GetTrack(static_cast<unsigned>(i))));
    m_MovedNotes.clear();
}

void CMidiClipboard::MoveTrack(long time, long length, CMidiTrack* track) {
    // From the track's last measure back, so that a moved event lands in a measure already visited and every
    // event from time to the end of the track moves by the same length.
    for (CMidiMeasure* m = track->GetLastMeasure(); m; m = m->GetPrevMeasure()) {
        // Bars that end at or before time stay as they are. A note held over from one of them past
        // time is still found, through its continuation in a later bar.
        if (m->GetSystem()->GetEndTime() <= time)
            break;
        MoveMeasure(time, length, m);
    }
}

void CMidiClipboard::MoveMeasure(long time, long length, CMidiMeasure* measure) {
    // With the check in MoveTrack, this is true just for the bar that contains time.
    const bool straddles = measure->GetSystem()->GetStartTime() <= time;
    for (CMidiTrackEvent* event : ClipboardEventsNow(measure)) {
        if (!IsStillInMeasure(measure, event) || IsClipboardSkipped(event))
            continue;
        const auto* note = dynamic_cast<const CMidiNote*>(event);
        // In that bar a chain is taken at its last note. One that continues into a later bar was
        // already met there, as the walk runs backwards.
        if (note && straddles && note->GetNextTiedNote())
            continue;
        MoveEvent(time, length, event);
    }
}

void CMidiClipboard::MoveEvent(long time, long length, CMidiTrackEvent* event) {
    const std::optional<CClipboardSpan> span = ClipboardSpanOf(event);
    if (!span)
        return;
    const auto [first, s, e] = *span;
    if (e < time)
        return;
    if (event->IsAutomatic()) {
        event->RemoveSelfFromMeasure(event->GetMeasure(), true);
        return;
    }
    if (!first) {
        if (s >= time)
            event->OpChangeTime(m_pMainOperator, s + length);
        return;
    }
    // A chain is treated once: the walk may meet it again in a measure where its move or its rest landed.
    if (!m_MovedNotes.insert(first).second)
        return;
    if (s < time && e > time) {
        // The part from time on becomes a new note, length later. With time 1920 and length 960, a
        // note from 1440 to 2400 becomes 1440 to 1920 plus 2880 to 3360. The new note is recorded
        // as treated, otherwise meeting it again would shift it a second time.
        if (CMidiMeasure* after = first->GetTrack()->GetMeasureForTime(time + length, false))
            m_MovedNotes.insert(first->OpInsertCopy(m_pNoteOperator, after,
                                                    time + length - after->GetSystem()->GetStartTime(), e - time));
        first->OpChangeDuration(m_pNoteOperator, time - s);
    } else if (s >= time) {
        // The duration is unchanged: 1920 to 2400 becomes 2880 to 3360. A note that ends exactly
        // at time matches neither branch and stays.
        first->OpChangeTimeAndDuration(m_pNoteOperator, s + length, e - s);
    }
}

// ---- deleting

bool CMidiClipboard::DeleteFromPart(CMidiPart* part) {
    return part && Delete(part, nullptr);
}

bool CMidiClipboard::DeleteFromTrack(CMidiTrack* track) {
    return track && track->GetPart() && Delete(track->GetPart(), track);
}

// Removes the marked events of one track, or of the whole part when track is null.
bool CMidiClipboard::Delete(CMidiPart* part, CMidiTrack* track) {
    CMidi* midi = part->GetMidi();
    if (!midi || !midi->GetOperator())
        return false;
    // For a single track, its own staff decides whether notes get a separate step; for a part, its
    // corresponding part does.
    const bool mirrored = track ? track->GetCorrespondingStaff() != nullptr : part->GetCorrespondingPart() != nullptr;
    BeginOperators(part, midi->GetOperator(), mirrored, kStepCut);
    ClearTouched();
    if (track) {
        // One track is walked from its first bar to its last, so its touched measures are already
        // in order. A part is walked track by track and needs the sort.
        CutTrackInternal(track);
    } else {
        CutPartInternal(part);
        SortTouched();
    }
    EndOperators(true);
    return true;
}

void CMidiClipboard::CutPartInternal(CMidiPart* part) {
    for (int i = 0; i < part->GetNumTracks(false); ++i)
        CutTrackInternal(part->GetTrack(static_cast<unsigned>(i)));
}

void CMidiClipboard::CutTrackInternal(CMidiTrack* track) {
    for (CMidiMeasure* m = track->GetFirstMeasure(); m; m = m->GetNextMeasure())
        CutMeasure(m);
}

// Unlike the overload with a range, this one goes by the events' marks, and a chain is considered
// only at its first note.
void CMidiClipboard::CutMeasure(CMidiMeasure* measure) {
    bool removed = false;
    for (CMidiTrackEvent* event : ClipboardEventsNow(measure)) {
        if (!IsStillInMeasure(measure, event) || IsClipboardSkipped(event) || IsClipboardTieContinuation(event))
            continue;
        if (event->IsToCopy() && CutEvent(event))
            removed = true;
    }
    if (removed)
        Touch(measure);
}

bool CMidiClipboard::CutEvent(CMidiTrackEvent* event) {
    if (IsClipboardEndOfTrack(event))
        return false;
    // A default program change stays in place even when it is marked.
    if (const auto* change = dynamic_cast<const CMidiProgramChange*>(event); change && change->IsDefault())
        return false;
    if (event->IsAutomatic()) {
        event->RemoveSelfFromMeasure(event->GetMeasure(), true);
        return true;
    }
    if (dynamic_cast<CMidiNote*>(event))
        event->OpRemove(m_pNoteOperator);
    else
        event->OpRemove(m_pMainOperator);
    return true;
}

bool CMidiClipboard::CutPart(CMidiPart* part) {
    // The copy has to come first, as the deletion removes the very events it reads.
    CopyPart(part);
    return DeleteFromPart(part);
}

bool CMidiClipboard::CutTrack(CMidiTrack* track) {
    CopyTrack(track);
    DeleteFromTrack(track);
    return true;
}

} // namespace nv
