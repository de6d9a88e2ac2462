// The tempo a MIDI file plays at: the tempo playback takes from a file without a tempo event and from one timed in
// frames, and the tempo the File Settings dialog shows and sets; OK there with nothing changed changes nothing.
#include "Source/MIDI/Dialogs/MidiFileDialog.h"
#include "Source/MIDI/MidiFileReader.h"
#include "Source/MIDI/MidiFileWriter.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/Playback/MidiState.h"
#include "Source/MIDI/Views/MidiView.h"
#include "tests/Source/MIDI/Views/MidiViewFixture.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace midi_file_tempo_test {

using namespace nv;

using Bytes = std::vector<unsigned char>;

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes Big(unsigned value, int n) {
    Bytes out;
    for (int i = n - 1; i >= 0; --i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i) & 0xFF));
    return out;
}

Bytes EndOfTrack(unsigned char delta = 0) {
    return {delta, 0xFF, 0x2F, 0x00};
}

// A file of the chunks' bodies, with the division's word as it stands (a time-code division too).
Bytes File(int format, unsigned division, std::initializer_list<Bytes> bodies) {
    Bytes out = Cat({{'M', 'T', 'h', 'd'},
                     Big(6, 4),
                     Big(static_cast<unsigned>(format), 2),
                     Big(static_cast<unsigned>(bodies.size()), 2),
                     Big(division, 2)});
    for (const Bytes& body : bodies)
        out = Cat({out, {'M', 'T', 'r', 'k'}, Big(static_cast<unsigned>(body.size()), 4), body});
    return out;
}

// A MIDI document of the file's model.
struct CFileDocument : nvtest::CMidiViewDocument {
    explicit CFileDocument(const Bytes& bytes) : CMidiViewDocument(0, 0) {
        CMidiFileReader reader(static_cast<int>(bytes.size()), bytes.data());
        read = reader.ReadFromBuffer(&m_Midi);
        m_pPart = m_Midi.GetNumParts() > 0 ? m_Midi.GetPart(0) : nullptr;
    }
    bool read = false;
};

const Bytes kNotes = Cat({{0x00, 0x90, 60, 90}, {0x60, 0x80, 60, 64}, EndOfTrack(0x60)});

Bytes TempoTrack(unsigned microseconds) {
    return Cat({{0x00, 0xFF, 0x51, 0x03}, Big(microseconds, 3), EndOfTrack()});
}

