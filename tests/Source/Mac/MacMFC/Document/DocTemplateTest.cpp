/*
 * Runs document templates and their manager against fake documents, views and frames, checking
 * titles, extension matching, ownership, save prompts, file dialogs and MDI placement. The tests
 * share one fixture, which builds a fresh manager per test and counts the live fakes at the end,
 * so an object that outlives its manager fails the test that made it. A test registers its
 * templates first, then opens documents through them. Modal boxes open inside the call under test,
 * so their answers are queued before that call. Process-wide state, such as the static template
 * list, the main window pointer and the environment, is put back by the test that changes it.
 */
#include "Source/Mac/MacMFC/AfxState.h"
#include "Source/Mac/MacMFC/Controls/NVQtMdiArea.h"
#include "Source/Mac/MacMFC/Document/CDocManager.h"
#include "Source/Mac/MacMFC/Document/CMultiDocTemplate.h"
#include "Source/Mac/MacMFC/PathUtils.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/support/DocumentFakes.h"
#include "tests/support/FileDialogAnswer.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"

#include <QDir>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace nv {
namespace {

using nvtest::CFakeDocument;
using nvtest::CFakeFrame;
using nvtest::CFakeView;
using nvtest::CFrameWithoutWidget;

// A string id whose text is empty: a template without document strings.
constexpr unsigned kEmptyStringId = AFX_IDP_FAILED_TO_CREATE_DOC;

class DocTemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::EnsureApplication();
        // As after the application's start-up: templates made now belong to their manager.
        CDocManager::bStaticInit = 0;
        nvtest::ResetDocumentFakes();
    }
    void TearDown() override {
        // The manager has to go before the counts are read: as a fixture member it would otherwise
        // live until after TearDown. A test may already have reset it, and a second reset does
        // nothing.
        m_manager.reset();
        EXPECT_EQ(CFakeDocument::s_live, 0);
        EXPECT_EQ(CFakeView::s_live, 0);
        EXPECT_EQ(CFakeFrame::s_live, 0);
    }

    // Hands the new template to m_manager, which deletes it, so the returned pointer is only
    // borrowed and ends with the manager. Tests pass another frame class to provoke a failure
    // while the document and view stay the usual fakes.
    CMultiDocTemplate* AddTemplate(unsigned id, CRuntimeClass* pFrameClass = RUNTIME_CLASS(CFakeFrame)) {
        auto* pTemplate =
            new CMultiDocTemplate(id, RUNTIME_CLASS(CFakeDocument), pFrameClass, RUNTIME_CLASS(CFakeView));
        m_manager->AddDocTemplate(pTemplate);
        return pTemplate;
    }

    // Held by pointer so that a test can destroy the manager midway and look at what survives it.
    std::unique_ptr<CDocManager> m_manager = std::make_unique<CDocManager>();
};

TEST_F(DocTemplateTest, DocumentStringsAreTheFieldsOfTheTemplateString) {
    CMultiDocTemplate* pScore = AddTemplate(IDR_SCORETYPE);
    CMultiDocTemplate* pMidi = AddTemplate(IDR_MIDITYPE);
    CString text;
    // An empty field still counts as found: the call returns true with empty text. False is the
    // answer for an index that has no field, such as the 7 tried below.
    EXPECT_TRUE(pScore->GetDocString(text, CDocTemplate::windowTitle));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(pScore->GetDocString(text, CDocTemplate::docName));
    EXPECT_EQ(text, "ENF");
    EXPECT_TRUE(pScore->GetDocString(text, CDocTemplate::filterExt));
    EXPECT_EQ(text, ".enf");
    EXPECT_TRUE(pMidi->GetDocString(text, CDocTemplate::docName));
    // The leading space belongs to the stored field and is carried into titles, which is why a new
    // MIDI document is called " Mid1".
    EXPECT_EQ(text, " Mid");
    EXPECT_TRUE(pMidi->GetDocString(text, CDocTemplate::regFileTypeName));
    EXPECT_EQ(text, "Midi Document");
    // The text still holds "Midi Document" from the call before, so the empty result shows that a
    // failed lookup clears the caller's string.
    EXPECT_FALSE(pMidi->GetDocString(text, static_cast<CDocTemplate::DocStringIndex>(7)));
    EXPECT_EQ(text, "");
}

