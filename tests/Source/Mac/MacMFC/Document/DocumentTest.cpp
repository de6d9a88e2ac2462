#include "Source/Mac/MacMFC/CException.h"
#include "Source/Mac/MacMFC/Document/CDocManager.h"
#include "Source/Mac/MacMFC/Document/CMultiDocTemplate.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/support/DocumentFakes.h"
#include "tests/support/FileContents.h"
#include "tests/support/FileDialogAnswer.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScopedEnv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nv {
namespace {

using nvtest::ReadAll;
using nvtest::WriteAll;

using nvtest::CFakeDocument;
using nvtest::CFakeFrame;
using nvtest::CFakeView;
using nvtest::CFrameWithoutWidget;

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::EnsureApplication();
        CDocManager::bStaticInit = 0;
        nvtest::ResetDocumentFakes();
        m_pTemplate = new CMultiDocTemplate(IDR_SCORETYPE, RUNTIME_CLASS(CFakeDocument), RUNTIME_CLASS(CFakeFrame),
                                            RUNTIME_CLASS(CFakeView));
        m_manager.AddDocTemplate(m_pTemplate);
        ASSERT_TRUE(m_dir.isValid());
        // A save dialog makes the documents folder when it is missing: that of a home of the test's own.
        m_home.emplace("HOME", m_dir.filePath("home").toUtf8().constData());
    }
    void TearDown() override {
        m_manager.CloseAllDocuments(false);
        EXPECT_EQ(CFakeDocument::s_live, 0);
        EXPECT_EQ(CFakeView::s_live, 0);
        EXPECT_EQ(CFakeFrame::s_live, 0);
    }

    CDocument* NewDocument() {
        CDocument* pDoc = m_pTemplate->OpenDocumentFile(nullptr);
        EXPECT_NE(pDoc, nullptr);
        return pDoc;
    }
    // The files of the test folder, to see that no temporary file stays behind.
    QStringList Files() const {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    CDocManager m_manager;
    CMultiDocTemplate* m_pTemplate = nullptr;
    QTemporaryDir m_dir;
    std::optional<nvtest::CScopedEnv> m_home;
};

TEST_F(DocumentTest, KeepsViewsTitlePathAndModifiedFlag) {
    auto doc = std::make_unique<CFakeDocument>();
    doc->m_bAutoDelete = 0;
    CFakeView first;
    CFakeView second;
    doc->AddView(&first);
    doc->AddView(&second);
    EXPECT_EQ(first.GetDocument(), doc.get());

    POSITION pos = doc->GetFirstViewPosition();
    EXPECT_EQ(doc->GetNextView(pos), &first);
    EXPECT_EQ(doc->GetNextView(pos), &second);
    EXPECT_EQ(pos, nullptr);
    EXPECT_EQ(doc->GetNextView(pos), nullptr);

    doc->RemoveView(&first);
    EXPECT_EQ(first.GetDocument(), nullptr);
    pos = doc->GetFirstViewPosition();
    EXPECT_EQ(doc->GetNextView(pos), &second);

    doc->SetTitle("Draft");
    EXPECT_EQ(doc->GetTitle(), "Draft");
    EXPECT_FALSE(doc->IsModified());
    doc->SetModifiedFlag(true);
    EXPECT_TRUE(doc->GetModifiedState());

    // A relative path is stored in full and names the document.
    const QString oldCurrent = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    doc->m_bEmbedded = 1;
    doc->SetPathName("Song.enf", false);
    QDir::setCurrent(oldCurrent);
    EXPECT_EQ(QString(doc->GetPathName()), QDir(m_dir.path()).absoluteFilePath("Song.enf"));
    EXPECT_EQ(doc->GetTitle(), "Song");
    EXPECT_EQ(doc->m_bEmbedded, 0);

    // A path the framework cannot hold is refused; the document keeps its own.
    const std::string longPath = "/" + std::string(300, 'a') + ".enf";
    try {
        doc->SetPathName(longPath.c_str(), false);
        ADD_FAILURE() << "no exception";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::badPath);
        e->Delete();
    }
    EXPECT_EQ(doc->GetTitle(), "Song");

    // Deleting the document releases the view still attached.
    doc.reset();
    EXPECT_EQ(second.GetDocument(), nullptr);
}

