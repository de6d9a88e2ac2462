#include "Source/MIDI/Score2Midi.h"

#include "Source/IO/ENFRecordTags.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSysExEvent.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTextEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Operations/MidiEventAtoms.h"
#include "Source/Score/ArpeggioChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TempoChunks.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace nv {

bool CScore2Midi::m_bOn = false;

namespace {

// The tags of the score symbols the dispatch tells apart.
constexpr unsigned kS2MNote = MakeTag("note");
constexpr unsigned kS2MTabNote = MakeTag("tnot");
constexpr unsigned kS2MControl = MakeTag("ctrl");
constexpr unsigned kS2MPedal = MakeTag("pedl");
constexpr unsigned kS2MVisitingPedal = MakeTag("pdv~");
constexpr unsigned kS2MPedalStep = MakeTag("ped^");
constexpr unsigned kS2MVisitingPedalStep = MakeTag("lpv~");
constexpr unsigned kS2MDynamic = MakeTag("dyns");
constexpr unsigned kS2MChanPressure = MakeTag("chpr");
constexpr unsigned kS2MKeyPressure = MakeTag("kepr");
constexpr unsigned kS2MPitchBend = MakeTag("bend");
constexpr unsigned kS2MProgram = MakeTag("pchg");
constexpr unsigned kS2MMeta = MakeTag("meta");
constexpr unsigned kS2MSysEx = MakeTag("sysx");
constexpr unsigned kS2MTempoMark = MakeTag("temk");
constexpr unsigned kS2MTempoRubato = MakeTag("temr");
constexpr unsigned kS2MTempoSymbol = MakeTag("temp");
constexpr unsigned kS2MVertical = MakeTag("vert");
constexpr unsigned kS2MStem = MakeTag("stem");
constexpr unsigned kS2MRest = MakeTag("rest");
constexpr unsigned kS2MTabStem = MakeTag("tstm");

// The key signature's kinds: flats count down, sharps up.
constexpr unsigned char kS2MKeyFlats = 32;
constexpr unsigned char kS2MKeySharps = 128;

// The measure of ticks from a score position: negative positions (a symbol not placed yet) count as 0.
long S2MOffset(const CMidiMeasure* measure, int position) {
    return measure->GetMidiOffset(static_cast<unsigned>(std::max(position, 0)));
}

long S2MDuration(const CMidiMeasure* measure, int duration) {
    return measure->GetMidiDuration(static_cast<unsigned>(std::max(duration, 0)));
}

// A start and a length inside a measure of m ticks: what reaches past the barline is cut there, and what starts at
// or after it stands at the barline with no length.
void S2MClip(long m, long& start, long& length) {
    if (start + length <= m)
        return;
    if (start < m) {
        length = m - start;
    } else {
        start = m;
        length = 0;
    }
}

// An event with a score voice plays on the staff's instrument of that voice; a voice outside 0-3 or a track
// without staff keeps the instrument the event has.
void S2MSetInstrument(CMidiEvent* event, const CMidiMeasure* measure, int voice) {
    if (!event || voice < 0 || voice > 3 || !measure->GetTrack())
        return;
    if (CStaff* staff = measure->GetTrack()->GetCorrespondingStaff())
        event->SetInstrument(staff->GetInstrument(voice, nullptr));
}

// A tied chain sounds as one note, struck by its first piece and ended by its last: the whole chain plays on the
// instrument of the first piece's voice. A piece tied on in another voice would otherwise end the note on that
// voice's channel, and the note struck on the first channel would sound on.
void S2MSetChainInstrument(CMidiNote* note) {
    CMidiNote* first = note ? note->GetFirstTiedNote() : nullptr;
    if (!first || (first == note && !note->GetNextTiedNote()))
        return;
    const CNoteBaseChunk* chunk = first->GetCorrespondingScoreNote();
    if (chunk && first->GetMeasure())
        S2MSetInstrument(first, first->GetMeasure(), chunk->GetVoice());
    else
        first->SetInstrument(first->GetInstrument());
}

// Gives the event its time and puts it into the measure when it is new, or back in its order when its time
// changed. An event whose time stays keeps its place, so that events of one time keep the order the conversion
// gave them, whatever was edited since.
void S2MPlace(CMidiTrackEvent* event, CMidiMeasure* measure, long t, bool isNew) {
    const bool moved = event->GetTime() != t || event->GetDisplayTime() != t;
    event->SetTimes(t, t);
    if (isNew || !event->GetMeasure())
        measure->InsertEvent(event);
    else if (moved)
        event->GetMeasure()->SortEvent(event, nullptr);
}

CMidiNote* S2MPartnerNote(const CNoteBaseChunk* chunk) {
    return chunk ? chunk->GetCorrespondingMidiNote() : nullptr;
}

CMidiTempo* S2MPartnerTempo(CChunk* chunk) {
    return chunk ? dynamic_cast<CMidiTempo*>(chunk->GetCorrespondingMidiObject()) : nullptr;
}

IControlChange* S2MControlOf(CChunk* chunk) {
    switch (chunk->GetTag()) {
    case kS2MControl:
    case kS2MPedal:
    case kS2MVisitingPedal:
    case kS2MPedalStep:
    case kS2MVisitingPedalStep:
        return dynamic_cast<IControlChange*>(chunk);
    default:
        return nullptr;
    }
}

// Sets up control i of the change in the measure: time, instrument, link, number and value.
void S2MSetupControl(CMidiControlEvent* control, IControlChange* change, int i, CMidiMeasure* measure, bool isNew) {
    S2MPlace(control, measure, measure->GetMidiOffset(change->GetMidiTimePos(i)), isNew);
    S2MSetInstrument(control, measure, change->GetControllerVoice(i));
    control->SetCorrespondingScoreControl(change, i);
    control->SetControllerNumber(change->GetControllerNumber(i));
    control->SetValue(change->GetValue(i));
}

void S2MConvertBarSignature(CSystem* system, CMidiSystem* midiSystem);

} // namespace

