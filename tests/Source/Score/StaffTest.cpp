/*
 * Checks how a staff row holds together with what surrounds it: the instruments in its slots, the
 * voice table of its score, and the measures it shares with the bars. A measure is reachable both
 * from its row and from its bar, so several tests upset one side, let CheckMeasures or
 * OnFinishLoading repair it, and ask CheckStructure whether both sides agree again. Tests that
 * need a voice table or an instrument list attach a local score to the fixture's part and detach
 * it before they end.
 */
#include "Source/Score/Staff.h"

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/Score/Score.h"
#include "Source/Score/Voices.h"
#include "tests/Source/Score/StructTestUtil.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

using nvtest::CPartFixture;

TEST(StaffTest, ANewRowHasFourInstrumentsLinkedToItsVoices) {
    CPartFixture fixture(1, 2);
    CStaff* staff = fixture.Row(0);
    EXPECT_EQ(staff->GetNumOfMeasures(), 2);
    EXPECT_EQ(staff->GetBracketing(), 7u);
    EXPECT_EQ(staff->GetStaffType(), stNormal);
    for (int slot = 0; slot < CStaff::kInstrumentSlots; ++slot) {
        CMidiInstrument* instrument = staff->GetInstrumentSlot(slot);
        ASSERT_NE(instrument, nullptr);
        int voice = -1;
        // The link runs both ways: the instrument names its row and, through the out parameter,
        // the voice, which equals the slot number.
        EXPECT_EQ(instrument->GetCorrespondingScoreStaff(&voice), staff);
        EXPECT_EQ(voice, slot);
        EXPECT_EQ(staff->GetInstrument(slot, nullptr), instrument);
    }
    // Numbers outside the four slots give null and do not make an instrument.
    EXPECT_EQ(staff->GetInstrument(4, nullptr), nullptr);
    EXPECT_EQ(staff->GetInstrument(-1, nullptr), nullptr);

    // An instrument that goes empties its slot; the row makes a new one when asked.
    delete staff->GetInstrumentSlot(2);
    // GetInstrumentSlot only looks, so it shows the gap; GetInstrument fills it.
    EXPECT_EQ(staff->GetInstrumentSlot(2), nullptr);
    CMidiInstrument* remade = staff->GetInstrument(2, nullptr);
    ASSERT_NE(remade, nullptr);
    EXPECT_EQ(remade->GetCorrespondingScoreStaff(nullptr), staff);
}

TEST(StaffTest, PercussionInstrumentComesFromTheDocumentsList) {
    CPartFixture fixture(1, 1);
    // A row in no score, or in a score of no document, has no list to ask.
    EXPECT_EQ(fixture.Row(0)->GetPercussionInstrument(), nullptr);
    CScore score;
    fixture.part->SetScore(&score);
    EXPECT_EQ(fixture.Row(0)->GetPercussionInstrument(), nullptr);
    nvtest::CTestScoreDocument doc;
    CInstrumentList list(nullptr);
    // The list has to be in the document before the row asks, since the row reaches it by way of
    // its part, the score and the score's document.
    doc.m_pInstruments = &list;
    score.CreateScoreEmpty(&doc);
    CMidiInstrument* percussion = fixture.Row(0)->GetPercussionInstrument();
    ASSERT_NE(percussion, nullptr);
    // The very object from the list, not a copy made for the row.
    EXPECT_EQ(percussion, list.GetPercussionInstrument());
    // The score is declared after the fixture and so destroyed before it; without this the part
    // would be left pointing at a dead score.
    fixture.part->SetScore(nullptr);
}

TEST(StaffTest, TranspositionEqualToTheVoiceTableIsKeptAsFollowingIt) {
    CPartFixture fixture(1, 1);
    CScore score;
    fixture.part->SetScore(&score);
    CVoices& voices = score.GetVoices();
    // Needed so that the voice added next gets index 0, the entry the new row follows.
    voices.RemoveAllVoices(); // a new score's table holds the built-in voices
    const int index = voices.AddVoice();
    ASSERT_EQ(index, 0);
    voices.GetVoice(0).instrument = 40;
    voices.GetVoice(0).transposition = -2;
    CMidiInstrument* instrument = fixture.Row(0)->GetInstrument(0, nullptr);

    EXPECT_EQ(instrument->GetBasicInstrument(), 40);
    EXPECT_EQ(instrument->GetTransposition(), -2);
    // Setting -2, the table's own value, stores nothing special, while 3 differs and is kept as
    // the row's own.
    instrument->SetTransposition(-2);
    EXPECT_FALSE(instrument->HasSpecialTransposition());
    instrument->SetTransposition(3);
    EXPECT_TRUE(instrument->HasSpecialTransposition());
    EXPECT_EQ(instrument->GetTransposition(), 3);
    instrument->SetBasicInstrument(12);
    EXPECT_EQ(instrument->GetBasicInstrument(), 12);
    fixture.part->SetScore(nullptr);
}