TEST_F(DocumentTest, UpdateAllViewsReachesEveryViewButTheSender) {
    auto doc = std::make_unique<CFakeDocument>();
    doc->m_bAutoDelete = 0;
    CFakeView views[3];
    for (CFakeView& view : views)
        doc->AddView(&view);
    CFakeDocument hintObject;

    doc->UpdateAllViews(&views[1], 13, &hintObject);
    EXPECT_TRUE(views[1].m_updates.empty());
    for (int i : {0, 2}) {
        ASSERT_EQ(views[i].m_updates.size(), 1u);
        EXPECT_EQ(views[i].m_updates[0].sender, &views[1]);
        EXPECT_EQ(views[i].m_updates[0].hint, 13);
        EXPECT_EQ(views[i].m_updates[0].object, &hintObject);
    }

    doc->UpdateAllViews(nullptr);
    for (CFakeView& view : views) {
        ASSERT_FALSE(view.m_updates.empty());
        EXPECT_EQ(view.m_updates.back().sender, nullptr);
        EXPECT_EQ(view.m_updates.back().hint, 0);
        EXPECT_EQ(view.m_updates.back().object, nullptr);
    }
    doc->DisconnectViews();
    EXPECT_EQ(views[0].GetDocument(), nullptr);
}

TEST_F(DocumentTest, SavePromptAsksOnlyForModifiedDocuments) {
    CDocument* pDoc = NewDocument();
    nvtest::ModalAnswerer answerer;
    EXPECT_TRUE(pDoc->SaveModified());
    EXPECT_TRUE(answerer.Seen().empty());

    pDoc->SetModifiedFlag(true);
    answerer.Answer(QMessageBox::Cancel).Answer(QMessageBox::No);
    EXPECT_FALSE(pDoc->SaveModified());
    EXPECT_TRUE(pDoc->SaveModified());
    ASSERT_EQ(answerer.Seen().size(), 2u);
    const nvtest::ModalAnswerer::Box& box = answerer.Seen()[0];
    EXPECT_TRUE(box.isMessageBox);
    EXPECT_EQ(box.text, "Save changes to ENF1?");
    EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_EQ(box.textFormat, Qt::PlainText);
    EXPECT_TRUE(pDoc->IsModified()) << "answering No saves nothing";

    // A document with a file is named by the file's title.
    pDoc->SetPathName(m_dir.filePath("Nocturne.enf").toUtf8().constData(), false);
    answerer.Answer(QMessageBox::No);
    EXPECT_TRUE(pDoc->SaveModified());
    EXPECT_EQ(answerer.Seen().back().text, "Save changes to Nocturne?");
}

