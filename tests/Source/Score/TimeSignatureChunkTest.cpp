// Time signatures: bar and beat lengths of the metres and the symbol forms, palette commands, the 'tmsg' record
// and its refusal of values that would divide by zero, and the run of bars a signature governs.
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/System.h"
#include "tests/Source/Score/RecordTestUtil.h"
#include "tests/Source/Score/StructTestUtil.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

using namespace nv;
using nvtest::Bytes;
using nvtest::Concat;
using nvtest::U32;
using nvtest::U8;

namespace {} // namespace

TEST(TimeSignatureChunkTest, BarAndBeatLengthsCommandsAndTheFormsThatReadAsNumbers) {
    // readNum and readDenom differ from num and denom only where the denominator is 0. There the
    // bar is a whole note, 172032 units, and the beat is that divided by the numerator, so 3/0
    // gives 57344 and reads as 3/3.
    struct Case {
        int num, denom;
        int bar, beat;
        int readNum, readDenom;
        int command;
    };
    // With a denominator the beat is 172032 / denom and the bar is num beats, so 6/8 is 6 * 21504
    // = 129024, as long as 3/4. Commands follow the stored form: 4/0 and 4/4 differ, while 7/8,
    // 12/8, 3/0 and 5/4 share 16497.
    const Case cases[] = {
        {3, 4, 129024, 43008, 3, 4, 16478},   {6, 8, 129024, 21504, 6, 8, 16481}, {4, 0, 172032, 43008, 4, 4, 16474},
        {2, 0, 172032, 86016, 2, 2, 16475},   {4, 4, 172032, 43008, 4, 4, 16479}, {2, 2, 172032, 86016, 2, 2, 16476},
        {2, 4, 86016, 43008, 2, 4, 16477},    {3, 8, 64512, 21504, 3, 8, 16480},  {7, 8, 150528, 21504, 7, 8, 16497},
        {12, 8, 258048, 21504, 12, 8, 16497}, {3, 0, 172032, 57344, 3, 3, 16497}, {5, 4, 215040, 43008, 5, 4, 16497},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.num << "/" << c.denom);
        CTimeSignatureChunk signature(1);
        ASSERT_TRUE(signature.Set(c.num, c.denom, true));
        EXPECT_EQ(signature.GetTimeDuration(), c.bar);
        EXPECT_EQ(signature.GetBeatTimeDuration(), c.beat);
        int num = 0, denom = 0;
        signature.GetNumDenom(num, denom);
        EXPECT_EQ(num, c.readNum);
        EXPECT_EQ(denom, c.readDenom);
        EXPECT_EQ(signature.GetMainCommand(nullptr), c.command);
    }
    // A new signature is common time, shown at line ends.
    CTimeSignatureChunk common(1);
    EXPECT_EQ(common.GetNumerator(), 4);
    EXPECT_EQ(common.GetDenominator(), 0);
    EXPECT_TRUE(common.GetShowChange());
}

TEST(TimeSignatureChunkTest, ValuesThatWouldDivideByZeroAreRefused) {
    CTimeSignatureChunk signature(1);
    ASSERT_TRUE(signature.Set(3, 4, false));
    // A denominator of 0 is legal by itself, but then the beat is a division by the numerator, so
    // 0/0 has to be refused too. The last two rows are one past each limit.
    for (const auto& [num, denom] : {std::pair{0, 4},
                                     {0, 0},
                                     {-3, 4},
                                     {3, -4},
                                     {CTimeSignatureChunk::kMaxNumerator + 1, 4},
                                     {3, CTimeSignatureChunk::kMaxDenominator + 1}}) {
        // The refused call asks for true while the stored flag is false, so a Set that stored the
        // flag before checking the numbers would show up here.
        EXPECT_FALSE(signature.Set(num, denom, true)) << num << "/" << denom;
        EXPECT_EQ(signature.GetNumerator(), 3);
        EXPECT_EQ(signature.GetDenominator(), 4);
        EXPECT_FALSE(signature.GetShowChange());
    }
    // The largest values still give a positive bar and beat.
    ASSERT_TRUE(signature.Set(CTimeSignatureChunk::kMaxNumerator, 1, true));
    EXPECT_GT(signature.GetTimeDuration(), 0);
    ASSERT_TRUE(signature.Set(1, CTimeSignatureChunk::kMaxDenominator, true));
    // Integer division could reach 0 here if the limit were raised too far: 172032 over a larger
    // denominator rounds down to nothing. The next case tries the same with the numerator, which
    // divides when the denominator is 0.
    EXPECT_GT(signature.GetBeatTimeDuration(), 0);
    ASSERT_TRUE(signature.Set(CTimeSignatureChunk::kMaxNumerator, 0, true));
    EXPECT_GT(signature.GetBeatTimeDuration(), 0);
}

