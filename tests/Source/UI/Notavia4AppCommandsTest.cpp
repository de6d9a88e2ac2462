// The application's and the main window's commands in the running application: display formats, the manuals and
// the maker's pages, the reset to factory settings, the audio set-up notice, the questions that offer the user
// guide, the tabbed view, the commands that wait for their subsystem, the kind of the active view and the lookups.
// The application object is the process's one Qt application, so each test runs in a child process of its own.
#include "Source/UI/Notavia4App.h"

#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/Controls/NVQtMdiArea.h"
#include "Source/Mac/MacMFC/Menu.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacOthers/System/AppPaths.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StartedApp.h"
#include "tests/support/UrlRecorder.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <list>

namespace notavia4_app_commands_test {

using namespace nv;

using CStartedApp = nvtest::CStartedApp<>;

// Looks the action up afresh on each call and passes on what the manager returns. Tests that can't
// be sure an id is known assert that the result is not null before they read its state.
NVQtAction* Action(unsigned id) {
    return NVQtActionManager::Get()->GetAction(id);
}

// Refreshes the command states first, so that the enabled check sees the application as it is now
// and not as it was at the last refresh. A command that is unknown or greyed fails here and is not
// triggered. The assertions leave just this helper, so a test that calls it runs on to its own
// checks after such a failure.
void Trigger(unsigned id) {
    NVQtActionManager::Get()->UpdateCommandUI();
    NVQtAction* pAction = Action(id);
    ASSERT_NE(pAction, nullptr) << id;
    ASSERT_TRUE(pAction->isEnabled()) << id;
    pAction->trigger();
}

// A view that only counts the document's updates.
class CCountingView : public CView {
public:
    void OnDraw(CDC*) override {}
    // Counts calls whatever the sender or hint, so a test can tell how often a document was told
    // to redraw. The count is not reset: expected values are totals since the view was made.
    void OnUpdate(CView*, long long, CObject*) override { ++updates; }
    int updates = 0;
};

// Writes a generated score into the caller's folder and opens it through the application. The
// folder belongs to the caller and has to outlive the use of the document. The result can be null,
// so the tests assert on it before going on.
CNotavia4Doc* OpenScore(CStartedApp& s, const QTemporaryDir& dir) {
    const QString path = dir.filePath("Sonata.enf");
    nvtest::WriteAll(path, nvtest::MusicScoreFile(1, 4));
    return s.Open(path);
}

TEST(Notavia4AppCommandsDeathTest, ADisplayFormatRedrawsEveryDocumentOnceAndTheFormatInUseNothing) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedApp s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        CNotavia4Doc* doc = OpenScore(s, dir);
        ASSERT_NE(doc, nullptr);
        CCountingView view;
        // The view lives on this stack frame and the document does not own it, so it is taken off
        // the document again at the end, before it goes out of scope.
        doc->AddView(&view);
        // The table below rests on these two starting values. Its first row picks the time format
        // already in use and expects no redraw, which would be wrong if the setting started at 1.
        ASSERT_EQ(s.app.GetHiddenPropertyValue_int(CNotavia4App::kSettingTimeFormat), 0);
        ASSERT_EQ(s.app.GetHiddenPropertyValue_int(CNotavia4App::kSettingVelocityFormat), 1);
        // The updates column is a running total, not a count per step. The second row raises it
        // from 0 to 1, the third picks the same format again and leaves it at 1, and the last
        // three each change a setting, giving 2, 3 and 4.
        const struct {
            unsigned command;
            unsigned setting;
            int value;
            int updates;
        } steps[] = {
            {22417, CNotavia4App::kSettingTimeFormat, 0, 0},     // measure:beat:tick already
            {22416, CNotavia4App::kSettingTimeFormat, 1, 1},     // ticks
            {22416, CNotavia4App::kSettingTimeFormat, 1, 1},     // ticks again: nothing
            {22417, CNotavia4App::kSettingTimeFormat, 0, 2},     // back to measure:beat:tick
            {22415, CNotavia4App::kSettingVelocityFormat, 0, 3}, // percentage
            {22414, CNotavia4App::kSettingVelocityFormat, 1, 4}, // number
        };
        for (const auto& step : steps) {
            Trigger(step.command);
            EXPECT_EQ(s.app.GetHiddenPropertyValue_int(step.setting), step.value) << step.command;
            EXPECT_EQ(view.updates, step.updates) << step.command;
            // The refresh inside Trigger ran before the command changed the setting, so the check
            // marks have to be refreshed once more before they are read.
            NVQtActionManager::Get()->UpdateCommandUI();
            EXPECT_TRUE(Action(step.command)->isChecked()) << step.command;
        }
        // The steps end with time format 0 and velocity format 1, so the other command of each
        // pair must have lost its check mark.
        EXPECT_FALSE(Action(22416)->isChecked());
        EXPECT_FALSE(Action(22415)->isChecked());
        doc->RemoveView(&view);
    });
}

