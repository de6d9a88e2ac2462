// The atoms every kind of spanning symbol shares (hidden flag, base height, numbered properties, free text, voice,
// the end anchors) through the undo round trip of the harness, the model operations that build them, joins,
// targets that are gone, and moving a symbol to the row of its anchors.
#include "Source/Operations/LongChunkAtoms.h"
#include "Source/IO/ENFRecordTags.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TupletChunk.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/Source/Score/LongChunkTestUtil.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>

using namespace nv;

namespace nvtest {
namespace {

// The first n bytes of value as they lie in memory are handed over, so n may be at most 4. The
// one-byte writes below count on the low byte lying first, as it does on a little-endian machine.
void Write(CENFSaver& saver, uint32_t value, int n) {
    saver.AddNumber(reinterpret_cast<const char*>(&value), n);
}

// Moves an anchor into another measure, as staff changes leave it.
void Rehome(CLongChunkEnd* end, CMeasure* destination) {
    // The removal asks the anchor for its parent measure, so it has to come before the insertion
    // gives it a new one. The symbol is not told: it keeps pointing at the same anchor object,
    // which now lies elsewhere.
    end->RemoveSelfFromMeasure(end->GetParentMeasure(), false, nullptr);
    end->InsertSelfToMeasure(destination);
}

// The test kind with every shared setting kept and saved, so that each change shows in the score's bytes.
class CValueSpan : public CTestSpan {
public:
    using CTestSpan::CTestSpan;

    bool HasBasePitchEx() const override { return true; }
    // The pitch is a plain member, so a test can compare it with the exact number an atom wrote or
    // put back.
    int GetBasePitchEx() const override { return m_nPitchEx; }
    void SetBasePitchExDirect(int pitchEx) override { m_nPitchEx = pitchEx; }
    bool HasKindValue() const override { return true; }
    // Tests read this value both here and through GetProperty(lcpKindValue), which this class
    // leaves to CTestSpan. Both ways have to give the same number.
    int GetKindValue() const override { return m_nKindValue; }
    void SetKindValueDirect(int value) override { m_nKindValue = value; }
    // Answers property 1 itself and passes the others on, as a kind does.
    int GetProperty(LongChunkProperty property) const override {
        // The split must match the one in SetPropertyDirect. If the two differed, an atom would
        // take its old value from one place and undo would write it to another.
        return property == lcpTieDirection ? m_nDirection : CTestSpan::GetProperty(property);
    }
    void SetPropertyDirect(LongChunkProperty property, int value) override {
        if (property == lcpTieDirection)
            m_nDirection = value;
        else
            CTestSpan::SetPropertyDirect(property, value);
    }
    CString GetUncommonName() const override { return m_strName; }
    void SetUncommonNameDirect(const CString& name) override { m_strName = name; }
    // Only counts the calls. A voice change has to lead here once when it is made and once more
    // when it is undone, so the tests expect 1 and then 2.
    void ReassociateMembers() override { ++reassociations; }

    // The round trip compares saved bytes, so a setting left out here could change, or fail to
    // come back, unseen. A new member that an atom can change has to be written here too.
    void SaveContents(CENFSaver& saver, bool selectedOnly) override {
        CTestSpan::SaveContents(saver, selectedOnly);
        Write(saver, static_cast<uint32_t>(m_nPitchEx), 4);
        Write(saver, static_cast<uint32_t>(m_nKindValue), 4);
        Write(saver, static_cast<uint32_t>(m_nDirection), 4);
        // The length goes before the characters in a single byte, which has room for names of up
        // to 255 bytes. "poco a poco" is written as 11 and then its 11 characters; an empty name
        // is a lone 0.
        const std::string name = m_strName.GetString();
        Write(saver, static_cast<uint32_t>(name.size()), 1);
        for (char c : name)
            Write(saver, static_cast<unsigned char>(c), 1);
    }

