// Pasting bar ranges: the clipboard's copy of a part (read back from the marked content of a source part, as the
// score clipboard makes it) pasted into a target part as one undo step, the clefs at the edges of an inserted
// range, the target rows found by instrument voice, and the paste map.
#include "Source/IO/ENFLoader.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/Operations/LongChunkAtoms.h"
#include "Source/Operations/SignatureAtoms.h"
#include "Source/Score/ArpeggioChunk.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/Score/DynamicSpanChunk.h"
#include "Source/Score/ExistanceMap.h"
#include "Source/Score/ExpressionChunk.h"
#include "Source/Score/GlissChunk.h"
#include "Source/Score/JumpChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/LongPedalChunk.h"
#include "Source/Score/LongTremoloChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/OssiaChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/SlurChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TempoChunks.h"
#include "Source/Score/TieChunk.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/TrillChunk.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/ClipboardData.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

namespace paste_test {

using namespace nv;
using nvtest::Bytes;
using nvtest::CAtomTestDocument;
using nvtest::CheckEditRoundTrip;

// A part with its document, and the direct (unrecorded) changes that set it up.
struct CScene {
    CScene(int rows, int bars) { part = doc.AddPart(rows, bars); }
    CSystemManager* Manager() const { return part->GetSystemManager(); }
    // The lookups in the tests go by position: bar first, row second, both from 0. A bar the
    // manager doesn't have gives null here instead of a call on a null system.
    CMeasure* M(int bar, int row = 0) const {
        CSystem* system = Manager()->GetSystemRef(static_cast<size_t>(bar));
        return system ? system->GetMeasureRef(static_cast<unsigned>(row)) : nullptr;
    }
    // The type is set after the insertion, and the manager works out the clefs in force once both
    // are done; tests that ask for the clef at a bar's beginning depend on that last step. A
    // failure is reported with EXPECT and not ASSERT, because ASSERT can't be used in a function
    // that returns a value.
    CClefChunk* Clef(int bar, int pos, ClefType type, int row = 0) {
        CClefChunk* clef = CClefChunk::InsertClef(&direct, M(bar, row), pos, direct.GetNewID());
        EXPECT_NE(clef, nullptr);
        if (clef)
            clef->SetClefType(&direct, type);
        Manager()->SetupClefsAndSignatures();
        return clef;
    }
    // ASSERT leaves this helper but not the test that called it, so a test goes on without its key
    // after a failure here.
    void Key(int bar, int count, unsigned char kind) {
        CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(&direct, direct.GetNewID(), M(bar));
        ASSERT_NE(key, nullptr);
        key->Set(&direct, count, kind, false);
        Manager()->SetupClefsAndSignatures();
    }
    // Builds the chord from the outside in: the vertical event at the position, a stem in slot 0
    // of it, then a note per pitch on the stem. Positions count units within the bar, 8192 to a
    // quarter and 32768 to a 4/4 bar. The duration isn't checked against the room left: one test
    // puts a whole chord at 20000.
    CStemChunk* Chord(int bar, int pos, ENF_DURATION duration, std::initializer_list<int> pitches, int row = 0) {
        CVerticalEventChunk* event = CVerticalEventChunk::Create(&direct, M(bar, row), pos);
        auto* stem = static_cast<CStemChunk*>(CStemChunk::Create(&direct, event, 0, duration));
        for (int pitch : pitches)
            CNoteChunk::Create(&direct, stem, pitch);
        return stem;
    }
    // The slot is the caller's choice here, while Chord uses slot 0. The row can't be chosen:
    // rests go into the first one.
    CRestChunk* Rest(int bar, int pos, ENF_DURATION duration, int slot) {
        CVerticalEventChunk* event = CVerticalEventChunk::Create(&direct, M(bar), pos);
        return CRestChunk::Create(&direct, event, slot, duration);
    }

    CAtomTestDocument doc;
    CPart* part = nullptr;
    // Shares the document's id generator, so objects set up directly and objects made later by a
    // recorded edit of this document take their ids from one sequence. It is declared after doc
    // because it keeps a pointer into it.
    CScoreOperator direct{nullptr, nullptr, &doc.m_IDGen};
};

// What the score clipboard holds after a copy: the marked content of the part written to a stream and read back
// into a part of a scratch document, connected, finished and given ids of the scratch document. Null when the
// stream does not read back.
CPart* CopyMarked(CPart& source, CAtomTestDocument& scratch) {
    // The marks have to be set on the source before this point; CopyAll does it with ToCopy. The
    // loader below reads straight from this saver, so the saver has to stay alive until the list
    // is loaded.
    CENFSaver saver{CString()};
    if (!source.Save(saver, true))
        return nullptr;
    CENFLoader loader(&saver, nullptr);
    CScoreObjectList list;
    if (!list.Load(loader))
        return nullptr;
    list.HierarchySort();
    // The search runs through the whole list without stopping, so with several parts in the stream
    // the last one would be taken.
    CPart* copy = nullptr;
    for (CScoreObject* object : list)
        if (object->GetTag() == CPart::kTag)
            copy = static_cast<CPart*>(object);
    if (!copy)
        return nullptr;
    // The score and manager come first, as the steps below work on the copy's manager. From
    // AddPart on the copy lives in the scratch score: callers keep the scratch document for as
    // long as they use the returned pointer and don't delete it themselves.
    copy->AssignScoreCreateManager(&scratch.m_score);
    scratch.m_score.AddPart(copy);
    // The map is built from the ids as they were read, and each object finds its partners through
    // it. It therefore has to be filled with the complete list before the first ConnectSelf.
    std::map<unsigned, CScoreObject*> ids;
    list.CreateMap(ids);
    for (CScoreObject* object : list)
        object->ConnectSelf(ids);
    // Barline numbers and clefs need the connected bars, and they are in place before the objects
    // get their finishing call.
    copy->GetSystemManager()->RenumberBarlines();
    copy->GetSystemManager()->SetupClefsAndSignatures();
    for (CScoreObject* object : list)
        object->OnFinishLoading();
    // Renumbering comes last: until the objects are connected, the ids from the stream are what
    // ties them together. The new ids come from the scratch generator and may equal ids in a
    // target document, so a paste must take its own from the target.
    CIDRecalculator renumber(&scratch.m_IDGen);
    renumber(list);
    return copy;
}

// The whole part copied.
CPart* CopyAll(CPart& source, CAtomTestDocument& scratch) {
    // The marks are taken off again whether or not the copy succeeded, so the source can be
    // compared or copied afterwards without marks left from this call.
    source.ToCopy(true);
    CPart* copy = CopyMarked(source, scratch);
    source.ToCopy(false);
    return copy;
}

// The options of a paste of whole bars, as the clipboard's system paste sets them.
ClipboardData BarPaste(bool insert) {
    // The voice map keeps its defaults, under which a row of voice 3 is pasted to a row of voice
    // 3. With insert the target grows by the copied bars; without it they replace the content of
    // bars already there.
    ClipboardData data;
    data.m_bInsert = insert;
    data.m_bWholeBars = true;
    return data;
}

// The ids of every object of the part, each once; false (with the id) when one repeats.
::testing::AssertionResult IdsUnique(CPart& part) {
    CScoreObjectList list;
    part.AddToList(list);
    std::set<unsigned> seen;
    // The set refuses a second insertion of the same id, which ends the check at the first repeat.
    for (CScoreObject* object : list)
        if (!seen.insert(object->GetID()).second)
            return ::testing::AssertionFailure() << "id " << object->GetID() << " is used twice";
    return ::testing::AssertionSuccess();
}

// The part's records with ids given afresh in the order of its objects: two parts that differ only in their ids
// write the same bytes.
Bytes BytesIdsAside(CPart& part) {
    // A copy works out every note's letter and alteration under its clef and key again; so does this, on both
    // sides, so that what is compared is the music and not how recently that was done.
    part.ToCopy(true);
    // What this saver collects is thrown away; the save is made for its effect on the notes of the
    // part.
    CENFSaver refresh{CString()};
    EXPECT_TRUE(part.Save(refresh, true));
    part.ToCopy(false);
    // A new document for each call starts its generator at the same point, so two parts with the
    // same objects in the same order get the same ids. The clone is not added to the score, hence
    // the unique_ptr; declared after the document, it is destroyed before it.
    CAtomTestDocument fresh;
    std::unique_ptr<CPart> clone(part.Clone(&fresh.m_score));
    EXPECT_NE(clone, nullptr);
    // The expectation above has already failed the test by now, so two empty results that compare
    // equal can't hide a failed clone.
    if (!clone)
        return {};
    CENFSaver saver{CString()};
    EXPECT_TRUE(clone->Save(saver, false));
    return nvtest::SavedBytes(saver);
}

// Counts the clefs that stand in the measure itself. A clef that is in force from an earlier bar
// isn't counted, so a measure can give 0 here and still have a beginning clef.
int ClefsIn(const CMeasure& measure) {
    int count = 0;
    for (CMeasureChunk* chunk = measure.GetFirstChunk(CClefChunk::kTag); chunk;
         chunk = measure.GetNextChunk(chunk, CClefChunk::kTag))
        ++count;
    return count;
}

// Three bars that begin with a treble clef and end with a bass clef, a note in each bar, copied to the clipboard;
// and a target of five bars that begins with a treble clef.
struct CClefPasteScene {
    // The bass clef stands in the middle of bar 2, at 16384 of 32768, so the range ends under
    // another clef than it began with. That makes both edges matter: the clef at the start equals
    // the target's, the one at the end differs from it.
    CClefPasteScene() {
        source.Clef(0, 0, ctTreble);
        source.Clef(2, 16384, ctBass);
        for (int bar = 0; bar < 3; ++bar)
            source.Chord(bar, 8192, ENF_DURATION_HALF, {0x88004});
        // The copy may be null. A constructor can't use ASSERT, so the check is left to Paste,
        // which then reports a failure instead of calling through null.
        clip = CopyAll(*source.part, scratch);
        target.Clef(0, 0, ctTreble);
    }
    // The copied bars pasted at bar `at` of the target (insert: before it; else over the bars from it), as one step
    // that undoes and redoes exactly.
    ::testing::AssertionResult Paste(bool insert, int at) {
        // Each test pastes once per scene, because the map keeps the first object recorded for an
        // id and would carry entries over into a second paste.
        if (!clip)
            return ::testing::AssertionFailure() << "nothing was copied";
        data = BarPaste(insert);
        return CheckEditRoundTrip(target.doc, [&](CScoreOperator& op) {
            clip->PasteCopyOfSelfToSystemManager(target.Manager(), at, &op, &map, &data);
        });
    }

