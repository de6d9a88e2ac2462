// Document windows as a user meets them with several scores and piano rolls open: the main window's title names
// the active document once, whatever was activated, maximised, restored or closed before, the active window's own
// status bar is the one shown, and new and cascaded windows take a good share of the area.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Views/MidiFrame.h"
#include "Source/MIDI/Views/MidiView.h"
#include "Source/Mac/MacMFC/Controls/NVQtMdiArea.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/UI/EMFFrame.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/StatusBarMac.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/StartedApp.h"
#include "tests/support/TestResources.h"

#include <QDialogButtonBox>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace document_windows_test {

using namespace nv;

constexpr unsigned kCmdCascade = 57650;

struct CStartedWithScores : nvtest::CStartedApp<> {
    CNotavia4Doc* OpenNew(const char* name) {
        const QString path = dir.filePath(name);
        nvtest::WriteAll(path, nvtest::MusicScoreFile(1, 8));
        return Open(path);
    }
    // Shows the main window as large as a 1600 x 1000 screen lets it be.
    bool Show() {
        if (!nvtest::ShowMainWindow(Main(), 50))
            return false;
        Main()->resize(1600, 1000);
        QTest::qWait(50);
        return true;
    }
    QTemporaryDir dir;
};

QMdiSubWindow* ScoreWindowOf(CNotavia4Doc* doc) {
    CEMFFrame* frame = nvtest::ScoreFrameOf(doc);
    return frame ? qobject_cast<QMdiSubWindow*>(frame->GetSafeHwnd()) : nullptr;
}

// A piano roll of the document's first track that is not the tempo track; its window, which is the active one.
QMdiSubWindow* OpenPianoRoll(CNotavia4Doc* doc, NVQtMdiArea* area) {
    CMidi* midi = doc->GetMidi();
    CMidiTrack* track = midi ? midi->GetNextTrack(nullptr) : nullptr;
    while (track && track->IsTempoTrack())
        track = midi->GetNextTrack(track);
    if (!track || !doc->NewMidiView(MidiPianoRollView, nullptr, track))
        return nullptr;
    QTest::qWait(50);
    return area->activeSubWindow();
}

// The frame whose sub-window this is.
CFrameWnd* FrameOf(CMainFrame* main, QMdiSubWindow* window) {
    return main->GetChildBy(window);
}

// The title of the main window once a user's step has been taken, and the status bar it shows then.
TEST(DocumentWindowsDeathTest, TheTitleNamesTheActiveDocumentOnceAndItsStatusBarShows) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithScores s;
        ASSERT_TRUE(s.started);
        ASSERT_TRUE(s.Show());
        CMainFrame* main = s.Main();
        NVQtMdiArea* area = main->GetMDIArea();
        CNotavia4Doc* adagio = s.OpenNew("Adagio.enf");
        CNotavia4Doc* bourree = s.OpenNew("Bourree.enf");
        CNotavia4Doc* chaconne = s.OpenNew("Chaconne.enf");
        ASSERT_TRUE(adagio && bourree && chaconne);
        QMdiSubWindow* a = ScoreWindowOf(adagio);
        QMdiSubWindow* b = ScoreWindowOf(bourree);
        QMdiSubWindow* c = ScoreWindowOf(chaconne);
        ASSERT_TRUE(a && b && c);
        QMdiSubWindow* roll = nullptr;

        const struct {
            const char* step;
            std::function<void()> take;
            // The title, with the active window's own title in brackets while that window is maximised.
            const char* title;
        } steps[] = {
            {"the last score opened", [] {}, "Notavia Reader - Chaconne"},
            {"the first score activated", [&] { area->setActiveSubWindow(a); }, "Notavia Reader - Adagio"},
            {"the first score maximised", [&] { a->showMaximized(); }, "Notavia Reader - [Adagio]"},
            {"the second activated while maximised", [&] { area->setActiveSubWindow(b); },
             "Notavia Reader - [Bourree]"},
            {"the second restored", [&] { b->showNormal(); }, "Notavia Reader - Bourree"},
            {"the first activated again", [&] { area->setActiveSubWindow(a); }, "Notavia Reader - Adagio"},
            {"a piano roll of the third", [&] { roll = OpenPianoRoll(chaconne, area); }, "Notavia Reader - Chaconne"},
            {"the piano roll maximised", [&] { roll->showMaximized(); }, nullptr},
            {"the maximised piano roll closed", [&] { roll->close(); }, nullptr},
            {"the first restored", [&] { area->activeSubWindow()->showNormal(); }, nullptr},
            {"the first maximised again",
             [&] {
                 area->setActiveSubWindow(a);
                 a->showMaximized();
             },
             "Notavia Reader - [Adagio]"},
            {"a piano roll of the first, not maximised", [&] { roll = OpenPianoRoll(adagio, area); },
             "Notavia Reader - Adagio"},
            {"that piano roll closed", [&] { roll->close(); }, nullptr},
            {"Window > Cascade",
             [&] {
                 NVQtActionManager::Get()->UpdateCommandUI();
                 NVQtActionManager::Get()->GetAction(kCmdCascade)->trigger();
             },
             nullptr},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.step);
            step.take();
            QTest::qWait(100);
            QMdiSubWindow* active = area->activeSubWindow();
            ASSERT_NE(active, nullptr);
            CFrameWnd* frame = FrameOf(main, active);
            ASSERT_NE(frame, nullptr);
            CDocument* doc = frame->GetActiveDocument();
            ASSERT_NE(doc, nullptr);
            // Where a step leaves the choice of window to the area, the title follows whichever it chose.
            const QString expected = step.title ? QString::fromUtf8(step.title)
                                     : active->isMaximized()
                                         ? QStringLiteral("Notavia Reader - [%1]").arg(active->windowTitle())
                                         : QStringLiteral("Notavia Reader - %1").arg(doc->GetTitle().GetString());
            EXPECT_EQ(main->windowTitle().toStdString(), expected.toStdString());
            for (const char* name : {"Adagio", "Bourree", "Chaconne"})
                EXPECT_LE(main->windowTitle().count(QString::fromLatin1(name)), doc->GetTitle() == name ? 1 : 0)
                    << name;
            CStatusBarMac* shown = main->GetShownStatusBar();
            EXPECT_EQ(shown, frame->GetStatusBarMac());
            EXPECT_TRUE(shown && shown->isVisible());
        }

        // With the last window closed the title is the program's name alone.
        for (QMdiSubWindow* window : area->subWindowList())
            window->close();
        QTest::qWait(200);
        ASSERT_TRUE(area->subWindowList().isEmpty());
        EXPECT_EQ(main->windowTitle().toStdString(), "Notavia Reader");
    });
}

