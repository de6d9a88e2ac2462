/*
 * Walks a whole MIDI model and collects a line for each broken link or wrong count instead of
 * stopping at the first. CheckMidiInvariants starts a fresh walk from the model to its parts,
 * tracks, measures, events and notes, passing down a growing text that says where it is.
 * Instrument uses are counted on the way and compared once a track has been walked.
 * InstallMidiInvariantCheck hands ReportFaults to CMidi as its teardown check, which turns each
 * line into a test failure.
 */
#include "tests/support/MidiModelInvariants.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiNoteGroup.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace nvtest {

// This file is compiled into each test executable (so that its check is installed there), inside the executables'
// unity batches: its helpers keep a namespace of their own.
namespace midi_model_invariants {

using namespace nv;

// The only state of a walk is its list of faults. The checks append to it and carry on, so one
// broken link can show up in several lines.
class CInvariantWalk {
public:
    std::vector<std::string> m_Faults;

    void Fault(const std::string& where, const std::string& what) { m_Faults.push_back(where + ": " + what); }

    // Having no partner is fine; a partner that is set has to name this very object in return.
    void CheckPartner(const CMidiSyncObject& object, const std::string& where) {
        const CScoreSyncObject* partner = object.GetCorrespondingScoreObject();
        if (partner && partner->GetCorrespondingMidiObject() != &object)
            Fault(where, "its score partner points elsewhere");
    }

    // A neighbour is tested only where it exists, so a one-sided link is found from the note that
    // still holds it.
    void CheckNote(const CMidiNote& note, const CMidiMeasure& measure, const std::string& where) {
        if (note.GetNextTiedNote() && note.GetNextTiedNote()->GetPrevTiedNote() != &note)
            Fault(where, "next tied note does not point back");
        if (note.GetPrevTiedNote() && note.GetPrevTiedNote()->GetNextTiedNote() != &note)
            Fault(where, "previous tied note does not point back");
        if (note.GetNextAddedNote() && note.GetNextAddedNote()->GetPrevAddedNote() != &note)
            Fault(where, "next added note does not point back");
        if (note.GetPrevAddedNote() && note.GetPrevAddedNote()->GetNextAddedNote() != &note)
            Fault(where, "previous added note does not point back");
        // Together with the count further down, which demands a single end for a sounding chain,
        // this pins the end event to the chain's last note.
        if (note.GetEnd() && note.GetNextTiedNote())
            Fault(where, "a note inside a tie chain owns an end event");
        if (const CMidiDurationEndEvent* end = note.GetEnd()) {
            if (end->GetOwner() != &note)
                Fault(where, "its end event names another owner");
            if (end->GetMeasure() != &measure)
                Fault(where, "its end event lies in another measure");
        }
        // Once per chain, at its first note: the chain sounds with exactly one end event, at its last note.
        if (!note.GetPrevTiedNote()) {
            int ends = 0;
            bool scoreLinked = false;
            long total = 0;
            // Example: tied notes of 480, 480 and 240 ticks with an end on the third give ends 1
            // and total 1200, as wanted. Without that end, ends is 0 and the chain is a fault.
            for (const CMidiNote* n = &note; n; n = n->GetNextTiedNote()) {
                ends += n->GetEnd() ? 1 : 0;
                scoreLinked = scoreLinked || n->GetCorrespondingScoreNote();
                total += n->GetDuration();
            }
            // A chain linked to a score note may have no length; it does not sound and must then
            // have no end event. Without a score link, a chain of length 0 still needs its one
            // end.
            const bool silent = scoreLinked && total <= 0;
            if (ends != (silent ? 0 : 1))
                Fault(where, "its tie chain has " + std::to_string(ends) + " end events");
        }
        for (const CMidiNoteGroup* group : note.GetGroups())
            if (std::find(group->GetNotes().begin(), group->GetNotes().end(), &note) == group->GetNotes().end())
                Fault(where, "a group of the note does not hold it");
    }

    // The two count maps belong to CheckTrack and add up over all measures of the track, so they
    // must not be cleared here.
    void CheckMeasure(const CMidiMeasure& measure, const CMidiTrack& track, std::map<CMidiInstrument*, int>& uses,
                      std::map<CMidiInstrument*, int>& noteUses, const std::string& where) {
        CheckPartner(measure, where);
        if (measure.GetTrack() != &track)
            Fault(where, "names another track");
        const CMidiPart* part = track.GetPart();
        // Looks the measure up from the other side: its system's slot for this track must hold it.
        // A measure without a system, or a track without a part, is let through.
        if (part && measure.GetSystem() && measure.GetSystem()->GetMeasureByTrack(&track) != &measure)
            Fault(where, "its system's slot holds another measure");
        std::set<const CMidiTrackEvent*> seen;
        for (const CMidiTrackEvent* event : measure.GetEvents()) {
            std::ostringstream at;
            at << where << " event " << event->GetID() << " (kind 0x" << std::hex << event->GetEventType() << ")";
            // Events are told apart by address, not by id. A repeated one is reported and still
            // counted again in the recount.
            if (!seen.insert(event).second)
                Fault(at.str(), "is in the list twice");
            if (event->GetMeasure() != &measure)
                Fault(at.str(), "names another measure");
            CheckPartner(*event, at.str());
            // The reverse of the end check in CheckNote: an end event that its note no longer owns
            // cannot be reached from that note, only from the event list.
            if (const auto* end = dynamic_cast<const CMidiDurationEndEvent*>(event))
                if (!end->GetOwner() || end->GetOwner()->GetEnd() != end)
                    Fault(at.str(), "is an end event its owner does not own");
            if (const auto* channelEvent = dynamic_cast<const CMidiEvent*>(event))
                if (CMidiInstrument* instrument = channelEvent->GetInstrument()) {
                    // A note counts in both maps, other channel events only in the first.
                    ++uses[instrument];
                    if (dynamic_cast<const CMidiNote*>(event))
                        ++noteUses[instrument];
                }
            if (const auto* note = dynamic_cast<const CMidiNote*>(event))
                CheckNote(*note, measure, at.str());
        }
        for (const CMidiNoteGroup* group : measure.GetGroups())
            if (std::find(group->GetMeasures().begin(), group->GetMeasures().end(), &measure) ==
                group->GetMeasures().end())
                Fault(where, "a group of the measure does not name it");
    }