TEST(Notavia4AppCommandsDeathTest, FactoryResetWritesItsFlagOnlyAfterOk) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedApp s;
        ASSERT_TRUE(s.started);
        nvtest::ModalAnswerer answerer;
        // The answer is queued before the command is triggered, because the message box is modal:
        // the trigger call does not return until the box has been closed.
        answerer.Answer(QMessageBox::Cancel);
        Trigger(64526);
        // The last argument is the value returned when the entry is missing, so 0 here holds both
        // for an entry that was not written and for one written as 0.
        EXPECT_EQ(s.app.GetProfileInt("ResetToFactoryDefault", "ResetToFactoryDefault", 0), 0);
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].caption, "Reset to Factory Settings");
        EXPECT_EQ(answerer.Seen()[0].icon, QMessageBox::Warning);

        const bool tabbed = s.app.GetHiddenPropertyValue_bool(CMainFrame::kSettingTabbedView);
        // Confirming brings two boxes, the question and then the restart notice, so two answers
        // are queued. Seen() keeps the box from the cancelled round as well: 1 + 2 makes 3, and
        // the notice is at index 2.
        answerer.Answer(QMessageBox::Ok).Answer(QMessageBox::Ok);
        Trigger(64526);
        EXPECT_EQ(s.app.GetProfileInt("ResetToFactoryDefault", "ResetToFactoryDefault", 0), 1);
        ASSERT_EQ(answerer.Seen().size(), 3u);
        EXPECT_EQ(answerer.Seen()[2].text, "You must restart the application for the changes to take effect.");
        EXPECT_EQ(answerer.Seen()[2].icon, QMessageBox::Information);
        // The settings themselves stay until the next start.
        EXPECT_EQ(s.app.GetHiddenPropertyValue_bool(CMainFrame::kSettingTabbedView), tabbed);
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
    });
}