CScore2Midi::CScore2Midi() {
    m_bOn = true;
}

// ---- whole conversion

bool CScore2Midi::Convert(CScore* score, CMidi* midi) {
    if (!midi)
        return false;
    if (InternalConvertMidi(score, midi))
        return true;
    midi->ClearMidi();
    return false;
}

bool CScore2Midi::InternalConvertMidi(CScore* score, CMidi* midi) {
    midi->ClearMidi();
    if (!score)
        return false;
    if (CMidiTempo* tempo = midi->GetDefaultTempoEvent())
        tempo->SetBPM(GetDefaultTempoBPM(score));
    if (score->GetNumOfParts() == 0)
        return false;
    for (int i = 0; i < score->GetNumOfParts(); ++i) {
        CPart* part = score->GetPart(i);
        auto* midiPart = new CMidiPart(part->GetID(), midi);
        midi->InsertPart(i, midiPart);
        if (!InternalConvertPart(part, midiPart))
            return false;
        if (part == score->GetDrumTrackPart())
            midi->SetAutoDrumTrack(midiPart);
    }
    // The first call puts the default tempo into the first bar; the second places it as every later update does
    // (before the events of its time), so that a model rebuilt and a model edited order that bar alike.
    midi->UpdateDefaultTempoEvent();
    midi->UpdateDefaultTempoEvent();
    return true;
}

bool CScore2Midi::InternalConvertPart(CPart* part, CMidiPart* midiPart) {
    midiPart->ClearPart();
    midiPart->SetCorrespondingPart(part);
    CSystemManager* manager = part->GetSystemManager();
    if (!manager)
        return false;
    for (CSystem* system = manager->GetFirstSystem(); system; system = system->GetNextSystem()) {
        const int position = manager->FindSystemPosition(system);
        if (position < 0)
            continue;
        if (CMidiSystem* midiSystem = midiPart->InsertNewSystem(system->GetID(), position, false))
            midiSystem->SetCorrespondingScoreSystem(system);
    }
    for (int i = 0; i < manager->GetNumOfStaffs(); ++i) {
        CStaff* staff = manager->GetStaffRef(i);
        if (!staff || staff->IsOssiaStaff())
            continue;
        auto* track = new CMidiTrack(staff->GetID(), midiPart, false);
        midiPart->AppendTrack(track);
        if (!InternalConvertTrack(staff, track))
            return false;
    }
    return true;
}

bool CScore2Midi::InternalConvertTrack(CStaff* staff, CMidiTrack* track) {
    track->SetCorrespondingStaff(staff);
    std::vector<std::pair<CMeasure*, CMidiMeasure*>> pairs;
    CMidiMeasure* last = nullptr;
    for (CMeasure* measure = staff->GetNextMeasure(nullptr); measure; measure = staff->GetNextMeasure(measure)) {
        auto* midiMeasure = new CMidiMeasure(measure->GetID());
        if (!track->AppendMeasure(midiMeasure, nullptr)) {
            delete midiMeasure;
            return false;
        }
        CMidiSystem* midiSystem = midiMeasure->GetSystem();
        if (midiSystem && measure->GetSystem())
            midiSystem->SetCorrespondingScoreSystem(measure->GetSystem());
        midiMeasure->SetCorrespondingScoreMeasure(measure);
        if (midiSystem)
            S2MConvertBarSignature(measure->GetSystem(), midiSystem);
        pairs.emplace_back(measure, midiMeasure);
        last = midiMeasure;
    }
    // A staff with fewer measures than its part has bars still gets a measure for every bar.
    CMidiSystem* after = last ? last->GetSystem() : nullptr;
    CMidi* midi = track->GetPart() ? track->GetPart()->GetMidi() : nullptr;
    for (CMidiSystem* system = after ? after->GetNextSystem() : track->GetPart()->GetFirstSystem(); system;
         system = system->GetNextSystem()) {
        auto* filler = new CMidiMeasure(midi ? midi->GenID() : 0);
        if (!track->AppendMeasure(filler, system)) {
            delete filler;
            return false;
        }
    }
    for (const auto& [measure, midiMeasure] : pairs)
        InternalConvertMeasure(measure, midiMeasure);
    staff->RegenerateMidiForLongSymbols();
    // The track ends with its last bar, as every later update places it.
    if (const CMidiMeasure* lastMeasure = track->GetLastMeasure())
        if (const CMidiSystem* system = lastMeasure->GetSystem())
            track->SetEOT(system->GetEndTime());
    return true;
}

bool CScore2Midi::InternalConvertMeasure(CMeasure* measure, CMidiMeasure* midiMeasure) {
    if (!measure || !midiMeasure)
        return false;
    CSystem* system = measure->GetSystem();
    CMidiSystem* midiSystem = midiMeasure->GetSystem();
    if (system && midiSystem)
        S2MConvertBarSignature(system, midiSystem);
    // A key in force from the track's previous measure has its event there already.
    const CMidiMeasure* prevMidi = midiMeasure->GetPrevMeasure();
    const CMeasure* prevMeasure = prevMidi ? prevMidi->GetCorrespondingScoreMeasure() : nullptr;
    if (measure->GetKeySignature() && (!prevMeasure || prevMeasure->GetKeySignature() != measure->GetKeySignature()))
        ConvertBarKeySignature(measure, midiMeasure);
    midiMeasure->SetRepeatLastMeasure(measure->IsRepeatLastMeasure());
    for (CMeasureChunk* chunk : measure->GetChunks()) {
        if (chunk->GetTag() == kS2MVertical) {
            auto* event = static_cast<CVerticalEventChunk*>(chunk);
            for (CDurationChunk* stem = event->GetNextStem(nullptr); stem; stem = event->GetNextStem(stem)) {
                if (stem->GetTag() == kS2MStem) {
                    for (CNoteChunk* note : static_cast<CStemChunk*>(stem)->GetNotes())
                        ConvertNote(note, midiMeasure, nullptr);
                } else {
                    for (CNoteBaseChunk* note = stem->GetFirstNote(); note; note = stem->GetNextNote(note))
                        ConvertNote(note, midiMeasure, nullptr);
                }
                ConvertScoreChunk(stem, midiMeasure, nullptr);
            }
        }
        ConvertScoreChunk(chunk, midiMeasure, nullptr);
    }
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (chunk->GetTag() != kS2MVertical)
            if (auto* piece = dynamic_cast<CLongChunk*>(chunk))
                ConvertLongChunk(piece, midiMeasure, nullptr);
    if (CMidiTrack* track = midiMeasure->GetTrack(); track && track->GetPart())
        track->GetPart()->GetRecalculator().RecalculateDirtyMeasures(true);
    return true;
}

