// The atoms on bars, measures, parts, staff rows and the score's own settings through the undo round trip of the
// harness; the ids that deleted rows and inserted parts come back with; joined bar widths; the score's tempo and
// parameter operations; and the deletion of a spanning symbol that is no longer there.
#include "Source/Operations/LongChunkAtoms.h"
#include "Source/Operations/MeasureAtoms.h"
#include "Source/Operations/PartAtoms.h"
#include "Source/Operations/ScoreAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SignatureAtoms.h"
#include "Source/Operations/StaffAtoms.h"
#include "Source/Operations/StructureAtoms.h"
#include "Source/Operations/SystemAtoms.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/DrumSet.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NewScoreTemplates.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/TrillChunk.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace nvtest {
namespace structure_score_atoms_test {

using namespace nv;

// A score of one part with two rows and three bars, and a second part of one row and one bar.
struct CScene {
    // The order of the calls sets the indexes: the large part is 0 and the small one 1. The second
    // part gives insertions and deletions of parts a neighbour whose index must follow.
    CScene() {
        part = doc.AddPart(2, 3);
        second = doc.AddPart(1, 1);
        manager = part->GetSystemManager();
    }

    // Looks the bar up anew on each call, so after an insertion or removal the same number can
    // answer another bar. While removals are deferred, the place of a removed bar answers null.
    CSystem* Bar(int b) { return manager->GetSystemRef(static_cast<size_t>(b)); }
    CStaff* Row(int r) { return manager->GetStaffRef(r); }
    // Takes the bar first and the row second. The bar is used unchecked, so its place must not be
    // empty.
    CMeasure* M(int b, int r) { return Bar(b)->GetMeasureRef(static_cast<unsigned>(r)); }
    CScore& Score() { return doc.m_score; }

