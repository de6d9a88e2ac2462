// The task window and Format Score tried as a new user would, in the running application: with the task window
// on at start it greets the user, describes its buttons, opens a score through Browse Files and goes; Ctrl+Shift+T
// brings it back, and a score view's one-second timer closes it. Format Score with two measures a line relays the
// score, and Undo gives the lines back. Ctrl+Shift+T opens the task window from every kind of document window. It
// runs headless as a test; with NV_SCREENSHOT_DIR naming a folder it also writes the pictures, to be taken under
// Xvfb:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         build/test/tests/nv_ui_tests --gtest_filter='WorkflowWalkThrough*'
#include "Source/MIDI/Views/MidiEventList.h"
#include "Source/MIDI/Views/MidiKaraokeView.h"
#include "Source/MIDI/Views/MidiOverView.h"
#include "Source/MIDI/Views/MidiPianoRoll.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/UI/Dialogs/TaskDlg.h"
#include "Source/UI/EMFFrame.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "Source/UI/NotaviaMultiDocTemplate.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/FileDialogAnswer.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/StartedApp.h"
#include "tests/support/TestResources.h"
#include "tests/support/UiInput.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QHoverEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace workflow_walk_through_test {

using namespace nv;

// Saves the widget's picture when pictures are asked for.
void Shot(QWidget* widget, const char* name) {
    if (!std::getenv("NV_SCREENSHOT_DIR"))
        return;
    QTest::qWait(200);
    const QString path = QDir(qEnvironmentVariable("NV_SCREENSHOT_DIR")).filePath(QString("%1.png").arg(name));
    EXPECT_TRUE(widget->grab().save(path)) << path.toStdString();
}

void Hover(QWidget* widget, QEvent::Type type) {
    QHoverEvent event(type, QPointF(5, 5), QPointF(5, 5), QPointF(-1, -1));
    QCoreApplication::sendEvent(widget, &event);
}

// Turns the event loop until the condition holds or twenty seconds have passed: a sanitizer build on a loaded
// machine can take seconds to open a window.
template <class Condition> bool WaitFor(Condition condition) {
    for (int i = 0; i < 400 && !condition(); ++i)
        QTest::qWait(50);
    return condition();
}

CNotavia4View* ScoreViewOf(CNotavia4Doc* doc) {
    CEMFFrame* frame = nvtest::ScoreFrameOf(doc);
    return frame ? dynamic_cast<CNotavia4View*>(frame->GetActiveView()) : nullptr;
}

CNotavia4Doc* LastScoreDocument(CNotavia4App& app) {
    auto* scores = dynamic_cast<CNotaviaMultiDocTemplate*>(app.GetTemplate(1));
    CNotavia4Doc* doc = nullptr;
    for (POSITION pos = scores ? scores->GetFirstDocPosition() : nullptr; pos;)
        doc = dynamic_cast<CNotavia4Doc*>(scores->GetNextDoc(pos));
    return doc;
}

std::vector<int> LineLengths(CPart* part) {
    std::vector<int> lengths;
    for (int p = 0; p < part->GetNumberOfPages(); ++p)
        for (int l = 0; l < part->GetPage(p)->GetNumOfSystems(); ++l)
            lengths.push_back(part->GetPage(p)->GetSystem(l)->GetNumOfSystems());
    return lengths;
}