TEST_F(DocumentTest, AnsweringYesSavesUnderTheChosenName) {
    CDocument* pDoc = NewDocument();
    pDoc->SetModifiedFlag(true);
    const QString target = m_dir.filePath("Chosen.enf");

    nvtest::ModalAnswerer answerer;
    nvtest::FileDialogSeen seen;
    answerer.Answer(QMessageBox::Yes).Handle(nvtest::AcceptFileDialog(target, &seen));
    EXPECT_TRUE(pDoc->SaveModified());
    EXPECT_EQ(seen.proposedName, "ENF1.enf");
    EXPECT_EQ(ReadAll(target), "new content");
    EXPECT_EQ(QString(pDoc->GetPathName()), target);
    EXPECT_EQ(pDoc->GetTitle(), "Chosen");
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_EQ(Files(), QStringList{"Chosen.enf"});
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

TEST_F(DocumentTest, SavingWritesBesideTheTargetAndReplacesItWhole) {
    const QString target = m_dir.filePath("Song.enf");
    WriteAll(target, "old content");
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    CDocument* pDoc = NewDocument();

    EXPECT_TRUE(pDoc->DoSave(target.toUtf8().constData(), true));
    EXPECT_EQ(ReadAll(target), "new content");
    const QFile::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                        QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(target) & modeBits, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // The document wrote another file in the same folder, and takes only the target's name.
    ASSERT_EQ(CFakeDocument::s_savedPaths.size(), 1u);
    EXPECT_NE(CFakeDocument::s_savedPaths[0], target);
    EXPECT_EQ(QFileInfo(CFakeDocument::s_savedPaths[0]).absolutePath(), m_dir.path());
    EXPECT_EQ(QString(pDoc->GetPathName()), target);
    EXPECT_EQ(pDoc->GetTitle(), "Song");
    EXPECT_EQ(Files(), QStringList{"Song.enf"});

    // Saving a copy leaves the document's name alone.
    const QString copy = m_dir.filePath("Copy.enf");
    EXPECT_TRUE(pDoc->DoSave(copy.toUtf8().constData(), false));
    EXPECT_EQ(ReadAll(copy), "new content");
    EXPECT_EQ(QString(pDoc->GetPathName()), target);
}

TEST_F(DocumentTest, AFailedSaveLeavesTheOldFileIntactAndTellsTheUser) {
    const QString target = m_dir.filePath("Song.enf");
    WriteAll(target, "old content");
    CDocument* pDoc = NewDocument();
    pDoc->SetModifiedFlag(true);

    nvtest::ModalAnswerer answerer;
    answerer.Answer(QMessageBox::Ok);
    CFakeDocument::s_failSave = true;
    EXPECT_FALSE(pDoc->DoSave(target.toUtf8().constData(), true));
    EXPECT_EQ(ReadAll(target), "old content");
    EXPECT_EQ(Files(), QStringList{"Song.enf"}) << "the partly written file is removed";
    EXPECT_EQ(pDoc->GetTitle(), "ENF1");
    EXPECT_TRUE(pDoc->IsModified());
    ASSERT_EQ(answerer.Seen().size(), 1u);
    // The report names the file; the writer gave no cause.
    EXPECT_EQ(answerer.Seen()[0].text, target + "\nGeneric error occured");
    EXPECT_EQ(answerer.Seen()[0].icon, QMessageBox::Warning);

    // The same through the save dialog: the chosen file that exists stays as it was, and the dialog comes back
    // at the place that failed, so that another can be chosen, until the user cancels.
    nvtest::FileDialogSeen again;
    answerer.Handle(nvtest::AcceptFileDialog(target)).Answer(QMessageBox::Ok).Handle(nvtest::RejectFileDialog(&again));
    EXPECT_FALSE(pDoc->DoSave(nullptr, true));
    EXPECT_EQ(ReadAll(target), "old content");
    EXPECT_EQ(Files(), QStringList{"Song.enf"});
    EXPECT_EQ(again.directory, m_dir.path());
    EXPECT_EQ(again.proposedName, "Song.enf");
    EXPECT_TRUE(pDoc->IsModified());

    // A target that cannot be replaced (here a folder) is kept too, and the user is told why.
    CFakeDocument::s_failSave = false;
    const QString folder = m_dir.filePath("Folder.enf");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("Folder.enf"));
    answerer.Answer(QMessageBox::Ok);
    EXPECT_FALSE(pDoc->DoSave(folder.toUtf8().constData(), true));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(Files(), QStringList{"Song.enf"});
    // Three reports and two save dialogs.
    ASSERT_EQ(answerer.Seen().size(), 5u);
    EXPECT_EQ(answerer.Seen()[4].text, folder + "\nGeneric error occured (Is a directory)");
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

// A writer that refuses the document says why, and the message says it in place of an unknown cause; a failure
// of the file itself keeps the system's words.
TEST_F(DocumentTest, AFailedSaveNamesTheWritersCause) {
    const QString target = m_dir.filePath("Song.enf");
    WriteAll(target, "old content");
    CDocument* pDoc = NewDocument();
    pDoc->SetModifiedFlag(true);
    CFakeDocument::s_failSave = true;
    CFakeDocument::s_failCause = "The score could not be written: a record is longer than 65,535 bytes.";

    nvtest::ModalAnswerer answerer;
    answerer.Answer(QMessageBox::Ok);
    EXPECT_FALSE(pDoc->DoSave(target.toUtf8().constData(), true));
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].text, target + "\n" + CFakeDocument::s_failCause);
    EXPECT_EQ(ReadAll(target), "old content");

    // The cause belongs to that save only.
    CFakeDocument::s_failCause.clear();
    answerer.Answer(QMessageBox::Ok);
    EXPECT_FALSE(pDoc->DoSave(target.toUtf8().constData(), true));
    ASSERT_EQ(answerer.Seen().size(), 2u);
    EXPECT_EQ(answerer.Seen()[1].text, target + "\nGeneric error occured");
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