TEST_F(DocTemplateTest, NewDocumentsAreTitledFromTheDocumentNameAndCounted) {
    CMultiDocTemplate* pScore = AddTemplate(IDR_SCORETYPE);
    CMultiDocTemplate* pMidi = AddTemplate(IDR_MIDITYPE);

    CDocument* pFirst = pScore->OpenDocumentFile(nullptr);
    CDocument* pSecond = pScore->OpenDocumentFile(nullptr);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(pFirst->GetTitle(), "ENF1");
    EXPECT_EQ(pSecond->GetTitle(), "ENF2");
    EXPECT_EQ(pFirst->GetDocTemplate(), pScore);
    EXPECT_FALSE(pFirst->IsModified());

    // A failed new document does not use up a number, and leaves nothing behind.
    CFakeDocument::s_failNewDocument = true;
    // Two documents exist at this point. The failed one would have been number 3, and the next
    // success is still titled "ENF3".
    EXPECT_EQ(pScore->OpenDocumentFile(nullptr), nullptr);
    CFakeDocument::s_failNewDocument = false;
    EXPECT_EQ(CFakeDocument::s_live, 2);
    CDocument* pThird = pScore->OpenDocumentFile(nullptr);
    ASSERT_NE(pThird, nullptr);
    EXPECT_EQ(pThird->GetTitle(), "ENF3");

    // Each template counts for itself: the score template has reached 3, yet the first MIDI
    // document gets number 1.
    CDocument* pMidiDoc = pMidi->OpenDocumentFile(nullptr);
    ASSERT_NE(pMidiDoc, nullptr);
    EXPECT_EQ(pMidiDoc->GetTitle(), " Mid1");

    // Each document came with its frame and view, and got its first update.
    POSITION pos = pFirst->GetFirstViewPosition();
    // GetNextView returns the view at pos and moves pos on. It becomes null after the last view,
    // so the null check below proves that there is exactly one.
    auto* pView = static_cast<CFakeView*>(pFirst->GetNextView(pos));
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pos, nullptr);
    EXPECT_EQ(pView->m_nInitialUpdates, 1);
    ASSERT_NE(pView->GetParentFrame(), nullptr);
    EXPECT_EQ(pView->GetParentFrame()->GetActiveView(), pView);
    // Three score documents and one MIDI document, with one frame each.
    EXPECT_EQ(CFakeFrame::s_live, 4);

    EXPECT_EQ(m_manager->GetOpenDocumentCount(), 4);
    EXPECT_EQ(m_manager->GetDocumentCount(), 4);
    m_manager->CloseAllDocuments(false);
    EXPECT_EQ(m_manager->GetOpenDocumentCount(), 0);
}

TEST_F(DocTemplateTest, OpeningAFileNamesTheDocumentOrDiscardsItOnFailure) {
    CMultiDocTemplate* pScore = AddTemplate(IDR_SCORETYPE);
    QTemporaryDir dir;
    const QString path = dir.filePath("Etude.enf");

    // The file is never written to the folder; the fake document accepts the path without it. The
    // UTF-8 buffer is a temporary that lives only until the end of this statement, so the pointer
    // must not be kept by the caller.
    CDocument* pDoc = pScore->OpenDocumentFile(path.toUtf8().constData());
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(QString(pDoc->GetPathName()), path);
    EXPECT_EQ(pDoc->GetTitle(), "Etude");

    CFakeDocument::s_failOpenDocument = true;
    // The same path again, now with a failing load. The counts of one below show that the failed
    // attempt took its own document and frame with it and left the first pair alone.
    EXPECT_EQ(pScore->OpenDocumentFile(path.toUtf8().constData()), nullptr);
    EXPECT_EQ(CFakeDocument::s_live, 1);
    EXPECT_EQ(CFakeFrame::s_live, 1);
    pScore->CloseAllDocuments(false);
}

TEST_F(DocTemplateTest, AFrameThatCannotBeMadeGivesNoDocument) {
    CMultiDocTemplate* pTemplate = AddTemplate(IDR_SCORETYPE, RUNTIME_CLASS(CFrameWithoutWidget));
    nvtest::ModalAnswerer answerer;
    // Queued ahead of the call because the box runs modally inside OpenDocumentFile, which returns
    // only once it is answered.
    answerer.Answer(QMessageBox::Ok);
    EXPECT_EQ(pTemplate->OpenDocumentFile(nullptr), nullptr);
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].text, "");
    EXPECT_EQ(CFakeDocument::s_live, 0);
}

