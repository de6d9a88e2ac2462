// Edits over a whole staff row: key signatures cleaned up and made uniform, the clef and key that move into a
// hidden first bar, beaming and un-beaming the selected stems, and voice removal over a range of measures.
#include "Source/Score/BeamChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace staff_wide_edits_test {

using namespace nv;
using nvtest::CAtomTestDocument;
using nvtest::CheckEditRoundTrip;

// A part with a single row and helpers that fill its bars by zero-based number. Members are
// initialised in declaration order, so doc has to stand before direct, which takes the address of
// the document's ID generator.
struct CRowScene {
    explicit CRowScene(int bars) { part = doc.AddPart(1, bars); }
    CStaff* Row() { return part->GetSystemManager()->GetStaffRef(0); }
    // A system stands for one bar here: the bar number picks the system, and index 0 picks the
    // single row's measure in it.
    CMeasure* M(int bar) { return part->GetSystemManager()->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(0); }
    CKeySignatureChunk* Key(int bar, int count, unsigned char kind) {
        CScoreOperator& op = direct;
        CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(&op, op.GetNewID(), M(bar));
        // ASSERT_NE needs a void function, so a helper that returns a value records the failure
        // and then guards the next call against null itself.
        EXPECT_NE(key, nullptr);
        if (key)
            key->Set(&op, count, kind, false);
        return key;
    }
    CClefChunk* Clef(int bar, int pos, ClefType type) {
        CScoreOperator& op = direct;
        CClefChunk* clef = CClefChunk::InsertClef(&op, M(bar), pos, op.GetNewID());
        EXPECT_NE(clef, nullptr);
        if (clef)
            clef->SetClefType(&op, type);
        return clef;
    }
    CStemChunk* Stem(int bar, int pos, int slot, ENF_DURATION duration) {
        CScoreOperator& op = direct;
        // A new event is made on every call, so stems of one bar sit in separate events even when
        // their voices differ.
        CVerticalEventChunk* event = CVerticalEventChunk::Create(&op, M(bar), pos);
        auto* stem = static_cast<CStemChunk*>(CStemChunk::Create(&op, event, slot, duration));
        CNoteChunk::Create(&op, stem, 0x88004);
        return stem;
    }

    CAtomTestDocument doc;
    CPart* part = nullptr;
    // Changes made while a scene is set up, outside any undo step.
    CScoreOperator direct{nullptr, nullptr, &doc.m_IDGen};
};

// Bars 0 and 1 both say two sharps, so the second key is redundant and goes, while the three
// sharps in bar 2 are a real change and stay.
TEST(StaffWideEditsTest, DuplicateKeySignaturesGo) {
    CRowScene s(3);
    CKeySignatureChunk* first = s.Key(0, 2, CKeySignatureChunk::kSharps);
    s.Key(1, 2, CKeySignatureChunk::kSharps);
    CKeySignatureChunk* third = s.Key(2, 3, CKeySignatureChunk::kSharps);
    ASSERT_TRUE(CheckEditRoundTrip(s.doc, [&](CScoreOperator& op) { s.Row()->RemoveDuplicateSignatures(&op); }));
    // Pointers are compared rather than counts: a leftover key of two sharps in bar 1 would have
    // the same count and go unnoticed.
    EXPECT_EQ(s.M(0)->GetKeySignature(), first);
    EXPECT_EQ(s.M(1)->GetKeySignature(), first) << "the first one governs both bars";
    EXPECT_EQ(s.M(2)->GetKeySignature(), third);
}

TEST(StaffWideEditsTest, UniformKeySignatureFromTheFirstShownBar) {
    struct Case {
        bool keyInFirst;
        int count;
        unsigned char kind;
    };
    // Without a key in bar 0 the row is unified to a key of zero sharps; with one there, its three
    // flats win. The five sharps of bar 2 are dropped both times.
    for (const Case& c : {Case{false, 0, CKeySignatureChunk::kSharps}, Case{true, 3, CKeySignatureChunk::kFlats}}) {
        CRowScene s(3);
        if (c.keyInFirst)
            s.Key(0, 3, CKeySignatureChunk::kFlats);
        s.Key(2, 5, CKeySignatureChunk::kSharps);
        ASSERT_TRUE(CheckEditRoundTrip(
            s.doc, [&](CScoreOperator& op) { s.Row()->UnifyKeySignatures_BasedOnFirstMeasure(&op); }));
        CKeySignatureChunk* key = s.M(0)->GetKeySignature();
        // In the first case the edit itself has to put a key into bar 0, so its existence is
        // checked before it is read.
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->GetCount(), c.count);
        EXPECT_EQ(key->GetKind(), c.kind);
        EXPECT_TRUE(key->GetShowChange());
        EXPECT_EQ(s.M(2)->GetKeySignature(), key);
    }
}

TEST(StaffWideEditsTest, ClefAndKeyMoveIntoAHiddenFirstBar) {
    // At position 0 the clef opens bar 1 and moves into the hidden bar; at 5000 it is a change
    // inside the bar and stays. The key moves in both cases.
    for (int pos : {0, 5000}) {
        CRowScene s(3);
        s.M(0)->SetVisibleDirect(false);
        CClefChunk* clef = s.Clef(1, pos, ctBass);
        s.Key(1, 2, CKeySignatureChunk::kFlats);
        ASSERT_TRUE(
            CheckEditRoundTrip(s.doc, [&](CScoreOperator& op) { s.Row()->SetupClefKeyInFirstHiddenMeasure(&op); }));
        EXPECT_EQ(clef->GetParentMeasure(), pos == 0 ? s.M(0) : s.M(1)) << pos;
        CKeySignatureChunk* key = s.M(0)->GetKeySignature();
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->GetCount(), 2);
        EXPECT_TRUE(key->IsFirst(s.M(0)));
        EXPECT_EQ(s.M(1)->GetKeySignature(), key);
    }
    // A shown first bar changes nothing.
    CRowScene shown(2);
    shown.Clef(1, 0, ctBass);
    // Comparing the saved bytes covers the whole score, not just the clef and key of the first
    // bar.
    const nvtest::Bytes before = nvtest::SaveScoreBytes(shown.doc.m_score);
    shown.Row()->SetupClefKeyInFirstHiddenMeasure(&shown.direct);
    EXPECT_EQ(nvtest::SaveScoreBytes(shown.doc.m_score), before);
}