TEST(Notavia4AppCommandsDeathTest, ManualsOpenFromTheManualsFolderByLanguageAndAMissingOneNamesTheFolder) {
    NV_EXPECT_CHILD_PASSES([] {
        // A folder with "#" in its name: the file must still reach the viewer as that file.
        QTemporaryDir root;
        const QString resources = root.filePath("share#1");
        ASSERT_TRUE(QDir().mkpath(resources + "/Manuals"));
        // Set before the application starts and declared before it, so the variable is in place
        // for the whole life of the application object and is put back after that object is gone.
        nvtest::CScopedEnv resourceDir(AppPaths::kResourceDirVariable, resources.toUtf8().constData());
        CStartedApp s;
        ASSERT_TRUE(s.started);
        const QString folder = AppPaths::ManualsDir();
        ASSERT_EQ(folder, resources + "/Manuals");

        nvtest::CUrlRecorder recorder;
        nvtest::ModalAnswerer answerer;
        const struct {
            unsigned command;
            QLocale::Language language;
            const char* file;
            const char* missing; // the notice, "#" standing for the folder
        } cases[] = {
            {335, QLocale::English, "Notavia_64_Reader_User_Guide.pdf", "Manual not found in # directory"},
            {335, QLocale::German, "Notavia-64-Reader-Benutzerhandbuch.pdf", "Manual not found in # directory"},
            {64773, QLocale::English, "Notavia_64_Quick_Keys_Map.pdf", "Quick-keys Map PDF not found in # directory"},
            {64773, QLocale::German, "Tastaturbefehle-Notavia-64-Reader.pdf",
             "Quick-keys Map PDF not found in # directory"},
            {396, QLocale::English, "Notavia_Quick_Reference_Guide.pdf", "Quick Reference Manual not found"},
        };
        // Each case runs its command twice: first with no file in the folder, which must give the
        // notice and open nothing, then with the file written, which must open it and give no
        // further notice. Box counts are compared with the number seen at the start of the case,
        // since the list grows over the cases.
        for (const auto& c : cases) {
            s.app.GetLanguageManager().SetSelectedLanguage(c.language);
            const std::size_t seen = answerer.Seen().size();
            answerer.Answer(QMessageBox::Ok);
            Trigger(c.command);
            ASSERT_EQ(answerer.Seen().size(), seen + 1) << c.file;
            // The placeholder is replaced by the full folder path. That path holds a "#" itself,
            // from "share#1", but replace does not search the text it has put in, so this one
            // stays as it is. The last case has no placeholder and is compared unchanged.
            EXPECT_EQ(answerer.Seen().back().text, QString(c.missing).replace('#', folder)) << c.file;
            EXPECT_EQ(answerer.Seen().back().icon, QMessageBox::Information);
            EXPECT_EQ(answerer.Seen().back().textFormat, Qt::PlainText);
            EXPECT_TRUE(recorder.urls.isEmpty());

            const QString path = folder + "/" + c.file;
            nvtest::WriteAll(path, "%PDF-1.4\n");
            Trigger(c.command);
            EXPECT_EQ(answerer.Seen().size(), seen + 1) << "no notice for a manual that is there";
            ASSERT_EQ(recorder.urls.size(), 1) << c.file;
            // fromLocalFile treats "#" as part of the file name. Were the path parsed as URL text,
            // everything from "#1" on would become the fragment and the viewer would be given a
            // path ending in "share". Turning the URL back into a local path checks the same from
            // the other side.
            EXPECT_EQ(recorder.urls[0], QUrl::fromLocalFile(path));
            EXPECT_EQ(recorder.urls[0].toLocalFile(), path);
            recorder.urls.clear();
            // The file goes away so that the next case starts with an empty folder again, as its
            // first half expects the notice.
            QFile::remove(path);
        }
        s.app.GetLanguageManager().SetSelectedLanguage(QLocale::English);
        // An empty name must be refused quietly. No answer is queued for it, so a box shown here
        // would turn up in the count of unexpected ones.
        EXPECT_FALSE(s.app.TryToOpenManual(CString()));
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
    });
}

TEST(Notavia4AppCommandsDeathTest, WebCommandsOpenBuiltInHttpsPagesAndNothingElse) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedApp s;
        ASSERT_TRUE(s.started);
        nvtest::CUrlRecorder recorder;
        // The recorder is emptied after each command, so a size of 1 means that this very command
        // opened exactly one address. Scheme and host are checked, not the whole address.
        for (unsigned command : {356u, 397u, 331u, 336u}) {
            Trigger(command);
            ASSERT_EQ(recorder.urls.size(), 1) << command;
            EXPECT_EQ(recorder.urls[0].scheme(), "https") << command;
            EXPECT_FALSE(recorder.urls[0].host().isEmpty()) << command;
            recorder.urls.clear();
        }
        // Only https addresses that parse strictly are opened; an id that names no page opens nothing.
        for (const char* address :
             {"http://www.velmora.example/", "file:///etc/passwd", "javascript:alert(1)", "https://a b/", "", "https:"})
            CNotavia4App::ShowWWWAddress(address);
        // The unsigned argument selects the overload that takes an id instead of an address.
        CNotavia4App::ShowWWWAddress(12345u);
        EXPECT_TRUE(recorder.urls.isEmpty());
        // The counterpart to the refusals: a well-formed https address with a path and a query
        // does get through. This also shows that the recorder was listening while the list above
        // stayed empty.
        CNotavia4App::ShowWWWAddress("https://www.velmora.example/x?y=1");
        EXPECT_EQ(recorder.urls.size(), 1);
    });
}

