// Score files found by the whole-file fuzzer to break the reader once. Each must load or fail cleanly; one that
// loads must save, read back and save the same bytes again.
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestResources.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace nv;
using namespace nvtest;

using ScoreFuzzRegressionTest = ScoreFileFixture;

TEST_F(ScoreFuzzRegressionTest, FilesThatOnceBrokeTheReaderLoadOrFailCleanly) {
    const QDir folder(QString::fromUtf8(nvtest::FixturePath("enf")));
    const QStringList files = folder.entryList({QStringLiteral("score-fuzz-*.enf")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        ModalAnswerer answerer;
        answerer.Answer(QMessageBox::Ok);
        CDocScore loaded;
        if (!loaded.LoadFile(CString(folder.filePath(name)))) {
            EXPECT_EQ(loaded.score.GetNumOfParts(), 0);
            ASSERT_EQ(answerer.Seen().size(), 1u);
            EXPECT_EQ(answerer.Seen()[0].text, "File corrupted");
            continue;
        }
        const Bytes saved = SaveToBytes(loaded.score);
        const Bytes second = ReadAndSave(saved);
        ASSERT_FALSE(second.empty());
        // Numbered afresh in the saver's order, the objects keep their count and their fields.
        EXPECT_EQ(second.size(), saved.size());
        EXPECT_EQ(ReadAndSave(second), second);
    }
}
