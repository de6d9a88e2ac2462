/*
 * Checks the length arithmetic, value limits, file record and drawing commands that stems and
 * rests share through CDurationChunk. Lengths are whole numbers on a scale where a quarter is
 * 43008, and a chunk placed in a vertical event also depends on that event's grace kind and grace
 * time. Setters bring bad values into range or ignore them, while a loaded record with an unusable
 * duration or dot count puts the loader in error. The record tests fix the field order from both
 * sides, by saving to known bytes and by loading from them.
 */
#include "Source/Score/DurationChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/MeasureTestUtil.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

using nvtest::Bytes;
using nvtest::CByteStream;
using nvtest::Concat;
using nvtest::CTestStem;
using nvtest::FileHeader;
using nvtest::Record;
using nvtest::U16;
using nvtest::U32;
using nvtest::U8;

// Each dot adds half of what was added before it: a quarter with two dots is 43008 + 21504 + 10752
// = 75264. The scale divides evenly down to the smallest case, since the sixth dot of a 128th adds
// 1344 / 64 = 21, so no length here is rounded.
TEST(DurationChunkTest, LengthOfEveryNoteValueWithDots) {
    struct Case {
        ENF_DURATION duration;
        int dots;
        int length;
    } cases[] = {
        {ENF_DURATION_BREVE, 0, 344064},
        {ENF_DURATION_WHOLE, 0, 172032},
        {ENF_DURATION_HALF, 0, 86016},
        {ENF_DURATION_QUARTER, 0, 43008},
        {ENF_DURATION_EIGHTH, 0, 21504},
        {ENF_DURATION_16TH, 0, 10752},
        {ENF_DURATION_32ND, 0, 5376},
        {ENF_DURATION_64TH, 0, 2688},
        {ENF_DURATION_128TH, 0, 1344},
        {ENF_DURATION_QUARTER, 1, 64512},
        {ENF_DURATION_QUARTER, 2, 75264},
        {ENF_DURATION_128TH, 1, 2016},
        {ENF_DURATION_WHOLE, 6, 172032 + 86016 + 43008 + 21504 + 10752 + 5376 + 2688},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " with " << c.dots << " dots");
        EXPECT_EQ(CDurationChunk::GetLogTimeDur(c.duration, c.dots), c.length);
        CTestStem stem(1, c.duration, c.dots);
        EXPECT_EQ(stem.GetLogTimeDur(true), c.length);
        // The stem stands in no event and has no grace time correction, so there is nothing to
        // subtract and both arguments agree.
        EXPECT_EQ(stem.GetLogTimeDur(false), c.length);
    }
    // Codes outside the range last nothing; more than six dots count as six.
    EXPECT_EQ(CDurationChunk::GetLogTimeDur(static_cast<ENF_DURATION>(0), 0), 0);
    // The codes run from 1 for a breve to 9 for a 128th, so 10 is the first one past the end.
    EXPECT_EQ(CDurationChunk::GetLogTimeDur(static_cast<ENF_DURATION>(10), 0), 0);
    EXPECT_EQ(CDurationChunk::GetLogTimeDur(static_cast<ENF_DURATION>(40), 0), 0);
    EXPECT_EQ(CDurationChunk::GetLogTimeDur(ENF_DURATION_BREVE, 40),
              CDurationChunk::GetLogTimeDur(ENF_DURATION_BREVE, 6));
}

