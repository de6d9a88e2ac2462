// Ties: the record, read back through a whole score file; the links between a tie and its notes and the chains
// they form; finding the note to tie to; tying and deleting a tie as undo steps; the automatic shape; a tie that
// loses a note.
#include "Source/Score/TieChunk.h"
#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/Source/Score/MeasureTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <vector>

using namespace nv;

namespace nvtest {
namespace tie_chunk_test {
namespace {

constexpr int kE4 = 0x88000;
// Pitches count staff steps, not semitones: F, G and A are three steps above E. Accidentals are
// kept apart from this number.
constexpr int kA4 = 0x88003;
constexpr int kMiddle = staffpitch::kMiddleLine;

// One row of four 4/4 bars; chords are built directly, the edits under test run through the recording operator.
struct CTieScene {
    CTieScene() { part = doc.AddPart(1, 4); }

    // Each bar is a system of its own here, and the part has a single row, so the measure is
    // number 0.
    CMeasure* M(int bar) { return part->GetSystemManager()->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(0); }
    // Ties belong to the row and not to a bar, so any bar's staff gives the same list.
    CStaff* Staff() { return M(0)->GetStaff(); }
    unsigned NewID() { return doc.m_IDGen.GetNewID(); }
    // The event at pos of bar m, made when missing.
    CVerticalEventChunk* EventAt(CMeasure* m, int pos) {
        // An event already at this position is used again. Notes of several voices at one position
        // thus share an event, as the voice cases of the partner search need.
        for (CMeasureChunk* chunk : m->GetChunks())
            if (chunk->GetTag() == CVerticalEventChunk::kTag && chunk->GetLogicalPos() == pos)
                return static_cast<CVerticalEventChunk*>(chunk);
        auto* event = new CVerticalEventChunk(NewID());
        event->SetLogicalPos(pos);
        EXPECT_TRUE(m->InsertChunk(event));
        return event;
    }
    // A one-note quarter stem in a slot of the event at pos.
    CNoteChunk* Note(CMeasure* m, int pos, int pitch, int slot = 0) {
        // The slot is used as the voice as well, so passing 1 or 2 puts a note of another voice
        // into the same chord. The notes are built without the operator and leave nothing on the
        // undo stack.
        auto* stem = new CStemChunk(NewID(), ENF_DURATION_QUARTER, 0);
        stem->SetVoice(slot);
        EXPECT_TRUE(EventAt(m, pos)->InsertStem(stem, slot));
        auto* note = new CNoteChunk(NewID(), pitch, ACC_NONE);
        EXPECT_TRUE(note->InsertSelf(stem));
        return note;
    }
    CTieChunkData* Tie(CNoteChunk* from, CNoteChunk* to) {
        // Goes through the recording operator and gives null if the tie is refused, since a
        // dynamic_cast of null is null.
        return dynamic_cast<CTieChunkData*>(from->TieWith(&doc.m_operator, to, false));
    }
    std::vector<CLongChunkData*> Symbols() {
        // A copy of the row's list, so it does not follow later changes: the tests call Symbols()
        // again after each edit.
        return {Staff()->GetLongChunks().begin(), Staff()->GetLongChunks().end()};
    }

