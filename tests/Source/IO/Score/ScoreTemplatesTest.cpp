// New scores from the embedded templates and from a custom staff setup, new parts built from the setups, and the
// insertion and removal of parts as undoable steps.
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/Operations/PartAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/NewScoreTemplates.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TextChunk.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/QtApp.h"

#include <QResource>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace score_templates_test {

using namespace nv;
using nvtest::CAtomTestDocument;
using nvtest::CTestScoreDocument;

// Builds scores through `Create` and then reads back the resulting parts, staves, bars and measure
// chunks to check them. A catalogue entry or a custom row count fills a `CSystemSetup`, which is
// folded into the shared `setup` and handed to `CreateScoreFromTemplate`. Tests that need an undo
// stack or raw ids use a `CAtomTestDocument` instead and call the part functions directly. The
// fixture's `setup`, `linesPerPage` and `barsPerLine` keep their values between `Create` calls
// within one test, while googletest makes a new fixture for each test. `FirstClef` and `ClefsOf`
// reduce a part to one clef number per row, so rows can be compared as plain vectors.
class ScoreTemplatesTest : public ::testing::Test {
protected:
    // googletest constructs the fixture before it calls this, so `sync` and `catalogue` already
    // exist here, and their construction cannot count on this call having made the application.
    void SetUp() override { nvtest::EnsureApplication(); }

    // A new score on the document from catalogue entry `index` for letter paper, with the setups filled as the
    // new-score dialog fills them from the entry.
    bool Create(CScore& score, IScoreDocument& doc, int index, CSystemSetup staffSetup) {
        // `staffSetup` is taken by value, so loading an entry into it does not change the caller's
        // copy. For the custom index the caller's setup goes through as it is, and only its row
        // count tells the score builder which rows to look for in the catalogue.
        CPageInfo page;
        page.SetValues(CPageInfo::pkLetter, CPageInfo::orPortrait);
        if (index < CNewScoreTemplates::kCustomIndex)
            staffSetup.LoadTemplate(catalogue, index, page.m_nPaperKind);
        // This comes before the assignments below so that the template index and the test's own
        // line and bar counts have the last word over whatever the staff setup supplies.
        setup.TakeStaffSetup(staffSetup);
        setup.m_nTemplateIndex = index;
        if (linesPerPage > 0)
            setup.m_nLinesPerPage = linesPerPage;
        if (barsPerLine > 0)
            setup.m_nBarsPerLine = barsPerLine;
        return score.CreateScoreFromTemplate(&doc, page, setup, staffSetup, CPageInfoManager(), catalogue);
    }

    // Declared first, so it is constructed before the other members and destroyed after them; the
    // synchronous mode therefore covers the fixture's whole life and the old mode returns at its
    // end.
    nvtest::SyncLoads sync;
    CNewScoreTemplates catalogue;
    CScoreSetup setup;
    // What the dialog's user chose in place of the entry's values (0: the entry's).
    int linesPerPage = 0;
    int barsPerLine = 0;
};

// Answers the first clef in chunk order, or null when the measure has none. The tag comparison is
// what justifies the `static_cast`, so the two must name the same class.
CClefChunk* FirstClef(CMeasure* measure) {
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (chunk->GetTag() == CClefChunk::kTag)
            return static_cast<CClefChunk*>(chunk);
    return nullptr;
}

// Looks only at measure 0 of each row. A row without a clef contributes 0 instead of being
// skipped, which keeps the vector's index equal to the row index and makes a missing clef show up
// at its own place in a comparison.
std::vector<int> ClefsOf(CSystemManager& bars) {
    std::vector<int> clefs;
    for (int i = 0; i < bars.GetNumOfStaffs(); ++i) {
        CClefChunk* clef = FirstClef(bars.GetStaffRef(i)->GetMeasureRef(0));
        clefs.push_back(clef ? static_cast<int>(clef->GetClefType()) : 0);
    }
    return clefs;
}