// ---- incremental conversion

CMidiPart* CScore2Midi::ConvertPart(CPart* part, CMidi* midi) {
    if (!part || !midi || !part->GetScore())
        return nullptr;
    const int position = part->GetScore()->GetPartNum(part);
    if (position < 0)
        return nullptr;
    CMidiPart* midiPart = midi->InsertNewPart(position);
    part->SetCorrespondingMidiPart(midiPart);
    InternalConvertPart(part, midiPart);
    return midiPart;
}

CMidiSystem* CScore2Midi::ConvertSystem(CSystem* system, CMidiPart* midiPart) {
    if (!system || !midiPart || !system->GetSystemManager())
        return nullptr;
    const int position = system->GetSystemManager()->FindSystemPosition(system);
    if (position < 0)
        return nullptr;
    CMidiSystem* midiSystem = midiPart->InsertNewSystem(system->GetID(), position, false);
    if (midiSystem)
        midiSystem->SetCorrespondingScoreSystem(system);
    return midiSystem;
}

CMidiTrack* CScore2Midi::ConvertStaff(CStaff* staff, CMidiPart* midiPart) {
    if (!staff || !midiPart || !staff->GetSystemManager())
        return nullptr;
    const int position = staff->GetSystemManager()->FindNoOssiaStaffPosition(staff);
    if (position < 0)
        return nullptr;
    auto* track = new CMidiTrack(staff->GetID(), midiPart, false);
    // Index 0 is the part's tempo track.
    midiPart->InsertTrack(position + 1, track);
    staff->SetCorrespondingMidiTrack(track);
    InternalConvertTrack(staff, track);
    return track;
}

CMidiMeasure* CScore2Midi::ConvertMeasure(CMeasure* measure, CMidiSystem* midiSystem) {
    if (!measure || !midiSystem || !measure->GetStaff() || !midiSystem->GetPart())
        return nullptr;
    CMidiTrack* track = measure->GetStaff()->GetCorrespondingMidiTrack();
    if (!track)
        return nullptr;
    const int index = midiSystem->GetPart()->FindSystem(midiSystem);
    if (index < 0)
        return nullptr;
    // A row converted before its measures existed holds filler measures: the real one takes the filler's place.
    if (CMidiMeasure* old = midiSystem->GetMeasureByTrack(track)) {
        if (old->GetCorrespondingScoreMeasure())
            return nullptr;
        track->RemoveMeasure(old, false, true);
    }
    auto* midiMeasure = new CMidiMeasure(measure->GetID());
    if (!track->InsertMeasure(index, midiMeasure, midiSystem)) {
        delete midiMeasure;
        return nullptr;
    }
    midiMeasure->SetCorrespondingScoreMeasure(measure);
    InternalConvertMeasure(measure, midiMeasure);
    return midiMeasure;
}

CMidiTrackEvent* CScore2Midi::ConvertScoreChunk(CChunk* chunk, CMidiMeasure* measure, CMidiTrackEvent* existing) {
    if (!chunk || !measure)
        return nullptr;
    switch (chunk->GetTag()) {
    case kS2MNote:
    case kS2MTabNote:
        return ConvertNote(dynamic_cast<CNoteBaseChunk*>(chunk), measure, dynamic_cast<CMidiNote*>(existing));
    case kS2MControl:
    case kS2MPedal:
    case kS2MVisitingPedal:
    case kS2MPedalStep:
    case kS2MVisitingPedalStep:
        if (IControlChange* change = S2MControlOf(chunk))
            return ConvertController(change, measure, dynamic_cast<CMidiControlEvent*>(existing));
        return nullptr;
    case kS2MKeyPressure:
        return ConvertKeyPressure(dynamic_cast<CKeyPressureChunk*>(chunk), measure,
                                  dynamic_cast<CMidiKeyPressure*>(existing));
    case kS2MChanPressure:
        return ConvertChannelPressure(dynamic_cast<CChanPressureChunk*>(chunk), measure,
                                      dynamic_cast<CMidiChannelPressure*>(existing));
    case kS2MPitchBend:
        return ConvertPitchBend(dynamic_cast<CPitchBendChunk*>(chunk), measure,
                                dynamic_cast<CMidiPitchBend*>(existing));
    case kS2MProgram:
        return ConvertProgramChange(dynamic_cast<CProgramChangeChunk*>(chunk), measure,
                                    dynamic_cast<CMidiProgramChange*>(existing));
    case kS2MMeta:
        return ConvertMetaEvent(dynamic_cast<CMetaEvChunk*>(chunk), measure, dynamic_cast<CMidiMetaEvent*>(existing));
    case kS2MSysEx:
        return ConvertSysExEvent(dynamic_cast<CSysExEvChunk*>(chunk), measure,
                                 dynamic_cast<CMidiSysExEvent*>(existing));
    case kS2MTempoMark:
    case kS2MTempoRubato:
    case kS2MTempoSymbol: {
        auto* change = dynamic_cast<ITempoChange*>(chunk);
        if (!change)
            return nullptr;
        auto* tempo = dynamic_cast<CMidiTempo*>(existing);
        return ConvertTempo(change, measure, tempo ? tempo : S2MPartnerTempo(chunk));
    }
    case kS2MVertical: {
        // The tag names the class.
        auto* event = static_cast<CVerticalEventChunk*>(chunk);
        if (CArpeggioChunk* arpeggio = event->GetArpeggio())
            arpeggio->CreateCorrespondingMidi();
        return ConvertLyric(event, 0, measure, dynamic_cast<CMidiLyricText*>(existing));
    }
    case kS2MStem:
        static_cast<CStemChunk*>(chunk)->RecalcMidiArticulation();
        [[fallthrough]];
    case kS2MRest:
    case kS2MTabStem: {
        // The fermata and the velocity as modulation are performance groups of the stem or rest.
        auto* duration = static_cast<CDurationChunk*>(chunk);
        if (duration->GetFermata() != 0 || duration->GetCorrespondingMidiFermata())
            duration->RecalcMidiFermata();
        if (duration->CanHoldNotes())
            duration->RecalcMidiVelocityAsMod();
        return nullptr;
    }
    default:
        return nullptr;
    }
}

