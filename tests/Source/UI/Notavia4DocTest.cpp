// The score document's roads through the running application: opening from the command line, a call or a second
// time, editing, saving and reopening, failures of reading and writing, the score frame's commands and copies of
// a part. The application object is the process's one Qt application, so each test runs in a child process of its
// own (a death-test child expected to exit with 0) that prints any failed check.
#include "Source/UI/Notavia4Doc.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/MacMain.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/PathUtils.h"
#include "Source/Mac/MacMFC/SafeSave.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Mac/MacOthers/System/MacPreferences.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/EMFFrame.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4View.h"
#include "Source/UI/NotaviaMultiDocTemplate.h"
#include "Source/UI/StatusBarMac.h"
#include "Source/UI/tools/NVToolBtn.h"
#include "base/command_line.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/FileDialogAnswer.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/StartedApp.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace notavia4_doc_test {

using namespace nv;

using CStartedApp = nvtest::CStartedApp<>;

// The set-up most tests share: the program started, and one score of rows x bars of music written into a folder
// of its own under name and opened. doc is null when the score did not open.
struct CStartedWithScore : CStartedApp {
    CStartedWithScore(int rows, int bars, const char* name = "Sonata.enf") : path(dir.filePath(name)) {
        nvtest::WriteAll(path, nvtest::MusicScoreFile(rows, bars));
        doc = Open(path);
    }

    QTemporaryDir dir;
    const QString path;
    CNotavia4Doc* doc = nullptr;
};

QStringList Listing(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Writes a.enf and b.enf into the folder and names them on the command line, as a user who starts the program
// with two scores.
void NameScoresOnTheCommandLine(const QTemporaryDir& dir, const QByteArray& first, const QByteArray& second) {
    nvtest::WriteAll(dir.filePath("a.enf"), first);
    nvtest::WriteAll(dir.filePath("b.enf"), second);
    const std::string a = dir.filePath("a.enf").toStdString();
    const std::string b = dir.filePath("b.enf").toStdString();
    const char* const args[] = {"notavia", a.c_str(), b.c_str()};
    base::CommandLine::Init(3, args);
}

CMeasure* FirstMeasure(CNotavia4Doc* doc) {
    return doc->GetScore()->GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
}

// A user's edit: the first measure hidden, one undo step.
void HideFirstMeasure(CNotavia4Doc* doc) {
    CScoreOperator* op = doc->GetScoreOperator();
    op->BeginOperation(IDS_PASTE);
    FirstMeasure(doc)->Show(op, false);
    op->FinishOperation();
}

TEST(Notavia4DocDeathTest, AnEditedScoreSavedAndReopenedIsTheSameAndSavesToTheSameBytes) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithScore s(2, 6);
        ASSERT_TRUE(s.started);
        const QString& path = s.path;
        CNotavia4Doc* doc = s.doc;
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(doc->HasScore());
        EXPECT_TRUE(doc->HasMidi());
        EXPECT_EQ(std::string(doc->GetPathName()), path.toStdString());
        EXPECT_FALSE(doc->IsModified());
        EXPECT_TRUE(doc->IsReady());
        EXPECT_EQ(doc->GetViewCount(), 2);
        CEMFFrame* frame = nvtest::ScoreFrameOf(doc);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(s.app.EnumerateDocuments(1), 1);
        EXPECT_EQ(std::string(s.app.GetHiddenPropertyValue_string(CNotavia4App::kSettingLastEnfFile)),
                  path.toStdString());
        // The score pane shows the laid-out score.
        auto* scorePane = dynamic_cast<CNotavia4View*>(frame->GetActiveView());
        ASSERT_NE(scorePane, nullptr);
        EXPECT_TRUE(scorePane->IsScorePane());
        EXPECT_NE(scorePane->GetContext(), nullptr);
        EXPECT_FALSE(doc->GetScore()->GetPages().empty());

        HideFirstMeasure(doc);
        EXPECT_TRUE(doc->IsModified());
        const QByteArray edited = nvtest::SavedScoreBytes(*doc->GetScore());
        EXPECT_NE(edited, nvtest::ReadAll(path));
        EXPECT_TRUE(doc->DoSave(path.toUtf8().constData()));
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(nvtest::ReadAll(path), edited);
        EXPECT_EQ(Listing(s.dir.path()), QStringList{"Sonata.enf"}) << "no temporary file is left";
        // Other types are not written.
        EXPECT_FALSE(doc->SaveDocument(s.dir.filePath("Sonata.mid").toUtf8().constData(), 0, false));
        EXPECT_FALSE(doc->AutoSaveAsMidi(s.dir.filePath("Sonata.mid").toUtf8().constData()));
        EXPECT_EQ(Listing(s.dir.path()), QStringList{"Sonata.enf"});

        doc->OnCloseDocument();
        EXPECT_EQ(s.app.EnumerateDocuments(1), 0);
        CNotavia4Doc* reopened = s.Open(path);
        ASSERT_NE(reopened, nullptr);
        EXPECT_FALSE(FirstMeasure(reopened)->IsVisible());
        EXPECT_EQ(nvtest::SavedScoreBytes(*reopened->GetScore()), edited);
        const QString copy = s.dir.filePath("Copy.enf");
        EXPECT_TRUE(reopened->DoSave(copy.toUtf8().constData(), false));
        EXPECT_EQ(nvtest::ReadAll(copy), nvtest::ReadAll(path));
    });
}

