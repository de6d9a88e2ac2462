/*
 * Builds small MIDI models by hand and checks how their parts, tracks, systems and measures stay
 * in step through edits, selection, playback and links to a score. The fake document logs the
 * hints it receives, so several tests build first, clear the log and then compare what a single
 * edit adds. A new part starts with its tempo track in slot 0, so further tracks take slots from
 * 1, and systems are 480 ticks long unless a signature changes that. Objects put into a model are
 * left to it, while those taken out by the Remove calls are deleted by the test.
 */
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiHints.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/PlaybackOrder.h"
#include "Source/Score/Score.h"
#include "Source/Score/SystemManager.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/MidiModelDump.h"
#include "tests/support/MidiTestDoubles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace midi_model_test {

using namespace nv;
using nvtest::CFakeMidiDocument;
using nvtest::CRecordingMidiPlayback;

// The document is declared before the model, so the model is destroyed first, while the document
// it was created on still exists.
class MidiModelTest : public ::testing::Test {
protected:
    // A model of the fake document with one part of the given systems (measures on every track).
    CMidiPart* Part(int systems) {
        // The document has to be attached before the part goes in, or the insertion would send no
        // hints and the part would get the id 0.
        midi.CreateMidi(&doc);
        CMidiPart* part = midi.InsertNewPart(0);
        for (int i = 0; i < systems; ++i)
            part->AppendNewSystem(true);
        return part;
    }

    CFakeMidiDocument doc;
    CMidi midi;
};

TEST_F(MidiModelTest, AFreshModelHasTheEditorDefaults) {
    CMidi fresh;
    EXPECT_EQ(fresh.GetDivision(), 120);
    // The fresh grid is 1 tick although the command beside it, 22404, gives 60 when it is set. The
    // two agree from the first SetNoteSnap on.
    EXPECT_EQ(fresh.GetNoteSnap(), 1);
    EXPECT_EQ(fresh.GetNoteSnapCommand(), 22404u);
    EXPECT_EQ(fresh.GetEditMarkTime(), -1);
    EXPECT_TRUE(fresh.GetPlayAll());
    EXPECT_EQ(fresh.GetDefaultTempoEvent(), nullptr);
    EXPECT_EQ(fresh.GetID(), 0xFFFFFFFFu);
    for (int slot = 0; slot < CMidi::kVolumeSlots; ++slot) {
        EXPECT_EQ(fresh.GetLVol(slot), 0xFFFFu);
        EXPECT_EQ(fresh.GetRVol(slot), 0xFFFFu);
    }
    EXPECT_EQ(fresh.GetNumParts(), 0);
    EXPECT_EQ(fresh.GetTempoTrack(), nullptr);
    // With no part there is nothing to look a time up in, and the answer is an empty string.
    EXPECT_EQ(fresh.GetStringForTime(0L), CString());
    EXPECT_EQ(fresh.GetMaxNumSystems(), 0);
}

// The ticks belong to the default division of 120 a quarter: 480 is four quarters, 60 half a
// quarter, 40 a third of one. The unknown command 12345 is kept as given and yields 3 ticks.
TEST_F(MidiModelTest, SnapCommandsGiveTheirGridsInTicks) {
    const struct {
        unsigned command;
        long ticks;
    } cases[] = {{22401, 1},  {22402, 480}, {22403, 240}, {22404, 60}, {22405, 40}, {22406, 120},
                 {22407, 30}, {22408, 20},  {22409, 15},  {22410, 10}, {12345, 3}};
    for (const auto& c : cases) {
        midi.SetNoteSnap(c.command);
        EXPECT_EQ(midi.GetNoteSnap(), c.ticks) << c.command;
        EXPECT_EQ(midi.GetNoteSnapCommand(), c.command);
    }
}