CMidiNote* CScore2Midi::ConvertNote(CNoteBaseChunk* chunk, CMidiMeasure* measure, CMidiNote* existing) {
    if (!m_bOn || !chunk || !measure)
        return nullptr;
    const int pitch = CMidiNote::ClampPitch(chunk->GetMidiPitch(false));
    const int velocity = CMidiNote::ClampVelocity(chunk->GetVelocity());
    long start = 0;
    const long length = GetNoteDuration(chunk, measure, start);
    long displayStart = start;
    long displayLength = length;
    AdjustNoteDisplayDuration(chunk, measure, displayStart, displayLength);

    CMidiNote* note = existing;
    if (note) {
        const bool moved = note->GetTime() != start || note->GetDisplayTime() != displayStart;
        note->SetPitch(pitch);
        note->SetVelocities(velocity, velocity, false);
        note->SetOffVelocities(velocity, velocity, false);
        note->ForceUpdateEndEvent(start, length);
        note->SetTimes(start, displayStart);
        note->SetDurations(length, displayLength);
        if (moved && note->GetMeasure())
            note->GetMeasure()->SortEvent(note, nullptr);
    } else {
        CMidi* midi =
            measure->GetTrack() && measure->GetTrack()->GetPart() ? measure->GetTrack()->GetPart()->GetMidi() : nullptr;
        note = new CMidiNote(midi ? midi->GenID() : 0, pitch, velocity, start, length);
        note->SetDisplayTime(displayStart);
        note->SetDisplayDuration(displayLength);
        measure->InsertEvent(note);
    }
    S2MSetInstrument(note, measure, chunk->GetVoice());
    note->SetCorrespondingScoreNote(chunk);
    // A score note of no length sounds nothing: with its partner known, the note drops its end event.
    note->UpdateEndEvent();

    // Notes that a group generated on from this one are the group's to make again.
    for (CMidiNote* generated = note->GetNextTiedNote(); generated && generated->IsAutomatic();) {
        CMidiNote* after = generated->GetNextTiedNote();
        if (CMidiMeasure* m = generated->GetMeasure())
            generated->RemoveSelfFromMeasure(m, true);
        else
            delete generated;
        generated = after;
    }

    CMidiNote* next = S2MPartnerNote(chunk->GetNextTiedNote());
    if (next && (next->GetPitch() != pitch || !AreNotesSequential(note, next)))
        next = nullptr;
    note->SetNextTiedNote(next);
    note->SetNextAddedNote(nullptr);
    CMidiNote* prev = S2MPartnerNote(chunk->GetPrevTiedNote());
    if (prev && (prev->GetPitch() != pitch || !AreNotesSequential(prev, note)))
        prev = nullptr;
    note->SetPrevTiedNote(prev);
    note->SetPrevAddedNote(nullptr);
    S2MSetChainInstrument(note);
    return note;
}

void CScore2Midi::ConvertTie(CNoteChunk* from, CNoteChunk* to) {
    if (!m_bOn || !from || !to)
        return;
    for (CNoteChunk* chunk : {from, to})
        if (!chunk->GetCorrespondingMidiNote() && chunk->GetParent())
            if (CMeasure* measure = chunk->GetParent()->GetParentMeasure())
                ConvertNote(chunk, measure->GetCorrespondingMidiMeasure(), nullptr);
    CMidiNote* first = from->GetCorrespondingMidiNote();
    CMidiNote* second = to->GetCorrespondingMidiNote();
    if (first && second && first->GetPitch() == second->GetPitch() && AreNotesSequential(first, second)) {
        first->SetNextTiedNote(second);
        S2MSetChainInstrument(first);
    }
}

void CScore2Midi::RemoveTie(CNoteChunk* to) {
    // While the conversion is off the score is being written from the MIDI: its untying a note on the way (old
    // notes removed before the new ones are tied) must not break the MIDI's chain.
    if (!m_bOn)
        return;
    if (CMidiNote* note = to ? to->GetCorrespondingMidiNote() : nullptr) {
        note->SetPrevTiedNote(nullptr);
        // Struck again on its own, the note plays on its own voice's instrument.
        if (note->GetMeasure())
            S2MSetInstrument(note, note->GetMeasure(), to->GetVoice());
    }
}

namespace {

// The bar alone: its metre, multi-rest and lock.
void S2MConvertBarSignature(CSystem* system, CMidiSystem* midiSystem) {
    if (!system || !midiSystem)
        return;
    int numerator = 4;
    int denominator = 4;
    if (const CTimeSignatureChunk* signature = system->GetTimeSignature())
        signature->GetNumDenom(numerator, denominator);
    // A signature without a proper note value counts its beats as the numerator's own value (n/n).
    if (denominator <= 0)
        denominator = numerator;
    // Each setter moves the starts of every later bar, and the signature runs on over them: values the bar has
    // already are not set again, so that converting every measure of a long part costs no walk per measure.
    const CMidiTimeSignatureData wanted{std::max(numerator, 1),
                                        std::clamp(denominator, 1, CMidiSystem::kMaxDenominator), 120, 8};
    const CMidiSystem* prev = midiSystem->GetPrevSystem();
    const bool eventInPlace =
        midiSystem->GetSignatureEvent() || !midiSystem->GetTempoMeasure() || (prev && prev->GetSignature() == wanted);
    if (!(midiSystem->GetSignature() == wanted && eventInPlace))
        midiSystem->SetSignature(numerator, denominator, 120, 8);
    if (midiSystem->GetMultiRest() != std::max(system->GetMultiRest(), 1))
        midiSystem->SetMultiRest(system->GetMultiRest());
    midiSystem->SetLockToTimeSignature(system->LockToTimeSignature());
}

} // namespace