TEST_F(ScoreTemplatesTest, EveryTemplateBuildsAScoreThatLaysOutSavesAndReadsBack) {
    ASSERT_EQ(catalogue.GetCount(), 18);
    for (int index = 0; index < CNewScoreTemplates::kCustomIndex; ++index) {
        SCOPED_TRACE(catalogue.GetEntry(index)->id);
        CTestScoreDocument doc;
        CScore score;
        setup.m_strTitle = "Sonata";
        setup.m_strComposer = "Anon";
        // Document and score are new for each entry, but `setup` is the fixture's and is refilled
        // by each call, so an entry must build correctly on top of what the previous one left
        // there.
        ASSERT_TRUE(Create(score, doc, index, CSystemSetup()));
        ASSERT_EQ(score.GetNumOfParts(), 1);
        CSystemManager& bars = *score.GetPart(0)->GetSystemManager();
        EXPECT_EQ(bars.GetNumOfStaffs(), catalogue.GetEntry(index)->staffCount);
        EXPECT_TRUE(bars.CheckStructure());
        EXPECT_GT(score.GetPart(0)->GetNumberOfPages(), 0);
        EXPECT_STREQ(score.GetTitle().GetString(), "Sonata");
        EXPECT_STREQ(score.GetComposer().GetString(), "Anon");
        const auto [duration, dots, bpm] = nvtest::DefaultTempo(score);
        EXPECT_EQ(static_cast<int>(duration), 4);
        EXPECT_EQ(bpm, 120);
        // `FileOf` saves the score, reads the bytes into a fresh score and saves that one. It
        // answers empty bytes when the reading fails, so this single check covers the whole round
        // trip.
        EXPECT_FALSE(nvtest::FileOf(score).empty());
        // The resources keep the template compressed.
        const QResource stored(QString::fromStdString(":/templates/" + catalogue.GetEntry(index)->fileName));
        EXPECT_EQ(stored.compressionAlgorithm(), QResource::ZlibCompression);
    }
}

TEST_F(ScoreTemplatesTest, TemplatesCarryTheirRowsClefsAndKinds) {
    const struct {
        const char* id;
        std::vector<int> clefs;
    } cases[] = {
        {"IDR_ST_SYSTEM_PIANO", {ctTreble, ctBass}},
        {"IDR_ST_SYSTEM_ORGAN", {ctTreble, ctBass, ctBassOttavaBassa}},
        {"IDR_TAB", {ctTabulature}},
        {"IDR_GUITAR_TAB", {ctTreble, ctTabulature}},
        {"IDR_ST_SYSTEM_DRUM", {ctPercussion}},
    };
    // The clefs are listed from the top row down, and comparing whole vectors checks the number of
    // rows as well: the organ entry must give exactly three, treble, bass and `ctBassOttavaBassa`.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        CTestScoreDocument doc;
        CScore score;
        ASSERT_TRUE(Create(score, doc, catalogue.FindTemplateById(c.id), CSystemSetup()));
        EXPECT_EQ(ClefsOf(*score.GetPart(0)->GetSystemManager()), c.clefs);
    }
}

TEST_F(ScoreTemplatesTest, TheDrumTemplateCarriesTheInstructionsLeftOfItsFirstMeasure) {
    CTestScoreDocument doc;
    CScore score;
    ASSERT_TRUE(Create(score, doc, catalogue.FindTemplateById("IDR_ST_SYSTEM_DRUM"), CSystemSetup()));
    CMeasure* first = score.GetPart(0)->GetSystemManager()->GetStaffRef(0)->GetMeasureRef(0);
    const CTextChunk* text = nullptr;
    // There is no break, so `text` ends up as the last text chunk of the measure. It stays null
    // when there is none, which the assertion after the loop catches before the pointer is used.
    for (CMeasureChunk* chunk : first->GetChunks())
        if (chunk->GetTag() == CTextChunk::kTag)
            text = static_cast<const CTextChunk*>(chunk);
    ASSERT_NE(text, nullptr);
    // A negative logical position puts the chunk before the measure's own start, which is position
    // 0.
    EXPECT_LT(text->GetLogicalPos(), 0);
    EXPECT_EQ(text->GetBasePitchEx(), 0x08803800);
    ASSERT_EQ(text->GetData().GetLineCount(), 6);
    EXPECT_EQ(text->GetData().GetLine(0), U"To create a new drum accompaniment style:");
    EXPECT_EQ(text->GetData().GetLine(4), U"");
    // Another template has no such text.
    CTestScoreDocument otherDoc;
    CScore other;
    ASSERT_TRUE(Create(other, otherDoc, 0, CSystemSetup()));
    for (CMeasureChunk* chunk : other.GetPart(0)->GetSystemManager()->GetStaffRef(0)->GetMeasureRef(0)->GetChunks())
        EXPECT_NE(chunk->GetTag(), CTextChunk::kTag);
}

