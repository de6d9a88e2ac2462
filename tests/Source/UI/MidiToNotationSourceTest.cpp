// The MIDI document that a score is converted from, in the running program: MIDI to notation works on a copy of
// its notes, so the document's model stays as its file has it (every event at its real and display time, its tracks
// not split, nothing marked changed), and a conversion with the defaults after one on a triplet grid gives the score
// that the first conversion with the defaults gave.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Views/MidiFrame.h"
#include "Source/Mac/MacMFC/Document/CDocTemplate.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/MidiModelDump.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/StartedApp.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace midi_to_notation_source_test {

using namespace nv;

// A note as it sounds: absolute tick, pitch, length over its tied chain.
using Played = std::tuple<long, int, long>;

std::vector<Played> PlayedNotes(const CMidi& midi) {
    std::vector<Played> notes;
    for (int p = 0; p < midi.GetNumParts(); ++p) {
        CMidiPart* part = midi.GetPart(p);
        for (int t = 0; t < part->GetNumTracks(false); ++t)
            if (CMidiTrack* track = part->GetTrack(static_cast<unsigned>(t)))
                for (CMidiMeasure* m = track->GetFirstMeasure(); m; m = track->GetNextMeasure(m))
                    for (CMidiTrackEvent* e : m->GetEvents())
                        if (auto* note = dynamic_cast<CMidiNote*>(e);
                            note && e->GetEventType() == CMidiTrackEvent::MidiNote && !note->GetPrevTiedNote() &&
                            !note->GetAutomaticOwner())
                            notes.emplace_back(m->GetSystem()->GetStartTime() + note->GetTime(), note->GetPitch(),
                                               note->GetTotalDuration(MidiTimeReal));
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

// Three bars of 4/4 at 480 a quarter on one channel: quarters, a note off the sixteenth grid, and in bar 3 a line of
// quarters with a note of no length at beat 2.2 (as some libraries write a twin of every strike).
QByteArray BigEndian(unsigned value, int bytes) {
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

QByteArray VariableLength(unsigned value) {
    QByteArray out(1, static_cast<char>(value & 0x7F));
    while (value >>= 7)
        out.prepend(static_cast<char>(0x80 | (value & 0x7F)));
    return out;
}

QByteArray TrackChunk(const QByteArray& body) {
    return QByteArray("MTrk") + BigEndian(static_cast<unsigned>(body.size()), 4) + body;
}

// A file of 4/4 at 480 a quarter whose second track plays the events, (tick, on, pitch) in time order.
QByteArray SmfOf(const std::vector<std::tuple<long, bool, int>>& events) {
    QByteArray track;
    long now = 0;
    for (const auto& [tick, on, pitch] : events) {
        track += VariableLength(static_cast<unsigned>(tick - now));
        now = tick;
        track.append(static_cast<char>(on ? 0x90 : 0x80));
        track.append(static_cast<char>(pitch));
        track.append(static_cast<char>(on ? 90 : 64));
    }
    track += QByteArray("\x00\xFF\x2F\x00", 4);
    const QByteArray tempo("\x00\xFF\x58\x04\x04\x02\x18\x08\x00\xFF\x2F\x00", 12);
    return QByteArray("MThd") + BigEndian(6, 4) + BigEndian(1, 2) + BigEndian(2, 2) + BigEndian(480, 2) +
           TrackChunk(tempo) + TrackChunk(track);
}

QByteArray ThreeBarsSmf() {
    return SmfOf({
        {0, true, 60},     {470, false, 60},  {480, true, 62},   {960, false, 62}, {970, true, 64},
        {1920, false, 64}, {1920, true, 65},  {2400, false, 65}, {2400, true, 67}, {2880, false, 67},
        {3840, true, 68},  {4320, false, 68}, {4320, true, 69},  {4440, true, 66}, {4440, false, 66},
        {4800, false, 69}, {4800, true, 70},  {5280, false, 70}, {5280, true, 71}, {5760, false, 71},
    });
}

// The model's dump less the output device in each message's top byte, which the instrument manager hands out again
// as documents come and go.
std::string DumpWithoutDevices(const CMidi& midi) {
    static const std::regex kDevice("message [0-9A-F]{2}");
    return std::regex_replace(nvtest::DumpMidiModel(midi), kDevice, "message ..");
}

std::set<CNotavia4Doc*> ScoreDocuments(CNotavia4App& app) {
    std::set<CNotavia4Doc*> docs;
    if (CDocTemplate* scores = app.GetTemplate(1))
        for (POSITION pos = scores->GetFirstDocPosition(); pos;)
            if (auto* doc = dynamic_cast<CNotavia4Doc*>(scores->GetNextDoc(pos)); doc && doc->HasScore())
                docs.insert(doc);
    return docs;
}

// Runs MIDI to notation on the document with the note-on grid of the entry (-1 keeps the dialog's), and gives the
// notes the new score plays.
std::vector<Played> Convert(nvtest::CStartedApp<>& s, CNotavia4Doc* midiDoc, int noteOnEntry) {
    const std::set<CNotavia4Doc*> before = ScoreDocuments(s.app);
    nvtest::ModalAnswerer answerer;
    answerer.Handle([noteOnEntry](QWidget* shown) {
        QTimer::singleShot(0, shown, [shown, noteOnEntry] {
            if (noteOnEntry >= 0)
                if (auto* grid = shown->findChild<QComboBox*>("comboBox1"))
                    grid->setCurrentIndex(noteOnEntry);
            if (auto* box = shown->findChild<QDialogButtonBox*>("buttonBox"))
                box->button(QDialogButtonBox::Ok)->click();
        });
    });
    midiDoc->OnConvertMidiToEnf();
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
    for (CNotavia4Doc* doc : ScoreDocuments(s.app))
        if (!before.contains(doc) && doc != midiDoc && doc->GetMidi())
            return PlayedNotes(*doc->GetMidi());
    ADD_FAILURE() << "no new score";
    return {};
}

TEST(MidiToNotationSourceDeathTest, TheMidiDocumentKeepsItsNotesAndEachConversionStartsFromThem) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        if (IPropertiesOwner* program = CGProperties::getInstance())
            program->SetHiddenPropertyValue_bool(CMidiBaseFrame::kSettingMidiNotice, false);
        QTemporaryDir dir;
        nvtest::WriteAll(dir.filePath("Line.mid"), ThreeBarsSmf());
        CNotavia4Doc* midiDoc = s.Open(dir.filePath("Line.mid"));
        ASSERT_NE(midiDoc, nullptr);
        ASSERT_FALSE(midiDoc->HasScore());
        CMidi* midi = midiDoc->GetMidi();
        ASSERT_NE(midi, nullptr);
        const std::string file = DumpWithoutDevices(*midi);
        const std::vector<Played> notes = PlayedNotes(*midi);
        ASSERT_EQ(notes.size(), 10u);
        EXPECT_EQ(notes[6], Played(4320, 69, 480)) << "as the file has it";
        EXPECT_EQ(notes[7], Played(4440, 66, 0));

        // The defaults, then 1/8 Triplet (entry 5), then the defaults again: the document's model never changes.
        const struct {
            const char* name;
            int entry;
        } runs[] = {{"the defaults", -1}, {"1/8 Triplet", 5}, {"the defaults again", -1}};
        std::vector<std::vector<Played>> scores;
        for (const auto& run : runs) {
            SCOPED_TRACE(run.name);
            scores.push_back(Convert(s, midiDoc, run.entry));
            EXPECT_FALSE(scores.back().empty());
            EXPECT_EQ(DumpWithoutDevices(*midiDoc->GetMidi()), file);
            EXPECT_EQ(PlayedNotes(*midiDoc->GetMidi()), notes);
            EXPECT_FALSE(midiDoc->IsModified());
        }
        EXPECT_EQ(scores[2], scores[0]) << "the second conversion with the defaults starts from the file's notes";
    });
}