void CScore2Midi::ConvertSignature(CSystem* system, CMidiSystem* midiSystem) {
    if (!system || !midiSystem)
        return;
    S2MConvertBarSignature(system, midiSystem);
    // A bar of another length moves the ends of the part's tracks.
    if (CMidiPart* part = midiSystem->GetPart())
        for (int i = 0; i < part->GetNumTracks(false); ++i)
            part->GetTrack(static_cast<unsigned>(i))->UpdateEOTFromScore();
}

void CScore2Midi::ConvertSignature(CMeasure* measure, CMidiMeasure* midiMeasure) {
    if (measure && midiMeasure)
        ConvertSignature(measure->GetSystem(), midiMeasure->GetSystem());
}

namespace {

struct S2MKey {
    int key = 0;
    int tonality = 0;
    bool operator==(const S2MKey&) const = default;
};

// The key a track slot plays at the end of a bar; C major where no key event came yet.
S2MKey S2MKeyInForce(const CMidiSystem* system, int slot) {
    const CMidiMetaKeySignature* event = system ? system->GetKeySignature(slot) : nullptr;
    return event ? S2MKey{event->GetKey(), event->GetTonality()} : S2MKey{};
}

// One bar's key event from its score measure: an event only where the key differs from the one in force before
// the bar (so a bar back in C major after nothing else loses its event rather than keeping one of C major).
// Answers whether the key in force at the bar's end changed.
bool S2MConvertBarKey(CMeasure* measure, CMidiMeasure* midiMeasure) {
    CMidiSystem* system = midiMeasure ? midiMeasure->GetSystem() : nullptr;
    CMidiTrack* track = midiMeasure ? midiMeasure->GetTrack() : nullptr;
    if (!measure || !system || !track || !track->GetPart())
        return false;
    const int slot = track->GetPart()->FindTrack(track);
    S2MKey wanted;
    if (const CKeySignatureChunk* signature = measure->GetKeySignature()) {
        if (signature->GetKind() == kS2MKeyFlats)
            wanted.key = -signature->GetCount();
        else if (signature->GetKind() == kS2MKeySharps)
            wanted.key = signature->GetCount();
    }
    const S2MKey was = S2MKeyInForce(system, slot);
    if (wanted == S2MKeyInForce(system->GetPrevSystem(), slot))
        system->RemoveKeySignature(slot);
    else
        system->SetKeySignature(slot, wanted.key, wanted.tonality);
    return !(S2MKeyInForce(system, slot) == was);
}

} // namespace

void CScore2Midi::ConvertKeySignature(CMeasure* measure, CMidiMeasure* midiMeasure) {
    // A bar whose key in force changed hands that key to the later bars of its track up to the next bar that
    // states a key of its own; that bar's event (or its missing one) is decided again, and so on while the key
    // at a bar's end keeps changing.
    while (S2MConvertBarKey(measure, midiMeasure)) {
        const CKeySignatureChunk* current = measure->GetKeySignature();
        CMidiMeasure* next = midiMeasure->GetNextMeasure();
        while (next && next->GetCorrespondingScoreMeasure() &&
               next->GetCorrespondingScoreMeasure()->GetKeySignature() == current)
            next = next->GetNextMeasure();
        if (!next || !next->GetCorrespondingScoreMeasure())
            return;
        measure = next->GetCorrespondingScoreMeasure();
        midiMeasure = next;
    }
}

void CScore2Midi::ConvertBarKeySignature(CMeasure* measure, CMidiMeasure* midiMeasure) {
    S2MConvertBarKey(measure, midiMeasure);
}

void CScore2Midi::ConvertLongChunk(CLongChunkData* data, CMidiMeasure*, CMidiTrackEvent*) {
    // Each kind that plays through a group makes it with itself; here it takes its notes afresh and is marked.
    if (data)
        data->CreateCorrespondingMidi();
}

void CScore2Midi::ConvertLongChunk(CLongChunk* chunk, CMidiMeasure* measure, CMidiTrackEvent* existing) {
    if (chunk)
        ConvertLongChunk(chunk->GetLongChunkData(), measure, existing);
}

void CScore2Midi::RemoveScoreChunk(CChunk* chunk, bool deleteEvents) {
    if (!chunk)
        return;
    IControlChange* change =
        chunk->GetTag() == kS2MDynamic ? dynamic_cast<IControlChange*>(chunk) : S2MControlOf(chunk);
    if (!change)
        return;
    const std::vector<CMidiControlEvent*> controls = change->GetCorrespondingMidiControls();
    for (CMidiControlEvent* control : controls)
        if (CMidiMeasure* measure = control->GetMeasure())
            control->RemoveSelfFromMeasure(measure, deleteEvents);
}

// ---- the kinds

