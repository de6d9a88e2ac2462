// Ties after recognition: whether a recognised arc's end touches a note head, the nearest head over a stem and
// an event, and the completion of recognised ties that hold one note.
#include "Source/Score/ArcheInfo.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TieChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/ChordTestUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace recog_ties_test {

using namespace nv;
using nvtest::CChordFixture;

constexpr ENF_DURATION Q = ENF_DURATION_QUARTER;

TEST(RecogTiesTest, ArcEndsTouchAHeadInsideItsWindows) {
    // A head 20 wide and 10 high at (100, 200): three widths on either side, a head and a fifth (12) on the side
    // the arc curves to, half a head (5) on the other.
    struct Case {
        const char* name;
        int x, y, kind;
        bool atStart;
        bool touches;
        int dist;
    };
    const Case cases[] = {
        {"above, curving up: doubled", 130, 198, 0, true, true, 20 * 20 + 14 * 14},
        {"above, curving down: plain", 130, 198, 1, true, true, 20 * 20 + 7 * 7},
        {"below, curving down: doubled", 110, 222, 1, true, true, 34 * 34},
        {"a start left of three widths", 39, 205, 0, true, false, 0},
        {"a start at three widths", 40, 205, 0, true, true, 70 * 70},
        {"an end right of three widths", 181, 205, 0, false, false, 0},
        {"an end at three widths", 180, 205, 0, false, true, 70 * 70},
        {"curving up, too high", 110, 187, 0, true, false, 0},
        {"curving up, too low", 110, 216, 0, true, false, 0},
        {"curving down, too high", 110, 194, 1, true, false, 0},
        {"curving down, too low", 110, 223, 1, true, false, 0},
    };
    CChordFixture f;
    CStemChunk* stem = f.Stem(Q, {4});
    f.Event(f.Measure(), 8000, stem);
    CNoteChunk* note = stem->GetNotes().front();
    note->SetRecogRect(CRecogRect(0, CRect(100, 200, 120, 210)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CPoint p(c.x, c.y);
        const CArcheInfo arc = c.atStart ? CArcheInfo(p, CPoint(0, 0), c.kind) : CArcheInfo(CPoint(0, 0), p, c.kind);
        int dist = -1;
        EXPECT_EQ(note->Recog_IsNoteHeadForTie(arc, c.atStart, dist), c.touches);
        EXPECT_EQ(dist, c.touches ? c.dist : -1);
    }

    // A head without a rectangle is touched by nothing; a rectangle spanning the whole 32-bit range computes
    // without overflow.
    int dist = -1;
    note->SetRecogRect(CRecogRect());
    EXPECT_FALSE(note->Recog_IsNoteHeadForTie(CArcheInfo(CPoint(0, 0), CPoint(0, 0), 0), true, dist));
    note->SetRecogRect(CRecogRect(0, CRect(INT_MIN + 1, INT_MIN + 1, INT_MAX, INT_MAX)));
    EXPECT_TRUE(note->Recog_IsNoteHeadForTie(CArcheInfo(CPoint(INT_MAX, INT_MAX), CPoint(0, 0), 0), true, dist));
    EXPECT_EQ(dist, INT_MAX);
}

TEST(RecogTiesTest, TheNearestHeadOfAStemAndOfAnEventWins) {
    CChordFixture f;
    CStemChunk* up = f.Stem(Q, {2, 6});
    CStemChunk* down = f.Stem(Q, {4}, false);
    CVerticalEventChunk* event = f.Event(f.Measure(), 8000, {{0, up}, {1, down}});
    CNoteChunk* low = up->GetNotes().front();
    CNoteChunk* high = up->GetNotes().back();
    CNoteChunk* middle = down->GetNotes().front();
    low->SetRecogRect(CRecogRect(0, CRect(100, 240, 120, 250)));
    high->SetRecogRect(CRecogRect(0, CRect(100, 200, 120, 210)));
    middle->SetRecogRect(CRecogRect(0, CRect(100, 220, 120, 230)));

    struct Case {
        int y;
        CNoteChunk* stemAnswer;
        CNoteChunk* eventAnswer;
    };
    // An arc starting right of the heads, curving up: its start's height picks the head; between the stem's
    // two heads only the other stem's head is near enough.
    const Case cases[] = {{204, high, high}, {226, nullptr, middle}, {244, low, low}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        const CArcheInfo arc(CPoint(125, c.y), CPoint(300, c.y), 0);
        int d = 0;
        EXPECT_EQ(up->Recog_FindNoteHeadForTie(arc, true, d), c.stemAnswer);
        EXPECT_EQ(event->Recog_FindNoteHeadForTie(arc, true, d), c.eventAnswer);
    }
    int d = 0;
    EXPECT_EQ(event->Recog_FindNoteHeadForTie(CArcheInfo(CPoint(900, 900), CPoint(0, 0), 0), true, d), nullptr);
    EXPECT_EQ(d, INT_MAX);
}

// Three chords of two notes (steps 4 and 6) in voice 0, the last one on steps 4 and 8; a recognised tie holds one
// note.
struct CRecognisedTie : CChordFixture {
    CRecognisedTie() {
        stems = {Stem(Q, {4, 6}), Stem(Q, {4, 6}), Stem(Q, {4, 8})};
        for (size_t i = 0; i < stems.size(); ++i)
            events.push_back(Event(Measure(), 8000 * static_cast<int>(i + 1), stems[i]));
    }
    CNoteChunk* Note(int chord, int index) const {
        return stems[static_cast<size_t>(chord)]->GetNotes().GetNoteOnPos(index);
    }
    CTieChunkData* HalfTie(CNoteChunk* note, bool asStart) {
        auto* tie = new CTieChunkData(m_IDGen.GetNewID());
        EXPECT_TRUE(Row()->InsertLongChunkDirect(tie));
        tie->AssociateDirect(asStart ? CTieChunkData::neStart : CTieChunkData::neEnd, note);
        return tie;
    }
    void Manage(CStemChunk* stem) {
        m_operator.BeginOperation(IDS_PASTE);
        stem->PostRecog_ManageTies(&m_operator);
        m_operator.FinishOperation();
    }
    std::vector<CStemChunk*> stems;
    std::vector<CVerticalEventChunk*> events;
};

TEST(RecogTiesTest, HalfTiesAreCompletedAndTheChordIsTiedAlong) {
    {
        SCOPED_TRACE("a tie starting here goes on to the next chord");
        CRecognisedTie f;
        CTieChunkData* tie = f.HalfTie(f.Note(0, 0), true);
        f.Manage(f.stems[0]);
        EXPECT_EQ(tie->GetEndNote(), f.Note(1, 0));
        EXPECT_NE(f.Note(0, 1)->GetTie(1), nullptr);
        EXPECT_EQ(f.Note(0, 1)->GetNextTiedNote(), f.Note(1, 1));
        EXPECT_EQ(f.Row()->GetLongChunks().size(), 2u);
    }
    {
        SCOPED_TRACE("a tie ending here comes from the chord before, which is tied along");
        CRecognisedTie f;
        CTieChunkData* tie = f.HalfTie(f.Note(1, 1), false);
        f.Manage(f.stems[1]);
        EXPECT_EQ(tie->GetStartNote(), f.Note(0, 1));
        EXPECT_EQ(f.Note(0, 0)->GetNextTiedNote(), f.Note(1, 0));
        EXPECT_EQ(f.Row()->GetLongChunks().size(), 2u);
    }
    {
        SCOPED_TRACE("a tie with no partner goes");
        CRecognisedTie f;
        f.HalfTie(f.Note(1, 1), true);  // the next chord has no step 6
        f.HalfTie(f.Note(0, 0), false); // nothing before the first chord
        f.Manage(f.stems[1]);
        f.Manage(f.stems[0]);
        EXPECT_TRUE(f.Row()->GetLongChunks().empty());
        for (int chord = 0; chord < 3; ++chord)
            for (int i = 0; i < 2; ++i)
                EXPECT_TRUE(f.Note(chord, i)->GetTie(0) == nullptr && f.Note(chord, i)->GetTie(1) == nullptr);
    }
    {
        SCOPED_TRACE("the event hands the work to its stems");
        CRecognisedTie f;
        CTieChunkData* tie = f.HalfTie(f.Note(1, 0), true);
        f.m_operator.BeginOperation(IDS_PASTE);
        f.events[1]->PostRecog_ManageTies(&f.m_operator);
        f.m_operator.FinishOperation();
        EXPECT_EQ(tie->GetEndNote(), f.Note(2, 0));
        EXPECT_EQ(f.Note(1, 1)->GetTie(1), nullptr); // step 8 follows step 6: no tie for it
    }
}

} // namespace recog_ties_test