// The steps share one event and build on each other: the grace time of 1000 set midway is still
// there when the grace kind is cleared. An argument of true gives the length before grace time is
// taken off, false the length after it.
TEST(DurationChunkTest, GraceNotesTremolosAndGraceTimeShortenTheLength) {
    CVerticalEventChunk ve(1);
    auto* stem = new CTestStem(2, ENF_DURATION_QUARTER);
    ASSERT_TRUE(stem->InsertSelfToVE(&ve));

    ve.SetGraceTypeDirect(GRACE_ACCIACCATURA);
    // Two fifths of the quarter, 17203.2, cut to a whole number.
    EXPECT_EQ(stem->GetLogTimeDur(true), 17203);
    ve.SetGraceTypeDirect(GRACE_APPOGGIATURA);
    // One third of the quarter, exactly.
    EXPECT_EQ(stem->GetLogTimeDur(true), 14336);
    // A grace chunk keeps its length whatever time its event gave away.
    ve.SetGraceTime(1000);
    EXPECT_EQ(stem->GetLogTimeDur(false), 14336);

    ve.SetGraceTypeDirect(GRACE_NONE);
    stem->SetGraceTimeCorrection(8);
    EXPECT_EQ(stem->GetLogTimeDur(true), 43008);
    // With no grace kind, both the event's 1000 and the chunk's own 8 come off, leaving 42000.
    EXPECT_EQ(stem->GetLogTimeDur(false), 43008 - 1000 - 8);
    stem->inLongTremolo = true;
    // A long tremolo halves the length.
    EXPECT_EQ(stem->GetLogTimeDur(true), 21504);

    // A rest answers no grace kind.
    auto* rest = new CRestChunk(3, ENF_DURATION_QUARTER, 0);
    ASSERT_TRUE(rest->InsertSelfToVE(&ve));
    ve.SetGraceTypeDirect(GRACE_ACCIACCATURA);
    EXPECT_EQ(rest->GetLogTimeDur(true), 43008);
}

// The result is the number of equal parts of a quarter needed to write the length as a whole
// number, and at least 1. Two dots on an eighth make 1/2 + 1/4 + 1/8 = 7/8 of a quarter, hence 8.
// A 128th needs 32, and six dots double that six times to 2048.
TEST(DurationChunkTest, DivisionsPerQuarterThatExpressTheLength) {
    struct Case {
        ENF_DURATION duration;
        int dots;
        int divisions;
    } cases[] = {{ENF_DURATION_BREVE, 0, 1},   {ENF_DURATION_QUARTER, 0, 1}, {ENF_DURATION_QUARTER, 1, 2},
                 {ENF_DURATION_EIGHTH, 0, 2},  {ENF_DURATION_EIGHTH, 2, 8},  {ENF_DURATION_128TH, 0, 32},
                 {ENF_DURATION_128TH, 6, 2048}};
    for (const Case& c : cases)
        EXPECT_EQ(CTestStem(1, c.duration, c.dots).CalculateOptimalDurationDivision(), c.divisions)
            << c.duration << " with " << c.dots << " dots";
}

TEST(DurationChunkTest, DirectSettersKeepValuesInRange) {
    CTestStem stem(1, ENF_DURATION_HALF, 0);
    EXPECT_EQ(stem.GetFermataValue(), CDurationChunk::kDefaultFermataValue);
    EXPECT_EQ(stem.GetHalfBeamDirection(), 1);
    EXPECT_EQ(stem.GetVoice(), -1);
    EXPECT_EQ(stem.GetPermanentVoice(), -1);

    stem.SetNumDotsDirect(9);
    EXPECT_EQ(stem.GetDots(), 6);
    stem.SetNumDotsDirect(-2);
    EXPECT_EQ(stem.GetDots(), 0);
    // A code outside 1 to 9 is ignored rather than clamped, so the half note survives both calls.
    stem.SetDurationDirect(static_cast<ENF_DURATION>(0));
    stem.SetDurationDirect(static_cast<ENF_DURATION>(12));
    EXPECT_EQ(stem.GetDuration(), ENF_DURATION_HALF);
    // The constructor has no earlier value to keep, so a bad code becomes a quarter; its dots are
    // clamped as in the setter.
    EXPECT_EQ(CTestStem(2, static_cast<ENF_DURATION>(33), 50).GetDuration(), ENF_DURATION_QUARTER);
    EXPECT_EQ(CTestStem(2, ENF_DURATION_HALF, 50).GetDots(), 6);

    // The parameters by number; those of stems only read 0 and ignore writes in the base.
    stem.SetParamDirect(STEM_PARAM_DOTS, 2);
    stem.SetParamDirect(STEM_PARAM_DRAW_PRIORITY, 7);
    stem.SetParamDirect(STEM_PARAM_DURATION, ENF_DURATION_16TH);
    stem.SetParamDirect(STEM_PARAM_FERMATA, 1);
    // The value goes through with its high bit intact: 0x80 | 20 is 0x94.
    stem.SetParamDirect(STEM_PARAM_FERMATA_VALUE, 0x80 | 20);
    stem.SetParamDirect(STEM_PARAM_ACCENT_STRENGTH, 90);
    EXPECT_EQ(stem.GetParam(STEM_PARAM_DOTS), 2);
    EXPECT_EQ(stem.GetParam(STEM_PARAM_DRAW_PRIORITY), 7);
    EXPECT_EQ(stem.GetParam(STEM_PARAM_DURATION), ENF_DURATION_16TH);
    EXPECT_EQ(stem.GetParam(STEM_PARAM_FERMATA), 1);
    EXPECT_EQ(stem.GetParam(STEM_PARAM_FERMATA_VALUE), 0x94);
    EXPECT_EQ(stem.GetParam(STEM_PARAM_ACCENT_STRENGTH), 0);

    // A voice set while the priority is still 0 sets it to voice + 1, once.
    CTestStem fresh(3);
    fresh.SetVoice(2);
    EXPECT_EQ(fresh.GetDrawPriority(), 3);
    fresh.SetVoice(0);
    EXPECT_EQ(fresh.GetDrawPriority(), 3);
}