TEST_F(MidiModelTest, TranspositionAndVolumesStayInRange) {
    // Transposition is bounded to two octaves either way, so -30 becomes -24 and 99 becomes 24.
    midi.SetTransposition(-30);
    EXPECT_EQ(midi.GetTransposition(), -24);
    midi.SetTransposition(99);
    EXPECT_EQ(midi.GetTransposition(), 24);
    midi.SetTransposition(-5);
    EXPECT_EQ(midi.GetTransposition(), -5);
    midi.SetLVol(0x8000, 31);
    midi.SetRVol(0x4000, 0);
    // Slots run from 0 to 31. Writing to 32 or -1 is ignored, and reading there gives 0, which
    // differs from the 0xFFFF of a slot that was never set.
    midi.SetLVol(1, 32);
    midi.SetRVol(1, -1);
    EXPECT_EQ(midi.GetLVol(31), 0x8000u);
    EXPECT_EQ(midi.GetRVol(0), 0x4000u);
    EXPECT_EQ(midi.GetLVol(32), 0u);
    EXPECT_EQ(midi.GetRVol(-1), 0u);
}

TEST_F(MidiModelTest, RemovingAPartSendsSevenBeforeAndEightAfterNamingThePart) {
    CMidiPart* first = Part(1);
    CMidiPart* second = midi.InsertNewPart(1);
    doc.m_Hints.clear();
    // The model's hints are compared with this id after the part has left, so it is read
    // beforehand.
    const unsigned id = first->GetID();
    midi.RemovePart(first, false);
    ASSERT_EQ(doc.m_Hints.size(), 2u);
    EXPECT_EQ(doc.m_Hints[0].kind, 7);
    EXPECT_EQ(doc.m_Hints[1].kind, 8);
    EXPECT_EQ(doc.m_Hints[0].id, id);
    EXPECT_EQ(doc.m_Hints[1].id, id);
    EXPECT_EQ(doc.m_Hints[0].target, first);
    EXPECT_EQ(doc.m_Hints[1].target, first);
    EXPECT_EQ(midi.GetNumParts(), 1);
    // The remaining part moves up: its index falls from 1 to 0, and its first track number with
    // it, since the tempo track of the removed part no longer counts.
    EXPECT_EQ(second->GetIndex(), 0);
    EXPECT_EQ(second->GetFirstTrackNumber(), 0);
    EXPECT_EQ(midi.FindPart(first), -1);
    midi.RemovePart(first, false); // not in the model: nothing
    EXPECT_EQ(doc.m_Hints.size(), 2u);
    // RemovePart with false only unlinks the part, which is why the hint targets could still be
    // compared and why the test has to free it.
    delete first;
}

TEST_F(MidiModelTest, ANewPartGetsItsHintBeforeItsTempoTrackAndHoldsOnlyThatTrack) {
    midi.CreateMidi(&doc);
    CMidiPart* part = midi.InsertNewPart(0);
    ASSERT_EQ(doc.m_Hints.size(), 2u);
    // Hint 9 announces the part and hint 6 the tempo track that is put into it, so a listener
    // knows the part before it hears of its track.
    EXPECT_EQ(doc.m_Hints[0].kind, 9);
    EXPECT_EQ(doc.m_Hints[1].kind, 6);
    // The argument decides whether the tempo track is left out: false counts it, true does not.
    EXPECT_EQ(part->GetNumTracks(false), 1);
    EXPECT_EQ(part->GetNumTracks(true), 0);
    EXPECT_EQ(part->GetNumSystems(), 0);
    EXPECT_TRUE(part->GetTempoTrack()->IsTempoTrack());
    EXPECT_EQ(midi.GetTempoTrack(), part->GetTempoTrack());
    part->AppendNewSystem(true);
    part->AppendTrack(new CMidiTrack(50, part, false));
    // Clearing takes away the system and the added track but leaves the tempo track, so the part
    // is again as it was when new.
    part->ClearPart();
    EXPECT_EQ(part->GetNumTracks(false), 1);
    EXPECT_EQ(part->GetNumSystems(), 0);

    // No CreateMidi here, so the model has no document to number its objects, and each id comes
    // out as 0.
    CMidi alone;
    CMidiPart* orphan = alone.InsertNewPart(0);
    EXPECT_EQ(orphan->GetID(), 0u);
    EXPECT_EQ(alone.GenID(), 0u);
}