TEST_F(ScoreTemplatesTest, ACustomSetupTakesTheRowsOfTheTemplateWithItsRowCount) {
    CTestScoreDocument doc;
    CScore score;
    CSystemSetup custom;
    // Only the row count is filled in. The brackets and clefs expected below must therefore come
    // from the catalogue's two-row template, not from this setup.
    custom.m_nStaffCount = 2;
    barsPerLine = 4;
    linesPerPage = 3;
    ASSERT_TRUE(Create(score, doc, CNewScoreTemplates::kCustomIndex, custom));
    ASSERT_EQ(score.GetNumOfParts(), 1);
    CPart* part = score.GetPart(0);
    CSystemManager& bars = *part->GetSystemManager();
    ASSERT_EQ(bars.GetNumOfStaffs(), 2);
    EXPECT_EQ(bars.GetStaffRef(0)->GetBracketing(), 0x303u);
    EXPECT_EQ(bars.GetStaffRef(1)->GetBracketing(), 0x505u);
    EXPECT_EQ(bars.GetStaffRef(1)->GetTemplateIndex(), 1);
    // Each row keeps its own clef: treble above bass.
    EXPECT_EQ(ClefsOf(bars), (std::vector<int>{ctTreble, ctBass}));
    const CTimeSignatureChunk* signature = bars.GetSystemRef(0)->GetTimeSignature();
    ASSERT_NE(signature, nullptr);
    EXPECT_EQ(signature->GetNumerator(), 4);
    // 3 lines of 4 bars; the first bar alone is indented.
    ASSERT_EQ(bars.GetNumOfSystems(), 12);
    EXPECT_EQ(bars.GetSystemRef(0)->GetFavouriteSystemParam(CSystem::spLeftIdent), 6705);
    for (int i = 1; i < 12; ++i)
        EXPECT_EQ(bars.GetSystemRef(static_cast<size_t>(i))->GetFavouriteSystemParam(CSystem::spLeftIdent), 0);
    // Bar 5 stands for a bar away from the start: it is the second bar of the second line, and it
    // still carries the staff name position although it has no indent.
    EXPECT_EQ(bars.GetSystemRef(5)->GetFavouriteSystemParam(CSystem::spStaffNamePos), -4572);
    // With four bars to a line, the lines must begin at bars 0, 4 and 8. Comparing the pointer of
    // the first bar and the count of four together pins down where each line breaks.
    for (int line = 0; line < 3; ++line) {
        const CENFSystem* laidOut = part->FindENFSystemForMeasureIdx(line * 4);
        ASSERT_NE(laidOut, nullptr);
        EXPECT_EQ(laidOut->GetFirstSystem(), bars.GetSystemRef(static_cast<size_t>(line * 4)));
        EXPECT_EQ(laidOut->GetNumOfSystems(), 4);
    }
    EXPECT_TRUE(bars.CheckStructure());
    EXPECT_FALSE(nvtest::FileOf(score).empty());
}

// Five staves or more take the orchestra's rows in order, as many as were asked for; the orchestra has sixteen,
// and every row after them is a plain row with a treble clef.
TEST_F(ScoreTemplatesTest, ACustomSetupOfFiveStavesOrMoreTakesTheOrchestraRowsAndThenPlainOnes) {
    // The orchestra entry is loaded separately to serve as the expected rows, so the test does not
    // repeat its clefs and brackets by hand.
    const int orchestra = catalogue.FindTemplateById("IDR_ST_SYSTEM_ORCHESTRA");
    CSystemSetup full;
    ASSERT_TRUE(full.LoadTemplate(catalogue, orchestra, 0));
    ASSERT_EQ(full.m_nStaffCount, 16);
    // The counts sit on the edges of the rule: 5 is the smallest that takes orchestra rows, 16
    // uses them all, and 20 and 32 run past them. With 20 rows, rows 0 to 15 are compared with the
    // orchestra and rows 16 to 19 must have a treble clef.
    for (int rows : {5, 16, 20, 32}) {
        SCOPED_TRACE(rows);
        CTestScoreDocument doc;
        CScore score;
        CSystemSetup custom;
        custom.m_nStaffCount = static_cast<std::uint16_t>(rows);
        barsPerLine = 2;
        linesPerPage = 1;
        ASSERT_TRUE(Create(score, doc, CNewScoreTemplates::kCustomIndex, custom));
        CSystemManager& bars = *score.GetPart(0)->GetSystemManager();
        ASSERT_EQ(bars.GetNumOfStaffs(), rows);
        const std::vector<int> clefs = ClefsOf(bars);
        for (int r = 0; r < rows; ++r) {
            const int expected = r < 16 ? full.m_Rows[static_cast<size_t>(r)].clef : int(ctTreble);
            EXPECT_EQ(clefs[static_cast<size_t>(r)], expected) << "row " << r;
            if (r < 16) {
                EXPECT_EQ(bars.GetStaffRef(r)->GetBracketing(), full.m_Rows[static_cast<size_t>(r)].bracketing)
                    << "row " << r;
            }
        }
        EXPECT_TRUE(bars.CheckStructure());
    }
}