    CAtomTestDocument doc;
    CPart* part = nullptr;
};

TEST(TieChunkTest, TyingIsOneStepThatLinksBothNotesAndFacesAwayFromTheMiddleLine) {
    struct Case {
        int pitch;
        // 1 curves downwards and 0 upwards. A note on the middle line counts with those below it,
        // so only the note one step higher gets 0.
        int direction;
    } cases[] = {{kMiddle, 1}, {kMiddle + 1, 0}, {kE4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        CTieScene scene;
        CNoteChunk* from = scene.Note(scene.M(0), 0, c.pitch);
        CNoteChunk* to = scene.Note(scene.M(0), 8192, c.pitch);
        ASSERT_TRUE(from->CanInsertTie());
        // InsertTie looks for the partner itself, while TieWith is told which note to use. The tie
        // is taken from the row afterwards, because the redo may have made a new object.
        ASSERT_TRUE(CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) { from->InsertTie(&op, false); }));
        ASSERT_EQ(scene.Symbols().size(), 1u);
        auto* tie = dynamic_cast<CTieChunkData*>(scene.Symbols().front());
        ASSERT_NE(tie, nullptr);
        EXPECT_EQ(tie->GetStartNote(), from);
        EXPECT_EQ(tie->GetEndNote(), to);
        // Index 1 is the tie that leaves a note and index 0 the one that arrives, so a note in the
        // middle of a chain has both.
        EXPECT_EQ(from->GetTie(1), tie);
        EXPECT_EQ(to->GetTie(0), tie);
        EXPECT_EQ(from->GetNextTiedNote(), to);
        EXPECT_EQ(to->GetPrevTiedNote(), from);
        EXPECT_EQ(tie->GetProperty(lcpTieDirection), c.direction);
        EXPECT_TRUE(tie->IsValid());
        EXPECT_FALSE(tie->IsHidden());
        // A tie has a piece in each bar it touches: one here with both notes in bar 0, and two
        // when it crosses a barline.
        EXPECT_EQ(tie->GetPieces().size(), 1u);
        // Only the outgoing side counts for this question, and that one is now taken.
        EXPECT_FALSE(from->CanInsertTie());
    }
}

TEST(TieChunkTest, ANoteWithACompleteTieIsNotTiedAgainAndNothingIsRecorded) {
    CTieScene scene;
    CNoteChunk* a = scene.Note(scene.M(0), 0, kA4);
    CNoteChunk* b = scene.Note(scene.M(0), 8192, kA4);
    CNoteChunk* c = scene.Note(scene.M(0), 16384, kA4);
    ASSERT_NE(scene.Tie(a, b), nullptr);
    const int steps = scene.doc.m_undo.GetUndoStackLength();
    EXPECT_EQ(a->TieWith(&scene.doc.m_operator, c, false), nullptr); // a's outgoing tie is complete
    EXPECT_EQ(c->TieWith(&scene.doc.m_operator, b, false), nullptr); // b's incoming tie is complete
    EXPECT_EQ(a->TieWith(&scene.doc.m_operator, nullptr, false), nullptr);
    // The refusals are decided before anything is recorded, so the stack is as long as before and
    // the user gets no empty undo step.
    EXPECT_EQ(scene.doc.m_undo.GetUndoStackLength(), steps);
    EXPECT_EQ(scene.Symbols().size(), 1u);
    // b has a tie in, not out: it can still be tied on.
    EXPECT_NE(scene.Tie(b, c), nullptr);
}

TEST(TieChunkTest, DeletingATieIsOneStepThatUndoesToTheSameTie) {
    CTieScene scene;
    CNoteChunk* from = scene.Note(scene.M(0), 24576, kA4);
    CNoteChunk* to = scene.Note(scene.M(1), 0, kA4);
    CTieChunkData* tie = scene.Tie(from, to);
    ASSERT_NE(tie, nullptr);
    // 0 is not the direction a new tie starts with. An undo that built the tie afresh without
    // copying its direction would fail the last check.
    tie->SetPropertyDirect(lcpTieDirection, 0);
    ASSERT_EQ(tie->GetPieces().size(), 2u);
    ASSERT_TRUE(CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) { from->DeleteTie(&op); }));
    EXPECT_TRUE(scene.Symbols().empty());
    EXPECT_EQ(from->GetTie(1), nullptr);
    EXPECT_EQ(to->GetTie(0), nullptr);
    // Each bar holds a chunk for its piece of the tie. Both must go with it, or a bar would keep a
    // piece of a tie that no longer exists.
    EXPECT_EQ(scene.M(0)->GetFirstChunk(CTieChunk::kTag), nullptr);
    EXPECT_EQ(scene.M(1)->GetFirstChunk(CTieChunk::kTag), nullptr);

    // Undo puts back a tie between the same notes, pointing the same way.
    ASSERT_TRUE(scene.doc.m_undo.Undo());
    ASSERT_EQ(scene.Symbols().size(), 1u);
    auto* back = dynamic_cast<CTieChunkData*>(scene.Symbols().front());
    // The restored tie is read from the row. The pointer from before the deletion is not used
    // again, while those to the notes still hold, as the notes were never removed.
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetStartNote(), from);
    EXPECT_EQ(back->GetEndNote(), to);
    EXPECT_EQ(from->GetTie(1), back);
    EXPECT_EQ(to->GetTie(0), back);
    EXPECT_FALSE(back->IsDownwards());
}