// A save to the score's own place that fails (a full disk) is told, and then the save dialog opens in the score's
// folder with its name, so that the change can go elsewhere; a place that fails too brings the dialog back, and
// Cancel keeps the document with its change.
TEST_F(DocumentTest, AFailedSaveOpensTheDialogSoTheChangeCanBeSavedElsewhere) {
    QDir root(m_dir.path());
    ASSERT_TRUE(root.mkpath("scores") && root.mkpath("other"));
    const QString folder = root.filePath("scores");
    const QString path = root.filePath("scores/Song.enf");
    const QString elsewhere = root.filePath("other/Song.enf");
    WriteAll(path, "old content");
    CDocument* pDoc = NewDocument();
    pDoc->SetPathName(path.toUtf8().constData(), false);
    pDoc->SetModifiedFlag(true);
    CFakeDocument::s_failSavesInto = folder;

    nvtest::ModalAnswerer answerer;
    nvtest::FileDialogSeen first;
    answerer.Answer(QMessageBox::Yes).Answer(QMessageBox::Ok).Handle(nvtest::RejectFileDialog(&first));
    EXPECT_FALSE(pDoc->SaveModified()) << "Cancel in the dialog keeps the window";
    ASSERT_EQ(answerer.Seen().size(), 3u);
    EXPECT_EQ(answerer.Seen()[1].text, path + "\nGeneric error occured");
    EXPECT_TRUE(first.isSaveDialog);
    EXPECT_EQ(first.directory, folder);
    EXPECT_EQ(first.proposedName, "Song.enf");
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ(QString(pDoc->GetPathName()), path);
    EXPECT_EQ(ReadAll(path), "old content");

    nvtest::FileDialogSeen second;
    answerer.Answer(QMessageBox::Yes)
        .Answer(QMessageBox::Ok)
        .Handle(nvtest::AcceptFileDialog(root.filePath("scores/Copy.enf")))
        .Answer(QMessageBox::Ok)
        .Handle(nvtest::AcceptFileDialog(elsewhere, &second));
    EXPECT_TRUE(pDoc->SaveModified());
    EXPECT_EQ(second.directory, folder);
    EXPECT_EQ(second.proposedName, "Copy.enf");
    EXPECT_EQ(ReadAll(elsewhere), "new content");
    EXPECT_EQ(ReadAll(path), "old content");
    EXPECT_EQ(nvtest::FilesIn(folder), QStringList{"Song.enf"});
    EXPECT_EQ(QString(pDoc->GetPathName()), elsewhere);
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_EQ(answerer.Seen().size(), 8u);
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

TEST_F(DocumentTest, SaveOfAVanishedFileProposesItsNameAndKeepsThePathWhenCancelled) {
    const QString path = m_dir.filePath("Gone.enf");
    WriteAll(path, "old content");
    CDocument* pDoc = NewDocument();
    pDoc->SetPathName(path.toUtf8().constData(), false);
    // Moved away, so that the very file can come back.
    const QString away = m_dir.filePath("Away.enf");
    ASSERT_TRUE(QFile::rename(path, away));

    nvtest::ModalAnswerer answerer;
    nvtest::FileDialogSeen seen;
    answerer.Handle(nvtest::RejectFileDialog(&seen));
    EXPECT_FALSE(pDoc->DoFileSave());
    EXPECT_EQ(seen.proposedName, "Gone.enf");
    EXPECT_EQ(QString(pDoc->GetPathName()), path);
    EXPECT_TRUE(CFakeDocument::s_savedPaths.empty());

    // The file it read, back in its place, is saved without asking (another file there is told: see
    // DocumentChangedOnDiskTest).
    ASSERT_TRUE(QFile::rename(away, path));
    EXPECT_TRUE(pDoc->DoFileSave());
    EXPECT_EQ(ReadAll(path), "new content");
    EXPECT_EQ(answerer.Seen().size(), 1u);
}

} // namespace

