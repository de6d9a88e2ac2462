// The karaoke view in the running program as a user meets it: a score of two staves whose notes carry two verses of
// lyrics, the whole piece repeated, opened from its file; View > Karaoke View; play times of 0, 480 and 960 ticks
// as playback sends them; the Options menu's text sizes, ball frequencies and ball scrolling; the command again
// closes the view. With NV_SCREENSHOT_DIR naming a folder, pictures of the main window go there:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         build/test/tests/nv_ui_tests --gtest_filter='MidiKaraokeWalkThroughDeathTest.*'
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Playback/PlayHints.h"
#include "Source/MIDI/Views/MidiControllersView.h"
#include "Source/MIDI/Views/MidiEventList.h"
#include "Source/MIDI/Views/MidiFrame.h"
#include "Source/MIDI/Views/MidiKaraokeView.h"
#include "Source/MIDI/Views/MidiOverView.h"
#include "Source/MIDI/Views/MidiPianoRoll.h"
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/CMDIFrameWnd.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/LyricSyllabe.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/EMFFrame.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4Doc.h"
#include "tests/Source/UI/PianoRollDragPoints.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/StartedApp.h"

#include <QAbstractScrollArea>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace midi_karaoke_walk_through_test {

using namespace nv;

void KaraokeShot(QWidget* widget, const char* name) {
    if (!nvtest::ScreenshotsWanted() || !widget)
        return;
    EXPECT_TRUE(widget->grab().save(nvtest::ScreenshotPath(name)));
}

// The words of each verse, one syllable for each note of a staff, in order; the connector is the last character.
const std::vector<std::vector<std::string>> kVerses[2] = {
    {{"Twin-", "kle, ", "twin-", "kle, ", "lit-", "tle ", "star, ", "how ", "I ", "won-", "der ", "what ", "you ",
      "are "},
     {"Up ", "a-", "bove ", "the ", "world ", "so ", "high, ", "like ", "a ", "dia-", "mond ", "in ", "the ", "sky "}},
    {{"Star ", "light, ", "star ", "bright, ", "first ", "star ", "I ", "see ", "to-", "night, ", "wish ", "I ",
      "may, ", "wish "},
     {"I ", "might, ", "have ", "the ", "wish ", "I ", "wish ", "to-", "night, ", "la ", "la ", "la ", "la ", "la "}},
};

// A score of two staves and four bars of music, every note sung in two verses (up to the words there are), with a
// repeat back to the start after the last bar: its file. sung gets how many notes of each staff sing.
QByteArray KaraokeScoreFile(size_t (&sungCount)[2]) {
    nvtest::CAtomTestDocument doc;
    CSystemManager* manager = nvtest::BuildMusicScore(doc.m_score, 2, 4);
    nvtest::BarlinesOf(*manager).back()->SetPropertyDirect(bpType, btRepeatEnd);
    for (int row = 0; row < 2; ++row) {
        size_t sung = 0;
        const std::vector<std::string>& first = kVerses[row][0];
        for (int bar = 0; bar < manager->GetNumOfSystems(); ++bar) {
            CMeasure* measure =
                manager->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(static_cast<unsigned>(row));
            for (CMeasureChunk* chunk : measure->GetChunks()) {
                auto* event = dynamic_cast<CVerticalEventChunk*>(chunk);
                if (!event || event->GetNumberNotes() == 0 || sung >= first.size())
                    continue;
                for (int verse = 0; verse < 2; ++verse) {
                    const std::string& text = kVerses[row][static_cast<size_t>(verse)][sung];
                    const char connector = text.back();
                    event->SetLyricLineDirect(
                        CLyricSyllabe(CString(text.substr(0, text.size() - 1).c_str()), connector, verse), verse);
                }
                ++sung;
            }
        }
        sungCount[row] = sung;
    }
    return nvtest::SavedScoreBytes(doc.m_score);
}

// Playback's report of where it stands.
void SendPlayTime(CNotavia4Doc* doc, long t) {
    CPlayTimeHint hint(doc->GetMidi(), {}, t, true);
    doc->UpdateAllViews(nullptr, CPlayTimeHint::kHint, &hint);
    QTest::qWait(100);
}

// The check mark of View > Karaoke View.
int KaraokeCheck(CNotavia4Doc* doc) {
    struct CCheckUI : CCmdUI {
        void SetCheck(int nCheck) override { check = nCheck; }
        int check = -1;
    } ui;
    ui.m_nID = CNotavia4Doc::kCmdMidiKaraoke;
    doc->OnUpdateMidiKaraoke(&ui);
    return ui.check;
}