TEST(TieChunkTest, TheNoteToTieToIsTheEarliestNextNoteOfThePitchWithinTwoBars) {
    {
        // The next chord of the voice.
        CTieScene scene;
        CNoteChunk* a = scene.Note(scene.M(0), 0, kE4);
        CNoteChunk* b = scene.Note(scene.M(0), 8192, kE4);
        EXPECT_EQ(a->FindTiePairCandidate(), b);
        // The search works in both directions as long as the notes are free; the cases below take
        // away one condition at a time.
        EXPECT_EQ(b->FindTiePairCandidateBack(), a);
        // Once b is tied from another voice of a's chord, a finds none.
        CNoteChunk* other = scene.Note(scene.M(0), 0, kE4, 1);
        ASSERT_NE(scene.Tie(other, b), nullptr);
        // The pitch and position of b still fit, but its incoming side is taken by the other
        // voice.
        EXPECT_EQ(a->FindTiePairCandidate(), nullptr);
    }
    {
        // A same-pitch note of voice 2 earlier than the next one of the note's own voice wins.
        CTieScene scene;
        CNoteChunk* a = scene.Note(scene.M(0), 0, kE4);
        scene.Note(scene.M(0), 16384, kE4);
        CNoteChunk* voice2 = scene.Note(scene.M(0), 8192, kE4, 2);
        EXPECT_EQ(a->FindTiePairCandidate(), voice2);
    }
    {
        // Across barlines, but not three bars on; another pitch is no partner.
        CTieScene scene;
        CNoteChunk* a = scene.Note(scene.M(0), 24576, kE4);
        scene.Note(scene.M(3), 0, kE4);
        // From bar 0 the search reaches bar 2 at the farthest, so the E in bar 3 is not seen.
        EXPECT_EQ(a->FindTiePairCandidate(), nullptr);
        CNoteChunk* next = scene.Note(scene.M(1), 0, kE4);
        EXPECT_EQ(a->FindTiePairCandidate(), next);
        CNoteChunk* b = scene.Note(scene.M(0), 0, kA4);
        // The notes after b are all E, and the search does not settle for another pitch.
        EXPECT_EQ(b->FindTiePairCandidate(), nullptr);
    }
    {
        // Backwards, the previous event decides: a note there with an outgoing tie already gives none.
        CTieScene scene;
        CNoteChunk* a = scene.Note(scene.M(0), 0, kE4);
        CNoteChunk* b = scene.Note(scene.M(0), 8192, kE4);
        CNoteChunk* c = scene.Note(scene.M(0), 16384, kE4);
        ASSERT_NE(scene.Tie(b, c), nullptr);
        // The outgoing tie of b does not matter when it looks for a note behind it; what counts is
        // that the outgoing side of a is free.
        EXPECT_EQ(b->FindTiePairCandidateBack(), a);
        // This A stands between b at 8192 and c at 16384 and becomes the previous event of c. The
        // backward search looks at that event only and does not go on to b.
        scene.Note(scene.M(0), 12288, kA4, 1);
        EXPECT_EQ(c->FindTiePairCandidateBack(), nullptr); // the event before c holds no E
    }
}

TEST(TieChunkTest, AChainIsFollowedBackwardsForwardsOrBothWays) {
    CTieScene scene;
    std::vector<CNoteChunk*> n;
    for (int i = 0; i < 4; ++i)
        n.push_back(scene.Note(scene.M(0), i * 8192, kA4));
    std::vector<CTieChunkData*> ties;
    for (int i = 0; i < 3; ++i)
        ties.push_back(scene.Tie(n[i], n[i + 1]));
    // The middle tie, from n[1] to n[2], is the one questioned below, so it has notes on both
    // sides that it reaches only through its neighbours.
    ASSERT_NE(ties[1], nullptr);
    CNoteChunk* loose = scene.Note(scene.M(1), 0, kA4);
    // -1 follows the chain to its start and 1 to its end, and either way the tie's own two notes
    // are included. So n[0] is found backwards only and n[3] forwards only, while 0 finds all
    // four. The loose note has the same pitch but no link, and pitch alone does not count.
    struct Case {
        int note; // index into n, or 4 for the loose note
        bool back;
        bool both;
        bool forwards;
    } cases[] = {
        {0, true, true, false}, {1, true, true, true},    {2, true, true, true},
        {3, false, true, true}, {4, false, false, false},
    };
    for (const Case& c : cases) {
        const CNoteChunk* note = c.note < 4 ? n[static_cast<size_t>(c.note)] : loose;
        EXPECT_EQ(ties[1]->IsOnTie(note, -1), c.back) << c.note;
        EXPECT_EQ(ties[1]->IsOnTie(note, 0), c.both) << c.note;
        EXPECT_EQ(ties[1]->IsOnTie(note, 1), c.forwards) << c.note;
    }
    // A tied note sounds the pitch its chain starts from.
    n[0]->SetAccidentalDirect(ACC_SHARP);
    n[3]->SetAccidentalDirect(ACC_NATURAL);
    // The chain starts on A sharp, MIDI 70, and the natural of n[3] is passed over. With true the
    // note's own accidental counts and gives 69.
    EXPECT_EQ(n[3]->GetMidiPitch(false), 70);
    EXPECT_EQ(n[3]->GetMidiPitch(true), 69);
}