CMidiControlEvent* CScore2Midi::ConvertController(IControlChange* change, CMidiMeasure* measure,
                                                  CMidiControlEvent* existing) {
    if (!change || !measure)
        return nullptr;
    const int n = change->GetEventCount();
    if (existing) {
        const int i = existing->GetControlIndex();
        if (i < 0 || i >= n)
            return existing;
        S2MSetupControl(existing, change, i, measure, false);
        return existing;
    }
    CMidi* midi =
        measure->GetTrack() && measure->GetTrack()->GetPart() ? measure->GetTrack()->GetPart()->GetMidi() : nullptr;
    // The controls always mirror the change's messages: the existing ones are set up again, surplus ones go and
    // missing ones are made.
    const std::vector<CMidiControlEvent*> controls = change->GetCorrespondingMidiControls();
    const int kept = std::min(n, static_cast<int>(controls.size()));
    for (int i = 0; i < kept; ++i) {
        S2MSetupControl(controls[static_cast<size_t>(i)], change, i, measure, false);
    }
    for (size_t i = static_cast<size_t>(kept); i < controls.size(); ++i) {
        CMidiControlEvent* surplus = controls[i];
        change->RemoveCorrespondingMidiControl(surplus);
        if (CMidiMeasure* m = surplus->GetMeasure())
            surplus->RemoveSelfFromMeasure(m, true);
        else
            delete surplus;
    }
    CMidiControlEvent* first = kept > 0 ? controls[0] : nullptr;
    for (int i = kept; i < n; ++i) {
        auto* control = new CMidiControlEvent(midi ? midi->GenID() : 0);
        S2MSetupControl(control, change, i, measure, true);
        if (!first)
            first = control;
    }
    return first;
}

CMidiChannelPressure* CScore2Midi::ConvertChannelPressure(CChanPressureChunk* chunk, CMidiMeasure* measure,
                                                          CMidiChannelPressure* existing) {
    if (!chunk || !measure)
        return nullptr;
    CMidi* midi =
        measure->GetTrack() && measure->GetTrack()->GetPart() ? measure->GetTrack()->GetPart()->GetMidi() : nullptr;
    CMidiChannelPressure* event = existing ? existing : new CMidiChannelPressure(midi ? midi->GenID() : 0);
    const long t = measure->GetMidiOffset(chunk->GetData().time);
    S2MPlace(event, measure, t, !existing);
    event->SetPressure(chunk->GetPressure());
    S2MSetInstrument(event, measure, chunk->GetVoice());
    event->SetCorrespondingScoreObject(chunk);
    return event;
}

CMidiKeyPressure* CScore2Midi::ConvertKeyPressure(CKeyPressureChunk* chunk, CMidiMeasure* measure,
                                                  CMidiKeyPressure* existing) {
    if (!chunk || !measure)
        return nullptr;
    CMidi* midi =
        measure->GetTrack() && measure->GetTrack()->GetPart() ? measure->GetTrack()->GetPart()->GetMidi() : nullptr;
    CMidiKeyPressure* event = existing ? existing : new CMidiKeyPressure(midi ? midi->GenID() : 0);
    const long t = measure->GetMidiOffset(chunk->GetData().time);
    S2MPlace(event, measure, t, !existing);
    event->SetPressure(chunk->GetPressure());
    event->SetPitch(chunk->GetKey());
    S2MSetInstrument(event, measure, chunk->GetVoice());
    event->SetCorrespondingScoreObject(chunk);
    return event;
}

CMidiPitchBend* CScore2Midi::ConvertPitchBend(CPitchBendChunk* chunk, CMidiMeasure* measure, CMidiPitchBend* existing) {
    if (!chunk || !measure)
        return nullptr;
    CMidi* midi =
        measure->GetTrack() && measure->GetTrack()->GetPart() ? measure->GetTrack()->GetPart()->GetMidi() : nullptr;
    CMidiPitchBend* event = existing ? existing : new CMidiPitchBend(midi ? midi->GenID() : 0);
    const long t = measure->GetMidiOffset(chunk->GetData().time);
    S2MPlace(event, measure, t, !existing);
    event->SetBend(chunk->GetBend());
    S2MSetInstrument(event, measure, chunk->GetVoice());
    event->SetCorrespondingScoreObject(chunk);
    return event;
}

CMidiProgramChange* CScore2Midi::ConvertProgramChange(CProgramChangeChunk* chunk, CMidiMeasure* measure,
                                                      CMidiProgramChange* existing) {
    if (!chunk || !measure)
        return nullptr;
    CMidi* midi =
        measure->GetTrack() && measure->GetTrack()->GetPart() ? measure->GetTrack()->GetPart()->GetMidi() : nullptr;
    CMidiProgramChange* event = existing ? existing : new CMidiProgramChange(midi ? midi->GenID() : 0);
    const long t = measure->GetMidiOffset(chunk->GetData().time);
    S2MPlace(event, measure, t, !existing);
    event->SetInstrumentType(static_cast<unsigned char>(chunk->GetInstrumentType() & 0x7F));
    S2MSetInstrument(event, measure, chunk->GetVoice());
    event->SetCorrespondingScoreObject(chunk);
    return event;
}

CMidiMetaEvent* CScore2Midi::ConvertMetaEvent(CMetaEvChunk* chunk, CMidiMeasure* measure, CMidiMetaEvent* existing) {
    if (!chunk || !measure)
        return nullptr;
    const CMidiChunkData data = chunk->GetData();
    CMidiMetaEvent* event = existing;
    if (!event) {
        CMidi* midi =
            measure->GetTrack() && measure->GetTrack()->GetPart() ? measure->GetTrack()->GetPart()->GetMidi() : nullptr;
        event = dynamic_cast<CMidiMetaEvent*>(
            COpMidiEventIns::CreateMidiEvent(midi ? midi->GenID() : 0, 255, static_cast<int>(data.subType)));
        if (!event)
            return nullptr;
    }
    const long t = measure->GetMidiOffset(data.time);
    S2MPlace(event, measure, t, !existing);
    event->SetMetaData(data.data);
    event->SetCorrespondingScoreMeta(chunk);
    return event;
}