// A save that can't be completed (the disk fills up half-way; a folder that may not be written) leaves the old
// file as it was, keeps the document's changes and tells the user which file was not saved.
TEST(Notavia4DocDeathTest, AFailedSaveKeepsTheOldFileAndTellsTheUser) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithScore s(2, 40);
        const QString& path = s.path;
        const QByteArray before = nvtest::ReadAll(path);
        CNotavia4Doc* doc = s.doc;
        ASSERT_NE(doc, nullptr);
        HideFirstMeasure(doc);

        {
            nvtest::CFileSizeLimit limit(static_cast<rlim_t>(before.size() / 2));
            nvtest::ModalAnswerer answerer;
            answerer.Answer(QMessageBox::Ok);
            EXPECT_FALSE(doc->DoSave(path.toUtf8().constData()));
            ASSERT_EQ(answerer.Seen().size(), 1u);
            EXPECT_TRUE(answerer.Seen()[0].text.contains("Sonata.enf")) << answerer.Seen()[0].text.toStdString();
        }
        EXPECT_EQ(nvtest::ReadAll(path), before);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(Listing(s.dir.path()), QStringList{"Sonata.enf"});

        // Permissions don't stop the superuser, so the read-only folder can only be tried by anyone else.
        if (::geteuid() != 0) {
            QFile::setPermissions(s.dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            nvtest::ModalAnswerer answerer;
            answerer.Answer(QMessageBox::Ok);
            EXPECT_FALSE(doc->DoSave(path.toUtf8().constData()));
            EXPECT_EQ(answerer.Seen().size(), 1u);
            QFile::setPermissions(s.dir.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            EXPECT_EQ(nvtest::ReadAll(path), before);
        }
        // With room again the same document saves.
        EXPECT_TRUE(doc->DoSave(path.toUtf8().constData()));
        EXPECT_EQ(nvtest::ReadAll(path), nvtest::SavedScoreBytes(*doc->GetScore()));
    });
}

// Every file that can't be opened as a score is told with its name; nothing opens, nothing on disk changes, and
// the program goes on (the next file opens).
TEST(Notavia4DocDeathTest, AFileThatCannotBeOpenedIsToldByNameAndOpensNothing) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedApp s;
        QTemporaryDir dir;
        const QByteArray good = nvtest::MusicScoreFile(1, 4);
        QByteArray newer = good;
        newer[4] = 0x03; // version 0x0300: a newer program's file
        newer[5] = 0x00;
        struct Case {
            const char* name;
            QByteArray bytes; // empty: no file is written
            bool folder;
        } cases[] = {
            {"Damaged.enf", good.left(good.size() - 25), false},
            {"Text.enf", "Just some words, no score at all.", false},
            {"Short.enf", "EN", false},
            {"Newer.enf", newer, false},
            {"Missing.enf", QByteArray(), false},
            {"Folder.enf", QByteArray(), true},
            {"Score.txt", good, false},
        };
        for (const Case& c : cases) {
            if (c.folder) {
                ASSERT_TRUE(QDir(dir.path()).mkdir(c.name));
            } else if (!c.bytes.isEmpty()) {
                nvtest::WriteAll(dir.filePath(c.name), c.bytes);
            }
        }
        const QStringList listing = Listing(dir.path());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            nvtest::ModalAnswerer answerer;
            answerer.Answer(QMessageBox::Ok).Answer(QMessageBox::Ok);
            EXPECT_EQ(s.Open(dir.filePath(c.name)), nullptr);
            ASSERT_EQ(answerer.Seen().size(), 1u);
            const nvtest::ModalAnswerer::Box& box = answerer.Seen()[0];
            // In the text: a caption is easily missed, and not every box shows one.
            EXPECT_TRUE(box.text.startsWith(dir.filePath(c.name) + "\n"))
                << box.caption.toStdString() << " / " << box.text.toStdString();
            EXPECT_EQ(s.app.GetOpenDocumentCount(), 0);
            EXPECT_EQ(Listing(dir.path()), listing);
            if (!c.folder && !c.bytes.isEmpty()) {
                EXPECT_EQ(nvtest::ReadAll(dir.filePath(c.name)), c.bytes);
            }
        }
        nvtest::WriteAll(dir.filePath("Fine.enf"), good);
        EXPECT_NE(s.Open(dir.filePath("Fine.enf")), nullptr);
    });
}