// New windows, score and MIDI, and cascaded ones show a page or a track list: each takes most of the area, never a
// narrow column or a small window in a corner.
TEST(DocumentWindowsDeathTest, NewAndCascadedWindowsTakeMostOfTheArea) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithScores s;
        ASSERT_TRUE(s.started);
        ASSERT_TRUE(s.Show());
        CMainFrame* main = s.Main();
        NVQtMdiArea* area = main->GetMDIArea();
        const QSize share(area->width() * 3 / 4, area->height() * 3 / 4);
        const auto checkAll = [&](const char* when) {
            for (QMdiSubWindow* window : area->subWindowList()) {
                EXPECT_GE(window->width(), share.width()) << when << ": " << window->windowTitle().toStdString();
                EXPECT_GE(window->height(), share.height()) << when << ": " << window->windowTitle().toStdString();
            }
        };
        CNotavia4Doc* last = nullptr;
        for (const char* name : {"Allemande.enf", "Courante.enf", "Sarabande.enf"}) {
            last = s.OpenNew(name);
            ASSERT_NE(last, nullptr);
            QTest::qWait(50);
            checkAll(name);
        }
        ASSERT_NE(OpenPianoRoll(last, area), nullptr);
        checkAll("a piano roll");
        ASSERT_NE(OpenPianoRoll(last, area), nullptr);
        checkAll("a second piano roll");
        ASSERT_EQ(area->subWindowList().size(), 5);

        area->subWindowList().first()->showMaximized();
        QTest::qWait(50);
        NVQtActionManager::Get()->UpdateCommandUI();
        NVQtActionManager::Get()->GetAction(kCmdCascade)->trigger();
        QTest::qWait(100);
        checkAll("Window > Cascade");
        // Each window stands a step right of and below the one under it, its title bar in view.
        const QList<QMdiSubWindow*> stacked = area->subWindowList(QMdiArea::StackingOrder);
        for (int i = 1; i < stacked.size(); ++i) {
            EXPECT_GT(stacked[i]->x(), stacked[i - 1]->x()) << i;
            EXPECT_GT(stacked[i]->y(), stacked[i - 1]->y()) << i;
            EXPECT_LT(stacked[i]->y(), area->height() / 2) << i;
        }
    });
}

// A MIDI file's overview stands where new windows stand (cascaded over the score, at most of the area) already
// while its notice is shown, and stays there: it used to wait at the bottom right, partly outside the area,
// until the notice was closed.
TEST(DocumentWindowsDeathTest, AMidiFilesOverviewOpensInPlaceWhileItsNoticeShows) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithScores s;
        ASSERT_TRUE(s.started);
        ASSERT_TRUE(s.Show());
        NVQtMdiArea* area = s.Main()->GetMDIArea();
        ASSERT_NE(s.OpenNew("Allemande.enf"), nullptr);
        QTest::qWait(50);
        CGProperties::getInstance()->SetHiddenPropertyValue_bool(CMidiBaseFrame::kSettingMidiNotice, true);
        const QRect inside(QPoint(0, 0), area->viewport()->size());
        const QSize share(area->width() * 3 / 4, area->height() * 3 / 4);
        QRect underNotice;
        nvtest::ModalAnswerer answerer;
        answerer.Handle([&](QWidget* notice) {
            const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
            ASSERT_EQ(windows.size(), 2);
            underNotice = windows.last()->geometry();
            auto* box = notice->findChild<QDialogButtonBox*>("buttonBox");
            ASSERT_NE(box, nullptr);
            box->button(QDialogButtonBox::Ok)->click();
        });
        ASSERT_NE(s.Open(nvtest::FixturePath("midi/format1.mid")), nullptr);
        QTest::qWait(50);
        EXPECT_TRUE(answerer.AllAnswered()) << "no notice was shown";
        EXPECT_TRUE(inside.contains(underNotice)) << "under the notice the window stands partly outside the area";
        EXPECT_GE(underNotice.width(), share.width());
        EXPECT_GE(underNotice.height(), share.height());
        const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
        ASSERT_EQ(windows.size(), 2);
        EXPECT_EQ(windows.last()->geometry(), underNotice) << "the window moved once the notice closed";
        EXPECT_GT(windows.last()->x(), windows.first()->x()) << "cascaded over the score";
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
    });
}

} // namespace document_windows_test