CMidiSysExEvent* CScore2Midi::ConvertSysExEvent(CSysExEvChunk* chunk, CMidiMeasure* measure,
                                                CMidiSysExEvent* existing) {
    if (!chunk || !measure)
        return nullptr;
    const CMidiChunkData data = chunk->GetData();
    CMidiSysExEvent* event = existing;
    if (!event) {
        CMidi* midi =
            measure->GetTrack() && measure->GetTrack()->GetPart() ? measure->GetTrack()->GetPart()->GetMidi() : nullptr;
        const int kind = static_cast<int>(data.subType);
        event = dynamic_cast<CMidiSysExEvent*>(
            COpMidiEventIns::CreateMidiEvent(midi ? midi->GenID() : 0, kind == 240 ? 240 : 247, kind));
        if (!event)
            return nullptr;
    }
    const long t = measure->GetMidiOffset(data.time);
    S2MPlace(event, measure, t, !existing);
    event->SetSysExData(data.data);
    event->SetCorrespondingScoreSysEx(chunk);
    return event;
}

CMidiTempo* CScore2Midi::ConvertTempo(ITempoChange* change, CMidiMeasure* measure, CMidiTempo* existing) {
    if (!change || !measure)
        return nullptr;
    const long t = measure->GetMidiOffset(change->GetMidiTimePos());
    CMidiTempo* tempo = existing;
    if (tempo) {
        S2MPlace(tempo, tempo->GetMeasure() ? tempo->GetMeasure() : measure, t, false);
    } else {
        CMidi* midi =
            measure->GetTrack() && measure->GetTrack()->GetPart() ? measure->GetTrack()->GetPart()->GetMidi() : nullptr;
        tempo = new CMidiTempo(midi ? midi->GenID() : 0);
        tempo->SetTimes(t, t);
        // The tempo event goes to the tempo measure of the system the symbol's measure belongs to.
        measure->InsertEvent(tempo);
    }
    tempo->SetCorrespondingScoreTempo(change);
    tempo->SetBPM(change->GetBPM());
    return tempo;
}

CMidiLyricText* CScore2Midi::ConvertLyric(CVerticalEventChunk* event, int verse, CMidiMeasure* measure,
                                          CMidiLyricText* existing) {
    if (!event || !measure)
        return nullptr;
    if (!existing && verse >= event->GetNumLyricLines())
        return nullptr;
    // A verse that sings nothing under the note leaves the event to the first line that sings there, so the
    // later verses are written too.
    while (verse + 1 < event->GetNumLyricLines() && event->GetLyric(verse).IsEmpty())
        ++verse;
    const CLyricSyllabe syllable = event->GetLyric(verse);
    if (syllable.IsEmpty()) {
        if (existing) {
            if (CMidiMeasure* m = existing->GetMeasure())
                existing->RemoveSelfFromMeasure(m, true);
            else
                delete existing;
        }
        return nullptr;
    }
    const CString text = CMidiLyricText::FileTextOf(syllable);
    const long t = S2MOffset(measure, event->GetTimePos());
    CMidiLyricText* lyric = existing;
    if (!lyric) {
        CMidi* midi =
            measure->GetTrack() && measure->GetTrack()->GetPart() ? measure->GetTrack()->GetPart()->GetMidi() : nullptr;
        lyric = new CMidiLyricText(midi ? midi->GenID() : 0);
        lyric->SetTimes(t, t);
        measure->InsertEvent(lyric);
    }
    lyric->SetCorrespondingVE(event);
    S2MPlace(lyric, lyric->GetMeasure() ? lyric->GetMeasure() : measure, t, false);
    lyric->SetText(text);
    return lyric;
}

// ---- one event again from its partner

CMidiTrackEvent* CScore2Midi::ConvertScoreChunk(CMidiTrackEvent* event) {
    if (!m_bOn || !event)
        return nullptr;
    switch (event->GetEventType()) {
    case CMidiTrackEvent::MidiNote:
        return ConvertNote(static_cast<CMidiNote*>(event));
    case CMidiTrackEvent::MidiKeyPressure:
        return ConvertKeyPressure(dynamic_cast<CMidiKeyPressure*>(event));
    case CMidiTrackEvent::MidiControlChange:
        return ConvertController(dynamic_cast<CMidiControlEvent*>(event));
    case CMidiTrackEvent::MidiProgramChange:
        return ConvertProgramChange(dynamic_cast<CMidiProgramChange*>(event));
    case CMidiTrackEvent::MidiChannelPressure:
        return ConvertChannelPressure(dynamic_cast<CMidiChannelPressure*>(event));
    case CMidiTrackEvent::MidiPitchBend:
        return ConvertPitchBend(dynamic_cast<CMidiPitchBend*>(event));
    case 0xF0:
    case 0xF7:
        return ConvertSysExEvent(dynamic_cast<CMidiSysExEvent*>(event));
    case 0xFF:
        if (auto* lyric = dynamic_cast<CMidiLyricText*>(event))
            return ConvertLyric(lyric);
        if (auto* tempo = dynamic_cast<CMidiTempo*>(event))
            return ConvertTempo(tempo);
        return ConvertMetaEvent(dynamic_cast<CMidiMetaEvent*>(event));
    default:
        return nullptr;
    }
}

CMidiNote* CScore2Midi::ConvertNote(CMidiNote* note) {
    if (!note || !note->GetMeasure() || !note->GetCorrespondingScoreNote())
        return nullptr;
    return ConvertNote(note->GetCorrespondingScoreNote(), note->GetMeasure(), note);
}

CMidiNote* CScore2Midi::ConvertNotePitch(CMidiNote* note) {
    if (!note || !note->GetCorrespondingScoreNote())
        return nullptr;
    note->SetPitch(note->GetCorrespondingScoreNote()->GetMidiPitch(false));
    return note;
}

CMidiControlEvent* CScore2Midi::ConvertController(CMidiControlEvent* event) {
    if (!event || !event->GetMeasure() || !event->GetCorrespondingScoreControl())
        return nullptr;
    return ConvertController(event->GetCorrespondingScoreControl(), event->GetMeasure(), event);
}