// A changed score whose file another program replaced, or another copy of this program saved, while it was open:
// Yes to the closing question tells so and opens the save dialog at the score's file; Cancel keeps the window
// with its change, another name keeps both files. The other program's file is never written over unasked.
TEST(Notavia4DocDeathTest, ClosingAScoreChangedOnDiskNeverWritesOverTheOtherFile) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedApp s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString path = dir.filePath("Sonata.enf");
        const struct {
            const char* name;
            void (*change)(const QString& folder, const QString& file, const QByteArray& theirs);
            // Their file is ours with one byte changed, not a score of another size.
            bool sameSize;
        } cases[] = {
            {"replaced by another file",
             [](const QString& folder, const QString& file, const QByteArray& theirs) {
                 const QString other = folder + "/.t";
                 nvtest::WriteAll(other, theirs);
                 ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()), 0);
             },
             false},
            {"saved by a second copy of the program",
             [](const QString&, const QString& file, const QByteArray& theirs) {
                 ASSERT_EQ(CSafeSave::WriteFile(file, theirs.constData(), theirs.size()), 0);
             },
             false},
            {"rewritten in place with its old time put back",
             [](const QString&, const QString& file, const QByteArray& theirs) {
                 const QByteArray name = QFile::encodeName(file);
                 struct stat before;
                 ASSERT_EQ(::stat(name.constData(), &before), 0);
                 nvtest::WriteAll(file, theirs);
                 const struct timespec times[2] = {before.st_atim, before.st_mtim};
                 ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
             },
             true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const QString mine = dir.filePath("Sonata (mine).enf");
            QFile::remove(mine);
            nvtest::WriteAll(path, nvtest::MusicScoreFile(1, 4));
            CNotavia4Doc* doc = s.Open(path);
            ASSERT_NE(doc, nullptr);
            HideFirstMeasure(doc);
            const QByteArray edited = nvtest::SavedScoreBytes(*doc->GetScore());
            QByteArray theirs = nvtest::MusicScoreFile(2, 3);
            if (c.sameSize) {
                theirs = nvtest::ReadAll(path);
                theirs[theirs.size() / 2] = static_cast<char>(theirs[theirs.size() / 2] ^ 0x10);
            }
            c.change(dir.path(), path, theirs);

            nvtest::ModalAnswerer answerer;
            nvtest::FileDialogSeen seen;
            answerer.Answer(QMessageBox::Yes).Answer(QMessageBox::Ok).Handle(nvtest::RejectFileDialog(&seen));
            doc->OnFileClose();
            ASSERT_EQ(answerer.Seen().size(), 3u);
            EXPECT_TRUE(answerer.Seen()[1].text.startsWith("The file " + path + " has changed on disk"))
                << answerer.Seen()[1].text.toStdString();
            EXPECT_EQ(seen.directory, dir.path());
            EXPECT_EQ(seen.proposedName, "Sonata.enf");
            ASSERT_EQ(s.app.GetOpenDocumentCount(), 1) << "Cancel keeps the window";
            EXPECT_TRUE(doc->IsModified());
            EXPECT_EQ(nvtest::ReadAll(path), theirs);

            answerer.Answer(QMessageBox::Yes).Answer(QMessageBox::Ok).Handle(nvtest::AcceptFileDialog(mine));
            doc->OnFileClose();
            EXPECT_EQ(s.app.GetOpenDocumentCount(), 0);
            EXPECT_EQ(nvtest::ReadAll(path), theirs);
            EXPECT_EQ(nvtest::ReadAll(mine), edited);
            EXPECT_EQ(answerer.UnexpectedCount(), 0);
        }
    });
}

// A score file whose date alone changed (`touch`) holds the bytes the score read: Yes to the closing question
// saves over it as over an untouched file, with no word of another program.
TEST(Notavia4DocDeathTest, ClosingAScoreWhoseFileWasOnlyTouchedSavesOverIt) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithScore s(1, 4);
        ASSERT_NE(s.doc, nullptr);
        HideFirstMeasure(s.doc);
        const QByteArray edited = nvtest::SavedScoreBytes(*s.doc->GetScore());
        const QByteArray name = QFile::encodeName(s.path);
        const struct timespec later[2] = {{1700000000, 0}, {1700000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), later, 0), 0);

        nvtest::ModalAnswerer answerer;
        answerer.Answer(QMessageBox::Yes);
        s.doc->OnFileClose();
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(s.app.GetOpenDocumentCount(), 0);
        EXPECT_EQ(nvtest::ReadAll(s.path), edited);
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
    });
}

// A save that fails at the score's own place (the disk fills up) is told and opens the save dialog there; the
// change saved elsewhere is whole, and the old file too. A score the file format cannot hold is told with the
// reason.
TEST(Notavia4DocDeathTest, AFailedSaveSaysWhyAndOffersAnotherPlace) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithScore s(2, 40);
        CNotavia4Doc* doc = s.doc;
        ASSERT_NE(doc, nullptr);
        const QByteArray before = nvtest::ReadAll(s.path);
        QTemporaryDir elsewhere;
        const QString copy = elsewhere.filePath("Sonata.enf");
        HideFirstMeasure(doc);
        const QByteArray edited = nvtest::SavedScoreBytes(*doc->GetScore());

        std::optional<nvtest::CFileSizeLimit> fullDisk;
        fullDisk.emplace(static_cast<rlim_t>(before.size() / 2));
        nvtest::ModalAnswerer answerer;
        nvtest::FileDialogSeen seen;
        answerer.Answer(QMessageBox::Ok).Handle([&](QWidget* dialog) {
            // The user picks another disk, one with room.
            fullDisk.reset();
            nvtest::AcceptFileDialog(copy, &seen)(dialog);
        });
        EXPECT_TRUE(doc->DoFileSave());
        fullDisk.reset();
        ASSERT_EQ(answerer.Seen().size(), 2u);
        EXPECT_TRUE(answerer.Seen()[0].text.startsWith(s.path + "\n")) << answerer.Seen()[0].text.toStdString();
        EXPECT_EQ(seen.directory, s.dir.path());
        EXPECT_EQ(seen.proposedName, "Sonata.enf");
        EXPECT_EQ(nvtest::ReadAll(s.path), before);
        EXPECT_EQ(nvtest::ReadAll(copy), edited);
        EXPECT_EQ(QString::fromUtf8(doc->GetPathName().GetString()), copy);
        EXPECT_FALSE(doc->IsModified());

        // A title longer than a string of the file can hold.
        doc->GetScore()->SetTitle(CString(std::string(70000, 't').c_str()));
        doc->SetModifiedFlag(true);
        answerer.Answer(QMessageBox::Ok);
        EXPECT_FALSE(doc->DoSave(copy.toUtf8().constData()));
        ASSERT_EQ(answerer.Seen().size(), 3u);
        EXPECT_EQ(answerer.Seen()[2].text,
                  copy + "\nThe score could not be written: a string is longer than 65,535 bytes.");
        EXPECT_EQ(nvtest::ReadAll(copy), edited);
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
    });
}