TEST(WorkflowWalkThroughDeathTest, TheTaskWindowGreetsOpensAScoreAndComesBackWithItsShortcut) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CAppEnvironment environment;
        QTemporaryDir dir;
        const QString path = dir.filePath("Fandango.enf");
        nvtest::WriteAll(path, nvtest::MusicScoreFile(2, 8));
        CNotavia4App app(nvtest::TestArgc(), nvtest::TestArgv());
        nvtest::ModalAnswerer answerer;
        ASSERT_TRUE(nvtest::StartApplication(app, &answerer, true));
        nvtest::LoadScoresOnTheCallingThread();
        CMainFrame* pMain = nvtest::MainFrameOf(app);
        ASSERT_NE(pMain, nullptr);
        pMain->resize(1500, 900);
        pMain->show();

        // The window posted at start.
        QString title, resting, pointed, left;
        bool scanOff = false, recognitionOff = false, newOff = false, imageOff = false, browseOn = false;
        nvtest::FileDialogSeen seen;
        answerer.Handle([&](QWidget* window) {
            title = window->windowTitle();
            Shot(window, "task_window");
            auto* info = window->findChild<QLabel*>("labelInfo");
            resting = info->text();
            auto* browse = window->findChild<QToolButton*>("btnBrowseFiles");
            Hover(browse, QEvent::HoverEnter);
            pointed = info->text();
            Hover(browse, QEvent::HoverLeave);
            left = info->text();
            scanOff = !window->findChild<QToolButton*>("btnScanMusic")->isEnabled();
            recognitionOff = !window->findChild<QToolButton*>("btnRecognition")->isEnabled();
            newOff = !window->findChild<QToolButton*>("btnNewScore")->isEnabled();
            imageOff = !window->findChild<QToolButton*>("btnImageEditor")->isEnabled();
            browseOn = browse->isEnabled();
            // Clicked from the window's own loop, so that the answerer can answer the Open dialog.
            QTimer::singleShot(0, browse, [browse] { browse->click(); });
        });
        answerer.Handle(nvtest::AcceptFileDialog(path, &seen));
        ASSERT_TRUE(WaitFor([&] { return app.GetOpenDocumentCount() == 1; }));
        QTest::qWait(100);
        EXPECT_EQ(title, "Notavia Task Window");
        EXPECT_EQ(resting, "Open at any time with Ctrl+Shift+T");
        EXPECT_EQ(pointed, "Open Notavia File");
        EXPECT_EQ(left, resting);
        EXPECT_TRUE(scanOff);
        EXPECT_TRUE(recognitionOff);
        EXPECT_TRUE(newOff);
        EXPECT_TRUE(imageOff);
        EXPECT_TRUE(browseOn);
        EXPECT_TRUE(seen.wasFileDialog);
        EXPECT_EQ(CTaskDlg::CurrentDisplayedTaskDlg, nullptr) << "the window is gone";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

        // Ctrl+Shift+T brings it back; the score view's one-second timer closes it.
        CNotavia4View* view = ScoreViewOf(LastScoreDocument(app));
        ASSERT_NE(view, nullptr);
        bool shownAgain = false;
        answerer.Handle([&](QWidget* window) {
            shownAgain = CTaskDlg::CurrentDisplayedTaskDlg && window->windowTitle() == "Notavia Task Window";
            view->OnTimer(5);
        });
        // The window's shortcuts answer only once it is active again after the file dialog, which a loaded
        // machine takes a while to tell.
        pMain->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(pMain));
        QTest::keyClick(pMain, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(WaitFor([&] { return answerer.AllAnswered() && !QApplication::activeModalWidget(); }));
        EXPECT_TRUE(shownAgain);
        EXPECT_EQ(CTaskDlg::CurrentDisplayedTaskDlg, nullptr);
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
        EXPECT_FALSE(CTaskDlg::CloseTaskDlg());
    });
}

TEST(WorkflowWalkThroughDeathTest, TwoMeasuresASystemRelayTheScoreAndUndoGivesTheLinesBack) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        CMainFrame* pMain = s.Main();
        pMain->resize(1500, 900);
        pMain->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pMain));
        QTemporaryDir dir;
        const QString path = dir.filePath("Chorale.enf");
        nvtest::WriteAll(path, nvtest::MusicScoreFile(2, 12));
        CNotavia4Doc* doc = s.Open(path);
        ASSERT_NE(doc, nullptr);
        CPart* part = doc->GetScore()->GetPart(0);
        const std::vector<int> before = LineLengths(part);
        ASSERT_NE(before, (std::vector<int>(6, 2)));
        Shot(pMain, "format_score_before");

        nvtest::ModalAnswerer answerer;
        answerer.Handle([](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Format Score");
            auto* box = dialog->findChild<QCheckBox*>("checkBoxNumOfMeasures");
            EXPECT_EQ(box->text(), "Set num of measures per system to");
            box->click();
            dialog->findChild<NVQtSpinBox*>("spinBoxMeasures")->GetRelatedLineEdit()->setText("2");
            Shot(dialog, "format_score_dialog");
            dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        nvtest::TriggerCommand(CNotavia4View::kFormatScoreCommand);
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
        EXPECT_EQ(LineLengths(part), (std::vector<int>(6, 2)));
        EXPECT_EQ(doc->GetUndoManager().GetUndoStackLength(), 1);
        Shot(pMain, "format_score_two_a_line");

        nvtest::TriggerCommand(CNotavia4View::kUndoCommand);
        EXPECT_EQ(LineLengths(part), before);
    });
}

