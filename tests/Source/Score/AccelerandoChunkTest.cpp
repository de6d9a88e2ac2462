// Tempo spans: the record with its text gate, the values of each subtype, the vertical events covered (every
// voice), the piece's rectangle and commands, and the undo round trips of creation, settings, moves and deletion.
#include "Source/Score/AccelerandoChunk.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace accelerando_chunk_test {

using namespace nv;
using nvtest::Bytes;
using nvtest::Concat;
using nvtest::U16;
using nvtest::U32;
using nvtest::U8;

// Each case goes through the real loader as a whole file of header plus one record. The file
// version in that header decides whether a text follows the fixed fields, so the same fields are
// tried with and without a text behind them.
TEST(AccelerandoRecordTest, TextGateAndDamagedRecords) {
    // Thirteen common bytes (three ids and the voice), then the base position, the subtype and the
    // begin and end values. The position stands before the subtype here, while the ottava record
    // has them the other way round.
    const Bytes fields = Concat({U32(0x11), U32(0x12), U32(0x13), U8(0), U32(0x08801200), U16(9), U16(100), U16(50)});
    const Bytes empty = {3, 0, 0};
    const Bytes text = {3, 0, 4, 'r', 'i', 't', '.'};
    // Before tagged strings a string is its count and bytes.
    const Bytes untagged = {0, 4, 'r', 'i', 't', '.'};
    // Dropping two bytes leaves 3, 0, 4, 'r', 'i': the count still promises four characters but
    // only two follow, so the load has to fail inside the text, after every fixed field was read.
    Bytes cut = Concat({fields, text});
    cut.resize(cut.size() - 2);
    struct Case {
        const char* what;
        unsigned short version;
        Bytes body;
        bool loads;
        const char* name;
    };
    const Case cases[] = {
        {"577 and later always carry the text, empty or not", 586, Concat({fields, empty}), true, ""},
        {"a text of the user's", 586, Concat({fields, text}), true, "rit."},
        {"577 reads an untagged text", 577, Concat({fields, untagged}), true, "rit."},
        {"576 has no text", 576, fields, true, ""},
        {"a cut text is damaged", 586, cut, false, ""},
    };
    for (const Case& c : cases) {
        nvtest::CByteStream stream(
            Concat({nvtest::FileHeader(c.version), nvtest::Record(CAccelerandoChunkData::kTag, 0x40, c.body)}), true);
        CScoreObjectList objects;
        EXPECT_EQ(objects.Load(stream.Loader()), c.loads) << c.what;
        // A failed load must leave no half-read span in the list. The round ends here because
        // there is nothing to look at or to delete.
        if (!c.loads) {
            EXPECT_TRUE(objects.empty()) << c.what;
            continue;
        }
        // Fatal, because front() on an empty list is undefined.
        ASSERT_EQ(objects.size(), 1u) << c.what;
        auto* span = dynamic_cast<CAccelerandoChunkData*>(objects.front());
        ASSERT_NE(span, nullptr) << c.what;
        EXPECT_EQ(span->GetLongChunkSubType(), lcsRitenuto) << c.what;
        EXPECT_EQ(span->GetBasePitchEx(), 0x08801200) << c.what;
        EXPECT_EQ(span->GetBeginValue(), 100) << c.what;
        EXPECT_EQ(span->GetEndValue(), 50) << c.what;
        EXPECT_EQ(span->GetUncommonName(), CString(c.name)) << c.what;
        // Only the 586 cases are compared with what is saved. The saver writes the tagged form, so
        // the 577 record (six text bytes instead of seven) and the 576 record (none) could not
        // match even in size.
        if (c.version >= 583) {
            // The fields of the kind are written back as read (the staff and anchor ids come from the links).
            CENFSaver saver{CString()};
            span->Save(saver);
            const Bytes written = nvtest::SavedBytes(saver);
            const Bytes record = nvtest::Record(CAccelerandoChunkData::kTag, 0x40, c.body);
            // Skips the ten bytes ahead of the body and the body's common part, whose ids are not
            // restored when a record is read alone. The comparison starts at the base position.
            constexpr std::ptrdiff_t kKindFields = 10 + CLongChunkData::kCommonBodySize;
            // Must hold before std::equal, which is given no end for the second range and would
            // read past a shorter record.
            ASSERT_EQ(written.size(), record.size()) << c.what;
            EXPECT_TRUE(std::equal(written.begin() + kKindFields, written.end(), record.begin() + kKindFields))
                << c.what;
        }
        objects.DeleteAll();
    }
}