TEST(Notavia4DocDeathTest, OpeningAnOpenFileAgainTellsSoOrOffersToReloadItsChanges) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithScore s(1, 4);
        const QString& path = s.path;
        const QString other = s.dir.filePath("Other.enf");
        nvtest::WriteAll(other, nvtest::MusicScoreFile(1, 2));
        CNotavia4Doc* doc = s.doc;
        ASSERT_NE(doc, nullptr);
        ASSERT_NE(s.Open(other), nullptr);
        EXPECT_NE(s.Main()->MDIGetActive(), nvtest::ScoreFrameOf(doc));

        {
            nvtest::ModalAnswerer answerer;
            answerer.Answer(QMessageBox::Ok);
            EXPECT_EQ(s.Open(path), nullptr);
            ASSERT_EQ(answerer.Seen().size(), 1u);
            EXPECT_EQ(answerer.Seen()[0].text, "Document " + path + " is already open.");
        }
        EXPECT_EQ(s.app.GetOpenDocumentCount(), 2);
        EXPECT_EQ(s.Main()->MDIGetActive(), nvtest::ScoreFrameOf(doc)) << "its window comes forward";

        HideFirstMeasure(doc);
        {
            nvtest::ModalAnswerer answerer;
            answerer.Answer(QMessageBox::No);
            EXPECT_EQ(s.Open(path), nullptr);
            ASSERT_EQ(answerer.Seen().size(), 1u);
            EXPECT_TRUE(answerer.Seen()[0].text.startsWith("Document " + path + " has been modified"));
            EXPECT_TRUE(doc->IsModified());
        }
        {
            nvtest::ModalAnswerer answerer;
            answerer.Answer(QMessageBox::Yes);
            CNotavia4Doc* reloaded = s.Open(path);
            ASSERT_NE(reloaded, nullptr);
            EXPECT_FALSE(reloaded->IsModified());
            EXPECT_TRUE(FirstMeasure(reloaded)->IsVisible()) << "the file's content, not the edit";
            EXPECT_EQ(s.app.GetOpenDocumentCount(), 2);
        }
    });
}

// The second window of a document is numbered, and a view's suffix follows the number.
TEST(Notavia4DocDeathTest, TheSecondWindowOfADocumentIsNumbered) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithScore s(1, 4);
        CNotavia4Doc* doc = s.doc;
        ASSERT_NE(doc, nullptr);
        const QString title = QString::fromUtf8(doc->GetTitle().GetString());
        EXPECT_TRUE(title.startsWith("Sonata"));
        EXPECT_EQ(nvtest::ScoreFrameOf(doc)->GetSafeHwnd()->windowTitle(), title);
        s.Main()->OnWindowNew();
        std::vector<CEMFFrame*> frames;
        for (POSITION pos = doc->GetFirstViewPosition(); pos;) {
            auto* frame = dynamic_cast<CEMFFrame*>(doc->GetNextView(pos)->GetParentFrame());
            if (frame && (frames.empty() || frames.back() != frame))
                frames.push_back(frame);
        }
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0]->GetSafeHwnd()->windowTitle(), title + ":1");
        frames[1]->SetTitleSuffix(" : Piano");
        EXPECT_EQ(frames[1]->GetSafeHwnd()->windowTitle(), title + ":2 : Piano");
    });
}

// An opened score window has its own status bar with the view's texts, shown in the main window's status bar.
TEST(Notavia4DocDeathTest, AnOpenedScoreWindowsStatusBarShowsInTheMainWindow) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithScore s(1, 4, "Bar.enf");
        CNotavia4Doc* doc = s.doc;
        ASSERT_NE(doc, nullptr);
        CEMFFrame* frame = nvtest::ScoreFrameOf(doc);
        ASSERT_NE(frame, nullptr);
        CStatusBarMac* bar = frame->GetStatusBarMac();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetPaneCount(), 11);
        EXPECT_EQ(bar->GetPaneButton(1)->text(), " Part 1 / 1");
        EXPECT_EQ(bar->GetPaneButton(10)->text(), "100%");
        for (int i = 0; i < 50 && s.Main()->GetShownStatusBar() != bar; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(s.Main()->GetShownStatusBar(), bar);
        EXPECT_TRUE(bar->GetPane(0)->isEnabled());
    });
}