TEST(TieChunkTest, TheShapeFollowsTheLengthAndTheNotes) {
    // The height goes in steps of the length measured in line distances. With 600 the limits are
    // 600, 2400, 4800 and 9600, or 1, 4, 8 and 16 distances. The first two already belong to the
    // higher step, the last two still to the lower one: 2400 and 4800 both give 256. With 0 and 0
    // the length is below neither of the first two limits and lands on 256 as well.
    struct Case {
        int lineDistance;
        int length;
        int dy;
    } cases[] = {{600, 599, 48},   {600, 600, 128},  {600, 2399, 128}, {600, 2400, 256}, {600, 4800, 256},
                 {600, 4801, 512}, {600, 9600, 512}, {600, 9601, 768}, {0, 0, 256}};
    for (const Case& c : cases)
        EXPECT_EQ(CTieChunkData::CalculateDeltaY(c.lineDistance, c.length), c.dy) << c.lineDistance << " " << c.length;
    // The control points stand a third of the length in from the ends.
    EXPECT_EQ(CTieChunkData::CalculateDeltaX(900), 300);

    CTieScene scene;
    CNoteChunk* from = scene.Note(scene.M(0), 0, kA4);
    CNoteChunk* to = scene.Note(scene.M(0), 16384, kA4);
    CTieChunkData* tie = scene.Tie(from, to);
    ASSERT_NE(tie, nullptr);
    // The indents depend on how the notes sit, so the sides and the direction are fixed before the
    // shape is worked out. The numbers below hold for this arrangement only.
    from->SetSideDirect(false);
    to->SetSideDirect(true);
    tie->SetPropertyDirect(lcpTieDirection, 0);
    tie->RecalculateSelf();
    EXPECT_DOUBLE_EQ(tie->GetLeftIndent(), 1.2);
    EXPECT_DOUBLE_EQ(tie->GetRightIndent(), 1.2);
    const int length = tie->GetTotalLength();
    // The ends are absolute heights, a pitch times 256 with 288 added towards the side of the
    // curve. That is a little more than one staff step (256) away from the note.
    EXPECT_EQ(tie->GetPoint(0).y, kA4 * 256 + 288);
    EXPECT_EQ(tie->GetPoint(3).y, kA4 * 256 + 288);
    EXPECT_EQ(tie->GetPoint(3).x, length);
    EXPECT_EQ(tie->GetPoint(1).x, length / 3);
    EXPECT_EQ(tie->GetPoint(1).y, tie->GetPoint(2).y);
    // The inner points hold an offset and not an absolute height as the ends do, so the sign alone
    // tells which way the arc bends.
    EXPECT_GT(tie->GetPoint(1).y, 0); // upwards
    tie->SetPropertyDirect(lcpTieDirection, 1);
    // Changing the direction directly does not move the points; they have to be worked out again.
    // The ends then change from 288 above the note to 288 below.
    tie->RecalculateControllPoints();
    EXPECT_EQ(tie->GetPoint(0).y, kA4 * 256 - 288);
    EXPECT_LT(tie->GetPoint(1).y, 0);
}

