// MIDI into a new score: bars, clefs by range, percussion, key signatures beyond seven, notes cut at beats and
// tied, tuplets, rests, hidden measures of silent tracks, tempo marks, the default tempo's note value, line
// density, ties of notes held across barlines, and the voices that notes get. The models are 4/4 at division 120
// unless a test says otherwise; the conversion runs on the calling thread.
#include "Source/MIDI/Midi2Score.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/NoteSnapping.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TempoChunks.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/MIDI/ScoreMidiDocument.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/MidiTestDoubles.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace midi2_score_conversion_test {
namespace {

using namespace nv;

using nvtest::CSyncConversion;

// A model of bars x tracks and the score document it is converted into.
class CConversion {
public:
    CConversion(int bars, int tracks) : m_Model(bars, tracks) {
        for (int t = 1; t <= tracks; ++t)
            m_Instruments.push_back(m_Model.Instrument(t - 1));
    }

    CMidiNote* Note(int track, long tick, long length, int pitch) {
        CMidiTrack* midiTrack = m_Model.Track(track);
        CMidiMeasure* measure = midiTrack->GetMeasureForTime(tick, false);
        auto* note =
            new CMidiNote(m_Model.m_Midi.GenID(), pitch, 90, tick - measure->GetSystem()->GetStartTime(), length);
        note->SetInstrument(m_Instruments[static_cast<size_t>(track - 1)]);
        measure->InsertEvent(note);
        midiTrack->SetNoteLength(note, length);
        return note;
    }

    void Tempo(int bar, long tick, long bpm) {
        auto* tempo = new CMidiTempo(m_Model.m_Midi.GenID());
        tempo->SetBPM(bpm);
        tempo->SetTimes(tick, tick);
        m_Model.Measure(0, bar)->InsertEvent(tempo);
    }

    bool Convert(int voiceLimit = 0, int density = 0) {
        CSyncConversion sync;
        CMidi2Score converter;
        converter.m_pMidi = &m_Model.m_Midi;
        CMidi2Score::m_nVoiceLimit = voiceLimit;
        CMidi2Score::m_nDensity = density;
        const bool done = converter.Convert(&m_Model.m_Midi, &m_Doc.m_score) == 1;
        CMidi2Score::m_nVoiceLimit = 0;
        CMidi2Score::m_nDensity = 0;
        return done;
    }

    CPart* Part() const { return m_Doc.m_score.GetPart(0); }
    CMeasure* Measure(int row, int bar) const {
        return Part()
            ->GetSystemManager()
            ->GetSystemRef(static_cast<size_t>(bar))
            ->GetMeasureRef(static_cast<unsigned>(row));
    }