TEST(StaffWideEditsTest, BeamingAndUnbeamingTheSelection) {
    CRowScene s(1);
    CStemChunk* a = s.Stem(0, 2000, 0, ENF_DURATION_EIGHTH);
    CStemChunk* quarter = s.Stem(0, 6000, 0, ENF_DURATION_QUARTER);
    CStemChunk* b = s.Stem(0, 10000, 0, ENF_DURATION_16TH);
    CStemChunk* otherVoice = s.Stem(0, 14000, 1, ENF_DURATION_EIGHTH);
    // The quarter and the stem in voice 1 are selected as well, so it is the edit that has to
    // leave them out of the beam.
    for (CStemChunk* stem : {a, quarter, b, otherVoice})
        stem->Select();
    ASSERT_TRUE(CheckEditRoundTrip(s.doc, [&](CScoreOperator& op) { s.Row()->BeamNotes(&op, 0, false); }));
    ASSERT_NE(a->GetBeam(), nullptr);
    // The quarter at 6000 does not split the group: the eighth at 2000 and the 16th at 10000 share
    // one beam across it.
    EXPECT_EQ(b->GetBeam(), a->GetBeam());
    EXPECT_EQ(quarter->GetBeam(), nullptr);
    EXPECT_EQ(otherVoice->GetBeam(), nullptr);

    // The selection holds an unbeamed stem: the beamed ones leave their beam and the answer is false.
    bool answer = true;
    ASSERT_TRUE(CheckEditRoundTrip(s.doc, [&](CScoreOperator& op) { answer = s.Row()->UnBeamNotes(&op); }));
    // The variable starts as true, so false can only have come from UnBeamNotes.
    EXPECT_FALSE(answer);
    EXPECT_EQ(a->GetBeam(), nullptr);
    EXPECT_EQ(b->GetBeam(), nullptr);
}

TEST(StaffWideEditsTest, VoiceRemovalOverARange) {
    CRowScene s(3);
    for (int bar = 0; bar < 3; ++bar)
        s.Stem(bar, 8000, 1, ENF_DURATION_QUARTER);
    EXPECT_TRUE(s.Row()->ContainsVoice(1));
    EXPECT_FALSE(s.Row()->ContainsVoice(2));
    const nvtest::Bytes before = nvtest::SaveScoreBytes(s.doc.m_score);
    s.Row()->RemoveVoice(&s.direct, s.M(2), s.M(0), 1);
    EXPECT_EQ(nvtest::SaveScoreBytes(s.doc.m_score), before) << "a reversed range does nothing";
    // A null end means up to the last bar: starting at bar 1, bars 1 and 2 lose voice 1 and bar 0
    // keeps it.
    s.Row()->RemoveVoice(&s.direct, s.M(1), nullptr, 1);
    EXPECT_TRUE(s.M(0)->ContainsVoice(1));
    EXPECT_FALSE(s.M(1)->ContainsVoice(1));
    EXPECT_FALSE(s.M(2)->ContainsVoice(1));
}

// The part's form: one table of voices to keep per row, one undo step, then the part is laid out again.
TEST(StaffWideEditsTest, ThePartRemovesTheVoicesEachRowDoesNotKeep) {
    CAtomTestDocument doc;
    CPart* part = doc.AddPart(2, 2);
    CSystemManager* bars = part->GetSystemManager();
    CScoreOperator direct(nullptr, nullptr, &doc.m_IDGen);
    for (unsigned row = 0; row < 2; ++row)
        for (size_t bar = 0; bar < 2; ++bar)
            for (int slot = 0; slot < 2; ++slot) {
                CMeasure* measure = bars->GetSystemRef(bar)->GetMeasureRef(row);
                // Slot 0 goes to position 8000 and slot 1 to 16000, so the two voices of a bar do
                // not share an event.
                CVerticalEventChunk* event = CVerticalEventChunk::Create(&direct, measure, 8000 + 8000 * slot);
                auto* stem = static_cast<CStemChunk*>(CStemChunk::Create(&direct, event, slot, ENF_DURATION_QUARTER));
                CNoteChunk::Create(&direct, stem, 0x88004);
            }
    // Indexed by row, then by voice, where 0 means remove: the upper row loses voice 1 and the
    // lower row voice 0. Voices 2 and 3 are marked as kept but hold no stems here.
    const int keep[2][4] = {{1, 0, 1, 1}, {0, 1, 1, 1}};
    EXPECT_TRUE(CheckEditRoundTrip(doc, [&](CScoreOperator& op) { part->RemoveVoice(&op, keep); }));

    part->RemoveVoice(&direct, keep);
    CStaff* upper = bars->GetStaffRef(0);
    CStaff* lower = bars->GetStaffRef(1);
    EXPECT_TRUE(upper->ContainsVoice(0));
    EXPECT_FALSE(upper->ContainsVoice(1));
    EXPECT_FALSE(lower->ContainsVoice(0));
    EXPECT_TRUE(lower->ContainsVoice(1));
}

} // namespace staff_wide_edits_test
