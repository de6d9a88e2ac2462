// Whole score files: a score built in code through save and load, the load on the progress worker, copies of
// scores and parts, and the refusal of files of other versions and of damaged files.
#include "Source/IO/ENFLoader.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Score.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace nv;
using namespace nvtest;

namespace {

class ScoreFileTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }

    SyncLoads m_sync;
};

// The position of the first record with the tag after the file header, or npos.
size_t FindRecord(const Bytes& bytes, const char (&tag)[5], size_t from = 6) {
    size_t at = from;
    while (at + 10 <= bytes.size()) {
        if (std::equal(tag, tag + 4, bytes.begin() + static_cast<long>(at)))
            return at;
        at += (size_t(bytes[at + 4]) << 8) | bytes[at + 5];
    }
    return std::string::npos;
}

void PutU16(Bytes& bytes, size_t at, unsigned value) {
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value);
}

void PutU32(Bytes& bytes, size_t at, unsigned value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * (3 - i)));
}

unsigned GetU32(const Bytes& bytes, size_t at) {
    unsigned value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | bytes[at + static_cast<size_t>(i)];
    return value;
}

} // namespace

TEST_F(ScoreFileTest, AScoreBuiltInCodeReadsBackWithItsStructureAndWritesTheSameBytes) {
    CTestScoreDocument doc0;
    CScore built;
    built.CreateScoreEmpty(&doc0);
    BuildTestScore(built);
    const Bytes first = SaveToBytes(built);

    CTestScoreDocument doc1;
    CScore loaded;
    ASSERT_TRUE(LoadFromBytes(loaded, doc1, first));
    EXPECT_EQ(Describe(loaded, false), Describe(built, false));
    const Bytes second = SaveToBytes(loaded);
    // Objects are numbered afresh in stream order, so only the ids differ from the first file.
    EXPECT_EQ(second.size(), first.size());

    CTestScoreDocument doc2;
    CScore again;
    ASSERT_TRUE(LoadFromBytes(again, doc2, second));
    EXPECT_EQ(SaveToBytes(again), second);
    EXPECT_EQ(Describe(again, true), Describe(loaded, true));

    // The loaded score has the shape it was given.
    ASSERT_EQ(loaded.GetNumOfParts(), 2);
    EXPECT_EQ(loaded.GetPart(0)->GetIndex(), 0);
    EXPECT_EQ(loaded.GetPart(1)->GetIndex(), 1);
    EXPECT_EQ(loaded.GetPart(0)->GetSystemManager()->GetNumOfStaffs(), 2);
    EXPECT_EQ(loaded.GetPart(1)->GetSystemManager()->GetNumOfStaffs(), 1);
    CSystemManager* manager = loaded.GetPart(0)->GetSystemManager();
    ASSERT_EQ(manager->GetNumOfSystems(), 4);
    for (int b = 0; b < 4; ++b) {
        EXPECT_EQ(manager->GetSystemRef(static_cast<size_t>(b))->GetBeginingBarlineNumber(), b + 1);
        EXPECT_EQ(manager->GetSystemRef(static_cast<size_t>(b))->GetFavouriteWidth(), CSystem::kDefaultWidth + 100 * b);
    }
    EXPECT_EQ(manager->GetSystemRef(0)->GetEndBarline(), manager->GetSystemRef(1)->GetBeginBarline());
    EXPECT_EQ(manager->GetSystemRef(0)->GetMeasureRef(0)->GetNumChunks(), 2);
    ENF_DURATION duration{};
    int dots = 0, bpm = 0;
    loaded.GetDefaultTempo(duration, dots, bpm);
    EXPECT_EQ(duration, ENF_DURATION_HALF);
    EXPECT_EQ(dots, 1);
    EXPECT_EQ(bpm, 72);
    EXPECT_EQ(loaded.GetScoreParam(CScore::spPageImageSync), 1);
    EXPECT_EQ(loaded.GetTitle(), "Sonatina");

    // Fresh ids from the document's generator, in stream order: the first part record is the first object.
    EXPECT_EQ(loaded.GetPart(0)->GetID(), 1u);
    EXPECT_EQ(doc1.m_IDGen.GetCounter(), doc2.m_IDGen.GetCounter());
}