    nvtest::CMidiTestModel m_Model;
    nvtest::CAtomTestDocument m_Doc;
    std::vector<CMidiInstrument*> m_Instruments;
};

// A voice of a measure as text: each chunk in time order, "4" a quarter, "2." a dotted half, "r1" a whole rest,
// the pitches after the value and "~" after a note tied to the next.
std::string Voice(const CMeasure* measure, int slot) {
    static const char* const kValues[] = {"?", "0", "1", "2", "4", "8", "16", "32", "64", "128"};
    std::string out;
    for (auto* chunk = measure->GetFirstChunk(CVerticalEventChunk::kTag); chunk;
         chunk = measure->GetNextChunk(chunk, CVerticalEventChunk::kTag)) {
        auto* event = dynamic_cast<CVerticalEventChunk*>(chunk);
        CDurationChunk* stem = event ? event->GetStem(slot) : nullptr;
        if (!stem)
            continue;
        if (!out.empty())
            out += " ";
        const int value = stem->GetDuration();
        if (stem->GetTag() == CRestChunk::kTag)
            out += "r";
        out += kValues[value >= 0 && value <= 9 ? value : 0];
        out += std::string(static_cast<size_t>(stem->GetDots()), '.');
        if (auto* chord = dynamic_cast<CStemChunk*>(stem))
            for (CNoteChunk* note : chord->GetNotes()) {
                out += ":" + std::to_string(note->GetMidiPitch(false));
                if (note->GetNextTiedNote())
                    out += "~";
            }
    }
    return out;
}

int CountChunks(const CMeasure* measure, unsigned tag) {
    int count = 0;
    for (auto* chunk = measure->GetFirstChunk(tag); chunk; chunk = measure->GetNextChunk(chunk, tag))
        ++count;
    return count;
}

TEST(Midi2ScoreConversionTest, TheFirstMeasuresMeanPitchChoosesTheClef) {
    struct Case {
        const char* name;
        std::vector<int> pitches; // quarters from the start of bar 0
        ClefType clef;
    } cases[] = {
        {"mean 59", {58, 60, 59, 59}, ctBass},
        {"mean 60", {59, 61, 60, 60}, ctTreble},
        {"empty", {}, ctTreble},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConversion conversion(2, 1);
        long tick = 0;
        for (int pitch : c.pitches) {
            conversion.Note(1, tick, 120, pitch);
            tick += 120;
        }
        conversion.Note(1, 480, 480, 72); // something to show in the second bar
        ASSERT_TRUE(conversion.Convert());
        ASSERT_NE(conversion.Measure(0, 0)->GetBeginingClef(), nullptr);
        EXPECT_EQ(conversion.Measure(0, 0)->GetBeginingClef()->GetClefType(), c.clef);
    }
}

TEST(Midi2ScoreConversionTest, TheTenthChannelGivesThePercussionClef) {
    CConversion conversion(2, 1);
    conversion.m_Instruments[0]->SetChannel(9);
    conversion.Note(1, 0, 120, 36);
    conversion.Note(1, 480, 120, 80);
    ASSERT_TRUE(conversion.Convert());
    EXPECT_EQ(conversion.Measure(0, 0)->GetBeginingClef()->GetClefType(), ctPercussion);
    // A percussion staff never changes its clef, whatever its pitches.
    EXPECT_EQ(CountChunks(conversion.Measure(0, 1), CClefChunk::kTag), 0);
}

TEST(Midi2ScoreConversionTest, KeySignaturesAreWrittenWithTheirAccidentals) {
    struct Case {
        int key;
        int count;
        unsigned char kind;
    } cases[] = {{3, 3, CKeySignatureChunk::kSharps},
                 {-7, 7, CKeySignatureChunk::kFlats},
                 // The model holds a key to -7..7 as it takes it (from a file as well), so nine sharps arrive as
                 // seven.
                 {9, 7, CKeySignatureChunk::kSharps},
                 {-10, 7, CKeySignatureChunk::kFlats}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        CConversion conversion(1, 1);
        conversion.m_Model.Measure(1, 0)->SetKeySignature(c.key, 0);
        conversion.Note(1, 0, 480, 64);
        ASSERT_TRUE(conversion.Convert());
        const CKeySignatureChunk* key = conversion.Measure(0, 0)->GetKeySignature();
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->GetCount(), c.count);
        EXPECT_EQ(key->GetKind(), c.kind);
    }
}