TEST(Notavia4DocDeathTest, FilesOnTheCommandLineOpenAfterStartUpEachInItsScoreFrame) {
    NV_EXPECT_CHILD_PASSES([] {
        QTemporaryDir dir;
        NameScoresOnTheCommandLine(dir, nvtest::MusicScoreFile(2, 4), nvtest::MusicScoreFile(1, 8));
        CStartedApp s;
        ASSERT_TRUE(s.started);
        CNotavia4App& app = s.app;
        EXPECT_EQ(app.GetOpenDocumentCount(), 0) << "opening waits for the event loop";
        for (int i = 0; i < 50 && app.GetOpenDocumentCount() < 2; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(app.GetOpenDocumentCount(), 2);
        std::vector<std::string> titles;
        CDocTemplate* score = app.GetTemplate(1);
        ASSERT_NE(score, nullptr);
        for (POSITION pos = score->GetFirstDocPosition(); pos;) {
            auto* doc = dynamic_cast<CNotavia4Doc*>(score->GetNextDoc(pos));
            ASSERT_NE(doc, nullptr);
            titles.emplace_back(FileName(doc->GetPathName()));
            CEMFFrame* frame = nvtest::ScoreFrameOf(doc);
            ASSERT_NE(frame, nullptr);
            auto* pane = dynamic_cast<CNotavia4View*>(frame->GetActiveView());
            ASSERT_NE(pane, nullptr);
            EXPECT_NE(pane->GetContext(), nullptr);
        }
        EXPECT_EQ(titles, (std::vector<std::string>{"a.enf", "b.enf"}));
        EXPECT_EQ(app.GetTemplate(0), nullptr);
        // The second template is the MIDI overview's (view kind 2); the scores went to the first.
        EXPECT_NE(app.GetTemplate(2), nullptr);
        EXPECT_EQ(app.GetTemplate(2), app.GetMidiTemplate(2));
        EXPECT_EQ(app.EnumerateDocuments(1), 2);
        EXPECT_EQ(app.EnumerateDocuments(0x1E), 0);
    });
}

// The frame's commands arrange the panes of the active score window; the check marks follow.
TEST(Notavia4DocDeathTest, TheSplitCommandsArrangeTheActiveScoreWindow) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithScore s(1, 4);
        CNotavia4Doc* doc = s.doc;
        ASSERT_NE(doc, nullptr);
        CEMFFrame* frame = nvtest::ScoreFrameOf(doc);
        ASSERT_NE(frame, nullptr);
        CEMFSplitter& splitter = frame->GetSplitter();
        CWnd* image = splitter.GetPane(0, 0);
        NVQtActionManager* actions = NVQtActionManager::Get();
        auto run = [&](unsigned id) {
            NVQtAction* action = actions->GetAction(id);
            ASSERT_NE(action, nullptr) << id;
            action->trigger();
            actions->UpdateCommandUI();
        };
        EXPECT_EQ(splitter.GetSplitType(), CEMFSplitter::kViewScoreOnly);

        run(CEMFFrame::kCmdSplitVertical);
        EXPECT_EQ(splitter.GetSplitMode(), CEMFSplitter::kSplitVertical);
        EXPECT_TRUE(actions->GetAction(CEMFFrame::kCmdSplitVertical)->isChecked());
        EXPECT_FALSE(actions->GetAction(CEMFFrame::kCmdSplitHorizontal)->isChecked());
        EXPECT_EQ(splitter.GetPane(0, 1), image);

        run(CEMFFrame::kCmdSplitHorizontal);
        EXPECT_EQ(splitter.GetSplitMode(), CEMFSplitter::kSplitHorizontal);
        EXPECT_EQ(splitter.GetPane(0, 0), image) << "the image pane is on top again";
        EXPECT_TRUE(actions->GetAction(CEMFFrame::kCmdSplitHorizontal)->isChecked());

        run(CEMFFrame::kCmdViewTiffOnly);
        EXPECT_EQ(splitter.GetSplitType(), CEMFSplitter::kViewImageOnly);
        EXPECT_TRUE(actions->GetAction(CEMFFrame::kCmdViewTiffOnly)->isChecked());
        run(CEMFFrame::kCmdViewEnfOnly);
        EXPECT_EQ(splitter.GetSplitType(), CEMFSplitter::kViewScoreOnly);
        run(CEMFFrame::kCmdViewTiffAndEnf);
        EXPECT_EQ(splitter.GetSplitType(), CEMFSplitter::kViewBoth);
        EXPECT_TRUE(actions->GetAction(CEMFFrame::kCmdViewTiffAndEnf)->isChecked());

        // The overlay layout does not exist: its command is refused and changes nothing.
        EXPECT_FALSE(actions->GetAction(CEMFFrame::kCmdSplitOverlay)->isEnabled());
        frame->OnSplitOverlay();
        EXPECT_EQ(splitter.GetSplitMode(), CEMFSplitter::kSplitHorizontal);

        // Closing the overlay asks which mode to keep, until the user ticks the box; the panes go back to the
        // split screen whatever the answer.
        const struct {
            const char* button;
            bool tick;
            bool keepsOverlay;
            bool asksAgain;
        } cases[] = {
            {"Keep Overlay", false, true, true},
            {"Split screen ", true, false, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.button);
            run(CEMFFrame::kCmdSplitVertical);
            nvtest::ModalAnswerer answerer;
            QStringList buttons;
            answerer.Handle([&](QWidget* box) {
                if (c.tick)
                    box->findChild<QCheckBox*>("checkBox1")->setChecked(true);
                for (QPushButton* button : box->findChildren<QPushButton*>()) {
                    if (button->isVisible())
                        buttons << button->text();
                }
                for (QPushButton* button : box->findChildren<QPushButton*>()) {
                    if (button->text() == c.button)
                        button->click();
                }
            });
            run(CEMFFrame::kCmdCloseOverlay);
            ASSERT_EQ(answerer.Seen().size(), 1u);
            EXPECT_EQ(answerer.Seen()[0].caption, "Overlay");
            EXPECT_EQ(buttons, QStringList({"Keep Overlay", "Split screen "}));
            EXPECT_EQ(s.app.GetPropertyValue_bool(CEMFFrame::kSettingAlwaysOverlay), c.keepsOverlay);
            EXPECT_EQ(s.app.GetHiddenPropertyValue_bool(CEMFFrame::kSettingAskOverlay), c.asksAgain);
            EXPECT_EQ(splitter.GetSplitMode(), CEMFSplitter::kSplitHorizontal);
        }
        // Silenced: no box, and the mode kept stays as it is.
        s.app.SetPropertyValue_bool(CEMFFrame::kSettingAlwaysOverlay, true);
        run(CEMFFrame::kCmdSplitVertical);
        nvtest::ModalAnswerer answerer;
        run(CEMFFrame::kCmdCloseOverlay);
        EXPECT_TRUE(answerer.Seen().empty());
        EXPECT_TRUE(s.app.GetPropertyValue_bool(CEMFFrame::kSettingAlwaysOverlay));
        EXPECT_EQ(splitter.GetSplitMode(), CEMFSplitter::kSplitHorizontal);
    });
}