// A measure counts the lyric lines of its events when the file is read, not only when a syllable is typed.
TEST_F(ScoreFileTest, LoadedMeasuresCountTheirEventsLyricLines) {
    CTestScoreDocument doc0;
    CScore built;
    built.CreateScoreEmpty(&doc0);
    BuildTestScore(built);
    CMeasure* measure = built.GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    auto* second = static_cast<CVerticalEventChunk*>(measure->GetLastChunk(CVerticalEventChunk::kTag));
    ASSERT_NE(second, nullptr);
    second->SetLyricLineDirect(CLyricSyllabe(CString("la"), ' ', 2), 2);
    ASSERT_EQ(measure->GetNumLyricLines(), 3);

    CTestScoreDocument doc1;
    CScore loaded;
    ASSERT_TRUE(LoadFromBytes(loaded, doc1, SaveToBytes(built)));
    const CSystemManager* manager = loaded.GetPart(0)->GetSystemManager();
    EXPECT_EQ(manager->GetSystemRef(0)->GetMeasureRef(0)->GetNumLyricLines(), 3);
    EXPECT_EQ(manager->GetSystemRef(0)->GetMeasureRef(1)->GetNumLyricLines(), 0);
}

TEST_F(ScoreFileTest, TheScoreRecordHoldsTheFieldsOfTheCurrentVersionInOrder) {
    CTestScoreDocument doc;
    CScore score;
    score.CreateScoreEmpty(&doc);
    AddTestPart(score, 1, 1, "P");
    const Bytes bytes = SaveToBytes(score);
    const unsigned partId = score.GetPart(0)->GetID();

    const Bytes head = Concat({FileHeader(586), BigEndian(CScore::kTag, 4)});
    ASSERT_GT(bytes.size(), 22u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 10), head);
    const size_t length = (size_t(bytes[10]) << 8) | bytes[11];
    // Id 0, one part id, an empty title and composer, a quarter at 100 without dots.
    EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.begin() + 33), Concat({BigEndian(0, 4),
                                                                     BigEndian(1, 2),
                                                                     BigEndian(partId, 4),
                                                                     {3, 0, 0},
                                                                     {3, 0, 0},
                                                                     BigEndian(4, 2),
                                                                     {0},
                                                                     BigEndian(100, 2)}));
    // The record ends with the drum-track part id (none), 64 unset volumes, pan 64, volume 100 and the flag.
    Bytes tail = BigEndian(0, 4);
    for (int i = 0; i < 64; ++i)
        tail = Concat({tail, {0xFF, 0xFF}});
    tail = Concat({tail, BigEndian(64, 4), BigEndian(100, 4), {0}});
    const size_t end = 6 + length;
    ASSERT_GE(end, tail.size());
    EXPECT_EQ(Bytes(bytes.begin() + static_cast<long>(end - tail.size()), bytes.begin() + static_cast<long>(end)),
              tail);
    EXPECT_EQ(FindRecord(bytes, "part"), end);
}

TEST_F(ScoreFileTest, LoadingRunsOnTheWorkerUnderTheProgressWindow) {
    // A window runner that only looks at what the window would show and waits for the work.
    class WatchingRunner : public IProgressWindowRunner {
    public:
        bool RunModal(CProgressInterface& progress) override {
            message = progress.GetState().GetMessage().GetString();
            while (!progress.GetState().IsDone())
                std::this_thread::yield();
            workerThread = true;
            return true;
        }
        bool RunModal(CMultithreadProgressInterface&) override { return false; }
        std::string message;
        bool workerThread = false;
    } runner;

    CTestScoreDocument doc0;
    CScore built;
    built.CreateScoreEmpty(&doc0);
    BuildTestScore(built);
    TestFile file(SaveToBytes(built), QStringLiteral("Sonatina.enf"));

    CProgressInterface::sWorkSyncAndDontShowProgress = false;
    IProgressWindowRunner* old = SetProgressWindowRunner(&runner);
    CTestScoreDocument doc;
    CScore score;
    const bool loaded = LoadFromFile(score, doc, file.Path());
    SetProgressWindowRunner(old);
    CProgressInterface::sWorkSyncAndDontShowProgress = true;

    ASSERT_TRUE(loaded);
    EXPECT_TRUE(runner.workerThread);
    EXPECT_EQ(runner.message, "Loading file\nSonatina.enf\nplease wait...");
    EXPECT_EQ(Describe(score, false), Describe(built, false));
}

