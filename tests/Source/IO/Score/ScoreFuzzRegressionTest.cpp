// Score files found by the whole-file fuzzer to break the reader once. Each must load or fail cleanly; one that
// loads must save, read back and save the same bytes again.
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestResources.h"

#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TieChunk.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace nv;
using namespace nvtest;

namespace score_fuzz_regression_test {

// Every tie the loaded model keeps joins two notes that stems hold, and both notes know it: a tie whose note went
// while the file was finished would be saved without that note and lost on the next load.
void ExpectTiesWhole(const CScore& score) {
    for (const CPart* part : score.GetParts()) {
        const CSystemManager* manager = part->GetSystemManager();
        for (int row = 0; row < manager->GetNumOfStaffs(); ++row)
            for (const CLongChunkData* span : manager->GetStaffRef(row)->GetLongChunks()) {
                const auto* tie = dynamic_cast<const CTieChunkData*>(span);
                if (!tie)
                    continue;
                SCOPED_TRACE(testing::Message() << "tie " << tie->GetID());
                const CNoteChunk* start = tie->GetStartNote();
                const CNoteChunk* end = tie->GetEndNote();
                ASSERT_TRUE(start && end);
                EXPECT_EQ(start->GetTie(1), tie);
                EXPECT_EQ(end->GetTie(0), tie);
                for (const CNoteChunk* note : {start, end})
                    EXPECT_TRUE(note->GetStem() && note->GetStem()->GetNotes().GetPosNum(note) >= 0);
            }
    }
}

} // namespace score_fuzz_regression_test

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
        score_fuzz_regression_test::ExpectTiesWhole(loaded.score);
        const Bytes saved = SaveToBytes(loaded.score);
        const Bytes second = ReadAndSave(saved);
        ASSERT_FALSE(second.empty());
        // Numbered afresh in the saver's order, the objects keep their count and their fields.
        EXPECT_EQ(second.size(), saved.size());
        EXPECT_EQ(ReadAndSave(second), second);
    }
}
