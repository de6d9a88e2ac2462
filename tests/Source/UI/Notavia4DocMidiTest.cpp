// The document's road for Standard MIDI Files: a ".mid", ".midi" or ".rmi" path reads into the document's MIDI
// model, and a file that fails is told in a "MIDI file" box with the position where reading stopped (or the bound of
// what a score holds that it passes).
#include "Source/UI/Notavia4Doc.h"

#include "Source/MIDI/DrumPatternList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Views/MidiFrame.h"
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/UI/Dialogs/ScoreDialogs.h"
#include "Source/UI/Notavia4App.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StartedApp.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace notavia4_doc_midi_test {

using namespace nv;
using nvtest::CStartedApp;

QByteArray Word(unsigned value, int n) {
    QByteArray out;
    for (int i = n - 1; i >= 0; --i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

QByteArray Smf(const QByteArray& body) {
    return QByteArray("MThd") + Word(6, 4) + Word(0, 2) + Word(1, 2) + Word(96, 2) + QByteArray("MTrk") +
           Word(static_cast<unsigned>(body.size()), 4) + body;
}

const QByteArray kNote = QByteArray("\x00\x90\x3C\x64\x60\x80\x3C\x40\x00\xFF\x2F\x00", 12);

TEST(Notavia4DocMidiDeathTest, AMidiFileThatFailsIsToldWithItsPosition) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedApp s;
        QTemporaryDir dir;
        // A tempo that claims more bytes than its track holds stops the read at its data, 0x1A2 bytes into the file.
        QByteArray body = QByteArray("\x00\xFF\x01\x83\x03", 5) + QByteArray(387, 'x');
        body += QByteArray("\x00\xFF\x51\x7F\x07\xA1", 6) + QByteArray("\x00\xFF\x2F\x00", 4);
        // A RIFF file without its "data" chunk has no text of its own: the read stops after the chunk it skipped.
        const QByteArray riff = QByteArray("RIFF\x10\x00\x00\x00RMIDLIST\x04\x00\x00\x00"
                                           "abcd",
                                           24);
        struct Case {
            const char* name;
            QByteArray bytes;
            const char* text;
        } cases[] = {
            {"Tempo.mid", Smf(body), "Unexpected end of MIDI file at position 1A2"},
            {"List.rmi", riff, "Error while opening MIDI file at position 14"},
            {"Score.MIDI", QByteArray("ENF score, not MIDI"), "This is not MIDI file at position 0"},
            // A file too short to be MIDI still exists.
            {"Short.rmi", QByteArray("RIFF"), "This is not MIDI file at position 0"},
            {"Seven.mid", QByteArray("MThd\0\0\0", 7), "This is not MIDI file at position 0"},
            {"Empty.mid", QByteArray(), "This is not MIDI file at position 0"},
            // The name is shown as it stands, markup and all.
            {"<b>Bold.mid", Smf(QByteArray("\x00\xF4", 2)), "Wrong MIDI status byte at position 18"},
            // A note in bar 10,001 may be music, only longer than a score holds: the bound, at no position.
            {"Long.mid", Smf(QByteArray("\x81\xEA\xB0\x00\x90\x3C\x64\x00\xFF\x2F\x00", 11)),
             "The piece has more than 10,000 bars, more than one score can hold"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            nvtest::WriteAll(dir.filePath(c.name), c.bytes);
            nvtest::ModalAnswerer answerer;
            answerer.Answer(QMessageBox::Ok).Answer(QMessageBox::Ok);
            EXPECT_EQ(s.Open(dir.filePath(c.name)), nullptr);
            ASSERT_EQ(answerer.Seen().size(), 1u);
            const nvtest::ModalAnswerer::Box& box = answerer.Seen()[0];
            // The file's path on a line of its own, then the reason.
            EXPECT_EQ(box.text.toStdString(), (dir.filePath(c.name) + "\n").toStdString() + c.text);
            EXPECT_EQ(box.textFormat, Qt::PlainText);
            EXPECT_EQ(box.caption.toStdString(), "MIDI file");
            EXPECT_EQ(box.icon, QMessageBox::Critical);
            EXPECT_EQ(s.app.GetOpenDocumentCount(), 0);
        }
    });
}

TEST(Notavia4DocMidiDeathTest, AMidiFileReadsIntoTheDocumentsModel) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedApp s;
        QTemporaryDir dir;
        for (const char* name : {"Song.mid", "Song.MID", "Song.midi", "Song.rmi"}) {
            SCOPED_TRACE(name);
            nvtest::WriteAll(dir.filePath(name), Smf(kNote));
            auto doc = std::make_unique<CNotavia4Doc>();
            ASSERT_TRUE(doc->OnOpenDocument(dir.filePath(name).toUtf8().constData()));
            EXPECT_FALSE(doc->HasScore());
            ASSERT_TRUE(doc->HasMidi());
            CMidi* midi = doc->GetMidi();
            EXPECT_EQ(midi->GetDivision(), 96);
            ASSERT_EQ(midi->GetNumParts(), 1);
            EXPECT_EQ(midi->GetPart(0)->GetNumSystems(), 1);
            EXPECT_FALSE(midi->IsSplitDone()); // a format-0 file
        }
    });
}

