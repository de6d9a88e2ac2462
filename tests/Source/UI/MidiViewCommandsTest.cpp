// The document's View-menu commands that open a MIDI view of one track: each asks the "MIDI Views" dialog with its
// view type preset, and on OK opens a frame of the chosen type on the chosen track; Cancel opens nothing.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Views/MidiControllersView.h"
#include "Source/MIDI/Views/MidiEventList.h"
#include "Source/MIDI/Views/MidiFrame.h"
#include "Source/MIDI/Views/MidiOverView.h"
#include "Source/MIDI/Views/MidiPianoRoll.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/UI/Notavia4Doc.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/StartedApp.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace midi_view_commands_test {

using namespace nv;

template <class V> V* ViewOf(CNotavia4Doc* doc) {
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
        if (auto* view = dynamic_cast<V*>(doc->GetNextView(pos)))
            return view;
    return nullptr;
}

CMidiEventList* EventListOf(CNotavia4Doc* doc) {
    return ViewOf<CMidiEventList>(doc);
}

TEST(MidiViewCommandsDeathTest, EventListOpensOnTheTrackChosenInMidiViewsAndCancelOpensNothing) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString score = dir.filePath("Etude.enf");
        nvtest::WriteAll(score, nvtest::MusicScoreFile(2, 8));
        CNotavia4Doc* doc = s.Open(score);
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(nvtest::ShowMainWindow(s.Main(), 300));
        nvtest::ModalAnswerer answerer;
        QAction* command = NVQtActionManager::Get()->GetAction(CNotavia4Doc::kCmdMidiEventlist);
        ASSERT_NE(command, nullptr);

        const auto answer = [&](bool ok, int row, int* type) {
            answerer.Handle([=](QWidget* dialog) {
                EXPECT_EQ(dialog->windowTitle(), "MIDI Views");
                *type = dialog->findChild<QComboBox*>("comboBox")->currentIndex();
                if (auto* list = dialog->findChild<QListWidget*>("listWidget"); list && row >= 0)
                    list->setCurrentRow(row);
                auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox");
                box->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
            });
        };
        int type = -1;
        answer(false, -1, &type);
        command->trigger();
        QTest::qWait(200);
        EXPECT_EQ(type, MidiEventListView);
        EXPECT_EQ(EventListOf(doc), nullptr);

        // The event list can show the tempo track too: it is the list's first row, the first staff's track the second.
        answer(true, 1, &type);
        command->trigger();
        QTest::qWait(200);
        CMidiEventList* list = EventListOf(doc);
        ASSERT_NE(list, nullptr);
        CMidiPart* part = doc->GetMidi()->GetPart(0);
        ASSERT_GE(part->GetNumTracks(false), 2);
        EXPECT_EQ(list->GetDisplayedTrack(), part->GetTrack(1));
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
    });
}

TEST(MidiViewCommandsDeathTest, PianoRollOpensOnTheFirstStaffsTrackWithTheLaneBelow) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString score = dir.filePath("Etude.enf");
        nvtest::WriteAll(score, nvtest::MusicScoreFile(2, 8));
        CNotavia4Doc* doc = s.Open(score);
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(nvtest::ShowMainWindow(s.Main(), 300));
        nvtest::ModalAnswerer answerer;
        int type = -1;
        answerer.Handle([&](QWidget* dialog) {
            type = dialog->findChild<QComboBox*>("comboBox")->currentIndex();
            dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        NVQtActionManager::Get()->GetAction(CNotavia4Doc::kCmdMidiPianoroll)->trigger();
        QTest::qWait(300);
        EXPECT_EQ(type, MidiPianoRollView);
        auto* roll = ViewOf<CMidiPianoRoll>(doc);
        ASSERT_NE(roll, nullptr);
        // The piano roll lists no tempo track: the first row is the first staff's track.
        EXPECT_EQ(roll->GetDisplayedTrack(), doc->GetMidi()->GetPart(0)->GetTrack(1));
        auto* frame = dynamic_cast<CMidiFrame*>(roll->GetParentFrame());
        ASSERT_NE(frame, nullptr);
        auto* lane = dynamic_cast<CMidiControllersView*>(frame->GetOtherView(roll));
        ASSERT_NE(lane, nullptr);
        EXPECT_EQ(lane->GetDisplayedTrack(), roll->GetDisplayedTrack());
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
    });
}

