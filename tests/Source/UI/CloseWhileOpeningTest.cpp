// A close of the main window that arrives while a file is being opened: the open turns the event loop (a notice or
// an error box it shows, the progress window of a score's load, the new-score dialog) and the close is handled
// there, as the session's termination request or a click delivers it. The close waits for the open: the document
// comes out whole (or, refused, leaves nothing behind), and then the program closes with every document. Closing
// ends the application, so each test runs in a child process of its own.
#include "Source/MIDI/Views/MidiFrame.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/Controls/NVQtMdiArea.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/StartedApp.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace close_while_opening_test {

using namespace nv;

// Closes the main window the way the termination request does; true when it closed at once.
bool CloseMainWindow() {
    CWnd* main = AfxGetMainWnd();
    QWidget* widget = main ? main->GetSafeHwnd() : nullptr;
    return widget && widget->close();
}

// Presses a button of the dialog's button box, as the user ends it.
void Press(QWidget* dialog, QDialogButtonBox::StandardButton which) {
    auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox");
    ASSERT_NE(box, nullptr) << dialog->objectName().toStdString();
    ASSERT_NE(box->button(which), nullptr);
    box->button(which)->click();
}

// The number of document windows in the main window.
int DocumentWindowCount(CMainFrame* main) {
    NVQtMdiArea* area = main ? main->GetMDIArea() : nullptr;
    return area ? static_cast<int>(area->subWindowList().size()) : -1;
}

// The frame of the document's first view, or null.
CFrameWnd* FirstFrameOf(CDocument* doc) {
    POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
    CView* view = pos ? doc->GetNextView(pos) : nullptr;
    return view ? view->GetParentFrame() : nullptr;
}

// The close that waited comes from the event loop once the open is over, and takes everything with it.
void ExpectTheHeldBackCloseEndsTheProgram(CNotavia4App& app) {
    QTest::qWait(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app.m_pMainWnd, nullptr) << "the close asked for during the open never came";
    EXPECT_EQ(app.GetOpenDocumentCount(), 0);
}

// The report's road: the notice on a MIDI file is shown by the frame's first update, and the close handled under
// it used to free the frame that the update went on with.
TEST(CloseWhileOpeningDeathTest, AMidiFileOpensWholeUnderItsNoticeAndThenTheProgramCloses) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        CGProperties::getInstance()->SetHiddenPropertyValue_bool(CMidiBaseFrame::kSettingMidiNotice, true);
        nvtest::ModalAnswerer answerer;
        bool closedAtOnce = true;
        answerer.Handle([&](QWidget* notice) {
            closedAtOnce = CloseMainWindow();
            Press(notice, QDialogButtonBox::Ok);
        });
        CNotavia4Doc* doc = s.Open(nvtest::FixturePath("midi/format1.mid"));
        EXPECT_TRUE(answerer.AllAnswered()) << "no notice was shown";
        EXPECT_FALSE(closedAtOnce);
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(doc->HasMidi());
        auto* frame = dynamic_cast<CMidiBaseFrame*>(FirstFrameOf(doc));
        ASSERT_NE(frame, nullptr);
        EXPECT_NE(qobject_cast<QMdiSubWindow*>(frame->GetSafeHwnd()), nullptr);
        EXPECT_EQ(DocumentWindowCount(s.Main()), 1);
        ExpectTheHeldBackCloseEndsTheProgram(s.app);
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
    });
}

// A score file that is refused tells so in a box while its document and frame exist; a close under the box used
// to take both, and the refusal then discarded them again.
TEST(CloseWhileOpeningDeathTest, ARefusedScoreLeavesNothingBehindAndThenTheProgramCloses) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString path = dir.filePath("Not a score.enf");
        nvtest::WriteAll(path, QByteArray("these bytes are no score at all"));
        nvtest::ModalAnswerer answerer;
        bool closedAtOnce = true;
        answerer.Handle([&](QWidget* box) {
            closedAtOnce = CloseMainWindow();
            auto* message = qobject_cast<QMessageBox*>(box);
            ASSERT_NE(message, nullptr);
            ASSERT_NE(message->button(QMessageBox::Ok), nullptr);
            message->button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(s.Open(path), nullptr);
        EXPECT_TRUE(answerer.AllAnswered()) << "the refusal was not told";
        EXPECT_FALSE(closedAtOnce);
        EXPECT_EQ(s.app.GetOpenDocumentCount(), 0);
        EXPECT_EQ(DocumentWindowCount(s.Main()), 0);
        ExpectTheHeldBackCloseEndsTheProgram(s.app);
    });
}

// A score loads on a worker while the user-interface thread waits in a loop of its own (under the progress
// window); a close queued before the open is handled in that loop, while the worker fills the document's score.
TEST(CloseWhileOpeningDeathTest, AScoreLoadingUnderItsProgressWindowOpensWholeAndThenTheProgramCloses) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString path = dir.filePath("Sonata.enf");
        nvtest::WriteAll(path, nvtest::MusicScoreFile(2, 16));
        CProgressInterface::sWorkSyncAndDontShowProgress = false;
        bool closeRan = false;
        bool closedAtOnce = true;
        ASSERT_TRUE(NVQtPostTask([&] {
            closeRan = true;
            closedAtOnce = CloseMainWindow();
        }));
        CNotavia4Doc* doc = s.Open(path);
        EXPECT_TRUE(closeRan) << "the open turned no event loop";
        EXPECT_FALSE(closedAtOnce);
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(doc->HasScore());
        EXPECT_NE(FirstFrameOf(doc), nullptr);
        EXPECT_EQ(DocumentWindowCount(s.Main()), 1);
        ExpectTheHeldBackCloseEndsTheProgram(s.app);
    });
}

// File > New asks for the new score in a dialog while the document and its frame exist; a close under the dialog
// waits, and the cancelled dialog leaves nothing behind.
TEST(CloseWhileOpeningDeathTest, ANewScoreCancelledAfterACloseLeavesNothingBehindAndThenTheProgramCloses) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        nvtest::ModalAnswerer answerer;
        bool closedAtOnce = true;
        answerer.Handle([&](QWidget* dialog) {
            closedAtOnce = CloseMainWindow();
            Press(dialog, QDialogButtonBox::Cancel);
        });
        NVQtActionManager::Get()->UpdateCommandUI();
        NVQtActionManager::Get()->GetAction(CNotavia4App::kCmdFileNew)->trigger();
        EXPECT_TRUE(answerer.AllAnswered()) << "no new-score dialog was shown";
        EXPECT_FALSE(closedAtOnce);
        EXPECT_EQ(s.app.GetOpenDocumentCount(), 0);
        EXPECT_EQ(DocumentWindowCount(s.Main()), 0);
        ExpectTheHeldBackCloseEndsTheProgram(s.app);
    });
}

} // namespace close_while_opening_test