TEST(Midi2ScoreConversionTest, LengthsAreCutAtBeatsAndTied) {
    struct Case {
        const char* name;
        std::vector<std::pair<long, long>> notes; // start, length
        const char* voice;
    } cases[] = {
        {"five eighths", {{0, 300}}, "2:60~ 8:60 r4."},
        {"a quarter on the second eighth stays whole", {{60, 120}}, "r8 4:60 r8 r2"},
        {"a dotted half", {{0, 360}}, "2.:60 r4"},
        {"a whole", {{0, 480}}, "1:60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConversion conversion(1, 1);
        for (const auto& [start, length] : c.notes)
            conversion.Note(1, start, length, 60);
        ASSERT_TRUE(conversion.Convert());
        EXPECT_EQ(Voice(conversion.Measure(0, 0), 0), c.voice);
    }
}

TEST(Midi2ScoreConversionTest, TupletsAreWrittenForRunsOfLengthsNoNoteValueWrites) {
    struct Case {
        const char* name;
        std::vector<std::tuple<long, long, int>> notes; // start, length, pitch
        const char* voice;
        int tuplets;
    } cases[] = {
        {"three triplet eighths", {{0, 40, 60}, {40, 40, 62}, {80, 40, 64}}, "8:60 8:62 8:64 r2.", 1},
        {"three triplet chords",
         {{0, 40, 60}, {0, 40, 64}, {40, 40, 62}, {40, 40, 65}, {80, 40, 64}, {80, 40, 67}},
         "8:60:64 8:62:65 8:64:67 r2.",
         1},
        // Dotted values are written as they are: grouping them as triplets moved every note after the first.
        {"three dotted eighths", {{0, 90, 60}, {90, 90, 62}, {180, 90, 64}}, "8.:60 8.:62 8.:64 r4..", 0},
        // A triplet length and the rest after it that ends the beat are a triplet of a note and a rest, each beat.
        {"triplet lengths apart", {{0, 40, 60}, {120, 40, 62}, {240, 40, 64}}, "8:60 r4 8:62 r4 8:64 r4 r4", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConversion conversion(1, 1);
        for (const auto& [start, length, pitch] : c.notes)
            conversion.Note(1, start, length, pitch);
        ASSERT_TRUE(conversion.Convert());
        CMeasure* measure = conversion.Measure(0, 0);
        if (c.voice) {
            EXPECT_EQ(Voice(measure, 0), c.voice);
        }
        EXPECT_EQ(CountChunks(measure, MakeTag("tup~")), c.tuplets);
    }
}

TEST(Midi2ScoreConversionTest, SilenceGivesWholeRestsAndASilentTrackHiddenMeasures) {
    CConversion conversion(2, 2);
    conversion.Note(1, 0, 480, 67); // bar 0 of the first track only
    ASSERT_TRUE(conversion.Convert());
    ASSERT_EQ(conversion.Part()->GetSystemManager()->GetNumOfStaffs(), 2);
    // A measure without notes holds one whole-measure rest; the staff shows it because another bar has notes.
    EXPECT_EQ(Voice(conversion.Measure(0, 1), 0), "r1");
    EXPECT_TRUE(conversion.Measure(0, 1)->IsVisible());
    // The second track never sounds: its staff's measures stay hidden.
    EXPECT_FALSE(conversion.Measure(1, 0)->IsVisible());
    EXPECT_FALSE(conversion.Measure(1, 1)->IsVisible());
}

TEST(Midi2ScoreConversionTest, TempoEventsBecomeTempoMarksInTheTopStaffOnly) {
    CConversion conversion(2, 2);
    conversion.Note(1, 0, 480, 67);
    conversion.Note(1, 480, 240, 69);
    conversion.Note(1, 720, 240, 71);
    conversion.Note(2, 0, 960, 48);
    conversion.Tempo(1, 240, 90);
    ASSERT_TRUE(conversion.Convert());
    EXPECT_EQ(CountChunks(conversion.Measure(0, 0), CTempoMarkChunk::kTag), 0);
    EXPECT_EQ(CountChunks(conversion.Measure(0, 1), CTempoMarkChunk::kTag), 1);
    EXPECT_EQ(CountChunks(conversion.Measure(1, 1), CTempoMarkChunk::kTag), 0);
    auto* mark = dynamic_cast<CTempoMarkChunk*>(conversion.Measure(0, 1)->GetFirstChunk(CTempoMarkChunk::kTag));
    ASSERT_NE(mark, nullptr);
    // At the beat it was played on: with the second half's note.
    auto* second = conversion.Measure(0, 1)->FindVEforPercentTime(0.5, false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(mark->GetLogicalPos(), second->GetLogicalPos());
    EXPECT_EQ(mark->GetBPM(), 90);
}

TEST(Midi2ScoreConversionTest, TheDefaultTempoCountsBeatsOfTheDenominator) {
    struct Case {
        int num;
        int den;
        ENF_DURATION value;
        int bpm;
    } cases[] = {{4, 4, ENF_DURATION_QUARTER, 100}, {6, 8, ENF_DURATION_EIGHTH, 200}, {2, 2, ENF_DURATION_HALF, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.num << "/" << c.den);
        CConversion conversion(1, 1);
        conversion.m_Model.m_pPart->GetSystem(0)->SetSignature(c.num, c.den, 24, 8);
        conversion.m_Model.m_pPart->UpdateSystemStartTimes();
        conversion.Tempo(0, 0, 100); // quarters per minute
        conversion.Note(1, 0, 120, 60);
        ASSERT_TRUE(conversion.Convert());
        ENF_DURATION value = ENF_DURATION_WHOLE;
        int dots = -1;
        int bpm = 0;
        conversion.m_Doc.m_score.GetDefaultTempo(value, dots, bpm);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(dots, 0);
        EXPECT_EQ(bpm, c.bpm);
    }
}

TEST(Midi2ScoreConversionTest, DensityFourPutsFourBarsOnEachLine) {
    CConversion conversion(8, 1);
    for (int bar = 0; bar < 8; ++bar)
        conversion.Note(1, bar * 480, 480, 60 + bar);
    ASSERT_TRUE(conversion.Convert(0, 4));
    CPart* part = conversion.Part();
    for (int bar = 0; bar < 8; ++bar)
        EXPECT_EQ(part->FindENFSystemForMeasureIdx(bar), part->FindENFSystemForMeasureIdx(bar < 4 ? 0 : 4))
            << "bar " << bar;
    EXPECT_NE(part->FindENFSystemForMeasureIdx(0), part->FindENFSystemForMeasureIdx(4));
}

TEST(Midi2ScoreConversionTest, ANoteHeldAcrossABarlineIsTiedToItsSecondPiece) {
    CConversion conversion(2, 1);
    conversion.Note(1, 240, 480, 64); // a half from beat 2, into the next bar
    ASSERT_TRUE(conversion.Convert());
    EXPECT_EQ(Voice(conversion.Measure(0, 0), 0), "r2 2:64~");
    EXPECT_EQ(Voice(conversion.Measure(0, 1), 0), "2:64 r2");
}

TEST(Midi2ScoreConversionTest, VoicesForNotesThatOverlap) {
    // Limit 0: a note that starts while another sounds joins the one voice, whose notes then end where it starts;
    // no note is left without a voice, for such a note would never be written.
    {
        CConversion conversion(1, 1);
        CMidiNote* first = conversion.Note(1, 0, 240, 60);
        CMidiNote* overlapping = conversion.Note(1, 120, 240, 64);
        CMidiNote* after = conversion.Note(1, 240, 240, 67); // starts as the first ends, while the second sounds
        CMidiVoicesInfo busy;
        CMidi2Score converter;
        CMidi2Score::m_nVoiceLimit = 0;
        CMidi2Score::CalculateVoices(conversion.m_Model.Measure(1, 0), busy);
        EXPECT_EQ(first->GetVoice(), 0);
        EXPECT_EQ(overlapping->GetVoice(), 0);
        EXPECT_EQ(after->GetVoice(), 0);
        EXPECT_EQ(first->GetDuration(), 120);
        EXPECT_EQ(overlapping->GetDuration(), 120);
        EXPECT_EQ(after->GetDuration(), 240);
    }
    // A chord whose voices 1 and 2 are idle through it, while used later in the measure, spreads over them.
    {
        CConversion conversion(1, 1);
        std::vector<CMidiNote*> chord = {conversion.Note(1, 0, 240, 60), conversion.Note(1, 0, 240, 64),
                                         conversion.Note(1, 0, 240, 67)};
        CMidiNote* a = conversion.Note(1, 240, 240, 72);
        CMidiNote* b = conversion.Note(1, 240, 120, 74);
        CMidiNote* c = conversion.Note(1, 240, 60, 76);
        CMidiVoicesInfo busy;
        CMidi2Score converter;
        CMidi2Score::m_nVoiceLimit = 3;
        CMidi2Score::CalculateVoices(conversion.m_Model.Measure(1, 0), busy);
        CMidi2Score::m_nVoiceLimit = 0;
        EXPECT_EQ(chord[0]->GetVoice(), 0);
        EXPECT_EQ(chord[1]->GetVoice(), 1);
        EXPECT_EQ(chord[2]->GetVoice(), 2);
        EXPECT_EQ(a->GetVoice(), 0);
        EXPECT_EQ(b->GetVoice(), 1);
        EXPECT_EQ(c->GetVoice(), 2);
    }
}

// A staff whose first bars are silent (a left hand that comes in later, a cello that waits) takes its first
// clef from its first bar of notes, so that those notes don't stand on ledger lines under a clef that nothing
// asked for. A change of clef later stands at the start of its bar, ahead of the bar's first notes, which it
// governs.
TEST(Midi2ScoreConversionTest, TheFirstClefComesFromTheFirstBarThatHoldsNotes) {
    struct Case {
        const char* name;
        std::vector<std::pair<long, int>> notes; // start, pitch: half notes
        ClefType first;
        int changeBar; // the bar that holds a clef change, -1 for none
    } cases[] = {
        {"bass after two empty bars", {{960, 43}, {1200, 47}, {1440, 50}}, ctBass, -1},
        {"treble after an empty bar", {{480, 72}, {720, 74}}, ctTreble, -1},
        {"treble, then bass", {{0, 72}, {240, 74}, {480, 40}, {720, 43}}, ctTreble, 1},
        {"an empty bar, bass, then treble", {{480, 40}, {960, 76}, {1200, 79}}, ctBass, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConversion conversion(4, 2);
        for (int bar = 0; bar < 4; ++bar)
            conversion.Note(1, bar * 480, 480, 72); // the right hand plays throughout
        for (const auto& [start, pitch] : c.notes)
            conversion.Note(2, start, 240, pitch);
        ASSERT_TRUE(conversion.Convert());
        ASSERT_NE(conversion.Measure(1, 0)->GetBeginingClef(), nullptr);
        EXPECT_EQ(conversion.Measure(1, 0)->GetBeginingClef()->GetClefType(), c.first);
        for (int bar = 0; bar < 4; ++bar) {
            SCOPED_TRACE(bar);
            CMeasure* measure = conversion.Measure(1, bar);
            // The first bar holds the staff's first clef.
            EXPECT_EQ(CountChunks(measure, CClefChunk::kTag), (bar == 0 ? 1 : 0) + (bar == c.changeBar ? 1 : 0));
            if (bar != c.changeBar)
                continue;
            auto* clef = measure->GetFirstChunk(CClefChunk::kTag);
            auto* first = measure->GetFirstChunk(CVerticalEventChunk::kTag);
            ASSERT_NE(clef, nullptr);
            ASSERT_NE(first, nullptr);
            EXPECT_LT(clef->GetLogicalPos(), first->GetLogicalPos());
            auto* stem = dynamic_cast<CStemChunk*>(static_cast<CVerticalEventChunk*>(first)->GetStem(0));
            ASSERT_NE(stem, nullptr);
            ASSERT_FALSE(stem->GetNotes().empty());
            EXPECT_EQ(stem->GetNotes().front()->GetClef(), clef);
        }
    }
}

// A file's tempo is a count of microseconds a quarter, which seldom divides a minute: the score's mark is the
// nearest whole beat, not the one below.
TEST(Midi2ScoreConversionTest, TempoMarksSayTheNearestBeat) {
    struct Case {
        long micros;
        int bpm;
    } cases[] = {{714286, 84}, {845070, 71}, {500000, 120}, {500001, 120}, {1000000, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.micros);
        CConversion conversion(2, 1);
        conversion.Note(1, 0, 960, 67);
        conversion.Tempo(1, 0, 60);
        dynamic_cast<CMidiTempo*>(conversion.m_Model.Measure(0, 1)->GetEvents().front())->SetTempo(c.micros);
        ASSERT_TRUE(conversion.Convert());
        auto* mark = dynamic_cast<CTempoMarkChunk*>(conversion.Measure(0, 1)->GetFirstChunk(CTempoMarkChunk::kTag));
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->GetBPM(), c.bpm);
    }
}

// With four voices, a note held for five and a half beats is cut at the barline into two pieces, which may land
// in different voices of their bars: the second is tied from the first wherever it lands.
TEST(Midi2ScoreConversionTest, AHeldNoteCutByTheConversionIsTiedInWhateverVoice) {
    struct Case {
        const char* name;
        std::vector<std::tuple<long, long, int>> others; // start, length, pitch
    } cases[] = {
        {"alone", {}},
        {"under a melody", {{0, 240, 72}, {240, 240, 74}, {480, 240, 76}, {720, 240, 77}}},
        {"with a chord at the barline", {{480, 120, 64}, {480, 120, 67}}},
        {"with a note before it in the next bar's voice", {{0, 120, 55}, {480, 60, 52}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConversion conversion(2, 1);
        conversion.Note(1, 0, 660, 60);
        for (const auto& [start, length, pitch] : c.others)
            conversion.Note(1, start, length, pitch);
        ASSERT_TRUE(conversion.Convert(3));
        // Every piece of pitch 60 but the last is tied on, to a note of pitch 60 that starts where it ends.
        std::vector<CNoteChunk*> pieces;
        for (int bar = 0; bar < 2; ++bar) {
            CMeasure* measure = conversion.Measure(0, bar);
            for (auto* chunk = measure->GetFirstChunk(CVerticalEventChunk::kTag); chunk;
                 chunk = measure->GetNextChunk(chunk, CVerticalEventChunk::kTag))
                for (int slot = 0; slot < 4; ++slot)
                    if (auto* stem = dynamic_cast<CStemChunk*>(static_cast<CVerticalEventChunk*>(chunk)->GetStem(slot)))
                        for (CNoteChunk* note : stem->GetNotes())
                            if (note->GetMidiPitch(false) == 60)
                                pieces.push_back(note);
        }
        ASSERT_GE(pieces.size(), 2U);
        int untied = 0;
        for (CNoteChunk* piece : pieces)
            if (!piece->GetNextTiedNote())
                ++untied;
        EXPECT_EQ(untied, 1) << Voice(conversion.Measure(0, 0), 0) << " | " << Voice(conversion.Measure(0, 0), 1)
                             << " || " << Voice(conversion.Measure(0, 1), 0) << " | "
                             << Voice(conversion.Measure(0, 1), 1);
    }
}

// A score document that starts a second conversion as the first one marks it busy.
class CReentrantDocument : public nvtest::CAtomTestDocument {
public:
    void SetDuringOperation(bool on) override {
        m_bDuring = on;
        if (on && m_pMidi) {
            nvtest::CAtomTestDocument other;
            CMidi2Score second;
            m_nNested = second.Convert(m_pMidi, &other.m_score);
        }
    }
    bool IsDuringOperation() const override { return m_bDuring; }

    CMidi* m_pMidi = nullptr;
    int m_nNested = -1;
    bool m_bDuring = false;
};

TEST(Midi2ScoreConversionTest, OneConversionRunsAtATimeAndItsDocumentIsBusyMeanwhile) {
    nvtest::CMidiTestModel model(1, 1);
    auto* note = new CMidiNote(model.m_Midi.GenID(), 60, 90, 0, 480);
    note->SetInstrument(model.Instrument(0));
    model.Measure(1, 0)->InsertEvent(note);
    CReentrantDocument doc;
    doc.m_pMidi = &model.m_Midi;
    CSyncConversion sync;
    CMidi2Score converter;
    EXPECT_EQ(converter.Convert(&model.m_Midi, &doc.m_score), 1);
    EXPECT_EQ(doc.m_nNested, 0);
    EXPECT_FALSE(doc.m_bDuring);
    EXPECT_EQ(doc.m_score.GetNumOfParts(), 1);
}

} // namespace
} // namespace midi2_score_conversion_test
