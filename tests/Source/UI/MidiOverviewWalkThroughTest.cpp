// The tracks overview in the running program as a user meets it: a score opened from its file and View > Overview
// (one part: no dialog); then a Standard MIDI File of two tracks, written by the program's own writer, opened into
// the overview with the notice on converting it shown once; a click on a track's name, Delete Track and Undo. With
// NV_SCREENSHOT_DIR naming a folder, pictures of both windows go there:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         build/test/tests/nv_ui_tests --gtest_filter='MidiOverviewWalkThroughDeathTest.*'
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiFileWriter.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Views/MidiFrame.h"
#include "Source/MIDI/Views/MidiOverView.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4Doc.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/StartedApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace midi_overview_walk_through_test {

using namespace nv;

void OverviewShot(QWidget* widget, const char* name) {
    if (!nvtest::ScreenshotsWanted() || !widget)
        return;
    EXPECT_TRUE(widget->grab().save(nvtest::ScreenshotPath(name)));
}

// The document's overview view, or null.
CMidiOverView* OverviewOf(CDocument* doc) {
    for (POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr; pos;)
        if (auto* view = dynamic_cast<CMidiOverView*>(doc->GetNextView(pos)))
            return view;
    return nullptr;
}

// A format-1 file of two tracks of eight bars, each with a phrase of its own range.
void WriteTwoTrackFile(const QString& path) {
    CMidi midi;
    midi.CreateMidi(nullptr);
    CMidiPart* part = midi.InsertNewPart(0);
    for (int t = 0; t < 2; ++t)
        part->AppendTrack(new CMidiTrack(midi.GenID(), part, false));
    for (int b = 0; b < 8; ++b)
        part->AppendNewSystem(true);
    for (int b = 0; b < 8; ++b)
        for (int n = 0; n < 4; ++n) {
            part->GetSystem(static_cast<unsigned>(b))
                ->GetMeasure(1)
                ->InsertEvent(new CMidiNote(midi.GenID(), 60 + (b + n) % 8, 90, n * 120, 100));
            part->GetSystem(static_cast<unsigned>(b))
                ->GetMeasure(2)
                ->InsertEvent(new CMidiNote(midi.GenID(), 36 + (b * 3 + n) % 12, 80, n * 120, 220));
        }
    CMidiFileWriter writer(&midi);
    ASSERT_TRUE(writer.WriteToMIDIFile(MidiTimeReal, CString(path.toUtf8().constData())));
}

TEST(MidiOverviewWalkThroughDeathTest, AScoresOverviewOpensWithoutNoticeAndAMidiFilesOnceWithIt) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString score = dir.filePath("Etude.enf");
        nvtest::WriteAll(score, nvtest::MusicScoreFile(2, 24));
        CNotavia4Doc* doc = s.Open(score);
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(nvtest::ShowMainWindow(s.Main(), 300));

        nvtest::ModalAnswerer answerer;
        NVQtActionManager::Get()->GetAction(CNotavia4Doc::kCmdMidiOverview)->trigger();
        QTest::qWait(200);
        CMidiOverView* overview = OverviewOf(doc);
        ASSERT_NE(overview, nullptr) << "View > Overview opens the overview of the score's one part";
        EXPECT_EQ(overview->GetDisplayedPart(), doc->GetMidi()->GetPart(0));
        EXPECT_GT(overview->GetLines().size(), 1u);
        EXPECT_EQ(answerer.UnexpectedCount(), 0) << "no notice for a score";
        OverviewShot(s.Main(), "overview_1_score");

        // A MIDI file: the notice once, left checked and answered with OK.
        const QString file = dir.filePath("Two tracks.mid");
        WriteTwoTrackFile(file);
        QString caption, text, check;
        bool checked = false;
        answerer.Handle([&](QWidget* box) {
            caption = box->windowTitle();
            if (auto* label = box->findChild<QLabel*>("label2"))
                text = label->text();
            auto* checkBox = box->findChild<QCheckBox*>("checkBox1");
            ASSERT_NE(checkBox, nullptr);
            check = checkBox->text();
            checked = checkBox->isChecked();
            OverviewShot(box, "overview_2_notice");
            box->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        CNotavia4Doc* midiDoc = s.Open(file);
        ASSERT_NE(midiDoc, nullptr);
        QTest::qWait(200);
        EXPECT_EQ(caption, "Convert MIDI to ENF information");
        EXPECT_EQ(check, "Got it! Never show this dialog again");
        EXPECT_TRUE(checked);
        EXPECT_FALSE(CGProperties::getInstance()->GetHiddenPropertyValue_bool(CMidiBaseFrame::kSettingMidiNotice));
        CMidiOverView* midiView = OverviewOf(midiDoc);
        ASSERT_NE(midiView, nullptr);
        ASSERT_EQ(midiDoc->GetMidi()->GetPart(0)->GetNumTracks(false), 3);
        OverviewShot(s.Main(), "overview_3_midi_file");

        // A click on the second track's name, Delete Track, Undo: the track is back.
        CMidiPart* part = midiDoc->GetMidi()->GetPart(0);
        const unsigned id = part->GetTrack(2)->GetID();
        const int lineTop = static_cast<int>(256 * midiView->GetYZoom());
        const CPoint name(10, midiView->GetTopMargin() + lineTop + lineTop / 2);
        midiView->OnLButtonDown(0, name);
        midiView->OnLButtonUp(0, name);
        ASSERT_TRUE(part->GetTrack(2)->IsSelected());
        midiView->OnDeleteTrack();
        EXPECT_EQ(part->GetNumTracks(false), 2);
        midiView->OnEditUndo();
        ASSERT_EQ(part->GetNumTracks(false), 3);
        EXPECT_EQ(part->GetTrack(2)->GetID(), id);
        OverviewShot(s.Main(), "overview_4_after_undo");
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
    });
}