TEST(AccelerandoRecordTest, EachSubtypeStartsWithItsValues) {
    struct Case {
        LongChunkSubType sub;
        LongChunkSubType made;
        int begin, end, command;
    };
    // In the last row an ottava subtype, which is no tempo span, is turned into an accelerando and
    // takes that kind's values and command.
    const Case cases[] = {
        {lcsAccelerando, lcsAccelerando, 100, 150, 16527},
        {lcsDeceleration, lcsDeceleration, 100, 35, 16552},
        {lcsRitenuto, lcsRitenuto, 100, 50, 16526},
        {lcsOttavaAlto, lcsAccelerando, 100, 150, 16527},
    };
    for (const Case& c : cases) {
        CAccelerandoChunkData span(1, c.sub);
        EXPECT_EQ(span.GetLongChunkSubType(), c.made) << c.sub;
        EXPECT_EQ(span.GetBeginValue(), c.begin) << c.sub;
        EXPECT_EQ(span.GetEndValue(), c.end) << c.sub;
        EXPECT_EQ(span.GetBasePitchEx(), CTempoChunkData::kDefaultBasePosition) << c.sub;
        CAccelerandoChunk piece(2, &span);
        EXPECT_EQ(piece.GetMainCommand(nullptr), c.command) << c.sub;
        EXPECT_EQ(piece.GetVoice(), -1);
    }
}

// One row of three bars of music, in a document whose operator records.
class AccelerandoScoreTest : public ::testing::Test {
protected:
    // Each bar is a system of its own in the manager, so systems 0 and 1 give the first two bars
    // of the single row. The pointers kept are borrowed from the score in doc.
    AccelerandoScoreTest() {
        manager = nvtest::BuildMusicScore(doc.m_score, 1, 3);
        staff = manager->GetStaffRef(0);
        m0 = manager->GetSystemRef(0)->GetMeasureRef(0);
        m1 = manager->GetSystemRef(1)->GetMeasureRef(0);
    }

    // The tag passed to both lookups lets only vertical events through, which is what makes the
    // static_cast valid. The result keeps the order of the measure's chunks.
    std::vector<CVerticalEventChunk*> EventsOf(CMeasure* measure) {
        std::vector<CVerticalEventChunk*> events;
        for (CMeasureChunk* c = measure->GetFirstChunk(CVerticalEventChunk::kTag); c;
             c = measure->GetNextChunk(c, CVerticalEventChunk::kTag))
            events.push_back(static_cast<CVerticalEventChunk*>(c));
        return events;
    }

    // Declared before doc so that it is destroyed after it: pieces in the score can still hold
    // rectangles from this pool when the score goes.
    CRectManager<CStaffRect> rects;
    nvtest::CAtomTestDocument doc;
    CSystemManager* manager = nullptr;
    CStaff* staff = nullptr;
    CMeasure* m0 = nullptr;
    CMeasure* m1 = nullptr;
};

TEST_F(AccelerandoScoreTest, EveryEventBetweenTheAnchorsWhateverItsVoices) {
    const std::vector<CVerticalEventChunk*> events = EventsOf(m0);
    ASSERT_GE(events.size(), 4u);
    CScoreOperator op(nullptr, nullptr, doc.m_score.GetIDGen());
    CAccelerandoChunkData* span = CAccelerandoChunkData::Create(&op, m0, 10, m1, 3000, lcsAccelerando);
    ASSERT_NE(span, nullptr);
    // Lays the span out over its bars. The anchors lie in bars 0 and 1, hence the two pieces, and
    // the event list is read only after this.
    span->CheckMeasures();
    ASSERT_EQ(span->GetPieces().size(), 2u);
    // Every event of bar 0, the rest's included, and those of bar 1 before its anchor.
    std::vector<CVerticalEventChunk*> expected = events;
    for (CVerticalEventChunk* ve : EventsOf(m1))
        if (ve->GetLogicalPos() < 3000)
            expected.push_back(ve);
    EXPECT_EQ(span->GetVerticalEvents(), expected);
    EXPECT_EQ(span->GetFirstVerticalEvent(), events.front());
    // The link runs both ways: the span lists the event, and the event lists the span as its one
    // tempo symbol.
    EXPECT_EQ(events[1]->GetTempoSymbols().size(), 1u);

    auto* last = static_cast<CAccelerandoChunk*>(span->GetPieces().back());
    std::list<int> indexes;
    last->CalculateChunkRectangles(&rects, 700, 512, indexes, 0);
    ASSERT_EQ(indexes.size(), 1u);
    const CRect& r = rects.GetAt(indexes.front())->GetRect();
    // The horizontal position passed in, 700, is added to the piece's own end, with 576 more to
    // the right. Vertically the box is uneven about the base position, 256 above and 512 below, so
    // 768 high.
    EXPECT_EQ(r.right, 700 + last->GetEndX() + 576);
    EXPECT_EQ(r.top, CTempoChunkData::kDefaultBasePosition - 256);
    EXPECT_EQ(r.bottom, CTempoChunkData::kDefaultBasePosition + 512);
    // 16552 is the deceleration's command in the subtype table, while this span is an accelerando
    // whose own command is 16527: a piece also accepts the command of another tempo kind.
    EXPECT_TRUE(last->IsOperationRealizable(nullptr, 0x40, 16552, 0));
    EXPECT_FALSE(last->IsOperationRealizable(nullptr, 0x400, 0, 0)) << "the stem selection mode picks no tempo span";

    // An event that goes leaves no pointer behind; a span that goes lets go of its events.
    events[1]->RemoveSelfFromMeasure(m0, true, nullptr);
    // Only the sizes are compared, since `expected` still holds the pointer of the removed event.
    // The span drops the event at once, with no new CheckMeasures.
    EXPECT_EQ(span->GetVerticalEvents().size(), expected.size() - 1);
    // The typed null selects the Remove overload that takes an object list, as opposed to the one
    // with an operator used for undo steps. The span must not be used after this.
    span->Remove(static_cast<CScoreObjectList*>(nullptr));
    EXPECT_TRUE(events[0]->GetTempoSymbols().empty());
}