    // The scratch document is a member because the clip lives in it and has to last until Paste is
    // called.
    CScene source{1, 3};
    CAtomTestDocument scratch;
    CPart* clip = nullptr;
    CScene target{1, 5};
    ClipboardData data;
    CPasteAssociationsMap map;
};

// Three bars go in before bar 2 of five: the pasted ones become bars 2 to 4 and the old bar 2
// becomes bar 5.
TEST(PasteTest, InsertedRangeNeitherRepeatsNorChangesTheClefsAroundIt) {
    CClefPasteScene scene;
    ASSERT_TRUE(scene.Paste(true, 2));
    const CScene& target = scene.target;

    ASSERT_EQ(target.Manager()->GetNumOfSystems(), 8);
    // The count and the clef in force are checked separately: no clef stands in the bar, yet it
    // still reads treble from the clef in bar 0 of the target.
    EXPECT_EQ(ClefsIn(*target.M(2)), 0) << "the pasted treble clef repeated the clef in force";
    ASSERT_NE(target.M(2)->GetBeginingClef(), nullptr);
    EXPECT_EQ(target.M(2)->GetBeginingClef()->GetClefType(), ctTreble);
    // The bass clef differs from the clef in force, so it is kept. It came from bar 2 of the
    // source, which is now bar 4.
    ASSERT_EQ(ClefsIn(*target.M(4)), 1);
    EXPECT_EQ(target.M(4)->GetEndingClef()->GetClefType(), ctBass);
    // Without a new treble clef at position 0, the old bars 2 to 4, now 5 to 7, would be read
    // under the pasted bass clef.
    ASSERT_EQ(ClefsIn(*target.M(5)), 1) << "the bar after the range gets the treble clef back";
    EXPECT_EQ(target.M(5)->GetBeginingClef()->GetClefType(), ctTreble);
    EXPECT_EQ(target.M(5)->GetBeginingClef()->GetLogicalPos(), 0);
    // The scratch document numbers its objects from 1 as the target does: a clef numbered by the clipboard's
    // generator would take an id the target already uses.
    EXPECT_TRUE(IdsUnique(*target.part));
}

// Written from bar 1, the three copied bars cover bars 1 to 3. Neither copied clef comes along:
// the treble would repeat the one in force, and the bass would change how bar 4 reads, which was
// not pasted over.
TEST(PasteTest, BarsWrittenOverKeepTheTargetClefs) {
    CClefPasteScene scene;
    ASSERT_TRUE(scene.Paste(false, 1));
    const CScene& target = scene.target;
    ASSERT_EQ(target.Manager()->GetNumOfSystems(), 5);
    for (int bar = 0; bar < 5; ++bar) {
        EXPECT_EQ(ClefsIn(*target.M(bar)), bar == 0 ? 1 : 0) << "bar " << bar;
        EXPECT_EQ(target.M(bar)->GetBeginingClef()->GetClefType(), ctTreble) << "bar " << bar;
    }
    // One chord per copied bar arrives, at both ends of the range, and bar 4 behind it stays
    // empty. This shows that the content was pasted although the clefs were left out.
    EXPECT_EQ(target.M(1)->GetNumVEs(), 1);
    EXPECT_EQ(target.M(3)->GetNumVEs(), 1);
    EXPECT_EQ(target.M(4)->GetNumVEs(), 0);
}

// The comparison at the end is of complete records, so content added to the source here is tested
// without an expectation of its own, as long as the part writes it.
TEST(PasteTest, CopyThenPasteIntoANewPartGivesTheSourceBars) {
    CScene source(1, 3);
    source.Clef(0, 0, ctTreble);
    source.Key(0, 2, CKeySignatureChunk::kSharps);
    CStemChunk* chord = source.Chord(0, 4096, ENF_DURATION_QUARTER, {0x88000, 0x88004, 0x88006});
    // Accidental and dot are changed after the chord is made, so the paste has to carry the state
    // of the notes and the stem and not just pitch and duration.
    chord->GetNotes().front()->ChangeAccidental(&source.direct, ACC_SHARP);
    chord->ChangeDots(&source.direct, 1, false);
    source.Rest(0, 20000, ENF_DURATION_EIGHTH, 0);
    source.Chord(1, 8192, ENF_DURATION_HALF, {0x88002});
    source.Rest(1, 24000, ENF_DURATION_QUARTER, 0);
    source.Clef(2, 16384, ctBass);
    source.Chord(2, 20000, ENF_DURATION_WHOLE, {0x88003});
    // Barlines are counted from the part's opening one, so index 1 is the line between the first
    // two bars and index 2, used for the jump below, the line between the second and third.
    nvtest::BarlinesOf(*source.Manager())[1]->SetPropertyDirect(bpType, btDouble);
    // The symbols that paste themselves with their own values.
    ASSERT_NE(CArpeggioChunk::InsertArpeggio(&source.direct, chord->GetVerticalEvent(), atNormal), nullptr);
    CDynaSymbolChunk* dynamic = CDynaSymbolChunk::Create(&source.direct, source.M(1), 3, 4000);
    ASSERT_NE(dynamic, nullptr);
    dynamic->ChangeVolume(&source.direct, 77);
    CExpressionChunk* expression = CExpressionChunk::Create(&source.direct, source.M(1), 12000);
    ASSERT_NE(expression, nullptr);
    expression->SetUncommonName(&source.direct, CString("dolce"));
    expression->CheckLen();
    CTempoSymbolChunk* tempo =
        CTempoSymbolChunk::Create(&source.direct, source.M(2), 2, 3000, source.direct.GetNewID());
    ASSERT_NE(tempo, nullptr);
    tempo->ChangeValue(&source.direct, 90);
    // The jump symbol has no helper here and is inserted by its atom, so an operation is opened
    // and finished around it.
    source.direct.BeginOperation(IDS_PASTE);
    source.direct.ExecuteAtom(
        new COpJumpSymbolIns(nvtest::BarlinesOf(*source.Manager())[2], source.direct.GetNewID(), rtDaCapoAlFine));
    source.direct.FinishOperation();
    CAtomTestDocument scratch;
    CPart* clip = CopyAll(*source.part, scratch);
    ASSERT_NE(clip, nullptr);

    CScene target(1, 1);
    ClipboardData data = BarPaste(true);
    CPasteAssociationsMap map;
    // The paste at bar 0 pushes the target's own bar to index 3, where it is removed. Both use the
    // same operator, so the undo has to bring back the one empty bar in a single step.
    ASSERT_TRUE(CheckEditRoundTrip(target.doc, [&](CScoreOperator& op) {
        clip->PasteCopyOfSelfToSystemManager(target.Manager(), 0, &op, &map, &data);
        // The new part's own empty bar, left after the pasted ones.
        target.Manager()->GetSystemRef(3)->Remove(&op);
    }));
    ASSERT_EQ(target.Manager()->GetNumOfSystems(), 3);
    // Source and target took their ids from different documents and in a different order. Their
    // saved bytes can't be compared directly, hence the detour through clones with fresh ids.
    const Bytes expected = BytesIdsAside(*source.part);
    const Bytes actual = BytesIdsAside(*target.part);
    EXPECT_EQ(expected, actual) << nvtest::DescribeDifference(expected, actual);
}

// Four symbols tie notes or places together: a beam, a tie, a slur and a hairpin. The last three
// checks of a symbol are alike: it exists, it is a new object on the target row, and its ends are
// the pasted notes or the target's measures.
TEST(PasteTest, SpanningSymbolsFollowThePastedNotesAndMeasures) {
    CScene source(1, 2);
    CStemChunk* first = source.Chord(0, 0, ENF_DURATION_EIGHTH, {0x88004});
    CStemChunk* second = source.Chord(0, 8192, ENF_DURATION_EIGHTH, {0x88005});
    CBeamChunkData* beam = CBeamChunkData::CreateBeam(&source.direct, source.Manager()->GetStaffRef(0));
    ASSERT_NE(beam, nullptr);
    beam->AssociateDirect(first);
    beam->AssociateDirect(second);
    // The half chord at 16384 ends with the bar at 32768, and its partner has the same pitch at
    // position 0 of the next bar, so the tie crosses the barline.
    CNoteChunk* from = source.Chord(0, 16384, ENF_DURATION_HALF, {0x88002})->GetNotes().front();
    CNoteChunk* to = source.Chord(1, 0, ENF_DURATION_HALF, {0x88002})->GetNotes().front();
    ASSERT_NE(from->TieWith(&source.direct, to, false), nullptr);
    // The right end lies one unit past the second chord at 8192, so that chord falls inside the
    // slur.
    const CSlurChunkData* slur = CSlurChunkData::Create(&source.direct, source.M(0), 0, source.M(0), 8193);
    ASSERT_NE(slur, nullptr);
    ASSERT_NE(CHairpinChunkData::Create(&source.direct, source.M(0), 16000, source.M(1), 10000, lcsCrescendo), nullptr);
    // Run once the symbols are all in place and before copying. The round trip below gets the same
    // call for the target as its last callback.
    source.Manager()->CheckLongSymbols();
    CAtomTestDocument scratch;
    CPart* clip = CopyAll(*source.part, scratch);
    ASSERT_NE(clip, nullptr);

    CScene target(1, 2);
    ClipboardData data = BarPaste(false);
    CPasteAssociationsMap map;
    ASSERT_TRUE(CheckEditRoundTrip(
        target.doc,
        [&](CScoreOperator& op) { clip->PasteCopyOfSelfToSystemManager(target.Manager(), 0, &op, &map, &data); }, {},
        [&] { target.Manager()->CheckLongSymbols(); }));

    const std::vector<CVerticalEventChunk*> bar0 = VerticalEvents(*target.M(0));
    const std::vector<CVerticalEventChunk*> bar1 = VerticalEvents(*target.M(1));
    // The chords at 0, 8192 and 16384 in the first bar and the one in the second; the indexes used
    // below follow this order.
    ASSERT_EQ(bar0.size(), 3u);
    ASSERT_EQ(bar1.size(), 1u);
    const CBeamChunkData* pastedBeam = bar0[0]->GetStem(0)->GetBeam();
    ASSERT_NE(pastedBeam, nullptr);
    // The pasted stems need a beam of their own. One shared with the source would join two
    // documents.
    EXPECT_NE(pastedBeam, beam);
    EXPECT_EQ(pastedBeam, bar0[1]->GetStem(0)->GetBeam());
    EXPECT_EQ(pastedBeam->GetNumStems(), 2);
    const auto* tiedFrom = static_cast<CNoteChunk*>(bar0[2]->GetStem(0)->GetFirstNote());
    const auto* tiedTo = static_cast<CNoteChunk*>(bar1[0]->GetStem(0)->GetFirstNote());
    ASSERT_NE(tiedFrom->GetTie(1), nullptr);
    EXPECT_EQ(tiedFrom->GetTie(1)->GetEndNote(), tiedTo);
    const CStaff* row = target.Manager()->GetStaffRef(0);
    // Beam, tie, slur and hairpin, once each. A higher count would mean that the paste made one of
    // them twice, for instance once from each end.
    ASSERT_EQ(row->GetLongChunks().size(), 4u);
    const CLongChunkData* pastedSlur = row->GetFirstLongChunk(CSlurChunkData::kTag);
    ASSERT_NE(pastedSlur, nullptr);
    ASSERT_NE(pastedSlur->GetRightEnd(), nullptr);
    EXPECT_EQ(pastedSlur->GetLeftEnd()->GetParentMeasure(), target.M(0));
    // Measured against the source's slur and not the numbers given to Create, so the check holds
    // wherever Create put the ends.
    EXPECT_EQ(pastedSlur->GetLeftEnd()->GetLogicalPos(), slur->GetLeftEnd()->GetLogicalPos());
    EXPECT_EQ(pastedSlur->GetRightEnd()->GetLogicalPos(), slur->GetRightEnd()->GetLogicalPos());
    const CLongChunkData* hairpin = row->GetFirstLongChunk(CHairpinChunkData::kTag);
    ASSERT_NE(hairpin, nullptr);
    ASSERT_NE(hairpin->GetRightEnd(), nullptr);
    EXPECT_EQ(hairpin->GetLongChunkSubType(), lcsCrescendo);
    EXPECT_EQ(hairpin->GetLeftEnd()->GetParentMeasure(), target.M(0));
    EXPECT_EQ(hairpin->GetRightEnd()->GetParentMeasure(), target.M(1));
    EXPECT_EQ(hairpin->GetRightEnd()->GetLogicalPos(), 10000);
}

TEST(PasteTest, RowsAreFoundByVoiceInOrder) {
    // The clipboard bar has two rows of voice 3; the target bar one row of voice 3 under a row of voice 0.
    CScene source(2, 2);
    // Both rows get the same voice but chords in both bars, so that the choice of the target row
    // is made more than once for each of them.
    for (int row = 0; row < 2; ++row) {
        source.Manager()->GetStaffRef(row)->SetTemplateIndexDirect(3);
        for (int bar = 0; bar < 2; ++bar)
            source.Chord(bar, 0, ENF_DURATION_WHOLE, {0x88000 + row}, row);
    }
    CAtomTestDocument scratch;
    CPart* clip = CopyAll(*source.part, scratch);
    ASSERT_NE(clip, nullptr);

    CScene target(2, 2);
    // Row 0 keeps voice 0 and must not receive anything. Row 1 is the one partner available, for
    // two copied rows that ask for it.
    target.Manager()->GetStaffRef(1)->SetTemplateIndexDirect(3);
    ClipboardData data = BarPaste(false);
    CPasteAssociationsMap map;
    ASSERT_TRUE(CheckEditRoundTrip(target.doc, [&](CScoreOperator& op) {
        clip->PasteCopyOfSelfToSystemManager(target.Manager(), 0, &op, &map, &data);
    }));
    // The first copied row takes row 1. The second finds voice 3 in use and gets a new row 2 while
    // the first bar is pasted; for the second bar that row has to be found again, or there would
    // be four.
    ASSERT_EQ(target.Manager()->GetNumOfStaffs(), 3) << "the second row of voice 3 is appended once";
    EXPECT_EQ(target.Manager()->GetStaffRef(2)->GetTemplateIndex(), 3);
    for (int bar = 0; bar < 2; ++bar) {
        EXPECT_EQ(target.M(bar, 0)->GetNumVEs(), 0) << "bar " << bar;
        EXPECT_EQ(target.M(bar, 1)->GetNumVEs(), 1) << "bar " << bar;
        EXPECT_EQ(target.M(bar, 2)->GetNumVEs(), 1) << "bar " << bar;
    }
}

TEST(PasteTest, VoicesOutsideTheTablesFindNoRow) {
    struct Case {
        int sourceVoice;
        int mapped; // the voice map's entry for source voice 0
    };
    // A row's own voice can't leave the table (the row refuses such an index, and a loaded one is put back to
    // 0), so only the map's entries are tried here.
    for (const Case& c : {Case{0, -1}, Case{0, ClipboardData::kVoiceCount}}) {
        CScene source(1, 1);
        CStaff* row = source.Manager()->GetStaffRef(0);
        row->SetTemplateIndexDirect(c.sourceVoice);
        CScene target(1, 1);
        ClipboardData data;
        // The search could add a row for a voice it doesn't find, so it runs inside an open
        // operation. With an entry outside the table it must give null and leave the row count at
        // 1.
        data.m_VoiceMap[0] = c.mapped;
        CSystem* bar = target.Manager()->GetSystemRef(0);
        target.doc.m_operator.BeginOperation(IDS_PASTE);
        EXPECT_EQ(bar->FindCreateMeasureForInstrument(row, &target.doc.m_operator, data.m_VoiceMap, data.m_VoiceUse),
                  nullptr)
            << "source voice " << c.sourceVoice << ", mapped to " << c.mapped;
        target.doc.m_operator.FinishOperation();
        EXPECT_EQ(target.Manager()->GetNumOfStaffs(), 1);
        // Both bad entries come back as the same -1, so a caller of MapVoice needs one test and
        // not a range check.
        EXPECT_EQ(data.MapVoice(c.sourceVoice), -1);
    }
}

// The map leads from the id of a copied object to what it became. For measures it also needs the
// position, because a measure pasted at an offset can be spread over several target measures.
TEST(PasteTest, AssociationMapKeepsTheFirstObjectAndFindsMeasuresByPosition) {
    CScene scene(1, 3);
    CPasteAssociationsMap map;
    map.insert(7, scene.part);
    map.insert(7, scene.Manager()->GetStaffRef(0));
    map.insert(8, scene.M(0));
    EXPECT_EQ(map.find(7), scene.part) << "the first object recorded for an id wins";
    EXPECT_EQ(map.find(8), nullptr) << "measures are kept apart";

    // Each entry says from which position of copied measure 5 on a target measure applies. The
    // second insertion at 25536 is a duplicate and must not replace the first.
    map.insertMeasure(5, 0, scene.M(0));
    map.insertMeasure(5, 25536, scene.M(1));
    map.insertMeasure(5, 25536, scene.M(2));
    struct Case {
        unsigned id;
        int position;
        CMeasure* expected;
    };
    // The entry with the greatest position not above the one asked for is taken: 25535 still
    // belongs to M(0), 25536 and 40000 to M(1). A position before the first entry, or an unknown
    // id, gives null.
    for (const Case& c : {Case{5, 0, scene.M(0)}, Case{5, 25535, scene.M(0)}, Case{5, 25536, scene.M(1)},
                          Case{5, 40000, scene.M(1)}, Case{5, -1, nullptr}, Case{6, 0, nullptr}})
        EXPECT_EQ(map.findMeasure(c.id, c.position), c.expected) << c.id << " at " << c.position;
    map.clear();
    EXPECT_EQ(map.findMeasure(5, 0), nullptr);
}

// Position 0 of the copied measure lands at 40000, counted from the start of the target's bar 0.
// With bars of 32768 units that is inside bar 1, so bar 0 receives nothing.
TEST(PasteTest, MeasurePastedAtAnOffsetLandsInTheFollowingMeasures) {
    CScene source(1, 1);
    source.Chord(0, 8000, ENF_DURATION_QUARTER, {0x88004});
    CAtomTestDocument scratch;
    CPart* clip = CopyAll(*source.part, scratch);
    ASSERT_NE(clip, nullptr);
    // The measure is taken from the clip and not from the source, so the ids recorded in the map
    // are those of the scratch document.
    CMeasure* copied = clip->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);