TEST_F(ScoreFileTest, FilesOfOtherVersionsAreRefused) {
    CTestScoreDocument doc0;
    CScore built;
    built.CreateScoreEmpty(&doc0);
    AddTestPart(built, 1, 1, "P");
    const Bytes good = SaveToBytes(built);

    for (unsigned version : {587u, 600u, 511u}) {
        SCOPED_TRACE(version);
        Bytes bytes = good;
        PutU16(bytes, 4, version);
        ModalAnswerer answerer;
        answerer.Answer(QMessageBox::Ok);
        CTestScoreDocument doc;
        CScore score;
        EXPECT_FALSE(LoadFromBytes(score, doc, bytes));
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].text, "Incorrect file version");
        EXPECT_EQ(answerer.Seen()[0].icon, QMessageBox::Critical);
        EXPECT_EQ(score.GetNumOfParts(), 0);
    }

    // Another magic is refused without a word; "EMNF" reads like "ENF ".
    Bytes other = good;
    other[0] = 'X';
    CTestScoreDocument doc;
    CScore score;
    ModalAnswerer answerer;
    EXPECT_FALSE(LoadFromBytes(score, doc, other));
    EXPECT_TRUE(answerer.Seen().empty());
    Bytes emnf = good;
    emnf[1] = 'M';
    emnf[2] = 'N';
    emnf[3] = 'F';
    CTestScoreDocument doc2;
    CScore score2;
    EXPECT_TRUE(LoadFromBytes(score2, doc2, emnf));
    EXPECT_EQ(score2.GetNumOfParts(), 1);
}

TEST_F(ScoreFileTest, DamagedFilesAreReportedAndLeaveNothingBehind) {
    CTestScoreDocument doc0;
    CScore built;
    built.CreateScoreEmpty(&doc0);
    BuildTestScore(built);
    const Bytes good = SaveToBytes(built);
    const size_t scoreRecordLength = (size_t(good[10]) << 8) | good[11];
    const size_t partIds = 6 + 10 + 2; // after the score record's header and the part count
    const size_t firstPart = FindRecord(good, "part");
    const size_t firstStaff = FindRecord(good, "staf");
    const size_t firstMeasure = FindRecord(good, "meas");
    ASSERT_NE(firstMeasure, std::string::npos);

    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    {
        Bytes b = good;
        PutU16(b, firstMeasure + 4, 0);
        cases.push_back({"a record of length 0", b});
    }
    {
        Bytes b = good;
        PutU16(b, firstMeasure + 4, 5);
        cases.push_back({"a record shorter than its header", b});
    }
    {
        Bytes b(good.begin(), good.end() - 3);
        cases.push_back({"a last record that runs past the end", b});
    }
    {
        Bytes b(good.begin(), good.begin() + static_cast<long>(6 + scoreRecordLength - 20));
        cases.push_back({"a file cut inside the score record", b});
    }
    {
        Bytes b = good;
        PutU32(b, partIds + 4, GetU32(b, partIds));
        cases.push_back({"a part id listed twice", b});
    }
    {
        Bytes b = good;
        PutU32(b, partIds + 4, 0x7777);
        cases.push_back({"a part id without a part record", b});
    }
    {
        Bytes b = good;
        PutU32(b, firstStaff + 6, 0x7778);
        cases.push_back({"a staff row that no part lists (and a listed row without record)", b});
    }
    {
        Bytes b = good;
        PutU32(b, firstPart + 6, GetU32(b, partIds + 4));
        cases.push_back({"two part records with one id", b});
    }
    {
        Bytes b = good;
        const size_t secondMeasure = FindRecord(b, "meas", firstMeasure + 1);
        PutU32(b, secondMeasure + 6, GetU32(b, firstMeasure + 6));
        cases.push_back({"two measure records with one id", b});
    }
    {
        Bytes b = good;
        // The default tempo's note value: 0 is no note value.
        const size_t tempo = partIds + 8 + (3 + 8) + (3 + 11); // after the two ids, the title and the composer
        PutU16(b, tempo, 0);
        cases.push_back({"a default tempo of no note value", b});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModalAnswerer answerer;
        answerer.Answer(QMessageBox::Ok);
        CTestScoreDocument doc;
        CScore score;
        EXPECT_FALSE(LoadFromBytes(score, doc, c.bytes));
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].text, "File corrupted");
        EXPECT_EQ(score.GetNumOfParts(), 0);
        EXPECT_EQ(score.GetDrumTrackPart(), nullptr);
    }
}

// A clef is reached through the measure that lists it, but names another measure as its own: no measure takes
// it, so after connecting it belongs to nothing, and the file contradicts itself.
TEST_F(ScoreFileTest, ASymbolThatNoMeasureTakesIsReportedAndLeavesNothingBehind) {
    CTestScoreDocument doc0;
    CScore built;
    built.CreateScoreEmpty(&doc0);
    BuildTestScore(built);
    CMeasure* measure = built.GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    ASSERT_TRUE(measure->InsertChunk(new CClefChunk(doc0.m_IDGen.GetNewID())));
    Bytes bytes = SaveToBytes(built);
    const size_t clef = FindRecord(bytes, "clef");
    ASSERT_NE(clef, std::string::npos);
    ASSERT_EQ(GetU32(bytes, clef + 10), measure->GetID());
    const CMeasure* other = built.GetPart(0)->GetSystemManager()->GetSystemRef(1)->GetMeasureRef(0);
    PutU32(bytes, clef + 10, other->GetID());

    ModalAnswerer answerer;
    answerer.Answer(QMessageBox::Ok);
    CTestScoreDocument doc;
    CScore score;
    EXPECT_FALSE(LoadFromBytes(score, doc, bytes));
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].text, "File corrupted");
    EXPECT_EQ(score.GetNumOfParts(), 0);
}