TEST(DurationChunkTest, RestRecordGoldenBytes) {
    CVerticalEventChunk ve(0x0A0B0C0D);
    auto* rest = new CRestChunk(0x31, ENF_DURATION_32ND, 3);
    // The priority is never set directly here. It is still 0 at this call, so voice 2 makes it 3,
    // which is the second U8(3) in the expected bytes.
    rest->SetVoice(2);
    ASSERT_TRUE(rest->InsertSelfToVE(&ve));
    rest->SetPermanentVoice(2);
    rest->SetFermataDirect(1);
    rest->SetFermataValueDirect(0xC8);
    rest->SetHiddenDirect(true);
    rest->SetRecogRect(CRecogRect(3, CRect(10, 20, 30, 40)));
    rest->SetBasePitchDirect(0x210003);

    // Field order: event ID, voice, permanent voice, duration, dots, draw priority, fermata,
    // fermata value, hidden flag, page, rectangle, base pitch. The rectangle is written left,
    // right, top, bottom, so CRect(10, 20, 30, 40) comes out as 10, 30, 20, 40.
    const Bytes contents = Concat({U32(0x0A0B0C0D), U8(2), U8(2), U16(7), U8(3), U8(3), U8(1), U8(0xC8), U8(1), U16(3),
                                   U32(10), U32(30), U32(20), U32(40), U32(0x210003)});
    EXPECT_EQ(nvtest::SavedRecords(*rest), Record(CRestChunk::kTag, 0x31, contents));

    // A new rest, detached: no event, voice -1, the middle line of its staff.
    CRestChunk fresh(0x32);
    // Page 0xFFFF stands for no recognition rectangle, and the four coordinates are then left out:
    // the base pitch follows at once.
    EXPECT_EQ(nvtest::SavedRecords(fresh), Record(CRestChunk::kTag, 0x32,
                                                  Concat({U32(0), U8(0xFF), U8(0xFF), U16(4), U8(0), U8(0), U8(0),
                                                          U8(50), U8(0), U16(0xFFFF), U32(557060)})));
}

TEST(DurationChunkTest, RestRecordReadsEveryField) {
    // The bytes are chosen to show how each field is widened: 0xFE reads as fermata -2, 0x85 stays
    // a positive fermata value, and a hidden byte of 4 counts as true.
    const Bytes contents = Concat(
        {U32(77), U8(0xFF), U8(0x03), U16(2), U8(6), U8(9), U8(0xFE), U8(0x85), U8(4), U16(0xFFFF), U32(0x10007)});
    CByteStream stream(Concat({FileHeader(512), contents}), true);
    CRestChunk rest(1);
    rest.Load(stream.Loader());
    EXPECT_FALSE(stream.Loader().HasError());
    // Ending exactly at the end of the stream shows that no field was skipped or read at the wrong
    // size.
    EXPECT_EQ(stream.Loader().GetPosition(), stream.Loader().GetLength());
    EXPECT_EQ(rest.GetLoadIDLists(), (CScoreObject::IDLists{{77}, {}, {}}));
    EXPECT_EQ(rest.GetVEID_Load(), 77u);
    EXPECT_EQ(rest.GetVoice(), -1); // 0xFF sign-extended
    EXPECT_EQ(rest.GetPermanentVoice(), 3);
    EXPECT_EQ(rest.GetDuration(), ENF_DURATION_WHOLE);
    EXPECT_EQ(rest.GetDots(), 6);
    EXPECT_EQ(rest.GetDrawPriority(), 9);
    EXPECT_EQ(rest.GetFermata(), -2);
    EXPECT_EQ(rest.GetFermataValue(), 0x85);
    EXPECT_TRUE(rest.IsHidden());
    EXPECT_FALSE(rest.GetRecogRect().HasPage());
    EXPECT_EQ(rest.GetBasePitch(), 0x10007);
}

