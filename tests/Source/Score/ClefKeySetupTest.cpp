// Setting up a row's clefs and keys from its symbols, as a loaded score does: every event ends with the clef and
// the alterations in force, whether the row chains its clefs or has that switched off.
#include "Source/Operations/SignatureAtoms.h"
#include "Source/Score/AccidentalModifiers.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

namespace nvtest {
namespace {

using nv::CClefChunk;
using nv::CKeySignatureChunk;
using nv::CMeasure;
using nv::CVerticalEventChunk;

// One row of three bars: a treble clef at the start, a bass clef in the middle of bar 1, a key of two sharps
// from bar 0 and an event before and after the clef change and in bar 2. The derived state (clefs in force,
// the key of the later measures, the events' clefs and alterations) is wiped before each setup.
class ClefKeySetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        part = doc.AddPart(1, 3);
        treble = nv::COpClefIns::DoIt(Measure(0), 0, doc.m_IDGen.GetNewID());
        bass = nv::COpClefIns::DoIt(Measure(1), 16000, doc.m_IDGen.GetNewID());
        nv::COpClefChg::DoIt(bass, nv::ctBass);
        key = nv::COpKeySignatureIns::DoIt(Measure(0), doc.m_IDGen.GetNewID());
        nv::COpKeySignatureChg::DoIt(key, 2, CKeySignatureChunk::kSharps, true);
        beforeChange = Event(1, 8000);
        afterChange = Event(1, 24000);
        later = Event(2, 0);
    }

    CMeasure* Measure(int bar) { return part->GetSystemManager()->GetSystemRef(bar)->GetMeasureRef(0); }
    nv::CStaff* Row() { return part->GetSystemManager()->GetStaffRef(0); }

    CVerticalEventChunk* Event(int bar, int pos) {
        auto* ve = new CVerticalEventChunk(doc.m_IDGen.GetNewID());
        ve->SetLogicalPos(pos);
        EXPECT_TRUE(ve->InsertSelfToMeasure(Measure(bar)));
        return ve;
    }

    void WipeDerivedState() {
        Row()->RemoveClefsInfo();
        for (CVerticalEventChunk* ve : {beforeChange, afterChange, later}) {
            ve->SetClef(treble);
            ve->GetAccidentalsBefore().Clear();
        }
        if (Measure(2)->GetKeySignature() == key)
            key->DeassociateFromMeasure(Measure(2), false, nullptr);
    }

    void ExpectEventsSetUp() {
        EXPECT_EQ(beforeChange->GetOwnClef(), nullptr);
        EXPECT_EQ(afterChange->GetOwnClef(), bass);
        EXPECT_EQ(later->GetOwnClef(), nullptr);
        EXPECT_EQ(Measure(2)->GetKeySignature(), key);
        nv::CAccidentalModifiers sharps;
        key->SetupAccidentalModifiers(sharps);
        EXPECT_EQ(sharps.Get(4, 3), 1); // F sharp, so that the comparisons below see the key
        for (CVerticalEventChunk* ve : {beforeChange, afterChange, later})
            EXPECT_TRUE(ve->GetAccidentalsBefore() == sharps);
    }

    CAtomTestDocument doc;
    nv::CPart* part = nullptr;
    CClefChunk* treble = nullptr;
    CClefChunk* bass = nullptr;
    CKeySignatureChunk* key = nullptr;
    CVerticalEventChunk* beforeChange = nullptr;
    CVerticalEventChunk* afterChange = nullptr;
    CVerticalEventChunk* later = nullptr;
};

TEST_F(ClefKeySetupTest, ARowSetsUpItsClefChainKeysAndEventsTogether) {
    WipeDerivedState();
    part->GetSystemManager()->SetupClefsAndSignatures();
    EXPECT_EQ(Measure(0)->GetBeginingClef(), treble);
    EXPECT_EQ(Measure(1)->GetBeginingClef(), treble);
    EXPECT_EQ(Measure(1)->GetEndingClef(), bass);
    EXPECT_EQ(Measure(2)->GetBeginingClef(), bass);
    EXPECT_EQ(later->GetClef(), bass);
    EXPECT_EQ(beforeChange->GetClef(), treble);
    ExpectEventsSetUp();
}

TEST_F(ClefKeySetupTest, WithClefChainingOffTheKeyCheckStillSetsUpTheEventsAndLeavesTheChainAlone) {
    Row()->TurnOffClefRecalculationAndSignatures();
    WipeDerivedState();
    Row()->CheckKeySignatures();
    for (int bar = 0; bar < 3; ++bar) {
        EXPECT_EQ(Measure(bar)->GetBeginingClef(), nullptr) << bar;
        EXPECT_EQ(Measure(bar)->GetEndingClef(), nullptr) << bar;
    }
    ExpectEventsSetUp();

    // Switched on again, the chain comes back.
    Row()->TurnOnClefRecalculationAndSignatures();
    EXPECT_EQ(Measure(2)->GetBeginingClef(), bass);
    EXPECT_EQ(later->GetClef(), bass);
}

} // namespace
} // namespace nvtest
