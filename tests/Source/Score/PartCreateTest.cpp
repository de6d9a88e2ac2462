// A new part's first row and bar, bars and rows entering a part (directly and undoably), the marks of what is to
// be copied and the repair of time-signature runs when a part is read.
#include "Source/Operations/StructureAtoms.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nv {
namespace part_create_test {
namespace {

using nvtest::Bytes;
using nvtest::CAtomTestDocument;
using nvtest::CheckEditRoundTrip;
using nvtest::CTestScoreDocument;

// One bar as the tests compare it: its id, its barlines' ids and its measures' ids row by row.
struct BarShape {
    unsigned bar;
    unsigned begin;
    unsigned end;
    std::vector<unsigned> measures;
    bool operator==(const BarShape&) const = default;
};

std::ostream& operator<<(std::ostream& out, const BarShape& shape) {
    out << "bar " << shape.bar << " [" << shape.begin << "|";
    for (unsigned id : shape.measures)
        out << " " << id;
    return out << " |" << shape.end << "]";
}

std::vector<BarShape> Shape(const CSystemManager* manager) {
    std::vector<BarShape> shape;
    for (const CSystem* bar : manager->GetSystems()) {
        BarShape s{bar->GetID(),
                   bar->GetBeginBarline() ? bar->GetBeginBarline()->GetID() : 0,
                   bar->GetEndBarline() ? bar->GetEndBarline()->GetID() : 0,
                   {}};
        for (int m = 0; m < bar->GetNumOfMeasures(); ++m) {
            const CMeasure* measure = bar->GetMeasureRef(static_cast<unsigned>(m));
            s.measures.push_back(measure ? measure->GetID() : 0);
        }
        shape.push_back(s);
    }
    return shape;
}

std::vector<unsigned> RowIds(const CSystemManager* manager) {
    std::vector<unsigned> ids;
    for (const CStaff* staff : manager->GetStaffs())
        ids.push_back(staff->GetID());
    return ids;
}

// The time signature of each bar by its numerator, 0 for none.
std::vector<int> Signatures(const CSystemManager* manager) {
    std::vector<int> numerators;
    for (const CSystem* bar : manager->GetSystems())
        numerators.push_back(bar->GetTimeSignature() ? bar->GetTimeSignature()->GetNumerator() : 0);
    return numerators;
}

CTimeSignatureChunk* StartSignature(CScoreIdGenerator& ids, CSystem* bar, int numerator) {
    auto* signature = new CTimeSignatureChunk(ids.GetNewID());
    signature->Set(numerator, 4, true);
    signature->AssociateToSystem(bar, true);
    return signature;
}

class PartCreateTest : public ::testing::Test {
protected:
    void SetUp() override { nvtest::EnsureApplication(); }

    // A part of the document's score made by one of the two creation forms.
    CPart* NewPart(CAtomTestDocument& doc, bool givenIds) {
        auto* part = new CPart(doc.m_IDGen.GetNewID());
        if (givenIds)
            part->CreatePart(&doc.m_score, 901, 902, 903, 904, 905);
        else
            part->CreatePart(&doc.m_score);
        doc.m_score.AddPart(part);
        return part;
    }