struct MatchCase {
    // Selects the template in the loop: IDR_SCORETYPE means the score template, any other value
    // the MIDI one.
    unsigned templateId;
    const char* path;
    CDocTemplate::Confidence expected;
};

TEST_F(DocTemplateTest, MatchDocTypeComparesTheWholeExtensionField) {
    CMultiDocTemplate* pScore = AddTemplate(IDR_SCORETYPE);
    CMultiDocTemplate* pMidi = AddTemplate(IDR_MIDITYPE);
    const MatchCase cases[] = {
        {IDR_SCORETYPE, "/music/Sonata.ENF", CDocTemplate::yesAttemptNative},
        {IDR_SCORETYPE, "/music/Sonata.enf", CDocTemplate::yesAttemptNative},
        {IDR_SCORETYPE, "/music/Sonata.mid", CDocTemplate::yesAttemptForeign},
        {IDR_SCORETYPE, "/music.enf/Sonata", CDocTemplate::yesAttemptForeign},
        // The MIDI field lists three extensions and is compared whole.
        {IDR_MIDITYPE, "/music/Song.mid", CDocTemplate::yesAttemptForeign},
        {IDR_MIDITYPE, "/music/Song.MIDI", CDocTemplate::yesAttemptForeign},
    };
    for (const MatchCase& c : cases) {
        // A non-null marker that is never dereferenced. Only a MatchDocType that writes null
        // itself can pass the check below; starting from null would hide a missing write.
        CDocument* pMatch = reinterpret_cast<CDocument*>(1);
        CDocTemplate* pTemplate = c.templateId == IDR_SCORETYPE ? pScore : pMidi;
        EXPECT_EQ(pTemplate->MatchDocType(c.path, pMatch), c.expected) << c.path;
        EXPECT_EQ(pMatch, nullptr) << c.path;
    }

    // An open document is found by its path whatever the letter case, and handed out.
    QTemporaryDir dir;
    const QString path = dir.filePath("Etude.enf");
    CDocument* pOpen = pScore->OpenDocumentFile(path.toUtf8().constData());
    ASSERT_NE(pOpen, nullptr);
    CDocument* pMatch = nullptr;
    EXPECT_EQ(pScore->MatchDocType(path.toUpper().toUtf8().constData(), pMatch), CDocTemplate::yesAlreadyOpen);
    EXPECT_EQ(pMatch, pOpen);
    // The score template holds this document open, but the MIDI template searches only its own
    // documents. pMatch still points to pOpen from the previous call, so the null below shows that
    // it is cleared again.
    EXPECT_EQ(pMidi->MatchDocType(path.toUtf8().constData(), pMatch), CDocTemplate::yesAttemptForeign);
    EXPECT_EQ(pMatch, nullptr);
    m_manager->CloseAllDocuments(false);
}