TEST(Notavia4AppCommandsDeathTest, TheAudioSetupCommandSaysItIsMissingOnceAndRunsNothing) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedApp s;
        ASSERT_TRUE(s.started);
        nvtest::ModalAnswerer answerer;
        answerer.Answer(QMessageBox::Ok);
        // One answer is queued and one box is expected; a second box would show both in the size
        // of Seen() and in the unexpected count.
        Trigger(32769);
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].text, "Not implemented yet. ");
        EXPECT_EQ(answerer.Seen()[0].icon, QMessageBox::Warning);
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
    });
}

TEST(Notavia4AppCommandsDeathTest, ScanningRecognitionAndLaterSubsystemsStayGreyedAndTheScanPairFollowsItsBit) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedApp s;
        ASSERT_TRUE(s.started);
        NVQtActionManager::Get()->UpdateCommandUI();
        // Recognition and scanning; the mini console's transport; the Audio Unit editor while no Audio Units
        // device is open. The preferences have come.
        ASSERT_NE(Action(35023), nullptr);
        EXPECT_TRUE(Action(35023)->isEnabled());
        for (unsigned id : {32863u, 32867u, 32868u, 1173u, 1172u, 1171u, 32810u}) {
            ASSERT_NE(Action(id), nullptr) << id;
            EXPECT_FALSE(Action(id)->isEnabled()) << id;
        }
        // Echo and the jukebox work.
        for (unsigned id : {22452u, 22445u}) {
            ASSERT_NE(Action(id), nullptr) << id;
            EXPECT_TRUE(Action(id)->isEnabled()) << id;
        }
        // Keeps the other bits of the setting, so the test also notices a command that overwrites
        // them. With flags of 0x0B, for instance, other is 0x03; command 32950 must give 0x0B and
        // command 32949 must give 0x03 again. The result is the same whether or not the bit was
        // set at the start.
        const unsigned other = s.app.GetHiddenPropertyValue_dword(CNotavia4App::kSettingScanFlags) & ~8u;
        Trigger(32950);
        EXPECT_EQ(s.app.GetHiddenPropertyValue_dword(CNotavia4App::kSettingScanFlags), other | 8u);
        NVQtActionManager::Get()->UpdateCommandUI();
        EXPECT_TRUE(Action(32950)->isChecked());
        EXPECT_FALSE(Action(32949)->isChecked());
        Trigger(32949);
        EXPECT_EQ(s.app.GetHiddenPropertyValue_dword(CNotavia4App::kSettingScanFlags), other);
        NVQtActionManager::Get()->UpdateCommandUI();
        EXPECT_TRUE(Action(32949)->isChecked());
        EXPECT_FALSE(Action(32950)->isChecked());
    });
}

// Stands in for a status pane and records what the update handler passes to Enable. The test sets
// the field to the opposite of what it expects before each call, so a handler that does not call
// Enable at all fails too.
struct CRecordingCmdUI : CCmdUI {
    void Enable(bool bOn) override { enabled = bOn; }
    bool enabled = true;
};

