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
#include "tests/support/RecordWalk.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace nv;
using namespace nvtest;

namespace {

using ScoreFileTest = ScoreFileFixture;

// Where the score record's fields start that follow its id list: the list is a 16-bit count and 32-bit ids.
size_t AfterPartIds(const Bytes& file) {
    const size_t partIds = FindRecord(file, "scor") + nvtest::kRecordHeaderSize;
    return partIds + 2 + 4 * ((size_t(file[partIds]) << 8) | file[partIds + 1]);
}

} // namespace

TEST_F(ScoreFileTest, AScoreBuiltInCodeReadsBackWithItsStructureAndWritesTheSameBytes) {
    const Bytes first = SaveTestScore();

    CDocScore read;
    ASSERT_TRUE(read.Load(first));
    CScore& loaded = read.score;
    EXPECT_EQ(Describe(loaded, false), Describe(built.score, false));
    const Bytes second = SaveToBytes(loaded);
    // Objects are numbered afresh in stream order, so only the ids differ from the first file.
    EXPECT_EQ(second.size(), first.size());

    CDocScore again;
    ASSERT_TRUE(again.Load(second));
    EXPECT_EQ(SaveToBytes(again.score), second);
    EXPECT_EQ(Describe(again.score, true), Describe(loaded, true));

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
    EXPECT_EQ(DefaultTempo(loaded), std::make_tuple(ENF_DURATION_HALF, 1, 72));
    EXPECT_EQ(loaded.GetScoreParam(CScore::spPageImageSync), 1);
    EXPECT_EQ(loaded.GetTitle(), "Sonatina");

    // Fresh ids from the document's generator, in stream order: the first part record is the first object.
    EXPECT_EQ(loaded.GetPart(0)->GetID(), 1u);
    EXPECT_EQ(read.doc.m_IDGen.GetCounter(), again.doc.m_IDGen.GetCounter());
}

// A measure counts the lyric lines of its events when the file is read, not only when a syllable is typed.
TEST_F(ScoreFileTest, LoadedMeasuresCountTheirEventsLyricLines) {
    BuildTestScore(built.score);
    CMeasure* measure = built.score.GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    auto* second = static_cast<CVerticalEventChunk*>(measure->GetLastChunk(CVerticalEventChunk::kTag));
    ASSERT_NE(second, nullptr);
    second->SetLyricLineDirect(CLyricSyllabe(CString("la"), ' ', 2), 2);
    ASSERT_EQ(measure->GetNumLyricLines(), 3);

    CDocScore loaded;
    ASSERT_TRUE(loaded.Load(SaveToBytes(built.score)));
    const CSystemManager* manager = loaded.score.GetPart(0)->GetSystemManager();
    EXPECT_EQ(manager->GetSystemRef(0)->GetMeasureRef(0)->GetNumLyricLines(), 3);
    EXPECT_EQ(manager->GetSystemRef(0)->GetMeasureRef(1)->GetNumLyricLines(), 0);
}

TEST_F(ScoreFileTest, TheScoreRecordHoldsTheFieldsOfTheCurrentVersionInOrder) {
    CScore& score = built.score;
    AddTestPart(score, 1, 1, "P");
    const Bytes bytes = SaveToBytes(score);
    const unsigned partId = score.GetPart(0)->GetID();

    const std::vector<CRecordAt> records = WalkRecords(bytes, kFileHeaderSize);
    ASSERT_GE(records.size(), 2u);
    const CRecordAt& scor = records[0];
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + kFileHeaderSize), FileHeader(586));
    EXPECT_EQ(scor.tag, "scor");
    EXPECT_EQ(scor.id, 0u);
    // One part id, an empty title and composer, a quarter at 100 without dots.
    const auto contents = bytes.begin() + static_cast<long>(scor.Contents());
    EXPECT_EQ(
        Bytes(contents, contents + 17),
        Concat({BigEndian(1, 2), BigEndian(partId, 4), {3, 0, 0}, {3, 0, 0}, BigEndian(4, 2), {0}, BigEndian(100, 2)}));
    // The record ends with the drum-track part id (none), 64 unset volumes, pan 64, volume 100 and the flag.
    Bytes tail = BigEndian(0, 4);
    for (int i = 0; i < 64; ++i)
        tail = Concat({tail, {0xFF, 0xFF}});
    tail = Concat({tail, BigEndian(64, 4), BigEndian(100, 4), {0}});
    const size_t end = scor.End();
    ASSERT_GE(scor.length, tail.size());
    EXPECT_EQ(Bytes(bytes.begin() + static_cast<long>(end - tail.size()), bytes.begin() + static_cast<long>(end)),
              tail);
    EXPECT_EQ(records[1].tag, "part");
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

    TestFile file(SaveTestScore(), QStringLiteral("Sonatina.enf"));

    CProgressInterface::sWorkSyncAndDontShowProgress = false;
    IProgressWindowRunner* old = SetProgressWindowRunner(&runner);
    CDocScore read;
    const bool loaded = read.LoadFile(file.Path());
    SetProgressWindowRunner(old);
    CProgressInterface::sWorkSyncAndDontShowProgress = true;

    ASSERT_TRUE(loaded);
    EXPECT_TRUE(runner.workerThread);
    EXPECT_EQ(runner.message, "Loading file\nSonatina.enf\nplease wait...");
    EXPECT_EQ(Describe(read.score, false), Describe(built.score, false));
}