TEST_F(ScoreTemplatesTest, OnlyAPianoPartOfTwoRowsGetsThePianoPan) {
    for (int rows : {2, 3}) {
        SCOPED_TRACE(rows);
        CTestScoreDocument doc;
        CScore score;
        CSystemSetup custom;
        custom.m_nStaffCount = rows;
        ASSERT_TRUE(Create(score, doc, CNewScoreTemplates::kCustomIndex, custom));
        CSystemManager& bars = *score.GetPart(0)->GetSystemManager();
        for (int r = 0; r < rows; ++r) {
            std::vector<int> pans;
            // Any controller chunk in the first measure is collected, whatever it controls, so the
            // three-row case passes only if there is none at all. The shift drops the low seven
            // bits of the value: 1792 gives 14 and 14592 gives 114.
            for (CMeasureChunk* chunk : bars.GetStaffRef(r)->GetMeasureRef(0)->GetChunks())
                if (chunk->GetTag() == CControlEvChunk::kTag)
                    pans.push_back(static_cast<CControlEvChunk*>(chunk)->GetValue(0) >> 7);
            // The lower hand to 114, the upper to 14, one controller per voice.
            const std::vector<int> expected = rows == 2 ? std::vector<int>(4, r == 0 ? 14 : 114) : std::vector<int>{};
            EXPECT_EQ(pans, expected) << r;
        }
    }
}

// A new part's rows play on instruments of the document's list, one per voice, each linked back to its row and
// numbered with the document's ids; a drum row plays every voice on the document's percussion instrument.
TEST_F(ScoreTemplatesTest, NewRowsPlayOnInstrumentsOfTheDocumentsList) {
    CTestScoreDocument doc;
    // The list must be attached to the document before `Create`, since the new rows draw their
    // instruments from it. The order of declaration matters too: the score is destroyed first,
    // then the list, then the document.
    CInstrumentList list(&doc);
    doc.m_pInstruments = &list;
    CScore score;
    CSystemSetup custom;
    custom.m_nStaffCount = 2;
    ASSERT_TRUE(Create(score, doc, CNewScoreTemplates::kCustomIndex, custom));
    CSystemManager& bars = *score.GetPart(0)->GetSystemManager();
    ASSERT_EQ(bars.GetNumOfStaffs(), 2);
    std::set<unsigned> ids;
    for (int r = 0; r < 2; ++r) {
        CStaff* staff = bars.GetStaffRef(r);
        for (int slot = 0; slot < CStaff::kInstrumentSlots; ++slot) {
            CMidiInstrument* instrument = staff->GetInstrumentSlot(slot);
            ASSERT_NE(instrument, nullptr);
            EXPECT_TRUE(list.Contains(instrument));
            // Starting from -1, which is no valid slot, makes the comparison below fail if the
            // call finds the staff but leaves the voice unset.
            int voice = -1;
            EXPECT_EQ(instrument->GetCorrespondingScoreStaff(&voice), staff);
            EXPECT_EQ(voice, slot);
            EXPECT_LE(instrument->GetID(), doc.m_IDGen.GetCounter());
            ids.insert(instrument->GetID());
        }
    }
    // Two rows with four slots each need eight different ids. The list's size of eight then shows
    // that no further instrument was created alongside them.
    EXPECT_EQ(ids.size(), 8u);
    EXPECT_EQ(list.GetInstruments().size(), 8u);
    // The instruments follow their rows' voice-table entries.
    EXPECT_EQ(bars.GetStaffRef(1)->GetInstrumentSlot(0)->GetBasicInstrument(),
              score.GetVoices().GetVoice(bars.GetStaffRef(1)->GetTemplateIndex()).instrument);

    CTestScoreDocument drumDoc;
    CInstrumentList drumList(&drumDoc);
    drumDoc.m_pInstruments = &drumList;
    CScore drums;
    ASSERT_TRUE(Create(drums, drumDoc, catalogue.FindTemplateById("IDR_ST_SYSTEM_DRUM"), CSystemSetup()));
    CStaff* row = drums.GetPart(0)->GetSystemManager()->GetStaffRef(0);
    ASSERT_TRUE(row->IsPercussionStaff());
    // `GetInstrument` answers the instrument that plays the voice, here the shared percussion one
    // for each slot, whereas `GetInstrumentSlot` answers the row's own instrument, which exists
    // besides it.
    for (int slot = 0; slot < CStaff::kInstrumentSlots; ++slot)
        EXPECT_EQ(row->GetInstrument(slot, nullptr), drumList.GetPercussionInstrument());
    EXPECT_TRUE(drumList.Contains(row->GetInstrumentSlot(0))) << "the loaded row's own instruments joined the list";
}