TEST(TieChunkTest, ATieThatLosesANoteIsHiddenInvalidAndRemovedByItsRow) {
    CTieScene scene;
    CNoteChunk* from = scene.Note(scene.M(0), 0, kA4);
    CNoteChunk* to = scene.Note(scene.M(1), 0, kA4);
    CTieChunkData* tie = scene.Tie(from, to);
    ASSERT_NE(tie, nullptr);
    // A tie joins equal pitches, so moving one note makes it invalid without unlinking it. The
    // pitch is put back next, so that what follows is due to the lost note alone.
    to->ChangePitchDirect(kE4, true);
    EXPECT_FALSE(tie->IsValid());
    to->ChangePitchDirect(kA4, true);

    // A note deleted without its tie leaves no dangling link behind.
    CStemChunk* stem = to->GetStem();
    // The note is taken out of its stem first and then deleted by the test, which keeps the stem
    // from holding a pointer to a deleted note.
    stem->RemoveNote(to);
    delete to;
    EXPECT_EQ(tie->GetEndNote(), nullptr);
    EXPECT_TRUE(tie->IsHidden());
    EXPECT_FALSE(tie->IsUsefull());
    scene.Staff()->CheckLongSymbols();
    // The check of the row takes the pieces out of the bars, but the tie itself is still in the
    // list. The pieces can be read here only because the removal comes afterwards.
    EXPECT_TRUE(tie->GetPieces().empty());
    // Takes the useless tie out of the row, so the pointer to it is not used after this line. The
    // note that is left must lose its link too, which the last check covers.
    scene.Staff()->RemoveUnusedLongs(nullptr);
    EXPECT_TRUE(scene.Symbols().empty());
    EXPECT_EQ(from->GetTie(1), nullptr);
}

TEST(TieChunkTest, TheTiedRegionRunsAsFarAsTiesLead) {
    CTieScene scene;
    CNoteChunk* a = scene.Note(scene.M(0), 24576, kA4);
    CNoteChunk* b = scene.Note(scene.M(1), 0, kA4);
    CNoteChunk* c = scene.Note(scene.M(1), 24576, kE4);
    // The two ties share no note and differ in pitch. They are connected only by bar 1, in which
    // one ends and the other begins.
    CNoteChunk* d = scene.Note(scene.M(2), 0, kE4);
    scene.Note(scene.M(3), 0, kE4);
    ASSERT_NE(scene.Tie(a, b), nullptr);
    ASSERT_NE(scene.Tie(c, d), nullptr);
    // Each of the three bars must give the same region, bars 0 to 2, whether the search starts at
    // an end or in the middle. From bar 0 it has to go on from bar 1 through the second tie,
    // although the first ends there.
    for (int bar = 0; bar < 3; ++bar) {
        CMeasure* first = nullptr;
        CMeasure* last = nullptr;
        scene.M(bar)->GetTiedRegion(first, last);
        EXPECT_EQ(first, scene.M(0)) << bar;
        EXPECT_EQ(last, scene.M(2)) << bar;
    }
    CMeasure* first = nullptr;
    CMeasure* last = nullptr;
    scene.M(3)->GetTiedRegion(first, last);
    // Bar 3 holds an E like the one in bar 2, but no tie leads to it, so its region is the bar
    // alone.
    EXPECT_EQ(first, scene.M(3));
    EXPECT_EQ(last, scene.M(3));
}

// --- the record ---

Bytes TieBody(unsigned staff, const std::vector<int>& points, unsigned start, unsigned end, uint8_t direction) {
    // The staff's id comes first, then two zero words and a zero byte, the arc's points as x and y
    // in turn, the ids of the two notes and one byte for the direction.
    Bytes out = Concat({U32(staff), U32(0), U32(0), U8(0)});
    for (int v : points) {
        const Bytes value = U32(static_cast<uint32_t>(v));
        out.insert(out.end(), value.begin(), value.end());
    }
    return Concat({out, U32(start), U32(end), U8(direction)});
}