// Playback takes a tick's time from the tempo in force and the division: a file without a tempo event plays at 120
// beats a minute, and a file of 25 frames of 40 ticks a second plays each tick for a millisecond.
TEST(MidiFileTempoTest, PlaybackGivesEachTickTheTimeTheFileGivesIt) {
    struct Case {
        const char* what;
        Bytes file;
        long tempo;
        long division;
    } cases[] = {
        {"no tempo", File(1, 96, {EndOfTrack(), kNotes}), 500000, 96},
        {"84 beats a minute", File(1, 96, {TempoTrack(714286), kNotes}), 714286, 96},
        {"25 frames of 40 ticks", File(1, 0xE728, {TempoTrack(714286), kNotes}), 500000, 500},
        {"30 frames of 80 ticks", File(1, 0xE250, {EndOfTrack(), kNotes}), 500000, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFileDocument doc(c.file);
        ASSERT_TRUE(doc.read);
        EXPECT_EQ(doc.m_Midi.GetDivision(), c.division);
        EXPECT_EQ(CMidiState::GetModelTempoAt(&doc.m_Midi, 0), c.tempo);
        EXPECT_EQ(CMidiState::GetModelTempoAt(&doc.m_Midi, 5000), c.tempo);
    }
}

// Answers the next File Settings: the tempo it shows is noted, the given one (if any) typed, and OK or Cancel pressed.
void AnswerFileSettings(nvtest::ModalAnswerer& answerer, std::string* shown, const char* typed, bool ok) {
    answerer.Handle([shown, typed, ok](QWidget* dialog) {
        QTimer::singleShot(0, dialog, [dialog, shown, typed, ok] {
            auto* tempo = dialog->findChild<QLineEdit*>("lineEdit");
            *shown = tempo->text().toStdString();
            if (typed)
                tempo->setText(QString::fromLatin1(typed));
            auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
            buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
    });
}

// File Settings shows the tempo the file starts at; a tempo set there is the file's from then on: it plays at it,
// shows it again, saves it, and undoes in one step.
TEST(MidiFileTempoTest, FileSettingsShowTheFilesTempoAndKeepTheOneSetThere) {
    nvtest::EnsureApplication();
    struct Case {
        const char* what;
        Bytes file;
        const char* shown;
        long tempo;
    } cases[] = {
        {"at 84", File(1, 96, {TempoTrack(714286), kNotes}), "84", 714286},
        {"no tempo", File(1, 96, {EndOfTrack(), kNotes}), "120", 500000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFileDocument doc(c.file);
        ASSERT_TRUE(doc.read);
        CMidiScrView view;
        doc.AddView(&view);
        std::string shown;
        const auto settings = [&](const char* typed, bool ok) {
            nvtest::ModalAnswerer answerer;
            AnswerFileSettings(answerer, &shown, typed, ok);
            view.FileSettings(doc.m_pPart, nullptr);
            EXPECT_EQ(answerer.UnexpectedCount(), 0);
        };
        // Left as it is, the tempo shown to the nearest beat keeps the file's own.
        settings(nullptr, true);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(CMidiState::GetModelTempoAt(&doc.m_Midi, 0), c.tempo);
        settings("90", true);
        EXPECT_EQ(CMidiState::GetModelTempoAt(&doc.m_Midi, 0), CMidiTempo::BPMToMidiTempo(90));
        settings(nullptr, false);
        EXPECT_EQ(shown, "90");

        CMidiFileWriter writer(&doc.m_Midi);
        ASSERT_TRUE(writer.WriteToBuffer(MidiTimeReal, false));
        CFileDocument saved(Bytes(writer.GetBuffer(), writer.GetBuffer() + writer.GetLength()));
        ASSERT_TRUE(saved.read);
        EXPECT_EQ(CMidiState::GetModelTempoAt(&saved.m_Midi, 0), CMidiTempo::BPMToMidiTempo(90));

        doc.m_Undo.Undo();
        EXPECT_EQ(CMidiState::GetModelTempoAt(&doc.m_Midi, 0), c.tempo);
        doc.RemoveView(&view);
    }
}

Bytes Written(CMidi& midi) {
    CMidiFileWriter writer(&midi);
    if (!writer.WriteToBuffer(MidiTimeReal, false))
        return {};
    return Bytes(writer.GetBuffer(), writer.GetBuffer() + writer.GetLength());
}

// A file without a key signature whose track sets its program, one with its own key and time signature, and one
// timed in frames: OK with every entry as shown leaves the document unmodified, adds no undo step, and the file
// written after it is the one written before.
TEST(MidiFileTempoTest, FileSettingsOkWithNothingChangedChangesNothing) {
    nvtest::EnsureApplication();
    const Bytes program = Cat({{0x00, 0xC0, 24}, {0x00, 0x90, 60, 90}, {0x60, 0x80, 60, 64}, EndOfTrack(0x60)});
    // E minor (one sharp, minor) and 3/4 in the conductor track.
    const Bytes signatures =
        Cat({{0x00, 0xFF, 0x58, 0x04, 3, 2, 24, 8}, {0x00, 0xFF, 0x59, 0x02, 1, 1}, TempoTrack(600000)});
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"program change, no key", File(1, 96, {TempoTrack(714286), program})},
        {"own key and time", File(1, 480, {signatures, program})},
        {"25 frames of 40 ticks", File(1, 0xE728, {EndOfTrack(), kNotes})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFileDocument doc(c.file);
        ASSERT_TRUE(doc.read);
        CMidiScrView view;
        doc.AddView(&view);
        const Bytes before = Written(doc.m_Midi);
        ASSERT_FALSE(before.empty());
        std::string shown;
        nvtest::ModalAnswerer answerer;
        AnswerFileSettings(answerer, &shown, nullptr, true);
        view.FileSettings(doc.m_pPart, nullptr);
        EXPECT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(doc.m_Undo.GetUndoStackLength(), 0);
        EXPECT_EQ(Written(doc.m_Midi), before);
        doc.RemoveView(&view);
    }
}

} // namespace midi_file_tempo_test