    CScene target(1, 3);
    CPasteAssociationsMap map;
    ClipboardData data;
    ASSERT_TRUE(CheckEditRoundTrip(
        target.doc, [&](CScoreOperator& op) { copied->PasteCopyOfSelf(target.M(0), &op, &map, &data, 40000); }));
    EXPECT_EQ(target.M(0)->GetNumVEs(), 0);
    ASSERT_EQ(target.M(1)->GetNumVEs(), 1);
    // The chord goes to 48000, which is 15232 in bar 1.
    EXPECT_EQ(target.M(1)->GetFirstChunk(CVerticalEventChunk::kTag)->GetLogicalPos(), 8000 + 40000 - 32768);
    // The start of the copied measure maps to bar 1. Bar 2 starts at 65536, which is 65536 - 40000
    // = 25536 in the copied measure, and from there on the map gives bar 2.
    EXPECT_EQ(map.findMeasure(copied->GetID(), 0), target.M(1));
    EXPECT_EQ(map.findMeasure(copied->GetID(), 25536), target.M(2));
    // The row is recorded by the measure paste too, although no row was pasted as such.
    EXPECT_EQ(map.find(copied->GetStaff()->GetID()), target.Manager()->GetStaffRef(0));
}

TEST(PasteTest, CopyingOneVoiceTakesItsClefsAndSignatures) {
    CScene s(1, 1);
    CClefChunk* clef = s.Clef(0, 0, ctBass);
    s.Key(0, 1, CKeySignatureChunk::kSharps);
    // Both voices hang on one vertical event: the lower stem in slot 0, the upper in slot 1.
    CVerticalEventChunk* event = CVerticalEventChunk::Create(&s.direct, s.M(0), 0);
    CDurationChunk* lower = CStemChunk::Create(&s.direct, event, 0, ENF_DURATION_QUARTER);
    CDurationChunk* upper = CStemChunk::Create(&s.direct, event, 1, ENF_DURATION_QUARTER);
    // The whole part is marked first. Without this, the lower stem would be unmarked from the
    // start and the check on it would prove nothing.
    s.part->ToCopy(true);
    s.Manager()->GetStaffRef(0)->ToCopyVoice(1, true);
    EXPECT_TRUE(upper->IsToCopy());
    EXPECT_FALSE(lower->IsToCopy()) << "the other voices are unmarked";
    // The event holds both voices and has to stay marked, as the copied stem needs it.
    EXPECT_TRUE(event->IsToCopy());
    EXPECT_TRUE(clef->IsToCopy());
    EXPECT_TRUE(s.M(0)->GetKeySignature()->IsToCopy());
    EXPECT_TRUE(s.Manager()->GetSystemRef(0)->GetTimeSignature()->IsToCopy());
}