TEST_F(MidiModelTest, TracksAreWalkedAcrossPartsAndNumberedAcrossThem) {
    CMidiPart* first = Part(1);
    CMidiPart* second = midi.InsertNewPart(1);
    auto* a = new CMidiTrack(60, second, false);
    second->AppendTrack(a);
    // Numbers run on across parts and include tempo tracks. The first part holds one track, so the
    // second starts at 1. After track 61 joins the first part it starts at 2, and its own slot 1
    // becomes 2 + 1 = 3.
    EXPECT_EQ(second->GetFirstTrackNumber(), 1);
    first->AppendTrack(new CMidiTrack(61, first, false));
    EXPECT_EQ(second->GetFirstTrackNumber(), 2);
    EXPECT_EQ(a->GetAbsTrackNo(), 3);
    // Null means start from the outside: the previous of null is the last track or part, the next
    // of null is the first. Walking past either end of a part goes on into its neighbour.
    EXPECT_EQ(midi.GetPrevTrack(nullptr), a);
    EXPECT_EQ(midi.GetNextTrack(a), nullptr);
    EXPECT_EQ(midi.GetNextTrack(nullptr), first->GetTempoTrack());
    EXPECT_EQ(midi.GetNextTrack(first->GetTrack(1)), second->GetTempoTrack());
    EXPECT_EQ(midi.GetPrevTrack(second->GetTempoTrack()), first->GetTrack(1));
    EXPECT_EQ(midi.GetPrevPart(nullptr), second);
    EXPECT_EQ(midi.GetNextPart(second), nullptr);
    EXPECT_EQ(midi.GetPartByID(second->GetID()), second);
}

TEST_F(MidiModelTest, ATrackOfFiveMeasuresInsertedIntoAPartOfThreeSystemsAppendsTwo) {
    CMidiPart* bare = Part(3);
    auto* loose = new CMidiTrack(71, bare, false);
    // Measures linked without a system, as a file reader or the clipboard builds them.
    for (int i = 0; i < 5; ++i)
        loose->InsertMeasure(i, new CMidiMeasure(90 + i), nullptr);
    bare->InsertTrack(1, loose);
    // Systems 0 to 2 take the first three measures into slot 1, and two more systems are appended
    // for measures 3 and 4. Their slot 0 stays empty, as the tempo track gets no measure there.
    EXPECT_EQ(bare->GetNumSystems(), 5);
    EXPECT_EQ(bare->GetSystem(3)->GetMeasure(1), loose->GetMeasureAtPos(3));
    EXPECT_EQ(bare->GetSystem(4)->GetMeasure(1), loose->GetMeasureAtPos(4));
    EXPECT_EQ(bare->GetSystem(3)->GetMeasure(0), nullptr);
    EXPECT_EQ(bare->GetSystem(0)->GetMeasure(1)->GetSystem(), bare->GetSystem(0));
    EXPECT_EQ(loose->GetMeasureAtPos(4)->GetSystem(), bare->GetSystem(4));
    // The position is bounded below but not above: -3 gives the first measure, while 5, one past
    // the last, gives null.
    EXPECT_EQ(loose->GetMeasureAtPos(-3), loose->GetFirstMeasure());
    EXPECT_EQ(loose->GetMeasureAtPos(5), nullptr);
}

TEST_F(MidiModelTest, RemovingATrackSendsFourAndFiveAndEmptiesItsSlots) {
    CMidiPart* part = Part(2);
    auto* track = new CMidiTrack(70, part, false);
    part->AppendTrack(track);
    // Two measures are counted: the tempo track's and a slot for the new track, which takes part
    // in the count as soon as the track is appended.
    EXPECT_EQ(part->GetSystem(0)->GetNumMeasures(), 2);
    doc.m_Hints.clear();
    part->RemoveTrack(track, false);
    ASSERT_EQ(doc.m_Hints.size(), 2u);
    EXPECT_EQ(doc.m_Hints[0].kind, 4);
    EXPECT_EQ(doc.m_Hints[1].kind, 5);
    EXPECT_EQ(doc.m_Hints[1].id, 70u);
    EXPECT_EQ(part->GetSystem(0)->GetNumMeasures(), 1);
    // An index of -1 marks a track that belongs to no part, and from here on the test owns it.
    EXPECT_EQ(track->GetIndex(), -1);
    delete track;
    EXPECT_FALSE(part->CanDeleteTrack(part->GetTempoTrack()));
}