    // Stays ahead of the operator, whose initialiser takes addresses inside the document; members
    // are initialised in declaration order.
    CAtomTestDocument doc;
    // Changes without a record, with the document's ids.
    CScoreOperator plain{&doc, nullptr, &doc.m_IDGen};
    // Pointers into the document that own nothing. They are not reset when a test deletes the
    // part, so what comes back on undo must be looked up by id or index.
    CPart* part = nullptr;
    CPart* second = nullptr;
    CSystemManager* manager = nullptr;
};

using Edit = std::function<void(CScoreOperator&)>;

// An edit that hands one atom to the operator and expects it to be accepted.
Edit Atom(std::function<CAtomOperation*(CScoreOperator&)> make) {
    // The factory is captured by value because the edit outlives this call. The atom is built only
    // when the edit runs, so it takes ids from the operator that records it and reads the scene as
    // it is then.
    return [make](CScoreOperator& op) { EXPECT_TRUE(op.ExecuteAtom(make(op))); };
}

// Each case works in two stages: make prepares the scene and answers an edit, and the harness then
// runs that edit. Settings made in the first stage belong to the state that undo has to restore.
TEST(StructureScoreAtomsTest, EveryAtomPassesTheUndoRoundTrip) {
    struct Case {
        const char* what;
        // Answers the edit; may first change the scene without a record.
        std::function<Edit(CScene&)> make;
    };
    const Case cases[] = {
        // Bars and measures.
        // The bar, its barline and a measure in every row.
        {"insert a bar",
         [](CScene& s) -> Edit {
             return [&s](CScoreOperator& op) { EXPECT_NE(s.manager->InsertNewSystem(&op, 1, false), nullptr); };
         }},
        {"delete a bar", [](CScene& s) -> Edit { return [&s](CScoreOperator& op) { s.Bar(2)->Remove(&op); }; }},
        {"resize a bar",
         [](CScene& s) { return Atom([&s](CScoreOperator&) { return new COpSystemResize(s.Bar(1), 2500); }); }},
        {"a bar parameter",
         [](CScene& s) {
             return Atom(
                 [&s](CScoreOperator&) { return new COpSystemFavSysParam(s.Bar(0), CSystem::spLeftIdent, 300); });
         }},
        {"a multi-measure rest",
         [](CScene& s) { return Atom([&s](CScoreOperator&) { return new COpSystemSetMultiRest(s.Bar(1), 4); }); }},
        {"swap two measures",
         [](CScene& s) {
             // A line count of 3 marks one of the two measures before the round trip, so a setting
             // has to travel with the swap and back again.
             COpMeasureParam::DoIt(s.M(0, 0), CMeasure::mpLineCount, 3);
             return Atom([&s](CScoreOperator&) { return new COpSwapMeasures(s.Row(0), s.Bar(0), s.Row(1), s.Bar(0)); });
         }},
        // A row never lacks a measure between steps: the measure is replaced by a new empty one.
        {"replace a measure",
         [](CScene& s) -> Edit {
             // A setting of the old measure that undo must give back.
             COpMeasureParam::DoIt(s.M(2, 1), CMeasure::mpLineCount, 3);
             // Both changes belong to one step. After the removal row 1 has no measure in bar 2,
             // and the creation under a new id fills that gap before the step ends.
             return [&s](CScoreOperator& op) {
                 s.M(2, 1)->Remove(&op);
                 EXPECT_TRUE(op.ExecuteAtom(new COpMeasureCreate(s.Row(1), s.Bar(2), op.GetNewID())));
             };
         }},
        {"repeat the last measure",
         [](CScene& s) {
             return Atom([&s](CScoreOperator&) { return new COpMeasureMakeRepeatLast(s.M(1, 0), true); });
         }},
        {"a measure parameter",
         [](CScene& s) {
             return Atom(
                 [&s](CScoreOperator&) { return new COpMeasureParam(s.M(1, 1), CMeasure::mpLineDistance, 700); });
         }},
        {"a recognition rectangle",
         [](CScene& s) {
             return Atom([&s](CScoreOperator&) {
                 return new COpMeasureRecogRect(s.M(0, 1), CRecogRect(2, CRect(10, 20, 300, 400)));
             });
         }},
        // Parts and rows.
        {"rename a part",
         [](CScene& s) { return Atom([&s](CScoreOperator&) { return new COpPartName(s.part, CString("Flute")); }); }},
        {"page templates",
         [](CScene& s) {
             return Atom([&s](CScoreOperator&) {
                 // Works on a copy, and adds 1 to whatever layout type is set, so the atom always
                 // brings a value that differs from the present one.
                 CPageInfoManager templates = s.part->GetPageTemplates();
                 templates.SetLayoutType(templates.GetLayoutType() + 1);
                 return new COpPartPageTemplates(s.part, templates);
             });
         }},
        {"a part parameter",
         [](CScene& s) {
             return Atom([&s](CScoreOperator&) { return new COpPartParam(s.part, CPart::ppComposerPosition, -400); });
         }},
        // A new row and a measure for it in every bar.
        {"insert an ossia row",
         [](CScene& s) -> Edit {
             return [&s](CScoreOperator& op) { EXPECT_NE(s.Row(0)->GetCreateBottomOssia(&op, 0, s.Row(0)), nullptr); };
         }},
        {"delete a row", [](CScene& s) -> Edit { return [&s](CScoreOperator& op) { s.Row(1)->Remove(&op); }; }},
        {"bracketing",
         [](CScene& s) { return Atom([&s](CScoreOperator&) { return new COpStaffBracketing(s.Row(0), 3); }); }},
        {"drum set",
         [](CScene& s) {
             return Atom([&s](CScoreOperator&) {
                 // The copy is changed, not the row's own drum set. The check that the two differ
                 // guards the case itself: with equal sets the round trip would pass without
                 // testing anything.
                 CDrumSet drums = s.Row(1)->GetDrumSet();
                 drums.SetMidiPitchForStaffPitch(5, 0x80000 | 0x8002, 42);
                 EXPECT_NE(drums, s.Row(1)->GetDrumSet());
                 return new COpStaffDrumSet(s.Row(1), drums);
             });
         }},
        {"row name",
         [](CScene& s) {
             return Atom(
                 [&s](CScoreOperator&) { return new COpStaffNameAbbr(s.Row(0), CString("Viola"), CString("Vla")); });
         }},
        {"row template",
         [](CScene& s) { return Atom([&s](CScoreOperator&) { return new COpStaffTemplate(s.Row(1), 5); }); }},
        {"voice instrument",
         [](CScene& s) { return Atom([&s](CScoreOperator&) { return new COpStaffVoiceInstr(s.Row(0), 1, 40); }); }},
        {"insert a part",
         [](CScene& s) {
             // This factory needs the operator: the part and everything in it get their ids before
             // the atom is built, so that a redo can use the same ones. The array of ids ends with
             // this lambda, before the atom is executed.
             return Atom([&s](CScoreOperator& op) {
                 const unsigned part = op.GetNewID();
                 unsigned ids[COpPartIns::kStructureIDs];
                 for (unsigned& id : ids)
                     id = op.GetNewID();
                 return new COpPartIns(&s.Score(), 1, part, ids);
             });
         }},
        {"delete a part",
         [](CScene& s) -> Edit { return [&s](CScoreOperator& op) { s.Score().DeletePart(s.second, &op); }; }},
        // The score's own settings.
        {"default tempo",
         [](CScene& s) {
             return Atom(
                 [&s](CScoreOperator&) { return new COpScoreDefaultTempo(&s.Score(), ENF_DURATION_EIGHTH, 1, 132); });
         }},
        {"page-image synchronisation",
         [](CScene& s) {
             return Atom([&s](CScoreOperator&) { return new COpScoreParam(&s.Score(), CScore::spPageImageSync, 1); });
         }},
        {"text styles",
         [](CScene& s) {
             return Atom([&s](CScoreOperator&) {
                 // The copy grows by one entry, and the new last entry is filled from the style at
                 // index 1. That index needs at least two styles in the score.
                 CETextStyleMgr styles = s.Score().GetTextStyles();
                 styles.SetSize(styles.GetSize() + 1);
                 styles.ElementAt(styles.GetSize() - 1) = styles.GetAt(1);
                 return new COpScoreTextStylesChange(&s.Score(), styles);
             });
         }},
        {"voices",
         [](CScene& s) {
             return Atom([&s](CScoreOperator&) {
                 // AddVoice must answer an index of 0 or more; otherwise the atom would carry the
                 // unchanged voices and the round trip would prove nothing.
                 CVoices voices = s.Score().GetVoices();
                 EXPECT_GE(voices.AddVoice(), 0);
                 return new COpScoreVoicesChange(&s.Score(), voices);
             });
         }},
        {"automatic drum track",
         [](CScene& s) {
             return Atom([&s](CScoreOperator&) {
                 // The track is tied to the second part as well as to a pattern list, so undo has
                 // to take back both.
                 CDrumPatternList patterns;
                 patterns.Add(CString("Rock 1"), 0, 3);
                 return new COpScoreDrumTrack(&s.Score(), patterns, s.second);
             });
         }},
        {"title and composer",
         [](CScene& s) {
             return Atom([&s](CScoreOperator&) {
                 return new COpScoreTitleComposer(&s.Score(), CString("Serenade"), CString("Someone"));
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CScene scene;
        // Built outside the harness call on purpose: unrecorded preparation inside make must be
        // finished before the round trip starts. The edit refers to the scene, which is declared
        // first and so outlives it.
        const Edit edit = c.make(scene);
        EXPECT_TRUE(CheckEditRoundTrip(scene.doc, edit)) << c.what;
    }
}

// The ids of a row and the ossia rows above and below it, in row order.
std::vector<unsigned> RowIds(CSystemManager* manager) {
    // Ids are compared and not pointers, because a row that undo brings back may be a new object.
    std::vector<unsigned> ids;
    for (int r = 0; r < manager->GetNumOfStaffs(); ++r)
        ids.push_back(manager->GetStaffRef(r)->GetID());
    return ids;
}

TEST(StructureScoreAtomsTest, ADeletedRowComesBackWithItsOssiaRowsAndTheirIds) {
    CScene s;
    CStaff* staff = s.Row(1);
    // The ossia rows get a step of their own. They are then part of the score before the removal
    // is recorded, and one undo of that removal must bring back three rows, not one.
    s.doc.m_operator.BeginOperation(IDS_PASTE);
    CStaff* above = staff->GetCreateTopOssia(&s.doc.m_operator, 0, staff);
    CStaff* below = staff->GetCreateBottomOssia(&s.doc.m_operator, 0, staff);
    s.doc.m_operator.FinishOperation();
    ASSERT_NE(above, nullptr);
    ASSERT_NE(below, nullptr);
    const std::vector<unsigned> rows = RowIds(s.manager);
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<STAFF_TYPE> types = {stNormal, stOssiaTop, stNormal, stOssiaBottom};
    // Reads the types from the manager on each call, so the same lambda serves before the removal
    // and after the undo.
    const auto typesNow = [&s] {
        std::vector<STAFF_TYPE> now;
        for (int r = 0; r < s.manager->GetNumOfStaffs(); ++r)
            now.push_back(s.Row(r)->GetStaffType());
        return now;
    };
    ASSERT_EQ(typesNow(), types);

    // The harness leaves the edit done, with the row removed. The staff pointer must not be used
    // from here on; the rows are reached through the manager.
    EXPECT_TRUE(CheckEditRoundTrip(s.doc, [&](CScoreOperator& op) { staff->Remove(&op); }));
    // After the last redo: the row and both ossia rows are gone.
    EXPECT_EQ(RowIds(s.manager), std::vector<unsigned>{rows[0]});
    ASSERT_TRUE(s.doc.m_undo.Undo());
    EXPECT_EQ(RowIds(s.manager), rows);
    // Ids alone would not show an ossia row that came back as a normal one, so the types are
    // compared as well.
    EXPECT_EQ(typesNow(), types);
    EXPECT_TRUE(s.manager->CheckStructure());
    // Each row has its measures again, under the ids of the row.
    for (int r = 0; r < s.manager->GetNumOfStaffs(); ++r)
        EXPECT_EQ(s.Row(r)->GetNumOfMeasures(), 3) << r;
}

TEST(StructureScoreAtomsTest, OssiaRowsAreMadeWithoutARecordToo) {
    CScene s;
    CStaff* staff = s.Row(0);
    // Uses the operator without an undo manager: the same model methods must do the whole work
    // when nothing is recorded.
    CStaff* above = staff->GetCreateTopOssia(&s.plain, 0, staff);
    CStaff* below = staff->GetCreateBottomOssia(&s.plain, 0, staff);
    ASSERT_NE(above, nullptr);
    ASSERT_NE(below, nullptr);
    // Two rows at the start plus one above and one below row 0 make four.
    EXPECT_EQ(s.manager->GetNumOfStaffs(), 4);
    EXPECT_EQ(above->GetStaffType(), stOssiaTop);
    EXPECT_EQ(below->GetStaffType(), stOssiaBottom);
    // A new row is complete only with a measure in each of the three bars. A gap would break the
    // pairing of rows and bars that CheckStructure looks at next.
    for (int b = 0; b < 3; ++b) {
        EXPECT_NE(above->GetMeasureRef(b), nullptr) << b;
        EXPECT_NE(below->GetMeasureRef(b), nullptr) << b;
    }
    EXPECT_TRUE(s.manager->CheckStructure());
    EXPECT_FALSE(s.doc.m_undo.CanUndo());
}

// The ids of everything a part is made of: part, rows, bars, measures and barlines, in order.
std::vector<unsigned> PartIds(const CPart* part) {
    std::vector<unsigned> ids{part->GetID()};
    CSystemManager* manager = part->GetSystemManager();
    for (int r = 0; r < manager->GetNumOfStaffs(); ++r)
        ids.push_back(manager->GetStaffRef(r)->GetID());
    for (int b = 0; b < manager->GetNumOfSystems(); ++b) {
        const CSystem* bar = manager->GetSystemRef(static_cast<size_t>(b));
        ids.push_back(bar->GetID());
        for (int m = 0; m < bar->GetNumOfMeasures(); ++m)
            ids.push_back(bar->GetMeasureRef(static_cast<unsigned>(m))->GetID());
        // A missing barline is entered as 0, so the list keeps its length and a comparison shows
        // which barline is absent.
        ids.push_back(bar->GetBeginBarline() ? bar->GetBeginBarline()->GetID() : 0);
        ids.push_back(bar->GetEndBarline() ? bar->GetEndBarline()->GetID() : 0);
    }
    return ids;
}

TEST(StructureScoreAtomsTest, AnInsertedPartKeepsItsSixIdsThroughUndoAndRedo) {
    CScene s;
    CScoreOperator& op = s.doc.m_operator;
    // All six ids are drawn before the step begins, and the atom carries them. Drawing new ones
    // during a redo would give the part other ids than later steps refer to.
    const unsigned partId = op.GetNewID();
    unsigned ids[COpPartIns::kStructureIDs];
    for (unsigned& id : ids)
        id = op.GetNewID();
    op.BeginOperation(IDS_INSERT_PART);
    ASSERT_TRUE(op.ExecuteAtom(new COpPartIns(&s.Score(), 1, partId, ids)));
    op.FinishOperation();
    ASSERT_EQ(s.Score().GetNumOfParts(), 3);
    const CPart* inserted = s.Score().GetPart(1);
    ASSERT_EQ(inserted->GetID(), partId);
    // The ids are copied into a vector here, because the undo below removes the part and the
    // pointer to it must not be followed after that.
    const std::vector<unsigned> made = PartIds(inserted);
    // Part, row, bar, measure, begin and end barline: every id the atom was given, none other.
    EXPECT_EQ(made, (std::vector<unsigned>{partId, ids[0], ids[1], ids[2], ids[3], ids[4]}));

    for (int cycle = 0; cycle < 2; ++cycle) {
        ASSERT_TRUE(s.doc.m_undo.Undo());
        EXPECT_EQ(s.Score().GetNumOfParts(), 2);
        EXPECT_EQ(s.Score().FindPartByID(partId), nullptr);
        // With the inserted part gone, the second part moves from index 2 back to index 1 and is
        // still the same object.
        EXPECT_EQ(s.Score().GetPart(1), s.second);
        ASSERT_TRUE(s.doc.m_undo.Redo());
        ASSERT_EQ(s.Score().GetNumOfParts(), 3);
        EXPECT_EQ(PartIds(s.Score().GetPart(1)), made);
    }
}

TEST(StructureScoreAtomsTest, APartMadeFromTheSetupsComesBackWholeOnRedo) {
    EnsureApplication();
    CNewScoreTemplates catalogue;
    CSystemSetup staffSetup;
    staffSetup.LoadTemplate(catalogue, 1, CPageInfo::pkLetter);
    CScoreSetup setup;
    setup.TakeStaffSetup(staffSetup);
    setup.m_nTemplateIndex = 1;
    setup.m_nLinesPerPage = 1;
    setup.m_nTitleFlag = 1;
    setup.m_strPartName = "Piano";
    CScene s;
    // This form of InsertPart is recorded in the step that the harness opens. The setups are
    // needed for the edit alone; a redo has to rebuild the part from the recorded atoms.
    EXPECT_TRUE(CheckEditRoundTrip(s.doc, [&](CScoreOperator& op) {
        EXPECT_NE(s.Score().InsertPart(1, &op, CPageInfo(), setup, staffSetup, CPageInfoManager()), nullptr);
    }));
    ASSERT_EQ(s.Score().GetNumOfParts(), 3);
    EXPECT_STREQ(s.Score().GetPart(1)->GetName().GetString(), "Piano");
}

// InsertPart with an operator and an index opens and closes its own step: there is no
// BeginOperation here, yet the stack holds one entry named IDS_INSERT_PART.
TEST(StructureScoreAtomsTest, EmptyPartInsertedAsOneStep) {
    CScene s;
    CUndoManager& undo = s.doc.m_undo;
    const Bytes before = SaveScoreBytes(s.Score());
    CPart* part = s.Score().InsertPart(&s.doc.m_operator, 0);
    ASSERT_NE(part, nullptr);
    // The id is kept because the undo below takes the part away; after the redo the part is
    // recognised by id and not by this pointer.
    const unsigned id = part->GetID();
    ASSERT_EQ(undo.GetUndoStackLength(), 1);
    EXPECT_EQ(undo.GetLastOperation()->GetStringID(), static_cast<unsigned>(IDS_INSERT_PART));
    ASSERT_EQ(s.Score().GetNumOfParts(), 3);
    EXPECT_EQ(s.Score().GetPart(0), part);
    // Insertion at 0 shifts the others: the new part has index 0, the first part goes from 0 to 1
    // and the second from 1 to 2.
    EXPECT_EQ(part->GetIndex(), 0);
    EXPECT_EQ(s.part->GetIndex(), 1);
    EXPECT_EQ(s.second->GetIndex(), 2);
    const Bytes after = SaveScoreBytes(s.Score());

    ASSERT_TRUE(undo.Undo());
    ASSERT_EQ(s.Score().GetNumOfParts(), 2);
    EXPECT_EQ(s.part->GetIndex(), 0);
    // Comparing the saved bytes covers everything the score writes, including settings that no
    // single check here names.
    EXPECT_EQ(SaveScoreBytes(s.Score()), before);
    ASSERT_TRUE(undo.Redo());
    ASSERT_EQ(s.Score().GetNumOfParts(), 3);
    EXPECT_EQ(s.Score().GetPart(0)->GetID(), id);
    EXPECT_EQ(SaveScoreBytes(s.Score()), after);

    // Without a record the part is made at once; past the end it is appended.
    CPart* last = s.Score().InsertPart(&s.plain, 99);
    ASSERT_NE(last, nullptr);
    // Three parts are there, so the 99 asked for ends as index 3. The undo stack keeps its length
    // of 1, since this operator records nothing.
    EXPECT_EQ(last->GetIndex(), 3);
    EXPECT_EQ(undo.GetUndoStackLength(), 1);
}

// An index past the parts appends the part; the step's undo must remove it from there, not look for it at the
// index that was asked for.
TEST(StructureScoreAtomsTest, APartInsertedPastTheEndIsUndoneFromWhereItWent) {
    // With two parts in the score, 2 is the first index past the end, and 4 and 1000 lie further
    // out. All three must lead to index 2, on insertion and again on redo.
    for (int index : {2, 4, 1000}) {
        SCOPED_TRACE(index);
        CScene s;
        CUndoManager& undo = s.doc.m_undo;
        const Bytes before = SaveScoreBytes(s.Score());
        CPart* part = s.Score().InsertPart(&s.doc.m_operator, index);
        ASSERT_NE(part, nullptr);
        const unsigned id = part->GetID();
        EXPECT_EQ(part->GetIndex(), 2);
        const Bytes after = SaveScoreBytes(s.Score());
        ASSERT_TRUE(undo.Undo());
        EXPECT_EQ(s.Score().GetNumOfParts(), 2);
        EXPECT_EQ(s.Score().FindPartByID(id), nullptr);
        EXPECT_EQ(SaveScoreBytes(s.Score()), before);
        ASSERT_TRUE(undo.Redo());
        ASSERT_EQ(s.Score().GetNumOfParts(), 3);
        EXPECT_EQ(s.Score().GetPart(2)->GetID(), id);
        EXPECT_EQ(SaveScoreBytes(s.Score()), after);
    }
}

// RearrangePages must answer the counter that the score holds afterwards, different from the
// earlier one and not 0, so a caller can compare it with a value kept from before.
TEST(StructureScoreAtomsTest, ManagerLaysOutItsPartAndAnswersTheNewLayoutCounter) {
    CScene s;
    const int before = s.Score().GetLayoutCounter();
    const int after = s.manager->RearrangePages();
    EXPECT_NE(after, before);
    EXPECT_EQ(after, s.Score().GetLayoutCounter());
    EXPECT_NE(after, 0);
}

TEST(StructureScoreAtomsTest, PartParamAndNameAreOneAtomEach) {
    CScene s;
    const std::pair<const char*, Edit> edits[] = {
        {"param", [&](CScoreOperator& op) { s.part->SetParam(&op, CPart::ppTitleShown, 7); }},
        {"name", [&](CScoreOperator& op) { s.part->SetName(&op, "Flute"); }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        // Both edits run on the same scene and are left done, so the checks after the loop see the
        // parameter and the name together.
        EXPECT_TRUE(CheckEditRoundTrip(s.doc, edit));
        auto* step = dynamic_cast<CMultiOperation*>(s.doc.m_undo.GetLastOperation());
        ASSERT_NE(step, nullptr);
        // The step must hold exactly one atom: a single setting should not record side changes or
        // be split.
        EXPECT_EQ(step->GetCount(), 1);
    }
    // The parameter was set to 7 and reads back as 1, so this setting is kept as a yes or no and
    // not as the number given.
    EXPECT_EQ(s.part->GetParam(CPart::ppTitleShown), 1);
    EXPECT_STREQ(s.part->GetName().GetString(), "Flute");
    // A null operator is allowed and sets the value directly.
    s.part->SetParam(nullptr, CPart::ppComposerShown, 1);
    EXPECT_EQ(s.part->GetParam(CPart::ppComposerShown), 1);
    EXPECT_EQ(s.part->FindLongChunkByID(999999), nullptr);
}

TEST(StructureScoreAtomsTest, SuccessiveWidthsOfOneBarJoinIntoOneAtom) {
    CScene s;
    CSystem* bar = s.Bar(1);
    // Set without a record, so the width that undo must restore is a known number.
    bar->SetFavouriteWidth(1000);
    CScoreOperator& op = s.doc.m_operator;
    op.BeginOperation(IDS_PASTE);
    ASSERT_TRUE(op.ExecuteAtom(new COpSystemResize(bar, 1200)));
    ASSERT_TRUE(op.ExecuteAtom(new COpSystemResize(bar, 900)));
    // Another bar's width is a change of its own.
    ASSERT_TRUE(op.ExecuteAtom(new COpSystemResize(s.Bar(2), 1500)));
    // The widths 1200 and 900 of bar 1 are joined into one change from 1000 to 900, and bar 2 adds
    // the second atom. Joining without regard to the bar would leave one.
    ASSERT_EQ(op.GetOpenStep()->GetCount(), 2);
    op.FinishOperation();
    EXPECT_EQ(bar->GetFavouriteWidth(), 900);

    ASSERT_TRUE(s.doc.m_undo.Undo());
    // Back to the width before the first change, not to the 1200 in between.
    EXPECT_EQ(bar->GetFavouriteWidth(), 1000);
    ASSERT_TRUE(s.doc.m_undo.Redo());
    EXPECT_EQ(bar->GetFavouriteWidth(), 900);
}

TEST(StructureScoreAtomsTest, AWidthOfZeroOrLessBecomesOneAndUndoesToTheOldWidth) {
    // Zero and a negative width take the same path to the smallest width, 1. The limit applies to
    // the new width alone: the old 1800 is recorded as it was.
    for (int width : {0, -250}) {
        CScene s;
        CSystem* bar = s.Bar(0);
        bar->SetFavouriteWidth(1800);
        CScoreOperator& op = s.doc.m_operator;
        op.BeginOperation(IDS_PASTE);
        ASSERT_TRUE(op.ExecuteAtom(new COpSystemResize(bar, width)));
        op.FinishOperation();
        EXPECT_EQ(bar->GetFavouriteWidth(), 1) << width;
        EXPECT_EQ(bar->GetCurrentWidth(), 1) << width;
        ASSERT_TRUE(s.doc.m_undo.Undo());
        EXPECT_EQ(bar->GetFavouriteWidth(), 1800) << width;
    }
}

TEST(StructureScoreAtomsTest, TheDefaultTempoIsOneNamedStepAndTwoTwoTimeSetsAHalfNoteAtSixty) {
    struct Case {
        int numerator;
        int denominator;
        bool changes;
    };
    // Numerator and denominator both have to fit: 2/4 shares just the numerator and 3/2 just the
    // denominator, and neither changes the tempo. A denominator of 0 with numerator 2 is treated
    // like 2/2.
    const Case cases[] = {{2, 2, true}, {2, 0, true}, {4, 4, false}, {2, 4, false}, {3, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.numerator << "/" << c.denominator);
        CScene s;
        // The time signature is changed without a record, so CanUndo below answers for the tempo
        // alone.
        ASSERT_TRUE(COpTimeSignatureChg::DoIt(s.Bar(0)->GetTimeSignature(), c.numerator, c.denominator, false));
        // A dotted quarter at 90 differs from the expected half note at 60 in duration, dots and
        // speed, so a field that is not set or not restored shows up.
        s.Score().SetDefaultTempoDirect(ENF_DURATION_QUARTER, 1, 90);
        // Opens its own step, and only if it changes something: for 4/4 the undo stack must stay
        // empty.
        s.Score().SetTempoAutomaticalyFor_2_2(&s.doc.m_operator);
        ENF_DURATION duration{};
        int dots = 0, bpm = 0;
        s.Score().GetDefaultTempo(duration, dots, bpm);
        EXPECT_EQ(s.doc.m_undo.CanUndo(), c.changes);
        if (!c.changes) {
            EXPECT_EQ(bpm, 90);
            continue;
        }
        EXPECT_EQ(duration, ENF_DURATION_HALF);
        EXPECT_EQ(dots, 0);
        EXPECT_EQ(bpm, 60);
        EXPECT_EQ(s.doc.m_undo.GetLastOperation()->GetStringID(), unsigned{IDS_SET_DEFAULT_TEMPO});
        ASSERT_TRUE(s.doc.m_undo.Undo());
        s.Score().GetDefaultTempo(duration, dots, bpm);
        EXPECT_EQ(duration, ENF_DURATION_QUARTER);
        EXPECT_EQ(dots, 1);
        EXPECT_EQ(bpm, 90);
    }
}

TEST(StructureScoreAtomsTest, TheScoreParameterJoinsTheCallersStepOrIsSetDirectly) {
    CScene s;
    CScoreOperator& op = s.doc.m_operator;
    op.BeginOperation(IDS_PASTE);
    // The value 7 is kept as 1. The call comes while the caller's step is open and must join it:
    // together with the bar's new width it makes one step, and one undo takes back both.
    s.Score().SetScoreParam(&op, CScore::spPageImageSync, 7);
    ASSERT_TRUE(op.ExecuteAtom(new COpSystemResize(s.Bar(0), 4000)));
    op.FinishOperation();
    EXPECT_EQ(s.Score().GetScoreParam(CScore::spPageImageSync), 1);
    EXPECT_EQ(s.doc.m_undo.GetUndoStackLength(), 1);
    ASSERT_TRUE(s.doc.m_undo.Undo());
    EXPECT_EQ(s.Score().GetScoreParam(CScore::spPageImageSync), 0);

    // Without a record, and for a parameter the score doesn't have.
    s.Score().SetScoreParam(&s.plain, CScore::spPageImageSync, 1);
    // The value 1 cast to the enumeration names no parameter of the score. Setting it must be
    // ignored without harm to the real parameter, and reading it answers 0.
    s.Score().SetScoreParam(nullptr, static_cast<CScore::ScoreParamType>(1), 1);
    EXPECT_EQ(s.Score().GetScoreParam(CScore::spPageImageSync), 1);
    EXPECT_EQ(s.Score().GetScoreParam(static_cast<CScore::ScoreParamType>(1)), 0);
    // The undone step has left the undo stack, and neither of the direct settings put a new one on
    // it.
    EXPECT_EQ(s.doc.m_undo.GetUndoStackLength(), 0);
}

TEST(StructureScoreAtomsTest, AScoreAtomsInverseLeadsFromTheScoresPresentState) {
    CScene s;
    CScore& score = s.Score();
    score.SetDefaultTempoDirect(ENF_DURATION_QUARTER, 0, 100);
    COpScoreDefaultTempo atom(&score, ENF_DURATION_HALF, 0, 50);
    ASSERT_TRUE(atom.Execute());
    // Something else changed the tempo since; the inverse still leads back to the recorded old tempo, and its own
    // inverse to where the score was when it was built.
    score.SetDefaultTempoDirect(ENF_DURATION_EIGHTH, 2, 70);
    // Building the inverse fixes both of its ends. It leads to the quarter at 100 that the atom
    // found when it was made, and it keeps the present eighth with two dots at 70 as the state its
    // own inverse returns to.
    std::unique_ptr<COperation> inverse(atom.CreateInverted());
    // An unrelated setting changed between building and executing the inverse must not stop it.
    score.SetTitle(CString("unchanged"));
    ASSERT_TRUE(inverse->Execute());
    ENF_DURATION duration{};
    int dots = 0, bpm = 0;
    score.GetDefaultTempo(duration, dots, bpm);
    EXPECT_EQ(std::make_tuple(duration, dots, bpm), std::make_tuple(ENF_DURATION_QUARTER, 0, 100));
    // Built after the inverse has run, when the score is back at 100. That it still leads to 70
    // shows that the old value was read when the inverse was created and not when it ran.
    std::unique_ptr<COperation> back(inverse->CreateInverted());
    ASSERT_TRUE(back->Execute());
    score.GetDefaultTempo(duration, dots, bpm);
    EXPECT_EQ(std::make_tuple(duration, dots, bpm), std::make_tuple(ENF_DURATION_EIGHTH, 2, 70));

    // The drum track names its part by id: a part that is gone leaves the track without one.
    CDrumPatternList patterns;
    patterns.Add(CString("Swing"), 0, 1);
    COpScoreDrumTrack drums(&score, patterns, s.second);
    ASSERT_TRUE(drums.Execute());
    EXPECT_EQ(score.GetDrumTrackPart(), s.second);
    // From here on the second part is gone and its pointer must not be followed. The atom still
    // holds the part's id, finds nothing under it, and yet succeeds and sets the patterns.
    score.DeletePart(1);
    ASSERT_TRUE(drums.Execute());
    EXPECT_EQ(score.GetDrumTrackPart(), nullptr);
    EXPECT_EQ(score.GetDrumPatternList(), patterns);
}

TEST(StructureScoreAtomsTest, DeletingASpanThatIsGoneIsRefusedAndRecordsNothing) {
    CScene s;
    CTrillChunkData* trill = CTrillChunkData::Create(&s.plain, s.M(0, 0), 0, s.M(1, 0), 4096);
    ASSERT_NE(trill, nullptr);
    // Both atoms are built while the trill exists, because its pointer and id are needed. Only
    // then is the trill deleted directly, so each atom meets a missing symbol when it is executed.
    auto* atom = new COpLongChunkDel(trill);
    // A raw deletion of an id that no symbol carries.
    unsigned ids[CScoreAtomOperation::kLevels] = {s.part->GetID(), 0, s.Row(0)->GetID(), 0, trill->GetID() + 1000};
    auto* unknown = new COpLongChunkDel(ids, CTrillChunkData::kTag, lcsNone, 0);
    COpLongChunkDel::DoIt(trill);
    // Taking off the 1000 added above gives the trill's real id, which confirms that the direct
    // deletion worked before the refusals are tested.
    ASSERT_EQ(s.Row(0)->FindLongChunkByID(ids[CScoreAtomOperation::plChunk] - 1000), nullptr);

    CScoreOperator& op = s.doc.m_operator;
    op.BeginOperation(IDS_PASTE);
    EXPECT_FALSE(op.ExecuteAtom(atom));
    EXPECT_FALSE(op.ExecuteAtom(unknown));
    op.FinishOperation();
    // No step, so no undo that could make an empty symbol appear.
    EXPECT_FALSE(s.doc.m_undo.CanUndo());
    // A refused deletion must not put anything into the row either; the list stays as empty as the
    // direct deletion left it.
    EXPECT_TRUE(s.Row(0)->GetLongChunks().empty());
}

// Every bar at its own place as its index, every row's slot at the bar's index holding the bar's measure.
void ExpectPlacesAndIndexes(CSystemManager* manager) {
    // The same measure is reached in two ways, through the row at the bar's index and through the
    // bar at the row's index. If places and indexes drift apart, the two answers differ. A failed
    // ASSERT ends this helper, not the test that called it.
    EXPECT_TRUE(manager->CheckStructure());
    for (int b = 0; b < manager->GetNumOfSystems(); ++b) {
        CSystem* bar = manager->GetSystemRef(static_cast<size_t>(b));
        ASSERT_NE(bar, nullptr) << b;
        EXPECT_EQ(bar->GetIndex(), b);
        for (int r = 0; r < manager->GetNumOfStaffs(); ++r)
            EXPECT_EQ(manager->GetStaffRef(r)->GetMeasureRef(b), bar->GetMeasureRef(static_cast<unsigned>(r))) << b;
    }
}

// Undoing an insertion of many bars takes them out one after another; their places close when the step ends.
TEST(StructureScoreAtomsTest, ManyBarsInsertedIntoTheMiddleOfMusicUndoAndRedoToTheSameBytes) {
    CAtomTestDocument doc;
    CSystemManager* manager = BuildMusicScore(doc.m_score, BenchmarkMusic(3, 40));
    const auto insert = [manager](CScoreOperator& op) {
        // The middle is worked out again for each bar: 40 / 2 = 20, then 41 / 2 = 20, then 42 / 2
        // = 21, up to 51 / 2 = 25. New bars thus land among earlier new ones as well as among
        // music, and 40 + 12 gives the 52 expected below.
        for (int i = 0; i < 12; ++i)
            ASSERT_NE(manager->InsertNewSystem(&op, static_cast<size_t>(manager->GetNumOfSystems() / 2), true),
                      nullptr);
    };
    EXPECT_TRUE(CheckEditRoundTrip(doc, insert));
    EXPECT_EQ(manager->GetNumOfSystems(), 52);
    ExpectPlacesAndIndexes(manager);
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(manager->GetNumOfSystems(), 40);
    ExpectPlacesAndIndexes(manager);
}

// A step whose removals of bars in two parts are interleaved with an insertion and a content change: each part's
// places are closed before anything but a removal runs.
TEST(StructureScoreAtomsTest, RemovalsMixedWithOtherAtomsInOneStepRoundTrip) {
    CAtomTestDocument doc;
    CSystemManager* first = BuildMusicScore(doc.m_score, 2, 12);
    CSystemManager* second = BuildMusicScore(doc.m_score, 2, 6);
    const auto edit = [&](CScoreOperator& op) {
        // While the edit is being recorded places close at once, so asking for place 5 twice
        // removes two neighbouring bars. The places used further down count on this as well.
        first->GetSystemRef(5)->Remove(&op);
        first->GetSystemRef(5)->Remove(&op);
        second->GetSystemRef(2)->Remove(&op);
        ASSERT_NE(first->InsertNewSystem(&op, 3, false), nullptr);
        EXPECT_TRUE(op.ExecuteAtom(new COpSystemResize(first->GetSystemRef(4), 2500)));
        first->GetSystemRef(8)->Remove(&op);
        first->GetSystemRef(0)->Remove(&op);
    };
    EXPECT_TRUE(CheckEditRoundTrip(doc, edit));
    // Four removals and one insertion turn 12 bars into 9; one removal turns the second part's 6
    // into 5.
    EXPECT_EQ(first->GetNumOfSystems(), 9);
    EXPECT_EQ(second->GetNumOfSystems(), 5);
    ExpectPlacesAndIndexes(first);
    ExpectPlacesAndIndexes(second);
    ASSERT_TRUE(doc.m_undo.Undo());
    ExpectPlacesAndIndexes(first);
    ExpectPlacesAndIndexes(second);
}

// While removals are deferred the other bars keep their indexes; closing renumbers them. A part that goes before
// its places are closed is forgotten.
TEST(StructureScoreAtomsTest, DeferredRemovalsKeepIndexesUntilTheirPlacesClose) {
    CScene s;
    CSystem* last = s.Bar(2);
    // The measures go before their bar, and from the last row up, so a removal cannot shift a
    // measure that is still to be visited. The static calls record nothing.
    const auto removeBar = [&s](int b) {
        CSystem* bar = s.Bar(b);
        for (int r = s.manager->GetNumOfStaffs() - 1; r >= 0; --r)
            COpMeasureDel::DoIt(bar->GetMeasureRef(static_cast<unsigned>(r)));
        COpSystemDel::DoIt(bar, false);
    };
    {
        // Removals made during the life of this object leave their places open. The explicit call
        // to CloseDeferredPlaces further down then closes them.
        const CSystemManager::CDeferredPlaces deferred;
        removeBar(1);
        EXPECT_EQ(last->GetIndex(), 2);
        // The place of the removed bar stays and is empty, so bar 2 is still found at 2, and the
        // rows keep their slots in step with it.
        EXPECT_EQ(s.Bar(1), nullptr);
        EXPECT_EQ(s.Row(0)->GetMeasureRef(2), last->GetMeasureRef(0));
        // The second part, gone before the places close.
        removeBar(0);
        // Gives the second part an open place as well, so that deleting this part afterwards
        // really tests that closing does not touch a part that is gone.
        CSystem* other = s.second->GetSystemManager()->GetSystemRef(0);
        COpMeasureDel::DoIt(other->GetMeasureRef(0));
        COpSystemDel::DoIt(other, false);
    }
    // Must stand between the removals and the closing; in any other order no open place would
    // belong to a deleted part.
    s.Score().DeletePart(1);
    CSystemManager::CloseDeferredPlaces();
    // Three bars less the two removed. The bar that kept index 2 during the deferral now moves to
    // place 0.
    ASSERT_EQ(s.manager->GetNumOfSystems(), 1);
    EXPECT_EQ(s.Bar(0), last);
    ExpectPlacesAndIndexes(s.manager);
    // Without a deferral a removal closes its place at once.
    ASSERT_NE(s.manager->InsertNewSystem(&s.plain, 0, false), nullptr);
    // The bar just inserted at 0 pushed the old one to 1. With no deferral active, its removal
    // moves the old bar back to 0 without a closing call.
    removeBar(0);
    EXPECT_EQ(s.Bar(0), last);
    ExpectPlacesAndIndexes(s.manager);
}

// Bars put in (and one taken out) one after another while places are deferred, at places before, at and after the
// ones before them, land where they land at once: the same bytes once the places are closed.
TEST(StructureScoreAtomsTest, BarsPutInWhilePlacesAreDeferredLandWhereTheyWouldAtOnce) {
    struct Step {
        int position; // -1: the bar at place 2 goes
        bool keepBarlineWithNext;
    };
    // The order matters, as each position refers to the bars left by the steps before it. Position
    // 40 lies past the end, repeated positions put a bar in front of one just inserted, and the
    // removal in the middle leaves an open place that later insertions must count correctly.
    const Step steps[] = {{1, true},  {1, false}, {2, true},   {0, true}, {5, false}, {3, true},  {3, true},
                          {40, true}, {4, false}, {-1, false}, {2, true}, {2, false}, {0, false}, {6, true}};
    const auto run = [&steps](CScene& s, bool deferred) {
        // Both runs count from the same number, so their bars and measures get the same ids;
        // otherwise the saved bytes could not be equal.
        unsigned id = 90000;
        for (const Step& step : steps) {
            // The scope is filled for the deferred run alone and ends with each step, also on the
            // continue. Deferral is thus entered anew each time, while the places left open wait
            // for the closing call after the loop.
            std::optional<CSystemManager::CDeferredPlaces> scope;
            if (deferred)
                scope.emplace();
            if (step.position < 0) {
                CSystem* bar = s.Bar(2);
                for (int r = s.manager->GetNumOfStaffs() - 1; r >= 0; --r)
                    COpMeasureDel::DoIt(bar->GetMeasureRef(static_cast<unsigned>(r)));
                COpSystemDel::DoIt(bar, false);
                continue;
            }
            // The increment is a statement of its own so that the order of the ids is fixed. The
            // first insertion uses 90001 for the bar, 90002 for the second id of the call, and
            // 90003 and 90004 for the measures of the two rows.
            const unsigned barId = ++id;
            ASSERT_TRUE(COpSystemIns::DoIt(s.part, barId, ++id, step.position, step.keepBarlineWithNext));
            // Found by id, because the position asked for is not always the place the bar gets: 40
            // ends up at the end.
            CSystem* bar = s.manager->FindSystemByID(barId);
            ASSERT_NE(bar, nullptr);
            // COpSystemIns makes a bar without measures here, so each row must get one before the
            // bar is complete.
            for (int r = 0; r < s.manager->GetNumOfStaffs(); ++r)
                ASSERT_TRUE(COpMeasureCreate::DoIt(s.Row(r), bar, ++id));
        }
        CSystemManager::CloseDeferredPlaces();
    };
    // Two scenes built the same way, so the one difference between the runs is when the places
    // close.
    CScene now;
    CScene deferred;
    run(now, false);
    run(deferred, true);
    // Thirteen of the fourteen steps insert a bar and one removes one, a gain of 12 on the three
    // bars of the scene.
    EXPECT_EQ(deferred.manager->GetNumOfSystems(), 3 + 12);
    ExpectPlacesAndIndexes(deferred.manager);
    EXPECT_EQ(SaveScoreBytes(deferred.Score()), SaveScoreBytes(now.Score()));
}

} // namespace structure_score_atoms_test
} // namespace nvtest