TEST(Notavia4AppCommandsDeathTest, TheActiveViewsKindAnswersTheStatusPanesMasks) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedApp s;
        ASSERT_TRUE(s.started);
        CMainFrame* pMain = s.Main();
        // Pointers to the update handlers, so that the same five can be called directly on the
        // main window, once with no document and once with a score open.
        void (CMainFrame::*const panes[])(CCmdUI*) = {&CMainFrame::OnUpdatePart, &CMainFrame::OnUpdatePage,
                                                      &CMainFrame::OnUpdateNormalPoint, &CMainFrame::OnUpdateSize,
                                                      &CMainFrame::OnUpdateZoom};
        EXPECT_EQ(s.app.IsActive(0x1F), 0u);
        for (auto pane : panes) {
            CRecordingCmdUI state;
            (pMain->*pane)(&state);
            EXPECT_FALSE(state.enabled);
        }
        QTemporaryDir dir;
        ASSERT_NE(OpenScore(s, dir), nullptr);
        // IsActive returns the matching bit of the mask, not just yes or no. With a score active,
        // mask 31 gives 1 because bit 1 is in it, while 0x1E, which is 31 without that bit, gives
        // 0.
        EXPECT_EQ(s.app.IsActive(1), 1u);
        EXPECT_EQ(s.app.IsActive(31), 1u);
        EXPECT_EQ(s.app.IsActive(0x1E), 0u);
        EXPECT_EQ(s.app.IsActive(0), 0u);
        for (auto pane : panes) {
            CRecordingCmdUI state;
            // Starts from false this time, so the true checked below must come from the handler
            // and not from the default.
            state.enabled = false;
            (pMain->*pane)(&state);
            EXPECT_TRUE(state.enabled);
        }
    });
}

// Answers the user-guide question: `act` works on the box, then the button of the text is clicked.
void AnswerQuestion(nvtest::ModalAnswerer& answerer, std::function<void(QWidget*)> act, const char* button) {
    // The handler runs later, when the box opens, so act is moved into it. The button text is kept
    // as a bare pointer and must still be valid then, as the string literals passed by the callers
    // are.
    answerer.Handle([act = std::move(act), button](QWidget* pBox) {
        act(pBox);
        for (QPushButton* pButton : pBox->findChildren<QPushButton*>()) {
            // The mnemonic mark is removed before comparing, so "&No" matches "No". Hidden buttons
            // are skipped, so a button the user couldn't press is not clicked.
            if (pButton->isVisible() && pButton->text().remove('&') == button) {
                pButton->click();
                // Returns at once, because the click may close the box and the list of its buttons
                // should not be walked any further.
                return;
            }
        }
        ADD_FAILURE() << "no button " << button;
    });
}

TEST(Notavia4AppCommandsDeathTest, TheUserGuideQuestionAsksWhileItsSettingIsOnAndOpeningAScoreEndsIt) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedApp s;
        ASSERT_TRUE(s.started);
        nvtest::ModalAnswerer answerer;
        nvtest::CUrlRecorder recorder;

        // With the setting off no box may appear, so no answer is queued for this round.
        s.app.SetHiddenPropertyValue_bool(CMainFrame::kSettingOfferUserGuide, false);
        Trigger(CMainFrame::kCmdAskQuickRefGuide);
        EXPECT_TRUE(answerer.Seen().empty());

        // Ticked and No: never again, and no guide.
        s.app.SetHiddenPropertyValue_bool(CMainFrame::kSettingOfferUserGuide, true);
        QString text;
        AnswerQuestion(
            answerer,
            [&text](QWidget* pBox) {
                text = pBox->findChild<QWidget*>("label2")->property("text").toString();
                pBox->findChild<QCheckBox*>("checkBox1")->setChecked(true);
            },
            "No");
        Trigger(CMainFrame::kCmdAskQuickRefGuide);
        EXPECT_TRUE(answerer.AllAnswered());
        EXPECT_TRUE(text.startsWith("Would you like to open the Notavia 64 User Guide now?"));
        EXPECT_FALSE(s.app.GetHiddenPropertyValue_bool(CMainFrame::kSettingOfferUserGuide));
        EXPECT_TRUE(recorder.urls.isEmpty());

        // Opening a score while the question shows ends it as cancelled: nothing changes.
        s.app.SetHiddenPropertyValue_bool(CMainFrame::kSettingOfferUserGuide, true);
        QTemporaryDir dir;
        const QString path = dir.filePath("Sonata.enf");
        nvtest::WriteAll(path, nvtest::MusicScoreFile(1, 4));
        // This handler clicks no button. It opens a score from inside the question's own modal
        // loop, and the trigger call below returns only once the question has ended. The captured
        // references stay valid because all of this happens within that call.
        answerer.Handle([&s, &path](QWidget*) { s.app.OpenDocumentFile(path.toUtf8().constData()); });
        Trigger(CMainFrame::kCmdAskQuickRefGuide);
        EXPECT_TRUE(answerer.AllAnswered());
        // The setting has to be still on for the next round too, since with it off the command
        // would show no question to answer with Yes.
        EXPECT_TRUE(s.app.GetHiddenPropertyValue_bool(CMainFrame::kSettingOfferUserGuide));
        EXPECT_EQ(s.app.EnumerateDocuments(1), 1);

        // Yes opens the guide; it is missing here, which the notice says.
        AnswerQuestion(
            answerer, [](QWidget*) {}, "Yes");
        // Queued after the answer to the question, because the notice about the missing guide
        // comes second.
        answerer.Answer(QMessageBox::Ok);
        Trigger(CMainFrame::kCmdAskQuickRefGuide);
        EXPECT_TRUE(answerer.AllAnswered());
        EXPECT_TRUE(answerer.Seen().back().text.startsWith("Manual not found in "));
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
    });
}

