// Trills: a new trill's settings, the record of each file version, the members gathered in its voice, the value
// and accidental changes, the deletion round trip, what a piece answers and where a recognised trill settles.
#include "Source/Score/TrillChunk.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <vector>

namespace trill_chunk_test {

using namespace nv;
using nvtest::Bytes;
using nvtest::Concat;
using nvtest::U16;
using nvtest::U32;
using nvtest::U8;

// Builds a record by hand for versions on both sides of each format change, loads it, checks the
// fields and saves the trill again. A field the version lacks has to come out as its default:
// voice 0, accidental 0 and position 0x08801000. The pairs 519/520 and 528/529 pin the two
// boundaries, and 586 shows that a later version still reads like 529.
TEST(TrillRecordTest, EachFileVersionGivesTheFieldsItHolds) {
    struct Case {
        unsigned short version;
        bool accidental;       // from 520
        bool voiceAndPosition; // from 529
    };
    const Case cases[] = {
        {519, false, false}, {520, true, false}, {528, true, false}, {529, true, true}, {586, true, true}};
    for (const Case& c : cases) {
        // The common part is three ids and a one-byte flag. The optional voice byte goes in front
        // of the value and the accidental and position behind it, so a reader that takes a field
        // at the wrong version would shift the ones that follow.
        Bytes body = Concat({U32(0x11), U32(0x12), U32(0x13), U8(0)});
        if (c.voiceAndPosition)
            body = Concat({body, U8(2)});
        // 0x45 is 0x40 plus 0x05, so it has a bit set above the low six. The stored value keeps
        // 0x45, while GetValue masks it down to 5.
        body = Concat({body, U16(0x45)});
        if (c.accidental)
            body = Concat({body, U8(3)});
        if (c.voiceAndPosition)
            body = Concat({body, U32(0x08801400)});
        nvtest::CByteStream stream(
            Concat({nvtest::FileHeader(c.version), nvtest::Record(CTrillChunkData::kTag, 0x40, body)}), true);
        CScoreObjectList objects;
        ASSERT_TRUE(objects.Load(stream.Loader())) << c.version;
        ASSERT_EQ(objects.size(), 1u);
        auto* trill = dynamic_cast<CTrillChunkData*>(objects.front());
        ASSERT_NE(trill, nullptr);
        EXPECT_EQ(trill->GetVoice(), c.voiceAndPosition ? 2 : 0) << c.version;
        EXPECT_EQ(trill->GetStoredValue(), 0x45) << c.version;
        EXPECT_EQ(trill->GetValue(), 0x05) << "the low six bits";
        EXPECT_EQ(trill->GetAccidental(), c.accidental ? 3 : 0) << c.version;
        EXPECT_EQ(trill->GetKindFlag(), c.accidental) << c.version;
        EXPECT_EQ(trill->GetBasePitchEx(), c.voiceAndPosition ? 0x08801400 : 0x08801000) << c.version;

        // The writer always writes all four fields.
        CENFSaver saver{CString()};
        // The three ids named no object in this one-record list, so they are saved as 0. Fields
        // missing from an old version are written with their defaults, so the 15-byte body of
        // version 519 comes back as 21 bytes.
        trill->Save(saver);
        const Bytes written = nvtest::SavedBytes(saver);
        const Bytes expected =
            nvtest::Record(CTrillChunkData::kTag, 0x40,
                           Concat({U32(0), U32(0), U32(0), U8(0), U8(c.voiceAndPosition ? 2 : 0), U16(0x45),
                                   U8(c.accidental ? 3 : 0), U32(c.voiceAndPosition ? 0x08801400 : 0x08801000)}));
        EXPECT_EQ(written, expected) << c.version;
        objects.DeleteAll();
    }

    // Damaged: a voice outside the slots reads as all voices; a cut record fails.
    const Bytes odd = Concat({U32(0x11), U32(0x12), U32(0x13), U8(0), U8(9), U16(3), U8(0), U32(0x08801000)});
    nvtest::CByteStream stream(Concat({nvtest::FileHeader(586), nvtest::Record(CTrillChunkData::kTag, 0x40, odd)}),
                               true);
    CScoreObjectList objects;
    ASSERT_TRUE(objects.Load(stream.Loader()));
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(dynamic_cast<CTrillChunkData*>(objects.front())->GetVoice(), -1);
    objects.DeleteAll();
    // Dropping three bytes leaves one of the four that hold the position, so the data ends in the
    // middle of a field. The load has to report failure and leave no half-read trill in the list.
    const Bytes cut(odd.begin(), odd.end() - 3);
    nvtest::CByteStream damaged(Concat({nvtest::FileHeader(586), nvtest::Record(CTrillChunkData::kTag, 0x40, cut)}),
                                true);
    CScoreObjectList none;
    EXPECT_FALSE(none.Load(damaged.Loader()));
    EXPECT_TRUE(none.empty());
}

// One row of three bars of music; bar 1 holds a rest, two eighths, a chord and a quarter.
class TrillScoreTest : public ::testing::Test {
protected:
    // Systems 1 and 2 each supply their first measure of row 0, so m1 and m2 are neighbouring bars
    // and a trill from one to the other crosses a bar line. The loop collects the events of m1 in
    // chunk order, which is what the indexes into events rely on.
    TrillScoreTest() {
        manager = nvtest::BuildMusicScore(doc.m_score, 1, 3);
        staff = manager->GetStaffRef(0);
        m1 = manager->GetSystemRef(1)->GetMeasureRef(0);
        m2 = manager->GetSystemRef(2)->GetMeasureRef(0);
        for (CMeasureChunk* c = m1->GetFirstChunk(CVerticalEventChunk::kTag); c;
             c = m1->GetNextChunk(c, CVerticalEventChunk::kTag))
            events.push_back(static_cast<CVerticalEventChunk*>(c));
    }