TEST_F(MidiModelTest, SystemsAreCountedWithTheirMultiRests) {
    CMidiPart* part = Part(3);
    part->GetSystem(0)->SetMultiRest(4);
    part->GetSystem(2)->SetMultiRest(3);
    // System 0 takes the numbers 0 to 3 for its rest of 4, system 1 takes 4 and system 2 starts at
    // 5. The last system adds just one to the total, whatever its own rest, which makes 5 + 1 = 6.
    EXPECT_EQ(part->GetNumSystemsWithRests(), 6);
    EXPECT_EQ(part->GetSystemNumberWithRests(part->GetSystem(2)), 5);
    EXPECT_EQ(part->GetSystemWithRests(4), part->GetSystem(1));
    // Number 3 lies inside the rest of system 0, where no system starts, so the lookup gives null
    // and not the system around it.
    EXPECT_EQ(part->GetSystemWithRests(3), nullptr);
    EXPECT_EQ(part->GetSystemWithRests(0), part->GetSystem(0));
}

TEST_F(MidiModelTest, ASystemForATimeIsTheLastStartingAtOrBeforeIt) {
    CMidiPart* part = Part(3);
    // The systems start at 0, 480 and 960. Tick 480 is both the end of the first and the start of
    // the second, and the flag says which is meant. Times outside the part go to its first or last
    // system.
    EXPECT_EQ(part->GetSystemForTime(480, true), part->GetSystem(0));
    EXPECT_EQ(part->GetSystemForTime(480, false), part->GetSystem(1));
    EXPECT_EQ(part->GetSystemForTime(-5, false), part->GetSystem(0));
    EXPECT_EQ(part->GetSystemForTime(100000, false), part->GetSystem(2));
    // The progressive search begins at a given system, so every starting point is tried, before
    // and behind the target, at ticks on and beside the barlines. It has to agree with the plain
    // search each time.
    for (long t : {0L, 479L, 480L, 481L, 960L, 1439L, 1440L}) {
        for (bool end : {false, true}) {
            for (int h = 0; h < 3; ++h)
                EXPECT_EQ(part->GetSystemForTimeProgressive(part->GetSystem(h), t, end), part->GetSystemForTime(t, end))
                    << t << " " << end << " " << h;
        }
    }
    // Three systems end at 1440. Reaching 2000 takes two more, at 1440 and 1920, and the new ones
    // have a measure on the tempo track.
    CMidiSystem* far = part->GetOrCreateSystemForTime(2000, false);
    EXPECT_EQ(part->GetNumSystems(), 5);
    EXPECT_EQ(far, part->GetSystem(4));
    EXPECT_EQ(far->GetMeasure(0)->GetTrack(), part->GetTempoTrack());
}

// The tempo in force from the start and the next change at or after a time, read off the tempo track; a model
// without a tempo at tick 0 starts with its default tempo.
TEST_F(MidiModelTest, TheFirstAndTheNextTempoOfTheTempoTrack) {
    CMidiPart* part = Part(3);
    EXPECT_EQ(midi.GetNextTempoForTime(0), nullptr);
    EXPECT_EQ(midi.GetFirstTempo(), midi.GetDefaultTempoEvent());
    // Puts a tempo at the start of a bar, in slot 0, which is the tempo track. Bar 2 therefore
    // means tick 960.
    auto tempo = [&](int bar, long bpm) {
        auto* event = new CMidiTempo(midi.GenID());
        event->SetBPM(bpm);
        event->SetTimes(0, 0);
        part->GetSystem(static_cast<unsigned>(bar))->GetMeasure(0)->InsertEvent(event);
        return event;
    };
    CMidiTempo* first = tempo(0, 84);
    CMidiTempo* later = tempo(2, 120);
    EXPECT_EQ(midi.GetFirstTempo(), first);
    EXPECT_EQ(midi.GetNextTempoForTime(0), first);
    EXPECT_EQ(midi.GetNextTempoForTime(1), later);
    // A tempo exactly at the time asked for counts, so 960 finds the one in bar 2 and 961 finds
    // nothing.
    EXPECT_EQ(midi.GetNextTempoForTime(960), later);
    EXPECT_EQ(midi.GetNextTempoForTime(961), nullptr);
}