// File > Open MIDI to convert: the file opens in its overview, which closes the start-up task window and offers
// the conversion once the frame is there; the request is used up, so the next MIDI file only opens.
TEST(MidiOverviewWalkThroughDeathTest, AFileOpenedForConversionOffersTheConversionOnce) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        if (IPropertiesOwner* program = CGProperties::getInstance())
            program->SetHiddenPropertyValue_bool(CMidiBaseFrame::kSettingMidiNotice, false);
        QTemporaryDir dir;
        const QString file = dir.filePath("Two tracks.mid");
        WriteTwoTrackFile(file);
        nvtest::ModalAnswerer answerer;
        QString offered;
        answerer.Handle([&](QWidget* dialog) {
            offered = dialog->objectName();
            dialog->close();
        });
        s.app.m_nFlags |= CNotavia4App::kFlagConvertMidi;
        ASSERT_NE(s.Open(file), nullptr);
        QTest::qWait(300);
        EXPECT_EQ(offered, "CMidi2ScoreDialog");
        EXPECT_EQ(s.app.m_nFlags & CNotavia4App::kFlagConvertMidi, 0u);

        const QString other = dir.filePath("Two more tracks.mid");
        WriteTwoTrackFile(other);
        ASSERT_NE(s.Open(other), nullptr);
        QTest::qWait(300);
        EXPECT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
    });
}

// The notice on a MIDI file is answered as by OK whichever way the user ends it: Escape, the window's close
// button, or the program's quit keys, which then quit the program. Each time the check box is left ticked, so the
// notice is not shown again.
TEST(MidiOverviewWalkThroughDeathTest, TheNoticeAnswersEscapeTheCloseButtonAndTheQuitKeysAsOk) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        ASSERT_TRUE(nvtest::ShowMainWindow(s.Main(), 100));
        QTemporaryDir dir;
        const struct {
            const char* how;
            std::function<void(QWidget*)> end;
            bool quits;
        } cases[] = {
            {"Escape", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); }, false},
            {"the close button", [](QWidget* box) { box->close(); }, false},
            {"Ctrl+Q", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Q, Qt::ControlModifier); }, true},
        };
        int opened = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.how);
            IPropertiesOwner* program = CGProperties::getInstance();
            ASSERT_NE(program, nullptr);
            program->SetHiddenPropertyValue_bool(CMidiBaseFrame::kSettingMidiNotice, true);
            const QString file = dir.filePath(QStringLiteral("Tracks %1.mid").arg(++opened));
            WriteTwoTrackFile(file);
            nvtest::ModalAnswerer answerer;
            bool stayed = true;
            answerer.Handle([&](QWidget* box) {
                box->activateWindow();
                // The box itself must hold the keys (a dialog counts as active as soon as its owner is).
                EXPECT_TRUE(QTest::qWaitFor([box] { return QApplication::activeWindow() == box; }));
                c.end(box);
                QTest::qWait(50);
                stayed = box->isVisible();
                // A box left open is closed by OK, so that the test goes on.
                if (stayed)
                    box->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
            });
            ASSERT_NE(s.Open(file), nullptr);
            QTest::qWait(300);
            EXPECT_EQ(answerer.Seen().size(), 1u);
            EXPECT_FALSE(stayed);
            EXPECT_FALSE(program->GetHiddenPropertyValue_bool(CMidiBaseFrame::kSettingMidiNotice));
            EXPECT_EQ(s.Main() == nullptr || !s.Main()->isVisible(), c.quits);
        }
    });
}

} // namespace midi_overview_walk_through_test