TEST(StaffTest, ALoadedRowGetsItsPlaceItsMeasuresAndAVoiceTheTableHas) {
    CPartFixture fixture(1, 2);
    CScore score;
    fixture.part->SetScore(&score);
    score.GetVoices().AddVoice();
    score.GetVoices().AddVoice();

    // A version-520 record (no instruments, no drum set) with index 7, voice 300 and no measures.
    using nvtest::U16;
    using nvtest::U32;
    using nvtest::U8;
    const nvtest::Bytes contents =
        nvtest::Concat({U32(fixture.part->GetID()), U32(7), U16(0), U16(0), U32(7), U32(300), U8(0), U16(0), U16(0)});
    nvtest::CByteStream stream(nvtest::Concat({nvtest::FileHeader(520), contents}), true);
    auto* staff = new CStaff(500);
    staff->Load(stream.Loader());
    ASSERT_FALSE(stream.Loader().HasError());
    // Loading takes the stored voice as it is; the check against the table comes only in
    // OnFinishLoading.
    EXPECT_EQ(staff->GetTemplateIndex(), 300);
    // The row must be in its place and know its manager before OnFinishLoading, which works out
    // the rest from there: the index becomes 1 instead of the stored 7, the voice 300 falls back
    // to 0, and the two missing measures are made.
    fixture.manager->SetStaff(1, staff);
    staff->SetSystemManager(fixture.manager);
    staff->OnFinishLoading();

    EXPECT_EQ(staff->GetIndex(), 1);
    EXPECT_EQ(staff->GetTemplateIndex(), 0);
    ASSERT_EQ(staff->GetNumOfMeasures(), 2);
    for (int b = 0; b < 2; ++b) {
        // Row and bar must lead to the same measure object.
        EXPECT_EQ(staff->GetMeasureRef(b), fixture.Bar(b)->GetMeasureRef(1));
        EXPECT_NE(staff->GetMeasureRef(b), nullptr);
    }
    EXPECT_TRUE(fixture.manager->CheckStructure());
    fixture.part->SetScore(nullptr);
}

TEST(StaffTest, MeasureSlots) {
    CPartFixture fixture(1, 3);
    CStaff* staff = fixture.Row(0);
    CMeasure* m0 = staff->GetMeasureRef(0);
    CMeasure* m2 = staff->GetMeasureRef(2);
    EXPECT_EQ(staff->FindMeasure(m2), 2);
    EXPECT_EQ(staff->FindMeasure(nullptr), -1);
    EXPECT_EQ(staff->GetMeasureRef(3), nullptr);
    EXPECT_EQ(staff->GetMeasureRef(-1), nullptr);
    EXPECT_TRUE(staff->HasShouldBeVisibleMeasure());
    EXPECT_TRUE(staff->HasVisibleMeasure());

    // The repair takes the bars' measures back into empty slots, and drops slots that have no bar.
    staff->RemoveMeasureAtPos(0, true);
    // With true the slot is emptied but stays, so later measures keep their positions. The measure
    // itself lives on in its bar, where CheckMeasures finds it again.
    EXPECT_EQ(staff->GetNumOfMeasures(), 3);
    EXPECT_EQ(staff->GetMeasureRef(0), nullptr);
    // Adds an empty slot that no bar stands behind; the repair must drop it and return to three.
    staff->InsertMeasureAtPos(10, nullptr);
    staff->CheckMeasures();
    EXPECT_EQ(staff->GetNumOfMeasures(), 3);
    EXPECT_EQ(staff->GetMeasureRef(0), m0);
    EXPECT_TRUE(fixture.manager->CheckStructure());

    // Dropping one empty slot drops every empty slot.
    staff->RemoveMeasureAtPos(0, true);
    // With false the slot itself goes, and the slot 0 emptied just before goes with it: three
    // slots become one, and m2 moves from 2 to 0.
    staff->RemoveMeasureAtPos(1, false);
    EXPECT_EQ(staff->GetNumOfMeasures(), 1);
    EXPECT_EQ(staff->GetMeasureRef(0), m2);
    // The bar's index leads to the slot only when it holds the measure; otherwise the row is searched.
    EXPECT_EQ(staff->FindMeasure(m2), 0);
    // m0 is still in its bar, but slot 0 now holds m2, so the search of the row finds nothing.
    EXPECT_EQ(staff->FindMeasure(m0), -1);
    // Three bars against a row with a single slot no longer match.
    EXPECT_FALSE(fixture.manager->CheckStructure());
}

TEST(StaffTest, CheckMeasuresMakesTheMeasureABarLacks) {
    CPartFixture fixture(2, 2);
    CSystem* bar = fixture.Bar(1);
    // The bar gives the measure up and the test deletes it. The row's slot is emptied separately
    // below, so neither side has a measure left to offer and CheckMeasures has to make one.
    delete bar->RemoveMeasureAtPos(0);
    CStaff* staff = fixture.Row(0);
    staff->RemoveMeasureAtPos(1, true);
    staff->CheckMeasures();
    CMeasure* made = bar->GetMeasureRef(0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(staff->GetMeasureRef(1), made);
    // The new measure must know both its bar and its row, not merely be listed by them.
    EXPECT_EQ(made->GetSystem(), bar);
    EXPECT_EQ(made->GetStaff(), staff);
    EXPECT_TRUE(fixture.manager->CheckStructure());
}

TEST(StaffTest, CopyMarksFollowTheMeasures) {
    CPartFixture fixture(1, 2);
    CStaff* staff = fixture.Row(0);
    staff->ToCopy(true);
    EXPECT_TRUE(staff->IsToCopy());
    // Marking the row marks its measures too.
    EXPECT_TRUE(staff->GetMeasureRef(1)->IsToCopy());
    staff->ToCopy(false);
    EXPECT_FALSE(staff->SelectedToCopy());
    // One marked measure is enough for SelectedToCopy, even though the row's own mark was cleared.
    staff->GetMeasureRef(1)->ToCopy(true);
    EXPECT_TRUE(staff->SelectedToCopy());
}

} // namespace
} // namespace nv