// The view of the document window that is active, or null.
CView* ActiveView(CMainFrame* pMain) {
    CFrameWnd* frame = pMain ? pMain->GetActiveFrame() : nullptr;
    return frame ? frame->GetActiveView() : nullptr;
}

// Ctrl+Shift+T, typed where the keyboard is, opens the task window from every kind of document window: a score,
// the MIDI windows opened from it (after the "MIDI Views" question where there is one) and a MIDI file opened
// with its notice. Each window that closes, the task window and the questions, leaves the keyboard with the
// program: the test itself never makes the main window active.
TEST(WorkflowWalkThroughDeathTest, CtrlShiftTOpensTheTaskWindowFromEveryDocumentWindow) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        CMainFrame* pMain = s.Main();
        ASSERT_TRUE(nvtest::ShowMainWindow(pMain, 300));
        QTemporaryDir dir;
        const QString path = dir.filePath("Etude.enf");
        nvtest::WriteAll(path, nvtest::MusicScoreFile(2, 8));
        ASSERT_NE(s.Open(path), nullptr);
        // The score view's start-up timer closes a task window at its first tick, a second after it opened.
        QTest::qWait(1500);
        nvtest::ModalAnswerer answerer;
        const auto trigger = [](unsigned id) { return [id] { NVQtActionManager::Get()->GetAction(id)->trigger(); }; };
        const struct {
            const char* name;
            std::function<void()> open; // opens the window, with the questions it asks answered
            std::function<bool(CView*)> isIt;
        } windows[] = {
            {"the score", [] {}, [](CView* v) { return dynamic_cast<CNotavia4View*>(v) != nullptr; }},
            {"the piano roll",
             [&] {
                 nvtest::AnswerMidiViewsOk(answerer, 0);
                 trigger(CNotavia4Doc::kCmdMidiPianoroll)();
             },
             [](CView* v) { return dynamic_cast<CMidiPianoRoll*>(v) != nullptr; }},
            {"the event list",
             [&] {
                 nvtest::AnswerMidiViewsOk(answerer, 1);
                 trigger(CNotavia4Doc::kCmdMidiEventlist)();
             },
             [](CView* v) { return dynamic_cast<CMidiEventList*>(v) != nullptr; }},
            {"the overview", trigger(CNotavia4Doc::kCmdMidiOverview),
             [](CView* v) { return dynamic_cast<CMidiOverView*>(v) != nullptr; }},
            {"the karaoke view", trigger(CNotavia4Doc::kCmdMidiKaraoke),
             [](CView* v) { return dynamic_cast<CMidiKaraokeView*>(v) != nullptr; }},
            {"a MIDI file's overview",
             [&] {
                 answerer.Handle([](QWidget* box) {
                     EXPECT_EQ(box->windowTitle(), "Convert MIDI to ENF information");
                     box->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
                 });
                 ASSERT_NE(s.Open(QDir(nvtest::FixturePath("midi")).filePath("format1.mid")), nullptr);
             },
             [](CView* v) { return dynamic_cast<CMidiOverView*>(v) != nullptr; }},
        };
        for (const auto& w : windows) {
            SCOPED_TRACE(w.name);
            w.open();
            ASSERT_TRUE(WaitFor([&] { return answerer.AllAnswered() && !QApplication::activeModalWidget(); }));
            ASSERT_TRUE(w.isIt(ActiveView(pMain))) << "the window is the active document window";
            // Where the keys typed now go: the focus of the active window, which must be one that is shown.
            ASSERT_TRUE(WaitFor([] {
                const QWidget* active = QApplication::activeWindow();
                return active && active->isVisible() && QApplication::focusWidget();
            })) << "the keys reach a window";
            bool shown = false;
            answerer.Handle([&](QWidget* window) {
                shown = window->windowTitle() == "Notavia Task Window";
                // Closed a moment later, as a user would close it.
                QTimer::singleShot(200, [] { CTaskDlg::CloseTaskDlg(); });
            });
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
            ASSERT_TRUE(WaitFor([&] { return answerer.AllAnswered() && !QApplication::activeModalWidget(); }));
            EXPECT_TRUE(shown);
        }
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
    });
}

} // namespace workflow_walk_through_test