TEST_F(ScoreTemplatesTest, NoTemplateForTheRowCountFails) {
    // `EmptyTag` starts a catalogue without the embedded entries, so the one entry loaded from the
    // text is all there is to choose from.
    CNewScoreTemplates partial{CNewScoreTemplates::EmptyTag{}};
    partial.LoadFromText("1\nIDR_ST_SYSTEM_PIANO Piano.tpl 4 5 2 4 - - 43 43 0 316 316 0x0303 1 0 43 43 1 392 392 "
                         "0x0505 2 0\n");
    CTestScoreDocument doc;
    CScore score;
    CSystemSetup custom;
    // Three rows match neither the two-row entry nor the range from five up that takes orchestra
    // rows. Creation must then report failure and leave the score without a part.
    custom.m_nStaffCount = 3;
    setup.m_nTemplateIndex = CNewScoreTemplates::kCustomIndex;
    EXPECT_FALSE(score.CreateScoreFromTemplate(&doc, CPageInfo(), setup, custom, CPageInfoManager(), partial));
    EXPECT_EQ(score.GetNumOfParts(), 0);
}

TEST_F(ScoreTemplatesTest, StavesGetTheirDistancesClefsAndKeySignatures) {
    // The sign of the key goes into the kind and its size into the count: -3 becomes count 3 of
    // kind 32, and 2 becomes count 2 of kind 128. Key 0 shares kind 32 and still gets a chunk,
    // with count 0.
    const struct {
        int key;
        int count;
        unsigned char kind;
    } keys[] = {{-3, 3, 32}, {2, 2, 128}, {0, 0, 32}};
    for (bool withClefs : {true, false}) {
        CAtomTestDocument doc;
        CPart* part = doc.AddPart(3, 2);
        setup.m_nClefsAndKeys = withClefs ? 1 : 0;
        setup.m_nFirstDistance = 200;
        setup.m_nLineDistance = 40;
        for (int i = 0; i < 3; ++i) {
            setup.m_Keys[static_cast<size_t>(i)] = keys[i].key;
            setup.m_Clefs[static_cast<size_t>(i)] = i == 2 ? ctAlto : ctTreble;
        }
        EXPECT_TRUE(part->CreateStavesFromTemplate(&doc.m_score, setup, nullptr));
        CSystemManager& bars = *part->GetSystemManager();
        for (int i = 0; i < 3; ++i) {
            CMeasure* first = bars.GetStaffRef(i)->GetMeasureRef(0);
            // The two distances are scaled differently: 200 becomes 1270, a factor of 6.35, while
            // the line distance of 40 becomes 508, a factor of 12.7.
            EXPECT_EQ(first->GetFavouriteMeasureParam(CMeasure::mpDistanceAbove), 1270);
            EXPECT_EQ(first->GetFavouriteMeasureParam(CMeasure::mpLineDistance), 508);
            const CKeySignatureChunk* key = first->GetKeySignature();
            if (!withClefs) {
                EXPECT_EQ(key, nullptr);
                EXPECT_EQ(FirstClef(first), nullptr);
                // Without clefs and keys there is no chunk to look into, so the checks below,
                // which dereference `key`, have to be skipped.
                continue;
            }
            ASSERT_NE(key, nullptr);
            EXPECT_EQ(key->GetCount(), keys[i].count);
            EXPECT_EQ(key->GetKind(), keys[i].kind);
        }
        if (withClefs) {
            EXPECT_EQ(ClefsOf(bars), (std::vector<int>{ctTreble, ctTreble, ctAlto}));
        }
    }
}