// The automatic drum track waits for drums: enabled once the model's percussion plays a note; its dialog starts from
// the document's drum data.
TEST(Notavia4DocMidiDeathTest, TheAutomaticDrumTrackNeedsPercussionNotesAndStartsFromTheDrumData) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedApp s;
        QTemporaryDir dir;
        struct CEnableCmdUI : CCmdUI {
            void Enable(bool on) override { enabled = on; }
            bool enabled = false;
        };
        const struct {
            const char* name;
            QByteArray body;
            bool enabled;
        } cases[] = {{"Piano.mid", kNote, false},
                     {"Drums.mid", QByteArray("\x00\x99\x24\x64\x60\x89\x24\x40\x00\xFF\x2F\x00", 12), true}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            nvtest::WriteAll(dir.filePath(c.name), Smf(c.body));
            auto doc = std::make_unique<CNotavia4Doc>();
            ASSERT_TRUE(doc->OnOpenDocument(dir.filePath(c.name).toUtf8().constData()));
            CEnableCmdUI state;
            state.enabled = !c.enabled;
            doc->OnUpdateCreateAutoDrumTrack(&state);
            EXPECT_EQ(state.enabled, c.enabled);
            if (!c.enabled)
                continue;
            doc->GetDrumData().SetName("Swing");
            doc->GetDrumData().SetStyle(5);
            nvtest::ModalAnswerer answerer;
            QString shown;
            int style = -1;
            answerer.Handle([&shown, &style](QWidget* dialog) {
                shown = dialog->findChild<QLineEdit*>("lineEditName")->text();
                style = dialog->findChild<QComboBox*>("comboBoxStyle")->currentIndex();
                dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
            });
            doc->OnCreateAutoDrumTrack();
            EXPECT_EQ(shown, QStringLiteral("Swing"));
            EXPECT_EQ(style, 5) << "the drum data's style is proposed";
            EXPECT_EQ(doc->GetDrumData().GetName(), CString("Swing")) << "Cancel keeps the drum data";
            EXPECT_EQ(doc->GetDrumData().GetStyle(), 5);

            // OK makes the pattern and keeps the name and style it was given; the pattern goes to a private folder.
            QTemporaryDir userData;
            nvtest::CScopedEnv env{"XDG_DATA_HOME", userData.path().toUtf8().constData()};
            answerer.Handle([](QWidget* dialog) {
                QTimer::singleShot(0, dialog, [dialog] {
                    dialog->findChild<QLineEdit*>("lineEditName")->setText("Shuffle");
                    dialog->findChild<QComboBox*>("comboBoxStyle")->setCurrentIndex(7);
                    dialog->findChild<QPushButton*>("btnGenerate")->click();
                    if (dialog->isVisible())
                        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
                });
            });
            doc->OnCreateAutoDrumTrack();
            EXPECT_EQ(answerer.UnexpectedCount(), 0);
            EXPECT_EQ(doc->GetDrumData().GetName(), CString("Shuffle"));
            EXPECT_EQ(doc->GetDrumData().GetStyle(), 7);
        }
    });
}

TEST(Notavia4DocMidiDeathTest, TheDrumPatternDocumentPlaysTheApplicationsPatternBarByBar) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedApp s;
        CDrumData& pattern = s.app.GetDrumData();
        pattern.SetName("Waltz");
        // Strokes in three bars of three beats: the pattern is three bars long in 3/4.
        pattern.AddEvent({0, 0, 0, 36, 500, 100});
        pattern.AddEvent({2, 2, 0, 38, 500, 90});
        s.app.m_nFlags |= 0x200000;
        auto doc = std::make_unique<CNotavia4Doc>();
        ASSERT_TRUE(doc->OnNewDocument());
        EXPECT_EQ(s.app.m_nFlags & (0x200000u | 0x20000u), 0u) << "the request is taken";
        EXPECT_EQ(doc->GetScore(), nullptr);
        ASSERT_NE(doc->GetMidi(), nullptr);
        CMidiPart* part = doc->GetMidi()->GetPart(0);
        EXPECT_EQ(part->GetNumSystems(), 3);
        EXPECT_EQ(doc->GetDrumData().GetName(), CString("Waltz"));
        int bars = 0;
        int strokes = 0;
        CMidiTrack* track = part->GetTrack(1);
        for (CMidiMeasure* bar = track->GetFirstMeasure(); bar; bar = track->GetNextMeasure(bar), ++bars) {
            EXPECT_EQ(bar->GetSignature().m_nNumerator, 3) << bars;
            EXPECT_EQ(bar->GetSignature().m_nDenominator, 4) << bars;
            strokes += bar->GetNumEvents();
        }
        EXPECT_EQ(bars, 3);
        EXPECT_GE(strokes, 2) << "the pattern's strokes are in the track";
    });
}

TEST(Notavia4DocMidiDeathTest, ModifyingAPatternOpensItsDrumPatternDocument) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedApp s;
        // The MIDI frame's first-time notice is not the subject here.
        s.app.SetHiddenPropertyValue_bool(CMidiBaseFrame::kSettingMidiNotice, false);
        CDrumData pattern;
        pattern.SetName("March");
        pattern.AddEvent({1, 1, 0, 36, 500, 100});
        const int before = s.app.EnumerateDocuments(0xFFFF);
        CScoreDialogs().EditDrumPatternInNewDocument(pattern);
        EXPECT_EQ(s.app.EnumerateDocuments(0xFFFF), before + 1);
        EXPECT_EQ(s.app.m_nFlags & 0x200000u, 0u);
        auto* doc = dynamic_cast<CNotavia4Doc*>(s.app.GetCurrentDocument());
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->GetDrumData().GetName(), CString("March"));
        ASSERT_NE(doc->GetMidi(), nullptr);
        EXPECT_EQ(doc->GetMidi()->GetPart(0)->GetNumSystems(), 2);
    });
}

} // namespace notavia4_doc_midi_test
