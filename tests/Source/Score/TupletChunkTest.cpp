// Tuplets: the ratio and text tables, the lengths of the stems and rests they hold, which chunks they gather
// between their anchors, their record (the fields each file version holds, and damaged records), a score file
// that holds one, and their edits through the undo round trip.
#include "Source/Score/TupletChunk.h"
#include "Source/IO/ENFObjectFactory.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/BeamTupletQueries.h"
#include "Source/Score/Measure.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/Source/Score/MeasureSemanticsTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace nv {
namespace tuplet_chunk_test {
namespace {

using nvtest::Bytes;
using nvtest::CMeasureFixture;
using nvtest::Concat;
using nvtest::U16;
using nvtest::U32;
using nvtest::U8;

constexpr int kQuarter = scoretime::kQuarter;

// A tuplet of that ratio whose anchors lie one position outside the events first and last, rebuilt. The
// fixture's part has no score: ids come from an operator that does not record, over the fixture's generator.
CTupletChunkData* Around(CMeasureFixture& f, CVerticalEventChunk* first, CVerticalEventChunk* last, int actual = 3,
                         int normal = 2) {
    // The operator is needed for the creation alone and goes out of scope with this function.
    CScoreOperator op(nullptr, nullptr, &f.generator);
    // One position of margin on both sides puts the events strictly between the anchors. first and
    // last may be the same event: at 16384 the anchors land on 16383 and 16385.
    CTupletChunkData* tuplet = CTupletChunkData::Create(&op, first->GetParentMeasure(), first->GetLogicalPos() - 1,
                                                        last->GetParentMeasure(), last->GetLogicalPos() + 1);
    EXPECT_NE(tuplet, nullptr);
    if (!tuplet)
        return nullptr;
    // The argument orders differ: SetData takes the actual number first, GetStringFor the normal
    // one. Swapping them would give a 3:2 tuplet the text for 2 in the time of 3.
    EXPECT_TRUE(tuplet->SetData(actual, normal, CTupletChunkData::GetStringFor(normal, actual).c_str()));
    // Gathers the members between the anchors. Until this has run, the chunks know nothing of the
    // tuplet and keep their written length.
    tuplet->CheckMeasures();
    return tuplet;
}

// Ratio holds the normal number first, so {2, 3} is three notes in the time of two.
// GetNoteDuration goes from the time taken back to the written length: 14336 * 3 / 2 = 21504. With
// a normal number of 0 the length comes back unchanged instead of being divided by zero.
TEST(TupletChunkTest, RatioTextsNumbersAndCommands) {
    EXPECT_EQ(CTupletChunkData::GetMostCommonRatios(),
              (std::vector<CTupletChunkData::Ratio>{{2, 3}, {3, 4}, {4, 5}, {4, 6}, {4, 7}}));
    EXPECT_EQ((CTupletChunkData::Ratio{2, 3}.GetNoteDuration(14336)), 21504);
    EXPECT_EQ((CTupletChunkData::Ratio{0, 3}.GetNoteDuration(14336)), 14336) << "a ratio of no notes divides nothing";

    struct TextCase {
        int actual, normal;
        const char* text;
        int command;
    };
    // A ratio from the usual set shows its actual number alone and has its own command; another
    // ratio shows both numbers and shares 16503. So 5 in the time of 4 gives "5", but 5 in the
    // time of 3 gives "5:3". The command for 7 lies outside the run of the others.
    const TextCase texts[] = {
        {2, 3, "2", 16498}, {3, 2, "3", 16499}, {4, 3, "4", 16500},   {5, 4, "5", 16501},
        {6, 4, "6", 16502}, {7, 4, "7", 16561}, {5, 3, "5:3", 16503}, {3, 4, "3:4", 16503},
    };
    // Neither object is in a row or measure. The piece is built straight on the data and reads the
    // ratio through it, so one piece follows all the rows of the table.
    CTupletChunkData data(5);
    CTupletChunkData* tuplet = &data;
    CTupletChunk piece(6, tuplet);
    for (const TextCase& c : texts) {
        EXPECT_EQ(CTupletChunkData::GetStringFor(c.normal, c.actual), c.text) << c.actual << ":" << c.normal;
        tuplet->SetData(c.actual, c.normal, c.text);
        EXPECT_EQ(piece.GetMainCommand(nullptr), c.command) << c.text;
    }

    struct NumberCase {
        int n, actual, normal;
        const char* text;
    };
    // SetStringNumber picks the normal number itself: 3 for 2, 2 for 3, 3 for 4, 4 for 5 to 7, and
    // 12 for 8 to 10. The rows run in order on one tuplet, and 1 and 11, outside the range from 2
    // to 10, end with 10 in the time of 12.
    const NumberCase numbers[] = {{2, 2, 3, "2"},     {3, 3, 2, "3"},    {4, 4, 3, "4"},    {5, 5, 4, "5"},
                                  {6, 6, 4, "6"},     {7, 7, 4, "7"},    {8, 8, 12, "8"},   {9, 9, 12, "9"},
                                  {10, 10, 12, "10"}, {1, 10, 12, "10"}, {11, 10, 12, "10"}};
    for (const NumberCase& c : numbers) {
        tuplet->SetStringNumber(c.n);
        EXPECT_EQ(tuplet->GetActual(), c.actual) << c.n;
        EXPECT_EQ(tuplet->GetNormal(), c.normal) << c.n;
        EXPECT_EQ(tuplet->GetText(), c.text) << c.n;
    }
}

TEST(TupletChunkTest, NewTupletAndRefusedNumbers) {
    // A tuplet that is in no row yet must already be usable: a valid ratio with its text, all
    // voices, and both bracket ends at the default position.
    CTupletChunkData tuplet(7);
    EXPECT_EQ(tuplet.GetActual(), 3);
    EXPECT_EQ(tuplet.GetNormal(), 2);
    EXPECT_EQ(tuplet.GetText(), "3");
    EXPECT_EQ(tuplet.GetVoice(), -1);
    EXPECT_EQ(tuplet.GetParam(CTupletChunkData::tpLeftPosition), 0x08801000);
    EXPECT_EQ(tuplet.GetParam(CTupletChunkData::tpRightPosition), 0x08801000);
    EXPECT_EQ(tuplet.GetParam(2), 0);
    // There are two parameters, 0 and 1. An index past them reads as 0 and a write to it is
    // dropped.
    tuplet.SetParamDirect(2, 5);
    EXPECT_EQ(tuplet.GetParam(2), 0);

    // Every member's length is divided by the actual number, and the record holds both in 16 bits.
    for (auto [actual, normal] : {std::pair{0, 2}, {3, 0}, {-3, 2}, {3, 65536}}) {
        // The same tuplet goes through all the refusals, so a call that stored even one of its
        // arguments before returning false would show here. 65536 is one more than 16 bits can
        // hold; the call below accepts 65535.
        EXPECT_FALSE(tuplet.SetData(actual, normal, "x")) << actual << ":" << normal;
        EXPECT_EQ(tuplet.GetActual(), 3);
        EXPECT_EQ(tuplet.GetNormal(), 2);
        EXPECT_EQ(tuplet.GetText(), "3");
    }
    // A null text is allowed and stored as an empty one.
    EXPECT_TRUE(tuplet.SetData(65535, 1, nullptr));
    EXPECT_EQ(tuplet.GetText(), "");

    // Voices outside the four slots read as all voices.
    tuplet.SetVoiceDirect(3);
    EXPECT_EQ(tuplet.GetVoice(), 3);
    // The voice was 3 just before, so the -1 shows that a bad number replaces the old voice and is
    // neither ignored nor clamped to the last slot.
    tuplet.SetVoiceDirect(4);
    EXPECT_EQ(tuplet.GetVoice(), -1);
}

// Puts one chunk in a bar, lays the tuplets around it one after another and compares its length
// and its division of the quarter. Removing the tuplets again must bring back the written length,
// which shows that the scaling is worked out from the links and not stored in the chunk.
TEST(TupletChunkTest, LengthsAreScaledByEveryTupletInTurn) {
    using Ratios = std::vector<std::pair<int, int>>; // actual, normal; innermost first
    struct Case {
        const char* name;
        bool rest;
        ENF_DURATION value;
        int dots;
        Ratios tuplets;
        int length;
        int division;
    };
    // A quarter is 43008 long. In 3:2 it takes 43008 * 2 / 3 = 28672, and a 5:4 around that gives
    // 22937.6, cut to 22937. The division multiplies too: a double-dotted quarter needs 4 parts
    // and the triplet 3, so 12, while the nested quarter needs 3 * 5 = 15.
    const Case cases[] = {
        {"quarter in 3:2", false, ENF_DURATION_QUARTER, 0, {{3, 2}}, 28672, 3},
        {"double-dotted quarter in 3:2", false, ENF_DURATION_QUARTER, 2, {{3, 2}}, 50176, 12},
        {"quarter in 3:2 inside 5:4", false, ENF_DURATION_QUARTER, 0, {{3, 2}, {5, 4}}, 22937, 15},
        {"eighth rest in 3:2", true, ENF_DURATION_EIGHTH, 0, {{3, 2}}, 14336, 6},
        {"dotted eighth in 5:4", false, ENF_DURATION_EIGHTH, 1, {{5, 4}}, 25804, 20},
        {"half rest in 7:4", true, ENF_DURATION_HALF, 0, {{7, 4}}, 49152, 7},
        {"quarter without a tuplet", false, ENF_DURATION_QUARTER, 0, {}, kQuarter, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMeasureFixture f;
        CDurationChunk* chunk = c.rest ? f.Rest(c.value, c.dots) : f.Stem(c.value, c.dots);
        CVerticalEventChunk* ve = f.Event(f.Measure(), 16384, chunk);
        std::vector<CTupletChunkData*> tuplets;
        // All the tuplets get the same anchor positions, so their order in the chunk's list is the
        // order of creation. The index checks below rely on that.
        for (auto [actual, normal] : c.tuplets)
            tuplets.push_back(Around(f, ve, ve, actual, normal));
        ASSERT_EQ(chunk->GetNumTuplets(), static_cast<int>(c.tuplets.size()));
        for (size_t i = 0; i < tuplets.size(); ++i)
            EXPECT_EQ(chunk->GetTuplet(static_cast<int>(i)), tuplets[i]);
        // An index off either end gives null, so a caller may step through the tuplets until none
        // is left.
        EXPECT_EQ(chunk->GetTuplet(-1), nullptr);
        EXPECT_EQ(chunk->GetTuplet(static_cast<int>(tuplets.size())), nullptr);
        EXPECT_EQ(chunk->GetLogTimeDur(true), c.length);
        EXPECT_EQ(chunk->CalculateOptimalDurationDivision(), c.division);

        // Without its tuplets the chunk has its written length again.
        for (CTupletChunkData* tuplet : tuplets)
            tuplet->Remove(nullptr, nullptr);
        EXPECT_EQ(chunk->GetNumTuplets(), 0);
        EXPECT_EQ(chunk->GetLogTimeDur(true), CDurationChunk::GetLogTimeDur(c.value, c.dots));
        // The removal also has to take the tuplets out of the row's own list, not just unlink the
        // chunk.
        EXPECT_TRUE(f.Row(0)->GetLongChunks().empty());
    }
}

TEST(TupletChunkTest, TripletEighthsTakeTheTimeOfAQuarter) {
    CMeasureFixture f;
    CMeasure* m = f.Measure();
    const auto events = f.Voice(
        m, {ENF_DURATION_EIGHTH, ENF_DURATION_EIGHTH, ENF_DURATION_EIGHTH, ENF_DURATION_QUARTER, ENF_DURATION_HALF});
    // The tuplet has to be in place before SetupTimePositions, which adds up the scaled lengths.
    // Three eighths of 14336 end at 43008, where the quarter starts; the half starts at 86016 and
    // ends at 172032, four quarters, so the bar is full and reports no error.
    Around(f, events[0], events[2]);
    m->SetupTimePositions(false);
    EXPECT_EQ(nvtest::Times(events), (std::vector<int>{0, 14336, 28672, kQuarter, 2 * kQuarter}));
    EXPECT_EQ(m->GetFilledTime(), 172032u);
    EXPECT_FALSE(m->IsError());
}

class TupletMembersTest : public ::testing::Test {
protected:
    // The anchors lie at 6000 in bar 0 and 8000 in bar 1. Between them are a (slot 0), the rest b
    // (slot 1), and c and d, which share an event in slots 0 and 2. The events before, at 4000,
    // and after, at 12000, are just outside. Slot 3 stays empty for the case of a voice without
    // members.
    TupletMembersTest() : f(1, 3) {
        m0 = f.Measure(0);
        m1 = f.Measure(1);
        before = f.Event(m0, 4000, {{0, f.Stem(ENF_DURATION_EIGHTH)}, {1, f.Stem(ENF_DURATION_EIGHTH)}});
        a = f.Stem(ENF_DURATION_EIGHTH);
        f.Event(m0, 8000, a);
        b = f.Rest(ENF_DURATION_EIGHTH);
        f.Event(m0, 20000, {{1, b}});
        c = f.Stem(ENF_DURATION_EIGHTH);
        d = f.Stem(ENF_DURATION_EIGHTH);
        f.Event(m1, 4000, {{0, c}, {2, d}});
        after = f.Event(m1, 12000, f.Stem(ENF_DURATION_EIGHTH));
        tuplet = CTupletChunkData::Create(&op, m0, 6000, m1, 8000);
        if (tuplet)
            tuplet->CheckMeasures();
    }

    // Declared ahead of op, which is built from its generator; members are constructed in the
    // order of declaration.
    CMeasureFixture f;
    CScoreOperator op{nullptr, nullptr, &f.generator}; // ids without recording: the part has no score
    CMeasure* m0 = nullptr;
    CMeasure* m1 = nullptr;
    CVerticalEventChunk* before = nullptr;
    CVerticalEventChunk* after = nullptr;
    CDurationChunk *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    CTupletChunkData* tuplet = nullptr;
};

TEST_F(TupletMembersTest, MembersAreTheSlotsOfItsVoiceBetweenTheAnchors) {
    ASSERT_NE(tuplet, nullptr);
    EXPECT_EQ(tuplet->GetStaff(), f.Row(0));
    EXPECT_EQ(tuplet->GetLeftEnd()->GetTag(), CTupletChunkData::kLeftTag);
    EXPECT_EQ(tuplet->GetRightEnd()->GetParentMeasure(), m1);
    // The order is by bar, then by position, then by slot within an event, so c comes before d.
    EXPECT_EQ(tuplet->GetStems(), (std::vector<CDurationChunk*>{a, b, c, d}));
    EXPECT_EQ(GetDurationChunks(tuplet), tuplet->GetStems());

    struct VoiceCase {
        int voice;
        std::vector<CDurationChunk*> members;
    };
    // Voice -1 comes last, so the tuplet ends with all its members again. The links are checked
    // from both sides: a chunk that drops out when the voice changes must not go on counting the
    // tuplet.
    const VoiceCase voices[] = {{1, {b}}, {0, {a, c}}, {2, {d}}, {3, {}}, {-1, {a, b, c, d}}};
    for (const VoiceCase& v : voices) {
        tuplet->ChangeVoice(nullptr, v.voice);
        EXPECT_EQ(GetDurationChunks(tuplet), v.members) << "voice " << v.voice;
        for (CDurationChunk* chunk : {a, b, c, d}) {
            const bool member = std::find(v.members.begin(), v.members.end(), chunk) != v.members.end();
            EXPECT_EQ(chunk->GetNumTuplets(), member ? 1 : 0) << "voice " << v.voice;
        }
    }
    // The event before the left anchor has stems in slots 0 and 1, so it shows that the anchors
    // bound the tuplet even when it takes all voices.
    for (int s = 0; s < 2; ++s)
        EXPECT_EQ(before->GetStem(s)->GetNumTuplets(), 0);
    EXPECT_EQ(after->GetStem(0)->GetNumTuplets(), 0);
}

// The first and last members are a and d. The overloads that take an event ask whether it holds
// such a member, so the event shared by c and d counts as last although c alone does not.
TEST_F(TupletMembersTest, FirstLastAndNeighbours) {
    EXPECT_TRUE(tuplet->IsFirst(a));
    EXPECT_FALSE(tuplet->IsFirst(b));
    EXPECT_TRUE(tuplet->IsLast(d));
    EXPECT_FALSE(tuplet->IsLast(c));
    EXPECT_TRUE(tuplet->IsFirst(a->GetVerticalEvent()));
    EXPECT_TRUE(tuplet->IsLast(c->GetVerticalEvent())) << "the event that holds the last member";
    EXPECT_FALSE(tuplet->IsLast(before));

    EXPECT_EQ(tuplet->GetNextStem(a), b);
    EXPECT_EQ(tuplet->GetNextStem(d), nullptr);
    EXPECT_EQ(tuplet->GetPrevStem(a), nullptr);
    EXPECT_EQ(tuplet->GetPrevStem(c), b);
    // A chunk outside the tuplet has no neighbours in it. The answer is null in both directions,
    // not the nearest member.
    EXPECT_EQ(tuplet->GetNextStem(before->GetStem(0)), nullptr) << "not a member";
    EXPECT_EQ(tuplet->GetPrevStem(before->GetStem(0)), nullptr);
    EXPECT_TRUE(GetDurationChunks(nullptr).empty());
    // Built directly and put in no row, so it has no members. With a null stem IsFirst must answer
    // false and not match it against a first member that does not exist.
    CTupletChunkData empty(99);
    EXPECT_TRUE(GetDurationChunks(&empty).empty());
    EXPECT_FALSE(empty.IsFirst(static_cast<const CDurationChunk*>(nullptr)));
}

TEST_F(TupletMembersTest, LinksHoldBothWaysAndGoWithEitherSide) {
    // Linking from either side links both; a second link adds nothing.
    CDurationChunk* outside = after->GetStem(0);
    tuplet->AssociateStem(outside);
    outside->AssociateTuplet(tuplet);
    // The four members plus the outside stem make five; had the second call linked again, the
    // tuplet would count six and the stem two.
    EXPECT_EQ(tuplet->GetNumStems(), 5);
    EXPECT_EQ(outside->GetNumTuplets(), 1);
    outside->DeassociateTuplet(tuplet);
    EXPECT_EQ(tuplet->GetNumStems(), 4);
    EXPECT_EQ(outside->GetNumTuplets(), 0);
    tuplet->DeassociateStem(a);
    EXPECT_EQ(a->GetNumTuplets(), 0);
    EXPECT_EQ(tuplet->GetStems(), (std::vector<CDurationChunk*>{b, c, d}));
    // The members are gathered afresh from the anchors, so a returns to the front where its
    // position puts it, and not to the end of the list. The stem linked by hand before does not
    // come back, since it lies at 12000, beyond the right anchor.
    tuplet->ReassociateStems();
    EXPECT_EQ(tuplet->GetStems(), (std::vector<CDurationChunk*>{a, b, c, d}));

    // A member that goes leaves the tuplet; a tuplet that goes leaves its members.
    b->RemoveSelf(true);
    EXPECT_EQ(tuplet->GetStems(), (std::vector<CDurationChunk*>{a, c, d}));
    // From here on tuplet is gone and b has already left its bar, so the loop names just a, c and
    // d.
    tuplet->Remove(nullptr, nullptr);
    for (CDurationChunk* chunk : {a, c, d})
        EXPECT_EQ(chunk->GetNumTuplets(), 0);
    EXPECT_EQ(m0->GetFirstChunk(CTupletChunkData::kLeftTag), nullptr) << "the anchors go with it";
    EXPECT_EQ(m1->GetFirstChunk(CTupletChunkData::kRightTag), nullptr);
}

TEST_F(TupletMembersTest, MisplacedAnchorsGatherNothingBeyondThem) {
    // A right anchor in an earlier bar than the left one.
    CTupletChunkData* backwards = CTupletChunkData::Create(&op, m1, 1000, m0, 30000);
    ASSERT_NE(backwards, nullptr);
    backwards->CheckMeasures();
    EXPECT_EQ(backwards->GetNumStems(), 0);
    // Anchors around nothing.
    CTupletChunkData* between = CTupletChunkData::Create(&op, m0, 9000, m0, 10000);
    ASSERT_NE(between, nullptr);
    between->CheckMeasures();
    EXPECT_EQ(between->GetNumStems(), 0);
    EXPECT_FALSE(between->IsFirst(a));
    // A tuplet inside another: the inner one is first in the list of the chunks it shares.
    CTupletChunkData* inner = CTupletChunkData::Create(&op, m0, 7000, m0, 9000);
    ASSERT_NE(inner, nullptr);
    inner->CheckMeasures();
    EXPECT_EQ(inner->GetStems(), (std::vector<CDurationChunk*>{a}));
    // The outer tuplet gathers first and the inner one second, and a then lists them in that
    // order, at 0 and 1. Both are 3:2, so the length is scaled twice: 21504 to 14336 to 9557, cut
    // down to a whole number.
    tuplet->ReassociateStems();
    inner->ReassociateStems();
    EXPECT_EQ(a->GetTuplet(0), tuplet);
    EXPECT_EQ(a->GetTuplet(1), inner);
    EXPECT_EQ(a->GetLogTimeDur(true), 21504 * 2 / 3 * 2 / 3);
}

// The beam is extended one stem at a time. The answer is true while the beam covers the tuplet's
// members from first to last and goes no further, as with a and c in voice 0; one stem short or
// one too many makes it false.
TEST_F(TupletMembersTest, SingleBeamTuplet) {
    auto* beam = new CBeamChunkData(f.generator.GetNewID());
    beam->InsertSelf(f.Row(0));
    tuplet->ChangeVoice(nullptr, 0); // a and c
    // Starts out non-null so that the first negative answer has to clear it. A caller can then
    // test the pointer instead of the result.
    CBeamChunkData* found = beam;    // cleared by every answer that finds no beam
    EXPECT_FALSE(tuplet->IsSingleBeamTuplet(false, &found)) << "no beam";
    EXPECT_EQ(found, nullptr);
    beam->AssociateDirect(a);
    EXPECT_FALSE(tuplet->IsSingleBeamTuplet(false, &found)) << "c is not beamed";
    beam->AssociateDirect(c);
    EXPECT_TRUE(tuplet->IsSingleBeamTuplet(false, &found));
    EXPECT_EQ(found, beam);
    beam->AssociateDirect(after->GetStem(0));
    EXPECT_FALSE(tuplet->IsSingleBeamTuplet(false, &found)) << "the beam goes on past the tuplet";

    // A rest at an end counts unless rests are skipped.
    CMeasureFixture g;
    CDurationChunk* rest = g.Rest(ENF_DURATION_EIGHTH);
    CDurationChunk* s1 = g.Stem(ENF_DURATION_EIGHTH);
    CDurationChunk* s2 = g.Stem(ENF_DURATION_EIGHTH);
    CVerticalEventChunk* first = g.Event(g.Measure(), 1000, rest);
    g.Event(g.Measure(), 2000, s1);
    CVerticalEventChunk* last = g.Event(g.Measure(), 3000, s2);
    auto* beam2 = new CBeamChunkData(g.generator.GetNewID());
    beam2->InsertSelf(g.Row(0));
    beam2->AssociateDirect(s1);
    beam2->AssociateDirect(s2);
    CTupletChunkData* withRest = Around(g, first, last);
    EXPECT_FALSE(withRest->IsSingleBeamTuplet(false, nullptr));
    EXPECT_TRUE(withRest->IsSingleBeamTuplet(true, nullptr));
}

// --- the record ---

Bytes TupletRecord(unsigned id, const Bytes& body) {
    return nvtest::Record(CTupletChunkData::kTag, id, body);
}

// The common part: staff 0x11, anchors 0x12 and 0x13, hidden.
Bytes CommonPart() {
    return Concat({U32(0x11), U32(0x12), U32(0x13), U8(1)});
}

TEST(TupletRecordTest, EachFileVersionGivesTheFieldsItHolds) {
    struct Case {
        unsigned short version;
        bool voice;    // from 524
        bool brackets; // from 514
        bool tagged;   // strings carry their encoding from 583
    };
    // The pairs 513/514 and 523/524 sit on both sides of a format change, and 582 and 586 lie on
    // either side of the change in how strings are stored.
    const Case cases[] = {
        {513, false, false, false}, {514, false, true, false}, {523, false, true, false},
        {524, true, true, false},   {582, true, true, false},  {586, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const Bytes text = {'5', ':', '3'};
        // After the common part come the voice byte, the normal number, the actual number, the
        // text and the two bracket ends. The normal number goes first, so 3 and 5 read as 5 in the
        // time of 3. A field the version lacks is an empty run of bytes, and the later ones move
        // up.
        const Bytes body =
            Concat({CommonPart(), c.voice ? U8(0x02) : Bytes{}, U16(3), U16(5), c.tagged ? U8(3) : Bytes{}, U16(3),
                    text, c.brackets ? Concat({U32(0x08800A00), U32(0x08801600)}) : Bytes{}});
        nvtest::CByteStream stream(Concat({nvtest::FileHeader(c.version), TupletRecord(0x40, body)}), true);
        CScoreObjectList objects;
        ASSERT_TRUE(objects.Load(stream.Loader()));
        ASSERT_EQ(objects.size(), 1u);
        auto* tuplet = dynamic_cast<CTupletChunkData*>(objects.front());
        ASSERT_NE(tuplet, nullptr);
        EXPECT_EQ(tuplet->GetID(), 0x40u);
        EXPECT_TRUE(tuplet->IsHidden());
        // Without a voice byte a tuplet takes all voices, so an old file still groups the chunks
        // of all slots between the anchors.
        EXPECT_EQ(tuplet->GetVoice(), c.voice ? 2 : -1);
        EXPECT_EQ(tuplet->GetNormal(), 3);
        EXPECT_EQ(tuplet->GetActual(), 5);
        EXPECT_EQ(tuplet->GetText(), "5:3");
        EXPECT_EQ(tuplet->GetParam(0), c.brackets ? 0x08800A00 : 0x08801000);
        EXPECT_EQ(tuplet->GetParam(1), c.brackets ? 0x08801600 : 0x08801000);
        // No other object is in this list, so the ids stay as numbers in their load lists: the
        // staff in one, and the anchors in another with the left before the right.
        const CScoreObject::IDLists& ids = tuplet->GetLoadIDLists();
        ASSERT_EQ(ids.size(), 3u);
        EXPECT_EQ(ids[CLongChunkData::llStaff], (CScoreObject::IDList{0x11}));
        EXPECT_EQ(ids[CLongChunkData::llEnds], (CScoreObject::IDList{0x12, 0x13}));
        objects.DeleteAll();
    }

    // A voice byte outside the four slots reads as all voices.
    const Bytes body = Concat({CommonPart(), U8(0x07), U16(2), U16(3), U8(3), U16(1), U8('3'), U32(1), U32(2)});
    nvtest::CByteStream stream(Concat({nvtest::FileHeader(586), TupletRecord(0x40, body)}), true);
    CScoreObjectList objects;
    ASSERT_TRUE(objects.Load(stream.Loader()));
    auto* tuplet = dynamic_cast<CTupletChunkData*>(objects.front());
    ASSERT_NE(tuplet, nullptr);
    EXPECT_EQ(tuplet->GetVoice(), -1);
    objects.DeleteAll();
}

// Either number at 0 must fail here, just as SetData refuses it, since the lengths of the members
// are divided by them or multiplied away. The other two rows break the text, once by a count that
// is too large and once by leaving the count out.
TEST(TupletRecordTest, DamagedRecordsFailTheLoad) {
    struct Case {
        const char* name;
        Bytes body;
    };
    const Bytes brackets = Concat({U32(0x08801000), U32(0x08801000)});
    const Case cases[] = {
        {"actual 0", Concat({CommonPart(), U8(0), U16(2), U16(0), U8(3), U16(1), U8('3'), brackets})},
        {"normal 0", Concat({CommonPart(), U8(0), U16(0), U16(3), U8(3), U16(1), U8('3'), brackets})},
        // The text's count reaches into the record after it, which the file does hold.
        {"text past the record", Concat({CommonPart(), U8(0), U16(2), U16(3), U8(3), U16(20), U8('3')})},
        {"text count cut off", Concat({CommonPart(), U8(0), U16(2), U16(3), U8(3)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A whole record follows, so there are bytes to read past the tuplet's end. The text has
        // to be held to the bounds of its own record: a check against the end of the file alone
        // could let the count of 20 run on into this one.
        const Bytes next = nvtest::Record(CMeasure::kTag, 0x41);
        nvtest::CByteStream stream(Concat({nvtest::FileHeader(586), TupletRecord(0x40, c.body), next}), true);
        CScoreObjectList objects;
        EXPECT_FALSE(objects.Load(stream.Loader()));
        // A failed load leaves nothing in the list, not even the tuplet that was being read.
        EXPECT_TRUE(objects.empty());
        objects.DeleteAll();
    }
}

TEST(TupletRecordTest, TheFuzzSeedReads) {
    CENFLoader loader(CString(nvtest::FixturePath("enf/records-tuplet.enf")), nullptr);
    // The order matters: the bytes are fetched first, then the header is read, which stands in
    // front of the records and carries the version that decides their fields.
    ASSERT_TRUE(loader.LoadFromDisk());
    loader.LoadHeader();
    CScoreObjectList objects;
    ASSERT_TRUE(objects.Load(loader));
    ASSERT_EQ(objects.size(), 1u);
    auto* tuplet = dynamic_cast<CTupletChunkData*>(objects.front());
    ASSERT_NE(tuplet, nullptr);
    // The normal number comes first in Ratio, so this is the ordinary triplet.
    EXPECT_EQ(tuplet->GetRatio(), (CTupletChunkData::Ratio{2, 3}));
    EXPECT_EQ(tuplet->GetText(), "3");
    EXPECT_EQ(tuplet->GetVoice(), -1);
    EXPECT_FALSE(tuplet->IsHidden());
    objects.DeleteAll();
}

// --- in a score ---

class TupletScoreTest : public ::testing::Test {
protected:
    // Two systems with one bar each, in a part that belongs to a score. The three eighth rests are
    // kept in rests; the dotted quarter at 16000 and the whole rest at the start of m1 are further
    // members for a tuplet that reaches into the second bar.
    TupletScoreTest() {
        part = doc.AddPart(1, 2);
        staff = part->GetSystemManager()->GetStaffRef(0);
        m0 = part->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
        m1 = part->GetSystemManager()->GetSystemRef(1)->GetMeasureRef(0);
        for (int pos : {4000, 8000, 12000})
            rests.push_back(nvtest::AddRestEvent(doc.m_score, m0, pos, ENF_DURATION_EIGHTH, 0)->GetStem(0));
        nvtest::AddRestEvent(doc.m_score, m0, 16000, ENF_DURATION_QUARTER, 1);
        nvtest::AddRestEvent(doc.m_score, m1, 0, ENF_DURATION_WHOLE, 0);
    }

    CTupletChunkData* MakeTuplet() {
        // The anchors at 3000 and 13000 enclose the three eighth rests and leave out the dotted
        // quarter at 16000. Nothing is rebuilt here: a test that needs pieces or members calls
        // CheckMeasures or ReassociateStems itself.
        CTupletChunkData* tuplet = CTupletChunkData::Create(nullptr, m0, 3000, m0, 13000);
        EXPECT_NE(tuplet, nullptr);
        return tuplet;
    }

    nvtest::CAtomTestDocument doc;
    CPart* part = nullptr;
    CStaff* staff = nullptr;
    CMeasure* m0 = nullptr;
    CMeasure* m1 = nullptr;
    std::vector<CDurationChunk*> rests;
};

TEST_F(TupletScoreTest, PiecesCoverTheMeasuresBetweenTheAnchorsAndActForTheTuplet) {
    // The right anchor at 100 is just behind the whole rest at 0, so the tuplet takes in the first
    // event of the next bar and needs a piece in both bars.
    CTupletChunkData* tuplet = CTupletChunkData::Create(nullptr, m0, 3000, m1, 100);
    ASSERT_NE(tuplet, nullptr);
    EXPECT_TRUE(tuplet->GetPieces().empty()) << "made by the next rebuild";
    tuplet->CheckMeasures();
    ASSERT_EQ(tuplet->GetPieces().size(), 2u);
    auto* first = static_cast<CTupletChunk*>(tuplet->GetPieces().front());
    auto* last = static_cast<CTupletChunk*>(tuplet->GetPieces().back());
    EXPECT_EQ(first->GetParentMeasure(), m0);
    EXPECT_EQ(last->GetParentMeasure(), m1);
    EXPECT_EQ(first->GetTag(), CTupletChunk::kTag);
    EXPECT_TRUE(tuplet->IsFirst(first));
    EXPECT_FALSE(tuplet->IsFirst(last));
    EXPECT_TRUE(tuplet->IsLast(last));
    EXPECT_TRUE(first->IsFirst());
    EXPECT_FALSE(first->IsLast());
    EXPECT_EQ(first->GetImportantID(), tuplet->GetID());
    EXPECT_EQ(tuplet->GetNumStems(), 5) << "three eighths, the dotted quarter and the next bar's whole rest";

    // Voice and selection belong to the tuplet, and the pieces pass them through. What is set on
    // one piece therefore shows on the tuplet and on the other piece, and unselecting either one
    // clears the whole.
    tuplet->ChangeVoice(nullptr, 2);
    EXPECT_EQ(last->GetVoice(), 2);
    last->Select();
    EXPECT_TRUE(tuplet->IsSelected());
    EXPECT_TRUE(first->IsSelected());
    first->Unselect();
    EXPECT_FALSE(tuplet->IsSelected());
    // The bracket reaches past the last piece by one and a half times 9/8 of the line distance.
    EXPECT_EQ(tuplet->GetEndOffset(256), 288 + 144);

    struct Realizable {
        unsigned flags;
        int command;
        int extra;
        bool expected;
    };
    // With flag 0x40 the tuplet commands 16498, 16503 and 16561 pass, while 16504, next after
    // 16503, does not. With no flags the last argument decides, 0x10 alone is refused, and 0x10010
    // passes with command 0 but not with 5.
    const Realizable realizable[] = {
        {0, 0, 1, true},        {0x40, 0, 0, true},      {0x40, 16498, 0, true}, {0x40, 16503, 0, true},
        {0x40, 16561, 0, true}, {0x40, 16504, 0, false}, {0x100, 7, 0, true},    {0x400, 7, 0, true},
        {0x100000, 7, 0, true}, {0x10010, 0, 0, true},   {0x10010, 5, 0, false}, {0x10, 0, 0, false},
        {0, 0, 0, false},
    };
    for (const Realizable& r : realizable)
        EXPECT_EQ(first->IsOperationRealizable(nullptr, r.flags, r.command, r.extra), r.expected)
            << std::hex << r.flags << " " << std::dec << r.command << " " << r.extra;

    // Removing a piece removes the tuplet.
    EXPECT_TRUE(last->Remove(nullptr, nullptr));
    EXPECT_EQ(staff->GetFirstLongChunk(CTupletChunkData::kTag), nullptr);
    EXPECT_EQ(m1->GetFirstChunk(CTupletChunk::kTag), nullptr);
    for (CDurationChunk* rest : rests)
        EXPECT_EQ(rest->GetNumTuplets(), 0);
}

TEST_F(TupletScoreTest, TheWriterWritesEveryField) {
    CTupletChunkData* tuplet = MakeTuplet();
    // The values differ from those of a new tuplet in all the fields below, so a field that was
    // skipped or written from a default would change the bytes. In the record the normal number 4
    // stands before the actual 5.
    tuplet->SetData(5, 4, "5");
    tuplet->SetVoiceDirect(2);
    tuplet->SetParamDirect(0, 0x08800A00);
    tuplet->SetParamDirect(1, 0x08801600);
    tuplet->SetHiddenDirect(true);
    CENFSaver saver{CString()};
    tuplet->Save(saver);
    const Bytes expected =
        TupletRecord(tuplet->GetID(), Concat({U32(staff->GetID()), U32(tuplet->GetLeftEnd()->GetID()),
                                              U32(tuplet->GetRightEnd()->GetID()), U8(1), U8(2), U16(4), U16(5), U8(3),
                                              U16(1), U8('5'), U32(0x08800A00), U32(0x08801600)}));
    EXPECT_EQ(nvtest::SavedBytes(saver), expected);

    // All voices are written as -1.
    tuplet->SetVoiceDirect(-1);
    CENFSaver again{CString()};
    tuplet->Save(again);
    // The record starts with 10 bytes of its own, then come three ids of 4 bytes and the hidden
    // byte, 13 in all, so this is the voice. -1 in one byte is 0xFF.
    EXPECT_EQ(nvtest::SavedBytes(again)[10 + 13], 0xFF);
}

TEST_F(TupletScoreTest, AScoreFileKeepsTheTupletAndItsMembers) {
    nvtest::SyncLoads sync;
    CTupletChunkData* tuplet = MakeTuplet();
    // The ratio alone would give the text "5", so "five" can be read back only if the text itself
    // is stored.
    tuplet->SetData(5, 4, "five");
    tuplet->SetParamDirect(1, 0x08801600);
    // Rebuilt as a loaded score rebuilds its symbols, so that both files name the same pieces.
    tuplet->CheckMeasures();
    const Bytes first = nvtest::SaveScoreBytes(doc.m_score);

    nvtest::CTestScoreDocument doc1;
    CScore loaded;
    ASSERT_TRUE(nvtest::LoadFromBytes(loaded, doc1, first));
    CStaff* row = loaded.GetPart(0)->GetSystemManager()->GetStaffRef(0);
    auto* read = dynamic_cast<CTupletChunkData*>(row->GetFirstLongChunk(CTupletChunkData::kTag));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetText(), "five");
    EXPECT_EQ(read->GetParam(1), 0x08801600);
    ASSERT_NE(read->GetLeftEnd(), nullptr);
    ASSERT_NE(read->GetRightEnd(), nullptr);
    // Members are not among the fields of the record. The loaded score has to gather them again
    // from the anchors, and finding three shows that the anchors came back in their places.
    ASSERT_EQ(read->GetNumStems(), 3);
    for (CDurationChunk* member : read->GetStems()) {
        EXPECT_EQ(member->GetTag(), CRestChunk::kTag);
        // 21504 * 4 / 5 is 17203 after rounding down, so the ratio from the file is already at
        // work in the lengths.
        EXPECT_EQ(member->GetLogTimeDur(true), 21504 * 4 / 5);
    }
    const Bytes second = nvtest::SaveScoreBytes(loaded);
    // The first pass is held to the same size; the second, from a score that was itself loaded,
    // has to repeat byte for byte.
    EXPECT_EQ(second.size(), first.size());

    EXPECT_EQ(nvtest::ReadAndSave(second), second);
}

TEST_F(TupletScoreTest, CreationIsOneUndoStep) {
    // The id is taken inside the edit and compared after the last redo, which has to put the
    // tuplet back under the same id, since later undo steps find it by that.
    unsigned madeID = 0;
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) {
        CTupletChunkData* made = CTupletChunkData::Create(&op, m0, 3000, m1, 100);
        madeID = made ? made->GetID() : 0;
    }));
    // After the last redo the tuplet is there again under the same ids.
    auto* tuplet = dynamic_cast<CTupletChunkData*>(staff->GetFirstLongChunk(CTupletChunkData::kTag));
    ASSERT_NE(tuplet, nullptr);
    EXPECT_EQ(tuplet->GetLeftEnd()->GetParentMeasure(), m0);
    EXPECT_EQ(tuplet->GetRightEnd()->GetParentMeasure(), m1);
    EXPECT_EQ(tuplet->GetRightEnd()->GetLogicalPos(), 100);
    EXPECT_EQ(tuplet->GetID(), madeID);
    // Redo restores the tuplet and its anchors; the rebuild makes sure that the rests are linked
    // before they are counted.
    tuplet->CheckMeasures();
    for (CDurationChunk* rest : rests)
        EXPECT_EQ(rest->GetNumTuplets(), 1);
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(staff->GetFirstLongChunk(CTupletChunkData::kTag), nullptr);
    for (CDurationChunk* rest : rests)
        EXPECT_EQ(rest->GetNumTuplets(), 0) << "the members let go of a tuplet that is undone";

    // Both ends need a measure. With either one missing no tuplet is made, so a caller has to
    // expect null.
    EXPECT_EQ(CTupletChunkData::Create(nullptr, nullptr, 0, m1, 0), nullptr);
    EXPECT_EQ(CTupletChunkData::Create(nullptr, m0, 0, nullptr, 0), nullptr);
}

TEST_F(TupletScoreTest, SettingsChangeInUndoSteps) {
    CTupletChunkData* tuplet = MakeTuplet();
    const unsigned id = tuplet->GetID();
    // Looked up by id at each use, so no edit works on a pointer from before an undo or redo.
    auto current = [&] { return dynamic_cast<CTupletChunkData*>(staff->FindLongChunkByID(id)); };
    struct Edit {
        const char* name;
        std::function<void(CScoreOperator&)> apply;
    };
    // The edits build on one another on a single tuplet, and each has to survive its own round
    // trip. In the ratio row, {4, 7} means seven notes in the time of four.
    const Edit edits[] = {
        {"numbers and text", [&](CScoreOperator& op) { current()->SetData(&op, 5, 4, "5 in 4"); }},
        {"a ratio of the table",
         [&](CScoreOperator& op) {
             current()->SetData(&op, CTupletChunkData::Ratio{4, 7});
         }},
        {"left bracket end", [&](CScoreOperator& op) { current()->SetParam(&op, 0, 0x08800A00); }},
        {"right bracket end", [&](CScoreOperator& op) { current()->SetParam(&op, 1, 0x08801600); }},
        {"voice", [&](CScoreOperator& op) { current()->ChangeVoice(&op, 0); }},
        {"copied from another",
         [&](CScoreOperator& op) {
             CTupletChunkData other(999);
             other.SetData(9, 8, "9:8");
             other.SetVoiceDirect(3);
             current()->CopyParametersFrom(&op, &other);
         }},
    };
    for (const Edit& e : edits)
        EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, e.apply)) << e.name;
    EXPECT_EQ(current()->GetText(), "9:8");
    EXPECT_EQ(current()->GetVoice(), 3);
    // The other tuplet had its bracket ends at the default 0x08801000, so this older value shows
    // that copying takes the ratio, text and voice but leaves the bracket alone.
    EXPECT_EQ(current()->GetParam(1), 0x08801600);

