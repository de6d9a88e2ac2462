// Dynamics spans: the hairpin and crescendo-text records with their version gates, the levels of a new span,
// the velocities over the covered notes, the stems of its voice, the hairpin's rectangle and handles, and the undo
// round trips of creation, handle moves and deletion.
#include "Source/Score/DynamicSpanChunk.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/StaffRect.h"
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

#include <algorithm>
#include <functional>
#include <vector>

namespace dynamic_span_chunk_test {

using namespace nv;
using nvtest::Bytes;
using nvtest::Concat;
using nvtest::U16;
using nvtest::U32;
using nvtest::U8;

// The body after the common part: voice (from 524), subtype, base, then the two levels.
Bytes DynamicsBody(bool withVoice, uint32_t voice, uint32_t subType, bool permill, uint32_t begin, uint32_t end) {
    // These bytes follow the order that the save test below expects: staff id, left anchor id,
    // right anchor id, then the hidden flag, set to 1 here. The three ids name nothing else in the
    // stream, so a record has to load even when its links lead nowhere.
    Bytes body = Concat({U32(0x11), U32(0x12), U32(0x13), U8(1)});
    if (withVoice)
        body.push_back(static_cast<uint8_t>(voice));
    // The width of the levels is chosen separately from the voice byte, because the two changed at
    // different versions. A level in permill such as 1300 needs two bytes, while the older
    // velocity-like level fits in one.
    body = Concat({body, U32(subType), U32(0x08801300)});
    return Concat({body, permill ? U16(begin) : U8(begin), permill ? U16(end) : U8(end)});
}

// Each case wraps one hand-made record in a file header of the given version and loads it through
// the object list. The gates under test are the voice byte from 524, the text's name from 577 and
// two-byte permill levels from 586. The neighbouring versions 523, 576 and 585 take the older side
// of each gate.
TEST(DynamicSpanRecordTest, VersionGatesVoicesAndDamagedRecords) {
    // A string is a byte 3, a two-byte length with the high byte first, then the letters without a
    // terminator.
    const Bytes name = {3, 0, 3, 'p', 'i', 'u'};
    // Dropping three bytes leaves one byte of the four-byte opening, so every earlier field is
    // still complete and only the last one runs out of data.
    Bytes cut = Concat({DynamicsBody(true, 0, 1, true, 700, 1300), U32(600)});
    cut.resize(cut.size() - 3);
    struct Case {
        const char* what;
        unsigned short version;
        unsigned tag;
        Bytes body;
        bool loads;
        int voice, subType, begin, end, opening;
        const char* text;
    };
    // An old level byte becomes byte * 1000 / 85 with the fraction dropped: 60 gives 705 (from
    // 705.88), 85 gives 1000 and 170 gives 2000. The voice bytes 9 and 0xFF both read as -1, all
    // voices, as does a record from before the voice byte existed.
    const Case cases[] = {
        {"current hairpin", 586, CHairpinChunkData::kTag, Concat({DynamicsBody(true, 2, 1, true, 700, 1300), U32(600)}),
         true, 2, 1, 700, 1300, 600, ""},
        {"a version-585 level byte is a velocity relative to 85", 585, CHairpinChunkData::kTag,
         Concat({DynamicsBody(true, 1, 2, false, 60, 85), U32(400)}), true, 1, 2, 705, 1000, 400, ""},
        {"before 524 there is no voice byte", 523, CHairpinChunkData::kTag,
         Concat({DynamicsBody(false, 0, 1, false, 85, 85), U32(512)}), true, -1, 1, 1000, 1000, 512, ""},
        {"a voice outside the slots is all voices", 586, CHairpinChunkData::kTag,
         Concat({DynamicsBody(true, 9, 1, true, 1, 2), U32(512)}), true, -1, 1, 1, 2, 512, ""},
        {"crescendo text with its name", 586, CCrescendoChunkData::kTag,
         Concat({DynamicsBody(true, 0xFF, 2, true, 1300, 700), name}), true, -1, 2, 1300, 700, 0, "piu"},
        {"before 577 a crescendo text has no name", 576, CCrescendoChunkData::kTag,
         DynamicsBody(true, 3, 1, false, 85, 170), true, 3, 1, 1000, 2000, 0, ""},
        {"a cut record is damaged", 586, CHairpinChunkData::kTag, cut, false, 0, 0, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        nvtest::CByteStream stream(Concat({nvtest::FileHeader(c.version), nvtest::Record(c.tag, 0x40, c.body)}), true);
        CScoreObjectList objects;
        EXPECT_EQ(objects.Load(stream.Loader()), c.loads) << c.what;
        // A failed load must also leave the list empty, so no half-read span stays behind. The
        // remaining checks need an object and are skipped.
        if (!c.loads) {
            EXPECT_TRUE(objects.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(objects.size(), 1u) << c.what;
        auto* span = dynamic_cast<CRelativeDynamicChunkData*>(objects.front());
        ASSERT_NE(span, nullptr) << c.what;
        EXPECT_EQ(span->GetTag(), c.tag) << c.what;
        EXPECT_EQ(span->GetVoice(), c.voice) << c.what;
        EXPECT_EQ(static_cast<int>(span->GetLongChunkSubType()), c.subType) << c.what;
        EXPECT_EQ(span->GetBasePitchEx(), 0x08801300) << c.what;
        EXPECT_EQ(span->GetBeginPermill(), c.begin) << c.what;
        EXPECT_EQ(span->GetEndPermill(), c.end) << c.what;
        EXPECT_TRUE(span->IsHidden()) << c.what;
        // The last field depends on the kind: a hairpin ends with its opening, a crescendo text
        // with its name. For the texts the opening column is therefore not compared.
        if (c.tag == CHairpinChunkData::kTag) {
            EXPECT_EQ(span->GetKindValue(), c.opening) << c.what;
        } else {
            EXPECT_EQ(span->GetUncommonName(), CString(c.text)) << c.what;
        }
        objects.DeleteAll();
    }
}

// One row of three bars of music (bar 0: a chord, two eighths, a quarter, a rest), in a document whose operator
// records.
class DynamicSpanScoreTest : public ::testing::Test {
protected:
    DynamicSpanScoreTest() {
        manager = nvtest::BuildMusicScore(doc.m_score, 1, 3);
        staff = manager->GetStaffRef(0);
        m0 = Measure(0);
        m1 = Measure(1);
    }

    // Each bar is the first measure of the system with the same index. A span from m0 to m1
    // therefore crosses from one system to the next, which is why the tests expect two pieces for
    // it.
    CMeasure* Measure(int bar) { return manager->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(0); }

    // Collects the slot 0 stems in the order of the vertical events. Events without a stem there
    // are skipped, so bar 0 gives four: one for the chord, two for the eighths and one for the
    // quarter, with the rest adding none.
    static std::vector<CStemChunk*> StemsOf(CMeasure* measure) {
        std::vector<CStemChunk*> stems;
        for (CMeasureChunk* c = measure->GetFirstChunk(CVerticalEventChunk::kTag); c;
             c = measure->GetNextChunk(c, CVerticalEventChunk::kTag))
            if (auto* stem = dynamic_cast<CStemChunk*>(static_cast<CVerticalEventChunk*>(c)->GetStem(0)))
                stems.push_back(stem);
        return stems;
    }

    // Creates a span outside the document's undo list but with the document's id generator, so its
    // id cannot clash with those already in the score. CheckMeasures runs before the span is
    // handed out, and the tests read its pieces and stems straight afterwards.
    template <class Kind> Kind* Make(CMeasure* a, int posA, CMeasure* b, int posB, LongChunkSubType sub) {
        CScoreOperator op(nullptr, nullptr, doc.m_score.GetIDGen());
        Kind* span = Kind::Create(&op, a, posA, b, posB, sub);
        // ASSERT_NE returns without a value and cannot be used in a function that returns a
        // pointer. The check is therefore an EXPECT, followed by a test for null before the span
        // is used.
        EXPECT_NE(span, nullptr);
        if (span)
            span->CheckMeasures();
        return span;
    }

    CRectManager<CStaffRect> rects;
    CRectManager<CEditShapePoint> handles;
    nvtest::CAtomTestDocument doc;
    CSystemManager* manager = nullptr;
    CStaff* staff = nullptr;
    CMeasure* m0 = nullptr;
    CMeasure* m1 = nullptr;
};

TEST_F(DynamicSpanScoreTest, ANewSpanWritesItsDefaultsAndRoundTrips) {
    CHairpinChunkData* hairpin = Make<CHairpinChunkData>(m0, 10, m1, 200, lcsCrescendo);
    CCrescendoChunkData* text = Make<CCrescendoChunkData>(m0, 10, m0, 200, lcsDecrescendo);
    ASSERT_TRUE(hairpin && text);
    // The tag is compared with a literal because it is written to files; a changed constant would
    // leave existing records unrecognised.
    EXPECT_EQ(CHairpinChunkData::kTag, 0x64796E2Du);
    // The subtype picks the order of the same two default levels: a crescendo goes from 700 to
    // 1300 permill, a decrescendo from 1300 down to 700.
    EXPECT_EQ(hairpin->GetBeginPermill(), 700);
    EXPECT_EQ(hairpin->GetEndPermill(), 1300);
    EXPECT_EQ(text->GetBeginPermill(), 1300);
    EXPECT_EQ(text->GetEndPermill(), 700);
    EXPECT_EQ(text->GetBasePitchEx(), CDynamicCommonChunkData::kDefaultBasePosition);
    EXPECT_EQ(hairpin->GetVoice(), -1);
    EXPECT_EQ(hairpin->GetPieces().size(), 2u);
    EXPECT_EQ(hairpin->GetEndOffset(512), 576);

    CENFSaver saver{CString()};
    hairpin->Save(saver);
    // The voice -1 is saved as the byte 0xFF, which the reader turns back into -1. The closing 512
    // is the opening a new hairpin gets without being asked.
    const Bytes expected = nvtest::Record(
        CHairpinChunkData::kTag, hairpin->GetID(),
        Concat({U32(staff->GetID()), U32(hairpin->GetLeftEnd()->GetID()), U32(hairpin->GetRightEnd()->GetID()), U8(0),
                U8(0xFF), U32(1), U32(0x08801300), U16(700), U16(1300), U32(512)}));
    EXPECT_EQ(nvtest::SavedBytes(saver), expected);

    // The fields of the kind read back to the same bytes (the text's name included); the ids of the staff and
    // the anchors are written from the links, which a record read alone does not have.
    text->SetUncommonNameDirect(CString("piu"));
    for (CLongChunkData* span : std::initializer_list<CLongChunkData*>{hairpin, text}) {
        CENFSaver first{CString()};
        span->Save(first);
        const Bytes bytes = nvtest::SavedBytes(first);
        nvtest::CByteStream stream(Concat({nvtest::FileHeader(586), bytes}), true);
        CScoreObjectList objects;
        ASSERT_TRUE(objects.Load(stream.Loader()));
        ASSERT_EQ(objects.size(), 1u);
        CENFSaver second{CString()};
        static_cast<CLongChunkData*>(objects.front())->Save(second);
        const Bytes again = nvtest::SavedBytes(second);
        // The comparison starts after the 10 bytes ahead of the body and the common part, because
        // the common part holds the link ids that differ after a lone load.
        constexpr std::ptrdiff_t kKindFields = 10 + CLongChunkData::kCommonBodySize;
        // The sizes must be compared first: std::equal with three iterators runs to the end of the
        // first range and would read past the second if that were shorter.
        ASSERT_EQ(again.size(), bytes.size());
        EXPECT_TRUE(std::equal(again.begin() + kKindFields, again.end(), bytes.begin() + kKindFields));
        objects.DeleteAll();
    }
}

// The link between span and stem is kept on both sides: the span lists its stems and each stem
// lists its dynamics. The test changes the voice, deletes a stem and removes the span, and after
// each step looks for leftovers on the other side.
TEST_F(DynamicSpanScoreTest, StemsOfItsVoiceGiveTheVelocities) {
    const std::vector<CStemChunk*> bar0 = StemsOf(m0);
    ASSERT_EQ(bar0.size(), 4u);
    CHairpinChunkData* hairpin = Make<CHairpinChunkData>(m0, 10, m0, 30000, lcsCrescendo);
    ASSERT_NE(hairpin, nullptr);
    EXPECT_EQ(hairpin->GetStems(), bar0);
    EXPECT_EQ(bar0[1]->GetDynamics().size(), 1u);
    EXPECT_TRUE(hairpin->IsFirst(bar0[0]->GetVerticalEvent()));
    EXPECT_TRUE(hairpin->IsLast(bar0[3]->GetVerticalEvent()));

    auto* note = dynamic_cast<CNoteChunk*>(bar0[0]->GetFirstNote());
    ASSERT_NE(note, nullptr);
    struct Case {
        int base;
        int begin, end;
    };
    // The base follows the first note of the first covered stem, and the levels scale it with
    // rounding: 85 * 0.7 = 59.5 gives 60 and 85 * 1.3 = 110.5 gives 111. With a base of 100 the
    // end would be 130, above the highest MIDI velocity, so it stays at 127.
    for (const Case c : {Case{85, 60, 111}, Case{100, 70, 127}}) {
        note->SetBaseVelocityDirect(c.base);
        EXPECT_EQ(hairpin->GetBaseVelocity(), c.base);
        EXPECT_EQ(hairpin->GetBeginVelocity(), c.begin) << c.base;
        EXPECT_EQ(hairpin->GetEndVelocity(), c.end) << c.base << ": held to 127";
    }

    // Voice 2 takes only slot 2, where there is nothing: no stems, base 85.
    hairpin->ChangeVoice(nullptr, 2);
    EXPECT_TRUE(hairpin->GetStems().empty());
    EXPECT_TRUE(bar0[1]->GetDynamics().empty());
    EXPECT_EQ(hairpin->GetBaseVelocity(), 85);
    hairpin->ChangeVoice(nullptr, -1);
    EXPECT_EQ(hairpin->GetStems().size(), 4u);

    // Either side can go first.
    CVerticalEventChunk* ve = bar0[3]->GetVerticalEvent();
    // The stem is taken out of its vertical event before it is deleted, so the event keeps no
    // pointer to it. From here on bar0[3] dangles and must not be used.
    ve->RemoveStem(bar0[3]);
    delete bar0[3];
    EXPECT_EQ(hairpin->GetStems().size(), 3u);
    // The cast selects the overload that takes an object list. The span is not touched again after
    // this call.
    hairpin->Remove(static_cast<CScoreObjectList*>(nullptr));
    // Stops at 3 because the fourth stem is already deleted.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(bar0[i]->GetDynamics().empty());
}

// Follows a hairpin over two bars: the front piece lies in the first bar and holds the beginning,
// the back piece lies in the second and holds the end. Both read subtype and opening from the
// shared span data, so a change made through one piece shows in the other.
TEST_F(DynamicSpanScoreTest, HairpinRectangleCommandsAndHandles) {
    CHairpinChunkData* hairpin = Make<CHairpinChunkData>(m0, 10, m1, 3000, lcsCrescendo);
    ASSERT_NE(hairpin, nullptr);
    ASSERT_EQ(hairpin->GetPieces().size(), 2u);
    auto* first = static_cast<CHarpinChunk*>(hairpin->GetPieces().front());
    auto* last = static_cast<CHarpinChunk*>(hairpin->GetPieces().back());
    EXPECT_EQ(first->GetMainCommand(nullptr), 16504);
    EXPECT_TRUE(first->IsFirst());
    EXPECT_TRUE(last->IsLast());
    // Each accepted call is paired with a refused one: 16507 against 16508 under the same flag,
    // and flag 0x10010 against 0x10 alone.
    EXPECT_TRUE(first->IsOperationRealizable(nullptr, 0x40, 16507, 0));
    EXPECT_FALSE(first->IsOperationRealizable(nullptr, 0x40, 16508, 0));
    EXPECT_TRUE(first->IsOperationRealizable(nullptr, 0x10010, 0, 0));
    EXPECT_FALSE(first->IsOperationRealizable(nullptr, 0x10, 0, 0));

    std::list<int> indexes;
    // The call adds a rectangle to rects and reports its index in the list, so the rectangle is
    // fetched through that index. The 700 shifts it horizontally; the 576 expected at the right
    // edge is what GetEndOffset(512) gives in the earlier test.
    last->CalculateChunkRectangles(&rects, 700, 512, indexes, 0);
    ASSERT_EQ(indexes.size(), 1u);
    const CRect& r = rects.GetAt(indexes.front())->GetRect();
    EXPECT_EQ(r.left, 700 + last->GetBeginX());
    EXPECT_EQ(r.right, 700 + last->GetEndX() + 576) << "the last piece reaches past its end";
    EXPECT_EQ(r.top, 0x08801300 - 512);
    EXPECT_EQ(r.bottom, 0x08801300 + 512);

    // A crescendo: the point at the left, both arms at the right.
    std::list<int> points;
    // Both calls append to the same list, so the numbers come out from left to right: 5 from the
    // first piece, then 26 and 42 from the last. The rectangle of the last piece is passed for
    // both, as only the handle numbers are read.
    first->CreateEditShapePoints(&handles, points, rects.GetAt(indexes.front()));
    last->CreateEditShapePoints(&handles, points, rects.GetAt(indexes.front()));
    std::vector<int> numbers;
    for (int i : points)
        numbers.push_back(handles.GetAt(i)->GetPointNumber());
    EXPECT_EQ(numbers, (std::vector<int>{5, 26, 42}));
    // The last handle, number 42, is the upper arm: its y lies one opening, 512, above the base.
    CEditShapePoint* arm = handles.GetAt(points.back());
    EXPECT_EQ(arm->GetY(), 0x08801300 - 512);
    // An arm dragged close to the base leaves the narrowest opening.
    EXPECT_TRUE(last->RealizeMoveTo(arm, arm->GetX(), 0x08801300 + 100, nullptr));
    EXPECT_EQ(hairpin->GetKindValue(), CHairpinChunkData::kMinOpening);
    // The opening is the distance from the base to one arm, not between the arms: a handle dropped
    // 900 above the base gives 900.
    EXPECT_TRUE(last->RealizeMoveTo(arm, arm->GetX(), 0x08801300 - 900, nullptr));
    EXPECT_EQ(hairpin->GetKindValue(), 900);

    // The subtype is changed on the span only; the existing pieces must answer with the new
    // command and the mirrored handles without being made again.
    hairpin->SetSubTypeDirect(lcsDecrescendo);
    EXPECT_EQ(first->GetMainCommand(nullptr), 16505);
    // Only the index list is emptied. The earlier handles stay in the manager, and the new indexes
    // lead to the ones added now.
    points.clear();
    first->CreateEditShapePoints(&handles, points, rects.GetAt(indexes.front()));
    last->CreateEditShapePoints(&handles, points, rects.GetAt(indexes.front()));
    numbers.clear();
    for (int i : points)
        numbers.push_back(handles.GetAt(i)->GetPointNumber());
    EXPECT_EQ(numbers, (std::vector<int>{25, 41, 6}));
}

// Runs the same chain for both kinds: create, change the settings, move the right anchor, delete.
// Each edit goes through the round-trip check and is in place afterwards, so every step builds on
// the one before and their order matters.
TEST_F(DynamicSpanScoreTest, CreationMovesAndDeletionAreUndoSteps) {
    struct Kind {
        const char* name;
        std::function<CDynamicCommonChunkData*(CScoreOperator&)> create;
        std::function<void(CDynamicCommonChunkData*, CScoreOperator&)> settings;
    };
    const Kind kinds[] = {
        {"hairpin", [&](CScoreOperator& op) { return CHairpinChunkData::Create(&op, m0, 10, m1, 20000, lcsCrescendo); },
         [&](CDynamicCommonChunkData* d, CScoreOperator& op) {
             d->SetKindValue(&op, 700);
             static_cast<CRelativeDynamicChunkData*>(d)->ChangeBeginEndPermill(&op, 500, 1500);
         }},
        {"crescendo text",
         [&](CScoreOperator& op) { return CCrescendoChunkData::Create(&op, m0, 10, m1, 20000, lcsDecrescendo); },
         [&](CDynamicCommonChunkData* d, CScoreOperator& op) {
             d->SetUncommonName(&op, CString("dim."));
             static_cast<CRelativeDynamicChunkData*>(d)->ChangeBeginEndPermill(&op, 1200, 600);
         }},
    };
    for (const Kind& k : kinds) {
        // The id is kept instead of the pointer, because undoing and redoing a creation need not
        // give back the same object.
        unsigned id = 0;
        EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) {
            CDynamicCommonChunkData* made = k.create(op);
            id = made ? made->GetID() : 0;
        })) << k.name;
        // Looks the span up by id on every use and gives null while it is deleted; a result must
        // not be held across an undo or redo.
        auto current = [&] { return dynamic_cast<CDynamicCommonChunkData*>(staff->FindLongChunkByID(id)); };
        ASSERT_NE(current(), nullptr) << k.name;
        // The pieces are needed further down, where the deletion starts from one of them, so the
        // long symbols are checked after creation and again as the layout step of each later round
        // trip.
        staff->CheckLongSymbols();
        auto layout = [&] { staff->CheckLongSymbols(); };
        // The settings, the voice and the base position change inside one operator call, so a
        // single undo has to take back all of them together.
        EXPECT_TRUE(nvtest::CheckEditRoundTrip(
            doc,
            [&](CScoreOperator& op) {
                k.settings(current(), op);
                current()->ChangeVoice(&op, 1);
                current()->SetBasePitchExOp(&op, 0x08802000);
            },
            {}, layout))
            << k.name;
        // The builder's notes have not worked out their letters yet; a move makes them do, so settle them first.
        for (int bar = 0; bar < 3; ++bar)
            manager->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(0)->SetupClefAndSignaturesinVEs();
        // The end of a span is an anchor chunk in the measure, so an ordinary chunk move from
        // 20000 to 9000 shortens the span.
        EXPECT_TRUE(nvtest::CheckEditRoundTrip(
            doc, [&](CScoreOperator& op) { op.ExecuteAtom(new COpMeasureChunkMove(current()->GetRightEnd(), 9000)); },
            {}, layout))
            << k.name;
        // The anchor's id and the expected string are taken before the deletion, since current()
        // is null after it.
        const unsigned left = current()->GetLeftEnd()->GetID();
        const unsigned string =
            current()->GetLongChunkSubType() == lcsCrescendo ? IDS_DELETE_CRESCENDO : IDS_DELETE_DECRESCENDO;
        // Removing a single piece must remove the whole span, including its part in the other bar.
        EXPECT_TRUE(nvtest::CheckEditRoundTrip(
            doc, [&](CScoreOperator& op) { current()->GetPieces().front()->Remove(&op, nullptr); }, {}, layout))
            << k.name;
        EXPECT_EQ(current(), nullptr) << k.name;
        ASSERT_TRUE(doc.m_undo.Undo());
        layout();
        ASSERT_NE(current(), nullptr) << k.name;
        // These values come from the earlier settings step, so the undone deletion has to restore
        // the edited span, not one with defaults, and its left anchor under the old id.
        EXPECT_EQ(current()->GetVoice(), 1) << k.name;
        EXPECT_EQ(current()->GetBasePitchEx(), 0x08802000) << k.name;
        EXPECT_EQ(current()->GetLeftEnd()->GetID(), left) << k.name;
        // The deletion is a step of its own, named by the subtype.
        ASSERT_TRUE(current()->Remove(&doc.m_operator, nullptr));
        ASSERT_NE(doc.m_undo.GetLastOperation(), nullptr);
        EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), string) << k.name;
    }
}

} // namespace dynamic_span_chunk_test