TEST(Notavia4AppCommandsDeathTest, TabbedViewFlipsItsSettingAndTheDocumentAreaFollowsAtTheNextRefresh) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedApp s;
        ASSERT_TRUE(s.started);
        NVQtMdiArea* pArea = s.Main()->GetMDIArea();
        NVQtActionManager::Get()->UpdateCommandUI();
        const bool before = pArea->IsTabbedView();
        EXPECT_EQ(before, s.app.GetHiddenPropertyValue_bool(CMainFrame::kSettingTabbedView));
        // Triggered directly, as the command states were refreshed just above. The setting must
        // flip at once; the document area is compared after the next refresh. Everything is
        // measured against the starting value, so the test holds for either default.
        Action(CMainFrame::kCmdTabbedView)->trigger();
        EXPECT_EQ(s.app.GetHiddenPropertyValue_bool(CMainFrame::kSettingTabbedView), !before);
        NVQtActionManager::Get()->UpdateCommandUI();
        EXPECT_EQ(pArea->IsTabbedView(), !before);
        EXPECT_EQ(Action(CMainFrame::kCmdTabbedView)->isChecked(), !before);
    });
}

TEST(Notavia4AppCommandsDeathTest, LookupsFindNothingAndTouchNoFileAndTheTemplateListAppends) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedApp s;
        ASSERT_TRUE(s.started);
        // Whatever the current folder holds, even a file at a candidate's path read as a relative path.
        QTemporaryDir dir;
        // Where drive letters mean nothing, "C:/Program Files/..." is a relative path, so this
        // makes a folder named "C:" inside the temporary one. With the current folder set there, a
        // lookup that tested the path as it stands would find the file.
        ASSERT_TRUE(QDir(dir.path()).mkpath("C:/Program Files/Avid/Sibelius"));
        nvtest::WriteAll(dir.filePath("C:/Program Files/Avid/Sibelius/Sibelius.exe"), "x");
        const QString old = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        EXPECT_TRUE(s.app.LocalizeSibelius().IsEmpty());
        EXPECT_TRUE(s.app.LocalizeDorico().IsEmpty());
        EXPECT_TRUE(s.app.LocalizeFinale().IsEmpty());
        EXPECT_TRUE(s.app.LocalizeNotavia().IsEmpty());
        EXPECT_TRUE(s.app.LocalizeGarritanSounds().IsEmpty());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        // The current folder belongs to the whole process, so it is put back before the temporary
        // folder is deleted.
        QDir::setCurrent(old);

        std::list<CString> names{"kept"};
        s.app.PreparePartTemplateList(names);
        // The number of names one call adds, leaving out "kept". If a call added 5, the list would
        // hold 6 names and then 11 after the second call, which is 1 + 2 * 5. The last check then
        // compares index 1 with index 6, the first name of each run.
        const std::size_t once = names.size() - 1;
        ASSERT_GT(once, 0u);
        s.app.PreparePartTemplateList(names);
        ASSERT_EQ(names.size(), 1 + 2 * once);
        EXPECT_EQ(names.front(), CString("kept"));
        EXPECT_EQ(*std::next(names.begin()), *std::next(names.begin(), 1 + static_cast<long>(once)));
    });
}