TEST(TimeSignatureChunkTest, RecordBytesReadBackTheSameAtEveryVersion) {
    CTimeSignatureChunk signature(0x44);
    ASSERT_TRUE(signature.Set(7, 8, false));
    signature.SetHiddenDirect(true);
    // The record holds numerator, denominator, show flag and hidden flag in that order. Set was
    // given false and SetHiddenDirect true, so the two flag bytes differ and a swap of them would
    // be noticed.
    const Bytes contents = Concat({U32(7), U32(8), U8(0), U8(1)});
    const Bytes record = nvtest::Record(CTimeSignatureChunk::kTag, 0x44, contents);
    EXPECT_EQ(nvtest::SavedChunk(signature), record);

    // No field depends on the version.
    for (unsigned short version : {513, 517, 518, 519, 579, 585, 586}) {
        SCOPED_TRACE(version);
        CTimeSignatureChunk loaded(0x44);
        EXPECT_FALSE(nvtest::LoadChunkRecord(loaded, version, record));
        EXPECT_EQ(nvtest::SavedChunk(loaded), record);
    }
    // Any non-zero flag byte reads as set; alla breve keeps its stored 0.
    CTimeSignatureChunk loaded(0x45);
    EXPECT_FALSE(nvtest::LoadChunkRecord(
        loaded, 586, nvtest::Record(CTimeSignatureChunk::kTag, 0x45, Concat({U32(2), U32(0), U8(7), U8(9)}))));
    EXPECT_EQ(loaded.GetNumerator(), 2);
    EXPECT_EQ(loaded.GetDenominator(), 0);
    EXPECT_TRUE(loaded.GetShowChange());
    EXPECT_TRUE(loaded.IsHidden());
    // Flags are saved as 1 whatever byte they were read from, so this record does not come back
    // byte for byte: 7 and 9 both turn into 1.
    EXPECT_EQ(nvtest::SavedChunk(loaded),
              nvtest::Record(CTimeSignatureChunk::kTag, 0x45, Concat({U32(2), U32(0), U8(1), U8(1)})));
}

TEST(TimeSignatureChunkTest, ADamagedNumeratorOrDenominatorMarksTheFileDamagedAndNeverDivides) {
    // Read as signed numbers, 0xFFFFFFFF is -1 and 0xFFFFFFFC is -4. The rows are a zero
    // numerator, a negative one, a negative denominator and a numerator above the limit.
    const Bytes cases[] = {
        Concat({U32(0), U32(4), U8(1), U8(0)}),
        Concat({U32(0xFFFFFFFF), U32(4), U8(1), U8(0)}),
        Concat({U32(3), U32(0xFFFFFFFC), U8(1), U8(0)}),
        Concat({U32(0x7FFFFFFF), U32(1), U8(1), U8(0)}),
    };
    for (const Bytes& contents : cases) {
        CTimeSignatureChunk loaded(1);
        // True reports the damage, yet the chunk can still be asked for its lengths afterwards, so
        // a failed read has to leave it with a pair that gives positive results.
        EXPECT_TRUE(nvtest::LoadChunkRecord(loaded, 586, nvtest::Record(CTimeSignatureChunk::kTag, 1, contents)));
        EXPECT_GT(loaded.GetTimeDuration(), 0);
        EXPECT_GT(loaded.GetBeatTimeDuration(), 0);
    }
}