void Trigger(unsigned id) {
    NVQtActionManager::Get()->GetAction(id)->trigger();
    QTest::qWait(100);
}

TEST(MidiKaraokeWalkThroughDeathTest, LyricsOfTwoStavesFollowThePlayTimeInBothScrollingModes) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString score = dir.filePath("Twinkle.enf");
        size_t perPass[2] = {};
        nvtest::WriteAll(score, KaraokeScoreFile(perPass));
        ASSERT_GT(perPass[0], 4u);
        ASSERT_GT(perPass[1], 4u);
        CNotavia4Doc* doc = s.Open(score);
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(nvtest::ShowMainWindow(s.Main(), 300));
        nvtest::ModalAnswerer answerer;

        Trigger(CNotavia4Doc::kCmdMidiKaraoke);
        CMidiKaraokeView* view = doc->GetKaraokeView();
        ASSERT_NE(view, nullptr) << "View > Karaoke View opens the karaoke view";
        ASSERT_TRUE(view->BallsLoaded()) << "the ball pictures 267 and 366 must load";
        EXPECT_EQ(answerer.UnexpectedCount(), 0) << "no notice for a score";

        // The frame asks for the top third of the MDI area.
        const CRect area = s.Main()->GetMaximizeRect();
        ASSERT_GT(area.Height(), 0);
        CREATESTRUCT cs{};
        ASSERT_TRUE(dynamic_cast<CMidiKaraokeFrame*>(view->GetParentFrame())->PreCreateWindow(cs));
        EXPECT_EQ(CRect(cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy),
                  CRect(area.left, area.top, area.right, area.top + area.Height() / 3));
        // And stands there once shown, over the score in the lower two thirds, whatever arrangement the main
        // window applies to a new window.
        QTest::qWait(100);
        const QRect karaokeAt = view->GetParentFrame()->GetSafeHwnd()->geometry();
        EXPECT_EQ(karaokeAt, QRect(area.left, area.top, area.Width(), area.Height() / 3));
        const QRect scoreAt = nvtest::ScoreFrameOf(doc)->GetSafeHwnd()->geometry();
        EXPECT_EQ(scoreAt, QRect(area.left, area.top + area.Height() / 3, area.Width(), 2 * area.Height() / 3));

        // One line per track; the repeat's second pass sings the second verse.
        const std::vector<CKaraokeLine>& lines = view->GetLines();
        ASSERT_EQ(lines.size(), 3u);
        for (int row = 0; row < 2; ++row) {
            const CKaraokeLine& line = lines[static_cast<size_t>(row + 1)];
            const size_t pass = perPass[row];
            ASSERT_EQ(line.m_aSyllables.size(), 2 * pass) << row;
            // A syllable joined to the next by a dash keeps its text; one that ends a word carries its blank.
            EXPECT_EQ(std::string(line.m_aSyllables[0].GetText().GetString()), row == 0 ? "Twin" : "Star ");
            EXPECT_EQ(std::string(line.m_aSyllables[pass].GetText().GetString()), row == 0 ? "Up " : "I ");
            EXPECT_GT(line.m_aSyllables[pass].GetStart(), line.m_aSyllables[pass - 1].GetStart());
        }

        // Play times move the ball and the current syllable.
        std::vector<int> current;
        std::vector<int> ballTops;
        for (const long t : {0L, 480L, 960L}) {
            SendPlayTime(doc, t);
            EXPECT_EQ(view->GetTime(), t);
            view->GetSafeHwnd()->repaint();
            const std::string name = "karaoke_" + std::to_string(current.size() + 1) + "_lyrics_t" + std::to_string(t);
            KaraokeShot(s.Main(), name.c_str());
            current.push_back(lines[1].m_nCurrent);
            ballTops.push_back(view->GetBallPoint().y);
        }
        EXPECT_LT(current[0], current[1]);
        EXPECT_LT(current[1], current[2]);
        // At time 0 the ball rests on the bottom of its area, the top third of the view.
        CRect client;
        view->GetClientRect(&client);
        EXPECT_EQ(ballTops[0], client.Height() / 3 - CMidiKaraokeView::kBallSize);
        EXPECT_EQ(view->GetBallPoint().x, client.Width() / 10);
        EXPECT_EQ(KaraokeCheck(doc), 1);

        // The Options menu: text sizes from largest to smallest, ball frequencies, ball scrolling.
        IPropertiesOwner* settings = CGProperties::getInstance();
        const int sizes[] = {60, 50, 40, 30, 20};
        for (unsigned id = CMidiKaraokeView::kCmdTextSizeLargest; id <= CMidiKaraokeView::kCmdTextSizeSmallest; ++id) {
            Trigger(id);
            EXPECT_EQ(view->GetFontSize(), sizes[id - CMidiKaraokeView::kCmdTextSizeLargest]);
            EXPECT_EQ(settings->GetPropertyValue_int(CMidiKaraokeView::kSettingTextSize),
                      static_cast<int>(CMidiKaraokeView::kCmdTextSizeSmallest - id));
        }
        Trigger(CMidiKaraokeView::kCmdTextSizeLargest + 1);
        Trigger(CMidiKaraokeView::kCmdBallQuarter + 1);
        EXPECT_EQ(view->GetBallFrequency(), 2);
        EXPECT_EQ(settings->GetPropertyValue_int(CMidiKaraokeView::kSettingBallFrequency), 1);
        Trigger(CMidiKaraokeView::kCmdScrollBall);
        EXPECT_TRUE(view->IsBallScroll());
        EXPECT_EQ(settings->GetPropertyValue_int(CMidiKaraokeView::kSettingBallScroll), 1);
        // What the two staves sing at one time stands one above the other.
        int together = 0;
        for (size_t i = 1; i < lines[1].m_aSyllables.size(); ++i)
            for (size_t j = 1; j < lines[2].m_aSyllables.size(); ++j)
                if (lines[1].m_aSyllables[i].GetStart() == lines[2].m_aSyllables[j].GetStart()) {
                    EXPECT_EQ(lines[1].m_aSyllables[i].xStart, lines[2].m_aSyllables[j].xStart) << i << " " << j;
                    ++together;
                }
        EXPECT_GT(together, 0);
        for (const long t : {0L, 480L, 960L}) {
            SendPlayTime(doc, t + 1);
            view->GetSafeHwnd()->repaint();
            const std::string name = "karaoke_" + std::to_string(4 + t / 480) + "_ball_t" + std::to_string(t + 1);
            KaraokeShot(s.Main(), name.c_str());
        }
        Trigger(CMidiKaraokeView::kCmdShowDashes);
        EXPECT_TRUE(view->IsShowDashes());
        view->GetSafeHwnd()->repaint();
        KaraokeShot(s.Main(), "karaoke_7_ball_dashes");

        // Options > Colors: the chosen colour becomes the theme's for its role; a cancelled choice changes nothing.
        const unsigned before = view->GetCurrentLyricColor();
        answerer.Handle([](QWidget* shown) {
            auto* dialog = qobject_cast<QColorDialog*>(shown);
            ASSERT_NE(dialog, nullptr);
            dialog->setCurrentColor(QColor(0x10, 0x20, 0x30));
            dialog->accept();
        });
        Trigger(CMidiKaraokeView::kCmdColorBackground);
        EXPECT_EQ(view->GetBackgroundColor(), 0x302010u);
        answerer.Handle([](QWidget* shown) { qobject_cast<QDialog*>(shown)->reject(); });
        Trigger(CMidiKaraokeView::kCmdColorCurrentLyric);
        EXPECT_EQ(view->GetCurrentLyricColor(), before);
        view->GetSafeHwnd()->repaint();
        KaraokeShot(s.Main(), "karaoke_8_background_colour");

        // The command again closes the view.
        Trigger(CNotavia4Doc::kCmdMidiKaraoke);
        EXPECT_EQ(doc->GetKaraokeView(), nullptr);
        EXPECT_EQ(KaraokeCheck(doc), 0);
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
    });
}