// The arrows above the list post the previous and next track commands, whose menu entries are disabled at either
// end: at the first track "<" still goes round to the last one, and ">" from there back to the first.
TEST(MidiViewCommandsDeathTest, TheEventListsArrowsWrapRoundWhereTheMenuEntriesAreDisabled) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString score = dir.filePath("Etude.enf");
        nvtest::WriteAll(score, nvtest::MusicScoreFile(2, 8));
        CNotavia4Doc* doc = s.Open(score);
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(nvtest::ShowMainWindow(s.Main(), 300));
        nvtest::ModalAnswerer answerer;
        nvtest::AnswerMidiViewsOk(answerer, 0);
        NVQtActionManager* actions = NVQtActionManager::Get();
        actions->GetAction(CNotavia4Doc::kCmdMidiEventlist)->trigger();
        QTest::qWait(300);
        CMidiEventList* list = EventListOf(doc);
        ASSERT_NE(list, nullptr);
        CMidi* midi = doc->GetMidi();
        CMidiTrack* first = midi->GetNextTrack(nullptr);
        CMidiTrack* last = first;
        while (CMidiTrack* next = midi->GetNextTrack(last))
            last = next;
        ASSERT_NE(first, last);
        ASSERT_EQ(list->GetDisplayedTrack(), first);
        actions->UpdateCommandUI();
        ASSERT_FALSE(actions->GetAction(CMidiEventList::kCmdPrevPage)->isEnabled());

        list->GetForm()->findChild<QToolButton*>("btnLeft")->click();
        QTest::qWait(100);
        EXPECT_EQ(list->GetDisplayedTrack(), last);
        EXPECT_FALSE(actions->GetAction(CMidiEventList::kCmdNextPage)->isEnabled());
        list->GetForm()->findChild<QToolButton*>("btnRight")->click();
        QTest::qWait(100);
        EXPECT_EQ(list->GetDisplayedTrack(), first);
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
    });
}

// Options > Snap to marks the model's grid in the overview as in the piano roll, and the mark follows a new
// choice. The overview registered its snap commands without an update handler, so its menu marked nothing.
TEST(MidiViewCommandsDeathTest, TheSnapMenuOfTheOverviewMarksTheModelsGrid) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString score = dir.filePath("Etude.enf");
        nvtest::WriteAll(score, nvtest::MusicScoreFile(2, 8));
        CNotavia4Doc* doc = s.Open(score);
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(nvtest::ShowMainWindow(s.Main(), 300));
        nvtest::ModalAnswerer answerer;
        nvtest::AnswerMidiViewsOk(answerer, 0);
        NVQtActionManager* actions = NVQtActionManager::Get();
        actions->GetAction(CNotavia4Doc::kCmdMidiOverview)->trigger();
        QTest::qWait(300);
        ASSERT_NE(ViewOf<CMidiOverView>(doc), nullptr);
        const auto marked = [actions] {
            actions->UpdateCommandUI();
            std::vector<unsigned> ids;
            for (unsigned id = CMidiView::kCmdSnapFirst; id <= CMidiView::kCmdSnapLast; ++id)
                if (actions->GetAction(id)->isChecked())
                    ids.push_back(id);
            return ids;
        };
        EXPECT_EQ(marked(), std::vector<unsigned>{doc->GetMidi()->GetNoteSnapCommand()});
        constexpr unsigned kQuarter = 22406;
        actions->GetAction(kQuarter)->trigger();
        QTest::qWait(50);
        EXPECT_EQ(doc->GetMidi()->GetNoteSnapCommand(), kQuarter);
        EXPECT_EQ(marked(), std::vector<unsigned>{kQuarter});
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
    });
}

} // namespace midi_view_commands_test