CMidiChannelPressure* CScore2Midi::ConvertChannelPressure(CMidiChannelPressure* event) {
    auto* chunk = event ? dynamic_cast<CChanPressureChunk*>(event->GetCorrespondingScoreObject()) : nullptr;
    return chunk && event->GetMeasure() ? ConvertChannelPressure(chunk, event->GetMeasure(), event) : nullptr;
}

CMidiKeyPressure* CScore2Midi::ConvertKeyPressure(CMidiKeyPressure* event) {
    auto* chunk = event ? dynamic_cast<CKeyPressureChunk*>(event->GetCorrespondingScoreObject()) : nullptr;
    return chunk && event->GetMeasure() ? ConvertKeyPressure(chunk, event->GetMeasure(), event) : nullptr;
}

CMidiPitchBend* CScore2Midi::ConvertPitchBend(CMidiPitchBend* event) {
    auto* chunk = event ? dynamic_cast<CPitchBendChunk*>(event->GetCorrespondingScoreObject()) : nullptr;
    return chunk && event->GetMeasure() ? ConvertPitchBend(chunk, event->GetMeasure(), event) : nullptr;
}

CMidiProgramChange* CScore2Midi::ConvertProgramChange(CMidiProgramChange* event) {
    if (!event || event->IsDefault())
        return nullptr;
    auto* chunk = dynamic_cast<CProgramChangeChunk*>(event->GetCorrespondingScoreObject());
    return chunk && event->GetMeasure() ? ConvertProgramChange(chunk, event->GetMeasure(), event) : nullptr;
}

CMidiMetaEvent* CScore2Midi::ConvertMetaEvent(CMidiMetaEvent* event) {
    CMetaEvChunk* chunk = event ? event->GetCorrespondingScoreMeta() : nullptr;
    return chunk && event->GetMeasure() ? ConvertMetaEvent(chunk, event->GetMeasure(), event) : nullptr;
}

CMidiSysExEvent* CScore2Midi::ConvertSysExEvent(CMidiSysExEvent* event) {
    CSysExEvChunk* chunk = event ? event->GetCorrespondingScoreSysEx() : nullptr;
    return chunk && event->GetMeasure() ? ConvertSysExEvent(chunk, event->GetMeasure(), event) : nullptr;
}

CMidiLyricText* CScore2Midi::ConvertLyric(CMidiLyricText* event) {
    CVerticalEventChunk* ve = event ? event->GetCorrespondingVE() : nullptr;
    return ve && event->GetMeasure() ? ConvertLyric(ve, 0, event->GetMeasure(), event) : nullptr;
}

CMidiTempo* CScore2Midi::ConvertTempo(CMidiTempo* event) {
    ITempoChange* change = event ? event->GetCorrespondingScoreTempo() : nullptr;
    return change && event->GetMeasure() ? ConvertTempo(change, event->GetMeasure(), event) : nullptr;
}

// ---- times

long CScore2Midi::GetMidiDuration(CDurationChunk* chunk, CMidiMeasure* measure, long& start) {
    start = 0;
    if (!chunk || !measure)
        return 0;
    start = S2MOffset(measure, chunk->GetTimePos());
    // The end is counted from the bar's start as the start is: a length cut to whole ticks on its own leaves a
    // gap after a value that lasts no whole number of ticks (a 128th is 3.75 ticks at 120 a quarter), and a tie
    // over that gap would not hold.
    const long long end =
        static_cast<long long>(std::max(chunk->GetTimePos(), 0)) + std::max(chunk->GetLogTimeDur(false), 0);
    long length = S2MOffset(measure, static_cast<int>(std::min<long long>(end, INT_MAX))) - start;
    S2MClip(measure->GetMeasureDuration(), start, length);
    return length;
}

long CScore2Midi::GetNoteDuration(CNoteBaseChunk* note, CMidiMeasure* measure, long& start) {
    start = 0;
    return note ? GetMidiDuration(note->GetParent(), measure, start) : 0;
}

void CScore2Midi::AdjustNoteDisplayDuration(CNoteBaseChunk* note, CMidiMeasure* measure, long& start, long& length) {
    CDurationChunk* stem = note ? note->GetParent() : nullptr;
    if (!stem || !measure)
        return;
    const CVerticalEventChunk* event = stem->GetVerticalEvent();
    const long before = event ? S2MDuration(measure, event->GetGraceTime()) : 0;
    const long after = S2MDuration(measure, stem->GetGraceTimeCorrection());
    start -= before;
    length += before + after;
    S2MClip(measure->GetMeasureDuration(), start, length);
}

bool CScore2Midi::AreNotesSequential(const CMidiNote* a, const CMidiNote* b) {
    if (!a || !b)
        return false;
    return AreNotesSequential(a->GetTime() + a->GetDuration(), a->GetMeasure(), b->GetTime(), b->GetMeasure());
}

bool CScore2Midi::AreNotesSequential(long endOfA, const CMidiMeasure* measureOfA, long startOfB,
                                     const CMidiMeasure* measureOfB) {
    if (!measureOfA || !measureOfB)
        return false;
    if (measureOfA == measureOfB)
        return endOfA == startOfB;
    return measureOfA->GetNextMeasure() == measureOfB && endOfA >= measureOfA->GetMeasureDuration() && startOfB == 0;
}

// ---- tempo arithmetic

int CScore2Midi::GetBPMFromScoreTempo(ENF_DURATION noteValue, int dots, int count) {
    const long long quarter = CTempoMarkChunk::GetAbsBaseTime(ENF_DURATION_QUARTER, 0);
    return static_cast<int>(count * static_cast<long long>(CTempoMarkChunk::GetAbsBaseTime(noteValue, dots)) / quarter);
}

int CScore2Midi::GetScoreTempoFromBPM(int bpm, ENF_DURATION noteValue, int dots) {
    const long long base = CTempoMarkChunk::GetAbsBaseTime(noteValue, dots);
    return base > 0 ? static_cast<int>(
                          bpm * static_cast<long long>(CTempoMarkChunk::GetAbsBaseTime(ENF_DURATION_QUARTER, 0)) / base)
                    : 0;
}

} // namespace nv
