// A staff row's names and the hidden track-name symbol that carries its name, and the controller symbols the
// row puts at its start.
#include "Source/Score/Measure.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace staff_names_test {

using namespace nv;
using nvtest::CAtomTestDocument;
using nvtest::CheckEditRoundTrip;

// The measure's chunks come back in their stored order, and the tag test is what makes the static
// cast valid. The pointers still belong to the measure, so the result is good only as long as its
// chunks are left alone.
std::vector<CControlEvChunk*> Controllers(CMeasure* measure) {
    std::vector<CControlEvChunk*> found;
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (chunk->GetTag() == CControlEvChunk::kTag)
            found.push_back(static_cast<CControlEvChunk*>(chunk));
    return found;
}

TEST(StaffNamesTest, TheNameSymbolFollowsTheName) {
    CAtomTestDocument doc;
    CPart* part = doc.AddPart(1, 2);
    CStaff* row = part->GetSystemManager()->GetStaffRef(0);
    // The name is copied before any edit, because the last part of the test gives the row this
    // same text again. An empty name would let those comparisons pass without proving anything,
    // hence the assertion.
    const CString tableName = row->GetName();
    ASSERT_FALSE(tableName.IsEmpty()) << "the voice table names the row";

    ASSERT_TRUE(CheckEditRoundTrip(doc, [&](CScoreOperator& op) { row->UpdateNameChunk(&op); }));
    // The round trip leaves the edit applied, so the symbol can be looked up afterwards.
    CMetaEvChunk* symbol = row->GetNameChunk();
    ASSERT_NE(symbol, nullptr);
    EXPECT_STREQ(symbol->GetTextData(), tableName);

    ASSERT_TRUE(CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { row->SetNameAndNameAbbr(&op, CString("Lute"), CString("Lt.")); }));
    EXPECT_STREQ(row->GetOwnName(), "Lute");
    EXPECT_STREQ(row->GetNameAbbr(), "Lt.");
    // The same pointer is expected: a rename rewrites the text of the existing symbol and does not
    // put a new one in its place.
    EXPECT_EQ(row->GetNameChunk(), symbol);
    EXPECT_STREQ(symbol->GetTextData(), "Lute");

    // Named exactly like its voice-table entry, the row stores no name of its own and keeps following it.
    CScoreOperator direct(nullptr, nullptr, &doc.m_IDGen);
    // This operator has neither document nor undo stack, so the change applies at once and leaves
    // no step. GetOwnName then comes back empty while GetName still answers, now from the table.
    row->SetNameAndNameAbbr(&direct, tableName, CString());
    EXPECT_TRUE(row->GetOwnName().IsEmpty());
    EXPECT_STREQ(row->GetName(), tableName);
    EXPECT_STREQ(symbol->GetTextData(), tableName);
}

TEST(StaffNamesTest, PanGoesToEveryVoiceInTheUpperHalf) {
    CAtomTestDocument doc;
    CPart* part = doc.AddPart(1, 1);
    CStaff* row = part->GetSystemManager()->GetStaffRef(0);
    ASSERT_TRUE(CheckEditRoundTrip(doc, [&](CScoreOperator& op) { row->SetPan(&op, 64); }));
    const std::vector<CControlEvChunk*> made = Controllers(part->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0));
    // One controller for each of the row's four voices, all in the first bar.
    ASSERT_EQ(made.size(), 4u);
    std::vector<int> voices;
    for (CControlEvChunk* controller : made) {
        EXPECT_EQ(controller->GetControllerNumber(0), 10);
        // Pan 64 is stored in the upper seven bits of a 14-bit value: 64 * 128 = 8192.
        EXPECT_EQ(controller->GetValue(0), 8192);
        voices.push_back(controller->GetControllerVoice(0));
    }
    // Sorted because the order of the controllers in the measure does not matter here, only that
    // each voice from 0 to 3 occurs once.
    std::sort(voices.begin(), voices.end());
    EXPECT_EQ(voices, (std::vector<int>{0, 1, 2, 3}));
}

TEST(StaffNamesTest, VoiceProgramsAndTheirReset) {
    CAtomTestDocument doc;
    CPart* part = doc.AddPart(1, 1);
    CStaff* row = part->GetSystemManager()->GetStaffRef(0);
    ASSERT_NE(row->GetInstrument(1, &doc), nullptr);
    EXPECT_TRUE(row->IsTemplateInstrument(1));
    const int table = row->GetInstrumentNumber(1);
    // The program must differ from the table's or the edit would change nothing: a table value of
    // 40 gives 41, any other gives 40.
    const int other = table == 40 ? 41 : 40;
    ASSERT_TRUE(CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { row->SetInstrumentNumber(&op, 1, static_cast<unsigned char>(other)); }));
    EXPECT_FALSE(row->IsTemplateInstrument(1));
    EXPECT_EQ(row->GetInstrumentNumber(1), other);
    // The entry's own program is stored as following the entry.
    ASSERT_TRUE(CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { row->SetInstrumentNumber(&op, 1, static_cast<unsigned char>(table)); }));
    EXPECT_TRUE(row->IsTemplateInstrument(1));
    EXPECT_EQ(row->GetInstrumentNumber(1), table);

    // A row made tablature follows its new voice-table entry in every voice.
    ASSERT_TRUE(CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { row->SetInstrumentNumber(&op, 1, static_cast<unsigned char>(other)); }));
    // Called on the document's own operator and not through the round-trip helper, so the step
    // stays on the stack and the Undo below can bring the explicit program back.
    ASSERT_TRUE(row->MakeTabulature(&doc.m_operator, 6, nullptr, false, nullptr));
    EXPECT_TRUE(row->IsTemplateInstrument(1));
    doc.m_undo.Undo();
    EXPECT_EQ(row->GetInstrumentNumber(1), other);
}

} // namespace staff_names_test