    int reassociations = 0;

private:
    // The tests expect exactly this height as the old value of an atom and after an undo, so
    // changing it here means changing them too.
    int m_nPitchEx = 0x08800400;
    int m_nKindValue = 0;
    int m_nDirection = 0;
    CString m_strName;
};

// A part of two rows and three bars. On row 0 a span from (bar 0, 4096) to (bar 2, 16384), its pieces made.
struct CSpanScene {
    // The tag can be chosen so that a test can build a symbol of a kind nothing is registered for;
    // the anchors then take their tags from it as well.
    explicit CSpanScene(unsigned tag = kSlurDataTag) {
        part = doc.AddPart(2, 3);
        manager = part->GetSystemManager();
        span = AddSpan(manager->GetStaffRef(0), tag, M(0, 0), 4096, M(2, 0), 16384);
        // Makes the pieces, one in each bar from 0 to 2. The cases that go through
        // GetPieces().front() or back() need this to have run, since on an empty list those calls
        // are undefined.
        manager->GetStaffRef(0)->CheckLongSymbols();
    }

    // A system is one bar here: bar picks the system and row the measure in it, both counted from
    // 0. M(2, 1) is the last bar of the lower row.
    CMeasure* M(int bar, int row) { return manager->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(row); }

    // A span of the value kind with the given data tag (its anchors take the same prefix); a null measure leaves
    // that end out.
    CValueSpan* AddSpan(CStaff* staff, unsigned tag, CMeasure* first, int firstPos, CMeasure* last, int lastPos) {
        auto* data = new CValueSpan(doc.m_IDGen.GetNewID(), tag);
        // Inserted directly and not through an operator, so building the scene leaves nothing on
        // the undo stack and the tests can count steps from 0.
        staff->InsertLongChunkDirect(data);
        const struct {
            CMeasure* measure;
            int position;
            unsigned char mark;
        } ends[] = {{first, firstPos, longchunk::kLeftMark}, {last, lastPos, longchunk::kRightMark}};
        for (const auto& e : ends) {
            if (!e.measure)
                continue;
            // The anchor's tag is made from the symbol's tag and the side mark. For a slur the
            // right mark gives kSlurEndTag, which the deletion test checks.
            auto* end = new CLongChunkEnd(doc.m_IDGen.GetNewID(), longchunk::KindTag(tag, e.mark));
            // A measure keeps its symbols in order of position, so the position is set before the
            // anchor goes in.
            end->SetLogicalPos(e.position);
            e.measure->InsertChunk(end);
            // No side is passed, so the anchor itself has to tell whether it becomes the left or
            // the right end.
            data->SetEnd(end);
        }
        return data;
    }

