// Helpers of the whole-file tests: a score built in code, saving and loading through files, and a description
// of a score's structure that two scores can be compared by.
#pragma once

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"
#include "tests/support/ScoreTestDoubles.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace nvtest {

// Runs the loads of a test on the calling thread, without a window, and restores the mode afterwards.
class SyncLoads {
public:
    SyncLoads() : m_bOld(nv::CProgressInterface::sWorkSyncAndDontShowProgress) {
        nv::CProgressInterface::sWorkSyncAndDontShowProgress = true;
    }
    ~SyncLoads() { nv::CProgressInterface::sWorkSyncAndDontShowProgress = m_bOld; }

private:
    bool m_bOld;
};

// Appends a part of `rows` staff rows and `bars` bars to the score, laid out as the bar manager lays one out:
// barlines shared between neighbours and a final one at the end, each bar 100 units wider than the one before,
// one 4/4 signature over every bar. Ids come from the score's document.
inline nv::CPart* AddTestPart(nv::CScore& score, int rows, int bars, const char* name) {
    nv::CPart* part = AddLaidOutPart(score, {.rows = rows, .bars = bars, .widthStep = 100, .lastBarline = nv::btFinal});
    part->SetNameDirect(nv::CString(name));
    return part;
}

// A vertical event at the logical position with a rest of the given value in its first slot.
inline nv::CVerticalEventChunk* AddRestEvent(nv::CScore& score, nv::CMeasure* measure, int position,
                                             nv::ENF_DURATION duration, int dots) {
    nv::CScoreIdGenerator& ids = *score.GetIDGen();
    auto* event = new nv::CVerticalEventChunk(ids.GetNewID());
    event->SetLogicalPos(position);
    int slot = 0;
    auto* rest = new nv::CRestChunk(ids.GetNewID(), duration, dots);
    EXPECT_TRUE(event->InsertStem(rest, slot));
    EXPECT_TRUE(measure->InsertChunk(event));
    return event;
}

// Two parts (two rows and one row), four bars each, a few rests of different values.
inline void BuildTestScore(nv::CScore& score) {
    score.SetTitle(nv::CString("Sonatina"));
    score.SetComposer(nv::CString("A. Composer"));
    score.SetDefaultTempoDirect(nv::ENF_DURATION_HALF, 1, 72);
    score.SetScoreParamDirect(nv::CScore::spPageImageSync, 1);
    nv::CPart* upper = AddTestPart(score, 2, 4, "Piano");
    nv::CPart* lower = AddTestPart(score, 1, 4, "Violin");
    upper->SetParamDirect(nv::CPart::ppTitleShown, 1);
    upper->SetParamDirect(nv::CPart::ppComposerPosition, -250);
    nv::CSystemManager* m1 = upper->GetSystemManager();
    AddRestEvent(score, m1->GetSystemRef(0)->GetMeasureRef(0), 0, nv::ENF_DURATION_HALF, 0);
    AddRestEvent(score, m1->GetSystemRef(0)->GetMeasureRef(0), 16384, nv::ENF_DURATION_QUARTER, 1);
    AddRestEvent(score, m1->GetSystemRef(2)->GetMeasureRef(1), 0, nv::ENF_DURATION_WHOLE, 0);
    nv::CSystemManager* m2 = lower->GetSystemManager();
    AddRestEvent(score, m2->GetSystemRef(3)->GetMeasureRef(0), 8192, nv::ENF_DURATION_EIGHTH, 2);
}

// The score's default tempo: note value, dots and beats per minute.
inline std::tuple<nv::ENF_DURATION, int, int> DefaultTempo(const nv::CScore& score) {
    nv::ENF_DURATION duration{};
    int dots = 0, bpm = 0;
    score.GetDefaultTempo(duration, dots, bpm);
    return {duration, dots, bpm};
}

inline Bytes SaveToBytes(nv::CScore& score) {
    nv::CENFSaver saver{nv::CString()};
    EXPECT_TRUE(score.Save(saver, false));
    EXPECT_FALSE(saver.HasError());
    return SavedBytes(saver);
}