TEST(Notavia4AppCommandsTest, TheFirstCandidateThatIsAFileIsFound) {
    QTemporaryDir dir;
    const CString folder(dir.filePath("Folder").toUtf8().constData());
    const CString first(dir.filePath("first.exe").toUtf8().constData());
    const CString second(dir.filePath("second.exe").toUtf8().constData());
    const CString missing(dir.filePath("missing.exe").toUtf8().constData());
    ASSERT_TRUE(QDir(dir.path()).mkpath("Folder"));
    nvtest::WriteAll(QString(first), "x");
    nvtest::WriteAll(QString(second), "x");
    // The order of the candidates decides, not their names: with second listed before first,
    // second is returned. A path that exists but is a folder doesn't count, and an empty string is
    // the answer when nothing fits.
    const struct {
        const char* name;
        std::list<CString> candidates;
        CString found;
    } cases[] = {
        {"none", {}, CString()},
        {"only missing ones and a folder", {missing, folder}, CString()},
        {"an empty candidate is passed over", {CString(), missing, second, first}, second},
        {"the first file wins", {first, second}, first},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CNotavia4App::FindFirstExistingPath(c.candidates), c.found);
    }
    EXPECT_FALSE(QFileInfo::exists(QString(missing))) << "nothing is created";
}

TEST(Notavia4AppCommandsDeathTest, EveryDocumentHearsOfAHintAndTheActiveViewGivesTheCurrentDocument) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedApp s;
        ASSERT_TRUE(s.started);
        EXPECT_EQ(s.app.GetCurrentDocument(), nullptr);
        QTemporaryDir dir;
        CNotavia4Doc* doc = OpenScore(s, dir);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(s.app.GetCurrentDocument(), doc);
        ASSERT_NE(s.app.GetActiveView(), nullptr);
        EXPECT_EQ(s.app.GetActiveView()->GetDocument(), doc);
        // A second view on the document, added just to count: one call to UpdateAllDocs must reach
        // it exactly once. It is removed again before it goes out of scope.
        CCountingView view;
        doc->AddView(&view);
        s.app.UpdateAllDocs(7, nullptr);
        EXPECT_EQ(view.updates, 1);
        doc->RemoveView(&view);
    });
}

TEST(Notavia4AppCommandsDeathTest, TheMenuThatHoldsACommandIsFound) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedApp s;
        ASSERT_TRUE(s.started);
        // A menu built by hand with a command, a separator and another command. Both commands must
        // lead back to this menu, and looking up 0 must not match the separator.
        CMenu::MenuNode root;
        root.kind = CMenu::MenuNode::SubMenu;
        root.children.resize(3);
        root.children[0].nID = 57664;
        root.children[1].kind = CMenu::MenuNode::Separator;
        root.children[2].nID = 22416;
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(root));
        EXPECT_EQ(CNotavia4App::FindSubMenu(&menu, 22416), &menu);
        EXPECT_EQ(CNotavia4App::FindSubMenu(&menu, 57664), &menu);
        EXPECT_EQ(CNotavia4App::FindSubMenu(&menu, 0), nullptr) << "a separator holds no command";
        EXPECT_EQ(CNotavia4App::FindSubMenu(&menu, 12345), nullptr);
        EXPECT_EQ(CNotavia4App::FindSubMenu(nullptr, 22416), nullptr);
    });
}