template <class V> V* ViewOf(CNotavia4Doc* doc) {
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
        if (auto* view = dynamic_cast<V*>(doc->GetNextView(pos)))
            return view;
    return nullptr;
}

// The earliest note of the track's first measure.
CMidiNote* FirstNoteOf(CMidiTrack* track) {
    CMidiMeasure* measure = track ? track->GetFirstMeasure() : nullptr;
    CMidiNote* first = nullptr;
    for (CMidiTrackEvent* event : measure ? measure->GetEvents() : std::vector<CMidiTrackEvent*>{})
        if (auto* note = dynamic_cast<CMidiNote*>(event); note && (!first || note->GetTime() < first->GetTime()))
            first = note;
    return first;
}

// Whether a row of the list shows a note of that display time and pitch.
bool ListShowsNote(CMidiEventList* list, long time, int pitch) {
    CMidiEventListBox& box = list->GetList();
    for (int row = 0; row < box.GetCount(); ++row)
        if (auto* note = dynamic_cast<CMidiNote*>(box.GetRowEvent(row));
            note && note->GetAbsDisplayTime() == time && note->GetPitch() == pitch)
            return true;
    return false;
}

// Every MIDI view of a score from its View menu: the piano roll with its lane and the event list on the first
// staff's track (OK in "MIDI Views"), the overview (one part: no dialog) and the karaoke view following play times;
// a note dragged in the roll moves in the list, and Undo puts it back in both. With NV_SCREENSHOT_DIR set:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         build/test/tests/nv_ui_tests --gtest_filter='MidiKaraokeWalkThroughDeathTest.EveryMidiView*'
TEST(MidiKaraokeWalkThroughDeathTest, EveryMidiViewOpensFromTheViewMenuAndARollDragReachesTheList) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString score = dir.filePath("Twinkle.enf");
        size_t perPass[2] = {};
        nvtest::WriteAll(score, KaraokeScoreFile(perPass));
        CNotavia4Doc* doc = s.Open(score);
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(nvtest::ShowMainWindow(s.Main(), 300));
        nvtest::ModalAnswerer answerer;

        nvtest::AnswerMidiViewsOk(answerer, -1);
        Trigger(CNotavia4Doc::kCmdMidiPianoroll);
        QTest::qWait(200);
        auto* roll = ViewOf<CMidiPianoRoll>(doc);
        ASSERT_NE(roll, nullptr);
        CMidiTrack* track = roll->GetDisplayedTrack();
        ASSERT_EQ(track, doc->GetMidi()->GetPart(0)->GetTrack(1));
        auto* frame = dynamic_cast<CMidiFrame*>(roll->GetParentFrame());
        ASSERT_NE(frame, nullptr);
        EXPECT_NE(dynamic_cast<CMidiControllersView*>(frame->GetOtherView(roll)), nullptr);
        KaraokeShot(s.Main(), "all_1_piano_roll");

        nvtest::AnswerMidiViewsOk(answerer, 1); // the event list lists the tempo track first
        Trigger(CNotavia4Doc::kCmdMidiEventlist);
        QTest::qWait(200);
        auto* list = ViewOf<CMidiEventList>(doc);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetDisplayedTrack(), track);
        KaraokeShot(s.Main(), "all_2_event_list");

        Trigger(CNotavia4Doc::kCmdMidiOverview);
        EXPECT_NE(ViewOf<CMidiOverView>(doc), nullptr);
        KaraokeShot(s.Main(), "all_3_overview");

        Trigger(CNotavia4Doc::kCmdMidiKaraoke);
        CMidiKaraokeView* karaoke = doc->GetKaraokeView();
        ASSERT_NE(karaoke, nullptr);
        std::vector<int> current;
        for (const long t : {0L, 480L, 960L}) {
            SendPlayTime(doc, t);
            karaoke->GetSafeHwnd()->repaint();
            current.push_back(karaoke->GetLines()[1].m_nCurrent);
            const std::string name = "all_4_karaoke_t" + std::to_string(t);
            KaraokeShot(s.Main(), name.c_str());
        }
        EXPECT_LT(current[0], current[1]);
        EXPECT_LT(current[1], current[2]);
        EXPECT_EQ(answerer.UnexpectedCount(), 0);

        // A note dragged a beat later and a tone up in the roll moves in the list; Undo puts it back in both.
        CMidiNote* note = FirstNoteOf(track);
        ASSERT_NE(note, nullptr);
        const long start = note->GetAbsDisplayTime();
        const int pitch = note->GetPitch();
        const long beat = doc->GetMidi()->GetDivision();
        EXPECT_TRUE(ListShowsNote(list, start, pitch));
        roll->OnNoteSnap(22406); // quarter notes
        const auto [middle, target] = nvtest::RollDragPoints(roll, note, beat, 2);
        auto* area = qobject_cast<QAbstractScrollArea*>(roll->GetSafeHwnd());
        ASSERT_NE(area, nullptr);
        QWidget* viewport = area->viewport();
        ASSERT_EQ(roll->NoteDragModeAt(middle), CMidiViewBase::kStepMoveNote);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(middle.x, middle.y));
        QTest::mouseMove(viewport, QPoint(target.x, target.y));
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(target.x, target.y));
        QTest::qWait(200);
        EXPECT_TRUE(ListShowsNote(list, start + beat, pitch + 2)) << "the list shows the moved note";
        EXPECT_FALSE(ListShowsNote(list, start, pitch));
        KaraokeShot(s.Main(), "all_5_dragged");
        roll->OnEditUndo();
        QTest::qWait(200);
        EXPECT_TRUE(ListShowsNote(list, start, pitch)) << "Undo puts it back in the list";
        EXPECT_FALSE(ListShowsNote(list, start + beat, pitch + 2));
        KaraokeShot(s.Main(), "all_6_undone");
    });
}

} // namespace midi_karaoke_walk_through_test