namespace document_test {

// What became of a score's file, or of its folder, while the score was open.
struct SSaveStartCase {
    const char* name;
    void (*spoil)(const QString& folder, const QString& file);
    // The superuser may write every file and folder, so the case does not arise for it.
    bool asUserOnly;
    // The dialog starts in the score's own folder; otherwise in the documents folder, after a message.
    bool inOwnFolder;
    // The file at the score's path is not the one it read: the user is told so before the dialog.
    bool toldChanged;
};

// What another program, or another window of this one, does to the score's file while it is open.
void ReplaceByAnotherFile(const QString& folder, const QString& file) {
    const QString other = folder + "/.t";
    WriteAll(other, "another program's score");
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()), 0);
}
void RewriteInPlace(const QString&, const QString& file) {
    WriteAll(file, "another program's longer score");
}
void RewriteSameSizeLater(const QString&, const QString& file) {
    const QDateTime modified = QFileInfo(file).lastModified();
    WriteAll(file, "OLD CONTENT");
    QFile touched(file);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(modified.addSecs(3600), QFileDevice::FileModificationTime));
}
// Other bytes of the same size with the very modification time put back, to the nanosecond, as copying tools
// do: only the bytes tell the change.
void RewriteSameSizeTimeRestored(const QString&, const QString& file) {
    const QByteArray name = QFile::encodeName(file);
    struct stat before;
    ASSERT_EQ(::stat(name.constData(), &before), 0);
    WriteAll(file, "OLD CONTENT");
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
    struct stat after;
    ASSERT_EQ(::stat(name.constData(), &after), 0);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}
void SaveInAnotherWindow(const QString&, const QString& file) {
    CFakeDocument other;
    other.SetPathName(file.toUtf8().constData(), false);
    other.SetModifiedFlag(true);
    const QByteArray ours = CFakeDocument::s_saveContent;
    CFakeDocument::s_saveContent = "the other window's save";
    ASSERT_TRUE(other.DoFileSave());
    CFakeDocument::s_saveContent = ours;
    CFakeDocument::s_savedPaths.clear();
}

const SSaveStartCase kSaveStartCases[] = {
    {"ReadOnlyFile", [](const QString&, const QString& file) { QFile::setPermissions(file, QFile::ReadOwner); }, true,
     true, false},
    {"UnreadableFile", [](const QString&, const QString& file) { QFile::setPermissions(file, {}); }, false, true,
     false},
    {"DeletedFile", [](const QString&, const QString& file) { QFile::remove(file); }, false, true, false},
    {"UnwritableFolder",
     [](const QString& folder, const QString&) { QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner); },
     true, false, false},
    {"DeletedFolder", [](const QString& folder, const QString&) { QDir(folder).removeRecursively(); }, false, false,
     false},
    {"ReplacedByAnotherFile", ReplaceByAnotherFile, false, true, true},
    {"RewrittenInPlace", RewriteInPlace, false, true, true},
    {"RewrittenSameSizeLater", RewriteSameSizeLater, false, true, true},
    {"RewrittenSameSizeTimeRestored", RewriteSameSizeTimeRestored, false, true, true},
    {"SavedInAnotherWindow", SaveInAnotherWindow, false, true, true},
};

// The rows of a file changed on disk, for the closing question.
const SSaveStartCase kChangedOnDiskCases[] = {
    {"ReplacedByAnotherFile", ReplaceByAnotherFile, false, true, true},
    {"RewrittenInPlace", RewriteInPlace, false, true, true},
    {"RewrittenSameSizeLater", RewriteSameSizeLater, false, true, true},
    {"RewrittenSameSizeTimeRestored", RewriteSameSizeTimeRestored, false, true, true},
    {"SavedInAnotherWindow", SaveInAnotherWindow, false, true, true},
};