TEST_F(ScoreFileTest, FilesOfOtherVersionsAreRefused) {
    AddTestPart(built.score, 1, 1, "P");
    const Bytes good = SaveToBytes(built.score);

    // Below 512 the file goes to the importer of the first generation, which can't read this body.
    for (unsigned version : {587u, 600u, 511u}) {
        SCOPED_TRACE(version);
        Bytes bytes = good;
        PutU16(bytes, 4, version);
        ModalAnswerer answerer;
        answerer.Answer(QMessageBox::Ok);
        CDocScore refused;
        EXPECT_FALSE(refused.Load(bytes));
        ASSERT_EQ(answerer.Seen().size(), 1u);
        // The file is named on the first line, the reason below it.
        EXPECT_EQ(answerer.Seen()[0].text.section('\n', 1),
                  version < 512 ? "File corrupted" : "Incorrect file version");
        EXPECT_EQ(answerer.Seen()[0].icon, QMessageBox::Critical);
        EXPECT_EQ(refused.score.GetNumOfParts(), 0);
    }

    // Another magic is refused without a word; "EMNF" reads like "ENF ".
    Bytes other = good;
    other[0] = 'X';
    CDocScore unknown;
    ModalAnswerer answerer;
    EXPECT_FALSE(unknown.Load(other));
    EXPECT_TRUE(answerer.Seen().empty());
    Bytes emnf = good;
    emnf[1] = 'M';
    emnf[2] = 'N';
    emnf[3] = 'F';
    CDocScore alike;
    EXPECT_TRUE(alike.Load(emnf));
    EXPECT_EQ(alike.score.GetNumOfParts(), 1);
}

TEST_F(ScoreFileTest, DamagedFilesAreReportedAndLeaveNothingBehind) {
    const Bytes good = SaveTestScore();
    const std::vector<CRecordAt> records = WalkAllRecords(good, kFileHeaderSize);
    ASSERT_FALSE(records.empty());
    const CRecordAt& scor = records.front();
    const size_t partIds = scor.Contents() + 2; // after the part count
    const size_t firstPart = FindRecord(good, "part");
    const size_t firstStaff = FindRecord(good, "staf");
    const size_t firstMeasure = FindRecord(good, "meas");
    const size_t secondMeasure = FindRecord(good, "meas", 1);
    ASSERT_NE(secondMeasure, std::string::npos);

    // The good file with one change.
    const auto patched = [&good](const std::function<void(Bytes&)>& change) {
        Bytes b = good;
        change(b);
        return b;
    };
    const auto cut = [&good](size_t size) { return Bytes(good.begin(), good.begin() + static_cast<long>(size)); };
    // The default tempo's note value (0 is no note value), after the title "Sonatina" and the composer
    // "A. Composer": an encoding byte, a 16-bit length and the bytes each.
    const size_t tempo = AfterPartIds(good) + (3 + 8) + (3 + 11);

    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"a record of length 0", patched([&](Bytes& b) { PutU16(b, firstMeasure + kRecordLengthAt, 0); })},
        {"a record shorter than its header", patched([&](Bytes& b) { PutU16(b, firstMeasure + kRecordLengthAt, 5); })},
        {"a last record that runs past the end", cut(good.size() - 3)},
        {"a file cut inside the score record", cut(scor.End() - 20)},
        {"a part id listed twice", patched([&](Bytes& b) { PutU32(b, partIds + 4, GetU32(b, partIds)); })},
        {"a part id without a part record", patched([&](Bytes& b) { PutU32(b, partIds + 4, 0x7777); })},
        {"a staff row that no part lists (and a listed row without record)",
         patched([&](Bytes& b) { PutU32(b, firstStaff + kRecordIdAt, 0x7778); })},
        {"two part records with one id",
         patched([&](Bytes& b) { PutU32(b, firstPart + kRecordIdAt, GetU32(b, partIds + 4)); })},
        {"two measure records with one id",
         patched([&](Bytes& b) { PutU32(b, secondMeasure + kRecordIdAt, GetU32(b, firstMeasure + kRecordIdAt)); })},
        {"a default tempo of no note value", patched([&](Bytes& b) { PutU16(b, tempo, 0); })},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRefusedAsCorrupted(c.bytes);
    }
}