// An event that names another measure than the one listing it is taken by neither: it removes itself, with its
// rest, when loading finishes, and the rest of the file loads.
TEST_F(ScoreFileTest, AnEventThatNoMeasureTakesRemovesItselfAndTheFileLoads) {
    CTestScoreDocument doc0;
    CScore built;
    built.CreateScoreEmpty(&doc0);
    BuildTestScore(built);
    const CMeasure* measure = built.GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    const size_t events = measure->GetChunks().size();
    ASSERT_EQ(events, 2u);
    Bytes bytes = SaveToBytes(built);
    const size_t event = FindRecord(bytes, "vert");
    ASSERT_NE(event, std::string::npos);
    ASSERT_EQ(GetU32(bytes, event + 10), measure->GetID());
    const CMeasure* other = built.GetPart(0)->GetSystemManager()->GetSystemRef(1)->GetMeasureRef(0);
    PutU32(bytes, event + 10, other->GetID());

    ModalAnswerer answerer; // a refusal would wait for its message box
    answerer.Answer(QMessageBox::Ok);
    CTestScoreDocument doc;
    CScore score;
    ASSERT_TRUE(LoadFromBytes(score, doc, bytes));
    EXPECT_TRUE(answerer.Seen().empty());
    const CSystemManager* manager = score.GetPart(0)->GetSystemManager();
    EXPECT_EQ(manager->GetSystemRef(0)->GetMeasureRef(0)->GetChunks().size(), events - 1);
    EXPECT_EQ(manager->GetSystemRef(1)->GetMeasureRef(0)->GetChunks().size(), 0u);
}

TEST_F(ScoreFileTest, RecordsThatNothingReferesToAreDropped) {
    CTestScoreDocument doc0;
    CScore built;
    built.CreateScoreEmpty(&doc0);
    BuildTestScore(built);
    const Bytes good = SaveToBytes(built);
    CTestScoreDocument doc1;
    CScore reference;
    ASSERT_TRUE(LoadFromBytes(reference, doc1, good));

    // A measure record, a vertical event and an unknown record that no other record names.
    const Bytes extra =
        Concat({Record(CMeasure::kTag, 0x9999, Bytes(40, 0)), Record(CVerticalEventChunk::kTag, 0x9998, Bytes(60, 0)),
                Record(MakeTag("zzzz"), 1, {1, 2})});
    CTestScoreDocument doc2;
    CScore score;
    ASSERT_TRUE(LoadFromBytes(score, doc2, Concat({good, extra})));
    EXPECT_EQ(Describe(score, false), Describe(reference, false));
    EXPECT_EQ(SaveToBytes(score), SaveToBytes(reference));
}

TEST_F(ScoreFileTest, ASavedDrumTrackPartIdFindsItsPartOrNone) {
    CTestScoreDocument doc0;
    CScore built;
    built.CreateScoreEmpty(&doc0);
    BuildTestScore(built);
    CDrumPatternList patterns;
    patterns.Add(CString("Rock"), 2);
    built.SetDrumPatternList(&patterns, built.GetPart(1));
    const Bytes bytes = SaveToBytes(built);

    CTestScoreDocument doc;
    CScore score;
    ASSERT_TRUE(LoadFromBytes(score, doc, bytes));
    EXPECT_EQ(score.GetDrumTrackPart(), score.GetPart(1));
    EXPECT_TRUE(score.GetDrumPatternList() == patterns);

    // An id that no part carries leaves the score without a drum-track part.
    Bytes other = bytes;
    const size_t partRecord = FindRecord(other, "part");
    const size_t drumPartId = partRecord - 1 - 4 - 4 - 64 * 2 - 4;
    ASSERT_EQ(GetU32(other, drumPartId), built.GetPart(1)->GetID());
    PutU32(other, drumPartId, 0x5555);
    CTestScoreDocument doc2;
    CScore score2;
    ASSERT_TRUE(LoadFromBytes(score2, doc2, other));
    EXPECT_EQ(score2.GetDrumTrackPart(), nullptr);
}