QString ChangedOnDiskText(const QString& path) {
    return "The file " + path +
           " has changed on disk since it was opened or last saved here: another program, or this program in another "
           "window, has written or replaced it.\nChoose where to save your changes: the save dialog opens in its "
           "folder. A new name keeps both; its own name replaces the file that is there now.";
}

} // namespace document_test

namespace {

class DocumentSaveStartTest : public DocumentTest,
                              public ::testing::WithParamInterface<document_test::SSaveStartCase> {};

// Saving a score whose file cannot be written over opens the save dialog where the score was, with its name, or,
// when that folder cannot take it, in the documents folder after saying why. Another folder holding a file of the
// same name, the one the dialog showed last, is never touched by a user who only presses Save.
TEST_P(DocumentSaveStartTest, TheDialogStartsWhereTheScoreWasAndNeverReplacesAnotherFolder) {
    const document_test::SSaveStartCase& c = GetParam();
    if (c.asUserOnly && ::geteuid() == 0)
        GTEST_SKIP() << "the superuser may write every file and folder";
    QDir root(m_dir.path());
    ASSERT_TRUE(root.mkpath("scores") && root.mkpath("other") && root.mkpath("home"));
    const QString folder = root.filePath("scores");
    const QString path = root.filePath("scores/Song.enf");
    const QString other = root.filePath("other/Song.enf");
    WriteAll(path, "old content");
    WriteAll(other, "other content");
    {
        // The dialog was used last in the other folder.
        QFileDialog earlier;
        earlier.setDirectory(root.filePath("other"));
    }
    CDocument* pDoc = NewDocument();
    pDoc->SetPathName(path.toUtf8().constData(), false);
    pDoc->SetModifiedFlag(true);
    c.spoil(folder, path);

    nvtest::ModalAnswerer answerer;
    nvtest::FileDialogSeen seen;
    const QString documents = root.filePath("home/Documents");
    if (!c.inOwnFolder || c.toldChanged)
        answerer.Answer(QMessageBox::Ok);
    answerer.Handle(nvtest::AcceptProposedFileDialog(&seen));
    const bool saved = pDoc->DoFileSave();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    EXPECT_EQ(ReadAll(other), "other content");
    EXPECT_TRUE(saved);
    EXPECT_EQ(seen.directory, c.inOwnFolder ? folder : documents);
    EXPECT_EQ(seen.proposedName, "Song.enf");
    const QString target = (c.inOwnFolder ? folder : documents) + "/Song.enf";
    EXPECT_EQ(QString(pDoc->GetPathName()), target);
    EXPECT_EQ(ReadAll(target), "new content");
    if (c.toldChanged) {
        ASSERT_EQ(answerer.Seen().size(), 2u);
        EXPECT_EQ(answerer.Seen()[0].text, document_test::ChangedOnDiskText(path));
        EXPECT_EQ(answerer.Seen()[0].icon, QMessageBox::Warning);
    } else if (c.inOwnFolder) {
        ASSERT_EQ(answerer.Seen().size(), 1u);
    } else {
        ASSERT_EQ(answerer.Seen().size(), 2u);
        EXPECT_EQ(answerer.Seen()[0].text, "The folder " + folder +
                                               " no longer exists or cannot be written to.\nChoose where to save "
                                               "Song.enf: the save dialog opens in your documents folder.");
        EXPECT_EQ(answerer.Seen()[0].icon, QMessageBox::Warning);
    }
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DocumentSaveStartTest, ::testing::ValuesIn(document_test::kSaveStartCases),
                         [](const auto& row) { return std::string(row.param.name); });

class DocumentChangedOnDiskTest : public DocumentSaveStartTest {};

// Yes to the closing question of a score whose file another program or window has written meanwhile: the user is
// told, the dialog starts at the score's file, Cancel keeps the score open with its change, and another name keeps
// both; the other file is never touched by a save that was not told to replace it.
TEST_P(DocumentChangedOnDiskTest, ClosingWithYesNeverWritesOverTheOtherFile) {
    const document_test::SSaveStartCase& c = GetParam();
    QDir root(m_dir.path());
    ASSERT_TRUE(root.mkpath("scores"));
    const QString folder = root.filePath("scores");
    const QString path = root.filePath("scores/Song.enf");
    const QString mine = root.filePath("scores/Song (mine).enf");
    WriteAll(path, "old content");
    CDocument* pDoc = NewDocument();
    pDoc->SetPathName(path.toUtf8().constData(), false);
    pDoc->SetModifiedFlag(true);
    c.spoil(folder, path);
    const QByteArray theirs = ReadAll(path);
    ASSERT_NE(theirs, "old content");

    nvtest::ModalAnswerer answerer;
    nvtest::FileDialogSeen seen;
    answerer.Answer(QMessageBox::Yes).Answer(QMessageBox::Ok).Handle(nvtest::RejectFileDialog(&seen));
    EXPECT_FALSE(pDoc->SaveModified());
    ASSERT_EQ(answerer.Seen().size(), 3u);
    EXPECT_EQ(answerer.Seen()[1].text, document_test::ChangedOnDiskText(path));
    EXPECT_EQ(seen.directory, folder);
    EXPECT_EQ(seen.proposedName, "Song.enf");
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ(ReadAll(path), theirs);
    EXPECT_TRUE(CFakeDocument::s_savedPaths.empty());

    answerer.Answer(QMessageBox::Yes).Answer(QMessageBox::Ok).Handle(nvtest::AcceptFileDialog(mine));
    EXPECT_TRUE(pDoc->SaveModified());
    EXPECT_EQ(ReadAll(mine), "new content");
    EXPECT_EQ(ReadAll(path), theirs);
    EXPECT_EQ(QString(pDoc->GetPathName()), mine);
    EXPECT_FALSE(pDoc->IsModified());

    // The file now at its path is the one it wrote: the next save goes there without a word.
    pDoc->SetModifiedFlag(true);
    EXPECT_TRUE(pDoc->DoFileSave());
    EXPECT_EQ(answerer.Seen().size(), 6u);
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DocumentChangedOnDiskTest, ::testing::ValuesIn(document_test::kChangedOnDiskCases),
                         [](const auto& row) { return std::string(row.param.name); });

// A file whose date alone changed (`touch`, a backup tool setting dates) holds the bytes the score read: the save
// writes over it as over an untouched file, without a word and without the dialog.
TEST_F(DocumentTest, AFileWhoseDateAloneChangedIsSavedOverAsUsual) {
    const QString path = m_dir.filePath("Song.enf");
    WriteAll(path, "old content");
    CDocument* pDoc = NewDocument();
    pDoc->SetPathName(path.toUtf8().constData(), false);
    pDoc->SetModifiedFlag(true);
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), nullptr, 0), 0);
    const struct timespec later[2] = {{1700000000, 0}, {1700000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), later, 0), 0);

    nvtest::ModalAnswerer answerer;
    EXPECT_TRUE(pDoc->DoFileSave());
    EXPECT_EQ(ReadAll(path), "new content");
    EXPECT_EQ(CFakeDocument::s_savedPaths.size(), 1u);
    EXPECT_TRUE(answerer.Seen().empty());
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