TEST(Notavia4DocDeathTest, TheDefaultPathOfAnExportCutsOnlyTheFileNamesExtension) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithScore s(1, 2);
        CNotavia4Doc* doc = s.doc;
        ASSERT_NE(doc, nullptr);
        struct Case {
            const char* name;
            const char* folder;
            const char* title;
            const char* expected;
            const char* documentTitle = "";
        } cases[] = {
            {"", "/home/a/Scores", "Sonata", "/home/a/Scores/Sonata"},
            {"", "/home/a/Scores/", "Sonata", "/home/a/Scores/Sonata"},
            {"", "/home/my.scores", "Sonata", "/home/my.scores/Sonata"},
            {"", "/home/a/Scores", "", "/home/a/Scores/Unnamed.enf"},
            {"", "", "", "Unnamed.enf"},
            {"/tmp/x.enf", "/home/a/Scores", "Sonata", "/tmp/x"},
            {"/tmp/my.dir/file", "/home/a/Scores", "Sonata", "/tmp/my.dir/file"},
            {"/tmp/my.dir/file.tar.gz", "", "", "/tmp/my.dir/file.tar"},
            // A score converted from MIDI has no title of its own: the name its save question offers.
            {"", "/home/a/Scores", "", "/home/a/Scores/Fugue_1", "Fugue_1"},
            {"", "/home/a/Scores", "Sonata", "/home/a/Scores/Sonata", "Fugue_1"},
            {"", "/home/a/Scores", "", "/home/a/Scores/Fugue", "Fugue:2"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " | " + c.folder + " | " + c.title + " | " + c.documentTitle);
            s.app.SetHiddenPropertyValue_string(CNotavia4App::kSettingLastScoreFolder, c.folder);
            doc->GetScore()->SetTitle(c.title);
            doc->SetTitle(c.documentTitle);
            EXPECT_EQ(std::string(doc->CreateSaveAsFilePath(c.name, "pdf")), c.expected);
        }
    });
}

// The MusicXML road: one file per part, the first at the path and each later one beside it, one progress step per
// part, and the answer true only when every part was written.
TEST(Notavia4DocDeathTest, TheMusicXMLExportWritesEveryPartToAFileOfItsOwn) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithScore s(1, 2);
        CNotavia4Doc* doc = s.doc;
        ASSERT_NE(doc, nullptr);
        CScore* score = doc->GetScore();
        nvtest::AddLaidOutPart(*score, {.rows = 2, .bars = 3});
        nvtest::AddLaidOutPart(*score, {.rows = 1, .bars = 1});
        ASSERT_EQ(score->GetNumOfParts(), 3);
        struct Case {
            const char* path;
            int index;
            const char* expected;
        } cases[] = {
            {"/a/Sonata.musicxml", 0, "/a/Sonata.musicxml"},
            {"/a/Sonata.musicxml", 1, "/a/Sonata-2.musicxml"},
            {"/a/Sonata.xml", 2, "/a/Sonata-3.xml"},
            {"/a/my.dir/Sonata", 1, "/a/my.dir/Sonata-2"},
        };
        for (const Case& c : cases)
            EXPECT_EQ(std::string(CNotavia4Doc::MusicXMLPartPath(c.path, c.index)), c.expected) << c.path;

        const CString path(s.dir.filePath("Sonata.musicxml"));
        CProgressInterface progress([](CProgressInterface*) { return true; }, false);
        progress.m_pUserData = const_cast<CString*>(&path);
        EXPECT_TRUE(CNotavia4Doc::__SaveAsMusicXML(&progress, doc));
        // Rows x bars measures in each file.
        const std::pair<const char*, int> files[] = {
            {"Sonata.musicxml", 2}, {"Sonata-2.musicxml", 6}, {"Sonata-3.musicxml", 1}};
        for (const auto& [name, measures] : files) {
            const QByteArray xml = nvtest::ReadAll(s.dir.filePath(name));
            EXPECT_TRUE(xml.contains("<score-partwise version=\"2.0\">")) << name;
            EXPECT_EQ(xml.count("<measure "), measures) << name;
        }
        EXPECT_DOUBLE_EQ(progress.GetState().GetPos(), 1.0) << "three steps of one sub-process";
        EXPECT_FALSE(CNotavia4Doc::__SaveAsMusicXML(&progress, nullptr));

        // The second part's file can't be written: the others still are, and the answer says it failed.
        ASSERT_TRUE(QDir(s.dir.path()).mkdir("Broken-2.musicxml"));
        EXPECT_FALSE(doc->SaveAsMusicXMLProc(s.dir.filePath("Broken.musicxml").toUtf8().constData(), nullptr));
        EXPECT_TRUE(QFile::exists(s.dir.filePath("Broken.musicxml")));
        EXPECT_TRUE(QFile::exists(s.dir.filePath("Broken-3.musicxml")));

        // A score without parts has nothing to write, and nothing failed.
        while (score->GetNumOfParts() > 0)
            score->DeletePart(0);
        EXPECT_TRUE(doc->SaveAsMusicXMLProc(s.dir.filePath("Empty.musicxml").toUtf8().constData(), nullptr));
        EXPECT_FALSE(QFile::exists(s.dir.filePath("Empty.musicxml")));
    });
}

