/*
 * Pins down the time arithmetic of the MIDI model: how long a bar is, where it starts, and how
 * ticks turn into measure, beat and tick and back. A bar's length comes from its signature, its
 * multi-rest and the model's division, or from a linked score bar, and a change moves the start of
 * the bars after it. Texts, durations and the play range are then worked out from those bars. In
 * the calls measures and beats count from 0, in the texts from 1.
 */
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/Part.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/MidiTestDoubles.h"
#include "tests/support/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace midi_time_test {

using namespace nv;

// The application's settings owner with the time-format setting, for the test's lifetime.
class CTimeFormat {
public:
    // getInstance() gives a reference to the global pointer, so it can be replaced. The old value
    // is saved before the body runs, and the setting exists before the new owner is put in place.
    explicit CTimeFormat(int value) : m_pOld(CGProperties::getInstance()) {
        m_owner.InitializeHiddenProperties(false);
        m_owner.CreateItem_int(CMidi::kSettingTimeFormat, true, value);
        CGProperties::getInstance() = &m_owner;
    }
    // The destructor's body runs before the members are destroyed, so the global pointer has left
    // m_owner by the time that object goes.
    ~CTimeFormat() { CGProperties::getInstance() = m_pOld; }

private:
    IPropertiesOwner m_owner;
    IPropertiesOwner* m_pOld;
};

class MidiTimeTest : public ::testing::Test {
protected:
    // Builds a model with one part and the given number of bars. With nothing else set a bar is
    // 4/4 at 120 ticks a quarter, so 480 ticks, which the numbers in the tests rest on.
    CMidiPart* Part(int systems) {
        midi.CreateMidi(&doc);
        CMidiPart* part = midi.InsertNewPart(0);
        for (int i = 0; i < systems; ++i)
            part->AppendNewSystem(true);
        return part;
    }
    std::string Text(long t) { return midi.GetStringForTime(t).GetString(); }

    // Declared before midi, so it is destroyed after the model that was created with its address.
    nvtest::CFakeMidiDocument doc;
    CMidi midi;
};

TEST_F(MidiTimeTest, SystemLengthsFollowTheSignatureAndTheMultiRest) {
    CMidiPart* part = Part(3);
    CMidiSystem* s = part->GetSystem(0);
    EXPECT_EQ(s->GetMeasureDuration(), 480);
    EXPECT_EQ(s->GetBeatDuration(), 120);
    s->SetSignature(3, 8, 24, 8);
    // Length is numerator x division x 4 / denominator: 3 x 120 x 4 / 8 = 180.
    EXPECT_EQ(s->GetMeasureDuration(), 180);
    s->SetSignature(6, 8, 24, 8);
    s->SetMultiRest(4);
    // The full duration counts the multi-rest, 4 x 360, while the base duration is that of a
    // single measure. Given an argument, the call uses it as the division in place of the model's.
    EXPECT_EQ(s->GetMeasureDuration(), 1440);
    EXPECT_EQ(s->GetMeasureBaseDuration(), 360);
    EXPECT_EQ(s->GetMeasureDuration(96), 96 * 6 * 4 / 8 * 4);
    EXPECT_EQ(part->GetSystem(1)->GetStartTime(), 1440);
    s->SetMultiRest(0);
    // A multi-rest of 0 is stored as 1, or the bar would have no length. The bars behind it took
    // over the 6/8, so they start 360 ticks apart.
    EXPECT_EQ(s->GetMultiRest(), 1);
    EXPECT_EQ(part->GetSystem(1)->GetStartTime(), 360);
    EXPECT_EQ(part->GetSystem(2)->GetStartTime(), 720);
    EXPECT_EQ(part->GetSystem(2)->GetEndTime(), 1080);
    EXPECT_EQ(part->GetTotalTicks(), 1080);
}