TEST(PasteTest, BarSelectionAndHighlightCoverItsMeasuresAndTimeSignature) {
    CScene s(2, 2);
    // The chord stands in the second row, so the bar has to look beyond its first measure to find
    // the selection.
    CStemChunk* stem = s.Chord(1, 0, ENF_DURATION_QUARTER, {0x88004}, 1);
    CSystem* second = s.Manager()->GetSystemRef(1);
    EXPECT_FALSE(second->HasSelected(0));
    stem->Select();
    EXPECT_TRUE(second->HasSelected(0));
    EXPECT_EQ(second->CalculateNumVEsWithSelection(), 1);
    // The chord is unselected again so that the next answer can come from the time signature
    // alone.
    stem->Unselect();
    second->GetTimeSignature()->Select();
    EXPECT_TRUE(second->HasSelected(0)) << "the time signature counts as the bar's";
    // The signature started at the first bar, and the second is just part of its run. Clearing the
    // second bar still unselects it.
    second->ClearSelection();
    EXPECT_FALSE(second->HasSelected(0));
    EXPECT_FALSE(second->GetTimeSignature()->IsSelected());

    // Two bars have three barlines: 0 opens the part, 1 is shared, 2 closes it. All are
    // highlighted to see which of them a bar clears.
    const std::vector<CBarlineChunk*> barlines = nvtest::BarlinesOf(*s.Manager());
    for (CBarlineChunk* barline : barlines)
        barline->Highlight();
    second->UnhighlightAll();
    EXPECT_TRUE(barlines[1]->IsHighlighted()) << "the second bar's begin barline is the first bar's end barline";
    EXPECT_FALSE(barlines[2]->IsHighlighted());
    // The first bar clears its end barline and, with no bar before it to own it, the opening one
    // as well. Clearing the bars one after the other therefore reaches each barline.
    s.Manager()->GetSystemRef(0)->UnhighlightAll();
    EXPECT_FALSE(barlines[0]->IsHighlighted());
    EXPECT_FALSE(barlines[1]->IsHighlighted());

    // A map per bar, so that what the first bar adds can't be taken for content of the second.
    CExistanceMap first;
    CExistanceMap later;
    s.Manager()->GetSystemRef(0)->FillExistance(first);
    second->FillExistance(later);
    EXPECT_EQ(first.GetCount(CTimeSignatureChunk::kTag), 1) << "the first bar starts the time signature";
    EXPECT_EQ(later.GetCount(CTimeSignatureChunk::kTag), 0);
    EXPECT_EQ(later.GetCount(CVerticalEventChunk::kTag), 1);
}