// Unlinking the model from its score reaches every event of every track, and both sides forget the link.
TEST_F(MidiModelTest, DetachingThePartsUnlinksEveryEventFromItsScoreSymbol) {
    nvtest::CMidiTestModel model(2, 1);
    CScoreSyncObject symbols[2];
    CMidiTrackEvent* events[2] = {};
    for (int bar = 0; bar < 2; ++bar) {
        auto* event = new nvtest::CTestMidiEvent(model.m_Midi.GenID(), CMidiTrackEvent::MidiControlChange, 1, 0, 0, 10);
        model.Measure(1, bar)->InsertEvent(event);
        // The link is held on both sides, so detaching has to clear the pointer in the event and
        // the one in the symbol. One event per bar shows that the walk goes beyond the first
        // measure.
        event->SetCorrespondingScoreObject(&symbols[bar]);
        events[bar] = event;
    }
    model.m_Midi.DetachPartEvents();
    for (int bar = 0; bar < 2; ++bar) {
        EXPECT_EQ(events[bar]->GetCorrespondingScoreObject(), nullptr);
        EXPECT_EQ(symbols[bar].GetCorrespondingMidiObject(), nullptr);
    }
}

namespace {
// The hook is a plain function pointer that cannot carry state, so the count lives outside the
// test and is set to 0 before use.
int s_nOrphanedRects = 0;
void CountOrphanedRect(CMidiRect*) {
    ++s_nOrphanedRects;
}
} // namespace

// Clearing an event's view rectangles tells each rectangle to let go of the event, once, and forgets them all.
TEST_F(MidiModelTest, ClearingViewRectsReleasesEveryViewsRectangle) {
    nvtest::CTestMidiEvent event(1, CMidiTrackEvent::MidiControlChange, 1, 0, 0, 0);
    // These integers lend nothing but their addresses. The counting function ignores its argument,
    // so no rectangle is ever read through the cast pointers.
    int views[2] = {};
    int rects[2] = {};
    event.SetViewRect(&views[0], reinterpret_cast<CMidiRect*>(&rects[0]));
    event.SetViewRect(&views[1], reinterpret_cast<CMidiRect*>(&rects[1]));
    s_nOrphanedRects = 0;
    // The hook is static and shared by all events, so the former one is kept and put back at the
    // end, or later tests would go on counting here.
    auto* saved = CMidiTrackEvent::s_pOnViewRectOrphaned;
    CMidiTrackEvent::s_pOnViewRectOrphaned = &CountOrphanedRect;
    event.ClearViewRects();
    EXPECT_EQ(s_nOrphanedRects, 2);
    EXPECT_EQ(event.GetViewRect(&views[0]), nullptr);
    EXPECT_EQ(event.GetViewRect(&views[1]), nullptr);
    // The list is empty after the first call, so clearing again releases nothing and the count
    // stays at 2.
    event.ClearViewRects();
    EXPECT_EQ(s_nOrphanedRects, 2);
    CMidiTrackEvent::s_pOnViewRectOrphaned = saved;
}

TEST_F(MidiModelTest, DisplayNamesOfPartsAndTracks) {
    CMidiPart* first = Part(1);
    first->SetName("Piano");
    EXPECT_EQ(std::string(first->GetDisplayName(true).GetString()), "1: Piano");
    EXPECT_EQ(std::string(first->GetDisplayName(false).GetString()), "Score Part  1: Piano");
    auto* track = new CMidiTrack(70, first, false);
    first->AppendTrack(track);
    track->SetName("Bass");
    // While the model has a single part, even the long form of a track name leaves the part out.
    // With three parts, further down, it reads "Part  2, Track  2: Piano".
    EXPECT_EQ(std::string(track->GetDisplayName(false).GetString()), "1: Bass");
    CMidiPart* second = midi.InsertNewPart(1);
    midi.InsertNewPart(2);
    // An unnamed part or track shows its number with no colon after it. Numbers are shown from 1,
    // and tracks are counted without the tempo track, so slot 2 is Track 2.
    EXPECT_EQ(std::string(midi.GetPart(2)->GetDisplayName(false).GetString()), "Score Part  3");
    EXPECT_EQ(std::string(midi.GetPart(2)->GetDisplayName(true).GetString()), "3");
    auto* a = new CMidiTrack(71, second, false);
    auto* b = new CMidiTrack(72, second, false);
    second->AppendTrack(a);
    second->AppendTrack(b);
    b->SetName("Piano");
    EXPECT_EQ(std::string(b->GetDisplayName(false).GetString()), "Part  2, Track  2: Piano");
    EXPECT_EQ(std::string(a->GetDisplayName(false).GetString()), "Part  2, Track  1");
    EXPECT_EQ(std::string(a->GetDisplayName(true).GetString()), "1");
}