// A clef is reached through the measure that lists it, but names another measure as its own: no measure takes
// it, so after connecting it belongs to nothing, and the file contradicts itself.
TEST_F(ScoreFileTest, ASymbolThatNoMeasureTakesIsReportedAndLeavesNothingBehind) {
    BuildTestScore(built.score);
    CMeasure* measure = built.score.GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    ASSERT_TRUE(measure->InsertChunk(new CClefChunk(built.doc.m_IDGen.GetNewID())));
    Bytes bytes = SaveToBytes(built.score);
    const size_t clef = FindRecord(bytes, "clef");
    ASSERT_NE(clef, std::string::npos);
    // The measure the clef names is the first field of its record.
    const size_t owner = clef + nvtest::kRecordHeaderSize;
    ASSERT_EQ(GetU32(bytes, owner), measure->GetID());
    const CMeasure* other = built.score.GetPart(0)->GetSystemManager()->GetSystemRef(1)->GetMeasureRef(0);
    PutU32(bytes, owner, other->GetID());
    ExpectRefusedAsCorrupted(bytes);
}

// An event that names another measure than the one listing it is taken by neither: it removes itself, with its
// rest, when loading finishes, and the rest of the file loads.
TEST_F(ScoreFileTest, AnEventThatNoMeasureTakesRemovesItselfAndTheFileLoads) {
    BuildTestScore(built.score);
    const CMeasure* measure = built.score.GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    const size_t events = measure->GetChunks().size();
    ASSERT_EQ(events, 2u);
    Bytes bytes = SaveToBytes(built.score);
    const size_t event = FindRecord(bytes, "vert");
    ASSERT_NE(event, std::string::npos);
    // The measure the event names is the first field of its record.
    const size_t owner = event + nvtest::kRecordHeaderSize;
    ASSERT_EQ(GetU32(bytes, owner), measure->GetID());
    const CMeasure* other = built.score.GetPart(0)->GetSystemManager()->GetSystemRef(1)->GetMeasureRef(0);
    PutU32(bytes, owner, other->GetID());

    ModalAnswerer answerer; // a refusal would wait for its message box
    answerer.Answer(QMessageBox::Ok);
    CDocScore loaded;
    ASSERT_TRUE(loaded.Load(bytes));
    EXPECT_TRUE(answerer.Seen().empty());
    const CSystemManager* manager = loaded.score.GetPart(0)->GetSystemManager();
    EXPECT_EQ(manager->GetSystemRef(0)->GetMeasureRef(0)->GetChunks().size(), events - 1);
    EXPECT_EQ(manager->GetSystemRef(1)->GetMeasureRef(0)->GetChunks().size(), 0u);
}

TEST_F(ScoreFileTest, RecordsThatNothingReferesToAreDropped) {
    const Bytes good = SaveTestScore();
    CDocScore reference;
    ASSERT_TRUE(reference.Load(good));

    // A measure record, a vertical event and an unknown record that no other record names.
    const Bytes extra =
        Concat({Record(CMeasure::kTag, 0x9999, Bytes(40, 0)), Record(CVerticalEventChunk::kTag, 0x9998, Bytes(60, 0)),
                Record(MakeTag("zzzz"), 1, {1, 2})});
    CDocScore extended;
    ASSERT_TRUE(extended.Load(Concat({good, extra})));
    EXPECT_EQ(Describe(extended.score, false), Describe(reference.score, false));
    EXPECT_EQ(SaveToBytes(extended.score), SaveToBytes(reference.score));
}