// Rows are paired by their clefs: treble meets treble, while percussion and bass find no partner.
// That gives three rows on both sides, and the three bars of the second part follow the two of the
// first.
TEST(PasteTest, MergedPartsPairRowsOfOneKindAndMeetAtOneBarline) {
    CScene mine(2, 2);
    mine.Clef(0, 0, ctTreble, 0);
    mine.Clef(0, 0, ctPercussion, 1);
    CScene theirs(2, 3);
    theirs.Clef(0, 0, ctTreble, 0);
    theirs.Clef(0, 0, ctBass, 1);
    theirs.Chord(0, 0, ENF_DURATION_WHOLE, {0x88004}, 1);
    // Marks the opening barline of the part to be appended. That line disappears at the join, so
    // its number shows whether its data went over to the line that stays.
    nvtest::BarlinesOf(*theirs.Manager())[0]->SetAltRepeatNumDirect(1);
    CStaff* treble = mine.Manager()->GetStaffRef(0);
    CStaff* percussion = mine.Manager()->GetStaffRef(1);
    CBarlineChunk* seam = mine.Manager()->GetSystemRef(1)->GetEndBarline();

    mine.Manager()->AddDataFromSystemManager(theirs.Manager(), false);

    ASSERT_EQ(mine.Manager()->GetNumOfStaffs(), 3);
    ASSERT_EQ(mine.Manager()->GetNumOfSystems(), 5);
    // The rows are compared as pointers: the merge has to extend the first part's rows in place
    // and not put new ones there.
    EXPECT_EQ(mine.Manager()->GetStaffRef(0), treble);
    EXPECT_EQ(mine.Manager()->GetStaffRef(1), percussion) << "percussion and bass rows differ: each gets a partner";
    EXPECT_TRUE(mine.Manager()->CheckStructure());
    // Bar 0 of the appended part is now bar 2. Its chord from row 1 is looked for in row 2, and
    // row 1, the percussion row, must be empty in that bar.
    EXPECT_EQ(mine.M(2, 2)->GetNumVEs(), 1) << "the bass row's content lands on the new bottom row";
    EXPECT_EQ(mine.M(2, 1)->GetNumVEs(), 0);
    EXPECT_EQ(theirs.Manager()->GetNumOfStaffs(), 3) << "the other part got an empty row for the percussion row";
    // The bars were moved and not copied, so the other part has none left.
    EXPECT_EQ(theirs.Manager()->GetNumOfSystems(), 0);

    CSystem* joined = mine.Manager()->GetSystemRef(2);
    // Two bars that meet share one barline object. It is the first part's last line, which keeps
    // its identity while the other part's opening line goes.
    EXPECT_EQ(joined->GetBeginBarline(), seam);
    EXPECT_EQ(mine.Manager()->GetSystemRef(1)->GetEndBarline(), seam);
    EXPECT_EQ(seam->GetAltRepeatMask(), 1u) << "the seam carries the data of the appended part's opening barline";
    // Numbers run on across the join without a gap or a restart, counted from the first bar's own
    // number.
    for (int bar = 1; bar < 5; ++bar)
        EXPECT_EQ(mine.Manager()->GetSystemRef(static_cast<size_t>(bar))->GetNumber(),
                  mine.Manager()->GetSystemRef(0)->GetNumber() + bar);
}

// --- spanning symbols that rebuild themselves on the target row ---

// Four quarter chords in each of the first two bars of a one-row part of three bars; stems[bar][beat].
struct CSpanScene : CScene {
    // The chords stand at 0, 8192, 16384 and 24576, with a pitch one step apart per beat, so each
    // can be told from its neighbours. The third bar stays empty; the pedal line ends there.
    CSpanScene() : CScene(1, 3) {
        for (int bar = 0; bar < 2; ++bar)
            for (int beat = 0; beat < 4; ++beat)
                stems[bar][beat] = Chord(bar, beat * 8192, ENF_DURATION_QUARTER, {0x88002 + beat});
    }
    CStaff* Row() const { return Manager()->GetStaffRef(0); }
    CNoteChunk* Note(int bar, int beat) const { return stems[bar][beat]->GetNotes().front(); }
    CStemChunk* stems[2][4] = {};
};