TEST(Notavia4AppCommandsDeathTest, SamplePagesAreCopiedOnceIntoTheDocumentsFolder) {
    NV_EXPECT_CHILD_PASSES([] {
        QTemporaryDir home;
        QTemporaryDir resources;
        // Both variables are set before the application starts and before the documents folder is
        // looked up below, so the test works on temporary folders.
        nvtest::CScopedEnv homeEnv("HOME", home.path().toUtf8().constData());
        nvtest::CScopedEnv resourceEnv(AppPaths::kResourceDirVariable, resources.path().toUtf8().constData());
        ASSERT_TRUE(QDir(resources.path()).mkpath("Samples"));
        // The order matters for the second half of the test: Fandango comes before Gluck and
        // Guitar after it.
        const char* names[] = {"Chorale.tif", "Fandango.tif", "Gluck.tif", "Guitar.tif", "Songbook.tif"};
        for (const char* name : names)
            nvtest::WriteAll(resources.filePath(QString("Samples/") + name), QByteArray("page ") + name);
        CStartedApp s;
        ASSERT_TRUE(s.started);
        const QString target =
            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath("Notavia Sample Files");
        ASSERT_TRUE(QDir().mkpath(target));
        // A file of the same name already in the target must survive. The copy still reports
        // success, with this file unchanged and the other four holding their "page ..." text.
        nvtest::WriteAll(target + "/Gluck.tif", "the user's own");

        EXPECT_TRUE(s.app.CopySampleTiffFiles());
        for (const char* name : names) {
            SCOPED_TRACE(name);
            const QByteArray expected =
                QByteArray(name) == "Gluck.tif" ? QByteArray("the user's own") : QByteArray("page ") + name;
            EXPECT_EQ(nvtest::ReadAll(target + '/' + name), expected);
        }

        // A sample that can't be read stops the copy: the ones after it stay missing.
        for (const char* name : names)
            QFile::remove(target + '/' + name);
        // The target was emptied first, so every sample needs its source again. The copy gets
        // through Chorale and Fandango, fails at Gluck and reports false, which leaves Guitar
        // uncopied.
        QFile::remove(resources.filePath("Samples/Gluck.tif"));
        EXPECT_FALSE(s.app.CopySampleTiffFiles());
        EXPECT_TRUE(QFileInfo::exists(target + "/Fandango.tif"));
        EXPECT_FALSE(QFileInfo::exists(target + "/Guitar.tif"));
    });
}

TEST(Notavia4AppCommandsDeathTest, TheScoreViewLetsItsDocumentNoLongerCountAsRetrieved) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedApp s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        CNotavia4Doc* doc = OpenScore(s, dir);
        ASSERT_NE(doc, nullptr);
        CNotavia4View* pane = nvtest::ScorePaneOf(doc);
        ASSERT_NE(pane, nullptr);
        // Set to true first, so that the false read below can only come from the call on the pane.
        doc->SetRetrievedSave(true);
        pane->RetrievedSave();
        EXPECT_FALSE(doc->IsRetrievedSave());
    });
}

TEST(Notavia4AppCommandsDeathTest, TheDirectScanSaysItIsNotImplemented) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedApp s;
        ASSERT_TRUE(s.started);
        nvtest::ModalAnswerer answerer;
        answerer.Answer(QMessageBox::Ok);
        s.app.DirectAcquire();
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].text.toStdString(), "Not implemented yet. ");
        EXPECT_EQ(answerer.Seen()[0].icon, QMessageBox::Warning);
        // No answer is queued for this call, and the count must stay at the 1 left by the scan
        // before it.
        s.app.DirectAcquirePPC();
        EXPECT_EQ(answerer.Seen().size(), 1u) << "the portable-device scan shows nothing";
    });
}

} // namespace notavia4_app_commands_test
