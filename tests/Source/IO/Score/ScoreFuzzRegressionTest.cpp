// Score files found by the whole-file fuzzer to break the reader once. Each must load or fail cleanly; one that
// loads must save, read back and save the same bytes again.
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordWalk.h"
#include "tests/support/TestResources.h"

#include "Source/Score/BeamChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TieChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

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

// The records of a saved file, tag and length, in order: two saves of one model hold the same records when only
// the ids of their objects differ (a damaged file's first save keeps the ids it was read with, less the objects
// it dropped; the next load numbers them afresh).
std::vector<std::pair<std::string, size_t>> RecordShapes(const Bytes& file) {
    std::vector<std::pair<std::string, size_t>> shapes;
    for (const CRecordAt& record : WalkAllRecords(file, kFileHeaderSize))
        shapes.emplace_back(record.tag, record.length);
    return shapes;
}

// A file that loads reaches its lasting form on that load: saved, read back and saved again it holds the same
// records, and from then on saving and reading change nothing.
void ExpectSettledOnLoad(const Bytes& first) {
    const Bytes second = ReadAndSave(first);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(RecordShapes(second), RecordShapes(first));
    EXPECT_EQ(ReadAndSave(second), second);
}

// A bar of one row holding three eighths beamed together (the first three of the bar) and a dotted half, as the
// program writes it.
Bytes ThreeBeamedEighths(CDocScore& built) {
    CPart* part = AddTestPart(built.score, 1, 1, "Flute");
    CMeasure* measure = part->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    CScoreIdGenerator& ids = built.doc.m_IDGen;
    std::vector<CDurationChunk*> stems;
    const std::pair<int, ENF_DURATION> events[] = {
        {0, ENF_DURATION_EIGHTH}, {4096, ENF_DURATION_EIGHTH}, {8192, ENF_DURATION_EIGHTH}, {12288, ENF_DURATION_HALF}};
    for (const auto& [position, duration] : events) {
        auto* event = new CVerticalEventChunk(ids.GetNewID());
        event->SetLogicalPos(position);
        EXPECT_TRUE(measure->InsertChunk(event));
        auto* stem = new CStemChunk(ids.GetNewID(), duration, duration == ENF_DURATION_HALF ? 1 : 0);
        int slot = 0;
        EXPECT_TRUE(event->InsertStem(stem, slot));
        EXPECT_TRUE((new CNoteChunk(ids.GetNewID(), 0x88001 + position / 4096, ACC_NONE))->InsertSelf(stem));
        stems.push_back(stem);
    }
    measure->SetupTimePositions(false);
    CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, measure->GetStaff());
    EXPECT_NE(beam, nullptr);
    for (size_t i = 0; beam && i < 3; ++i)
        beam->AssociateDirect(stems[i]);
    if (beam)
        beam->GetPitchesFromStems(nullptr);
    return FileOf(built.score);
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
            EXPECT_EQ(answerer.Seen()[0].text.section('\n', 1), "File corrupted"); // after the line naming the file
            continue;
        }
        score_fuzz_regression_test::ExpectTiesWhole(loaded.score);
        score_fuzz_regression_test::ExpectSettledOnLoad(SaveToBytes(loaded.score));
    }
}

// The spans seed without its tuplet's first event (the event record after the tuplet's begin anchor, with its stem
// and note, or the event record alone): the tuplet is left over the second eighth, and the file settles on its
// first load.
TEST_F(ScoreFuzzRegressionTest, ATupletWithoutItsFirstEventSettlesOnItsFirstLoad) {
    const QByteArray read = ReadAll(QString::fromUtf8(FixturePath("enf/seed-spans.enf")));
    const Bytes seed(read.begin(), read.end());
    const std::vector<CRecordAt> records = WalkAllRecords(seed, kFileHeaderSize);
    const auto anchor =
        std::find_if(records.begin(), records.end(), [](const CRecordAt& r) { return r.tag == "tup["; });
    ASSERT_NE(anchor, records.end());
    const auto event = std::find_if(anchor, records.end(), [](const CRecordAt& r) { return r.tag == "vert"; });
    ASSERT_NE(event, records.end());
    auto after = event + 1;
    while (after != records.end() && (after->tag == "stem" || after->tag == "note"))
        ++after;
    ASSERT_NE(after, records.end());
    for (const size_t end : {event->End(), after->offset}) {
        SCOPED_TRACE(end == event->End() ? "the event alone" : "the event with its stem and note");
        Bytes damaged(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(event->offset));
        damaged.insert(damaged.end(), seed.begin() + static_cast<std::ptrdiff_t>(end), seed.end());
        ModalAnswerer answerer;
        answerer.Answer(QMessageBox::Ok);
        CDocScore loaded;
        ASSERT_TRUE(loaded.Load(damaged));
        EXPECT_TRUE(answerer.Seen().empty());
        score_fuzz_regression_test::ExpectSettledOnLoad(SaveToBytes(loaded.score));
    }
}

// A beam of three stems one of whose events is missing from the file: the stem without its event goes when the file
// is finished, after the row built the beam's pieces over all three. The beam keeps the two stems left and its
// pieces are built again over them, so that the first save is already the lasting one.
TEST_F(ScoreFuzzRegressionTest, ABeamThatLosesAStemWhileTheFileIsFinishedSettlesOnItsFirstLoad) {
    const Bytes seed = score_fuzz_regression_test::ThreeBeamedEighths(built);
    ASSERT_FALSE(seed.empty());
    const std::vector<CRecordAt> events = RecordsTagged(WalkAllRecords(seed, kFileHeaderSize), "vert");
    ASSERT_EQ(events.size(), 4u);
    for (size_t lost = 0; lost < 3; ++lost) {
        SCOPED_TRACE(testing::Message() << "without the event of stem " << lost);
        Bytes damaged(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(events[lost].offset));
        damaged.insert(damaged.end(), seed.begin() + static_cast<std::ptrdiff_t>(events[lost].End()), seed.end());
        ModalAnswerer answerer;
        answerer.Answer(QMessageBox::Ok);
        CDocScore loaded;
        ASSERT_TRUE(loaded.Load(damaged));
        EXPECT_TRUE(answerer.Seen().empty());
        const std::list<CLongChunkData*>& spans =
            loaded.score.GetPart(0)->GetSystemManager()->GetStaffRef(0)->GetLongChunks();
        ASSERT_EQ(spans.size(), 1u);
        ASSERT_EQ(spans.front()->GetTag(), CBeamChunkData::kTag);
        const auto* beam = static_cast<const CBeamChunkData*>(spans.front());
        EXPECT_EQ(beam->GetStems().size(), 2u);
        EXPECT_EQ(beam->GetPieces().size(), 1u);
        score_fuzz_regression_test::ExpectSettledOnLoad(SaveToBytes(loaded.score));
    }
}
