// Whole score files with every kind of measure symbol beside the notes: arpeggios chained across a grand staff,
// texts and rehearsal marks, the three tempo symbols, the seven MIDI event symbols and pedal marks. They read
// back and write the same file; a pedal mark's copy is rebuilt, never written; arpeggio links that a damaged file
// bends into a cycle come back as one sound chain.
#include "Source/IO/ENFSaver.h"
#include "Source/Score/ArpeggioChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/PedalChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TempoChunks.h"
#include "Source/Score/TextChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/QtApp.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace measure_symbols_file_test {

using namespace nv;
using nvtest::Bytes;

CMeasure* MeasureOf(CScore& score, int bar, int row) {
    return score.GetPart(0)
        ->GetSystemManager()
        ->GetSystemRef(static_cast<size_t>(bar))
        ->GetMeasureRef(static_cast<unsigned>(row));
}

// A vertical event with a quarter-note chord of the given staff pitches in slot 0.
CVerticalEventChunk* AddChord(CScoreOperator& op, CMeasure* measure, int pos, std::initializer_list<int> pitches) {
    CVerticalEventChunk* event = CVerticalEventChunk::Create(&op, measure, pos);
    auto* stem = static_cast<CStemChunk*>(CStemChunk::Create(&op, event, 0, ENF_DURATION_QUARTER));
    for (int pitch : pitches)
        CNoteChunk::Create(&op, stem, pitch);
    return event;
}

// Two rows joined as a grand staff, two bars; bar 0 holds a chord on each row with one arpeggio across both, bar 1
// one symbol of every other kind on the upper row.
struct SymbolsDocument : nvtest::CAtomTestDocument {
    SymbolsDocument() {
        CPart* part = AddPart(2, 2);
        part->GetSystemManager()->GetStaffs()[0]->SetBracketingDirect(bracketing::kDefault | 0x300);
        part->GetSystemManager()->GetStaffs()[1]->SetBracketingDirect(bracketing::kDefault | 0x500);
        CScoreOperator* op = &m_operator;
        op->BeginOperation(IDS_PASTE);
        CVerticalEventChunk* upper = AddChord(*op, MeasureOf(m_score, 0, 0), 0, {0x88002, 0x88006});
        CVerticalEventChunk* lower = AddChord(*op, MeasureOf(m_score, 0, 1), 0, {0x88000});
        CArpeggioChunk* top = CArpeggioChunk::InsertArpeggio(op, upper, atDownward);
        CArpeggioChunk* bottom = CArpeggioChunk::InsertArpeggio(op, lower, atDownward);
        top->ConnectDownTo(op, bottom);
        top->SetDurationProperty(op, 20);
        bottom->SetPitches(op, 0x88008, 0x87FFE);

        CMeasure* m = MeasureOf(m_score, 1, 0);
        CTextChunk* text = CTextChunk::Create(op, m, 1000);
        CTextData lines(U"Solo", 2);
        lines.AddLine(CString("con sord."));
        text->SetData(op, lines);
        CRehearsalChunk::Create(op, m, 1100)->SetData(op, CTextData(U"B", 0));
        CTempoMarkChunk* mark = CTempoMarkChunk::Create(op, m, 2000, op->GetNewID());
        mark->ChangeData(op, ENF_DURATION_QUARTER, 1, 80);
        CTempoRubatoChunk::Create(op, m, 3000, op->GetNewID(), -40);
        CTempoSymbolChunk::Create(op, m, 3, 4000, op->GetNewID())->SetUncommonName(op, CString("Adagietto"));
        CChanPressureChunk::Create(op, m, op->GetNewID(), 1000, 0, 50);
        CKeyPressureChunk::Create(op, m, op->GetNewID(), 2000, 1, 60, 64);
        CControlEvChunk::Create(op, m, op->GetNewID(), 3000, 2, 7, 100);
        CPitchBendChunk::Create(op, m, op->GetNewID(), 4000, 3, 0x2100);
        CProgramChangeChunk::Create(op, m, op->GetNewID(), 0, 0, 41);
        CMetaEvChunk::CreateText(op, m, op->GetNewID(), 1, 5000, CString("cue"));
        CSysExEvChunk::Create(op, m, op->GetNewID(), 2, 6000, {0xF0, 0x7E, 0xF7});
        CPedalChunk::Create(op, m, CPedalChunk::kPedalDown, 7000);
        CPedalChunk::Create(op, m, CPedalChunk::kPedalUp, 30000);
        op->FinishOperation();
    }
};

// How many symbols of each tag the score's measures hold.
std::map<std::string, int> CountTags(CScore& score) {
    std::map<std::string, int> counts;
    CSystemManager* manager = score.GetPart(0)->GetSystemManager();
    for (int bar = 0; bar < manager->GetNumOfSystems(); ++bar)
        for (int row = 0; row < manager->GetNumOfStaffs(); ++row)
            for (const CMeasureChunk* chunk : MeasureOf(score, bar, row)->GetChunks())
                ++counts[nv::TagText(chunk->GetTag())];
    return counts;
}