TEST(Notavia4DocDeathTest, FileNewOpensAnUntitledScoreFromTheFirstTemplate) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedApp s;
        ASSERT_TRUE(s.started);
        auto* score = dynamic_cast<CNotaviaMultiDocTemplate*>(s.app.GetTemplate(1));
        ASSERT_NE(score, nullptr);
        const int before = s.app.GetOpenDocumentCount();
        // As the menu's File > New ENF... would run it.
        NVQtActionManager* actions = NVQtActionManager::Get();
        NVQtAction* action = actions->GetAction(CNotavia4App::kCmdFileNew);
        ASSERT_NE(action, nullptr);
        actions->UpdateCommandUI();
        ASSERT_TRUE(action->isEnabled());
        // The new-score dialog asks what to make; its first choice is taken as it stands.
        nvtest::ModalAnswerer answerer;
        answerer.Handle([](QWidget* pDialog) {
            auto* box = pDialog->findChild<QDialogButtonBox*>("buttonBox");
            ASSERT_NE(box, nullptr);
            box->button(QDialogButtonBox::Ok)->click();
        });
        action->trigger();
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
        ASSERT_EQ(s.app.GetOpenDocumentCount(), before + 1);
        POSITION pos = score->GetFirstDocPosition();
        CNotavia4Doc* doc = nullptr;
        while (pos)
            doc = dynamic_cast<CNotavia4Doc*>(score->GetNextDoc(pos));
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(doc->HasScore());
        EXPECT_TRUE(doc->GetPathName().IsEmpty());
        EXPECT_FALSE(doc->IsModified());
        EXPECT_STREQ(doc->GetScore()->GetTitle().GetString(), "Untitled");
        ASSERT_EQ(doc->GetScore()->GetNumOfParts(), 1);
        // The solo entry: one row of eight lines of four bars.
        CSystemManager* bars = doc->GetScore()->GetPart(0)->GetSystemManager();
        EXPECT_EQ(bars->GetNumOfStaffs(), 1);
        EXPECT_EQ(bars->GetNumOfSystems(), 32);
        EXPECT_NE(nvtest::ScoreFrameOf(doc), nullptr);
        // A new score has its MIDI model, bound to it.
        ASSERT_TRUE(doc->HasMidi());
        EXPECT_EQ(doc->GetMidi()->GetCorrespondingScore(), doc->GetScore());
    });
}

TEST(Notavia4DocDeathTest, APartCopiedIntoANewDocumentIsUntitledAndUnchanged) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithScore s(2, 4);
        CNotavia4Doc* doc = s.doc;
        ASSERT_NE(doc, nullptr);
        auto* score = dynamic_cast<CNotaviaMultiDocTemplate*>(s.app.GetTemplate(1));
        ASSERT_NE(score, nullptr);
        const unsigned untitled = score->GetUntitledCount();
        // A document setting (the first bar's number) goes over with the part.
        doc->SetPropertyValue_int(8242, 17);

        auto* copy = dynamic_cast<CNotavia4Doc*>(score->Clone(doc, doc->GetScore()->GetPart(0)));
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, doc);
        EXPECT_EQ(score->GetUntitledCount(), untitled + 1);
        EXPECT_FALSE(copy->IsModified());
        EXPECT_TRUE(copy->GetPathName().IsEmpty());
        EXPECT_TRUE(copy->HasScore());
        EXPECT_EQ(copy->GetScore()->GetNumOfParts(), 1);
        EXPECT_EQ(copy->GetPropertyValue_int(8242), 17);
        EXPECT_NE(nvtest::ScoreFrameOf(copy), nullptr);
        ASSERT_TRUE(copy->HasMidi());
        EXPECT_EQ(copy->GetMidi()->GetCorrespondingScore(), copy->GetScore());
        EXPECT_NE(copy->GetMidi(), doc->GetMidi());
        // The copy sounds: its model mirrors the copied part's bars and rows.
        ASSERT_EQ(copy->GetMidi()->GetNumParts(), 1);
        CSystemManager* copied = copy->GetScore()->GetPart(0)->GetSystemManager();
        EXPECT_EQ(copy->GetMidi()->GetPart(0)->GetNumSystems(), copied->GetNumOfSystems());
        EXPECT_EQ(copy->GetMidi()->GetPart(0)->GetNumTracks(true), copied->GetNumOfStaffs());
        EXPECT_EQ(copy->GetScore()->GetPart(0)->GetCorrespondingMidiPart(), copy->GetMidi()->GetPart(0));
        EXPECT_EQ(s.app.GetOpenDocumentCount(), 2);

        // A copy that can't be made leaves nothing behind and is told.
        nvtest::ModalAnswerer answerer;
        answerer.Answer(QMessageBox::Ok);
        EXPECT_EQ(score->Clone(nullptr, nullptr), nullptr);
        EXPECT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(s.app.GetOpenDocumentCount(), 2);
        EXPECT_EQ(score->GetUntitledCount(), untitled + 1);
    });
}