TEST_F(MidiModelTest, SelectingBeyondTheEndSelectsEveryNodeAndEvent) {
    CMidiPart* part = Part(2);
    auto* event = new nvtest::CTestMidiEvent(500, CMidiTrackEvent::MidiNote, 0, 60, 100, 10);
    part->GetSystem(1)->GetMeasure(0)->InsertEvent(event);
    // The part ends at tick 960, so this range touches nothing. That is taken as selecting
    // everything, and no range start is kept, hence the -1.
    midi.SelectRange(5000, 6000, 0xFFFF);
    EXPECT_EQ(midi.GetRangeStart(), -1);
    EXPECT_EQ(part->GetRangeStart(), -1);
    EXPECT_TRUE(part->GetTempoTrack()->IsSelected());
    EXPECT_TRUE(event->IsSelected());
    midi.UnselectAll(true);
    EXPECT_FALSE(event->IsSelected());
    EXPECT_FALSE(part->HasSelected());
    midi.SelectRange(400, 600, 0xFFFF);
    EXPECT_TRUE(event->IsSelected()); // at 490 absolute
    midi.UnselectAll(true);
    midi.SelectRange(400, 490, 0xFFFF);
    EXPECT_TRUE(event->IsSelected()); // an event at the range's end is taken
    midi.UnselectAll(true);
    midi.SelectRange(0, 480, 0xFFFF);
    EXPECT_FALSE(event->IsSelected());
    // Copy marks follow the selection, so everything is selected first. Highlighting is a separate
    // mark that is set and cleared by its own calls.
    midi.SelectAll(false);
    midi.SelectedToCopyAll(true);
    EXPECT_TRUE(event->IsToCopy());
    midi.HighlightAll(true);
    EXPECT_TRUE(event->IsHighlighted());
    midi.UnhighlightAll(true);
    EXPECT_FALSE(event->IsHighlighted());
}