// The stems of the pasted part's bar, in order: what the pasted chords became.
std::vector<CDurationChunk*> StemsOf(const CMeasure& measure) {
    // Takes slot 0 of each event, which is where Chord puts its stem. The index in the result is
    // the beat as long as the bar holds nothing but the pasted chords.
    std::vector<CDurationChunk*> stems;
    for (CVerticalEventChunk* event : VerticalEvents(measure))
        stems.push_back(event->GetStem(0));
    return stems;
}

// One kind of spanning symbol: how the source gets it, and how its copy must sit in the target, whose first
// pasted bar is `first` (the source's bar 0).
struct CSpanCase {
    const char* name;
    unsigned tag;
    // Both functions return nothing so that they can use ASSERT. A failed ASSERT leaves just the
    // function and not the test, which goes on with its next statement.
    std::function<void(CSpanScene&)> make;
    // Measures are given relative to `first`, so the same check serves a paste at bar 0 and one at
    // bar 1.
    std::function<void(const CLongChunkData&, CScene&, int first)> check;
};

std::vector<CSpanCase> SpanCases() {
    return {
        {"tuplet", CTupletChunkData::kTag,
         [](CSpanScene& s) {
             // From 8000 to 20000 the tuplet takes in the chords at 8192 and 16384, the beats 1
             // and 2. The ends lie off the chords on purpose of the check below, which tells
             // positions and stems apart.
             CTupletChunkData* tuplet = CTupletChunkData::Create(&s.direct, s.M(0), 8000, s.M(0), 20000);
             ASSERT_NE(tuplet, nullptr);
             ASSERT_TRUE(tuplet->SetData(5, 4, "5"));
             tuplet->SetVoiceDirect(0);
             tuplet->SetParamDirect(CTupletChunkData::tpLeftPosition, 0x08801500);
             tuplet->SetParamDirect(CTupletChunkData::tpRightPosition, 0x08801700);
         },
         [](const CLongChunkData& data, CScene& t, int first) {
             const auto& tuplet = static_cast<const CTupletChunkData&>(data);
             ASSERT_NE(tuplet.GetRightEnd(), nullptr);
             EXPECT_EQ(tuplet.GetLeftEnd()->GetParentMeasure(), t.M(first));
             EXPECT_EQ(tuplet.GetRightEnd()->GetParentMeasure(), t.M(first));
             EXPECT_EQ(tuplet.GetLeftEnd()->GetLogicalPos(), 8000);
             EXPECT_EQ(tuplet.GetRightEnd()->GetLogicalPos(), 20000);
             // SetData(5, 4) reads back as the ratio 4, 5: the two numbers change places.
             EXPECT_EQ(tuplet.GetRatio(), (CTupletChunkData::Ratio{4, 5}));
             EXPECT_EQ(tuplet.GetText(), "5");
             EXPECT_EQ(tuplet.GetParam(CTupletChunkData::tpRightPosition), 0x08801700);
             const std::vector<CDurationChunk*> stems = StemsOf(*t.M(first));
             ASSERT_EQ(stems.size(), 4u);
             EXPECT_EQ(tuplet.GetStems(), (std::vector<CDurationChunk*>{stems[1], stems[2]}));
         }},
        {"trill", CTrillChunkData::kTag,
         [](CSpanScene& s) {
             // Starts after beat 2 of the first bar and ends after beat 1 of the second. That
             // covers the chord at 24576 and the ones at 0 and 8192 of the next bar, three stems
             // across a barline.
             CTrillChunkData* trill = CTrillChunkData::Create(&s.direct, s.M(0), 20000, s.M(1), 10000);
             ASSERT_NE(trill, nullptr);
             trill->SetAccidentalDirect(2);
             trill->SetValue(12);
             trill->SetBasePitchExDirect(0x08801300);
             trill->SetVoiceDirect(-1);
         },
         [](const CLongChunkData& data, CScene& t, int first) {
             const auto& trill = static_cast<const CTrillChunkData&>(data);
             ASSERT_NE(trill.GetRightEnd(), nullptr);
             EXPECT_EQ(trill.GetLeftEnd()->GetParentMeasure(), t.M(first));
             EXPECT_EQ(trill.GetRightEnd()->GetParentMeasure(), t.M(first + 1));
             EXPECT_EQ(trill.GetAccidental(), 2);
             EXPECT_EQ(trill.GetValue(), 12);
             EXPECT_EQ(trill.GetBasePitchEx(), 0x08801300);
             // The voice is -1, outside the slots used for stems, and has to come through
             // unchanged and not be put to 0.
             EXPECT_EQ(trill.GetVoice(), -1);
             const std::vector<CDurationChunk*> bar = StemsOf(*t.M(first));
             const std::vector<CDurationChunk*> next = StemsOf(*t.M(first + 1));
             ASSERT_EQ(bar.size(), 4u);
             ASSERT_EQ(next.size(), 4u);
             const std::vector<CStemChunk*> expected{static_cast<CStemChunk*>(bar[3]),
                                                     static_cast<CStemChunk*>(next[0]),
                                                     static_cast<CStemChunk*>(next[1])};
             EXPECT_EQ(trill.GetStems(), expected);
         }},
        {"long tremolo", CLongTremoloChunkData::kTag,
         [](CSpanScene& s) {
             // Joins the last chord of one bar to the first of the next, so the two stems are
             // found through different target measures.
             CLongTremoloChunkData* tremolo =
                 CLongTremoloChunkData::CreateTremolo(&s.direct, s.stems[0][3], s.stems[1][0]);
             ASSERT_NE(tremolo, nullptr);
             tremolo->SetNumDirect(3);
         },
         [](const CLongChunkData& data, CScene& t, int first) {
             const auto& tremolo = static_cast<const CLongTremoloChunkData&>(data);
             const std::vector<CDurationChunk*> bar = StemsOf(*t.M(first));
             const std::vector<CDurationChunk*> next = StemsOf(*t.M(first + 1));
             ASSERT_EQ(bar.size(), 4u);
             ASSERT_EQ(next.size(), 4u);
             EXPECT_EQ(tremolo.GetFirstStem(), bar[3]);
             EXPECT_EQ(tremolo.GetLastStem(), next[0]);
             // The link has to hold in both directions: the tremolo knows its stems, and the
             // pasted stem points back to this tremolo and not to the one copied.
             EXPECT_EQ(static_cast<CStemChunk*>(next[0])->GetLongTremolo(), &tremolo);
             EXPECT_EQ(tremolo.GetStrokes(), 3);
         }},
        {"pedal line", CLongPedalChunkData::kTag,
         [](CSpanScene& s) {
             // Runs over three bars with a step between the ends. The ends count as steps
             // themselves, which makes the three found below: 1000, 5000 and 30000, one per bar.
             CLongPedalChunkData* line = CLongPedalChunkData::CreateLongPedal(
                 &s.direct, CLongPedalChunkData::kBracketKind, s.M(0), 1000, s.M(2), 30000);
             ASSERT_NE(line, nullptr);
             ASSERT_NE(CLongPedalStepChunk::Create(&s.direct, s.M(1), 5000, line), nullptr);
             line->SetBasePitchExDirect(0x087FF400);
             line->SetKindValueDirect(1024);
         },
         [](const CLongChunkData& data, CScene& t, int first) {
             const auto& line = static_cast<const CLongPedalChunkData&>(data);
             EXPECT_EQ(line.GetLongChunkSubType(), CLongPedalChunkData::kBracketKind) << "a plain bracket stays plain";
             EXPECT_EQ(line.GetBasePitchEx(), 0x087FF400);
             EXPECT_EQ(line.GetKindValue(), 1024);
             ASSERT_EQ(line.GetSteps().size(), 3u);
             const int positions[] = {1000, 5000, 30000};
             for (int k = 0; k < 3; ++k) {
                 EXPECT_EQ(line.GetSteps()[k]->GetParentMeasure(), t.M(first + k)) << "step " << k;
                 EXPECT_EQ(line.GetSteps()[k]->GetLogicalPos(), positions[k]) << "step " << k;
             }
         }},
        {"glissando", CGlissChunkData::kTag,
         [](CSpanScene& s) {
             // Made by the atom's static function, which works on the row without an operator, and
             // then joined to its notes by hand. The order matters: the note associated first
             // becomes the start, the second the end.
             auto* gliss = static_cast<CGlissChunkData*>(
                 COpLongChunkCreate::DoIt(s.Row(), CGlissChunkData::kTag, s.direct.GetNewID(), lcsNone));
             ASSERT_NE(gliss, nullptr);
             gliss->AssociateDirect(s.Note(0, 1));
             gliss->AssociateDirect(s.Note(1, 2));
         },
         [](const CLongChunkData& data, CScene& t, int first) {
             const auto& gliss = static_cast<const CGlissChunkData&>(data);
             const std::vector<CDurationChunk*> bar = StemsOf(*t.M(first));
             const std::vector<CDurationChunk*> next = StemsOf(*t.M(first + 1));
             ASSERT_EQ(bar.size(), 4u);
             ASSERT_EQ(next.size(), 4u);
             EXPECT_EQ(gliss.GetStartNote(), static_cast<CStemChunk*>(bar[1])->GetNotes().front());
             EXPECT_EQ(gliss.GetEndNote(), static_cast<CStemChunk*>(next[2])->GetNotes().front());
             // The end note is asked for its glissando as well, so that a symbol known to just one
             // side would be noticed.
             EXPECT_EQ(gliss.GetEndNote()->GetGlissando(true), &gliss);
         }},
    };
}