TEST(TimeSignatureChunkTest, BarsAreKeptInOrderAndLetGoOfTheirSignature) {
    nvtest::CPartFixture fixture(1, 4);
    CTimeSignatureChunk* common = fixture.timeSignature;
    auto* waltz = new CTimeSignatureChunk(900);
    ASSERT_TRUE(waltz->Set(3, 4, true));
    // Attached out of order, sorted when asked.
    for (int b : {3, 1, 2}) {
        // A bar leaves its old signature before it joins the new one, since it points at a single
        // signature. Only the third attachment passes true, and the order is looked at after that.
        common->DeassociateFromSystem(fixture.Bar(b), false);
        waltz->AssociateToSystem(fixture.Bar(b), b == 2);
    }
    EXPECT_EQ(waltz->GetSystems(), (std::vector<CSystem*>{fixture.Bar(1), fixture.Bar(2), fixture.Bar(3)}));
    EXPECT_TRUE(waltz->IsFirst(fixture.Bar(1)));
    EXPECT_FALSE(waltz->IsFirst(fixture.Bar(2)));
    EXPECT_EQ(fixture.Bar(2)->GetTimeSignature(), waltz);
    EXPECT_EQ(common->GetSystems(), (std::vector<CSystem*>{fixture.Bar(0)}));

    waltz->DeassociateFromSystem(fixture.Bar(2), false);
    EXPECT_EQ(fixture.Bar(2)->GetTimeSignature(), nullptr);
    common->AssociateToSystem(fixture.Bar(2), true);
    // The last bar to go takes the signature along.
    waltz->DeassociateFromSystem(fixture.Bar(1), true);
    // This empties the list of waltz, so the pointer must not be used from here on. It is also why
    // the test has no delete for the object it made with new.
    waltz->DeassociateFromSystem(fixture.Bar(3), true);
    EXPECT_EQ(fixture.Bar(3)->GetTimeSignature(), nullptr);
    common->AssociateToSystem(fixture.Bar(3), true);
    common->AssociateToSystem(fixture.Bar(1), true);
    EXPECT_EQ(common->GetFirstSystem(), fixture.Bar(0));
    EXPECT_EQ(common->GetSystems().size(), 4u);
}

TEST(TimeSignatureChunkTest, BarsThatLetGoLeaveTheRestOfTheRunInOrder) {
    struct Case {
        std::vector<int> removed;
        std::vector<int> left;
    };
    // The rows take the first bar, the last, a middle pair, the first three, scattered bars, and
    // all but the last in mixed order. Each leaves at least one bar, so the signature is still
    // there for the checks and can take its bars back.
    const Case cases[] = {
        {{0}, {1, 2, 3, 4, 5}}, {{5}, {0, 1, 2, 3, 4}}, {{2, 3}, {0, 1, 4, 5}},
        {{0, 1, 2}, {3, 4, 5}}, {{5, 0, 3}, {1, 2, 4}}, {{4, 2, 0, 1, 3}, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first removed " << c.removed.front() << ", " << c.removed.size());
        nvtest::CPartFixture fixture(1, 6);
        CTimeSignatureChunk* signature = fixture.timeSignature;
        for (int b : c.removed)
            signature->DeassociateFromSystem(fixture.Bar(b), true);
        std::vector<CSystem*> expected;
        for (int b : c.left)
            expected.push_back(fixture.Bar(b));
        EXPECT_EQ(signature->GetSystems(), expected);
        EXPECT_EQ(signature->GetFirstSystem(), fixture.Bar(c.left.front()));
        EXPECT_TRUE(signature->IsFirst(fixture.Bar(c.left.front())));
        for (int b : c.removed)
            EXPECT_EQ(fixture.Bar(b)->GetTimeSignature(), nullptr);
        // The bars that let go get the signature back, so that the fixture closes as it would any score.
        for (int b : c.removed)
            signature->AssociateToSystem(fixture.Bar(b), true);
        EXPECT_EQ(signature->GetSystems().size(), 6u);
        EXPECT_EQ(signature->GetFirstSystem(), fixture.Bar(0));
    }
}

TEST(TimeSignatureChunkTest, RectangleAndTools) {
    CRectManager<CStaffRect> pool;
    CTimeSignatureChunk signature(1);
    std::list<int> indexes;
    signature.CalculateChunkRectangles(&pool, 300, 600, indexes);
    ASSERT_EQ(indexes.size(), 1u);
    EXPECT_EQ(pool.GetAt(indexes.front())->GetRect(), CRect(300, 0x087FFF00, 1500, 0x08800900));
    EXPECT_EQ(pool.GetAt(indexes.front())->GetChunk(), &signature);

    struct Case {
        unsigned mode;
        int command;
        int extra;
        bool expected;
    };
    // The mode is read as bits: 0x10010 passes through its 0x10, while 0x10000 alone does not.
    // With 0x10, the metre commands 16474 and 16497 pass but 16482, just past the 6/8 command,
    // fails. With mode 0 the accepted row is the one with extra set.
    const Case cases[] = {
        {0, 0, 1, true},         {0x10, 16474, 0, true},  {0x10, 16497, 0, true},
        {0x10, 16482, 0, false}, {0x40, 0, 0, true},      {0x40, 16481, 0, true},
        {0x40, 16496, 0, false}, {0x100, 16000, 0, true}, {0x100000, 16000, 0, true},
        {0x10010, 0, 0, true},   {0x10000, 0, 0, false},  {0, 16474, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(signature.IsOperationRealizable(nullptr, c.mode, c.command, c.extra), c.expected)
            << std::hex << c.mode << " " << std::dec << c.command;
}