// Which records the parts lead to doesn't depend on their order: in reverse order every record comes before the
// records that refer to it, and none is dropped. Records that nothing refers to put first are dropped as well.
TEST_F(ScoreFileTest, RecordsInAnyOrderAreReachedFromTheParts) {
    const Bytes good = SaveTestScore();
    CDocScore reference;
    ASSERT_TRUE(reference.Load(good));
    const std::vector<CRecordAt> records = WalkAllRecords(good, kFileHeaderSize);
    ASSERT_GT(records.size(), 2u);

    const Bytes unreferenced =
        Concat({Record(CMeasure::kTag, 0x9999, Bytes(40, 0)), Record(CVerticalEventChunk::kTag, 0x9998, Bytes(60, 0))});
    for (const bool withUnreferenced : {false, true}) {
        SCOPED_TRACE(withUnreferenced);
        // The score record first, as the loader wants it; then its objects' records.
        Bytes reordered(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(records.front().End()));
        if (withUnreferenced)
            reordered = Concat({reordered, unreferenced});
        for (auto record = records.rbegin(); record + 1 != records.rend(); ++record)
            reordered = Concat({reordered, RecordBytes(good, *record)});
        CDocScore loaded;
        ASSERT_TRUE(loaded.Load(reordered));
        EXPECT_EQ(Describe(loaded.score, false), Describe(reference.score, false));
    }
}

TEST_F(ScoreFileTest, ASavedDrumTrackPartIdFindsItsPartOrNone) {
    BuildTestScore(built.score);
    CDrumPatternList patterns;
    patterns.Add(CString("Rock"), 2);
    built.score.SetDrumPatternList(&patterns, built.score.GetPart(1));
    const Bytes bytes = SaveToBytes(built.score);

    CDocScore loaded;
    ASSERT_TRUE(loaded.Load(bytes));
    EXPECT_EQ(loaded.score.GetDrumTrackPart(), loaded.score.GetPart(1));
    EXPECT_TRUE(loaded.score.GetDrumPatternList() == patterns);

    // An id that no part carries leaves the score without a drum-track part. The score record ends with the
    // drum-track part id, 64 16-bit volumes, the 32-bit pan and volume and a flag byte.
    Bytes other = bytes;
    const CRecordAt scor = WalkRecords(other, kFileHeaderSize).at(0);
    ASSERT_EQ(scor.tag, "scor");
    const size_t drumPartId = scor.End() - 1 - 4 - 4 - 64 * 2 - 4;
    ASSERT_EQ(GetU32(other, drumPartId), built.score.GetPart(1)->GetID());
    PutU32(other, drumPartId, 0x5555);
    CDocScore without;
    ASSERT_TRUE(without.Load(other));
    EXPECT_EQ(without.score.GetDrumTrackPart(), nullptr);
}

TEST_F(ScoreFileTest, ACopyOfAScoreIsEqualWithFreshIds) {
    CScore& score = built.score;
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
    CScore& score = built.score;
    BuildTestScore(score);
    // The score record's part list: a 16-bit count, then the 32-bit ids.
    const auto partList = [](const Bytes& file, size_t count) {
        const auto at = file.begin() + static_cast<long>(FindRecord(file, "scor") + nvtest::kRecordHeaderSize);
        return Bytes(at, at + static_cast<long>(2 + 4 * count));
    };

    CENFSaver none{CString()};
    ASSERT_TRUE(score.Save(none, true));
    const Bytes noneBytes = SavedBytes(none);
    EXPECT_EQ(partList(noneBytes, 0), BigEndian(0, 2));
    EXPECT_EQ(FindRecord(noneBytes, "part"), std::string::npos);

    score.GetPart(1)->ToCopy(true);
    CENFSaver marked{CString()};
    ASSERT_TRUE(score.Save(marked, true));
    const Bytes markedBytes = SavedBytes(marked);
    EXPECT_EQ(partList(markedBytes, 1), Concat({BigEndian(1, 2), BigEndian(score.GetPart(1)->GetID(), 4)}));
    CDocScore loaded;
    ASSERT_TRUE(loaded.Load(markedBytes));
    ASSERT_EQ(loaded.score.GetNumOfParts(), 1);
    EXPECT_EQ(loaded.score.GetPart(0)->GetSystemManager()->GetNumOfSystems(), 4);
}

TEST_F(ScoreFileTest, ARefusedSaveLeavesThePreviousFileAsItWas) {
    CScore& score = built.score;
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