TEST(PasteTest, EachSpanningSymbolPastesOntoThePastedNotesAndMeasures) {
    for (const CSpanCase& c : SpanCases()) {
        SCOPED_TRACE(c.name);
        CSpanScene source;
        c.make(source);
        source.Manager()->CheckLongSymbols();
        CAtomTestDocument scratch;
        CPart* clip = CopyAll(*source.part, scratch);
        ASSERT_NE(clip, nullptr);
        // Guards the rest of the pass. A symbol that its maker failed to create, or that the copy
        // lost, stops the test here and isn't blamed on the paste.
        ASSERT_NE(clip->GetSystemManager()->GetStaffRef(0)->GetFirstLongChunk(c.tag), nullptr);

        // Inserted into a new part: the same bars as the source, ids aside.
        CScene fresh(1, 1);
        // The new part's one bar is pushed to index 3 by the three pasted ones and removed in the
        // same step, which leaves three bars to compare with the source.
        ClipboardData insert = BarPaste(true);
        CPasteAssociationsMap insertMap;
        ASSERT_TRUE(CheckEditRoundTrip(
            fresh.doc,
            [&](CScoreOperator& op) {
                clip->PasteCopyOfSelfToSystemManager(fresh.Manager(), 0, &op, &insertMap, &insert);
                fresh.Manager()->GetSystemRef(3)->Remove(&op);
            },
            {}, [&] { fresh.Manager()->CheckLongSymbols(); }));
        const CLongChunkData* inserted = fresh.Manager()->GetStaffRef(0)->GetFirstLongChunk(c.tag);
        ASSERT_NE(inserted, nullptr);
        c.check(*inserted, fresh, 0);
        // Catches what the checks of the table don't ask for, such as the tuplet's left position,
        // and also anything left over in the new part.
        const Bytes expected = BytesIdsAside(*source.part);
        const Bytes actual = BytesIdsAside(*fresh.part);
        EXPECT_EQ(expected, actual) << nvtest::DescribeDifference(expected, actual);

        // Written over the bars of a longer part from its second bar on.
        CScene over(1, 4);
        ClipboardData write = BarPaste(false);
        // The second paste needs a map of its own. The first one leads to objects of the other
        // target, and the first entry for an id is the one that stays.
        CPasteAssociationsMap writeMap;
        ASSERT_TRUE(CheckEditRoundTrip(
            over.doc,
            [&](CScoreOperator& op) {
                clip->PasteCopyOfSelfToSystemManager(over.Manager(), 1, &op, &writeMap, &write);
            },
            {}, [&] { over.Manager()->CheckLongSymbols(); }));
        // Three bars written from bar 1 fill bars 1 to 3 of four exactly, so no bar may be added.
        ASSERT_EQ(over.Manager()->GetNumOfSystems(), 4);
        const CStaff* row = over.Manager()->GetStaffRef(0);
        ASSERT_EQ(row->GetLongChunks().size(), 1u);
        c.check(*row->GetFirstLongChunk(c.tag), over, 1);
        EXPECT_TRUE(IdsUnique(*over.part));
    }
}

TEST(PasteTest, SymbolsWhoseEndsWereNotCopiedLeaveNothingBehind) {
    // The copy lost what its second and third bars held, as a copy cut off after the first bar does: the trill,
    // tremolo, glissando and pedal line end there, the tuplet lies wholly inside the first bar.
    CSpanScene source;
    // The five symbols share one row here, while the test above gives each a scene of its own.
    for (const CSpanCase& c : SpanCases())
        c.make(source);
    source.Manager()->CheckLongSymbols();
    CAtomTestDocument scratch;
    CPart* clip = CopyAll(*source.part, scratch);
    ASSERT_NE(clip, nullptr);
    for (size_t bar : {1u, 2u}) {
        CMeasure* cut = clip->GetSystemManager()->GetSystemRef(bar)->GetMeasureRef(0);
        // Tag 0 stands for chunks of every kind. The first chunk is fetched anew in each round
        // because the one before has been removed; the ASSERT ends the loop if a removal fails,
        // which would otherwise return the same chunk for ever.
        while (CMeasureChunk* chunk = cut->GetFirstChunk(0))
            ASSERT_TRUE(chunk->RemoveSelfFromMeasure(cut, true, nullptr));
    }
    // Emptying the measures leaves the symbols themselves listed on the copied row. The paste
    // therefore meets five symbols, four of which have lost an end.
    ASSERT_EQ(clip->GetSystemManager()->GetStaffRef(0)->GetLongChunks().size(), SpanCases().size());

    CScene target(1, 3);
    ClipboardData data = BarPaste(false);
    CPasteAssociationsMap map;
    ASSERT_TRUE(CheckEditRoundTrip(
        target.doc,
        [&](CScoreOperator& op) { clip->PasteCopyOfSelfToSystemManager(target.Manager(), 0, &op, &map, &data); }, {},
        [&] { target.Manager()->CheckLongSymbols(); }));
    const CStaff* row = target.Manager()->GetStaffRef(0);
    ASSERT_EQ(row->GetLongChunks().size(), 1u) << "a symbol that can't be joined to both its ends is not made";
    const CLongChunkData* tuplet = row->GetFirstLongChunk(CTupletChunkData::kTag);
    ASSERT_NE(tuplet, nullptr);
    ASSERT_NE(tuplet->GetRightEnd(), nullptr);
    EXPECT_EQ(tuplet->GetRightEnd()->GetParentMeasure(), target.M(0));
    // The four chords of the first bar arrive although some symbols attached to them are dropped.
    // The second bar was emptied in the copy and stays empty.
    EXPECT_EQ(target.M(0)->GetNumVEs(), 4);
    EXPECT_EQ(target.M(1)->GetNumVEs(), 0);
}

