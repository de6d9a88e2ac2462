// A row's set-up held back while a bulk edit runs: the dynamics (and, when asked, the clefs) in force along a row
// are chained once when the last scope ends, to what a set-up after every change would have left; a row that
// goes inside a scope is forgotten.
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <memory>

namespace staff_deferred_setup_test {

using namespace nv;

// One row of four bars, built without recording.
struct CRow {
    CRow() {
        nvtest::EnsureApplication();
        part = doc.AddPart(1, 4);
    }
    CMeasure* M(int bar) { return part->GetSystemManager()->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(0); }
    CStaff* Row() { return part->GetSystemManager()->GetStaffRef(0); }
    CDynaSymbolChunk* Mark(int bar, int kind) {
        return static_cast<CDynaSymbolChunk*>(
            COpSimpleMeasureChunkIns::DoIt(M(bar), CDynaSymbolChunk::kTag, kind, doc.m_IDGen.GetNewID(), 0));
    }
    CClefChunk* Clef(int bar, ClefType type) {
        CClefChunk* clef = CClefChunk::InsertClef(nullptr, M(bar), 0, doc.m_IDGen.GetNewID());
        if (clef)
            clef->SetClefType(nullptr, type);
        return clef;
    }

    nvtest::CAtomTestDocument doc;
    CPart* part = nullptr;
};

TEST(StaffDeferredSetupTest, MarksThatComeInsideAScopeAreChainedOnceItEnds) {
    CRow row;
    CDynaSymbolChunk* first = row.Mark(0, dtP);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(row.M(3)->GetBeginingDynamics(), first);
    CDynaSymbolChunk* second = nullptr;
    CDynaSymbolChunk* third = nullptr;
    {
        const CStaff::CDeferredRowSetup outer(false);
        second = row.Mark(1, dtF);
        {
            const CStaff::CDeferredRowSetup inner(false);
            third = row.Mark(2, dtMF);
        }
        // The inner scope's end is not the last one: the chain is still the one from before.
        EXPECT_EQ(row.M(3)->GetBeginingDynamics(), first);
        EXPECT_EQ(row.M(2)->GetBeginingDynamics(), first);
    }
    EXPECT_EQ(row.M(2)->GetBeginingDynamics(), second);
    EXPECT_EQ(row.M(3)->GetBeginingDynamics(), third);
    EXPECT_EQ(row.M(3)->GetEndingDynamics(), third);
}

TEST(StaffDeferredSetupTest, ClefsWaitOnlyForAScopeThatHoldsThemBack) {
    for (const bool clefs : {false, true}) {
        SCOPED_TRACE(clefs ? "clefs held back" : "dynamics only");
        CRow row;
        CClefChunk* opening = row.Clef(0, ctTreble);
        ASSERT_NE(opening, nullptr);
        ASSERT_EQ(row.M(3)->GetBeginingClef(), opening);
        CClefChunk* bass = nullptr;
        {
            const CStaff::CDeferredRowSetup scope(clefs);
            bass = row.Clef(2, ctBass);
            ASSERT_NE(bass, nullptr);
            EXPECT_EQ(row.M(3)->GetBeginingClef(), clefs ? opening : bass);
        }
        EXPECT_EQ(row.M(2)->GetBeginingClef(), bass);
        EXPECT_EQ(row.M(3)->GetBeginingClef(), bass);
    }
}

TEST(StaffDeferredSetupTest, ARowThatGoesInsideAScopeIsForgotten) {
    CRow row;
    {
        const CStaff::CDeferredRowSetup scope(true);
        auto lone = std::make_unique<CStaff>(row.doc.m_IDGen.GetNewID());
        lone->RecalculateDynamicsInfo();
        lone->RecalculateClefInfo();
        row.Mark(1, dtF);
        lone.reset();
    }
    // The row that stayed is set up; the one that went is not reached (the sanitizer run would see it).
    EXPECT_NE(row.M(3)->GetBeginingDynamics(), nullptr);
}

} // namespace staff_deferred_setup_test