    // The pointers below lead into this document's score and are good only as long as it lives.
    // Declared first, it is also destroyed last.
    CAtomTestDocument doc;
    CPart* part = nullptr;
    CSystemManager* manager = nullptr;
    CValueSpan* span = nullptr;
};

TEST(LongChunkAtomsTest, EverySharedSettingAndAnchorChangePassesTheUndoRoundTrip) {
    using Edit = std::function<void(CScoreOperator&)>;
    // The work is split in two: make prepares the scene before the harness starts, and the edit it
    // returns runs inside the recorded step. Preparation done in the edit would bypass the record
    // and spoil the comparison after undo.
    struct Case {
        const char* what;
        // Sets the scene up (outside the step) and answers the edit.
        std::function<Edit(CSpanScene&)> make;
    };
    const Case cases[] = {
        {"hide", [](CSpanScene& s) -> Edit { return [&s](CScoreOperator& op) { s.span->SetHidden(&op, true); }; }},
        {"base height",
         [](CSpanScene& s) -> Edit { return [&s](CScoreOperator& op) { s.span->SetBasePitchExOp(&op, 0x08800A00); }; }},
        {"kind value",
         [](CSpanScene& s) -> Edit { return [&s](CScoreOperator& op) { s.span->SetKindValue(&op, 3); }; }},
        {"a kind's own property",
         [](CSpanScene& s) -> Edit {
             return [&s](CScoreOperator& op) { s.span->SetProperty(&op, lcpTieDirection, 2); };
         }},
        {"free text",
         [](CSpanScene& s) -> Edit {
             return [&s](CScoreOperator& op) { s.span->SetUncommonName(&op, CString("poco a poco")); };
         }},
        {"voice", [](CSpanScene& s) -> Edit { return [&s](CScoreOperator& op) { s.span->ChangeVoice(&op, 2); }; }},
        {"voice through a piece",
         [](CSpanScene& s) -> Edit {
             // A piece has no voice of its own to change; the call has to reach the symbol, and
             // the round trip has to hold just as when the symbol is called.
             return [&s](CScoreOperator& op) { s.span->GetPieces().back()->ChangeVoice(&op, 1); };
         }},
        {"delete the right anchor",
         [](CSpanScene& s) -> Edit {
             return [&s](CScoreOperator& op) { op.ExecuteAtom(new COpLongChunkEndDel(s.span->GetRightEnd())); };
         }},
        {"create a right anchor",
         [](CSpanScene& s) -> Edit {
             // This second symbol gets only a left anchor, so its right end is free for the atom
             // to fill. The scene's own span already has both.
             CValueSpan* open = s.AddSpan(s.manager->GetStaffRef(0), kSlurDataTag, s.M(1, 0), 100, nullptr, 0);
             // open is captured by value because this local is gone by the time the edit runs; the
             // scene outlives the edit and can be held by reference.
             return [&s, open](CScoreOperator& op) {
                 op.ExecuteAtom(new COpLongChunkEndCreate(open, s.M(2, 0), kSlurEndTag, op.GetNewID(), 20000));
             };
         }},
        {"create an anchor on another row of the part",
         [](CSpanScene& s) -> Edit {
             CValueSpan* open = s.AddSpan(s.manager->GetStaffRef(0), kSlurDataTag, s.M(1, 0), 100, nullptr, 0);
             return [&s, open](CScoreOperator& op) {
                 // The anchor goes to row 1 while its symbol belongs to row 0. The atom must
                 // therefore find the symbol by its id beyond the row that the anchor's path
                 // names.
                 op.ExecuteAtom(new COpLongChunkEndCreate(open, s.M(2, 1), kSlurEndTag, op.GetNewID(), 20000));
             };
         }},
    };
    for (const Case& c : cases) {
        // A new scene for each case, because a round trip ends with the change redone and would
        // otherwise hand that state to the next case.
        CSpanScene scene;
        const Edit edit = c.make(scene);
        EXPECT_TRUE(CheckEditRoundTrip(scene.doc, edit)) << c.what;
    }
}

TEST(LongChunkAtomsTest, TheSettersChangeTheSymbolAndUndoGivesBackTheOldValues) {
    CSpanScene s;
    CScoreOperator& op = s.doc.m_operator;
    // All five changes go into one step, so the single Undo below has to take them all back. The
    // step's name plays no part in the checks.
    op.BeginOperation(IDS_PASTE);
    s.span->SetBasePitchExOp(&op, 0x08800A00);
    s.span->SetKindValue(&op, 3);
    s.span->SetProperty(&op, lcpTieDirection, 2);
    s.span->SetUncommonName(&op, CString("rit."));
    s.span->ChangeVoice(&op, 1);
    op.FinishOperation();
    EXPECT_EQ(s.span->GetBasePitchEx(), 0x08800A00);
    EXPECT_EQ(s.span->GetKindValue(), 3);
    // The numbered property and the kind value are one setting seen two ways: a change through
    // SetKindValue shows under lcpKindValue.
    EXPECT_EQ(s.span->GetProperty(lcpKindValue), 3);
    EXPECT_EQ(s.span->GetProperty(lcpTieDirection), 2);
    EXPECT_EQ(s.span->GetUncommonName(), CString("rit."));
    EXPECT_TRUE(s.span->HasUncommonName());
    EXPECT_EQ(s.span->GetVoice(), 1);
    // A new voice makes the symbol pick its members again.
    EXPECT_EQ(s.span->reassociations, 1);

    ASSERT_TRUE(s.doc.m_undo.Undo());
    EXPECT_EQ(s.span->GetBasePitchEx(), 0x08800400);
    EXPECT_EQ(s.span->GetKindValue(), 0);
    EXPECT_EQ(s.span->GetProperty(lcpTieDirection), 0);
    EXPECT_FALSE(s.span->HasUncommonName());
    // -1 is what the voice was before the change, so undo must restore it as it stood and not fall
    // back to voice 0.
    EXPECT_EQ(s.span->GetVoice(), -1);
    // Undo changes the voice as well, so the members are picked once more: 1 from the edit and 1
    // from the undo.
    EXPECT_EQ(s.span->reassociations, 2);
}

TEST(LongChunkAtomsTest, HidingIsOneStepOfItsOwnNamedChangeChunkVisibility) {
    CSpanScene s;
    // No step is open here, so SetHidden has to open and close one itself; that is the single
    // entry counted below.
    s.span->SetHidden(&s.doc.m_operator, true);
    EXPECT_TRUE(s.span->IsHidden());
    // The pieces answer from their symbol.
    EXPECT_TRUE(s.span->GetPieces().front()->IsHidden());
    ASSERT_EQ(s.doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(s.doc.m_undo.GetLastOperation()->GetStringID(), 44115u);
    ASSERT_TRUE(s.doc.m_undo.Undo());
    EXPECT_FALSE(s.span->IsHidden());

    // Inside a larger action it joins that action's step.
    s.doc.m_operator.BeginOperation(IDS_DELETE_SELECTION);
    s.span->SetHidden(&s.doc.m_operator, true);
    s.span->ChangeVoice(&s.doc.m_operator, 3);
    s.doc.m_operator.FinishOperation();
    // The undone step no longer counts, so the new one is the only entry again. It holds both the
    // hiding and the voice change.
    ASSERT_EQ(s.doc.m_undo.GetUndoStackLength(), 1);
    // The step keeps the name of the outer BeginOperation; the hiding inside it must not put its
    // own name there.
    EXPECT_EQ(s.doc.m_undo.GetLastOperation()->GetStringID(), 44043u);
}

TEST(LongChunkAtomsTest, WithoutARecordingOperatorTheSettersChangeDirectly) {
    CSpanScene s;
    // This operator has an id generator but no undo manager, so it has nowhere to record. The
    // setters have to treat it like a null operator.
    CScoreOperator plain(&s.doc, nullptr, &s.doc.m_IDGen);
    // The cast gives both entries the same type; with a bare nullptr the element type of the list
    // could not be deduced.
    for (CScoreOperator* op : {static_cast<CScoreOperator*>(nullptr), &plain}) {
        s.span->SetHidden(op, true);
        s.span->SetBasePitchExOp(op, 0x08800100);
        s.span->SetKindValue(op, 5);
        s.span->SetProperty(op, lcpTieDirection, 1);
        s.span->SetUncommonName(op, CString("accel."));
        s.span->ChangeVoice(op, 0);
        EXPECT_TRUE(s.span->IsHidden());
        EXPECT_EQ(s.span->GetBasePitchEx(), 0x08800100);
        EXPECT_EQ(s.span->GetKindValue(), 5);
        EXPECT_EQ(s.span->GetProperty(lcpTieDirection), 1);
        EXPECT_EQ(s.span->GetUncommonName(), CString("accel."));
        EXPECT_EQ(s.span->GetVoice(), 0);
        // Shown again directly, so that hiding has something to change in the second pass.
        s.span->SetHiddenDirect(false);
    }
    EXPECT_EQ(s.doc.m_undo.GetUndoStackLength(), 0);
    // A setter that opened a step on the plain operator and did not close it would leave a depth
    // above 0.
    EXPECT_EQ(plain.GetDepth(), 0);
}

TEST(LongChunkAtomsTest, HeightsJoinPerSymbolAndPropertiesPerNumber) {
    CSpanScene s;
    CValueSpan* other = s.AddSpan(s.manager->GetStaffRef(0), kSlurDataTag, s.M(0, 0), 0, s.M(0, 0), 100);

    COpLongChunkBasePitchEx first(s.span, 0x08800600);
    // Nothing is executed here, so this atom too starts at 0x08800400 and not at 0x08800600, where
    // the first ends. Heights of one symbol join all the same, unlike the moves of measure
    // symbols. It is made with new because it is handed over to JoinWith.
    auto* second = new COpLongChunkBasePitchEx(s.span, 0x08800800);
    COpLongChunkBasePitchEx elsewhere(other, 0x08800800);
    EXPECT_FALSE(first.IsJoinableWith(&elsewhere));
    ASSERT_TRUE(first.JoinWith(second));
    // The join keeps the old value of the first atom and the new value of the second: 0x400 to
    // 0x600 and then 0x800 becomes 0x400 to 0x800 in the low digits.
    EXPECT_EQ(first.GetOldPitchEx(), 0x08800400);
    EXPECT_EQ(first.GetNewPitchEx(), 0x08800800);

    COpLongChunkProperty kind(s.span, lcpKindValue, 1);
    COpLongChunkProperty direction(s.span, lcpTieDirection, 1);
    // Same symbol, same class, but another property number. A join would lose one of the two old
    // values.
    EXPECT_FALSE(kind.IsJoinableWith(&direction));
    EXPECT_FALSE(kind.IsJoinableWith(&first));
    auto* again = new COpLongChunkProperty(s.span, lcpKindValue, 4);
    ASSERT_TRUE(kind.JoinWith(again));
    EXPECT_EQ(kind.GetOldValue(), 0);
    EXPECT_EQ(kind.GetNewValue(), 4);

    // A drag of the height in many small changes leaves one atom in the step, undone at once.
    s.doc.m_operator.BeginOperation(IDS_PASTE);
    // Twenty changes of 16 end 320 higher, at 0x08800540. Each is executed at once and then joined
    // to the atom before it.
    for (int step = 1; step <= 20; ++step)
        s.span->SetBasePitchExOp(&s.doc.m_operator, 0x08800400 + step * 16);
    // Asked before FinishOperation, because afterwards no step is open to look into.
    EXPECT_EQ(s.doc.m_operator.GetOpenStep()->GetCount(), 1);
    s.doc.m_operator.FinishOperation();
    EXPECT_EQ(s.span->GetBasePitchEx(), 0x08800400 + 320);
    ASSERT_TRUE(s.doc.m_undo.Undo());
    EXPECT_EQ(s.span->GetBasePitchEx(), 0x08800400);
}

TEST(LongChunkAtomsTest, ADeletedAnchorComesBackUnderItsIdAtItsPlaceAsTheSameEnd) {
    CSpanScene s;
    CLongChunkEnd* right = s.span->GetRightEnd();
    // The id and the measure are read now, since the anchor must not be touched once it is
    // deleted. Later it is looked up again by this id.
    const unsigned id = right->GetID();
    CMeasure* measure = right->GetParentMeasure();
    s.doc.m_operator.BeginOperation(IDS_PASTE);
    ASSERT_TRUE(s.doc.m_operator.ExecuteAtom(new COpLongChunkEndDel(right)));
    s.doc.m_operator.FinishOperation();
    EXPECT_EQ(s.span->GetRightEnd(), nullptr);
    EXPECT_EQ(measure->FindChunkByID(id), nullptr);
    // Without both ends the symbol spans nothing.
    s.span->CheckMeasures();
    EXPECT_TRUE(s.span->GetPieces().empty());
    EXPECT_FALSE(s.span->IsUsefull());

    ASSERT_TRUE(s.doc.m_undo.Undo());
    auto* back = dynamic_cast<CLongChunkEnd*>(measure->FindChunkByID(id));
    ASSERT_NE(back, nullptr);
    // Being back in the measure is not enough: the symbol must also point at the restored anchor,
    // or it would still span nothing.
    EXPECT_EQ(s.span->GetRightEnd(), back);
    EXPECT_TRUE(back->IsRightEnd());
    EXPECT_EQ(back->GetTag(), kSlurEndTag);
    EXPECT_EQ(back->GetLogicalPos(), 16384);
    s.span->CheckMeasures();
    // The anchors lie in bars 0 and 2, so rebuilding gives a piece for each of the bars 0, 1 and
    // 2.
    EXPECT_EQ(s.span->GetPieces().size(), 3u);
}

TEST(LongChunkAtomsTest, AtomsWhoseTargetsAreGoneOrThatDoNotFitChangeNothing) {
    CSpanScene s;
    CMeasure* m = s.M(1, 0);
    const unsigned gone = 999999;
    // A path runs part, system, row, measure, symbol. A spanning symbol belongs to a row and not
    // to a bar, so its system and measure entries stay 0.
    unsigned symbolGone[CScoreAtomOperation::kLevels] = {
        s.part->GetID(), 0, s.manager->GetStaffRef(0)->GetID(), 0, gone, 0, 0};
    unsigned staffGone[CScoreAtomOperation::kLevels] = {s.part->GetID(), 0, gone, 0, s.span->GetID(), 0, 0};
    // For an anchor the fifth entry is the anchor's own id and the sixth the id of the symbol it
    // belongs to, so the atom can find both from one path.
    auto anchorPath = [&](unsigned anchorId, unsigned dataId) {
        return std::vector<unsigned>{
            s.part->GetID(), m->GetSystem()->GetID(), m->GetStaff()->GetID(), m->GetID(), anchorId, dataId, 0};
    };
    const auto newAnchorOfGone = anchorPath(s.doc.m_IDGen.GetNewID(), gone);
    const auto anchorGone = anchorPath(gone, s.span->GetID());
    // The span's piece in that measure.
    const auto idTaken = anchorPath((*std::next(s.span->GetPieces().begin()))->GetID(), s.span->GetID());
    const auto noNewId = anchorPath(0, s.span->GetID());
    // Everything in this path is good, so in the cases that use it only the tag can be the reason
    // for failing.
    const auto freshId = anchorPath(s.doc.m_IDGen.GetNewID(), s.span->GetID());
    const Bytes before = SaveScoreBytes(s.doc.m_score);

    struct Case {
        const char* what;
        std::function<CScoreAtomOperation*()> make;
    } cases[] = {
        {"hide a symbol that is gone", [&] { return new COpHideLongChunk(symbolGone, false, true); }},
        {"hide a symbol of a row that is gone", [&] { return new COpHideLongChunk(staffGone, false, true); }},
        {"height of a symbol that is gone", [&] { return new COpLongChunkBasePitchEx(symbolGone, 0, 1); }},
        {"property of a symbol that is gone", [&] { return new COpLongChunkProperty(symbolGone, lcpKindValue, 0, 1); }},
        {"text of a symbol that is gone",
         [&] { return new COpLongChunkUncommonName(symbolGone, CString(), CString("x")); }},
        {"voice of a symbol that is gone",
         [&] {
             return new COpLongChunkVoice(symbolGone, -1, 1, COpLongChunkVoice::kUnknownPos,
                                          COpLongChunkVoice::kUnknownPos);
         }},
        {"anchor for a symbol that is gone",
         [&] { return new COpLongChunkEndCreate(newAnchorOfGone.data(), kSlurEndTag, 0); }},
        {"anchor under an id the measure holds",
         [&] { return new COpLongChunkEndCreate(idTaken.data(), kSlurEndTag, 0); }},
        {"anchor without a new id", [&] { return new COpLongChunkEndCreate(noNewId.data(), kSlurEndTag, 0); }},
        {"anchor of another kind",
         [&] { return new COpLongChunkEndCreate(freshId.data(), CTupletChunkData::kRightTag, 0); }},
        {"anchor with a tag that is no end",
         [&] { return new COpLongChunkEndCreate(freshId.data(), kSlurPieceTag, 0); }},
        {"delete an anchor that is gone", [&] { return new COpLongChunkEndDel(anchorGone.data(), kSlurEndTag, 0); }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CScoreAtomOperation> atom(c.make());
        // No operator runs these atoms, so the document in which they look up their ids has to be
        // set by hand.
        atom->SetDocument(&s.doc);
        EXPECT_FALSE(atom->Execute()) << c.what;
        // Even an atom that could not run must give an inverse, since the inverse is built from
        // the stored values and not from the target.
        std::unique_ptr<COperation> inverse(atom->CreateInverted());
        EXPECT_NE(inverse, nullptr) << c.what;
    }
    EXPECT_EQ(SaveScoreBytes(s.doc.m_score), before);
    EXPECT_EQ(COpLongChunkEndCreate::DoIt(nullptr, m, kSlurEndTag, 5, 0), nullptr);
    EXPECT_EQ(COpLongChunkEndCreate::DoIt(s.span, nullptr, kSlurEndTag, 5, 0), nullptr);
}

TEST(LongChunkAtomsTest, ASymbolFollowsItsAnchorsToTheirRowOrGoesWhenTheyLieOnTwoRows) {
    // Anchors on two rows: removed.
    {
        CSpanScene s;
        // The id and the row are taken first, because the correction removes the span and s.span
        // may not be used after it.
        const unsigned id = s.span->GetID();
        CStaff* upper = s.manager->GetStaffRef(0);
        Rehome(s.span->GetRightEnd(), s.M(2, 1));
        s.span->CorrectStaffAttachment(&s.doc.m_operator);
        EXPECT_EQ(upper->FindLongChunkByID(id), nullptr);
    }
    // Anchors on its own row, or one anchor missing: nothing happens.
    {
        CSpanScene s;
        CStaff* upper = s.manager->GetStaffRef(0);
        // Its only anchor lies on row 1 while the symbol is on row 0. One anchor alone must not
        // cause a move or a removal.
        CValueSpan* open = s.AddSpan(upper, kSlurDataTag, s.M(0, 1), 0, nullptr, 0);
        const Bytes before = SaveScoreBytes(s.doc.m_score);
        upper->CorrectLongSymbols(&s.doc.m_operator);
        EXPECT_EQ(s.span->removeCalls, 0);
        EXPECT_EQ(open->removeCalls, 0);
        EXPECT_EQ(SaveScoreBytes(s.doc.m_score), before);
    }
    // Anchors both on another row, of a kind that can't be made there: the symbol stays where it is, whole,
    // rather than being lost.
    {
        // No symbol can be created from this tag, so a copy on the other row is bound to fail. The
        // failure must show before the original is given up.
        CSpanScene s(MakeTag("zzz-"));
        CStaff* upper = s.manager->GetStaffRef(0);
        CStaff* lower = s.manager->GetStaffRef(1);
        CLongChunkEnd* left = s.span->GetLeftEnd();
        CLongChunkEnd* right = s.span->GetRightEnd();
        ASSERT_NE(left, nullptr);
        Rehome(left, s.M(0, 1));
        Rehome(right, s.M(2, 1));
        s.doc.m_operator.BeginOperation(IDS_PASTE);
        upper->CorrectLongSymbols(&s.doc.m_operator);
        s.doc.m_operator.FinishOperation();
        // The same object must still be on its old row, with its old anchors, although both of
        // these now lie on row 1.
        EXPECT_EQ(upper->FindLongChunkByID(s.span->GetID()), s.span);
        EXPECT_TRUE(lower->GetLongChunks().empty());
        EXPECT_EQ(s.span->GetLeftEnd(), left);
        EXPECT_EQ(s.span->GetRightEnd(), right);
        EXPECT_EQ(s.span->removeCalls, 0);
    }
}

TEST(LongChunkAtomsTest, TheRowRemovesAllItsSymbols) {
    CSpanScene s;
    CStaff* upper = s.manager->GetStaffRef(0);
    // Besides the scene's span there is one that lies within a single bar and one with no anchors
    // at all, so the removal has to cope with missing ends.
    s.AddSpan(upper, kSlurDataTag, s.M(1, 0), 0, s.M(1, 0), 10);
    s.AddSpan(upper, kSlurDataTag, nullptr, 0, nullptr, 0);
    ASSERT_EQ(upper->GetLongChunks().size(), 3u);
    upper->RemoveAllLongSymbols(&s.doc.m_operator);
    EXPECT_TRUE(upper->GetLongChunks().empty());
    // The anchors went with them.
    for (int bar = 0; bar < 3; ++bar)
        EXPECT_EQ(s.M(bar, 0)->GetNumChunks(), 0) << bar;
}

} // namespace
} // namespace nvtest
