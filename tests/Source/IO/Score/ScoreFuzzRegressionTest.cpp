// Score files found by the whole-file fuzzer to break the reader once. Each must load or fail cleanly; one that
// loads must save, read back and save the same bytes again.
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace nv;
using namespace nvtest;

TEST(ScoreFuzzRegressionTest, FilesThatOnceBrokeTheReaderLoadOrFailCleanly) {
    EnsureApplication();
    SyncLoads sync;
    const QDir folder(QStringLiteral(NV_TEST_FIXTURES "/enf"));
    const QStringList files = folder.entryList({QStringLiteral("score-fuzz-*.enf")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        ModalAnswerer answerer;
        answerer.Answer(QMessageBox::Ok);
        CTestScoreDocument doc;
        CScore score;
        if (!LoadFromFile(score, doc, CString(folder.filePath(name)))) {
            EXPECT_EQ(score.GetNumOfParts(), 0);
            ASSERT_EQ(answerer.Seen().size(), 1u);
            EXPECT_EQ(answerer.Seen()[0].text, "File corrupted");
            continue;
        }
        const Bytes saved = SaveToBytes(score);
        CTestScoreDocument doc2;
        CScore again;
        ASSERT_TRUE(LoadFromBytes(again, doc2, saved));
        const Bytes second = SaveToBytes(again);
        // Numbered afresh in the saver's order, the objects keep their count and their fields.
        EXPECT_EQ(second.size(), saved.size());
        CTestScoreDocument doc3;
        CScore third;
        ASSERT_TRUE(LoadFromBytes(third, doc3, second));
        EXPECT_EQ(SaveToBytes(third), second);
    }
}
