// Notation written again from edited MIDI: the score measures linked to the edited MIDI measures lose their notes
// and rests and are converted from the MIDI again, while a copy of the old notation lends the new notes what the
// user had set on the old ones (noteheads, stem heights, articulations, fermatas), the positions and the beams.
// Everything happens inside the caller's operation, so the caller's undo step covers it; afterwards the MIDI is
// converted back from the new notation, so it holds the quantised image of what the score shows, beside the events
// of its own that no symbol stands for (controllers, pitch bends and the like), which stay as they were.
#include "Source/MIDI/Midi2Score.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTextEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Operations/MidiStructureAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/LyricSyllabe.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace nv {

CMidi2Score::ScratchMaker CMidi2Score::s_ScratchMaker = nullptr;

namespace {

CMidiNote* NoteOf(CMidiTrackEvent* event) {
    return event && event->GetEventType() == CMidiTrackEvent::MidiNote ? dynamic_cast<CMidiNote*>(event) : nullptr;
}

// The score-to-MIDI conversion stays off while score measures are rewritten from their MIDI, and comes back on
// however the re-conversion ends.
class CScore2MidiOff {
public:
    CScore2MidiOff() { CScore2Midi::SetOn(false); }
    ~CScore2MidiOff() { CScore2Midi::SetOn(true); }
    CScore2MidiOff(const CScore2MidiOff&) = delete;
    CScore2MidiOff& operator=(const CScore2MidiOff&) = delete;
};

// The copy's measure at the bar index of the original, made (with the bars before it) when the copy has none.
CMeasure* ScratchMeasureAt(CPart* scratchPart, int barIndex, CScoreOperator* scratchOp) {
    CSystemManager* manager = scratchPart ? scratchPart->GetSystemManager() : nullptr;
    if (!manager || barIndex < 0 || barIndex >= CSystemManager::kMaxSavedCount)
        return nullptr;
    if (manager->GetNumOfSystems() == 0 && manager->GetNumOfStaffs() > 0)
        manager->CreateFirstSystem(scratchOp->GetNewID(), scratchOp->GetNewID(), scratchOp->GetNewID(),
                                   scratchOp->GetNewID());
    while (manager->GetNumOfSystems() > 0 && manager->GetNumOfSystems() <= barIndex)
        if (!manager->InsertNewSystem(scratchOp, static_cast<size_t>(manager->GetNumOfSystems()), false))
            return nullptr;
    CStaff* staff = manager->GetNumOfStaffs() > 0 ? manager->GetStaffRef(0) : nullptr;
    return staff ? staff->GetMeasureRef(barIndex) : nullptr;
}

// The sung lines of one vertical event of the old notation, and the MIDI notes that sounded its notes: the lines
// go with those notes into the new notation, every verse of them (the MIDI holds the first verse only).
struct COldLyrics {
    CMeasure* measure = nullptr;
    int time = 0;
    std::vector<CLyricSyllabe> lines;
    std::vector<CMidiNote*> notes;
};

CVerticalEventChunk* EventOfNote(const CNoteBaseChunk* note) {
    const CDurationChunk* stem = note ? note->GetParent() : nullptr;
    return stem ? stem->GetVerticalEvent() : nullptr;
}

// Taken while the MIDI notes still point at their old score notes. The MIDI's lyric events that mirror these
// lines are deleted: the lines themselves come back with their notes, and converted by their times as well they
// would be written twice, or under the rest that a moved note left behind. A lyric event of no score event is
// converted by its time.
std::vector<COldLyrics> TakeOldLyrics(const std::vector<std::pair<CMidiMeasure*, CMeasure*>>& pairs) {
    std::vector<COldLyrics> old;
    std::map<const CVerticalEventChunk*, size_t> index;
    for (const auto& [midiMeasure, measure] : pairs)
        for (auto* chunk = measure->GetFirstChunk(CVerticalEventChunk::kTag); chunk;
             chunk = measure->GetNextChunk(chunk, CVerticalEventChunk::kTag)) {
            auto* event = static_cast<CVerticalEventChunk*>(chunk);
            if (event->GetNumNonEmptyLyric() == 0 || index.count(event))
                continue;
            COldLyrics lyrics;
            lyrics.measure = measure;
            lyrics.time = event->GetTimePos();
            for (int line = 0; line < event->GetNumLyricLines(); ++line)
                lyrics.lines.push_back(event->GetLyric(line));
            index.emplace(event, old.size());
            old.push_back(std::move(lyrics));
        }
    for (const auto& [midiMeasure, measure] : pairs)
        for (CMidiTrackEvent* event : std::vector<CMidiTrackEvent*>(midiMeasure->GetEvents())) {
            if (CMidiNote* note = NoteOf(event)) {
                if (auto found = index.find(EventOfNote(note->GetCorrespondingScoreNote())); found != index.end())
                    old[found->second].notes.push_back(note);
            } else if (event->GetEventType() == CMidiTrackEvent::MidiMeta &&
                       event->GetEventSubType() == CMidiMetaEvent::MetaLyric) {
                auto* lyric = dynamic_cast<CMidiLyricText*>(event);
                if (lyric && lyric->GetCorrespondingVE())
                    lyric->RemoveSelfFromMeasure(midiMeasure, true);
            }
        }
    return old;
}

// Where an old event's lines go: to the new event at its own time that holds one of its notes (the notes that
// stayed keep their syllable, a chord keeps it when one of its tones moves away); else to the new event that took
// most of its notes, the earliest of equals (a moved note takes its syllable along); else, for an event without
// notes, to the new event at its time.
CVerticalEventChunk* NewHomeOf(const COldLyrics& old) {
    std::vector<std::pair<CVerticalEventChunk*, int>> counts;
    for (CMidiNote* note : old.notes) {
        CVerticalEventChunk* event = EventOfNote(note->GetFirstScoreNote());
        if (!event)
            continue;
        if (event->GetParentMeasure() == old.measure && event->GetTimePos() == old.time)
            return event;
        auto at = std::find_if(counts.begin(), counts.end(), [event](const auto& c) { return c.first == event; });
        if (at == counts.end())
            counts.emplace_back(event, 1);
        else
            ++at->second;
    }
    if (!counts.empty())
        return std::max_element(counts.begin(), counts.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    return old.notes.empty() ? old.measure->FindVEforTime(old.time, false) : nullptr;
}

// Two notes that became one sing both syllables, in their order, rather than lose one: a word that ended keeps
// its blank before the next.
void GiveLyrics(CScoreOperator* op, const COldLyrics& old) {
    CVerticalEventChunk* home = NewHomeOf(old);
    if (!home)
        return;
    for (size_t line = 0; line < old.lines.size(); ++line) {
        const CLyricSyllabe& syllable = old.lines[line];
        if (syllable.IsEmpty())
            continue;
        const int verse = static_cast<int>(line);
        const CLyricSyllabe there = home->GetLyric(verse);
        if (there.IsEmpty()) {
            home->SetLyricLine(op, verse, syllable);
            continue;
        }
        CString text = there.GetText();
        if (there.GetSeparator() == ' ')
            text += CString(" ");
        text += syllable.GetText();
        home->SetLyricLine(op, verse, CLyricSyllabe(text, syllable.GetSeparator(), there.GetLine()));
    }
}

// A note written again where its old note stood (same time, voice and pitch) and the spelling the user had
// there: the staff place and the accidental as written.
struct CSpelling {
    CNoteChunk* note = nullptr;
    int pitch = 0;
    unsigned char accidental = 0;
};

void Spell(CScoreOperator* op, const CSpelling& spelling) {
    if (spelling.note->GetPitch() != spelling.pitch)
        spelling.note->SetPitch(op, spelling.pitch, false);
    if (spelling.note->GetAccidental() != spelling.accidental)
        spelling.note->ChangeAccidental(op, spelling.accidental);
}

// Gives a note that no longer sounds its pitch the sign its letter needs for it, where there is one: an
// accidental it relied on went elsewhere. False when the letter can't be altered that far.
bool SignForPitch(CScoreOperator* op, CNoteChunk* note, int pitch) {
    static constexpr unsigned char kSigns[5] = {ACC_DOUBLE_FLAT, ACC_FLAT, ACC_NATURAL, ACC_SHARP, ACC_DOUBLE_SHARP};
    const CClefChunk* clef = note->GetClef();
    const int letter = clef ? clef->GetLetterPitchForStaffPitch(staffpitch::WithoutRelation(note->GetPitch())) : -1;
    if (letter < 0)
        return false;
    const int ottava = note->GetStem() ? note->GetStem()->GetOctavaModifier() : 0;
    const int alteration = pitch - (CNoteChunk::kStepSemitones[letter % 7] + 12 * (letter / 7 + ottava));
    if (alteration < -2 || alteration > 2)
        return false;
    note->ChangeAccidental(op, kSigns[alteration + 2]);
    return note->GetMidiPitch(false) == pitch;
}

// The MIDI holds no spelling, so the conversion spells every note afresh in the key: an A sharp the user wrote in
// C major would come back as a B flat, and a change of velocities would respell the whole part. The old spelling
// of the notes that kept their place is written back. Where notes moved, an accidental that a later note relied
// on may stand elsewhere now: such a note, in time order, is given the sign its letter needs. A bar that can't
// sound its MIDI so keeps the spelling of the conversion, whole.
void KeepOldSpelling(CScoreOperator* op, CMidiMeasure* midiMeasure, CMeasure* measure) {
    const CStaff* staff = measure->GetStaff();
    if (!staff || staff->IsPercussionStaff())
        return;
    std::vector<std::pair<CNoteChunk*, int>> sounding;
    std::vector<CSpelling> fresh;
    std::vector<CSpelling> old;
    for (CMidiTrackEvent* event : midiMeasure->GetEvents()) {
        CMidiNote* midiNote = NoteOf(event);
        auto* note = midiNote ? dynamic_cast<CNoteChunk*>(midiNote->GetFirstScoreNote()) : nullptr;
        if (!note || !note->GetStem() || note->GetStem()->GetParentMeasure() != measure)
            continue;
        // Only what sounds right as the conversion wrote it is held to its pitch.
        if (note->GetMidiPitch(false) == midiNote->GetPitch())
            sounding.emplace_back(note, midiNote->GetPitch());
        const auto* was = dynamic_cast<const CNoteChunk*>(midiNote->GetCorrespondingScoreNote());
        if (!was || (was->GetPitch() == note->GetPitch() && was->GetAccidental() == note->GetAccidental()) ||
            staffpitch::Relation(was->GetPitch()) != staffpitch::Relation(note->GetPitch()))
            continue;
        fresh.push_back({note, note->GetPitch(), note->GetAccidental()});
        old.push_back({note, was->GetPitch(), was->GetAccidental()});
    }
    if (old.empty())
        return;
    for (const CSpelling& spelling : old)
        Spell(op, spelling);
    // A sign changes what holds for the notes after it only, so one pass in time order settles the bar.
    std::vector<CSpelling> signs;
    bool sounds = true;
    for (const auto& [note, pitch] : sounding) {
        if (note->GetMidiPitch(false) == pitch)
            continue;
        signs.push_back({note, note->GetPitch(), note->GetAccidental()});
        if (!SignForPitch(op, note, pitch)) {
            sounds = false;
            break;
        }
    }
    if (sounds)
        return;
    for (auto it = signs.rbegin(); it != signs.rend(); ++it)
        Spell(op, *it);
    for (auto it = fresh.rbegin(); it != fresh.rend(); ++it)
        Spell(op, *it);
}

// Notation writes a voice as one line, so a note of a voice that still sounds where the next note of that voice is
// struck ends there, as the conversion cuts a line of one voice: a snap to a grid coarser than the notes lengthens
// them into each other (two sixteenths after an eighth, on an eighth-triplet grid, make the eighth reach over the
// first of them), and written as they lay the bar became a pile of tied pieces off the grid. Notes struck together
// are a chord, which one voice writes with one value: they end with the first of them to end, as the conversion
// ends them (a snap that moves a note onto the start of the one before, of the same pitch and a longer length,
// made a chord of unequal tones, and the longer one pushed every later note of the bar off its time). A note whose
// chain goes on into the next bar keeps its length. Only the notated times change: the bar's MIDI is made again
// from the notation afterwards.
void EndNotesWhereTheirVoiceGoesOn(CMidiMeasure* midiMeasure) {
    std::vector<CMidiNote*> voices[4];
    for (CMidiTrackEvent* event : midiMeasure->GetEvents())
        if (CMidiNote* note = NoteOf(event);
            note && !note->GetAutomaticOwner() && note->GetVoice() >= 0 && note->GetVoice() <= 3)
            voices[note->GetVoice()].push_back(note);
    for (std::vector<CMidiNote*>& notes : voices) {
        std::stable_sort(notes.begin(), notes.end(), [](const CMidiNote* a, const CMidiNote* b) {
            return a->GetDisplayTime() < b->GetDisplayTime();
        });
        for (auto it = notes.begin(); it != notes.end();) {
            const long start = (*it)->GetDisplayTime();
            const auto next = std::upper_bound(
                it, notes.end(), start, [](long t, const CMidiNote* other) { return t < other->GetDisplayTime(); });
            long end = next == notes.end() ? -1 : (*next)->GetDisplayTime();
            for (auto tone = it; tone != next; ++tone) {
                const long toneEnd = start + (*tone)->GetDisplayDuration();
                if (!(*tone)->GetNextTiedNote() && next - it > 1 && (end < 0 || toneEnd < end))
                    end = toneEnd;
            }
            for (auto tone = it; tone != next; ++tone)
                if (!(*tone)->GetNextTiedNote() && end > start && start + (*tone)->GetDisplayDuration() > end)
                    (*tone)->SetDisplayDuration(end - start);
            it = next;
        }
    }
}

// The conversion writes a note at the pitch its MIDI sounds, which under an ottava line is where the line puts it
// an octave higher or lower again: such a note (and its tied pieces) goes back the octaves the line moves it, so that
// it sounds what the MIDI plays and stands where the user had written it.
void UndoOttavaShift(CScoreOperator* op, CMidiMeasure* midiMeasure, CMeasure* measure) {
    for (CMidiTrackEvent* event : midiMeasure->GetEvents()) {
        CMidiNote* midiNote = NoteOf(event);
        auto* first = midiNote ? dynamic_cast<CNoteChunk*>(midiNote->GetFirstScoreNote()) : nullptr;
        if (!first || !first->GetStem() || first->GetStem()->GetParentMeasure() != measure)
            continue;
        const int off = first->GetMidiPitch(false) - midiNote->GetPitch();
        if (off == 0 || off % 12 != 0 || off < -24 || off > 24)
            continue;
        int guard = 0;
        for (CNoteBaseChunk* chunk = first; chunk && guard < 4096; chunk = chunk->GetNextTiedNote(), ++guard) {
            if (auto* note = dynamic_cast<CNoteChunk*>(chunk))
                note->SetPitch(op, note->GetPitch() - 7 * (off / 12), false);
            if (chunk == midiNote->GetLastScoreNote())
                break;
        }
    }
}

// The notes the user had selected, by place and pitch: the measure's events are made again from the notation, and
// a selection that went with the old events left the next command (a second snap) nothing to work on while the
// views still shaded the measure as selected.
struct CSelectedNotes {
    bool whole = false;
    std::vector<std::pair<long, int>> notes;
};

CSelectedNotes TakeSelectedNotes(const CMidiMeasure* midiMeasure) {
    CSelectedNotes selected;
    selected.whole = midiMeasure->IsSelected();
    for (CMidiTrackEvent* event : midiMeasure->GetEvents())
        if (CMidiNote* note = NoteOf(event); note && note->IsSelected())
            selected.notes.emplace_back(note->GetDisplayTime(), note->GetPitch());
    std::sort(selected.notes.begin(), selected.notes.end());
    return selected;
}

void SelectAgain(CMidiMeasure* midiMeasure, const CSelectedNotes& selected) {
    if (selected.whole) {
        midiMeasure->SelectAll(false);
        return;
    }
    for (CMidiTrackEvent* event : midiMeasure->GetEvents())
        if (CMidiNote* note = NoteOf(event);
            note && std::binary_search(selected.notes.begin(), selected.notes.end(),
                                       std::make_pair(note->GetDisplayTime(), note->GetPitch())))
            note->Select();
}

} // namespace

void CMidi2Score::ReconvertMeasures(const std::vector<CMidiMeasure*>& measures, CScoreOperator* op) {
    if (measures.empty() || !op)
        return;
    op->BeginOperation(0);
    {
        CScore2MidiOff off;

        std::vector<std::pair<CMidiMeasure*, CMeasure*>> pairs;
        for (CMidiMeasure* midiMeasure : measures)
            if (midiMeasure)
                if (CMeasure* measure = midiMeasure->GetCorrespondingScoreMeasure())
                    pairs.emplace_back(midiMeasure, measure);

        if (!pairs.empty()) {
            // What the user put into the MIDI beside the notes, where no symbol stands for it, stands aside
            // while the measures are written again: the notation would not bring it back.
            std::vector<std::vector<CMidiTrackEvent*>> unnotated;
            for (const auto& [midiMeasure, measure] : pairs)
                unnotated.push_back(TakeOutUnnotatedEvents(midiMeasure));

            CStaff* staff = pairs.back().second->GetStaff();
            CPart* part = staff ? staff->GetPart() : nullptr;
            CSystemManager* manager = part ? part->GetSystemManager() : nullptr;

            // The old notation of the row, copied before it is removed: only what these measures hold.
            std::unique_ptr<IMidi2ScoreScratch> scratch;
            CPart* scratchPart = nullptr;
            if (s_ScratchMaker && staff && manager) {
                for (int bar = 0; bar < staff->GetNumOfMeasures(); ++bar)
                    if (CMeasure* m = staff->GetMeasureRef(bar))
                        m->ToCopy(false);
                static const int kAllVoices[4] = {0, 1, 2, 3};
                for (const auto& [midiMeasure, measure] : pairs)
                    measure->ToCopyVoices(kAllVoices, 4, true, static_cast<unsigned char>(3));
                scratch = s_ScratchMaker();
                if (scratch)
                    scratchPart = scratch->CopyOneStaff(part, manager->FindStaffPosition(staff));
            }
            std::unique_ptr<CScoreOperator> scratchOp;
            if (scratchPart)
                scratchOp = std::make_unique<CScoreOperator>(scratch->GetScratchDocument(), nullptr,
                                                             scratch->GetScratchIDGenerator());
            if (scratchOp)
                scratchOp->BeginOperation(0);

            // Undo and redo end by making each measure's MIDI from the notation they put back.
            for (const auto& [midiMeasure, measure] : pairs)
                RecordOrExecute(op, new COpMidiMeasureRenew(midiMeasure, false));

            const std::vector<COldLyrics> lyrics = TakeOldLyrics(pairs);

            // Each MIDI measure meets its old notation in the copy, at the bar index of its score measure (a
            // list of measures that are not neighbours still finds each its own).
            std::vector<CMeasure*> scratchMeasures(pairs.size(), nullptr);
            for (size_t k = 0; k < pairs.size(); ++k) {
                auto [midiMeasure, measure] = pairs[k];
                if (scratchOp && measure->GetSystem()) {
                    CMeasure* copy = ScratchMeasureAt(scratchPart, measure->GetSystem()->GetIndex(), scratchOp.get());
                    if (copy && copy->GetSystem()) {
                        const CMidiTimeSignatureData signature = midiMeasure->GetSignature();
                        copy->GetSystem()->SetTimeSignature(scratchOp.get(), signature.m_nNumerator,
                                                            signature.m_nDenominator);
                        // The copy is read by times, which a copy has not worked out yet.
                        copy->SetupTimePositions(false);
                    }
                    scratchMeasures[k] = copy;
                }
                ReassociateMIDICorrespondences(midiMeasure, scratchMeasures[k]);
                midiMeasure->SetCorrespondingScoreMeasure(nullptr);
            }

            // A piece that an edit added to a held note has no voice of its own: it is written in its chain's.
            for (const auto& [midiMeasure, measure] : pairs)
                for (CMidiTrackEvent* event : midiMeasure->GetEvents())
                    if (CMidiNote* note = NoteOf(event); note && (note->GetVoice() < 0 || note->GetVoice() > 3)) {
                        int guard = 0;
                        for (CMidiNote* before = note->GetPrevTiedNote(); before && guard < (1 << 16);
                             before = before->GetPrevTiedNote(), ++guard)
                            if (before->GetVoice() >= 0 && before->GetVoice() <= 3) {
                                note->SetVoice(before->GetVoice());
                                break;
                            }
                    }

            for (const auto& [midiMeasure, measure] : pairs)
                EndNotesWhereTheirVoiceGoesOn(midiMeasure);

            for (const auto& [midiMeasure, measure] : pairs) {
                measure->RemoveAll(op, CVerticalEventChunk::kTag, false);
                measure->RemoveAll(op, CTupletChunk::kTag, false);
                midiMeasure->ResetVoicesFromNotes();
                // The score notes of the last conversion are gone with the events: a note that is not written
                // again (a voice beyond the four) must not lead to them.
                for (CMidiTrackEvent* event : midiMeasure->GetEvents())
                    if (CMidiNote* note = NoteOf(event)) {
                        note->SetFirstScoreNote(nullptr);
                        note->SetLastScoreNote(nullptr);
                    }
            }

            // The voices are the notes' own: nothing is assigned, turned or beamed automatically.
            SCMP options;
            options.first = true;
            PendingTies pending;
            for (const auto& [midiMeasure, measure] : pairs)
                ConvertMeasure(midiMeasure, measure, op, options, pending);
            for (const auto& [midiMeasure, measure] : pairs)
                TieNotes(midiMeasure, op, pending);
            for (size_t k = 0; k < pairs.size(); ++k)
                if (CMeasure* copy = scratchMeasures[k]) {
                    pairs[k].second->SetupLogicalPositions(op, copy);
                    pairs[k].second->SetupBeams(op, copy);
                }
            for (const COldLyrics& old : lyrics)
                GiveLyrics(op, old);
            // An ottava line takes the new stems under it when the row checks its spanning symbols.
            if (staff)
                staff->CheckLongSymbols();
            for (const auto& [midiMeasure, measure] : pairs)
                UndoOttavaShift(op, midiMeasure, measure);
            for (const auto& [midiMeasure, measure] : pairs)
                KeepOldSpelling(op, midiMeasure, measure);
            // Every note still plays as loud as its MIDI note: one without a partner in the old notation (moved,
            // or given another pitch) from the MIDI's velocity, one with a partner keeping the partner's base where
            // that still plays it. The velocities written while the bar was converted were worked out before the
            // bar's dynamics reached its new events, so a note under a "p" would play softer than it did.
            for (const auto& [midiMeasure, measure] : pairs)
                for (CMidiTrackEvent* event : midiMeasure->GetEvents())
                    if (CMidiNote* note = NoteOf(event)) {
                        const auto* old = dynamic_cast<const CNoteChunk*>(note->GetCorrespondingScoreNote());
                        const int oldBase = old ? old->GetBaseVelocity() : -1;
                        int guard = 0;
                        for (CNoteBaseChunk* chunk = note->GetFirstScoreNote(); chunk && guard < 4096;
                             chunk = chunk->GetNextTiedNote(), ++guard) {
                            ApplyMidiVelocity(op, chunk, oldBase, note->GetVelocity());
                            if (chunk == note->GetLastScoreNote())
                                break;
                        }
                    }

            for (const auto& [midiMeasure, measure] : pairs)
                midiMeasure->DetachEvents();
            if (scratchOp)
                scratchOp->FinishOperation();
            for (const auto& [midiMeasure, measure] : pairs) {
                midiMeasure->SetCorrespondingScoreMeasure(nullptr);
                midiMeasure->SetCorrespondingScoreMeasure(measure);
            }

            CreatePostponedTies(op, PendingTies(pending), part);

            // The MIDI becomes the image of the new notation. The track's automatic program changes stand in its
            // first measure and come only with an instrument's first use: while later measures keep the
            // instrument in use none comes back by itself, so those that the cleared measures held are put back.
            std::vector<std::pair<CMidiTrack*, CMidiInstrument*>> automatic;
            for (const auto& [midiMeasure, measure] : pairs)
                for (CMidiTrackEvent* event : midiMeasure->GetEvents())
                    if (auto* change = dynamic_cast<CMidiProgramChange*>(event); change && change->IsDefault())
                        automatic.emplace_back(midiMeasure->GetTrack(), change->GetInstrument());
            std::vector<CSelectedNotes> selected;
            for (const auto& [midiMeasure, measure] : pairs)
                selected.push_back(TakeSelectedNotes(midiMeasure));
            for (const auto& [midiMeasure, measure] : pairs)
                midiMeasure->RemoveAllEvents(true);
            if (CMidiTrack* track = pairs.front().first->GetTrack())
                track->UpdateEOTFromScore();
            CScore2Midi::SetOn(true);
            for (const auto& [midiMeasure, measure] : pairs)
                CScore2Midi::InternalConvertMeasure(measure, midiMeasure);
            for (size_t k = 0; k < pairs.size(); ++k) {
                PutBackUnnotatedEvents(pairs[k].first, unnotated[k]);
                SelectAgain(pairs[k].first, selected[k]);
            }
            for (const auto& [track, instrument] : automatic)
                if (track && instrument && track->GetInstrumentUsage(instrument) > 0)
                    track->InsertAutoProgramChangeFromScore(instrument);
            if (CStaff* first = pairs.front().second->GetStaff())
                first->CheckLongSymbols();
            for (const auto& [midiMeasure, measure] : pairs)
                RecordOrExecute(op, new COpMidiMeasureRenew(midiMeasure, false));
            scratchOp.reset();
            scratch.reset();
        }
    }
    op->FinishOperation();
}

void CMidi2Score::ReconvertTrack(CMidiTrack* track, CScoreOperator* op) {
    if (!track || !track->GetCorrespondingStaff())
        return;
    std::vector<CMidiMeasure*> measures;
    for (CMidiMeasure* m = track->GetFirstMeasure(); m; m = track->GetNextMeasure(m))
        measures.push_back(m);
    ReconvertMeasures(measures, op);
}

void CMidi2Score::ReconvertPart(CMidiPart* part, CScoreOperator* op) {
    if (!part || !part->GetCorrespondingPart())
        return;
    for (int i = 0; i < part->GetNumTracks(false); ++i)
        if (CMidiTrack* track = part->GetTrack(static_cast<unsigned>(i)))
            ReconvertTrack(track, op);
}

void CMidi2Score::ReassociateMIDICorrespondences(CMidiMeasure* midiMeasure, CMeasure* scratch) {
    if (!midiMeasure)
        return;
    const double duration = static_cast<double>(std::max(1L, midiMeasure->GetMeasureDuration()));
    for (CMidiTrackEvent* event : std::vector<CMidiTrackEvent*>(midiMeasure->GetEvents())) {
        CMidiNote* note = NoteOf(event);
        if (!note || !note->GetCorrespondingScoreNote())
            continue;
        // The note keeps the voice its old notation gave it, and the old notation lets go of it both ways (a score
        // note that still pointed here would take the MIDI note with it when it is removed).
        const int voice = note->GetVoice();
        note->DetachCorrespondingScoreObject();
        note->SetVoice(voice);
        if (!scratch)
            continue;
        const int time = static_cast<int>(std::ceil(note->GetDisplayTime() / duration * scratch->GetTimeWidth()));
        CVerticalEventChunk* vertical = scratch->FindVEforTime(time, false);
        if (!vertical || voice < 0 || voice > 3)
            continue;
        auto* stem = dynamic_cast<CStemChunk*>(vertical->GetStem(voice));
        if (!stem || stem->GetTag() != CStemChunk::kTag)
            continue;
        if (CNoteChunk* old = stem->FindNoteWithMidiPitch(note->GetPitch()))
            note->SetCorrespondingScoreNote(old);
    }
}

void CMidi2Score::TieNotes(CMidiMeasure* midiMeasure, CScoreOperator* op, PendingTies& pending) {
    if (!midiMeasure || !op)
        return;
    for (CMidiTrackEvent* event : midiMeasure->GetEvents()) {
        if (!event)
            return;
        if (event->GetEventType() != CMidiTrackEvent::MidiNote)
            continue;
        auto* note = dynamic_cast<CMidiNote*>(event);
        if (!note)
            return;
        // A piece whose chain goes on is tied to the next piece once both are written; a piece written after its
        // predecessor's measure (which then has no last score note here) is tied from it.
        if (CMidiNote* next = note->GetNextTiedNote();
            next && next->GetPrevTiedNote() == note && note->GetLastScoreNote())
            pending.emplace_back(note, next);
        else if (CMidiNote* previous = note->GetPrevTiedNote(); previous && previous->GetNextTiedNote() == note &&
                                                                note->GetFirstScoreNote() &&
                                                                !previous->GetLastScoreNote())
            pending.emplace_back(previous, note);
    }
}

void CMidi2Score::AddNotesMeasures(CMidiNote* note, std::vector<CMidiMeasure*>& measures) {
    std::sort(measures.begin(), measures.end(), MidiMeasureComparer);
    if (!note)
        return;
    // The chain's first note; bounded, as a damaged chain may loop.
    constexpr int kGuard = 1 << 16;
    CMidiNote* first = note;
    for (int guard = 0; guard < kGuard; ++guard) {
        CMidiNote* before = first->GetPrevTiedNote() ? first->GetPrevTiedNote() : first->GetPrevAddedNote();
        if (!before)
            break;
        first = before;
    }
    auto at = measures.begin();
    const CMidiMeasure* previous = nullptr;
    int guard = 0;
    for (CMidiNote* n = first; n && guard < kGuard;
         n = n->GetNextTiedNote() ? n->GetNextTiedNote() : n->GetNextAddedNote(), ++guard) {
        CMidiMeasure* measure = n->GetMeasure();
        if (!measure || measure == previous)
            continue;
        previous = measure;
        at = std::lower_bound(at, measures.end(), measure, MidiMeasureComparer);
        if (at == measures.end() || *at != measure)
            at = measures.insert(at, measure);
    }
}

} // namespace nv