TEST_F(MidiModelTest, ASystemTellsWhichOfItsMeasuresHoldEventsToCopy) {
    CMidiPart* part = Part(0);
    // The tracks go in before the system, so that the new system gets a measure for each of them:
    // slot 0 for the tempo track and slots 1 to 3 for these.
    for (unsigned id : {70u, 71u, 72u})
        part->AppendTrack(new CMidiTrack(id, part, false));
    CMidiSystem* s = part->AppendNewSystem(true);
    int first = -1;
    int last = -1;
    // With nothing to copy the answer is false, but first is still written: it goes from -1 to 0.
    EXPECT_FALSE(s->HasToCopy(&first, &last));
    EXPECT_EQ(first, 0);
    auto* tempo = new nvtest::CTestMidiEvent(600, CMidiTrackEvent::MidiMeta, 0x51, 0, 0, 0);
    s->GetMeasure(0)->InsertEvent(tempo);
    tempo->SetToCopy(true);
    EXPECT_TRUE(s->HasToCopy(&first, &last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
    for (unsigned slot : {1u, 3u}) {
        auto* e = new nvtest::CTestMidiEvent(601 + slot, CMidiTrackEvent::MidiNote, 0, 60, 100, 0);
        s->GetMeasure(slot)->InsertEvent(e);
        e->SetToCopy(true);
    }
    // The tempo measure counted while it was the only one marked. Once slots 1 and 3 are marked
    // too, the span is 1 to 3, leaving slot 0 out and passing over the unmarked slot 2.
    EXPECT_TRUE(s->HasToCopy(&first, &last));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 3);
    // Both results are optional, and a caller who wants a plain yes or no may pass null.
    EXPECT_TRUE(s->HasToCopy(nullptr, nullptr));
}

TEST_F(MidiModelTest, WithoutAPlaybackHookNothingPlays) {
    Part(1);
    EXPECT_EQ(midi.CreateState(false), nullptr);
    midi.StartPlayback();
    EXPECT_FALSE(midi.IsPlaying());
    EXPECT_FALSE(midi.IsRecording());
    EXPECT_FALSE(midi.IsPaused());
}

TEST_F(MidiModelTest, PlaybackRequestsGoThroughTheHookAndStructuralChangesStopPlaying) {
    // Declared outside the inner block so that its log is still there after the model is
    // destroyed. The model is never handed this object, so creating it is what puts the hook in
    // place.
    CRecordingMidiPlayback playback;
    {
        CMidi model;
        CMidiPart* part = model.InsertNewPart(0);
        model.StartPlayback();
        EXPECT_TRUE(model.IsPlaying());
        // The order matters: a state is created and filled, whatever was running is stopped, and
        // then the new state is set and started.
        EXPECT_EQ(playback.m_Log, (std::vector<std::string>{"create state", "play state", "stop", "set state",
                                                            "shuttle off", "start"}));
        playback.m_Log.clear();
        model.PausePlayback();
        EXPECT_TRUE(model.IsPaused());
        model.StartShuttlePlayback();
        EXPECT_TRUE(model.IsShuttle());
        playback.m_Log.clear();
        // Adding a system changes what a running playback reads, so the model stops it and resets
        // it, even while it is paused or in shuttle.
        part->AppendNewSystem(true);
        EXPECT_FALSE(model.IsPlaying());
        EXPECT_EQ(playback.m_Log[0], "stop");
        EXPECT_EQ(playback.m_Log[1], "reset");
        // Recording goes on through changes.
        model.StartRecording();
        // The flag is set directly on the recorder. With it on, a new track is reported to the
        // playback in place of a stop, so the log holds that one entry and playing goes on.
        playback.m_bRecording = true;
        playback.StartPlayback();
        playback.m_Log.clear();
        part->AppendTrack(new CMidiTrack(9, part, false));
        EXPECT_TRUE(model.IsPlaying());
        EXPECT_EQ(playback.m_Log, (std::vector<std::string>{"track inserted"}));
        playback.m_Log.clear();
    }
    // The model's destructor detaches itself from the playback first and closes MIDI after that.
    EXPECT_EQ(playback.m_Log.front(), "detach");
    EXPECT_EQ(playback.m_Log[1], "close midi");
}

TEST_F(MidiModelTest, AModelBoundToAScoreDropsItsPartsAndKeepsThemWhenUnbound) {
    nvtest::CAtomTestDocument score;
    CMidi model;
    model.CreateMidi(&doc);
    model.InsertNewPart(0);
    // A division other than the default is set so that the reset to 120 on binding can be seen.
    // Binding also empties the parts and supplies a default tempo.
    model.SetDivision(96);
    model.SetNewCorrespondingScore(&score.m_score);
    EXPECT_EQ(model.GetCorrespondingScore(), &score.m_score);
    EXPECT_EQ(score.m_score.GetCorrespondingMidiObject(), &model);
    EXPECT_EQ(model.GetNumParts(), 0);
    EXPECT_EQ(model.GetDivision(), 120);
    ASSERT_NE(model.GetDefaultTempoEvent(), nullptr);
    // The new part shows the difference between the calls: binding to the same score again must
    // not empty the model a second time, and unbinding keeps the part as well.
    model.InsertNewPart(0);
    model.SetNewCorrespondingScore(&score.m_score); // already linked: nothing changes
    EXPECT_EQ(model.GetNumParts(), 1);
    model.SetNewCorrespondingScore(nullptr);
    EXPECT_EQ(model.GetCorrespondingScore(), nullptr);
    EXPECT_EQ(score.m_score.GetCorrespondingMidiObject(), nullptr);
    EXPECT_EQ(model.GetNumParts(), 1);
}

TEST_F(MidiModelTest, APlaybackOrderIsTheFirstRunOfSelectedBarsElseThePartsOrder) {
    nvtest::CAtomTestDocument score;
    CPart* scorePart = score.AddPart(1, 5);
    CMidiPart part(1, &midi);
    EXPECT_EQ(part.GetPlaybackOrder(), nullptr);
    part.SetCorrespondingPart(scorePart);
    // Each call returns a new order that the caller has to delete, hence the unique_ptr. With no
    // bar selected it covers all five bars.
    std::unique_ptr<CPlaybackOrder> all(part.GetPlaybackOrder());
    ASSERT_TRUE(all);
    EXPECT_EQ(all->GetSize(), 5);
    CSystemManager* bars = scorePart->GetSystemManager();
    // Bars 1 and 2 form the first run. Bar 4 is selected too, but the gap at 3 ends the run, so
    // the order holds two entries.
    for (size_t bar : {1u, 2u, 4u})
        bars->GetSystemRef(bar)->GetMeasureRef(0)->SelectMeasure();
    std::unique_ptr<CPlaybackOrder> run(part.GetPlaybackOrder());
    ASSERT_EQ(run->GetSize(), 2);
    EXPECT_EQ(run->GetAt(0).m_nSystemIndex, 1);
    EXPECT_EQ(run->GetAt(1).m_nSystemIndex, 2);
    EXPECT_EQ(run->GetAt(1).m_pSystem, bars->GetSystemRef(2));
    // The link to the score part is undone while both sides still exist, since the local MIDI part
    // is destroyed before the score.
    part.DetachCorrespondingScoreObject();
}

TEST_F(MidiModelTest, TheDumpShowsPartsSystemsTracksMeasuresAndEvents) {
    CMidiPart* part = Part(2);
    // Three quarters at 120 ticks make the length of 360 expected below, and system 1 still starts
    // at 480 because system 0 keeps its four.
    part->GetSystem(1)->SetSignature(3, 4, 24, 8);
    const std::string dump = nvtest::DumpMidiModel(midi);
    EXPECT_NE(dump.find("midi division 120 parts 1"), std::string::npos) << dump;
    EXPECT_NE(dump.find("system 0 id"), std::string::npos);
    EXPECT_NE(dump.find("start 480 length 360 signature 3/4 24 8 rest 1"), std::string::npos) << dump;
    EXPECT_NE(dump.find("track 0 id"), std::string::npos);
    EXPECT_NE(dump.find("kind FF sub 88 message 93030200"), std::string::npos) << dump;
}

// Systems are found by id without walking the part: the lookup follows insertions, removals and a system whose id
// was changed after it came in, and never answers a system that left the part.
TEST(MidiPartSystemIdsTest, ASystemIsFoundByItsPresentIdOnly) {
    nvtest::CMidiTestModel model(4, 1);
    CMidiPart* part = model.m_pPart;
    for (int i = 0; i < 4; ++i) {
        CMidiSystem* system = part->GetSystem(static_cast<unsigned>(i));
        EXPECT_EQ(part->GetSystemByID(system->GetID()), system);
        EXPECT_EQ(part->FindSystemByID(system->GetID()), i);
    }
    // Inserting at position 1 moves the later systems back by one, so the lookup has to give the
    // shifted position 2 for the next one and not its old index.
    CMidiSystem* inserted = part->InsertNewSystem(5000, 1, false);
    EXPECT_EQ(part->FindSystemByID(5000), 1);
    EXPECT_EQ(part->FindSystemByID(part->GetSystem(2)->GetID()), 2);

    part->RemoveSystem(inserted, false);
    delete inserted;
    // The system has been freed by now, so an entry left in the lookup would hand out a dangling
    // pointer.
    EXPECT_EQ(part->GetSystemByID(5000), nullptr);

    CMidiSystem* renamed = part->GetSystem(3);
    const unsigned oldId = renamed->GetID();
    // The id changes while the system is in the part. The lookup must then find it under 6000 and
    // no longer under the old id, and must forget 6000 once it is removed.
    renamed->SetID(6000);
    EXPECT_EQ(part->GetSystemByID(6000), renamed);
    EXPECT_EQ(part->GetSystemByID(oldId), nullptr);
    part->RemoveSystem(renamed, true);
    delete renamed;
    EXPECT_EQ(part->GetSystemByID(6000), nullptr);
    // Four systems, one inserted and two removed, leave 4 + 1 - 2 = 3.
    EXPECT_EQ(part->GetNumSystems(), 3);
}

} // namespace midi_model_test