// The program's MIDI to notation quantises as the command-line converter does, which the tests and the runs over
// real files measure. On 1/16 Triplet (entry 7) a chord of 320, 320 and 400 ticks, made equal in one voice, ends on
// the grid at 320, as the converter ends it; the program's own quantising made it 346, written with dots and 128ths.
TEST(MidiToNotationSourceDeathTest, TheProgramQuantisesAsTheConverterDoes) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        if (IPropertiesOwner* program = CGProperties::getInstance())
            program->SetHiddenPropertyValue_bool(CMidiBaseFrame::kSettingMidiNotice, false);
        QTemporaryDir dir;
        nvtest::WriteAll(dir.filePath("Chord.mid"), SmfOf({{0, true, 60},
                                                           {0, true, 64},
                                                           {0, true, 67},
                                                           {320, false, 60},
                                                           {320, false, 64},
                                                           {400, false, 67},
                                                           {480, true, 72},
                                                           {960, false, 72},
                                                           {960, true, 74},
                                                           {1920, false, 74}}));
        CNotavia4Doc* midiDoc = s.Open(dir.filePath("Chord.mid"));
        ASSERT_NE(midiDoc, nullptr);
        // The score plays at 120 a quarter: a quarter of the file's ticks.
        EXPECT_EQ(Convert(s, midiDoc, 7),
                  (std::vector<Played>{{0, 60, 80}, {0, 64, 80}, {0, 67, 80}, {120, 72, 120}, {240, 74, 240}}));
    });
}

} // namespace midi_to_notation_source_test