TEST(Notavia4DocDeathTest, AnOpenedScoreHoldsAMidiModelOfItsOwnThatGoesWithIt) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithScore s(2, 4);
        CNotavia4Doc* doc = s.doc;
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(doc->HasMidi());
        CMidi* midi = doc->GetMidi();
        EXPECT_EQ(midi->GetCorrespondingScore(), doc->GetScore());
        EXPECT_EQ(doc->GetScore()->GetCorrespondingMidiObject(), midi);
        EXPECT_EQ(midi->GetDocument(), static_cast<IMidiDocument*>(doc));
        EXPECT_EQ(midi->GetDivision(), 120);
        ASSERT_NE(midi->GetDefaultTempoEvent(), nullptr);
        // The model is the score's rendering: a part per part, a system per bar, a track per row.
        ASSERT_EQ(midi->GetNumParts(), doc->GetScore()->GetNumOfParts());
        CSystemManager* bars = doc->GetScore()->GetPart(0)->GetSystemManager();
        EXPECT_EQ(midi->GetPart(0)->GetNumSystems(), bars->GetNumOfSystems());
        EXPECT_EQ(midi->GetPart(0)->GetNumTracks(true), bars->GetNumOfStaffs());
        EXPECT_EQ(bars->GetSystemRef(0)->GetMeasureRef(0)->GetCorrespondingMidiMeasure(),
                  midi->GetPart(0)->GetTrack(1)->GetFirstMeasure());
        EXPECT_GT(midi->GetPart(0)->GetTrack(1)->GetFirstMeasure()->GetNumEvents(), 0);
        // The default tempo is the score's, in quarters a minute.
        ENF_DURATION noteValue = ENF_DURATION_WHOLE;
        int dots = -1;
        int bpm = -1;
        doc->GetScore()->GetDefaultTempo(noteValue, dots, bpm);
        EXPECT_EQ(midi->GetDefaultTempoEvent()->GetTempo(),
                  CMidiTempo::BPMToMidiTempo(CScore2Midi::GetBPMFromScoreTempo(noteValue, dots, bpm)));
        // Its ids come from the document's counter.
        const unsigned next = doc->GetIDGenerator().GetCounter() + 1;
        EXPECT_EQ(midi->GenID(), next);
        EXPECT_FALSE(midi->IsPlaying());
        EXPECT_FALSE(midi->IsRecording());
        // Closing the document takes the model with it (the sanitizer sees any pointer left to it).
        doc->OnCloseDocument();
        EXPECT_EQ(s.app.GetOpenDocumentCount(), 0);
    });
}

// Closing a score window closes its document through the document's own close, which asks about changes.
TEST(Notavia4DocDeathTest, ClosingAScoreWindowClosesItsDocumentUnlessTheUserKeepsIt) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithScore s(1, 4);
        CNotavia4Doc* doc = s.doc;
        ASSERT_NE(doc, nullptr);
        HideFirstMeasure(doc);
        QPointer<QWidget> window = nvtest::ScoreFrameOf(doc)->GetSafeHwnd();
        {
            nvtest::ModalAnswerer answerer;
            answerer.Answer(QMessageBox::Cancel);
            window->close();
            QCoreApplication::sendPostedEvents();
            EXPECT_EQ(answerer.Seen().size(), 1u);
        }
        EXPECT_EQ(s.app.GetOpenDocumentCount(), 1);
        ASSERT_FALSE(window.isNull());
        EXPECT_TRUE(window->isVisible());

        doc->SetModifiedFlag(false);
        window->close();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(s.app.GetOpenDocumentCount(), 0);
        EXPECT_TRUE(window.isNull());
        EXPECT_EQ(nvtest::ReadAll(s.path), nvtest::MusicScoreFile(1, 4)) << "nothing was saved";
    });
}

// A picture of two scores opened from the command line as a user sees them, for a look by eye. Runs only when
// NV_SCREENSHOT names the file to write, under a real window system, for example:
//   LSAN_OPTIONS=suppressions=tests/support/lsan.supp NV_SCREENSHOT=/tmp/scores.png QT_QPA_PLATFORM=xcb
//   xvfb-run -a -s "-screen 0 1600x1000x24"
//   build/test/tests/nv_ui_tests --gtest_filter='*ScoreWindowsScreenshot*' (one command line)
TEST(Notavia4DocDeathTest, ScoreWindowsScreenshot) {
    const QByteArray target = qgetenv("NV_SCREENSHOT");
    if (target.isEmpty())
        GTEST_SKIP() << "NV_SCREENSHOT names no file";
    NV_EXPECT_CHILD_PASSES([target] {
        QTemporaryDir dir;
        NameScoresOnTheCommandLine(dir, nvtest::MusicScoreFile(2, 12), nvtest::MusicScoreFile(3, 16));
        CStartedApp s;
        ASSERT_TRUE(s.started);
        CNotavia4App& app = s.app;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 2500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(app.GetOpenDocumentCount(), 2);
        auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        QScreen* screen = frame->screen();
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->grabWindow(0).save(QString::fromUtf8(target)));
    });
}

} // namespace notavia4_doc_test