TEST(PasteTest, MeasurePasteAtAnOffsetCarriesATupletIntoTheNextMeasure) {
    CSpanScene source;
    // Placed around the chord at 24576 alone. Both ends and that chord cross the barline when they
    // are moved by 20000.
    CTupletChunkData* tuplet = CTupletChunkData::Create(&source.direct, source.M(0), 20000, source.M(0), 30000);
    ASSERT_NE(tuplet, nullptr);
    CAtomTestDocument scratch;
    CPart* clip = CopyAll(*source.part, scratch);
    ASSERT_NE(clip, nullptr);
    CStaff* clipRow = clip->GetSystemManager()->GetStaffRef(0);

    // The measure road: the copied measure lands 20000 units into the target measure, then the row's symbols.
    CScene target(1, 3);
    ClipboardData data;
    CPasteAssociationsMap map;
    ASSERT_TRUE(CheckEditRoundTrip(
        target.doc,
        [&](CScoreOperator& op) {
            // The measure goes first: it fills the map with the target measures, and the row's
            // symbols are then placed through that same map. Both calls get the same offset, or
            // symbols and notes would come apart.
            clipRow->GetMeasureRef(0)->PasteCopyOfSelf(target.M(0), &op, &map, &data, 20000);
            clipRow->PasteCopyOfSelfToStaff(target.Manager()->GetStaffRef(0), &op, &map, nullptr, nullptr, 0, 20000,
                                            true);
        },
        {}, [&] { target.Manager()->CheckLongSymbols(); }));
    const CLongChunkData* pasted = target.Manager()->GetStaffRef(0)->GetFirstLongChunk(CTupletChunkData::kTag);
    ASSERT_NE(pasted, nullptr);
    ASSERT_NE(pasted->GetRightEnd(), nullptr);
    // Bar 1 begins at 32768 - 20000 = 12768 of the copied measure. The ends at 20000 and 30000
    // both lie beyond that and fall into bar 1, at 7232 and 17232.
    EXPECT_EQ(pasted->GetLeftEnd()->GetParentMeasure(), target.M(1));
    EXPECT_EQ(pasted->GetLeftEnd()->GetLogicalPos(), 40000 - 32768);
    EXPECT_EQ(pasted->GetRightEnd()->GetParentMeasure(), target.M(1));
    EXPECT_EQ(pasted->GetRightEnd()->GetLogicalPos(), 50000 - 32768);
    // The chord lands at 24576 + 20000 - 32768 = 11808, between the two ends. The chord before it
    // goes to 3616 and stays outside.
    EXPECT_EQ(static_cast<const CTupletChunkData*>(pasted)->GetNumStems(), 1) << "the chord at 24576 moved with it";
}

TEST(PasteTest, OssiaSpanPastesOntoTheMatchingOssiaRow) {
    // Used for the source and the target alike, so that the two ossia rows are of one kind and can
    // be matched.
    auto addOssia = [](CScene& s) {
        CStaff* ossia = s.Manager()->GetStaffRef(0)->GetCreateBottomOssia(&s.direct, 0, s.Manager()->GetStaffRef(0));
        EXPECT_NE(ossia, nullptr);
        return ossia;
    };
    CScene source(1, 3);
    CStaff* ossia = addOssia(source);
    ASSERT_NE(ossia, nullptr);
    // The span covers the second bar from 0 to its full length of 32768.
    ASSERT_NE(COssiaChunkData::Create(&source.direct, ossia->GetMeasureRef(1), 0, ossia->GetMeasureRef(1), 32768),
              nullptr);
    source.Manager()->CheckLongSymbols();
    ossia->ManageOssiaStaff(&source.direct);
    CAtomTestDocument scratch;
    CPart* clip = CopyAll(*source.part, scratch);
    ASSERT_NE(clip, nullptr);

    CScene target(1, 3);
    CStaff* targetOssia = addOssia(target);
    ASSERT_NE(targetOssia, nullptr);
    ClipboardData data = BarPaste(false);
    CPasteAssociationsMap map;
    ASSERT_TRUE(CheckEditRoundTrip(
        target.doc,
        [&](CScoreOperator& op) { clip->PasteCopyOfSelfToSystemManager(target.Manager(), 0, &op, &map, &data); }, {},
        [&] { target.Manager()->CheckLongSymbols(); }));
    // If the ossia row had not been matched, a third row would have been added for it.
    ASSERT_EQ(target.Manager()->GetNumOfStaffs(), 2) << "the ossia row found its partner";
    const CLongChunkData* span = targetOssia->GetFirstLongChunk(COssiaChunkData::kTag);
    ASSERT_NE(span, nullptr);
    ASSERT_NE(span->GetRightEnd(), nullptr);
    EXPECT_EQ(span->GetLeftEnd()->GetParentMeasure(), targetOssia->GetMeasureRef(1));
    EXPECT_EQ(span->GetRightEnd()->GetParentMeasure(), targetOssia->GetMeasureRef(1));
    EXPECT_EQ(span->GetLeftEnd()->GetLogicalPos(), 0);
    // The right end keeps the position 32768 in its own measure. It isn't turned into position 0
    // of the next one, though both name the same moment.
    EXPECT_EQ(span->GetRightEnd()->GetLogicalPos(), 32768);
}

TEST(PasteTest, PastedRowTakesTheInstrumentSettingsOfTheCopiedRow) {
    CScene source(1, 1);
    source.Chord(0, 0, ENF_DURATION_WHOLE, {0x88004});
    // Slot 1 gets settings of its own and slot 0 is left alone, so that both kinds of slot pass
    // through the same paste.
    CMidiInstrument* played = source.Manager()->GetStaffRef(0)->GetInstrument(1, nullptr);
    ASSERT_NE(played, nullptr);
    played->SetBasicInstrument(40);
    played->SetChannel(3);
    played->SetDevice(2);
    played->SetLock(true);
    played->SetTransposition(-12);
    CAtomTestDocument scratch;
    CPart* clip = CopyAll(*source.part, scratch);
    ASSERT_NE(clip, nullptr);

    CScene target(1, 2);
    CMidiInstrument* own = target.Manager()->GetStaffRef(0)->GetInstrument(1, nullptr);
    // Pan and mute are set on the target before the paste, to tell settings that are taken over
    // from settings that stay.
    own->SetPan(20);
    own->SetMute(true);
    ClipboardData data = BarPaste(false);
    CPasteAssociationsMap map;
    ASSERT_TRUE(CheckEditRoundTrip(target.doc, [&](CScoreOperator& op) {
        clip->PasteCopyOfSelfToSystemManager(target.Manager(), 1, &op, &map, &data);
    }));
    const CMidiInstrument* pasted = target.Manager()->GetStaffRef(0)->GetInstrumentSlot(1);
    // The slot is still the same object after the paste, its undo and its redo: the settings are
    // written into it and it isn't replaced.
    ASSERT_EQ(pasted, own);
    EXPECT_EQ(pasted->GetBasicInstrument(), 40);
    EXPECT_EQ(pasted->GetChannel(), 3);
    EXPECT_EQ(pasted->GetDevice(), 2);
    EXPECT_TRUE(pasted->GetLock());
    EXPECT_EQ(pasted->GetTransposition(), -12);
    EXPECT_EQ(pasted->GetPan(), 20) << "the mixer settings are the row's own";
    EXPECT_TRUE(pasted->GetMute());
    // The source's slot 0 has no settings of its own. Copying its values as if they were would cut
    // the target's slot off from the voice table.
    const CMidiInstrument* other = target.Manager()->GetStaffRef(0)->GetInstrumentSlot(0);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->HasSpecialInstrument()) << "a slot that follows the voice table keeps following it";
    EXPECT_FALSE(other->HasSpecialTransposition());
}

} // namespace paste_test