TEST_F(DocumentTest, SaveAsProposesTheTitleWithTheTemplatesExtension) {
    CDocument* pDoc = NewDocument();
    const struct {
        const char* title;
        const char* proposed;
    } cases[] = {{"ENF1", "ENF1.enf"}, {"Act/Scene", "Act.enf"}, {"C:Piece", "C.enf"}};
    nvtest::ModalAnswerer answerer;
    for (const auto& c : cases) {
        pDoc->SetTitle(c.title);
        nvtest::FileDialogSeen seen;
        answerer.Handle(nvtest::RejectFileDialog(&seen));
        EXPECT_FALSE(pDoc->DoSave(nullptr, true));
        EXPECT_EQ(seen.proposedName, c.proposed) << c.title;
    }
}

TEST_F(DocumentTest, FramesOfOneDocumentAreNumberedWhileThereAreSeveral) {
    CDocument* pDoc = NewDocument();
    POSITION pos = pDoc->GetFirstViewPosition();
    CFrameWnd* pFirst = pDoc->GetNextView(pos)->GetParentFrame();
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->m_nWindow, 0);
    EXPECT_EQ(pFirst->GetSafeHwnd()->windowTitle(), " - ENF1");

    CFrameWnd* pSecond = m_pTemplate->CreateNewFrame(pDoc, pFirst);
    ASSERT_NE(pSecond, nullptr);
    m_pTemplate->InitialUpdateFrame(pSecond, pDoc, true);
    EXPECT_EQ(pFirst->m_nWindow, 1);
    EXPECT_EQ(pSecond->m_nWindow, 2);
    EXPECT_EQ(pSecond->GetSafeHwnd()->windowTitle(), " - ENF1:2");

    // Another frame still shows the document: closing this one asks nothing.
    pDoc->SetModifiedFlag(true);
    nvtest::ModalAnswerer answerer;
    EXPECT_TRUE(pDoc->CanCloseFrame(pSecond));
    EXPECT_TRUE(answerer.Seen().empty());

    pSecond->DestroyWindow();
    EXPECT_EQ(pFirst->m_nWindow, 0);
    EXPECT_EQ(pFirst->GetSafeHwnd()->windowTitle(), " - ENF1");
    EXPECT_EQ(CFakeFrame::s_live, 1);

    // The last frame: the document asks before it may close.
    answerer.Answer(QMessageBox::Cancel);
    EXPECT_FALSE(pDoc->CanCloseFrame(pFirst));
    EXPECT_EQ(answerer.Seen().size(), 1u);
}