    // The kept map may still hold an instrument whose count has gone back to 0, while the recount
    // holds only instruments it met. Zero entries are therefore dropped first: kept {A: 3, B: 0}
    // equals counted {A: 3}, but kept {A: 3, B: 1} is a fault.
    static void CompareCounts(const std::map<CMidiInstrument*, int>& kept,
                              const std::map<CMidiInstrument*, int>& counted, const std::string& what,
                              const std::string& where, CInvariantWalk& walk) {
        std::map<CMidiInstrument*, int> nonZero;
        for (const auto& [instrument, count] : kept)
            if (count != 0)
                nonZero[instrument] = count;
        if (nonZero != counted)
            walk.Fault(where, what + " differ from a recount of the events");
    }

    void CheckTrack(const CMidiTrack& track, const std::string& where) {
        CheckPartner(track, where);
        int count = 0;
        std::map<CMidiInstrument*, int> uses;
        std::map<CMidiInstrument*, int> noteUses;
        for (const CMidiMeasure* m = track.GetFirstMeasure(); m; m = m->GetNextMeasure()) {
            if (m->GetNextMeasure() && m->GetNextMeasure()->GetPrevMeasure() != m)
                Fault(where, "its measure chain does not link back");
            CheckMeasure(*m, track, uses, noteUses, where + " measure " + std::to_string(count));
            ++count;
        }
        if (count != track.GetNumMeasures())
            Fault(where,
                  "counts " + std::to_string(track.GetNumMeasures()) + " measures but chains " + std::to_string(count));
        CompareCounts(track.GetInstrumentUsage(), uses, "instrument uses", where, *this);
        CompareCounts(track.GetInstrumentNoteUsage(), noteUses, "note uses", where, *this);
    }

    void CheckPart(CMidiPart& part, const std::string& where) {
        CheckPartner(part, where);
        for (int i = 0; i < part.GetNumTracks(false); ++i) {
            const CMidiTrack* track = part.GetTrack(static_cast<unsigned>(i));
            if (!track)
                continue;
            if (track->GetPart() != &part)
                Fault(where, "track " + std::to_string(i) + " names another part");
            CheckTrack(*track, where + " track " + std::to_string(i));
        }
        for (int s = 0; s < part.GetNumSystems(); ++s) {
            const CMidiSystem* system = part.GetSystem(static_cast<unsigned>(s));
            CheckPartner(*system, where + " system " + std::to_string(s));
            // Empty slots are allowed; a filled one must lead back to this system.
            for (int slot = 0; slot < system->GetNumMeasures(); ++slot)
                if (const CMidiMeasure* m = system->GetMeasure(static_cast<unsigned>(slot)))
                    if (m->GetSystem() != system)
                        Fault(where + " system " + std::to_string(s), "a slot holds a measure of another system");
        }
        // A measure that has left the part must not stay queued for recalculation.
        for (const CMidiMeasure* m : part.GetRecalculator().GetDirtyMeasures())
            if (!m->GetTrack() || m->GetTrack()->GetPart() != &part)
                Fault(where, "a measure waiting for recalculation is not one of the part's");
    }
};

void ReportFaults(const CMidi& midi) {
    for (const std::string& fault : CheckMidiInvariants(midi))
        ADD_FAILURE() << "MIDI model inconsistent: " << fault;
}

// Every test executable with the score's test support checks the models it builds.
const bool g_bInstalled = (InstallMidiInvariantCheck(), true);

} // namespace midi_model_invariants

std::vector<std::string> CheckMidiInvariants(const nv::CMidi& midi) {
    midi_model_invariants::CInvariantWalk walk;
    walk.CheckPartner(midi, "model");
    for (int i = 0; i < midi.GetNumParts(); ++i)
        walk.CheckPart(*midi.GetPart(i), "part " + std::to_string(i));
    return walk.m_Faults;
}

// Already run by the initialiser of g_bInstalled; a further call sets the same function again and
// changes nothing.
void InstallMidiInvariantCheck() {
    (void)midi_model_invariants::g_bInstalled;
    nv::CMidi::SetTeardownCheck(&midi_model_invariants::ReportFaults);
}

} // namespace nvtest