TEST_F(DocTemplateTest, TemplatesMadeBeforeStartUpWaitInTheStaticListUntilTakenOver) {
    // While this flag is set, a template enters the static list from its constructor, with no
    // AddDocTemplate call.
    CDocManager::bStaticInit = 1;
    auto waiting = std::make_unique<CMultiDocTemplate>(IDR_SCORETYPE, RUNTIME_CLASS(CFakeDocument),
                                                       RUNTIME_CLASS(CFakeFrame), RUNTIME_CLASS(CFakeView));
    // A template destroyed before the hand-over leaves the list.
    auto gone = std::make_unique<CMultiDocTemplate>(IDR_MIDITYPE, nullptr, nullptr, nullptr);
    EXPECT_EQ(waiting->m_bAutoDelete, 0);
    ASSERT_NE(CDocManager::pStaticList, nullptr);
    ASSERT_NE(CDocManager::pStaticDocManager, nullptr);
    EXPECT_EQ(CDocManager::pStaticList->GetCount(), 2);
    gone.reset();
    EXPECT_EQ(CDocManager::pStaticList->GetCount(), 1);
    CString text;
    EXPECT_FALSE(waiting->GetDocString(text, CDocTemplate::docName)) << "strings load when the template is taken over";

    // A null template adds nothing of its own but still triggers the hand-over: the waiting
    // templates move to this manager, their strings are loaded, the flag drops to 0 and the static
    // list goes away.
    m_manager->AddDocTemplate(nullptr);
    EXPECT_EQ(CDocManager::bStaticInit, 0);
    EXPECT_EQ(CDocManager::pStaticList, nullptr);
    POSITION pos = m_manager->GetFirstDocTemplatePosition();
    EXPECT_EQ(m_manager->GetNextDocTemplate(pos), waiting.get());
    EXPECT_EQ(pos, nullptr);
    EXPECT_TRUE(waiting->GetDocString(text, CDocTemplate::docName));
    EXPECT_EQ(text, "ENF");

    // The manager deletes only its own templates; the waiting one stays its maker's.
    m_manager.reset();
    // Reading through the pointer after the manager is gone shows that the template was not
    // deleted with it; the unique_ptr frees it when the test ends.
    EXPECT_EQ(waiting->GetResourceID(), IDR_SCORETYPE);
    // The hand-over leaves this static manager in place, so the test deletes it and clears the
    // pointer, which would otherwise dangle into later tests.
    delete CDocManager::pStaticDocManager;
    CDocManager::pStaticDocManager = nullptr;
}

TEST_F(DocTemplateTest, SaveAllModifiedStopsAtTheFirstRefusal) {
    CMultiDocTemplate* pScore = AddTemplate(IDR_SCORETYPE);
    CDocument* pFirst = pScore->OpenDocumentFile(nullptr);
    CDocument* pSecond = pScore->OpenDocumentFile(nullptr);
    ASSERT_TRUE(pFirst && pSecond);
    pFirst->SetModifiedFlag(true);
    pSecond->SetModifiedFlag(true);

    nvtest::ModalAnswerer answerer;
    // No lets the round go on to the second document; Cancel there ends it and makes the whole
    // call return false.
    answerer.Answer(QMessageBox::No).Answer(QMessageBox::Cancel);
    EXPECT_FALSE(m_manager->SaveAllModified());
    ASSERT_EQ(answerer.Seen().size(), 2u);
    EXPECT_EQ(answerer.Seen()[0].text, "Save changes to ENF1?");
    EXPECT_EQ(answerer.Seen()[1].text, "Save changes to ENF2?");

    // The first document is still modified, because No saved nothing. With the second one clean,
    // only one more question comes up, which brings the total seen from 2 to 3.
    pSecond->SetModifiedFlag(false);
    answerer.Answer(QMessageBox::No);
    EXPECT_TRUE(m_manager->SaveAllModified());
    EXPECT_EQ(answerer.Seen().size(), 3u);
    m_manager->CloseAllDocuments(false);
}

// Points the user's home (and so the documents folder) at a temporary folder.
class ScopedHome {
public:
    ScopedHome() : m_oldHome(qgetenv("HOME")), m_oldConfig(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("HOME", m_dir.path().toUtf8());
        // On Linux, Qt reads user-dirs.dirs from the configuration folder, and that file can move
        // the documents folder. A folder without one keeps the location under HOME.
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(".config").toUtf8());
        QDir(m_dir.path()).mkpath("Documents");
    }
    // The variables are restored in the body, before the members are destroyed, so HOME no longer
    // names the temporary folder when m_dir removes it.
    ~ScopedHome() {
        qputenv("HOME", m_oldHome);
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }
    QString Documents() const { return m_dir.filePath("Documents"); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    QByteArray m_oldConfig;
};