TEST_F(ScoreFileTest, ACopyOfAScoreIsEqualWithFreshIds) {
    CTestScoreDocument doc;
    CScore score;
    score.CreateScoreEmpty(&doc);
    BuildTestScore(score);
    score.GetTextStyles().AddRecogStyle(14, false);
    CDrumPatternList patterns;
    patterns.Add(CString("Rock"), 0);
    score.SetDrumPatternList(&patterns, score.GetPart(0));

    CTestScoreDocument target;
    target.m_IDGen.SetCounter(500);
    std::unique_ptr<CScore> copy(score.Clone(&target, nullptr));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetDocument(), &target);
    EXPECT_EQ(Describe(*copy, false), Describe(score, false));
    EXPECT_TRUE(copy->GetTextStyles() == score.GetTextStyles());
    EXPECT_TRUE(copy->GetVoices() == score.GetVoices());
    EXPECT_TRUE(copy->GetDrumPatternList() == score.GetDrumPatternList());
    EXPECT_EQ(copy->GetDrumTrackPart(), copy->GetPart(0));
    EXPECT_EQ(copy->GetLeftVolume(0), CScore::kVolumeNotSet);
    // Every id of the copy is fresh, from the target's generator onward.
    CScoreObjectList objects;
    copy->AddToList(objects);
    ASSERT_FALSE(objects.empty());
    for (const CScoreObject* object : objects)
        EXPECT_GT(object->GetID(), 500u);
    EXPECT_EQ(target.m_IDGen.GetCounter(), 500u + objects.size());

    // One part alone; a second copy into the same score numbers on.
    const unsigned before = target.m_IDGen.GetCounter();
    std::unique_ptr<CPart> part(score.GetPart(1)->Clone(copy.get()));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->GetScore(), nullptr);
    EXPECT_GT(part->GetID(), before);
    EXPECT_EQ(part->GetSystemManager()->GetNumOfSystems(), 4);

    std::unique_ptr<CScore> single(score.Clone(&target, score.GetPart(1)));
    ASSERT_TRUE(single);
    ASSERT_EQ(single->GetNumOfParts(), 1);
    EXPECT_EQ(single->GetPart(0)->GetName(), "Violin");
    EXPECT_EQ(single->GetDrumTrackPart(), nullptr);
}

TEST_F(ScoreFileTest, SelectedOnlyWritesTheMarkedPartsWhole) {
    CTestScoreDocument doc;
    CScore score;
    score.CreateScoreEmpty(&doc);
    BuildTestScore(score);

    CENFSaver none{CString()};
    ASSERT_TRUE(score.Save(none, true));
    const Bytes noneBytes = SavedBytes(none);
    EXPECT_EQ(Bytes(noneBytes.begin() + 16, noneBytes.begin() + 18), BigEndian(0, 2));
    EXPECT_EQ(FindRecord(noneBytes, "part"), std::string::npos);

    score.GetPart(1)->ToCopy(true);
    CENFSaver marked{CString()};
    ASSERT_TRUE(score.Save(marked, true));
    const Bytes markedBytes = SavedBytes(marked);
    EXPECT_EQ(Bytes(markedBytes.begin() + 16, markedBytes.begin() + 22),
              Concat({BigEndian(1, 2), BigEndian(score.GetPart(1)->GetID(), 4)}));
    CTestScoreDocument doc2;
    CScore loaded;
    ASSERT_TRUE(LoadFromBytes(loaded, doc2, markedBytes));
    ASSERT_EQ(loaded.GetNumOfParts(), 1);
    EXPECT_EQ(loaded.GetPart(0)->GetSystemManager()->GetNumOfSystems(), 4);
}

TEST_F(ScoreFileTest, ARefusedSaveLeavesThePreviousFileAsItWas) {
    CTestScoreDocument doc;
    CScore score;
    score.CreateScoreEmpty(&doc);
    BuildTestScore(score);
    QTemporaryDir dir;
    const CString path(dir.filePath(QStringLiteral("kept.enf")));
    {
        CENFSaver saver(path);
        ASSERT_TRUE(score.Save(saver, false));
        ASSERT_TRUE(saver.SaveToDisk());
    }
    QFile before(static_cast<QString>(path));
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray kept = before.readAll();
    before.close();

    // A part name longer than a string of the format can hold.
    score.GetPart(0)->SetNameDirect(CString(std::string(70000, 'x').c_str()));
    CENFSaver saver(path);
    EXPECT_FALSE(score.Save(saver, false));
    EXPECT_FALSE(saver.SaveToDisk());
    QFile after(static_cast<QString>(path));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), kept);
}