    // Refused numbers change nothing and record nothing.
    const int steps = doc.m_undo.GetUndoStackLength();
    // The operation is opened and closed by hand around the refused call. As nothing was recorded
    // in between, finishing it must not push an empty step that the user would have to undo.
    doc.m_operator.BeginOperation(IDS_INSERT_TUPLET);
    current()->SetData(&doc.m_operator, 0, 4, "x");
    doc.m_operator.FinishOperation();
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps);
    EXPECT_EQ(current()->GetActual(), 9);
    EXPECT_EQ(current()->GetText(), "9:8");
}

TEST_F(TupletScoreTest, RemovalIsOneUndoStepThatGivesEverythingBack) {
    CTupletChunkData* tuplet = MakeTuplet();
    // A second symbol after it, so that undo must put the tuplet back in its place in the row's list.
    CTupletChunkData* later = CTupletChunkData::Create(nullptr, m1, 10, m1, 20000);
    ASSERT_NE(later, nullptr);
    // All the settings are moved off their defaults, through setters that take no operator, so
    // that the removal is the one step on the undo stack and has to bring all of this back by
    // itself.
    tuplet->SetData(6, 4, "six");
    tuplet->SetVoiceDirect(0);
    tuplet->SetParamDirect(0, 0x08800A00);
    tuplet->SetParamDirect(1, 0x08801600);
    tuplet->SetHiddenDirect(true);
    // The voice was set directly, so the members are gathered again here to match it before the
    // tuplet is removed.
    tuplet->ReassociateStems();
    const unsigned id = tuplet->GetID();

    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { EXPECT_TRUE(staff->FindLongChunkByID(id)->Remove(&op, nullptr)); }));
    // The round trip leaves the removal redone; this undo brings the tuplet back for the checks.
    ASSERT_TRUE(doc.m_undo.Undo());
    auto* back = dynamic_cast<CTupletChunkData*>(staff->FindLongChunkByID(id));
    ASSERT_NE(back, nullptr);
    // The row now holds the other tuplet too, so putting this one back at the end of the list
    // would be wrong: it has to stand in front again.
    EXPECT_EQ(staff->GetLongChunks().front(), back);
    EXPECT_EQ(back->GetText(), "six");
    EXPECT_EQ(back->GetVoice(), 0);
    EXPECT_TRUE(back->IsHidden());
    // The redo works on the restored tuplet, so it shows that undo rebuilt the anchors and links
    // well enough to be taken apart a second time. back must not be used after it.
    ASSERT_TRUE(doc.m_undo.Redo());
    EXPECT_EQ(staff->FindLongChunkByID(id), nullptr);
    EXPECT_EQ(m0->GetFirstChunk(CTupletChunkData::kLeftTag), nullptr);
    for (CDurationChunk* rest : rests)
        EXPECT_EQ(rest->GetNumTuplets(), 0);
}

} // namespace
} // namespace tuplet_chunk_test
} // namespace nv