TEST_F(DocumentTest, ClosingADocumentClosesItsFramesAndDeletesIt) {
    CDocument* pDoc = NewDocument();
    CFrameWnd* pOther = m_pTemplate->CreateNewFrame(pDoc, nullptr);
    ASSERT_NE(pOther, nullptr);
    m_pTemplate->InitialUpdateFrame(pOther, pDoc, true);
    EXPECT_EQ(CFakeFrame::s_live, 2);
    EXPECT_EQ(CFakeView::s_live, 2);

    pDoc->SetModifiedFlag(true);
    nvtest::ModalAnswerer answerer;
    answerer.Answer(QMessageBox::No);
    pDoc->OnFileClose();
    EXPECT_EQ(CFakeDocument::s_live, 0);
    EXPECT_EQ(CFakeFrame::s_live, 0);
    EXPECT_EQ(CFakeView::s_live, 0);
    EXPECT_EQ(m_manager.GetOpenDocumentCount(), 0);

    // The last view going closes a self-deleting document too.
    CDocument* pSecond = NewDocument();
    POSITION pos = pSecond->GetFirstViewPosition();
    pSecond->GetNextView(pos)->GetParentFrame()->DestroyWindow();
    EXPECT_EQ(CFakeDocument::s_live, 0);
}

TEST_F(DocumentTest, LoadFailuresAreReportedWithTheFileExceptionsText) {
    CFakeDocument doc;
    doc.m_bAutoDelete = 0;
    nvtest::ModalAnswerer answerer;

    // The framework's own reading: a missing file.
    answerer.Answer(QMessageBox::Ok);
    EXPECT_FALSE(doc.CDocument::OnOpenDocument(m_dir.filePath("Missing.enf").toUtf8().constData()));
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].text, "File was not found");

    // An empty file reads as an empty document.
    const QString empty = m_dir.filePath("Empty.enf");
    WriteAll(empty, "");
    const int nDeletes = doc.m_nDeleteContents;
    EXPECT_TRUE(doc.CDocument::OnOpenDocument(empty.toUtf8().constData()));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.m_nDeleteContents, nDeletes + 1);

    // A cancelled operation was seen by the user already.
    CUserException userException;
    doc.ReportSaveLoadException("x.enf", &userException, false, 61697);
    EXPECT_EQ(answerer.Seen().size(), 1u);
    // Without an exception the default message names the file.
    answerer.Answer(QMessageBox::Ok);
    doc.ReportSaveLoadException("/music/Etude.enf", nullptr, false, 61697);
    ASSERT_EQ(answerer.Seen().size(), 2u);
    EXPECT_EQ(answerer.Seen()[1].text, "Etude was not found.");
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

} // namespace
} // namespace nv