TEST_F(DocTemplateTest, SaveDialogOffersTheTemplatesFileTypeInTheDocumentsFolder) {
    ScopedHome home;
    CMultiDocTemplate* pScore = AddTemplate(IDR_SCORETYPE);
    AddTemplate(IDR_MIDITYPE);
    // This template has no file type and must add no entry to the filters checked below.
    AddTemplate(kEmptyStringId);
    // Stops here if the redirected home did not take effect, since the folder checks further down
    // depend on it.
    ASSERT_EQ(QString(GetDocumentsDir(kDocumentsDir)), home.Documents());

    nvtest::ModalAnswerer answerer;
    nvtest::FileDialogSeen seen;
    answerer.Handle(nvtest::RejectFileDialog(&seen));
    CString name = "Sonata.enf";
    EXPECT_FALSE(m_manager->DoPromptFileName(name, 61441, 0x804, true, pScore));
    // Rejecting the dialog empties the caller's name, although it went in as "Sonata.enf". That is
    // why the name is set again before the second prompt.
    EXPECT_EQ(name, "");
    ASSERT_TRUE(seen.wasFileDialog);
    EXPECT_TRUE(seen.isSaveDialog) << "always a save dialog";
    EXPECT_EQ(seen.nameFilters, QStringList{"ENF Files (*.enf)"});
    EXPECT_EQ(seen.directory, home.Documents());
    EXPECT_EQ(seen.proposedName, "Sonata.enf");

    const QString chosen = home.Documents() + "/Other.enf";
    answerer.Handle(nvtest::AcceptFileDialog(chosen, &seen));
    name = "Sonata.enf";
    EXPECT_TRUE(m_manager->DoPromptFileName(name, 61441, 0x804, false, nullptr));
    EXPECT_EQ(QString(name), chosen);
    // Without a template every template with a file type is offered, in order.
    EXPECT_EQ(seen.nameFilters, (QStringList{"ENF Files (*.enf)", "MIDI (*.mid;*.rmi)"}));
    EXPECT_TRUE(answerer.AllAnswered());
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

// A main window with an MDI area, as the application's main frame.
class CMainFrameWithArea : public CFrameWnd {
public:
    CMainFrameWithArea() {
        m_hWnd = &m_area;
        m_area.resize(900, 600);
    }
    // m_hWnd only borrows the member's address. m_area is destroyed before the CFrameWnd part, so
    // the pointer is cleared first and the base destructor never sees a dead widget.
    ~CMainFrameWithArea() override { m_hWnd = nullptr; }
    NVQtMdiArea* GetMDIArea() override { return &m_area; }

    NVQtMdiArea m_area;
};

TEST_F(DocTemplateTest, NewFramesJoinTheMainWindowsMdiArea) {
    CMainFrameWithArea mainFrame;
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    CWnd* pOldMain = pState->m_pMainWnd;
    // New frames find their MDI area through this global pointer. It refers to a local object, so
    // the old value goes back at the end of the test.
    pState->m_pMainWnd = &mainFrame;
    mainFrame.m_area.show();

    CMultiDocTemplate* pScore = AddTemplate(IDR_SCORETYPE);
    CDocument* pFirst = pScore->OpenDocumentFile(nullptr);
    CDocument* pSecond = pScore->OpenDocumentFile(nullptr);
    ASSERT_TRUE(pFirst && pSecond);
    // Creation order makes index 0 the first document's window and index 1 the second's, whichever
    // is active or on top.
    const QList<QMdiSubWindow*> windows = mainFrame.m_area.subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 2);
    // Cascaded (the arrangement's default): the newer one a step right of and below the older one.
    EXPECT_EQ(windows[0]->pos(), QPoint(0, 0));
    EXPECT_GT(windows[1]->x(), 0);
    EXPECT_GT(windows[1]->y(), 0);
    EXPECT_FALSE(windows[0]->widget()->autoFillBackground());

    // In tabbed view the document window fills its tab.
    mainFrame.m_area.setViewMode(QMdiArea::TabbedView);
    CDocument* pThird = pScore->OpenDocumentFile(nullptr);
    ASSERT_NE(pThird, nullptr);
    // value(2) yields null when there is no third window, where operator[] would be out of range,
    // so the assertion below can report it.
    QMdiSubWindow* pTab = mainFrame.m_area.subWindowList(QMdiArea::CreationOrder).value(2);
    ASSERT_NE(pTab, nullptr);
    EXPECT_TRUE(pTab->widget()->autoFillBackground());
    EXPECT_FALSE(pTab->widget()->testAttribute(Qt::WA_TranslucentBackground));

    // Closed while mainFrame and its area still exist, because TearDown runs only after these
    // locals are gone.
    m_manager->CloseAllDocuments(false);
    EXPECT_TRUE(mainFrame.m_area.subWindowList().isEmpty());
    pState->m_pMainWnd = pOldMain;
}

} // namespace
} // namespace nv
