// Steps: joining of like atoms, execution order and inversion.
#include "Source/Operations/Operation.h"
#include "tests/Source/Operations/ScoreTestAtoms.h"
#include "tests/Source/Operations/ValueAtom.h"

#include <gtest/gtest.h>

#include <memory>

namespace nvtest {
namespace {

using nv::CMultiOperation;

// The cast gives null for a member of another atom type, and the tests use the result straight
// away, so call this only where the member is known to be a CSetValueAtom. The pointer is
// borrowed: the step goes on owning its members.
CSetValueAtom* Member(const CMultiOperation& step, int index) {
    return dynamic_cast<CSetValueAtom*>(step.GetOperation(index));
}

TEST(MultiOperationTest, SuccessiveChangesOfOneTargetJoinIntoOneAtom) {
    CValueModel model;
    CMultiOperation step(44090u);
    // Adding only records the atom and does not run it, which is why the model value is set by
    // hand further down before the inverse runs.
    step.AddOperation(new CSetValueAtom(&model, 1, 10, 20, nv::okMeasureChunkMove)); // A -> B
    step.AddOperation(new CSetValueAtom(&model, 1, 20, 30, nv::okMeasureChunkMove)); // B -> C
    // The two changes 10>20 and 20>30 become 10>30: the first member keeps its old value and takes
    // over the new value of the second.
    ASSERT_EQ(step.GetCount(), 1);
    EXPECT_EQ(Member(step, 0)->Old(), 10);
    EXPECT_EQ(Member(step, 0)->New(), 30);
    EXPECT_EQ(model.liveAtoms, 1); // the joined atom is gone

    // Undo goes from C straight back to A with one atom.
    model.values[1] = 30;
    // The inverse is a separate object that the caller owns, hence the unique_ptr; the step itself
    // is not changed into it.
    std::unique_ptr<nv::COperation> inverse(step.CreateInverted());
    auto* inverted = dynamic_cast<CMultiOperation*>(inverse.get());
    ASSERT_NE(inverted, nullptr);
    ASSERT_EQ(inverted->GetCount(), 1);
    inverse->Execute();
    EXPECT_EQ(model.values[1], 10);
    // A journal entry reads key:from>to. One entry 30>10 proves that the intermediate value 20 is
    // not visited on the way back.
    EXPECT_EQ(model.journal, (std::vector<std::string>{"1:30>10"}));
}

TEST(MultiOperationTest, WhatDoesNotContinueTheEarlierChangeStaysApart) {
    struct Case {
        const char* name;
        unsigned key2;
        int old2;
        unsigned kind1;
        unsigned kind2;
    };
    // Each row breaks one condition for joining with a first atom that sets key 1 from 10 to 20.
    // In the first row the second atom starts at 40 instead of 20; the others start at 20 but
    // differ in target or kind, or have no kind to join by.
    const Case cases[] = {
        {"starts elsewhere (A->B, D->E)", 1, 40, nv::okMeasureChunkMove, nv::okMeasureChunkMove},
        {"other target", 2, 20, nv::okMeasureChunkMove, nv::okMeasureChunkMove},
        {"other kind", 1, 20, nv::okMeasureChunkMove, nv::okPitch},
        {"kind 0 never joins", 1, 20, nv::okNone, nv::okNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CValueModel model;
        CMultiOperation step;
        step.AddOperation(new CSetValueAtom(&model, 1, 10, 20, c.kind1));
        step.AddOperation(new CSetValueAtom(&model, c.key2, c.old2, 50, c.kind2));
        EXPECT_EQ(step.GetCount(), 2);
        // A refused join must leave the earlier member untouched: its new value is still 20 and
        // has not become the 50 of the second atom.
        EXPECT_EQ(Member(step, 0)->New(), 20);
    }
}

TEST(MultiOperationTest, JoinsIntoTheLatestAcceptingMemberAcrossOthersAndRunsThere) {
    CValueModel model;
    model.values = {{1, 10}, {2, 0}};
    CMultiOperation step;
    step.AddOperation(new CSetValueAtom(&model, 1, 10, 20, nv::okPitch));
    // This atom stands between the two changes of key 1, so the third atom has to look past it to
    // find the member it continues.
    step.AddOperation(new CSetValueAtom(&model, 2, 0, 5));
    step.AddOperation(new CSetValueAtom(&model, 1, 20, 30, nv::okPitch));
    ASSERT_EQ(step.GetCount(), 2);
    EXPECT_EQ(Member(step, 0)->Key(), 1u);
    EXPECT_EQ(Member(step, 0)->New(), 30);

    EXPECT_TRUE(step.Execute());
    // The joined change runs at the place of the first member, so the step 20>30, added last,
    // takes effect before the change of key 2. Joining is therefore only right for changes that do
    // not depend on the members between them.
    EXPECT_EQ(model.journal, (std::vector<std::string>{"1:10>30", "2:0>5"}));
}

TEST(MultiOperationTest, AJoinedChangeThatEndsWhereItBeganStaysInTheStep) {
    CValueModel model;
    CMultiOperation step;
    step.AddOperation(new CSetValueAtom(&model, 1, 10, 20, nv::okSystemResize));
    step.AddOperation(new CSetValueAtom(&model, 1, 20, 10, nv::okSystemResize));
    // Here 10>20 and 20>10 become 10>10. The step does not drop a member because its old and new
    // values are equal, so the count stays 1 and not 0.
    ASSERT_EQ(step.GetCount(), 1);
    EXPECT_EQ(Member(step, 0)->Old(), 10);
    EXPECT_EQ(Member(step, 0)->New(), 10);
}

TEST(MultiOperationTest, ExecuteRunsEveryMemberInOrderEvenAfterAMissingTarget) {
    CValueModel model;
    // Key 2 is left out on purpose, so the second atom finds nothing to write to.
    model.values = {{1, 0}, {3, 0}};
    CMultiOperation step;
    step.AddOperation(new CSetValueAtom(&model, 1, 0, 1));
    step.AddOperation(new CSetValueAtom(&model, 2, 0, 2)); // its target is gone
    step.AddOperation(new CSetValueAtom(&model, 3, 0, 3));
    // The step reports success although one member missed its target. A caller cannot learn from
    // this result that every member was applied.
    EXPECT_TRUE(step.Execute());
    EXPECT_EQ(model.journal, (std::vector<std::string>{"1:0>1", "miss 2", "3:0>3"}));
    EXPECT_EQ(model.values[3], 3);
}

TEST(MultiOperationTest, TheInverseRunsTheMembersInversesLastFirstAndLeavesTheStepAsItWas) {
    CValueModel model;
    // The values are those after the step has run, since only the inverse is executed here.
    model.values = {{1, 1}, {2, 2}, {3, 3}};
    CMultiOperation step(nv::CString("Drag"));
    step.AddOperation(new CSetValueAtom(&model, 1, 0, 1));
    step.AddOperation(new CSetValueAtom(&model, 2, 0, 2));
    step.AddOperation(new CSetValueAtom(&model, 3, 0, 3));

    std::unique_ptr<nv::COperation> inverse(step.CreateInverted());
    // The inverse gets its name from the step's own name plus a suffix, and carries no string id
    // or kind of its own.
    EXPECT_STREQ(inverse->GetName(), "Drag - inverted");
    EXPECT_EQ(inverse->GetStringID(), 0u);
    EXPECT_EQ(inverse->GetKind(), 0u);
    inverse->Execute();
    // Reverse order matters when members build on each other: the last change has to be taken back
    // before the one it was made on.
    EXPECT_EQ(model.journal, (std::vector<std::string>{"3:3>0", "2:2>0", "1:1>0"}));
    // Inverting must build a new list and not reverse the step's own one, or running the step
    // again would use the wrong order. Keys 1 and 3 are still at the ends where they were added.
    ASSERT_EQ(step.GetCount(), 3);
    EXPECT_EQ(Member(step, 0)->Key(), 1u);
    EXPECT_EQ(Member(step, 2)->Key(), 3u);
}

TEST(MultiOperationTest, InvertingAnEmptyOrASingleStep) {
    CValueModel model;
    CMultiOperation empty(44043u);
    std::unique_ptr<nv::COperation> emptyInverse(empty.CreateInverted());
    auto* emptyInverted = dynamic_cast<CMultiOperation*>(emptyInverse.get());
    // An empty step still gives a real, empty step as its inverse and not null, so a caller can
    // execute the result without a special case.
    ASSERT_NE(emptyInverted, nullptr);
    EXPECT_TRUE(emptyInverted->IsEmpty());
    // A step named by a string id has no name of its own.
    EXPECT_STREQ(emptyInverted->GetName(), " - inverted");

    CMultiOperation single;
    single.AddOperation(new CSetValueAtom(&model, 7, 1, 2));
    std::unique_ptr<nv::COperation> inverse(single.CreateInverted());
    auto* inverted = dynamic_cast<CMultiOperation*>(inverse.get());
    ASSERT_NE(inverted, nullptr);
    // A single member stays wrapped in a step; its inverse is not handed out bare. The member 1>2
    // becomes 2>1.
    ASSERT_EQ(inverted->GetCount(), 1);
    EXPECT_EQ(Member(*inverted, 0)->Old(), 2);
    EXPECT_EQ(Member(*inverted, 0)->New(), 1);
}

TEST(MultiOperationTest, TheSameKindNeedsAJoinKind) {
    CValueModel model;
    // These atoms live on the stack and are never given to a step, which would delete them.
    CSetValueAtom plain1(&model, 1, 0, 1), plain2(&model, 1, 1, 2);
    CSetValueAtom move1(&model, 1, 0, 1, nv::okMeasureChunkMove), move2(&model, 1, 1, 2, nv::okMeasureChunkMove);
    CSetValueAtom pitch(&model, 1, 1, 2, nv::okPitch);
    // Both change key 1 and the second starts where the first ends, so the lack of a kind is the
    // only thing that keeps them apart.
    EXPECT_FALSE(plain1.IsTheSameKind(&plain2));
    EXPECT_TRUE(move1.IsTheSameKind(&move2));
    EXPECT_FALSE(move1.IsTheSameKind(&pitch));
    // Null is allowed as the argument and simply does not match.
    EXPECT_FALSE(move1.IsTheSameKind(nullptr));
}

// Score atoms join only atoms of their own id path, so a step finds its candidates by path: a step of many
// thousand atoms on different symbols (a whole score beamed at once) must not ask every member each time, and
// the latest accepting member still takes the change, across members of other paths and atoms without a path.
TEST(MultiOperationTest, ScoreAtomsJoinTheLatestAcceptingMemberOfTheirPathInALongStep) {
    // Paths made here differ only at the fifth id, the symbol level, so two atoms share a path
    // exactly when their chunk numbers are equal.
    auto path = [](unsigned chunk) { return Path{1, 2, 3, 4, chunk, 0, 0}; };
    auto move = [](const CMultiOperation& step, int index) {
        return dynamic_cast<CTestSymbolMoveAtom*>(step.GetOperation(index));
    };
    CValueModel model;
    CMultiOperation step;
    step.AddOperation(new CTestSymbolMoveAtom(path(1), 0, 10));
    // The others use chunk numbers 100 to 20099, so none of them shares the path of chunk 1.
    constexpr int kOthers = 20000;
    for (int i = 0; i < kOthers; ++i)
        step.AddOperation(new CTestSymbolMoveAtom(path(100 + static_cast<unsigned>(i)), 0, 1));
    step.AddOperation(new CSetValueAtom(&model, 1, 10, 20, nv::okMeasureChunkMove));
    step.AddOperation(new CTestSymbolMoveAtom(path(1), 10, 20)); // joins the first member
    // That is the first atom, the 20000 others and the value atom: 20002 members. The last move
    // ended in member 0, where 0>10 and 10>20 became 0>20.
    ASSERT_EQ(step.GetCount(), kOthers + 2);
    EXPECT_EQ(move(step, 0)->New(), 20);

    // Member 0 now ends at 20 and this move starts at 5, so it becomes a new member at index
    // 20002. From here on two members have the same path and both end at 20.
    step.AddOperation(new CTestSymbolMoveAtom(path(1), 5, 20)); // does not continue it: appended
    ASSERT_EQ(step.GetCount(), kOthers + 3);
    step.AddOperation(new CTestSymbolMoveAtom(path(1), 20, 30)); // both accept: the latest takes it
    ASSERT_EQ(step.GetCount(), kOthers + 3);
    EXPECT_EQ(move(step, 0)->New(), 20);
    // Only the later of the two moves on to 30. Had member 0 taken the change, it would run before
    // the member 5>20 and the order of the changes would be lost.
    EXPECT_EQ(move(step, kOthers + 2)->New(), 30);

    step.AddOperation(new CTestSymbolMoveAtom(path(100), 1, 7)); // a member far back joins too
    ASSERT_EQ(step.GetCount(), kOthers + 3);
    // Index 1 is the first of the others, with chunk 100 and the change 0>1, so 1>7 continues it
    // and gives 0>7.
    EXPECT_EQ(move(step, 1)->New(), 7);
}

} // namespace
} // namespace nvtest