    // Creates a trill through an operator that has nothing but an id generator, so no undo step is
    // recorded. CheckMeasures then builds the pieces and gathers the members; a test that looked
    // at either before that call would find them missing.
    CTrillChunkData* MakeTrill(CMeasure* a, int posA, CMeasure* b, int posB) {
        CScoreOperator op(nullptr, nullptr, doc.m_score.GetIDGen());
        CTrillChunkData* trill = CTrillChunkData::Create(&op, a, posA, b, posB);
        // An ASSERT macro returns void and cannot be used in a function with a result, so this one
        // only reports the failure and the caller has to check for null.
        EXPECT_NE(trill, nullptr);
        if (trill)
            trill->CheckMeasures();
        return trill;
    }

    nvtest::CAtomTestDocument doc;
    CSystemManager* manager = nullptr;
    CStaff* staff = nullptr;
    CMeasure* m1 = nullptr;
    CMeasure* m2 = nullptr;
    std::vector<CVerticalEventChunk*> events;
};

TEST_F(TrillScoreTest, MembersArePlainStemsOfItsVoice) {
    ASSERT_EQ(events.size(), 5u);
    ASSERT_NE(dynamic_cast<CRestChunk*>(events[0]->GetStem(0)), nullptr);
    // A second voice in slot 1 of the chord's event.
    auto* upper = new CStemChunk(doc.m_score.GetIDGen()->GetNewID(), ENF_DURATION_QUARTER, 0);
    // The voice is set before the insertion because it decides the slot: the stem lands in slot 1
    // and leaves the chord in slot 0 alone.
    upper->SetVoice(1);
    ASSERT_TRUE(upper->InsertSelfToVE(events[3]));
    ASSERT_EQ(events[3]->GetStem(1), upper);

    CTrillChunkData* trill = MakeTrill(m1, 10, m1, 30000);
    ASSERT_NE(trill, nullptr);
    EXPECT_EQ(trill->GetVoice(), 0) << "a new trill takes slot 0";
    EXPECT_EQ(trill->GetBasePitchEx(), CTrillChunkData::kDefaultBasePosition);
    EXPECT_EQ(trill->GetAccidental(), 0);
    // The cast is unchecked, so the slot asked for has to hold a stem. Event 0 holds a rest there
    // and must not be passed.
    auto stemOf = [&](int i, int s) { return static_cast<CStemChunk*>(events[static_cast<size_t>(i)]->GetStem(s)); };
    EXPECT_EQ(trill->GetStems(), (std::vector<CStemChunk*>{stemOf(1, 0), stemOf(2, 0), stemOf(3, 0), stemOf(4, 0)}))
        << "the rest is no member";
    // With a null operator the change is made at once, without undo, and the members are gathered
    // again. Voice -1 takes all slots; the list runs in event order and by slot within an event,
    // so upper follows the chord of event 3.
    trill->ChangeVoice(nullptr, -1);
    EXPECT_EQ(trill->GetStems(),
              (std::vector<CStemChunk*>{stemOf(1, 0), stemOf(2, 0), stemOf(3, 0), upper, stemOf(4, 0)}));
    EXPECT_EQ(upper->GetTrill(), trill);
    EXPECT_EQ(upper->GetNumTrills(), 1);
    EXPECT_TRUE(trill->IsFirst(stemOf(1, 0)));
    EXPECT_TRUE(trill->IsLast(events[4]));
    EXPECT_TRUE(trill->IsFirst(trill->GetPieces().front()));
    // Narrowing the voice also has to cut the links of the stems that drop out, which is why the
    // stem of event 1 is asked for its count as well.
    trill->ChangeVoice(nullptr, 1);
    EXPECT_EQ(trill->GetStems(), (std::vector<CStemChunk*>{upper}));
    EXPECT_EQ(stemOf(1, 0)->GetNumTrills(), 0);

    // Either side can go first.
    events[3]->RemoveStem(upper);
    // Taken out of its event, the stem belongs to the test, which frees it. It was the sole member
    // in voice 1, so the trill must now hold an empty list and no pointer to the freed stem.
    delete upper;
    EXPECT_TRUE(trill->GetStems().empty());
    trill->ChangeVoice(nullptr, 0);
    // Voice 0 was gathered again just before, so there are members to let go of. The typed null
    // picks the overload that takes an object list.
    trill->Remove(static_cast<CScoreObjectList*>(nullptr));
    EXPECT_EQ(stemOf(1, 0)->GetNumTrills(), 0);
}

TEST_F(TrillScoreTest, APieceAnswersForTheTrill) {
    CTrillChunkData* trill = MakeTrill(m1, 10, m2, 3000);
    ASSERT_NE(trill, nullptr);
    ASSERT_EQ(trill->GetPieces().size(), 2u);
    auto* first = static_cast<CTrillChunk*>(trill->GetPieces().front());
    auto* last = static_cast<CTrillChunk*>(trill->GetPieces().back());
    EXPECT_EQ(first->GetMainCommand(nullptr), 16440);
    EXPECT_EQ(last->GetBasePitchEx(), CTrillChunkData::kDefaultBasePosition);
    // The offset is nine eighths of the line distance: 512 * 9 / 8 = 576. The rectangle of the
    // last piece adds the same amount on its right.
    EXPECT_EQ(trill->GetEndOffset(512), 576);
    struct Realizable {
        unsigned flags;
        int command;
        int extra;
        bool expected;
    };
    // The answer depends on the flag first. With 0x10 the commands 16416, 16418 and 16420 pass,
    // but not 16440, the piece's own main command; with 0x40 that one passes and 16441 does not.
    // With no flags the last argument decides, and 0x10010 passes with command 0 but not with 5.
    const Realizable realizable[] = {
        {0, 0, 1, true},         {0x10, 16416, 0, true}, {0x10, 16418, 0, true}, {0x10, 16420, 0, true},
        {0x10, 16440, 0, false}, {0x40, 0, 0, true},     {0x40, 16440, 0, true}, {0x40, 16420, 0, true},
        {0x40, 16441, 0, false}, {0x100, 7, 0, true},    {0x400, 7, 0, true},    {0x100000, 7, 0, true},
        {0x10010, 0, 0, true},   {0x10010, 5, 0, false}, {0, 0, 0, false},
    };
    for (const Realizable& r : realizable)
        EXPECT_EQ(first->IsOperationRealizable(nullptr, r.flags, r.command, r.extra), r.expected)
            << std::hex << r.flags << " " << std::dec << r.command << " " << r.extra;

    // Moved off the default so that the rectangle shows it follows the trill's own position, which
    // the pieces share.
    trill->SetBasePitchExDirect(0x08802000);
    CRectManager<CStaffRect> pool;
    std::list<int> indexes;
    // The piece puts its rectangle in the pool and appends the index to the list. 700 is added to
    // the horizontal positions, and 512 is the line distance, half of which, 256, is the reach
    // above and below the base position.
    last->CalculateChunkRectangles(&pool, 700, 512, indexes, 0);
    ASSERT_EQ(indexes.size(), 1u);
    const CRect& r = pool.GetAt(indexes.front())->GetRect();
    EXPECT_EQ(r.left, 700 + last->GetBeginX());
    EXPECT_EQ(r.right, 700 + last->GetEndX() + 576) << "the last piece reaches past its end";
    EXPECT_EQ(r.top, 0x08802000 - 256);
    EXPECT_EQ(r.bottom, 0x08802000 + 256);

    // Selection is held for the trill as a whole, so selecting one piece shows on the other.
    // Removal works the same way: taking out the last piece removes the trill from the row, and
    // first, last and trill must not be used afterwards.
    first->Select();
    EXPECT_TRUE(trill->IsSelected());
    EXPECT_TRUE(last->IsSelected());
    EXPECT_TRUE(last->Remove(nullptr, nullptr));
    EXPECT_EQ(staff->GetFirstLongChunk(CTrillChunkData::kTag), nullptr);
    EXPECT_EQ(m2->GetFirstChunk(CTrillChunk::kTag), nullptr);
}

TEST_F(TrillScoreTest, ValueAccidentalAndDeletionAreUndoSteps) {
    unsigned id = 0;
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) {
        CTrillChunkData* made = CTrillChunkData::Create(&op, m1, 10, m2, 3000);
        id = made ? made->GetID() : 0;
    }));
    // Looks the trill up by id on each use, because undo and redo take it out of the row and put
    // it back, and a pointer kept across such a step could be stale.
    auto current = [&] { return dynamic_cast<CTrillChunkData*>(staff->FindLongChunkByID(id)); };
    ASSERT_NE(current(), nullptr);
    // The accidental is changed on a piece, which the layout builds after each edit.
    staff->CheckLongSymbols();
    ASSERT_FALSE(current()->GetPieces().empty());

    struct Step {
        const char* name;
        std::function<void()> apply;
        unsigned stringId;
    };
    // These calls get the document's recording operator with no operation opened around them, so
    // the methods must open and close their own undo step. The string id of the last operation
    // shows which step was recorded.
    const Step steps[] = {
        {"value", [&] { current()->ChangeValue(&doc.m_operator, 17); }, IDS_TRILL_PROPERTIES},
        {"accidental",
         [&] { static_cast<CTrillChunk*>(current()->GetPieces().front())->ChangeAccidental(&doc.m_operator, 2); },
         IDS_CHANGE_TRILL_ACCIDENTAL},
    };
    for (const Step& s : steps) {
        const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
        s.apply();
        ASSERT_NE(doc.m_undo.GetLastOperation(), nullptr);
        EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), s.stringId) << s.name;
        const Bytes after = nvtest::SaveScoreBytes(doc.m_score);
        // Without this check an edit that did nothing would pass the undo and redo comparisons
        // below.
        EXPECT_NE(after, before) << s.name;
        ASSERT_TRUE(doc.m_undo.Undo());
        EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before) << s.name;
        ASSERT_TRUE(doc.m_undo.Redo());
        EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), after) << s.name;
    }
    EXPECT_EQ(current()->GetValue(), 17);
    EXPECT_EQ(current()->GetAccidental(), 2);

    // Deletion gives back accidental, voice, position, value and anchors.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) {
        // Voice and position are moved off their defaults first; otherwise a deletion that lost
        // them would look the same after undo as one that kept them.
        current()->ChangeVoice(&op, 3);
        current()->SetBasePitchExOp(&op, 0x08802200);
    }));
    const unsigned left = current()->GetLeftEnd()->GetID();
    // A trill brought back by undo gets its pieces from the layout pass that follows every step in the program.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { current()->Remove(&op, nullptr); }, {}, [&] { staff->CheckLongSymbols(); }));
    // The round trip ends with the deletion redone, so one more undo is needed to have the trill
    // back.
    ASSERT_TRUE(doc.m_undo.Undo());
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->GetAccidental(), 2);
    EXPECT_EQ(current()->GetVoice(), 3);
    EXPECT_EQ(current()->GetBasePitchEx(), 0x08802200);
    EXPECT_EQ(current()->GetValue(), 17);
    EXPECT_EQ(current()->GetLeftEnd()->GetID(), left);
    EXPECT_EQ(current()->GetRightEnd()->GetParentMeasure(), m2);
    EXPECT_EQ(current()->GetRightEnd()->GetLogicalPos(), 3000);

    // Copying takes the voice and the value.
    CTrillChunkData other(999);
    other.SetVoiceDirect(-1);
    other.SetValue(0x47);
    EXPECT_TRUE(
        nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { current()->CopyParametersFrom(&op, &other); }));
    EXPECT_EQ(current()->GetVoice(), -1);
    EXPECT_EQ(current()->GetValue(), 7);
}

TEST_F(TrillScoreTest, ARecognisedTrillSettlesAroundTheClosestEvent) {
    const int near = events[1]->GetLogicalPos();
    // The left anchor starts exactly on the event and the right one far behind it. Settling pulls
    // both in to one position on either side, which leaves that single event between them.
    CTrillChunkData* trill = MakeTrill(m1, near, m1, 30000);
    ASSERT_NE(trill, nullptr);
    trill->PostRecog_SetupPosition();
    EXPECT_EQ(trill->GetLeftEnd()->GetLogicalPos(), near - 1);
    EXPECT_EQ(trill->GetRightEnd()->GetLogicalPos(), near + 1);
    EXPECT_EQ(m1->GetNextChunk(trill->GetLeftEnd()), events[1]) << "the measure is sorted again";

    // Further from every event than a notehead's width: the anchors stay.
    CTrillChunkData* far = MakeTrill(m1, 30500, m2, 100);
    ASSERT_NE(far, nullptr);
    far->PostRecog_SetupPosition();
    EXPECT_EQ(far->GetLeftEnd()->GetLogicalPos(), 30500);
    EXPECT_EQ(far->GetRightEnd()->GetLogicalPos(), 100);
}

} // namespace trill_chunk_test
