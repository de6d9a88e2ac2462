// Tempo symbols: note lengths and the conversion between a metronome number and quarters per minute, the rubato
// change against the tempo before it and its controller heights, the tempo words' table, and the 'temk', 'temr'
// and 'temp' records around the versions that changed them.
#include "Source/Score/TempoChunks.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "tests/Source/Score/RecordTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

namespace tempo_chunks_test {

using namespace nv;
using nvtest::Bytes;
using nvtest::Concat;
using nvtest::U16;
using nvtest::U32;
using nvtest::U8;

// The position part of a record: parent 0, position 0x1000, pitchEx, hidden byte.
Bytes PositionPart(int pitchEx, bool hidden) {
    // Thirteen bytes, which the record tests of this file put before a symbol's own fields. The
    // position is fixed, so a chunk compared with it needs SetLogicalPos(0x1000) before it is
    // saved.
    return Concat({U32(0), U32(0x1000), U32(static_cast<uint32_t>(pitchEx)), U8(hidden ? 1 : 0)});
}

TEST(TempoChunksTest, NoteLengthsAndMetronomeNumbers) {
    struct Case {
        ENF_DURATION duration;
        int dots;
        int length;
    };
    // The first dot adds half the base length and the second a quarter of it: 16384 + 8192 =
    // 24576, then + 4096 = 28672. Duration 0 counts as a quarter, while the lengthless durations
    // at the end stay 0 whatever their dots.
    const Case cases[] = {
        {ENF_DURATION_QUARTER, 0, 16384},
        {ENF_DURATION_QUARTER, 1, 24576},
        {ENF_DURATION_QUARTER, 2, 28672},
        {ENF_DURATION_HALF, 0, 32768},
        {ENF_DURATION_BREVE, 0, 131072},
        {ENF_DURATION_EIGHTH, 0, 8192},
        {ENF_DURATION_128TH, 0, 512},
        {static_cast<ENF_DURATION>(0), 0, 16384},
        // Values only a damaged file holds: no length, and no shift beyond the type.
        {static_cast<ENF_DURATION>(40), 0, 0},
        {static_cast<ENF_DURATION>(255), 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " with " << c.dots << " dots");
        EXPECT_EQ(CTempoMarkChunk::GetAbsBaseTime(c.duration, c.dots), c.length);
    }
    // A half is two quarters long (32768 / 16384), so 60 halves make 120 quarters per minute.
    EXPECT_EQ(CTempoMarkChunk::GetBPMFromScoreTempo(ENF_DURATION_HALF, 0, 60), 120);
    // Duration 40 has length 0. The conversion answers 0 here and does not divide by that length.
    EXPECT_EQ(CTempoMarkChunk::GetScoreTempoFromBPM(120, static_cast<ENF_DURATION>(40), 0), 0);

    CTempoMarkChunk mark(1);
    mark.SetData(ENF_DURATION_QUARTER, 1, 80, true);
    // 80 dotted quarters of 24576 each are 80 x 1.5 = 120 quarters of 16384.
    EXPECT_EQ(mark.GetBPM(), 120);
    mark.OpSetBPM(nullptr, 100);
    // 100 / 1.5 is 66.67 and the metronome number is cut to 66, not rounded. A tempo set this way
    // may therefore read back slightly lower: 66 x 1.5 = 99.
    EXPECT_EQ(mark.GetValues().value, 66);
    // The note length is a fraction of a whole note, with the denominator in the upper 32 bits and
    // the numerator in the lower: 3/8 for a dotted quarter, and below it 7/16 with two dots and
    // 1/2 for a half.
    EXPECT_EQ(mark.GetNIFFNoteDuration(), (8ull << 32) | 3);
    mark.SetData(ENF_DURATION_QUARTER, 2, 80, true);
    EXPECT_EQ(mark.GetNIFFNoteDuration(), (16ull << 32) | 7);
    mark.SetData(ENF_DURATION_HALF, 0, 80, true);
    EXPECT_EQ(mark.GetNIFFNoteDuration(), (2ull << 32) | 1);
}

TEST(TempoChunksTest, RubatoHeightsAndPermill) {
    EXPECT_EQ(CTempoRubatoChunk::GetPitchForPermill(-150), 0x7FF900);
    // Changes are held to -150..150, so -200 gets the height of -150. The range is symmetric about
    // 0x800400, with 0xB00 units on either side.
    EXPECT_EQ(CTempoRubatoChunk::GetPitchForPermill(-200), 0x7FF900);
    EXPECT_EQ(CTempoRubatoChunk::GetPitchForPermill(0), 0x800400);
    EXPECT_EQ(CTempoRubatoChunk::GetPitchForPermill(150), 0x800F00);
    EXPECT_EQ(CTempoRubatoChunk::GetPermillForPitch(0x800400), 0);
    // Heights outside the range are held to its ends too: 0x900000 lies above 0x800F00 and reads
    // as 150, and height 0 reads as -150.
    EXPECT_EQ(CTempoRubatoChunk::GetPermillForPitch(0x900000), 150);
    EXPECT_EQ(CTempoRubatoChunk::GetPermillForPitch(0), -150);
}

// A part of one row and four bars whose score's default tempo is a quarter at 120.
struct TempoDocument : nvtest::CAtomTestDocument {
    TempoDocument() {
        // The part gets two rows, and the rubato test needs the second: it puts a word on row 1 to
        // show that a tempo counts across rows.
        part = AddPart(2, 4);
        m_score.SetDefaultTempoDirect(ENF_DURATION_QUARTER, 0, 120);
    }
    // Systems are indexed by bar here, one for each bar, and a system's measures are indexed by
    // row.
    CMeasure* Measure(int bar, int row = 0) const {
        return part->GetSystemManager()
            ->GetSystemRef(static_cast<size_t>(bar))
            ->GetMeasureRef(static_cast<unsigned>(row));
    }
    CPart* part;
};

TEST(TempoChunksTest, RubatoChangesTheLatestTempoBeforeIt) {
    TempoDocument doc;
    CTempoRubatoChunk* rubato = CTempoRubatoChunk::Create(nullptr, doc.Measure(2), 10000, doc.m_IDGen.GetNewID(), 0);
    ASSERT_NE(rubato, nullptr);
    // This is the base for the numbers that follow. It is looked up at each call, not stored when
    // the rubato is made, so the symbols added further down change it.
    EXPECT_EQ(rubato->GetBaseBPM(), 120) << "the score's default without a mark before it";

    struct Case {
        int change;
        int bpm;
    };
    // The change is in thousandths of the base. The results fit base + (base x change + 500) /
    // 1000 with the division cut towards zero: for -100 that is 120 + (-11500 / 1000) = 120 - 11 =
    // 109, and for 100 it is 120 + 12 = 132.
    for (const Case& c : {Case{-100, 109}, Case{100, 132}, Case{0, 120}, Case{-150, 103}}) {
        rubato->SetData(c.change);
        EXPECT_EQ(rubato->GetBPM(), c.bpm) << c.change;
    }
    rubato->SetData(0);
    rubato->OpSetBPM(nullptr, 150);
    // ((150 - 120) x 1000 - 500) / 120 gives 245, which is then held to the upper limit of 150.
    EXPECT_EQ(rubato->GetChange(), 150) << "clamped from 245";
    // ((108 - 120) x 1000 - 500) / 120, truncated.
    rubato->OpSetBPM(nullptr, 108);
    EXPECT_EQ(rubato->GetChange(), -104);

    // A word after it in its own bar is ignored; an earlier one on the other row and a later earlier one count.
    CTempoSymbolChunk* after = CTempoSymbolChunk::Create(nullptr, doc.Measure(2), 7, 20000, doc.m_IDGen.GetNewID());
    ASSERT_NE(after, nullptr);
    // The word stands at 20000 and the rubato at 10000 of the same bar, so the score's default is
    // still the base.
    EXPECT_EQ(rubato->GetBaseBPM(), 120);
    CTempoSymbolChunk* lento = CTempoSymbolChunk::Create(nullptr, doc.Measure(0, 1), 1, 500, doc.m_IDGen.GetNewID());
    ASSERT_NE(lento, nullptr);
    // Kind 1 brings a tempo of 60. Bar 0 lies before the rubato's bar, and its being on row 1
    // makes no difference.
    EXPECT_EQ(rubato->GetBaseBPM(), 60);
    CTempoMarkChunk* mark = CTempoMarkChunk::Create(nullptr, doc.Measure(2, 0), 3000, doc.m_IDGen.GetNewID());
    ASSERT_NE(mark, nullptr);
    // 45 halves are 90 quarters per minute. The mark at 3000 of bar 2 is nearer to the rubato than
    // the word in bar 0, so it takes over as the base.
    mark->SetData(ENF_DURATION_HALF, 0, 45, true);
    EXPECT_EQ(rubato->GetBaseBPM(), 90);

    // A metronome number 0 leaves nothing to change: no tempo and no division by it.
    mark->SetData(ENF_DURATION_QUARTER, 0, 0, true);
    rubato->SetData(40);
    EXPECT_EQ(rubato->GetBPM(), 0);
    rubato->OpSetBPM(nullptr, 100);
    // The change keeps its earlier value of 40, because no change can turn a base of 0 into 100.
    EXPECT_EQ(rubato->GetChange(), 40);
}

TEST(TempoChunksTest, TempoWordsTakeTheirKindsValues) {
    struct Case {
        int kind;
        int clampedKind;
        int command;
        int width;
        int value;
    };
    // Kinds run from 1 to 9, and a kind outside that range takes the nearest end: 0 behaves as 1
    // and 12 as 9, in command, width and value alike. Kind 9 has no tempo of its own, hence its
    // value 0.
    const Case cases[] = {
        {1, 1, 16518, 5, 60}, {5, 5, 16522, 6, 120}, {8, 8, 16525, 10, 210},
        {9, 9, 16562, 6, 0},  {0, 1, 16518, 5, 60},  {12, 9, 16562, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CTempoSymbolChunk word(1, c.kind);
        EXPECT_EQ(word.GetKind(), c.clampedKind);
        EXPECT_EQ(word.GetMainCommand(nullptr), c.command);
        EXPECT_EQ(word.GetWidthFactor(), c.width);
        EXPECT_EQ(word.GetValue(), c.value);
    }
    CTempoSymbolChunk word(1, 3);
    word.SetUncommonNameDirect(CString("Maestoso"));
    // An uncommon name replaces the kind's width by its own number of characters, 8 for this one.
    // The five-letter name in the record test gives 5.
    EXPECT_EQ(word.GetWidthFactor(), 8);
    EXPECT_TRUE(word.HasUncommonName());

    // "a tempo" plays the score's default.
    TempoDocument doc;
    CTempoSymbolChunk* aTempo = CTempoSymbolChunk::Create(nullptr, doc.Measure(0), 9, 0, doc.m_IDGen.GetNewID());
    ASSERT_NE(aTempo, nullptr);
    // GetValue is 0 for kind 9, so GetBPM takes the tempo from the score, where TempoDocument set
    // a quarter at 120. Code that wants the sounding tempo must ask GetBPM.
    EXPECT_EQ(aTempo->GetBPM(), 120);
}

TEST(TempoChunksTest, MetronomeMarkRecordAroundTheShownFlagVersion) {
    CTempoMarkChunk mark(0x21);
    mark.SetLogicalPos(0x1000);
    mark.SetData(ENF_DURATION_HALF, 1, 72, false);
    mark.SetHiddenDirect(true);
    // After the position part come duration (a half is stored as 3), dots, a 16-bit metronome
    // number, the hidden byte and the shown byte. Hidden is thus written twice, once in the
    // position part and once near the end. The height 0x08800C00 is the one a new mark starts
    // with, as nothing here sets it.
    const Bytes current = nvtest::Record(CTempoMarkChunk::kTag, 0x21,
                                         Concat({PositionPart(0x08800C00, true), U8(3), U8(1), U16(72), U8(1), U8(0)}));
    EXPECT_EQ(nvtest::SavedChunk(mark), current);
    CTempoMarkChunk loaded(0x21);
    nvtest::ExpectChunkRecordLoads(loaded, 586, current);
    EXPECT_EQ(loaded.GetValues(), (CTempoMarkChunk::CValues{ENF_DURATION_HALF, 1, 72, false}));
    EXPECT_TRUE(loaded.IsHidden());
    // Saving the loaded mark again shows that no field was lost, including those that the getters
    // above don't cover.
    EXPECT_EQ(nvtest::SavedChunk(loaded), current);

    // Version 521 has no shown byte: the mark is shown.
    CTempoMarkChunk old(1);
    nvtest::ExpectChunkRecordLoads(
        old, 521,
        nvtest::Record(CTempoMarkChunk::kTag, 1,
                       Concat({U32(0), U32(0), U32(0x08800C00), U8(4), U8(0), U16(0xFFFF), U8(0)})));
    EXPECT_TRUE(old.IsShown());
    // The number is read as unsigned: 0xFFFF stays 65535 and does not become -1.
    EXPECT_EQ(old.GetValues().value, 0xFFFF);

    // A mark that is not shown has no rectangle, so it is neither drawn nor hit.
    CRectManager<CStaffRect> pool(4);
    std::list<int> indexes;
    loaded.CalculateChunkRectangles(&pool, 0, 80, indexes, 0);
    EXPECT_TRUE(indexes.empty());
    // The mark is still hidden from above and only the shown flag changes, yet it now gets a
    // rectangle. It is the shown flag that decides here, not the hidden one.
    mark.SetData(ENF_DURATION_HALF, 1, 72, true);
    mark.CalculateChunkRectangles(&pool, 100, 80, indexes, 0);
    ASSERT_EQ(indexes.size(), 1u);
    // The list holds indexes into the pool and not rectangles, so they mean something only
    // together with this pool.
    const CRect& r = pool.GetAt(indexes.front())->GetRect();
    // The edges fit the arguments 100 and 80: 100 - 80 / 2 = 60 on the left and 100 + 8 x 80 = 740
    // on the right. Top and bottom are in height units, starting at the mark's own height.
    EXPECT_EQ(r.left, 60);
    EXPECT_EQ(r.right, 740);
    EXPECT_EQ(r.top, 0x08800C00);
    EXPECT_EQ(r.bottom, 0x08800C00 + 1536);
    // The pool is declared after the mark and is therefore destroyed first, so the mark gives up
    // its rectangles while the pool still exists.
    mark.RemoveAllRects();
}

TEST(TempoChunksTest, RubatoAndWordRecords) {
    CTempoRubatoChunk rubato(0x31);
    rubato.SetLogicalPos(0x1000);
    rubato.SetData(-120);
    // The change is stored as a signed 32-bit number in two's complement: -120 is 0xFFFFFF88. A
    // rubato has no second hidden byte after its own field.
    const Bytes rubatoRecord =
        nvtest::Record(CTempoRubatoChunk::kTag, 0x31, Concat({PositionPart(0x08800C00, false), U32(0xFFFFFF88)}));
    EXPECT_EQ(nvtest::SavedChunk(rubato), rubatoRecord);
    CTempoRubatoChunk loadedRubato(0x31);
    nvtest::ExpectChunkRecordLoads(loadedRubato, 586, rubatoRecord);
    EXPECT_EQ(loadedRubato.GetChange(), -120);

    CTempoSymbolChunk word(0x41, 4);
    word.SetLogicalPos(0x1000);
    // 96 is set apart from the kind, so the record has to carry the value itself and not just kind
    // 4.
    word.SetValue(96);
    word.SetUncommonNameDirect(CString("Grave"));
    word.SetHiddenDirect(true);
    // The name is written as a lead byte, a 16-bit length and the bytes, followed by the second
    // copy of the hidden flag.
    const Bytes wordRecord = nvtest::Record(
        CTempoSymbolChunk::kTag, 0x41,
        Concat({PositionPart(0x08800C00, true), U16(4), U16(96), U8(3), U16(5), {'G', 'r', 'a', 'v', 'e'}, U8(1)}));
    EXPECT_EQ(nvtest::SavedChunk(word), wordRecord);
    CTempoSymbolChunk loadedWord(0x41);
    nvtest::ExpectChunkRecordLoads(loadedWord, 586, wordRecord);
    // The finishing step must leave the loaded value and name alone. If it took them from the kind
    // again, 96 and the uncommon name would be lost and the bytes saved below would differ.
    loadedWord.OnFinishLoading();
    EXPECT_EQ(loadedWord.GetKind(), 4);
    EXPECT_EQ(loadedWord.GetValue(), 96);
    EXPECT_EQ(loadedWord.GetText(), CString("Grave"));
    EXPECT_EQ(loadedWord.GetWidthFactor(), 5);
    EXPECT_EQ(nvtest::SavedChunk(loadedWord), wordRecord);
}

TEST(TempoChunksTest, EditsAreUndoneToTheSameBytes) {
    TempoDocument doc;
    // A symbol made in a checked step is made again by its redo: it is looked up by id afterwards.
    unsigned id = 0;
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) {
        // The id is taken inside the step and kept outside the lambda, because the pointer that
        // Create returns is not good for later use.
        id = op.GetNewID();
        EXPECT_NE(CTempoMarkChunk::Create(&op, doc.Measure(1), 4000, id), nullptr);
    }));
    auto* mark = dynamic_cast<CTempoMarkChunk*>(doc.Measure(1)->FindChunkByID(id));
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { mark->ChangeData(&op, ENF_DURATION_QUARTER, 1, 80); }));
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { mark->OpSetBPM(&op, 100); }));
    // The checked edit is still in force after the round trip, so the value is that of the redone
    // step: 100 / 1.5 cut to 66.
    EXPECT_EQ(mark->GetValues().value, 66);
    // Hidden is not the default. An undo that made a fresh mark without copying the flag would
    // give other bytes. The pointer is not used again after the removal.
    mark->SetHiddenDirect(true);
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { EXPECT_TRUE(mark->Remove(&op, nullptr)); }));

    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) {
        id = op.GetNewID();
        EXPECT_NE(CTempoRubatoChunk::Create(&op, doc.Measure(2), 100, id, 25.7f), nullptr);
    }));
    auto* rubato = dynamic_cast<CTempoRubatoChunk*>(doc.Measure(2)->FindChunkByID(id));
    ASSERT_NE(rubato, nullptr);
    // The change is passed as 25.7 and cut to a whole number.
    EXPECT_EQ(rubato->GetChange(), 25);
    // The mark in bar 1 is gone by now, so the base is the default 120 again. By the formula of
    // the rubato test, 90 asks for -254, well past the lower limit of -150.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { rubato->OpSetBPM(&op, 90); }));
    EXPECT_TRUE(
        nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { EXPECT_TRUE(rubato->Remove(&op, nullptr)); }));

    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) {
        id = op.GetNewID();
        EXPECT_NE(CTempoSymbolChunk::Create(&op, doc.Measure(3), 6, 200, id), nullptr);
    }));
    auto* word = dynamic_cast<CTempoSymbolChunk*>(doc.Measure(3)->FindChunkByID(id));
    ASSERT_NE(word, nullptr);
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { word->OpSetBPM(&op, 100); }));
    EXPECT_TRUE(
        nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { word->SetUncommonName(&op, CString("Vivo")); }));
    // With the height moved from its default, the flag set and the name changed above, the undo of
    // the removal has several values to bring back before the bytes agree.
    word->SetBasePitchExDirect(0x08800500);
    word->SetHiddenDirect(true);
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { EXPECT_TRUE(word->Remove(&op, nullptr)); }));
}

} // namespace tempo_chunks_test