    nvtest::SyncLoads m_sync;
};

TEST_F(PartCreateTest, BothFormsMakeOneRowAndOneBarWithItsMeasureAndTwoSingleBarlines) {
    for (const bool givenIds : {false, true}) {
        SCOPED_TRACE(givenIds ? "given ids" : "new ids");
        CAtomTestDocument doc;
        doc.m_IDGen.SetCounter(40);
        CPart* part = NewPart(doc, givenIds);
        CSystemManager* manager = part->GetSystemManager();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->GetPart(), part);
        EXPECT_TRUE(manager->CheckStructure());

        // Row, bar, measure, begin and end barline: the ids given, or new ones in that order after the part's.
        const unsigned first = givenIds ? 901 : 42;
        ASSERT_EQ(manager->GetNumOfStaffs(), 1);
        ASSERT_EQ(manager->GetNumOfSystems(), 1);
        CStaff* staff = manager->GetStaffRef(0);
        CSystem* bar = manager->GetSystemRef(0);
        EXPECT_EQ(staff->GetID(), first);
        EXPECT_EQ(Shape(manager), (std::vector<BarShape>{{first + 1, first + 3, first + 4, {first + 2}}}));
        EXPECT_EQ(doc.m_IDGen.GetCounter(), givenIds ? 41u : 46u);

        EXPECT_EQ(staff->GetStaffType(), stNormal);
        EXPECT_EQ(staff->GetIndex(), 0);
        EXPECT_EQ(staff->GetSystemManager(), manager);
        CMeasure* measure = bar->GetMeasureRef(0);
        EXPECT_EQ(staff->GetNumOfMeasures(), 1);
        EXPECT_EQ(staff->GetMeasureRef(0), measure);
        EXPECT_EQ(measure->GetStaff(), staff);
        EXPECT_EQ(measure->GetSystem(), bar);
        EXPECT_TRUE(measure->IsVisible());
        EXPECT_EQ(bar->GetIndex(), 0);
        EXPECT_EQ(bar->GetSystemManager(), manager);
        // The first bar of a part made with new ids is 100 units wide, one made under given ids gets the
        // default width.
        EXPECT_EQ(bar->GetFavouriteWidth(), givenIds ? CSystem::kDefaultWidth : 100);

        for (CBarlineChunk* barline : {bar->GetBeginBarline(), bar->GetEndBarline()}) {
            EXPECT_EQ(barline->GetType(), btSingle);
            EXPECT_EQ(barline->GetPart(), part);
        }
        EXPECT_EQ(bar->GetBeginBarline()->GetSystemAfter(), bar);
        EXPECT_EQ(bar->GetBeginBarline()->GetSystemBefore(), nullptr);
        EXPECT_EQ(bar->GetEndBarline()->GetSystemBefore(), bar);
        EXPECT_EQ(bar->GetEndBarline()->GetSystemAfter(), nullptr);
        // Numbered from the document's starting number.
        EXPECT_EQ(bar->GetNumber(), 1);
        EXPECT_EQ(bar->GetEndBarline()->GetNumber(), 2);
    }
}

TEST_F(PartCreateTest, APartWithoutAScoreOrAFirstBarOnAFilledPartIsRefused) {
    CPart lonely(7);
    lonely.CreatePart(nullptr);
    EXPECT_EQ(lonely.GetSystemManager(), nullptr);
    lonely.CreatePart(nullptr, 1, 2, 3, 4, 5);
    EXPECT_EQ(lonely.GetSystemManager(), nullptr);

    // The first bar's measure goes into row 0 at bar 0 and both its barlines are new: a second "first" bar
    // would break the part, and a part without a row has nowhere to put the measure.
    CAtomTestDocument doc;
    CPart* part = NewPart(doc, false);
    const std::vector<BarShape> before = Shape(part->GetSystemManager());
    EXPECT_EQ(part->GetSystemManager()->CreateFirstSystem(800, 801, 802, 803), nullptr);
    EXPECT_EQ(Shape(part->GetSystemManager()), before);

    auto* empty = new CPart(doc.m_IDGen.GetNewID());
    empty->CreatePartEmpty(&doc.m_score);
    doc.m_score.AddPart(empty);
    EXPECT_EQ(empty->GetSystemManager()->CreateFirstSystem(800, 801, 802, 803), nullptr);
    EXPECT_EQ(empty->GetSystemManager()->GetNumOfSystems(), 0);
}

TEST_F(PartCreateTest, ACreatedPartReadsBackAndWritesTheSameBytes) {
    for (const bool givenIds : {false, true}) {
        SCOPED_TRACE(givenIds ? "given ids" : "new ids");
        CAtomTestDocument doc;
        CPart* part = NewPart(doc, givenIds);
        part->SetNameDirect(CString("Flute"));
        const Bytes first = nvtest::SaveScoreBytes(doc.m_score);

        CTestScoreDocument doc1;
        CScore loaded;
        ASSERT_TRUE(nvtest::LoadFromBytes(loaded, doc1, first));
        EXPECT_EQ(nvtest::Describe(loaded, false), nvtest::Describe(doc.m_score, false));
        ASSERT_EQ(loaded.GetNumOfParts(), 1);
        EXPECT_TRUE(loaded.GetPart(0)->GetSystemManager()->CheckStructure());
        const Bytes second = nvtest::SaveScoreBytes(loaded);
        EXPECT_EQ(second.size(), first.size());

        EXPECT_EQ(nvtest::ReadAndSave(second), second);
    }
}

TEST_F(PartCreateTest, RawBarInsertionSharesTheBarlinesOnTheSideItIsTold) {
    // A part of two bars 1 and 2 with barlines 10 | 11 | 12, the last one final; bar 50 and barline 51 are
    // inserted. The table says which barlines the bars then have.
    struct Case {
        const char* name;
        size_t position;
        bool keepWithNext;
        std::vector<unsigned> bars;
        std::vector<std::pair<unsigned, unsigned>> barlines;
    };
    const Case cases[] = {
        // At the start the old first barline stays first; with or without the flag the new barline opens.
        {"first", 0, false, {50, 1, 2}, {{51, 10}, {10, 11}, {11, 12}}},
        {"first, kept", 0, true, {50, 1, 2}, {{51, 10}, {10, 11}, {11, 12}}},
        // In the middle the existing barline stays with the bar before it, or with the flag the bar after it.
        {"middle", 1, false, {1, 50, 2}, {{10, 11}, {11, 51}, {51, 12}}},
        {"middle, kept", 1, true, {1, 50, 2}, {{10, 51}, {51, 11}, {11, 12}}},
        // After the final barline: with the flag it moves on to close the new last bar.
        {"append", 2, false, {1, 2, 50}, {{10, 11}, {11, 12}, {12, 51}}},
        {"append, kept", 2, true, {1, 2, 50}, {{10, 11}, {11, 51}, {51, 12}}},
        {"past the end", 99, true, {1, 2, 50}, {{10, 11}, {11, 51}, {51, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScoreIdGenerator ids;
        auto part = std::make_unique<CPart>(100);
        CSystemManager manager(ids);
        manager.CreateEmptySystemManager(part.get(), 0, 0);
        CStaff* upper = manager.InsertNewStaff(20, stNormal, 0);
        manager.InsertNewStaff(21, stNormal, 1);
        // Two bars under known ids, laid out the way the first bar of a part is.
        ids.SetCounter(0);
        ASSERT_NE(manager.InsertNewSystem(size_t(0), 1000, btSingle), nullptr); // bar 1, measures 2 and 3
        ASSERT_NE(manager.InsertNewSystem(size_t(1), 1000, btSingle), nullptr);
        // The table names the three barlines 10, 11 and 12 whatever ids the generator gave them.
        std::vector<BarShape> start = Shape(&manager);
        ASSERT_EQ(start.size(), 2u);
        const unsigned b10 = start[0].begin, b11 = start[0].end, b12 = start[1].end;
        ASSERT_EQ(start[1].begin, b11);
        manager.GetSystemRef(1)->GetEndBarline()->SetPropertyDirect(bpType, btFinal);
        auto name = [&](unsigned id) -> unsigned { return id == b10 ? 10 : id == b11 ? 11 : id == b12 ? 12 : id; };
        const unsigned bar1 = start[0].bar, bar2 = start[1].bar;
        StartSignature(ids, manager.GetSystemRef(0), 3)->AssociateToSystem(manager.GetSystemRef(1), true);

        CSystem* bar = manager.InsertNewSystem(50u, 51u, c.position, c.keepWithNext);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetNumOfMeasures(), 2);
        EXPECT_EQ(bar->GetMeasureRef(0), nullptr); // measures come afterwards, one atom each
        std::vector<unsigned> bars;
        std::vector<std::pair<unsigned, unsigned>> barlines;
        for (const BarShape& s : Shape(&manager)) {
            bars.push_back(s.bar == bar1 ? 1 : s.bar == bar2 ? 2 : s.bar);
            barlines.emplace_back(name(s.begin), name(s.end));
        }
        EXPECT_EQ(bars, c.bars);
        EXPECT_EQ(barlines, c.barlines);
        // Every row has a slot for the new bar; indexes and numbers follow the order; the final barline is
        // still the part's last one whenever the flag kept it with the bar after it.
        EXPECT_EQ(upper->GetNumOfMeasures(), 3);
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(manager.GetSystemRef(static_cast<size_t>(b))->GetIndex(), b);
        EXPECT_EQ(manager.GetLastSystem()->GetEndBarline()->GetNumber(), 3);
        if (c.keepWithNext) {
            EXPECT_EQ(manager.GetLastSystem()->GetEndBarline()->GetType(), btFinal);
        }
        // A bar after one with a time signature joins its run; the first bar stays without one.
        EXPECT_EQ(Signatures(&manager), c.position == 0 ? (std::vector<int>{0, 3, 3}) : (std::vector<int>{3, 3, 3}));

        // Filling the empty cells completes the part.
        CScoreOperator direct(nullptr, nullptr, &ids);
        for (size_t row = 0; row < 2; ++row)
            manager.InsertNewMeasuresToStaff(row, &direct, &ids);
        EXPECT_TRUE(manager.CheckStructure());
    }
}

TEST_F(PartCreateTest, RawRowInsertionKeepsEveryBarsMeasuresWithTheirRows) {
    CAtomTestDocument doc;
    CPart* part = doc.AddPart(2, 2);
    CSystemManager* manager = part->GetSystemManager();
    const std::vector<unsigned> rows = RowIds(manager);
    const std::vector<BarShape> before = Shape(manager);

    CStaff* ossia = part->InsertStaffAtPos(1, 700, stOssiaBottom);
    ASSERT_NE(ossia, nullptr);
    EXPECT_EQ(RowIds(manager), (std::vector<unsigned>{rows[0], 700, rows[1]}));
    EXPECT_EQ(ossia->GetStaffType(), stOssiaBottom);
    EXPECT_EQ(ossia->GetNumOfMeasures(), 2);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(manager->GetStaffRef(r)->GetIndex(), r);
    for (size_t b = 0; b < 2; ++b) {
        const std::vector<unsigned> expected{before[b].measures[0], 0, before[b].measures[1]};
        EXPECT_EQ(Shape(manager)[b].measures, expected);
    }
    // A position past the end appends; id 0 takes a new id.
    CStaff* last = manager->InsertNewStaff(0u, stNormal, 500);
    EXPECT_EQ(manager->GetStaffRef(3), last);
    EXPECT_NE(last->GetID(), 0u);

    // A row that goes takes a measure still on it along, instead of leaving it to no row.
    CScoreOperator direct(nullptr, nullptr, &doc.m_IDGen);
    manager->InsertNewMeasuresToStaff(1, &direct, nullptr);
    manager->InsertNewMeasuresToStaff(3, &direct, nullptr);
    EXPECT_TRUE(manager->CheckStructure());
    manager->RemoveEmptyStaff(ossia);
    manager->RemoveEmptyStaff(last);
    EXPECT_EQ(RowIds(manager), rows);
    EXPECT_EQ(Shape(manager), before);
    EXPECT_TRUE(manager->CheckStructure());
}

// --- Undoable forms ---

TEST_F(PartCreateTest, UndoableBarInsertionUndoesToTheSameBytes) {
    struct Case {
        size_t position;
        bool keepWithNext;
    };
    const Case cases[] = {{0, false}, {0, true}, {1, false}, {1, true}, {3, false}, {3, true}, {1000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << (c.keepWithNext ? ", kept" : ""));
        CAtomTestDocument doc;
        CPart* part = doc.AddPart(2, 3);
        CSystemManager* manager = part->GetSystemManager();
        manager->GetLastSystem()->GetEndBarline()->SetPropertyDirect(bpType, btFinal);
        const unsigned counter = doc.m_IDGen.GetCounter();
        bool inserted = false;
        EXPECT_TRUE(CheckEditRoundTrip(doc, [&](CScoreOperator& op) {
            inserted = manager->InsertNewSystem(&op, c.position, c.keepWithNext) != nullptr;
        }));
        EXPECT_TRUE(inserted);
        // The bar and its barline, then one measure per row.
        EXPECT_EQ(doc.m_IDGen.GetCounter(), counter + 4);
        EXPECT_EQ(manager->FindSystemByID(counter + 1), manager->GetSystemRef(std::min<size_t>(c.position, 3)));
        EXPECT_EQ(manager->GetNumOfSystems(), 4);
        EXPECT_TRUE(manager->CheckStructure());
    }
}

TEST_F(PartCreateTest, UndoableRowInsertionGivesTheRowAMeasureInEveryBarAndUndoesToTheSameBytes) {
    for (const size_t position : {size_t(0), size_t(1), size_t(500)}) {
        SCOPED_TRACE(position);
        CAtomTestDocument doc;
        CPart* part = doc.AddPart(2, 3);
        CSystemManager* manager = part->GetSystemManager();
        unsigned id = 0;
        EXPECT_TRUE(CheckEditRoundTrip(doc, [&](CScoreOperator& op) {
            const CStaff* inserted = manager->InsertNewStaff(&op, stNormal, position);
            id = inserted ? inserted->GetID() : 0;
        }));
        // Redone: the row is there again under its id.
        const CStaff* staff = manager->FindStaffByID(id);
        ASSERT_NE(staff, nullptr);
        EXPECT_EQ(manager->FindStaffPosition(staff), static_cast<int>(std::min<size_t>(position, 2)));
        EXPECT_EQ(staff->GetNumOfMeasures(), 3);
        EXPECT_TRUE(manager->CheckStructure());
    }
}

TEST_F(PartCreateTest, UndoingABarInsertedFirstKeepsThePartsOldFirstBarline) {
    // Inserted at the start without keeping the barline with the next bar, the new barline still opens the
    // part; undoing must remove that one, not the barline that opened the part before.
    CAtomTestDocument doc;
    CPart* part = doc.AddPart(1, 2);
    CSystemManager* manager = part->GetSystemManager();
    CBarlineChunk* opening = manager->GetFirstSystem()->GetBeginBarline();
    opening->SetPropertyDirect(bpType, btRepeatStart);
    const unsigned openingId = opening->GetID();
    EXPECT_TRUE(CheckEditRoundTrip(doc, [&](CScoreOperator& op) { manager->InsertNewSystem(&op, 0, false); }));
    doc.m_undo.Undo();
    EXPECT_EQ(manager->GetFirstSystem()->GetBeginBarline()->GetID(), openingId);
    EXPECT_EQ(manager->GetFirstSystem()->GetBeginBarline()->GetType(), btRepeatStart);
}

TEST_F(PartCreateTest, StructureAtomsRefuseWhatWouldBreakThePart) {
    CAtomTestDocument doc;
    CPart* part = doc.AddPart(2, 2);
    CSystemManager* manager = part->GetSystemManager();
    CSystem* bar = manager->GetSystemRef(0);
    const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
    doc.m_operator.BeginOperation(IDS_PASTE);
    // A cell that holds a measure already, a bar id that is taken, a row id that is taken.
    EXPECT_FALSE(doc.m_operator.ExecuteAtom(new COpMeasureCreate(manager->GetStaffRef(0), bar, 900)));
    EXPECT_FALSE(doc.m_operator.ExecuteAtom(new COpSystemIns(part, bar->GetID(), 901, 1, false)));
    EXPECT_FALSE(doc.m_operator.ExecuteAtom(new COpStaffIns(part, 0, manager->GetStaffRef(1)->GetID(), stNormal)));
    doc.m_operator.FinishOperation();
    EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before);

    // The raw step of a bar insertion needs a neighbour for its barlines.
    auto* empty = new CPart(doc.m_IDGen.GetNewID());
    empty->CreatePartEmpty(&doc.m_score);
    doc.m_score.AddPart(empty);
    EXPECT_EQ(empty->GetSystemManager()->InsertNewSystem(5u, 6u, 0, false), nullptr);
    EXPECT_EQ(empty->GetSystemManager()->GetNumOfSystems(), 0);
}

// --- Marks to copy ---

TEST_F(PartCreateTest, SelectedToCopyMarksExactlyTheSelectedMeasureWithItsBarAndRow) {
    CAtomTestDocument doc;
    CPart* part = doc.AddPart(2, 3);
    CSystemManager* manager = part->GetSystemManager();
    CTimeSignatureChunk* signature = manager->GetFirstSystem()->GetTimeSignature();

    // Everything is marked, then the marks follow the selection: one measure of the second row in the second bar.
    part->ToCopy(true);
    EXPECT_TRUE(part->IsToCopy());
    for (int b = 0; b < 3; ++b) {
        EXPECT_TRUE(manager->GetSystemRef(static_cast<size_t>(b))->IsToCopy());
        for (unsigned r = 0; r < 2; ++r)
            EXPECT_TRUE(manager->GetSystemRef(static_cast<size_t>(b))->GetMeasureRef(r)->IsToCopy());
    }
    EXPECT_TRUE(signature->IsToCopy());
    EXPECT_TRUE(manager->GetStaffRef(0)->IsToCopy());

    CMeasure* selected = manager->GetSystemRef(1)->GetMeasureRef(1);
    selected->SelectMeasure();
    EXPECT_TRUE(part->SelectedToCopy());
    EXPECT_TRUE(part->IsToCopy());
    for (int b = 0; b < 3; ++b) {
        const CSystem* bar = manager->GetSystemRef(static_cast<size_t>(b));
        EXPECT_EQ(bar->IsToCopy(), b == 1) << b;
        for (unsigned r = 0; r < 2; ++r)
            EXPECT_EQ(bar->GetMeasureRef(r)->IsToCopy(), bar->GetMeasureRef(r) == selected) << b << r;
    }
    EXPECT_FALSE(manager->GetStaffRef(0)->IsToCopy());
    EXPECT_TRUE(manager->GetStaffRef(1)->IsToCopy());
    EXPECT_FALSE(signature->IsToCopy());

    // A selected time signature marks every bar of its run.
    signature->Select();
    EXPECT_TRUE(part->SelectedToCopy());
    for (int b = 0; b < 3; ++b)
        EXPECT_TRUE(manager->GetSystemRef(static_cast<size_t>(b))->IsToCopy()) << b;

    // Nothing selected: nothing marked, the part included.
    signature->Unselect();
    selected->UnselectMeasure();
    EXPECT_FALSE(part->SelectedToCopy());
    EXPECT_FALSE(part->IsToCopy());
    EXPECT_FALSE(manager->GetSystemRef(1)->IsToCopy());
    EXPECT_FALSE(manager->GetStaffRef(1)->IsToCopy());

    part->ToCopy(false);
    EXPECT_FALSE(selected->IsToCopy());
}

// --- Time-signature runs ---

TEST_F(PartCreateTest, CheckTimeSignaturesPutsEveryBarInTheRunOfTheSignatureBeforeIt) {
    struct Case {
        const char* name;
        std::vector<int> own; // the numerator of a signature that starts at the bar, 0 for none
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"two runs", {3, 0, 0, 2, 0}, {3, 3, 3, 2, 2}},
        {"bars before the first signature", {0, 0, 5, 0}, {0, 0, 5, 5}},
        {"no signature", {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAtomTestDocument doc;
        CPart* part = doc.AddPart(1, static_cast<int>(c.own.size()));
        CSystemManager* manager = part->GetSystemManager();
        // Strip the part's own signature, then start the table's.
        for (CSystem* bar : manager->GetSystems())
            if (bar->GetTimeSignature())
                bar->GetTimeSignature()->DeassociateFromSystem(bar, true);
        for (size_t b = 0; b < c.own.size(); ++b)
            if (c.own[b])
                StartSignature(doc.m_IDGen, manager->GetSystemRef(b), c.own[b]);

        manager->CheckTimeSignatures();
        EXPECT_EQ(Signatures(manager), c.expected);
        for (const CSystem* bar : manager->GetSystems()) {
            if (bar->GetTimeSignature()) {
                EXPECT_EQ(bar->StartsTimeSignature(), bar->GetTimeSignature()->GetFirstSystem() == bar);
            }
        }
    }
}

TEST_F(PartCreateTest, APartReadWithABarOutsideItsSignaturesRunIsRepaired) {
    // The second of three 4/4 bars names no time signature in its record.
    CAtomTestDocument doc;
    CPart* part = doc.AddPart(1, 3);
    CSystemManager* manager = part->GetSystemManager();
    CSystem* second = manager->GetSystemRef(1);
    second->GetTimeSignature()->DeassociateFromSystem(second, false);
    ASSERT_EQ(Signatures(manager), (std::vector<int>{4, 0, 4}));
    const Bytes damaged = nvtest::SaveScoreBytes(doc.m_score);

    CTestScoreDocument doc1;
    CScore loaded;
    ASSERT_TRUE(nvtest::LoadFromBytes(loaded, doc1, damaged));
    CSystemManager* repaired = loaded.GetPart(0)->GetSystemManager();
    EXPECT_EQ(Signatures(repaired), (std::vector<int>{4, 4, 4}));
    EXPECT_EQ(repaired->GetSystemRef(1)->GetTimeSignature(), repaired->GetSystemRef(0)->GetTimeSignature());
    EXPECT_TRUE(repaired->GetSystemRef(0)->StartsTimeSignature());
    EXPECT_FALSE(repaired->GetSystemRef(2)->StartsTimeSignature());
}

} // namespace
} // namespace part_create_test
} // namespace nv