TEST(MeasureSymbolsFileTest, EverySymbolReadsBackAndWritesTheSameFile) {
    nvtest::EnsureApplication();
    SymbolsDocument built;
    const Bytes first = nvtest::SaveScoreBytes(built.m_score);
    if (const char* seed = std::getenv("NV_WRITE_SYMBOL_SEED")) {
        QFile file(QString::fromLocal8Bit(seed));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(first.data()), static_cast<qint64>(first.size()));
    }

    nvtest::CDocScore read;
    ASSERT_TRUE(read.Load(first));
    const Bytes second = nvtest::SaveToBytes(read.score);
    EXPECT_EQ(second.size(), first.size());
    nvtest::CDocScore again;
    ASSERT_TRUE(again.Load(second));
    EXPECT_EQ(nvtest::SaveToBytes(again.score), second);

    EXPECT_EQ(CountTags(read.score), CountTags(built.m_score));
    const std::map<std::string, int> counts = CountTags(read.score);
    for (const char* tag :
         {"text", "fing", "temk", "temr", "temp", "chpr", "kepr", "ctrl", "bend", "pchg", "meta", "sysx"})
        EXPECT_EQ(counts.count(tag) ? counts.at(tag) : 0, 1) << tag;
    EXPECT_EQ(counts.at("pedl"), 2);
    // Each mark's copy on the lower staff is made again after reading.
    EXPECT_EQ(counts.at("pdv~"), 2);

    auto* upper =
        static_cast<CVerticalEventChunk*>(MeasureOf(read.score, 0, 0)->GetFirstChunk(CVerticalEventChunk::kTag));
    auto* lower =
        static_cast<CVerticalEventChunk*>(MeasureOf(read.score, 0, 1)->GetFirstChunk(CVerticalEventChunk::kTag));
    ASSERT_NE(upper->GetArpeggio(), nullptr);
    ASSERT_NE(lower->GetArpeggio(), nullptr);
    EXPECT_EQ(upper->GetArpeggio()->GetLower(), lower->GetArpeggio());
    EXPECT_EQ(lower->GetArpeggio()->GetUpper(), upper->GetArpeggio());
    EXPECT_EQ(lower->GetArpeggio()->GetDurationProperty(), 20);
    EXPECT_EQ(lower->GetArpeggio()->GetType(), atDownward);
    EXPECT_EQ(lower->GetArpeggio()->GetTopPitch(), 0x88008);

    auto* word = static_cast<CTempoSymbolChunk*>(MeasureOf(read.score, 1, 0)->GetFirstChunk(CTempoSymbolChunk::kTag));
    EXPECT_EQ(word->GetText(), CString("Adagietto"));
    EXPECT_EQ(word->GetWidthFactor(), 9);
    auto* rubato = static_cast<CTempoRubatoChunk*>(MeasureOf(read.score, 1, 0)->GetFirstChunk(CTempoRubatoChunk::kTag));
    EXPECT_EQ(rubato->GetBaseBPM(), 120) << "the metronome mark before it: a dotted quarter at 80";
}

TEST(MeasureSymbolsFileTest, ArpeggioLinksBentIntoACycleReadAsOneChain) {
    nvtest::EnsureApplication();
    SymbolsDocument built;
    auto* upper =
        static_cast<CVerticalEventChunk*>(MeasureOf(built.m_score, 0, 0)->GetFirstChunk(CVerticalEventChunk::kTag));
    auto* lower =
        static_cast<CVerticalEventChunk*>(MeasureOf(built.m_score, 0, 1)->GetFirstChunk(CVerticalEventChunk::kTag));
    CArpeggioChunk* a = upper->GetArpeggio();
    CArpeggioChunk* b = lower->GetArpeggio();
    // What a damaged file can say: each names the other above and below.
    a->ConnectUpToDirect(b, false);
    b->ConnectDownToDirect(a, false);
    const Bytes damaged = nvtest::SaveScoreBytes(built.m_score);
    a->ConnectUpToDirect(nullptr, false);
    b->ConnectDownToDirect(nullptr, false);

    nvtest::CDocScore read;
    ASSERT_TRUE(read.Load(damaged));
    CArpeggioChunk* readA =
        static_cast<CVerticalEventChunk*>(MeasureOf(read.score, 0, 0)->GetFirstChunk(CVerticalEventChunk::kTag))
            ->GetArpeggio();
    CArpeggioChunk* readB =
        static_cast<CVerticalEventChunk*>(MeasureOf(read.score, 0, 1)->GetFirstChunk(CVerticalEventChunk::kTag))
            ->GetArpeggio();
    ASSERT_NE(readA, nullptr);
    ASSERT_NE(readB, nullptr);
    EXPECT_EQ(readA->GetUpper(), nullptr);
    EXPECT_EQ(readA->GetLower(), readB);
    EXPECT_EQ(readB->GetUpper(), readA);
    EXPECT_EQ(readB->GetLower(), nullptr);
    EXPECT_EQ(readB->GetTopArpeggio(), readA);
    EXPECT_NE(readA->GetTopNote(), nullptr);
}

// A symbol the file cannot hold is refused before anything is written, and the refusal names the bar it lies in, so
// that the user's message says where.
TEST(MeasureSymbolsFileTest, ASymbolTooLongForTheFileIsRefusedWithItsBar) {
    nvtest::EnsureApplication();
    nvtest::CAtomTestDocument doc;
    doc.AddPart(1, 3);
    CScoreOperator* op = &doc.m_operator;
    op->BeginOperation(IDS_PASTE);
    CMetaEvChunk::CreateText(op, MeasureOf(doc.m_score, 1, 0), op->GetNewID(), 1, 0, CString(std::string(70000, 'x')));
    op->FinishOperation();

    CENFSaver saver(CString(""));
    EXPECT_FALSE(doc.m_score.Save(saver, false));
    EXPECT_EQ(saver.GetErrorText(), "a MIDI event body is longer than 65,535 bytes in bar 2");
}

} // namespace measure_symbols_file_test