TEST(TieChunkTest, TheRecordHoldsTheArcTheNotesAndTheDirection) {
    const std::vector<int> points{0, 0x08800A00, 300, -256, 300, -256, 900, -0x7FF};
    CByteStream stream(Concat({FileHeader(586), Record(CTieChunkData::kTag, 40, TieBody(7, points, 11, 12, 0))}), true);
    CENFLoader& loader = stream.Loader();
    // Moves 10 bytes on before the tie is loaded. The check that loading stops exactly at the
    // stream's end shows that what is left is just what Load reads.
    loader.SetPosition(loader.GetPosition() + 10);
    CTieChunkData tie(40);
    tie.Load(loader);
    EXPECT_FALSE(loader.HasError());
    EXPECT_EQ(loader.GetPosition(), loader.GetLength());
    // The list is flat, so point i has its x at 2 x i and its y at 2 x i + 1.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tie.GetPoint(i).x, points[static_cast<size_t>(2 * i)]) << i;
        EXPECT_EQ(tie.GetPoint(i).y, points[static_cast<size_t>(2 * i + 1)]) << i;
    }
    EXPECT_FALSE(tie.IsDownwards());
    ASSERT_EQ(tie.GetLoadIDLists().size(), 3u);
    // The notes can't be looked up while a single tie is read, so their ids are kept in a list,
    // start before end, until objects can be found for them.
    EXPECT_EQ(tie.GetLoadIDLists()[CLongChunkData::llMembers], (CScoreObject::IDList{11, 12}));

    // Written back without its notes and staff: their ids as 0, the rest as read.
    CENFSaver saver{CString()};
    tie.Save(saver);
    // The kept ids 11 and 12 are not written: saving asks the linked notes and the staff, and
    // there are none. A tie must therefore be linked before it is saved, or its notes are lost.
    EXPECT_EQ(SavedBytes(saver), Record(CTieChunkData::kTag, 40, TieBody(0, points, 0, 0, 0)));

    // A new tie curves downwards with the arc's default control points.
    CTieChunkData fresh(41);
    // The braces matter here: with parentheses around CString() this line would declare a function
    // and not an object.
    CENFSaver freshSaver{CString()};
    fresh.Save(freshSaver);
    EXPECT_EQ(SavedBytes(freshSaver),
              Record(CTieChunkData::kTag, 41, TieBody(0, {0, 0, 1200, -256, 1200, -256, 0, 0}, 0, 0, 1)));
}

TEST(TieChunkTest, ATiedScoreReadsBackWithItsTieAndWritesTheSameFile) {
    EnsureApplication();
    // Has to live as long as the test, because both loads below run while it is in force.
    SyncLoads sync;
    CTieScene scene;
    CNoteChunk* from = scene.Note(scene.M(0), 24576, kA4);
    CNoteChunk* to = scene.Note(scene.M(1), 0, kA4);
    CTieChunkData* tie = scene.Tie(from, to);
    ASSERT_NE(tie, nullptr);
    tie->SetPropertyDirect(lcpTieDirection, 0);

    // Each document is declared before its score, so the score is destroyed first and its document
    // outlives it.
    CTestScoreDocument doc1;
    CScore first;
    ASSERT_TRUE(LoadFromBytes(first, doc1, SaveScoreBytes(scene.doc.m_score)));
    const Bytes file = SaveToBytes(first);
    CTestScoreDocument doc2;
    CScore again;
    ASSERT_TRUE(LoadFromBytes(again, doc2, file));
    // The comparison is between two saves of loaded scores, not with the bytes of the built scene.
    // What loading fills in for the first time is thus the same on both sides.
    EXPECT_EQ(SaveToBytes(again), file);

    CStaff* staff = again.GetPart(0)->GetSystemManager()->GetStaffRef(0);
    ASSERT_EQ(staff->GetLongChunks().size(), 1u);
    auto* loaded = dynamic_cast<CTieChunkData*>(staff->GetLongChunks().front());
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetStartNote(), nullptr);
    ASSERT_NE(loaded->GetEndNote(), nullptr);
    // The ids of the record have become links in both directions: the tie knows its notes, and
    // each note knows the tie on the proper side, outgoing at the start and incoming at the end.
    EXPECT_EQ(loaded->GetStartNote()->GetTie(1), loaded);
    EXPECT_EQ(loaded->GetEndNote()->GetTie(0), loaded);
    EXPECT_EQ(loaded->GetStartNote()->GetStem()->GetParentMeasure()->GetInternalNumber(), 0);
    EXPECT_EQ(loaded->GetEndNote()->GetStem()->GetParentMeasure()->GetInternalNumber(), 1);
    EXPECT_FALSE(loaded->IsDownwards());
    // The record has no field for the pieces, so the two found here were made again after loading
    // from the bars of the two notes.
    EXPECT_EQ(loaded->GetPieces().size(), 2u);
}

} // namespace
} // namespace tie_chunk_test
} // namespace nvtest