// The steps build on each other: a round trip leaves its edit in force, so each one starts from
// the result of the one before.
TEST_F(AccelerandoScoreTest, CreationSettingsMovesAndDeletionAreUndoSteps) {
    unsigned id = 0;
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) {
        CAccelerandoChunkData* made = CAccelerandoChunkData::Create(&op, m0, 10, m1, 20000, lcsDeceleration);
        // The id is kept and not the pointer, because undo and redo may put another object in the
        // span's place. A failed creation leaves 0.
        id = made ? made->GetID() : 0;
    }));
    // Looks the span up afresh at each call, so no pointer is carried across an undo or redo.
    auto current = [&] { return dynamic_cast<CAccelerandoChunkData*>(staff->FindLongChunkByID(id)); };
    ASSERT_NE(current(), nullptr);
    // Brings the staff's long symbols up to date. The round trips get it as their layout step, and
    // it is called by hand after a bare Undo.
    auto layout = [&] { staff->CheckLongSymbols(); };
    layout();
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc,
        [&](CScoreOperator& op) {
            current()->ChangeBeginEndValues(&op, 90, 40);
            current()->SetUncommonName(&op, CString("slower"));
            current()->SetBasePitchExOp(&op, 0x08802000);
        },
        {}, layout));
    // The builder's notes have not worked out their letters yet; a move makes them do, so settle them first.
    for (int bar = 0; bar < 3; ++bar)
        manager->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(0)->SetupClefAndSignaturesinVEs();
    // Pulls the right anchor back from 20000 to 9000 within bar 1. The atom is handed over to the
    // operator and no pointer to it is kept here.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { op.ExecuteAtom(new COpMeasureChunkMove(current()->GetRightEnd(), 9000)); }, {},
        layout));
    // Deletes by way of the first piece instead of the span itself, as a piece is what the user
    // can pick.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { current()->GetPieces().front()->Remove(&op, nullptr); }, {}, layout));
    // Takes back the deletion that the round trip left in force. The span has to return with the
    // edited settings, 90 to 40 and "slower", and not with the 100 to 35 a new deceleration starts
    // with.
    ASSERT_TRUE(doc.m_undo.Undo());
    layout();
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->GetBeginValue(), 90);
    EXPECT_EQ(current()->GetEndValue(), 40);
    EXPECT_EQ(current()->GetUncommonName(), CString("slower"));
    EXPECT_EQ(current()->GetBasePitchEx(), 0x08802000);
    // Each command is a step of its own under its name.
    current()->ChangeBeginEndValues(&doc.m_operator, 80, 30);
    // No BeginOperation was called on the document's operator, so the setter has to open, name and
    // finish its step by itself.
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), IDS_ACCELERANDO_PROPERTIES);
    ASSERT_TRUE(current()->Remove(&doc.m_operator, nullptr));
    // The name follows the subtype: the span was created as a deceleration.
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), IDS_DELETE_DESCELERANDO);
}

} // namespace accelerando_chunk_test