TEST_F(ScoreTemplatesTest, InsertingAPartFromTheSetupsIsOneUndoStep) {
    CAtomTestDocument doc;
    CPart* first = doc.AddPart(1, 2);
    CPart* second = doc.AddPart(1, 2);
    CSystemSetup staffSetup;
    staffSetup.LoadTemplate(catalogue, 1, CPageInfo::pkLetter);
    setup.TakeStaffSetup(staffSetup);
    setup.m_nTemplateIndex = 1;
    setup.m_nLinesPerPage = 1;
    setup.m_strPartName = "Piano";

    // Position 1 lies between the two existing parts, so `second` has to move from index 1 to 2.
    // The operator is passed so that the insertion is recorded, and the staves and bars made with
    // the part must not add steps of their own.
    CPart* inserted = doc.m_score.InsertPart(1, &doc.m_operator, CPageInfo(), setup, staffSetup, CPageInfoManager());
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(doc.m_score.GetNumOfParts(), 3);
    EXPECT_EQ(doc.m_score.GetPart(1), inserted);
    EXPECT_EQ(inserted->GetIndex(), 1);
    EXPECT_EQ(second->GetIndex(), 2);
    EXPECT_STREQ(inserted->GetName().GetString(), "Piano");
    EXPECT_EQ(inserted->GetSystemManager()->GetNumOfStaffs(), 2);
    EXPECT_EQ(inserted->GetSystemManager()->GetNumOfSystems(), 4);
    ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), static_cast<unsigned>(IDS_INSERT_PART));

    // The id is kept because the undo takes the part out of the score. After the redo the part is
    // fetched by position and recognised by this id, and the old pointer is not used again.
    const unsigned id = inserted->GetID();
    ASSERT_TRUE(doc.m_undo.Undo());
    ASSERT_EQ(doc.m_score.GetNumOfParts(), 2);
    EXPECT_EQ(doc.m_score.GetPart(0), first);
    EXPECT_EQ(doc.m_score.GetPart(1), second);
    EXPECT_EQ(second->GetIndex(), 1);
    ASSERT_TRUE(doc.m_undo.Redo());
    ASSERT_EQ(doc.m_score.GetNumOfParts(), 3);
    CPart* again = doc.m_score.GetPart(1);
    EXPECT_EQ(again->GetID(), id);
    EXPECT_EQ(again->GetSystemManager()->GetNumOfStaffs(), 2);
    EXPECT_EQ(again->GetSystemManager()->GetNumOfSystems(), 4);
    EXPECT_TRUE(again->GetSystemManager()->CheckStructure());
}

TEST_F(ScoreTemplatesTest, RawPartInsertionAndRemovalKeepThePartsNumbered) {
    CAtomTestDocument doc;
    doc.AddPart(1, 1);
    doc.AddPart(1, 1);
    const unsigned ids[COpPartIns::kStructureIDs] = {901, 902, 903, 904, 905};
    // `index` is what is asked for and `at` is where the part must land among two existing ones.
    // Index 2 appends, while -4 and 99 are clamped to the ends, 0 and 2.
    const struct {
        int index;
        int at;
    } cases[] = {{0, 0}, {2, 2}, {-4, 0}, {99, 2}};
    for (const auto& c : cases) {
        COpPartIns::DoIt(&doc.m_score, c.index, 900, ids);
        ASSERT_EQ(doc.m_score.GetNumOfParts(), 3);
        CPart* part = doc.m_score.FindPartByID(900);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(doc.m_score.GetPartNum(part), c.at);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(doc.m_score.GetPart(i)->GetIndex(), i);
        EXPECT_EQ(part->GetSystemManager()->GetStaffRef(0)->GetID(), 901u);
        EXPECT_EQ(part->GetSystemManager()->GetSystemRef(0)->GetEndBarline()->GetID(), 905u);
        // Removing the part brings the score back to two parts, so the next case starts from the
        // same state and can use ids 900 to 905 again.
        doc.m_score.DeletePart(c.at);
        EXPECT_EQ(doc.m_score.GetNumOfParts(), 2);
        EXPECT_EQ(doc.m_score.FindPartByID(900), nullptr);
    }
    // Indexes outside the range are ignored. With two parts left, 2 is the first index past the
    // end, and -1 must not be clamped to the first part as it would be on insertion.
    doc.m_score.DeletePart(-1);
    doc.m_score.DeletePart(2);
    EXPECT_EQ(doc.m_score.GetNumOfParts(), 2);
}

} // namespace score_templates_test