// A file of ours in a private folder.
class TestFile {
public:
    explicit TestFile(const Bytes& bytes, const QString& name = QStringLiteral("score.enf"))
        : m_path(m_dir.filePath(name)) {
        QFile file(m_path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
    nv::CString Path() const { return nv::CString(m_path); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// Reads the file into the score as the document's open command does.
inline bool LoadFromFile(nv::CScore& score, CTestScoreDocument& doc, const nv::CString& path) {
    nv::CENFLoader loader(path, &doc);
    if (!loader.LoadFromDisk())
        return false;
    return score.CreateScore(&doc, loader);
}

inline bool LoadFromBytes(nv::CScore& score, CTestScoreDocument& doc, const Bytes& bytes) {
    TestFile file(bytes);
    return LoadFromFile(score, doc, file.Path());
}

// What a fresh score writes after reading the file; empty when the file did not read. A file that the program
// wrote after reading (objects numbered in file order) comes back byte for byte.
inline Bytes ReadAndSave(const Bytes& file) {
    CTestScoreDocument doc;
    nv::CScore score;
    if (!LoadFromBytes(score, doc, file))
        return {};
    return SaveToBytes(score);
}

// The file as the program writes a score once it has read it (objects numbered in file order); empty when the
// score did not read back.
inline Bytes FileOf(nv::CScore& built) {
    return ReadAndSave(SaveToBytes(built));
}

// A score in a document of its own: what every whole-file test sets up for each score it builds or reads.
struct CDocScore {
    CTestScoreDocument doc;
    nv::CScore score;

    // Makes the score an empty one of the document, to be built in code, and answers it.
    nv::CScore& Empty() {
        score.CreateScoreEmpty(&doc);
        return score;
    }
    // Reads the bytes or the file into the score as the document's open command does.
    bool Load(const Bytes& bytes) { return LoadFromBytes(score, doc, bytes); }
    bool LoadFile(const nv::CString& path) { return LoadFromFile(score, doc, path); }
};

// The big-endian fields of a file, read and written in place.
inline void PutU16(Bytes& bytes, size_t at, unsigned value) {
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value);
}

inline void PutU32(Bytes& bytes, size_t at, unsigned value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * (3 - i)));
}

inline unsigned GetU32(const Bytes& bytes, size_t at) {
    unsigned value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | bytes[at + static_cast<size_t>(i)];
    return value;
}

// The bytes are refused as a damaged file: one box says "File corrupted", and the score is left without parts.
inline void ExpectRefusedAsCorrupted(const Bytes& bytes) {
    ModalAnswerer answerer;
    answerer.Answer(QMessageBox::Ok);
    CDocScore damaged;
    EXPECT_FALSE(damaged.Load(bytes));
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].text.section('\n', 1), "File corrupted"); // after the line naming the file
    EXPECT_EQ(damaged.score.GetNumOfParts(), 0);
    EXPECT_EQ(damaged.score.GetDrumTrackPart(), nullptr);
}

// The fixture of the whole-file tests: the application exists, loads run on the calling thread, and `built` is an
// empty score in a document of its own for the test to build.
class ScoreFileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApplication();
        built.Empty();
    }

    // Builds the test score (BuildTestScore) into `built` and answers its file.
    Bytes SaveTestScore() {
        BuildTestScore(built.score);
        return SaveToBytes(built.score);
    }

    SyncLoads m_sync;
    CDocScore built;
};

// The structure of a score as text: parts, rows, bars with their numbers, widths and barlines, and every
// measure's symbols with their positions and, for vertical events, their slots' values. With ids the object ids
// are part of it.
inline std::string Describe(const nv::CScore& score, bool withIds) {
    std::ostringstream out;
    auto id = [&](const nv::CScoreObject* object) { return withIds && object ? object->GetID() : 0u; };
    out << "title " << score.GetTitle().GetString() << " composer " << score.GetComposer().GetString() << "\n";
    for (const nv::CPart* part : score.GetParts()) {
        out << "part " << id(part) << " " << part->GetName().GetString() << " index " << part->GetIndex();
        for (int p = 0; p < 4; ++p)
            out << " p" << p << "=" << part->GetParam(static_cast<nv::CPart::part_param>(p));
        out << "\n";
        nv::CSystemManager* manager = part->GetSystemManager();
        for (int r = 0; r < manager->GetNumOfStaffs(); ++r) {
            const nv::CStaff* staff = manager->GetStaffRef(r);
            out << " row " << id(staff) << " index " << staff->GetIndex() << " measures " << staff->GetNumOfMeasures()
                << " bracketing " << staff->GetBracketing() << "\n";
        }
        for (int b = 0; b < manager->GetNumOfSystems(); ++b) {
            const nv::CSystem* bar = manager->GetSystemRef(static_cast<size_t>(b));
            out << " bar " << id(bar) << " number " << bar->GetBeginingBarlineNumber() << " index " << bar->GetIndex()
                << " width " << bar->GetFavouriteWidth() << " barlines " << id(bar->GetBeginBarline()) << "/"
                << id(bar->GetEndBarline()) << " type "
                << (bar->GetEndBarline() ? static_cast<int>(bar->GetEndBarline()->GetType()) : 0) << " signature "
                << id(bar->GetTimeSignature()) << "\n";
            for (int m = 0; m < bar->GetNumOfMeasures(); ++m) {
                const nv::CMeasure* measure = bar->GetMeasureRef(static_cast<unsigned>(m));
                out << "  measure " << id(measure) << " row "
                    << (measure->GetStaff() ? measure->GetStaff()->GetIndex() : -1) << "\n";
                for (const nv::CMeasureChunk* chunk : measure->GetChunks()) {
                    out << "   " << nv::TagText(chunk->GetTag()) << " " << id(chunk) << " at "
                        << chunk->GetLogicalPos();
                    if (const auto* event = dynamic_cast<const nv::CVerticalEventChunk*>(chunk))
                        for (int slot = 0; slot < nv::CVerticalEventChunk::kNumSlots; ++slot)
                            if (const nv::CDurationChunk* d = event->GetStem(slot))
                                out << " [" << slot << " " << nv::TagText(d->GetTag()) << " " << id(d) << " "
                                    << d->GetDuration() << "." << d->GetDots() << "]";
                    out << "\n";
                }
            }
        }
    }
    return out.str();
}

} // namespace nvtest