TEST_F(MidiTimeTest, ASignatureReachesTheFollowingBarsUpToOneWithItsOwn) {
    CMidiPart* part = Part(5);
    // The later bar gets its signature first, so that the 6/8 set at index 1 has something to stop
    // at: it reaches index 2 and leaves 3 and 4 in 3/4.
    part->GetSystem(3)->SetSignature(3, 4, 24, 8);
    ASSERT_NE(part->GetSystem(3)->GetSignatureEvent(), nullptr);
    part->GetSystem(1)->SetSignature(6, 8, 24, 8);
    const int numerators[] = {4, 6, 6, 3, 3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(part->GetSystem(i)->GetNumerator(), numerators[i]) << i;
    EXPECT_NE(part->GetSystem(1)->GetSignatureEvent(), nullptr);
    EXPECT_EQ(part->GetSystem(2)->GetSignatureEvent(), nullptr);
    EXPECT_EQ(part->GetSystem(4)->GetStartTime(), 480 + 360 + 360 + 360);
    // The same values as the bar before: no event of its own.
    part->GetSystem(2)->SetSignature(6, 8, 24, 8);
    EXPECT_EQ(part->GetSystem(2)->GetSignatureEvent(), nullptr);
}

TEST_F(MidiTimeTest, NumeratorsAndDenominatorsAreHeldToBarsOfAtLeastOneTick) {
    CMidiPart* part = Part(1);
    CMidiSystem* s = part->GetSystem(0);
    // Numerators below 1 become 1, and denominators are held between 1 and 64. A denominator in
    // that range stays even when it is no power of two, as 3/3 shows.
    const struct {
        int num, den, storedNum, storedDen;
    } cases[] = {{0, 4, 1, 4},    {-3, 4, 1, 4},       {4, 0, 4, 1}, {4, -8, 4, 1},
                 {4, 256, 4, 64}, {1, 1 << 30, 1, 64}, {3, 3, 3, 3}};
    for (const auto& c : cases) {
        s->SetSignature(c.num, c.den, 24, 8);
        EXPECT_EQ(s->GetNumerator(), c.storedNum) << c.num << "/" << c.den;
        EXPECT_EQ(s->GetDenominator(), c.storedDen) << c.num << "/" << c.den;
        EXPECT_GT(s->GetMeasureDuration(), 0);
    }
    // The smallest bar there is: one 64th at division 120 is 7 ticks, so systems for a far time are finitely many.
    s->SetSignature(1, 64, 24, 8);
    midi.SetDivision(1);
    s->UpdateStartTime();
    EXPECT_EQ(s->GetMeasureDuration(), 0); // 1 x 1 x 4 / 64 truncates
    // Bars of zero length can never add up to tick 100, so appending until the time is reached
    // would not end. The existing bar is returned and none is added.
    EXPECT_EQ(part->GetOrCreateSystemForTime(100, false), s);
    EXPECT_EQ(part->GetNumSystems(), 1);
}

TEST_F(MidiTimeTest, AScoreBarGivesTheLengthWhenTheLockIsOff) {
    nvtest::CAtomTestDocument score;
    CSystemManager* bars = nvtest::BuildMusicScore(score.m_score, 1, 1);
    CSystem* bar = bars->GetSystemRef(0);
    bar->SetupTimePositions();
    // In these score units a quarter is 172032 / 4 = 43008, so the 129024 used below is three
    // quarters, or 3 x 96 = 288 ticks.
    ASSERT_EQ(bar->GetFullTime(), 172032u); // a full 4/4 bar
    CMidiPart* part = Part(1);
    CMidiSystem* s = part->GetSystem(0);
    s->SetSignature(3, 4, 24, 8);
    s->SetCorrespondingScoreSystem(bar);
    // While the lock is on, the 3/4 signature decides, 3 x 120, even though a 4/4 score bar is
    // linked.
    EXPECT_EQ(s->GetMeasureBaseDuration(), 360);
    s->SetLockToTimeSignature(false);
    EXPECT_EQ(s->GetMeasureBaseDuration(), 480);
    midi.SetDivision(96);
    EXPECT_EQ(s->GetMeasureBaseDuration(), 384);
    // The fixed duration follows the signature whatever the lock says: 3 x 96, against 4 x 96 from
    // the score bar.
    EXPECT_EQ(s->GetMeasureBaseDurationFixed(), 288);
    EXPECT_EQ(s->GetMidiDuration(129024), 288);
    // The score is local and goes before the fixture's model, so the link is cut while both ends
    // exist.
    s->DetachCorrespondingScoreObject();
}

TEST_F(MidiTimeTest, TimesBecomeMeasureBeatTickTexts) {
    Part(4);
    EXPECT_EQ(Text(0), "1:1:0000");
    // 1000 is two bars of 480 and 40 ticks: third measure, first beat, with the tick counted from
    // 0 and padded to four digits.
    EXPECT_EQ(Text(1000), "3:1:0040");
    EXPECT_EQ(Text(479), "1:4:0119");
    EXPECT_EQ(Text(5000), "11:2:0080"); // past the end the last bar repeats
    EXPECT_EQ(std::string(midi.GetStringForTime(1, 2, 3).GetString()), "2:3:0003");
    // A beat beyond the bar runs on into the next one: 480 + 4 x 120 = 960, the start of measure
    // 3.
    EXPECT_EQ(midi.GetTimeForString("2:5:0"), 960);
    EXPECT_EQ(midi.GetTimeForString("0:1:0"), -1);
    EXPECT_EQ(midi.GetTimeForString("3:1:40"), 1000);
    EXPECT_EQ(midi.GetTimeForString("2"), -1); // no beat: beat 0 becomes -1
    EXPECT_EQ(midi.GetTimeForString("1:1:-1"), -1);
    int m = -1;
    int b = -1;
    int k = -1;
    // This overload hands back the parts instead of a time, with measure and beat already counted
    // from 0.
    midi.GetTimeForString("4:2:7", m, b, &k);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(k, 7);
    for (long t : {0L, 1L, 119L, 120L, 479L, 480L, 1000L, 1919L})
        EXPECT_EQ(midi.GetTimeForString(midi.GetStringForTime(t)), t) << t;
}

TEST_F(MidiTimeTest, BeatsOfABarAfterOneOfAnotherMetreReadBackAsTheirTimes) {
    CMidiPart* part = Part(4);
    part->GetSystem(1)->SetSignature(3, 4, 24, 8);
    part->GetSystem(2)->SetSignature(6, 8, 24, 8);
    // Bar 3 (6/8) starts at 480 + 360 and has six beats of 60 ticks.
    EXPECT_EQ(Text(840 + 4 * 60), "3:5:0000");
    EXPECT_EQ(midi.GetTimeForString("3:5:0"), 840 + 4 * 60);
    EXPECT_EQ(midi.GetTimeForString("2:4:0"), 840); // beat 4 of a 3/4 bar is the next bar's first
    EXPECT_EQ(midi.GetTimeForString("3:7:0"), 840 + 360);
    // Steps of 7 land on ticks inside the beats as well, in bars with beats of 120 and of 60
    // ticks.
    for (CMidiSystem* s = part->GetFirstSystem(); s; s = s->GetNextSystem())
        for (long t = s->GetStartTime(); t < s->GetEndTime(); t += 7)
            EXPECT_EQ(midi.GetTimeForString(midi.GetStringForTime(t)), t) << t;
}

TEST_F(MidiTimeTest, AMultiRestCountsAsItsMeasures) {
    CMidiPart* part = Part(2);
    part->GetSystem(0)->SetMultiRest(3);
    int m = -1;
    int b = -1;
    int k = -1;
    midi.GetMeasureBeatForTime(1000, m, b, &k);
    // Tick 1000 is still in the first system, but that one stands for three measures, so the index
    // is 2. The second system is therefore measure 4.
    EXPECT_EQ(m, 2);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(k, 40);
    EXPECT_EQ(Text(1440), "4:1:0000");
    EXPECT_EQ(midi.GetTimeForMeasureBeat(3, 0, 0), 1440);
    EXPECT_EQ(midi.GetTimeForMeasureBeat(2, 1, 0), 1080);
}

TEST_F(MidiTimeTest, WithTheTickFormatTimesAreRawTicks) {
    CTimeFormat ticks(1);
    Part(2);
    EXPECT_EQ(Text(1000), "1000");
    EXPECT_EQ(midi.GetTimeForString("abc"), -1);
    // Leading digits are enough for a time: "12x" reads as 12, while text that starts with no
    // number gives -1.
    EXPECT_EQ(midi.GetTimeForString(""), 0);
    EXPECT_EQ(midi.GetTimeForString("12x"), 12);
    EXPECT_EQ(std::string(midi.GetStringForTime(1, 0, 5).GetString()), "485");
    int m = -1;
    int b = -1;
    int k = -1;
    midi.GetTimeForString("1000", m, b, &k);
    // The setting changes how the text is read, not how the time is split: 1000 is still two bars
    // and 40 ticks. The part ends at 960, so its last bar is taken to repeat.
    EXPECT_EQ(m, 2);
    EXPECT_EQ(k, 40);
}

TEST_F(MidiTimeTest, NoteValuesMillisecondsAndTheNumberOfMeasures) {
    EXPECT_EQ(CMidi::GetMidiTime(96, ENF_DURATION(1)), 768);
    // Each step of the duration number halves the length: 4 is a quarter of 120 ticks, 1 is eight
    // quarters, and 9 is 120 / 32 = 3.75, cut to 3.
    EXPECT_EQ(CMidi::GetMidiTime(120, ENF_DURATION(9)), 3);
    EXPECT_EQ(CMidi::GetMidiTime(120, ENF_DURATION(4)), 120);
    CMidiPart* part = Part(4);
    ASSERT_NE(midi.GetDefaultTempoEvent(), nullptr);
    midi.GetDefaultTempoEvent()->SetTempo(500000);
    EXPECT_EQ(midi.GetMSTime(120L), 500u);
    // A duration of 2 is a whole note, four quarters of 500000 microseconds each.
    EXPECT_EQ(midi.GetMSTime(ENF_DURATION(2)), 2000u);
    EXPECT_EQ(CMidi::GetMSTime(0, 100, 500000), 0u);
    EXPECT_EQ(midi.GetMaxNumSystems(), 4);
    part->GetLastSystem()->SetSignature(4, 4, 24, 8);
    part->AppendNewSystem(true)->SetSignature(1, 4, 24, 8);
    part->GetLastSystem()->SetSignature(1, 64, 24, 8); // 7 ticks: the part is 1927 ticks
    // The last bar counts in full although it is tiny; 1927 / 480 rounded down would give 4.
    EXPECT_EQ(midi.GetMaxNumSystems(), 5);
}

TEST_F(MidiTimeTest, ATempoMarkCountsQuartersAMinute) {
    // A dotted quarter is 1.5 quarters, so 60 of them a minute make 90; the reverse call divides
    // by 1.5 again.
    EXPECT_EQ(CScore2Midi::GetBPMFromScoreTempo(ENF_DURATION_QUARTER, 1, 60), 90);
    EXPECT_EQ(CScore2Midi::GetBPMFromScoreTempo(ENF_DURATION_HALF, 0, 60), 120);
    EXPECT_EQ(CScore2Midi::GetScoreTempoFromBPM(90, ENF_DURATION_QUARTER, 1), 60);
    EXPECT_EQ(CMidiTempo::BPMToMidiTempo(120), 500000);
    // 60000000 / 500001 is just under 120 and is cut off, not rounded. A rate of 0 gives 0 instead
    // of a division by zero.
    EXPECT_EQ(CMidiTempo::MidiTempoToBPM(500001), 119);
    EXPECT_EQ(CMidiTempo::BPMToMidiTempo(0), 0);
    // A model without score (a MIDI file's) starts at the 120 quarters a minute of a file without a tempo event.
    Part(1);
    EXPECT_EQ(midi.GetDefaultTempoEvent()->GetTempo(), 500000);
}

TEST_F(MidiTimeTest, ThePlayRangeGoesFromTheFirstMeasureToTheStartOfTheOneAfterTheLast) {
    Part(6);
    EXPECT_EQ(midi.GetPlayStartTime(), 0);
    // Playing all ends one tick after the last bar's end; a chosen range ends exactly at the end
    // of its last bar.
    EXPECT_EQ(midi.GetPlayEndTime(), 6 * 480 + 1);
    midi.SetPlayAll(false);
    // The ends may come in either order: 3 and 1 mean the bars at index 1 to 3. An end past the
    // last bar is held to it, as with 99 below.
    midi.SetPlayRange(3, 1);
    EXPECT_EQ(midi.GetPlayStartTime(), 480);
    EXPECT_EQ(midi.GetPlayEndTime(), 4 * 480);
    midi.SetPlayRange(0, 99);
    EXPECT_EQ(midi.GetPlayEndTime(), 6 * 480);
    CMidi empty;
    empty.InsertNewPart(0);
    empty.SetPlayAll(false);
    // A part without bars has no start or end, which -1 reports.
    EXPECT_EQ(empty.GetPlayStartTime(), -1);
    EXPECT_EQ(empty.GetPlayEndTime(), -1);
}

TEST_F(MidiTimeTest, DurationsStartingInABarBecomeMeasuresBeatsAndTicks) {
    CMidiPart* part = Part(4);
    part->GetSystem(2)->SetSignature(3, 4, 24, 8);
    int m = 0;
    int b = 0;
    int k = 0;
    part->GetSystem(0)->GetMeasureBeatDuration(0, 1000, m, b, &k);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(k, 40);
    // The duration is used up bar by bar with each bar's own length: 480 for the 4/4 bar, 360 for
    // the 3/4 one, and the remaining 130 is one beat and 10 ticks.
    part->GetSystem(1)->GetMeasureBeatDuration(0, 480 + 360 + 130, m, b, &k);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(k, 10);
    EXPECT_EQ(part->GetSystem(0)->GetTimeForMeasureBeatDuration(0, 2, 1, 5), 960 + 120 + 5);
    EXPECT_EQ(part->GetSystem(1)->GetTimeForMeasureBeatDuration(0, 2, 1, 0), 480 + 360 + 120);
    EXPECT_EQ(part->GetSystem(0)->GetBeatForTime(250, &k), 2);
    EXPECT_EQ(k, 10);
}

} // namespace midi_time_test