// Lengths shift by the note value and the dots: values outside their range make the record damaged.
TEST(DurationChunkTest, UnusableNoteValuesAndDotsMarkTheRecordDamaged) {
    // Both ends of the valid ranges are covered, durations 1 to 9 and dots 0 to 6. Loading is
    // stricter than the setters: SetNumDotsDirect turns 9 into 6, but 7 dots in a record are an
    // error.
    struct Case {
        uint16_t duration;
        uint8_t dots;
        bool damaged;
    } cases[] = {{1, 0, false},     {9, 6, false}, {0, 0, true},   {10, 0, true},
                 {0xFFFF, 0, true}, {4, 7, true},  {4, 0xFF, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " with " << int(c.dots) << " dots");
        CByteStream stream(nvtest::RestContents(1, 0, c.duration, c.dots));
        CRestChunk rest(1);
        rest.Load(stream.Loader());
        EXPECT_EQ(stream.Loader().HasError(), c.damaged);
        // After an error the rest holds a plain quarter, so later length calculations never see
        // the bad values.
        if (c.damaged) {
            EXPECT_EQ(rest.GetDuration(), ENF_DURATION_QUARTER);
            EXPECT_EQ(rest.GetDots(), 0);
        }
    }
}

// The command depends on which staff rectangle asks. A rectangle with flag 0x200 or 0x400 gets
// only the fermata, and a plain one or null gets the rest itself.
TEST(DurationChunkTest, RestCommands) {
    CStaffRect above{}, below{}, body{};
    above.SetFlags(0x200);
    below.SetFlags(0x400);
    CRestChunk rest(1, ENF_DURATION_EIGHTH, 0);
    // Rest commands follow the duration code from 16422 for a breve: an eighth has code 5, so
    // 16422 + 4 = 16426.
    EXPECT_EQ(rest.GetMainCommand(&body), 16426);
    EXPECT_EQ(rest.GetMainCommand(nullptr), 16426);
    EXPECT_EQ(rest.GetMainCommand(&above), 0);
    rest.SetFermataDirect(-1);
    // The sign of the fermata picks the rectangle: negative answers to 0x200, positive to 0x400,
    // and the other one gets 0.
    EXPECT_EQ(rest.GetMainCommand(&above), 16439);
    EXPECT_EQ(rest.GetMainCommand(&below), 0);
    rest.SetFermataDirect(1);
    EXPECT_EQ(rest.GetMainCommand(&below), 16439);
    EXPECT_EQ(CRestChunk(2, ENF_DURATION_BREVE, 0).GetMainCommand(nullptr), 16422);
    EXPECT_EQ(CRestChunk(2, ENF_DURATION_128TH, 0).GetMainCommand(nullptr), 16430);

    EXPECT_EQ(rest.GetSubCommand1(nullptr), 0);
    rest.SetNumDotsDirect(1);
    EXPECT_EQ(rest.GetSubCommand1(nullptr), 16432);
    rest.SetNumDotsDirect(2);
    EXPECT_EQ(rest.GetSubCommand1(nullptr), 16433);
    rest.SetNumDotsDirect(3);
    // Three dots give the same command as one; only two dots have a different number.
    EXPECT_EQ(rest.GetSubCommand1(nullptr), 16432);
}

} // namespace
} // namespace nv
