/*
 * Checks how document templates score a file path, both by its extension and against documents
 * already open. The fixture registers a score, a MIDI and a karaoke template, all built on the
 * same fake document, frame and view, so that they differ only in resource id. The tests then call
 * MatchDocType on each template directly and check both the confidence it returns and the document
 * pointer it hands back.
 */
#include "Source/UI/MultiExtDocTemplate.h"
#include "Source/Mac/MacMFC/Document/CDocManager.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/support/DocumentFakes.h"
#include "tests/support/QtApp.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace nv {
namespace {

using nvtest::CFakeDocument;
using nvtest::CFakeFrame;
using nvtest::CFakeView;

class MultiExtDocTemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::EnsureApplication();
        // MFC puts templates added while this flag is set into a static list instead of the
        // manager's own, so it is cleared before the loop, whose templates are read back from
        // m_manager.
        CDocManager::bStaticInit = 0;
        nvtest::ResetDocumentFakes();
        for (unsigned id : {IDR_SCORETYPE, IDR_MIDITYPE, IDR_KARAOKETYPE}) {
            auto* pTemplate = new CMultiExtDocTemplate(id, RUNTIME_CLASS(CFakeDocument), RUNTIME_CLASS(CFakeFrame),
                                                       RUNTIME_CLASS(CFakeView));
            m_manager.AddDocTemplate(pTemplate);
        }
        // The templates are told apart only by the order in which they come back, so these three
        // reads must follow the order of the ids in the loop above.
        POSITION pos = m_manager.GetFirstDocTemplatePosition();
        m_pScore = m_manager.GetNextDocTemplate(pos);
        m_pMidi = m_manager.GetNextDocTemplate(pos);
        m_pKaraoke = m_manager.GetNextDocTemplate(pos);
    }
    void TearDown() override {
        // Documents that a test leaves open are closed here, before the count of live fakes is
        // checked.
        m_manager.CloseAllDocuments(false);
        EXPECT_EQ(nvtest::CFakeDocument::s_live, 0);
    }

    CDocManager m_manager;
    // Borrowed pointers to templates registered with m_manager; the fixture does not delete them.
    CDocTemplate* m_pScore = nullptr;
    CDocTemplate* m_pMidi = nullptr;
    CDocTemplate* m_pKaraoke = nullptr;
};

TEST_F(MultiExtDocTemplateTest, MatchesAnyOfItsExtensionsWhateverTheLetterCase) {
    const struct {
        const char* path;
        CDocTemplate::Confidence score;
        // Expected of the karaoke template as well as the MIDI one.
        CDocTemplate::Confidence midi;
    } cases[] = {
        {"/music/Sonata.ENF", CDocTemplate::yesAttemptNative, CDocTemplate::yesAttemptForeign},
        {"/music/Sonata.enf", CDocTemplate::yesAttemptNative, CDocTemplate::yesAttemptForeign},
        {"/music/Song.mid", CDocTemplate::yesAttemptForeign, CDocTemplate::yesAttemptNative},
        {"/music/Song.MIDI", CDocTemplate::yesAttemptForeign, CDocTemplate::yesAttemptNative},
        {"/music/Song.Rmi", CDocTemplate::yesAttemptForeign, CDocTemplate::yesAttemptNative},
        {"/music/Song.mi", CDocTemplate::yesAttemptForeign, CDocTemplate::yesAttemptForeign},
        // No extension, or the last dot inside a folder name: no template claims the file.
        {"/music/Song", CDocTemplate::yesAttemptForeign, CDocTemplate::yesAttemptForeign},
        {"/music.mid/Song", CDocTemplate::yesAttemptForeign, CDocTemplate::yesAttemptForeign},
        {"/music/Song.", CDocTemplate::yesAttemptForeign, CDocTemplate::yesAttemptForeign},
    };
    for (const auto& c : cases) {
        // A non-null dummy, never dereferenced: the null check after the first call then proves
        // that MatchDocType itself cleared the pointer.
        CDocument* pMatch = reinterpret_cast<CDocument*>(1);
        EXPECT_EQ(m_pScore->MatchDocType(c.path, pMatch), c.score) << c.path;
        EXPECT_EQ(pMatch, nullptr);
        EXPECT_EQ(m_pMidi->MatchDocType(c.path, pMatch), c.midi) << c.path;
        EXPECT_EQ(m_pKaraoke->MatchDocType(c.path, pMatch), c.midi) << c.path;
        EXPECT_EQ(pMatch, nullptr);
    }
}

TEST_F(MultiExtDocTemplateTest, AnOpenDocumentIsFoundOnlyByItsOwnTemplate) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Song.mid");
    // The UTF-8 bytes are a temporary that lasts only until the end of this statement, so the
    // pointer to them must not be kept.
    CDocument* pOpen = m_pMidi->OpenDocumentFile(path.toUtf8().constData());
    ASSERT_NE(pOpen, nullptr);

    CDocument* pMatch = nullptr;
    EXPECT_EQ(m_pMidi->MatchDocType(path.toUtf8().constData(), pMatch), CDocTemplate::yesAlreadyOpen);
    EXPECT_EQ(pMatch, pOpen);
    // Another spelling of the same file is the same document.
    const QString dotted = dir.path() + "/./Song.mid";
    EXPECT_EQ(m_pMidi->MatchDocType(dotted.toUtf8().constData(), pMatch), CDocTemplate::yesAlreadyOpen);
    EXPECT_EQ(pMatch, pOpen);
    // pMatch still holds pOpen from the call before, so the null check below shows that a template
    // without the open document resets it. Karaoke claims the extension, but only as a native
    // type.
    EXPECT_EQ(m_pKaraoke->MatchDocType(path.toUtf8().constData(), pMatch), CDocTemplate::yesAttemptNative);
    EXPECT_EQ(pMatch, nullptr);
    EXPECT_EQ(m_pScore->MatchDocType(path.toUtf8().constData(), pMatch), CDocTemplate::yesAttemptForeign);
}

// Letter case tells files apart: a name that differs from the open document's only in case is another file,
// which the template still claims by its extension ("x.MID" scores 4 for the MIDI template).
TEST_F(MultiExtDocTemplateTest, ANameDifferingOnlyInLetterCaseIsAnotherFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.mid");
    CDocument* pOpen = m_pMidi->OpenDocumentFile(path.toUtf8().constData());
    ASSERT_NE(pOpen, nullptr);

    CDocument* pMatch = reinterpret_cast<CDocument*>(1);
    const QString other = dir.filePath("x.MID");
    EXPECT_EQ(m_pMidi->MatchDocType(other.toUtf8().constData(), pMatch), CDocTemplate::yesAttemptNative);
    EXPECT_EQ(static_cast<int>(CDocTemplate::yesAttemptNative), 4);
    EXPECT_EQ(pMatch, nullptr);
}

} // namespace
} // namespace nv
